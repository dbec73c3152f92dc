#include "gui/main/action_displays.h"

#include "gui/actions/act_def_sheet.h"
#include "gui/actions/action_schedule_dialog.h"
#include "gui/main/table_model.h"
#include "gui/main/vexorin_view.h"

namespace {

// The "Number" text of a row of the view, from which both displays find the
// line's definition.
std::string NumberText(CVexorinView& view, int row) {
    CDefinitionTableModel* model = view.TableModel();
    if (model == nullptr || row < 0 || row >= model->rowCount()) {
        return std::string();
    }
    return model->CellText(row, 0);
}

}  // namespace

ActionDisplayServices ActionServicesOf(CVexorinView& view, ViewHooks& hooks) {
    ActionDisplayServices services;
    SettingsStore& store = view.Store();
    services.restorePosition = [&store](const std::string& left, const std::string& top, int& x,
                                        int& y) { return store.RestorePosition(left, top, x, y); };
    services.savePosition = [&store](const std::string& left, int x, const std::string& top,
                                     int y) { store.SavePosition(left, x, top, y); };
    services.showHelp = [&hooks](int context) {
        if (hooks.help) {
            hooks.help(context);
        }
    };
    return services;
}

void RegisterActionDisplays() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    RegisterViewExtension([](CVexorinView& view, ViewHooks& hooks) {
        // Both are created for one showing, without a parent window, and
        // read the table as it is when they open.
        hooks.actionSchedule = [&view, &hooks](int row) {
            if (row < 0) {
                return;
            }
            CActScheduleDlg dialog(view.State().table.get(), NumberText(view, row),
                                   ActionServicesOf(view, hooks));
            dialog.exec();
        };
        hooks.actionSheet = [&view, &hooks](int row, int kind) {
            if (row < 0) {
                return;
            }
            CActDefPSheet sheet(view.State().table.get(), NumberText(view, row), kind,
                                ActionServicesOf(view, hooks));
            sheet.exec();
        };
    });
}
