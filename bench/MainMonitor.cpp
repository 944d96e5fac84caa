#include "MainMonitor.h"

#include "app/dmxread.h"

void ShowMainWindowMonitor()
{
    Form1 = new TForm1();
    ChannelCount = 512;
    ChannelLabels.assign(512, nullptr);
    Form1->drawlabels();
    Form1->CreateLineStatus();
    // Every label on screen, so repaints are real; the resize lays them out.
    Form1->SetWidth(2400);
    Form1->SetHeight(1400);
    Form1->scMemo1->SetVisible(false);
    Form1->scPanel1->SetVisible(true);
    Form1->Show();
    Application->ProcessMessages();
}
