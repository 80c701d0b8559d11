// The staff line header: the system's opening bar line, clefs and brace,
// the staff name, the key signature and the time signature of one staff,
// at the start of a system or where a clef, key or meter changes inside it.
#include "render/u_ScoreBase.h"

#include "Zor_Lib/zor_SVG.h"
#include "layout/layout_math.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_Tonart.h"
#include "render/u_BeamGlyphs_internal.h"
#include "layout/u_LineWidths.h"
#include "model/u_NotationTables.h"
#include "render/u_NoteGlyphs.h"

using beamglyphs::R;
using beamglyphs::T;
using layoutmath::truncReal;

namespace {

// The note colour of the view's colours (symbol, note, staff-line, text,
// chord colour come first in this order).
constexpr int kNoteColour = 1;
constexpr int kStaffLineColour = 2;

bool isTablatureClef(int kind) { return kind == 9 || kind == 10 || kind == 11 || kind == 15; }

// The string count of a tablature staff (the tuning's first byte).
int stringCountOf(const TPrintTrackObject& track) { return track.TabArray[0]; }

} // namespace

void TScoreBase::DrawLineHeader(TZor_Canvas& canvas, const TLineHeader& h)
{
    if (!h.Staff || !h.Staff->PrintTrack || !m_layout || !m_layout->PrintSection)
        return;
    const TPageLineTrackObject& staff = *h.Staff;
    const TPrintTrackObject& track = *staff.PrintTrack;
    const TSpacingState& spacing = spacingState();
    const double z = Scale;
    const bool small = track.SmallNote;
    const double zs = small ? 0.7 * z : z;
    const plat::TColor colour = Colours[kNoteColour];
    const int x = h.X;
    const int y = h.Y + T(static_cast<double>(h.StaffYOffset) + h.BarYOffset, z);
    // The distance from the upper staff's top line to the lower staff's.
    const std::int32_t lowerDist = zor::checkedAdd(staff.SecondDist, h.LowerOffset);
    // The lower staff: of a two-staff staff at the glyph scale, of a staff
    // with a tablature at the view's scale, where the bar contents put it.
    const int lowerY = y + (track.KeyType == 1 ? R(lowerDist, zs) : T(lowerDist, z));

    // Clef kinds of the two staves: the last clef symbol of each at or
    // before the tick, else the staff kind. A two-staff staff keeps both
    // clefs and the brace whatever clef its upper staff shows, so a bass
    // clef in the right hand does not drop the left hand's clef.
    const int staffKind = track.KeyType;
    bool lower = false;
    std::int32_t value = 0;
    int clefKind =
        track.FindSectionSymbol(false, false, lower, value, static_cast<std::uint8_t>(staffKind), h.Tick, false);
    int upperClef = clefKind, lowerClef = 2;
    if (staffKind == 1) {
        clefKind = 1;
        upperClef = track.FindSectionSymbol(false, false, lower, value, 0, h.Tick, false);
        lowerClef = track.FindSectionSymbol(false, true, lower, value, 2, h.Tick, false);
        if (upperClef == 1)
            upperClef = 0;
        if (lowerClef == 1)
            lowerClef = 2;
    }
    const std::int32_t tabHeight = isTablatureClef(clefKind) ? 25 * (stringCountOf(track) - 1) : 0;

    // The system's opening bar line.
    int b = 0;
    const TPrintTrackList* tracks = m_layout->PrintSection->PrintTracks.get();
    if (h.SystemBar || (h.InsideLine && h.DrawKey && tracks && tracks->HasStaffTrack())) {
        b = T(8, z);
        DrawBarLine(canvas, x + b, h.SystemTop, h.SystemBottom, Colours[kStaffLineColour], R(BarLineWidth, z), z);
    }

    // Clefs and brace halves.
    const int xc = x + b;
    auto clef = [&](int cy, int kind, int half, int braceHeight, int staffHeight, bool brace) {
        DrawClef(canvas, xc, cy, h.DrawClef, kind, brace && h.DrawBrace, half, braceHeight, h.BraceShift,
                 staffHeight, zs, colour, small);
    };
    switch (clefKind) {
    case 1: {
        const int braceHeight = (lowerDist + 80) / 2;
        clef(y, upperClef, 1, braceHeight, 80, true);
        clef(lowerY, lowerClef, 2, braceHeight, 80, true);
        break;
    }
    case 9:
    case 10:
    case 15: {
        const int braceHeight = (lowerDist + tabHeight) / 2;
        clef(y, clefKind == 9 ? 3 : (clefKind == 10 ? 2 : 0), 1, braceHeight, 80, true);
        clef(lowerY, clefKind, 2, braceHeight, tabHeight, true);
        break;
    }
    case 11: clef(y, 11, 1, 0, tabHeight, false); break;
    case 8: {
        const int lines = track.nMapLine;
        const int cy = lines == 1 || lines == 2 ? y - R(44, z) : (lines == 4 ? y - R(32, z) : y - R(23, z));
        clef(cy, track.MapTyp == 3 ? 0 : 8, 1, 0, 80, false);
        break;
    }
    default: clef(y, clefKind, 1, 0, 80, false); break;
    }

    // The staff name, in the page view.
    if (h.DrawName && ViewKind == svk::Page) {
        const TSectionFont& font = m_layout->PrintSection->TkN;
        const int size = T(font.High, z);
        auto setFont = [&](TZor_Canvas& c) {
            c.SetFont(font.FontName, size, colour, font.Style);
            c.SetTextAlign(0);
            c.SetBkMode(plat::TRANSPARENT);
        };
        setFont(canvas);
        if (m_measureCanvas && m_measureCanvas != &canvas && canvas.GetKind() != 1)
            setFont(*m_measureCanvas);
        int centre = y;
        if (clefKind == 1)
            centre = y + T(lowerDist, z) / 2;
        else if (clefKind == 8 && (track.nMapLine == 1 || track.nMapLine == 2))
            centre = y - R(20, z);
        else if (clefKind == 8 && track.nMapLine == 4)
            centre = y - R(10, z);
        else if (clefKind == 9 || clefKind == 10 || clefKind == 15)
            centre = y + truncReal((static_cast<double>(lowerDist) - 80 + tabHeight) * z * 0.5);
        canvas.TextOut(x - T(h.NameOffset, TextZoom), centre + R(font.High, z) / 2, h.StaffName);
    }

    // The key: the song's key at the bar for the staff's transposition; a
    // change to C inside a line cancels the previous key with naturals.
    // Drum-map, tablature and accordion staffs show none.
    int key = 0;
    if (h.DrawKey && clefKind != 8 && clefKind != 11 && clefKind != 12) {
        // Without a key map (or with an empty one) the song stands in C.
        auto keyAt = [&](std::int32_t bar) {
            return int{TransposeKey(KeyMap ? KeyAtBar(*KeyMap, bar) : 0, track.Transpose, track.Enharm)};
        };
        key = keyAt(h.BarNumber);
        if (key == 0 && h.PreviousBar >= 0)
            key = keyAt(h.PreviousBar) + 16;
    }
    const std::int32_t keyWidth = h.DrawKey ? KeySignatureWidth(key) : 0;
    const bool withKey = keyWidth > 0;
    const int c = h.InsideLine ? x + R(h.KeyXOffset, z) - (h.DrawClef ? T(22, z) : T(7, z))
                               : x + T(spacing.ClefWidth - 6.0, z);
    if (withKey) {
        int kx;
        if (h.InsideLine)
            kx = c - T(19.0 + keyWidth + (h.DrawMeter ? spacing.MeterWidth : 0), z);
        else if (ViewKind == svk::Line && !h.DrawMeter)
            kx = T(10, z);
        else if (h.DrawClef)
            kx = c;
        else
            kx = x + T(15, z);
        if (clefKind == 1) {
            DrawKeySignature(canvas, kx, y, key, 0, zs, colour, small);
            DrawKeySignature(canvas, kx, y + T(lowerDist, zs), key, 2, zs, colour, small);
        } else {
            DrawKeySignature(canvas, kx, y, key, clefKind, zs, colour, small);
        }
    }

    // The time signature.
    if (h.DrawMeter && ViewKind != svk::Strip) {
        int mx;
        if (h.InsideLine)
            mx = c - T(spacing.MeterWidth + (withKey ? 32.0 : 36.0), z);
        else if (h.DrawClef)
            mx = withKey ? c + T(keyWidth - 8.0, z) : c - T(3, z);
        else
            mx = withKey ? x + T(keyWidth + 6.0, z) : x + T(3, z);
        if (h.InsideLine || !h.AfterBar)
            mx += T(22, z);
        DrawClefKeyMeter(canvas, mx, true, h.MeterCode, h.InsideLine, staff, h.LowerOffset, y);
    }
}

void TScoreBase::DrawClefKeyMeter(TZor_Canvas& canvas, int x, bool header, std::uint16_t meterCode, bool insideLine,
                                  const TPageLineTrackObject& staff, std::int32_t lowerOffset, int y)
{
    if (!staff.PrintTrack || !m_layout || !m_layout->PrintSection)
        return;
    const TPrintTrackObject& track = *staff.PrintTrack;
    const TPrintSectionData& section = *m_layout->PrintSection;
    const bool small = track.SmallNote;
    const double z = small ? 0.7 * Scale : Scale;
    const plat::TColor colour = Colours[kNoteColour];
    const int n = meterCode & 0xFF, d = meterCode >> 8;
    const bool symbol = section.AllaBreve && ((n == 4 && d == 4) || (n == 2 && d == 2));
    const int sign = section.AllaBreveKind == 1 ? 65 : 66;
    auto numbers = [&](int yn, int yd) {
        DrawMeterDigit(canvas, x, yn, n, z, colour, small);
        DrawMeterDigit(canvas, x, yd, d, z, colour, small);
    };
    auto plain = [&](int top) {
        if (symbol)
            DrawMeterDigit(canvas, x, top + T(16, z), sign, z, colour, small);
        else
            numbers(top - T(65, z), top - T(24, z));
    };
    switch (staff.StaffKind()) {
    case 1: {
        const std::int32_t lowerDist = zor::checkedAdd(staff.SecondDist, lowerOffset);
        if (symbol) {
            DrawMeterDigit(canvas, x, y + T(16, z), sign, z, colour, small);
            DrawMeterDigit(canvas, x, y + T(lowerDist + 16.0, z), sign, z, colour, small);
        } else {
            numbers(y - T(65, z), y - T(24, z));
            numbers(y + truncReal(z * lowerDist - 64 * z), y + truncReal(z * lowerDist - 24 * z));
        }
        break;
    }
    case 8: {
        const int lines = track.nMapLine;
        const int e = lines == 1 || lines == 2 ? y - R(20, z) : (lines == 4 ? y - R(8, z) : y);
        if (symbol)
            DrawMeterDigit(canvas, x, y + T(16, z), sign, z, colour, small);
        else
            numbers(e - T(65, z), e - T(24, z));
        break;
    }
    case 11: {
        const int strings = stringCountOf(track);
        int yn, yd;
        switch (strings) {
        case 1: yn = y - T(106, z), yd = y - R(64, z); break;
        case 2: yn = y - T(90, z), yd = y - R(48, z); break;
        case 3: yn = y - T(80, z), yd = y - R(40, z); break;
        case 4: yn = y - T(67, z), yd = y - R(27, z); break;
        case 5: yn = y - T(60, z), yd = y - R(10, z); break;
        case 6: yn = y - T(48, z), yd = y + R(3, z); break;
        case 7: yn = y - T(48, z), yd = y + R(28, z); break;
        case 8: yn = y - T(22, z), yd = y + R(40, z); break;
        default: yn = y + T(13, z), yd = y + R(3, z); break;
        }
        if (symbol)
            DrawMeterDigit(canvas, x, yd + T(strings == 2 ? 38 : (strings == 3 || strings == 4 ? 42 : 36), z), sign,
                           z, colour, small);
        else
            numbers(yn, yd);
        break;
    }
    case 12:
        if (header != insideLine)
            x -= T(44, Scale);
        plain(y);
        break;
    default: plain(y); break;
    }
}
