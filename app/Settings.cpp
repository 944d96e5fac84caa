#include "Settings.h"

#include "os/ExePath.h"
#include "vcl/SysUtils.h"

std::string SettingsFileName()
{
    return ChangeFileExt(ExecutablePath(), ".ini");
}
