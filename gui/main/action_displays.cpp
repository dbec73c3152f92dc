#include "gui/main/action_displays.h"

#include "gui/actions/act_def_sheet.h"
#include "gui/actions/action_schedule_dialog.h"
#include "gui/common/combo_history_settings.h"
#include "gui/main/table_model.h"
#include "gui/main/vexorin_view.h"

namespace {

// The line a row of the view shows, found from the row itself as its
// colours are (by its DEFNUM, not by reading its number cell back).
const EvntActDef* LineOfRow(CVexorinView& view, int row) {
    CDefinitionTableModel* model = view.TableModel();
    return model == nullptr ? nullptr : model->ColourDefinition(row);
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
            CActScheduleDlg dialog(LineOfRow(view, row), view.Text(),
                                   ActionServicesOf(settings, hooks));
            dialog.exec();
        };
        hooks.actionSheet = [&view, &hooks](int row, int kind) {
            if (row < 0) {
                return;
            }
            StoreWindowSettings settings(view.Store(), view.State());
            CActDefPSheet sheet(LineOfRow(view, row), kind, view.Text(),
                                ActionServicesOf(settings, hooks));
            sheet.exec();
        };
    };
}
