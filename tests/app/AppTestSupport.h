#pragma once
#include <memory>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "GameState.h"
#include "HeadlessApp.h"
#include "app/AppDelegate.h"
#include "app/Game.h"
#include "screens/GameScene.h"
#include "stage/Application.h"
#include "stage/plugins/AttributionPlugin.h"

namespace apptest {

// A fresh engine and store (a new temporary writable folder), no Game, and a
// fresh recording attribution plug-in for every test. The headless engine is
// started with start(); values can be stored before launch() runs the app.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::resetGameState();
        checkPage = -1;
        attribution_ = &stage::RecordingAttributionPlugin::install();
    }

    void TearDown() override {
        support::resetGameState();
        app_.reset();
    }

    support::HeadlessApp& start(support::HeadlessConfig config = {}) {
        config.application = nullptr;
        app_.emplace(std::move(config));
        return *app_;
    }

    // Installs the application and runs its launch; start() must have run.
    template <class Delegate = AppDelegate>
    Delegate& launch(std::unique_ptr<Delegate> delegate = std::make_unique<Delegate>()) {
        Delegate* installed = delegate.get();
        stage::Application::install(std::move(delegate));
        EXPECT_TRUE(installed->didFinishLaunching());
        return *installed;
    }

    support::HeadlessApp& app() { return *app_; }
    stage::RecordingAttributionPlugin& attribution() { return *attribution_; }

private:
    std::optional<support::HeadlessApp> app_;
    stage::RecordingAttributionPlugin* attribution_ = nullptr;
};

}  // namespace apptest
