#pragma once
/// Content files: the error that bad content raises and how a JSON content file is read. Bad
/// content is reported and survived: the start stops with "FILE: ENTRY: RULE", never a crash.

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace tarvel::Scriptable {

/// Bad content: the message names the file, the entry and the broken rule.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Throws ContentError "file: entry: rule".
[[noreturn]] void FailContent(const std::string& file, const std::string& entry, const std::string& rule);

/// Reads a JSON content file. A file that cannot be opened or is not JSON is bad content (entry
/// "file").
nlohmann::json ReadContentJson(const std::string& path);

}  // namespace tarvel::Scriptable
