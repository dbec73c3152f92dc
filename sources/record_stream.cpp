/*
 * Fills a batch from the source until it holds `max` messages or a step ends the reading, with the
 * released source marking that end.
 */
#include "sources/record_stream.h"

#include <new>

#include "sources/source_strings.h"

bool RecordStream::Next(std::vector<std::unique_ptr<CCheckMessage>>& batch, std::size_t max) {
    batch.clear();
    while (source_ && batch.size() < max) {
        RecordStep step = RecordStep::End;
        try {
            std::unique_ptr<CCheckMessage> message;
            step = source_->Next(message, notices_);
            if (step == RecordStep::Message) {
                if (!source_->KeepsIndex()) message->m_index = static_cast<int>(count_);
                batch.push_back(std::move(message));
                ++count_;
                continue;
            }
        } catch (const std::bad_alloc&) {
            notices_.Add(IDS_OUT_OF_MEMORY);
            step = RecordStep::Stop;
        }
        if (step == RecordStep::Skip) {
            ++skipped_;
            continue;
        }
        discarded_ = step == RecordStep::Discard;
        // Running out of memory arrives here as Stop, so messages already in the batch are still
        // returned; the next call finds no source and gives false.
        source_.reset();
    }
    return !batch.empty();
}
