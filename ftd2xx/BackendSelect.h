// For tests only: forget the backend chosen from LUMIVANE_DEVICES so that the
// next FT_* call reads the variable again, or put a backend of the test's own
// in its place. Every open device is closed first, and the list of the last
// count query is forgotten; handles given out before stay invalid, since
// handles are never reused.
#pragma once

#include "ftd2xx/Backend.h"

#include <memory>

void FtResetBackendForTests();
void FtUseBackendForTests(std::unique_ptr<ftd2xx::Backend> backend);
