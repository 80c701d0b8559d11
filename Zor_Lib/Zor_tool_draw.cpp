/*
 * Draws the shared visual parts of controls (lines, frames, bevels, selection handles, grid
 * backgrounds, key signatures) on a canvas given by the caller, and adds hit tests and text
 * shortening. Box routines build on a few primitives that change the canvas's pen and brush, and
 * most leave those changes behind, so callers set what they need before drawing on. Inverting
 * routines put the pen mode back afterwards. The one state kept between calls is the grid picture
 * source, which has to be installed before grid backgrounds appear.
 */
#include "Zor_Lib/Zor_tool.h"

#include <algorithm>

namespace {

// One source for the whole program, created on first use, so installing it during static
// initialisation of another unit also works.
TGridPictureSource& gridSource()
{
    static TGridPictureSource source;
    return source;
}

// A horizontal or vertical edge in the pen colour: n pixels from (x, y).
void hEdge(plat::Canvas& c, int x, int y, int n, plat::TColor colour)
{
    if (n > 0)
        DrawLine1(c, x, y, x + n, y, colour);
}
void vEdge(plat::Canvas& c, int x, int y, int n, plat::TColor colour)
{
    if (n > 0)
        DrawLine1(c, x, y, x, y + n, colour);
}

// FillRect leaves out the right and bottom edges, so exactly width by height pixels are covered.
// The brush stays solid in this colour.
void fillSolid(plat::Canvas& c, int x, int y, int width, int height, plat::TColor colour)
{
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = colour;
    c.FillRect({x, y, x + width, y + height});
}

// Selects no font: the caller must already have set the music font, or plain letters appear.
void keySignature(plat::Canvas& c, int x, int y, int n, double zoom, const char* glyph, TKeySigTable table)
{
    for (int i = 0; i < KeySignatureCount(n); ++i) {
        const plat::TPoint at = KeySignatureOffset(table, i, zoom);
        c.TextOut(x + at.X, y + at.Y, glyph);
    }
}

} // namespace

// ------------------------------------------------ rectangles and hit tests

void SetRectValues(plat::TRect& r, int left, int top, int right, int bottom) { r = {left, top, right, bottom}; }
void SetRectValues2(int left, int top, int right, int bottom, plat::TRect& r) { r = {left, top, right, bottom}; }
void ClearRect(plat::TRect& r) { r = {}; }

bool PointInRect(const plat::TRect& r, int x, int y)
{
    return r.Left <= x && x <= r.Right && r.Top <= y && y < r.Bottom;
}
bool PointInRect2(const plat::TRect& r, int x, int y) { return PointInRect(r, x, y); }

// The sums are made in 64 bits because x + width may exceed the int range, as with x = 2147483000
// and width = 1000.
bool PointInBox(int x, int y, int width, int height, int px, int py)
{
    return x <= px && static_cast<long long>(px) <= static_cast<long long>(x) + width && y <= py &&
           static_cast<long long>(py) < static_cast<long long>(y) + height;
}

// The comparisons are strict, so boxes that only touch do not overlap: 0..10 and 10..20 fail at 10
// < 10.
bool RectsOverlap(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2)
{
    return l1 < r2 && l2 < r1 && t1 < b2 && t2 < b1;
}

// The border counts as inside: with half 3 and centre 10, the coordinates 7 to 13 are not outside.
bool IsOutsideSquare(int half, int cx, int cy, int px, int py)
{
    long long h = half;
    return px > cx + h || px < cx - h || py > cy + h || py < cy - h;
}

// ------------------------------------------------ lines and boxes

void DrawLine1(plat::Canvas& c, int x1, int y1, int x2, int y2, plat::TColor colour)
{
    DrawLineWidth(c, x1, y1, x2, y2, colour, 1);
}

void DrawPolyLine1(plat::Canvas& c, std::initializer_list<plat::TPoint> points, plat::TColor colour)
{
    // An empty list has no first point to move to. A single point passes but draws nothing, as no
    // LineTo follows.
    if (points.size() == 0)
        return;
    c.Pen.Color = colour;
    c.Pen.Width = 1;
    auto it = points.begin();
    c.MoveTo(it->X, it->Y);
    for (++it; it != points.end(); ++it)
        c.LineTo(it->X, it->Y);
}

void LineBetween(plat::Canvas& c, int x1, int y1, int x2, int y2)
{
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

// Puts back pen mode, styles and width, for instance after inverted drawing; both colours stay as
// they were.
void SetSolidDrawing(plat::Canvas& c)
{
    c.Pen.Width = 1;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Mode = plat::pmCopy;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
}

void DrawLineWidth(plat::Canvas& c, int x1, int y1, int x2, int y2, plat::TColor colour, int width)
{
    c.Pen.Color = colour;
    // Widths of zero or below are drawn as 1.
    c.Pen.Width = std::max(1, width);
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

// The right and bottom lines lie at x + width and y + height, one pixel beyond what a fill of the
// same size covers. Pen width and mode are the caller's. Each LineTo stops before its end point,
// so every corner is drawn once, which matters when DrawNotFrame inverts.
void DrawFrame(plat::Canvas& c, int x, int y, int width, int height, plat::TColor colour)
{
    c.Pen.Color = colour;
    c.MoveTo(x, y);
    c.LineTo(x + width, y);
    c.LineTo(x + width, y + height);
    c.LineTo(x, y + height);
    c.LineTo(x, y);
}

void DrawNotFrame(plat::Canvas& c, int x, int y, int width, int height, plat::TColor colour)
{
    // Only the mode is saved; pen colour and width 1 remain set after the call.
    int mode = c.Pen.Mode;
    c.Pen.Width = 1;
    c.Pen.Mode = plat::pmNot;
    DrawFrame(c, x, y, width, height, colour);
    c.Pen.Mode = mode;
}

void FillBox(plat::Canvas& c, int x, int y, int width, int height, plat::TColor brush, plat::TColor pen, int penWidth)
{
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Color = pen;
    c.Pen.Width = penWidth;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = brush;
    c.Rectangle(x, y, x + width, y + height);
    c.Brush.Style = plat::TBrushStyle::bsClear;
}

void DrawCaptionBox(plat::Canvas& c, int x, int y, int width, int height, plat::TColor brush, plat::TColor pen,
                    const std::string& text)
{
    FillBox(c, x, y, width, height, brush, pen, 1);
    // Text goes on after the box, whose fill would cover it. A 40 pixel text in a box 100 wide
    // starts at x + 30; one wider than the box starts left of x.
    c.TextOut(x + width / 2 - c.TextWidth(text) / 2, y + 1, text);
}

void DrawCrossedBox(plat::Canvas& c, plat::TColor colour, int x, int y, int side)
{
    DrawFrame(c, x, y, side, side, colour);
    // The strokes keep two pixels off the frame, allowing for the undrawn end point: with side 12
    // they run from (2, 2) to (10, 10) and from (10, 2) to (2, 10), inside a frame at 0 and 12.
    c.MoveTo(x + 2, y + 2);
    c.LineTo(x + side - 1, y + side - 1);
    c.MoveTo(x + side - 2, y + 2);
    c.LineTo(x + 1, y + side - 1);
}

void DrawPanelBox(plat::Canvas& c, int x, int y, int width, int height, plat::TColor dark, plat::TColor light,
                  plat::TColor fill, bool raised)
{
    fillSolid(c, x, y, width, height, fill);
    // Swapping the two colours turns a raised panel into a sunken one. The right and bottom edges
    // are drawn last and so own the corners they share with the others.
    plat::TColor lt = raised ? light : dark, rb = raised ? dark : light;
    hEdge(c, x, y, width, lt);
    vEdge(c, x, y, height, lt);
    hEdge(c, x, y + height - 1, width, rb);
    vEdge(c, x + width - 1, y, height, rb);
}

void DrawBevelBox(plat::Canvas& c, int x, int y, int width, int height, plat::TColor fill, int kind)
{
    fillSolid(c, x, y, width, height, fill);
    // Last column and row inside the fill, so the edges lie on the filled area and not beside it.
    const int r = x + width - 1, b = y + height - 1;
    auto frame = [&](int l, int t, int rr, int bb, plat::TColor left, plat::TColor top, plat::TColor right,
                     plat::TColor bottom) {
        hEdge(c, l, t, rr - l + 1, top);
        vEdge(c, l, t, bb - t + 1, left);
        hEdge(c, l, bb, rr - l + 1, bottom);
        vEdge(c, rr, t, bb - t + 1, right);
    };
    switch (kind) {
    case 1: frame(x, y, r, b, plat::clGray, plat::clSilver, plat::clWhite, plat::clWhite); break;
    case 3: frame(x, y, r, b, plat::clWhite, plat::clWhite, plat::clWhite, plat::clWhite); break;
    case 4: frame(x, y, r, b, plat::clBlack, plat::clBlack, plat::clBlack, plat::clBlack); break;
    case 5:
        frame(x, y, r, b, plat::clWhite, plat::clWhite, plat::clGray, plat::clGray);
        // The second frame, one pixel further in with the colours exchanged, makes the etched
        // line.
        frame(x + 1, y + 1, r - 1, b - 1, plat::clGray, plat::clGray, plat::clWhite, plat::clWhite);
        break;
    default: break;
    }
}

std::string GridBackgroundName(int kind)
{
    static const char* const names[12] = {"GRIDWHITE",  "GRIDTEAL",  "GRIDSILVER",  "GRIDGREEN",
                                          "GRIDGRAY",   "GRIDBLUE",  "DGRIDWHITE",  "DGRIDTEAL",
                                          "DGRIDSILVER", "DGRIDGREEN", "DGRIDGRAY", "DGRIDBLUE"};
    // Kinds start at 1 and the array at 0: kind 9 reads names[8], "DGRIDSILVER".
    return kind >= 1 && kind <= 12 ? names[kind - 1] : "GridB";
}

void SetGridPictureSource(TGridPictureSource source) { gridSource() = std::move(source); }
bool HasGridPictureSource() { return static_cast<bool>(gridSource()); }

void DrawGridBackground(plat::Canvas& c, int left, int top, int right, int bottom, int kind)
{
    if (!gridSource())
        return;
    const plat::Bitmap* pic = gridSource()(GridBackgroundName(kind));
    if (!pic)
        return;
    // The whole brush is copied so that the canvas does not go on pointing at the picture, which
    // belongs to the source.
    plat::TBrush keep = c.Brush;
    c.Brush.Pattern = pic;
    c.FillRect({left, top, right, bottom});
    c.Brush = keep;
}

// Flags 2 or 4 select the corner handles plus the side handles that have room, and override the
// rest. Otherwise 8 gives all four sides, 16 upper and lower, 32 left and right, and 64, 128, 256
// and 512 left, right, upper and lower singly. Erasing needs the same box and flags as drawing.
void DrawSelectionHandles(plat::Canvas& c, int x, int y, int width, int height, int flags)
{
    const int mode = c.Pen.Mode;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = plat::clBlack;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Color = plat::clBlack;
    c.Pen.Width = 1;
    c.Pen.Mode = plat::pmNot;
    const int mx = x + width / 2, my = y + height / 2;
    const int r = x + width, b = y + height;
    auto left = [&] { c.Rectangle(x - 6, my - 3, x, my + 3); };
    auto right = [&] { c.Rectangle(r, my - 3, r + 6, my + 3); };
    auto upper = [&] { c.Rectangle(mx - 3, y - 6, mx + 3, y); };
    auto lower = [&] { c.Rectangle(mx - 3, b, mx + 3, b + 6); };
    if (flags & (2 | 4)) {
        c.Rectangle(x - 6, y - 6, x, y);
        c.Rectangle(r, y - 6, r + 6, y);
        c.Rectangle(x - 6, b, x, b + 6);
        c.Rectangle(r, b, r + 6, b + 6);
        // On a very low box the middle handles would run into the corner ones, and pixels inverted
        // twice vanish. The width test below does the same for upper and lower.
        if (height > 12) {
            left();
            right();
        }
        if (width >= 13) {
            upper();
            lower();
        }
    } else {
        if (flags & (8 | 32 | 64))
            left();
        if (flags & (8 | 32 | 128))
            right();
        if (flags & (8 | 16 | 256))
            upper();
        if (flags & (8 | 16 | 512))
            lower();
    }
    c.Pen.Mode = mode;
}

// The table's enum value picks the row unchecked, so its order must match dy. The casts cut
// towards zero: zoom 0.25 with i = 2 in row 0 gives x = 13 and y = -2, from -2.5.
plat::TPoint KeySignatureOffset(TKeySigTable table, int i, double zoom)
{
    static constexpr int dy[3][7] = {{0, -40, -10, -60, -20, -70, -30},
                                     {0, 30, -10, 20, 50, 10, 40},
                                     {0, -30, 10, -20, 20, -10, 30}};
    if (i < 0 || i > 6)
        return {};
    return {static_cast<int>(zoom * 26 * i), static_cast<int>(zoom * dy[static_cast<int>(table)][i])};
}

// Seven matches the columns of the offset table; a negative n draws nothing.
int KeySignatureCount(int n) { return std::clamp(n, 0, 7); }

void DrawKeySignatureTreble(plat::Canvas& c, int x, int y, int n, double zoom, bool sharp)
{
    keySignature(c, x, y, n, zoom, sharp ? "G" : "H", TKeySigTable::Treble);
}

void DrawKeySignatureBass(plat::Canvas& c, int x, int y, int n, double zoom, bool sharp)
{
    keySignature(c, x, y, n, zoom, sharp ? "G" : "H", TKeySigTable::Bass);
}

void DrawKeySignatureFlats(plat::Canvas& c, int x, int y, int n, double zoom, bool flat)
{
    keySignature(c, x, y, n, zoom, flat ? "F" : "H", TKeySigTable::Flats);
}

// ------------------------------------------------ text width

std::string DropCharsWhileTooWide(std::string text, const std::function<bool(const std::string&)>& tooWide,
                                  std::size_t keep)
{
    // keep counts characters, not bytes, and wins over the width, so the result may still be too
    // wide. The empty test comes first, so tooWide never sees an empty text.
    while (!text.empty() && Utf8CharCount(text) > keep && tooWide(text))
        DropLastUtf8Char(text);
    return text;
}

std::string ShortenTextToWidth(const plat::Canvas& c, const std::string& text, const std::string& suffix, int width)
{
    if (c.TextWidth(text) <= width)
        return text;
    // The longest start that fits, and the character that overflows.
    const std::string fits =
        DropCharsWhileTooWide(text, [&](const std::string& t) { return c.TextWidth(t) > width; });
    // fits.size() is a byte offset on a character boundary, so a multi-byte character is added
    // whole. With 10 pixel characters and width 50, "ABCDEFGH" leaves "ABCDE" and returns "ABCDEF"
    // plus the suffix, whose width is not measured.
    return text.substr(0, fits.size() + Utf8CharLength(text, fits.size())) + suffix;
}
