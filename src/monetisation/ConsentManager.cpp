#include "monetisation/ConsentManager.h"

#include <string>

#include "monetisation/CommonFunction.h"
#include "services/DataManager.h"
#include "stage/Log.h"

namespace {

constexpr const char* kConsentKey = "KEY_USER_CONSENT";

constexpr const char* kEeaCountries[] = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE",
                                         "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT",
                                         "RO", "SK", "SI", "ES", "SE", "GB", "IS", "LI", "NO"};

}  // namespace

namespace {
ConsentManager* gConsentManager = nullptr;
}  // namespace

ConsentManager* ConsentManager::getInstance() {
    if (gConsentManager == nullptr) gConsentManager = new ConsentManager();
    return gConsentManager;
}

void ConsentManager::destroyInstance() {
    delete gConsentManager;
    gConsentManager = nullptr;
}

ConsentManager::ConsentManager() {
    reload();
    CommonFunction::getInstance()->initUserConsent();
}

void ConsentManager::reload() {
    const int32_t stored = DataManager::getInstance()->loadData(kConsentKey, kUndecided, true);
    if (stored != kUndecided && stored != kRefused && stored != kGiven) {
        // Only the form writes this value; anything else means the user must be asked again.
        stage::log("ConsentManager: stored consent %d is not an answer, asking again", stored);
        consent_ = kUndecided;
        return;
    }
    consent_ = stored;
}

bool ConsentManager::requestUserConsent() {
    if (consent_ == kUndecided) {
        if (isRegionInEEA()) return true;
        consent_ = kGiven;
        store();
    }
    updateUserConsent();
    return false;
}

bool ConsentManager::isRegionInEEA() {
    const std::string country = CommonFunction::getInstance()->getCountryCode();
    for (const char* code : kEeaCountries) {
        if (country == code) return true;
    }
    return false;
}

void ConsentManager::setUserConsent(bool consent) {
    consent_ = consent ? kGiven : kRefused;
    store();
}

void ConsentManager::updateUserConsent() { CommonFunction::getInstance()->setUserConsent(consent_ != kRefused); }

void ConsentManager::store() { DataManager::getInstance()->saveData(kConsentKey, static_cast<int>(consent_), true); }
