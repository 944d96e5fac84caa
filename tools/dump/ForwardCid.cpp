/*
 * Settles the sender identity for a run: it parses the kept text and otherwise makes a new CID and
 * writes it back. The caller gets a CID even when the write fails.
 */
#include "tools/dump/ForwardCid.h"

#include "net/Cid.h"
#include "settings/Settings.h"
#include "base/IniFile.h"

net::Cid KeptCid(const std::string& settingsFile, const std::function<void(const std::string&)>& say)
{
    TIniFile ini(settingsFile);
    const std::string kept = ini.ReadString(NetworkSection, CidKey, "");
    const auto parsed = net::ParseCid(kept);
    // The nil CID names no source: receivers could not tell one sender by
    // it from another that kept it too.
    const bool nil = parsed && *parsed == net::Cid{};
    if (parsed && !nil)
        return *parsed;
    const net::Cid cid = net::NewCid();
    // The nil CID is non-empty text too, so it is tested first. An empty text gets its new CID
    // without a message.
    if (nil)
        say("the CID kept in " + settingsFile + " is the nil CID, which names no source: replaced by " +
            net::CidText(cid));
    else if (!kept.empty())
        say("the CID kept in " + settingsFile + " is not one ('" + kept + "'): replaced by " + net::CidText(cid));
    try {
        PrepareSettingsFolder(settingsFile);
        ini.WriteString(NetworkSection, CidKey, net::CidText(cid));
    } catch (const EIniFileException& e) {
        say(e.Message() + ": this run sends with CID " + net::CidText(cid) + ", the next one with another");
    }
    return cid;
}
