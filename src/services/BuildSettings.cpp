/*
 * Turns a JSON text into the settings the rest of the program reads. The first getInstance() finds
 * the default file through the file lookup, while load() opens a given path directly, and both
 * hand the text to loadFromText(). That method checks the whole document before it assigns a
 * field, so a refused text leaves the earlier values alone. Members that are absent or of the
 * wrong type fall back one by one.
 */
#include "services/BuildSettings.h"

#include <fstream>
#include <iterator>
#include <set>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "stage/FileLookup.h"
#include "stage/Log.h"

namespace {
constexpr const char* kDefaultFile = "config/settings.json";

using Json = rapidjson::Value;

// FindMember needs an object, hence the type test first. The result points into the document and
// is valid only while that lives.
const Json* member(const Json& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// A string member, or the fallback when absent or not a string.
std::string text(const Json* object, const char* name, const std::string& fallback = std::string()) {
    // A null object stands for a section the file lacks, so callers can pass sections on without
    // testing them.
    if (!object) return fallback;
    const Json* value = member(*object, name);
    if (!value || !value->IsString()) return fallback;
    // Passing the length keeps a zero character inside the string from cutting it short.
    return std::string(value->GetString(), value->GetStringLength());
}

// Unusable items are skipped rather than failing the list: ["a", 5, "", "b"] gives "a" and "b".
std::vector<std::string> texts(const Json* object, const char* name) {
    std::vector<std::string> out;
    const Json* value = object ? member(*object, name) : nullptr;
    if (!value || !value->IsArray()) return out;
    for (const Json& item : value->GetArray())
        if (item.IsString() && item.GetStringLength() > 0) out.emplace_back(item.GetString(), item.GetStringLength());
    return out;
}

// The values are matched to the fields of AdChannelSettings by position. All six are strings, so a
// changed order would still compile and mix up the ids.
AdChannelSettings channel(const Json* ads, const char* name) {
    const Json* c = ads ? member(*ads, name) : nullptr;
    return {text(c, "appId"),          text(c, "appKey"),          text(c, "interstitialPlacement"),
            text(c, "videoPlacement"), text(c, "bannerPlacement"), text(c, "nativePlacement")};
}
}  // namespace

namespace {
BuildSettings* gBuildSettings = nullptr;
}  // namespace

BuildSettings* BuildSettings::getInstance() {
    if (gBuildSettings == nullptr) {
        auto* settings = new BuildSettings();
        if (std::optional<std::string> content = stage::FileLookup::readText(kDefaultFile))
            settings->loadFromText(*content, kDefaultFile);
        else
            stage::log("settings: %s not found, using built-in defaults", kDefaultFile);
        // Published only after loading, so loadFromText() must not call getInstance(): the pointer
        // would still be null and the creation would start over.
        gBuildSettings = settings;
    }
    return gBuildSettings;
}

// Pointers and references obtained from the instance end here. Clearing the pointer is what lets
// getInstance() build a new one.
void BuildSettings::destroyInstance() {
    delete gBuildSettings;
    gBuildSettings = nullptr;
}

// Assigns over the same object, so pointers from getInstance() stay valid while the values behind
// them change.
void BuildSettings::reset() { *this = BuildSettings(); }

bool BuildSettings::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        stage::log("settings: cannot read %s, keeping the current settings", path.c_str());
        return false;
    }
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return loadFromText(content, path);
}

bool BuildSettings::loadFromText(const std::string& content, const std::string& origin) {
    rapidjson::Document document;
    // The iterative parser keeps its state on the heap, so deep nesting does not use up the call
    // stack.
    document.Parse<rapidjson::kParseIterativeFlag>(content.data(), content.size());
    // A text such as [1] parses without error but has no members to read, so the root type is
    // tested as well.
    if (document.HasParseError() || !document.IsObject()) {
        const char* reason = document.HasParseError() ? rapidjson::GetParseError_En(document.GetParseError())
                                                      : "the root is not an object";
        stage::log("settings: %s is invalid (%s at offset %zu), keeping the current settings", origin.c_str(),
                   reason, document.HasParseError() ? document.GetErrorOffset() : size_t{0});
        return false;
    }
    const Json* root = &document;
    const Json* ads = member(*root, "ads");
    const Json* hosts = member(*root, "hosts");
    const Json* credentials = member(*root, "credentials");
    const Json* store = member(*root, "store");
    const Json* sequel = member(*root, "sequel");

    // DataManager enciphers stored values with this key, so changing it makes values saved under
    // the old one unreadable.
    cipherKey_ = text(root, "cipherKey", kDefaultCipherKey);
    // The fallback above covers only an absent or non-string member; a string that is present but
    // empty arrives here.
    if (cipherKey_.empty()) {
        stage::log("settings: %s has an empty cipher key, using the built-in one", origin.c_str());
        cipherKey_ = kDefaultCipherKey;
    }
    attributionKey_ = text(root, "attributionKey", kDefaultAttributionKey);
    globalAds_ = channel(ads, "global");
    chinaAds_ = channel(ads, "china");
    fixedInterstitial_ = text(ads, "fixedInterstitialPlacement");
    loginHost_ = text(hosts, "login");
    crossPromotionHost_ = text(hosts, "crossPromotion");
    webHost_ = text(hosts, "web");
    adWebHosts_ = texts(hosts, "adWebHosts");
    timeServer_ = text(hosts, "timeServer");
    heartTimeServer_ = text(hosts, "heartTimeServer");
    loginCredentials_ = text(credentials, "login");
    heartTimeCredentials_ = text(credentials, "heartTimeServer");
    storePageTemplate_ = text(store, "pageTemplate");
    chinaStorePage_ = text(store, "chinaAppPage");
    chinaCrossPromotionPage_ = text(store, "chinaCrossPromotionPage");
    supportEmail_ = text(root, "supportEmail");
    socialPage_ = text(root, "socialPage");
    sequelImage_ = text(sequel, "image");
    sequelPackageIds_ = texts(sequel, "packageIds");
    sequelChinaStorePage_ = text(sequel, "chinaStorePage");
    sequelRedirectLink_ = text(sequel, "redirectLink");
    return true;
}

const std::string& BuildSettings::fixedInterstitialPlacement() const {
    return fixedInterstitial_.empty() ? globalAds_.interstitialPlacement : fixedInterstitial_;
}

// Substitutes the text itself rather than handing the template to printf: the
// template comes from a file and must not be able to inject conversions.
std::string BuildSettings::storePageAddress(const std::string& packageName) const {
    // Accepts exactly one percent sign, the one in "%s". For "app/%s" the match is at 4, nothing
    // follows from 6 on and the first percent sign is also at 4, so it passes. "a%d/%s" fails
    // because its first one is at 1 and the match at 4.
    const size_t at = storePageTemplate_.find("%s");
    if (at == std::string::npos || storePageTemplate_.find('%', at + 2) != std::string::npos ||
        storePageTemplate_.find('%') != at) {
        if (!storePageTemplate_.empty()) stage::log("settings: the store page template is malformed");
        isConfigured(std::string(), "store page template");
        return {};
    }
    std::string address = storePageTemplate_;
    // The 2 is the length of "%s": "app/%s" with the package "a.b" becomes "app/a.b".
    address.replace(at, 2, packageName);
    return address;
}

bool BuildSettings::isConfigured(const std::string& value, const char* name) {
    if (!value.empty()) return true;
    // Belongs to the process and not to the instance, so a name stays reported after reset() or
    // destroyInstance().
    static std::set<std::string> reported;
    if (reported.insert(name).second) stage::log("settings: %s is not configured, the feature is off", name);
    return false;
}
