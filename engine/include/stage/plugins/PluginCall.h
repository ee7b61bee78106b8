#pragma once
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace stage {

/// One request a recording plug-in received: the operation's name and its
/// arguments as texts (numbers in decimal, flags as "true"/"false").
struct PluginCall {
    std::string name;
    std::vector<std::string> args;

    bool operator==(const PluginCall& other) const { return name == other.name && args == other.args; }
    bool operator!=(const PluginCall& other) const { return !(*this == other); }
};

/// Prints a call as name(arg, arg) so that test failures show it readably.
std::ostream& operator<<(std::ostream& out, const PluginCall& call);

/// The requests a recording plug-in received, in order.
class CallLog {
public:
    /// Appends a call.
    void add(std::string name, std::vector<std::string> args = {});
    /// Every call so far, oldest first.
    const std::vector<PluginCall>& calls() const { return calls_; }
    /// The names of the calls so far, oldest first.
    std::vector<std::string> names() const;
    /// How many calls had this name.
    int count(const std::string& name) const;
    /// The most recent call with this name, or nullptr.
    const PluginCall* last(const std::string& name) const;
    /// Forgets every call.
    void clear() { calls_.clear(); }

private:
    std::vector<PluginCall> calls_;
};

/// "true" or "false".
inline std::string flagText(bool value) { return value ? "true" : "false"; }

}  // namespace stage
