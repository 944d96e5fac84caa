// Lumivane: shows the DMX512 data a lighting desk sends into a USB DMX
// interface, as a hex dump line in a log or as a live grid of channel values.
#include "dmxread.h"
#include "vcl/Styles.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    TStyleManager::TrySetStyle(QStringLiteral("Charcoal Dark Slate"));
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
