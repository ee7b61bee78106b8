#pragma once
#include <string>

#include "stage/Geometry.h"

namespace stage {

/// The platform's own web views behind WebView nodes (the Java host's on the
/// phone). Every call comes on the engine's thread; a host whose news comes
/// on another thread hands it to the engine's thread itself (see JniWebViewHost).
/// Views are named by WebView::hostId().
class WebViewHost {
public:
    virtual ~WebViewHost() = default;
    virtual void create(int viewId) = 0;
    virtual void remove(int viewId) = 0;
    virtual void setVisible(int viewId, bool visible) = 0;
    virtual void setRect(int viewId, const PixelRect& rect) = 0;
    virtual void loadUrl(int viewId, const std::string& url, bool clearCache) = 0;
    virtual void reload(int viewId) = 0;
    virtual void evaluateJs(int viewId, const std::string& script) = 0;
    virtual void setBackgroundTransparent(int viewId, bool transparent) = 0;
    virtual void setBounces(int viewId, bool bounces) = 0;
    virtual void setFocusable(int viewId, bool focusable) = 0;
    /// Once a frame on the engine's thread, before the views' places are sent.
    virtual void frame() {}
};

}  // namespace stage
