// The drawing surfaces that draw nowhere: the state they share, the
// recording surface and the measuring surface.
#include "Zor_Lib/zor_SVG.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_SVGObjects.h"
#include "platform/plat_CanvasText.h"

namespace {

// Indexed by the numeric value of the pen style when logging and turned back into a style by
// position in Replay, so the order must stay that of plat::TPenStyle.
constexpr const char* kPenStyles[] = {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
                                      "psInsideFrame"};
// The same rule as for the pen styles: the position in the table is the value of the brush style,
// in both directions.
constexpr const char* kBrushStyles[] = {"bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
                                        "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};

// Puts a backslash before each quote and backslash, so that tokenize can tell a quote in the text
// from the closing one. The text a"b becomes "a\"b" in the log.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + "\"";
}

// Sorts the corners, so that a shape given from right to left or bottom to top still has a box
// with Left <= Right and Top <= Bottom. Without it add would drop such a shape as empty: corners
// (10, 8) and (2, 3) give {2, 3, 10, 8}.
plat::TRect boxOf(int x1, int y1, int x2, int y2)
{
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// ---- replay: tokens of a log line

struct Tokens {
    std::vector<std::string> items;
    bool ok = true;
};

// Splits a log line at blanks and undoes quoted. A quoted text is one item whatever blanks it
// holds, and "" still counts as an item, so the arguments after it keep their positions. A quote
// that is not closed by the end of the line clears ok, and Replay then skips the line.
Tokens tokenize(const std::string& line)
{
    Tokens t;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string item;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char ch = line[i++];
                // The character after a backslash is taken as it is, which keeps an escaped quote
                // from ending the text.
                if (ch == '\\' && i < line.size())
                    item += line[i++];
                else if (ch == '"') {
                    closed = true;
                    break;
                } else
                    item += ch;
            }
            t.ok = t.ok && closed;
        } else {
            while (i < line.size() && line[i] != ' ')
                item += line[i++];
        }
        t.items.push_back(item);
    }
    return t;
}

// Reads a decimal number, or a hexadecimal one after "$" as the colours are written. Characters
// left over after the number make it fail, so "12x" is refused and not read as 12.
bool toInt(const std::string& s, long long& v)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    if (s[0] == '$')
        v = std::strtoll(s.c_str() + 1, &end, 16);
    else
        v = std::strtoll(s.c_str(), &end, 10);
    return end && *end == '\0';
}

// A real in the log: the "%.17g" form (every bit kept, exponent when due)
// with a point whatever the C library's locale, which the GUI sets from the
// desktop and which may write a decimal comma.
std::string realToLogText(double v)
{
    char buf[40];
    // 17 significant digits are enough to get the identical double back: 0.1 is written as
    // 0.10000000000000001.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
    return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
}

// The counterpart of realToLogText, also independent of the locale. The whole token has to be used
// up, so "1.5x" and an empty token are refused.
bool logTextToReal(const std::string& s, double& v)
{
    const char* end = s.data() + s.size();
    const auto res = std::from_chars(s.data(), end, v, std::chars_format::general);
    return !s.empty() && res.ec == std::errc() && res.ptr == end;
}

} // namespace

// ------------------------------------------------ shared state

TStateCanvas::TStateCanvas(int kind, int pixelsPerInch, const plat::TextMeasurer* measurer)
    : m_font(pixelsPerInch), m_kind(kind), m_measurer(measurer)
{
}

// Without a measurer the size follows from the font height alone, which makes results the same on
// every machine. With a height of 20, "abc" is 30 wide and 25 tall. Characters are counted, not
// bytes, so an accented letter is no wider than a plain one.
plat::TSize TStateCanvas::extent(const std::string& text) const
{
    if (m_measurer)
        return m_measurer->TextExtent(m_font, text);
    double em = plat::emOf(m_font);
    return {static_cast<int>(std::lround(Utf8CharCount(text) * em / 2)), static_cast<int>(std::lround(em * 1.25))};
}

plat::TTextMetric TStateCanvas::metrics() const
{
    if (m_measurer)
        return m_measurer->Metrics(m_font);
    double em = plat::emOf(m_font);
    int asc = static_cast<int>(std::lround(em));
    // The descent is what remains of the rounded cell height, not a rounding of its own, so ascent
    // and descent add up to the height that extent gives. A height of 10 gives ascent 10 and
    // descent 3, together 13.
    return {asc, static_cast<int>(std::lround(em * 1.25)) - asc};
}

int TStateCanvas::TextWidth(const std::string& text) { return extent(text).cx; }
int TStateCanvas::TextHeight(const std::string& text) { return extent(text).cy; }

// Returns the mode in force before the call, so a caller can put it back. An unknown mode changes
// nothing but still gets that answer.
int TStateCanvas::SetBkMode(int mode)
{
    int old = m_bkMode;
    if (mode == plat::TRANSPARENT || mode == plat::OPAQUE)
        m_bkMode = mode;
    return old;
}

int TStateCanvas::SetROP2(int mode)
{
    int old = m_pen.Mode;
    // The raster mode is kept in the pen. A value outside R2_BLACK..R2_WHITE leaves the old mode
    // in force.
    if (mode >= plat::R2_BLACK && mode <= plat::R2_WHITE)
        m_pen.Mode = mode;
    return old;
}

std::uint16_t TStateCanvas::SetTextAlign(std::uint16_t flags)
{
    std::uint16_t old = m_align;
    // Only the bits that textBox evaluates are kept, so the value returned by the next call may
    // have fewer bits than the one passed in here.
    m_align = flags & (plat::TA_UPDATECP | plat::TA_HORZMASK | plat::TA_VERTMASK);
    return old;
}

void TStateCanvas::ApplyFontSetting(const TFontSetting& s) { ::ApplyFontSetting(m_font, s); }

// The size is converted for the font's pixels per inch, which SetFontSize does not do, so the two
// are not interchangeable for the same number. The escapement is left as it is.
void TStateCanvas::SetFont(const std::string& name, int size, plat::TColor colour, plat::TFontStyles style)
{
    m_font.Color = colour;
    m_font.Name = name;
    m_font.SetSize(ScreenSizeForPpi(size, m_font.PixelsPerInch()));
    m_font.Style = style;
    m_font.Charset = plat::ANSI_CHARSET;
}

void TStateCanvas::SetFontDefaultCharset(const std::string& name, int size, plat::TColor colour,
                                         plat::TFontStyles style)
{
    // Calls the base version by its qualified name. A virtual call would reach the override of the
    // recording surface and log a SetFont line in addition to its own. The charset comes
    // afterwards because SetFont sets ANSI_CHARSET.
    TStateCanvas::SetFont(name, size, colour, style);
    m_font.Charset = plat::DEFAULT_CHARSET;
}

void TStateCanvas::SetFontColor(plat::TColor colour) { m_font.Color = colour; }
void TStateCanvas::SetFontName(const std::string& name) { m_font.Name = name; }
// Takes the size as given, without the conversion that SetFont makes.
void TStateCanvas::SetFontSize(int size) { m_font.SetSize(size); }
void TStateCanvas::SetFontStyle(plat::TFontStyles style) { m_font.Style = style; }

void TStateCanvas::SetPen(int width, plat::TPenStyle style, plat::TColor colour)
{
    m_pen.Width = width;
    m_pen.Style = style;
    m_pen.Color = colour;
}

void TStateCanvas::SetPenWidth(int width) { m_pen.Width = width; }
void TStateCanvas::SetPenColor(plat::TColor colour) { m_pen.Color = colour; }
void TStateCanvas::MoveTo(int x, int y) { m_penPos = {x, y}; }

void TStateCanvas::SetBrush(plat::TBrushStyle style, plat::TColor colour)
{
    m_brush.Color = colour;
    m_brush.Style = style;
}

void TStateCanvas::SetBrushColor(plat::TColor colour) { m_brush.Color = colour; }
void TStateCanvas::SetBrushStyle(plat::TBrushStyle style) { m_brush.Style = style; }

// The box is not needed here; textBox is called because it also moves the pen position.
void TStateCanvas::TextOut(int x, int y, const std::string& text) { (void)textBox(x, y, text); }

void TStateCanvas::TextOutRotated(int x, int y, const std::string& face, const std::string& text, int height, int angle)
{
    // An empty text has to return before rotatedTextBox, which would otherwise change the text
    // alignment.
    if (!text.empty())
        (void)rotatedTextBox(x, y, face, text, height, angle);
}

void TStateCanvas::LineTo(int x, int y) { m_penPos = {x, y}; }

void TStateCanvas::DrawLine(int x1, int y1, int x2, int y2, plat::TColor colour)
{
    // Qualified so that a derived surface does not record or measure the line a second time
    // through its DrawLineWidth.
    TStateCanvas::DrawLineWidth(x1, y1, x2, y2, colour, 1);
}

// The line leaves its traces in the state: the colour and width stay in the pen for later LineTo
// calls, and the pen position ends at (x2, y2). A width of 0 or less counts as 1.
void TStateCanvas::DrawLineWidth(int, int, int x2, int y2, plat::TColor colour, int width)
{
    m_pen.Color = colour;
    m_pen.Width = std::max(1, width);
    m_penPos = {x2, y2};
}

// Works in three steps: the offset of the cell from the reference point by alignment, the new pen
// position, and the box around the turned cell. Each call moves the pen, so call it once per drawn
// text.
plat::TRect TStateCanvas::textBox(int x, int y, const std::string& text)
{
    const plat::TSize ext = extent(text);
    const plat::TTextMetric m = metrics();
    // With TA_UPDATECP the text starts at the pen position and the x and y passed in are ignored.
    const plat::TPoint ref = (m_align & plat::TA_UPDATECP) ? m_penPos : plat::TPoint{x, y};
    int dx = 0, dy = 0;
    // TA_CENTER includes the TA_RIGHT bit, so the full value has to be compared first; testing for
    // TA_RIGHT first would take centred text for right-aligned. TA_BASELINE and TA_BOTTOM below
    // depend on the same order.
    if ((m_align & plat::TA_CENTER) == plat::TA_CENTER)
        dx = -ext.cx / 2;
    else if (m_align & plat::TA_RIGHT)
        dx = -ext.cx;
    // dy is the way from the reference point down to the baseline. With ascent 20 and descent 5 it
    // is 0 for baseline, -5 for bottom and 20 for top alignment, which puts the cell at -20..5,
    // -25..0 and 0..25 around the reference point.
    if ((m_align & plat::TA_BASELINE) == plat::TA_BASELINE)
        dy = 0;
    else if (m_align & plat::TA_BOTTOM)
        dy = -m.Descent;
    else
        dy = m.Ascent;
    // In this mode the pen moves on by the text width for left alignment, back by it for right
    // alignment, and stays for centred text, so that successive texts join up.
    if (m_align & plat::TA_UPDATECP) {
        int nx = ref.X;
        if ((m_align & plat::TA_CENTER) == plat::TA_LEFT)
            nx += ext.cx;
        else if ((m_align & plat::TA_CENTER) == plat::TA_RIGHT)
            nx -= ext.cx;
        m_penPos = {nx, ref.Y};
    } else {
        // Without TA_UPDATECP the pen ends one text width to the right of x, whatever the
        // alignment.
        m_penPos = {x + ext.cx, y};
    }
    // The cell about the reference point, turned by the escapement.
    const double l = dx, t = dy - m.Ascent, r = dx + ext.cx, b = dy - m.Ascent + m.Height();
    // The escapement is in tenths of a degree, so 900 is a quarter turn.
    const double a = m_font.Escapement / 10.0 * std::numbers::pi / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (auto [px, py] : {std::pair{l, t}, {r, t}, {l, b}, {r, b}}) {
        // A counter-clockwise turn with y pointing down, hence the minus sign in the second
        // formula. At 90 degrees the point (30, 0) goes to (0, -30), so the text runs upwards.
        double qx = px * ca + py * sa, qy = -px * sa + py * ca;
        minX = std::min(minX, qx);
        maxX = std::max(maxX, qx);
        minY = std::min(minY, qy);
        maxY = std::max(maxY, qy);
    }
    // Rounds outwards to whole pixels. The 1e-9 absorbs the error of cos and sin, since cos of 90
    // degrees comes out near 6e-17 and not 0. A baseline cell from (0, -20) to (30, 5) turned by
    // 90 degrees thus gives -20, -30, 5, 0 around the reference point; without the tolerance its
    // right and bottom edges would each land one pixel further out.
    return {ref.X + static_cast<int>(std::floor(minX + 1e-9)), ref.Y + static_cast<int>(std::floor(minY + 1e-9)),
            ref.X + static_cast<int>(std::ceil(maxX - 1e-9)), ref.Y + static_cast<int>(std::ceil(maxY - 1e-9))};
}

// Borrows the font for one text: face, height, angle and plain style are set, measured with
// textBox, and the former font and pen position put back. The alignment is deliberately not put
// back, as TextOutRotated promises.
plat::TRect TStateCanvas::rotatedTextBox(int x, int y, const std::string& face, const std::string& text, int height,
                                         int angle)
{
    const plat::TFont keep = m_font;
    const plat::TPoint pos = m_penPos;
    m_font.Name = face;
    // A negative height means the character height without the internal leading, as usual for GDI
    // fonts.
    m_font.SetHeight(-height);
    m_font.Escapement = angle * 10;
    m_font.Style = 0;
    // This must come before textBox. It also clears TA_UPDATECP, so the text sits at (x, y) and
    // not at the pen position.
    m_align = plat::TA_LEFT | plat::TA_BASELINE;
    plat::TRect r = textBox(x, y, text);
    m_font = keep;
    m_penPos = pos;
    return r;
}

// ------------------------------------------------ recording

TRecord_Canvas::TRecord_Canvas(int kind, int pixelsPerInch, const plat::TextMeasurer* measurer)
    : TStateCanvas(kind, pixelsPerInch, measurer)
{
}

// Defined here and not in the header, because destroying the marker list needs the complete
// TSVG_BaseObject, which the header only declares.
TRecord_Canvas::~TRecord_Canvas() = default;

std::string TRecord_Canvas::Text() const
{
    std::string out;
    for (const std::string& l : m_lines)
        out += l + "\n";
    return out;
}

// The list is made at the first request and belongs to this surface, so the pointer is valid only
// as long as the surface lives. Clear empties the log but not this list.
TZorList<TSVG_BaseObject>* TRecord_Canvas::SvgMarkers()
{
    if (GetKind() != 5)
        return nullptr;
    if (!m_markers)
        m_markers = std::make_unique<TZorList<TSVG_BaseObject>>();
    return m_markers.get();
}

void TRecord_Canvas::TextOut(int x, int y, const std::string& text)
{
    TStateCanvas::TextOut(x, y, text);
    // intsText puts a blank before each number, so no blank follows the name here. TextOut(10, 20,
    // "ab") is logged as TextOut 10 20 "ab".
    log("TextOut" + plat::intsText({x, y}) + " " + quoted(text));
}

int TRecord_Canvas::SetBkMode(int mode)
{
    // Logs the mode as requested, even one that the state then ignores, so a replay passes the
    // same call on to its target.
    log("SetBkMode" + plat::intsText({mode}));
    return TStateCanvas::SetBkMode(mode);
}

int TRecord_Canvas::SetROP2(int mode)
{
    log("SetROP2" + plat::intsText({mode}));
    return TStateCanvas::SetROP2(mode);
}

std::uint16_t TRecord_Canvas::SetTextAlign(std::uint16_t flags)
{
    log("SetTextAlign" + plat::intsText({flags}));
    return TStateCanvas::SetTextAlign(flags);
}

void TRecord_Canvas::TextOutRotated(int x, int y, const std::string& face, const std::string& text, int height,
                                    int angle)
{
    // Tested here as well as in the base, because otherwise a call that draws nothing would still
    // leave a line.
    if (text.empty())
        return;
    TStateCanvas::TextOutRotated(x, y, face, text, height, angle);
    log("TextOutRotated" + plat::intsText({x, y}) + " " + quoted(face) + " " + quoted(text) + plat::intsText({height, angle}));
}

void TRecord_Canvas::ApplyFontSetting(const TFontSetting& s)
{
    TStateCanvas::ApplyFontSetting(s);
    // Six items in all: name of the operation, font name, size, zoom, colour, style. Replay checks
    // this count and reads by position, so a change here needs the same change there.
    log("ApplyFontSetting " + quoted(s.Name) + plat::intsText({s.Size}) + " " + realToLogText(s.Zoom) + " " +
        plat::colourText(static_cast<plat::TColor>(s.Color)) + plat::intsText({s.Style}));
}

void TRecord_Canvas::SetFont(const std::string& name, int size, plat::TColor colour, plat::TFontStyles style)
{
    TStateCanvas::SetFont(name, size, colour, style);
    log("SetFont " + quoted(name) + plat::intsText({size}) + " " + plat::colourText(colour) + plat::intsText({style}));
}

void TRecord_Canvas::SetFontDefaultCharset(const std::string& name, int size, plat::TColor colour,
                                           plat::TFontStyles style)
{
    TStateCanvas::SetFontDefaultCharset(name, size, colour, style);
    log("SetFontDefaultCharset " + quoted(name) + plat::intsText({size}) + " " + plat::colourText(colour) + plat::intsText({style}));
}

void TRecord_Canvas::SetFontColor(plat::TColor colour)
{
    TStateCanvas::SetFontColor(colour);
    log("SetFontColor " + plat::colourText(colour));
}

void TRecord_Canvas::SetFontName(const std::string& name)
{
    TStateCanvas::SetFontName(name);
    log("SetFontName " + quoted(name));
}

void TRecord_Canvas::SetFontSize(int size)
{
    TStateCanvas::SetFontSize(size);
    log("SetFontSize" + plat::intsText({size}));
}

void TRecord_Canvas::SetFontStyle(plat::TFontStyles style)
{
    TStateCanvas::SetFontStyle(style);
    log("SetFontStyle" + plat::intsText({style}));
}

void TRecord_Canvas::SetGlyphSide(bool below)
{
    TStateCanvas::SetGlyphSide(below);
    log("SetGlyphSide" + plat::intsText({below ? 1 : 0}));
}

void TRecord_Canvas::SetPen(int width, plat::TPenStyle style, plat::TColor colour)
{
    TStateCanvas::SetPen(width, style, colour);
    // The remainder keeps the index inside the table of seven names.
    log("SetPen" + plat::intsText({width}) + " " + kPenStyles[static_cast<int>(style) % 7] + " " + plat::colourText(colour));
}

void TRecord_Canvas::SetPenWidth(int width)
{
    TStateCanvas::SetPenWidth(width);
    log("SetPenWidth" + plat::intsText({width}));
}

void TRecord_Canvas::SetPenColor(plat::TColor colour)
{
    TStateCanvas::SetPenColor(colour);
    log("SetPenColor " + plat::colourText(colour));
}

void TRecord_Canvas::MoveTo(int x, int y)
{
    TStateCanvas::MoveTo(x, y);
    log("MoveTo" + plat::intsText({x, y}));
}

void TRecord_Canvas::LineTo(int x, int y)
{
    TStateCanvas::LineTo(x, y);
    log("LineTo" + plat::intsText({x, y}));
}

void TRecord_Canvas::DrawLine(int x1, int y1, int x2, int y2, plat::TColor colour)
{
    TStateCanvas::DrawLine(x1, y1, x2, y2, colour);
    log("DrawLine" + plat::intsText({x1, y1, x2, y2}) + " " + plat::colourText(colour));
}

void TRecord_Canvas::DrawLineWidth(int x1, int y1, int x2, int y2, plat::TColor colour, int width)
{
    TStateCanvas::DrawLineWidth(x1, y1, x2, y2, colour, width);
    log("DrawLineWidth" + plat::intsText({x1, y1, x2, y2}) + " " + plat::colourText(colour) + plat::intsText({width}));
}

void TRecord_Canvas::SetBrush(plat::TBrushStyle style, plat::TColor colour)
{
    TStateCanvas::SetBrush(style, colour);
    log(std::string("SetBrush ") + kBrushStyles[static_cast<int>(style) % 8] + " " + plat::colourText(colour));
}

void TRecord_Canvas::SetBrushColor(plat::TColor colour)
{
    TStateCanvas::SetBrushColor(colour);
    log("SetBrushColor " + plat::colourText(colour));
}

void TRecord_Canvas::SetBrushStyle(plat::TBrushStyle style)
{
    TStateCanvas::SetBrushStyle(style);
    log(std::string("SetBrushStyle ") + kBrushStyles[static_cast<int>(style) % 8]);
}

void TRecord_Canvas::Rectangle(int x1, int y1, int x2, int y2) { log("Rectangle" + plat::intsText({x1, y1, x2, y2})); }

void TRecord_Canvas::Polygon(const std::vector<plat::TPoint>& points)
{
    log("Polygon" + plat::pointsText(points, points.size()));
}

void TRecord_Canvas::FillPathPolygon(const std::vector<plat::TPoint>& points, int count)
{
    // A negative count has to become 0 before the cast, since it would turn into a huge unsigned
    // number. With 4 points a count of 9 is logged as 4 and a count of -1 as 0, so the logged
    // count matches the pairs that follow.
    std::size_t n = std::min(points.size(), static_cast<std::size_t>(std::max(count, 0)));
    log("FillPathPolygon" + plat::intsText({static_cast<int>(n)}) + plat::pointsText(points, n));
}

void TRecord_Canvas::Circle(int x, int y, int radius) { log("Circle" + plat::intsText({x, y, radius})); }

void TRecord_Canvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    log("Arc" + plat::intsText({x1, y1, x2, y2, x3, y3, x4, y4}));
}

void TRecord_Canvas::Ellipse(int x1, int y1, int x2, int y2) { log("Ellipse" + plat::intsText({x1, y1, x2, y2})); }

void TRecord_Canvas::FillRect(const plat::TRect& r) { log("FillRect" + plat::intsText({r.Left, r.Top, r.Right, r.Bottom})); }

void TRecord_Canvas::StretchDraw(const plat::TRect& r, const plat::Bitmap&)
{
    log("StretchDraw" + plat::intsText({r.Left, r.Top, r.Right, r.Bottom}));
}

// Takes each line apart, finds its operation and calls the same method on the target, in log
// order, since later operations depend on the state set by earlier ones. A line with missing or
// unreadable arguments matches no branch and is passed over without stopping the replay.
void TRecord_Canvas::Replay(const std::vector<std::string>& lines, TZor_Canvas& target)
{
    auto penStyle = [](const std::string& s) {
        for (int i = 0; i < 7; ++i)
            if (s == kPenStyles[i])
                return static_cast<plat::TPenStyle>(i);
        // An unknown style name falls back to solid, so the line is still carried out.
        return plat::TPenStyle::psSolid;
    };
    auto brushStyle = [](const std::string& s) {
        for (int i = 0; i < 8; ++i)
            if (s == kBrushStyles[i])
                return static_cast<plat::TBrushStyle>(i);
        return plat::TBrushStyle::bsSolid;
    };
    for (const std::string& line : lines) {
        Tokens t = tokenize(line);
        if (!t.ok || t.items.empty())
            continue;
        // Item 0 is the operation, so the argument positions below start at 1.
        const std::string op = t.items[0];
        const std::vector<std::string>& a = t.items;
        // Integers at the given argument positions; false when one is not.
        auto ints = [&](std::initializer_list<std::size_t> at, std::vector<int>& out) {
            // One vector serves the whole chain of tests, so values left by an earlier test must
            // go first.
            out.clear();
            for (std::size_t i : at) {
                long long v = 0;
                if (i >= a.size() || !toInt(a[i], v))
                    return false;
                // Read as long long because a hexadecimal value can exceed int: $FF000000 is
                // 4278190080 and wraps to -16777216 here, with the same 32 bits.
                out.push_back(static_cast<int>(v));
            }
            return true;
        };
        // Reads all items from the given position to the end as x,y pairs, "3,-4" giving the point
        // (3, -4). One bad pair fails the whole list, so no shape is drawn with points missing.
        auto points = [&](std::size_t from, std::vector<plat::TPoint>& out) {
            for (std::size_t i = from; i < a.size(); ++i) {
                std::size_t comma = a[i].find(',');
                long long x = 0, y = 0;
                if (comma == std::string::npos || !toInt(a[i].substr(0, comma), x) || !toInt(a[i].substr(comma + 1), y))
                    return false;
                out.push_back({static_cast<int>(x), static_cast<int>(y)});
            }
            return true;
        };
        std::vector<int> v;
        double zoom = 0;
        // Operations with a text or style name check the exact number of items, as they read these
        // without ints. For purely numeric ones ints is enough: it fails on a missing position.
        if (op == "TextOut" && a.size() == 4 && ints({1, 2}, v))
            target.TextOut(v[0], v[1], a[3]);
        else if (op == "SetBkMode" && ints({1}, v))
            target.SetBkMode(v[0]);
        else if (op == "SetROP2" && ints({1}, v))
            target.SetROP2(v[0]);
        else if (op == "SetTextAlign" && ints({1}, v))
            target.SetTextAlign(static_cast<std::uint16_t>(v[0]));
        else if (op == "TextOutRotated" && a.size() == 7 && ints({1, 2, 5, 6}, v))
            target.TextOutRotated(v[0], v[1], a[3], a[4], v[2], v[3]);
        else if (op == "ApplyFontSetting" && a.size() == 6 && ints({2, 4, 5}, v) && logTextToReal(a[3], zoom)) {
            // The values in v follow the order of the positions asked for, not the positions
            // themselves: size from 2, colour from 4, style from 5. The zoom at 3 is a real and
            // was read separately.
            TFontSetting s;
            s.Name = a[1];
            s.Size = v[0];
            s.Zoom = zoom;
            s.Color = v[1];
            s.Style = static_cast<plat::TFontStyles>(v[2]);
            target.ApplyFontSetting(s);
        } else if ((op == "SetFont" || op == "SetFontDefaultCharset") && a.size() == 5 && ints({2, 3, 4}, v)) {
            if (op == "SetFont")
                target.SetFont(a[1], v[0], static_cast<plat::TColor>(v[1]), static_cast<plat::TFontStyles>(v[2]));
            else
                target.SetFontDefaultCharset(a[1], v[0], static_cast<plat::TColor>(v[1]),
                                             static_cast<plat::TFontStyles>(v[2]));
        } else if (op == "SetFontColor" && ints({1}, v))
            target.SetFontColor(static_cast<plat::TColor>(v[0]));
        else if (op == "SetFontName" && a.size() == 2)
            target.SetFontName(a[1]);
        else if (op == "SetFontSize" && ints({1}, v))
            target.SetFontSize(v[0]);
        else if (op == "SetFontStyle" && ints({1}, v))
            target.SetFontStyle(static_cast<plat::TFontStyles>(v[0]));
        else if (op == "SetGlyphSide" && ints({1}, v))
            target.SetGlyphSide(v[0] != 0);
        else if (op == "SetPen" && a.size() == 4 && ints({1, 3}, v))
            target.SetPen(v[0], penStyle(a[2]), static_cast<plat::TColor>(v[1]));
        else if (op == "SetPenWidth" && ints({1}, v))
            target.SetPenWidth(v[0]);
        else if (op == "SetPenColor" && ints({1}, v))
            target.SetPenColor(static_cast<plat::TColor>(v[0]));
        else if (op == "MoveTo" && ints({1, 2}, v))
            target.MoveTo(v[0], v[1]);
        else if (op == "LineTo" && ints({1, 2}, v))
            target.LineTo(v[0], v[1]);
        else if (op == "DrawLine" && ints({1, 2, 3, 4, 5}, v))
            target.DrawLine(v[0], v[1], v[2], v[3], static_cast<plat::TColor>(v[4]));
        else if (op == "DrawLineWidth" && ints({1, 2, 3, 4, 5, 6}, v))
            target.DrawLineWidth(v[0], v[1], v[2], v[3], static_cast<plat::TColor>(v[4]), v[5]);
        else if (op == "SetBrush" && a.size() == 3 && ints({2}, v))
            target.SetBrush(brushStyle(a[1]), static_cast<plat::TColor>(v[0]));
        else if (op == "SetBrushColor" && ints({1}, v))
            target.SetBrushColor(static_cast<plat::TColor>(v[0]));
        else if (op == "SetBrushStyle" && a.size() == 2)
            target.SetBrushStyle(brushStyle(a[1]));
        else if (op == "Rectangle" && ints({1, 2, 3, 4}, v))
            target.Rectangle(v[0], v[1], v[2], v[3]);
        else if (op == "Polygon") {
            std::vector<plat::TPoint> pts;
            // The pairs start right after the name. A line without pairs counts as valid and gives
            // an empty polygon.
            if (points(1, pts))
                target.Polygon(pts);
        } else if (op == "FillPathPolygon" && ints({1}, v)) {
            std::vector<plat::TPoint> pts;
            // Position 1 holds the count, so the pairs start at 2.
            if (points(2, pts))
                target.FillPathPolygon(pts, v[0]);
        } else if (op == "Circle" && ints({1, 2, 3}, v))
            target.Circle(v[0], v[1], v[2]);
        else if (op == "Arc" && ints({1, 2, 3, 4, 5, 6, 7, 8}, v))
            target.Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        else if (op == "Ellipse" && ints({1, 2, 3, 4}, v))
            target.Ellipse(v[0], v[1], v[2], v[3]);
        else if (op == "FillRect" && ints({1, 2, 3, 4}, v))
            target.FillRect({v[0], v[1], v[2], v[3]});
    }
}

// ------------------------------------------------ measuring

TMeasure_Canvas::TMeasure_Canvas(const plat::TextMeasurer& measurer, int kind, int pixelsPerInch)
    : TStateCanvas(kind, pixelsPerInch, &measurer)
{
}

plat::TRect TMeasure_Canvas::Bounds() const
{
    if (m_boxes.empty())
        return {};
    // Starts from the first box and not from an all-zero one, which would pull the origin into the
    // union. Boxes {5, 5, 10, 10} and {8, 2, 12, 6} give {5, 2, 12, 10}.
    plat::TRect r = m_boxes.front().Rect;
    for (const Box& b : m_boxes) {
        r.Left = std::min(r.Left, b.Rect.Left);
        r.Top = std::min(r.Top, b.Rect.Top);
        r.Right = std::max(r.Right, b.Rect.Right);
        r.Bottom = std::max(r.Bottom, b.Rect.Bottom);
    }
    return r;
}

// Boxes without width or height are dropped, so Bounds needs no special case for them. A rectangle
// from (5, 5) to (5, 9) leaves no box.
void TMeasure_Canvas::add(const char* op, plat::TRect r)
{
    if (r.Right > r.Left && r.Bottom > r.Top)
        m_boxes.push_back({op, r});
}

void TMeasure_Canvas::addLine(const char* op, plat::TPoint a, plat::TPoint b)
{
    // The pixels a pen of the current width covers (the end point included:
    // a box, not a pixel count).
    int w = std::max(1, m_pen.Width), lo = (w - 1) / 2, hi = w - lo;
    // A clear pen leaves no mark, so there is no box; the callers have already updated the pen
    // position.
    if (m_pen.Style == plat::TPenStyle::psClear)
        return;
    add(op, {std::min(a.X, b.X) - lo, std::min(a.Y, b.Y) - lo, std::max(a.X, b.X) + hi, std::max(a.Y, b.Y) + hi});
}

void TMeasure_Canvas::addPoints(const char* op, const std::vector<plat::TPoint>& points, std::size_t count)
{
    count = std::min(count, points.size());
    if (count == 0)
        return;
    // Right and bottom are excluded, hence the + 1: a single point gives a box of one pixel.
    plat::TRect r{points[0].X, points[0].Y, points[0].X + 1, points[0].Y + 1};
    // For a path this takes in the control points too. A Bezier curve stays within the hull of its
    // points, so the box holds the curve but may be larger. The pen width is not added.
    for (std::size_t i = 1; i < count; ++i) {
        r.Left = std::min(r.Left, points[i].X);
        r.Top = std::min(r.Top, points[i].Y);
        r.Right = std::max(r.Right, points[i].X + 1);
        r.Bottom = std::max(r.Bottom, points[i].Y + 1);
    }
    add(op, r);
}

void TMeasure_Canvas::TextOut(int x, int y, const std::string& text)
{
    // Called for an empty text as well, since textBox also sets the pen position. The base TextOut
    // must not be called in addition: with TA_UPDATECP the pen would move on twice.
    plat::TRect r = textBox(x, y, text);
    if (!text.empty())
        add("TextOut", r);
}

void TMeasure_Canvas::TextOutRotated(int x, int y, const std::string& face, const std::string& text, int height,
                                     int angle)
{
    if (text.empty())
        return;
    add("TextOutRotated", rotatedTextBox(x, y, face, text, height, angle));
}

void TMeasure_Canvas::LineTo(int x, int y)
{
    // The start has to be saved first, because the base call moves the pen to the end point.
    plat::TPoint from = m_penPos;
    TStateCanvas::LineTo(x, y);
    addLine("LineTo", from, {x, y});
}

void TMeasure_Canvas::DrawLine(int x1, int y1, int x2, int y2, plat::TColor colour)
{
    // Comes before addLine, which reads the pen width that this call sets to 1.
    TStateCanvas::DrawLine(x1, y1, x2, y2, colour);
    addLine("DrawLine", {x1, y1}, {x2, y2});
}

void TMeasure_Canvas::DrawLineWidth(int x1, int y1, int x2, int y2, plat::TColor colour, int width)
{
    // As in DrawLine, the new width has to be in the pen before addLine uses it.
    TStateCanvas::DrawLineWidth(x1, y1, x2, y2, colour, width);
    addLine("DrawLineWidth", {x1, y1}, {x2, y2});
}

// The box is that of the corners alone; the pen width is not added, and this holds for the closed
// shapes below too.
void TMeasure_Canvas::Rectangle(int x1, int y1, int x2, int y2) { add("Rectangle", boxOf(x1, y1, x2, y2)); }

void TMeasure_Canvas::Polygon(const std::vector<plat::TPoint>& points) { addPoints("Polygon", points, points.size()); }

void TMeasure_Canvas::FillPathPolygon(const std::vector<plat::TPoint>& points, int count)
{
    addPoints("FillPathPolygon", points, static_cast<std::size_t>(std::max(count, 0)));
}

// Circle(10, 10, 4) gives {6, 6, 14, 14}. A radius of 0 gives an empty box, which add drops.
void TMeasure_Canvas::Circle(int x, int y, int radius) { add("Circle", boxOf(x - radius, y - radius, x + radius, y + radius)); }

// Takes the box of the whole ellipse and ignores the two points that limit the arc, so a short arc
// is measured larger than it is.
void TMeasure_Canvas::Arc(int x1, int y1, int x2, int y2, int, int, int, int) { add("Arc", boxOf(x1, y1, x2, y2)); }

void TMeasure_Canvas::Ellipse(int x1, int y1, int x2, int y2) { add("Ellipse", boxOf(x1, y1, x2, y2)); }

void TMeasure_Canvas::FillRect(const plat::TRect& r) { add("FillRect", boxOf(r.Left, r.Top, r.Right, r.Bottom)); }

// Only the target rectangle counts; the picture is stretched to it, so its own size does not
// matter.
void TMeasure_Canvas::StretchDraw(const plat::TRect& r, const plat::Bitmap&)
{
    add("StretchDraw", boxOf(r.Left, r.Top, r.Right, r.Bottom));
}
