#include "tabletools/table_checker.h"

#include "sources/message_stream.h"
#include "tabletools/line_outcome.h"

MsgAnswer OnceMessageSink::Show(const MessageRequest& request) {
    if (shown_.insert(request.text + '\n' + request.details).second) {
        return next_.Show(request);
    }
    return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}

TableChecker::TableChecker(const DefinitionTable* table, MessageSink& sink)
    : table_(table), sink_(sink), defnums_(MonitorLineNumbers(table)) {}

void TableChecker::Check(const CCheckMessage& message, std::vector<LineResult>& results) {
    results.assign(defnums_.size(), LineResult{});
    MatchDefinitions(message, table_, results, sink_);
}

void TableChecker::Check(const std::vector<std::unique_ptr<CCheckMessage>>& batch,
                         std::vector<std::vector<LineResult>>& results) {
    results.resize(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Check(*batch[i], results[i]);
    }
}

void CheckStream(MessageStream& stream, const std::vector<TableChecker*>& checkers,
                 CheckVisitor& visitor, std::size_t batchSize) {
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    std::vector<std::vector<std::vector<LineResult>>> results(checkers.size());
    std::vector<const std::vector<LineResult>*> row(checkers.size());
    while (stream.Next(batch, batchSize == 0 ? 1 : batchSize)) {
        for (std::size_t t = 0; t < checkers.size(); ++t) {
            checkers[t]->Check(batch, results[t]);
        }
        for (std::size_t i = 0; i < batch.size(); ++i) {
            for (std::size_t t = 0; t < checkers.size(); ++t) row[t] = &results[t][i];
            visitor.Visit(*batch[i], row);
        }
    }
}
