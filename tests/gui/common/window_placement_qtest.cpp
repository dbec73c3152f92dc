// Where windows go: the saved-position check and the main window's geometry.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

#include "gui/common/window_placement.h"
#include "tests/support/window_test_support.h"

// Checks window placement in two ways: as plain rectangle arithmetic fed from tables, and on real
// widgets placed on the primary screen. A function ending in `_data` fills a table, and Qt Test
// then runs the function it is named after once per row, fetching the columns by name. The widget
// tests derive their coordinates from the primary screen's available geometry, so they don't
// depend on a particular resolution. The save test keeps its numbers in a settings object local to
// the test, with an inner block in which the window lives and dies.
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
        // One pixel left of the work area is enough to drop the saved corner while the size stays:
        // 1920 / 2 - 800 / 2 = 560 and 1040 / 2 - 600 / 2 = 220.
        QTest::newRow("left of work area centres")
            << work << QRect(-1, 50, 800, 600) << QRect(560, 220, 800, 600);
        // 1041 is one past the 1040 that the row above still accepts. The usable left value 10 is
        // dropped too: both coordinates are replaced together.
        QTest::newRow("below work area centres")
            << work << QRect(10, 1041, 800, 600) << QRect(560, 220, 800, 600);
        // Width and height are halved separately in whole numbers: 1920 / 2 - 705 / 2 = 960 - 352
        // = 608. Halving the difference 1215 instead would give 607 and fail this row.
        QTest::newRow("never saved")
            << work << QRect(-1, -1, 705, 480) << QRect(608, 280, 705, 480);
        // The size is judged apart from the corner: 10,10 is kept although the width and height
        // are both replaced.
        QTest::newRow("zero size gives the default")
            << work << QRect(10, 10, 0, -5) << QRect(10, 10, 705, 480);
        // Each dimension is judged by itself. 1920 equals the work area's width and becomes 705,
        // while 1039 is one below its height and stays.
        QTest::newRow("as wide as the work area gives the default")
            << work << QRect(10, 10, 1920, 1039) << QRect(10, 10, 705, 1039);
        // A work area off the origin: the centre is computed from its size.
        QTest::newRow("second screen")
            << QRect(1920, 0, 1280, 1024) << QRect(0, 0, 400, 300) << QRect(440, 362, 400, 300);
        // An empty work area has no width or height, so the size falls back to 705 x 480 and the
        // centre becomes 0 - 352 and 0 - 240, which is negative.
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
        // `QRect::bottomRight()` is the last pixel inside the rectangle, not the one after it, so
        // the step of one pixel to the right below is the first that must be refused.
        QVERIFY(IsOnScreen(area.bottomRight()));
        QVERIFY(!IsOnScreen(area.bottomRight() + QPoint(1, 0)));
        QVERIFY(!IsOnScreen(area.topLeft() - QPoint(0, 1)));

        QWidget window;
        window.resize(200, 100);
        const QPoint start(area.x() + 10, area.y() + 10);
        window.move(start);
        // A refused corner must be reported by the return value and leave the window where it was,
        // hence the comparison with `start` afterwards.
        QVERIFY(!MoveToSavedCorner(window, QPoint(-5000, -5000)));
        QCOMPARE(window.pos(), start);
        QVERIFY(MoveToSavedCorner(window, start + QPoint(30, 40)));
        QCOMPARE(window.pos(), start + QPoint(30, 40));
        QCOMPARE(window.size(), QSize(200, 100));
        // The corner to save is that of the frame, title bar included. `pos()` and `move()` use
        // the same corner, so a saved value can be fed back without drift.
        QCOMPARE(SavedCorner(window), window.frameGeometry().topLeft());

        const std::optional<WorkArea> desktop = DesktopWorkArea();
        // QVERIFY returns from the function when it fails, so the dereferences below are not
        // reached with an empty optional.
        QVERIFY(desktop.has_value());
        QVERIFY(desktop->Contains(area.x(), area.y()));
        // `x + width` is the first column to the right of the area, so it must already be outside:
        // the right edge is exclusive here.
        QVERIFY(!desktop->Contains(area.x() + area.width(), area.y()));
    }

    // Beside the main window: right, then left, then below, then above;
    // the corner of the work area when nothing fits.
    void besideMainWindow_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("placed");
        // Work area 0,0 1000x800; the rows start 60 below the frame's top.
        QTest::newRow("right") << QRect(100, 100, 500, 400) << QSize(300, 200) << QPoint(600, 160);
        // The window ends exactly on the work area's edge: 100 + 600 + 300 = 1000. One pixel more
        // would send it to the left side.
        QTest::newRow("right, just fits")
            << QRect(100, 100, 600, 400) << QSize(300, 200) << QPoint(700, 160);
        // On the right it would end at 350 + 600 + 300 = 1250, past 1000, so it goes left of the
        // frame at 350 - 300 = 50.
        QTest::newRow("left") << QRect(350, 100, 600, 400) << QSize(300, 200) << QPoint(50, 160);
        // Level with the rows it would start at 560 and end at 960, so it is raised to 800 - 400 =
        // 400.
        QTest::newRow("right, raised to stay on the work area")
            << QRect(100, 500, 500, 250) << QSize(300, 400) << QPoint(600, 400);
        QTest::newRow("below") << QRect(100, 0, 800, 400) << QSize(300, 200) << QPoint(100, 400);
        // Neither side has room for 900, so it goes below at y = 300. Starting at the frame's
        // left, 800, it would end at 1700, so x becomes 1000 - 900 = 100.
        QTest::newRow("below, moved left to stay on the work area")
            << QRect(800, 0, 150, 300) << QSize(900, 200) << QPoint(100, 300);
        QTest::newRow("above") << QRect(100, 500, 800, 300) << QSize(300, 200) << QPoint(100, 300);
        // Every side fails: 950 + 300 and 750 + 200 run past the work area, and 50 - 300 and 50 -
        // 200 are negative. The corner is then 1000 - 300, 800 - 200.
        QTest::newRow("nothing fits: bottom right corner")
            << QRect(50, 50, 900, 700) << QSize(300, 200) << QPoint(700, 600);
        QTest::newRow("larger than the work area: its top left")
            << QRect(50, 50, 900, 700) << QSize(1200, 900) << QPoint(0, 0);
    }
    void besideMainWindow() {
        QFETCH(QRect, frame);
        QFETCH(QSize, size);
        QFETCH(QPoint, placed);
        const QRect work(0, 0, 1000, 800);
        // `adjusted` adds to the edges, so the negative values pull the right and bottom edges in.
        const QRect rows = frame.adjusted(2, 60, -2, -2);
        const QPoint at = BesideMainWindow(work, frame, rows, size);
        QCOMPARE(at, placed);
        const QRect window(at, size);
        // A window larger than the work area cannot lie inside it, so that row is held to its
        // corner alone.
        if (size.width() <= work.width() && size.height() <= work.height()) {
            QVERIFY(work.contains(window));
        }
    }

    // A window saves its place only when it was shown in this run: one that
    // was created and destroyed unseen sits at 0,0 and must not overwrite
    // the place from an earlier run.
    void positionSavedOnlyForAWindowThatWasShown_data() {
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("hideAgain");
        QTest::addColumn<bool>("saved");
        QTest::newRow("never shown") << false << false << false;
        QTest::newRow("shown") << true << false << true;
        QTest::newRow("shown, then hidden") << true << true << true;
    }
    void positionSavedOnlyForAWindowThatWasShown() {
        QFETCH(bool, show);
        QFETCH(bool, hideAgain);
        QFETCH(bool, saved);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        MemoryWindowSettings settings;
        // The place left by an earlier run. It differs from `moved` in both coordinates, so the
        // final comparison shows which of the two was stored.
        settings.numbers["WinLeft"] = area.x() + 21;
        settings.numbers["WinTop"] = area.y() + 22;
        const QPoint moved(area.x() + 50, area.y() + 60);
        {
            QWidget window;
            window.resize(120, 80);
            settings.RestorePosition("WinLeft", "WinTop", window);
            // Restoring a position moves the window but must not count as showing it.
            QCOMPARE(WasShown(window), false);
            if (show) {
                window.show();
                window.move(moved);
            }
            if (hideAgain) {
                window.hide();
            }
            // Having been shown outlasts hiding: the last row hides the window and still expects
            // true.
            QCOMPARE(WasShown(window), show);
            settings.SavePosition("WinLeft", "WinTop", window);
        }
        const QPoint expected = saved ? moved : QPoint(area.x() + 21, area.y() + 22);
        QCOMPARE(QPoint(settings.numbers["WinLeft"], settings.numbers["WinTop"]), expected);
    }

    // A window that would run past the bottom or right edge of its screen
    // is moved (and if need be shrunk) onto it; one inside stays.
    void windowsStayOnTheirScreen() {
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        struct Case {
            QRect asked;
            bool moves;
        } cases[] = {
            {QRect(work.left() + 10, work.top() + 10, 300, 200), false},
            {QRect(work.right() - 100, work.bottom() - 50, 300, 200), true},
            {QRect(work.left() + 10, work.bottom() - 20, 300, work.height() + 200), true},
        };
        for (const Case& c : cases) {
            QWidget window;
            window.setGeometry(c.asked);
            window.show();
            // The frame's size is known only once the window system has shown the window, so the
            // geometry is read after this wait.
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QRect before = window.frameGeometry();
            KeepOnScreen(window);
            QVERIFY2(work.contains(window.frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(window.frameGeometry().x())
                                    .arg(window.frameGeometry().y())
                                    .arg(window.frameGeometry().width())
                                    .arg(window.frameGeometry().height())));
            // The whole rectangle is compared, so shrinking counts as a move. The third case needs
            // it, being 200 taller than the work area, where moving alone could not make it fit.
            QCOMPARE(window.frameGeometry() != before, c.moves);
        }
    }
};

// QTEST_MAIN supplies `main` with an application object. The .moc file included after it is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(WindowPlacementTest)
#include "window_placement_qtest.moc"
