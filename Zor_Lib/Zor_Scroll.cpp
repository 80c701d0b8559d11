/*
 * Draws and runs a scroll bar made of five areas: two arrow buttons, the thumb and the track on
 * either side of it. layout() derives the buttons and arrows from the size, and placeThumb()
 * divides the track according to position and range; painting and hit tests read the stored areas.
 * Mouse presses, the repeat timer and dragging all end in SetPosition, which limits the value,
 * lets OnScroll adjust it, repaints and then reports through OnChange. Range setters that change
 * the thumb's length must place it again before the next paint.
 */
#include "Zor_Lib/Zor_Scroll.h"

#include <algorithm>

#include <QMouseEvent>
#include <QTimer>

#include "Zor_Lib/Zor_tool.h"

namespace {

// The platform's rule for a point in a rectangle: right and bottom edges
// excluded, so neighbouring areas never share a pixel.
bool holds(const plat::TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

} // namespace

TAlCustomScrollBar::TAlCustomScrollBar(QWidget* Owner) : plat::CustomControl(Owner)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(40);
    QObject::connect(m_timer, &QTimer::timeout, this, [this] { RepeatTick(); });
    resize(150, 18);
    layout();
}

TAlCustomScrollBar::~TAlCustomScrollBar() = default;

int TAlCustomScrollBar::length() const { return m_kind == sbHorizontal ? width() : height(); }

void TAlCustomScrollBar::ensureLayout() const
{
    // Qt may hold back the resize event of a hidden widget, so the areas are checked against the
    // current size before use.
    if (width() != m_laidOutW || height() != m_laidOutH)
        const_cast<TAlCustomScrollBar*>(this)->layout();
}

plat::TRect TAlCustomScrollBar::AreaRect(TALScrollbarArea Area) const
{
    ensureLayout();
    return Area == saNone ? plat::TRect{} : m_areas[Area];
}

TALScrollbarArea TAlCustomScrollBar::AreaAt(int X, int Y) const
{
    ensureLayout();
    // The loop needs the area constants from saBtnArrowDown to saScroller to be consecutive; they
    // also index m_areas.
    for (int a = saBtnArrowDown; a <= saScroller; ++a)
        if (holds(m_areas[a], X, Y))
            return static_cast<TALScrollbarArea>(a);
    return saNone;
}

void TAlCustomScrollBar::layout()
{
    const int W = width(), H = height();
    m_laidOutW = W;
    m_laidOutH = H;
    // Each button gets at most half the bar, so they never overlap: a length of 20 with a width of
    // 16 gives 10. The wanted width stays in m_buttonWidth, and a bar that grows gets it back.
    m_b = std::min(m_buttonWidth, length() / 2);
    const int B = m_b;
    if (m_kind == sbHorizontal) {
        m_areas[saBtnArrowDown] = {0, 0, B, H};
        m_areas[saBtnArrowUp] = {W - B, 0, W, H};
        // Arrow points are relative to their own button's corner; paintArea adds the position.
        // With B = 16 and H = 18 the first arrow has its tip at 6,9 and its base at x = 9.
        const plat::TPoint a{B / 2 - 2, H / 2}, b{B / 2 + 1, H / 2};
        m_arrows[0][0] = a;
        m_arrows[0][1] = {a.X + 3, a.Y + 3};
        m_arrows[0][2] = {a.X + 3, a.Y - 3};
        m_arrows[1][0] = b;
        m_arrows[1][1] = {b.X - 3, b.Y + 3};
        m_arrows[1][2] = {b.X - 3, b.Y - 3};
    } else {
        m_areas[saBtnArrowDown] = {0, 0, W, B};
        m_areas[saBtnArrowUp] = {0, H - B, W, H};
        const plat::TPoint a{B / 2 - 1, W / 2 - 1}, b{B / 2 - 1, W / 2 + 2};
        m_arrows[0][0] = a;
        m_arrows[0][1] = {a.X - 3, a.Y + 3};
        m_arrows[0][2] = {a.X + 3, a.Y + 3};
        m_arrows[1][0] = b;
        m_arrows[1][1] = {b.X - 3, b.Y - 3};
        m_arrows[1][2] = {b.X + 3, b.Y - 3};
    }
    placeThumb();
}

void TAlCustomScrollBar::placeThumb()
{
    const bool horz = m_kind == sbHorizontal;
    const int first = horz ? m_areas[saBtnArrowDown].Right : m_areas[saBtnArrowDown].Bottom;
    const int second = horz ? m_areas[saBtnArrowUp].Left : m_areas[saBtnArrowUp].Top;
    const int track = second - first;
    int start = first, len;
    if (track > m_scrollerWidth) {
        len = m_scrollerWidth;
        const int range = m_max - m_min;
        // A position left outside the range (Min raised above it) keeps the
        // thumb at the nearer end of the track.
        const double share = range < 1 ? 0.0 : static_cast<double>(m_position - m_min) / range;
        const double pct = std::clamp(share, 0.0, 1.0) * 100.0;
        // The thumb's start moves over the track less its own length. With a track of 114 from 18
        // on, a thumb of 34 and position 25 of 0..100, it starts at 18 + 80 * 0.25 = 38.
        start = first + RoundHalfEven((track - m_scrollerWidth) * pct / 100.0);
    } else {
        // The stored length itself shrinks to the track, so the free way that MouseMove computes
        // from it becomes 0 and not negative.
        m_scrollerWidth = std::max(track, 0);
        len = m_scrollerWidth;
    }
    const int W = width(), H = height();
    if (horz) {
        m_areas[saScroller] = {start, 0, start + len, H};
        m_areas[saTrackDown] = {first, 0, start, H};
        m_areas[saTrackUp] = {start + len, 0, second, H};
    } else {
        m_areas[saScroller] = {0, start, W, start + len};
        m_areas[saTrackDown] = {0, first, W, start};
        m_areas[saTrackUp] = {0, start + len, W, second};
    }
}

// --- Painting -----------------------------------------------------------------

void TAlCustomScrollBar::paintArea(TALScrollbarArea Area)
{
    // MouseMove and MouseUp pass the old hot area without a test, and that may be saNone.
    if (Area == saNone)
        return;
    bool go = true;
    // The handler can clear go to take over the drawing of this area.
    if (OnPaint)
        OnPaint(this, go, Area);
    if (!go)
        return;
    const plat::TRect r = m_areas[Area];
    const int w = std::max(1, r.Width()), h = std::max(1, r.Height());
    plat::Canvas& c = GetCanvas();
    const plat::TRect clip{r.Left, r.Top, r.Left + w, r.Top + h};
    // The clip must be released at the end, so the cases below leave by break and not by return.
    c.SetClipRect(&clip);
    SetSolidDrawing(c);
    const bool horz = m_kind == sbHorizontal;
    auto line = [&](int x1, int y1, int x2, int y2) {
        c.MoveTo(r.Left + x1, r.Top + y1);
        c.LineTo(r.Left + x2, r.Top + y2);
    };
    switch (Area) {
    case saTrackDown:
    case saTrackUp:
        c.Brush.Color = BarColor;
        c.FillRect({r.Left, r.Top, r.Left + w, r.Top + h});
        if (horz) {
            c.Pen.Color = BorderHighLightColor;
            line(0, h - 1, w, h - 1);
            c.Pen.Color = BorderShadowColor;
            line(0, 0, w, 0);
        } else {
            c.Pen.Color = BorderHighLightColor;
            line(w - 1, 0, w - 1, h);
            c.Pen.Color = BorderShadowColor;
            line(0, 0, 0, h);
        }
        break;
    case saBtnArrowDown:
    case saBtnArrowUp: {
        const bool hot = Area == m_hot;
        DrawFlatButton(c, r.Left, r.Top, w, h, "", hot, hot, false, true);
        const plat::TPoint* a = m_arrows[Area == saBtnArrowDown ? 0 : 1];
        c.Pen.Color = ArrowColor;
        c.Brush.Color = ArrowColor;
        c.Brush.Style = plat::TBrushStyle::bsSolid;
        c.Polygon({{r.Left + a[0].X, r.Top + a[0].Y}, {r.Left + a[1].X, r.Top + a[1].Y},
                   {r.Left + a[2].X, r.Top + a[2].Y}});
        break;
    }
    case saScroller:
        if (!isEnabled()) {
            c.Brush.Color = plat::clWhite;
            c.FillRect({r.Left, r.Top, r.Left + w, r.Top + h});
            break;
        }
        {
            const bool hot = Area == m_hot;
            DrawFlatButton(c, r.Left, r.Top, w, h, "", hot, hot, false, true);
            c.Pen.Color = ArrowColor;
            // Four grip lines two pixels apart span seven pixels and are centred: a height of 20
            // puts them at 6, 8, 10 and 12.
            if (!horz && h > 7)
                for (int k = 0; k < 4; ++k)
                    line(4, (h - 7) / 2 + 2 * k, w - 4, (h - 7) / 2 + 2 * k);
            if (horz && w > 7)
                for (int k = 0; k < 4; ++k)
                    line((w - 7) / 2 + 2 * k, 4, (w - 7) / 2 + 2 * k, h - 4);
        }
        break;
    case saNone: break;
    }
    c.SetClipRect(nullptr);
}

void TAlCustomScrollBar::paintAll()
{
    ensureLayout();
    for (int a = saBtnArrowDown; a <= saScroller; ++a)
        paintArea(static_cast<TALScrollbarArea>(a));
}

void TAlCustomScrollBar::Paint() { paintAll(); }

// --- Properties -------------------------------------------------------------------

void TAlCustomScrollBar::SetKind(TScrollBarKind Value)
{
    m_kind = Value;
    // The full layout is needed, since buttons and arrows change with the direction too. The
    // widget's size is not swapped.
    layout();
    Invalidate();
}

void TAlCustomScrollBar::SetButtonWidth(int Value)
{
    const int v = Value < 0 ? 0 : std::min(Value, length() / 2);
    if (v == m_buttonWidth)
        return;
    m_buttonWidth = v;
    m_b = v;
    layout();
    Invalidate();
}

void TAlCustomScrollBar::SetScrollerWidth(int Value)
{
    // 20 is the least length that can be asked for, but placeThumb still shortens the thumb on a
    // smaller track.
    const int v = std::max(Value, 20);
    if (v == m_scrollerWidth)
        return;
    m_scrollerWidth = v;
    placeThumb();
    Invalidate();
}

void TAlCustomScrollBar::SetMax(int Value)
{
    // Values that are negative or below the minimum are ignored, not limited.
    if (Value == m_max || Value < 0 || Value < m_min)
        return;
    m_max = Value;
    if (m_position > m_max)
        SetPosition(m_max);
    const int f = length() - 2 * m_buttonWidth;
    if (f > 0) {
        const int range = m_max - m_min;
        // The thumb gets one unit's share of the track, but at least the button width: 114 pixels
        // over a range of 3 give 38, while a range of 100 gives 1 and so the button width.
        const int len = range <= 0 ? f : RoundHalfEven(static_cast<double>(f) / range);
        m_scrollerWidth = std::max(len, m_buttonWidth);
    }
    placeThumb();
    Invalidate();
}

void TAlCustomScrollBar::SetMin(int Value)
{
    if (Value == m_min || Value < 0 || Value > m_max)
        return;
    // The position is not moved here, so it may lie below the new minimum until the next
    // SetPosition.
    m_min = Value;
    placeThumb();
    Invalidate();
}

void TAlCustomScrollBar::SetLargeChange(int Value)
{
    // The large step must not be below the small one. To raise both, set this one first: with 1
    // and 10 in force, a small step of 20 is refused until the large one exceeds it.
    if (Value != m_largeChange && Value >= m_smallChange && Value > 0)
        m_largeChange = Value;
}

void TAlCustomScrollBar::SetSmallChange(int Value)
{
    if (Value != m_smallChange && Value > 0 && Value < m_largeChange)
        m_smallChange = Value;
}

void TAlCustomScrollBar::SetPosition(int Value)
{
    if (!isEnabled())
        return;
    int v = std::clamp(Value, m_min, m_max);
    if (v == m_position)
        return;
    // Stored before the handler runs, so a handler that asks for the position sees the new one.
    m_position = v;
    if (OnScroll) {
        OnScroll(this, scPosition, v);
        // OnScroll may have changed v, so it is limited again: a request of 130 in 0..100 arrives
        // as 100, and a handler that sets 90 makes it 90.
        m_position = std::clamp(v, m_min, m_max);
    }
    // The thumb is placed only after the handler's correction. The buttons do not depend on the
    // position and are not repainted.
    placeThumb();
    paintArea(saTrackDown);
    paintArea(saScroller);
    paintArea(saTrackUp);
    if (OnChange)
        OnChange(this);
}

void TAlCustomScrollBar::SetEnabled(bool Value)
{
    if (Value == isEnabled())
        return;
    // This must precede setEnabled, because SetPosition ignores a disabled bar. When disabling,
    // the bar goes back to 0 or the nearest allowed value; when enabling, the call has no effect.
    SetPosition(0);
    setEnabled(Value);
    paintAll();
}

void TAlCustomScrollBar::SetPageSize(int Page)
{
    const int p = std::clamp(Page, m_min, m_max);
    const int f = length() - 2 * m_buttonWidth;
    if (f > 0) {
        const int range = m_max - m_min;
        // A page longer than the range fills the track (and stays an int).
        const int len = range < 1 ? f : RoundHalfEven(std::min(static_cast<double>(f) / range * p, double(f)));
        m_scrollerWidth = std::max(len, m_buttonWidth);
    }
    placeThumb();
    Invalidate();
}

void TAlCustomScrollBar::SetItemRange(int First, int Count, int ItemSize)
{
    // An empty list or items without a size show a thumb of the least length.
    const int L = length();
    const int visible = L / std::max(ItemSize, 1);
    // Counts the items below the visible ones. A length of 100 and items of 10 show 10; with 30
    // items from 5 on, 15 remain, so the range becomes 5..21.
    const int c = std::clamp(Count - First - visible, 0, std::max(Count, 0));
    // Min may not rise above Max nor Max fall below Min: a new range wholly
    // below the old one takes its minimum first.
    if (First < m_min) {
        SetMin(First);
        SetMax(c + First + 1);
    } else {
        SetMax(c + First + 1);
        SetMin(First);
    }
    const int per = Count > 0 ? (L - 2 * m_buttonWidth) / Count : 0;
    // This comes last because SetMax computes a thumb length of its own. With more items than
    // track pixels per is 0, and the least length applies.
    SetScrollerWidth(visible * per);
}

// --- Mouse and timer ------------------------------------------------------------------

void TAlCustomScrollBar::step(TALScrollbarArea Area)
{
    switch (Area) {
    case saBtnArrowDown: SetPosition(std::max(m_position - m_smallChange, m_min)); break;
    case saBtnArrowUp: SetPosition(std::min(m_position + m_smallChange, m_max)); break;
    // A step beyond the range needs no test here, as SetPosition limits it.
    case saTrackDown: SetPosition(m_position - m_largeChange); break;
    case saTrackUp: SetPosition(m_position + m_largeChange); break;
    default: break;
    }
}

void TAlCustomScrollBar::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The flag is set only while the base handler runs, so a MouseDown called from there can tell
    // a double-click from a single press.
    m_doubleClick = true;
    plat::CustomControl::mouseDoubleClickEvent(e);
    m_doubleClick = false;
}

void TAlCustomScrollBar::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y)
{
    if (b != Qt::LeftButton)
        return;
    m_mouseDown = true;
    m_last = {x, y};
    const TALScrollbarArea a = AreaAt(x, y);
    if (a == saNone)
        return;
    m_downAt = a;
    if (a == saScroller) {
        m_dragging = true;
        m_downPoint = {x, y};
        // Where the thumb was gripped is remembered, or it would jump to put its edge under the
        // pointer on the first move.
        m_grab = m_kind == sbHorizontal ? x - m_areas[saScroller].Left : y - m_areas[saScroller].Top;
    } else {
        m_repeatArea = a;
        // A single press waits 440 ms before repeating, and RepeatTick then shortens the interval
        // to 35. A double-click keeps the interval the timer last had.
        if (!m_doubleClick)
            m_timer->setInterval(440);
        m_timer->start();
        step(a);
    }
    paintArea(a);
}

void TAlCustomScrollBar::MouseMove(Qt::KeyboardModifiers, int x, int y)
{
    m_last = {x, y};
    // While the button is held the highlight stays where it was, even when the pointer crosses
    // other areas.
    if (!m_mouseDown) {
        const TALScrollbarArea a = AreaAt(x, y);
        if (a != m_hot) {
            const TALScrollbarArea old = m_hot;
            m_hot = a;
            paintArea(old);
            paintArea(a);
        }
    }
    if (m_dragging) {
        // This reverses placeThumb. With a length of 150, buttons of 18 and a thumb of 34 the free
        // way is 80; a pointer at 63 that gripped the thumb 5 pixels in gives 40, half the range.
        const int free = length() - 2 * m_b - m_scrollerWidth;
        const int p = (m_kind == sbHorizontal ? x : y) - m_b - m_grab;
        // Beyond either end of the track the thumb stays at that end, so the
        // position never leaves the range on the way.
        const double pct = free == 0 ? 0.0 : std::clamp(static_cast<double>(p) / free, 0.0, 1.0) * 100.0;
        SetPosition(m_min + RoundHalfEven((static_cast<double>(m_max) - m_min) * pct / 100.0));
    }
}

void TAlCustomScrollBar::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y)
{
    if (b != Qt::LeftButton || !m_mouseDown)
        return;
    m_mouseDown = false;
    if (AreaAt(x, y) != m_hot) {
        const TALScrollbarArea old = m_hot;
        m_hot = saNone;
        paintArea(old);
    }
    m_downAt = saNone;
    m_dragging = false;
    m_timer->stop();
    paintAll();
}

void TAlCustomScrollBar::RepeatTick()
{
    // The areas move with the thumb, so paging in the track ends once the thumb reaches the
    // resting pointer.
    if (m_repeatArea != saNone && holds(m_areas[m_repeatArea], m_last.X, m_last.Y) &&
        m_repeatArea == m_downAt) {
        m_timer->setInterval(35);
        step(m_repeatArea);
        return;
    }
    // A stopped repeat does not resume when the pointer comes back; it takes a new press.
    m_timer->stop();
    MouseMove({}, m_last.X, m_last.Y);
}

void TAlCustomScrollBar::MouseEnter()
{
    m_mouseIn = true;
    paintAll();
    if (OnMouseIn)
        OnMouseIn(this);
}

void TAlCustomScrollBar::MouseLeave()
{
    if (!m_dragging)
        m_hot = saNone;
    m_mouseIn = false;
    paintAll();
    // The point lies outside every area. It clears the highlight and, being stored as the last
    // point, ends a running repeat at its next tick.
    MouseMove({}, -1, -1);
    if (OnMouseOut)
        OnMouseOut(this);
}

void TAlCustomScrollBar::resizeEvent(QResizeEvent* e)
{
    // The thumb is placed anew but its length is not scaled to the new track; SetPageSize computes
    // that.
    layout();
    plat::CustomControl::resizeEvent(e);
}
