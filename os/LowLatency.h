// Asks the kernel's serial driver to hand received bytes up at once instead of
// holding them back for some milliseconds to batch them.
#pragma once

// False when the port refuses: a pseudo-terminal, a driver without the mode.
bool RequestLowLatency(int fd);
