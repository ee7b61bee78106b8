#pragma once
#include <string>
#include <vector>

// Play-through scripts: a plain-text list of steps run in order, one a line.
//   wait SECONDS            let that much game time pass, 1/60 s a frame
//   tap X Y                 a touch at a design point
//   tap-node NAME           a touch at the centre of the first shown node with that name
//   type TEXT               the rest of the line, typed into the focused text box
//   answer SLOT             opens the chooser of the open conversation and taps answer 0, 1 or 2
//   answer kind|bad|neutral the same, for the answer that raises, lowers or keeps affection,
//                           whichever slot the game's draw put it in
//   start CONTACT MESSAGE   plays contact CONTACT's story with the kind answers (from its start
//                           again when it is past MESSAGE or has ended) until message MESSAGE,
//                           counted from 0, waits for an answer; then opens its conversation
//   expect-node NAME        fails unless a node of that name is shown
//   expect-text NAME TEXT   fails unless the first shown node of that name is a label showing TEXT
//   expect-store KEY VALUE  fails unless the stored key deciphers to VALUE
//   back                    the conversation's back button
//   until-question SECONDS  moves the clock on until a question is pending, at most that far
//   until-end SECONDS       moves the clock on until the story has ended, at most that far
//   jump DURATION|next      moves the clock on (90, 90s, 5m, 1h) or to the next delivery
//   shot FILE.png           a PNG of the screen
//   tree                    print the running scene's node tree
//   dump-store              print every stored key with its deciphered value
//   semantics               print what a screen reader is told: the visible items and the focus
//   activate ITEM           a screen reader's activation of an item: its id (a number, #ID in the
//                           listing), or the first item whose label is ITEM, else the first whose
//                           label starts with it
//   scroll-forward ITEM     scrolls a list item a page on; scroll-back a page back
// Blank lines are skipped; a # at the start of a line or after a space starts a comment.
// A wait is at most 3600 seconds, a jump or an until-* bound at most 31 days.
namespace desktop {

struct ScriptStep {
    enum class Kind {
        Wait, Tap, TapNode, Type, Answer, Back, UntilQuestion, UntilEnd, Jump, Shot, Tree, DumpStore,
        Start, ExpectNode, ExpectText, ExpectStore,
        Semantics, Activate, ScrollForward, ScrollBack
    };
    /// What `answer kind|bad|neutral` picks: the answers' order in the story, not on screen.
    enum class Effect { BySlot = -1, Kind = 0, Bad = 1, Neutral = 2 };
    Kind kind = Kind::Wait;
    double seconds = 0;  // wait, until-* bounds and jump (jump: negative is "to the next delivery")
    float x = 0, y = 0;
    int slot = 0;
    Effect effect = Effect::BySlot;
    int contact = 0, message = 0;  // start
    std::string text;   // node name, typed text, file, stored key or item
    std::string value;  // what expect-text and expect-store expect
    int line = 0;
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    std::string error;  // "line N: ..." for the first bad line; empty when all were read
};

ParsedScript parseScript(const std::string& text);

/// Seconds of "90", "90s", "5m" or "1h"; false when it is none of those or not above 0.
bool parseDuration(const std::string& text, double* seconds);

}  // namespace desktop
