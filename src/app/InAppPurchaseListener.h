#pragma once
#include <string>
#include <vector>

#include "stage/plugins/PurchasePlugin.h"

// Purchase outcomes as the game hands them on to a screen (the main scene).
// Every operation does nothing unless overridden.
class InAppPurchaseListener {
public:
    virtual ~InAppPurchaseListener() = default;
    // The store completed a purchase of the product.
    virtual void onInAppPurchaseSuccess(const stage::PurchaseProduct& product) { (void)product; }
    // The purchase failed; message is the store's reason.
    virtual void onInAppPurchaseFailed(const stage::PurchaseProduct& product, const std::string& message) {
        (void)product;
        (void)message;
    }
    // The player cancelled the purchase.
    virtual void onInAppPurchaseCanceled(const stage::PurchaseProduct& product) { (void)product; }
    // An earlier purchase of the product was restored.
    virtual void onInAppPurchaseRestored(const stage::PurchaseProduct& product) { (void)product; }
    // A restore finished.
    virtual void onInAppPurchaseRestoreComplete(bool ok, const std::string& message) {
        (void)ok;
        (void)message;
    }
    // The product list arrived.
    virtual void onInAppPurchaseProductRequestSuccess(const std::vector<stage::PurchaseProduct>& products) {
        (void)products;
    }
    // The product list could not be loaded.
    virtual void onInAppPurchaseProductRequestFailed(const std::string& message) { (void)message; }
};
