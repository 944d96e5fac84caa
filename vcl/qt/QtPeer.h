// The Qt widgets behind the toolkit's controls, for the window tests and the
// benchmarks that look at what Qt shows. The program's code never uses it.
#pragma once

#include "QtControls.h"
#include "QtForms.h"

// The widget of a windowed control (form, panel, memo, button, ...), as its
// own Qt class, e.g. QtPeer<QSpinBox>(Form1->chnlcnt).
template <class W = QWidget>
W* QtPeer(const TWinControl* control)
{
    return dynamic_cast<W*>(QtWidgetOf(*control));
}

// The Qt side of a label: its caption as painted, what a screen reader hears.
inline QtLabel* QtPeer(const TscLabel* label)
{
    return dynamic_cast<QtLabel*>(label->Peer());
}
