/*
 * Gives the whole Qt application its single dark look when that look is asked for by name.
 * ApplyStyle compares the name first, so a refusal leaves the current look as it was. On a match
 * it installs Fusion, then the palette, then a style sheet that refines the push buttons beyond
 * what the palette reaches.
 */
#include "vcl/Peers.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {

// Charcoal surfaces, slate-blue accents, light text.
QPalette CharcoalDarkSlatePalette()
{
    const QColor charcoal(0x2b, 0x2e, 0x33);
    const QColor base(0x1f, 0x22, 0x26);
    const QColor slate(0x4a, 0x5a, 0x6b);
    const QColor text(0xe4, 0xe7, 0xeb);
    const QColor dimText(0x80, 0x86, 0x8e);
    QPalette p;
    p.setColor(QPalette::Window, charcoal);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, charcoal);
    p.setColor(QPalette::ToolTipBase, slate);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dimText);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3a, 0x3f, 0x46));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x80, 0x80));
    p.setColor(QPalette::Light, QColor(0x55, 0x5b, 0x63));
    p.setColor(QPalette::Midlight, QColor(0x46, 0x4b, 0x52));
    p.setColor(QPalette::Mid, QColor(0x33, 0x37, 0x3c));
    p.setColor(QPalette::Dark, QColor(0x18, 0x1a, 0x1d));
    p.setColor(QPalette::Shadow, QColor(0x0e, 0x0f, 0x11));
    p.setColor(QPalette::Highlight, slate);
    p.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::Link, QColor(0x8f, 0xb4, 0xd9));
    // setColor without a group writes the active, inactive and disabled colours alike, so this
    // loop must follow the calls above: disabled text goes from e4e7eb to 80868e.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dimText);
    return p;
}

// Between rules of equal weight the last one wins, so pressed has to stay below hover: a button
// held down under the mouse matches both and shows #4a5a6b, not #46505b.
const char* StyleSheet = R"(
QPushButton { border: 1px solid #5b6b7a; border-radius: 3px; padding: 2px 2px;
              background: #3a3f46; }
QPushButton:hover { background: #46505b; }
QPushButton:pressed { background: #4a5a6b; }
QPushButton:focus { border-color: #8fb4d9; }
)";

} // namespace

// The one look this backend has: Fusion with the dark palette and buttons.
bool Backend::ApplyStyle(const UnicodeString& name)
{
    if (!(name == UnicodeString("Charcoal Dark Slate")))
        return false;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(CharcoalDarkSlatePalette());
    qApp->setStyleSheet(QString::fromLatin1(StyleSheet));
    return true;
}
