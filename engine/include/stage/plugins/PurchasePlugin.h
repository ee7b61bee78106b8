#pragma once
#include <memory>
#include <string>
#include <vector>

#include "stage/plugins/PluginCall.h"

namespace stage {

/// A product as the store reports it. `name` is the configuration key the game
/// buys it by ("remove-ads"); `id` is the store's own product id.
struct PurchaseProduct {
    std::string name;
    std::string id;
    std::string title;
    std::string description;
    /// The price as the store shows it, with its currency sign.
    std::string price;
    float priceValue = 0.0f;
    std::string currencyCode;
    std::string transactionId;
};

/// What the purchase plug-in reports back. Called on the main thread; every
/// operation does nothing unless overridden.
class PurchasePluginListener {
public:
    virtual ~PurchasePluginListener() = default;
    /// The plug-in finished starting; ok is false when the store is unavailable.
    virtual void onInitialized(bool ok) { (void)ok; }
    /// A purchase went through.
    virtual void onSuccess(const PurchaseProduct& product) { (void)product; }
    /// A purchase failed; message is the store's reason.
    virtual void onFailure(const PurchaseProduct& product, const std::string& message) {
        (void)product;
        (void)message;
    }
    /// The player cancelled a purchase.
    virtual void onCanceled(const PurchaseProduct& product) { (void)product; }
    /// An earlier purchase was restored (once per product).
    virtual void onRestored(const PurchaseProduct& product) { (void)product; }
    /// The product list arrived.
    virtual void onProductRequestSuccess(const std::vector<PurchaseProduct>& products) { (void)products; }
    /// The product list could not be loaded.
    virtual void onProductRequestFailure(const std::string& message) { (void)message; }
    /// A restore finished, after every onRestored it produced.
    virtual void onRestoreComplete(bool ok, const std::string& message) {
        (void)ok;
        (void)message;
    }
};

/// The in-app purchase plug-in. One is installed at a time; the default is a
/// RecordingPurchasePlugin. Requests return at once; outcomes arrive through
/// the listener later.
class PurchasePlugin {
public:
    virtual ~PurchasePlugin() = default;
    /// Starts the plug-in with a configuration text (empty: its built-in default).
    virtual void init(const std::string& configuration = std::string()) = 0;
    /// Asks the store to buy the product with this name.
    virtual void purchase(const std::string& name) = 0;
    /// Asks the store to restore earlier purchases.
    virtual void restore() = 0;
    /// Asks the store to reload the product list.
    virtual void refresh() = 0;

    /// The listener that receives outcomes (not owned; may be null).
    void setListener(PurchasePluginListener* listener) { listener_ = listener; }
    PurchasePluginListener* listener() const { return listener_; }

private:
    PurchasePluginListener* listener_ = nullptr;
};

/// A purchase plug-in that records every request, for tests and the desktop.
/// With auto-complete on it answers at once as a store would: a known product
/// succeeds, an unknown one fails, restore restores every known product.
class RecordingPurchasePlugin : public PurchasePlugin {
public:
    void init(const std::string& configuration = std::string()) override;
    void purchase(const std::string& name) override;
    void restore() override;
    void refresh() override;

    /// The requests received so far, in order.
    const CallLog& recorded() const { return log_; }
    CallLog& recorded() { return log_; }

    /// The products known to auto-complete and returned by refresh.
    void setProducts(std::vector<PurchaseProduct> products) { products_ = std::move(products); }
    const std::vector<PurchaseProduct>& products() const { return products_; }
    /// Switches immediate answers on or off (off by default).
    void setAutoComplete(bool on) { autoComplete_ = on; }

    /// Installs a fresh recording plug-in (keeping the current listener) and returns it.
    static RecordingPurchasePlugin& install();

private:
    const PurchaseProduct* find(const std::string& name) const;

    CallLog log_;
    std::vector<PurchaseProduct> products_;
    bool autoComplete_ = false;
};

/// The installed purchase plug-in (a RecordingPurchasePlugin until another is installed).
PurchasePlugin& purchasePlugin();
/// Installs a plug-in; null installs a fresh RecordingPurchasePlugin. The
/// current listener moves to the new plug-in.
void installPurchasePlugin(std::unique_ptr<PurchasePlugin> plugin);
/// The installed plug-in when it is a recording one, else null.
RecordingPurchasePlugin* recordingPurchasePlugin();

}  // namespace stage
