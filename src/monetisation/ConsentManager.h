#pragma once
#include <cstdint>

// Whether the ad networks may use personal data. Inside the European Economic
// Area the user is asked once (the consent form); elsewhere consent counts as
// given. The answer is stored and handed to the host on every launch.
class ConsentManager {
public:
    static constexpr int32_t kUndecided = -1;
    static constexpr int32_t kRefused = 0;
    static constexpr int32_t kGiven = 1;

    // Loads the stored answer and prepares the host's consent handling on first use.
    static ConsentManager* getInstance();
    // Deletes the instance and its answer; the next getInstance() makes a fresh one.
    static void destroyInstance();

    // True when the form must be shown; otherwise the answer goes to the host.
    bool requestUserConsent();
    // The host's country code, exactly as reported, is one of the EEA codes.
    bool isRegionInEEA();
    // Stores the answer; does not tell the host.
    void setUserConsent(bool consent);
    // Tells the host the answer.
    void updateUserConsent();
    // Anything but a refusal counts as consent.
    bool getUserConsent() const { return consent_ != kRefused; }
    int32_t getConsent() const { return consent_; }

    // Reads the stored answer again (after the store was replaced).
    void reload();

private:
    ConsentManager();
    ConsentManager(const ConsentManager&) = delete;
    ConsentManager& operator=(const ConsentManager&) = delete;

    void store();

    int32_t consent_ = kUndecided;
};
