#include "System.h"

UnicodeString AnsiToUi(const char* bytes, std::size_t count)
{
    return QString::fromLocal8Bit(bytes, static_cast<qsizetype>(count));
}

std::string UiToAnsi(const UnicodeString& text)
{
    return text.toLocal8Bit().toStdString();
}

UnicodeString Utf8ToUi(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string UiToUtf8(const UnicodeString& text)
{
    return text.toStdString();
}
