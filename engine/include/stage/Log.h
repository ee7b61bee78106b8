#pragma once
#include <functional>
#include <string>

namespace stage {

/// Writes one printf-style line to the log (standard error on desktop). A newline is added.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// A debug line: a trace of what the code does, for whoever is debugging it.
/// Dropped unless debug lines are on; then written like log().
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Debug lines are off until a host or test turns them on.
void setDebugLines(bool on);
bool debugLinesOn();

/// Receives every log line; tests install one to capture what was logged.
using LogSink = std::function<void(const std::string& line)>;

/// Replaces the sink (an empty sink restores standard error). Returns the previous one.
LogSink setLogSink(LogSink sink);

/// Whether a capture also hears debug lines: as switched (the default), or
/// switched on for the capture's life and then back as they were.
enum class DebugLines { AsSwitched, Included };

/// Captures log lines for as long as it lives, then restores the previous sink.
class LogCapture {
public:
    explicit LogCapture(DebugLines debug = DebugLines::AsSwitched);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& text() const { return text_; }
    /// True when some captured line contains the given text.
    bool contains(const std::string& part) const { return text_.find(part) != std::string::npos; }
    int count(const std::string& part) const;
    void clear() { text_.clear(); }

private:
    std::string text_;
    LogSink previous_;
    bool debugBefore_;
};

}  // namespace stage
