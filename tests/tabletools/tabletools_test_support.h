// The shared table of the table tools' tests and messages built for it.
#pragma once

#include <memory>
#include <string>

#include "definitions/table_load.h"
#include "definitions/text_reader.h"
#include "message/check_message.h"
#include "tests/support/test_text.h"

inline TableLoad LoadTestTable() {
    return ReadTextDefinitionFile(std::string(VEXORIN_SOURCE_DIR) +
                                  "/tests/tabletools/data/abevtact");
}

// A monitor message with the host unknown (or given) and every code set.
inline std::unique_ptr<CCheckMessage> TestMessage(const std::string& text,
                                                  const std::string& host = "") {
    auto m = std::make_unique<CCheckMessage>();
    m->SetMonitorMessage(TestText(), std::string_view(text), nullptr, host, 0, MSGSET_ALL);
    if (host.empty()) m->m_host.Set(CHostValue::STATE_UNKNOWN, "", 0);
    return m;
}
