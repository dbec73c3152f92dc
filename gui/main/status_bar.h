// The status bar of the main window: the message line (command prompts, else
// the idle text) and, at its right end, a pane with the program's logo.
#pragma once

#include <QPixmap>
#include <QStatusBar>

class QLabel;

class CLogoStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit CLogoStatusBar(QWidget* parent = nullptr);

    static constexpr int kImageHeight = 20;
    static constexpr int kImageWidth = 125;

    QWidget* LogoPane() const { return logoPane_; }
    QLabel* IdleLabel() const { return idle_; }
    // The verdict of the last check stands where the idle text was; an
    // empty text brings the idle text back.
    void SetVerdict(const QString& text);
    QLabel* VerdictLabel() const { return verdict_; }
    // Where the logo is drawn, in the bar's coordinates; empty when the pane
    // has no width.
    QRect LogoRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap logo_;
    QWidget* logoPane_ = nullptr;
    QLabel* idle_ = nullptr;
    QLabel* verdict_ = nullptr;
};
