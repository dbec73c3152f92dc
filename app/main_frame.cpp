/*
 * Gives the main window its fixed title and minimum width.
 */
#include "app/main_frame.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Simple Check Tool - Monitored Event Table"));
    setMinimumWidth(450);
}
