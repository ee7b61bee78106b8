#pragma once
#include <string>

#include "stage/WebView.h"

namespace stage {

/// A page loader for the desktop: fetches http and https pages with the
/// engine's HTTP client (the view owns the request, so a destroyed view or a
/// newer load drops it). A 2xx reply finishes the load and sets the page
/// title; any other status, a transport error or another scheme fails it.
/// Scripts are recorded, not run.
WebView::PageLoader httpPageLoader();

/// The text of a page's first <title> element, blanks folded and the common
/// entities decoded; empty when there is none.
std::string htmlTitle(const std::string& page);

}  // namespace stage
