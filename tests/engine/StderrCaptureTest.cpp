// The capture around a picture's decoding: libpng's lines kept back for our
// log, everything else still on standard error.
#include "StderrCapture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Standard error sent to a file for the life of the object, as a terminal would show it.
class StderrToFile {
public:
    StderrToFile() {
        char name[] = "/tmp/velvetine-stderr-XXXXXX";
        file_ = ::mkstemp(name);
        path_ = name;
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_, STDERR_FILENO);
    }
    ~StderrToFile() {
        restore();
        ::close(file_);
        std::remove(path_.c_str());
    }
    // Gives standard error back and returns what reached it.
    std::string restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    int file_ = -1;
    int saved_ = -1;
    std::string path_;
};

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Far more than a pipe holds (64 KB): neither blocked nor cut short.
TEST(StderrCaptureTest, KeepsEveryLineOfALongComplaint) {
    StderrToFile terminal;
    constexpr int kLines = 3000;
    const std::string filler(80, 'x');
    stage::StderrCapture capture;
    for (int i = 0; i < kLines; ++i) std::fprintf(stderr, "libpng warning: chunk %d %s\n", i, filler.c_str());
    const std::string kept = capture.finish();
    EXPECT_EQ(occurrences(kept, "libpng warning: chunk "), static_cast<size_t>(kLines));
    EXPECT_NE(kept.find("libpng warning: chunk 2999 " + filler), std::string::npos);
    EXPECT_EQ(terminal.restore(), "");
}

// What another thread (or anything but libpng) writes meanwhile is not the
// decoder's complaint: it reaches standard error, whole.
TEST(StderrCaptureTest, OtherLinesGoOnToStandardError) {
    StderrToFile terminal;
    stage::StderrCapture capture;
    std::thread other([] {
        for (int i = 0; i < 2000; ++i) std::fprintf(stderr, "audio thread line %d\n", i);
    });
    std::fprintf(stderr, "libpng warning: iCCP: known incorrect sRGB profile\n");
    other.join();
    std::fprintf(stderr, "no newline at the end");
    EXPECT_EQ(capture.finish(), "libpng warning: iCCP: known incorrect sRGB profile");
    std::fprintf(stderr, "\nafter\n");
    const std::string shown = terminal.restore();
    EXPECT_EQ(occurrences(shown, "audio thread line "), 2000u);
    EXPECT_NE(shown.find("audio thread line 1999\n"), std::string::npos);
    EXPECT_EQ(shown.find("libpng"), std::string::npos);
    EXPECT_NE(shown.find("no newline at the end\nafter\n"), std::string::npos) << shown.substr(shown.size() - 60);
}

}  // namespace
