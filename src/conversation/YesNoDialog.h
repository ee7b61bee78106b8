#pragma once
#include <functional>
#include <string>

namespace stage {
class Node;
class Ref;
}  // namespace stage

namespace conversation {

// What a yes/no dialog shows; every text is shown as it is (callers look keys up).
struct YesNoDialogTexts {
    std::string title;
    std::string message;
    // Empty: no yes button, and the no button sits in the middle.
    std::string yes;
    std::string no;
};

// Called with the pressed button and its tag: 0 yes, 1 no.
using YesNoHandler = std::function<void(stage::Ref* sender, int tag)>;

// Tags and names of the dialog's parts, for callers and tests.
inline constexpr int kYesTag = 0;
inline constexpr int kNoTag = 1;
inline constexpr const char* kDialogName = "ynDialog";
inline constexpr const char* kYesButtonName = "ynYes";
inline constexpr const char* kNoButtonName = "ynNo";
inline constexpr const char* kCoverName = "ynCover";
inline constexpr const char* kMessageName = "ynMessage";
inline constexpr const char* kTitleName = "ynTitle";

// The shared yes/no dialog: the dialog picture across the screen width at the
// screen centre, its buttons in the lower corners, a cover under it that takes
// every other touch, and the texts. Returns the root (autoreleased, not added
// to any parent); the caller places it and removes it when a button is pressed.
stage::Node* buildYesNoDialog(const YesNoDialogTexts& texts, YesNoHandler onButton);

}  // namespace conversation
