#pragma once
#include <string>

#include "stage/Image.h"
#include "stage/Node.h"

namespace stage {

/// Shows an image, or a rectangle of one (its frame). The content size is
/// the frame's size in pixels (one pixel, one design unit); anchor (0.5, 0.5).
/// A file that cannot be loaded leaves an empty sprite of size 0 (one log line).
class Sprite : public Node {
public:
    /// An empty sprite (no image, size 0).
    Sprite();
    /// The whole image of a file (through ImageCache).
    explicit Sprite(const std::string& file);
    /// The whole of an image (retained; null makes an empty sprite).
    explicit Sprite(Image* image);
    /// A frame of an image, in image pixels (top-left origin).
    Sprite(Image* image, const Rect& frame);
    const char* className() const override { return "Sprite"; }

    /// Shows another file, whole; the content size follows. False (and an
    /// empty sprite) when it cannot be loaded.
    bool setImage(const std::string& file);
    /// Shows another image, whole (null empties the sprite).
    void setImage(Image* image);
    /// Shows a frame of the current image (clamped to the image).
    void setFrame(const Rect& frame);
    Image* image() const { return image_.get(); }
    /// The frame shown, in image pixels (top-left origin).
    Rect frame() const { return frame_; }
    /// The file shown (empty for images not loaded from a file).
    const std::string& file() const { return file_; }
    /// The file last asked for when it could not be loaded (empty otherwise).
    const std::string& missingFile() const { return missing_; }
    /// What a button or menu item sized from a picture that failed to load is
    /// tapped by: a fingertip on the 640-unit-wide design, so the screen can still be left.
    static constexpr Size kMissingPictureTapSize{88.0f, 88.0f};
    /// The size a control takes from this picture: its content size, or
    /// kMissingPictureTapSize when its file could not be loaded.
    Size tapSize() const { return missing_.empty() ? contentSize() : kMissingPictureTapSize; }

    /// Frame animations change the file shown.
    void setDisplayImage(const std::string& image) override { setImage(image); }
    std::string displayImage() const override { return file_; }

    void draw(Canvas& canvas, const DrawState& state) override;

protected:
    RefPtr<Image> image_;
    Rect frame_;
    std::string missing_;
    std::string file_;
};

/// An image cut in nine by insets: corners keep their size, edges stretch
/// along one axis, the centre along both, so the sprite can take any size
/// (its preferred size, which is its content size).
class NineSliceSprite : public Node {
public:
    NineSliceSprite();
    /// Insets default to a third of the image on each side.
    explicit NineSliceSprite(const std::string& file);
    /// Insets in image pixels from each edge.
    NineSliceSprite(const std::string& file, float left, float right, float top, float bottom);
    const char* className() const override { return "NineSliceSprite"; }

    /// Shows another file (insets kept when they fit, else a third each); false when it cannot be loaded.
    bool setImage(const std::string& file);
    Image* image() const { return image_.get(); }
    /// Sets the four insets (clamped so opposite insets never overlap).
    void setInsets(float left, float right, float top, float bottom);
    float insetLeft() const { return left_; }
    float insetRight() const { return right_; }
    float insetTop() const { return top_; }
    float insetBottom() const { return bottom_; }
    /// The size it is drawn at (its content size).
    void setPreferredSize(Size size) { setContentSize(size); }
    Size preferredSize() const { return contentSize(); }
    /// The image's own size.
    Size originalSize() const;

    void draw(Canvas& canvas, const DrawState& state) override;

private:
    void clampInsets();
    RefPtr<Image> image_;
    std::string file_;
    float left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
};

}  // namespace stage
