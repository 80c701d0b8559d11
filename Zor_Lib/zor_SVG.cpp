/*
 * Passes drawing calls on to the plat::Canvas that GetCanvas() gives, and adds a few helpers on
 * top. The canvas is asked for at each call; when there is none, drawing and setting do nothing
 * and queries return a fixed value. Pen, brush and font live on that canvas, so a setting stays in
 * force for later calls. The free functions draw frames and key signatures only through these
 * methods and so work on any TZor_Canvas.
 */
#include "Zor_Lib/zor_SVG.h"

#include <algorithm>

namespace {

// Places the glyphs at the offsets of one table, scaled and measured from x, y. KeySignatureCount
// decides how many of them the loop draws; extraY lowers the whole row for a glyph that sits
// differently in the face.
void keySignature(TZor_Canvas& c, int x, int y, int count, double scale, const char* glyph, TKeySigTable table,
                  int extraY)
{
    for (int i = 0; i < KeySignatureCount(count); ++i) {
        const plat::TPoint at = KeySignatureOffset(table, i, scale);
        c.TextOut(x + at.X, y + at.Y + extraY, glyph);
    }
}

} // namespace

// ------------------------------------------------ base operations

void TZor_Canvas::TextOut(int x, int y, const std::string& text)
{
    if (plat::Canvas* c = GetCanvas())
        c->TextOut(x, y, text);
}

int TZor_Canvas::TextWidth(const std::string& text)
{
    plat::Canvas* c = GetCanvas();
    return c ? c->TextWidth(text) : 0;
}

int TZor_Canvas::TextHeight(const std::string& text)
{
    plat::Canvas* c = GetCanvas();
    return c ? c->TextHeight(text) : 0;
}

int TZor_Canvas::SetBkMode(int mode)
{
    plat::Canvas* c = GetCanvas();
    return c ? c->SetBkMode(mode) : 0;
}

int TZor_Canvas::SetROP2(int mode)
{
    plat::Canvas* c = GetCanvas();
    return c ? c->SetROP2(mode) : 0;
}

std::uint16_t TZor_Canvas::SetTextAlign(std::uint16_t flags)
{
    plat::Canvas* c = GetCanvas();
    return c ? static_cast<std::uint16_t>(c->SetTextAlign(flags)) : 0;
}

// Draws text at an angle, starting at x, y on the baseline. Font and pen position are put back
// afterwards; the alignment stays at left and baseline, so a caller wanting another sets it again.
void TZor_Canvas::TextOutRotated(int x, int y, const std::string& face, const std::string& text, int height, int angle)
{
    plat::Canvas* c = GetCanvas();
    if (text.empty() || !c)
        return;
    // A font of its own for this text: the canvas font is put back after.
    const plat::TFont keep = c->Font;
    const plat::TPoint pos = c->PenPos();
    c->Font.Name = face;
    c->Font.SetHeight(-height);
    // Escapement counts tenths of a degree: an angle of 90 becomes 900.
    c->Font.Escapement = angle * 10;
    c->Font.Style = 0;
    c->Font.Charset = plat::ANSI_CHARSET;
    c->SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
    c->TextOut(x, y, text);
    c->Font = keep;
    c->MoveTo(pos.X, pos.Y);
}

void TZor_Canvas::ApplyFontSetting(const TFontSetting& s)
{
    // The :: is needed: without it the name would find this method itself, which takes one
    // argument, and not the free function.
    if (plat::Canvas* c = GetCanvas())
        ::ApplyFontSetting(*c, s);
}

void TZor_Canvas::SetFont(const std::string& name, int size, plat::TColor colour, plat::TFontStyles style)
{
    if (plat::Canvas* c = GetCanvas())
        SetCanvasFont(*c, name, size, colour, style);
}

void TZor_Canvas::SetFontDefaultCharset(const std::string& name, int size, plat::TColor colour,
                                        plat::TFontStyles style)
{
    if (plat::Canvas* c = GetCanvas())
        SetCanvasFontDefaultCharset(*c, name, size, colour, style);
}

void TZor_Canvas::SetFontColor(plat::TColor colour)
{
    if (plat::Canvas* c = GetCanvas())
        c->Font.Color = colour;
}

void TZor_Canvas::SetFontName(const std::string& name)
{
    if (plat::Canvas* c = GetCanvas())
        c->Font.Name = name;
}

void TZor_Canvas::SetFontSize(int size)
{
    if (plat::Canvas* c = GetCanvas())
        c->Font.SetSize(size);
}

// Takes fractions of a point, where SetFontSize takes whole ones only.
void TZor_Canvas::SetFontExactPoints(double points)
{
    if (plat::Canvas* c = GetCanvas())
        c->Font.SetExactPoints(points);
}

void TZor_Canvas::SetFontStyle(plat::TFontStyles style)
{
    if (plat::Canvas* c = GetCanvas())
        c->Font.Style = style;
}

void TZor_Canvas::SetGlyphSide(bool below)
{
    if (plat::Canvas* c = GetCanvas())
        c->Font.GlyphsBelow = below;
}

plat::TFontStyles TZor_Canvas::GetFontStyle()
{
    plat::Canvas* c = GetCanvas();
    return c ? c->Font.Style : 0;
}

void TZor_Canvas::SetPen(int width, plat::TPenStyle style, plat::TColor colour)
{
    if (plat::Canvas* c = GetCanvas()) {
        c->Pen.Width = width;
        c->Pen.Style = style;
        c->Pen.Color = colour;
    }
}

void TZor_Canvas::SetPenWidth(int width)
{
    if (plat::Canvas* c = GetCanvas())
        c->Pen.Width = width;
}

void TZor_Canvas::SetPenColor(plat::TColor colour)
{
    if (plat::Canvas* c = GetCanvas())
        c->Pen.Color = colour;
}

void TZor_Canvas::MoveTo(int x, int y)
{
    if (plat::Canvas* c = GetCanvas())
        c->MoveTo(x, y);
}

void TZor_Canvas::LineTo(int x, int y)
{
    if (plat::Canvas* c = GetCanvas())
        c->LineTo(x, y);
}

void TZor_Canvas::DrawLine(int x1, int y1, int x2, int y2, plat::TColor colour)
{
    DrawLineWidth(x1, y1, x2, y2, colour, 1);
}

// Leaves colour and width on the pen for later calls; the pen style is the one set before. A width
// of 0 or less becomes 1.
void TZor_Canvas::DrawLineWidth(int x1, int y1, int x2, int y2, plat::TColor colour, int width)
{
    if (plat::Canvas* c = GetCanvas()) {
        c->Pen.Color = colour;
        c->Pen.Width = std::max(1, width);
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    }
}

void TZor_Canvas::SetBrush(plat::TBrushStyle style, plat::TColor colour)
{
    if (plat::Canvas* c = GetCanvas()) {
        c->Brush.Color = colour;
        c->Brush.Style = style;
    }
}

void TZor_Canvas::SetBrushColor(plat::TColor colour)
{
    if (plat::Canvas* c = GetCanvas())
        c->Brush.Color = colour;
}

void TZor_Canvas::SetBrushStyle(plat::TBrushStyle style)
{
    if (plat::Canvas* c = GetCanvas())
        c->Brush.Style = style;
}

void TZor_Canvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (plat::Canvas* c = GetCanvas())
        c->Rectangle(x1, y1, x2, y2);
}

void TZor_Canvas::Polygon(const std::vector<plat::TPoint>& points)
{
    if (plat::Canvas* c = GetCanvas())
        c->Polygon(points);
}

// Treats the first count points as a start point plus triples for cubic curves, and draws them as
// one path that is both outlined and filled.
void TZor_Canvas::FillPathPolygon(const std::vector<plat::TPoint>& points, int count)
{
    plat::Canvas* c = GetCanvas();
    if (!c)
        return;
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge
    // number; a count beyond the list is cut to its length.
    const std::size_t n = std::min(points.size(), static_cast<std::size_t>(std::max(count, 0)));
    // The start point and three points per cubic curve; points left over
    // after the last whole curve (and a figure too short for one) are joined
    // by straight lines, so the path still reaches every point.
    const std::size_t curved = n >= 4 ? n - (n - 1) % 3 : 0;
    const auto first = points.begin();
    c->BeginPath();
    // With 7 points curved is 7, two whole curves; with 6 it is 4, one curve and two lines; with 3
    // it is 0 and the points are joined straight.
    if (curved > 0) {
        c->PolyBezier(std::vector<plat::TPoint>(first, first + static_cast<std::ptrdiff_t>(curved)));
        for (std::size_t i = curved; i < n; ++i)
            c->LineTo(points[i].X, points[i].Y);
    } else {
        c->Polyline(std::vector<plat::TPoint>(first, first + static_cast<std::ptrdiff_t>(n)));
    }
    c->EndPath();
    c->StrokeAndFillPath();
}

// The box is 2 * radius on a side, with x, y at its centre.
void TZor_Canvas::Circle(int x, int y, int radius) { Ellipse(x - radius, y - radius, x + radius, y + radius); }

void TZor_Canvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (plat::Canvas* c = GetCanvas())
        c->Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TZor_Canvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (plat::Canvas* c = GetCanvas())
        c->Ellipse(x1, y1, x2, y2);
}

void TZor_Canvas::FillRect(const plat::TRect& r)
{
    if (plat::Canvas* c = GetCanvas())
        c->FillRect(r);
}

void TZor_Canvas::StretchDraw(const plat::TRect& r, const plat::Bitmap& graphic)
{
    if (plat::Canvas* c = GetCanvas())
        c->StretchDraw(r, graphic);
}

// Gives 96 rather than 0 without a canvas, so a caller can still divide by the result.
int TZor_Canvas::GetFontPixelsPerInch()
{
    plat::Canvas* c = GetCanvas();
    return c ? c->Font.PixelsPerInch() : 96;
}

int TZor_Canvas::GetFontSize()
{
    plat::Canvas* c = GetCanvas();
    return c ? c->Font.Size() : 0;
}

plat::TColor TZor_Canvas::GetFontColor()
{
    plat::Canvas* c = GetCanvas();
    return c ? c->Font.Color : 0;
}

// ------------------------------------------------ helpers

void DrawRectFrame(TZor_Canvas& c, int x, int y, int penWidth, int width, int height, plat::TColor colour)
{
    // The pen set here stays in force afterwards. The lines run at x + width and y + height
    // themselves, not one pixel inside them.
    c.SetPen(penWidth, plat::TPenStyle::psSolid, colour);
    c.MoveTo(x, y);
    c.LineTo(x + width, y);
    c.LineTo(x + width, y + height);
    c.LineTo(x, y + height);
    c.LineTo(x, y);
}

// With accidental set the signs are sharps; without it naturals go to the same places.
void DrawKeySignatureTreble2(TZor_Canvas& c, int x, int y, int count, double scale, bool accidental)
{
    keySignature(c, x, y, count, scale, accidental ? "G" : "H", TKeySigTable::Treble, 0);
}

void DrawKeySignatureBass2(TZor_Canvas& c, int x, int y, int count, double scale, bool accidental)
{
    keySignature(c, x, y, count, scale, accidental ? "G" : "H", TKeySigTable::Bass, 0);
}

// Naturals go 16 * scale pixels lower than flats, cut to whole pixels: at scale 0.3 that is 4.8,
// so 4.
void DrawKeySignatureFlats2(TZor_Canvas& c, int x, int y, int count, double scale, bool accidental)
{
    // The natural sits lower in the face than the flat.
    keySignature(c, x, y, count, scale, accidental ? "F" : "H", TKeySigTable::Flats, accidental ? 0 : static_cast<int>(16 * scale));
}
