#include "gui/main/status_bar.h"

#include <QLabel>
#include <QPainter>

#include "gui/common/ui_text.h"
#include "gui/main/artwork.h"

CLogoStatusBar::CLogoStatusBar(QWidget* parent) : QStatusBar(parent), logo_(LogoPixmap()) {
    setObjectName(QStringLiteral("59393"));  // 0xE801, the framework's status bar id
    // The idle text stands in the message line while no prompt is shown.
    idle_ = new QLabel(ResQString(57345), this);
    idle_->setObjectName(QStringLiteral("57345"));
    addWidget(idle_, 1);
    verdict_ = new QLabel(this);
    verdict_->setObjectName(QStringLiteral("verdict"));
    verdict_->hide();
    addWidget(verdict_, 1);
    // The logo pane: no borders, the width of the image less five pixels,
    // the logo painted over it.
    logoPane_ = new QWidget(this);
    logoPane_->setObjectName(QStringLiteral("59140"));
    logoPane_->setFixedWidth(kImageWidth - 5);
    logoPane_->setMinimumHeight(kImageHeight);
    addPermanentWidget(logoPane_);
    setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
}

void CLogoStatusBar::SetVerdict(const QString& text) {
    verdict_->setText(text);
    verdict_->setVisible(!text.isEmpty());
    idle_->setVisible(text.isEmpty());
}

QRect CLogoStatusBar::LogoRect() const {
    if (logoPane_ == nullptr || !logoPane_->isVisible() || logoPane_->width() <= 0) {
        return QRect();
    }
    const QRect pane = logoPane_->geometry();
    const int top = pane.height() > kImageHeight ? (pane.height() - kImageHeight) / 2 + 1 : 1;
    // The image is cut where the bar ends.
    const int width = std::min(kImageWidth, this->width() - pane.x());
    if (width <= 0) {
        return QRect();
    }
    return QRect(pane.x(), pane.y() + top, width, kImageHeight);
}

void CLogoStatusBar::paintEvent(QPaintEvent* event) {
    QStatusBar::paintEvent(event);
    const QRect target = LogoRect();
    if (target.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), logo_, QRect(0, 0, target.width(), kImageHeight));
}
