#pragma once

// Outcome of a share through the host.
class SocialShareListener {
public:
    virtual ~SocialShareListener() = default;
    // The share went through.
    virtual void onSocialShareSuccess() = 0;
    // The share failed or was cancelled.
    virtual void onSocialShareFailed() = 0;
};
