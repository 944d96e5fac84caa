// The main window's channel monitor as the benchmarks measure it: Form1 with
// 512 channel labels and its line status, the monitor panel in the log's
// place, the window large enough that every label is on screen (so every
// repaint is real), shown.
#pragma once

void ShowMainWindowMonitor();
