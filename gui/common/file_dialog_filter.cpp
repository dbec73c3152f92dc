/*
 * Splits the resource text at '|' into pairs of name and patterns and joins the rebuilt pairs with
 * ";;", the separator Qt expects between filters.
 */
#include "gui/common/file_dialog_filter.h"

#include <QStringList>

namespace {

// "*.a;*.*" → "*.a *": Qt separates patterns by blanks, and its "*.*" asks
// for a dot in the name.
QString QtPatterns(const QString& patterns) {
    QStringList result;
    for (const QString& pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        if (trimmed.isEmpty()) {
            continue;
        }
        result << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
    }
    return result.join(QLatin1Char(' '));
}

}  // namespace

QString FileDialogFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes whole pairs, so a last name without patterns is dropped.
    // "Images(*.bmp)|*.bmp;*.dib|All|*.*||" gives "Images(*.bmp *.dib);;All (*)": the first label
    // is cut at its bracket, the second gets a blank.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& name = parts[i];
        if (name.isEmpty()) {
            break;
        }
        const qsizetype bracket = name.indexOf(QLatin1Char('('));
        const QString label = bracket < 0 ? name + QLatin1Char(' ') : name.left(bracket);
        filters << label + QLatin1Char('(') + QtPatterns(parts[i + 1]) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}
