#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "PhoneHostFacts.h"
#include "stage/FrameRecording.h"
#include "stage/GlesRenderer.h"
#include "stage/Geometry.h"

namespace native_entry {

/// Unsafe bands at the edges of the surface, in pixels (notch, gesture bar).
struct PixelInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
};

/// The game on the Java host's render thread: what each render entry point
/// does. Every call comes on that thread, which is the engine's main thread;
/// the GL context is current on it between surfaceCreated and pause.
class RenderHost {
public:
    /// Where the unpacked resources are and the folder for stored data.
    void setFolders(const std::string& resources, const std::string& data);
    /// What the Java host knows of the device; before the first surface.
    void setDeviceFacts(const PhoneDeviceFacts& facts);
    /// The surface the game asks for: red, green, blue, alpha, depth and stencil
    /// bits and samples per pixel (0: no multisampling), in that order.
    std::vector<int> surfaceAttributes() const;
    /// A new GL context is current (first start, or after the last one was lost).
    void surfaceCreated();
    /// The surface's size and safe area; the first call launches the game.
    void surfaceChanged(int width, int height, PixelInsets insets);
    /// The game's work that is due (a main-loop step of the time since the
    /// last one), without drawing: true when the screen would change, so the
    /// Java host asks for a frame (GLSurfaceView.requestRender).
    bool step();
    /// One frame: a main-loop step of the time since the last step, unless
    /// step() ran since the last frame, then the whole frame drawn (the
    /// surface's buffer holds nothing after a swap, so a frame drawn is whole).
    void drawFrame();
    /// The app leaves the foreground; its context goes with it.
    void pause();
    /// The app is back; a surfaceCreated follows.
    void resume();
    /// The app is no longer visible (onStop): what is stored is written out.
    void stop();
    /// The activity ends (onDestroy): stores, ends the game; later calls do nothing.
    void destroy();
    /// The system is short of memory: decoded pictures and fonts not in use are let go.
    void lowMemory();

    /// Fingers in surface pixels, top-left origin. The engine follows one
    /// finger: the first down until it lifts; the others are ignored.
    void touchDown(int id, float x, float y);
    void touchMove(const std::vector<int>& ids, const std::vector<float>& xs, const std::vector<float>& ys);
    void touchUp(int id, float x, float y);
    void touchCancel(const std::vector<int>& ids, const std::vector<float>& xs, const std::vector<float>& ys);
    /// The back key; true when the game took it.
    bool backPressed();
    /// Typed text for the focused text box, and its delete key.
    void insertText(const std::string& text);
    void deleteBackward();
    /// The keyboard's return key.
    void pressReturn();
    /// The player closed the keyboard: the text box lets the focus go.
    void keyboardHidden();

    bool launched() const { return launched_; }

private:
    stage::Vec2 toDesign(float x, float y) const;
    bool canRun() const;
    // Steps the game and records the frame it would show.
    bool stepAndRecord();

    stage::GlesRenderer renderer_;
    stage::FrameGate gate_;
    bool recorded_ = false;  // a step ran and recorded since the last frame
    int width_ = 0;
    int height_ = 0;
    bool launched_ = false;
    bool paused_ = false;
    bool destroyed_ = false;
    std::optional<int> finger_;
    std::optional<std::chrono::steady_clock::time_point> lastFrame_;
};

/// The render host of the loaded library.
RenderHost& renderHost();

}  // namespace native_entry
