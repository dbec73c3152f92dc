// The OK, Cancel and Help buttons at the foot of a dialog.
#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;

struct OkCancelHelpRow {
    QHBoxLayout* layout;
    QPushButton* ok;
    QPushButton* cancel;
    QPushButton* help;
};

// A right-aligned row of OK (object name "1", the default button), Cancel
// ("2") and Help ("1200") with the given texts. The caller adds the layout to
// the dialog's layout, which takes the buttons over.
OkCancelHelpRow MakeOkCancelHelpRow(const QString& okText, const QString& cancelText,
                                    const QString& helpText);
