// What the main view hands its commands to. The windows and dialogs of the
// other parts of the program plug in here when the view is created: the
// program lists the extensions it is made of and hands them to the view; a
// command whose hook is empty shows a notice that it is not available.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class CVexorinView;

// The three modeless message windows: created once, hidden, at most one of
// them visible.
enum MessageWindowSlot : int {
    MONITOR_MESSAGE_WINDOW = 0,  // command 32777
    EVENT_LOG_WINDOW = 1,        // command 32778
    SELECT_MESSAGE_WINDOW = 2,   // shown after Read Messages
};

struct ViewHooks {
    QPointer<QWidget> messageWindows[3];
    // Runs Read Messages modally; true when the user confirmed and the read
    // messages have been handed to the select-message window.
    std::function<bool(QWidget* parent)> readMessages;
    // Reads a file as Read Messages would: straight away as the source kind
    // `choice` (a Read Messages choice), or in the dialog with the file and
    // kind filled in for the user to finish: with -1, for a kind that needs
    // options (event-viewer CSV, monitoring log), or when reading fails.
    std::function<bool(QWidget* parent, const QString& file, int choice)> readFile;
    // Shows the Search window (creating it the first time).
    std::function<void()> search;
    // Tells the Search window, if it exists, that the results changed.
    std::function<void()> resultsChanged;
    // The action schedule of a row; the action sheet of a row opened on the
    // page of an action kind (1 to 9).
    std::function<void(int row)> actionSchedule;
    std::function<void(int row, int kind)> actionSheet;
    // Checks every message read (the Select Message window's list) and
    // shows what each line catches.
    std::function<void()> checkAll;
    // Runs Select Column; true when the column choice changed.
    std::function<bool()> selectColumn;
    // Log Settings.
    std::function<void()> logSettings;
    // Help for a context id (0 the contents) and the About box.
    std::function<void(int context)> help;
    std::function<void()> about;
    // Shows the Replay window for the messages read.
    std::function<void()> replay;
    // Told each time the view has listed a table (the first one, after a
    // load or a reload).
    std::function<void()> tableListed;
    // The mark in a row's number cell: -1 none, 0 a note, 1 a warning, 2 an
    // error (lint's findings about the line).
    std::function<int(int row)> rowMark;
    // Destroys the windows above; called when the view goes.
    std::function<void()> destroyWindows;
};

// A function run for a new view, before its first showing, that creates
// windows and fills in hooks. The extensions run in their order; one that
// finds a hook filled in leaves it.
using ViewExtension = std::function<void(CVexorinView& view, ViewHooks& hooks)>;
using ViewExtensions = std::vector<ViewExtension>;
