// How the serial backend orders its ports and names each with a serial
// number of its own, so that the port opened is always the port listed.
#pragma once

#include "os/SerialPortList.h"

#include <string>
#include <string_view>
#include <vector>

namespace ftd2xx {

// Text order, except that runs of digits compare by their value:
// ttyUSB2 before ttyUSB10.
bool NaturalLess(std::string_view a, std::string_view b);

// Each port's serial number, unique in the list and the same at every
// listing of the same ports, at most FT_SERIAL_NUMBER_SIZE bytes:
// - the USB serial number; ports sharing one (the ports of a multi-port chip,
//   clones with one serial for all) get a letter behind it, A, B, ... in list
//   order, which for a multi-port chip is the order of its interfaces;
// - a port without one: its path;
// - where that does not fit or is taken already: a stand-in PORTn, n being
//   the port's place in the list (from 1), or the next free number.
std::vector<std::string> UniqueSerialNumbers(const std::vector<SerialPortInfo>& ports);

}  // namespace ftd2xx
