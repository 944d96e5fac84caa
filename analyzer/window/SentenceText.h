// A message of a lower unit ("no DMX interface found") shown as a sentence
// of its own in the analyzer's line status.
#pragma once

#include <string>

// The first letter made a capital, unless the first word already has a
// capital after its first letter: a name written so ("sACN") stays as it is.
std::string AsSentence(std::string text);
