/*
 * Decides what a path given to the program is and prepares the loading of definition tables.
 * Classification looks first for a folder or file by the definition's name, then for the version
 * mark on the first line, then at the signatures, line pattern and suffix that tell the kinds of
 * messages apart. The recent tables come from two stored histories. BusyReaders wraps both readers
 * so that their work runs behind a busy dialog, and reports a cancel as a result code and lack of
 * memory as an exception.
 */
#include "gui/main/table_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>
#include <new>

#include "gui/common/progress_work.h"
#include "gui/common/ui_text.h"
#include "gui/messages/read_messages_dialog.h"
#include "session/settings_store.h"

namespace {

constexpr int kHead = 512;

QByteArray HeadOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.read(kHead);
}

QByteArray FirstLine(const QByteArray& head) {
    QByteArray line = head.left(head.indexOf('\n'));
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    // Drops a UTF-8 byte order mark, which would hide a match from the tests anchored at the start
    // of the line.
    if (line.startsWith("\xEF\xBB\xBF")) {
        line.remove(0, 3);
    }
    return line;
}

// The kind of a file of messages by its first bytes, -1 when they do not say.
int SourceChoiceOf(const QString& path, const QByteArray& head) {
    // The length is given because the signature ends in a zero byte, which a plain C string would
    // leave out. Content is tested before the suffix, so a renamed file is still recognised.
    if (head.startsWith(QByteArray("ElfFile\0", 8))) {
        return CReadMsgDlg::kEvtxFile;
    }
    if (head.startsWith("LPKSHHRH")) {
        return CReadMsgDlg::kJournal;
    }
    // A syslog line: "Mmm dd hh:mm:ss host ..." or an ISO time stamp.
    static const QRegularExpression syslog(
        QStringLiteral("^([A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} |"
                       "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2})"));
    if (syslog.match(QString::fromLatin1(FirstLine(head))).hasMatch()) {
        return CReadMsgDlg::kSyslog;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("evtx")) {
        return CReadMsgDlg::kEvtxFile;
    }
    if (suffix == QLatin1String("journal")) {
        return CReadMsgDlg::kJournal;
    }
    if (suffix == QLatin1String("csv")) {
        return CReadMsgDlg::kEventCsv;
    }
    return -1;
}

}  // namespace

std::vector<RecentTable> RecentTables(SettingsStore& store, int count) {
    std::vector<RecentTable> tables;
    auto add = [&tables](int source, const std::string& entry) {
        const QString path = ToQString(entry);
        if (path.isEmpty()) {
            return;
        }
        // Compares source and path together, so the same path may appear once for each source.
        for (const RecentTable& known : tables) {
            if (known.source == source && known.path == path) {
                return;
            }
        }
        tables.push_back({source, path});
    };
    // The count limits each history separately: 5 can give up to ten tables.
    for (const std::string& entry : store.LoadHistory("DEF_DIRPATH", count)) {
        add(1, entry);
    }
    for (const std::string& entry : store.LoadHistory("DEF_CSVFILE", count)) {
        add(2, entry);
    }
    return tables;
}

DroppedFile ClassifyDroppedFile(const QString& path) {
    DroppedFile dropped;
    const QFileInfo info(path);
    if (info.isDir()) {
        if (QFileInfo::exists(QDir(path).filePath(QStringLiteral("abevtact")))) {
            dropped.kind = DroppedKind::kTableFolder;
            dropped.path = QDir::cleanPath(path);
        }
        return dropped;
    }
    if (!info.isFile()) {
        return dropped;
    }
    if (info.fileName() == QLatin1String("abevtact")) {
        dropped.kind = DroppedKind::kTableFolder;
        dropped.path = QDir::cleanPath(info.absolutePath());
        return dropped;
    }
    const QByteArray head = HeadOf(path);
    dropped.path = path;
    // Tested before the message kinds, since a table with the suffix csv could otherwise come out
    // as unclear.
    if (FirstLine(head).startsWith("cvl=")) {
        dropped.kind = DroppedKind::kTableCsv;
        return dropped;
    }
    // An unknown kind, -1, still ends as kSource with that choice.
    dropped.choice = SourceChoiceOf(path, head);
    // A CSV file without the table's version line: an event-viewer export
    // or a table of the earlier layout.
    dropped.kind =
        dropped.choice == CReadMsgDlg::kEventCsv ? DroppedKind::kUnclear : DroppedKind::kSource;
    return dropped;
}

DefinitionReaders BusyReaders(DefinitionReaders readers) {
    auto wrap = [](std::function<TableLoad(const std::string&)> read) {
        return [read = std::move(read)](const std::string& path) {
            struct Result {
                TableLoad load;
                bool outOfMemory = false;
            };
            // The work captures the shared result and copies of reader and path, so it uses
            // nothing on this call's stack.
            auto result = std::make_shared<Result>();
            const bool finished = RunWithBusyDialog(QApplication::activeWindow(),
                                                    ResQString(165003), [read, path, result] {
                                                        try {
                                                            result->load = read(path);
                                                        } catch (const std::bad_alloc&) {
                                                            // The failure is only recorded here and thrown again
                                                            // below, in the thread that called the reader.
                                                            result->outOfMemory = true;
                                                        }
                                                    });
            if (!finished) {
                TableLoad cancelled;
                cancelled.code = kLoadCancelled;
                return cancelled;
            }
            if (result->outOfMemory) {
                throw std::bad_alloc();
            }
            return std::move(result->load);
        };
    };
    return {wrap(std::move(readers.readText)), wrap(std::move(readers.readCsv))};
}
