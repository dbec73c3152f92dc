// The message sinks of the tests that need no Qt (core tests, benchmarks,
// fuzz targets): one that collects what would be shown and answers as told,
// and one that shows nothing. The widget tests' sinks are in message_sinks.h.
#pragma once

#include <string>
#include <vector>

#include "platform/message_box.h"

// Keeps every request (and its string id and text apart, in order) and gives
// `answer`. Hand it to the code under test.
class CollectingSink final : public MessageSink {
public:
    std::vector<int> ids;
    std::vector<std::string> texts;
    std::vector<MessageRequest> requests;
    MsgAnswer answer = MsgAnswer::Ok;

    MsgAnswer Show(const MessageRequest& request) override {
        ids.push_back(request.stringId);
        texts.push_back(request.text);
        requests.push_back(request);
        return answer;
    }
};

// Shows nothing and answers OK.
class QuietSink final : public MessageSink {
public:
    MsgAnswer Show(const MessageRequest&) override { return MsgAnswer::Ok; }
};
