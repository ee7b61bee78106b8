/*
 * Each request queues a closure instead of calling the listener, and deliverAnswers() later runs
 * the queue in the order of the requests. What was bought is recorded when the answer runs, not
 * when it is asked for. A restore queued after a successful purchase therefore already includes
 * it, even within one delivery.
 */
#include "DesktopStore.h"

#include "HostLog.h"

namespace desktop {

// The id is derived from the name, so "gems" becomes "desktop.gems"; no list of known products is
// consulted.
stage::PurchaseProduct DesktopStore::productNamed(const std::string& name) {
    stage::PurchaseProduct product;
    product.name = name;
    product.id = "desktop." + name;
    product.title = name;
    product.price = "$0.00";
    product.priceValue = 0.0f;
    product.currencyCode = "USD";
    return product;
}

void DesktopStore::init(const std::string&) {
    answers_.push_back([](stage::PurchasePluginListener& listener) { listener.onInitialized(true); });
}

void DesktopStore::purchase(const std::string& name) {
    const PurchaseOutcome outcome = outcome_;
    answers_.push_back([this, name, outcome](stage::PurchasePluginListener& listener) {
        const stage::PurchaseProduct product = productNamed(name);
        switch (outcome) {
            case PurchaseOutcome::Succeed:
                // A set, so a product bought twice is restored once.
                bought_.insert(name);
                hostLine(LogLevel::Info, "store: " + name + " bought");
                listener.onSuccess(product);
                break;
            case PurchaseOutcome::Fail:
                hostLine(LogLevel::Info, "store: buying " + name + " failed (--purchases fail)");
                listener.onFailure(product, "the desktop store was told to fail");
                break;
            case PurchaseOutcome::Cancel:
                hostLine(LogLevel::Info, "store: buying " + name + " was cancelled (--purchases cancel)");
                listener.onCanceled(product);
                break;
        }
    });
}

// Each bought product is reported before the completion call, which also comes when there were
// none.
void DesktopStore::restore() {
    answers_.push_back([this](stage::PurchasePluginListener& listener) {
        if (outcome_ != PurchaseOutcome::Succeed) {
            hostLine(LogLevel::Info, "store: restore failed (--purchases)");
            listener.onRestoreComplete(false, "the desktop store was told to fail");
            return;
        }
        for (const std::string& name : bought_) listener.onRestored(productNamed(name));
        hostLine(LogLevel::Info, "store: restored " + std::to_string(bought_.size()) + " purchase(s)");
        listener.onRestoreComplete(true, std::string());
    });
}

// Lists only what was bought in this run, possibly nothing, and succeeds whatever the purchase
// outcome is set to.
void DesktopStore::refresh() {
    answers_.push_back([this](stage::PurchasePluginListener& listener) {
        std::vector<stage::PurchaseProduct> products;
        for (const std::string& name : bought_) products.push_back(productNamed(name));
        listener.onProductRequestSuccess(products);
    });
}

void DesktopStore::deliverAnswers() {
    std::vector<Answer> due;
    // Swapping empties the member queue first, so a request made by a listener goes into the new
    // queue and does not disturb the loop. Without a listener an answer is dropped, and a purchase
    // dropped this way is not recorded as bought.
    due.swap(answers_);
    for (const Answer& answer : due) {
        // The listener is asked for at each answer: an answer may change it.
        if (stage::PurchasePluginListener* heard = listener()) answer(*heard);
    }
}

}  // namespace desktop
