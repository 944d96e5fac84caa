// Lumivane: shows the DMX512 data a lighting desk sends into a USB DMX
// interface, as a hex dump line in a log or as a live grid of channel values.
#include "dmxread.h"
#include "frontend/WindowProgram.h"
#include "vcl/Forms.h"

int main(int argc, char** argv)
{
    return RunWindowProgram(argc, argv, {{}, nullptr, [] { Application->CreateForm(Form1); }});
}
