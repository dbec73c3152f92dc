// The About box: the program's name, the version it was built as, its
// copyright and licence, and a button for the Qt version it runs on.
#pragma once

#include <QDialog>

class CAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit CAboutBox(QWidget* parent = nullptr);
};

// The version the program was built as.
QString BuiltVersion();
