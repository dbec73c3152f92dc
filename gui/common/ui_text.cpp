/*
 * Converts between widget text and code-page bytes and looks up string resources, both through one
 * shared text context, so SetUiText has to run before them. The prompt, menu and insert functions
 * take their text from ResQString and then split or fill it. The access key and combo box helpers
 * work on what they are given and leave the context alone.
 */
#include "gui/common/ui_text.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/placeholders.h"
#include "platform/string_table.h"

namespace {

// SetUiText assigns into this object, so a reference taken earlier from UiText() stays valid and
// shows the new context.
TextContext g_uiText;

}  // namespace

const TextContext& UiText() { return g_uiText; }

void SetUiText(const TextContext& context) { g_uiText = context; }

QString ToQString(std::string_view bytes) {
    return QString::fromStdString(ToUtf8(bytes, g_uiText.codePage));
}

std::string ToCodePage(const QString& text) {
    return FromUtf8(text.toStdString(), g_uiText.codePage);
}

// Straight from the UTF-8 table: no round trip through the code page.
QString ResQString(int id) { return QString::fromStdString(UiText().Strings().Utf8(id)); }

QString ResFormat(int id, std::initializer_list<QString> inserts) {
    // In UTF-8, where the placeholders are the same bytes as in any code page.
    std::vector<std::string> utf8;
    utf8.reserve(inserts.size());
    for (const QString& insert : inserts) utf8.push_back(insert.toStdString());
    return QString::fromStdString(FormatInserts(ResQString(id).toStdString(), utf8));
}

CommandPrompt PromptOf(int id) {
    const QString text = ResQString(id);
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    if (newline < 0) {
        return {text, QString()};
    }
    return {text.left(newline), text.mid(newline + 1)};
}

QString MenuText(int id) {
    const QString text = ResQString(id);
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? text : text.left(tab);
}

QString WithAccessKey(const QString& text, QChar key) {
    // A doubled "&&" is a literal ampersand, so both characters are skipped; a single "&" before
    // another character already marks an access key.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&')) {
                return text;
            }
            ++i;
        }
    }
    // With key 'p', "Open" becomes "O&pen"; a text without the letter gets "(&P)" at its end.
    const qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        return text.left(at) + QLatin1Char('&') + text.mid(at);
    }
    return text + QStringLiteral("(&") + key.toUpper() + QLatin1Char(')');
}

void FitComboToItems(QComboBox& box) {
    const QFontMetrics metrics = box.fontMetrics();
    int widest = 0;
    for (int i = 0; i < box.count(); ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(box.itemText(i)));
    }
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    // The style adds the frame and arrow around the text size, so the width suits whichever style
    // is active.
    const QSize needed = box.style()->sizeFromContents(
        QStyle::CT_ComboBox, &option, QSize(widest + metrics.averageCharWidth(), metrics.height()),
        &box);
    box.setMinimumWidth(std::max(box.minimumWidth(), needed.width()));
}
