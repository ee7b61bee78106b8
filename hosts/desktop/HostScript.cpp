#include "HostScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "HostOptions.h"

namespace desktop {
namespace {

// Far past any play-through, and short of where the frame and jump counts
// overflow: an hour of frames, a month of game time.
constexpr double kMaxWaitSeconds = 3600;
constexpr double kMaxClockSeconds = 31 * 24 * 3600;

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

// The line without a trailing comment: a # that starts the line or follows a space or tab.
std::string withoutComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

}  // namespace

bool parseDuration(const std::string& text, double* seconds) {
    if (text.empty()) return false;
    double unit = 1;
    std::string digits = text;
    switch (text.back()) {
        case 's': unit = 1; digits.pop_back(); break;
        case 'm': unit = 60; digits.pop_back(); break;
        case 'h': unit = 3600; digits.pop_back(); break;
        default: break;
    }
    double value = 0;
    if (!number(digits, &value) || value <= 0) return false;
    *seconds = value * unit;
    return true;
}

ParsedScript parseScript(const std::string& text) {
    ParsedScript parsed;
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(lines, raw)) {
        ++lineNumber;
        const std::string line = trimmed(withoutComment(raw));
        if (line.empty()) continue;
        const size_t space = line.find_first_of(" \t");
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : trimmed(line.substr(space));
        auto fail = [&](const std::string& message) {
            parsed.error = "line " + std::to_string(lineNumber) + ": " + message;
            parsed.steps.clear();
            return parsed;
        };
        auto seconds = [&](ScriptStep& step) { return number(rest, &step.seconds) && step.seconds >= 0; };
        auto beyond = [&](double bound) {
            return fail(word + " is at most " + std::to_string(static_cast<long>(bound)) + " seconds, got \"" + rest +
                        "\"");
        };
        ScriptStep step;
        step.line = lineNumber;
        if (word == "wait") {
            step.kind = ScriptStep::Kind::Wait;
            if (!seconds(step)) return fail("wait expects SECONDS, got \"" + rest + "\"");
            if (step.seconds > kMaxWaitSeconds) return beyond(kMaxWaitSeconds);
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
        } else if (word == "answer") {
            step.kind = ScriptStep::Kind::Answer;
            if (rest == "kind" || rest == "bad" || rest == "neutral")
                step.effect = rest == "kind"  ? ScriptStep::Effect::Kind
                              : rest == "bad" ? ScriptStep::Effect::Bad
                                              : ScriptStep::Effect::Neutral;
            else if (rest == "0" || rest == "1" || rest == "2")
                step.slot = rest[0] - '0';
            else
                return fail("answer expects SLOT 0, 1 or 2, or kind, bad or neutral, got \"" + rest + "\"");
        } else if (word == "start") {
            step.kind = ScriptStep::Kind::Start;
            std::istringstream fields(rest);
            std::string contact, message, extra;
            double c = -1, m = -1;
            fields >> contact >> message;
            if (!number(contact, &c) || !number(message, &m) || (fields >> extra) || c != std::floor(c) ||
                m != std::floor(m) || c < 0 || c > 9 || m < 0 || m > 20)
                return fail("start expects CONTACT 0 to 9 and MESSAGE 0 to 20, got \"" + rest + "\"");
            step.contact = static_cast<int>(c);
            step.message = static_cast<int>(m);
        } else if (word == "expect-node") {
            step.kind = ScriptStep::Kind::ExpectNode;
            if (rest.empty() || rest.find_first_of(" \t") != std::string::npos)
                return fail("expect-node expects one node name");
            step.text = rest;
        } else if (word == "expect-text" || word == "expect-store") {
            step.kind = word == "expect-text" ? ScriptStep::Kind::ExpectText : ScriptStep::Kind::ExpectStore;
            const size_t gap = rest.find_first_of(" \t");
            if (gap == std::string::npos)
                return fail(word + (word == "expect-text" ? " expects NAME TEXT" : " expects KEY VALUE"));
            step.text = rest.substr(0, gap);
            step.value = trimmed(rest.substr(gap));
        } else if (word == "back") {
            step.kind = ScriptStep::Kind::Back;
            if (!rest.empty()) return fail("back takes nothing after it");
        } else if (word == "until-question" || word == "until-end") {
            step.kind = word == "until-end" ? ScriptStep::Kind::UntilEnd : ScriptStep::Kind::UntilQuestion;
            if (!seconds(step) || step.seconds <= 0) return fail(word + " expects SECONDS above 0, got \"" + rest + "\"");
            if (step.seconds > kMaxClockSeconds) return beyond(kMaxClockSeconds);
        } else if (word == "jump") {
            step.kind = ScriptStep::Kind::Jump;
            if (rest == "next")
                step.seconds = -1;
            else if (!parseDuration(rest, &step.seconds))
                return fail("jump expects a duration (90, 90s, 5m, 1h) or next, got \"" + rest + "\"");
            else if (step.seconds > kMaxClockSeconds)
                return beyond(kMaxClockSeconds);
        } else if (word == "shot") {
            step.kind = ScriptStep::Kind::Shot;
            if (rest.empty()) return fail("shot expects a file name");
            if (!namesPng(rest)) return fail("shot writes PNG: name the file NAME.png, got \"" + rest + "\"");
            step.text = rest;
        } else if (word == "tree" || word == "dump-store" || word == "semantics") {
            step.kind = word == "tree"        ? ScriptStep::Kind::Tree
                        : word == "semantics" ? ScriptStep::Kind::Semantics
                                              : ScriptStep::Kind::DumpStore;
            if (!rest.empty()) return fail(word + " takes nothing after it");
        } else if (word == "activate" || word == "scroll-forward" || word == "scroll-back") {
            step.kind = word == "activate"         ? ScriptStep::Kind::Activate
                        : word == "scroll-forward" ? ScriptStep::Kind::ScrollForward
                                                   : ScriptStep::Kind::ScrollBack;
            if (rest.empty()) return fail(word + " expects an item: its id or the start of its label");
            step.text = rest;
        } else {
            return fail("unknown step \"" + word +
                        "\" (wait, tap, tap-node, type, answer, back, until-question, until-end, jump, shot, tree, "
                        "dump-store, start, expect-node, expect-text, expect-store, semantics, activate, scroll-forward, "
                        "scroll-back)");
        }
        parsed.steps.push_back(step);
    }
    return parsed;
}

}  // namespace desktop
