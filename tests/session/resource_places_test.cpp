// Where the program finds its shipped folders, and what a first start offers.
#include "session/resource_places.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_process.h"

namespace fs = std::filesystem;

namespace {

// An installed tree (prefix/bin, prefix/share/vexorin/...) and a build tree
// inside a source tree, all under one temporary directory.
class Layout : public testing::Test {
protected:
    void SetUp() override {
        root = tmp.path();
        fs::create_directories(root + "/prefix/bin");
        fs::create_directories(root + "/src/examples");
        fs::create_directories(root + "/src/build/app");
    }
    void Install(const std::string& name) {
        fs::create_directories(root + "/prefix/share/vexorin/" + name);
    }
    TempDir tmp;
    std::string root;
};

TEST_F(Layout, InstalledFolderBesideTheProgram) {
    Install("examples");
    ResourcePlaces places{root + "/prefix/bin", root + "/src/build", root + "/src"};
    EXPECT_EQ(FindShippedDirectory(places, "examples", "examples"), root + "/prefix/share/vexorin/examples");
}

TEST_F(Layout, SourceTreeOnlyFromTheBuildTree) {
    struct Case {
        const char* program;
        bool found;
    } cases[] = {
        {"/src/build/app", true},
        {"/src/build", true},
        {"/prefix/bin", false},       // installed without the folder: not the sources
        {"/src/build-other", false},  // a sibling whose name starts alike
    };
    for (const Case& c : cases) {
        fs::create_directories(root + c.program);
        ResourcePlaces places{root + c.program, root + "/src/build", root + "/src"};
        std::optional<std::string> found = FindShippedDirectory(places, "examples", "examples");
        EXPECT_EQ(found.has_value(), c.found) << c.program;
        if (c.found) {
            EXPECT_EQ(*found, root + "/src/examples") << c.program;
        }
    }
}

TEST_F(Layout, InstalledCopyWinsOverTheSources) {
    Install("examples");
    fs::create_directories(root + "/src/build/share/vexorin/examples");
    // A program in the build tree that has an installed copy beside it (a
    // staged install inside the build tree) takes the copy.
    ResourcePlaces places{root + "/src/build/bin", root + "/src/build", root + "/src"};
    fs::create_directories(root + "/src/build/bin");
    EXPECT_EQ(FindShippedDirectory(places, "examples", "examples"), root + "/src/build/share/vexorin/examples");
}

// The installed name and the place in the sources may differ (help is
// share/vexorin/help installed, resources/help in the sources).
TEST_F(Layout, SourcePathDiffersFromTheInstalledName) {
    fs::create_directories(root + "/src/resources/help");
    ResourcePlaces places{root + "/src/build/app", root + "/src/build", root + "/src"};
    EXPECT_EQ(FindShippedDirectory(places, "help", "resources/help"),
              root + "/src/resources/help");
    Install("help");
    ResourcePlaces installed{root + "/prefix/bin", root + "/src/build", root + "/src"};
    EXPECT_EQ(FindShippedDirectory(installed, "help", "resources/help"),
              root + "/prefix/share/vexorin/help");
}

TEST_F(Layout, OverrideAndNothingFound) {
    ResourcePlaces places{root + "/prefix/bin", "", ""};
    EXPECT_EQ(FindShippedDirectory(places, "examples", "examples", "/chosen"), "/chosen");
    EXPECT_EQ(FindShippedDirectory(places, "examples", "examples"), std::nullopt);
    EXPECT_EQ(FindShippedDirectory(ResourcePlaces{}, "examples", "examples"), std::nullopt);
}

TEST_F(Layout, FirstStartOffersTheExamplesOnlyToANewUser) {
    const std::string examples = root + "/src/examples";
    struct Case {
        const char* what;
        bool product;
        std::vector<std::string> directories;
        std::vector<std::string> csvFiles;
        std::optional<std::string> examples;
        bool offered;
    } cases[] = {
        {"new user, no product", false, {}, {}, examples, true},
        {"product installed", true, {}, {}, examples, false},
        {"a directory chosen before", false, {"/defs"}, {}, examples, false},
        {"a CSV file chosen before", false, {}, {"/t.csv"}, examples, false},
        {"no examples shipped", false, {}, {}, std::nullopt, false},
        {"examples folder gone", false, {}, {}, root + "/missing", false},
    };
    for (const Case& c : cases) {
        std::optional<std::string> offer =
            FirstStartDirectory(c.product, c.directories, c.csvFiles, c.examples);
        EXPECT_EQ(offer.has_value(), c.offered) << c.what;
        if (c.offered) {
            EXPECT_EQ(*offer, examples) << c.what;
        }
    }
}

TEST_F(Layout, BrowseStartsInTheExamplesWhileTheirTableIsLoaded) {
    const std::string examples = root + "/src/examples";
    EXPECT_EQ(ExamplesBrowseStart(examples, examples), examples);
    EXPECT_EQ(ExamplesBrowseStart(examples + "/", examples), examples);
    EXPECT_EQ(ExamplesBrowseStart(examples + "/table.csv", examples), examples);
    EXPECT_EQ(ExamplesBrowseStart(root + "/src/build/../examples", examples), examples);
    EXPECT_EQ(ExamplesBrowseStart(root + "/src", examples), std::nullopt);
    EXPECT_EQ(ExamplesBrowseStart(root + "/src/examples-old", examples), std::nullopt);
    EXPECT_EQ(ExamplesBrowseStart("", examples), std::nullopt);
    EXPECT_EQ(ExamplesBrowseStart(examples, std::nullopt), std::nullopt);
}

// The test program runs from the build tree: the real lookup finds the
// examples of this source tree.
TEST(ResourcePlaces, RunningProgramFindsTheSourceExamples) {
    std::optional<std::string> found = FindShippedDirectory(RunningProgramPlaces(), "examples", "examples");
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(fs::exists(*found + "/abevtact"));
    EXPECT_TRUE(fs::equivalent(*found, fs::path(VEXORIN_SOURCE_DIR) / "examples"));
}

}  // namespace
