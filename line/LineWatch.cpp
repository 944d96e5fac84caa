/*
 * Turns the arrival times of frames into messages about silence. Frame and Check share FLast and
 * FWarned, so Frame announces a return only after Check gave a warning, while Status reads the
 * state without changing it.
 */
#include "line/LineWatch.h"

#include "line/TimeText.h"

#include <algorithm>

namespace {

std::string BackText(LineWatch::Time silence)
{
    return "DMX back after " + TenthsOfSecond(silence) + " s";
}

} // namespace

std::string NoDmxText(std::chrono::microseconds quiet)
{
    return "No DMX for " + TenthsOfSecond(std::max(quiet, std::chrono::microseconds{0})) + " s";
}

std::optional<std::string> LineWatch::Frame(Time time)
{
    const Time silence = time - FLast;
    FLast = time;
    if (silence >= Silence) {
        FBackAt = time;
        FBackAfter = silence;
    }
    if (FWarned == 0)
        return std::nullopt;
    FWarned = 0;
    return BackText(silence);
}

std::optional<std::string> LineWatch::Check(Time now)
{
    // Whole seconds only, so 2.9 s gives 2; if Check runs late, the skipped seconds get no line of
    // their own.
    const auto seconds = static_cast<int>((now - FLast) / Silence);
    if (seconds <= FWarned)
        return std::nullopt;
    FWarned = seconds;
    return "no DMX for " + std::to_string(seconds) + ".0 s";
}

std::string LineWatch::Status(Time now) const
{
    const Time quiet = now - FLast;
    if (quiet >= Silence)
        return NoDmxText(quiet);
    if (FBackAt && now - *FBackAt < BackShown)
        return BackText(FBackAfter);
    return {};
}
