// What the file readers share: opening the file, reading it line by line
// with the common end (a read error discards the source), and the reader
// base that opens a path or a file already open.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "sources/msg_reader.h"
#include "sources/parallel_lines.h"
#include "sources/read_line.h"
#include "sources/record_stream.h"
#include "sources/source_encoding.h"

// A record source over the lines of a file.
class FileRecordSource : public RecordSource {
public:
    // Takes over closing the file.
    void Own(FilePtr file) { owned_ = std::move(file); }

protected:
    // Lines are cut keeping the double-byte characters of `codePage` whole.
    FileRecordSource(std::FILE* file, int codePage) : lines_(file, codePage) {}

    // The next line (valid until the next call); false at the end of the
    // file or on a read error. The first line longer than a reader takes
    // adds a notice naming it.
    bool NextLine(std::string_view& line, ReadNotices& notices);
    bool ReadFailed() const { return lines_.Failed(); }
    // The number of the line NextLine gave last, counted from 1.
    std::uint64_t LineNumber() const { return lines_.LineNumber(); }
    // The step once NextLine has returned false: Discard after "Failed to
    // read the file." on a read error, End otherwise.
    RecordStep EndOfLines(ReadNotices& notices) const;

private:
    LineReader lines_;
    FilePtr owned_;
    bool toldCut_ = false;
};

// A source of one record a line, each line read by a `Parser` made from the
// text context, with `RecordStep Parse(line, message, notices)`.
template <class Parser>
class LineParserSource final : public FileRecordSource {
public:
    LineParserSource(std::FILE* file, const TextContext& context)
        : FileRecordSource(file, context.codePage), parser_(context) {}

    RecordStep Next(std::unique_ptr<CCheckMessage>& message, ReadNotices& notices) override {
        std::string_view line;
        if (!NextLine(line, notices)) {
            return EndOfLines(notices);
        }
        return parser_.Parse(line, message, notices);
    }

private:
    Parser parser_;
};

// A reader of one kind of file.
class FileMsgReader : public MsgReader {
public:
    // Opens the path; nothing, after "Cannot open the specified file.", for
    // anything that is not a regular file that can be read.
    SourceOpen Open() override;
    // Reads a file already open, which the caller closes after the reading.
    SourceOpen OpenFrom(std::FILE* file);
    SourceRead ReadFrom(std::FILE* file);
    MsgSourceInfo Info() const override;

    const std::string& Path() const { return path_; }
    // The encoding of the file Open reads; the reader sees it converted
    // into the context's code page. Automatic until set.
    void SetEncoding(SourceEncoding encoding) { encoding_ = encoding; }
    // How many threads turn the lines of a file into messages, for a kind
    // whose lines each stand alone (MakeLineParser); 1 (the default) reads on
    // the calling thread. The messages are the same either way.
    void SetReadThreads(unsigned threads) { readThreads_ = threads; }

protected:
    FileMsgReader(const TextContext& context, std::string path, MsgSourceKind kind,
                  MsgTimePrecision precision)
        : MsgReader(context), path_(std::move(path)), kind_(kind), precision_(precision) {}

    virtual std::unique_ptr<FileRecordSource> MakeSource(std::FILE* file) = 0;
    // The parser of one line, for a kind whose every line gives its message
    // (or its skip, or its stop) without the lines before it; null otherwise.
    virtual std::unique_ptr<LineParser> MakeLineParser() const { return nullptr; }
    // With a line parser, what gathers the lines into the records it takes
    // (for a kind whose records run over several lines); null: every line
    // is one.
    virtual std::unique_ptr<RecordCutter> MakeRecordCutter() const { return nullptr; }

private:
    SourceOpen OpenWith(FilePtr owned, std::FILE* file);

    std::string path_;
    MsgSourceKind kind_;
    MsgTimePrecision precision_;
    SourceEncoding encoding_ = SourceEncoding::Automatic;
    unsigned readThreads_ = 1;
};
