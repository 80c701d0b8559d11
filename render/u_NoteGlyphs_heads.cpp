// Note heads with their labels, parentheses, accidentals, head marks and
// dots; the accordion head characters.
#include "render/u_NoteGlyphs.h"

#include <string_view>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_SVG.h"
#include "layout/u_Spacing.h"
#include "model/u_NotenAttribute.h"
#include "model/u_NotenMap.h"
#include "layout/u_BarNotes.h"
#include "render/u_BeamGlyphs.h"
#include "layout/u_NoteFont.h"
#include "render/u_BeamGlyphs_internal.h"

using beamglyphs::R;
using beamglyphs::T;

namespace {

constexpr std::array<char32_t, 6> kDefaultHeadChars{U'n', U'o', U'n', U'o', U't', U'v'};

enum class HeadShape { Whole, Half, Filled };

HeadShape shapeOfValue(int code)
{
    switch (code) {
    case 0: case 1: return HeadShape::Whole;
    case 2: case 3: case 4: case 7: return HeadShape::Half;
    default: return HeadShape::Filled;
    }
}

int dotsOfValue(int code)
{
    switch (code) {
    case 0: case 3: case 6: case 10: case 16: case 20: return 1;
    case 2: case 5: return 2;
    default: return 0;
    }
}

std::string shapeGlyph(HeadShape s)
{
    return s == HeadShape::Whole ? "C" : s == HeadShape::Half ? "D" : "E";
}

// The glyph of a head kind; the shape glyph for kind 0 and kinds past 14,
// empty for kind 11 (no head) unless the column is shifted (stem mode).
std::string headKindGlyph(int kind, HeadShape shape, int stemMode)
{
    static constexpr const char* kGlyphs[] = {"", "Q", "O", "P", "T", "S", "R", "", "U", "V", "W", "", "Y", "X", "Z"};
    if (kind == 7)
        return shape == HeadShape::Filled ? "M" : "N";
    if (kind == 11)
        return stemMode == 0 ? std::string() : shapeGlyph(shape);
    if (kind >= 1 && kind <= 14)
        return kGlyphs[kind];
    return shapeGlyph(shape);
}

bool isShapeGlyph(const std::string& g) { return g == "C" || g == "D" || g == "E"; }

std::string headChar(int index) { return CodePointToUtf8(AccordionHeadChars[static_cast<std::size_t>(index)]); }

bool isLabelMark(char ch) { return ch == '"' || ch == '\'' || ch == ':'; }

bool isAscii(const std::string& s)
{
    for (unsigned char ch : s)
        if (ch >= 0x80)
            return false;
    return true;
}

// The label of a drum-map entry in the numbered form of accordion maps:
// digits with one row mark (double quote: two commas, apostrophe: one
// comma, colon), marks before the digits turned by 180 degrees. Q is the
// centre of the head; all x values are centres.
void drawNumberedLabel(TZor_Canvas& c, const std::string& name, int q, int yl, double z, double zs)
{
    const std::size_t n = name.size();
    auto ch = [&](std::size_t i) { return name.substr(i, 1); };
    auto half = [&](std::size_t i) { return c.TextWidth(ch(i)) / 2; };
    const int commaY = yl - T(14, zs);
    const int commaHeight = T(26, z);
    auto turnedComma = [&](int x) { c.TextOutRotated(x, commaY, "Arial Black", ",", commaHeight, 180); };
    auto plainComma = [&](int x) { c.TextOut(x, commaY, ","); };
    // Places of the two commas, of the one comma and of the colon.
    auto drawMark = [&](char mark, bool turned, int dq1, int dq2, int apostrophe, int colon) {
        if (mark == '"') {
            turned ? turnedComma(dq1) : plainComma(dq1);
            turned ? turnedComma(dq2) : plainComma(dq2);
        } else if (mark == '\'') {
            turned ? turnedComma(apostrophe) : plainComma(apostrophe);
        } else {
            c.TextOut(colon, yl, ":");
        }
    };
    if (!isAscii(name)) {
        // Letters beyond ASCII are not digits and marks: the whole name.
        c.TextOut(q, yl + R(18, zs), name);
    } else if (n == 1) {
        c.TextOut(q + T(1, z), yl, name);
    } else if (n == 2 && isLabelMark(name[0])) {
        c.TextOut(q + T(1, z), yl, ch(1));
        const int w = half(1) + half(0);
        drawMark(name[0], true, q - w, q + T(6, z) - w, q + T(5, z) - w, q - w);
    } else if (n == 2 && isLabelMark(name[1])) {
        c.TextOut(q + T(1, z), yl, ch(0));
        const int w = half(0) + half(1);
        drawMark(name[1], false, q + T(1, z) + w, q + T(8, z) + w, q + T(2, z) + w,
                 q + T(3, z) + w);
    } else if (n == 2) {
        c.TextOut(q + half(1) - T(2, z), yl, ch(1));
        c.TextOut(q + T(1, z) - half(0), yl, ch(0));
    } else if (isLabelMark(name[0])) {
        c.TextOut(q + half(2), yl, ch(2));
        c.TextOut(q + T(3, z) - half(1), yl, ch(1));
        const int w = half(1) + half(0);
        drawMark(name[0], true, q - T(4, z) - w, q + T(3, z) - w, q - T(1, z) - w,
                 q - T(4, z) - w);
    } else if (isLabelMark(name[2])) {
        c.TextOut(q + T(3, z) - half(0), yl, ch(0));
        c.TextOut(q + half(1), yl, ch(1));
        const int w = half(1) + half(2);
        drawMark(name[2], false, q + T(5, z) + w, q + T(12, z) + w, q + T(9, z) + w,
                 q + T(7, z) + w);
    } else {
        // Three or more characters without a row mark in first or third
        // place: the whole name, centred where the plain label stands.
        c.TextOut(q, yl + R(18, zs), name);
    }
}

// The head mark glyph of a code 1-23, its x offset in units of z, y offset
// in units of zs, and whether the offsets are rounded (else truncated). An
// x offset of 1000 stands for the dotted-value distance R.
struct HeadMark {
    char Glyph;
    double Dx;
    double Dy;
    bool Rounded;
};
constexpr int kAtR = 1000;
constexpr HeadMark kHeadMarks[24] = {
    {0, 0, 0, false},       {'Y', 26, 8, false},   {'Z', 26, -8, false},  {'[', kAtR, 8, false},
    {'Y', kAtR, -8, false}, {'\\', 26, 10, false}, {']', 26, -8, false},  {']', kAtR, 10, false},
    {'\\', kAtR, -8, false}, {'`', 4, 0, true},    {'a', 4, 0, true},     {'b', 4, 0, true},
    {'c', 4, 0, true},      {'d', 4, -18, true},   {'e', 4, -18, true},   {'f', 4, -18, true},
    {'g', 4, -18, true},    {'^', 20, 8, false},   {'_', 20, -8, false},  {'_', kAtR, 8, false},
    {'^', kAtR, -8, false}, {'h', 6, -8, true},    {'i', 3, -8, true},    {'j', -19, -8, true},
};

bool isAfterHeadMark(int code)
{
    return code == 3 || code == 4 || code == 7 || code == 8 || code == 19 || code == 20;
}

} // namespace

// ------------------------------------------------ accordion head characters

std::array<char32_t, 6> AccordionHeadChars = kDefaultHeadChars;

void LoadAccordionHeadChars()
{
    AccordionHeadChars = kDefaultHeadChars;
    if (!MainSettings)
        return;
    for (std::size_t i = 0; i < AccordionHeadChars.size(); ++i)
        AccordionHeadChars[i] = MainSettings->GetChar(1941 + static_cast<std::int32_t>(i), kDefaultHeadChars[i]);
}

void ResetAccordionHeadChars() { AccordionHeadChars = kDefaultHeadChars; }

// ------------------------------------------------ heads

void DrawSharpSign(TZor_Canvas& c, int x, int y, double zoom, bool bracket, bool showImplied, std::uint16_t itemFlags)
{
    if (itemFlags & nif::BeforeBar) {
        // Begun before the bar: shown only on request, and then as implied.
        if (!showImplied)
            return;
        bracket = true;
    }
    c.TextOut(x, y, "G");
    if (bracket)
        c.TextOut(x + R(2, zoom), y, "I");
}

namespace {

// Flat and natural share their bracket's origin.
void drawBracketedSign(TZor_Canvas& c, int x, int y, const char* glyph, bool bracket, bool showImplied,
                       std::uint16_t itemFlags)
{
    if (!bracket && (itemFlags & nif::BeforeBar)) {
        if (!showImplied)
            return;
        bracket = true;
    }
    c.TextOut(x, y, glyph);
    if (bracket)
        c.TextOut(x, y, "I");
}

} // namespace

void DrawFlatSign(TZor_Canvas& c, int x, int y, bool bracket, bool showImplied, std::uint16_t itemFlags)
{
    drawBracketedSign(c, x, y, "F", bracket, showImplied, itemFlags);
}

void DrawNaturalSign(TZor_Canvas& c, int x, int y, bool bracket, bool showImplied, std::uint16_t itemFlags)
{
    drawBracketedSign(c, x, y, "H", bracket, showImplied, itemFlags);
}

void DrawNoteHead(TZor_Canvas& c, int x, int y, int stepOffset, bool small, bool secondInChord, double zoom,
                  bool alternateTablature, bool showImplied, const TMapValue* mapEntry, const TNotenMap* noteMap,
                  plat::TColor colour, int stemDirection, int staffKind, int noteValue, const TNoteItem& item)
{
    const double z = zoom;
    const double zs = small ? 0.7 * zoom : zoom;
    const int accidentalWidth = spacingState().width(spw::AccidentalWidth);
    beamglyphs::prepareFace(c, MusicFontSetting, small, colour);

    // Head height, shape and the head kind's glyph.
    const std::int64_t step = std::int64_t(item.Step) + stepOffset;
    const int yh = beamglyphs::add(y, layoutmath::roundReal((StaffReference(staffKind) - 10.0 * step) * zs));
    const HeadShape shape = shapeOfValue(noteValue);
    const int x0 = shape == HeadShape::Whole ? x - T(4, z) : x;
    int k = item.HeadKind();
    std::string glyph = headKindGlyph(k, shape, item.StemMode);

    // Accordion tablature: the row heads and the row sign drawn where a
    // sharp would stand.
    std::string rowSign = "O";
    if (staffKind == 12) {
        auto tablatureHeads = [&](const char* plain, int firstChar) {
            if (alternateTablature) {
                glyph = k == 13 ? "Z" : k == 6 ? "S" : plain;
                rowSign = headChar(k == 2 ? 4 : 5);
            } else if (glyph == "O") {
                glyph = headChar(firstChar);
            } else if (glyph == "Q") {
                glyph = headChar(firstChar + 1);
            } else if (glyph == "R") {
                glyph = "S";
            } else if (glyph == "X") {
                glyph = "Z";
            }
        };
        if (shape == HeadShape::Whole)
            tablatureHeads("C", 2);
        else if (shape == HeadShape::Half)
            tablatureHeads("D", 0);
        else if (alternateTablature && k != 6 && k != 13) {
            glyph = "E";
            rowSign = headChar(k == 2 ? 4 : 5);
        }
    }

    // Horizontal places of the head (hx) and of the accidental area's right
    // edge (ax).
    const std::int32_t d = item.HeadOffset;
    int hx = x0, ax = x0;
    const bool stemUp = IsStemUp(stemDirection);
    if (stemUp && staffKind == 12) {
        if (d > 0)
            hx = ax = x0 + T(d, z);
        else if (d < 0)
            hx = ax = x0 - T(26, z);
    } else if (stemUp) {
        if (d != 0)
            hx = x0 + T(shape == HeadShape::Filled ? d - 1 : d, z);
        if (item.StemMode == 2)
            hx += T(26, z);
    } else if (staffKind == 12) {
        if (d < -26) {
            hx = x0 + T(d, z);
            ax = hx + T(-14, z);
        } else if (d < 0) {
            hx = x0 + T(d, z);
            ax = hx + T(-2, z);
        }
    } else {
        if (secondInChord)
            ax = x0 - T(accidentalWidth, z);
        else if (d != 0)
            ax = x0 - T(28, z);
        hx = x0 + T(d, z);
        if (item.StemMode == 2)
            hx += T(26, z);
    }

    // The head. Drum-map heads take the entry's colour and kind and stand 7
    // units higher, with their label, accidental and dots; parentheses and
    // head marks keep the plain head's height.
    int yw = yh;
    bool headDrawn = false;
    if (noteMap && mapEntry) {
        const plat::TColor entryColour = static_cast<plat::TColor>(mapEntry->Color);
        if (!item.Marked)
            c.SetFontColor(entryColour);
        if (k == 0) {
            k = mapEntry->Value;
            glyph = headKindGlyph(k, shape, item.StemMode);
        }
        if (k == 11)
            glyph.clear();   // a drum-map sound without a head, whatever the column
        if (k != 0)
            yw = yh - T(7, zs);
        if (k == 12) {
            // A filled circle with its centre where every head's centre
            // lies, 10 units above the head's baseline.
            c.SetPenColor(item.Marked ? plat::clBlue : entryColour);
            c.SetBrush(plat::TBrushStyle::bsSolid, entryColour);
            c.Circle(hx + T(14, z), yh - T(10, zs), T(15, zs));
            headDrawn = true;
        } else if (!glyph.empty()) {
            c.TextOut(hx, yw, glyph);
            headDrawn = true;
        }
    } else if (!glyph.empty()) {
        c.TextOut(hx, isShapeGlyph(glyph) ? yh : yh - T(7, zs), glyph);
        headDrawn = true;
    }

    // The label of the map entry.
    int openingRef = hx;
    if (noteMap && mapEntry && noteMap->NoteText) {
        const std::string& name = mapEntry->Name;
        c.SetBkMode(plat::TRANSPARENT);
        c.SetTextAlign(plat::TA_BASELINE | plat::TA_CENTER);
        const int q = hx + T(14, z);
        if (name.empty() || !TextContains(noteMap->MapName, "Lindfor")) {
            c.SetFontDefaultCharset("Arial Black", T(18, zs), static_cast<plat::TColor>(mapEntry->NColor), 0);
            if (!name.empty())
                c.TextOut(q, yw + R(18, zs), name);
        } else {
            c.SetFontDefaultCharset("Arial Black", T(20, zs),
                                    item.Marked ? plat::clRed : static_cast<plat::TColor>(mapEntry->NColor), 0);
            drawNumberedLabel(c, name, q, yw, z, zs);
            openingRef = q;
        }
        beamglyphs::prepareFace(c, MusicFontSetting, small, colour);
    }

    // Parentheses round the head (the closing one here, the opening one
    // after the accidental).
    const bool inClamp = item.InClamp() != 0;
    if (inClamp)
        c.TextOut(hx + T(glyph == "C" ? 34 : 30, zs), yh + T(16, zs), "}");
    const bool bracket = item.ShownSign() == 1 && !inClamp;
    if (bracket)
        ax -= R(3, z);

    // The accidental, one to three columns left of the head.
    const int sign = item.Spare;
    int left = openingRef;
    // A note tied into a system's first bar shows its sign again, plainly
    // (other signs of notes begun before the bar only on request).
    const bool restated = (item.Flags & nif::Restated) != 0;
    const std::uint16_t signFlags =
        restated ? static_cast<std::uint16_t>(item.Flags & ~nif::BeforeBar) : item.Flags;
    if (sign >= 1 && sign <= 9 && headDrawn &&
        (staffKind == 12 || restated || !(item.Flags & nif::Continuation))) {
        static constexpr int kShift[10] = {0, 28, 27, 24, 52, 49, 48, 72, 69, 68};
        static constexpr int kDy[4] = {0, 18, 5, 18};
        const int kind = (sign - 1) % 3 + 1;   // 1 sharp, 2 flat, 3 natural
        if (staffKind == 12 && kind == 1) {
            const int shift = sign == 1 ? 32 : sign == 4 ? 52 : 28;
            left = ax - T(shift, z);
            c.TextOut(left, sign == 7 ? yw : yw - T(8, zs), rowSign);
        } else {
            left = ax - T(kShift[sign], z);
            const int ya = yw + T(kDy[kind], zs);
            if (kind == 1)
                DrawSharpSign(c, left, ya, z, bracket, showImplied, signFlags);
            else if (kind == 2)
                DrawFlatSign(c, left, ya, bracket, showImplied, signFlags);
            else
                DrawNaturalSign(c, left, ya, bracket, showImplied, signFlags);
        }
    }
    if (inClamp)
        c.TextOut(left - T(14, zs), yh + T(16, zs), "{");

    // The head mark, before or after the head.
    const int vor = item.GraceKind();
    if (vor >= 1 && vor <= 23) {
        beamglyphs::prepareFace(c, NotenFontSetting, small, colour);
        int p = x - T(66.5, z);
        if (!isAfterHeadMark(vor) && sign >= 1 && sign <= 9) {
            p -= T(sign <= 3 ? 30 : sign <= 6 ? 50 : 70, z);
            if (d < 0 || secondInChord)
                p -= R(accidentalWidth - 5, z);
        }
        if (isAfterHeadMark(vor) && d > 0)
            p += R(d, z);
        const HeadMark& m = kHeadMarks[vor];
        int mx = 0;
        if (m.Dx == kAtR)
            mx = p + T(100 + 12 * (dotsOfValue(noteValue) == 1 ? 1 : 0), z);
        else
            mx = p + (m.Rounded ? R(m.Dx, z) : T(m.Dx, z));
        const int my = yh + (m.Rounded ? R(m.Dy, zs) : T(m.Dy, zs));
        c.TextOut(mx, my, std::string(1, m.Glyph));
        beamglyphs::prepareFace(c, MusicFontSetting, small, colour);
    }

    // Dots, lowered into the space when the head sits on a line.
    const int dots = dotsOfValue(noteValue);
    if (dots > 0) {
        int xd = x + R(21, z);
        if (secondInChord && stemUp)
            xd += R(24, z);
        if (item.StemMode == 2)
            xd += T(26, z);
        const int yd = yw + (step % 2 != 0 ? R(10, zs) : 0);
        c.TextOut(xd, yd, "c");
        if (dots > 1)
            c.TextOut(xd + R(spacingState().width(spw::DotWidth), z), yd, "c");
    }
}
