// What the interface protocol needs from the window that shows it: the log,
// the device list, the channel count box and a turn of the event loop. The
// window implements it; tests record the calls instead.
#pragma once

#include "base/System.h"

class TProtocolView {
public:
    virtual ~TProtocolView() = default;
    // Appends one line to the log.
    virtual void AddLogLine(const UnicodeString& line) = 0;
    // Appends an entry to the device list and makes it the selected one.
    virtual void AddDeviceListItem(const UnicodeString& item) = 0;
    // The number the channel count box shows.
    virtual int ChannelCountValue() = 0;
    // Lets the front end handle what is waiting (input, repaints, ticks).
    virtual void ProcessMessages() = 0;
};

// The view the protocol reports to; none set (or nullptr): calls go nowhere,
// the channel count is 0.
void SetProtocolView(TProtocolView* view);
TProtocolView* ProtocolView();
