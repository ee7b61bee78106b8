#include "stage/plugins/PurchasePlugin.h"

#include "PluginSlot.h"

namespace stage {
namespace {
using PurchaseSlot = PluginSlot<PurchasePlugin, RecordingPurchasePlugin>;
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

RecordingPurchasePlugin& RecordingPurchasePlugin::install() { return PurchaseSlot::installRecording(); }

PurchasePlugin& purchasePlugin() { return PurchaseSlot::get(); }

void installPurchasePlugin(std::unique_ptr<PurchasePlugin> plugin) { PurchaseSlot::install(std::move(plugin)); }

RecordingPurchasePlugin* recordingPurchasePlugin() { return PurchaseSlot::recording(); }

}  // namespace stage
