#include "stage/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#ifdef VELVETINE_ANDROID_LOG
#include <android/log.h>
#endif

namespace stage {
namespace {
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

bool& debugLines() {
    static bool on = false;
    return on;
}

void write(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(length));
    }
    if (currentSink()) {
        currentSink()(line);
    } else {
#ifdef VELVETINE_ANDROID_LOG
        // A phone app has no standard error to read: its log is the system's.
        __android_log_write(ANDROID_LOG_INFO, "velvetine", line.c_str());
#else
        std::fprintf(stderr, "%s\n", line.c_str());
#endif
    }
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(format, args);
    va_end(args);
}

void logDebug(const char* format, ...) {
    if (!debugLines()) return;
    va_list args;
    va_start(args, format);
    write(format, args);
    va_end(args);
}

void setDebugLines(bool on) { debugLines() = on; }

bool debugLinesOn() { return debugLines(); }

LogSink setLogSink(LogSink sink) {
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture(DebugLines debug) : debugBefore_(debugLines()) {
    if (debug == DebugLines::Included) debugLines() = true;
    previous_ = setLogSink([this](const std::string& line) {
        text_ += line;
        text_ += '\n';
    });
}

LogCapture::~LogCapture() {
    setLogSink(std::move(previous_));
    debugLines() = debugBefore_;
}

int LogCapture::count(const std::string& part) const {
    if (part.empty()) return 0;
    int n = 0;
    for (size_t at = text_.find(part); at != std::string::npos; at = text_.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace stage
