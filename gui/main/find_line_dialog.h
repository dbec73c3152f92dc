// Edit > Find: a small modeless window that finds a line of the table by its
// number, its label or its message text, from the line after the focused
// one on, round past the end. F3 finds the next line with the same text.
#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class CFindLineDlg : public QDialog {
    Q_OBJECT
public:
    // `find` looks for the text and moves the view's focus; false when no
    // line has it.
    explicit CFindLineDlg(std::function<bool(const QString&)> find, QWidget* parent = nullptr);

    // Shows the window with its last text selected and makes it active.
    void ShowWindow();
    QString Text() const;
    QLineEdit* Edit() const { return edit_; }

public slots:
    void FindNext();

private:
    std::function<bool(const QString&)> find_;
    QLineEdit* edit_ = nullptr;
    QPushButton* next_ = nullptr;
};
