/*
 * Plugs the Search window and the column selection dialog into the view's hooks. The Search window
 * is made at the first search and then reused; its services read the results and the current row
 * from the view at each call and move the view's focus to a chosen row. SearchWindowOf finds the
 * holder among the view's children and does not create a window.
 */
#include "gui/main/search_commands.h"

#include <QPointer>

#include "gui/common/ui_text.h"
#include "gui/main/search_dialog.h"
#include "gui/main/select_column_dialog.h"
#include "gui/main/vexorin_view.h"
#include "platform/message_box.h"

namespace {

constexpr char kHolderName[] = "searchCommands";

// What one view owns of this: the Search window once it has been opened.
// A child of the view, as is the window, so both go with it.
class SearchCommands : public QObject {
public:
    SearchCommands(CVexorinView& view, ViewHooks& hooks) : QObject(&view), view_(view) {
        setObjectName(QLatin1String(kHolderName));
        hooks.search = [this] { Window().ShowWindow(); };
        auto previous = std::move(hooks.resultsChanged);
        hooks.resultsChanged = [this, previous] {
            // A window not opened yet has nothing to reset, so it is not created here.
            if (window_ != nullptr) {
                window_->ResultsChanged();
            }
            if (previous) {
                previous();
            }
        };
        hooks.selectColumn = [this] {
            CSelectColumnDlg dialog(view_.State().actionColumns, Help(), &view_);
            return dialog.exec() == QDialog::Accepted;
        };
    }

    CSearchDlg* Existing() const { return window_.data(); }

private:
    std::function<void(int)> Help() const {
        CVexorinView* view = &view_;
        // Looks up the help hook when help is asked for, so it may be plugged in later than this.
        return [view](int context) {
            if (view->Hooks().help) {
                view->Hooks().help(context);
            } else {
                view->ShowNotAvailable();
            }
        };
    }

    CSearchDlg& Window() {
        if (window_ == nullptr) {
            CVexorinView* view = &view_;
            CSearchDlg::Services services;
            // Null means no results, which the window can tell from an empty list. Otherwise it
            // points at the state's own vector, not a copy.
            services.results = [view]() -> const std::vector<LineResult>* {
                const SessionState& state = view->State();
                return state.hasResults ? &state.results : nullptr;
            };
            services.selectionMark = [view] {
                const QModelIndex mark = view->currentIndex();
                return mark.isValid() ? mark.row() : -1;
            };
            services.selectRow = [view](int row) { view->MoveFocus(SELECT_ROW, row); };
            services.showHelp = Help();
            window_ = new CSearchDlg(std::move(services), view_.Sink(), view_.Text(), &view_);
        }
        return *window_;
    }

    CVexorinView& view_;
    QPointer<CSearchDlg> window_;
};

}  // namespace

ViewExtension SearchCommandsExtension() {
    return [](CVexorinView& view, ViewHooks& hooks) { new SearchCommands(view, hooks); };
}

CSearchDlg* SearchWindowOf(const CVexorinView& view) {
    // The class has no Q_OBJECT, so Qt cannot look it up by type: the name finds the object and
    // dynamic_cast confirms it.
    auto* commands = dynamic_cast<SearchCommands*>(
        view.findChild<QObject*>(QLatin1String(kHolderName), Qt::FindDirectChildrenOnly));
    return commands != nullptr ? commands->Existing() : nullptr;
}
