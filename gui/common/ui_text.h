// Text at the edge between the widgets (Unicode) and the rest of the system
// (bytes in the active code page).
#pragma once

#include <QString>
#include <string>
#include <string_view>

// Bytes in the active code page → widget text.
QString ToQString(std::string_view bytes);
// Widget text → bytes in the active code page.
std::string ToCodePage(const QString& text);
// A string resource as widget text.
QString ResQString(int id);
