#include "sources/read_msg_list.h"

void ReadMsgList::Append(std::unique_ptr<CCheckMessage> message) {
    message->m_index = static_cast<int>(items.size());
    items.push_back(std::move(message));
}

std::string FileNameOfPath(std::string_view path) {
    // "/" is never a trail byte of a double-byte character, so a plain search
    // from the end is safe in every code page.
    std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}
