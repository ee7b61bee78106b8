#pragma once
#include <memory>
#include <optional>
#include <string>

#include "stage/Application.h"
#include "stage/Device.h"

namespace stage {

enum class InputMode;
enum class ReturnKeyType;

/// What the engine asks of the host it runs in: the device's facts and the
/// keyboard. A fact the host does not know is empty; the engine then logs it
/// once and uses its default (see Device). Every call comes on the engine's
/// thread.
class HostFacts {
public:
    virtual ~HostFacts() = default;

    /// The device's language and upper-case ISO 3166 country ("CN").
    virtual std::optional<Language> language() const = 0;
    virtual std::optional<std::string> country() const = 0;
    virtual std::optional<Platform> platform() const = 0;
    virtual std::optional<bool> isTablet() const = 0;
    /// The device's model name and operating system version, as the platform spells them.
    virtual std::optional<std::string> model() const = 0;
    virtual std::optional<std::string> osVersion() const = 0;
    /// The surface the host made, which may differ from the one the game asked for.
    virtual std::optional<SurfaceAttributes> surfaceAttributes() const = 0;
    /// The player's text size setting; 1 is the platform's normal size.
    virtual std::optional<float> fontScale() const = 0;

    /// A text box took the focus: raise the keyboard for its mode, with its return key.
    virtual void showKeyboard(InputMode mode, ReturnKeyType returnKey) = 0;
    /// No text box has the focus any more.
    virtual void hideKeyboard() = 0;

    /// The installed host, or null (tests and tools that set facts through Device).
    static HostFacts* current();
    /// Makes `host` current, deleting the one before; null uninstalls. Returns it.
    static HostFacts* install(std::unique_ptr<HostFacts> host);
};

/// The facts as plain values a host fills in (from its options, or from what
/// the platform told it); the keyboard calls go to the two functions.
struct HostFactValues {
    std::optional<Language> language;
    std::optional<std::string> country;
    std::optional<Platform> platform;
    std::optional<bool> tablet;
    std::optional<std::string> model;
    std::optional<std::string> osVersion;
    std::optional<SurfaceAttributes> surface;
    std::optional<float> fontScale;
};

/// A host whose facts are values it sets; the keyboard calls are forwarded.
class ValueHostFacts : public HostFacts {
public:
    using ShowKeyboard = void (*)(InputMode mode, ReturnKeyType returnKey);
    using HideKeyboard = void (*)();

    explicit ValueHostFacts(HostFactValues values = {}, ShowKeyboard show = nullptr, HideKeyboard hide = nullptr)
        : values_(std::move(values)), show_(show), hide_(hide) {}

    HostFactValues& values() { return values_; }

    std::optional<Language> language() const override { return values_.language; }
    std::optional<std::string> country() const override { return values_.country; }
    std::optional<Platform> platform() const override { return values_.platform; }
    std::optional<bool> isTablet() const override { return values_.tablet; }
    std::optional<std::string> model() const override { return values_.model; }
    std::optional<std::string> osVersion() const override { return values_.osVersion; }
    std::optional<SurfaceAttributes> surfaceAttributes() const override { return values_.surface; }
    std::optional<float> fontScale() const override { return values_.fontScale; }
    void showKeyboard(InputMode mode, ReturnKeyType returnKey) override {
        if (show_) show_(mode, returnKey);
    }
    void hideKeyboard() override {
        if (hide_) hide_();
    }

private:
    HostFactValues values_;
    ShowKeyboard show_;
    HideKeyboard hide_;
};

}  // namespace stage
