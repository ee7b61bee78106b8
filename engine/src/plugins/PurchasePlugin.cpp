#include "stage/plugins/PurchasePlugin.h"

namespace stage {
namespace {
std::unique_ptr<PurchasePlugin>& current() {
    static std::unique_ptr<PurchasePlugin> plugin = std::make_unique<RecordingPurchasePlugin>();
    return plugin;
}
}  // namespace

void RecordingPurchasePlugin::init(const std::string& configuration) {
    log_.add("init", {configuration});
    if (autoComplete_ && listener()) listener()->onInitialized(true);
}

const PurchaseProduct* RecordingPurchasePlugin::find(const std::string& name) const {
    for (const PurchaseProduct& product : products_)
        if (product.name == name) return &product;
    return nullptr;
}

void RecordingPurchasePlugin::purchase(const std::string& name) {
    log_.add("purchase", {name});
    if (!autoComplete_ || !listener()) return;
    if (const PurchaseProduct* product = find(name)) {
        listener()->onSuccess(*product);
    } else {
        PurchaseProduct unknown;
        unknown.name = name;
        listener()->onFailure(unknown, "unknown product");
    }
}

void RecordingPurchasePlugin::restore() {
    log_.add("restore");
    if (!autoComplete_ || !listener()) return;
    for (const PurchaseProduct& product : products_) listener()->onRestored(product);
    listener()->onRestoreComplete(true, std::string());
}

void RecordingPurchasePlugin::refresh() {
    log_.add("refresh");
    if (autoComplete_ && listener()) listener()->onProductRequestSuccess(products_);
}

RecordingPurchasePlugin& RecordingPurchasePlugin::install() {
    auto plugin = std::make_unique<RecordingPurchasePlugin>();
    RecordingPurchasePlugin& result = *plugin;
    installPurchasePlugin(std::move(plugin));
    return result;
}

PurchasePlugin& purchasePlugin() { return *current(); }

void installPurchasePlugin(std::unique_ptr<PurchasePlugin> plugin) {
    if (!plugin) plugin = std::make_unique<RecordingPurchasePlugin>();
    plugin->setListener(current()->listener());
    current() = std::move(plugin);
}

RecordingPurchasePlugin* recordingPurchasePlugin() { return dynamic_cast<RecordingPurchasePlugin*>(current().get()); }

}  // namespace stage
