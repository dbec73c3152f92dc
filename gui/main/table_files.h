// What a file or folder given to the main window is (dropped on it, or picked
// from the recent tables), and the readers that load a table behind a busy
// dialog.
#pragma once

#include <QString>
#include <vector>

#include "gui/main/definition_loader.h"

class QWidget;

// A table the File menu offers again: a folder holding a text definition
// file (source 1) or a CSV definition file (source 2).
struct RecentTable {
    int source = 0;
    QString path;
};

// The recent tables from the input histories of Specify Definition File:
// the folders, then the CSV files, newest first, each once.
std::vector<RecentTable> RecentTables(SettingsStore& store, int count);

// What a dropped path is.
enum class DroppedKind {
    kTableFolder,  // a folder with a text definition file, or that file itself
    kTableCsv,     // a CSV definition file
    kSource,       // a file of messages to read
    kUnclear,      // a CSV file that may be either: ask
    kNothing,      // not there, or a folder without a definition file
};

struct DroppedFile {
    DroppedKind kind = DroppedKind::kNothing;
    QString path;     // the folder for kTableFolder, else the file
    int choice = -1;  // for kSource: the Read Messages choice it reads as, -1 unknown
};

// Looks at the name and the first bytes of `path`.
DroppedFile ClassifyDroppedFile(const QString& path);

// The readers of `readers` run on a worker thread; a busy dialog with Cancel
// shows when a load takes long. A cancelled load gives kLoadCancelled.
DefinitionReaders BusyReaders(DefinitionReaders readers);
