// The store kept in memory: the file store's values and conversions with no
// file at all, snapshots that do not share values, and the process store swap.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "StoreTestFiles.h"
#include "stage/FileLookup.h"
#include "stage/SettingsStore.h"

namespace {

using stage::SettingsStore;
using store_test::TempFolder;

TEST(SettingsStoreInMemory, KeepsValuesAndConvertsAsTheFileStoreDoesWithoutAFile) {
    TempFolder folder;
    stage::FileLookup::setWritablePath(folder.path() + "/");
    auto store = SettingsStore::openInMemory();
    store->setString("digits", "12");
    store->setBool("bool", true);
    store->setDouble("double", 2.75);
    store->setString("gone", "x");
    store->remove("gone");
    store->setString("bad\nkey", "refused");

    EXPECT_EQ(store->getInt("digits", -1), 12);
    EXPECT_EQ(store->getString("bool"), "true");
    EXPECT_EQ(store->getInt("double", -1), 2);
    EXPECT_FALSE(store->has("gone"));
    EXPECT_FALSE(store->has("bad\nkey"));
    EXPECT_FALSE(store->flush()) << "nothing is durable";
    EXPECT_EQ(store->filePath(), "");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    stage::FileLookup::reset();
}

TEST(SettingsStoreInMemory, ACopyIsASnapshotOfItsOwn) {
    TempFolder folder;
    auto file = SettingsStore::open(folder.file("s.db"));
    file->setInt("n", 1);
    auto copy = file->copyInMemory();
    copy->setInt("n", 2);
    copy->setInt("new", 3);
    EXPECT_EQ(file->getInt("n"), 1);
    EXPECT_FALSE(file->has("new"));
    EXPECT_EQ(copy->getInt("n"), 2);
    EXPECT_EQ(copy->copyInMemory()->getInt("new"), 3);
}

TEST(SettingsStoreInMemory, ReplacingTheProcessStoreHandsBackThePreviousOne) {
    SettingsStore::closeInstance();
    EXPECT_EQ(SettingsStore::replaceInstance(SettingsStore::openInMemory()), nullptr);
    SettingsStore::instance().setInt("first", 1);
    std::unique_ptr<SettingsStore> first = SettingsStore::replaceInstance(SettingsStore::openInMemory());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getInt("first"), 1);
    EXPECT_FALSE(SettingsStore::instance().has("first"));
    SettingsStore::replaceInstance(std::move(first));
    EXPECT_EQ(SettingsStore::instance().getInt("first"), 1);
    SettingsStore::closeInstance();
}

}  // namespace
