#include "gui/main/action_displays.h"

#include "gui/actions/act_def_sheet.h"
#include "gui/actions/action_schedule_dialog.h"
#include "gui/common/combo_history_settings.h"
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

ActionDisplayServices ActionServicesOf(WindowSettings& settings, ViewHooks& hooks) {
    ActionDisplayServices services;
    services.settings = &settings;
    services.showHelp = [&hooks](int context) {
        if (hooks.help) {
            hooks.help(context);
        }
    };
    return services;
}

ViewExtension ActionDisplaysExtension() {
    return [](CVexorinView& view, ViewHooks& hooks) {
        // Both are created for one showing, without a parent window, and
        // read the table as it is when they open.
        hooks.actionSchedule = [&view, &hooks](int row) {
            if (row < 0) {
                return;
            }
            StoreWindowSettings settings(view.Store(), view.State());
            CActScheduleDlg dialog(view.State().table.get(), NumberText(view, row),
                                   ActionServicesOf(settings, hooks));
            dialog.exec();
        };
        hooks.actionSheet = [&view, &hooks](int row, int kind) {
            if (row < 0) {
                return;
            }
            StoreWindowSettings settings(view.Store(), view.State());
            CActDefPSheet sheet(view.State().table.get(), NumberText(view, row), kind,
                                ActionServicesOf(settings, hooks));
            sheet.exec();
        };
    };
}
