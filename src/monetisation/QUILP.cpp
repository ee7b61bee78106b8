#include "monetisation/QUILP.h"

#include <new>

#include "monetisation/AdsManager.h"
#include "monetisation/CommonFunction.h"
#include "services/BuildSettings.h"
#include "services/ServerReply.h"
#include "stage/Base64.h"
#include "stage/Device.h"
#include "stage/HttpClient.h"
#include "stage/Log.h"
#include "stage/SettingsStore.h"

QUILP* QUILP::_instance = nullptr;

QUILP* QUILP::getInstance() {
    if (_instance == nullptr) _instance = new (std::nothrow) QUILP();
    return _instance;
}

void QUILP::destroyInstance() {
    if (_instance != nullptr) _instance->release();
    _instance = nullptr;
}

QUILP::~QUILP() {
    stage::HttpClient::instance().cancelAll(this);
    if (_instance == this) _instance = nullptr;
}

std::string QUILP::loginUrl(const std::string& host) {
    if (host.empty()) return std::string();
    // A bare host name is an https address; any other must be one that may carry credentials.
    std::string base = host.find("://") == std::string::npos ? "https://" + host : host;
    if (!stage::mayCarryCredentials(base)) return std::string();
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + kPath;
}

std::string QUILP::formatBody(const std::string& packageName, const std::string& version,
                              const std::string& osVersion, const std::string& language, const std::string& model,
                              int32_t deviceId) {
    // Device texts are escaped: a model name with "&" or "=" must not add fields.
    std::string body = "pn=" + stage::percentEncode(packageName) + "&pv=" + stage::percentEncode(version) +
                       "&ov=" + stage::percentEncode(osVersion) + "&lang=" + stage::percentEncode(language) +
                       "&model=" + stage::percentEncode(model) + "&json=1";
    if (deviceId > 0) body += "&id=" + std::to_string(deviceId);
    return body;
}

std::optional<QUILP::Reply> QUILP::parseReply(const std::string& body) {
    rapidjson::Document document;
    if (!serverreply::parseObject(body, document)) return std::nullopt;
    Reply reply;
    auto user = document.FindMember("USERID");
    if (user != document.MemberEnd()) {
        if (user->value.IsInt()) {
            reply.userId = user->value.GetInt();
        } else {
            stage::log("QUILP: USERID is not an integer, not stored");
        }
    }
    reply.dialogAd = document.HasMember("DIALOGAD");
    return reply;
}

void QUILP::logIn() {
    if (requesting_) return;
    const BuildSettings* settings = BuildSettings::getInstance();
    const std::string url = loginUrl(settings->loginHost());
    if (url.empty()) {
        if (BuildSettings::isConfigured(settings->loginHost(), "login host"))
            stage::log("QUILP: the login host is not an https address, no report");
        return;
    }
    requesting_ = true;

    stage::HttpRequest request;
    request.method = stage::HttpRequest::Method::Post;
    request.url = url;
    request.tag = kTag;
    request.totalTimeoutMs = requestTimeoutMs_;
    request.maxBodyBytes = serverreply::kMaxBodyBytes;
    // The credentials go into this header only; no log line of this client carries them.
    request.headers.emplace_back("Authorization", "Basic " + stage::base64Encode(settings->loginCredentials()));

    const int32_t deviceId = stage::SettingsStore::instance().getInt(kDeviceIdKey, 0);
    CommonFunction* host = CommonFunction::getInstance();
    const std::string language = stage::Device::language() == stage::Language::Japanese ? "ja" : "en";
    request.body = formatBody(host->getPackageName(), host->getPackageVersion(), host->getOSVersion(), language,
                              host->getModelName(), deviceId);

    request.owner = this;
    stage::HttpClient::instance().send(std::move(request), [this](const stage::HttpResponse& response) {
        onHttpRequestCompleted(response);
    });
}

void QUILP::onHttpRequestCompleted(const stage::HttpResponse& response) {
    requesting_ = false;
    if (!serverreply::isAnswer(response)) {
        stage::log("QUILP: login failed: %s", response.failure().c_str());
        return;
    }
    if (loggedIn_) return;
    std::optional<Reply> reply = parseReply(response.body);
    if (!reply) {
        stage::log("QUILP: login answer is not a JSON object");
        return;
    }
    stage::SettingsStore& store = stage::SettingsStore::instance();
    if (reply->userId) store.setInt(kDeviceIdKey, *reply->userId);
    if (reply->dialogAd) AdsManager::getInstance()->setHasDialogAds(true);
    store.flush();
    loggedIn_ = true;
}
