/*
 * Asks one callback for a save path, hook before shower, and treats a missing callback and an
 * empty answer alike as a cancel.
 */
#include "base/FileDialogs.h"

namespace {

TSaveHook& Hook()
{
    static TSaveHook hook;
    return hook;
}

TSaveHook& Shower()
{
    static TSaveHook shower;
    return shower;
}

} // namespace

TSaveHook SetSaveHook(TSaveHook hook)
{
    TSaveHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

TSaveHook SetSaveShower(TSaveHook shower)
{
    TSaveHook previous = std::move(Shower());
    Shower() = std::move(shower);
    return previous;
}

bool PromptForSaveFileName(const TSaveRequest& request, UnicodeString& fileName)
{
    // Binds to the chosen slot itself, so no callback is copied.
    const TSaveHook& answer = Hook() ? Hook() : Shower();
    if (!answer)
        return false;
    const UnicodeString chosen = answer(request);
    if (chosen.IsEmpty())
        return false;
    // Assigned only past both cancel checks, so on false the caller's text is unchanged.
    fileName = chosen;
    return true;
}
