#include "gui/main/result_tooltip.h"

#include <QHelpEvent>
#include <QToolTip>

#include "checking/check_message.h"
#include "gui/common/ui_text.h"
#include "gui/main/table_model.h"
#include "gui/main/vexorin_view.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "tabletools/explain.h"

namespace {

// Pattern notices of the explanation: the check has shown them already.
class QuietSink final : public MessageSink {
public:
    MsgAnswer Show(const MessageRequest&) override { return MsgAnswer::Ok; }
};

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
QString MarkedValue(const AttributeExplanation& a) {
    if (!a.span || a.span->first > a.span->second || a.span->second > a.value.size()) {
        return Escaped(a.value);
    }
    const std::string& v = a.value;
    return Escaped(v.substr(0, a.span->first)) + QStringLiteral("<b><u>") +
           Escaped(v.substr(a.span->first, a.span->second - a.span->first)) +
           QStringLiteral("</u></b>") + Escaped(v.substr(a.span->second));
}

}  // namespace

CResultTooltips::CResultTooltips(CVexorinView& view) : QObject(&view), view_(view) {
    setObjectName(QStringLiteral("resultTooltips"));
    view.viewport()->installEventFilter(this);
}

CResultTooltips::~CResultTooltips() = default;

void CResultTooltips::Remember(const CCheckMessage& message) {
    message_ = std::make_unique<CCheckMessage>(message);
}

QString CResultTooltips::TooltipFor(int row, int column) const {
    const SessionState& state = view_.State();
    const EvntActDef* def = view_.TableModel()->RowDefinition(row);
    if (def == nullptr || !state.table) {
        return QString();
    }
    if (!message_ || !state.hasResults) {
        return ResQString(165050);
    }
    LineExplanation why;
    QuietSink quiet;
    if (!ExplainLine(*state.table, *message_, def->DEFNUM, quiet, why)) {
        return QString();
    }
    // Columns 1 to 8 are the eight conditions in the explanation's order.
    const int attribute = column >= 1 && column < kFixedColumns ? column - 1 : -1;
    QString html = QStringLiteral("<p><b>%1</b></p><table cellspacing=\"0\" cellpadding=\"2\">")
                       .arg(ResQString(165042).arg(ResultWords(why.verdict)).toHtmlEscaped());
    html += QStringLiteral(
                "<tr><th></th><th align=\"left\">%1</th><th align=\"left\">%2</th>"
                "<th></th></tr>")
                .arg(ResQString(165040).arg(def->DEFNUM).toHtmlEscaped(),
                     ResQString(165041).toHtmlEscaped());
    for (std::size_t i = 0; i < why.attributes.size(); ++i) {
        const AttributeExplanation& a = why.attributes[i];
        const bool focused = static_cast<int>(i) == attribute;
        const QString name = ResQString(61501 + static_cast<int>(i)).toHtmlEscaped();
        const QString condition =
            a.condition == "any" ? ResQString(165049).toHtmlEscaped() : Escaped(a.condition);
        QString line = QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                           .arg(name, condition, MarkedValue(a), ResultWords(a.result));
        if (focused) {
            line.replace(QStringLiteral("<td>"), QStringLiteral("<td bgcolor=\"#e8e8ff\">"));
        }
        html += line;
    }
    html += QStringLiteral("</table>");
    if (!why.note.empty()) {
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
        QToolTip::hideText();
    } else {
        QToolTip::showText(help->globalPos(), text, view_.viewport());
    }
    return true;
}

CResultTooltips* ResultTooltipsOf(CVexorinView& view) {
    if (auto* tips = view.findChild<CResultTooltips*>(QString(), Qt::FindDirectChildrenOnly)) {
        return tips;
    }
    return new CResultTooltips(view);
}
