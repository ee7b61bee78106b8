#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "stage/plugins/PurchasePlugin.h"

namespace desktop {

/// The desktop's purchase plug-in: a store that sells any product the game
/// names, for nothing, and answers each request between two frames as a
/// phone's store answers later. Purchases succeed, fail or are cancelled as
/// --purchases says; a restore gives back what was bought in this run (and
/// fails with the purchases). Every answer is a line of the host log.
class DesktopStore : public stage::PurchasePlugin {
public:
    explicit DesktopStore(PurchaseOutcome outcome) : outcome_(outcome) {}

    void init(const std::string& configuration) override;
    void purchase(const std::string& name) override;
    void restore() override;
    void refresh() override;

    /// Sends the answers to the requests made so far; the host calls it
    /// between frames. Requests made while answering wait for the next call.
    void deliverAnswers();
    /// Answers not delivered yet.
    std::size_t pendingAnswers() const { return answers_.size(); }

    /// The record a purchase of `name` reports.
    static stage::PurchaseProduct productNamed(const std::string& name);

private:
    using Answer = std::function<void(stage::PurchasePluginListener&)>;

    PurchaseOutcome outcome_;
    std::set<std::string> bought_;
    std::vector<Answer> answers_;
};

}  // namespace desktop
