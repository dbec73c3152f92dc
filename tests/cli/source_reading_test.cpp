// Reading a source for the command line: running out of memory part way is
// a failure of the command, whatever was read before it.
#include "cli/source_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commands.h"
#include "sources/message_stream.h"
#include "sources/source_strings.h"
#include "tests/support/alloc_fault.h"
#include "tests/support/plain_message_sinks.h"
#include "tests/support/run_process.h"

namespace {

// Next returns false both at the end of the source and on a failure, so the loop alone cannot tell
// them apart; FinishSource has to.
TEST(SourceReading, RunningOutOfMemoryPartWayFailsTheSource) {
    TempDir dir;
    SourceRequest request;
    request.kind = "syslog";
    request.file = dir.Write("messages", "Dec 21 10:15:30 h one\nDec 21 10:15:31 h two\n"
                                         "Dec 21 10:15:32 h three\n");
    QuietSink sink;
    OpenedSource source;
    ASSERT_EQ(OpenSourceRequest(request, source, sink), EXIT_OK);
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    // One message is read before allocations start to fail, so the source has given something by
    // the time it breaks.
    ASSERT_TRUE(source.stream->Next(batch, 1));
    alloc_fault::FailAfter(0);
    while (source.stream->Next(batch, 1)) {
    }
    // The result is kept and the fault switched off before the next assertion, since gtest may
    // allocate memory itself.
    const bool failed = alloc_fault::Triggered();
    alloc_fault::Disarm();
    ASSERT_TRUE(failed);
    EXPECT_GE(source.stream->Count(), 1u);
    EXPECT_EQ(FinishSource(*source.stream, request.context, sink), EXIT_LOAD);
}

// The counterpart of the test above: the same calls without the fault end in EXIT_OK, so EXIT_LOAD
// there comes from the lack of memory.
TEST(SourceReading, TheSameSourceReadWholeSucceeds) {
    TempDir dir;
    SourceRequest request;
    request.kind = "syslog";
    request.file = dir.Write("messages", "Dec 21 10:15:30 h one\n");
    QuietSink sink;
    OpenedSource source;
    ASSERT_EQ(OpenSourceRequest(request, source, sink), EXIT_OK);
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    while (source.stream->Next(batch, 1)) {
    }
    EXPECT_EQ(FinishSource(*source.stream, request.context, sink), EXIT_OK);
}

}  // namespace
