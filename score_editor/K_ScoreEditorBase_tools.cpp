// The insert tools the palettes select and the ghost each one draws at the
// pointer: a blue outline in an inverting pen, so drawing it a second time
// at the same point gives back the pixels.

#include "score_editor/K_ScoreEditorBase.h"

#include <algorithm>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "glyphmill/u_GraficLibrary.h"
#include "layout/u_NoteFont.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_MacroLibrary.h"
#include "model/u_NotenMap.h"

namespace editortools {

// The bytes run blue, green, red from the highest down, so this value is blue and not red.
constexpr plat::TColor Blue = 0xFF0000;   // clBlue

std::string glyph(char32_t code)
{
    std::string s;
    AppendUtf8(s, code);
    return s;
}

// The ornament glyphs and their offsets from the ornament's base point.
struct TOrnamentGhost {
    // The offsets are in unscaled units; TGhostPen multiplies them by the zoom. Positive Dy points
    // down.
    char Glyph;
    int Dx, Dy;
};
// Indexed by FOrnament - 1, as 0 means no ornament. The row count must match the upper limit of 23
// tested in drawNoteGhost.
constexpr TOrnamentGhost Ornaments[23] = {
    {'Y', 26, 8},   {'Z', 26, -18},  {'[', 100, 8},  {'Y', 100, -18}, {'\\', 26, 10}, {']', 26, -18},
    {']', 100, 10}, {'\\', 100, -18}, {'`', 4, 0},   {'a', 4, 0},      {'b', 4, 0},    {'c', 4, 0},
    {'d', 4, -26},  {'e', 4, -26},   {'f', 4, -26},  {'g', 4, -26},    {'^', 20, 8},   {'_', 20, -18},
    {'_', 100, 8},  {'^', 100, -18}, {'h', 4, -16},  {'i', 4, -16},    {'j', -14, -16},
};

// Draws at the pointer: every offset a, b is (x + trunc(a z), y + trunc(b z)).
class TGhostPen {
public:
    TGhostPen(plat::Canvas& c, int x, int y, double z) : C(c), m_x(x), m_y(y), m_z(z) {}

    // Truncates toward zero: with x = 100 and zoom 0.5, an offset of -3 gives -1 and so 99. The
    // same input yields the same pixel, which the erasing second draw relies on. The checked
    // arithmetic reports an overflow by an error that DrawInsertCursor catches.
    [[nodiscard]] int X(double a) const { return zor::checkedAdd(m_x, zor::checkedTruncInt(a * m_z)); }
    [[nodiscard]] int Y(double b) const { return zor::checkedAdd(m_y, zor::checkedTruncInt(b * m_z)); }
    void font(const std::string& name, double points, plat::TFontStyles style = 0)
    {
        C.Font.Name = name;
        C.Font.Style = style;
        C.Font.Color = Blue;
        C.Font.SetSize(std::max(1, zor::checkedRoundInt(points)));
    }
    // Music glyphs are 43 points high at zoom 1; at zoom 0.5 the 21.5 is rounded to 22.
    void music(const std::string& name) { font(name, 43 * m_z); }
    void text(double a, double b, const std::string& s) { C.TextOut(X(a), Y(b), s); }
    void text(double a, double b, char32_t code) { text(a, b, glyph(code)); }
    void line(double a1, double b1, double a2, double b2)
    {
        C.MoveTo(X(a1), Y(b1));
        C.LineTo(X(a2), Y(b2));
    }
    void polyline(std::initializer_list<std::pair<double, double>> pts)
    {
        std::vector<plat::TPoint> v;
        for (const auto& [a, b] : pts)
            v.push_back({X(a), Y(b)});
        C.Polyline(v);
    }
    void box(double a1, double b1, double a2, double b2) { C.Rectangle(X(a1), Y(b1), X(a2), Y(b2)); }
    [[nodiscard]] double z() const { return m_z; }

    plat::Canvas& C;

private:
    int m_x, m_y;
    double m_z;
};

// Voices outside this list get their stem down. Of the voices SelectVoice sets, 0, 2 and 9 point
// up, 1 and 3 down.
bool stemUp(int voice)
{
    switch (voice) {
    case 0:
    case 2:
    case 4:
    case 6:
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
    case 15:
        return true;
    default:
        return false;
    }
}

} // namespace editortools

using namespace editortools;

// ------------------------------------------------------------------ selectors

void TScoreEditorBase::SelectArrangeSymbol(int button)
{
    // Indexed directly by the button from 1 to 16. Entry 0 is a filler with the same 114 that
    // buttons out of range get.
    static constexpr char32_t Codes[17] = {114, 130, 126, 131, 127, 132, 133, 134, 135,
                                           136, 110, 111, 240, 112, 113, 114, 153};
    SetMarkScope(0);
    SetWorkMode(swm_InsertMode);
    FScreenSubInsertMode = sum_ArrangeSymbole;
    FScreenGraficSymbol = button >= 1 && button <= 16 ? Codes[button] : 114;
}

void TScoreEditorBase::SelectDynamics(int button)
{
    SetMarkScope(0);
    SetWorkMode(swm_InsertMode);
    // Buttons 1 to 9 give codes 139 to 147, which drawGhost uses as an index from "ppp" to "sf".
    // The two remaining symbols belong to the other insert mode: 161 for button 10, and 162 for
    // whatever else comes in.
    if (button >= 1 && button <= 9) {
        FScreenSubInsertMode = sum_GraficSymbole;
        FScreenGraficSymbol = static_cast<char32_t>(138 + button);
    } else {
        FScreenSubInsertMode = sum_GraficInsertSymbole;
        FScreenGraficSymbol = button == 10 ? 161 : 162;
    }
}

void TScoreEditorBase::SelectNoteSymbol(int button)
{
    static constexpr char32_t Codes[17] = {70, 70, 62, 72, 73, 74, 67, 76, 68, 77, 78, 79, 69, 80, 81, 82, 188};
    SetMarkScope(0);
    SetWorkMode(swm_InsertMode);
    // Button 16 is the one entry, code 188, that is placed as an insert symbol; drawGhost has no
    // figure for it.
    FScreenSubInsertMode = button == 16 ? sum_GraficInsertSymbole : sum_GraficSymbole;
    FScreenGraficSymbol = button >= 1 && button <= 16 ? Codes[button] : 70;
}

void TScoreEditorBase::SelectTextSymbol(int button)
{
    // The ghost stays where it was and shows the new symbol at once.
    const int x = FCursorX, y = FCursorY;
    SetMarkScope(0);
    SetWorkMode(swm_InsertMode);
    FScreenSubInsertMode = sum_GraficSymbole;
    // Three runs of codes follow the two single ones. Buttons 3 to 7 give 215 to 219, the letters
    // p, i, m, a, q; 8 to 13 give 225 to 230, the digits 0 to 5; from 14 on, 164 and up give the
    // digits from 1 over a '?' glyph.
    if (button == 1)
        FScreenGraficSymbol = 120;
    else if (button == 2)
        FScreenGraficSymbol = 119;
    else if (button >= 3 && button <= 7)
        FScreenGraficSymbol = static_cast<char32_t>(button + 212);
    else if (button >= 8 && button <= 13)
        FScreenGraficSymbol = static_cast<char32_t>(button + 217);
    else
        FScreenGraficSymbol = static_cast<char32_t>(button + 150);
    if (x != -1)
        DrawInsertCursor(x, y);
}

void TScoreEditorBase::SelectLineSymbol(int button)
{
    static constexpr char32_t Codes[10] = {0, 180, 181, 182, 183, 184, 185, 195, 198, 196};
    SetMarkScope(0);
    SetWorkMode(swm_InsertMode);
    FScreenSubInsertMode = sum_GraficInsertSymbole;
    // Buttons 1 to 9 read the table and 10 to 19 give 200 to 209. For another button the mode
    // changes but the previous symbol stays.
    if (button >= 1 && button <= 9)
        FScreenGraficSymbol = Codes[button];
    else if (button >= 10 && button <= 19)
        FScreenGraficSymbol = static_cast<char32_t>(button + 190);
}

void TScoreEditorBase::SelectSpacingSymbol(int button)
{
    SetWorkMode(swm_InsertMode);
    // The mode has to fit the code chosen below, because drawGhost looks at the mode first and
    // interprets the code within it. Buttons 3, 4 and those from 13 on are ordinary symbols.
    FScreenSubInsertMode = (button == 1 || button == 2 || (button >= 5 && button <= 12)) ? sum_GraficInsertSymbole
                                                                                        : sum_GraficSymbole;
    if (button == 1)
        FScreenGraficSymbol = 186;
    else if (button == 2)
        FScreenGraficSymbol = 187;
    else if (button == 3)
        FScreenGraficSymbol = 157;
    else if (button == 4)
        FScreenGraficSymbol = 158;
    else if (button == 5)
        FScreenGraficSymbol = 155;
    else if (button >= 6 && button <= 11)
        FScreenGraficSymbol = static_cast<char32_t>(button + 183);
    else if (button == 12)
        FScreenGraficSymbol = 156;
    else if (button >= 13 && button <= 17)
        FScreenGraficSymbol = static_cast<char32_t>(button + 197);
    else if (button >= 18 && button <= 21)
        FScreenGraficSymbol = static_cast<char32_t>(button + 20);
}

void TScoreEditorBase::SelectAccordionMark(int button)
{
    SetMarkScope(0);
    SetWorkMode(swm_InsertMode);
    FScreenSubInsertMode = sum_GraficSymbole;
    // Code 32 tells drawGhost to build the figure from FAccordionMark. That holds 113 to 127, and
    // what is left after taking off 112 is a set of four bits. The clamp keeps at least one bit
    // set.
    FScreenGraficSymbol = 32;
    FAccordionMark = static_cast<char32_t>(112 + std::clamp(button, 1, 15));
}

void TScoreEditorBase::SelectNoteHead(int button)
{
    // Maps the button's place in the palette to the head kind GhostHead understands: button 2
    // gives kind 7, button 3 kind 2. Entry 0 is a filler, and buttons out of range give kind 0.
    static constexpr std::uint8_t Heads[12] = {0, 0, 7, 2, 1, 5, 6, 3, 4, 8, 9, 10};
    SetMarkScope(0);
    SetWorkMode(swm_InsertMode);
    FNoteToolKind = 3;
    FNoteHeadKind = button >= 1 && button <= 11 ? Heads[button] : 0;
}

// Unless the insert mode is active, the attribute mode is entered first; the method ends in select
// mode either way.
void TScoreEditorBase::SelectOrnament(int button)
{
    if (FScreenWorkMode != swm_InsertMode)
        SetWorkMode(swm_AttributMode);
    FScreenSubInsertMode = sum_Noten;
    FNoteToolKind = 1;
    SetWorkMode(swm_SelectMode);
    // Button 1 stores 0, which means no ornament, and button 2 picks the first row of the table.
    // Values above 23 are kept but draw nothing.
    FOrnament = static_cast<std::uint8_t>(std::clamp(button - 1, 0, 255));
}

void TScoreEditorBase::SelectArticulation(int value)
{
    SetMarkScope(0);
    FScreenSubInsertMode = sum_Noten;
    FNoteToolKind = 2;
    SetWorkMode(swm_SelectMode);
    // Buttons 2 to 23 become 1 to 22; the others mean no articulation.
    FArticulation = static_cast<std::uint8_t>(value >= 2 && value <= 23 ? value - 1 : 0);
}

void TScoreEditorBase::SelectVoice(int button)
{
    SetMarkScope(0);
    SetWorkMode(swm_InsertMode);
    FScreenSubInsertMode = sum_Noten;
    // The voice numbers do not follow the button order: button 3 gives voice 9 and button 4 voice
    // 2. The note to be inserted gets the same voice, so that it agrees with the ghost's stem.
    FVoice = button == 2 ? 1 : button == 3 ? 9 : button == 4 ? 2 : button == 5 ? 3 : 0;
    FInsertNote.Voice = FVoice;
}

void TScoreEditorBase::SelectTextTool(int kind, int option)
{
    SetMarkScope(1);
    SetWorkMode(swm_TextMode);
    FToolText.clear();
    FTextToolOption = option;
    if (kind == 1)
        FTextKind = 2;
    else if (kind >= 2 && kind <= 6)
        FTextKind = static_cast<std::uint8_t>(kind + 1);
    else if (kind == 8)
        FTextKind = 1;
    else {
        SetWorkMode(swm_InsertMode);
        FScreenSubInsertMode = sum_FreeTextMode;
        FScreenGraficSymbol = 85;
        FTextFont = LoadFreeTextFontDefaults();
    }
}

void TScoreEditorBase::SelectFreeTextPreset(TFreeTextObject* preset)
{
    // Preset and macro exclude each other, so choosing one clears the other. The preset is kept as
    // a pointer and must live as long as the tool is in use, since the ghost reads it at each
    // draw.
    FMacro = nullptr;
    SetMarkScope(1);
    SetWorkMode(swm_TextMode);
    FFreeTextPreset = preset;
    SetWorkMode(swm_InsertMode);
    FScreenSubInsertMode = sum_FreeTrackText;
    FScreenGraficSymbol = 84;
}

void TScoreEditorBase::SelectMacro(int group, int macro)
{
    FFreeTextPreset = nullptr;
    // A macro ghost on screen goes first, whatever is found.
    if (FCursorX != -1 && FScreenSubInsertMode == sum_MacroGrafic) {
        // Drawing again at the same point wipes the ghost. This has to happen while FMacro is
        // still the old macro, because a different outline would not cancel the first.
        // DrawInsertCursor stores the position, so -1 is set after it.
        DrawInsertCursor(FCursorX, FCursorY);
        FCursorX = -1;
    }
    const TGraficLibrary* lib = GetMacroLibrary();
    TMacroObject* found = lib ? lib->GetMacro(group, macro) : nullptr;
    // Without a match the previous macro and the current mode stay as they were; the free text
    // preset has already been cleared.
    if (!found)
        return;
    FMacro = found;
    SetMarkScope(1);
    SetWorkMode(swm_TextMode);
    SetWorkMode(swm_InsertMode);
    FScreenSubInsertMode = sum_MacroGrafic;
    FScreenGraficSymbol = 241;
}

void TScoreEditorBase::EnterPageObjectMode()
{
    SetMarkScope(2);
    SetWorkMode(swm_SelectMode);
}

bool TScoreEditorBase::HasSingleAccordionStaff() const
{
    const TScoreData* layout = GetScoreData();
    // A layout with several staves answers false even if one of them is an accordion staff.
    if (!layout || layout->PrintTracks().Count() != 1)
        return false;
    const TPrintTrackObject& t = *layout->PrintTracks()[0];
    return t.KeyType == StaffAccordion && (t.WithHarmFont || t.Lindfor);
}

// ------------------------------------------------------------------ the ghost

void TScoreEditorBase::DrawInsertCursor(int x, int y)
{
    // Works as a toggle: the first call shows the ghost and a second one removes it. For that, the
    // position, scale, mode, symbol and fonts must be the same in both calls.
    plat::Canvas& c = GetCanvas();
    const double z = Scale;
    c.Pen.Color = Blue;
    // The result is the inverse of pen xor screen. For a pen bit 0, a screen bit 1 becomes 0, and
    // drawing again turns it back into 1.
    c.Pen.Mode = plat::pmNotXor;
    c.Pen.Width = 1;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Brush.Style = plat::TBrushStyle::bsClear;
    c.SetBkMode(plat::TRANSPARENT);
    TGhostPen g(c, x, y, z);
    try {
        if (FScreenWorkMode == swm_InsertMode) {
            // Inside a path, text is recorded as outlines. The inverting pen strokes them together
            // with the lines, so that text can be taken back by a second draw too.
            c.BeginPath();
            drawGhost(g);
            c.EndPath();
            // A macro's figures set pens of their own; the outline is
            // stroked with the inverting one.
            c.Pen.Color = Blue;
            c.Pen.Mode = plat::pmNotXor;
            c.Pen.Width = 1;
            c.Pen.Style = plat::TPenStyle::psSolid;
            c.StrokePath();
        } else if (FScreenWorkMode == swm_TextMode && !FNextText.empty()) {
            const TScoreData* layout = GetScoreData();
            std::string name = "Arial";
            int size = 12;
            plat::TFontStyles style = 0;
            if (layout && layout->PrintSection) {
                const TPrintSectionData& ps = *layout->PrintSection;
                if (FTextKind == 1) {
                    name = ps.C.FontName;
                    size = ps.C.High;
                    style = ps.C.Style;
                } else if (FTextKind >= 3 && FTextKind <= 7) {
                    name = ps.GetLyricFontName(FTextKind - 2);
                    size = ps.GetLyricFontHeight(FTextKind - 2);
                    style = ps.GetLyricFontStyle(FTextKind - 2);
                } else {
                    name = ps.K.FontName;
                    size = ps.K.High;
                    style = ps.K.Style;
                }
            }
            g.font(name, size * z, style);
            c.SetTextAlign(plat::TA_BASELINE | plat::TA_LEFT);
            c.BeginPath();
            g.text(0, 0, FNextText);
            c.EndPath();
            c.StrokePath();
        }
    } catch (const zor::ZorError&) {
        // A position out of range draws nothing.
    }
    // Stored even when the drawing failed: the call meant to erase then fails at the same point
    // and also draws nothing.
    FCursorX = x;
    FCursorY = y;
}

// Adds the current tool's figures to the path the caller has opened; the stroking is left to the
// caller. The alignment set here is the default, and a branch that changes it for its text sets it
// back afterwards.
void TScoreEditorBase::drawGhost(TGhostPen& g)
{
    plat::Canvas& c = g.C;
    const double z = g.z();
    c.SetTextAlign(plat::TA_BASELINE | plat::TA_LEFT);
    const char32_t code = FScreenGraficSymbol;
    switch (FScreenSubInsertMode) {
    case sum_Noten:
        drawNoteGhost(g);
        break;
    case sum_GraficSymbole:
    case sum_ArrangeSymbole:
        if (code == 32) {
            g.music("Orv6 Noten");
            g.text(-3, -5, U'q');
            // Each bit places the 'r' glyph in one row: 1 at the top, 2 at the bottom, 4 in the
            // middle. Button 5 leaves 5, so it draws the top and the middle one.
            const unsigned m = static_cast<unsigned>(FAccordionMark) - 112;
            if (m & 1)
                g.text(-3, -5, U'r');
            if (m & 2)
                g.text(-3, 33, U'r');
            if (m & 4)
                g.text(-3, 14, U'r');
            // This bit stands for a pair, left and right of the middle. Button 15 sets all four
            // bits and so draws five glyphs.
            if (m & 8) {
                g.text(-19, 14, U'r');
                g.text(13, 14, U'r');
            }
        } else if (code >= 126 && code <= 160) {
            g.music("Orv6 Symbole");
            switch (code) {
            case 126:
                g.box(-18, -40, -30, 40);
                g.line(-7, -40, -7, 40);
                g.text(-2, 18, U'~');
                break;
            case 127:
            // Both codes share the box and the line, mirrored from 126; the glyph beside them is
            // drawn for 127 alone.
            case 131:
                g.box(18, -40, 30, 40);
                g.line(7, -40, 7, 40);
                if (code == 127)
                    g.text(-16, 18, U'~');
                break;
            case 129:
            case 130:
            case 153:
                g.line(7, -40, 7, 40);
                g.line(-3, -40, -3, 40);
                if (code == 153)
                    g.text(-24, 40, U'c');
                break;
            case 132:
            case 133:
            case 134:
                // Codes 132 to 134 draw a line with a hook at its left end, 135 the plain line and
                // 136 a line with the hook at its right end. The label glyph is left out for 134.
                g.polyline({{-30, 20}, {-30, -20}, {100, -20}});
                if (code != 134)
                    g.text(-22, 18, code == 132 ? char32_t{226} : char32_t{227});
                break;
            case 135:
                g.line(-30, -20, 100, -20);
                break;
            case 136:
                g.polyline({{-30, -20}, {100, -20}, {100, 20}});
                break;
            case 139: case 140: case 141: case 142: case 143: case 144: case 145: case 146: case 147: {
                static const char* const Dyn[9] = {"ppp", "pp", "p", "mp", "mf", "f", "ff", "fff", "sf"};
                g.music("Orv6");
                // The table starts at code 139, so 143 draws "mf". SelectDynamics produces exactly
                // this range.
                g.text(14, -16, Dyn[code - 139]);
                break;
            }
            case 155:
            case 156:
                g.box(-10, -10, 10, 10);
                break;
            case 157:
            case 158:
                // Seven tenths of the usual music size, 30.1 points at zoom 1.
                g.font("Orv6", 0.7 * 43 * z);
                g.text(-45, 0, code == 157 ? U'=' : U'<');
                break;
            default:
                break;
            }
        } else {
            g.music("Orv6 Symbole");
            // These three ranges are letters and digits rather than music glyphs, so the symbol
            // font set just before is replaced. Without a print section, Arial at 30 points takes
            // its place.
            if ((code >= 163 && code <= 172) || (code >= 210 && code <= 219) || (code >= 225 && code <= 234)) {
                // Fingerings and their marks: the print section's font for them.
                const TScoreData* layout = GetScoreData();
                if (layout && layout->PrintSection)
                    g.font(layout->PrintSection->FSet.FontName, layout->PrintSection->FSet.High * z,
                           layout->PrintSection->FSet.Style);
                else
                    g.font("Arial", 30 * z);
            }
            if (code >= 38 && code <= 41) {
                g.text(-9, 0, code);
            } else if (code == 74) {
                g.text(-20, 0, code);
            } else if (code >= 163 && code <= 172) {
                // Two glyphs at the same point: the '?' and over it the digit. Code 164 less 115
                // is 49, the character '1'.
                g.text(0, 0, U'?');
                g.text(0, 0, static_cast<char32_t>(code - 115));
            } else if (code >= 210 && code <= 219) {
                static constexpr char Marks[10] = {'+', 'O', 'S', 'R', 'L', 'p', 'i', 'm', 'a', 'q'};
                g.text(-1, -3, static_cast<char32_t>(Marks[code - 210]));
            } else if (code >= 225 && code <= 234) {
                // Here code 225 gives 48, the character '0', and 234 gives '9'.
                g.text(-1, -3, static_cast<char32_t>(code - 177));
            } else {
                // Glyphs of this range end at the pointer instead of starting there. The left
                // alignment is restored after the draw.
                if (code >= 100 && code <= 107)
                    c.SetTextAlign(plat::TA_BASELINE | plat::TA_RIGHT);
                // Code 240 has the same ghost as 111, which is the letter 'o', though the two
                // remain different symbols for the insertion.
                g.text(-3, -5, code == 240 ? U'o' : code);
                c.SetTextAlign(plat::TA_BASELINE | plat::TA_LEFT);
            }
        }
        break;
    case sum_FreeTextMode:
        g.font("Orv6 Symbole", FTextFont.Size * z);
        g.text(-3, -5, code);
        break;
    case sum_GraficInsertSymbole:
        // Codes 161, 162, 180 and 182 have a figure here. Other insert symbols add nothing to the
        // path and so show no ghost.
        if (code == 161 || code == 162) {
            g.font("Arial", 50 * z);
            if (code == 161)
                g.text(-16, 20, U'<');
            else
                g.text(-6, 20, U'>');
        } else if (code == 180) {
            // One stroke goes down to the tip, out to both sides of the arrow head and back to the
            // tip, so a single polyline is enough.
            g.polyline({{-10, -60}, {-10, 0}, {-15, -18}, {-6, -18}, {-10, 0}});
        } else if (code == 182) {
            g.line(-10, 0, -10, 60);
        }
        break;
    case sum_MacroGrafic:
        // The macro's figures at the pointer, as its text is drawn in the
        // score; inside the open path they give their outlines.
        if (FMacro) {
            // The macro draws through a canvas of its own kind wrapped around the same target,
            // with its origin at the pointer and at the ghost's zoom.
            TScreen_Canvas zc(c);
            FMacro->DrawItemsOnZorCanvas(zc, g.X(0), g.Y(0), z, false);
        }
        break;
    case sum_FreeTrackText:
        if (FFreeTextPreset) {
            // The preset's size counts five units to a point of the ghost's font: size 12 gives 60
            // at zoom 1.
            g.font(FFreeTextPreset->FontName, FFreeTextPreset->FontSize * 5 * z, FFreeTextPreset->Style);
            const std::int32_t o = FFreeTextPreset->FontOrientation;
            // Orientation 1 centres the text on the pointer, 2 ends it there, and other values
            // start it there.
            c.SetTextAlign(plat::TA_BASELINE | (o == 1 ? plat::TA_CENTER : o == 2 ? plat::TA_RIGHT : plat::TA_LEFT));
            g.text(0, 0, FFreeTextPreset->Text);
            c.SetTextAlign(plat::TA_BASELINE | plat::TA_LEFT);
        }
        break;
    default:
        break;
    }
}

// Returns the head's glyph and, in dy, the offset that brings it to the pointer's height: -102 for
// kind 0 and -108 for the others. Note types 3 to 5 have a glyph of their own for kind 7 and for
// kinds outside the list.
char32_t TScoreEditorBase::GhostHead(int headKind, int noteType, int& dy)
{
    const bool small = noteType >= 3 && noteType <= 5;
    dy = headKind == 0 ? -102 : -108;
    switch (headKind) {
    case 0: return U'E';
    case 1: return U'Q';
    case 2: return U'O';
    case 3: return U'P';
    case 4: return U'T';
    case 5: return U'S';
    case 6: return U'R';
    case 7: return small ? U'N' : U'M';
    case 8: return U'U';
    case 9: return U'V';
    case 10: return U'W';
    default: return small ? U'D' : U'E';
    }
}

void TScoreEditorBase::drawNoteGhost(TGhostPen& g)
{
    const int t = FInsertNoteType;
    g.music("Orv6");
    // Draws the articulation on the side away from the stem in the common case: for values up to
    // 17 at -20 with the stem up, at -85 otherwise. Values 18 to 22 use 'V', or 'W' for 22, at
    // places of their own. The font is switched back at the end because the caller goes on with
    // note glyphs.
    const auto articulation = [&](bool first) {
        const int a = FArticulation;
        if (a == 0)
            return;
        g.music("Orv6 Noten");
        if (a < 18 || a > 22) {
            g.text(-16, first ? -20 : -85, static_cast<char32_t>(a + 68));
        } else {
            const char32_t ch = a == 22 ? U'W' : U'V';
            if (first)
                g.text(-8, -100, ch);
            else
                g.text(-24, -25, ch);
        }
        g.music("Orv6");
    };
    const auto ornament = [&] {
        if (FOrnament == 0 || FOrnament > 23)
            return;
        const TOrnamentGhost& o = Ornaments[FOrnament - 1];
        // For types 3, 6, 9 and 12 the ornament's base point lies 12 units further right. With
        // type 3, ornament 9 has the offset 4, 0 and lands at -64, -50.
        const double bx = (t == 3 || t == 6 || t == 9 || t == 12) ? -68 : -80;
        g.music("Orv6 Noten");
        g.text(bx + o.Dx, -50 + o.Dy, static_cast<char32_t>(static_cast<unsigned char>(o.Glyph)));
        g.music("Orv6");
    };
    // Types 1 and 2 have a fixed glyph and no stem, so they return before the head, the ornament
    // and the flags. Type 1 adds the 'c' glyph that types 3, 6, 9 and 12 get further down.
    if (t == 1 || t == 2) {
        g.text(-20, -103, U'C');
        if (t == 1)
            g.text(9, -98, U'c');
        articulation(false);
        return;
    }
    int dy = 0;
    const char32_t head = GhostHead(FNoteHeadKind, t, dy);
    g.text(-16, dy, head);
    // The stem starts at the right of the head and goes up, or at the left and goes down.
    if (stemUp(FVoice)) {
        g.line(10, -5, 10, -70);
        articulation(true);
    } else {
        g.line(-14, 5, -14, 50);
        articulation(false);
    }
    ornament();
    if (t == 3 || t == 6 || t == 9 || t == 12)
        g.text(6, -93, U'c');
    if (t > 8) {
        // Flags begin at type 9: types 9 to 11 use the first glyph, 12 to 14 the second and higher
        // ones the third. Type 13 in voice 0 therefore draws 'e' at the upper end of the stem.
        const int flags = t <= 11 ? 0 : t <= 14 ? 1 : 2;
        const bool down = FVoice == 1 || FVoice == 3 || FVoice == 5 || FVoice == 7;
        static constexpr char32_t Up[3] = {U'd', U'e', U'g'}, Down[3] = {U'i', U'j', U'k'};
        if (down)
            g.text(-14, -24, Down[flags]);
        else
            g.text(10, -118, Up[flags]);
    }
    // The second type of each group of three, such as 7 in 6 to 8, carries an italic 3 above the
    // note. The face comes from the print section, and Arial is used when there is none or its
    // name is empty.
    if (t == 4 || t == 7 || t == 10 || t == 13) {
        const TScoreData* layout = GetScoreData();
        const std::string face =
            layout && layout->PrintSection && !layout->PrintSection->MT.FontName.empty()
                ? layout->PrintSection->MT.FontName
                : "Arial";
        g.font(face, 28 * g.z(), plat::fsItalic);
        g.text(10, -110, U'3');
    }
}
