// The painted control for a screen reader: a table of cells or a list of
// lines (QtPaintBox's role), whose children are the owner's parts, asked for
// on every question so they tell what is painted now. A part's value is also
// its text (the Text interface), which is how a screen reader reads a cell.
#pragma once

#include <QAccessibleWidget>
#include <QString>

class QtPaintBox;

// Makes widgets with the class info "AccessiblePaintedParts" (QtPaintBox)
// answer with QtPaintBoxAccessible. Installed once; later calls do nothing.
void InstallPaintBoxAccessibleFactory();

// Where the events about parts go: QAccessible::updateAccessibility, which
// hands them to the platform's bridge while a screen reader listens. Tests
// on a platform without a bridge see them by setting their own; returns the
// previous one.
using TPartEventSink = void (*)(QAccessibleEvent* event);
TPartEventSink SetPartEventSink(TPartEventSink sink);
// Sends an event about a part through the sink.
void TellPartEvent(QAccessibleEvent& event);

class QtPaintBoxAccessible : public QAccessibleWidget {
public:
    explicit QtPaintBoxAccessible(QtPaintBox* box);
    ~QtPaintBoxAccessible() override;

    QAccessible::Role role() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // The control is going: from now on this answers as a plain widget
    // without asking the owner, whose handlers may already be gone.
    void Detach() { FBox = nullptr; }

private:
    QtPaintBox* FBox;
};

// One part, by its index. Made by QtPaintBox::PartAccessible and kept while
// the control lives; a part beyond the current count is invalid.
class QtPartAccessible : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    QtPartAccessible(QtPaintBox* box, int index);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // The Text interface: the part's value, read only.
    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    QtPaintBox* Box() const { return FBox; }
    int Index() const { return FIndex; }
    // Sends a screen reader the value and description as they are now,
    // where they differ from what it was last told.
    void TellChanges();

private:
    QString Value() const;

    QtPaintBox* FBox;
    int FIndex;
    QString FToldValue;
    QString FToldDescription;
};
