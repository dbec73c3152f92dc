// A second opinion on the sample files: libevtx's evtxexport (an independent
// reader of the format), where it is installed, must find the same events
// with the same event IDs, computers and insertion strings. Hexadecimal
// numbers are compared by value (evtxexport pads them with zeros).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "formats/evtx_file.h"
#include "tests/support/run_process.h"

namespace {

struct Seen {
    std::uint32_t eventId = 0;
    std::string computer;
    std::vector<std::string> strings;
};

std::string Unescape(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; ++at) {
            text.replace(at, std::strlen(from), to);
        }
    }
    return text;
}

// "0x00000000000003e7" and "0x3e7" alike; white space around a text left
// out (evtxexport writes a value of only a line break as an empty element).
std::string Normal(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.erase(0, 1);
    }
    static const std::regex hex("0x0*([0-9a-fA-F]+)");
    std::smatch m;
    if (std::regex_match(text, m, hex)) return "0x" + m[1].str();
    return text;
}

std::vector<Seen> FromEvtxexport(const std::string& xml) {
    std::vector<Seen> events;
    static const std::regex id("<EventID[^>]*>([0-9]+)</EventID>");
    static const std::regex computer("<Computer>([^<]*)</Computer>");
    static const std::regex data("<Data(?: Name=\"[^\"]*\")?(?:>([^<]*)</Data>|/>)");
    std::size_t at = 0;
    while ((at = xml.find("<Event ", at)) != std::string::npos) {
        const std::size_t end = xml.find("</Event>", at);
        if (end == std::string::npos) break;
        const std::string block = xml.substr(at, end - at);
        at = end;
        Seen s;
        std::smatch m;
        if (std::regex_search(block, m, id))
            s.eventId = static_cast<std::uint32_t>(std::stoul(m[1]));
        if (std::regex_search(block, m, computer)) s.computer = Unescape(m[1]);
        for (auto it = std::sregex_iterator(block.begin(), block.end(), data);
             it != std::sregex_iterator(); ++it) {
            s.strings.push_back(Normal(Unescape((*it)[1].str())));
        }
        events.push_back(std::move(s));
    }
    return events;
}

TEST(EvtxDifferential, SamplesAgreeWithEvtxexport) {
    const std::string tool = "/usr/bin/evtxexport";
    if (::access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "evtxexport is not installed";
    for (const char* name :
         {"Security_short_selected.evtx", "Application_no_crc32.evtx", "new-user-security.evtx"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(VEXORIN_SOURCE_DIR) + "/tests/data/evtx/" + name;
        ProcessResult r = RunProcess(tool, {"-f", "xml", path});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<Seen> theirs = FromEvtxexport(r.out);

        std::unique_ptr<EvtxFile> file;
        ASSERT_EQ(EvtxFile::Open(path, file), EvtxOpenStatus::Ok);
        std::vector<EvtxEvent> ours;
        EvtxEvent e;
        while (file->Next(e)) ours.insert(ours.begin(), e);  // oldest first, as evtxexport

        ASSERT_EQ(ours.size(), theirs.size());
        for (std::size_t i = 0; i < ours.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ours[i].eventId & 0xFFFF, theirs[i].eventId);
            EXPECT_EQ(ours[i].computer, theirs[i].computer);
            std::vector<std::string> strings;
            for (const std::string& s : ours[i].strings) strings.push_back(Normal(s));
            EXPECT_EQ(strings, theirs[i].strings);
        }
    }
}

}  // namespace
