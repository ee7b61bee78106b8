#pragma once
#include <string>

// Which page loads count as the maker's or an ad network's, and the scripts
// that fit a web-view ad's page to its frame.
//
// A page belongs to a host when the URL's host is that name or a name below
// it, as libcurl parses the URL; a URL that does not parse belongs to nobody.
// (A search for the name anywhere in the URL would take
// "https://any.site/?r=<maker host>" for the maker's page and run it inside
// the app with the page scripts.) The click pages' reporting words "_OK",
// "_NG" and "click-reward" stay plain substring searches of the whole URL:
// they are the maker's server protocol, not a place.
namespace adpages {

// The maker's web host from the build settings; false when it is not configured.
bool isMakerPage(const std::string& url);
// One of the ad network hosts of the build settings.
bool isAdNetworkPage(const std::string& url);
bool contains(const std::string& url, const char* word);

// Run first when a web-view ad's page has loaded: a viewport for the device width.
extern const char* const kViewportScript;
// The second script: scales the page body by frame ÷ (view × pixel ratio ÷ 2)
// on each axis; every number printed with "%f".
std::string scaleScript(float scaledWidth, float viewWidth, float scaledHeight, float viewHeight);

}  // namespace adpages
