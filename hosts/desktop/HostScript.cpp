#include "HostScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace desktop {
namespace {

bool number(const std::string& text, double* value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(*value);
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

ParsedScript parseScript(const std::string& text) {
    ParsedScript parsed;
    std::istringstream lines(text);
    std::string raw;
    int number_ = 0;
    while (std::getline(lines, raw)) {
        ++number_;
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find_first_of(" \t");
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : trimmed(line.substr(space));
        auto fail = [&](const std::string& message) {
            parsed.error = "line " + std::to_string(number_) + ": " + message;
            parsed.steps.clear();
            return parsed;
        };
        ScriptStep step;
        step.line = number_;
        if (word == "wait") {
            step.kind = ScriptStep::Kind::Wait;
            if (!number(rest, &step.seconds) || step.seconds < 0) return fail("wait expects SECONDS, got \"" + rest + "\"");
        } else if (word == "tap") {
            step.kind = ScriptStep::Kind::Tap;
            std::istringstream fields(rest);
            std::string xs, ys, extra;
            double x = 0, y = 0;
            fields >> xs >> ys;
            if (!number(xs, &x) || !number(ys, &y) || (fields >> extra))
                return fail("tap expects X Y in design units, got \"" + rest + "\"");
            step.x = static_cast<float>(x);
            step.y = static_cast<float>(y);
        } else if (word == "tap-node") {
            step.kind = ScriptStep::Kind::TapNode;
            if (rest.empty()) return fail("tap-node expects a node name");
            step.text = rest;
        } else if (word == "type") {
            step.kind = ScriptStep::Kind::Type;
            if (rest.empty()) return fail("type expects the text to type");
            step.text = rest;
        } else if (word == "shot") {
            step.kind = ScriptStep::Kind::Shot;
            if (rest.empty()) return fail("shot expects a file name");
            step.text = rest;
        } else if (word == "tree") {
            step.kind = ScriptStep::Kind::Tree;
            if (!rest.empty()) return fail("tree takes nothing after it");
        } else {
            return fail("unknown step \"" + word + "\" (wait, tap, tap-node, type, shot, tree)");
        }
        parsed.steps.push_back(step);
    }
    return parsed;
}

}  // namespace desktop
