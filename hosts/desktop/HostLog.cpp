#include "HostLog.h"

#include <cstdio>
#include <unordered_set>

#include "stage/Log.h"

namespace desktop {
namespace {

struct LineClass {
    const char* part;  // found anywhere in the line
    LogLevel level;
};

// The game's few pieces of news; its trace lines are debug lines of the
// engine's log, written only at --log-level debug. The texts are distinctive
// enough to be found anywhere in a line.
constexpr LineClass kGameLines[] = {
    {"open URL: ", LogLevel::Info},
    {"jni: no Java VM", LogLevel::Info},
    {" is not configured, the feature is off", LogLevel::Info},
    {"GameScene: contact ", LogLevel::Info},
    {"GameScene: double speed", LogLevel::Info},
};

struct HostLogState {
    LogLevel level = LogLevel::Info;
    std::unordered_set<std::string> shown;
    long heldBack = 0;
    bool installed = false;
    stage::LogSink previous;
};

HostLogState& state() {
    static HostLogState s;
    return s;
}

void writeError(const std::string& text) {
    std::fflush(stdout);
    const std::string line = printableLine(text);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

std::string printableLine(const std::string& text) {
    size_t keep = text.size();
    if (keep > kMaxLineBytes) {
        keep = kMaxLineBytes;
        // Not inside a character: back to the start of the one cut.
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xc0) == 0x80) --keep;
    }
    std::string out;
    out.reserve(keep + 32);
    char escaped[8];
    for (size_t i = 0; i < keep; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7f) {
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (keep < text.size()) out += "... (" + std::to_string(text.size() - keep) + " more bytes)";
    return out;
}

LogLevel levelOfGameLine(const std::string& line) {
    for (const LineClass& c : kGameLines)
        if (line.find(c.part) != std::string::npos) return c.level;
    return LogLevel::Warn;
}

void installHostLog(LogLevel level) {
    HostLogState& s = state();
    s.level = level;
    s.shown.clear();
    s.heldBack = 0;
    s.installed = true;
    stage::setDebugLines(level >= LogLevel::Debug);
    s.previous = stage::setLogSink([](const std::string& line) {
        HostLogState& st = state();
        if (levelOfGameLine(line) > st.level) return;
        if (!st.shown.insert(printableLine(line)).second) {
            ++st.heldBack;
            return;
        }
        writeError(line);
    });
}

void uninstallHostLog() {
    HostLogState& s = state();
    if (!s.installed) return;
    if (s.heldBack > 0)
        hostLine(LogLevel::Info, std::to_string(s.heldBack) + " repeated log lines were not shown again");
    stage::setLogSink(std::move(s.previous));
    s.installed = false;
}

void hostLine(LogLevel level, const std::string& text) {
    if (level > state().level) return;
    writeError("velvetine: " + text);
}

void hostOutput(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace desktop
