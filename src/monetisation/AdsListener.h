#pragma once

// What the game hears of full-screen ads and click ads. Listeners are not
// owned by the ad manager: each registers and unregisters itself.

class AdsInterstitialListener {
public:
    virtual void onAdsInterstitialReady() = 0;
    virtual void onAdsInterstitialStarted() = 0;
    virtual void onAdsInterstitialReward() = 0;
    virtual void onAdsInterstitialClosed() = 0;
    virtual void onAdsInterstitialFailed() = 0;

protected:
    ~AdsInterstitialListener() = default;
};

class AdsVideoListener {
public:
    virtual void onAdsVideoReady() = 0;
    virtual void onAdsVideoStarted() = 0;
    virtual void onAdsVideoReward() = 0;
    virtual void onAdsVideoClosed() = 0;
    virtual void onAdsVideoFailed() = 0;

protected:
    ~AdsVideoListener() = default;
};

class AdsClickListener {
public:
    virtual void onAdsClickOK() = 0;
    virtual void onAdsClickNG() = 0;

protected:
    ~AdsClickListener() = default;
};
