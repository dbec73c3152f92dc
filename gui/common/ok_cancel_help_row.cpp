/*
 * Builds the button row without parents; the buttons get one when the returned layout joins that
 * of a dialog.
 */
#include "gui/common/ok_cancel_help_row.h"

#include <QHBoxLayout>
#include <QPushButton>

OkCancelHelpRow MakeOkCancelHelpRow(const QString& okText, const QString& cancelText,
                                    const QString& helpText) {
    auto* ok = new QPushButton(okText);
    ok->setObjectName("1");
    ok->setDefault(true);
    auto* cancel = new QPushButton(cancelText);
    cancel->setObjectName("2");
    // Push buttons in a dialog are auto-default otherwise, and Enter would press a focused Cancel
    // instead of OK.
    cancel->setAutoDefault(false);
    auto* help = new QPushButton(helpText);
    help->setObjectName("1200");
    help->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    return {buttons, ok, cancel, help};
}
