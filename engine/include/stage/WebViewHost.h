#pragma once
#include <string>

namespace stage {

/// A web view's place on the screen in pixels: top-left corner, y down.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    bool operator!=(const PixelRect& other) const { return !(*this == other); }
};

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
