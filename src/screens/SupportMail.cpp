/*
 * Gathers address, app name and package version from three services and passes the finished mail
 * to the host.
 */
#include "screens/SupportMail.h"

#include "monetisation/CommonFunction.h"
#include "services/BuildSettings.h"
#include "services/LocaleManager.h"

namespace supportmail {

void open(const std::string& body) {
    CommonFunction* host = CommonFunction::getInstance();
    const std::string& address = BuildSettings::getInstance()->supportEmail();
    // The result is dropped on purpose: a missing address must not stop the mail.
    BuildSettings::isConfigured(address, "supportEmail");
    const std::string subject = localText("TEXT_APP_NAME") + " Android v" + host->getPackageVersion();
    host->showGameShareMail(address, subject, body);
}

}  // namespace supportmail
