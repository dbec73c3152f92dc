/*
 * Converts between byte strings of the active code page and QString, and takes apart resource
 * strings that pack several parts into one. Both directions go through UTF-8, and the resource
 * functions build on ResText and thus on CpToQ.
 */
#include "gui/main/ui_text.h"

#include <QStringList>

#include "platform/codepage.h"
#include "platform/string_table.h"

QString ResText(int id) { return CpToQ(LoadResString(id)); }

QString CpToQ(const std::string& bytes) { return QString::fromStdString(ToUtf8(bytes)); }

std::string QToCp(const QString& text) { return FromUtf8(text.toStdString()); }

CommandPrompt PromptOf(int id) {
    const QString text = ResText(id);
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    if (newline < 0) {
        return {text, QString()};
    }
    // Just the first newline separates; later ones stay in the tooltip.
    return {text.left(newline), text.mid(newline + 1)};
}

QString MenuText(int id) {
    const QString text = ResText(id);
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? text : text.left(tab);
}

QString FileDialogFilter(const std::string& filter) {
    const QStringList parts = CpToQ(filter).split(QLatin1Char('|'));
    QStringList filters;
    // "Text|*.txt;*.log|All|*.*||" becomes "Text (*.txt *.log);;All (*.*)". An empty name ends the
    // list, and a name without a pattern is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) {
            break;
        }
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}
