#include "report/result_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "message/check_message.h"
#include "platform/string_table.h"

namespace {

enum ResultLogStringId : int {
    IDS_LOG_SPEMG = 62000,
    IDS_LOG_EMG = 62001,
    IDS_LOG_WARN = 62002,
    IDS_LOG_NORM = 62003,
    IDS_LOG_REPLY = 62004,
    IDS_LOG_REDMG = 62005,
    IDS_LOG_MSGTYPE_NORM = 62006,
};

std::string ErrorTypeField(int kind) {
    switch (kind) {
        case 1:
            return "Information";
        case 2:
            return "Warning";
        case 3:
            return "Error";
        case 4:
            return "Stop";
        default:
            return " ";
    }
}

std::string HostField(const CHostValue& host) {
    if (host.IsUnknown()) {
        return "?";
    }
    return host.Name() + (host.local == 1 ? "(Localhost)" : "(Any host)");
}

std::string CategoryField(const CEventTypeValue& eventType) {
    if (eventType.IsUnknown()) {
        return "?";
    }
    if (eventType.IsNone()) {
        return " ";
    }
    return eventType.Text();
}

std::string DisplayModeField(const StringTable& strings, int code) {
    switch (code) {
        case 1:
            return strings.Text(IDS_LOG_SPEMG);
        case 2:
            return strings.Text(IDS_LOG_EMG);
        case 3:
            return strings.Text(IDS_LOG_NORM);
        case 4:
            return strings.Text(IDS_LOG_WARN);
        case 5:
            return "?";
        default:
            return "";
    }
}

std::string MessageTypeField(const StringTable& strings, int code) {
    switch (code) {
        case 2:
            return strings.Text(IDS_LOG_REPLY);
        case 3:
            return strings.Text(IDS_LOG_REDMG);
        case 4:
            return strings.Text(IDS_LOG_MSGTYPE_NORM);
        case 5:
            return "?";
        default:
            return "";
    }
}

const char* FilterMark(const LineResult& r) {
    if (r[CELL_LINE] == LINE_MATCHED) {
        return r[CELL_SCHEDULE] != 0 ? "S" : "o";
    }
    if (r[CELL_LINE] == LINE_UNKNOWN || r[CELL_LINE] == RESULT_UNKNOWN) {
        return "?";
    }
    return "x";
}

const char* CellMark(int32_t cell) {
    if (cell == RESULT_MATCH) {
        return "o";
    }
    if (cell == RESULT_UNKNOWN || cell == 2) {
        return "?";
    }
    return "x";
}

}  // namespace

std::string ResultLogMessageLine(const StringTable& strings, const CCheckMessage& message) {
    const int number = message.m_messageNumber.Code();
    std::string line = "MSG,-,\"";
    line += message.m_label;
    line += "\",";
    line += ErrorTypeField(message.m_errorType.Kind());
    line += ",\"";
    line += message.m_text;
    line += "\",";
    line += HostField(message.m_host);
    line += ',';
    line += CategoryField(message.m_eventType);
    line += ',';
    line += DisplayModeField(strings, message.m_displayMode.Code());
    line += ',';
    line += MessageTypeField(strings, message.m_messageType.Code());
    line += ',';
    line += number == CCodeValue::NUMBER_UNKNOWN ? std::string("?") : std::to_string(number);
    return line;
}

std::string ResultLogResultLine(int line, const LineResult& result) {
    std::string text = std::to_string(line);
    text += ',';
    text += FilterMark(result);
    for (int cell = CELL_LABEL; cell <= CELL_NUMBER; ++cell) {
        text += ',';
        text += CellMark(result[cell]);
    }
    return text;
}

std::vector<ShownRow> ShownRowsForMode(std::span<const LineResult> results, int mode) {
    std::vector<ShownRow> rows;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const bool matched = results[i][CELL_LINE] == LINE_MATCHED;
        if (mode == LOGMODE_MATCHED_ONLY && !matched) {
            continue;
        }
        rows.push_back(ShownRow{i, &results[i]});
        if (mode == LOGMODE_UP_TO_MATCH && matched) {
            break;
        }
    }
    return rows;
}

void AppendResultLogRows(std::string& out, const StringTable& strings, const CCheckMessage& message,
                         std::span<const ShownRow> rows, std::string_view lineEnd) {
    out += kResultLogHeader;
    out += lineEnd;
    out += ResultLogMessageLine(strings, message);
    out += lineEnd;
    for (const ShownRow& row : rows) {
        out += ResultLogResultLine(static_cast<int>(row.index + 1), *row.cells);
        out += lineEnd;
    }
    out += lineEnd;
}

std::string RenderResultLogRows(const StringTable& strings, const CCheckMessage& message,
                                std::span<const ShownRow> rows, std::string_view lineEnd) {
    std::string block;
    AppendResultLogRows(block, strings, message, rows, lineEnd);
    return block;
}

std::string RenderResultLogBlock(const StringTable& strings, const CCheckMessage& message,
                                 std::span<const LineResult> results, int mode,
                                 std::string_view lineEnd) {
    return RenderResultLogRows(strings, message, ShownRowsForMode(results, mode), lineEnd);
}

namespace {

// Waits a moment at most for the lock that appenders of one file take turns
// with; a file held locked longer is not written rather than hang the check.
// On a file system without locks the block is appended unlocked, in one
// write.
bool LockForAppend(int fd) {
    for (int tries = 0; tries < 1000; ++tries) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return true;
        ::usleep(2000);
    }
    return false;
}

bool WriteWhole(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Flushes what the file system still holds for the file (a network file
// system reports a full disk only then) while `fd` stays open: closing a
// duplicate runs the same flush as closing the file.
bool FlushByClosingDuplicate(int fd) {
    const int probe = ::dup(fd);
    if (probe < 0) return false;
    return ::close(probe) == 0;
}

}  // namespace

bool AppendToFile(const std::string& path, std::string_view bytes) {
    if (path.empty()) {
        return false;
    }
    // Without blocking, so that a FIFO or a device never stalls the caller;
    // only a regular file is written.
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && LockForAppend(fd);
    if (ok) {
        // Under the lock the end of the file is where this block goes; a block
        // that does not go in whole is cut off again, so the file only ever
        // holds whole blocks.
        ok = ::fstat(fd, &st) == 0;
        const off_t before = st.st_size;
        if (ok && !(WriteWhole(fd, bytes) && FlushByClosingDuplicate(fd))) {
            // Best effort: the failed append is reported either way.
            const bool cut = ::ftruncate(fd, before) == 0;
            static_cast<void>(cut);
            ok = false;
        }
    }
    if (::close(fd) != 0) {  // releases the lock
        ok = false;
    }
    return ok;
}

int WriteResultLog(const LogSettings& settings, const StringTable& strings,
                   const CCheckMessage& message, std::span<const LineResult> results) {
    if (settings.output == 0) {
        return 1;
    }
    std::string block;
    try {
        block = RenderResultLogBlock(strings, message, results, settings.mode, "\r\n");
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return AppendToFile(settings.path, block) ? 1 : 0;
}
