// The attribute list of a message: two columns "Item" and "Description" and
// nine rows (label, error type, text, occurred time, host, monitored event
// type, display mode, message type, message number).
#pragma once

#include <QTableWidget>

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

    explicit CAttributeList(QWidget* parent = nullptr);

    // Fills the Description column from the message; null empties it.
    void ShowMessage(const CCheckMessage* message);
    QString Description(int row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
