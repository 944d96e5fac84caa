// The machine's name on the network, as a source names itself to receivers.
#pragma once

#include <string>

// UTF-8; empty when the system cannot tell.
std::string HostName();
