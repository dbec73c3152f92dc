// Every line-based kind of the kinds table cut into pieces and parsed on
// worker threads gives what its reading on one thread gives: the same
// messages (number and every attribute), notices, skips and end, handed out
// in batches and rendered on the workers. The first byte chooses language
// and code page, the second the kind and how often the rest is repeated (so
// that a small input makes a file of many pieces), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_source_support.h"
#include "sources/jsonl_reader.h"
#include "sources/parallel_lines.h"
#include "sources/source_kinds.h"

namespace {

struct FuzzKind {
    const char* name;
    bool label;
};

constexpr FuzzKind kKinds[] = {
    {"syslog", false}, {"monlog", false}, {"monlog", true},   {"evhistcsv", false},
    {"jsonl", false},  {"evtcsv", false}, {"msgfind", false},
};

void Show(const CCheckMessage& m, std::string& out) {
    out += std::to_string(m.m_index) + '\n' + m.m_message + '\n' + m.m_label + '\n' + m.m_text +
           '\n' + std::to_string(m.m_errorType.Kind()) + '\n' + m.m_host.Name() + '\n' +
           m.m_eventType.Text() + '\n' + m.m_occurred.Text() + '\n' +
           std::to_string(m.m_messageType.Code()) + '\n' + std::to_string(m.m_displayMode.Code()) +
           '\n' + std::to_string(m.m_messageNumber.Code()) + '\n';
}

void End(const MessageStream& stream, std::string& out) {
    for (const ReadNotice& n : stream.Notices()) {
        out += std::to_string(n.stringId) + ':' + std::string(n.Insert()) + '\n';
    }
    out += stream.Discarded() ? "discarded " : "kept ";
    out += std::to_string(stream.Skipped()) + ' ' + std::to_string(stream.Count());
}

std::string ReadWith(const FuzzKind& kind, const std::string& content, const TextContext& context,
                     unsigned threads, std::size_t max, bool render) {
    const SourceKind* table = FindSourceKind(kind.name);
    if (table == nullptr) __builtin_trap();
    MsgSourceRequest request;
    request.file = "-";  // opened below from memory
    request.context = context;
    request.readThreads = threads;
    request.addLabel = kind.label;
    request.label = "APL";
    request.errorType = "ERROR";
    std::unique_ptr<MsgReader> reader = table->open(request);
    std::FILE* file = ::fmemopen(const_cast<char*>(content.data()), content.size(), "rb");
    if (file == nullptr) return "none";
    SourceOpen open;
    if (auto* lines = dynamic_cast<FileMsgReader*>(reader.get())) {
        open = lines->OpenFrom(file);
    } else if (auto* json = dynamic_cast<JsonlReader*>(reader.get())) {
        open = json->OpenFrom(file);
    } else {
        __builtin_trap();
    }
    if (!open.stream) {
        std::fclose(file);
        return "none";
    }
    auto* lines = dynamic_cast<ParallelLineStream*>(open.stream.get());
    if ((lines != nullptr) != (threads > 1)) __builtin_trap();
    std::string out;
    if (render && lines != nullptr) {
        lines->SetRender([](std::unique_ptr<CCheckMessage>& message, std::string& to,
                            std::vector<int>&, unsigned) { Show(*message, to); });
        std::string piece;
        std::vector<int> none;
        while (lines->NextRendered(piece, none)) out += piece;
    } else {
        std::vector<std::unique_ptr<CCheckMessage>> batch;
        while (open.stream->Next(batch, max)) {
            for (const auto& m : batch) Show(*m, out);
        }
    }
    End(*open.stream, out);
    open.stream.reset();
    std::fclose(file);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    FuzzSource source = OpenFuzzSource(data, size);  // language and code page
    if (source.file == nullptr) return 0;
    std::fclose(source.file);
    const FuzzKind& kind = kKinds[data[1] % std::size(kKinds)];
    const std::size_t repeat = 1 + (data[1] / std::size(kKinds)) % 24;
    const std::string once(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::string content;
    content.reserve(once.size() * repeat);
    for (std::size_t i = 0; i < repeat; ++i) content += once;

    const std::string one = ReadWith(kind, content, source.context, 1, 64, false);
    const std::size_t max = 1 + (data[0] >> 2) % 7;
    if (ReadWith(kind, content, source.context, 3, max, false) != one ||
        ReadWith(kind, content, source.context, 2, 0, true) != one) {
        __builtin_trap();
    }
    return 0;
}
