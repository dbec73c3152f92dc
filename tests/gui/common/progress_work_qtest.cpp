// Long work behind the progress dialog: it comes up when the work takes long,
// Cancel stops a read and drops what it read, work left on the worker thread
// after a cancel keeps its result to itself.
#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtTest>
#include <atomic>
#include <memory>

#include "gui/common/progress_work.h"
#include "platform/string_table.h"
#include "sources/syslog_reader.h"
#include "tests/support/ui_test_text.h"

namespace {

// Finds the progress dialog from outside, since the calls under test don't hand it out. The object
// name keeps other progress dialogs from matching. Null means that none is visible, which the
// tests also use to check that the dialog is gone.
QProgressDialog* VisibleProgress() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QProgressDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible() &&
            dialog->objectName() == QLatin1String(kProgressDialogName)) {
            return dialog;
        }
    }
    return nullptr;
}

// A failed check here returns only from this helper, not from the test that called it. The click
// is delivered synchronously, so the cancel has been signalled when this returns.
void ClickCancel(QProgressDialog* dialog) {
    auto* cancel = dialog->findChild<QPushButton*>();
    QVERIFY(cancel != nullptr);
    cancel->click();
}

// Large enough for the read to take many slices; the dialog must have time to appear before they
// run out.
constexpr int kLines = 20000;

QString WriteSyslog(const QTemporaryDir& dir, int lines) {
    const QString path = dir.filePath(QStringLiteral("messages"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QString();
    }
    for (int i = 0; i < lines; ++i) {
        file.write(QStringLiteral("Dec 22 09:%1:%2 host%3 prog[1]: message %4\n")
                       .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(i % 60, 2, 10, QLatin1Char('0'))
                       .arg(i % 7)
                       .arg(i)
                       .toLatin1());
    }
    return path;
}

// Slices made slow until the dialog has shown; `then` runs on it once.
struct SlowUntilShown {
    // Set before `then` runs, so the action happens once even if the hook is entered again.
    bool shown = false;
    std::function<void(QProgressDialog*)> then;
    SlowUntilShown() {
        // The hook captures this object, so it must stay in place while installed, and only one
        // may exist at a time. Every call sleeps 10 ms until the dialog is visible; after that the
        // hook returns at once and the rest of the read runs at full speed. `then` is looked up at
        // call time, so a test may assign it after construction.
        SetProgressTestDelay([this] {
            if (shown) {
                return;
            }
            QThread::msleep(10);
            if (QProgressDialog* dialog = VisibleProgress()) {
                shown = true;
                if (then) {
                    then(dialog);
                }
            }
        });
    }
    // Removes the hook before the object it captured goes away, also when a failed check ends the
    // test early.
    ~SlowUntilShown() { SetProgressTestDelay(nullptr); }
};

}  // namespace

class ProgressWorkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseLanguage(UiLanguage::English); }

    void aLongReadShowsTheDialogAndReadsEverything() {
        QTemporaryDir dir;
        const QString path = WriteSyslog(dir, kLines);
        SlowUntilShown slow;
        SyslogReader reader(UiText(), QFile::encodeName(path).toStdString());
        // Starts with the opposite of the expected value, so the check below fails if the call
        // never writes it.
        bool cancelled = true;
        SourceRead read = ReadWithProgress(reader, nullptr, cancelled);
        QVERIFY(slow.shown);
        QVERIFY(!cancelled);
        QVERIFY(read.list != nullptr);
        QCOMPARE(read.list->items.size(), std::size_t(kLines));
        // Numbered across the slices as in one read.
        QCOMPARE(read.list->items.back()->m_index, kLines - 1);
        QVERIFY(VisibleProgress() == nullptr);
    }

    // Cancel is clicked from inside the delay hook, that is, in the middle of the read. Neither a
    // partial list nor notices may come back, so the caller can't mistake a cancelled read for a
    // short one.
    void cancelStopsTheReadAndDropsWhatItRead() {
        QTemporaryDir dir;
        const QString path = WriteSyslog(dir, kLines);
        SlowUntilShown slow;
        slow.then = [](QProgressDialog* dialog) { ClickCancel(dialog); };
        SyslogReader reader(UiText(), QFile::encodeName(path).toStdString());
        bool cancelled = false;
        SourceRead read = ReadWithProgress(reader, nullptr, cancelled);
        QVERIFY(slow.shown);
        QVERIFY(cancelled);
        QVERIFY(read.list == nullptr);
        QVERIFY(read.notices.empty());
    }

    // Without the delay hook, a sliced read is held against a plain Read() of the same file. Each
    // uses its own reader, so neither starts from the other's state.
    void aQuickReadIsTheSameAsAWholeRead() {
        QTemporaryDir dir;
        const QString path = WriteSyslog(dir, 300);
        SyslogReader reader(UiText(), QFile::encodeName(path).toStdString());
        bool cancelled = true;
        SourceRead sliced = ReadWithProgress(reader, nullptr, cancelled);
        SyslogReader again(UiText(), QFile::encodeName(path).toStdString());
        SourceRead whole = again.Read();
        QVERIFY(!cancelled);
        // Both lists are dereferenced below, and the sizes must match before the loop indexes both
        // by one counter.
        QVERIFY(sliced.list && whole.list);
        QCOMPARE(sliced.list->items.size(), whole.list->items.size());
        QCOMPARE(sliced.list->name, whole.list->name);
        for (std::size_t i = 0; i < whole.list->items.size(); ++i) {
            QCOMPARE(sliced.list->items[i]->m_index, whole.list->items[i]->m_index);
        }
    }

    // A source that can't be opened is not a cancel. The outcome is compared with a plain Read()
    // instead of fixed values, so it holds whatever the reader reports.
    void aMissingSourceGivesTheReadersNotices() {
        SyslogReader reader(UiText(), "no-such-dir/messages");
        bool cancelled = true;
        SourceRead read = ReadWithProgress(reader, nullptr, cancelled);
        SyslogReader again(UiText(), "no-such-dir/messages");
        SourceRead whole = again.Read();
        QVERIFY(!cancelled);
        QCOMPARE(read.list == nullptr, whole.list == nullptr);
        QCOMPARE(read.notices.size(), whole.notices.size());
    }

    void workerThreadWorkFinishesOrIsLeftToItself() {
        // Finishes: its result is there.
        int result = 0;
        // Capturing a local by reference works here because a true return means the work has
        // already finished.
        QVERIFY(RunWithBusyDialog(nullptr, QStringLiteral("work"), [&result] { result = 42; }));
        QCOMPARE(result, 42);

        // Cancelled while the work blocks: the call returns, the work ends
        // later on its own with what it holds.
        auto release = std::make_shared<std::atomic<bool>>(false);
        // Shared ownership, copied into the work: after a cancel the work outlives the call, so it
        // must not refer to locals by reference.
        auto ended = std::make_shared<std::atomic<bool>>(false);
        QTimer poll;
        bool shown = false;
        // Fires while the call below keeps this thread's events running, so it must be started
        // before that call. The flag limits it to one click.
        connect(&poll, &QTimer::timeout, this, [&shown] {
            if (QProgressDialog* dialog = VisibleProgress(); dialog != nullptr && !shown) {
                shown = true;
                ClickCancel(dialog);
            }
        });
        poll.start(10);
        const bool finished = RunWithBusyDialog(nullptr, QStringLiteral("work"), [release, ended] {
            while (!*release) {
                QThread::msleep(5);
            }
            *ended = true;
        });
        poll.stop();
        QVERIFY(shown);
        QVERIFY(!finished);
        // The work is still waiting for `release`, so this proves that the call returned without
        // waiting for it.
        QVERIFY(!*ended);
        *release = true;
        QTRY_VERIFY(*ended);
        // `ended` is set just before the work returns; this waits until the worker thread is
        // really done with it.
        QThreadPool::globalInstance()->waitForDone();
    }
};

QTEST_MAIN(ProgressWorkTest)
#include "progress_work_qtest.moc"
