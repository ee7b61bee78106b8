// The windowed host under a real X server (Xvfb): a script plays in the
// window, drawn with OpenGL ES and with software, the window's own pixels are
// written, and they show the screen the same script gives off screen.
#include <gtest/gtest.h>

#if VELVETINE_HAVE_DESKTOP_HOST
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "PictureDifference.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

// An X server of our own on a display it picks itself; stopped with the test.
class XServer {
public:
    XServer() { start(); }
    ~XServer() { stop(); }
    const std::string& display() const { return display_; }

private:
    void start() {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(pipeEnds[0]);
            const std::string fd = std::to_string(pipeEnds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        // Xvfb writes the display number once it accepts clients, then a line
        // end in a second write: closing the pipe before that one arrives
        // makes the server stop with "Cannot write display number".
        std::string number;
        char c = 0;
        while (number.size() < 16 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipeEnds[0]);
        if (c == '\n' && !number.empty()) display_ = ":" + std::to_string(std::atoi(number.c_str()));
    }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    std::string display_;
};

TEST(DesktopWindowTest, TheWindowShowsWhatTheOffscreenRunShows) {
    XServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start (scripts/setup installs it)";
    const fs::path dir = fs::temp_directory_path() / ("velvetine-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The picker, then the form with its texts: pictures, fonts and labels all
    // drawn. In the window the gift viewer's share then makes the game's own
    // capture of the screen, followed by a picture of the window.
    auto play = [&](const std::string& name, bool share = false) {
        const fs::path file = dir / (name + ".txt");
        std::ofstream out(file);
        out << "wait 3.5\ntap-node language3\nwait 0.5\nshot " << (dir / (name + ".png")).string() << "\n";
        if (share)
            out << "tap-node nameBox\ntype Kai\ntap-node genderF\ntap-node confirmBtn\nwait 1\ntap-node tabGift\nwait 0.5\n"
                   "tap-node giftCell0\nwait 1\ntap-node giftShare\nwait 0.5\nshot "
                << (dir / (name + "_shared.png")).string() << "\n";
        return file;
    };
    const std::string common = " --log-level warn --resources '" VELVETINE_BUILD_RESOURCES_DIR "' --start-time '2026-12-24 21:00 UTC'";

    // X11, not SDL's own off-screen driver, which it would pick without being told.
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // In a sanitizer build the window's system libraries (D-Bus, X11, the GL
    // driver SDL loads) keep memory past exit; the leak check is left to the
    // off-screen run of the same script, which is all our code.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanBefore = asan ? asan : "";
    setenv("ASAN_OPTIONS", (asanBefore.empty() ? "detect_leaks=0" : asanBefore + ":detect_leaks=0").c_str(), 1);
    // The window with each back end: OpenGL ES in the window's own context (the default), and software.
    struct WindowRun {
        const char* renderer;
        const char* says;
        ToolRun run;
    };
    WindowRun windows[] = {{"gles", "drawing with gles (--renderer gles): OpenGL ES", {}},
                           {"software", "drawing with software (--renderer software)", {}}};
    for (WindowRun& w : windows) {
        const std::string name = std::string("window_") + w.renderer;
        w.run = runTool("velvetine", "--renderer " + std::string(w.renderer) + " --data-dir '" + (dir / name).string() +
                                         "' --script '" + play(name, true).string() + "' --seconds 8" + common +
                                         " --log-level info");
    }
    unsetenv("SDL_VIDEODRIVER");
    if (asan)
        setenv("ASAN_OPTIONS", asanBefore.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    const ToolRun offscreen = runTool("velvetine", "--offscreen --data-dir '" + (dir / "o").string() + "' --script '" +
                                                       play("offscreen").string() + "'" + common);
    EXPECT_EQ(offscreen.exitCode, 0) << offscreen.output;

    for (const WindowRun& w : windows) {
        SCOPED_TRACE(w.renderer);
        EXPECT_EQ(w.run.exitCode, 0) << w.run.output;
        EXPECT_NE(w.run.output.find(w.says), std::string::npos) << w.run.output;
        const std::string picture = (dir / (std::string("window_") + w.renderer + ".png")).string();
        const double difference = support::meanPictureDifference(picture, (dir / "offscreen.png").string());
        EXPECT_GE(difference, 0) << "the window's picture is missing or not 640x960";
        EXPECT_LT(difference, 2.0) << "the window shows another screen than the off-screen run";
        // The capture has the window's pixels: in OpenGL ES drawn by the window's own context.
        const std::string window = (dir / (std::string("window_") + w.renderer + "_shared.png")).string();
        const std::string captured = (dir / (std::string("window_") + w.renderer) / "screenshot.png").string();
        const double captureDifference = support::meanPictureDifference(window, captured);
        EXPECT_GE(captureDifference, 0) << "the capture is missing or not the window's size";
        if (std::string(w.renderer) == "gles")
            EXPECT_EQ(captureDifference, 0.0) << "the capture was not drawn as the window draws";
        else
            EXPECT_LT(captureDifference, 0.1) << "the capture shows another screen than the window";
    }
    fs::remove_all(dir);
}

}  // namespace
#endif
