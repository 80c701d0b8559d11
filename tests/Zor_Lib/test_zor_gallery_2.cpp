// Renders every control of the second control set in its states, and the
// strip painters at typical values, into one picture,
// controls_gallery_2.png in the build folder, for a person to look at.
#include <functional>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Scroll.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/zor_Fader.h"
#include "Zor_Lib/zor_Guit.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Form.h"
#include "tests/Zor_Lib/gui_probe.h"

namespace {
namespace test_zor_gallery_2 {

namespace {

// The values serve as column numbers and also as plain numbers inside the rows, where they index
// small tables or scale a level. Reordering them changes what those rows show, not just the
// headings.
enum class State { Normal, Hot, Pressed, Disabled, Focused };
const char* stateNames[] = {"normal", "hot", "pressed", "disabled", "focused"};
// Ties together the states, their names, kValues and the five-entry tables inside the rows; a
// sixth column needs an entry in each of them.
constexpr int kColumns = 5;
constexpr int kColW = 300;

struct Row {
    const char* name;
    // Row height on the sheet in pixels. The host is 4 less and the control starts at y 4, so a
    // control that is 100 high fits a row of 110: it ends at 104 in a host of 106.
    int height;
    // Builds the control in the host (at 4, 4) and puts it into the state;
    // returns the widget that took the mouse press, if any.
    std::function<QWidget*(QWidget* host, State s)> make;
};

// The point must lie inside the control, and rows choose it to hit a certain part. Pressed goes
// through enter and move first, so the press lands on a control that is already hovered, and the
// button stays down until the test has taken its picture.
void setState(QWidget* w, State s, QPoint at)
{
    switch (s) {
    case State::Normal: break;
    case State::Hot:
        probe::enter(w, at);
        QTest::mouseMove(w, at);
        break;
    case State::Pressed:
        probe::enter(w, at);
        QTest::mouseMove(w, at);
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        break;
    case State::Disabled: w->setEnabled(false); break;
    case State::Focused:
        w->setFocusPolicy(Qt::StrongFocus);
        w->setFocus();
        break;
    }
}

// Creates, places and sets up the control, then shows it and applies the state last. The result is
// a plain QWidget pointer, so a row that needs the real type afterwards must cast it back. Rows
// that use the column for a variant instead of a mouse or focus state pass State::Normal here.
template <class T>
QWidget* control(QWidget* host, State s, int w, int h, const std::function<void(T*)>& setup, QPoint at = {6, 6})
{
    auto* c = new T(host);
    c->setGeometry(4, 4, w, h);
    setup(c);
    host->show();
    (void)QTest::qWaitForWindowExposed(host);
    QCoreApplication::processEvents();   // the first paint, before any hover drawing
    probe::leave(c);
    setState(c, s, at);
    return c;
}

// Four faces of 64 by 66 side by side, each with its own background and ellipse colour. Face 2
// covers x 128 to 192, with its ellipse from 140 to 180 in RGB(140, 90, 140).
plat::Bitmap strip()
{
    plat::Bitmap b(256, 66);
    plat::Canvas& c = b.GetCanvas();
    const plat::TColor faces[4] = {0xD8DEE0, 0xC0C0C0, 0xA8A5D5, 0xC6C4E3};
    for (int i = 0; i < 4; ++i) {
        c.Brush.Color = faces[i];
        c.FillRect({i * 64, 0, i * 64 + 64, 66});
        c.Brush.Color = plat::RGB(60 + 40 * i, 90, 200 - 30 * i);
        c.Ellipse(i * 64 + 12, 10, i * 64 + 52, 56);
    }
    return b;
}

// A painter row: draws at the value of its column on a bitmap.
QImage painted(int w, int h, const std::function<void(plat::Canvas&, int column)>& draw, int column)
{
    plat::Bitmap b(w, h);
    // The same colour as the sheet, so whatever the painter leaves blank blends in with it.
    b.GetCanvas().Brush.Color = plat::clFormColor;
    b.GetCanvas().FillRect({0, 0, w, h});
    draw(b.GetCanvas(), column);
    // A deep copy, since the bitmap is destroyed on return.
    return b.Image().copy();
}

// One value per painter column, from 0 to 127. For the painter rows the state names at the top of
// the sheet carry no meaning; the column picks a value from here.
const int kValues[kColumns] = {0, 40, 64, 100, 127};

} // namespace

// Draws the control rows first and the painter rows below them, with y running on through both
// loops. The checks cover the count, the saving and the size; how the controls look is left to the
// viewer.
TEST(ZorGallery2, EveryControlInEveryState)
{
    // Static, so the guitar row can take its address without capturing it and the pointer stays
    // good after the test body ends.
    static TPatternObject pattern;
    // Parses just once, even if the test is repeated in the same process.
    if (pattern.Picks.Empty())
        pattern.Parse("P4IM8A8+DU8D8H6U6");
    const std::vector<Row> rows = {
        {"TLEDNumComponent", 30, [](QWidget* h, State s) {
             return control<TLEDNumComponent>(h, s, 24, 19, [](TLEDNumComponent* c) { c->SetValue(64); });
         }},
        {"TLEDComponent", 30, [](QWidget* h, State s) -> QWidget* {
             auto* m = control<TLEDComponent>(h, s, 167, 20, [](TLEDComponent*) {});
             QCoreApplication::processEvents();
             // The level is set after the state and after another round of events, so the change
             // reaches a control that has been shown. The columns get 0, 30, 60, 90 and 120.
             static_cast<TLEDComponent*>(m)->SetLevel(30 * static_cast<int>(s));
             return m;
         }},
        {"TTestPiano", 40, [](QWidget* h, State s) { return control<TTestPiano>(h, s, 161, 29, [](TTestPiano*) {}); }},
        {"TScrollComponent horizontal", 30, [](QWidget* h, State s) {
             return control<TScrollComponent>(h, s, 200, 19, [](TScrollComponent* c) { c->SetValue(90); },
                                              QPoint(120, 9));
         }},
        {"TScrollComponent vertical", 110, [](QWidget* h, State s) {
             return control<TScrollComponent>(h, s, 23, 100, [](TScrollComponent* c) {
                 c->SetScrollKind(gkVerticalBar);
                 c->SetValue(40);
             }, QPoint(11, 60));
         }},
        {"TScrollComponent round", 30, [](QWidget* h, State s) {
             return control<TScrollComponent>(h, s, 150, 14, [](TScrollComponent* c) {
                 c->SetScrollKind(gkHorizontalRound);
                 // The knob is 14 high, the full height of the control.
                 plat::Bitmap knob(12, 14);
                 knob.GetCanvas().Brush.Color = plat::clNavy;
                 knob.GetCanvas().FillRect({0, 0, 12, 14});
                 c->SetBitmap(knob);
                 c->SetValue(70);
             }, QPoint(60, 7));
         }},
        {"TALScrollBar", 30, [](QWidget* h, State s) {
             // The mouse point is 10 pixels from the right end of the bar, so Hot and Pressed act
             // there and not near the left edge. The vertical bar below is hit 5 pixels from its
             // top in the same way.
             return control<TALScrollBar>(h, s, 200, 18, [](TALScrollBar* b) {
                 b->BarColor = 0xE0E0E0;
                 b->SetPosition(40);
             }, QPoint(190, 9));
         }},
        {"TALScrollBar vertical", 110, [](QWidget* h, State s) {
             return control<TALScrollBar>(h, s, 18, 100, [](TALScrollBar* b) {
                 b->SetKind(sbVertical);
                 b->BarColor = 0x808000;
                 b->ArrowColor = plat::clWhite;
                 b->SetPosition(60);
             }, QPoint(9, 5));
         }},
        {"TZorScrollListBox", 80, [](QWidget* h, State s) -> QWidget* {
             // Built without control(), so no mouse events are sent before the grab: the Hot and
             // Pressed columns are set up just like Normal.
             auto* l = new TZorScrollListBox(h);
             l->setGeometry(4, 4, 160, 70);
             l->addItems({"Flöte", "Oboe", "Klarinette", "Fagott"});
             l->setCurrentRow(1);
             h->show();
             if (s == State::Disabled)
                 l->setEnabled(false);
             if (s == State::Focused)
                 l->setFocus();
             return l;
         }},
        {"TZorFarbverlauf", 30, [](QWidget* h, State s) {
             // The column also picks properties: SetGrafic is on for Pressed, SetRoundet for Hot
             // and Pressed, and SetActive is off for Disabled. This comes on top of the real state
             // that control() applies.
             return control<TZorFarbverlauf>(h, s, 200, 18, [s](TZorFarbverlauf* b) {
                 b->SetCaption("Werkzeuge");
                 b->SetActive(s != State::Disabled);
                 b->SetGrafic(s == State::Pressed);
                 b->SetRoundet(s == State::Hot || s == State::Pressed);
                 b->SetColor(0x9A5E5F);
             });
         }},
        {"TFontComboBox", 30, [](QWidget* h, State s) -> QWidget* {
             auto* f = new TFontComboBox(h);
             f->setGeometry(4, 4, 180, 21);
             // findText gives -1 when the font is not installed; the maximum with 0 then picks the
             // first entry instead of clearing the selection. The picture can therefore differ
             // between machines.
             f->setCurrentIndex(std::max(0, f->findText("Liberation Serif")));
             h->show();
             if (s == State::Disabled)
                 f->setEnabled(false);
             return f;
         }},
        {"TZorMenuToolBox", 110, [](QWidget* h, State s) -> QWidget* {
             // Each column shows a panel type instead of a state. The last entry repeats
             // ptTopMoveHeader because that column also calls CloseTool, after ClosedSize and the
             // other properties are in place.
             static const TPanelType kinds[] = {ptTopMoveLine, ptTopMoveHeader, ptLeftMoveLine, ptLeftMoveHeader,
                                                ptTopMoveHeader};
             return control<TZorMenuToolBox>(h, State::Normal, 140, 100, [s](TZorMenuToolBox* b) {
                 b->PanelType = kinds[static_cast<int>(s)];
                 b->BorderColor = 10331048;
                 b->HeaderColor = 6247578;
                 b->ClosedSize = 20;
                 b->Caption = "Noten";
                 b->SetColor(0xE8E8E8);
                 if (s == State::Focused)
                     b->CloseTool();
             });
         }},
        {"TPrintPaper", 160, [](QWidget* h, State s) -> QWidget* {
             return control<TPrintPaper>(h, State::Normal, 150, 150, [s](TPrintPaper* p) {
                 // Page mode per column. Normal and Hot both use 3 and differ in one argument of
                 // SetAllValues, which is 0 for Hot and 1 elsewhere.
                 static const int modes[] = {3, 3, 1, 4, 2};
                 p->SetAllValues(true, 354, 236, 236, 236, 0, 300, 0, 300, 4960, 7016, 3,
                                 s == State::Hot ? 0 : 1, false, false);
                 p->SetPageModus(modes[static_cast<int>(s)], true);
                 p->AddLine(1200, true, plat::clBlue, true);
                 p->AddLine(300, false, plat::clRed, false);
                 p->InsertFirstTrack("Flöte", 0, 5, true, 40);
                 p->InsertNextTrack("Klavier", 1, 5, false);
                 p->InsertNextTrack("Schlagzeug", 11, 1, false);
             });
         }},
        {"TGuitarDisplay", 110, [](QWidget* h, State s) {
             return control<TGuitarDisplay>(h, State::Normal, 280, 100, [s](TGuitarDisplay* g) {
                 // Normal keeps the display without a pattern; the other four columns all get the
                 // same one.
                 if (s != State::Normal)
                     g->SetPattern(&pattern);
             });
         }},
        {"TTuneGroup", 110, [](QWidget* h, State s) {
             return control<TTuneGroup>(h, State::Normal, 220, 100, [s](TTuneGroup* t) {
                 // Parallel tables, read by column. Column 4 takes key 1, clef 8 and note 61; clef
                 // 8 passes 1 where the other clefs pass 5, and SetNote gets 10 as its second
                 // argument.
                 static const int keys[] = {0, 6, 3, 10, 1}, clefs[] = {0, 0, 2, 1, 8}, notes[] = {60, 65, 50, 61, 67};
                 const int i = static_cast<int>(s);
                 t->SetAllValues(keys[i], false, clefs[i], clefs[i] == 8 ? 1 : 5, 6 + i, true, true);
                 t->SetNote(notes[i], i == 4 ? 10 : 0, i == 2);
                 if (i == 3)
                     t->SetTaktAufteilung("3+3+2");
             });
         }},
        {"TQx_ZorGroupBox / Panel", 70, [](QWidget* h, State s) -> QWidget* {
             // Two classes share this row: Hot and Pressed show the panel, the remaining columns
             // the group box.
             if (s == State::Hot || s == State::Pressed)
                 return control<TQx_ZorPanel>(h, State::Normal, 200, 60, [](TQx_ZorPanel* p) {
                     p->BorderColor = 9739680;
                 });
             return control<TQx_ZorGroupBox>(h, State::Normal, 200, 60, [s](TQx_ZorGroupBox* g) {
                 g->SetCaption(s == State::Disabled ? "" : "Metronom");
                 g->BorderColor = s == State::Focused ? 9739680 : plat::clBlack;
             });
         }},
        {"TQx_ListBoxHeader", 30, [](QWidget* h, State s) {
             // Four borders make five columns, 90, 50, 60, 50 and 40 pixels wide. The mouse point
             // at x 160 lies between 140 and 200, so Hot and Pressed act on the third one, "Typ".
             return control<TQx_ListBoxHeader>(h, s, 290, 16, [](TQx_ListBoxHeader* x) {
                 x->ColumnBorder1 = 90;
                 x->ColumnBorder2 = 140;
                 x->ColumnBorder3 = 200;
                 x->ColumnBorder4 = 250;
                 x->ColumnCaption1 = "Name";
                 x->ColumnCaption2 = "Größe";
                 x->ColumnCaption3 = "Typ";
                 x->ColumnCaption4 = "Datum";
                 x->ColumnCaption5 = "Attr";
                 x->CenterCaptions();
             }, QPoint(160, 5));
         }},
        {"TQx_BitmapBttn", 76, [](QWidget* h, State s) {
             return control<TQx_BitmapBttn>(h, s, 64, 66, [s](TQx_BitmapBttn* b) {
                 b->SetBitmap(strip());
                 // The Focused column doubles as the picture of the checked button, so it shows
                 // both at once.
                 if (s == State::Focused) {
                     b->SetCheckedKind(true);
                     b->State = bkCheckedBtn;
                 }
             }, QPoint(30, 30));
         }},
    };

    using Painter = std::function<void(plat::Canvas&, int)>;
    // Each function gets the column number, not a value, and looks the value up in kValues itself
    // where it needs one.
    const std::vector<std::pair<const char*, Painter>> painters = {
        {"DrawLEDNumber", [](plat::Canvas& c, int i) {
             // The factors widen the range: the last column shows 127, 127 * 2 = 254 and 127 * 9 =
             // 1143.
             DrawLEDNumber(c, 4, 4, plat::clAqua, plat::clBlack, 3, nb_zero, kValues[i]);
             DrawLEDNumber(c, 30, 4, plat::clYellow, plat::clBlack, 3, nb_hex, kValues[i] * 2);
             DrawLEDNumber(c, 56, 4, plat::clAqua, plat::clBlack, 5, nb_one, kValues[i] * 9);
         }},
        {"DrawMeterH / V", [](plat::Canvas& c, int i) {
             // Both start at 0 for every picture, so nothing is carried over from the column
             // before.
             int last = 0, lastV = 0;
             DrawSunkenBox(c, 4, 4, 26, 19);
             DrawMeterH(c, 4, 4, i != 3, kValues[i], last);
             DrawMeterVBack(c, 50, 2);
             DrawMeterV(c, 50, 2, i != 3, kValues[i], lastV);
         }},
        {"DrawFader", [](plat::Canvas& c, int i) {
             DrawFader(c, 4, 4, 63, 18, kValues[i], true, false, 0x808000);
             DrawFader(c, 80, 2, 18, 53, kValues[i], false, true, 0x808000);
         }},
        {"DrawRotaryKnob", [](plat::Canvas& c, int i) {
             // The third argument runs 1, 2, 3, 1, 2 over the columns. Column 3 passes 255 in
             // place of its value 100, and the two flags are tried one at a time, in columns 2 and
             // 1.
             DrawRotaryKnob(c, 4, 2, 1 + i % 3, i == 3 ? 255 : kValues[i], false, i == 2, i == 1, plat::clAqua);
         }},
        {"DrawLockButton / item", [](plat::Canvas& c, int i) {
             DrawLockButton(c, 4, 4, 20, 20, i == 1, i % 2 == 0);
             c.Brush.Color = plat::clWhite;
             c.Font.Name = "MS Sans Serif";
             c.Font.SetSize(8);
             DrawListItemText(c, i >= 2 ? odSelected : 0, {40, 6, 200, 22}, 0xE0C0A0, "Akkordeon");
         }},
    };

    // Must add up to the same steps by which y advances below, or the last rows fall off the
    // sheet. The 18 rows take 1216 pixels, and with 30 for the headings and 5 * 60 for the
    // painters the total is 1546.
    int total = 30;
    for (const Row& r : rows)
        total += r.height;
    total += 60 * static_cast<int>(painters.size());
    const int labelW = 200;
    QImage sheet(labelW + kColumns * kColW, total, QImage::Format_RGB32);
    sheet.fill(plat::toQColor(plat::clFormColor));
    QPainter p(&sheet);
    p.setPen(Qt::black);
    for (int s = 0; s < kColumns; ++s)
        p.drawText(labelW + s * kColW + 4, 18, stateNames[s]);
    int y = 30, drawn = 0;
    for (const Row& r : rows) {
        p.drawText(4, y + 20, r.name);
        for (int s = 0; s < kColumns; ++s) {
            probe::parkCursor();
            // A new host per cell, destroyed together with its control at the end of the pass, so
            // w must not be kept beyond it.
            plat::Form host;
            host.resize(kColW - 10, r.height - 4);
            host.activateWindow();
            QWidget* w = r.make(&host, static_cast<State>(s));
            (void)QTest::qWaitForWindowActive(&host);
            if (static_cast<State>(s) == State::Focused)
                w->setFocus();
            // Lets pending focus and paint events run before the picture is taken.
            QCoreApplication::processEvents();
            p.drawImage(labelW + s * kColW, y, host.grab().toImage());
            ++drawn;
            // Sent in every column, after the grab, so that a button still held down is let go
            // before the host is destroyed.
            QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(6, 6));
        }
        y += r.height;
    }
    for (const auto& [name, draw] : painters) {
        p.drawText(4, y + 20, name);
        for (int s = 0; s < kColumns; ++s) {
            // The picture is 290 by 56 in a cell of 300 by 60, which leaves a gap between
            // neighbours.
            p.drawImage(labelW + s * kColW, y, painted(kColW - 10, 56, draw, s));
            ++drawn;
        }
        y += 60;
    }
    p.end();
    const QString path = QStringLiteral(TESSIL_BINARY_DIR "/controls_gallery_2.png");
    // Stops here on failure, since an older file left in the folder could still pass the size
    // check below.
    ASSERT_TRUE(sheet.save(path));
    // 18 rows and 5 painters in 5 columns make 115 pictures.
    EXPECT_EQ(drawn, static_cast<int>(rows.size() + painters.size()) * kColumns);
    EXPECT_EQ(QImage(path).size(), sheet.size());
}

} // namespace test_zor_gallery_2
} // namespace
