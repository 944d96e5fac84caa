// Light controls for a screen reader: each is an accessible object of its
// own, a child of its host's accessible object, read from the control on
// every question, so it always tells the current text and bounds.
#pragma once

#include <QAccessibleInterface>
#include <QAccessibleWidget>

class QtGraphicControl;
class QtGraphicHost;

// Makes hosts (classes with the class info "AccessibleHostRole") answer
// with QtHostAccessible. Installed once; later calls do nothing.
void InstallGraphicAccessibleFactory();

// A light control: named, described and placed on screen where it is painted.
class QtGraphicAccessible : public QAccessibleInterface {
public:
    explicit QtGraphicAccessible(QtGraphicControl* control) : FControl(control) {}

    bool isValid() const override { return FControl != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    QtGraphicControl* Control() const { return FControl; }

private:
    QtGraphicControl* FControl;
};

// A host: its windowed children and its light controls, in the order they
// were created.
class QtHostAccessible : public QAccessibleWidget {
public:
    QtHostAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    // Null while the host is still being built or already being freed.
    QtGraphicHost* Host() const;
};
