// Where windows go: the saved-position check and the main window's geometry.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

#include "gui/common/window_placement.h"

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowRect_data() {
        QTest::addColumn<QRect>("work");
        QTest::addColumn<QRect>("saved");  // left, top, width, height
        QTest::addColumn<QRect>("placed");
        const QRect work(0, 0, 1920, 1040);
        QTest::newRow("kept") << work << QRect(100, 50, 800, 600) << QRect(100, 50, 800, 600);
        // The corner may lie on the work area's far edges.
        QTest::newRow("far edges")
            << work << QRect(1920, 1040, 800, 600) << QRect(1920, 1040, 800, 600);
        QTest::newRow("left of work area centres")
            << work << QRect(-1, 50, 800, 600) << QRect(560, 220, 800, 600);
        QTest::newRow("below work area centres")
            << work << QRect(10, 1041, 800, 600) << QRect(560, 220, 800, 600);
        QTest::newRow("never saved")
            << work << QRect(-1, -1, 705, 480) << QRect(608, 280, 705, 480);
        QTest::newRow("zero size gives the default")
            << work << QRect(10, 10, 0, -5) << QRect(10, 10, 705, 480);
        QTest::newRow("as wide as the work area gives the default")
            << work << QRect(10, 10, 1920, 1039) << QRect(10, 10, 705, 1039);
        // A work area off the origin: the centre is computed from its size.
        QTest::newRow("second screen")
            << QRect(1920, 0, 1280, 1024) << QRect(0, 0, 400, 300) << QRect(440, 362, 400, 300);
        QTest::newRow("no screen")
            << QRect() << QRect(5, 5, 800, 600) << QRect(-352, -240, 705, 480);
    }
    void mainWindowRect() {
        QFETCH(QRect, work);
        QFETCH(QRect, saved);
        QFETCH(QRect, placed);
        QCOMPARE(MainWindowRect(work, saved.x(), saved.y(), saved.width(), saved.height()), placed);
    }

    void savedCornerOnlyUsedOnAScreen() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(IsOnScreen(area.topLeft()));
        QVERIFY(IsOnScreen(area.bottomRight()));
        QVERIFY(!IsOnScreen(area.bottomRight() + QPoint(1, 0)));
        QVERIFY(!IsOnScreen(area.topLeft() - QPoint(0, 1)));

        QWidget window;
        window.resize(200, 100);
        const QPoint start(area.x() + 10, area.y() + 10);
        window.move(start);
        QVERIFY(!MoveToSavedCorner(window, QPoint(-5000, -5000)));
        QCOMPARE(window.pos(), start);
        QVERIFY(MoveToSavedCorner(window, start + QPoint(30, 40)));
        QCOMPARE(window.pos(), start + QPoint(30, 40));
        QCOMPARE(window.size(), QSize(200, 100));
        QCOMPARE(SavedCorner(window), window.frameGeometry().topLeft());

        const std::optional<WorkArea> desktop = DesktopWorkArea();
        QVERIFY(desktop.has_value());
        QVERIFY(desktop->Contains(area.x(), area.y()));
        QVERIFY(!desktop->Contains(area.x() + area.width(), area.y()));
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_qtest.moc"
