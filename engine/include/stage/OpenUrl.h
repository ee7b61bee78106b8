#pragma once
#include <functional>
#include <string>

namespace stage {

/// Hands an address to the system (browser, store or mail app); returns whether it was taken.
using UrlOpener = std::function<bool(const std::string& url)>;

/// Replaces the opener the host provides (empty restores the default, which
/// only logs the address). Returns the previous one.
UrlOpener setUrlOpener(UrlOpener opener);

/// Opens an address through the installed opener; an empty address is refused and logged.
bool openURL(const std::string& url);

}  // namespace stage
