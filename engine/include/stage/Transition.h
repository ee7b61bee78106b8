#pragma once
#include "stage/Layer.h"
#include "stage/Scene.h"

namespace stage {

/// A scene that shows the way from the running scene to another. Hand it to
/// Director::replaceScene (or pushScene); when its duration has passed (the
/// usual timing rule of actions) the incoming scene takes its place. Touches
/// are ignored meanwhile.
class Transition : public Scene {
public:
    /// `incoming` must not be null; a negative duration counts as 0.
    Transition(float duration, Scene* incoming);
    const char* className() const override { return "Transition"; }
    /// The scene that comes.
    Scene* incoming() const { return incoming_.get(); }
    /// The scene being left; null before the transition starts.
    Scene* outgoing() const { return outgoing_.get(); }
    /// Seconds the transition lasts.
    float duration() const { return duration_; }
    /// 0 at the start, 1 at the end.
    float progress() const;
    /// True once the incoming scene has taken over.
    bool isFinished() const { return finished_; }

    /// Draws the outgoing and incoming scenes as the effect wants.
    void visit(Canvas& canvas, const DrawState& parent) override;

protected:
    /// Arranges the two scenes for `progress` (0..1): which ones show, where.
    virtual void apply(float progress) = 0;
    /// Puts the incoming scene back where it was before the effect.
    virtual void restore();
    /// The incoming scene's position when the transition began.
    Vec2 incomingStartPosition() const { return incomingStart_; }

    bool showOutgoing_ = true;
    bool showIncoming_ = false;
    /// Drawn over both scenes when set (the fade's curtain).
    RefPtr<Node> overlay_;

private:
    friend class Director;
    void begin(Scene* outgoing, bool outgoingStays);
    /// Advances by dt; true once the duration has been reached.
    bool advance(float dt);
    bool outgoingStays() const { return outgoingStays_; }

    float duration_;
    double elapsed_ = 0.0;
    bool finished_ = false;
    bool outgoingStays_ = false;
    RefPtr<Scene> incoming_;
    RefPtr<Scene> outgoing_;
    Vec2 incomingStart_;
};

/// Fades the outgoing scene out to a colour over the first half, then the
/// incoming scene in from it over the second half.
class FadeTransition : public Transition {
public:
    /// A fade through `color` (black by default).
    FadeTransition(float duration, Scene* incoming, Color color = Color(0, 0, 0));
    const char* className() const override { return "FadeTransition"; }
    /// The curtain's opacity now (0..255).
    std::uint8_t curtainOpacity() const;

protected:
    void apply(float progress) override;
};

/// Slides the incoming scene in over the outgoing one from the left edge.
class SlideInFromLeftTransition : public Transition {
public:
    /// A slide of the visible width.
    SlideInFromLeftTransition(float duration, Scene* incoming);
    const char* className() const override { return "SlideInFromLeftTransition"; }

protected:
    void apply(float progress) override;
};

}  // namespace stage
