#include "platform/plat_RecordingCanvas.h"

#include <cmath>
#include <cstdio>

namespace plat {

namespace {

std::string ints(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) {
        out += ' ';
        out += std::to_string(v);
    }
    return out;
}

std::string colour(TColor c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%06X", static_cast<unsigned>(c & 0xFFFFFFu));
    return buf;
}

std::string points(const std::vector<TPoint>& pts)
{
    std::string out;
    for (const TPoint& p : pts) {
        out += ' ';
        out += std::to_string(p.X);
        out += ',';
        out += std::to_string(p.Y);
    }
    return out;
}

double emOf(const TFont& f)
{
    int h = f.Height();
    if (h < 0)
        return -h;
    if (h > 0)
        return h / 1.25;
    return 8.0 * f.PixelsPerInch() / 72.0;
}

} // namespace

RecordingCanvas::RecordingCanvas(int pixelsPerInch)
{
    Font.SetPixelsPerInch(pixelsPerInch);
    Font.SetSize(8);
}

std::string RecordingCanvas::penText() const
{
    return " pen" + ints({Pen.Width, static_cast<int>(Pen.Style)}) + " " + colour(Pen.Color) + " mode" +
           ints({Pen.Mode});
}

std::string RecordingCanvas::brushText() const
{
    if (Brush.Pattern)
        return " brush pattern";
    return " brush" + ints({static_cast<int>(Brush.Style)}) + " " + colour(Brush.Color);
}

void RecordingCanvas::LineTo(int x, int y)
{
    TPoint from = PenPos();
    setPenPosInternal({x, y});
    log((m_inPath ? "PathLineTo" : "LineTo") + ints({from.X, from.Y, x, y}) + (m_inPath ? "" : penText()));
}

void RecordingCanvas::Polyline(const std::vector<TPoint>& pts)
{
    log((m_inPath ? "PathPolyline" : "Polyline") + points(pts) + (m_inPath ? "" : penText()));
}

void RecordingCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    log("Rectangle" + ints({x1, y1, x2, y2}) + penText() + brushText());
}

void RecordingCanvas::FillRect(const TRect& r) { log("FillRect" + ints({r.Left, r.Top, r.Right, r.Bottom}) + brushText()); }

void RecordingCanvas::FrameRect(const TRect& r) { log("FrameRect" + ints({r.Left, r.Top, r.Right, r.Bottom}) + brushText()); }

void RecordingCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    log("Ellipse" + ints({x1, y1, x2, y2}) + penText() + brushText());
}

void RecordingCanvas::RoundRect(int x1, int y1, int x2, int y2, int ew, int eh)
{
    log("RoundRect" + ints({x1, y1, x2, y2, ew, eh}) + penText() + brushText());
}

void RecordingCanvas::Polygon(const std::vector<TPoint>& pts) { log("Polygon" + points(pts) + penText() + brushText()); }

void RecordingCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    log("Arc" + ints({x1, y1, x2, y2, x3, y3, x4, y4}) + penText());
}

void RecordingCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    log("Pie" + ints({x1, y1, x2, y2, x3, y3, x4, y4}) + penText() + brushText());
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

void RecordingCanvas::SetPixel(int x, int y, TColor c) { log("SetPixel" + ints({x, y}) + " " + colour(c)); }

TColor RecordingCanvas::GetPixel(int, int) const { return 0xFFFFFFFFu; }

void RecordingCanvas::TextOut(int x, int y, std::string_view text)
{
    TSize ext = TextExtent(Font, text);
    log("TextOut" + ints({x, y}) + " \"" + std::string(text) + "\" font \"" + Font.Name + "\"" +
        ints({Font.Height(), static_cast<int>(GetTextAlign()), GetBkMode()}) + " " + colour(Font.Color));
    if (GetTextAlign() & TA_UPDATECP)
        setPenPosInternal({PenPos().X + ext.cx, PenPos().Y});
    else
        setPenPosInternal({x + ext.cx, y});
}

void RecordingCanvas::TextRect(const TRect& clip, int x, int y, std::string_view text)
{
    log("TextRect" + ints({clip.Left, clip.Top, clip.Right, clip.Bottom, x, y}) + " \"" + std::string(text) + "\"");
}

TSize RecordingCanvas::TextExtent(const TFont& font, std::string_view text) const
{
    std::size_t n = 0;
    for (unsigned char ch : text)
        n += (ch & 0xC0) != 0x80;
    double em = emOf(font);
    return {static_cast<int>(std::lround(n * em / 2)), static_cast<int>(std::lround(em * 1.25))};
}

TTextMetric RecordingCanvas::Metrics(const TFont& font) const
{
    double em = emOf(font);
    int asc = static_cast<int>(std::lround(em));
    return {asc, static_cast<int>(std::lround(em * 1.25)) - asc};
}

void RecordingCanvas::Draw(int x, int y, const Bitmap&) { log("Draw" + ints({x, y})); }

void RecordingCanvas::StretchDraw(const TRect& d, const Bitmap&)
{
    log("StretchDraw" + ints({d.Left, d.Top, d.Right, d.Bottom}));
}

void RecordingCanvas::CopyRect(const TRect& d, const Canvas&, const TRect& s)
{
    log("CopyRect" + ints({d.Left, d.Top, d.Right, d.Bottom, s.Left, s.Top, s.Right, s.Bottom}));
}

void RecordingCanvas::SetClipRect(const TRect* r)
{
    if (r)
        log("SetClipRect" + ints({r->Left, r->Top, r->Right, r->Bottom}));
    else
        log("SetClipRect none");
}

} // namespace plat
