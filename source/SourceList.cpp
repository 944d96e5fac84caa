/*
 * Builds the list of sources a window offers and marks the chosen one. The interfaces come from
 * whichever backend is set at that moment, so ChooseBackendFor has to run before ListSources, and
 * SwitchBackendFor before the picked source is read.
 */
#include "source/SourceList.h"

#include "device/LineInterface.h"
#include "source/NetworkSource.h"

#include <algorithm>

void ChooseBackendFor(const std::string& device)
{
    ChooseLineBackend(device);
}

SourceChoice ListSources(const std::string& device, const std::vector<std::string>& networkSources)
{
    SourceChoice choice;
    auto& sources = choice.sources;
    // The interfaces listed belong to the backend chosen now; "virtual" and
    // a port choose their own.
    const std::string listedBackend = LineBackendSetting();
    for (const ListedInterface& listed : ListLineInterfaces())
        sources.push_back({listed.serialNumber + "-" + listed.description, listed.serialNumber, listedBackend});
    // Taken before "virtual" is added, so it is also the index of that entry.
    const std::size_t listedCount = sources.size();
    sources.push_back({"virtual", "virtual", "virtual"});
    // A network universe needs no interface: the backend stays as it is.
    for (const std::string& network : networkSources)
        if (const auto description = NetworkDescription(network))
            sources.push_back({*description, network, listedBackend});
    const auto named = [&](const ListedSource& s) { return s.device == device; };
    auto found = std::find_if(sources.begin(), sources.end(), named);
    if (!device.empty() && found == sources.end()) {
        // A name that matches no entry serves as its own text and backend setting.
        sources.push_back({device, device, device});
        // Adding an entry may move the vector's storage, so the iterator is taken afresh.
        found = sources.end() - 1;
    }
    choice.chosen = static_cast<std::size_t>(found - sources.begin());
    // Replaces the search result: with three interfaces index 2 is chosen, with none index 0,
    // "virtual".
    if (device.empty())
        choice.chosen = listedCount > 0 ? listedCount - 1 : listedCount;
    return choice;
}

void KeepNetworkSource(std::vector<std::string>& kept, const std::string& device, std::size_t most)
{
    if (!NetworkDescription(device))
        return;
    // Removed first, so a universe read again moves to the front instead of standing twice: a, b
    // with b becomes b, a.
    std::erase(kept, device);
    kept.insert(kept.begin(), device);
    if (kept.size() > most)
        kept.resize(most);
}

bool SwitchBackendFor(const ListedSource& source)
{
    return SwitchLineBackend(source.backend);
}
