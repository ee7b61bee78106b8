#include "stage/MessageBox.h"

#include <SDL.h>

#include "stage/Log.h"
#include "stage/Renderer.h"

namespace stage {
namespace {
std::vector<MessageBoxRecord>& history() {
    static std::vector<MessageBoxRecord> records;
    return records;
}
MessageBoxHandler& handler() {
    static MessageBoxHandler installed;
    return installed;
}
}  // namespace

void showMessageBox(const std::string& message, const std::string& title) {
    history().push_back({message, title});
    log("message box \"%s\": %s", title.c_str(), message.c_str());
    if (handler()) {
        handler()(message, title);
        return;
    }
    if (SDL_Window* window = WindowRenderer::currentWindow())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), window);
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler next) {
    MessageBoxHandler previous = std::move(handler());
    handler() = std::move(next);
    return previous;
}

const std::vector<MessageBoxRecord>& messageBoxHistory() { return history(); }
void clearMessageBoxHistory() { history().clear(); }

}  // namespace stage
