#pragma once

// What the player did with the store-review prompt or the store page.
// Every operation does nothing unless overridden.
class StoreReviewListener {
public:
    virtual ~StoreReviewListener() = default;
    // The player went to rate the app (the prompt's rate button, or the store page was opened).
    virtual void onStoreReviewRate() {}
    // The player declined to rate.
    virtual void onStoreReviewDecline() {}
    // The player asked to be reminded later.
    virtual void onStoreReviewRemindLater() {}
};
