// Plain C++ pieces of the toolkit layer: the exception class every handler
// guard catches, and file-name helpers. No Qt in here, so the settings reader
// can be built and fuzzed on its own.
#pragma once

#include <stdexcept>
#include <string>

// An error with a message meant for the user. Text is UTF-8.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// The path with its file name's extension (from the last dot of the file name)
// replaced by ext, or ext appended when the file name has no dot.
std::string ChangeFileExt(const std::string& path, const std::string& ext);
