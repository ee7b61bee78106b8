#include <gtest/gtest.h>

#include "EngineState.h"
#include "stage/Director.h"
#include "stage/Node.h"
#include "stage/Ref.h"

namespace {

// Counts destructions so tests can see exactly when an object goes.
struct Probe : stage::Node {
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    int* deaths_;
};

using AutoreleaseTest = support::EngineTest;

TEST_F(AutoreleaseTest, UnclaimedObjectLivesUntilTheFrameEnds) {
    int deaths = 0;
    Probe* probe = stage::make<Probe>(&deaths);
    EXPECT_EQ(probe->referenceCount(), 1);
    EXPECT_TRUE(stage::AutoreleasePool::contains(probe));
    EXPECT_EQ(deaths, 0);
    stage::Director::instance().mainLoop(1.0f / 60);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(stage::AutoreleasePool::pendingCount(), 0u);
}

TEST_F(AutoreleaseTest, ParentKeepsChildAcrossTheDrainAndRemovalReleasesIt) {
    int deaths = 0;
    stage::RefPtr<stage::Node> parent = stage::make<stage::Node>();
    Probe* child = stage::make<Probe>(&deaths);
    parent->addChild(child);
    EXPECT_EQ(child->referenceCount(), 2);
    stage::AutoreleasePool::drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(child->referenceCount(), 1);
    parent->removeChild(child);
    EXPECT_EQ(deaths, 1);
}

TEST_F(AutoreleaseTest, StoppedLoopStillDrains) {
    int deaths = 0;
    stage::Director::instance().stopAnimation();
    stage::make<Probe>(&deaths);
    stage::Director::instance().mainLoop(1.0f / 60);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(stage::Director::instance().frameCount(), 0u);
}

TEST_F(AutoreleaseTest, RefPtrCopiesRetainAndDestroysWithTheLastOwner) {
    int deaths = 0;
    {
        stage::RefPtr<Probe> a = stage::make<Probe>(&deaths);
        stage::AutoreleasePool::drain();
        EXPECT_EQ(a->referenceCount(), 1);
        stage::RefPtr<stage::Node> b = a;  // converts to the base
        EXPECT_EQ(a->referenceCount(), 2);
        stage::RefPtr<Probe> c = std::move(a);
        EXPECT_EQ(a.get(), nullptr);
        EXPECT_EQ(c->referenceCount(), 2);
        b = nullptr;
        EXPECT_EQ(c->referenceCount(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST_F(AutoreleaseTest, DestroyedParentReleasesItsWholeSubtree) {
    int deaths = 0;
    {
        stage::RefPtr<Probe> root = stage::make<Probe>(&deaths);
        Probe* child = stage::make<Probe>(&deaths);
        root->addChild(child);
        child->addChild(stage::make<Probe>(&deaths));
        stage::AutoreleasePool::drain();
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 3);
}

}  // namespace

namespace {

struct Fallible : stage::Node {
    bool init(bool ok, int* deaths) {
        deaths_ = deaths;
        return ok;
    }
    ~Fallible() override {
        if (deaths_) ++*deaths_;
    }
    int* deaths_ = nullptr;
};

TEST_F(AutoreleaseTest, FailedInitialisationGivesNullAndFreesTheObject) {
    int deaths = 0;
    EXPECT_EQ(stage::makeInitialised<Fallible>(false, &deaths), nullptr);
    EXPECT_EQ(deaths, 1);
    Fallible* ok = stage::makeInitialised<Fallible>(true, &deaths);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(stage::AutoreleasePool::contains(ok));
    stage::AutoreleasePool::drain();
    EXPECT_EQ(deaths, 2);
}

}  // namespace
