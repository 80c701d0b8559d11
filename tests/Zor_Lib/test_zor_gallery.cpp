// Renders every control of the set in every state into one picture,
// controls_gallery.png in the build folder, for a person to look at.
#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Form.h"
#include "tests/Zor_Lib/gui_probe.h"

namespace {
namespace test_zor_gallery {

namespace {

// The values double as column numbers: the test casts 0 to 4 to State and uses the same number as
// index into stateNames. Keep both orders alike, and change the literal 5 in the sheet width, the
// loops and the final count along with them.
enum class State { Normal, Hot, Pressed, Disabled, Focused };
const char* stateNames[] = {"normal", "hot", "pressed", "disabled", "focused"};

// Paints a strip of square cells, each with an ellipse inset by 5 pixels and coloured by its
// index, so that the cells can be told apart. For glyphs(4, 16), cell 2 gets its ellipse from x 37
// to 43 in RGB(90, 90, 160). Red stays within a byte up to index 8, where it is 240.
plat::Bitmap glyphs(int cells, int side)
{
    plat::Bitmap b(side * cells, side);
    plat::Canvas& c = b.GetCanvas();
    c.Brush.Color = plat::clSilver;
    c.FillRect({0, 0, side * cells, side});
    for (int i = 0; i < cells; ++i) {
        c.Brush.Color = plat::RGB(40 + 25 * i, 90, 200 - 20 * i);
        c.Ellipse(i * side + 5, 5, i * side + side - 5, side - 5);
    }
    return b;
}

struct Row {
    const char* name;
    // Builds the control in the host and puts it into the state.
    std::function<QWidget*(QWidget* host, State s)> make;
};

// Runs the press callback for Pressed alone. The button is left down, so the control is still held
// when the test grabs the picture; the release follows after that.
void setState(QWidget* w, State s, const std::function<void()>& press)
{
    switch (s) {
    case State::Normal: break;
    case State::Hot: probe::enter(w, QPoint(6, 6)); QTest::mouseMove(w, QPoint(6, 6)); break;
    case State::Pressed: probe::enter(w, QPoint(6, 6)); QTest::mouseMove(w, QPoint(6, 6)); press(); break;
    case State::Disabled: w->setEnabled(false); break;
    // The host may not be active yet at this point, so the test asks for the focus again after its
    // wait.
    case State::Focused: w->setFocusPolicy(Qt::StrongFocus); w->setFocus(); break;
    }
}

// The properties go in before the host is shown, and the state comes last, on a visible control. T
// has to be named at each call, as it cannot be deduced from a lambda passed for a std::function.
template <class T>
T* basic(QWidget* host, State s, int w, int h, const std::function<void(T*)>& setup)
{
    // The host is the Qt parent and deletes the control, so the returned pointer is good only
    // while the host lives.
    auto* c = new T(host);
    c->setGeometry(4, 4, w, h);
    setup(c);
    host->show();
    probe::leave(c);   // wherever the pointer rests, the row starts without it
    setState(c, s, [c] { QTest::mousePress(c, Qt::LeftButton, {}, QPoint(6, 6)); });
    return c;
}

} // namespace

TEST(ZorGallery, EveryControlInEveryState)
{
    const std::vector<Row> rows = {
        {"TQx_TextBttn", [](QWidget* h, State s) -> QWidget* {
             return basic<TQx_TextBttn>(h, s, 80, 25, [](TQx_TextBttn* b) { b->SetCaption("&Hilfe"); });
         }},
        {"TQx_BitBttn", [](QWidget* h, State s) -> QWidget* {
             return basic<TQx_BitBttn>(h, s, 90, 25, [](TQx_BitBttn* b) {
                 b->SetCaption("Öffnen");
                 b->SetGlyph(glyphs(1, 16));
             });
         }},
        {"TQx_SpeedBttn", [](QWidget* h, State s) -> QWidget* {
             return basic<TQx_SpeedBttn>(h, s, 26, 25, [](TQx_SpeedBttn* b) {
                 // Four cells are drawn here and NumGlyphs gives the same count; change them
                 // together.
                 b->SetGlyph(glyphs(4, 16));
                 b->NumGlyphs = 4;
             });
         }},
        {"TQx_Text2Bttn", [](QWidget* h, State s) -> QWidget* {
             return basic<TQx_Text2Bttn>(h, s, 70, 21, [](TQx_Text2Bttn* b) { b->SetCaption("Mehr ..."); });
         }},
        {"TQx_Text2Bttn flat", [](QWidget* h, State s) -> QWidget* {
             return basic<TQx_Text2Bttn>(h, s, 70, 21, [](TQx_Text2Bttn* b) {
                 b->SetCaption("Mehr ...");
                 b->SetFlatButton(true);
             });
         }},
        {"TQx_CheckBox", [](QWidget* h, State s) -> QWidget* {
             return basic<TQx_CheckBox>(h, s, 110, 17, [](TQx_CheckBox* b) {
                 b->SetCaption("Metronom");
                 b->SetChecked(true);
             });
         }},
        {"TQx_CheckBox cross", [](QWidget* h, State s) -> QWidget* {
             return basic<TQx_CheckBox>(h, s, 110, 17, [](TQx_CheckBox* b) {
                 b->SetCaption("Stumm");
                 b->SetChecked(true);
                 b->SetCross(true);
             });
         }},
        {"TQx_RadioBttn", [](QWidget* h, State s) -> QWidget* {
             return basic<TQx_RadioBttn>(h, s, 110, 17, [](TQx_RadioBttn* b) {
                 b->SetCaption("Dur");
                 b->SetChecked(true);
             });
         }},
        {"TQx_ComboBox", [](QWidget* h, State s) -> QWidget* {
             return basic<TQx_ComboBox>(h, s, 110, 21, [](TQx_ComboBox* b) {
                 b->SetItems({"1/4", "1/8"});
                 b->SetItemIndex(1);
             });
         }},
        {"TQx_SpinEdit", [](QWidget* h, State s) -> QWidget* {
             return basic<TQx_SpinEdit>(h, s, 70, 21, [](TQx_SpinEdit* b) {
                 // With the maximum set first, 64 is below it whatever limit the control starts
                 // with.
                 b->SetMaxValue(127);
                 b->SetValue(64);
             });
         }},
        {"TQx_EasyScroller", [](QWidget* h, State s) -> QWidget* {
             return basic<TQx_EasyScroller>(h, s, 80, 16, [](TQx_EasyScroller* b) {
                 b->SetColors(plat::clWhite, plat::clGray, 0xA8A5D5, plat::clBlack);
             });
         }},
        {"TQx_MultiToolBttn", [](QWidget* h, State s) -> QWidget* {
             return basic<TQx_MultiToolBttn>(h, s, 96, 24, [](TQx_MultiToolBttn* b) {
                 b->SetToolBttnKind(bkCheckBttn);
                 // Four cells of 24 pixels make 96 by 24, the size of the control itself; the two
                 // counts below match the cells.
                 b->SetBitmap(glyphs(4, 24));
                 b->SetnBttn(4);
                 b->SetnColl(4);
                 b->SetAllowAllUp(false);
                 b->Loaded();
             });
         }},
        {"TQx_ZorTabControl", [](QWidget* h, State s) -> QWidget* {
             return basic<TQx_ZorTabControl>(h, s, 200, 22, [](TQx_ZorTabControl* t) {
                 t->TabWidth = -1;
                 for (const char* c : {"Noten", "Takte", "Text"})
                     t->AddTab(c);
             });
         }},
    };

    const int colW = 220, rowH = 40, labelW = 150;
    // The height follows the table, so a new row needs no change here: 13 rows give 30 + 13 * 40 =
    // 550 pixels, and the width is 150 + 5 * 220 = 1250.
    QImage sheet(labelW + 5 * colW, 30 + rowH * static_cast<int>(rows.size()), QImage::Format_RGB32);
    sheet.fill(plat::toQColor(plat::clFormColor));
    QPainter p(&sheet);
    p.setPen(Qt::black);
    for (int s = 0; s < 5; ++s)
        p.drawText(labelW + s * colW + 4, 18, stateNames[s]);
    int drawn = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int y = 30 + static_cast<int>(r) * rowH;
        p.drawText(4, y + 20, rows[r].name);
        for (int s = 0; s < 5; ++s) {
            probe::parkCursor();
            // Each cell gets its own host, so no hover, press or focus carries over from the cell
            // before.
            plat::Form host;
            host.resize(colW - 10, rowH - 4);
            host.activateWindow();
            QWidget* w = rows[r].make(&host, static_cast<State>(s));
            (void)QTest::qWaitForWindowActive(&host);
            if (static_cast<State>(s) == State::Focused)
                w->setFocus();
            // The grab has to come before the release below, or the Pressed column would show a
            // control already let go. The host is 210 by 36 in a cell of 220 by 40, which leaves a
            // gap between neighbours.
            p.drawImage(labelW + s * colW, y, host.grab().toImage());
            ++drawn;
            QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(6, 6));
        }
    }
    // Ends painting before the sheet is saved, while the painter would otherwise still be active
    // on it.
    p.end();
    const QString path = QStringLiteral(TESSIL_BINARY_DIR "/controls_gallery.png");
    ASSERT_TRUE(sheet.save(path));
    EXPECT_EQ(drawn, static_cast<int>(rows.size()) * 5);
    // Reads the file back: a picture that fails to load has an empty size and fails here.
    EXPECT_EQ(QImage(path).size(), sheet.size());
}

} // namespace test_zor_gallery
} // namespace
