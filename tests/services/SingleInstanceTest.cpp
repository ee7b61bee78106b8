#include "services/SingleInstance.h"

#include <gtest/gtest.h>

namespace {

// Records what its own teardown sees of the slot, as a late callback would.
struct Probe {
    static inline int made = 0;
    static inline bool sawItselfWhileDying = true;
    Probe() { ++made; }
    ~Probe() { sawItselfWhileDying = SingleInstance<Probe>::existing() != nullptr; }
};

TEST(SingleInstanceTest, OneInstanceUntilDestroyedUnpublishedBeforeItIsDeleted) {
    EXPECT_EQ(SingleInstance<Probe>::existing(), nullptr) << "asking whether one exists makes none";
    Probe* first = SingleInstance<Probe>::get();
    EXPECT_EQ(SingleInstance<Probe>::get(), first);
    EXPECT_EQ(Probe::made, 1);
    SingleInstance<Probe>::destroy();
    EXPECT_FALSE(Probe::sawItselfWhileDying) << "a callback set off by the teardown must find no instance";
    EXPECT_EQ(SingleInstance<Probe>::existing(), nullptr);
    SingleInstance<Probe>::destroy();  // none left: nothing happens
    SingleInstance<Probe>::get();
    EXPECT_EQ(Probe::made, 2) << "the next get() makes a fresh one";
    SingleInstance<Probe>::destroy();
}

}  // namespace
