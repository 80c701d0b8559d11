/*
 * Stores font settings in a binary and a tagged text form, turns style bits into text, and puts
 * settings on a font or canvas. The two binary functions must keep the same field order, and the
 * text reader relies on defaults for the keys that the writer leaves out. Sizes go through
 * RoundHalfEven on their way to the font: FontSettingPoints scales them by the zoom,
 * ScreenSizeForPpi by the resolution. FontSettingExactPoints adds a fractional size where one is
 * valid.
 */
#include "Zor_Lib/Zor_tool.h"

#include <algorithm>
#include <cmath>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_Strings.h"

namespace {

// The index is the bit number of the style, so the order must follow the bits. The commas are part
// of the output.
constexpr const char* kStyleNames[] = {"fsBold,", "fsItalic,", "fsUnderline,", "fsStrikeOut,"};
constexpr const char* kStyleLetters[] = {"B,", "I,", "U,", "S"};

void applyFont(plat::Canvas& c, const std::string& face, int points, plat::TColor colour, plat::TFontStyles style,
               int charset)
{
    c.Font.Color = colour;
    c.Font.Name = face;
    c.Font.SetSize(points);
    c.Font.Style = style;
    c.Font.Charset = charset;
}

} // namespace

// The value must fit an int after rounding, since the cast has no range check.
int RoundHalfEven(double v)
{
    double r = std::nearbyint(v);   // the default rounding mode: to nearest, ties to even
    // Handles ties without relying on the current rounding mode. Half of a tie ends in .25 or .75
    // and is no tie itself: 2.5 becomes 1.25, then 1, then 2, while 3.5 becomes 1.75, then 2, then
    // 4.
    if (std::fabs(v - std::trunc(v)) == 0.5)
        r = 2.0 * std::nearbyint(v / 2.0);
    return static_cast<int>(r);
}

// The values carry no keys or lengths of their own, so adding, dropping or moving a field here
// means the same change in ReadFontSetting.
void WriteFontSetting(TWriter& w, const TFontSetting& s)
{
    w.WriteString(s.Name);
    w.WriteI32(s.ColBack);
    w.WriteI32(s.Color);
    w.WriteI32(s.Grad);
    w.WriteI32(s.Size);
    w.WriteU8(s.Style);
    w.WriteI32(s.SizeTab);
    w.WriteU8(s.Frame ? 1 : 0);
    w.WriteU8(s.Adjust);
}

void ReadFontSetting(TReader& r, TFontSetting& s)
{
    // Reading into a copy keeps s whole if the reader throws midway, and carries over the fields
    // that aren't in the stream.
    TFontSetting t = s;
    t.Name = r.ReadString();
    t.ColBack = r.ReadI32();
    t.Color = r.ReadI32();
    t.Grad = r.ReadI32();
    t.Size = r.ReadI32();
    // Only the four known style bits are kept: a stored 0x1F becomes 0x0F.
    t.Style = r.ReadU8() & 15;
    t.SizeTab = r.ReadI32();
    t.Frame = r.ReadU8() != 0;
    t.Adjust = r.ReadU8();
    s = std::move(t);
}

void WriteFontSettingText(std::vector<std::string>& lines, const std::string& indent, const TFontSetting& s)
{
    // A fresh record supplies the default values. Changing a default changes what older texts
    // mean, because ReadFontSettingText fills omitted keys from the current defaults.
    const TFontSetting d;
    lines.push_back(indent + "<Font>");
    lines.push_back(indent + " Name=" + QuoteText(s.Name));
    if (s.ColBack != d.ColBack)
        lines.push_back(indent + " ColBack=" + std::to_string(s.ColBack));
    if (s.Color != d.Color)
        lines.push_back(indent + " Color=" + std::to_string(s.Color));
    if (s.Frame)
        lines.push_back(indent + " Frame=TRUE");
    if (s.Grad != d.Grad)
        lines.push_back(indent + " Grad=" + std::to_string(s.Grad));
    if (s.Size != d.Size)
        lines.push_back(indent + " Size=" + std::to_string(s.Size));
    if (s.SizeTab != d.SizeTab)
        lines.push_back(indent + " SizeTab=" + std::to_string(s.SizeTab));
    if (s.Style != 0)
        lines.push_back(indent + " Style=" + FontStyleNames(s.Style));
    if (s.Adjust != d.Adjust)
        lines.push_back(indent + " Adjust=" + std::to_string(s.Adjust));
    lines.push_back(indent + "</Font>");
}

// When a number raises an error, s has already been reset and perhaps partly filled, while
// lineIndex still has its old value.
void ReadFontSettingText(const std::vector<std::string>& lines, int& lineIndex, const std::string& endTag,
                         TFontSetting& s)
{
    s = TFontSetting();
    const int n = static_cast<int>(lines.size());
    int i = lineIndex;
    while (i + 1 < n) {
        ++i;
        const std::string& line = lines[static_cast<std::size_t>(i)];
        // The end tag is tested before the keys, so nothing on that line is taken as a value.
        if (line.find(endTag) != std::string::npos)
            break;
        if (ContainsText(line, " Name="))
            s.Name = ReadTextAfterKey(line, " Name=");
        if (ContainsText(line, " ColBack="))
            s.ColBack = ReadIntAfterKey(line, " ColBack=");
        if (ContainsText(line, " Color="))
            s.Color = ReadIntAfterKey(line, " Color=");
        if (ContainsText(line, " Grad="))
            s.Grad = ReadIntAfterKey(line, " Grad=");
        // The equals sign in the key keeps " Size=" from also matching a " SizeTab=" line.
        if (ContainsText(line, " Size="))
            s.Size = ReadIntAfterKey(line, " Size=");
        if (ContainsText(line, " SizeTab="))
            s.SizeTab = ReadIntAfterKey(line, " SizeTab=");
        if (ContainsText(line, " Adjust="))
            s.Adjust = static_cast<std::uint8_t>(ReadIntAfterKey(line, " Adjust="));
        if (ContainsText(line, " Frame="))
            s.Frame = ReadBoolAfterKey(line, " Frame=");
        if (ContainsText(line, " Style="))
            s.Style = ParseFontStyleNames(line);
    }
    lineIndex = i;
}

// Searches for each name anywhere in the text, so order and separators don't matter and unknown
// names are ignored.
plat::TFontStyles ParseFontStyleNames(const std::string& text)
{
    plat::TFontStyles st = 0;
    if (ContainsText(text, "fsBold"))
        st |= plat::fsBold;
    if (ContainsText(text, "fsItalic"))
        st |= plat::fsItalic;
    if (ContainsText(text, "fsUnderline"))
        st |= plat::fsUnderline;
    if (ContainsText(text, "fsStrikeOut"))
        st |= plat::fsStrikeOut;
    return st;
}

namespace {
// The parts of the style's bits, bold first.
std::string styleParts(plat::TFontStyles style, const char* const (&parts)[4])
{
    std::string out;
    for (int bit = 0; bit < 4; ++bit)
        if (style & (1 << bit))
            out += parts[bit];
    return out;
}
} // namespace

std::string FontStyleNames(plat::TFontStyles style) { return styleParts(style, kStyleNames); }

std::string FontStyleLetters(plat::TFontStyles style) { return styleParts(style, kStyleLetters); }

// Size is limited first, then zoomed and rounded. A size of 10 that the limits leave alone gives
// 12.5 at zoom 1.25, which rounds to the even 12.
int FontSettingPoints(const TFontSetting& s)
{
    double size = std::clamp(s.Size, MinFontSettingSize, MaxFontSettingSize);
    double points = size * s.Zoom;
    // A zoom is the program's own, but a damaged one must not reach the
    // float-to-int conversion out of range.
    if (!(points >= 1.0))
        return 1;
    if (points > 1e6)
        return 1000000;
    return std::max(1, RoundHalfEven(points));
}

// Returns 0 when there is no usable exact size. The whole part of ExactSize must equal Size, so
// 10.5 counts beside 10 but is ignored once Size alone is changed to 12.
double FontSettingExactPoints(const TFontSetting& s)
{
    if (!(s.ExactSize > 0) || s.ExactSize > MaxFontSettingSize || s.Size < MinFontSettingSize ||
        static_cast<std::int32_t>(s.ExactSize) != s.Size)
        return 0;
    const double points = s.ExactSize * s.Zoom;
    return points >= 1.0 && points <= 1e6 ? points : 0;
}

void ApplyFontSetting(plat::TFont& f, const TFontSetting& s)
{
    f.Color = static_cast<plat::TColor>(s.Color);
    f.Name = s.Name;
    // The whole-point size is set in every case; the exact one follows only when it is valid.
    f.SetSize(FontSettingPoints(s));
    if (const double exact = FontSettingExactPoints(s); exact > 0)
        f.SetExactPoints(exact);
    f.Style = s.Style;
    f.Charset = plat::ANSI_CHARSET;
}

void ApplyFontSetting(plat::Canvas& c, const TFontSetting& s) { ApplyFontSetting(c.Font, s); }

int ScreenSizeForPpi(int size, int pixelsPerInch)
{
    // An unusable resolution counts as 96, which avoids a division by zero and leaves the limited
    // size unscaled.
    if (pixelsPerInch <= 0)
        pixelsPerInch = 96;
    // At 144 pixels per inch a size of 12, if within the limits, becomes 96 / 144 x 12 = 8.
    return RoundHalfEven(96.0 / pixelsPerInch * std::clamp(size, MinFontSettingSize, MaxFontSettingSize));
}

void SetCanvasFont(plat::Canvas& c, const std::string& face, int size, plat::TColor colour, plat::TFontStyles style)
{
    applyFont(c, face, ScreenSizeForPpi(size, c.Font.PixelsPerInch()), colour, style, plat::ANSI_CHARSET);
}

void SetCanvasFontDefaultCharset(plat::Canvas& c, const std::string& face, int size, plat::TColor colour,
                                 plat::TFontStyles style)
{
    applyFont(c, face, ScreenSizeForPpi(size, c.Font.PixelsPerInch()), colour, style, plat::DEFAULT_CHARSET);
}
