/*
 * Builds and drives the shared parts of a modeless message window: the attribute list, the
 * buttons, the verdict line and the common steps of a check. A derived class calls
 * MakeAttributeArea in its constructor, keeps record_ current and calls RefreshAttributes after
 * changing it. Its OnCheck runs on the Check button and calls CompareRecord, which works through
 * the optional callbacks in steps_ and shows the verdict. Cancel hides the window, so the record
 * and the controls live on until it is shown again.
 */
#include "gui/messages/message_settings_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/common/attribute_list.h"
#include "gui/common/ui_text.h"
#include "gui/common/window_placement.h"
#include "gui/messages/set_event_attributes_dialog.h"

CMessageSettingsWindow::CMessageSettingsWindow(const char* id, int helpContext, CheckSteps steps,
                                               WindowSettings& settings, MessageSink& sink,
                                               const TextContext& text)
    : QDialog(nullptr),
      settings_(settings),
      sink_(sink),
      text_(text),
      steps_(std::move(steps)),
      helpContext_(helpContext) {
    // The object name doubles as the window's id: TextBase computes text numbers from it, so it
    // must be set before MakeAttributeArea runs.
    setObjectName(id);
    setModal(false);
    setWindowIcon(QApplication::windowIcon());
    // Uses steps_ rather than the parameter, which has been moved from by now.
    setAttributes_ = new CSetEventAttributesDlg(settings_, sink_, text_, steps_.showHelp, this);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &CMessageSettingsWindow::ShowHelp);
}

// Must run before RefreshAttributes, CompareRecord or MakeCheckDefault, which use the controls
// created here without a null test. Text numbers follow from the window id: for "133" the group
// title is 133 * 1000 + 3 = 133003.
QLayout* CMessageSettingsWindow::MakeAttributeArea(const char* setId, const char* checkId,
                                                   const char* cancelId) {
    auto* group = new QGroupBox(ResQString(TextBase() + 3));
    attributes_ = new CAttributeList(text_);
    attributes_->setObjectName(objectName() == "133" ? "3002" : "3056");
    auto* set = new QPushButton(ResQString(TextBase() + 4));
    set->setObjectName(setId);
    // Without this the button would become the dialog's default on taking the focus, and Enter
    // would no longer mean Check. Cancel and Help are treated alike.
    set->setAutoDefault(false);
    auto* hint = new QLabel(ResQString(TextBase() + 5));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(attributes_);
    auto* setRow = new QHBoxLayout;
    setRow->addWidget(set);
    setRow->addWidget(hint, 1);
    groupLayout->addLayout(setRow);

    check_ = new QPushButton(ResQString(TextBase() + 6));
    check_->setObjectName(checkId);
    auto* cancel = new QPushButton(ResQString(TextBase() + 7));
    cancel->setObjectName(cancelId);
    cancel->setAutoDefault(false);
    auto* help = new QPushButton(ResQString(TextBase() + 8));
    help->setObjectName("1200");
    help->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(check_);
    buttons->addWidget(cancel);
    buttons->addWidget(help);

    connect(set, &QPushButton::clicked, this, &CMessageSettingsWindow::OnSet);
    connect(check_, &QPushButton::clicked, this, [this] { OnCheck(); });
    connect(cancel, &QPushButton::clicked, this, &CMessageSettingsWindow::reject);
    connect(help, &QPushButton::clicked, this, &CMessageSettingsWindow::ShowHelp);

    verdict_ = new QLabel;
    verdict_->setObjectName(QStringLiteral("verdict"));
    verdict_->setWordWrap(true);
    verdict_->hide();
    auto* area = new QVBoxLayout;
    area->addWidget(group, 1);
    area->addWidget(verdict_);
    area->addLayout(buttons);
    return area;
}

void CMessageSettingsWindow::RefreshAttributes() { attributes_->ShowMessage(&record_); }

void CMessageSettingsWindow::MakeCheckDefault() { check_->setDefault(true); }

// Callbacks that are not set are skipped. The verdict is asked for last, after the comparison it
// reports on, and an empty one hides the label so that no old verdict stays visible.
void CMessageSettingsWindow::CompareRecord() {
    if (steps_.compare) {
        steps_.compare(record_);
    }
    if (steps_.redrawMainWindow) {
        steps_.redrawMainWindow();
    }
    if (steps_.resetSearch) {
        steps_.resetSearch();
    }
    if (steps_.writeResultLog) {
        steps_.writeResultLog(record_);
    }
    const QString verdict = steps_.verdict ? steps_.verdict() : QString();
    verdict_->setText(verdict);
    verdict_->setVisible(!verdict.isEmpty());
}

void CMessageSettingsWindow::OnSet() {
    if (setAttributes_->Run(record_, 0)) {
        RefreshAttributes();
    }
}

// Does not call QDialog::reject, so hiding sends no finished or rejected signal and sets no
// result.
void CMessageSettingsWindow::reject() { hide(); }

void CMessageSettingsWindow::hideEvent(QHideEvent* event) {
    // However the window is hidden (Cancel, Escape, the view showing another
    // message window), an open Set Event Attributes goes with it unchanged.
    if (!event->spontaneous() && setAttributes_->isVisible()) {
        setAttributes_->reject();
    }
    QDialog::hideEvent(event);
}

// Puts KeepOnScreen off to the next pass of the event loop. As this window is the timer's context
// object, the call is dropped if the window is destroyed first.
void CMessageSettingsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The frame is known once the window is up.
    QTimer::singleShot(0, this, [this] { KeepOnScreen(*this); });
}

void CMessageSettingsWindow::ShowHelp() {
    if (steps_.showHelp) {
        steps_.showHelp(helpContext_);
    }
}
