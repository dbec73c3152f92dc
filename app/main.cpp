// vexorin: the desktop program. Its command line is ignored.
#include <QApplication>

#include "app/main_frame.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CMainFrame frame;
    frame.show();
    return application.exec();
}
