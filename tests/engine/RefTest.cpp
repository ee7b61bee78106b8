#include <gtest/gtest.h>

#include "EngineState.h"
#include "stage/Director.h"
#include "stage/Node.h"
#include "stage/Ref.h"

namespace {

// Counts destructions so tests can see exactly when an object goes.
struct RefProbe : stage::Node {
    explicit RefProbe(int* deaths) : deaths_(deaths) {}
    ~RefProbe() override { ++*deaths_; }
    int* deaths_;
};

using AutoreleaseTest = support::EngineTest;

TEST_F(AutoreleaseTest, UnclaimedObjectLivesUntilTheFrameEnds) {
    int deaths = 0;
    RefProbe* probe = stage::make<RefProbe>(&deaths);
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
    RefProbe* child = stage::make<RefProbe>(&deaths);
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
    stage::make<RefProbe>(&deaths);
    stage::Director::instance().mainLoop(1.0f / 60);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(stage::Director::instance().frameCount(), 0u);
}

TEST_F(AutoreleaseTest, RefPtrCopiesRetainAndDestroysWithTheLastOwner) {
    int deaths = 0;
    {
        stage::RefPtr<RefProbe> a = stage::make<RefProbe>(&deaths);
        stage::AutoreleasePool::drain();
        EXPECT_EQ(a->referenceCount(), 1);
        stage::RefPtr<stage::Node> b = a;  // converts to the base
        EXPECT_EQ(a->referenceCount(), 2);
        stage::RefPtr<RefProbe> c = std::move(a);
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
        stage::RefPtr<RefProbe> root = stage::make<RefProbe>(&deaths);
        RefProbe* child = stage::make<RefProbe>(&deaths);
        root->addChild(child);
        child->addChild(stage::make<RefProbe>(&deaths));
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
