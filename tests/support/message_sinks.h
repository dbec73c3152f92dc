// The message sinks of the widget tests: one that records every box (with
// the control that had the focus) and answers as told; the Qt-free sinks
// come with it.
#pragma once

#include <QApplication>
#include <QString>
#include <functional>
#include <vector>

#include "platform/message_box.h"
#include "tests/support/plain_message_sinks.h"
#include "tests/support/qt_driver.h"

// Records every message box with the control that had the focus, and gives
// `answer`. Hand it to the window, view or application under test: there is
// no default sink, so a box shown anywhere else is not recorded.
class RecordingSink final : public MessageSink {
public:
    struct Shown {
        int id;
        MsgIcon icon;
        QString focus;  // id of the focused control of the active dialog or window
        MessageRequest request;
    };
    std::vector<Shown> shown;
    MsgAnswer answer = MsgAnswer::Ok;
    // Called for every box after it was recorded.
    std::function<void(const MessageRequest&)> onShow;

    RecordingSink() = default;
    RecordingSink(const RecordingSink&) = delete;
    RecordingSink& operator=(const RecordingSink&) = delete;

    MsgAnswer Show(const MessageRequest& request) override {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr) {
            window = QApplication::activeWindow();
        }
        shown.push_back({request.stringId, request.icon, FocusedControlId(window), request});
        if (onShow) {
            onShow(request);
        }
        return answer;
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const Shown& s : shown) {
            ids.push_back(s.id);
        }
        return ids;
    }
};
