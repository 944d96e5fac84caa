// lumivane-dump's run in this process, its output and messages caught.
#pragma once

#include "ftd2xx/BackendSelect.h"
#include "tools/dump/Dump.h"
#include "tools/dump/DumpOptions.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

struct DumpResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadAll(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

// Parses the arguments (they must be good) and runs the dump. The FT_* calls
// choose their backend anew, as at a program's start.
inline DumpResult RunDumpHere(const std::vector<std::string>& args)
{
    DumpOptions options;
    std::string error;
    DumpResult result;
    if (ParseDumpOptions(args, options, error) != ParseResult::Run) {
        result.err = error;
        return result;
    }
    FtResetBackendForTests();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    result.status = RunDump(options, out, err);
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    return result;
}

inline std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::vector<std::string> Words(const std::string& line, char separator = ' ')
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; std::getline(in, w, separator);)
        words.push_back(w);
    return words;
}
