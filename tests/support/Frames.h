// Reading what the window shows back into channel values, to compare with
// the emulated interface's frames, whose channels count up by one.
#pragma once

#include "app/dmxread.h"
#include "vcl/qt/QtText.h"

#include <QStringList>
#include <vector>

// The log's lines as the window shows them.
inline QStringList LogLines()
{
    QStringList lines;
    for (const UnicodeString& line : Form1->scMemo1->Lines()->ToStringList())
        lines << ToQString(line);
    return lines;
}

// Channel values of one frame count up by one, mod 256.
inline bool CountsUp(const std::vector<int>& values)
{
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] != (values[i - 1] + 1) % 256)
            return false;
    return !values.empty();
}

// The bytes of a "DMX in: " line ("_" marks every 50th byte).
inline std::vector<int> DumpedBytes(const QString& line)
{
    std::vector<int> bytes;
    for (const QString& byte : line.mid(8).split(' ', Qt::SkipEmptyParts))
        bytes.push_back(byte.right(2).toInt(nullptr, 16));
    return bytes;
}

inline bool EveryLabelHoldsAValue()
{
    for (TscLabel* l : ChannelLabels)
        if (l->Caption().IsEmpty())
            return false;
    return true;
}

inline std::vector<int> LabelValues()
{
    std::vector<int> values;
    for (TscLabel* l : ChannelLabels)
        values.push_back(ToQString(l->Caption()).toInt());
    return values;
}
