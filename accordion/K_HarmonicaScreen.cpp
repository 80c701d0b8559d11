/*
 * Draws the accordion at fixed pixels and maps the mouse back to its buttons. bassSlot and
 * trebleTop give the top of a button to both the painting and HitTest, which keeps picture and
 * mouse in step. Painting goes through target, which is the control's own canvas or the one lent
 * to PaintTo. SelRow 0 means no selection, whatever SelButton and SelIsBass hold. The mouse
 * handlers repaint just the old and the new button, while SetLayout invalidates the whole picture.
 */
#include "accordion/K_HarmonicaScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "accordion/zor_Harmonica.h"
#include "platform/plat_Canvas.h"

namespace {

// Top of button 1 in each treble row, mirrored and not; rows count from 1, so entry 0 is a filler.
// Mirrored rows run downwards, the others upwards over about the same span: row 1 has 16 buttons,
// and 22 + 26 * 15 = 412 is where its unmirrored form starts.
constexpr int TrebleStartOn[6] = {0, 22, 36, 48, 62, 74};
constexpr int TrebleStartOff[6] = {0, 412, 398, 386, 372, 360};

// Rows lie 32 pixels apart from right to left, with row 1 at x 388.
int trebleCentre(int row) { return 420 - 32 * row; }
int trebleButtonsOfRow(int row) { return 17 - row; }
// The count comes from the layout, so it is clamped to keep the loops within the fixed maximum.
int bassButtonsOfRow(const THarmonicaLayout& l, int row) { return std::clamp(l.nBass[row], 0, HarmBassButtons); }
// Clamped before the cast, because a plain cast to 8 bits would wrap: 300 would become 44.
std::uint8_t screenKey(std::int32_t k) { return static_cast<std::uint8_t>(std::clamp(k, 0, 127)); }

} // namespace

THarmonicaScreen::THarmonicaScreen(QWidget* Owner) : plat::CustomControl(Owner) { resize(200, 200); }

void THarmonicaScreen::SetLayout(THarmonicaLayout* layout, bool mirror)
{
    Mirror = mirror;
    SelRow = 0;
    Layout = layout;
    Invalidate();
}

bool THarmonicaScreen::GetSelection(int& row, int& button, bool& isBass) const
{
    if (SelRow == 0)
        return false;
    row = SelRow;
    button = SelButton;
    isBass = SelIsBass;
    return true;
}

// Slots are 26 pixels apart and grouped around the middle by the longer row. With 8 buttons the
// mirrored base is 235 - 26 * 4 = 131, which puts slot 1 at 157 and slot 8 at 339. Unmirrored the
// base is 365 and the slots run upwards, slot 1 at 339 and slot 8 at 157.
int THarmonicaScreen::bassSlot(int row, double t) const
{
    const int n = std::max(bassButtonsOfRow(*Layout, 1), bassButtonsOfRow(*Layout, 2));
    const bool rowOneEmpty = bassButtonsOfRow(*Layout, 1) == 0;
    int base = Mirror ? (rowOneEmpty ? 209 : 235 - 26 * (n / 2)) : (rowOneEmpty ? 261 : 261 + 26 * (n / 2));
    auto slot = [this](int b, double u) {
        const int d = static_cast<int>(std::lround(26.0 * u));
        return Mirror ? b + d : b - d;
    };
    // Row 2 is shifted by half a slot (13 pixels) or one and a half (39), in the direction in
    // which the slots count.
    if (row == 2 && Layout->BassDelta == 1)
        base = slot(base, 0.5);
    else if (row == 2 && Layout->BassDelta == 2)
        base = slot(base, 1.5);
    return slot(base, t);
}

int THarmonicaScreen::trebleTop(int row, int button) const
{
    return Mirror ? TrebleStartOn[row] + 26 * (button - 1) : TrebleStartOff[row] - 26 * (button - 1);
}

plat::Canvas& THarmonicaScreen::target() { return m_target ? *m_target : GetCanvas(); }

void THarmonicaScreen::PaintTo(plat::Canvas& canvas)
{
    m_target = &canvas;
    Paint();
    // Without this reset, later mouse redraws would go to a canvas that may no longer exist.
    m_target = nullptr;
}

void THarmonicaScreen::Paint()
{
    plat::Canvas& c = target();
    c.Brush.Color = Color();
    c.FillRect({0, 0, width(), height()});
    if (!Layout)
        return;
    // The housing and bellows come first because the buttons are painted over them.
    c.Brush.Color = plat::clOlive;
    c.Pen.Color = plat::clOlive;
    c.Pen.Width = 1;
    c.Rectangle(10, 10, 140, 470);
    c.Rectangle(220, 10, 300, 470);
    c.Polygon({{300, 10}, {420, 30}, {420, 450}, {300, 470}});
    c.Brush.Color = plat::clSilver;
    c.Pen.Color = plat::clBlack;
    c.Polygon({{140, 20}, {160, 30}, {160, 450}, {140, 460}});
    c.Polygon({{160, 30}, {180, 20}, {180, 460}, {160, 450}});
    c.Polygon({{180, 20}, {200, 30}, {200, 450}, {180, 460}});
    c.Polygon({{200, 30}, {220, 20}, {220, 460}, {200, 450}});
    for (int row = 1; row <= 2; ++row)
        for (int k = 1; k <= bassButtonsOfRow(*Layout, row); ++k)
            DrawButton(row, k, SelIsBass && SelRow == row && SelButton == k);
    c.Pen.Color = plat::clBlack;
    c.Pen.Width = 2;
    // The lines reach x 430, past the right edge of row 1 at 407, so their ends stay visible when
    // the treble buttons are painted over them.
    for (int i = 0; i < 5; ++i) {
        const int y = (Mirror ? 152 : 204) + 26 * i;
        c.MoveTo(370, y);
        c.LineTo(430, y);
    }
    const int rows = std::clamp(Layout->nDiskantRow, 0, HarmTrebleRows);
    for (int r = 1; r <= rows; ++r)
        for (int j = 1; j <= trebleButtonsOfRow(r); ++j)
            DrawTrebleButton(r, j, !SelIsBass && SelRow == r && SelButton == j);
}

void THarmonicaScreen::DrawTrebleButton(int row, int button, bool selected)
{
    if (!Layout || row < 1 || row > HarmTrebleRows || button < 1 || button > HarmTrebleKeys)
        return;
    plat::Canvas& c = target();
    c.Pen.Color = plat::clBlack;
    c.Pen.Width = 1;
    TFace f;
    f.Push = Layout->Druck[row][button];
    f.Pull = Layout->Zug[row][button];
    // The key of button 7 decides between sharps and flats for its whole row.
    f.Sharps = AccordionSharpSpelling(screenKey(Layout->Druck[row][7]));
    f.Marked = button == 7 && row >= 2;
    f.Selected = selected;
    PaintButtonFace(trebleCentre(row), trebleTop(row, button), f);
}

void THarmonicaScreen::DrawButton(int row, int button, bool selected)
{
    if (!Layout || row < 1 || row > 2 || button < 1 || button > HarmBassButtons)
        return;
    plat::Canvas& c = target();
    c.Brush.Color = plat::clOlive;
    c.Pen.Color = plat::clOlive;
    c.Pen.Width = 1;
    const int y = bassSlot(row, button);
    // The slot below this one on the screen, since numbers grow downwards when mirrored and
    // upwards otherwise. The strip up to it is filled with the housing colour, so that a redraw
    // does not write the label over the old one.
    const int next = bassSlot(row, Mirror ? button + 1 : button - 1);
    const int left = row == 1 ? 24 : 92;
    const int right = row == 1 ? 60 : 140;
    c.Rectangle(left, y, right, next);
    TFace f;
    // Bass buttons take their spelling from button 7 of treble row 2.
    f.Sharps = AccordionSharpSpelling(screenKey(Layout->Druck[2][7]));
    f.Selected = selected;
    if (Layout->BassIsChord[row][button]) {
        // Both TriadRoot calls write this flag, so the push suffix must be taken before the pull
        // call overwrites it. A minor chord gets a "-".
        bool major = true;
        const auto& d = Layout->BassDruck[row];
        const auto& z = Layout->BassZug[row];
        f.Push = TriadRoot(screenKey(d[1][button]), screenKey(d[2][button]), screenKey(d[3][button]), major);
        f.PushSuffix = major ? "" : "-";
        f.Pull = TriadRoot(screenKey(z[1][button]), screenKey(z[2][button]), screenKey(z[3][button]), major);
        f.PullSuffix = major ? "" : "-";
    } else {
        f.Push = Layout->BassDruck[row][1][button];
        f.Pull = Layout->BassZug[row][1][button];
    }
    PaintButtonFace(row == 1 ? 60 : 92, y, f);
    DrawGlyphText(row == 1 ? 24 : 114, y, Layout->BassText[row][button]);
}

void THarmonicaScreen::PaintButtonFace(int x, int y, const TFace& f)
{
    plat::Canvas& c = target();
    // Key 0 in both directions marks an empty button. It is drawn only when names are shown, with
    // its left half in the housing colour.
    const bool empty = f.Push == 0 && f.Pull == 0;
    if (empty && !ShowNames)
        return;
    const plat::TColor ink = f.Selected ? plat::clBlue : (f.Marked ? plat::clRed : plat::clBlack);
    c.Pen.Color = ink;
    c.Pen.Width = 1;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = empty ? plat::clOlive : plat::clWhite;
    // x is the line between the halves: push on the left, pull on the right, each 19 pixels wide.
    c.Rectangle(x - 19, y, x, y + 24);
    c.Brush.Color = plat::clSilver;
    c.Rectangle(x, y, x + 19, y + 24);
    if (!ShowNames)
        return;
    c.Font.Name = "Arial Narrow";
    c.Font.SetSize(8);
    c.Font.Style = 0;
    c.Font.Color = ink;
    c.SetBkMode(plat::TRANSPARENT);
    std::string push, pull;
    GermanNoteName(screenKey(f.Push), f.Sharps, push);
    GermanNoteName(screenKey(f.Pull), f.Sharps, pull);
    c.TextOut(x - 9, y + 3, push + f.PushSuffix);
    c.TextOut(x + 3, y + 3, pull + f.PullSuffix);
}

void THarmonicaScreen::DrawGlyphText(int x, int y, const std::string& text)
{
    plat::Canvas& c = target();
    c.Font.Name = "Orv6 Harmonika";
    c.Font.SetSize(14);
    c.Font.Style = plat::fsBold;
    c.Font.Color = plat::clBlack;
    c.SetBkMode(plat::TRANSPARENT);
    c.TextOut(x, y, text);
}

void THarmonicaScreen::HitTest(int x, int y, int& row, int& button, bool& isBass) const
{
    row = button = 0;
    isBass = true;
    if (!Layout)
        return;
    // The lower edge is excluded. Faces are 24 pixels high in slots of 26, so a point in the gap
    // between two buttons hits neither.
    auto inside = [x, y](int l, int t, int r, int b) { return x >= l && x <= r && y >= t && y < b; };
    for (int r = 1; r <= 2; ++r) {
        // The face centres 60 and 92 of DrawButton less 19; change them together. The two rows
        // overlap from x 73 to 79, where row 1 wins because it is tested first.
        const int left = r == 1 ? 41 : 73;
        for (int k = 1; k <= bassButtonsOfRow(*Layout, r); ++k) {
            const int top = bassSlot(r, k);
            if (inside(left, top, left + 38, top + 24)) {
                row = r;
                button = k;
                return;
            }
        }
    }
    const int rows = std::clamp(Layout->nDiskantRow, 0, HarmTrebleRows);
    for (int r = 1; r <= rows; ++r)
        for (int j = 1; j <= trebleButtonsOfRow(r); ++j) {
            const int c = trebleCentre(r);
            const int top = trebleTop(r, j);
            if (inside(c - 19, top, c + 19, top + 24)) {
                row = r;
                button = j;
                isBass = false;
                return;
            }
        }
}

void THarmonicaScreen::redrawSelection(bool selected)
{
    if (SelRow == 0)
        return;
    if (SelIsBass)
        DrawButton(SelRow, SelButton, selected);
    else
        DrawTrebleButton(SelRow, SelButton, selected);
}

void THarmonicaScreen::select(int row, int button, bool isBass)
{
    // The old button must be repainted while the fields still name it. With row 0 the second
    // redraw does nothing, so the call just clears the selection.
    redrawSelection(false);
    SelRow = row;
    SelButton = button;
    SelIsBass = isBass;
    redrawSelection(true);
}

void THarmonicaScreen::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y)
{
    m_leftDown = b == Qt::LeftButton;
    if (!Layout || !Selectable)
        return;
    // The selection is dropped before the hit test, so a click beside the buttons deselects.
    redrawSelection(false);
    SelRow = 0;
    int row = 0, button = 0;
    bool bass = true;
    HitTest(x, y, row, button, bass);
    if (row != 0)
        select(row, button, bass);
}

void THarmonicaScreen::MouseMove(Qt::KeyboardModifiers, int x, int y)
{
    if (!Layout || !Selectable || !m_leftDown)
        return;
    int row = 0, button = 0;
    bool bass = true;
    HitTest(x, y, row, button, bass);
    // Dragging off the buttons clears the selection; staying on the same button redraws nothing.
    if (row == 0)
        select(0, 0, true);
    else if (row != SelRow || button != SelButton || bass != SelIsBass)
        select(row, button, bass);
}

void THarmonicaScreen::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    m_leftDown = false;
    if (Layout && Selectable) {
        int row = 0, button = 0;
        bool bass = true;
        HitTest(x, y, row, button, bass);
        select(row, button, bass);
    }
    // Called last, so the handler can read the final button through GetSelection.
    if (OnMouseUp)
        OnMouseUp();
}
