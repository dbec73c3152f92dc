// read --source KIND FILE [source options]: the messages a reader reads, one
// MESSAGE-JSON per line, written as the reader hands them out.
#include <algorithm>
#include <cstdio>
#include <thread>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "report/message_json.h"
#include "cli/source_reading.h"
#include "sources/message_stream.h"
#include "sources/parallel_lines.h"

namespace {

constexpr std::size_t kBatch = 512;
constexpr std::size_t kOutputChunk = 1 << 16;
// Threads that parse and write a line-based file: a few keep the writing
// thread busy.
constexpr unsigned kReadThreads = 8;

}  // namespace

int RunRead(const CliContext& cli, const Args& args) {
    Args rest;
    // --json is the only output form; it is taken for symmetry with check.
    for (const std::string& a : args) {
        if (a != "--json") rest.push_back(a);
    }
    SourceRequest request;
    std::string error;
    if (!TakeSourceOptions(cli.text, rest, request, error)) {
        return UsageError("read: " + error);
    }
    if (!rest.empty()) {
        return UsageError("read: unexpected argument '" + rest.front() + "'");
    }
    // A line-based file is parsed and written out as JSON on worker threads;
    // this one only cuts the file into lines and writes the pieces in order.
    // The output is the same bytes as on one thread.
    request.readThreads = std::min(kReadThreads, std::max(1u, std::thread::hardware_concurrency()));
    MessageSink& sink = cli.sink;
    OpenedSource source;
    if (int status = OpenSourceRequest(request, source, sink); status != EXIT_OK) {
        return status;
    }
    // The messages are written as they are read, so memory stays the same
    // whatever the size of the source; the reader's messages follow the
    // output, once the reading has ended.
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    std::string out;
    out.reserve(kOutputChunk + 32 * 1024);
    bool writeFailed = false;
    auto flush = [&] {
        if (!out.empty() && std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) {
            writeFailed = true;
        }
        out.clear();
    };
    if (auto* lines = dynamic_cast<ParallelLineStream*>(source.stream.get())) {
        lines->SetRender([&text = cli.text](std::unique_ptr<CCheckMessage>& message,
                                            std::string& to, std::vector<int>&, unsigned) {
            AppendMessageJsonLine(to, text, *message);
        });
        std::string piece;
        std::vector<int> none;
        while (!writeFailed && lines->NextRendered(piece, none)) {
            if (std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size()) {
                writeFailed = true;
            }
        }
    }
    while (!writeFailed && source.stream->Next(batch, kBatch)) {
        for (const auto& message : batch) {
            AppendMessageJsonLine(out, cli.text, *message);
            if (out.size() >= kOutputChunk) {
                flush();
            }
        }
    }
    flush();
    if (!FlushStdout("read") || writeFailed) {
        return EXIT_LOAD;
    }
    return FinishSource(*source.stream, cli.text, sink);
}
