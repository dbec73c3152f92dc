// The table of source kinds: the checks of a request and the names of the
// kinds that take an option.
#include "sources/source_kinds.h"

#include <gtest/gtest.h>

#include <string>

#include "sources/source_strings.h"
#include "tests/support/run_process.h"

namespace {

// The checks of the Read Messages dialog, as the table makes them for every
// kind: a label asked for, a file given and existing (its blanks trimmed),
// standard input for JSON lines, nothing for this machine's journal.
TEST(SourceKinds, RequestsAreCheckedAsTheDialogChecksThem) {
    TempDir dir;
    const std::string file = dir.Write("f.log", "x\n");
    struct Case {
        const char* kind;
        std::string file;
        bool addLabel;
        std::string label;
        int refused;  // string id, 0: accepted
        std::string checkedFile;
    } cases[] = {
        {"syslog", file, false, "", 0, file},
        {"syslog", "  " + file + "\t", false, "", 0, file},
        {"syslog", "", false, "", IDS_SPECIFY_FILE, ""},
        {"syslog", "   ", false, "", IDS_FILE_NOT_EXIST, ""},
        {"syslog", dir.path() + "/missing", false, "", IDS_FILE_NOT_EXIST, ""},
        {"monlog", file, true, "", IDS_SPECIFY_LABEL, ""},
        {"monlog", "", true, "L", IDS_SPECIFY_FILE, ""},
        {"monlog", file, true, "L", 0, file},
        {"evtx", " " + dir.path(), false, "", 0, dir.path()},
        {"evtx", "", false, "", IDS_SPECIFY_FILE, ""},
        {"jsonl", "-", false, "", 0, "-"},
        {"jsonl", dir.path() + "/missing", false, "", IDS_FILE_NOT_EXIST, ""},
        {"journal", "", false, "", 0, ""},
        {"journal", " ", false, "", 0, ""},
        {"journal", dir.path() + "/missing", false, "", IDS_FILE_NOT_EXIST, ""},
        {"evtlog", "", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " '" + c.file + "'");
        const SourceKind* kind = FindSourceKind(c.kind);
        ASSERT_NE(kind, nullptr);
        MsgSourceRequest request;
        request.file = c.file;
        request.addLabel = c.addLabel;
        request.label = c.label;
        std::optional<SourceRefusal> refusal = CheckSourceRequest(*kind, request);
        EXPECT_EQ(refusal ? refusal->stringId : 0, c.refused);
        if (!refusal) {
            EXPECT_EQ(request.file, c.checkedFile);
            EXPECT_NE(kind->open(request), nullptr);
        }
    }
}

TEST(SourceKinds, NamesOfTheKindsThatTakeAnOption) {
    EXPECT_EQ(SourceKindNames(0),
              "evtcsv, syslog, monlog, msgfind, evhistcsv, evtlog, evtx, journal or jsonl");
    EXPECT_EQ(SourceKindNames(SOURCE_OPTION_LOG_KIND), "evtcsv or evtx");
    EXPECT_EQ(SourceKindNames(SOURCE_OPTION_LABEL), "monlog");
    EXPECT_EQ(SourceKindNames(SOURCE_OPTION_ENCODING), "evtcsv, syslog, monlog, msgfind or evhistcsv");
    EXPECT_EQ(FindSourceKind("nope"), nullptr);
}

}  // namespace
