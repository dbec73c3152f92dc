// The JSON documents of a file that gathers the outputs of several runs (as
// the map steps of a distributed job leave them): one document, or one a
// line. "-" is standard input.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Appends the documents of `file` to `documents`, and to `lines` (when
// given) the line of each: 0 for a file that is one document. False with the
// reason (a line number for a line that is no JSON) when the file cannot be
// read or holds no document.
bool ReadJsonDocuments(const std::string& file, std::vector<nlohmann::json>& documents,
                       std::string& error, std::vector<int>* lines = nullptr);
