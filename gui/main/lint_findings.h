// Lint's findings about the loaded table in the main view: a marker in the
// number cell of each line a finding is about, the findings as that cell's
// tooltip, and View > Findings, a list of all of them that moves the focus
// to a finding's line.
#pragma once

#include <QDialog>
#include <QObject>
#include <QString>
#include <vector>

#include "gui/main/view_hooks.h"
#include "tabletools/lint.h"

class CVexorinView;
class QListWidget;
struct SessionState;

class CLintFindings : public QObject {
    Q_OBJECT
public:
    // A child of the view, watching its tooltip requests.
    CLintFindings(CVexorinView& view, const SessionState& state);

    // Lints the current table again (after a load): at once for a table of
    // a few thousand lines, for a larger one as soon as the view has shown it.
    void Refresh();
    const std::vector<LintFinding>& Findings() const { return findings_; }

    // The findings about the line of a row, in their order.
    std::vector<const LintFinding*> ForRow(int row) const;
    // The worst severity of a row's findings, or -1 without any.
    int SeverityOfRow(int row) const;
    // The tooltip of a row's number cell; empty without findings.
    QString TooltipFor(int row) const;
    // The first row that lists a DEFNUM, or -1.
    int RowOf(uint32_t defnum) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Lint();

    CVexorinView& view_;
    const SessionState& state_;
    std::vector<LintFinding> findings_;
};

// The view's findings, or null when the view has none.
CLintFindings* LintFindingsOf(const CVexorinView& view);

// Lints each table the view lists and marks the lines found in the view.
ViewExtension LintFindingsExtension();

// One line per finding; a double click (or Enter) focuses the finding's line.
class CFindingsDlg : public QDialog {
    Q_OBJECT
public:
    CFindingsDlg(CVexorinView& view, const CLintFindings& findings, QWidget* parent = nullptr);
    QListWidget* List() const { return list_; }

private:
    void Go(int item);

    CVexorinView& view_;
    const CLintFindings& findings_;
    QListWidget* list_;
};
