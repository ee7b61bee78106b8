#pragma once
#include <string>
#include <vector>

// Play-through scripts: a plain-text list of steps run in order, one a line.
//   wait SECONDS    let that much game time pass
//   tap X Y         a touch at a design point
//   tap-node NAME   a touch at the centre of the first node with that name
//   type TEXT       the rest of the line, typed into the focused text box
//   shot FILE       a PNG of the screen
//   tree            print the running scene's node tree
// Blank lines and lines starting with # are skipped.
namespace desktop {

struct ScriptStep {
    enum class Kind { Wait, Tap, TapNode, Type, Shot, Tree };
    Kind kind = Kind::Wait;
    double seconds = 0;
    float x = 0, y = 0;
    std::string text;  // node name, typed text or file
    int line = 0;
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    std::string error;  // "line N: ..." for the first bad line; empty when all were read
};

ParsedScript parseScript(const std::string& text);

}  // namespace desktop
