// Tablature: the fret number of a note on its string with its grace
// number, harmonic mark, rhythm dots and slide marks; the number lines of
// accordion tablature.
#include "render/u_MarkGlyphs.h"

#include <string>

#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_Strings.h"
#include "layout/layout_math.h"
#include "layout/u_Spacing.h"
#include "layout/u_BarNotes.h"
#include "render/u_BeamGlyphs_internal.h"
#include "layout/u_NoteFont.h"

using beamglyphs::R;
using beamglyphs::T;
using layoutmath::i32;

namespace {

constexpr int kNoHead = 11;          // head kind: nothing drawn for the note
constexpr int kCrossHead = 2;        // "O" instead of the number
constexpr int kSlashHead = 7;        // "M" instead of the number
constexpr int kFirstGraceCode = 9;   // grace codes 9-16: a grace number before the note
constexpr int kLastGraceCode = 16;

bool isDottedValue(int code)
{
    return code == 3 || code == 5 || code == 6 || code == 10 || code == 16 || code == 20;
}
bool isGraceCode(int code) { return code >= kFirstGraceCode && code <= kLastGraceCode; }

void musicFace(TZor_Canvas& c, const TFontSetting& s, plat::TColor colour)
{
    beamglyphs::applyFace(c, s, false);
    c.SetFontColor(colour);
    c.SetBkMode(plat::TRANSPARENT);
    c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
}

// The slide marks of the grace codes other than 9-16, left of the number
// (codes 1, 2, 5, 6, 17, 18) or right of it and its dots.
void drawSlideMark(TZor_Canvas& c, const TTabNoteFrame& f, int code, bool twoDigits, bool dotted)
{
    struct Mark {
        int Code;
        const char* Glyph;
        bool Left;   // x - T(L + 36), else x + T(M)
        int Dy;
    };
    static constexpr Mark kMarks[] = {
        {1, "Y", true, 6},    {2, "Z", true, -10},  {3, "[", false, 6},   {4, "Y", false, -10},
        {5, "\\", true, 8},   {6, "]", true, -12},  {7, "]", false, 6},   {8, "\\", false, -10},
        {17, "^", true, 6},   {18, "_", true, -10}, {19, "_", false, 6},  {20, "^", false, -10},
    };
    const int l = twoDigits ? 6 : 0;
    const int m = dotted ? 42 : 30;
    for (const Mark& mk : kMarks) {
        if (mk.Code != code)
            continue;
        musicFace(c, NotenFontSetting, f.Colour);
        const std::int64_t x = mk.Left ? std::int64_t(f.X) - T(l + 36, f.Zoom) : std::int64_t(f.X) + T(m, f.Zoom);
        c.TextOut(i32(x), i32(std::int64_t(f.StringY) + T(mk.Dy, f.Zoom)), mk.Glyph);
        return;
    }
}

// ------------------------------------------------ accordion number lines

// One word of a number line: its row mark, the number and the small
// second digit split off it.
struct TabWord {
    std::string Mark;
    std::string Number;
    std::string Digit;
};

bool isRowMark(char ch) { return ch == '"' || ch == '\'' || ch == ':'; }

TabWord parseWord(const std::string& text)
{
    TabWord w;
    std::string word = RemoveAll(text, " ");
    if (!word.empty() && isRowMark(word.front())) {
        w.Mark = word.substr(0, 1);
        word.erase(0, 1);
    }
    const std::string first = LeftCharacters(word, 1);
    const std::string after = word.substr(first.size());
    w.Digit = LeftCharacters(after, 1);
    w.Number = first + after.substr(w.Digit.size());
    return w;
}

// Where the word and its digit went: the start and width of what was
// written last.
struct Written {
    int X = 0;
    int Width = 0;
};

// The number at (x, y) and its second digit right after it (closer after
// a "1"); empty texts draw nothing.
Written writeNumber(TZor_Canvas& c, int x, int y, const TabWord& w)
{
    const int width = w.Number.empty() ? 0 : c.TextWidth(w.Number);
    if (!w.Number.empty())
        c.TextOut(x, y, w.Number);
    if (w.Digit.empty())
        return {x, width};
    const int dx = i32(std::int64_t(x) + (w.Number == "1" ? width * 4 / 5 : width));
    c.TextOut(dx, y, w.Digit);
    return {dx, c.TextWidth(w.Digit)};
}

// A comma turned by 180 degrees, the row mark of accordion numbers.
void turnedComma(TZor_Canvas& c, std::int64_t x, std::int64_t y, int height)
{
    c.TextOutRotated(i32(x), i32(y), "Arial Black", ",", height, 180);
}

} // namespace

// ------------------------------------------------ fret numbers

int DrawTabFretDigits(const TTabNoteFrame& f, int fret, int offset, bool withArc)
{
    TZor_Canvas& c = *f.Canvas;
    const double z = f.Zoom;
    const int k = f.HeadKind;
    if (k != kNoHead) {
        c.SetFont(f.FontName, R(f.FontSize, z), f.Colour, 0);
        c.SetFontStyle(f.FontStyle);
        c.SetBrushStyle(plat::TBrushStyle::bsSolid);
        c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
        c.SetBkMode(plat::TRANSPARENT);
    }
    const std::int64_t x = f.X;
    const int tens = fret / 10;
    int width = offset;
    std::int64_t used = offset;
    if (tens >= 1) {
        if (k != kCrossHead && k != kSlashHead && k != kNoHead)
            c.TextOut(i32(x - offset - T(tens == 1 ? 12 : 13, z)), f.StringY, std::to_string(tens));
        width = i32(std::int64_t(offset) + R(12, z));
    } else {
        // A lone digit stands 3 units further right, where the units
        // digit of a two-digit number stands.
        used = std::int64_t(offset) - R(3, z);
    }
    if (k == kNoHead)
        return width;
    if (k == kCrossHead || k == kSlashHead) {
        musicFace(c, MusicFontSetting, f.Colour);
        c.TextOut(i32(x - used - T(2, z)), i32(std::int64_t(f.StringY) - T(8, z)),
                  k == kCrossHead ? "O" : "M");
        return width;
    }
    c.TextOut(i32(x - used + T(4, z)), f.StringY, std::to_string(fret % 10));
    if (withArc) {
        musicFace(c, SymbolFontSetting, f.Colour);
        c.TextOut(i32(x - used + T(12, z)), f.StringY, "@");
    }
    return width;
}

void DrawTabMark(const TTabNoteFrame& f, int x)
{
    musicFace(*f.Canvas, MusicFontSetting, f.Colour);
    f.Canvas->TextOut(x, i32(std::int64_t(f.StringY) - T(8, f.Zoom)), "O");
}

void DrawTabNote(TZor_Canvas& c, int x, int y, int fret, int stringIndex, int graceFret, int valueCode, double z,
                 int& outWidth, int& outHarmonicWidth, const TNoteItem& item, const std::string& fontName,
                 int fontSize, plat::TColor colour, plat::TFontStyles fontStyle)
{
    outWidth = 0;
    outHarmonicWidth = 0;
    const int k = item.HeadKind();
    const int grace = item.GraceKind();
    const std::int64_t ys = std::int64_t(y) + T(25.0 * stringIndex + 12, z);
    const TTabNoteFrame f{&c, x, i32(ys), z, k, fontName, fontSize, fontStyle, colour};
    const bool dotted = isDottedValue(valueCode);
    const bool twoDigits = fret > 9;

    if (k != kNoHead && dotted) {
        musicFace(c, MusicFontSetting, colour);
        c.TextOut(i32(std::int64_t(x) + T(18, z)), i32(ys - T(4, z)), "c");
        if (valueCode == 5)
            c.TextOut(i32(std::int64_t(x) + T(30, z)), i32(ys - T(4, z)), "c");
    }

    if (isGraceCode(grace)) {
        const int s = spacingState().width(spw::AccidentalWidth);
        if (graceFret < 0) {
            DrawTabMark(f, i32(std::int64_t(x) - R(s + (twoDigits ? 12 : 6), z)));
            outWidth = R(s + (twoDigits ? 6 : 2), z);
        } else {
            const int offset = graceFret > 9 ? R(s + (twoDigits ? 9 : 3), z) : R(s + (twoDigits ? 13 : 5), z);
            outWidth = DrawTabFretDigits(f, graceFret, offset, true);
        }
    }

    if (fret == -1) {
        DrawTabMark(f, i32(std::int64_t(x) + T(4, z)));
        outHarmonicWidth = R(26, z);
        outWidth = 0;
    } else {
        const int w = DrawTabFretDigits(f, fret, twoDigits ? -R(3, z) : 0, false);
        if (grace != 0 && !isGraceCode(grace))
            outWidth = w;
    }

    if (k != kNoHead && grace != 0 && !isGraceCode(grace))
        drawSlideMark(c, f, grace, twoDigits, dotted);
}

// ------------------------------------------------ accordion number lines

void DrawTabNumberText(TZor_Canvas& c, int x, int y, const std::string& fontName, int height, double z,
                       plat::TColor colour, plat::TFontStyles style, const std::string& text)
{
    const double h = height;
    std::string rest = text;
    const TabWord first = parseWord(CutToken(rest, " "));

    // The first number: its right edge at x, measured in the font the
    // caller left.
    const std::int64_t x1 = std::int64_t(x) - (first.Number.empty() ? 0 : c.TextWidth(first.Number));
    const std::int64_t y1 = std::int64_t(y) + R(1.6 * h, z);
    c.SetTextAlign(plat::TA_LEFT | plat::TA_BOTTOM);
    c.SetFontDefaultCharset(fontName, R(h, z), colour, style);
    c.SetBkMode(plat::TRANSPARENT);
    const Written firstWritten = writeNumber(c, i32(x1), i32(y1), first);
    std::int64_t cursor = first.Digit.empty() ? x1 + layoutmath::roundReal(1.2 * firstWritten.Width)
                                              : std::int64_t(firstWritten.X) + firstWritten.Width;

    const double v = h / 22.0;
    const std::int64_t markY = y1 - T(1.3 * h, z);
    if (first.Mark == "\"") {
        turnedComma(c, x1 - T(5 * v, z), markY, T(h, z));
        turnedComma(c, x1 + T(v, z), markY, T(h, z));
    } else if (first.Mark == "'") {
        turnedComma(c, x1 + T(v, z), markY, T(h, z));
    } else if (first.Mark == ":") {
        c.TextOut(i32(x1 - T(9 * v, z)), i32(y1), ":");
    }

    // The numbers after it: smaller and raised, one after the other.
    cursor += R(h / 4, z);
    const int h2 = layoutmath::roundReal(h / 1.7);
    c.SetFontSize(R(h2, z));
    c.SetTextAlign(plat::TA_LEFT | plat::TA_BOTTOM);
    const std::int64_t y2 = y1 - layoutmath::roundReal(h2 * z / 3.3);
    const double w = h2 / 22.0;
    const std::int64_t restMarkY = y2 - T(1.3 * h2, z);
    while (!rest.empty()) {
        const TabWord word = parseWord(CutToken(rest, " "));
        if (word.Mark == "\"") {
            cursor += layoutmath::roundReal(1.4 * c.TextWidth(","));
            turnedComma(c, cursor - T(5 * w, z), restMarkY, T(h2, z));
            turnedComma(c, cursor + T(w, z), restMarkY, T(h2, z));
            // The turned commas leave the baseline alignment set.
            c.SetTextAlign(plat::TA_LEFT | plat::TA_BOTTOM);
        } else if (word.Mark == "'") {
            cursor += c.TextWidth(",");
            turnedComma(c, cursor + T(w, z), restMarkY, T(h2, z));
            c.SetTextAlign(plat::TA_LEFT | plat::TA_BOTTOM);
        } else if (word.Mark == ":") {
            cursor += layoutmath::roundReal(1.3 * c.TextWidth(":"));
            c.TextOut(i32(cursor - T(10 * w, z)), i32(y2), ":");
        }
        const Written last = writeNumber(c, i32(cursor), i32(y2), word);
        cursor = std::int64_t(last.X) + layoutmath::roundReal(1.3 * last.Width);
    }
}
