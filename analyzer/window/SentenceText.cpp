/*
 * Capitalises a message's first letter after checking only its first word.
 */
#include "analyzer/window/SentenceText.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsUpper(char c)
{
    // The cast matters: isupper is undefined for a negative char.
    return std::isupper(static_cast<unsigned char>(c)) != 0;
}

} // namespace

std::string AsSentence(std::string text)
{
    // The steps below need a first character.
    if (text.empty())
        return text;
    const auto wordEnd = std::find(text.begin(), text.end(), ' ');
    if (std::any_of(text.begin() + 1, wordEnd, IsUpper))
        return text;
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}
