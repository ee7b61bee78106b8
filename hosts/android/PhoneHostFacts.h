#pragma once
#include <string>

#include "stage/HostFacts.h"

namespace native_entry {

/// What the Java host tells of the device (nativeSetDeviceFacts). An empty
/// text or a scale of 0 or less is a fact the host does not know.
struct PhoneDeviceFacts {
    std::string language;  // Locale.getLanguage(): "zh", "ja", ...
    std::string country;   // Locale.getCountry(): "CN", "TW", ...
    bool tablet = false;
    std::string model;      // Build.MODEL
    std::string osVersion;  // Build.VERSION.RELEASE
    float fontScale = 0.0f;  // Configuration.fontScale
};

/// The phone's host facts: platform Android, the rest as the Java host tells
/// them. The keyboard calls go to the renderer class's static methods
/// showKeyboard(String mode, String returnKey) and hideKeyboard().
class PhoneHostFacts : public stage::ValueHostFacts {
public:
    PhoneHostFacts();
    /// The phone facts the engine asks, installed on first use (when the library loads).
    static PhoneHostFacts& installed();
    /// Takes the facts the Java host gave; a language the engine does not know is logged and left out.
    void setDeviceFacts(const PhoneDeviceFacts& facts);
    /// The surface the Java host made from the game's attributes.
    void setSurface(const stage::SurfaceAttributes& surface) { values().surface = surface; }

    void showKeyboard(stage::InputMode mode, stage::ReturnKeyType returnKey) override;
    void hideKeyboard() override;
};

/// The texts the keyboard calls carry: "any" or "singleLine"; "default", "done",
/// "send", "search", "go" or "next".
const char* inputModeName(stage::InputMode mode);
const char* returnKeyName(stage::ReturnKeyType returnKey);

}  // namespace native_entry
