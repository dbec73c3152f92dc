#include "sources/event_log_source.h"

namespace {

class UnavailableEventLogReader final : public MsgReader {
public:
    explicit UnavailableEventLogReader(MessageSink& sink) : sink_(sink) {}
    std::unique_ptr<ReadMsgList> Read() override {
        ShowMessage(sink_, IDS_EVENTLOG_UNAVAILABLE, MsgIcon::Information);
        return nullptr;
    }

private:
    MessageSink& sink_;
};

}  // namespace

std::unique_ptr<MsgReader> MakeEventLogReader(const std::string& /*keyName*/,
                                              const std::string& /*displayName*/,
                                              MessageSink& sink) {
    return std::make_unique<UnavailableEventLogReader>(sink);
}
