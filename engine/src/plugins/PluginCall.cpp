#include "stage/plugins/PluginCall.h"

namespace stage {

std::ostream& operator<<(std::ostream& out, const PluginCall& call) {
    out << call.name << '(';
    for (size_t i = 0; i < call.args.size(); ++i) out << (i ? ", " : "") << '"' << call.args[i] << '"';
    return out << ')';
}

void CallLog::add(std::string name, std::vector<std::string> args) {
    calls_.push_back(PluginCall{std::move(name), std::move(args)});
}

std::vector<std::string> CallLog::names() const {
    std::vector<std::string> result;
    result.reserve(calls_.size());
    for (const PluginCall& call : calls_) result.push_back(call.name);
    return result;
}

int CallLog::count(const std::string& name) const {
    int n = 0;
    for (const PluginCall& call : calls_) n += call.name == name;
    return n;
}

const PluginCall* CallLog::last(const std::string& name) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

}  // namespace stage
