// The settings file (vexorin.ini): every section and key the system keeps, the
// kinds of keys, the input histories of the combo boxes and the window
// positions. The settings never fail the program: a missing or malformed file
// gives the defaults, and write errors are ignored.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile.h"

// Sections and keys.
namespace ini {

inline constexpr char kHistory[] = "HISTORY";
inline constexpr char kHistoryCount[] = "COUNT";  // string of at most 7 bytes, 5, 0..10

inline constexpr char kScreenPos[] = "SCREEN_POS";
inline constexpr char kMainWidth[] = "MainWidth";      // plain integer, 705
inline constexpr char kMainHeight[] = "MainHeight";    // plain integer, 480
inline constexpr char kStatusBar[] = "QELTStatusBar";  // plain integer, 1
inline constexpr char kToolBar[] = "QELTToolBar";      // plain integer, 1
inline constexpr int kDefaultMainWidth = 705;
inline constexpr int kDefaultMainHeight = 480;

inline constexpr char kDispData[] = "DISP_DATA";
inline constexpr char kSource[] = "g_swr";               // 0, 0..2
inline constexpr char kLogOutput[] = "g_logout";         // 0, 0..1
inline constexpr char kLogFile[] = "g_logdir";           // string of at most 260 bytes, ""
inline constexpr char kLogOutputMode[] = "g_seloutlin";  // 0, 0..2
// "outwidth01" to "outwidth09": widths of the nine fixed columns, 0..2048.
std::string FixedWidthKey(int column);  // column 0..8

inline constexpr char kActColDispData[] = "ACTCOL_DISPDATA";
std::string ActionShownKey(int entry);  // "actcol_fdisp0".."actcol_fdisp9"
std::string ActionWidthKey(int entry);  // "actcol_width0".."actcol_width9"

inline constexpr char kEventLogWindow[] = "QELT_MSETEVTLOG";
inline constexpr char kEventLogWindowLogType[] = "logtype";  // plain integer, 0
inline constexpr char kEventLogWindowType[] = "type";        // plain integer, 0

inline constexpr char kReadMessages[] = "QELT_BASESELECT";
inline constexpr char kReadMessagesRadio[] = "radio";
inline constexpr char kReadMessagesLogType1[] = "logtype1";
inline constexpr char kReadMessagesLogType2[] = "logtype2";
inline constexpr char kReadMessagesMonlogError[] = "monlog_error";
inline constexpr char kReadMessagesMonlogCheck[] = "monlog_chk";

// History sections, one per combo box.
inline constexpr char kHistDefinitionDirectory[] = "DEF_DIRPATH";  // 3203
inline constexpr char kHistDefinitionCsv[] = "DEF_CSVFILE";        // 3205
inline constexpr char kHistLogFile[] = "LOG_LOGFILE";              // 1093
inline constexpr char kHistMonitorMessage[] = "EVTLOG_SYSLOGMSG";
inline constexpr char kHistEventId[] = "ATTRI_EVTID";              // 3051
inline constexpr char kHistEventSource[] = "EVTLOG_SOURCE";        // 3054
inline constexpr char kHistEventCategory[] = "EVTLOG_CLSTYPE";     // 3055
inline constexpr char kHistEventDescription[] = "EVTLOG_EXPLAIN";  // 3053
inline constexpr char kHistEventType[] = "ATTRI_EVT";
inline constexpr char kHistHost[] = "ATTRI_HOST";
inline constexpr char kHistFilterString[] = "FOCUS_STR";
inline constexpr char kHistFilterHost[] = "FOCUS_HOST";
inline constexpr char kHistReadFile[] = "BASE_FILE";    // 3317
inline constexpr char kHistReadLabel[] = "BASE_LABEL";  // 3312

}  // namespace ini

// The two keys of a window's saved position in "SCREEN_POS".
struct WindowPositionKeys {
    const char* left;
    const char* top;
};

inline constexpr WindowPositionKeys kMainWindowPosition{"MainLeft", "MainTop"};
inline constexpr WindowPositionKeys kDefinitionFilePosition{"DefSetLeft", "DefSetTop"};
inline constexpr WindowPositionKeys kLogSettingsPosition{"LogDefLeft", "LogDefTop"};
inline constexpr WindowPositionKeys kMonitorMessagePosition{"MsgSetMonLeft", "MsgSetMonTop"};
inline constexpr WindowPositionKeys kEventLogPosition{"MsgSetWinLeft", "MsgSetWinTop"};
// The system's own spelling: "Lisg" for the left key.
inline constexpr WindowPositionKeys kSelectMessagePosition{"MsgSetLisgLeft", "MsgSetListTop"};
inline constexpr WindowPositionKeys kAttributesPosition{"AttriLeft", "AttriTop"};
inline constexpr WindowPositionKeys kActionSheetPosition{"ActDefLeft", "ActDefTop"};
inline constexpr WindowPositionKeys kActionSchedulePosition{"ActCondLeft", "ActCondTop"};

// The settings file as its owner reads and writes it: the path, and the
// owner's profile store (the code page of the texts, the writers' memory).
struct SettingsFile {
    ProfileStore& store;
    std::string path;
};

// An integer key with a range: read as a string of at most `maxBytes` bytes;
// empty or missing gives `defaultValue`, otherwise the decimal prefix clamped
// to min..max.
int ReadRangedInt(const SettingsFile& file, std::string_view section, std::string_view key,
                  int defaultValue, int min, int max, std::size_t maxBytes = 15);
// A plain integer key: the profile integer read, not clamped.
int ReadPlainInt(const SettingsFile& file, std::string_view section, std::string_view key,
                 int defaultValue);
// Writes a number in decimal ("%d"); false when the write fails.
bool WriteInt(const SettingsFile& file, std::string_view section, std::string_view key, int value);

// The list of a combo box with history, as the history functions see it. The
// desktop program adapts a QComboBox; tests use VectorHistoryList.
class HistoryList {
public:
    virtual ~HistoryList() = default;
    virtual std::string EditText() const = 0;
    virtual std::size_t Count() const = 0;
    virtual std::string Item(std::size_t index) const = 0;
    // Deletes every item of the list; the edit text stays.
    virtual void ClearItems() = 0;
    virtual void AppendItem(const std::string& text) = 0;
};

class VectorHistoryList final : public HistoryList {
public:
    std::string editText;
    std::vector<std::string> items;

    std::string EditText() const override { return editText; }
    std::size_t Count() const override { return items.size(); }
    std::string Item(std::size_t index) const override { return items.at(index); }
    void ClearItems() override { items.clear(); }
    void AppendItem(const std::string& text) override { items.push_back(text); }
};

// The longest history entry kept, in bytes.
inline constexpr std::size_t kHistoryEntryBytes = 1024;

// Fills the list from the keys "r_1" to "r_<count>" of `section`, stopping at
// the first missing or empty key and skipping an entry the list already
// holds. Returns the number of keys that held an entry.
int LoadHistory(std::string_view section, HistoryList& combo, int count, const SettingsFile& file);
// Writes the edit text (cut to 1024 bytes) as "r_1", then the list's items
// that differ from it, at most `count` entries in all, each in double quotes.
// Nothing happens when count is 0 or less or the edit text is empty.
void SaveHistory(std::string_view section, const HistoryList& combo, int count,
                 const SettingsFile& file);

// The desktop's work area (right and bottom exclusive).
struct WorkArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
};

// Reads a saved position (each key defaulting to -1). 1 with x and y when the
// point lies inside the work area; 0 when it does not or there is no work area.
int RestorePosition(const SettingsFile& file, const WindowPositionKeys& keys,
                    const std::optional<WorkArea>& workArea, int& x, int& y);
// Writes the position: 0 when the first write fails (the second is then not
// attempted), else 1.
int SavePosition(const SettingsFile& file, const WindowPositionKeys& keys, int x, int y);
