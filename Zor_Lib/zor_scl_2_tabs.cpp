// TQx_ZorTabControl, the owner-drawn tab strip.
#include "Zor_Lib/zor_scl_2.h"

#include "Zor_Lib/Zor_tool.h"

#include <algorithm>

namespace {

void fill(plat::Canvas& c, plat::TColor colour, int l, int t, int r, int b)
{
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = colour;
    c.FillRect({l, t, r, b});
}

// Adds the same amount to each channel, so 240 with 28 added stops at 255.
plat::TColor lighter(plat::TColor c, int by)
{
    auto ch = [by](int v) { return std::min(255, v + by); };
    return plat::RGB(ch(plat::GetRValue(c)), ch(plat::GetGValue(c)), ch(plat::GetBValue(c)));
}

} // namespace

void DrawFiveBandGradient(plat::Canvas& Canvas, plat::TColor C, int L, int T0, int R, int B)
{
    if (B <= 0)
        return;
    // A height of 22 gives bands of 4, 4, 6, 4 and 4. Below 5 pixels b is 0 and the middle band
    // covers the whole height.
    const int b = (B - T0) / 5;
    // From the bottom up; the middle band takes the remainder. Channels stop
    // at 255.
    fill(Canvas, C, L, B - b, R, B);
    fill(Canvas, lighter(C, 7), L, B - 2 * b, R, B - b);
    fill(Canvas, lighter(C, 14), L, T0 + 2 * b, R, B - 2 * b);
    fill(Canvas, lighter(C, 21), L, T0 + b, R, T0 + 2 * b);
    fill(Canvas, lighter(C, 28), L, T0, R, T0 + b);
}

TQx_ZorTabControl::TQx_ZorTabControl(QWidget* Owner) : plat::CustomControl(Owner)
{
    setObjectName(QStringLiteral("ZorTabControl"));
    resize(289, 193);
    TabWidth = 289;
    TabHeight = 193;
    Font.Name = "MS Sans Serif";
    Font.SetSize(8);
}

// Counts tabs that were put into Tabs directly, without AddTab.
void TQx_ZorTabControl::Loaded() { TabCount = static_cast<int>(Tabs.size()); }

// Tab numbers start at 1, and a number out of range leaves the active tab as it was. OnTabChanged
// is not called here; that happens on a mouse click.
void TQx_ZorTabControl::SetActivTab(int N)
{
    if (N >= 1 && N <= TabCount)
        ActivTab = N;
    Invalidate();
}

void TQx_ZorTabControl::ClearTabs()
{
    Tabs.clear();
    // Tab 1 stays chosen although the list is empty, so the next tab added becomes the active one.
    ActivTab = 1;
    Invalidate();
}

void TQx_ZorTabControl::AddTab(const std::string& Caption)
{
    Tabs.push_back(Caption);
    TabCount = static_cast<int>(Tabs.size());
    Invalidate();
}

void TQx_ZorTabControl::SetBitmap(const plat::Bitmap& Picture)
{
    Bitmap = Picture;
    // Replaces any colour set earlier, so call SetTransparentColor after SetBitmap to override the
    // picture's own.
    TransparentColor = Bitmap.TransparentColor();
    Invalidate();
    if (OnChange)
        OnChange(this);
}

void TQx_ZorTabControl::SetTransparentColor(plat::TColor Value)
{
    TransparentColor = Value;
    Invalidate();
}

// Recounts the tabs and fits their size to the control. Paint, MouseDown and MouseMove call it
// first, so the drawing and the hit test work with the same numbers. A size of -1 asks for the
// largest that fits; otherwise a size is just reduced when too big. With width 289 and three tabs
// the limit is 96.
void TQx_ZorTabControl::updateTabSize()
{
    FirstShift = 10;
    TabCount = static_cast<int>(Tabs.size());
    const int n = TabCount;
    if (TabPosition == tpLeft || TabPosition == tpRight) {
        // Tested first because the next branches divide by n.
        if (n == 0)
            TabHeight = 0;
        else if (TabHeight == -1 || TabHeight > height() / n)
            TabHeight = height() / n;
        if (TabWidth == -1 || TabWidth > width())
            TabWidth = width();
    } else {
        if (n == 0)
            TabWidth = 0;
        else if (TabWidth == -1 || TabWidth > width() / n)
            TabWidth = width() / n;
        if (TabHeight == -1 || TabHeight > height())
            TabHeight = height();
    }
}

// Returns a tab number from 1, or -1 for a miss. The result can exceed TabCount when the point
// lies past the last tab, so callers must check it. With FirstShift 10 and TabWidth 96, X = 10
// misses, 11 gives 1 and 106 gives 2.
int TQx_ZorTabControl::HitTest(int X, int Y) const
{
    if (TabPosition == tpLeft || TabPosition == tpRight) {
        if (Y <= 0 || TabHeight <= 0)
            return -1;
        return Y / TabHeight + 1;
    }
    const int d = X - FirstShift;
    if (Y >= TabHeight || d <= 0 || TabWidth <= 0)
        return -1;
    return d / TabWidth + 1;
}

void TQx_ZorTabControl::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y)
{
    if (b != Qt::LeftButton && b != Qt::RightButton)
        return;
    SetCapture();
    updateTabSize();
    const int t = HitTest(x, y);
    if (t >= 1 && t <= TabCount && t <= 255 && t != ActivTab) {
        // Stored before the callback so that its handler reads the new tab.
        ActivTab = t;
        if (OnTabChanged)
            OnTabChanged(this);
        Refresh();
    }
}

void TQx_ZorTabControl::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers, int, int)
{
    if (b == Qt::LeftButton || b == Qt::RightButton)
        ReleaseCapture();
}

void TQx_ZorTabControl::MouseMove(Qt::KeyboardModifiers, int x, int y)
{
    // While the mouse is captured, moves from outside the control can arrive too; they leave the
    // hover state alone.
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return;
    updateTabSize();
    const int t = HitTest(x, y);
    if (t != HoverTab) {
        HoverTab = t;
        Refresh();
    }
}

void TQx_ZorTabControl::MouseEnter()
{
    MouseInside = true;
    Refresh();
}

void TQx_ZorTabControl::MouseLeave()
{
    MouseInside = false;
    // Tab numbers start at 1, so 0 matches none.
    HoverTab = 0;
    Refresh();
}

void TQx_ZorTabControl::Paint()
{
    updateTabSize();
    plat::Canvas& c = GetCanvas();
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Width = 1;
    c.Pen.Color = BackgroundColor;
    fill(c, BackgroundColor, 0, 0, width(), height());
    if (TabCount == 0)
        return;
    for (int i = 1; i <= TabCount; ++i) {
        plat::TColor f = TabColor, l = TabBorderColor;
        // Hover is tested first, so the active tab also takes the hover colours under the pointer.
        if (MouseInside && i == HoverTab) {
            f = OverColor;
            l = OverBorderColor;
        } else if (i == ActivTab) {
            f = ActivTabColor;
            l = ActivTabBorderColor;
        }
        if (TabPosition == tpLeft || TabPosition == tpRight) {
            // Side tabs are plain blocks without outline or caption; ending one row early leaves a
            // line of background between them.
            fill(c, f, 0, (i - 1) * TabHeight, TabWidth, i * TabHeight - 1);
            continue;
        }
        paintTopBottomTab(c, i, f, l);
        const int x = (i - 1) * TabWidth + FirstShift;
        c.Font = Font;
        c.Font.Color = plat::clBlack;
        c.Font.Style = i == ActivTab ? plat::fsBold : 0;
        c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
        c.SetBkMode(plat::TRANSPARENT);
        // Measuring a fixed text with a tall and a descending letter keeps all captions at the
        // same height, whatever letters they contain.
        const int h = c.TextHeight("Tg");
        c.TextOut(x + 10, TabHeight / 2 - h / 2, Tabs[static_cast<std::size_t>(i - 1)]);
    }
}

// Draws one tab with the colours chosen by Paint. Tabs next to the active one also draw the corner
// where the two meet, so their shapes depend on ActivTab as well as on i.
void TQx_ZorTabControl::paintTopBottomTab(plat::Canvas& c, int i, plat::TColor f, plat::TColor l)
{
    const int T = TabHeight;
    const int TW = TabWidth;
    const int x = (i - 1) * TW + FirstShift;
    const bool top = TabPosition == tpTop;
    const bool last = i == TabCount;
    // The pair of the active tab as it is drawn now (hovered or not).
    const bool activeHovered = MouseInside && HoverTab == ActivTab;
    // A neighbour needs the active tab's current colours for the shared corner, not its own f and
    // l.
    const plat::TColor af = activeHovered ? OverColor : ActivTabColor;
    const plat::TColor al = activeHovered ? OverBorderColor : ActivTabBorderColor;

    if (i == ActivTab) {
        c.Pen.Color = l;
        if (top) {
            // The active tab is filled from row 1 while the others start at row 3, so it stands
            // out above them. It returns without a base line and so looks open towards the page.
            fill(c, f, x + 1, 1, x + TW - 1, T);
            c.Polyline({{x, i == 1 ? T - 1 : T - 2}, {x, 2}, {x + 2, 0}, {x + TW - 3, 0}, {x + TW - 1, 2},
                        {x + TW - 1, last ? T : T - 2}});
            LineBetween(c, x, 3, x + 3, 0);
            LineBetween(c, x + TW - 4, 0, x + TW - 1, 3);
        } else {
            fill(c, f, x + 1, 0, x + TW - 1, T);
            c.Polyline({{x, i == 1 ? 0 : 1}, {x, T - 3}, {x + 2, T}, {x + TW - 3, T}, {x + TW - 1, T - 2},
                        {x + TW - 1, last ? -1 : 1}});
            LineBetween(c, x, T - 2, x + 3, T);
            LineBetween(c, x + TW - 4, T, x + TW - 1, T - 3);
        }
        return;
    }

    const bool hovered = MouseInside && i == HoverTab;
    // The gradient is built from TabColor, so a hovered tab is filled flat to let its own colour
    // show.
    if (Tab3D && !hovered) {
        if (top)
            DrawFiveBandGradient(c, TabColor, x, 3, x + TW, T);
        else
            DrawFiveBandGradient(c, TabColor, x, 0, x + TW, T - 2);
    } else {
        if (top)
            fill(c, f, x, 3, x + TW, T);
        else
            fill(c, f, x, 0, x + TW, T - 2);
    }
    const bool leftActive = i - 1 == ActivTab;
    const bool rightActive = i + 1 == ActivTab;
    int lineStart = x;
    // Tabs are painted from left to right, so the fill above has just covered the edge of the
    // active tab on the left; its corner is put back here.
    if (leftActive) {
        c.Pen.Color = al;
        if (top) {
            fill(c, af, x - 1, T - 2, x + 1, T);
            LineBetween(c, x - 1, T - 3, x + 2, T);
            LineBetween(c, x - 1, T - 2, x + 1, T);
        } else {
            fill(c, af, x - 1, 0, x + 1, 2);
            LineBetween(c, x - 1, 1, x + 2, 0);
            LineBetween(c, x, 0, x - 1, 2);
        }
        // Back to the plain tab pair.
        f = TabColor;
        l = TabBorderColor;
        // The base line starts two pixels later to spare that corner.
        lineStart = x + 2;
    }
    c.Pen.Color = l;
    std::vector<plat::TPoint> outline;
    if (top) {
        // The foot of the outline is left out on a side that touches the active tab, where the
        // corner piece takes its place.
        if (!leftActive)
            outline.push_back({x, i == 1 ? T - 1 : T - 2});
        outline.insert(outline.end(), {{x, 2}, {x + TW - 2, 2}, {x + TW, 4}});
        if (!rightActive)
            outline.push_back({x + TW, last ? T : T - 2});
    } else {
        if (!leftActive)
            outline.push_back({x, 0});
        outline.insert(outline.end(), {{x, T - 2}, {x + TW - 2, T - 2}, {x + TW, T - 4}});
        if (!rightActive)
            outline.push_back({x + TW, last ? -1 : 0});
    }
    c.Polyline(outline);
    c.Pen.Color = TabBorderColor;
    const int y = top ? T - 1 : 0;
    // For tab 2 with TW = 96 and FirstShift 10, x is 106 and the line runs to 202, or to 200 if
    // tab 3 is active.
    LineBetween(c, lineStart, y, rightActive ? x + TW - 2 : x + TW, y);
    // The active tab on the right is painted later but fills from one pixel inside its own left
    // edge, so the part of the corner lying in this tab must be drawn now.
    if (rightActive) {
        c.Pen.Color = al;
        if (top) {
            fill(c, af, x + TW - 1, T - 2, x + TW + 1, T);
            LineBetween(c, x + TW - 2, T - 1, x + TW, T - 3);
            LineBetween(c, x + TW - 1, T - 1, x + TW, T - 2);
        } else {
            fill(c, af, x + TW - 1, 0, x + TW + 1, 2);
            LineBetween(c, x + TW - 1, 0, x + TW, 1);
            LineBetween(c, x + TW - 2, 0, x + TW, 2);
        }
    }
}
