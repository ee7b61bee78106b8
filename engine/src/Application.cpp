#include "stage/Application.h"

namespace stage {
namespace {
std::unique_ptr<Application>& slot() {
    static std::unique_ptr<Application> application;
    return application;
}
}  // namespace

Application* Application::current() { return slot().get(); }

Application* Application::install(std::unique_ptr<Application> application) {
    // The old instance is deleted only after the new one is in place, so its
    // destructor sees the new current application.
    std::unique_ptr<Application> old = std::move(slot());
    slot() = std::move(application);
    old.reset();
    return slot().get();
}

void Application::uninstall() { slot().reset(); }

}  // namespace stage
