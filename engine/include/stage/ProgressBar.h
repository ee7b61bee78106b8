#pragma once
#include "stage/Node.h"
#include "stage/Sprite.h"

namespace stage {

/// A bar that shows a part of an image in proportion to a percentage. The
/// midpoint is where the bar grows from (0..1 of the image on each axis) and
/// the change rate says which axes grow (1) or stay whole (0): midpoint (0, 0)
/// with rate (0, 1) fills from the bottom up. Anchor (0.5, 0.5); content
/// size is the image's.
class ProgressBar : public Node {
public:
    explicit ProgressBar(const std::string& file);
    explicit ProgressBar(Sprite* sprite);
    const char* className() const override { return "ProgressBar"; }

    void setMidpoint(Vec2 midpoint);
    Vec2 midpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate);
    Vec2 barChangeRate() const { return rate_; }
    /// 0 to 100 (clamped).
    void setPercentage(float percentage);
    float percentage() const { return percentage_; }
    Sprite* sprite() const { return sprite_.get(); }
    /// The part of the image shown, in fractions of it (y up).
    Rect shownFraction() const;

    void draw(Canvas& canvas, const DrawState& state) override;

private:
    RefPtr<Sprite> sprite_;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1.0f, 1.0f};
    float percentage_ = 0.0f;
};

}  // namespace stage
