/*
 * Collects notices in a fixed array without allocating, and turns them into text only when they
 * are shown; building that text does allocate.
 */
#include "sources/read_notice.h"

#include <algorithm>

#include "platform/message_box.h"
#include "platform/placeholders.h"
#include "platform/string_table.h"

void ReadNotices::Add(int stringId, std::string_view insert) noexcept {
    if (count_ >= kCapacity) {
        return;
    }
    ReadNotice& notice = items_[count_++];
    notice.stringId = stringId;
    // One byte of the array stays free for the NUL, since Insert() finds the end of the text by
    // it: an insert of 300 bytes keeps its first 255.
    const std::size_t n = std::min(insert.size(), ReadNotice::kInsertLimit);
    std::copy_n(insert.data(), n, notice.insert.data());
    notice.insert[n] = '\0';
}

void ReadNotices::Append(const ReadNotices& other) noexcept {
    for (const ReadNotice& notice : other) {
        Add(notice.stringId, notice.Insert());
    }
}

std::string NoticeText(const StringTable& strings, const ReadNotice& notice) {
    return FormatInserts(strings.Text(notice.stringId), {std::string(notice.Insert())});
}

void ShowNotices(MessageSink& sink, const StringTable& strings, const ReadNotices& notices) {
    for (const ReadNotice& notice : notices) {
        MessageRequest request;
        request.text = NoticeText(strings, notice);
        request.icon = MsgIcon::Warning;
        request.buttons = MsgButtons::Ok;
        request.stringId = notice.stringId;
        sink.Show(request);
    }
}
