/*
 * Reads a file or standard input whole and parses it first as one JSON document, then, if that
 * fails, line by line. Documents and line numbers are appended in step, so both vectors keep
 * matching across several calls.
 */
#include "cli/json_documents.h"

#include <iostream>
#include <sstream>

#include "platform/shared_file.h"

bool ReadJsonDocuments(const std::string& file, std::vector<nlohmann::json>& parts,
                       std::string& error, std::vector<int>* lines) {
    std::ostringstream text;
    if (file == "-") {
        text << std::cin.rdbuf();
    } else {
        // Only a regular file is read, and a FIFO is refused rather than
        // waited on.
        SharedFileData data = ReadSharedFile(file);
        if (data.status != SharedReadStatus::Ok && data.status != SharedReadStatus::Empty) {
            error = "cannot be read";
            return false;
        }
        if (data.status == SharedReadStatus::Ok) {
            text.write(data.bytes.get(), static_cast<std::streamsize>(data.size));
        }
    }
    const std::string all = text.str();
    // With exceptions off, a failed parse yields a discarded value. Two documents on two lines
    // fail here as trailing content and go on to the loop.
    nlohmann::json whole = nlohmann::json::parse(all, nullptr, false);
    if (!whole.is_discarded()) {
        parts.push_back(std::move(whole));
        if (lines != nullptr) lines->push_back(0);
        return true;
    }
    std::istringstream rows(all);
    std::string line;
    int number = 0;
    // parts may hold documents of earlier files, so only growth shows that this one had any.
    const std::size_t before = parts.size();
    while (std::getline(rows, line)) {
        ++number;
        // Blank lines are skipped but counted: documents around one blank line get numbers 1 and
        // 3.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        nlohmann::json part = nlohmann::json::parse(line, nullptr, false);
        if (part.is_discarded()) {
            error = std::to_string(number) + ": not valid JSON";
            return false;
        }
        parts.push_back(std::move(part));
        if (lines != nullptr) lines->push_back(number);
    }
    if (parts.size() == before) {
        error = "holds no document";
        return false;
    }
    return true;
}
