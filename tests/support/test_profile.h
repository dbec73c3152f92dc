// Profile stores for tests: one per code page, so that a test that switches
// its code page part way reads and writes as an owner of that code page does.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/profile.h"
#include "tests/support/test_text.h"

inline ProfileStore& TestProfileStore(int codePage) {
    static std::map<int, std::unique_ptr<ProfileStore>> stores;
    std::unique_ptr<ProfileStore>& store = stores[codePage];
    if (!store) store = std::make_unique<ProfileStore>(codePage);
    return *store;
}
// The store of the test's code page.
inline ProfileStore& TestProfileStore() { return TestProfileStore(TestCodePage()); }
