/*
 * Prepares fonts and measurements for drawing notation. The music-font settings are globals
 * reached through one table, so filling and resetting them run over the same rows and affect all
 * their readers at once. Symbol text takes another path: it is decoded, its font is put on the
 * canvas, and then it is measured there, so the canvas font stays changed afterwards. The step
 * helpers are plain arithmetic and touch no shared state.
 */
#include "layout/u_NoteFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_NotationTables.h"
#include "model/u_StrCounter.h"

TFontSetting MusicFontSetting;
TFontSetting SymbolFontSetting;
TFontSetting ChordFontSetting;
TFontSetting NotenFontSetting;

namespace {

// Holds a pointer, not a copy, so that the loops over the table write to the global settings
// themselves. A further setting needs a row in the table to be filled and reset.
struct FaceOf {
    TFontSetting* setting;
    const char* face;
};
// The settings in their order, with their faces.
const FaceOf kFaces[] = {
    {&MusicFontSetting, "Orv6"},
    {&SymbolFontSetting, "Orv6 Symbole"},
    {&ChordFontSetting, "Orv5a Chords"},
    {&NotenFontSetting, "Orv6 Noten"},
};

// Uses the checked helpers because a bare cast of a double outside the int range is undefined in
// C++.
int truncToInt(double v) { return zor::checkedCast<int>(zor::checkedTrunc(v)); }

} // namespace

void InitNoteFontMetrics(int baseSize, int tabSize, int pixelsPerInch, double zoom)
{
    const double factor = 96.0 / (pixelsPerInch > 0 ? pixelsPerInch : 96);
    for (const FaceOf& f : kFaces) {
        TFontSetting& s = *f.setting;
        s.ColBack = 0xFFFFFF;
        s.Color = 0;
        s.Name = f.face;
        s.Grad = 0;
        // Size loses the fraction and ExactSize keeps it: base size 43 at zoom 1.5 gives 64 and
        // 64.5.
        s.Size = truncToInt(baseSize * zoom);
        s.ExactSize = baseSize * zoom;
        s.SizeTab = truncToInt(zoom * tabSize);
        s.Style = 0;
        s.Zoom = factor;
    }
}

void ResetNoteFontSettings()
{
    for (const FaceOf& f : kFaces)
        *f.setting = TFontSetting{};
}

bool TextContains(std::string_view text, std::string_view part)
{
    // The test for an empty part is needed because find reports an empty string at position 0,
    // which would count as a hit.
    return !text.empty() && !part.empty() && text.find(part) != std::string_view::npos;
}

bool IsLineBreakText(std::string_view text)
{
    // A carriage return followed by a line feed has two characters and gives false.
    return text.size() == 1 && (text[0] == '\t' || text[0] == '\n' || text[0] == '\r');
}

// Replaces just 0; a negative width goes to the canvas as it is.
void SetPenWidthAtLeastOne(TZor_Canvas& c, int width) { c.SetPenWidth(width == 0 ? 1 : width); }

std::string EncodeFontText(std::string_view text, int alignment, int /*reservedCode*/, bool bold, bool italic,
                           bool underline, bool frame, int size, std::string_view fontName)
{
    return MakeFontCodedText(text, alignment, bold, italic, underline, frame, size, fontName);
}

TFontSetting LoadFreeTextFontDefaults()
{
    TFontSetting s;
    s.Name = "Arial";
    s.Size = 48;
    s.Color = 0;
    s.Adjust = 0;
    s.Style = 0;
    s.Frame = false;
    // Without a settings store the values assigned above are the result, so they have to agree
    // with the fallbacks passed to the getters below.
    if (!MainSettings)
        return s;
    TConfigFile& c = *MainSettings;
    s.Name = c.GetString(3080, "Arial");
    s.Color = c.GetInteger(3087, 0);
    s.Size = c.GetInteger(3081, 48);
    // Adjust is a byte, so the stored number is limited before the cast: 300 becomes 255 instead
    // of wrapping to 44.
    s.Adjust = static_cast<std::uint8_t>(std::clamp(c.GetInteger(3086, 0), 0, 255));
    if (c.GetBoolean(3082, false))
        s.Style |= plat::fsBold;
    if (c.GetBoolean(3083, false))
        s.Style |= plat::fsItalic;
    if (c.GetBoolean(3084, false))
        s.Style |= plat::fsUnderline;
    s.Frame = c.GetBoolean(3085, false);
    return s;
}

plat::TRect TextRectCentred(TZor_Canvas& c, const std::string& text)
{
    const int w = c.TextWidth(text);
    // The half width is an integer division: a width of 7 gives Left -3 and Right 7, so the text
    // really ends at Left + Right = 4.
    return {-(w / 2), 0, w, c.TextHeight(text)};
}

plat::TFontStyles DecodedTextStyle(const TDecodedText& d)
{
    plat::TFontStyles style = 0;
    if (d.Bold)
        style |= plat::fsBold;
    if (d.Italic)
        style |= plat::fsItalic;
    if (d.Underlined)
        style |= plat::fsUnderline;
    return style;
}

plat::TRect DrawSymbolText(TZor_Canvas& c, const std::string& encoded, double zoom)
{
    const TDecodedText d = DecodeTextCode(encoded);
    c.SetFontName(d.FontName);
    c.SetFontStyle(DecodedTextStyle(d));
    const int ppi = c.GetFontPixelsPerInch() > 0 ? c.GetFontPixelsPerInch() : 96;
    // Truncates the zoomed size first and rounds after the resolution step: size 12 at zoom 1.5
    // gives 90, which stays 90 at 96 pixels per inch and becomes 45 at 192. The font must be
    // complete before the two measurements below.
    c.SetFontSize(RoundHalfEven(truncToInt(d.Size * 5 * zoom) * 96.0 / ppi));
    const int h = c.TextHeight(d.Text);
    const int w = c.TextWidth(d.Text);
    plat::TRect r{0, -RoundHalfEven(h * 0.8), w, h};
    if (d.Alignment == 1)
        r.Left = -(w / 2);
    else if (d.Alignment == 2)
        r.Left = -w;
    // Only the first letter decides. With h = 50 the low box has Bottom 16 and Top -13, from 16 x
    // 0.8 = 12.8 rounded.
    if (d.FontName == "Orv6" && !d.Text.empty() && std::string_view("fmpsz").find(d.Text[0]) != std::string_view::npos) {
        r.Bottom = h / 3;
        r.Top = -RoundHalfEven((h / 3) * 0.8);
    }
    return r;
}

std::int32_t ClampStepToStaff(std::int32_t step, int direction, std::int32_t staffKind, std::int32_t above,
                              std::int32_t below)
{
    // 64-bit sums keep extreme offsets from overflowing. With a reference step of 30, above = 4
    // and direction 2, step 40 becomes 34.
    const std::int64_t r = ReferenceStepOfStaffKind(staffKind);
    const std::int64_t v = direction == 2 || direction == 4 ? std::min<std::int64_t>(step, r + above)
                                                            : std::max<std::int64_t>(step, r - below);
    return v < 0 || v > 255 ? step : static_cast<std::int32_t>(v);
}

double SmallestStepGap(std::int32_t a, std::int32_t b, int first, int count, const std::int32_t (&values)[16])
{
    // Starts from a - b, so a count of 1 or less returns that gap. For a = 40, b = 30, first = 0,
    // count = 3 and values 32, 35, 37 the gap falls from 10 to 3 and then 2.
    std::int64_t gap = std::max<std::int64_t>(std::int64_t(a) - b, 0);
    // Pairs of neighbouring positions i and i + 1 (1-based) for i from
    // first + 1 to first + count - 1: the count values from position first + 1.
    for (int i = zor::checkedAdd(first, 1); i <= zor::checkedAdd(first, count - 1); ++i) {
        // Checked before the array is touched; i = 0 is refused too because the line below reads
        // values[i - 1].
        if (i < 1 || i >= 16)
            zor::throwIndex(static_cast<std::size_t>(i < 0 ? 0 : i), 16);
        const std::int64_t d = std::llabs(std::int64_t(values[i]) - values[i - 1]);
        gap = std::min(gap, d);
    }
    return gap == 0 ? 1.0 : static_cast<double>(gap);
}

TRestSteps RestStepsInBeam(int noteValueCode, std::int32_t staffKind)
{
    // A code above 13 moves Highest by 2 except in the {18, 25} group: kind 0 gives {32, 37} for
    // code 13 and {30, 37} for code 14. Highest carries the smaller number.
    const bool shortValue = noteValueCode > 13;
    switch (staffKind) {
    case 0:
    case 3:
    case 4:
    case 8:
    case 9:
    case 11:
    case 12:
    case 15: return {shortValue ? 30 : 32, 37};
    case 2:
    case 5:
    case 10: return {18, 25};
    case 6: return {shortValue ? 24 : 26, 31};
    default: return {shortValue ? 22 : 24, 29};
    }
}

void DrawControlPointMarker(TZor_Canvas& c, plat::TPoint p)
{
    c.Rectangle(zor::checkedAdd(p.X, -4), zor::checkedAdd(p.Y, -4), zor::checkedAdd(p.X, 4), zor::checkedAdd(p.Y, 4));
}
