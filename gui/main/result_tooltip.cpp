/*
 * Builds the HTML tooltip that explains a line's verdict on the last checked message. The event
 * filter on the viewport turns a tooltip request into a cell, and TooltipFor chooses its text:
 * lint findings, the caught column's text, a fixed notice or the full explanation. ExplainLine
 * supplies the verdict and the attributes, which become the rows of a table. Message values and
 * patterns are escaped before they go into that table, so the only markup in it is what this code
 * adds.
 */
#include "gui/main/result_tooltip.h"

#include "gui/main/lint_findings.h"

#include <QHelpEvent>
#include <QToolTip>

#include "message/check_message.h"
#include "gui/common/ui_text.h"
#include "gui/main/table_model.h"
#include "gui/main/vexorin_view.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "tabletools/explain.h"
#include "platform/codepage.h"

namespace {

// Pattern notices of the explanation: the check has shown them already.
class QuietSink final : public MessageSink {
public:
    // Answers Ok without showing anything, so hovering over a cell does not open a message box.
    MsgAnswer Show(const MessageRequest&) override { return MsgAnswer::Ok; }
};

// A word that is not listed gets the last text, so a new result word needs its own line here.
QString ResultWords(const std::string& word) {
    if (word == "matched") return ResQString(165043);
    if (word == "not-matched") return ResQString(165044);
    if (word == "unknown") return ResQString(165045);
    if (word == "undecided") return ResQString(165047);
    if (word == "off") return ResQString(165048);
    return ResQString(165046);
}

QString Escaped(const std::string& bytes) { return ToQString(bytes).toHtmlEscaped(); }

// The value with the matched span underlined and bold.
QString MarkedValue(const std::string& v,
                    const std::optional<std::pair<std::size_t, std::size_t>>& span) {
    // A reversed span or one ending past the value cannot be cut out with substr, so the value is
    // shown unmarked.
    if (!span || span->first > span->second || span->second > v.size()) {
        return Escaped(v);
    }
    // The span is a start and an end offset in the raw bytes, end not included: 5 to 10 in "disk
    // error" marks "error". The three parts are cut first and escaped separately, because escaping
    // lengthens the text and would shift the offsets.
    return Escaped(v.substr(0, span->first)) + QStringLiteral("<b><u>") +
           Escaped(v.substr(span->first, span->second - span->first)) +
           QStringLiteral("</u></b>") + Escaped(v.substr(span->second));
}

// The name the view gives a coded condition or value of an attribute, empty
// for a code without one.
QString CodeName(const std::string& attribute, int code) {
    // The names are consecutive strings, so error-type code 2 gives 61516. The message-type names
    // start at code 2, so code 3 gives 61524.
    if (attribute == "error-type" && code >= 1 && code <= 4) return ResQString(61515 + code - 1);
    if (attribute == "display-mode" && code >= 1 && code <= 4) return ResQString(61519 + code - 1);
    if (attribute == "message-type" && code >= 2 && code <= 4) return ResQString(61523 + code - 2);
    return QString();
}

// The condition in the words of the table's columns.
QString ConditionText(const AttributeExplanation& a) {
    switch (a.conditionKind) {
        case ConditionKind::Any:
            return ResQString(165049).toHtmlEscaped();
        case ConditionKind::Pattern:
            return Escaped(a.condition);
        case ConditionKind::Code: {
            const QString name = CodeName(a.name, a.conditionCode);
            return (name.isEmpty() ? QString::number(a.conditionCode) : name).toHtmlEscaped();
        }
        case ConditionKind::NoLabel:
            return ResQString(61510).toHtmlEscaped();
        case ConditionKind::NoErrorType:
            return ResQString(61514).toHtmlEscaped();
        case ConditionKind::NoEvent:
            return ResQString(61511).toHtmlEscaped();
        case ConditionKind::LocalHost:
            return ResQString(61512).toHtmlEscaped();
        case ConditionKind::OtherHost:
            return ResQString(61513).toHtmlEscaped();
    }
    return Escaped(a.condition);
}

// The message's value, with the words the message attributes dialog uses for
// values it does not have.
QString ValueText(const AttributeExplanation& a) {
    switch (a.valueKind) {
        case ValueKind::Unknown:
            return ResQString(141020).toHtmlEscaped();
        case ValueKind::None:
            return ResQString(141022).toHtmlEscaped();
        case ValueKind::Code: {
            const QString name = CodeName(a.name, a.valueCode);
            const QString code = QString::number(a.valueCode);
            // A code without a name shows as the bare number, one with a name as the number
            // followed by the name in parentheses.
            return (name.isEmpty() ? code : QStringLiteral("%1 (%2)").arg(code, name))
                .toHtmlEscaped();
        }
        case ValueKind::Text:
            break;
    }
    if (!a.localHost) {
        return MarkedValue(a.value, a.span);
    }
    // The host's name is the value up to the "(local)" the explanation adds.
    const std::size_t end = a.value.rfind(" (");
    // Cutting at the last " (" keeps earlier parentheses: "srv (a) (local)" gives "srv (a)". The
    // span still fits, as it counts from the start of the value; one reaching into the cut part is
    // left unmarked.
    const std::string name = end == std::string::npos ? a.value : a.value.substr(0, end);
    return MarkedValue(name, a.span) +
           QStringLiteral(" (%1)").arg(ResQString(61512)).toHtmlEscaped();
}

}  // namespace

// The filter sits on the viewport because a scroll area's tooltip events arrive there, not at the
// view itself.
CResultTooltips::CResultTooltips(CVexorinView& view) : QObject(&view), view_(view) {
    setObjectName(QStringLiteral("resultTooltips"));
    view.viewport()->installEventFilter(this);
}

CResultTooltips::~CResultTooltips() = default;

void CResultTooltips::Remember(const CCheckMessage& message) {
    message_ = std::make_unique<CCheckMessage>(message);
}

QString CResultTooltips::TooltipFor(int row, int column) const {
    // The number cell of a line with lint findings tells them first.
    if (const CLintFindings* findings = LintFindingsOf(view_); findings != nullptr && column == 0) {
        const QString said = findings->TooltipFor(row);
        if (!said.isEmpty()) return said;
    }
    const SessionState& state = view_.State();
    const EvntActDef* def = view_.TableModel()->RowDefinition(row);
    if (def == nullptr || !state.table) {
        return QString();
    }
    // Comes before the check for a remembered message, so this column's tooltip does not depend on
    // one.
    if (column >= 0 && column == view_.TableModel()->CaughtColumn()) {
        return view_.TableModel()->CaughtTooltip(row);
    }
    // Both are needed: message_ is not cleared with the results, so an old message would otherwise
    // be explained against a view that shows none.
    if (!message_ || !state.hasResults) {
        return ResQString(165050);
    }
    LineExplanation why;
    QuietSink quiet;
    if (!ExplainLine(*state.table, *message_, def->DEFNUM, view_.Text(), quiet, why)) {
        return QString();
    }
    // Columns 1 to 8 are the eight conditions in the explanation's order.
    const int attribute = column >= 1 && column < kFixedColumns ? column - 1 : -1;
    QString html = QStringLiteral("<p><b>%1</b></p><table cellspacing=\"0\" cellpadding=\"2\">")
                       .arg(ResFormat(165042, {ResultWords(why.verdict)}).toHtmlEscaped());
    html += QStringLiteral(
                "<tr><th></th><th align=\"left\">%1</th><th align=\"left\">%2</th>"
                "<th></th></tr>")
                .arg(ResFormat(165040, {QString::number(def->DEFNUM)}).toHtmlEscaped(),
                     ResQString(165041).toHtmlEscaped());
    for (std::size_t i = 0; i < why.attributes.size(); ++i) {
        const AttributeExplanation& a = why.attributes[i];
        const bool focused = static_cast<int>(i) == attribute;
        // The names are consecutive strings from 61501, so they must stand in the same order as
        // the explanation's attributes.
        const QString name = ResQString(61501 + static_cast<int>(i)).toHtmlEscaped();
        // All four texts go into one arg call, which fills the places in a single pass. With
        // chained calls, a "%3" inside a message value would be taken for a place to fill.
        QString line = QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                           .arg(name, ConditionText(a), ValueText(a), ResultWords(a.result));
        if (focused) {
            // Colours all four cells of the row. Escaped text cannot contain a literal "<td>", so
            // the replacement touches only the row's own tags.
            line.replace(QStringLiteral("<td>"), QStringLiteral("<td bgcolor=\"#e8e8ff\">"));
        }
        html += line;
    }
    html += QStringLiteral("</table>");
    // An attribute index from 0 to 7 takes precedence over the free note and is turned into that
    // attribute's name.
    if (why.noteAttribute >= 0 && why.noteAttribute < 8) {
        html += QStringLiteral("<p>%1</p>")
                    .arg(ResFormat(165051, {ResQString(61501 + why.noteAttribute)}).toHtmlEscaped());
    } else if (!why.note.empty()) {
        html += QStringLiteral("<p>%1</p>").arg(Escaped(why.note));
    }
    return html;
}

bool CResultTooltips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || watched != view_.viewport()) {
        return QObject::eventFilter(watched, event);
    }
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = view_.indexAt(help->pos());
    const QString text = index.isValid() ? TooltipFor(index.row(), index.column()) : QString();
    if (text.isEmpty()) {
        // Removes a tooltip still showing from a cell visited before.
        QToolTip::hideText();
    } else {
        QToolTip::showText(help->globalPos(), text, view_.viewport());
    }
    // Handled even when there was no text, so the view's default tooltip handling does not run as
    // well.
    return true;
}

// Keeps to one object per view: a second would install another filter, and a message remembered by
// one would be unknown to the other.
CResultTooltips* ResultTooltipsOf(CVexorinView& view) {
    if (auto* tips = view.findChild<CResultTooltips*>(QString(), Qt::FindDirectChildrenOnly)) {
        return tips;
    }
    return new CResultTooltips(view);
}
