/*
 * Sorts page addresses by host and builds the JavaScript that fits a loaded page to its ad view.
 * The host lists come from the build settings at each call, so nothing is cached here. The
 * web-view ads use the host checks to choose between loading a page in place and sending it to the
 * browser, then run the viewport script followed by the scale script.
 */
#include "monetisation/AdsPageRules.h"

#include <cstdio>

#include "services/BuildSettings.h"
#include "stage/UrlHost.h"

namespace adpages {

bool isMakerPage(const std::string& url) {
    return stage::urlIsOnDomain(url, BuildSettings::getInstance()->webHost());
}

bool isAdNetworkPage(const std::string& url) {
    // With no ad hosts configured the loop does not run and no page counts as an ad network's.
    for (const std::string& host : BuildSettings::getInstance()->adWebHosts())
        if (stage::urlIsOnDomain(url, host)) return true;
    return false;
}

// The search is case-sensitive, and an empty word is found in every URL.
bool contains(const std::string& url, const char* word) { return url.find(word) != std::string::npos; }

const char* const kViewportScript =
    "var meta = document.createElement('meta'); meta.setAttribute('name', 'viewport'); "
    "meta.setAttribute('content', 'width = device-width, initial-scale = 1.0, minimum-scale = 1.0, "
    "maximum-scale = 4.0, user-scalable = yes'); document.getElementsByTagName('head')[0].appendChild(meta);";

// Example: scaled width 540, view width 320 and pixel ratio 3 give scaleX = 540 / (320 × 1.5) =
// 1.125. The ratio is read by the page itself when the script runs.
std::string scaleScript(float scaledWidth, float viewWidth, float scaledHeight, float viewHeight) {
    static const char* const kFormat =
        "javascript:(function() { var scaleX = (%f / (%f * (window.devicePixelRatio / 2))); var scaleY = (%f / "
        "(%f * (window.devicePixelRatio / 2))); document.body.style.transform = \"scale(\" + scaleX + \", \" + "
        "scaleY + \")\";document.body.style.transformOrigin = \"50%% 50%%\"; document.body.style.width = "
        "\"%fpx\"; document.body.style.height = \"%fpx\"; })()";
    const double numbers[] = {scaledWidth, viewWidth, scaledHeight, viewHeight, 1.0, 1.0};
    // The first pass writes nothing and returns the length needed, so long numbers cannot be cut
    // off. Both passes must get the same arguments.
    const int length = std::snprintf(nullptr, 0, kFormat, numbers[0], numbers[1], numbers[2], numbers[3],
                                     numbers[4], numbers[5]);
    std::string script(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    // The size passed includes one more byte for the terminating zero, which lands on the string's
    // own terminator.
    std::snprintf(&script[0], script.size() + 1, kFormat, numbers[0], numbers[1], numbers[2], numbers[3],
                  numbers[4], numbers[5]);
    return script;
}

}  // namespace adpages
