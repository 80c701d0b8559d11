/*
 * Turns each drawing call into one line of text and paints nothing, so a test can compare the
 * lines a piece of drawing code leaves behind. The drawing methods read the pen, brush and font at
 * the moment of the call and append to one shared list, which keeps call order. Between BeginPath
 * and EndPath the line and curve calls log under Path names. Text is measured by plain arithmetic
 * on the font's em, so the extents don't depend on installed fonts.
 */
#include "platform/plat_RecordingCanvas.h"

#include <cmath>
#include <cstdio>

#include "platform/plat_CanvasText.h"

namespace plat {

RecordingCanvas::RecordingCanvas(int pixelsPerInch)
{
    Font.SetPixelsPerInch(pixelsPerInch);
    Font.SetSize(8);
}

std::string RecordingCanvas::penText() const
{
    return " pen" + intsText({Pen.Width, static_cast<int>(Pen.Style)}) + " " + colourText(Pen.Color) + " mode" +
           intsText({Pen.Mode});
}

std::string RecordingCanvas::brushText() const
{
    // A pattern brush hides style and colour, and two different patterns log the same text.
    if (Brush.Pattern)
        return " brush pattern";
    return " brush" + intsText({static_cast<int>(Brush.Style)}) + " " + colourText(Brush.Color);
}

void RecordingCanvas::LineTo(int x, int y)
{
    // Read before the move below overwrites it: from (1,2), LineTo(5,6) logs 1, 2, 5, 6 and leaves
    // the pen at (5,6).
    TPoint from = PenPos();
    setPenPosInternal({x, y});
    // Inside a path the pen is left out; StrokePath logs the one in force when the path is
    // stroked.
    log((m_inPath ? "PathLineTo" : "LineTo") + intsText({from.X, from.Y, x, y}) + (m_inPath ? "" : penText()));
}

void RecordingCanvas::Polyline(const std::vector<TPoint>& pts)
{
    // Unlike LineTo, this leaves the pen position alone.
    log((m_inPath ? "PathPolyline" : "Polyline") + pointsText(pts) + (m_inPath ? "" : penText()));
}

void RecordingCanvas::PolyBezier(const std::vector<TPoint>& pts)
{
    log((m_inPath ? "PathPolyBezier" : "PolyBezier") + pointsText(pts) + (m_inPath ? "" : penText()));
}

void RecordingCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    log("Rectangle" + intsText({x1, y1, x2, y2}) + penText() + brushText());
}

void RecordingCanvas::FillRect(const TRect& r) { log("FillRect" + intsText({r.Left, r.Top, r.Right, r.Bottom}) + brushText()); }

void RecordingCanvas::FrameRect(const TRect& r) { log("FrameRect" + intsText({r.Left, r.Top, r.Right, r.Bottom}) + brushText()); }

void RecordingCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    log("Ellipse" + intsText({x1, y1, x2, y2}) + penText() + brushText());
}

void RecordingCanvas::RoundRect(int x1, int y1, int x2, int y2, int ew, int eh)
{
    log("RoundRect" + intsText({x1, y1, x2, y2, ew, eh}) + penText() + brushText());
}

void RecordingCanvas::Polygon(const std::vector<TPoint>& pts) { log("Polygon" + pointsText(pts) + penText() + brushText()); }

void RecordingCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    log("Arc" + intsText({x1, y1, x2, y2, x3, y3, x4, y4}) + penText());
}

void RecordingCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    log("Pie" + intsText({x1, y1, x2, y2, x3, y3, x4, y4}) + penText() + brushText());
}

void RecordingCanvas::BeginPath()
{
    m_inPath = true;
    log("BeginPath");
}

void RecordingCanvas::EndPath()
{
    m_inPath = false;
    log("EndPath");
}

void RecordingCanvas::StrokePath() { log("StrokePath" + penText()); }
void RecordingCanvas::FillPath() { log("FillPath" + brushText()); }
void RecordingCanvas::StrokeAndFillPath() { log("StrokeAndFillPath" + penText() + brushText()); }

void RecordingCanvas::SetPixel(int x, int y, TColor c) { log("SetPixel" + intsText({x, y}) + " " + colourText(c)); }

// There are no pixels to read, so the answer is the same even after SetPixel, and the call isn't
// logged.
TColor RecordingCanvas::GetPixel(int, int) const { return 0xFFFFFFFFu; }

void RecordingCanvas::TextOut(int x, int y, std::string_view text)
{
    TSize ext = TextExtent(Font, text);
    log("TextOut" + intsText({x, y}) + " \"" + std::string(text) + "\" font \"" + Font.Name + "\"" +
        intsText({Font.Height(), static_cast<int>(GetTextAlign()), GetBkMode()}) + " " + colourText(Font.Color));
    // With TA_UPDATECP the pen advances from where it stood, though the line above still logs the
    // x and y passed in. Otherwise it ends at x plus the text width.
    if (GetTextAlign() & TA_UPDATECP)
        setPenPosInternal({PenPos().X + ext.cx, PenPos().Y});
    else
        setPenPosInternal({x + ext.cx, y});
}

void RecordingCanvas::TextRect(const TRect& clip, int x, int y, std::string_view text)
{
    log("TextRect" + intsText({clip.Left, clip.Top, clip.Right, clip.Bottom, x, y}) + " \"" + std::string(text) + "\"");
}

TSize RecordingCanvas::TextExtent(const TFont& font, std::string_view text) const
{
    std::size_t n = 0;
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): the two bytes
    // C3 A9 count as one.
    for (unsigned char ch : text)
        n += (ch & 0xC0) != 0x80;
    double em = emOf(font);
    // Rounded once over the whole text: three characters at em 11 give 16.5, so 17, not 3 × 6 =
    // 18.
    return {static_cast<int>(std::lround(n * em / 2)), static_cast<int>(std::lround(em * 1.25))};
}

TTextMetric RecordingCanvas::Metrics(const TFont& font) const
{
    double em = emOf(font);
    int asc = static_cast<int>(std::lround(em));
    // The second value is the rest of the rounded cell height, so both add up to TextExtent's
    // height: em 10.6 gives 11 and 13 - 11 = 2.
    return {asc, static_cast<int>(std::lround(em * 1.25)) - asc};
}

void RecordingCanvas::Draw(int x, int y, const Bitmap&) { log("Draw" + intsText({x, y})); }

void RecordingCanvas::StretchDraw(const TRect& d, const Bitmap&)
{
    log("StretchDraw" + intsText({d.Left, d.Top, d.Right, d.Bottom}));
}

void RecordingCanvas::CopyRect(const TRect& d, const Canvas&, const TRect& s)
{
    log("CopyRect" + intsText({d.Left, d.Top, d.Right, d.Bottom, s.Left, s.Top, s.Right, s.Bottom}));
}

void RecordingCanvas::SetClipRect(const TRect* r)
{
    // Null is logged as none. The rectangle isn't kept, so later calls log in full even outside
    // it.
    if (r)
        log("SetClipRect" + intsText({r->Left, r->Top, r->Right, r->Bottom}));
    else
        log("SetClipRect none");
}

} // namespace plat
