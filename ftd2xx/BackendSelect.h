// For tests only: forget the backend chosen from LUMIVANE_DEVICES so that the
// next FT_* call reads the variable again. Every open device is closed first;
// handles given out before stay invalid, since handles are never reused.
#pragma once

void FtResetBackendForTests();
