// Builders of small CSV definition files for the reader tests: a row is
// given by the columns that differ from a minimal valid row.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "definitions/csv_reader.h"
#include "tests/support/run_process.h"

namespace csv_test {

using Columns = std::map<int, std::string>;

// Joins items 1..width into one line; missing items are empty.
inline std::string JoinRow(const Columns& cells, int width) {
    std::string line;
    for (int col = 1; col <= width; ++col) {
        if (col > 1) {
            line += ',';
        }
        auto it = cells.find(col);
        if (it != cells.end()) {
            line += it->second;
        }
    }
    return line + "\r\n";
}

// A current-layout row of 81 items: a monitor-message condition matching
// everything and a message action that sends and logs, unless overridden.
inline std::string CurrentRow(const std::string& number, const Columns& set = {}) {
    Columns cells = {{1, number}, {2, "0"}, {15, "SEND"}, {16, "LOG"}, {81, number}};
    for (const auto& [col, value] : set) {
        cells[col] = value;
    }
    return JoinRow(cells, 81);
}

inline std::string CurrentFile(const std::string& version, const std::string& rows) {
    return "cvl=6.0\r\n" + version + "\r\n" + rows;
}

// An earlier-layout row of 70 items: a monitor-message condition with every
// attribute "any" and a message action that sends and logs.
inline std::string EarlierRow(const std::string& number, const Columns& set = {}) {
    Columns cells = {{1, number}, {2, "0"},   {3, "0"},  {4, "0"},    {5, "0"},
                     {6, "0"},    {7, "0"},   {8, "0"},  {9, "0"},    {10, "0"},
                     {15, "1"},   {16, "1"},  {17, "0"}, {18, "0"},   {19, "0"},
                     {20, "30"},  {21, "30"}, {22, "0"}, {70, number}};
    for (const auto& [col, value] : set) {
        cells[col] = value;
    }
    return JoinRow(cells, 70);
}

inline std::string EarlierFile(const std::string& version, const std::string& rows) {
    return version + "\r\n" + rows;
}

// Writes content to a fresh file and loads it.
inline TableLoad Load(const std::string& content) {
    TempDir dir;
    return ReadCsvDefinitionFile(dir.Write("table.csv", content));
}

// The one detail text that names a failure (warnings aside), or "".
inline std::string ErrorDetail(const TableLoad& load) {
    for (const std::string& text : load.details) {
        if (text.rfind("ERROR:", 0) == 0) {
            return text;
        }
    }
    return "";
}

inline std::string Invalid(int line, int col) {
    return "ERROR: The specified item is not correct. Line:" + std::to_string(line) +
           " Row:" + std::to_string(col);
}

inline std::string ReadFailure(int line, int col) {
    return "ERROR: Failed in reading the item. Line:" + std::to_string(line) +
           " Row:" + std::to_string(col);
}

}  // namespace csv_test
