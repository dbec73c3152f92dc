/*
 * Wraps Qt's file dialogs behind a replaceable chooser and works out where browsing should start.
 * The callers go through DefaultFileChooser, so a substitute set by SetDefaultFileChooser takes
 * effect at the next call.
 */
#include "gui/main/file_chooser.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "gui/common/ui_text.h"

namespace {

class QtFileChooser final : public FileChooser {
public:
    QString ChooseDirectory(QWidget* parent, const QString& title, const QString& start) override {
        return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
    }
    QString ChooseFile(QWidget* parent, const QString& startDirectory, const QString& filter,
                       bool mustExist) override {
        QFileDialog dialog(parent, QString(), startDirectory, filter);
        dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // An empty string stands for cancelled; callers test for it.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return QString();
        }
        return QFileInfo(dialog.selectedFiles().front()).absoluteFilePath();
    }
};

QtFileChooser g_qtChooser;
// Never null, because SetDefaultFileChooser turns null into the Qt chooser.
FileChooser* g_chooser = &g_qtChooser;

// Cuts `text` back at its last "/" while `keepCutting` holds.
template <typename Pred>
QString CutBack(QString text, Pred keepCutting) {
    // If just /data exists, /data/defs/x.csv is cut to /data/defs and then to /data. A relative
    // x.csv has no slash, becomes empty and ends as the current directory.
    while (!text.isEmpty() && keepCutting(QFileInfo(text))) {
        const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) {
            text.clear();
        } else if (slash == 0) {
            // Truncating at position 0 would lose the root, so /gone becomes / instead of an empty
            // text.
            text = QStringLiteral("/");
        } else {
            text.truncate(slash);
        }
    }
    return text.isEmpty() ? QDir::currentPath() : text;
}

}  // namespace

FileChooser& DefaultFileChooser() { return *g_chooser; }

// Ownership is not taken: the chooser passed in must live until it is replaced.
void SetDefaultFileChooser(FileChooser* chooser) {
    g_chooser = chooser != nullptr ? chooser : &g_qtChooser;
}

QString DirectoryBrowseStart(const QString& text) {
    return CutBack(text, [](const QFileInfo& info) { return !info.exists(); });
}

QString FileBrowseStart(const QString& text) {
    // An existing file is cut as well, so the result is its folder.
    return CutBack(text, [](const QFileInfo& info) { return !info.exists() || info.isFile(); });
}

std::string FileSystemPath(const std::string& path) {
    // Goes from the active code page through QString to the bytes the file system expects, which
    // differ for non-ASCII names when the two encodings differ.
    return QFile::encodeName(ToQString(path)).toStdString();
}
