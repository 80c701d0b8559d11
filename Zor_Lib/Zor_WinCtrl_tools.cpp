// The tool boxes of the score editor's palettes and their stacking.
#include "Zor_Lib/Zor_WinCtrl.h"

#include <algorithm>
#include <initializer_list>

namespace {

// The fold arrow at a, b: pointing down (closed) or up (open) for the top
// kinds, right (closed) or left (open) for the left kinds.
void foldArrow(plat::Canvas& c, int a, int b, bool vertical, bool open)
{
    // Seven strokes form a triangle 8 pixels deep with its tip at the fourth. A closed arrow has
    // its strokes start on a common edge and differ in length; an open one has them end on a
    // common edge, each start being 8 less the closed length. For the top kinds a is the rightmost
    // column, as the strokes go left from it.
    static constexpr int closedEnds[7] = {2, 4, 6, 8, 6, 4, 2};
    static constexpr int openStarts[7] = {6, 4, 2, 0, 2, 4, 6};
    for (int k = 0; k < 7; ++k) {
        const int closedEnd = closedEnds[k];
        if (vertical) {
            const int x = a - k;
            if (open)
                LineBetween(c, x, b + openStarts[k], x, b + 8);
            else
                LineBetween(c, x, b, x, b + closedEnd);
        } else {
            const int y = b + k;
            if (open)
                LineBetween(c, a + openStarts[k], y, a + 8, y);
            else
                LineBetween(c, a, y, a + closedEnd, y);
        }
    }
}

} // namespace

TZorMenuToolBox::TZorMenuToolBox(QWidget* Owner) : plat::CustomControl(Owner) { resize(100, 100); }

// Changes the size along one axis: the height for the top kinds, the width for the left ones.
// OnItemMoved is not called here, so code that opens a box directly has to restack the others
// itself.
void TZorMenuToolBox::OpenTool()
{
    if (PanelType == ptTopMoveLine || PanelType == ptTopMoveHeader)
        resize(width(), OpendSize);
    else
        resize(OpendSize, height());
    m_open = true;
    Invalidate();
}

void TZorMenuToolBox::CloseTool()
{
    if (PanelType == ptTopMoveLine || PanelType == ptTopMoveHeader)
        resize(width(), ClosedSize);
    else
        resize(ClosedSize, height());
    m_open = false;
    Invalidate();
}

void TZorMenuToolBox::Paint()
{
    plat::Canvas& c = GetCanvas();
    const int W = width(), H = height();
    SetSolidDrawing(c);
    DrawChamferedFrame(c, Color(), BorderColor, W, H, 0);
    auto caption = [&](int x, int y, int escapement) {
        if (Caption.empty())
            return;
        c.Font.Name = "Arial";
        c.Font.SetSize(8);
        c.Font.Color = plat::clWhite;
        c.Font.Escapement = escapement;
        c.SetBkMode(plat::TRANSPARENT);
        c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
        c.TextOut(x, y, Caption);
        // The canvas font keeps its angle, so it is set back to 0 after the upright caption of the
        // left kind, which passes 900 tenths of a degree.
        c.Font.Escapement = 0;
    };
    switch (PanelType) {
    case ptTopMoveLine:
        DrawPolyLine1(c, {{5, 5}, {W - 5, 5}, {W - 5, 3}}, BorderColor);
        DrawPolyLine1(c, {{4, 8}, {W - 4, 8}, {W - 4, 6}}, BorderColor);
        DrawPolyLine1(c, {{4, 5}, {4, 3}, {W - 5, 3}}, plat::clWhite);
        DrawPolyLine1(c, {{3, 8}, {3, 6}, {W - 3, 6}}, plat::clWhite);
        break;
    case ptTopMoveHeader:
        c.Brush.Color = HeaderColor;
        c.FillRect({3, 5, W - 3, 16});
        c.Pen.Color = HeaderColor;
        // Two rows above the filled area, each a pixel shorter at both ends, give the header its
        // slanted upper corners.
        LineBetween(c, 4, 4, W - 4, 4);
        LineBetween(c, 5, 3, W - 5, 3);
        caption(7, 3, 0);
        c.Pen.Color = plat::clWhite;
        foldArrow(c, W - 8, 6, true, m_open);
        break;
    case ptLeftMoveLine:
        DrawPolyLine1(c, {{5, 4}, {5, H - 5}, {3, H - 5}}, BorderColor);
        DrawPolyLine1(c, {{8, 3}, {8, H - 4}, {6, H - 4}}, BorderColor);
        DrawPolyLine1(c, {{4, 4}, {3, 4}, {3, H - 4}}, plat::clWhite);
        DrawPolyLine1(c, {{7, 3}, {6, 3}, {6, H - 3}}, plat::clWhite);
        break;
    case ptLeftMoveHeader:
        c.Brush.Color = HeaderColor;
        c.FillRect({5, 3, 16, H - 3});
        c.Pen.Color = HeaderColor;
        LineBetween(c, 4, 4, 4, H - 4);
        LineBetween(c, 3, 5, 3, H - 5);
        caption(3, H - 6, 900);
        c.Pen.Color = plat::clWhite;
        foldArrow(c, 6, 8, false, m_open);
        break;
    }
}

// Decides at the press whether this is a click on the fold arrow or a drag, and the choice holds
// until the button is released. The arrow's area extends a little beyond its strokes; the two line
// kinds have none and can just be dragged.
void TZorMenuToolBox::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y)
{
    if (b != Qt::LeftButton || m_dragging)
        return;
    m_dragging = true;
    SetCapture();
    const int W = width();
    m_toggle = (PanelType == ptTopMoveHeader && PointInRect({W - 16, 4, W - 6, 16}, x, y)) ||
               (PanelType == ptLeftMoveHeader && PointInRect({4, 6, 16, 16}, x, y));
    if (!m_toggle)
        m_grab = {x, y};
}

// The mouse position is relative to the box, so its difference from the grab point is the distance
// to move: a box at 40, grabbed at 10 with the mouse now at 25, goes to 55. The grabbed point thus
// stays under the pointer.
void TZorMenuToolBox::moveBy(int x, int y)
{
    int left = this->x() + x - m_grab.X;
    int top = this->y() + y - m_grab.Y;
    const QWidget* parent = parentWidget();
    const int pw = parent ? parent->width() : 1 << 20, ph = parent ? parent->height() : 1 << 20;
    if (left + width() + MarginLeftRight > pw - 1)
        left = pw - 1 - width() - MarginLeftRight;
    // The near edge is checked after the far one and wins, so a box too large for its parent rests
    // at the left or top margin.
    if (left < MarginLeftRight)
        left = MarginLeftRight;
    if (top + height() + MarginTopBottom > ph - 1)
        top = ph - 1 - height() - MarginTopBottom;
    if (top < MarginTopBottom)
        top = MarginTopBottom;
    move(left, top);
}

void TZorMenuToolBox::MouseMove(Qt::KeyboardModifiers, int x, int y)
{
    if (m_dragging && !m_toggle)
        moveBy(x, y);
}

void TZorMenuToolBox::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y)
{
    if (b != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    ReleaseCapture();
    // The release folds or unfolds wherever the pointer is by then; a drag takes its last position
    // here instead. OnItemMoved follows in both cases, since either can disturb the stacking.
    if (m_toggle) {
        m_toggle = false;
        if (m_open)
            CloseTool();
        else
            OpenTool();
    } else
        moveBy(x, y);
    if (OnItemMoved)
        OnItemMoved(this);
}

std::vector<TZorMenuToolBox*> MenuToolBoxesInOrder(QWidget& Panel, bool ByLeft)
{
    std::vector<TZorMenuToolBox*> boxes;
    const auto place = [ByLeft](const TZorMenuToolBox* b) { return ByLeft ? b->x() : b->y(); };
    for (QObject* o : Panel.children()) {
        auto* box = dynamic_cast<TZorMenuToolBox*>(o);
        if (!box)
            continue;
        // Inserts before the first box that lies strictly further on, which keeps the list sorted
        // and leaves boxes at equal positions in child order. Hidden boxes are included.
        auto at = std::find_if(boxes.begin(), boxes.end(),
                               [&](TZorMenuToolBox* b) { return place(b) > place(box); });
        boxes.insert(at, box);
    }
    return boxes;
}

// Stacks the boxes that are not hidden from the top down in their present vertical order, keeping
// each one's x. Heights 30 and 50 with a gap of 4 give tops 0 and 34 and a panel height of 88, the
// last gap included. With no such box the panel keeps its size.
void ArrangeMenuToolBoxes(QWidget& Panel, int Gap)
{
    const std::vector<TZorMenuToolBox*> boxes = MenuToolBoxesInOrder(Panel, false);
    int top = 0;
    bool any = false;
    for (TZorMenuToolBox* b : boxes) {
        if (b->isHidden())
            continue;
        b->move(b->x(), top);
        top += b->height() + Gap;
        any = true;
    }
    if (any)
        Panel.resize(Panel.width(), top);
}
