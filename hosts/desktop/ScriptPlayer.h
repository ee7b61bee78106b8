#pragma once
#include <functional>
#include <string>
#include <vector>

#include "GameClock.h"
#include "HostScript.h"

namespace stage {
class Node;
}

// Plays a script's steps on the running game through the engine's node-tree
// API: nodes are found by name in the shown scene and tapped at their centre,
// as a finger would.
namespace desktop {

/// What the player needs from the host.
struct ScriptServices {
    FrameRunner frame;                             // one frame of the game, not drawn
    std::function<bool(const std::string&)> shot;  // writes a PNG of the screen, says so; false on failure
};

class ScriptPlayer {
public:
    /// `name` is the script's file, used in error lines.
    ScriptPlayer(std::string name, std::vector<ScriptStep> steps, ScriptServices services);

    /// Runs the steps that are due before the next frame: all of them up to the
    /// next wait, or nothing while a wait runs. False when a step could not be
    /// done; its line and the reason have been printed.
    bool runDueSteps();
    /// Every step has run and the last wait is over.
    bool done() const { return next_ >= steps_.size() && waitFrames_ == 0; }

    /// How many frames `seconds` of waiting take: never a frame more than 1/60 s.
    static long framesFor(double seconds);

private:
    // False with the reason when the step cannot be done.
    bool run(const ScriptStep& step, std::string* error);
    bool answer(const ScriptStep& step, std::string* error);
    bool tapNode(const std::string& name, std::string* error);
    // The shown node of that name once it stops moving (frames run meanwhile); null when it does not.
    stage::Node* restingNode(const std::string& name);
    // The first shown node of that name; null with the reason when there is none.
    static stage::Node* shownNamed(const std::string& name, std::string* error);
    // ScriptPlayerStart.cpp: puts a story at a message and opens its conversation.
    bool start(int contact, int message, std::string* error);
    // ScriptPlayerExpect.cpp: the assertions; false with what was found instead.
    bool expect(const ScriptStep& step, std::string* error);
    bool readerAction(const ScriptStep& step, std::string* error);

    std::string name_;
    std::vector<ScriptStep> steps_;
    ScriptServices services_;
    size_t next_ = 0;
    long waitFrames_ = 0;
};

}  // namespace desktop
