// Shared pieces of the desktop program's tests: small definition tables,
// fake readers and a fake file chooser, with the shared sink and Qt driver.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "definitions/definition_table.h"
#include "gui/main/definition_loader.h"
#include "gui/main/file_chooser.h"
#include "platform/message_box.h"
#include "tests/support/message_sinks.h"
#include "tests/support/qt_driver.h"

// A monitor-message definition with every condition field "any".
inline EvntActDef MonitorLine(uint32_t number) {
    EvntActDef def;
    def.DEFNUM = number;
    def.EVNTTYPE = 1;
    def.condition = LuMsg{};
    return def;
}

// The list arrives by value and is moved into the table, so a caller that passes a temporary or
// uses std::move, as Make does, hands over its entries without copying them.
inline DefinitionTablePtr TableOf(std::vector<EvntActDef> defs) {
    auto table = std::make_unique<DefinitionTable>();
    table->definitions = std::move(defs);
    return table;
}

// Readers that hand back a prepared result and remember the paths asked for.
struct FakeReaders {
    int textCode = 0;
    int csvCode = 0;
    std::vector<std::string> csvDetails;
    LoadFault textFault;                  // what a failing text load noted
    std::vector<uint32_t> numbers{1, 2};  // the lines of a table that loads
    std::vector<std::string> textPaths;
    std::vector<std::string> csvPaths;

    TableLoad Make(int code) {
        TableLoad load;
        load.code = code;
        if (code >= 0) {
            std::vector<EvntActDef> defs;
            for (uint32_t n : numbers) {
                defs.push_back(MonitorLine(n));
            }
            load.table = TableOf(std::move(defs));
        }
        return load;
    }
    DefinitionReaders Readers() {
        DefinitionReaders readers;
        readers.readText = [this](const std::string& path) {
            textPaths.push_back(path);
            TableLoad load = Make(textCode);
            if (textCode < 0) {
                load.fault = textFault;
            }
            return load;
        };
        readers.readCsv = [this](const std::string& path) {
            csvPaths.push_back(path);
            TableLoad load = Make(csvCode);
            if (csvCode != 0) {
                load.details = csvDetails;
            }
            return load;
        };
        return readers;
    }
};

class FakeChooser final : public FileChooser {
public:
    // Construction installs this object as the default chooser and destruction leaves none
    // installed, so keep only one alive at a time.
    FakeChooser() { SetDefaultFileChooser(this); }
    ~FakeChooser() override { SetDefaultFileChooser(nullptr); }
    // The filter and mustExist records are left alone here, so they still describe the last
    // ChooseFile call.
    QString ChooseDirectory(QWidget*, const QString& title, const QString& start) override {
        lastTitle = title;
        lastStart = start;
        return answer;
    }
    QString ChooseFile(QWidget*, const QString& start, const QString& filter,
                       bool mustExist) override {
        lastStart = start;
        lastFilter = filter;
        lastMustExist = mustExist;
        return answer;
    }
    QString answer;
    QString lastTitle;
    QString lastStart;
    QString lastFilter;
    bool lastMustExist = false;
};

inline QString WriteFile(const QString& path, const QByteArray& content = QByteArray("x\n")) {
    QFile file(path);
    // WriteOnly truncates an existing file, and the QFile destructor closes it, so the content is
    // written out before the caller uses the path.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content);
    }
    return path;
}
