// The action line of `replay --json`, written directly, equals the dump of
// the action's document for any recipients, index and time, in each code
// page.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "definitions/definition_table.h"
#include "platform/codepage.h"
#include "tabletools/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const int kPages[] = {CODEPAGE_SHIFT_JIS, CODEPAGE_WINDOWS_1252, CODEPAGE_UTF8};
    const int codePage = kPages[data[0] % 3];
    const bool withTime = (data[1] & 1) != 0;
    // The rest: recipient names separated by 0xFE bytes.
    EvntActDef line;
    line.DEFNUM = data[1];
    line.EVNTTYPE = 1;
    ActDef pager = MakeAction(ACTKIND_PKBELL);
    auto& body = std::get<ActPkbell>(pager.body);
    std::string name;
    for (std::size_t i = 2; i <= size; ++i) {
        if (i == size || data[i] == 0xFE) {
            body.addresses.push_back(PkbellAddr{1, "", name, ""});
            name.clear();
        } else {
            name += static_cast<char>(data[i]);
        }
    }
    line.actions.push_back(pager);
    ReplayedMessage r;
    r.index = static_cast<int>(size) - 100;
    if (withTime) r.time = CivilTime{2027, 1 + data[1] % 12, 1 + data[1] % 28, data[1] % 24, 0, 0};
    r.line = &line;
    r.defnum = line.DEFNUM;
    r.state = static_cast<ActionState>(data[1] % 3);
    if ((data[1] & 2) != 0) r.undecidedBefore = {1, data[1]};
    std::string direct;
    AppendReplayActionJsonLine(direct, r, 0, codePage);
    const std::string dumped = ReplayActionJson(r, 0, codePage)
                                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                               "\n";
    if (direct != dumped) __builtin_trap();
    return 0;
}
