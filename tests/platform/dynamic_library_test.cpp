/*
 * Exercises the loading and releasing of shared libraries on Linux. Windows DLL names are mapped
 * to .so names; a library is loaded by full path or by name through the loader's search path, and
 * Find looks up exports until Release. The tests change environment variables and the current
 * directory, which belong to the whole process, so they undo those changes at their end.
 */
#include "platform/dynamic_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/run_process.h"

namespace {

const std::string kStandins = VEXORIN_STANDIN_DIR;

TEST(DynamicLibraryTest, DllNamesBecomeSharedObjectNames) {
    EXPECT_EQ(SharedLibraryName("ylqhkcd.dll"), "ylqhkcd.so");
    EXPECT_EQ(SharedLibraryName("YLQFVER.DLL"), "YLQFVER.so");
    EXPECT_EQ(SharedLibraryName("libm.so.6"), "libm.so.6");
    EXPECT_EQ(SharedLibraryName(".dll"), ".dll");
}

TEST(DynamicLibraryTest, LoadsFromAPathFindsAndCallsAnExport) {
    TempDir dir;
    const std::string log = dir.path() + "/calls";
    setenv("VEXORIN_STANDIN_LOG", log.c_str(), 1);
    setenv("VEXORIN_STANDIN_CHKUSER", "0", 1);
    DynamicLibrary library;
    ASSERT_TRUE(library.LoadFromPath(kStandins + "/ylqhkcd.so"));
    auto check = reinterpret_cast<int (*)()>(library.Find("ylqh_chkuser"));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(library.Find("Lu_DisplayVersionDialogDM"), nullptr);
    // From here on the pointer in check must not be called, as its code may be unmapped.
    library.Release();
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.Find("ylqh_chkuser"), nullptr);
    EXPECT_EQ(ReadWholeFile(log), "ylqh_chkuser\n");
    unsetenv("VEXORIN_STANDIN_LOG");
    unsetenv("VEXORIN_STANDIN_CHKUSER");
}

TEST(DynamicLibraryTest, NeverLoadsFromTheCurrentDirectoryOrARelativePath) {
    TempDir dir;
    // The copy lies in the directory made current below, so a lookup there would find it: the
    // refusals come from the path rules.
    std::filesystem::copy_file(kStandins + "/ylqhkcd.so", dir.path() + "/ylqhkcd.so");
    const std::string before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    DynamicLibrary library;
    EXPECT_FALSE(library.LoadByName("ylqhkcd.dll"));  // not on the loader's search path
    EXPECT_FALSE(library.LoadByName("./ylqhkcd.dll"));
    EXPECT_FALSE(library.LoadFromPath("ylqhkcd.so"));
    std::filesystem::current_path(before);
    EXPECT_FALSE(library.LoadFromPath(dir.path() + "/missing.so"));
    EXPECT_FALSE(library.LoadByName(""));
    // A library on the search path loads by name.
    EXPECT_TRUE(library.LoadByName("libc.so.6"));
    EXPECT_NE(library.Find("strlen"), nullptr);
}

TEST(DynamicLibraryTest, ASearchPathThroughTheCurrentDirectoryRefusesLoadingByName) {
    const char* saved = std::getenv("LD_LIBRARY_PATH");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    const std::string before = saved ? saved : "";
    // An empty or relative entry leads through the current directory: "/usr/lib:" ends in an empty
    // entry, and "lib" is relative. A wholly empty variable passes, and ';' separates entries like
    // ':'.
    struct Case {
        const char* path;
        bool safe;
    } cases[] = {{"", true},           {"/usr/lib", true}, {"/a:/b;/c", true}, {"/usr/lib:", false},
                 {":/usr/lib", false}, {"/a::/b", false},  {"lib", false},     {"/a:./b", false}};
    for (const Case& c : cases) {
        setenv("LD_LIBRARY_PATH", c.path, 1);
        EXPECT_EQ(LoaderSearchPathIsSafe(), c.safe) << c.path;
        DynamicLibrary library;
        EXPECT_EQ(library.LoadByName("libc.so.6"), c.safe) << c.path;
    }
    if (saved) {
        setenv("LD_LIBRARY_PATH", before.c_str(), 1);
    } else {
        unsetenv("LD_LIBRARY_PATH");
    }
}

}  // namespace
