#include "gui/common/ui_text.h"

#include "platform/codepage.h"
#include "platform/string_table.h"

QString ToQString(std::string_view bytes) { return QString::fromStdString(ToUtf8(bytes)); }

std::string ToCodePage(const QString& text) { return FromUtf8(text.toStdString()); }

QString ResQString(int id) { return ToQString(LoadResString(id)); }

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
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&')) {
                return text;
            }
            ++i;
        }
    }
    const qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        return text.left(at) + QLatin1Char('&') + text.mid(at);
    }
    return text + QStringLiteral("(&") + key.toUpper() + QLatin1Char(')');
}
