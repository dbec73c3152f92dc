// CSV definition files of either layout: no input may crash, hang, leak or
// hand back a table on failure, and a table handed back is consistent.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "definitions/csv_reader.h"
#include "definitions/load_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

template <class Body>
void CheckAddresses(const ActDef& action) {
    if (const Body* body = std::get_if<Body>(&action.body)) {
        Require(body->ADDRNUM == static_cast<int32_t>(body->addresses.size()));
    }
}

void CheckTable(const TableLoad& load) {
    if (load.code != 0) {
        Require(load.code < 0 && load.table == nullptr);
        return;
    }
    Require(load.table != nullptr);
    Require(load.definitionCount == static_cast<int>(load.table->definitions.size()));
    for (const EvntActDef& def : load.table->definitions) {
        Require(def.DEFNUM >= 1 && def.DEFFROM == 240);
        Require(def.ACTNUM == static_cast<int32_t>(def.actions.size()));
        Require(!def.actions.empty() && def.actions[0].kind() == ACTKIND_MSG);
        Require(def.EVNTTYPE == def.condition.index());
        for (const ActDef& action : def.actions) {
            CheckAddresses<ActPkbell>(action);
            CheckAddresses<ActMail>(action);
            CheckAddresses<ActPpmsg>(action);
            CheckAddresses<ActSound>(action);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader takes a path: hand it an in-memory file.
    static int fd = memfd_create("fuzz_csv_reader", 0);
    if (fd < 0) {
        return 0;
    }
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        return 0;
    }
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    TableLoad load = ReadCsvDefinitionFile(path);
    // A failed load is put into words from where the reader stopped.
    if (load.code < 0) (void)DescribeLoadFault(StringTable::Of(UiLanguage::English, CODEPAGE_WINDOWS_1252), path, load);
    CheckTable(load);
    return 0;
}
