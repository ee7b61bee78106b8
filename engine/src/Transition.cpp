#include "stage/Transition.h"

#include <algorithm>
#include <cmath>

#include "TimeSlack.h"
#include "stage/Director.h"
#include "stage/Log.h"

namespace stage {

Transition::Transition(float duration, Scene* incoming) : duration_(std::max(0.0f, duration)), incoming_(incoming) {
    if (!incoming_) log("stage: transition to a null scene");
}

float Transition::progress() const {
    if (finished_) return 1.0f;
    if (duration_ <= 0.0f) return 0.0f;
    return static_cast<float>(std::min(1.0, elapsed_ / duration_));
}

void Transition::begin(Scene* outgoing, bool outgoingStays) {
    outgoing_ = outgoing;
    outgoingStays_ = outgoingStays;
    elapsed_ = 0.0;
    finished_ = false;
    if (incoming_) incomingStart_ = incoming_->position();
    apply(0.0f);
}

bool Transition::advance(float dt) {
    elapsed_ += dt;
    if (elapsed_ + timeSlack(duration_) >= duration_) {
        apply(1.0f);
        return true;
    }
    apply(static_cast<float>(elapsed_ / duration_));
    return false;
}

void Transition::restore() {
    if (incoming_) incoming_->setPosition(incomingStart_);
}

void Transition::visit(Canvas& canvas, const DrawState& parent) {
    if (!isVisible()) return;
    DrawState mine = stateUnder(parent);
    if (showOutgoing_ && outgoing_) outgoing_->visit(canvas, mine);
    if (showIncoming_ && incoming_) incoming_->visit(canvas, mine);
    if (overlay_) overlay_->visit(canvas, mine);
}

FadeTransition::FadeTransition(float duration, Scene* incoming, Color color) : Transition(duration, incoming) {
    overlay_ = make<ColorLayer>(Color(color.r, color.g, color.b, 0));
}

std::uint8_t FadeTransition::curtainOpacity() const { return overlay_->opacity(); }

void FadeTransition::apply(float p) {
    // First half: the old scene disappears under the curtain; second half: the new one appears.
    const bool firstHalf = p < 0.5f;
    showOutgoing_ = firstHalf;
    showIncoming_ = !firstHalf;
    float cover = firstHalf ? p * 2.0f : (1.0f - p) * 2.0f;
    cover = std::min(1.0f, std::max(0.0f, cover));
    overlay_->setOpacity(static_cast<std::uint8_t>(std::lround(cover * 255.0f)));
}

SlideInFromLeftTransition::SlideInFromLeftTransition(float duration, Scene* incoming)
    : Transition(duration, incoming) {
    showOutgoing_ = true;
    showIncoming_ = true;
}

void SlideInFromLeftTransition::apply(float p) {
    if (!incoming()) return;
    const float width = Director::instance().visibleSize().width;
    Vec2 home = incomingStartPosition();
    incoming()->setPosition(home.x - width * (1.0f - p), home.y);
}

}  // namespace stage
