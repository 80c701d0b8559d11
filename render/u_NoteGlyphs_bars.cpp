// Bar lines, the bar symbols drawn at a bar line (repeats, end and double
// bars, voltas, multi-bar rests, break markers) and framed texts.
#include "render/u_NoteGlyphs.h"

#include "Zor_Lib/zor_SVG.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"
#include "render/u_BeamGlyphs_internal.h"

using beamglyphs::R;
using beamglyphs::T;

namespace {

// The repeat dots of codes 126 and 127 at xd, a second pair on the lower
// staff of a two-staff kind.
void drawRepeatDots(TZor_Canvas& c, int xd, int y, int staffGap, int staffKind, int lineCount, double zs,
                    plat::TColor colour, bool small)
{
    beamglyphs::applyFace(c, SymbolFontSetting, small);
    c.SetFontColor(colour);
    int yd = y + T(56, zs);
    // On staff kind 11 the dots move with the line count, and lineCount / 2 is an integer
    // division. At zs 1, six lines give 125 - 115 = 10, so the dots stand at y + 66; four lines
    // give 75 - 90 = -15, so y + 41.
    if (staffKind == 11 && lineCount > 0)
        yd += T(25 * (lineCount - 1), zs) - T(25 * (lineCount / 2) + 40, zs);
    c.TextOut(xd, yd, "~");
    if (staffKind == 1) {
        // staffGap is added unscaled, here and below, so it must already be in device units.
        c.TextOut(xd, yd + staffGap - T(80, zs), "~");
    } else if (staffKind == 9 || staffKind == 10 || staffKind == 15) {
        static constexpr int kLowerDy[4] = {-40, -15, 10, 35};   // 1-2, 3-4, 5-6, 7-8 lines
        // The check keeps the index within the four entries: five lines give (5 - 1) / 2 = 2,
        // hence 10, while nine would read past the end. Outside 1 to 8 the lower staff gets no
        // dots.
        if (lineCount >= 1 && lineCount <= 8)
            c.TextOut(xd, yd + staffGap + T(kLowerDy[(lineCount - 1) / 2], zs), "~");
    }
}

} // namespace

void DrawBarLine(TZor_Canvas& c, int x, int yTop, int yBottom, plat::TColor colour, int width, double /*zoom*/)
{
    c.SetPenColor(colour);
    // The width is already in device units. A width that rounds to 0 at a small zoom takes the
    // other branch, so the bar line never vanishes.
    if (width > 1) {
        c.SetBrush(plat::TBrushStyle::bsSolid, colour);
        c.SetPenWidth(0);
        c.Rectangle(x, yTop, x + width, yBottom);
    } else {
        c.SetPenWidth(1);
        c.MoveTo(x + 1, yTop);
        c.LineTo(x + 1, yBottom);
    }
}

void DrawBarSymbol(TZor_Canvas& c, int x, int y, int voltaLength, int voltaOffset, int staffGap, int code,
                   int staffKind, plat::TColor colour, double zoom, int yTop, int yBottom, int lineCount,
                   const std::string& fontName, bool small)
{
    const double z = zoom;
    const double zs = small ? 0.7 * zoom : zoom;
    c.SetBrush(plat::TBrushStyle::bsSolid, colour);
    c.SetPen(0, plat::TPenStyle::psSolid, colour);
    // The thick bar of both repeats and the end bar is filled with the brush and pen just set,
    // before the switch adds the thin line and dots. At zoom 2, code 126 has the thick bar from x
    // to x + 22, the thin line from x + 40 and the dots at x + 58; code 127 puts line and dots
    // left of x.
    if (code == 126 || code == 127 || code == 131)
        c.Rectangle(x, yTop - T(1, z), x + T(11, z), yBottom + T(1, z));
    c.SetBkMode(plat::TRANSPARENT);
    c.SetTextAlign(plat::TA_BASELINE);
    const int barWidth = R(BarLineWidth, z);
    // Volta brackets: a hook down at the start, the line, for the end a hook
    // down at its end; all in the staff-line width.
    const int v = y + voltaOffset;
    // Replaces the zero-width pen set for the thick bar; each volta case must call it before its
    // first line.
    auto voltaPen = [&]() { c.SetPen(R(StaffLineWidth, zs), plat::TPenStyle::psSolid, colour); };
    switch (code) {
    case 126:
        DrawBarLine(c, x + T(20, z), yTop, yBottom, colour, barWidth, z);
        drawRepeatDots(c, x + T(29, z), y, staffGap, staffKind, lineCount, zs, colour, small);
        break;
    case 127:
        DrawBarLine(c, x - T(13, z), yTop, yBottom, colour, barWidth, z);
        drawRepeatDots(c, x - T(28, z), y, staffGap, staffKind, lineCount, zs, colour, small);
        break;
    // Draws a single line, 13 units left of x; the line at x itself is not drawn here.
    case 130: DrawBarLine(c, x - T(13, z), yTop, yBottom, colour, barWidth, z); break;
    case 131: DrawBarLine(c, x - T(13, z), yTop, yBottom, colour, R(BarLineWidth, zs), z); break;
    case 153:
        DrawBarLine(c, x - T(13, z), yTop, yBottom, colour, barWidth, z);
        c.ApplyFontSetting(SymbolFontSetting);
        c.SetFontColor(colour);
        // Reads back the size that the font setting has just applied, so it must follow that call.
        // A positive exact point size is reduced by the same factor, to keep both in step.
        c.SetFontSize(layoutmath::roundReal(c.GetFontSize() * 0.9));
        if (const double exact = FontSettingExactPoints(SymbolFontSetting); exact > 0)
            c.SetFontExactPoints(exact * 0.9);
        c.SetBkMode(plat::TRANSPARENT);
        // The "D.C." ends 28 units before the mark, right-aligned as the
        // navigation texts are at their place, so it stands clear of the
        // bar line.
        c.SetTextAlign(plat::TA_RIGHT | plat::TA_BASELINE);
        c.TextOut(x - T(28, z), y + T(75, z), "c");
        // Drops the right alignment, which would otherwise stay on the canvas after the call.
        c.SetTextAlign(plat::TA_BASELINE);
        break;
    case 110: case 111:
        // The multi-bar rest sign of the symbol face.
        beamglyphs::applyFace(c, SymbolFontSetting, small);
        c.SetFontColor(colour);
        // For this sign voltaOffset is simply its height relative to y.
        c.TextOut(x, y + voltaOffset, "o");
        break;
    case 132: case 133: case 134: {
        int xv = x, length = voltaLength;
        // Start and length change together, so the right end stays put: at zoom 1, x 100 and
        // length 200 give a line from 108 to 300.
        if (code != 132) {
            xv += R(8, z);
            length -= R(8, z);
        }
        voltaPen();
        c.MoveTo(xv, v + T(50, zs));
        c.LineTo(xv, v);
        c.LineTo(xv + length, v);
        if (code != 134) {
            c.SetFontDefaultCharset(fontName, R(30, zs), colour, plat::fsBold);
            c.SetTextAlign(plat::TA_BASELINE);
            c.TextOut(xv + T(10, z), v + T(38, zs), code == 132 ? "1." : "2.");
        }
        break;
    }
    case 135:
        voltaPen();
        c.MoveTo(x, v);
        c.LineTo(x + voltaLength, v);
        break;
    case 136:
        voltaPen();
        c.MoveTo(x, v);
        c.LineTo(x + voltaLength, v);
        c.LineTo(x + voltaLength, v + T(50, zs));
        break;
    case 160: case 242:
        // The line-break marker: a silver box with the return arrow.
        c.SetPenColor(plat::clRed);
        c.SetBrushColor(plat::clSilver);
        c.Polygon({{x, y - T(63, z)}, {x, y - T(21, z)}, {x + T(42, z), y - T(21, z)},
                   {x + T(42, z), y - T(63, z)}});
        c.SetPenColor(plat::clBlack);
        c.SetBrushColor(plat::clBlack);
        // The arrow takes the cue size whatever small says, and the box scales with the zoom
        // alone.
        beamglyphs::applyFace(c, SymbolFontSetting, true);
        c.SetBkMode(plat::TRANSPARENT);
        c.TextOut(x, y - T(20, z), " ");
        break;
    default: break;
    }
}

void DrawFramedText(TZor_Canvas& c, int x, int y, const std::string& text, const std::string& fontName, int size,
                    int style, plat::TColor colour, double zoom, int align)
{
    // Bit 8 only asks for the frame and is masked out of the font style: style 9 sets font style 1
    // and draws a frame.
    c.SetFontDefaultCharset(fontName, size, colour, static_cast<plat::TFontStyles>(style & ~8 & 0xFF));
    c.SetTextAlign(static_cast<std::uint16_t>((align | plat::TA_BASELINE) & 0xFFFF));
    c.SetBkMode(plat::TRANSPARENT);
    c.SetBrushStyle(plat::TBrushStyle::bsSolid);
    // Measured only after the font is set, since the frame's width depends on it.
    const int w = c.TextWidth(text);
    int pen = R(StaffLineWidth, zoom);
    if (pen <= 1)
        pen = 1;
    if (style & 8) {
        // The frame starts 6 units before the text and is 13 wider. Right-aligned at x 100, zoom 1
        // and text width 40, it runs from 54 to 107 round text from 60 to 100.
        const int left = align == 0 ? x - T(6, zoom)
                         : align == 2 ? x - w - T(6, zoom)
                                      : x - w / 2 - T(6, zoom);
        // The vertical measures scale with the font size, not the zoom: size 10 puts the top 13
        // above the baseline and the bottom 4 below it.
        DrawRectFrame(c, left, y - T(1.3, size), pen, w + T(13, zoom), T(1.7, size), colour);
    }
    c.TextOut(x, y, text);
}
