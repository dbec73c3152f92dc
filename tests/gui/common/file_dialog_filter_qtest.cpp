// The file-dialog filter conversion, and what a real file dialog lists with it.
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/common/file_dialog_filter.h"

namespace {

// The names the dialog's list shows for the current directory.
QStringList ListedNames(QFileDialog& dialog) {
    QStringList names;
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (list == nullptr || list->model() == nullptr) {
        return names;
    }
    const QModelIndex root = list->rootIndex();
    for (int r = 0; r < list->model()->rowCount(root); ++r) {
        names << list->model()->index(r, 0, root).data().toString();
    }
    names.sort();
    return names;
}

}  // namespace

class FileDialogFilterTest : public QObject {
    Q_OBJECT

private slots:
    void converts_data() {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("qt");
        // Names that show their patterns keep their text; the patterns are
        // not written a second time.
        QTest::newRow("log settings")
            << "Log file(*.log)|*.log|Text file(*.txt)|*.txt|All files(*.*)|*.*||"
            << "Log file(*.log);;Text file(*.txt);;All files(*)";
        QTest::newRow("definition csv") << "CSV file(*.csv)|*.csv|All files(*.*)|*.*||"
                                        << "CSV file(*.csv);;All files(*)";
        // A name without brackets gets them.
        QTest::newRow("plain name") << "Text|*.txt||"
                                    << "Text (*.txt)";
        // Several patterns of one entry, ';'-separated, become blank-separated.
        QTest::newRow("pattern list") << "Logs(*.log;*.txt)|*.log;*.txt||"
                                      << "Logs(*.log *.txt)";
        QTest::newRow("all files among others") << "Some|*.a;*.*||"
                                                << "Some (*.a *)";
        // The list ends at the empty name, also without the closing "|".
        QTest::newRow("stops at empty name") << "A|*.a||B|*.b"
                                             << "A (*.a)";
        QTest::newRow("no final bars") << "A|*.a|B|*.b"
                                       << "A (*.a);;B (*.b)";
        QTest::newRow("name without patterns") << "A|*.a|B"
                                               << "A (*.a)";
        QTest::newRow("empty") << ""
                               << "";
    }
    void converts() {
        QFETCH(QString, resource);
        QFETCH(QString, qt);
        QCOMPARE(FileDialogFilter(resource), qt);
    }

    // "All files" lists a file without an extension; a pattern filter lists
    // only its own files.
    void dialogListsFilesWithoutExtension() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* name : {"messages", "a.log", "b.txt"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QStringList filters =
            FileDialogFilter(QStringLiteral("Log file(*.log)|*.log|All files(*.*)|*.*||"))
                .split(QStringLiteral(";;"));
        QCOMPARE(filters.size(), 2);

        QFileDialog dialog(nullptr, QString(), dir.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilters(filters);
        dialog.show();

        dialog.selectNameFilter(filters[1]);
        QTRY_COMPARE(ListedNames(dialog), (QStringList{"a.log", "b.txt", "messages"}));

        dialog.selectNameFilter(filters[0]);
        QTRY_COMPARE(ListedNames(dialog), QStringList{"a.log"});
    }
};

QTEST_MAIN(FileDialogFilterTest)
#include "file_dialog_filter_qtest.moc"
