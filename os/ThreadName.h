// Names the calling thread for debuggers and process lists.
#pragma once

// At most 15 characters are kept on Linux.
void NameCurrentThread(const char* name);
