// Drawing of macros and their elements on a TZor_Canvas, so a macro looks
// the same on the screen, on bitmaps and in PDF. An element point (x, y)
// lands at (originX + z(x), originY - z(y)) with z(v) = round(v * zoom):
// element y grows upwards, device y downwards.

#include "glyphmill/u_GraficLibrary.h"

#include <cmath>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"

namespace {

// The face a text element without its own face is drawn in.
constexpr const char* kDefaultFace = "Arial";
// Replaces the pen and text colour of a selected element in DrawOnZorCanvas; the brush keeps its
// own colour.
constexpr plat::TColor kSelectedColor = 0xFF0000;


plat::TColor colorOf(TMacroColor c) { return static_cast<plat::TColor>(c); }

plat::TBrushStyle brushStyle(std::int32_t clear)
{
    return clear == 0 ? plat::TBrushStyle::bsSolid : plat::TBrushStyle::bsClear;
}

// Direction of a bow angle in whole degrees, 10 units long: 0 up, 90 left,
// 180 down, 270 right (counter-clockwise); above 360 straight up.
void bowDirection(std::int32_t angle, int& dx, int& dy)
{
    if (angle > 360) {
        dx = 0;
        dy = 10;
        return;
    }
    const double rad = angle * 3.14159265358979323846 / 180.0;
    // The minus turns positive sines to the left: 90 gives (-10, 0), 45 gives (-7, 7). dy grows
    // upwards like element y; Mapper::Y flips it later.
    dx = -static_cast<int>(std::nearbyint(10.0 * std::sin(rad)));
    dy = static_cast<int>(std::nearbyint(10.0 * std::cos(rad)));
}

// Maps element units to device pixels around the origin (ox, oy): with oy = 200 and zoom 2, y = 30
// lands at 140. The parameters have 64 bits so that sums such as bx + sx in drawBow arrive without
// being narrowed.
struct Mapper {
    int ox;
    int oy;
    double zoom;
    [[nodiscard]] int X(std::int64_t x) const { return zor::checkedAdd(ox, zor::checkedRoundInt(static_cast<double>(x) * zoom)); }
    [[nodiscard]] int Y(std::int64_t y) const { return zor::checkedSub(oy, zor::checkedRoundInt(static_cast<double>(y) * zoom)); }
};

// The arc of a bow: the box of points 0 and 1, the radial points of the
// angles in point 2, measured from the box centre in element units.
void drawBow(TZor_Canvas& c, const TGraficItem& e, const Mapper& m)
{
    const TMacroPoint p0 = e.Points[0];
    const TMacroPoint p1 = e.Points[1];
    // Half the signed extents, widened first so that the subtraction cannot overflow 32 bits. For
    // p0 = (0, 40) and p1 = (20, 0) the centre is (10, 20); the angles 0 and 90 then give the
    // radial points (10, 30) and (0, 20).
    const std::int64_t cx = (static_cast<std::int64_t>(p1.x) - p0.x) / 2;
    const std::int64_t cy = (static_cast<std::int64_t>(p0.y) - p1.y) / 2;
    int sx = 0, sy = 0, ex = 0, ey = 0;
    // Point 2 is not a position: its x is the first angle, its y the second.
    bowDirection(e.Points[2].x, sx, sy);
    bowDirection(e.Points[2].y, ex, ey);
    const std::int64_t bx = p0.x + cx;
    const std::int64_t by = p1.y + cy;
    c.Arc(m.X(p0.x), m.Y(p0.y), m.X(p1.x), m.Y(p1.y), m.X(bx + sx), m.Y(by + sy), m.X(bx + ex), m.Y(by + ey));
}

std::vector<plat::TPoint> formPoints(const TGraficItem& e, const Mapper& m)
{
    // A negative count becomes 0 here; cast to size_t it would ask reserve for a huge size.
    const int n = std::min(std::max(e.PointCount, 0), MacroMaxPoints);
    std::vector<plat::TPoint> pts;
    pts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const TMacroPoint& p = e.Points[static_cast<std::size_t>(i)];
        pts.push_back(plat::TPoint{m.X(p.x), m.Y(p.y)});
    }
    return pts;
}

// Works with the pen and brush already on the canvas, so the caller has to choose them first.
void drawShape(TZor_Canvas& c, const TGraficItem& e, const Mapper& m)
{
    switch (e.Kind) {
    case gk::Line:
        c.MoveTo(m.X(e.Points[0].x), m.Y(e.Points[0].y));
        c.LineTo(m.X(e.Points[1].x), m.Y(e.Points[1].y));
        break;
    case gk::Polyline: {
        const int n = std::min(e.PointCount, MacroMaxPoints);
        if (n <= 0)
            break;
        c.MoveTo(m.X(e.Points[0].x), m.Y(e.Points[0].y));
        for (int i = 1; i < n; ++i)
            c.LineTo(m.X(e.Points[static_cast<std::size_t>(i)].x), m.Y(e.Points[static_cast<std::size_t>(i)].y));
        break;
    }
    case gk::Rect:
        c.Rectangle(m.X(e.Points[0].x), m.Y(e.Points[0].y), m.X(e.Points[1].x), m.Y(e.Points[1].y));
        break;
    case gk::Form:
        c.Polygon(formPoints(e, m));
        break;
    case gk::Circle:
        c.Ellipse(m.X(e.Points[0].x), m.Y(e.Points[0].y), m.X(e.Points[1].x), m.Y(e.Points[1].y));
        break;
    case gk::Bow:
        drawBow(c, e, m);
        break;
    default:
        break;
    }
}

// The kinds that take a brush. Other shapes are drawn and done before Draw and DrawOnZorCanvas
// touch the brush.
bool filled(std::uint8_t kind) { return kind == gk::Rect || kind == gk::Form || kind == gk::Circle; }

// Ruler, axes and box of the preview, and their twin in the macro picker.
void drawRuler(TZor_Canvas& c, int ox, int oy, int verticalTop, int tickLeft, int horizontalEnd, int tickBottom,
               double zoom)
{
    // Ticks stand every 20 element units, up to 80 upwards and 400 to the right, whatever axis
    // ends are passed in; at zoom 2 they are 40 pixels apart.
    c.SetPen(1, plat::TPenStyle::psSolid, 0x555555);
    c.MoveTo(ox, oy);
    c.LineTo(ox, verticalTop);
    for (int u = 0; u <= 80; u += 20) {
        const int y = oy - zor::checkedRoundInt(u * zoom);
        c.MoveTo(tickLeft, y);
        c.LineTo(ox, y);
    }
    c.MoveTo(ox, oy);
    c.LineTo(horizontalEnd, oy);
    for (int u = 0; u <= 400; u += 20) {
        const int x = ox + zor::checkedRoundInt(u * zoom);
        c.MoveTo(x, oy);
        c.LineTo(x, tickBottom);
    }
}

} // namespace

// Sets the pen width and colour for a shape but takes the pen style as it finds it, so it expects
// a solid pen on entry.
void TGraficItem::Draw(TZor_Canvas& canvas, int originX, int originY, double zoom) const
{
    const Mapper m{originX, originY, zoom};
    if (Kind == gk::None || Kind > gk::Bow)
        return;
    if (Kind == gk::Text) {
        canvas.SetFontName(FontName.empty() ? kDefaultFace : FontName);
        canvas.SetFontSize(zor::checkedRoundInt(FontSize * zoom));
        canvas.SetFontColor(colorOf(Color));
        canvas.SetFontStyle(static_cast<plat::TFontStyles>(FontStyle & 0x0F));
        canvas.SetBrushStyle(plat::TBrushStyle::bsClear);
        // Measured after the font is set, since the height depends on it. The point marks the
        // bottom of the text: at device y 100 and a height of 16 the text starts at 84.
        const int h = canvas.TextHeight(Caption);
        canvas.TextOut(m.X(Points[0].x), zor::checkedSub(m.Y(Points[0].y), h), Caption);
        return;
    }
    const int s = zor::checkedRoundInt(LineWidth * zoom);
    const int width = s < 2 ? 1 : s; // widths 0 and 1 draw one pixel wide
    canvas.SetPenWidth(width);
    canvas.SetPenColor(colorOf(Color));
    if (!filled(Kind)) {
        drawShape(canvas, *this, m);
        return;
    }
    canvas.SetBrushColor(colorOf(BrushColor));
    canvas.SetBrushStyle(brushStyle(BrushClear));
    // A filled shape of width 0 has no outline, while a line of width 0 still draws one pixel
    // wide. The pen is made solid again below, or the next element would be drawn with the clear
    // one.
    if (LineWidth == 0)
        canvas.SetPen(width, plat::TPenStyle::psClear, colorOf(Color));
    drawShape(canvas, *this, m);
    if (LineWidth == 0)
        canvas.SetPen(width, plat::TPenStyle::psSolid, colorOf(Color));
}

// Same geometry as Draw, but it can show a selection and sets alignment and background mode itself
// for each text.
void TGraficItem::DrawOnZorCanvas(TZor_Canvas& canvas, int xOffset, int yBase, double scale, bool selected) const
{
    const Mapper m{xOffset, yBase, scale};
    if (Kind == gk::None || Kind > gk::Bow)
        return;
    const plat::TColor colour = selected ? kSelectedColor : colorOf(Color);
    if (Kind == gk::Text) {
        canvas.SetBrush(plat::TBrushStyle::bsClear, 0xFFFFFF);
        canvas.SetFontDefaultCharset(FontName.empty() ? kDefaultFace : FontName, zor::checkedRoundInt(FontSize * scale), colour,
                                     static_cast<plat::TFontStyles>(FontStyle & 0x0F));
        canvas.SetTextAlign(0);
        canvas.SetBkMode(plat::TRANSPARENT);
        const int h = canvas.TextHeight(Caption);
        canvas.TextOut(m.X(Points[0].x), zor::checkedSub(m.Y(Points[0].y), h), Caption);
        return;
    }
    const int s = zor::checkedRoundInt(LineWidth * scale);
    canvas.SetPenWidth(s < 2 ? 1 : s);
    canvas.SetPenColor(colour);
    if (!filled(Kind)) {
        drawShape(canvas, *this, m);
        return;
    }
    canvas.SetBrush(brushStyle(BrushClear), colorOf(BrushColor));
    if (LineWidth == 0)
        canvas.SetPen(0, plat::TPenStyle::psClear, 0xFFFFFF);
    drawShape(canvas, *this, m);
    // The next shape sets its own width and colour but not the style, so the pen must be solid
    // again here.
    if (LineWidth == 0)
        canvas.SetPen(1, plat::TPenStyle::psSolid, plat::clBlack);
}

void TMacroObject::Draw(TZor_Canvas& canvas, int x, bool withRuler, double zoom, int bottom, int right,
                        int top) const
{
    int ox = x;
    // Without a ruler the base line lies 18 pixels above bottom, and top and right go unused. With
    // it the origin moves 20 pixels to the right and is counted from bottom - top: 250 and 50 give
    // oy = 180.
    int oy = bottom - 18;
    if (withRuler) {
        ox = x + 20;
        oy = bottom - top - 20;
        drawRuler(canvas, ox, oy, ox, ox - 10, right - ox, oy + 10, zoom);
        canvas.SetPen(1, plat::TPenStyle::psSolid, 0xAAAAAA);
        canvas.Rectangle(ox, oy, ox + zor::checkedRoundInt(Width * zoom), oy - zor::checkedRoundInt(Height * zoom));
    }
    for (const auto& e : *this)
        e->Draw(canvas, ox, oy, zoom);
}

void TMacroObject::DrawItemsOnZorCanvas(TZor_Canvas& canvas, int xOffset, int yBase, double scale,
                                        bool selected) const
{
    // Drawn in list order, so later elements cover earlier ones.
    for (const auto& e : *this)
        e->DrawOnZorCanvas(canvas, xOffset, yBase, scale, selected);
}

void TMacroObject::DrawPicker(TZor_Canvas& canvas, int x0, int height, int right, int bottom, double scale,
                              bool withFrame) const
{
    if (!withFrame) {
        for (const auto& e : *this)
            e->Draw(canvas, x0, bottom - 18, scale);
        return;
    }
    // With the frame the origin lies height + 20 pixels above bottom: bottom 300 and height 100
    // give b = 180. Without it height is not used.
    const int b = bottom - height - 20;
    const int e = x0 + 20;
    drawRuler(canvas, e, b, e, x0 + 10, right - e, bottom - height - 10, scale);
    canvas.SetPen(1, plat::TPenStyle::psSolid, 0xAAAAAA);
    canvas.Rectangle(e, b, e + zor::checkedRoundInt(Width * scale), b - zor::checkedRoundInt(Height * scale));
    for (const auto& item : *this)
        item->Draw(canvas, e, b, scale);
}

double TMacroObject::ThumbnailScale(int left, int top, int right, int bottom) const
{
    // The 22 pixels are the 18 that Draw keeps below the base line and 4 at the top. A Height
    // below 1 takes 0.5, which avoids a division by zero.
    double scale = Height < 1 ? 0.5 : static_cast<double>(bottom - top - 22) / Height;
    // The tighter limit wins: in a cell of 160 by 122 a macro of 200 by 50 starts at 100 / 50 = 2,
    // would need 400 pixels where 100 are free, and ends at 0.5.
    if (Width > 0 && (right - left - 60) < scale * Width)
        scale = static_cast<double>(right - left - 60) / Width;
    return scale;
}

void TMacroObject::DrawThumbnail(TZor_Canvas& canvas, int left, int top, int right, int bottom) const
{
    // The 10 pixels on the left belong to the 60 that ThumbnailScale keeps free, so a macro
    // limited by its width ends 50 pixels before right.
    Draw(canvas, left + 10, false, ThumbnailScale(left, top, right, bottom), bottom, right, top);
}
