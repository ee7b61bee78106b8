#pragma once
#include <string>
#include <vector>

// Ad configuration of one release channel.
struct AdChannelSettings {
    std::string appId;
    std::string appKey;
    std::string interstitialPlacement;
    std::string videoPlacement;
    std::string bannerPlacement;
    std::string nativePlacement;
};

// The settings supplied with the build ("config/settings.json"): keys, hosts,
// credentials, ad ids and links. Values the game gives a default for are
// compiled in, so a missing file still works; everything else is empty until
// a file sets it. Values are never written to the log.
class BuildSettings {
public:
    // The settings of the process; the first call reads "config/settings.json" through the file lookup.
    static BuildSettings* getInstance();
    // Deletes the instance; the next getInstance() reads the settings file again.
    static void destroyInstance();

    static constexpr const char* kDefaultCipherKey = "Tulip=rain%9";
    static constexpr const char* kDefaultAttributionKey = "Wd3kQz7LpVn2Hs9TxR4bYe";

    // Replaces the values with those of another settings file (members it lacks
    // take their defaults). A missing or invalid file logs one line and changes nothing.
    bool load(const std::string& path);
    // Parses settings from a JSON text; origin names it in the log.
    bool loadFromText(const std::string& text, const std::string& origin);
    // Back to the compiled-in defaults.
    void reset();

    const std::string& cipherKey() const { return cipherKey_; }
    const std::string& attributionKey() const { return attributionKey_; }

    const AdChannelSettings& adChannel(bool chinaRelease) const { return chinaRelease ? chinaAds_ : globalAds_; }
    // The interstitial placement the ad manager shows, fixed across channels.
    const std::string& fixedInterstitialPlacement() const;

    const std::string& loginHost() const { return loginHost_; }
    const std::string& loginCredentials() const { return loginCredentials_; }
    const std::string& crossPromotionHost() const { return crossPromotionHost_; }
    const std::string& webHost() const { return webHost_; }
    const std::vector<std::string>& adWebHosts() const { return adWebHosts_; }
    const std::string& timeServer() const { return timeServer_; }
    const std::string& heartTimeServer() const { return heartTimeServer_; }
    const std::string& heartTimeCredentials() const { return heartTimeCredentials_; }

    // The store page of an app: the template with its one "%s" replaced by the
    // package name; empty when the template is unset or malformed.
    std::string storePageAddress(const std::string& packageName) const;
    const std::string& storePageTemplate() const { return storePageTemplate_; }
    const std::string& chinaStorePage() const { return chinaStorePage_; }
    const std::string& chinaCrossPromotionPage() const { return chinaCrossPromotionPage_; }

    const std::string& supportEmail() const { return supportEmail_; }
    const std::string& socialPage() const { return socialPage_; }

    const std::string& sequelImage() const { return sequelImage_; }
    const std::vector<std::string>& sequelPackageIds() const { return sequelPackageIds_; }
    const std::string& sequelChinaStorePage() const { return sequelChinaStorePage_; }
    const std::string& sequelRedirectLink() const { return sequelRedirectLink_; }

    // True when value is set; otherwise logs once per name that the feature is off.
    static bool isConfigured(const std::string& value, const char* name);

private:
    BuildSettings() = default;

    std::string cipherKey_ = kDefaultCipherKey;
    std::string attributionKey_ = kDefaultAttributionKey;
    AdChannelSettings globalAds_;
    AdChannelSettings chinaAds_;
    std::string fixedInterstitial_;
    std::string loginHost_;
    std::string loginCredentials_;
    std::string crossPromotionHost_;
    std::string webHost_;
    std::vector<std::string> adWebHosts_;
    std::string timeServer_;
    std::string heartTimeServer_;
    std::string heartTimeCredentials_;
    std::string storePageTemplate_;
    std::string chinaStorePage_;
    std::string chinaCrossPromotionPage_;
    std::string supportEmail_;
    std::string socialPage_;
    std::string sequelImage_;
    std::vector<std::string> sequelPackageIds_;
    std::string sequelChinaStorePage_;
    std::string sequelRedirectLink_;
};
