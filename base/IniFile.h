// Settings file in the classic INI layout, read and written one key at a time.
// Section and key names are matched without regard to case; a write replaces
// one value in place (or adds the key at the end of its section, creating the
// file and the section when missing) and keeps every other byte of the file.
// UTF-8 (with or without a byte-order mark) and UTF-16 (little or big endian,
// with or without the mark) are read, and a write keeps the file's encoding.
// No Qt in here.
#pragma once

#include "base/SysUtils.h"

#include <string>

// Raised when a value cannot be written: "Unable to write to <full path>".
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

class TIniFile {
public:
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const { return FFileName; }

    // The value text of the key (blanks around it removed), or def when the
    // file, section or key is missing.
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // The key's value converted as an integer, or def when missing or invalid.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;

    // Written to disk at once; raises EIniFileException when that fails.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);

private:
    std::string FFileName;
};

// The integer conversion of settings values: leading spaces skipped, one
// optional sign, hexadecimal after "$", "x", "X", "0x" or "0X" (32 bits, read
// as signed), else decimal in the signed 32-bit range; at least one digit and
// nothing after the last. False when the text does not convert.
bool TryStrToInt(const std::string& text, int& value);
