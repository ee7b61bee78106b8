#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "stage/Ref.h"

namespace stage {
struct HttpResponse;
}

// The launch report to the maker's login server: application id, version, OS,
// language and model, plus the device number an earlier launch was given. The
// answer carries the number to keep and, optionally, the switch that allows
// the cross-promotion pop-up in this launch.
class QUILP : public stage::Ref {
public:
    static constexpr const char* kPath = "/quilp/post/post_android.php";
    static constexpr const char* kTag = "QUILP";
    // Stored directly in the settings store, not enciphered.
    static constexpr const char* kDeviceIdKey = "device_id";

    static QUILP* getInstance();
    // Releases the instance (a reply still in flight is dropped); the next getInstance() makes a fresh one.
    static void destroyInstance();

    // Sends the report unless one is in flight.
    void logIn();
    void onHttpRequestCompleted(const stage::HttpResponse& response);

    bool isRequesting() const { return requesting_; }
    bool isLoggedIn() const { return loggedIn_; }

    // The login address for a configured host: https unless the host names its
    // own scheme; plain http only for the loopback address, so the credentials
    // never cross a network in the clear. Empty when none can be made.
    static std::string loginUrl(const std::string& host);
    // The form body: every value percent-encoded; "&id=" follows when deviceId > 0.
    static std::string formatBody(const std::string& packageName, const std::string& version,
                                  const std::string& osVersion, const std::string& language,
                                  const std::string& model, int32_t deviceId);

    // What an answer body holds; none when it is not a JSON object.
    struct Reply {
        std::optional<int32_t> userId;
        bool dialogAd = false;
    };
    static std::optional<Reply> parseReply(const std::string& body);

    // Longest the report may take, in milliseconds.
    void setRequestTimeout(long milliseconds) { requestTimeoutMs_ = milliseconds; }

    static QUILP* _instance;

protected:
    QUILP() = default;
    ~QUILP() override;

private:
    bool requesting_ = false;
    bool loggedIn_ = false;
    long requestTimeoutMs_ = 15000;
};
