// Score symbols, fingerings and formatted text events: one character of
// the symbol faces per code, with the few codes that are shapes (the
// register figures, the grey bar, arrows, waves, brackets) or texts
// (dynamics) drawn here.

#include "render/u_ScoreBase.h"

#include <string>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_SVG.h"
#include "glyphmill/u_GraficLibrary.h"
#include "layout/layout_math.h"
#include "render/u_BeamGlyphs_internal.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_StrCounter.h"
#include "layout/u_NoteFont.h"

using beamglyphs::drawnValue;
using beamglyphs::R;
using beamglyphs::T;
using layoutmath::add;
using layoutmath::roundReal;
using layoutmath::sub;
using layoutmath::truncReal;

namespace {

// The character of a symbol code as text of the faces (Windows-1252).
std::string glyphText(std::uint8_t code) { return AnsiToUtf8(std::string(1, static_cast<char>(code))); }

// The cue size of the music face: round(Size x zoom factor x 0.7).
int cueSize() { return roundReal(MusicFontSetting.Size * MusicFontSetting.Zoom * 0.7); }

// A filled four-sided arrow head with its tip at (x, y).
void arrowHead(TZor_Canvas& c, int x, int y, bool pointingDown, double zs, plat::TColor colour)
{
    c.SetBrush(plat::TBrushStyle::bsSolid, colour);
    const int a = T(10, zs), b = T(20, zs), d = T(18, zs);
    const int s = pointingDown ? -1 : 1;
    c.Polygon({{x, y}, {add(x, a), add(y, s * b)}, {x, add(y, s * d)}, {sub(x, a), add(y, s * b)}, {x, y}});
    c.SetBrushStyle(plat::TBrushStyle::bsClear);
}

// A run of wave characters "v" along a rotated baseline.
void wave(TZor_Canvas& c, int x, int y, int count, int angle, bool divide, const TFontSetting& font, bool small,
          double zs, plat::TColor colour)
{
    c.SetFontColor(colour);
    const int w = R(17, zs);
    if (w <= 0)
        return;
    const int n = divide ? count / w : roundReal(static_cast<double>(count) / w);
    if (n <= 0)
        return;
    // TextOutRotated takes a height in device units, and the face's Size is
    // one already (its zoom factor only turns it into points): the cue
    // height is 0.7 of it. cueSize() is a point size for SetFontSize and
    // holds the 96 / pixels-per-inch factor, which would shrink the wave a
    // second time on a printer or PDF page.
    const int height = small ? roundReal(font.Size * 0.7) : font.Size;
    c.TextOutRotated(x, y, font.Name, std::string(static_cast<std::size_t>(n), 'v'), height, angle);
}

struct TDynamicText {
    const char* Text;
    int Dx, Dy;
};

// Codes 139 to 147.
constexpr TDynamicText Dynamics[] = {{"ppp", 16, 14}, {"pp", 16, 14}, {"p", 16, 14}, {"mp", 10, 14}, {"mf", 10, 14},
                                     {"f", 21, 13},   {"ff", 21, 14}, {"fff", 21, 14}, {"sf", 13, 14}};

} // namespace

void TScoreBase::DrawSymbolGlyph(TZor_Canvas& c, const TGraficCharCounter& symbol, const TFontSetting& font, int x0,
                                 int y0, double zoom, bool small, plat::TColor colour)
{
    c.ApplyFontSetting(font);
    const double z = zoom;
    double zs = z;
    if (small) {
        c.SetFontSize(cueSize());
        zs = z * 0.7;
    }
    c.SetBrushStyle(plat::TBrushStyle::bsSolid);
    c.SetBkMode(plat::TRANSPARENT);
    const int y = add(y0, T(drawnValue(symbol.yPos), zs));
    const int x = add(x0, T(drawnValue(symbol.xDelta), z));
    const std::int32_t length = drawnValue(symbol.LengthT);
    const plat::TColor col = symbol.Selected ? MarkedColour : colour;
    c.SetPenColor(col);
    c.SetFontColor(col);
    c.SetPenWidth(R(1, z));
    const std::uint8_t code = symbol.Char;
    auto at = [&](int px, int py) { c.TextOut(px, py, glyphText(code)); };
    auto pt = [&](int bx, int by, double dx, double dy) { return plat::TPoint{add(bx, R(dx, z)), add(by, R(dy, z))}; };
    auto disc = [&](int cx, int cy) { c.Circle(cx, cy, R(6.25, z)); };

    switch (code) {
    case 32: {
        c.TextOut(x, y, "q");
        const int v = symbol.Val2;
        if (v < 112)
            break;
        if (v <= 127 && (v % 2) == 1)
            c.TextOut(x, y, "r");
        if (v >= 120) {
            c.TextOut(sub(x, R(16, zs)), add(y, R(19, zs)), "r");
            c.TextOut(add(x, R(16, zs)), add(y, R(19, zs)), "r");
        }
        if ((v >= 116 && v <= 119) || (v >= 124 && v <= 127))
            c.TextOut(x, add(y, R(19, zs)), "r");
        if (v == 114 || v == 115 || v == 118 || v == 119 || v == 122 || v == 123 || v == 126 || v == 127)
            c.TextOut(x, add(y, R(38, zs)), "r");
        break;
    }
    case 74:
        c.SetTextAlign(plat::TA_CENTER | plat::TA_BASELINE);
        at(x, y);
        break;
    case 84:
    case 85:
        c.SetFontSize(roundReal(zs * drawnValue(symbol.Data) * font.Zoom));
        break;
    case 100:
    case 101:
        // A segno or coda at a bar start stands right-aligned before it.
        c.SetTextAlign(plat::TA_RIGHT | plat::TA_BASELINE);
        at(x, y);
        break;
    case 110:
    case 111:
    case 240:
        at(add(x, T(22, z)), sub(y, T(9, zs)));
        break;
    case 113:
        c.Polygon({{x, y}, pt(x, y, 10, 0), pt(x, y, 40, -40), pt(x, y, 30, -40)});
        disc(add(x, R(4, z)), sub(y, R(30, z)));
        disc(add(x, R(36, z)), sub(y, R(10, z)));
        break;
    case 114: {
        const int d = sub(x, R(39, z));
        c.Polygon({{d, y}, pt(d, y, 10, 0), pt(d, y, 30, -26.6), pt(d, y, 30, -40)});
        disc(add(d, R(4, z)), sub(y, R(30, z)));
        const int d2 = add(d, R(20, z));
        c.Polygon({{d2, y}, pt(d2, y, 10, 0), pt(d2, y, 10, -13.2)});
        break;
    }
    case 115:
        c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
        at(x, y);
        break;
    case 154:
        c.Polygon({pt(x, y, 0, -26.6), pt(x, y, 10, -40), pt(x, y, 0, -40)});
        c.Polygon({{x, y}, pt(x, y, 30, -40), pt(x, y, 20, -40), pt(x, y, 0, -13.2)});
        disc(add(x, R(26, z)), sub(y, R(10, z)));
        break;
    case 155:
        c.SetPenColor(symbol.Selected ? MarkedColour : 0xC0C0C0);
        c.SetBrush(plat::TBrushStyle::bsSolid, 0xC0C0C0);
        c.Rectangle(x, y, add(x, R(length, zs)), add(y, R(20, zs)));
        break;
    case 157:
    case 158:
        c.SetFontName(MusicFontSetting.Name);
        c.SetFontSize(roundReal(c.GetFontSize() * 0.7));
        c.TextOut(sub(x, T(45, zs)), add(y0, T(code == 157 ? 60 : 55, zs)), code == 157 ? "=" : "<");
        break;
    case 159:
        break;
    case 161:
    case 162:
        at(sub(x, T(13, z)), add(y, T(18, zs)));
        break;
    case 180:
    case 181:
    case 182:
    case 183: {
        const int len = T(length, zs);
        if (code == 180 || code == 182) {
            c.MoveTo(x, y);
            c.LineTo(x, add(y, len));
        }
        if (code == 180 || code == 181)
            arrowHead(c, x, add(y, len), length >= 1, zs, col);
        if (code == 181 || code == 183) {
            if (length < 1)
                wave(c, add(x, T(6, z)), y, -len, 90, code == 183, font, small, zs, col);
            else
                wave(c, sub(x, T(4, z)), y, len, 270, code == 183, font, small, zs, col);
        }
        break;
    }
    case 184:
    case 185: {
        const int w = code == 184 ? T(10, z) : -T(10, z);
        const int y2 = add(y, T(length, zs));
        c.MoveTo(add(x, w), y);
        c.LineTo(x, y);
        c.LineTo(x, y2);
        c.LineTo(add(x, w), y2);
        break;
    }
    default:
        if (code >= 139 && code <= 147) {
            const TDynamicText& d = Dynamics[code - 139];
            c.ApplyFontSetting(MusicFontSetting);
            if (small)
                c.SetFontSize(cueSize());
            c.SetFontColor(col);
            c.TextOut(add(x, T(d.Dx, z)), sub(y, T(d.Dy, zs)), d.Text);
        } else {
            at(x, y);
        }
        break;
    }
}

void TScoreBase::DrawFingeringSymbol(TZor_Canvas& c, const TGraficCharCounter& symbol, const std::string& fontName,
                                     plat::TFontStyles style, int size, int x0, int y0, double zoom, bool small,
                                     plat::TColor colour)
{
    const int code = symbol.Char;
    const bool circled = code >= 163 && code <= 172;
    const bool signs = code >= 210 && code <= 219;
    const bool digits = code >= 225 && code <= 234;
    if (!circled && !signs && !digits)
        return;
    const double zs = small ? zoom * 0.7 : zoom;
    const int x = add(x0, T(drawnValue(symbol.xDelta), zoom));
    const int y = add(y0, T(drawnValue(symbol.yPos), zs));
    const plat::TColor col = symbol.Selected ? MarkedColour : colour;
    // SetFont turns a size at screen resolution into the target's points
    // (96 / pixels per inch), so the sizes go to it unscaled: the faces'
    // zoom factor is that same ratio, and applying both would shrink the
    // fingering 6.25 times on a 600-dpi page.
    if (circled) {
        c.SetFont("Orv6 Symbole", roundReal(size * zs), col, 0);
        c.TextOut(x, y, "?");
    }
    static constexpr char Signs[] = {'+', 'O', 'S', 'R', 'L', 'p', 'i', 'm', 'a', 'q'};
    const char ch = circled ? static_cast<char>(code - 115) : signs ? Signs[code - 210] : static_cast<char>('0' + code - 225);
    c.SetFont(fontName, roundReal(size * zs), col, style);
    c.SetBkMode(plat::TRANSPARENT);
    c.TextOut(x, y, std::string(1, ch));
}

void TScoreBase::DrawTextEvent(TZor_Canvas& c, const TStrCounter& text, int x, int y, double zoom, double fontZoom,
                               plat::TColor colour)
{
    if (text.Macro && !text.Macro->Empty()) {
        text.Macro->DrawItemsOnZorCanvas(c, x, y, fontZoom, text.Marked);
        return;
    }
    const TDecodedText d = DecodeTextCode(text.Text);
    const plat::TFontStyles style = DecodedTextStyle(d);
    const plat::TColor col = text.Marked ? MarkedColour : colour;
    c.SetFontDefaultCharset(d.FontName, truncReal(fontZoom * d.Size * 5), col, style);
    const int align = d.Alignment == 0 ? 24 : d.Alignment == 1 ? 30 : 26;
    c.SetTextAlign(static_cast<std::uint16_t>(align));
    if (d.Framed) {
        const int w = c.TextWidth(d.Text);
        const int pad = truncReal(zoom * d.Size);
        int left = sub(x, pad);
        if (d.Alignment == 1)
            left = sub(sub(x, w / 2), pad);
        else if (d.Alignment != 0)
            left = sub(sub(x, w), pad);
        DrawRectFrame(c, left, sub(y, truncReal(fontZoom * d.Size * 6)), roundReal(fontZoom),
                      add(w, truncReal(fontZoom * d.Size * 2)), truncReal(fontZoom * d.Size * 7), colour);
    }
    c.TextOut(x, y, d.Text);
}
