// The painted control on Qt: what its paint handler draws lands on screen
// where it was drawn, keys and clicks reach its handlers, and a screen reader
// sees its parts as children that follow what the owner says now.
#include "support/QtPrinters.h"
#include "base/FileDialogs.h"
#include "vcl/Forms.h"
#include "vcl/PaintBox.h"
#include "vcl/qt/QtPaintBoxAccessible.h"
#include "vcl/qt/QtPeer.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr TColor Black{0, 0, 0};
constexpr TColor Red{220, 20, 20};
constexpr TColor Green{20, 200, 60};
constexpr TColor Blue{30, 60, 230};
constexpr TColor White{255, 255, 255};

// qRgb sets alpha to 255, so the result can be compared directly with QImage::pixel for an opaque
// pixel.
QRgb Rgb(TColor c)
{
    return qRgb(c.R, c.G, c.B);
}

// A form with a painted box and a button beside it as a second place for the focus. The box's
// handlers read and write the fields below, so a test steers the box by changing PaintWith, Parts
// and Focused, and reads the outcome from Clips and Log.
class PaintBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(300, 200);
        Other = new TscButton(Form.get());
        Other->SetBounds(200, 150, 80, 30);
        Box = new TscPaintBox(Form.get());
        Box->SetBounds(10, 10, 160, 80);
        Box->SetAccessibleName("Channels");
        Box->SetPartsRole(TPartsRole::Cells);
        // The clip is noted before anything is drawn, so Clips has one entry for each run of the
        // handler. PaintWith is looked up at each run; setting it does not itself cause a repaint,
        // so tests invalidate afterwards.
        Box->OnPaint = [this](TCanvas& canvas) {
            Clips.push_back(canvas.ClipRect());
            if (PaintWith)
                PaintWith(canvas);
            else
                canvas.FillRect({0, 0, Box->Width(), Box->Height()}, Black);
        };
        Box->OnKeyDown = [this](const TKeyPress& k) {
            Log.push_back("key " + std::to_string(int(k.Key)) + " " + std::to_string(int(k.Char)));
        };
        // The focus is read while the handler runs, which lets a test check that it arrived before
        // the click was reported.
        Box->OnMouseDown = [this](TPoint at) {
            Log.push_back("click " + std::to_string(at.X) + "," + std::to_string(at.Y) +
                          (Box->Focused() ? " focused" : " unfocused"));
        };
        // The part handlers answer from Parts at the moment they are called, so a test can change
        // Parts without telling the box. The index passed to OnPart must be below the count, as it
        // is not checked here.
        Box->OnPartCount = [this] { return int(Parts.size()); };
        Box->OnPart = [this](int i) { return Parts[std::size_t(i)]; };
        Box->OnFocusedPart = [this] { return Focused; };
        Form->Show();
        Settle();
    }
    static void Settle()
    {
        // Several rounds, because handling one event can post others, such as a repaint after a
        // show or a focus change.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    QWidget* Widget() const { return QtPeer(Box); }
    // Tests read widget coordinates straight from this image, which relies on a device pixel ratio
    // of 1.
    QImage Grab() const { return Widget()->grab().toImage(); }
    // Qt makes the interface on the first request and keeps it in its cache, so callers must not
    // delete it.
    QAccessibleInterface* Accessible() const { return QAccessible::queryAccessibleInterface(Widget()); }
    // Cells 40 x 20 in rows of four, named and valued after their index.
    void MakeCells(int count)
    {
        Parts.clear();
        // Index 5 becomes Channel 6 with value 10 and description "up", in column 1 of row 1, so
        // at 40,20. Rectangles are left, top, width and height, not right and bottom.
        for (int i = 0; i < count; ++i)
            Parts.push_back({UnicodeString(("Channel " + std::to_string(i + 1)).c_str()),
                             UnicodeString(std::to_string(i * 2).c_str()), UnicodeString(i % 2 ? "up" : "unchanged"),
                             TRect{(i % 4) * 40, (i / 4) * 20, 40, 20}});
    }
    void Key(int qtKey, const QString& text = {})
    {
        // sendEvent delivers before it returns and does not take ownership, so the event can live
        // on the stack. It passes through the widget's general event handling, which is why Tab
        // can move the focus.
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(Widget(), &press);
    }
    void Press(Qt::MouseButton button, QPoint at)
    {
        // Qt's second button argument is the set still held after the event: the button itself on
        // a press, none on a release.
        QMouseEvent press(QEvent::MouseButtonPress, at, Widget()->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(Widget(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, Widget()->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(Widget(), &release);
    }
    void Activate()
    {
        Widget()->window()->activateWindow();
        // Activation may arrive later from the window system, so it is polled, with a bound of 50
        // tries to keep a failure from hanging. Focus tests need it, since a widget has keyboard
        // focus only in the active window.
        for (int i = 0; i < 50 && !Widget()->window()->isActiveWindow(); ++i)
            Settle();
        ASSERT_TRUE(Widget()->window()->isActiveWindow());
    }

    std::unique_ptr<TForm> Form;
    TscButton* Other = nullptr;
    TscPaintBox* Box = nullptr;
    std::function<void(TCanvas&)> PaintWith;
    std::vector<TRect> Clips;
    std::vector<std::string> Log;
    std::vector<TPaintPart> Parts;
    // The index OnFocusedPart gives; -1 stands until a test picks a part.
    int Focused = -1;
};

TEST_F(PaintBox, FilledFramedAndDrawnColoursLandWhereTheyWereDrawn)
{
    PaintWith = [this](TCanvas& c) {
        c.FillRect({0, 0, Box->Width(), Box->Height()}, Black);
        c.FillRect({0, 0, 40, 20}, Red);
        c.FillRect({40, 0, 40, 20}, Green);
        c.FrameRect({0, 30, 40, 20}, Blue);
        // The path is open. Its closing edge would run from 90,70 back to 50,40 through 70,55, and
        // that pixel is expected to stay black.
        const TPoint line[] = {{50, 40}, {90, 40}, {90, 70}};
        c.Polyline(line, White);
    };
    // Invalidate marks the whole box and Update paints it now, so the new PaintWith has run before
    // the image is taken.
    Box->Invalidate();
    Box->Update();
    const QImage image = Grab();
    // Pixels on both sides of the edges: a fill 40 wide from 0 ends at 39, and 40 belongs to the
    // next one. The frame is one pixel thick, blue at 0,30 and black at 1,31, and stays inside its
    // rectangle, with its last corner at 39,49.
    const struct {
        QPoint At;
        TColor Colour;
    } cases[] = {
        {{0, 0}, Red},     {{39, 19}, Red},   {{40, 0}, Green},  {{79, 19}, Green}, {{80, 0}, Black}, {{0, 30}, Blue},
        {{39, 49}, Blue},  {{0, 49}, Blue},   {{39, 30}, Blue},  {{20, 40}, Black}, {{1, 31}, Black}, {{40, 50}, Black},
        {{50, 40}, White}, {{70, 40}, White}, {{90, 55}, White}, {{70, 55}, Black},
    };
    for (const auto& c : cases)
        EXPECT_EQ(image.pixel(c.At), Rgb(c.Colour)) << c.At.x() << "," << c.At.y();
}

TEST_F(PaintBox, TextIsDrawnInsideItsRectangleAndCutOffAtItsEdges)
{
    const TRect cell{40, 20, 40, 20};
    TSize one, three;
    PaintWith = [&](TCanvas& c) {
        c.FillRect({0, 0, Box->Width(), Box->Height()}, Black);
        // Far more text than 40 pixels can hold, so it would spill to the right if the rectangle
        // did not cut it off.
        c.TextRect(cell, "888 888 888 888 888", White, TAlignment::taLeftJustify);
        // Measured inside the handler, where there is a canvas, and compared with Qt's metrics for
        // the widget's font further down.
        one = c.TextExtent("8");
        three = c.TextExtent("888");
    };
    Box->Invalidate();
    Box->Update();
    const QImage image = Grab();
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Anything not exactly black counts, so even a faint antialiased edge outside the cell
            // fails the test.
            const bool lit = image.pixel(x, y) != Rgb(Black);
            (QRect(cell.Left, cell.Top, cell.Width, cell.Height).contains(x, y) ? inside : outside) += lit;
        }
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);
    const QFontMetrics metrics(Widget()->font());
    EXPECT_EQ(one.Width, metrics.horizontalAdvance(QStringLiteral("8")));
    EXPECT_EQ(three.Width, metrics.horizontalAdvance(QStringLiteral("888")));
    EXPECT_EQ(three.Height, metrics.height());
}

TEST_F(PaintBox, TextKeepsItsAlignmentWithinTheRectangle)
{
    // One narrow digit in a rectangle 150 wide: it touches the first 20 columns, the last 20 or
    // neither. The check over the full width shows that centred text was drawn at all.
    const struct {
        TAlignment Alignment;
        bool LeftLit, RightLit;
    } cases[] = {{TAlignment::taLeftJustify, true, false},
                 {TAlignment::taCenter, false, false},
                 {TAlignment::taRightJustify, false, true}};
    for (const auto& c : cases) {
        PaintWith = [&](TCanvas& canvas) {
            canvas.FillRect({0, 0, Box->Width(), Box->Height()}, Black);
            canvas.TextRect({0, 0, 150, 30}, "1", White, c.Alignment);
        };
        Box->Invalidate();
        Box->Update();
        const QImage image = Grab();
        // Looks for a drawn pixel in columns from up to but not including to, over the 30 rows of
        // the text's rectangle.
        auto lit = [&](int from, int to) {
            for (int y = 0; y < 30; ++y)
                for (int x = from; x < to; ++x)
                    if (image.pixel(x, y) != Rgb(Black))
                        return true;
            return false;
        };
        EXPECT_EQ(lit(0, 20), c.LeftLit) << int(c.Alignment);
        EXPECT_EQ(lit(130, 150), c.RightLit) << int(c.Alignment);
        EXPECT_TRUE(lit(0, 150)) << int(c.Alignment);
    }
}

TEST_F(PaintBox, RepaintsAskedForBeforeAnUpdateArePaintedOnceWithTheirRectangle)
{
    // Showing the form in SetUp has already painted, so the earlier clips are dropped.
    Clips.clear();
    Box->InvalidateRect({0, 0, 40, 20});
    Box->InvalidateRect({40, 20, 40, 20});
    Box->Update();
    ASSERT_EQ(Clips.size(), 1u);
    // The handler gets the box around both requests: right edge 40 + 40 = 80, bottom edge 20 + 20
    // = 40. This takes in two corners nobody asked for.
    EXPECT_EQ(Clips[0], (TRect{0, 0, 80, 40}));
    Box->Update(); // nothing is waiting now
    Settle();
    EXPECT_EQ(Clips.size(), 1u);
}

TEST_F(PaintBox, AHiddenControlPaintsNothingOnUpdateAndAllOfItselfWhenShown)
{
    Box->SetVisible(false);
    Settle();
    Clips.clear();
    // This request must not come back as a small clip later: once shown, the box owes its whole
    // 160 x 80 area.
    Box->InvalidateRect({0, 0, 40, 20});
    Box->Update();
    EXPECT_TRUE(Clips.empty());
    Box->SetVisible(true);
    Settle();
    ASSERT_FALSE(Clips.empty());
    // The last clip is checked, as showing may paint more than once.
    EXPECT_EQ(Clips.back(), (TRect{0, 0, 160, 80}));
}

TEST_F(PaintBox, KeysReachTheHandlerInOrderAndTabMovesTheFocusOn)
{
    Activate();
    Box->SetFocus();
    Settle();
    ASSERT_TRUE(Box->Focused());
    Key(Qt::Key_Left);
    Key(Qt::Key_Right);
    Key(Qt::Key_Up);
    Key(Qt::Key_Down);
    Key(Qt::Key_Home);
    Key(Qt::Key_End);
    Key(Qt::Key_PageUp);
    Key(Qt::Key_PageDown);
    Key(Qt::Key_Space, QStringLiteral(" "));
    Key(Qt::Key_Return, QStringLiteral("\r"));
    Key(Qt::Key_Enter, QStringLiteral("\r"));
    Key(Qt::Key_R, QStringLiteral("r"));
    Key(Qt::Key_F, QStringLiteral("F"));
    Key(Qt::Key_F5);
    // Named keys give a number and no character, even Space and Return, whose events carry text;
    // Return and Enter share 10. Other keys give 0 and their character code, 114 for r and 70 for
    // F. F5 has neither but still reaches the handler.
    const std::vector<std::string> expected = {
        "key 1 0", "key 2 0", "key 3 0",  "key 4 0",  "key 5 0",   "key 6 0",  "key 7 0",
        "key 8 0", "key 9 0", "key 10 0", "key 10 0", "key 0 114", "key 0 70", "key 0 0",
    };
    EXPECT_EQ(Log, expected);
    Log.clear();
    // Tab is used for focus movement and must not show up in the log as a key.
    Key(Qt::Key_Tab, QStringLiteral("\t"));
    Settle();
    EXPECT_TRUE(Log.empty());
    EXPECT_FALSE(Box->Focused());
    EXPECT_TRUE(QtPeer(Other)->hasFocus());
}

TEST_F(PaintBox, APrimaryClickFocusesTheControlBeforeItsHandlerRunsAndOtherButtonsDoNot)
{
    Activate();
    // The focus starts on the button, so "focused" in the log has to come from the click itself.
    QtPeer(Other)->setFocus();
    Settle();
    ASSERT_FALSE(Box->Focused());
    // The right click leaves no line in the log. The last click is on the bottom row, 79 of an
    // 80-pixel box, to check the edge.
    Press(Qt::RightButton, {5, 6});
    Press(Qt::LeftButton, {45, 25});
    Press(Qt::LeftButton, {0, 79});
    const std::vector<std::string> expected = {"click 45,25 focused", "click 0,79 focused"};
    EXPECT_EQ(Log, expected);
}

TEST_F(PaintBox, ScreenReadersSeeATableOfCellsWithNameValueDescriptionAndPlace)
{
    MakeCells(8);
    QAccessibleInterface* box = Accessible();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::Table);
    EXPECT_EQ(box->text(QAccessible::Name), "Channels");
    ASSERT_EQ(box->childCount(), 8);
    QAccessibleInterface* sixth = box->child(5);
    ASSERT_NE(sixth, nullptr);
    EXPECT_EQ(sixth->role(), QAccessible::Cell);
    EXPECT_EQ(sixth->text(QAccessible::Name), "Channel 6");
    EXPECT_EQ(sixth->text(QAccessible::Value), "10");
    EXPECT_EQ(sixth->text(QAccessible::Description), "up");
    // Accessible rectangles are in screen coordinates, so the cell's place in the box is mapped
    // before comparing.
    EXPECT_EQ(sixth->rect(), QRect(Widget()->mapToGlobal(QPoint(40, 20)), QSize(40, 20)));
    EXPECT_EQ(sixth->parent(), box);
    EXPECT_EQ(box->indexOfChild(sixth), 5);
    EXPECT_EQ(box->child(5), sixth); // the same object every time
    // The value is the cell's text for the Text interface.
    QAccessibleTextInterface* text = sixth->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 2);
    EXPECT_EQ(text->text(0, 2), "10");
    // Asked again after a change: the part as the owner says now.
    Parts[5].Value = "255";
    Parts[5].Description = "changed and back";
    EXPECT_EQ(sixth->text(QAccessible::Value), "255");
    EXPECT_EQ(text->text(0, text->characterCount()), "255");
    EXPECT_EQ(sixth->text(QAccessible::Description), "changed and back");
}

TEST_F(PaintBox, AScreenReaderFindsTheCellAtAPointAndTheFocusedCell)
{
    MakeCells(8);
    QAccessibleInterface* box = Accessible();
    // Column 125 / 40 = 3 and row 30 / 20 = 1 give index 3 + 4 = 7, Channel 8. The second point,
    // at y = 60, is inside the box but below both rows, which end at 40, so no cell is found.
    const QPoint at = Widget()->mapToGlobal(QPoint(125, 30));
    QAccessibleInterface* hit = box->childAt(at.x(), at.y());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->text(QAccessible::Name), "Channel 8");
    const QPoint below = Widget()->mapToGlobal(QPoint(10, 60));
    EXPECT_EQ(box->childAt(below.x(), below.y()), nullptr);

    Activate();
    // A part counts as focused when the owner names it and the control has the keyboard focus;
    // here just the first holds.
    Focused = 2;
    EXPECT_FALSE(box->child(2)->state().focused); // the control has no focus yet
    Box->SetFocus();
    Settle();
    EXPECT_TRUE(box->child(2)->state().focused);
    EXPECT_TRUE(box->child(2)->state().selected);
    EXPECT_FALSE(box->child(3)->state().focused);
    EXPECT_EQ(box->focusChild(), box->child(2));
}

// What a screen reader is told, recorded in place of the platform's bridge
// (the offscreen platform has none, and Qt drops events without one).
std::vector<std::string> Told;

// Turns an event into one line of text, led by the part's name, so that a test can compare the
// whole sequence.
void RecordTold(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    std::string line = iface ? iface->text(QAccessible::Name).toStdString() : "?";
    switch (event->type()) {
    case QAccessible::Focus:
        line += " focus";
        break;
    case QAccessible::TextUpdated: {
        // The event type decides the class, so this cast is valid in this branch alone.
        const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        line += " text " + update->textRemoved().toStdString() + " -> " + update->textInserted().toStdString();
        break;
    }
    case QAccessible::DescriptionChanged:
        line += " description " + iface->text(QAccessible::Description).toStdString();
        break;
    default:
        // Unexpected kinds are recorded too, so an extra event makes the comparison fail instead
        // of passing unseen.
        line += " event " + std::to_string(int(event->type()));
        break;
    }
    Told.push_back(line);
}

TEST_F(PaintBox, AScreenReaderIsToldOfTheFocusedPartAndOfChangesToPartsItAskedFor)
{
    MakeCells(8);
    Activate();
    Told.clear();
    // The sink is shared by the whole process. The former one is kept and put back before the
    // results are checked.
    const auto previous = SetPartEventSink(RecordTold);
    // Focused is still -1, so gaining the focus tells nothing yet.
    Box->SetFocus();
    Settle();
    QAccessibleInterface* box = Accessible();
    // Asking for the child is what makes later changes to part 5 worth telling; part 6 is left
    // unasked for contrast.
    box->child(5);
    Focused = 2;
    Box->PartFocused(2);
    Box->PartChanged(5); // unchanged: nothing to tell
    // By the time PartChanged runs, the owner no longer has the old value. The expected "10 ->
    // 255" therefore depends on the box having kept what it knew before.
    Parts[5].Value = "255";
    Box->PartChanged(5);
    Parts[5].Description = "down";
    Box->PartChanged(5);
    Parts[6].Value = "1";
    Box->PartChanged(6); // never asked for
    QtPeer(Other)->setFocus();
    Settle();
    Box->PartFocused(3); // no focus
    // The part told comes from OnFocusedPart, still 2, and not from the 3 passed to PartFocused
    // while the box had no focus.
    Box->SetFocus(); // back: the part the keyboard is on
    Settle();
    SetPartEventSink(previous);
    const std::vector<std::string> expected = {"Channel 3 focus", "Channel 6 text 10 -> 255",
                                               "Channel 6 description down", "Channel 3 focus"};
    EXPECT_EQ(Told, expected);
}

TEST_F(PaintBox, PartsFollowTheirCountAndOnesBeyondItAreInvalidNotDangling)
{
    MakeCells(512);
    QAccessibleInterface* box = Accessible();
    ASSERT_EQ(box->childCount(), 512);
    QAccessibleInterface* last = box->child(511);
    QAccessibleInterface* tenth = box->child(9);
    ASSERT_NE(last, nullptr);
    const QAccessible::Id lastId = QAccessible::uniqueId(last);
    EXPECT_EQ(last->text(QAccessible::Name), "Channel 512");

    // The list shrinks without notice to the box. The pointer to part 511 stays usable but answers
    // with empty values, while index 9 is still in range and keeps its value, 9 * 2 = 18.
    MakeCells(24);
    EXPECT_EQ(box->childCount(), 24);
    EXPECT_EQ(box->child(24), nullptr);
    EXPECT_FALSE(last->isValid());
    EXPECT_EQ(last->text(QAccessible::Name), "");
    EXPECT_EQ(last->rect(), QRect());
    EXPECT_EQ(last->textInterface()->characterCount(), 0);
    EXPECT_EQ(box->indexOfChild(last), -1);
    EXPECT_TRUE(tenth->isValid());
    EXPECT_EQ(tenth->text(QAccessible::Value), "18");
    Box->PartChanged(400); // beyond the count: nothing to tell
    Box->PartFocused(400);

    MakeCells(0);
    EXPECT_EQ(box->childCount(), 0);
    EXPECT_FALSE(tenth->isValid());
    // This point lay in the first cell until the list was emptied.
    const QPoint corner = Widget()->mapToGlobal(QPoint(5, 5));
    EXPECT_EQ(box->childAt(corner.x(), corner.y()), nullptr);

    MakeCells(3);
    EXPECT_EQ(box->childCount(), 3);
    EXPECT_EQ(box->child(2)->text(QAccessible::Name), "Channel 3");
    // Part 511 is beyond the new count of 3, yet its object was neither freed nor replaced when
    // the count went down to 0 and up again.
    EXPECT_EQ(QAccessible::accessibleInterface(lastId), last); // still the same registered object
}

TEST_F(PaintBox, APartsObjectGoesWithItsControl)
{
    MakeCells(4);
    // The id is kept instead of the pointer, since looking up an id stays valid after the object
    // is gone.
    const QAccessible::Id id = QAccessible::uniqueId(Accessible()->child(3));
    ASSERT_NE(QAccessible::accessibleInterface(id), nullptr);
    delete Box;
    // The form is still alive here; clearing the pointer keeps the fixture from holding a deleted
    // control.
    Box = nullptr;
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

TEST_F(PaintBox, ALinesBoxIsAListOfItems)
{
    // The role chosen for the box also decides that of its parts: Lines gives a list of list
    // items, where Cells gave a table of cells.
    Box->SetPartsRole(TPartsRole::Lines);
    Parts = {{"Frames per second", "44", "", {0, 0, 160, 20}}, {"Slots", "512", "", {0, 20, 160, 20}}};
    QAccessibleInterface* box = Accessible();
    EXPECT_EQ(box->role(), QAccessible::List);
    ASSERT_EQ(box->childCount(), 2);
    EXPECT_EQ(box->child(1)->role(), QAccessible::ListItem);
    EXPECT_EQ(box->child(1)->text(QAccessible::Name), "Slots");
    EXPECT_EQ(box->child(1)->textInterface()->text(0, 3), "512");
}

// ---- the save dialog's seam -------------------------------------------------

class SaveDialog : public ::testing::Test {
protected:
    // The hook is global and may hold references to a test's locals, so it must go before the next
    // test.
    void TearDown() override { SetSaveHook({}); }
};

TEST_F(SaveDialog, AHookAnswersInPlaceOfTheDialogAndAnEmptyAnswerIsACancel)
{
    TSaveRequest asked;
    SetSaveHook([&](const TSaveRequest& r) {
        asked = r;
        return UnicodeString("/tmp/scope.csv");
    });
    // A marker value: a cancel must leave the caller's string as it was, not empty it.
    UnicodeString chosen = "untouched";
    EXPECT_TRUE(PromptForSaveFileName({"Export CSV", "scope.csv", {{"CSV files", "*.csv"}}}, chosen));
    EXPECT_EQ(chosen, UnicodeString("/tmp/scope.csv"));
    EXPECT_EQ(asked.Title, UnicodeString("Export CSV"));
    EXPECT_EQ(asked.FileName, UnicodeString("scope.csv"));
    ASSERT_EQ(asked.Filters.size(), 1u);
    EXPECT_EQ(asked.Filters[0].Pattern, UnicodeString("*.csv"));

    SetSaveHook([](const TSaveRequest&) { return UnicodeString(); });
    chosen = "untouched";
    EXPECT_FALSE(PromptForSaveFileName({"Export CSV", "scope.csv", {}}, chosen));
    EXPECT_EQ(chosen, UnicodeString("untouched"));
}

// The front end's dialog, answered from a timer once it is open: it shows
// the request and gives back the path chosen, or nothing when cancelled.
TEST_F(SaveDialog, TheQtDialogShowsTheRequestAndAnswersWithTheChosenPath)
{
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const QString folder =
        QDir::temp().filePath(QStringLiteral("lumivane-save-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(folder);
    const TSaveRequest request{"Export CSV",
                               UnicodeString((folder + "/scope.csv").toStdString().c_str()),
                               {{"CSV files", "*.csv"}, {"Text files", "*.txt;*.log"}}};
    for (const bool accept : {true, false}) {
        QString title;
        QStringList filters;
        // Queued before the prompt, because the prompt does not return until the dialog closes.
        // The timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            // accept is protected in QFileDialog but public in QDialog. Calling it through the
            // base still runs the file dialog's own version, as it is virtual.
            if (accept)
                static_cast<QDialog*>(dialog)->accept(); // the proposed name
            else
                dialog->reject();
        });
        UnicodeString chosen = "untouched";
        EXPECT_EQ(PromptForSaveFileName(request, chosen), accept);
        EXPECT_EQ(title, "Export CSV");
        // Patterns parted by a semicolon in the request reach Qt parted by a space, as its name
        // filters need.
        EXPECT_EQ(filters, QStringList({"CSV files (*.csv)", "Text files (*.txt *.log)"}));
        EXPECT_EQ(chosen, accept ? request.FileName : UnicodeString("untouched"));
    }
    QDir(folder).removeRecursively();
}

TEST_F(SaveDialog, TheQtFrontEndInstallsItsDialogAndWithoutOneEveryRequestIsCancelled)
{
    // Setting an empty shower hands back the installed one. It is put back at the end, as later
    // tests in this process share it.
    TSaveHook shower = SetSaveShower({});
    EXPECT_TRUE(bool(shower)); // installed when the application started
    UnicodeString chosen = "untouched";
    EXPECT_FALSE(PromptForSaveFileName({"Record", "line.txt", {}}, chosen));
    EXPECT_EQ(chosen, UnicodeString("untouched"));
    SetSaveShower(shower);
}

} // namespace
