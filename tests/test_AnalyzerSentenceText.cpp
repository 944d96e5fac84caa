// A lower unit's message as the analyzer's line status shows it: a
// sentence, its first word's own capitals kept.
#include "analyzer/window/SentenceText.h"

#include <gtest/gtest.h>

namespace {

TEST(SentenceText, TheFirstLetterIsACapitalUnlessTheFirstWordIsANameWithCapitals)
{
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"no DMX interface found", "No DMX interface found"},
        {"port must be 1-65535: 0", "Port must be 1-65535: 0"},
        {"network universe must be sacn:U[@ADDR][:PORT]", "Network universe must be sacn:U[@ADDR][:PORT]"},
        {"sACN universe must be 1-63999: 0", "sACN universe must be 1-63999: 0"},
        {"sACN", "sACN"},
        {"x", "X"},
        {"DMX back", "DMX back"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsSentence(c.message), c.shown) << c.message;
}

} // namespace
