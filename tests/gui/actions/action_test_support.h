// Small pieces shared by the tests of the action displays: lines with
// actions, a settings store for positions, and a way to act on a modal
// dialog while it runs.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "definitions/definition_table.h"
#include "gui/actions/action_display_services.h"
#include "tests/support/window_test_support.h"

inline EvntActDef LineWith(uint32_t number, std::vector<ActDef> actions = {}) {
    EvntActDef def;
    def.DEFNUM = number;
    def.EVNTTYPE = 1;
    def.condition = LuMsg{};
    def.actions = std::move(actions);
    return def;
}

inline DefinitionTable TableWith(std::vector<EvntActDef> defs) {
    DefinitionTable table;
    table.definitions = std::move(defs);
    return table;
}

// The line that the view finds for a row whose number reads `number`: the
// first one whose DEFNUM is at least that number (leading digits; none
// count as 0).
inline const EvntActDef* LineOf(const DefinitionTable* table, const char* number) {
    uint64_t n = 0;
    for (const char* c = number; *c >= '0' && *c <= '9'; ++c) {
        n = std::min<uint64_t>(n * 10 + static_cast<uint64_t>(*c - '0'), UINT32_MAX);
    }
    return FindDefinitionByLineNumber(table, static_cast<uint32_t>(n));
}

template <typename Body>
ActDef ActionOf(Body body, uint8_t pracmeth = 0) {
    ActDef action;
    action.PRACMETH = pracmeth;
    action.body = std::move(body);
    return action;
}

// Positions kept in memory as the settings file would keep them, and the help
// contexts asked for.
struct FakeServices {
    std::map<std::string, int> keys;
    std::vector<int> helps;

    FakeServices() = default;
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    ActionDisplayServices Services() {
        ActionDisplayServices services;
        services.settings = &settings;
        services.showHelp = [this](int context) { helps.push_back(context); };
        return services;
    }

private:
    // The window settings over `keys` (a position only when both keys are there).
    class KeySettings final : public MemoryWindowSettings {
    public:
        explicit KeySettings(std::map<std::string, int>& keys) : keys_(keys) {}

    protected:
        bool ReadPosition(const std::string& left, const std::string& top, int& x,
                          int& y) override {
            const auto l = keys_.find(left);
            const auto t = keys_.find(top);
            if (l == keys_.end() || t == keys_.end()) {
                return false;
            }
            x = l->second;
            y = t->second;
            return true;
        }
        void WritePosition(const std::string& left, int x, const std::string& top, int y) override {
            keys_[left] = x;
            keys_[top] = y;
        }

    private:
        std::map<std::string, int>& keys_;
    };
    KeySettings settings{keys};
};

// The (item, description) texts of a list control, row by row.
inline std::vector<std::pair<QString, QString>> ListTexts(const QTableWidget* list) {
    std::vector<std::pair<QString, QString>> rows;
    for (int r = 0; r < list->rowCount(); ++r) {
        const QTableWidgetItem* item = list->item(r, 0);
        const QTableWidgetItem* text = list->item(r, 1);
        rows.emplace_back(item != nullptr ? item->text() : QString(),
                          text != nullptr ? text->text() : QString());
    }
    return rows;
}

inline std::vector<std::pair<QString, QString>> Rows(
    std::initializer_list<std::pair<const char*, const char*>> texts) {
    std::vector<std::pair<QString, QString>> rows;
    for (const auto& [item, text] : texts) {
        rows.emplace_back(QString::fromUtf8(item), QString::fromUtf8(text));
    }
    return rows;
}

// Runs `act` on the modal dialog once it is up and active; the dialog is closed
// afterwards if `act` left it open (a failed check returns early).
// Returns the watching timer, which goes by itself once it has acted.
inline QTimer* WhenModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // Keys reach the dialog's shortcuts only once it is the active window.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isActiveWindow()) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWidget> dialog(modal);
            act(modal);
            if (dialog && dialog->isVisible()) {
                dialog->close();
            }
        }
    });
    timer->start();
    return timer;
}
