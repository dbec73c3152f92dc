/*
 * Opens a source file, has it converted into the context's code page and turns it into a stream of
 * messages, or into a notice saying why there is none. Open passes the converted file on as owner
 * and raw pointer, while OpenFrom passes no owner, so that file stays the caller's to close. Both
 * meet in OpenWith, which picks a parallel stream or one that reads record by record. In the
 * latter, sources draw lines through NextLine, and EndOfLines tells a read error from a plain end.
 */
#include "sources/file_source.h"

#include <charconv>
#include <new>

#include "platform/codepage.h"
#include "sources/source_strings.h"

bool FileRecordSource::NextLine(std::string_view& line, ReadNotices& notices) {
    if (!lines_.Next(line)) {
        return false;
    }
    if (lines_.Cut() && !toldCut_) {
        toldCut_ = true;
        char number[24];
        // A 64-bit number has at most 20 digits, so the buffer cannot run out.
        auto [end, ec] = std::to_chars(number, number + sizeof number, lines_.LineNumber());
        (void)ec;
        notices.Add(IDS_LINE_TOO_LONG,
                    std::string_view(number, static_cast<std::size_t>(end - number)));
    }
    return true;
}

RecordStep FileRecordSource::EndOfLines(ReadNotices& notices) const {
    if (lines_.Failed()) {
        notices.Add(IDS_READ_FAILED);
        return RecordStep::Discard;
    }
    return RecordStep::End;
}

SourceOpen FileMsgReader::Open() {
    FilePtr file = OpenSourceFile(path_);
    if (!file) {
        SourceOpen open;
        open.notices.Add(IDS_CANNOT_OPEN_FILE);
        return open;
    }
    try {
        file = OpenConverted(std::move(file), encoding_, Context().codePage);
    } catch (const std::bad_alloc&) {
        SourceOpen open;
        open.notices.Add(IDS_OUT_OF_MEMORY);
        return open;
    }
    if (!file) {
        SourceOpen open;
        open.notices.Add(IDS_READ_FAILED);
        return open;
    }
    // Taken before the move: arguments are evaluated in no fixed order, so file.get() inside the
    // call could already give null.
    std::FILE* raw = file.get();
    return OpenWith(std::move(file), raw);
}

SourceOpen FileMsgReader::OpenFrom(std::FILE* file) { return OpenWith(nullptr, file); }

SourceRead FileMsgReader::ReadFrom(std::FILE* file) { return ReadWhole(OpenFrom(file), *this); }

SourceOpen FileMsgReader::OpenWith(FilePtr owned, std::FILE* file) {
    SourceOpen open;
    try {
        if (readThreads_ > 1) {
            // A kind without a line parser falls through to the sequential source, however many
            // threads were asked for.
            if (std::unique_ptr<LineParser> parser = MakeLineParser()) {
                open.stream = std::make_unique<ParallelLineStream>(
                    file, Context().codePage, std::move(owned), std::move(parser), readThreads_,
                    MakeRecordCutter());
                return open;
            }
        }
        std::unique_ptr<FileRecordSource> source = MakeSource(file);
        source->Own(std::move(owned));
        open.stream = std::make_unique<RecordStream>(std::move(source));
    } catch (const std::bad_alloc&) {
        open.stream.reset();
        open.notices.Add(IDS_OUT_OF_MEMORY);
    }
    return open;
}

MsgSourceInfo FileMsgReader::Info() const {
    return MsgSourceInfo{kind_, FileNameOfPath(path_), precision_};
}
