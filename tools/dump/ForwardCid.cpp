#include "tools/dump/ForwardCid.h"

#include "net/Cid.h"
#include "settings/Settings.h"
#include "vcl/IniFile.h"

net::Cid KeptCid(const std::string& settingsFile, const std::function<void(const std::string&)>& say)
{
    TIniFile ini(settingsFile);
    const std::string kept = ini.ReadString(NetworkSection, CidKey, "");
    if (const auto cid = net::ParseCid(kept))
        return *cid;
    const net::Cid cid = net::NewCid();
    if (!kept.empty())
        say("the CID kept in " + settingsFile + " is not one ('" + kept + "'): replaced by " + net::CidText(cid));
    try {
        PrepareSettingsFolder(settingsFile);
        ini.WriteString(NetworkSection, CidKey, net::CidText(cid));
    } catch (const EIniFileException& e) {
        say(e.Message() + ": this run sends with CID " + net::CidText(cid) + ", the next one with another");
    }
    return cid;
}
