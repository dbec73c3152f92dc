// The SyslogReader takes any file content; the date of every line is read
// straight from its fields exactly as the locale's parser reads the text
// made of them; and its lines parsed (and written out) on worker threads
// give what the reading on one thread gives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_source_support.h"
#include "sources/syslog_reader.h"
#include "tests/support/test_text.h"

namespace {

// Every message (number, text, host, time) and notice of a stream, and how
// it ended.
std::string Streamed(MessageStream& stream, std::size_t max) {
    // The whole reading becomes one string, so two readings are compared with a single !=, and the
    // batch size must leave no trace in it.
    std::string out;
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    while (stream.Next(batch, max)) {
        for (const auto& m : batch) {
            out += std::to_string(m->m_index) + '\n' + m->m_message + '\n' + m->m_host.Name() +
                   '\n' + m->m_occurred.Text() + '\n';
        }
    }
    // Notices, Discarded and Skipped are asked for only once Next has returned false, when the
    // stream has been read to its end.
    for (const ReadNotice& n : stream.Notices()) {
        out += std::to_string(n.stringId) + ':' + std::string(n.Insert()) + '\n';
    }
    out += stream.Discarded() ? "discarded " : "kept ";
    out += std::to_string(stream.Skipped());
    return out;
}

// The same written by the workers as they parse.
std::string Rendered(ParallelLineStream& stream) {
    // The text must match what Streamed writes byte for byte; a change to the format in one needs
    // the same change in the other. The callback captures nothing and writes only to the out it is
    // given, so the workers share no state through it.
    stream.SetRender([](std::unique_ptr<CCheckMessage>& message, std::string& out,
                        std::vector<int>&, unsigned) {
        const CCheckMessage& m = *message;
        out += std::to_string(m.m_index) + '\n' + m.m_message + '\n' + m.m_host.Name() + '\n' +
               m.m_occurred.Text() + '\n';
    });
    std::string out, piece;
    std::vector<int> none;
    while (stream.NextRendered(piece, none)) out += piece;
    for (const ReadNotice& n : stream.Notices()) {
        out += std::to_string(n.stringId) + ':' + std::string(n.Insert()) + '\n';
    }
    out += stream.Discarded() ? "discarded " : "kept ";
    out += std::to_string(stream.Skipped());
    return out;
}

// Opens its own file over the same bytes on each call, so no reading depends on where another
// stopped. The caller must pass at least two bytes, since the first one is only a selector.
std::string ReadWith(const uint8_t* data, size_t size, const TextContext& context, unsigned threads,
                     bool render = false) {
    std::FILE* file = ::fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
    if (file == nullptr) return "";
    SyslogReader reader(context, "fuzz.log");
    reader.SetReadThreads(threads);
    SourceOpen open = reader.OpenFrom(file);
    // Null when there is no stream or it is of another type. The choice below tests for no stream
    // first, then falls back to Streamed if rendering is not possible. The batch size comes from
    // the first byte: 0x20 gives 1 + 8 % 7 = 2.
    auto* lines = dynamic_cast<ParallelLineStream*>(open.stream.get());
    std::string out = !open.stream         ? "none"
                      : render && lines    ? Rendered(*lines)
                                           : Streamed(*open.stream, 1 + (data[0] >> 2) % 7);
    // The stream is destroyed before the file is closed, so that nothing can still be reading from
    // it.
    open.stream.reset();
    std::fclose(file);
    return out;
}

// Compares the two date readings line by line; lines that do not split into syslog fields are
// passed over.
void CheckDates(std::string_view text, int languageMode, int codePage) {
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        const std::string_view line = text.substr(0, feed);
        // The last line has no feed. Without the npos case, feed + 1 would wrap to 0 and the same
        // line would be read forever.
        text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
        const std::optional<SyslogLineFields> fields = SplitSyslogLine(line, codePage);
        if (!fields) continue;
        COccurredTime straight;
        COccurredTime parsed;
        TextContext context = MakeTextContext(
            languageMode == 1 ? UiLanguage::Japanese : UiLanguage::English, codePage);
        context.dateOrder = DateOrder::MonthDayYear;
        const bool a = ParseSyslogTime(*fields, context, straight);
        const bool b = parsed.Parse(SyslogDateText(*fields, languageMode), 0, context) != 0;
        // The texts are compared only when both ways accept the date; two refusals count as
        // agreement whatever the objects then hold.
        if (a != b || (a && straight.Text() != parsed.Text())) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSource source = OpenFuzzSource(data, size);
    // Also the case for inputs under two bytes, which keeps size - 1 below from reaching zero or
    // wrapping.
    if (source.file == nullptr) {
        return 0;
    }
    SyslogReader reader(source.context, "fuzz.log");
    CheckFuzzRead(reader, source, data, size);
    std::fclose(source.file);
    CheckDates(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
               source.languageMode, source.context.codePage);
    // The reading on one thread is the reference: three threads delivering messages and two
    // threads delivering rendered text must both reproduce it.
    const std::string one = ReadWith(data, size, source.context, 1);
    if (ReadWith(data, size, source.context, 3) != one ||
        ReadWith(data, size, source.context, 2, true) != one) {
        __builtin_trap();
    }
    return 0;
}
