// The attribute list of a message: two columns "Item" and "Description" and
// nine rows (label, error type, text, occurred time, host, monitored event
// type, display mode, message type, message number).
#pragma once

#include <QTableWidget>

#include "platform/text_context.h"

class CCheckMessage;

class CAttributeList : public QTableWidget {
    Q_OBJECT
public:
    enum Row {
        kLabel,
        kErrorType,
        kText,
        kOccurred,
        kHost,
        kEventType,
        kDisplayMode,
        kMessageType,
        kMessageNumber,
        kRowCount
    };

    // Worded in `text`, the creator's text context.
    explicit CAttributeList(const TextContext& text, QWidget* parent = nullptr);
    // With `lineNumberRow`, a row "Line #" comes first (the message's
    // position in the list it was read into, from 1), and the nine rows
    // follow it.
    CAttributeList(const TextContext& text, bool lineNumberRow, QWidget* parent);

    // Fills the Description column from the message; null empties it.
    void ShowMessage(const CCheckMessage* message);
    // The Description text of a row counted from the top of the list.
    QString Description(int row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    const TextContext& text_;
    int first_ = 0;  // the row of the label: 1 below a "Line #" row
};
