#include "gui/common/ui_text.h"

#include "platform/codepage.h"
#include "platform/string_table.h"

QString ToQString(std::string_view bytes) { return QString::fromStdString(ToUtf8(bytes)); }

std::string ToCodePage(const QString& text) { return FromUtf8(text.toStdString()); }

QString ResQString(int id) { return ToQString(LoadResString(id)); }
