#include "EngineState.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "stage/Application.h"
#include "stage/Clock.h"
#include "stage/Device.h"
#include "stage/Director.h"
#include "stage/EditBox.h"
#include "stage/FileLookup.h"
#include "stage/MessageBox.h"
#include "stage/OpenUrl.h"
#include "stage/Random.h"
#include "stage/Ref.h"
#include "stage/SettingsStore.h"
#include "stage/View.h"
#include "stage/WebView.h"

namespace support {

void resetEngineState() {
    stage::Director::instance().reset();
    stage::Application::uninstall();
    stage::SettingsStore::closeInstance();
    stage::AutoreleasePool::drain();
    stage::FileLookup::reset();
    stage::Clock::setFixed(kDefaultEpoch);
    stage::Device::setLanguage(stage::Language::English);
    stage::Device::setCountry("");
    stage::Device::setPlatform(stage::Platform::Linux);
    stage::Device::setTablet(false);
    auto view = std::make_unique<stage::View>("Velvetine test", stage::Size{640.0f, 960.0f});
    view->setDesignResolution({640.0f, 960.0f}, stage::ResolutionPolicy::FixedWidth);
    stage::View::install(std::move(view));
    stage::Random::seed(1);
    stage::TextInput::clearFocus();
    stage::clearMessageBoxHistory();
    stage::clearOpenedUrls();
    stage::WebView::setPageLoader({});
    stage::WebView::setHost(nullptr);
}

CleanEngine::CleanEngine() {
    resetEngineState();
    std::string pattern = (std::filesystem::temp_directory_path() / "velvetine-test-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) {
        writablePath_ = std::string(made) + "/";
    } else {
        ADD_FAILURE() << "could not create a temporary folder from " << pattern;
        writablePath_ = std::filesystem::temp_directory_path().string() + "/";
    }
    stage::FileLookup::setWritablePath(writablePath_);
}

CleanEngine::~CleanEngine() {
    stage::Director::instance().reset();
    stage::Application::uninstall();
    stage::SettingsStore::closeInstance();
    stage::AutoreleasePool::drain();
    stage::View::uninstall();
    stage::WebView::setPageLoader({});
    stage::WebView::setHost(nullptr);
    stage::FileLookup::reset();
    stage::Clock::useRealTime();
    std::error_code ignored;
    if (writablePath_.find("velvetine-test-") != std::string::npos)
        std::filesystem::remove_all(writablePath_, ignored);
}

void EngineTest::TearDown() {
    stage::Director::instance().reset();
    stage::AutoreleasePool::drain();
}

}  // namespace support
