// Group box, panel and list box header.
#include "Zor_Lib/zor_scl_2.h"

#include <QMouseEvent>

#include "Zor_Lib/Zor_tool.h"

// Fills the face first and draws the rounded outline over it, then cuts each corner with a
// three-pixel diagonal. The fill starts at row 1 whatever top is, so with top = 6 the strip above
// the upper edge also gets the face colour.
void DrawChamferedFrame(plat::Canvas& c, plat::TColor face, plat::TColor border, int W, int H, int top)
{
    c.Brush.Color = face;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.FillRect({1, 1, W - 2, H - 2});
    SetSolidDrawing(c);
    c.Pen.Color = border;
    c.RoundRect(0, top, W, H, 6, 6);
    LineBetween(c, 0, top + 3, 3, top);
    LineBetween(c, W - 4, top, W - 1, top + 3);
    LineBetween(c, W - 4, H, W - 1, H - 4);
    LineBetween(c, 0, H - 4, 3, H - 1);
}

// --- TQx_ZorGroupBox, TQx_ZorPanel -------------------------------------------------

TQx_ZorGroupBox::TQx_ZorGroupBox(QWidget* Owner) : plat::CustomControl(Owner)
{
    Font.Name = "MS Sans Serif";
    Font.SetSize(8);
}

void TQx_ZorGroupBox::SetCaption(const std::string& Value)
{
    Caption = Value;
    Invalidate();
}

// Works on a copy of the child list, so changes to the real list while widgets are being hidden
// cannot upset the loop. Children that are not widgets give a null cast and are skipped.
void TQx_ZorGroupBox::HideControls()
{
    const QObjectList kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (auto* w = qobject_cast<QWidget*>(*it))
            w->hide();
}

void TQx_ZorGroupBox::Paint()
{
    plat::Canvas& c = GetCanvas();
    // The upper edge is lowered to row 6 because the caption starts at row 0 and has to sit across
    // that line.
    DrawChamferedFrame(c, Color(), BorderColor, width(), height(), 6);
    if (Caption.empty())
        return;
    c.Font = Font;
    c.Brush.Color = Color();
    // Opaque text in the face colour blots out the frame line behind the caption; the space
    // appended below widens the gap on the right.
    c.SetBkMode(plat::OPAQUE);
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    c.TextOut(6, 0, Caption + " ");
}

TQx_ZorPanel::TQx_ZorPanel(QWidget* Owner) : plat::CustomControl(Owner) {}

void TQx_ZorPanel::Paint() { DrawChamferedFrame(GetCanvas(), Color(), BorderColor, width(), height(), 0); }

// --- TQx_ListBoxHeader ----------------------------------------------------------------

TQx_ListBoxHeader::TQx_ListBoxHeader(QWidget* Owner) : plat::CustomControl(Owner)
{
    // Painting relies on fixed rows that fit a height of 16: the band ends at 14, DrawColumn puts
    // its strip at 14, and the base line lies at H - 1 = 15.
    resize(250, 16);
    SetColor(plat::clRed);
    Font.Name = "MS Sans Serif";
    Font.SetSize(8);
}

// Any number outside 2 to 5, including the -1 that stands for no hot column, falls back to column
// 1. caption() and DrawColumn use the same fallback, so the three agree.
int TQx_ListBoxHeader::captionX(int Column) const
{
    switch (Column) {
    case 2: return CaptionX2;
    case 3: return CaptionX3;
    case 4: return CaptionX4;
    case 5: return CaptionX5;
    default: return CaptionX1;
    }
}

const std::string& TQx_ListBoxHeader::caption(int Column) const
{
    switch (Column) {
    case 2: return ColumnCaption2;
    case 3: return ColumnCaption3;
    case 4: return ColumnCaption4;
    case 5: return ColumnCaption5;
    default: return ColumnCaption1;
    }
}

// Expects the borders in ascending order. A border pixel belongs to the column on its right: with
// ColumnBorder1 = 80, X = 79 gives 1 and X = 80 gives 2. Positions left of the control give 1 and
// those past the last border give 5.
int TQx_ListBoxHeader::ColumnAt(int X) const
{
    if (X < ColumnBorder1)
        return 1;
    if (X < ColumnBorder2)
        return 2;
    if (X < ColumnBorder3)
        return 3;
    if (X < ColumnBorder4)
        return 4;
    return 5;
}

// Centres captions 1 to 4 between their borders and puts the fifth 20 pixels after the last one.
// With borders 80 and 160 and a text 30 wide, caption 2 starts at 80 + 40 - 15 = 105. The results
// are stored, so call it again after changing borders, captions or font.
void TQx_ListBoxHeader::CenterCaptions()
{
    plat::Canvas& c = GetCanvas();
    c.Font = Font;
    auto tw = [&](int col) { return c.TextWidth(caption(col)); };
    CaptionX1 = ColumnBorder1 / 2 - tw(1) / 2;
    CaptionX2 = ColumnBorder1 + (ColumnBorder2 - ColumnBorder1) / 2 - tw(2) / 2;
    CaptionX3 = ColumnBorder2 + (ColumnBorder3 - ColumnBorder2) / 2 - tw(3) / 2;
    CaptionX4 = ColumnBorder3 + (ColumnBorder4 - ColumnBorder3) / 2 - tw(4) / 2;
    CaptionX5 = ColumnBorder4 + 20;
}

// Redraws one column's strip and caption directly, without a full Paint, so hovering stays cheap.
void TQx_ListBoxHeader::DrawColumn(int Column, bool Hot)
{
    plat::Canvas& c = GetCanvas();
    if (Column < 2 || Column > 5)
        Column = 1;
    // Row 0 is a filler that lets the column number serve as the index. The + 1 on the left ends
    // keeps the strip off the border lines.
    const int spans[6][2] = {{0, 0},
                             {1, ColumnBorder1},
                             {ColumnBorder1 + 1, ColumnBorder2},
                             {ColumnBorder2 + 1, ColumnBorder3},
                             {ColumnBorder3 + 1, ColumnBorder4},
                             {ColumnBorder4 + 1, width() - 1}};
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = Hot ? HotColumnColor : plat::clWhite;
    c.Pen.Color = c.Brush.Color;
    c.Pen.Width = 1;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Rectangle(spans[Column][0], 14, spans[Column][1], 15);
    c.Font = Font;
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    c.SetBkMode(plat::TRANSPARENT);
    c.TextOut(captionX(Column), 1, caption(Column));
}

void TQx_ListBoxHeader::Paint()
{
    plat::Canvas& c = GetCanvas();
    const int W = width(), H = height();
    SetSolidDrawing(c);
    c.Brush.Color = plat::clWhite;
    c.Pen.Color = plat::clWhite;
    c.Rectangle(0, 0, W, H);
    c.Brush.Color = CornerColor;
    c.Pen.Color = CornerColor;
    c.Rectangle(0, 0, 2, 2);
    c.Rectangle(W - 2, 0, W, 2);
    c.Rectangle(0, 7, W, 14);
    c.Pen.Color = LineColor;
    c.Polyline({{0, H - 1}, {W - 1, H - 1}, {W - 1, 3}, {W - 4, 0}, {3, 0}, {0, 3}, {0, H - 1}});
    auto stroke = [&](int x1, int y1, int x2, int y2) { LineBetween(c, x1, y1, x2, y2); };
    // These strokes run one pixel outside the cut corners of the outline: on the left x + y is 2
    // here and 3 there.
    stroke(0, 2, 3, -1);
    stroke(W - 3, 0, W, 3);
    for (int x : {ColumnBorder1, ColumnBorder2, ColumnBorder3, ColumnBorder4})
        stroke(x, 0, x, H);
    // The arrow is seven vertical strokes centred 7 pixels left of the caption. For a caption at
    // 105, b is 98 and the strokes cover x = 95 to 101. A set SortFlag starts them at row 4, with
    // the tip down at 12; otherwise they start at 12 and the tip is up at 4.
    const int b = captionX(SortColumn) - 7;
    c.Pen.Color = ArrowColor;
    static constexpr int downEnds[7] = {6, 8, 10, 12, 10, 8, 6};
    static constexpr int upEnds[7] = {10, 8, 6, 4, 6, 8, 10};
    for (int k = 0; k < 7; ++k)
        stroke(b - 3 + k, SortFlag ? 4 : 12, b - 3 + k, SortFlag ? downEnds[k] : upEnds[k]);
    c.Font = Font;
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    c.SetBkMode(plat::TRANSPARENT);
    for (int col = 1; col <= 5; ++col)
        c.TextOut(captionX(col), 1, caption(col));
}

void TQx_ListBoxHeader::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int)
{
    // Recorded here so that MouseUp sorts by the pressed column even if no move came first.
    HotColumn = ColumnAt(x);
}

void TQx_ListBoxHeader::mouseMoveEvent(QMouseEvent* e)
{
    // MouseMove receives no button state, so it is stored before the base class handles the event.
    m_buttons = e->buttons();
    plat::CustomControl::mouseMoveEvent(e);
}

void TQx_ListBoxHeader::MouseMove(Qt::KeyboardModifiers m, int x, int y)
{
    const int col = ColumnAt(x);
    if (col != HotColumn) {
        if (HotColumn != -1)
            DrawColumn(HotColumn, false);
        DrawColumn(col, true);
        HotColumn = col;
    }
    if (OnMouseMove)
        OnMouseMove(this, m, x, y);
    const int H = height(), W = width();
    // Without the left button, each move looks anew for a border near the pointer. A drag
    // therefore starts from the border found before the press.
    if (!(m_buttons & Qt::LeftButton)) {
        DragBorder = -1;
        const int borders[4] = {ColumnBorder1, ColumnBorder2, ColumnBorder3, ColumnBorder4};
        for (int i = 0; i < 4; ++i)
            if (PointInRect({borders[i] - 2, 0, borders[i] + 2, H}, x, y)) {
                // DragBorder holds the number of the column to the right of the border, 2 to 5, or
                // -1 for none.
                DragBorder = i + 2;
                break;
            }
        setCursor(DragBorder == -1 ? Qt::ArrowCursor : Qt::SizeHorCursor);
        return;
    }
    if (DragBorder == -1)
        return;
    switch (DragBorder) {
    case 2: {
        const int delta = x - ColumnBorder1;
        // Later borders move along, so columns 2 to 4 keep their widths. With W = 400 and borders
        // 80, 160, 240 and 320, x = 100 passes since 320 + 20 + 40 < 400 and gives 100, 180, 260
        // and 340. x = 120 reaches 400 and is ignored, not clamped.
        if (x >= 71 && ColumnBorder4 + delta + 40 < W) {
            ColumnBorder1 = x;
            ColumnBorder2 += delta;
            ColumnBorder3 += delta;
            ColumnBorder4 += delta;
        }
        break;
    }
    case 3: {
        const int delta = x - ColumnBorder2;
        if (x - ColumnBorder1 >= 51 && ColumnBorder4 + delta + 40 < W) {
            ColumnBorder2 = x;
            ColumnBorder3 += delta;
            ColumnBorder4 += delta;
        }
        break;
    }
    case 4: {
        const int delta = x - ColumnBorder3;
        if (x - ColumnBorder2 >= 71 && ColumnBorder4 + delta + 40 < W) {
            ColumnBorder3 = x;
            ColumnBorder4 += delta;
        }
        break;
    }
    case 5:
        // No border follows the last one, so it moves alone and x itself is tested against the
        // right margin.
        if (x - ColumnBorder3 >= 71 && x + 40 < W)
            ColumnBorder4 = x;
        break;
    default: break;
    }
    CenterCaptions();
    Invalidate();
}

void TQx_ListBoxHeader::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    // A release that ends no border drag counts as a sort click. The flag flips on each such
    // click, even when another column is chosen, and both fields are set before OnMouseUp so its
    // handler sees the new order.
    if (DragBorder == -1) {
        SortColumn = HotColumn;
        SortFlag = !SortFlag;
    }
    if (OnMouseUp)
        OnMouseUp(this, b, m, x, y);
    DragBorder = -1;
    Invalidate();
}

void TQx_ListBoxHeader::MouseLeave()
{
    if (HotColumn != -1)
        DrawColumn(HotColumn, false);
    // With -1 stored, the next move highlights its column again even if it is the one just left.
    HotColumn = -1;
    Invalidate();
}
