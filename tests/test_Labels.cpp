// Labels are painted by the form or panel they sit on: what repaints when a
// text changes, what the host paints, and what a screen reader is told.
#include "support/QtPrinters.h"
#include "vcl/Forms.h"
#include "vcl/qt/QtPeer.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPaintEvent>
#include <QPushButton>
#include <memory>

namespace {

// Records the region of every paint event of one widget.
class PaintRecorder : public QObject {
public:
    // Starts recording at once, so a test lets earlier repaints finish before it creates a
    // recorder. Qt drops the filter when the recorder is destroyed.
    explicit PaintRecorder(QWidget* w) { w->installEventFilter(this); }
    // One entry for each paint event, in order, so the size tells how many repaints there were.
    std::vector<QRegion> Regions;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            Regions.push_back(static_cast<QPaintEvent*>(e)->region());
        // Lets the event go on to the widget, which still paints as usual.
        return false;
    }
};

// A shown form with one panel and two labels of 40 by 13 pixels side by side on it. Tests change a
// label, let Settle run the repaints, and then judge the recorded regions, the pixels of a grabbed
// image or the accessible tree.
class Labels : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(300, 200);
        Panel = new TscPanel(Form.get());
        Panel->SetBounds(10, 10, 200, 100);
        First = AddLabel("Channel 1", 4, 4);
        Second = AddLabel("Channel 2", 50, 4);
        Form->Show();
        // The first paints of the new window are over before a test begins, so a recorder does not
        // count them.
        Settle();
    }
    TscLabel* AddLabel(const char* name, int left, int top)
    {
        auto* l = new TscLabel(Panel);
        l->SetAccessibleName(name);
        // With automatic sizing off, the rectangle stays the same whatever caption a test sets, so
        // expected regions can be taken from the bounds.
        l->SetAutoSize(false);
        l->SetBounds(left, top, 40, 13);
        l->SetAlignment(TAlignment::taCenter);
        return l;
    }
    static void Settle()
    {
        // Several rounds, because handling one event may post another, such as a repaint that
        // follows a layout request.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // In the coordinates of the label's host, the same ones that paint regions and grab use.
    static QRect Bounds(const TControl* c) { return {c->Left(), c->Top(), c->Width(), c->Height()}; }
    // Pixels of the label's rectangle in the given colour of the panel's
    // palette (the text colour unless said otherwise).
    int PixelsIn(const TscLabel* l, QPalette::ColorGroup group, QPalette::ColorRole role) const
    {
        // The grab makes the panel paint into an image, so the count shows the present state even
        // without Settle. Pixels must match the colour exactly; blended edges of letters are not
        // counted, which is why tests compare with zero or with another label that has the same
        // text.
        const QImage image = QtPeer(Panel)->grab(Bounds(l)).toImage();
        const QRgb colour = QtPeer(Panel)->palette().color(group, role).rgb();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    }
    int TextPixels(const TscLabel* l) const { return PixelsIn(l, QPalette::Active, QPalette::WindowText); }
    int DimPixels(const TscLabel* l) const { return PixelsIn(l, QPalette::Disabled, QPalette::WindowText); }
    static QAccessibleInterface* Accessible(const TWinControl* c)
    {
        // Qt keeps the interface and frees it, so callers must not delete it.
        return QAccessible::queryAccessibleInterface(QtPeer(c));
    }

    std::unique_ptr<TForm> Form;
    // The fixture does not delete these three pointers itself. Tests that delete Second must not
    // use it afterwards.
    TscPanel* Panel = nullptr;
    TscLabel* First = nullptr;
    TscLabel* Second = nullptr;
};

} // namespace

TEST_F(Labels, AreControlsOfTheirPanelWithoutAWindow)
{
    EXPECT_EQ(Panel->ControlCount(), 2);
    EXPECT_EQ(Panel->Controls(0), First);
    EXPECT_EQ(First->Parent(), Panel);
    // The labels are no Qt widgets, so the panel's widget has no children although it counts two
    // controls.
    EXPECT_TRUE(QtPeer(Panel)->findChildren<QWidget*>().isEmpty());
    // A memo cannot be a label's host; the constructor must refuse it by throwing.
    EXPECT_THROW(TscLabel(new TscMemo(Form.get())), std::invalid_argument);
    delete Second;
    // A deleted label has to leave its host's list, or the host would go on to paint it.
    EXPECT_EQ(Panel->ControlCount(), 1);
}

TEST_F(Labels, ANewTextRepaintsOnlyItsLabelAndTheSameTextNothing)
{
    First->SetCaption("1");
    Settle();
    PaintRecorder paints(QtPeer(Panel));
    First->SetCaption("1");
    Settle();
    EXPECT_TRUE(paints.Regions.empty());
    Second->SetCaption("2");
    Settle();
    // An assertion, because the next line reads the first entry.
    ASSERT_EQ(paints.Regions.size(), 1u);
    EXPECT_EQ(paints.Regions[0], QRegion(Bounds(Second)));
}

TEST_F(Labels, WhenEveryLabelChangesTheyRepaintAsOneRectangleElseEachAlone)
{
    TscLabel* third = AddLabel("Channel 3", 96, 4);
    Settle();
    PaintRecorder paints(QtPeer(Panel));
    First->SetCaption("1");
    third->SetCaption("3"); // the unchanged second lies between them
    Settle();
    ASSERT_EQ(paints.Regions.size(), 1u);
    // The union of two regions keeps the gap between them, so the unchanged second label is not
    // repainted.
    EXPECT_EQ(paints.Regions[0], QRegion(Bounds(First)).united(Bounds(third)));
    Second->SetCaption("2");
    First->SetCaption("4");
    third->SetCaption("5");
    Settle();
    ASSERT_EQ(paints.Regions.size(), 2u);
    // Here the two rectangles are united before the region is made, which gives the rectangle
    // around both: from (4, 4), 132 wide and 13 high, with the gaps between the labels included.
    EXPECT_EQ(paints.Regions[1], QRegion(Bounds(First).united(Bounds(third))));
}

TEST_F(Labels, AHiddenLabelDoesNotStopTheOthersRepaintingAsOneRectangle)
{
    TscLabel* hidden = AddLabel("Line status", 0, 80);
    hidden->SetVisible(false);
    Settle();
    PaintRecorder paints(QtPeer(Panel));
    First->SetCaption("1");
    Second->SetCaption("2");
    Settle();
    ASSERT_EQ(paints.Regions.size(), 1u);
    // One rectangle from x 4 to 89, with the gap of 6 pixels between the labels. Were the
    // unchanged hidden label counted, the two would be repainted separately.
    EXPECT_EQ(paints.Regions[0], QRegion(Bounds(First).united(Bounds(Second))));
}

TEST_F(Labels, AnAutoSizedLabelRepaintsWhereItWasAndWhereItIs)
{
    First->SetAutoSize(true);
    First->SetCaption("1");
    Settle();
    const QRect before = Bounds(First);
    PaintRecorder paints(QtPeer(Panel));
    First->SetCaption("100000");
    Settle();
    // Makes sure that the bounds really grew; otherwise the union below would say nothing about
    // the new place.
    ASSERT_GT(First->Width(), before.width());
    ASSERT_EQ(paints.Regions.size(), 1u);
    EXPECT_EQ(paints.Regions[0], QRegion(before).united(Bounds(First)));
}

TEST_F(Labels, ThePanelPaintsItsVisibleLabels)
{
    First->SetCaption("255");
    Second->SetCaption("255");
    Settle();
    EXPECT_GT(TextPixels(First), 0);
    Second->SetVisible(false);
    EXPECT_FALSE(Second->Visible());
    EXPECT_EQ(TextPixels(Second), 0);
    Second->SetVisible(true);
    // Both labels have the same size and text, so showing the second one again must give exactly
    // the first one's count.
    EXPECT_EQ(TextPixels(Second), TextPixels(First));
}

TEST_F(Labels, ADimmedLabelKeepsItsTextInTheDimColourAndDimmingAgainRepaintsNothing)
{
    // If the theme used one colour for both states, the pixel counts below could not tell them
    // apart.
    ASSERT_NE(QtPeer(Panel)->palette().color(QPalette::Disabled, QPalette::WindowText),
              QtPeer(Panel)->palette().color(QPalette::WindowText));
    First->SetCaption("255");
    Second->SetCaption("255");
    Settle();
    PaintRecorder paints(QtPeer(Panel));
    First->SetDimmed(true);
    Settle();
    ASSERT_EQ(paints.Regions.size(), 1u);
    EXPECT_EQ(paints.Regions[0], QRegion(Bounds(First)));
    EXPECT_TRUE(First->Dimmed());
    EXPECT_EQ(TextPixels(First), 0);
    EXPECT_GT(DimPixels(First), 0);
    EXPECT_EQ(DimPixels(Second), 0);
    EXPECT_EQ(First->Caption(), "255");
    // A screen reader gets the same text as before; dimming changes the colour alone.
    EXPECT_EQ(Accessible(Panel)->child(0)->text(QAccessible::Description), "255");
    // A second recorder starts empty, so it sees only what the repeated call causes.
    PaintRecorder again(QtPeer(Panel));
    First->SetDimmed(true);
    Settle();
    EXPECT_TRUE(again.Regions.empty());
    First->SetDimmed(false);
    EXPECT_EQ(DimPixels(First), 0);
    EXPECT_EQ(TextPixels(First), TextPixels(Second));
}

TEST_F(Labels, AnOpaqueLabelHidesWhatEarlierLabelsPaintUnderIt)
{
    First->SetCaption("255");
    TscLabel* band = AddLabel("Line status", 0, 0);
    // Covers x 1 to 120 and so all of the first label, which runs from 4 to 43. It was added later
    // and is therefore painted on top.
    band->SetBounds(1, First->Top(), 120, First->Height()); // over all of the first
    Settle();
    const int background = First->Width() * First->Height();
    EXPECT_GT(TextPixels(First), 0); // a transparent label shows it through
    band->SetTransparent(false);
    Settle();
    EXPECT_EQ(TextPixels(First), 0);
    // All 520 pixels of the first label's rectangle must have the panel's background colour, which
    // also rules out remains of blended letter edges.
    EXPECT_EQ(PixelsIn(First, QPalette::Active, QtPeer(Panel)->backgroundRole()), background);
    band->SetCaption("No DMX");
    Settle();
    EXPECT_GT(TextPixels(band), 0);
}

TEST_F(Labels, APanelCutsItsLabelsOffAtItsBevel)
{
    const QRect inside = QtPeer(Panel)->contentsRect();
    // Without a bevel at the bottom there would be no row outside the contents to compare.
    ASSERT_LT(inside.bottom(), Panel->Height() - 1);
    // A row that runs past the bottom edge: its text centred on the bevel.
    Second->SetBounds(4, inside.bottom() - 9, 40, 20);
    Second->SetCaption("888");
    // Grabs a single row of pixels across the whole panel.
    auto row = [&](int y) { return QtPeer(Panel)->grab(QRect(0, y, Panel->Width(), 1)).toImage(); };
    // The last row inside the contents and the first row of the bevel, both taken while the label
    // is visible.
    const QImage inner = row(inside.bottom()), bevel = row(inside.bottom() + 1);
    Second->SetVisible(false);
    // Hiding the label changes the inner row but not the bevel's. The text thus reached the edge
    // and was cut there, and was not merely too short to get that far.
    EXPECT_NE(inner, row(inside.bottom()));
    EXPECT_EQ(bevel, row(inside.bottom() + 1));
}

TEST_F(Labels, TextsSetWhileThePanelIsHiddenShowWithIt)
{
    Panel->SetVisible(false);
    Settle();
    First->SetCaption("255");
    Second->SetCaption("1");
    // Two changes while nothing can be painted: the later text is the one that must show.
    Second->SetCaption("255");
    Panel->SetVisible(true);
    Settle();
    EXPECT_GT(TextPixels(First), 0);
    EXPECT_EQ(TextPixels(Second), TextPixels(First));
}

TEST_F(Labels, AnAutoSizedLabelFollowsItsHostsFont)
{
    auto* caption = new TscLabel(Form.get());
    caption->SetBounds(8, 150, 75, 13);
    caption->SetCaption("Channel Count:");
    // The width follows the text and replaces the 75 set before, although the test did not switch
    // automatic sizing on.
    EXPECT_EQ(caption->Width(), QFontMetrics(QtPeer(Form.get())->font()).horizontalAdvance("Channel Count:"));
    QFont bigger = QtPeer(Form.get())->font();
    bigger.setPointSize(bigger.pointSize() * 2);
    QtPeer(Form.get())->setFont(bigger);
    // Only the host's font was changed and no events were run in between, so the label has to
    // measure itself anew as part of that change.
    EXPECT_EQ(caption->Width(), QFontMetrics(bigger).horizontalAdvance("Channel Count:"));
    EXPECT_EQ(caption->Height(), QFontMetrics(bigger).height());
    EXPECT_EQ(QPoint(caption->Left(), caption->Top()), QPoint(8, 150));
}

// ---- screen reader ----------------------------------------------------------

TEST_F(Labels, EachLabelIsAnAccessibleChildOfItsPanel)
{
    First->SetCaption("254");
    QAccessibleInterface* panel = Accessible(Panel);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->childCount(), 2);
    QAccessibleInterface* first = panel->child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->role(), QAccessible::StaticText);
    EXPECT_EQ(first->text(QAccessible::Name), "Channel 1");
    // The accessible name given to the label stays its name, and the changing caption is told as
    // the description.
    EXPECT_EQ(first->text(QAccessible::Description), "254");
    EXPECT_EQ(first->parent(), panel);
    EXPECT_EQ(panel->indexOfChild(first), 0);
    EXPECT_EQ(panel->indexOfChild(panel->child(1)), 1);
    EXPECT_EQ(panel->child(1)->text(QAccessible::Name), "Channel 2");
    // Accessible rectangles are in screen coordinates, while the label's bounds count from its
    // panel.
    EXPECT_EQ(first->rect(), QRect(QtPeer(Panel)->mapToGlobal(QPoint(4, 4)), QSize(40, 13)));
    EXPECT_EQ(panel->childAt(first->rect().center().x(), first->rect().center().y()), first);
    EXPECT_FALSE(first->state().invisible);
}

TEST_F(Labels, TheAccessibleLabelFollowsTextBoundsAndVisibility)
{
    // Fetched before the changes on purpose: the same interface must report the label's present
    // state, not a copy taken when it was made.
    QAccessibleInterface* first = Accessible(Panel)->child(0);
    First->SetCaption("7");
    First->SetBounds(100, 40, 40, 13);
    First->SetVisible(false);
    EXPECT_EQ(first->text(QAccessible::Description), "7");
    EXPECT_EQ(first->rect(), QRect(QtPeer(Panel)->mapToGlobal(QPoint(100, 40)), QSize(40, 13)));
    EXPECT_TRUE(first->state().invisible);
    delete Second;
    EXPECT_EQ(Accessible(Panel)->childCount(), 1);
}

TEST_F(Labels, AFormsLabelStandsAmongItsControlsInTheOrderTheyWereMade)
{
    TForm form(200, 100);
    // The buttons are made directly on the form's Qt widget, one before and one after the label.
    // The label is no widget, so Qt's own list of children could not give its place between them.
    auto* before = new QPushButton("Before", QtPeer(&form));
    auto* caption = new TscLabel(&form);
    caption->SetCaption("Channel Count:");
    auto* after = new QPushButton("After", QtPeer(&form));
    QAccessibleInterface* f = Accessible(&form);
    ASSERT_EQ(f->childCount(), 3);
    EXPECT_EQ(f->child(0)->object(), before);
    // Without an accessible name of its own, a label is named by its caption.
    EXPECT_EQ(f->child(1)->text(QAccessible::Name), "Channel Count:");
    EXPECT_EQ(f->child(2)->object(), after);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f->indexOfChild(f->child(i)), i);
    EXPECT_EQ(f->role(), QAccessible::Client);
    EXPECT_EQ(Accessible(Panel)->role(), QAccessible::Border);
}

TEST_F(Labels, ALabelLiesAboveTheWindowedControlsMadeBeforeIt)
{
    auto* earlier = new QPushButton("Earlier", QtPeer(Form.get()));
    earlier->setGeometry(80, 150, 60, 20);
    auto* caption = new TscLabel(Form.get());
    caption->SetAutoSize(false);
    caption->SetBounds(8, 153, 75, 13); // its last 3 pixels lie on the button
    auto* later = new QPushButton("Later", QtPeer(Form.get()));
    later->setGeometry(8, 170, 60, 20);
    // A widget paints over its parent, so a label painted by the form shows above the button only
    // through a hole in the button's mask. The label covers x 8 to 82 and y 153 to 165, the button
    // starts at (80, 150): the overlap is 3 by 13 pixels, at (0, 3) in the button's own
    // coordinates.
    EXPECT_EQ(earlier->mask(), QRegion(0, 0, 60, 20) - QRegion(0, 3, 3, 13));
    caption->SetLeft(4); // now it ends one pixel short of the button
    // An empty mask means that the widget is not cut at all, so the hole must go once the label
    // has moved away.
    EXPECT_TRUE(earlier->mask().isEmpty());
    caption->SetTop(165); // onto the later button: that one stays above it
    caption->SetLeft(8);
    // The label now covers x 8 to 82 and y 165 to 177 and so overlaps the later button, which
    // starts at (8, 170). The order in which they were made decides, so that button gets no hole.
    EXPECT_TRUE(later->mask().isEmpty());
}
