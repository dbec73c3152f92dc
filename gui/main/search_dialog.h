// The Search window: steps through the lines that the last check marked as
// matched or possibly matched, moving the view's focused cell to each. It is
// modeless, created on first use and hidden (not destroyed) by Cancel.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "session/line_search.h"

class MessageSink;
struct TextContext;
class QButtonGroup;
class QPushButton;
class QRadioButton;

class CSearchDlg : public QDialog {
    Q_OBJECT
public:
    // What the window needs of the view: the result table (one entry per
    // row), the list's selection mark (-1 for none), and the move of the
    // focused cell to a found row.
    struct Services {
        std::function<const std::vector<LineResult>*()> results;
        std::function<int()> selectionMark;
        std::function<void(int row)> selectRow;
        std::function<void(int context)> showHelp;
    };

    // Its message boxes go to `sink` and its texts are worded in `text`,
    // both its creator's; both must outlive the window.
    CSearchDlg(Services services, MessageSink& sink, const TextContext& text,
               QWidget* parent = nullptr);

    // Shows the window with fresh choices ("Top", "Forward", nothing found
    // yet) and makes it the active window.
    void ShowWindow();
    // After a check or a load: the start choice goes back to "Top".
    void ResultsChanged();
    // The choices as the window holds them.
    const LineSearchChoices& Choices() const { return choices_; }

public slots:
    void Find();

private:
    void ReadChoices();
    void ShowChoices();

    Services services_;
    MessageSink& sink_;
    const TextContext& text_;
    LineSearchChoices choices_;
    QButtonGroup* start_;
    QButtonGroup* direction_;
    QRadioButton* top_;
    QPushButton* find_;
};
