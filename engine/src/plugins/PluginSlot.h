#pragma once
#include <memory>
#include <type_traits>
#include <utility>

namespace stage {

// The installed plug-in of one kind. A recording plug-in stands in until the
// host installs its own; a replacement keeps the listener of the one it
// replaces, for kinds that have a listener.
template <class Plugin, class Recording>
class PluginSlot {
public:
    static Plugin& get() { return *current(); }

    // Null installs a fresh recording plug-in.
    static void install(std::unique_ptr<Plugin> plugin) {
        if (!plugin) plugin = std::make_unique<Recording>();
        if constexpr (HasListener<Plugin>::value) plugin->setListener(current()->listener());
        current() = std::move(plugin);
    }

    static Recording& installRecording() {
        auto plugin = std::make_unique<Recording>();
        Recording& result = *plugin;
        install(std::move(plugin));
        return result;
    }

    // The installed plug-in when it is a recording one, else null.
    static Recording* recording() { return dynamic_cast<Recording*>(current().get()); }

private:
    template <class P, class = void>
    struct HasListener : std::false_type {};
    template <class P>
    struct HasListener<P, std::void_t<decltype(std::declval<P&>().listener())>> : std::true_type {};

    static std::unique_ptr<Plugin>& current() {
        static std::unique_ptr<Plugin> plugin = std::make_unique<Recording>();
        return plugin;
    }
};

}  // namespace stage
