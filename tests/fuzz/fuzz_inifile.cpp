// libFuzzer target for the settings reader: any file content must read
// without harm, a written value must read back, and every other key must keep
// its value. The integer conversion gets the raw input too.
#include "base/IniFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Memory-backed when the system has it: the writer syncs every file it
// writes, which on a disk would slow each run down.
std::filesystem::path FastTempRoot()
{
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// A folder of this process's own, removed at exit. The name lives on the heap
// for good, so the exit handler never sees it destroyed.
const std::string& WorkFolder()
{
    static const std::string* folder = [] {
        std::string pattern = (FastTempRoot() / "lumivane-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        auto* name = new std::string(pattern);
        std::atexit([] { std::filesystem::remove_all(WorkFolder()); });
        return name;
    }();
    return *folder;
}

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// A value to write, taken from the input's first bytes.
int ValueFrom(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, data, std::min<std::size_t>(size, sizeof bits));
    return static_cast<int>(bits);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    int converted = 0;
    TryStrToInt(input, converted);

    const int value = ValueFrom(data, size);
    Check(TryStrToInt(std::to_string(value), converted) && converted == value, "decimal text converts back");

    const std::string path = WorkFolder() + "/lumivane.ini";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    TIniFile ini(path);
    const std::string channels = ini.ReadString("Settings", "MaxChannels", "<none>");
    const std::string other = ini.ReadString("Window", "Top", "<none>");
    ini.ReadInteger("Settings", "Top", 0);
    ini.ReadInteger("settings", "WIDTH", 0);

    try {
        ini.WriteInteger("Settings", "Top", value);
    } catch (const EIniFileException&) {
        // Refused: a UTF-16 file that does not decode is left as it was,
        // never mixed with text of another encoding.
        std::string kept;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
                kept.append(buffer, n);
            std::fclose(f);
        }
        Check(kept == input, "a refused write leaves the file as it was");
        std::filesystem::remove(path);
        return 0;
    }
    Check(ini.ReadInteger("Settings", "Top", ~value) == value, "written value reads back");
    Check(ini.ReadString("Settings", "MaxChannels", "<none>") == channels, "other key of the section kept");
    Check(ini.ReadString("Window", "Top", "<none>") == other, "key of another section kept");
    std::filesystem::remove(path);
    return 0;
}
