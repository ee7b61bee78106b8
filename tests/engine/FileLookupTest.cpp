#include "stage/FileLookup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "StoreTestFiles.h"

namespace {

using stage::FileLookup;
using store_test::TempFolder;
using store_test::writeFile;

class FileLookupTest : public testing::Test {
protected:
    void SetUp() override {
        FileLookup::reset();
        root_ = folder_.path() + "/res";
        for (const char* dir : {"/res", "/res/a", "/res/b", "/res/b/sub", "/res/a/onlydir.txt"})
            ::mkdir((folder_.path() + dir).c_str(), 0755);
        writeFile(root_ + "/a/x.txt", "from a");
        writeFile(root_ + "/b/x.txt", "from b");
        writeFile(root_ + "/b/y.txt", "only b");
        writeFile(root_ + "/b/sub/deep.txt", "deep");
        writeFile(root_ + "/b/onlydir.txt", "file in b");
        writeFile(root_ + "/z.txt", std::string("root\0bytes", 10));
        FileLookup::setResourceRoot(root_);
    }
    void TearDown() override { FileLookup::reset(); }

    TempFolder folder_;
    std::string root_;
};

TEST_F(FileLookupTest, SearchPathsAreTriedInOrderThenTheRoot) {
    FileLookup::addSearchPath("a");
    FileLookup::addSearchPath("b");
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"x.txt", root_ + "/a/x.txt"},
        {"y.txt", root_ + "/b/y.txt"},
        {"sub/deep.txt", root_ + "/b/sub/deep.txt"},
        {"z.txt", root_ + "/z.txt"},
        {"onlydir.txt", root_ + "/b/onlydir.txt"},  // a folder of that name in a/ is skipped
        {"missing.txt", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FileLookup::fullPath(c.name), c.expected) << "name \"" << c.name << "\"";
}

TEST_F(FileLookupTest, PathsAreAppendedAndDuplicatesIgnored) {
    FileLookup::addSearchPath("b");
    FileLookup::addSearchPath("a");
    FileLookup::addSearchPath("b");
    FileLookup::addSearchPath(root_ + "/b");  // the same folder spelt absolutely
    ASSERT_EQ(FileLookup::searchPaths().size(), 2u);
    EXPECT_EQ(FileLookup::searchPaths()[0], root_ + "/b/");
    EXPECT_EQ(FileLookup::fullPath("x.txt"), root_ + "/b/x.txt");
    FileLookup::setSearchPaths({"a"});
    EXPECT_EQ(FileLookup::fullPath("x.txt"), root_ + "/a/x.txt");
}

TEST_F(FileLookupTest, AbsoluteNamesAndAbsoluteSearchPaths) {
    FileLookup::addSearchPath(root_ + "/b/sub");
    EXPECT_EQ(FileLookup::fullPath("deep.txt"), root_ + "/b/sub/deep.txt");
    EXPECT_EQ(FileLookup::fullPath(root_ + "/a/x.txt"), root_ + "/a/x.txt");
    EXPECT_EQ(FileLookup::fullPath(root_ + "/a/nothing.txt"), "");
    EXPECT_EQ(FileLookup::fullPath(root_ + "/a"), "") << "a folder is not a file";
    EXPECT_TRUE(FileLookup::exists(root_ + "/z.txt"));
    EXPECT_FALSE(FileLookup::exists("nothing.txt"));
}

TEST_F(FileLookupTest, ReadsWholeFilesByteForByte) {
    EXPECT_EQ(FileLookup::readText("z.txt"), std::string("root\0bytes", 10));
    auto bytes = FileLookup::readBytes("z.txt");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), 10u);
    EXPECT_EQ((*bytes)[4], 0);
    EXPECT_FALSE(FileLookup::readText("missing.txt").has_value());
    EXPECT_FALSE(FileLookup::readBytes("missing.txt").has_value());
}

TEST_F(FileLookupTest, WritablePathIsCreatedAndEndsInASlash) {
    std::string target = folder_.path() + "/data/nested/deeper";
    FileLookup::setWritablePath(target);
    EXPECT_EQ(FileLookup::writablePath(), target + "/");
    struct stat info {};
    EXPECT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    FileLookup::setWritablePath(target + "/");
    EXPECT_EQ(FileLookup::writablePath(), target + "/") << "no doubled slash";
}

TEST_F(FileLookupTest, TheDefaultDataFolderIsNamedByTheApplication) {
    const char* xdgBefore = std::getenv("XDG_DATA_HOME");
    const std::string saved = xdgBefore ? xdgBefore : "";
    ::setenv("XDG_DATA_HOME", folder_.path().c_str(), 1);
    EXPECT_EQ(FileLookup::applicationName(), "stage") << "the engine's own name until the program gives one";
    FileLookup::setApplicationName("lantern");
    for (const char* refused : {"", "../up", "a/b", ".", ".."}) FileLookup::setApplicationName(refused);
    EXPECT_EQ(FileLookup::applicationName(), "lantern");
    EXPECT_EQ(FileLookup::writablePath(), folder_.path() + "/lantern/");
    if (xdgBefore)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    FileLookup::reset();
    EXPECT_EQ(FileLookup::applicationName(), "stage");
}

TEST_F(FileLookupTest, MakeFoldersCreatesParentsAndRefusesFiles) {
    EXPECT_TRUE(stage::makeFolders(folder_.path() + "/m/n/o"));
    EXPECT_TRUE(stage::makeFolders(folder_.path() + "/m/n/o")) << "an existing folder is fine";
    EXPECT_FALSE(stage::makeFolders(root_ + "/z.txt/inside")) << "a file in the way";
    EXPECT_FALSE(stage::makeFolders(""));
}

}  // namespace
