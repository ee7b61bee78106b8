#pragma once
#include "services/SingleInstance.h"

// Whether the player's progress reaches the disk. The screens that show the
// "not saved" notice ask once a frame; the host is told of each change once
// (it may tell the player in its own way, as a phone's notification). While
// saves fail they are retried every couple of seconds, so the progress kept in
// memory is written as soon as room is made, with or without a new save.
class SaveWatch {
public:
    static SaveWatch* getInstance();
    static void destroyInstance();

    // Once a frame: checks the store and tells the host when that changed.
    void update();
    // True while the last save could not be written to the store's file.
    bool failing() const { return failing_; }

    // Frames between two retries of the failed saves.
    static constexpr int kRetryFrames = 120;

private:
    friend class SingleInstance<SaveWatch>;
    SaveWatch() = default;

    bool failing_ = false;
    int framesToRetry_ = kRetryFrames;
};
