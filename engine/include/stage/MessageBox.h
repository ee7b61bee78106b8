#pragma once
#include <functional>
#include <string>
#include <vector>

namespace stage {

/// One message box the engine was asked to show.
struct MessageBoxRecord {
    std::string message;
    std::string title;
};

/// Shows the engine's native message box: a modal dialog over the window on
/// desktop (when a WindowRenderer exists), nothing visible headless. Every
/// call is recorded (messageBoxHistory) and logged, whatever shows it.
void showMessageBox(const std::string& message, const std::string& title);

/// Replaces what shows the box (the Android host installs its own); an empty
/// handler restores the default. Returns the previous one.
using MessageBoxHandler = std::function<void(const std::string& message, const std::string& title)>;
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

/// Every box asked for since the last clear, oldest first.
const std::vector<MessageBoxRecord>& messageBoxHistory();
void clearMessageBoxHistory();

}  // namespace stage
