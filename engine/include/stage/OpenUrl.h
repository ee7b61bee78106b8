#pragma once
#include <functional>
#include <string>
#include <vector>

namespace stage {

/// Hands a URL to the system (browser, store or mail app). Only absolute URLs
/// with a scheme of letters, digits, '+', '-' or '.' and no control
/// characters or spaces are passed on; others are refused with a log line.
/// Every accepted URL is recorded (openedUrls). True when handed on.
bool openURL(const std::string& url);
/// The same as openURL.
inline bool openUrl(const std::string& url) { return openURL(url); }

/// What opens URLs: the desktop host prints them, the Android host asks the
/// system. The default only logs. Returns the previous handler.
using UrlHandler = std::function<void(const std::string& url)>;
UrlHandler setUrlHandler(UrlHandler handler);

/// Every URL handed on since the last clear, oldest first.
const std::vector<std::string>& openedUrls();
void clearOpenedUrls();

}  // namespace stage
