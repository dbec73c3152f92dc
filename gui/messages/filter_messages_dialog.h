// Filter Messages: the modal dialog that narrows the messages listed in
// Select Message by date and time, host name and message string. Each filter
// starts again from the whole read-message list.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/locale_time.h"

class CCheckMessage;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class MessageSink;
struct TextContext;
class WindowSettings;
struct ReadMsgList;

// What Select Message keeps between filters: the host and string texts
// (empty: that condition was not used) and the start and end date-times
// (none: not chosen).
struct MessageFilterSettings {
    std::string host;
    std::string text;
    std::optional<CivilTime> start;
    std::optional<CivilTime> end;
};

// The conditions of one filter; a message is kept when it passes every
// condition that is on. Containment is a case-sensitive byte comparison.
struct MessageFilter {
    bool byTime = false;
    CivilTime start;  // both included
    CivilTime end;
    bool byHost = false;
    std::string host;  // contained in the host name (empty for an unknown host)
    bool byText = false;
    std::string text;  // contained in the whole message text
};

bool PassesFilter(const CCheckMessage& message, const MessageFilter& filter);
// The messages of `list` that pass, in list order.
std::vector<CCheckMessage*> FilterMessages(const ReadMsgList& list, const MessageFilter& filter);

class CFilterMsgDlg : public QDialog {
    Q_OBJECT
public:
    // Its message boxes go to `sink` and its texts are worded in `text`,
    // both its creator's; both must outlive the dialog.
    CFilterMsgDlg(WindowSettings& settings, MessageSink& sink, const TextContext& text,
                  std::function<void(int)> showHelp, QWidget* parent = nullptr);

    // Runs the dialog for `list`. On OK rebuilds `shown` from the whole list,
    // updates `values` and returns true; on Cancel changes nothing.
    bool Run(const ReadMsgList& list, std::vector<CCheckMessage*>& shown,
             MessageFilterSettings& values);

public slots:
    void accept() override;

private:
    void Initialise();
    void ApplyEnabling();
    void ShowHelp();

    WindowSettings& settings_;
    MessageSink& sink_;
    const TextContext& context_;
    std::function<void(int)> showHelp_;
    const ReadMsgList* list_ = nullptr;
    std::vector<CCheckMessage*>* shown_ = nullptr;
    MessageFilterSettings* values_ = nullptr;

    QCheckBox* byTime_;  // 3500
    QDateTimeEdit* start_;
    QDateTimeEdit* end_;
    QCheckBox* byHost_;  // 3506
    QComboBox* host_;
    QCheckBox* byText_;  // 3509
    QComboBox* text_;
};
