/*
 * Builds the display texts of a definition's cells, the shortened form of a text too wide for its
 * cell, and a YAML test case for a message. The cell functions read a selector code and choose
 * between a string-table text, the stored field and an empty string. Nothing is kept between
 * calls, and text widths come from a callback, so the shortening does not depend on how the text
 * is drawn.
 */
#include "report/table_texts.h"

#include <algorithm>
#include <vector>

#include "platform/placeholders.h"
#include "platform/string_table.h"
#include "platform/text_context.h"
#include "report/coded_words.h"

std::array<std::string, kFixedColumns> FixedCellTexts(const TextContext& context,
                                                      const EvntActDef& def) {
    std::array<std::string, kFixedColumns> cells;
    for (int c = 0; c < kFixedColumns; ++c) {
        cells[c] = FixedCellText(context, def, c);
    }
    return cells;
}

std::string FixedCellText(const TextContext& context, const EvntActDef& def, int column) {
    // The number is answered before the message record is looked for, so a definition without that
    // record still shows it.
    if (column == 0) {
        return std::to_string(def.DEFNUM);
    }
    const LuMsg* msg = def.luMsg();
    if (msg == nullptr) {
        return std::string();
    }
    // Shared by the columns below for selector code 0, where the stored field plays no part.
    const std::string& any = context.Text(61509);
    switch (column) {
        case 1:
            // LBLSPC decides whether LABEL is used at all: only 1 shows it, 0 and 255 have texts
            // of their own, and another code, such as 2, leaves the cell empty.
            return msg->LBLSPC == 0     ? any
                   : msg->LBLSPC == 1   ? msg->LABEL.str()
                   : msg->LBLSPC == 255 ? context.Text(61510)
                                        : std::string();
        case 2:
            return msg->ERRKIND == 0
                       ? any
                       : CodedText(context, msg->ERRKIND,
                                   {{1, 61515}, {2, 61516}, {3, 61517}, {4, 61518}, {255, 61514}});
        case 3:
            return msg->MSGTXTSPC == 0   ? any
                   : msg->MSGTXTSPC == 1 ? msg->MSGTXT.str()
                                         : std::string();
        case 4:
            return msg->HOSTSPC == 0   ? any
                   : msg->HOSTSPC == 1 ? msg->HOST.str()
                                       : CodedText(context, msg->HOSTSPC, {{2, 61512}, {3, 61513}});
        case 5:
            return msg->EVNTSPC == 0     ? any
                   : msg->EVNTSPC == 1   ? msg->EVNTTYPE.str()
                   : msg->EVNTSPC == 255 ? context.Text(61511)
                                         : std::string();
        case 6:
            return msg->ATTRKIND == 0 ? any
                                      : CodedText(context, msg->ATTRKIND,
                                                  {{1, 61519}, {2, 61520}, {3, 61521}, {4, 61522}});
        case 7:
            return msg->MSGTYPE == 0
                       ? any
                       : CodedText(context, msg->MSGTYPE, {{2, 61523}, {3, 61524}, {4, 61525}});
        case 8:
            return msg->REPNUMSPC == 0   ? any
                   : msg->REPNUMSPC == 1 ? std::to_string(msg->REPNUM)
                                         : std::string();
        default:
            return std::string();
    }
}

// Joins up to three parts: the calendar, the time range and a word for ACTRANGE 2. With ACTRANGE 0
// no part applies and the result is empty.
std::string ScheduleText(const TextContext& context, const ActCond& cond, int languageMode) {
    std::string text;
    if (cond.ACTRANGE != 0 && cond.ACTDAY == 1) {
        text = FormatInserts(context.Text(30130), {cond.CALENDAR});
    } else if (cond.ACTRANGE != 0 && cond.ACTDAY == 2) {
        text = FormatInserts(context.Text(30131), {cond.CALENDAR});
    }
    if (cond.ACTRANGE != 0 && cond.ACTTIME == 2) {
        // The first and last two bytes are taken, so "0830" and "08:30" both give "08" and "30". A
        // text of two bytes or fewer is used whole, and an empty one is allowed, since substr at
        // position 0 does not throw.
        auto head = [](const std::string& t) { return t.substr(0, 2); };
        auto tail = [](const std::string& t) { return t.size() > 2 ? t.substr(t.size() - 2) : t; };
        text += FormatInserts(context.Text(30132), {head(cond.STARTTIME), tail(cond.STARTTIME),
                                                    head(cond.ENDTIME), tail(cond.ENDTIME)});
    }
    if (cond.ACTRANGE == 2) {
        // With ACTTIME 1 and ACTDAY 0 neither part above was added, and 30134 stands alone as the
        // whole text.
        const std::string& word =
            context.Text(cond.ACTTIME == 1 && cond.ACTDAY == 0 ? 30134 : 30133);
        // The word follows the text in language mode 1, the Japanese one, and comes before it
        // otherwise.
        text = languageMode == 1 ? text + word : word + text;
    }
    return text;
}

std::string ActionText(const TextContext& context, const ActDef& action) {
    // A message action is described by its two flags alone, without a look at PRACMETH. A flag
    // counts only when it is exactly 1: SENDUP 1 with LOGWRITE 0 gives 30142.
    if (const auto* msg = std::get_if<ActMsg>(&action.body)) {
        const bool send = msg->SENDUP == 1;
        const bool log = msg->LOGWRITE == 1;
        return context.Text(send && log ? 30143 : send ? 30142 : log ? 30141 : 30140);
    }
    return action.PRACMETH == 1   ? context.Text(30121)
           : action.PRACMETH == 2 ? context.Text(30120)
                                  : std::string();
}

std::string ShortenCellText(const TextContext& context, const std::string& text, int width,
                            const std::function<int(const std::string&)>& measure) {
    // In a cell 100 wide, a text 95 wide is shortened, because 95 + 8 = 103 exceeds 100; one 92
    // wide is kept.
    if (measure(text) + 8 <= width) {
        return text;
    }
    // Character boundaries, so that a cut never splits a character.
    std::vector<std::size_t> ends;
    // Afterwards ends[n - 1] is the byte offset just past the first n characters. The loop relies
    // on CharacterLength giving at least 1, or it would not advance.
    for (std::size_t pos = 0; pos < text.size();) {
        pos += CharacterLength(context, text, pos);
        ends.push_back(pos);
    }
    const int dots = measure("...");
    // Must be called with at least 1, since it reads ends[chars - 1].
    auto fits = [&](std::size_t chars) {
        return measure(text.substr(0, ends[chars - 1])) + dots + 8 <= width;
    };
    // The longest prefix of at least one and fewer than all characters that
    // fits; a wider prefix never fits where a narrower one does not, so a
    // binary search finds it.
    std::size_t count = ends.empty() ? 0 : 1;
    // One character is kept even if it does not fit, so the search starts at 2. With 10 characters
    // it covers 2 to 9: it tries 5 first, then 7 if that fits or 3 if not. As mid is at least 2,
    // mid - 1 cannot wrap around.
    std::size_t low = 2;
    std::size_t high = ends.size() > 1 ? ends.size() - 1 : 0;
    while (low <= high) {
        const std::size_t mid = low + (high - low) / 2;
        if (fits(mid)) {
            count = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    // An empty text in a cell narrower than the margin has no characters to keep and becomes the
    // dots alone.
    return text.substr(0, count > 0 ? ends[count - 1] : 0) + "...";
}

// The column never shrinks: at 50 it stays 50 for a number 40 wide (48 needed) and grows to 53 for
// one 45 wide.
int NumberColumnWidth(int current, int advance) {
    // The same 8 pixels to spare as ShortenCellText asks for a whole text.
    return std::max(current, advance + 8);
}

namespace {

// A YAML double-quoted scalar.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Other control characters as escapes: YAML takes them
                // only so.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    static const char kHex[] = "0123456789ABCDEF";
                    out += "\\x";
                    out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
                    out += kHex[static_cast<unsigned char>(c) & 0xF];
                } else {
                    // Bytes from 0x80 up also come here, because the test above compares them as
                    // unsigned. That keeps multi-byte UTF-8 characters whole.
                    out += c;
                }
        }
    }
    return out + "\"";
}

}  // namespace

// The indentation is part of the format: the entry starts at two spaces and its keys stand at
// four, level with "name". The name needs no quotes, as it holds only fixed words and a number.
std::string CaseText(const std::string& message, const std::string& host, uint32_t defnum) {
    std::string text = "  - name: line " + std::to_string(defnum) + " catches this message\n";
    text += "    message: " + Quoted(message) + "\n";
    if (!host.empty()) {
        text += "    host: " + Quoted(host) + "\n";
    }
    text += "    catches: " + std::to_string(defnum) + "\n";
    return text;
}
