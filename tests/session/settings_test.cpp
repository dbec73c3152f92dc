/*
 * Checks how settings travel from an ini file into the application state and back, and how text
 * histories and window positions are kept in such a file. A Settings test writes the file, builds
 * a state, which reads history length, window and bars in its constructor, and then calls
 * LoadSettings for the display data and columns. The History tests use SaveHistory and LoadHistory
 * on a file of their own, some of them from a second process, because a save merges with the
 * entries already stored. The remaining tests cover positions, failing allocations and the store
 * that works directly on the state.
 */
#include "session/settings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/string_table.h"
#include "session/app_state.h"
#include "session/profile_settings_store.h"
#include "tests/session/fake_platform.h"
#include "tests/support/run_process.h"
#include "tests/support/test_profile.h"
#include "tests/support/test_text.h"

namespace {

// An application state whose settings file is `ini` in a fresh directory.
class Settings : public ::testing::Test {
protected:
    // The fake registry names no product, so the state looks for its settings file in the current
    // directory, which makes it the file that Ini() names.
    void SetUp() override { platform.currentDirectory = dir.path(); }
    void TearDown() override {
        SetTestLanguage(UiLanguage::English);
        SetTestCodePage(CODEPAGE_WINDOWS_1252);
    }
    std::string Ini() const { return dir.path() + "/vexorin.ini"; }
    void WriteIni(const std::string& content) { dir.Write("vexorin.ini", content); }
    // Builds a new state, which is how a test reads the file again. The previous state is
    // destroyed, so a pointer from an earlier call must not be used afterwards. Language and code
    // page are given outright to keep registry, locale and environment out of the result.
    CVexorinAppState* App() {
        AppStartOptions options;
        options.languageMode = 0;
        options.codePage = CODEPAGE_WINDOWS_1252;
        app_ = std::make_unique<CVexorinAppState>(platform, options);
        return app_.get();
    }
    TempDir dir;
    FakePlatform platform;
    // Declared after platform and so destroyed before it, since the state goes on using the
    // platform it was built with.
    std::unique_ptr<CVexorinAppState> app_;
};

TEST_F(Settings, HistoryCountDefaultsAndClamps) {
    struct Case {
        // A missing or empty count gives 5 and a text that is no number gives 0. The result is
        // held within 0 to 10, so 25 becomes 10 and -3 becomes 0; quotes around the value are
        // dropped.
        const char* file;
        int count;
    } cases[] = {
        {"", 5},
        {"[HISTORY]\nCOUNT=\n", 5},
        {"[HISTORY]\nCOUNT=25\n", 10},
        {"[HISTORY]\nCOUNT=-3\n", 0},
        {"[HISTORY]\nCOUNT=abc\n", 0},
        {"[HISTORY]\nCOUNT=7\n", 7},
        {"[HISTORY]\nCOUNT=\"3\"\n", 3},
        {"[history]\ncount=00000002x\n", 0},  // at most 7 bytes are read: "0000000"
    };
    for (const Case& c : cases) {
        WriteIni(c.file);
        // No LoadSettings here: the count is known once the state is constructed.
        EXPECT_EQ(App()->historyLength, c.count) << c.file;
    }
}

TEST_F(Settings, MainWindowAndBarsAreReadAtConstruction) {
    WriteIni(
        "[SCREEN_POS]\nMainLeft=-20\nMainTop=30\nMainWidth=1000\nMainHeight=abc\n"
        "QELTStatusBar=0\nQELTToolBar=\n");
    CVexorinAppState* app = App();
    // A negative position is taken as it stands; whether it lies on a screen is not judged at this
    // point.
    EXPECT_EQ(app->mainLeft, -20);
    EXPECT_EQ(app->mainTop, 30);
    EXPECT_EQ(app->mainWidth, 1000);
    EXPECT_EQ(app->mainHeight, 0);  // a plain integer: the decimal prefix of "abc"
    EXPECT_EQ(app->statusBarShown, 0);
    EXPECT_EQ(app->toolBarShown, 1);
    // Both bars are turned round from what was read, so the next state can have these values only
    // from the file that SaveBars wrote.
    app->statusBarShown = 1;
    app->toolBarShown = 0;
    app->SaveMainWindow(5, 6, 700, 500);
    app->SaveBars();
    // From here on `app` points to a destroyed state.
    CVexorinAppState* again = App();
    EXPECT_EQ(again->mainLeft, 5);
    EXPECT_EQ(again->mainTop, 6);
    EXPECT_EQ(again->mainWidth, 700);
    EXPECT_EQ(again->mainHeight, 500);
    EXPECT_EQ(again->statusBarShown, 1);
    EXPECT_EQ(again->toolBarShown, 0);
}

TEST_F(Settings, DisplayDataDefaultsRangesAndClamping) {
    struct Case {
        const char* line;
        // Keys count from 1 and array entries from 0: outwidth01 is width0 and outwidth03 is
        // width2. Values out of range move to the nearest bound, so g_swr=7 becomes 2 and a width
        // of 5000 becomes 2048, while an empty value keeps the default.
        int source, logOutput, logMode, width0, width2;
    } cases[] = {
        {"", 0, 0, 0, 50, 80},
        {"g_swr=7", 2, 0, 0, 50, 80},
        {"g_swr=-1", 0, 0, 0, 50, 80},
        {"g_logout=5", 0, 1, 0, 50, 80},
        {"g_seloutlin=2", 0, 0, 2, 50, 80},
        {"outwidth03=5000", 0, 0, 0, 50, 2048},
        {"outwidth03=", 0, 0, 0, 50, 80},
        {"outwidth01=-5", 0, 0, 0, 0, 80},
        {"outwidth01=120px", 0, 0, 0, 120, 80},
        {"g_swr=1234567890123456789", 2, 0, 0, 50, 80},  // 15 bytes read, then clamped
    };
    for (const Case& c : cases) {
        WriteIni(std::string("[DISP_DATA]\n") + c.line + "\n");
        CVexorinAppState* app = App();
        app->LoadSettings();
        EXPECT_EQ(app->definitionSource, c.source) << c.line;
        EXPECT_EQ(app->log.output, c.logOutput) << c.line;
        EXPECT_EQ(app->log.mode, c.logMode) << c.line;
        EXPECT_EQ(app->fixedColumnWidths[0], c.width0) << c.line;
        EXPECT_EQ(app->fixedColumnWidths[2], c.width2) << c.line;
        // No case names outwidth09, so this column must keep its default whatever happens to the
        // others.
        EXPECT_EQ(app->fixedColumnWidths[8], 80) << c.line;
    }
}

// Whether the file held widths and a window size: without, the desktop
// program fits its columns and sizes its window from the screen.
TEST_F(Settings, SavedWidthsAndWindowSizeAreNoticed) {
    struct Case {
        const char* ini;
        // The key's presence counts, not its value: "outwidth01=" sets the flag although the width
        // stays at its default. One width key is enough, and MainWidth alone is enough for the
        // window.
        bool widths, window;
    } cases[] = {
        {"", false, false},
        {"[DISP_DATA]\ng_swr=1\n", false, false},
        {"[DISP_DATA]\noutwidth05=77\n", true, false},
        {"[DISP_DATA]\noutwidth01=\n", true, false},
        {"[SCREEN_POS]\nMainWidth=900\n", false, true},
        {"[SCREEN_POS]\nMainWidth=900\n[DISP_DATA]\noutwidth09=1\n", true, true},
    };
    for (const Case& c : cases) {
        WriteIni(c.ini);
        CVexorinAppState* app = App();
        app->LoadSettings();
        EXPECT_EQ(app->columnWidthsSaved, c.widths) << c.ini;
        EXPECT_EQ(app->mainWindowSaved, c.window) << c.ini;
    }
}

TEST_F(Settings, ActionColumnsTakeTheLowByteAndTheResourceNames) {
    // The shown flag keeps the low byte of the number: 256 is 0x100 and becomes 0, 257 is 0x101
    // and becomes 1, and -1 becomes 0xFF, which still counts as shown.
    WriteIni(
        "[ACTCOL_DISPDATA]\nactcol_fdisp0=1\nactcol_fdisp3=256\nactcol_fdisp4=257\n"
        "actcol_fdisp9=-1\nactcol_width4=33\nactcol_width0=x\n");
    CVexorinAppState* app = App();
    app->LoadSettings();
    const auto cols = app->actionColumns;  // a copy: the state is built again below
    EXPECT_EQ(cols[0].shown, 1);
    // Shown columns are numbered in order after the nine fixed ones, whose indices are 0 to 8.
    // Columns 0, 4 and 9 therefore get 9, 10 and 11, and a hidden column gets -1 without using up
    // a number.
    EXPECT_EQ(cols[0].columnIndex, 9);
    EXPECT_EQ(cols[3].shown, 0);
    EXPECT_EQ(cols[3].columnIndex, -1);
    EXPECT_EQ(cols[4].shown, 1);
    EXPECT_EQ(cols[4].columnIndex, 10);
    EXPECT_EQ(cols[9].shown, 0xFF);
    EXPECT_EQ(cols[9].columnIndex, 11);
    EXPECT_EQ(cols[4].width, 33);
    // A width that is no number is read as 0, whereas a missing key keeps the built-in 88 or 60.
    EXPECT_EQ(cols[0].width, 0);
    EXPECT_EQ(cols[1].width, 88);
    EXPECT_EQ(cols[2].width, 60);
    EXPECT_EQ(cols[4].name, "Pop-up Message");
    EXPECT_EQ(cols[6].name, "NT Event Log Output");

    // Saved back: the shown byte sign-extended, then read again the same.
    app->log.path = "/var/log/checks.log";
    app->SaveSettings();
    // 0xFF is written as the signed byte -1, whose low byte is 0xFF again. The 256 read for column
    // 3 was cut to 0 on loading, and it is the 0 that is saved.
    EXPECT_EQ(TestProfileStore().GetString("ACTCOL_DISPDATA", "actcol_fdisp9", "", Ini()), "-1");
    EXPECT_EQ(TestProfileStore().GetString("ACTCOL_DISPDATA", "actcol_fdisp3", "", Ini()), "0");
    EXPECT_EQ(TestProfileStore().GetString("DISP_DATA", "g_logdir", "", Ini()),
              "/var/log/checks.log");
    CVexorinAppState* again = App();
    again->LoadSettings();
    // Compared with the copy, because the state that `app` pointed to is gone.
    for (int i = 0; i < kActionColumns; ++i) {
        EXPECT_EQ(again->actionColumns[static_cast<std::size_t>(i)].shown,
                  cols[static_cast<std::size_t>(i)].shown);
        EXPECT_EQ(again->actionColumns[static_cast<std::size_t>(i)].columnIndex,
                  cols[static_cast<std::size_t>(i)].columnIndex);
    }
    EXPECT_EQ(again->log.path, "/var/log/checks.log");
}

TEST_F(Settings, JapaneseColumnNamesInTheActiveCodePage) {
    CVexorinAppState* app = App();
    // App() builds the state in English. Language and code page are switched before LoadSettings,
    // since that is the call that fetches the column names.
    SetTestCodePage(CODEPAGE_SHIFT_JIS);
    app->text = TestText(UiLanguage::Japanese, CODEPAGE_SHIFT_JIS);
    app->LoadSettings();
    // Text 30105 is the name of column 4. The expected value is converted from UTF-8 to code page
    // 932, so the stored name must hold Shift-JIS bytes.
    EXPECT_EQ(app->actionColumns[4].name,
              FromUtf8(ResStringUtf8(UiLanguage::Japanese, 30105), 932));
    // The limit of 31 is in bytes, not characters; a Japanese name reaches it with about half as
    // many characters.
    for (const ActionColumn& c : app->actionColumns) EXPECT_LE(c.name.size(), 31u);
}

TEST_F(Settings, AMalformedOrMissingFileGivesTheDefaults) {
    // The length is given because the text holds a zero byte, at which a string built from the
    // bare literal would end. The 30 bytes stop in the middle of the last key, so the file also
    // ends without a value or a line end.
    for (const std::string& content :
         {std::string("\xff\xfe\x00garbage[[[\n==\n[DISP_DATA\ng_swr", 30), std::string("[")}) {
        WriteIni(content);
        CVexorinAppState* app = App();
        app->LoadSettings();
        EXPECT_EQ(app->historyLength, 5);
        EXPECT_EQ(app->mainWidth, 705);
        EXPECT_EQ(app->fixedColumnWidths[1], 80);
    }
    // A settings file that cannot be written is ignored.
    platform.currentDirectory = dir.path() + "/missing/dir";
    CVexorinAppState* app = App();
    // Both saves must return normally although the directory does not exist.
    app->SaveSettings();
    app->SaveBars();
    EXPECT_EQ(app->iniPath, dir.path() + "/missing/dir/vexorin.ini");
}

// These tests need no application state: a SettingsFile, which joins a store and a path, is enough
// for the history functions.
class History : public ::testing::Test {
protected:
    std::string Ini() const { return dir.path() + "/h.ini"; }
    TempDir dir;
};

TEST_F(History, NewestFirstWithoutTheNewTextAndAtMostCount) {
    struct Case {
        std::vector<std::string> items;
        std::string typed;
        int count;
        // The typed text goes first, an entry exactly equal to it is taken out, and the list is
        // cut to count: "d" before a, b, c with a count of 3 gives d, a, b.
        std::vector<std::string> saved;  // r_1, r_2, ...
    } cases[] = {
        {{"a", "b", "c"}, "b", 5, {"b", "a", "c"}},      {{"a", "b", "c"}, "d", 3, {"d", "a", "b"}},
        {{"a", "b", "c"}, "B", 5, {"B", "a", "b", "c"}},  // case matters
        {{}, "  blanks  ", 5, {"  blanks  "}},           {{"x"}, "y", 1, {"y"}},
    };
    // The file is deleted in each round, because a save would otherwise take in the entries of the
    // case before.
    for (const Case& c : cases) {
        ::unlink(Ini().c_str());
        VectorHistoryList combo;
        combo.items = c.items;
        combo.editText = c.typed;
        SaveHistory("H", combo, c.count, SettingsFile{TestProfileStore(), Ini()});
        for (std::size_t i = 0; i < c.saved.size(); ++i) {
            EXPECT_EQ(TestProfileStore().GetString("H", "r_" + std::to_string(i + 1), "", Ini()),
                      c.saved[i]);
        }
        // The key after the last expected one must not exist, so the default "-" comes back. A
        // list written one entry too long would show here.
        EXPECT_EQ(TestProfileStore().GetString("H", "r_" + std::to_string(c.saved.size() + 1), "-",
                                               Ini()),
                  "-");
        VectorHistoryList loaded;
        // Loading replaces the items but leaves the edit text alone: "old" has to go and "kept"
        // has to stay.
        loaded.editText = "kept";
        loaded.items = {"old"};
        EXPECT_EQ(LoadHistory("H", loaded, c.count, SettingsFile{TestProfileStore(), Ini()}),
                  static_cast<int>(c.saved.size()));
        EXPECT_EQ(loaded.items, c.saved);
        EXPECT_EQ(loaded.editText, "kept");
    }
}

TEST_F(History, LoadingStopsAtAnEmptyKeyAndSkipsDuplicates) {
    dir.Write("h.ini",
              "[H]\nr_1=\"a\"\nr_2=\"\"\nr_3=\"c\"\n[D]\nr_1=x\nr_2=X\nr_3=x\nr_4=\"x\"\nr_5=y\n");
    VectorHistoryList combo;
    // The empty r_2 ends the list, so r_3 is not reached even though it holds a text.
    EXPECT_EQ(LoadHistory("H", combo, 5, SettingsFile{TestProfileStore(), Ini()}), 1);
    EXPECT_EQ(combo.items, std::vector<std::string>{"a"});
    // The return value counts the keys read, not the items added: five keys give three items.
    // Quotes are removed before the comparison, so r_4 equals r_1, while "X" differs from "x" by
    // case.
    EXPECT_EQ(LoadHistory("D", combo, 10, SettingsFile{TestProfileStore(), Ini()}), 5);
    EXPECT_EQ(combo.items, (std::vector<std::string>{"x", "X", "y"}));
    // The limit applies to the keys as well: only r_1 and r_2 are read, and "y" is not moved up.
    EXPECT_EQ(LoadHistory("D", combo, 2, SettingsFile{TestProfileStore(), Ini()}), 2);
    EXPECT_EQ(combo.items, (std::vector<std::string>{"x", "X"}));
}

TEST_F(History, CountZeroOrAnEmptyTextChangesNothing) {
    dir.Write("h.ini", "[H]\nr_1=\"keep\"\n");
    VectorHistoryList combo;
    combo.editText = "new";
    SaveHistory("H", combo, 0, SettingsFile{TestProfileStore(), Ini()});
    combo.editText = "";
    combo.items = {"z"};
    SaveHistory("H", combo, 5, SettingsFile{TestProfileStore(), Ini()});
    // The whole file is compared, so writing the same entry in another form would be noticed too.
    EXPECT_EQ(ReadWholeFile(Ini()), "[H]\nr_1=\"keep\"\n");
    // A count of 0 still clears the list: the "z" from above must be gone.
    EXPECT_EQ(LoadHistory("H", combo, 0, SettingsFile{TestProfileStore(), Ini()}), 0);
    EXPECT_TRUE(combo.items.empty());
}

TEST_F(History, LongEntriesAreCutTo1024BytesAndKeysBeyondStay) {
    dir.Write("h.ini", "[H]\nr_1=\"o1\"\nr_2=\"o2\"\nr_3=\"o3\"\n");
    VectorHistoryList combo;
    combo.editText = std::string(1500, 'q');
    SaveHistory("H", combo, 2, SettingsFile{TestProfileStore(), Ini()});
    EXPECT_EQ(TestProfileStore().GetString("H", "r_1", "", Ini()), std::string(1024, 'q'));
    // The list holds no items here, so "o1" can come only from the file: it moves from r_1 to r_2
    // behind the new text.
    EXPECT_EQ(TestProfileStore().GetString("H", "r_2", "", Ini()),
              "o1");  // the stored history follows
    EXPECT_EQ(TestProfileStore().GetString("H", "r_3", "", Ini()),
              "o3");  // beyond the count: as it was
    // A double-byte character is not split by the cut.
    SetTestCodePage(CODEPAGE_SHIFT_JIS);
    // 1023 letters and a two-byte character make 1025 bytes. A cut at 1024 would fall between 0x93
    // and 0xFA, so the whole character is dropped and 1023 bytes remain.
    combo.editText = std::string(1023, 'a') + "\x93\xfa";
    SaveHistory("H", combo, 1, SettingsFile{TestProfileStore(), Ini()});
    EXPECT_EQ(TestProfileStore().GetString("H", "r_1", "", Ini()), std::string(1023, 'a'));
    // This fixture has no TearDown that puts the code page back.
    SetTestCodePage(CODEPAGE_WINDOWS_1252);
}

TEST_F(History, EntriesAnotherCopySavedMeanwhileAreKept) {
    // Both copies loaded the same history; the other one saved "x" since.
    dir.Write("h.ini", "[H]\nr_1=\"a\"\nr_2=\"b\"\n");
    VectorHistoryList mine;
    LoadHistory("H", mine, 5, SettingsFile{TestProfileStore(), Ini()});
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        VectorHistoryList theirs;
        LoadHistory("H", theirs, 5, SettingsFile{TestProfileStore(), Ini()});
        theirs.editText = "x";
        SaveHistory("H", theirs, 5, SettingsFile{TestProfileStore(), Ini()});
        // _exit ends the child at once; returning would let it carry on with the test program as a
        // second copy of it.
        _exit(0);
    }
    int status = 0;
    // Waiting fixes the order: "x" is in the file before "y" is saved.
    ASSERT_EQ(waitpid(other, &status, 0), other);
    mine.editText = "y";
    SaveHistory("H", mine, 5, SettingsFile{TestProfileStore(), Ini()});
    VectorHistoryList loaded;
    LoadHistory("H", loaded, 5, SettingsFile{TestProfileStore(), Ini()});
    // `mine` still holds just a and b, so "x" comes from the file. The new text goes in front of
    // what is stored there, not in front of the older list in memory.
    EXPECT_EQ(loaded.items, (std::vector<std::string>{"y", "x", "a", "b"}));
}

TEST_F(History, TwoCopiesSavingAtOnceLoseNoEntry) {
    // Each copy keeps its dialog open and saves five texts of its own; the
    // ten entries fit the longest history, so every one of them stays.
    constexpr int kEach = 5;
    pid_t copies[2];
    for (int p = 0; p < 2; ++p) {
        copies[p] = fork();
        ASSERT_GE(copies[p], 0);
        if (copies[p] == 0) {
            VectorHistoryList combo;
            for (int i = 0; i < kEach; ++i) {
                // The first process saves a0 to a4, the second b0 to b4, so each entry shows who
                // wrote it and when.
                combo.editText = std::string(1, static_cast<char>('a' + p)) + std::to_string(i);
                SaveHistory("H", combo, 10, SettingsFile{TestProfileStore(), Ini()});
                // The copy's own list grows by its own texts alone. What the other process wrote
                // has to be picked up by SaveHistory from the file.
                combo.items.insert(combo.items.begin(), combo.editText);
            }
            _exit(0);
        }
    }
    for (pid_t copy : copies) {
        int status = 0;
        ASSERT_EQ(waitpid(copy, &status, 0), copy);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    VectorHistoryList loaded;
    EXPECT_EQ(LoadHistory("H", loaded, 10, SettingsFile{TestProfileStore(), Ini()}), 2 * kEach);
    // How the two processes interleave differs from run to run, so the set of entries is compared
    // first and the order within each copy afterwards.
    std::vector<std::string> sorted = loaded.items;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"a0", "a1", "a2", "a3", "a4", "b0", "b1", "b2",
                                                "b3", "b4"}));
    // Each copy's own entries keep their order, newest first.
    for (const char* copy : {"a", "b"}) {
        // Starts one above the highest digit, so the digits of one copy must fall strictly from
        // there: 4, 3, 2, 1, 0.
        int last = kEach;
        for (const std::string& entry : loaded.items) {
            if (entry[0] != copy[0]) continue;
            EXPECT_LT(entry[1] - '0', last) << entry;
            last = entry[1] - '0';
        }
    }
}

TEST(Positions, RestoredOnlyInsideTheWorkArea) {
    TempDir dir;
    const std::string ini = dir.path() + "/p.ini";
    const WorkArea area{0, 0, 1920, 1040};
    struct Case {
        int x, y;
        // The far edges lie outside: with 1920 by 1040, the point 1919,1039 is accepted, but x =
        // 1920 or y = 1040 is not. Negative coordinates are accepted if the area itself begins
        // left of zero, and without an area nothing is restored.
        std::optional<WorkArea> area;
        int ok;
    } cases[] = {{100, 200, area, 1},         {0, 0, area, 1},
                 {1919, 1039, area, 1},       {1920, 10, area, 0},
                 {10, 1040, area, 0},         {-1, -1, area, 0},
                 {100, 200, std::nullopt, 0}, {-50, 10, WorkArea{-1920, 0, 1920, 1080}, 1}};
    for (const Case& c : cases) {
        ASSERT_EQ(
            SavePosition(SettingsFile{TestProfileStore(), ini}, kAttributesPosition, c.x, c.y), 1);
        // The 7s show whether a refused restore leaves the caller's coordinates untouched.
        int x = 7, y = 7;
        EXPECT_EQ(RestorePosition(SettingsFile{TestProfileStore(), ini}, kAttributesPosition,
                                  c.area, x, y),
                  c.ok)
            << c.x << "," << c.y;
        EXPECT_EQ(x, c.ok ? c.x : 7);
        EXPECT_EQ(y, c.ok ? c.y : 7);
    }
    // Left by the last case. Saving does not check the position against a work area; that happens
    // on restoring.
    EXPECT_EQ(TestProfileStore().GetString("SCREEN_POS", "AttriLeft", "", ini), "-50");
    int x = 0, y = 0;
    EXPECT_EQ(
        RestorePosition(SettingsFile{TestProfileStore(), ini}, kSelectMessagePosition, area, x, y),
        0);  // never saved
    EXPECT_EQ(SavePosition(SettingsFile{TestProfileStore(), dir.path() + "/no/dir/p.ini"},
                           kMainWindowPosition, 1, 2),
              0);
    ASSERT_EQ(SavePosition(SettingsFile{TestProfileStore(), ini}, kSelectMessagePosition, 3, 4), 1);
    // Pins the key names as they stand in the file, since a position stored under another name
    // would not be found again.
    EXPECT_EQ(TestProfileStore().GetString("SCREEN_POS", "MsgSetLisgLeft", "", ini), "3");
    EXPECT_EQ(TestProfileStore().GetString("SCREEN_POS", "MsgSetListTop", "", ini), "4");
}

}  // namespace

#include "tests/support/alloc_fault.h"

namespace {

TEST(HistoryMemory, EveryFailedAllocationKeepsAPrefixAndAWholeFile) {
    TempDir dir;
    const std::string ini = dir.Write("h.ini", "[H]\nr_1=\"a\"\nr_2=\"b\"\nr_3=\"c\"\n");
    const std::vector<std::string> all = {"a", "b", "c"};
    ProfileStore store(CODEPAGE_WINDOWS_1252);
    // Store and file description are built before the allocations are made to fail, so the
    // failures hit the history functions alone.
    const SettingsFile file{store, ini};
    VectorHistoryList combo;
    alloc_fault::ForEachAllocation(
        [&] { LoadHistory("H", combo, 5, file); },
        [&](bool failed) {
            // A load that breaks off keeps what it had read, in order: nothing, then a, then a and
            // b. A gap or a half-built entry would fail the comparison.
            ASSERT_LE(combo.items.size(), all.size());
            EXPECT_TRUE(std::equal(combo.items.begin(), combo.items.end(), all.begin()));
            if (!failed) {
                EXPECT_EQ(combo.items, all);
            }
        });
    combo.editText = "b";
    alloc_fault::ForEachAllocation([&] { SaveHistory("H", combo, 5, file); },
                                   [&](bool) {
                                       // Each key holds its old or its new entry.
                                       const std::string r1 = store.GetString("H", "r_1", "", ini);
                                       EXPECT_TRUE(r1 == "a" || r1 == "b") << r1;
                                       // Moving "b" to the front turns a, b, c into b, a, c. The
                                       // third entry is the same before and after, so it must be
                                       // "c" at whatever point a save breaks off.
                                       EXPECT_EQ(store.GetString("H", "r_3", "", ini), "c");
                                   });
    // The repeated saves work on the same file, and saving "b" once more when it is already first
    // changes nothing, so the end result is that of a single save.
    EXPECT_EQ(store.GetString("H", "r_1", "", ini), "b");
    EXPECT_EQ(store.GetString("H", "r_2", "", ini), "a");
}

}  // namespace

namespace {

// The desktop program's store works on the application state itself: what it
// loads is in State(), what the windows change there is what it saves, and a
// saved position counts only inside the work area it is given.
TEST_F(Settings, TheStoreLoadsAndSavesTheApplicationStateItself) {
    WriteIni(
        "[DISP_DATA]\ng_swr=2\ng_logout=1\n[ACTCOL_DISPDATA]\nactcol_fdisp2=1\n"
        "[SCREEN_POS]\nDefSetLeft=100\nDefSetTop=200\n");
    CVexorinAppState* app = App();
    std::optional<WorkArea> area;
    // The store asks for the work area through this function, which refers to the local variable.
    // Assigning `area` further down therefore takes effect at the next RestorePosition.
    ProfileSettingsStore store(*app, [&area] { return area; });
    SessionState& state = store.State();
    // The same address, not an equal copy: a change made through `state` is a change to the
    // application state.
    EXPECT_EQ(&state, static_cast<SessionState*>(app));
    store.LoadSettings(state);
    EXPECT_EQ(state.definitionSource, 2);
    EXPECT_EQ(state.log.output, 1);
    // Column 2 is the only one shown, so it gets the first index after the fixed columns.
    EXPECT_EQ(state.actionColumns[2].columnIndex, kFixedColumns);

    state.definitionSource = 1;
    state.fixedColumnWidths[4] = 77;
    state.statusBarShown = 0;
    state.mainLeft = 12;
    store.SaveSettings(state);
    // With false the bars are written but the main window's position is not, so MainLeft stays
    // absent until the call with true.
    store.SaveWindowState(state, false);
    EXPECT_EQ(TestProfileStore().GetString("DISP_DATA", "g_swr", "", Ini()), "1");
    EXPECT_EQ(TestProfileStore().GetString("DISP_DATA", "outwidth05", "", Ini()), "77");
    EXPECT_EQ(TestProfileStore().GetString("SCREEN_POS", "QELTStatusBar", "", Ini()), "0");
    EXPECT_EQ(TestProfileStore().GetString("SCREEN_POS", "MainLeft", "", Ini()), "");
    store.SaveWindowState(state, true);
    EXPECT_EQ(TestProfileStore().GetString("SCREEN_POS", "MainLeft", "", Ini()), "12");

    int x = -1, y = -1;
    EXPECT_FALSE(store.RestorePosition("DefSetLeft", "DefSetTop", x, y));  // no screen
    area = WorkArea{0, 0, 1920, 1080};
    EXPECT_TRUE(store.RestorePosition("DefSetLeft", "DefSetTop", x, y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    // The saved x is 100 and the far edge is excluded, so a right edge of 100 is just too small.
    area = WorkArea{0, 0, 100, 1080};
    EXPECT_FALSE(store.RestorePosition("DefSetLeft", "DefSetTop", x, y));
}

}  // namespace
