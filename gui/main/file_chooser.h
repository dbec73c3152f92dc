// The folder browser and the file-open dialog behind one small interface,
// so that tests can stand in for the user picking a path.
#pragma once

#include <QString>
#include <string>

class QWidget;

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The folder picked, or an empty text when the user cancelled.
    virtual QString ChooseDirectory(QWidget* parent, const QString& title,
                                    const QString& start) = 0;
    // The file picked (full path), or an empty text when the user cancelled.
    virtual QString ChooseFile(QWidget* parent, const QString& startDirectory,
                               const QString& filter, bool mustExist) = 0;
};

// The chooser the dialogs use: QFileDialog unless another one is installed.
FileChooser& DefaultFileChooser();
void SetDefaultFileChooser(FileChooser* chooser);

// Where the folder browser starts for the text of a directory box: the text
// cut back at its last "/" until it names an existing item; "/" for an
// absolute text cut to nothing; the current directory for an empty rest.
QString DirectoryBrowseStart(const QString& text);
// Where the file-open dialog starts for the text of a file box: as above, but
// a plain file is cut too, so that the dialog opens in its directory.
QString FileBrowseStart(const QString& text);

// A path of the active code page as the file system spells it.
std::string FileSystemPath(const std::string& path);
