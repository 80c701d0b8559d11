// Everything of one bar of one staff that is not a note: staff lines, the
// bar number, print-field and marker squares, the part name, the courtesy
// time and key signature at the end of a system, the closing bar lines and
// the bar's symbols and texts; the broken string lines of a tablature.

#include "render/u_ScoreBase.h"

#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "accordion/zor_Harmonica.h"
#include "layout/layout_math.h"
#include "render/u_BeamGlyphs_internal.h"
#include "layout/u_BarInfo.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "model/u_NotenMap.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "song/u_TapeO.h"
#include "model/u_Tonart.h"
#include "layout/u_LineWidths.h"
#include "model/u_NotationTables.h"
#include "render/u_NoteGlyphs.h"

using beamglyphs::R;
using beamglyphs::T;
using layoutmath::add;
using layoutmath::roundReal;
using layoutmath::sub;
using layoutmath::truncReal;

namespace {


// Both ends count, and callers pass the bar's last tick as the end, so a tick belongs to one bar
// only: a bar starting at 384 with length 384 covers 384 to 767.
bool inBar(std::int32_t tick, std::int32_t from, std::int32_t to) { return tick >= from && tick <= to; }

// Whether the list holds a symbol of one of the codes in the bar.
bool hasCodeInBar(const TGraficCollection* list, std::int32_t from, std::int32_t to,
                  std::initializer_list<int> codes)
{
    // A list that is not there counts as one without the codes, so callers need no null test of
    // their own.
    if (!list)
        return false;
    for (const auto& s : *list)
        if (inBar(s->Tick, from, to))
            for (int code : codes)
                if (s->Char == code)
                    return true;
    return false;
}

// The staff-line offsets of a staff kind (page units from the top line).
std::vector<int> staffLineOffsets(const TPrintTrackObject& t)
{
    // Lines stand 20 units apart by default. Kind 8 chooses by its map line count, and a count
    // outside 1 to 5 gives no lines. Kind 11 gets none here because its lines are the strings
    // drawn by DrawTabStringLines.
    switch (t.KeyType) {
    case 8:
        switch (t.nMapLine) {
        case 1:
            return {20};
        case 2:
            return {0, 40};
        case 3:
            return {0, 40, 80};
        case 4:
            return {0, 20, 40, 60};
        case 5:
            return {0, 20, 40, 60, 80};
        default:
            return {};
        }
    case 11:
        return {};
    default:
        return {0, 20, 40, 60, 80};
    }
}

} // namespace

// Works from the members DrawPageLine sets just before the call (CurrentBar, BarPosition, the
// part's lists) and leaves its results in m_bar for the drawing methods called further down. The
// local right edge starts at the full bar width and moves left as the courtesy signatures take
// their room.
void TScoreBase::DrawBarContent(TZor_Canvas& c, const TBarContentArgs& a)
{
    TPageLineTrackObject& staff = *a.Staff;
    const TPrintTrackObject& track = *staff.PrintTrack;
    TBarInfoObject& bar = *CurrentBar;
    const TPrintSectionData& section = *m_layout->PrintSection;
    const double scale = Scale;
    const double gs = track.SmallNote ? scale * 0.7 : scale;
    const plat::TColor noteColour = Colours[svc::Note];
    const plat::TColor lineColour = Colours[svc::StaffLine];
    const int kind = track.KeyType;
    const bool lastOfSystem = a.BarPosition == sbp::Last;

    // Start from an empty state so that no key, edge or courtesy value of the bar before carries
    // over. Args only points at the caller's struct, so it must not be used after that struct is
    // gone.
    m_bar = TBarContentState{};
    m_bar.Args = &a;
    m_bar.GlyphScale = gs;
    // 1. The staff's own top line.
    const int staffY = add(a.StaffTop, T(add(track.DistTop, a.Dist.First), scale));
    m_bar.StaffY = staffY;
    c.SetFontColor(noteColour);
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    // One or two map lines shift up by 20 units, four lines by 10, and the other counts stay where
    // they are.
    if (kind == 8)
        m_bar.DrumShift = track.nMapLine == 1 || track.nMapLine == 2 ? -T(20, gs) : track.nMapLine == 4 ? -T(10, gs) : 0;

    // 2. Key of the bar.
    auto keyAt = [&](std::int32_t songBar) {
        // Without a key map the code is 0, but it still goes through the transposition of the
        // track.
        const int code = KeyMap ? KeyAtBar(*KeyMap, songBar) : 0;
        return static_cast<int>(TransposeKey(code, track.Transpose, track.Enharm));
    };
    // Uses the bar's song number, not a.BarNumber, which holds the printed number in the page and
    // line views.
    m_bar.Key = keyAt(bar.BarNumber);

    // 3. Print-field marks, rising from the staff's top line.
    const bool marksAllowed = !a.NoMarks1 && !a.NoMarks2;
    // The pointer comparison ties the marks to the first print track, so the other staffs of a
    // system don't repeat them.
    if ((ViewKind == svk::Page || ViewKind == svk::Line) && marksAllowed &&
        &track == m_layout->PrintTracks().GetAt(0)) {
        if (m_layout->Fields.IsFieldStart(a.BarNumber)) {
            // Bar 1 has its marker at the system's left edge instead of the bar's. Elsewhere the
            // first bar of a system takes the half shape that grows only to the right, and later
            // bars take the one centred on the bar's edge.
            if (a.BarNumber == 1)
                DrawFieldMarker(c, a.SystemX, staffY, true, 0);
            else
                DrawFieldMarker(c, a.BarX, staffY, true, a.BarPosition == sbp::First ? 3 : 1);
        }
        // Tested apart from the field start, so a field of a single bar gets both markers.
        if (a.BarNumber == m_layout->Fields.GetRelEndBar())
            DrawFieldMarker(c, add(a.BarX, a.BarWidth), staffY, true, 2);
        c.SetBkMode(plat::TRANSPARENT);
    }

    // 4. Right edge.
    int right = add(a.BarX, a.BarWidth);

    // 5. Part name or marker text.
    std::string partText = a.PartText;
    if (track.GlobSymb) {
        // The marker text replaces the part name even when it is empty, and ShowPartText then
        // turns false.
        if (track.FromMeta && m_song)
            partText = m_song->MetaEvents.GetMarkerText(a.BarStart, a.BarEnd);
        m_bar.ShowPartText = (ViewKind == 1 || ViewKind == 2 || ViewKind == svk::Page || ViewKind == svk::Line) &&
                             !partText.empty();
    }

    // One of these codes in the bar suppresses the lyrics, the chord names and the verses drawn at
    // the end.
    const bool noText = hasCodeInBar(GlobalSymbols, a.BarStart, a.BarEnd, {110, 111, 240});
    // A bar with Fold of 2 or more skips everything up to the marker squares, bar lines included.
    // Its symbols and texts are still drawn, with the right edge at the full width.
    if (bar.Fold < 2) {
        // 6a. Bar number.
        if ((a.NumberThisBar || bar.ShowBarNr) && !track.FromLast) {
            // With a pickup bar the printed number is one lower and the pickup itself has none: n
            // = 1 prints nothing, n = 2 prints "1".
            const std::int32_t n = add(a.BarNumber, bar.StartBarNr);
            if (a.StaffIndex == 0 && (!Pickup || n > 1)) {
                DrawFramedText(c, a.BarX, sub(staffY, T(20, scale)), std::to_string(Pickup ? n - 1 : n),
                               section.TNr.FontName, T(section.TNr.High, scale), section.TNr.Style, noteColour, scale,
                               plat::TA_CENTER);
                c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
            }
        }
        // 6b. Staff lines.
        c.SetPen(R(StaffLineWidth, scale), plat::TPenStyle::psSolid, lineColour);
        // One unit short of the bar's right edge, the same column in which the plain closing bar
        // line stands.
        const int x2 = sub(add(a.BarX, a.BarWidth), 1);
        auto lines = [&](int top, const std::vector<int>& ks) {
            for (int k : ks) {
                const int y = add(top, R(k, gs));
                c.MoveTo(a.BarX, y);
                c.LineTo(x2, y);
            }
        };
        std::vector<int> ks = staffLineOffsets(track);
        lines(staffY, ks);
        // The extra line stands at the depth to which DrawPageLine extends the bar lines of such a
        // block on the last staff.
        if (kind == 12 && track.Layout && track.Layout->Taktstriche)
            lines(staffY, {add(track.DistText, track.yDruckBDelta)});
        if (kind == 1)
            lines(add(staffY, R(add(track.DistSplit, a.Dist.Second), gs)), ks);
        // An offset from StaffY, not a position. For kind 1 the additional 80 units lead past the
        // lower staff's top line to its fifth line.
        if (kind == 9 || kind == 10 || kind == 15)
            m_bar.SecondStaffY = T(add(track.DistSplit, a.Dist.Second), scale);
        else if (kind == 1)
            m_bar.SecondStaffY = T(add(add(track.DistSplit, a.Dist.Second), 80), gs);

        // 6d. Lyrics and chord names.
        const TStaffTextFrame frame{&c, a.SystemX, staffY, gs, &staff, &bar, lastOfSystem};
        // For kind 1 the text has to clear the lower staff too, so the distance between the two
        // staffs is added.
        if (KaraokeList && track.Lyrics && !noText) {
            int offset = add(track.DistText, a.Dist.Text);
            if (kind == 1)
                offset = add(offset, add(track.DistSplit, a.Dist.Second));
            DrawTextLine(frame, *KaraokeList, section.L.High, offset, 0);
        }
        // Chord names go above the staff, hence the negative offset, raised by another half text
        // height: a distance of 60 and a height of 20 give -70.
        if (ChordList && track.Chords && !noText)
            DrawTextLine(frame, *ChordList, section.C.High,
                         sub(-add(track.DistChord, a.Dist.Chord), section.C.High / 2), 1);

        // 6e. Part text and the courtesy block.
        bool courtesy = false;
        // The text height is measured from the staff's top edge: down to the chord line, then up
        // by 1.25 times the TkN height.
        if (m_bar.ShowPartText || bar.NextBarNumber != -1) {
            const int y0 = T(sub(track.DistTop, add(track.DistChord, a.Dist.Chord)), scale);
            c.SetFont(section.MFonts, T(section.TkN.High, gs), noteColour, section.MFontStyle);
            const int textY = sub(add(a.StaffTop, y0), R(section.TkN.High * 1.25, gs));
            c.SetBkMode(plat::TRANSPARENT);
            if (m_bar.ShowPartText)
                DrawFramedText(c, a.BarX, textY, partText, section.PN.FontName, T(section.PN.High, scale),
                               section.PN.Style, Colours[svc::Text], scale, 0);
            // Only the last bar of a system with a known following bar gets the block. When it is
            // false, the plain closing bar lines are drawn instead.
            courtesy = bar.NextBarNumber != -1 && ViewKind != svk::Band && ViewKind != svk::Strip && lastOfSystem;
        }

        const int barLineWidth = R(BarLineWidth, scale);
        auto barLine = [&](int x, plat::TColor colour) {
            DrawBarLine(c, x, a.BarLineTop, a.BarLineBottom, colour, barLineWidth, scale);
        };
        if (courtesy) {
            // 8. Courtesy time and key signature before the next system.
            std::int32_t tick = 0;
            // Both meters start out equal, so without a meter map no change of meter is found.
            std::uint16_t meter = 0x0404, nextMeter = 0x0404;
            if (MeterMap) {
                MeterMap->GetBarStart(bar.BarNumber, meter, tick);
                MeterMap->GetBarStart(bar.NextBarNumber, nextMeter, tick);
            }
            m_bar.Meter = meter;
            m_bar.NextMeter = nextMeter;
            int key = m_bar.Key;
            // Passes the song number through the same transposition as the current key, so the two
            // can be compared directly.
            int nextKey = keyAt(bar.NextBarNumber);
            // With no staff track among the print tracks no key is shown at all. Setting both to 0
            // makes them equal and so keeps the key branch below from running.
            if ((kind == 8 || kind == 11 || kind == 12) && !m_layout->PrintTracks().HasStaffTrack())
                key = nextKey = 0;
            m_bar.Key = key;
            // No meter to show: the bar line goes to the edge, unless the key changes or the bar
            // end is open, and 15 units are taken off. At scale 1 an edge of 1000 gives a line at
            // 999 and a new edge of 985.
            if (meter == nextMeter || !bar.EndChange) {
                if (key == nextKey && !bar.BarEndOpen)
                    barLine(sub(right, 1), lineColour);
                right = sub(right, T(15, scale));
            } else {
                // The line moves left of the room kept for the change, so that the new meter
                // stands behind it.
                if (key == nextKey)
                    barLine(sub(right, T(add(bar.EndChangeRoom, 16), scale)), lineColour);
                // At scale 1 an edge of 1000 and a MeterWidth of 40 leave 945, and the meter is
                // drawn at 965, or at 1010 for kind 12.
                right = sub(right, T(add(spacingState().MeterWidth, 15), scale));
                DrawClefKeyMeter(c, add(right, T(kind == 12 ? 65 : 20, scale)), false, nextMeter, true, staff,
                                 a.Dist.Second, staffY);
            }
            // Runs after the meter has taken its room, so the key signature ends up to the left of
            // the meter.
            if (key != nextKey && bar.EndChange) {
                const int w = T(bar.EndChangeRoom, scale);
                // Key 0 has no signature of its own, so the old key plus 16 is passed on instead:
                // a change from 3 to 0 measures and draws 19. NextKey keeps this raised value too.
                if (nextKey == 0)
                    nextKey = add(key, 16);
                m_bar.CourtesyKeyWidth = T(KeySignatureWidth(nextKey), scale);
                right = sub(right, m_bar.CourtesyKeyWidth);
                int end = 0;
                if (GlobalSymbols)
                    for (const auto& s : *GlobalSymbols)
                        if (inBar(s->Tick, a.BarStart, a.BarEnd) &&
                            (s->Char == 127 || s->Char == 130 || s->Char == 131)) {
                            // The first match in list order decides, later ones are ignored.
                            end = s->Char;
                            break;
                        }
                const int barEnd = add(a.BarX, a.BarWidth);
                // Without an end symbol the change of key gets a double line, 12 units apart: a
                // bar end of 1000 and a room of 60 give lines at 940 and 928. Code 130 keeps a
                // single line, while 127 and 131 get none here.
                if (end == 0) {
                    barLine(sub(barEnd, w), lineColour);
                    barLine(sub(sub(barEnd, T(12, scale)), w), lineColour);
                } else if (end == 130) {
                    barLine(sub(barEnd, w), lineColour);
                } else if (end == 131) {
                    // Code 131 is handed on as if no end symbol were there.
                    end = 0;
                }
                m_bar.EndSymbol = end;
                // On the staff lines, as the key at the start of a line.
                if (kind == 1) {
                    DrawKeySignature(c, right, add(staffY, R(54, scale)), nextKey, kind, scale, noteColour,
                                     track.SmallNote);
                    DrawKeySignature(c, right,
                                     add(staffY, R(add(add(track.DistSplit, a.Dist.Second), 73), scale)),
                                     nextKey, kind, scale, noteColour, track.SmallNote);
                } else if (kind != 8 && kind != 11 && kind != 12) {
                    // Kinds 8, 11 and 12 draw no signature, although its width has already been
                    // taken off the right edge.
                    DrawKeySignature(c, right, staffY, nextKey, kind, scale, noteColour, track.SmallNote);
                }
            }
            m_bar.NextKey = nextKey;
        } else {
            // 9. Closing bar lines.
            if (a.GapWidth != 0 && !lastOfSystem)
                barLine(sub(add(right, a.GapWidth), 1), noteColour);
            // An open bar end counts only at the end of a system; inside it the line is drawn
            // regardless.
            if (!(lastOfSystem && bar.BarEndOpen))
                barLine(sub(right, 1), noteColour);
        }

        // 10. Marker squares of the bar attributes.
        if (GlobalSymbols && marksAllowed)
            for (const auto& s : *GlobalSymbols)
                if (s->Char == 138 && inBar(s->Tick, a.BarStart, a.BarEnd)) {
                    c.SetPenColor(0x808080);
                    c.SetBrush(plat::TBrushStyle::bsSolid, 0xC0C0C0);
                    c.Rectangle(a.BarX, staffY, add(a.BarX, R(20, scale)), add(staffY, R(20, scale)));
                    c.SetBrushColor(0);
                }
    }
    // Read after the courtesy block has taken its share, so this edge can lie left of the bar's
    // real end.
    m_bar.RightEdge = right;

    // 11. Symbols, texts and verses of the bar.
    c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
    // Ticks in a part's own lists count from the start of the part, so the offset makes them song
    // ticks.
    m_bar.TickOffset = a.PartStart;
    if (PartSymbols)
        DrawPartSymbols(c, track.ShowNoteSymb);
    if (ViewKind == svk::Band && !a.NoMarks1)
        DrawBandBeatMarks(c);
    if (ViewKind != svk::Band && ViewKind != svk::Strip && PartLyrics && track.Strophen && !noText) {
        // Verses are centred on their position unless the track has Lindfor set, which keeps the
        // left alignment set above.
        if (!track.Lindfor)
            c.SetTextAlign(plat::TA_CENTER | plat::TA_BASELINE);
        DrawVerses(TStaffTextFrame{&c, a.SystemX, staffY, gs, &staff, &bar, lastOfSystem}, *PartLyrics,
                   add(track.DistText, a.Dist.Text));
    }
    if (ViewKind == svk::Band || ViewKind == svk::Page || ViewKind == svk::Line) {
        // The track and global lists already hold song ticks, so the part's offset must be gone
        // before they are drawn.
        m_bar.TickOffset = 0;
        if (!track.TrackGraficList.Empty())
            DrawBarSymbols(c, track.TrackGraficList, false, bar.GroupEnd);
        DrawFreeTexts(c, track.FreeTrackTextList, bar, a.BarStart, a.BarEnd, 0, a.SystemX, a.StaffTop,
                      track.SmallNote);
        if (track.ShowNoteSymb == 2 && GlobalSymbols)
            DrawSlashBeats(c, *GlobalSymbols);
        if (GlobalSymbols)
            DrawBarSymbols(c, *GlobalSymbols, bar.Fold > 1, bar.GroupEnd);
    }
}

// All shapes rise from y. Kinds 0 and 2 are triangles with the tip at x, the body to the right for
// 0 and to the left for 2. Kind 1 is a box ending in a point at (x, y), and kind 3 is its right
// half. Other kinds draw nothing.
void TScoreBase::DrawFieldMarker(TZor_Canvas& c, int x, int y, bool filled, int kind)
{
    const TPrintSectionData& section = *m_layout->PrintSection;
    const double scale = Scale;
    // The size follows the bar number font but has a floor: at scale 1 a height of 18 gives 40 and
    // a height of 24 gives 54.
    const int s = section.TNr.High < 19 ? T(40, scale) : add(T(section.TNr.High, scale), R(30, scale));
    const int d = R(30, scale);
    const int e = R(16, scale);
    const int h = s / 2;
    c.SetPenColor(0x0000FF);
    c.SetBrush(plat::TBrushStyle::bsSolid, filled ? 0xC0C0C0 : 0x0000FF);
    switch (kind) {
    case 0:
        c.Polygon({{add(x, d), y}, {add(x, d), sub(y, s)}, {x, sub(y, h)}, {add(x, d), y}});
        break;
    case 1:
        c.Polygon({{x, y},
                   {sub(x, h), sub(y, e)},
                   {sub(x, h), sub(y, s)},
                   {add(x, h), sub(y, s)},
                   {add(x, h), sub(y, e)},
                   {x, y}});
        break;
    case 2:
        c.Polygon({{sub(x, d), y}, {sub(x, d), sub(y, s)}, {x, sub(y, h)}, {sub(x, d), y}});
        break;
    case 3:
        c.Polygon({{x, y}, {x, sub(y, s)}, {add(x, h), sub(y, s)}, {add(x, h), sub(y, e)}, {x, y}});
        break;
    default:
        break;
    }
    c.SetPenColor(0);
    c.SetBrushColor(0);
}

void TScoreBase::DrawFreeTexts(TZor_Canvas& c, const TStrCounterColl& list, TBarInfoObject& bar,
                               std::int32_t barStart, std::int32_t barEnd, std::int32_t tickOffset, int systemX,
                               int staffTop, bool small)
{
    c.SetBrushStyle(plat::TBrushStyle::bsSolid);
    c.SetBkMode(plat::TRANSPARENT);
    for (const auto& text : list) {
        const std::int32_t t = add(tickOffset, text->Tick);
        if (!inBar(t, barStart, barEnd))
            continue;
        // On a small staff only the height and the text size shrink. The x position keeps the full
        // scale, because the bars are spaced the same on all staffs.
        const double ts = small ? Scale * 0.7 : Scale;
        const int y = add(staffTop, T(text->Pos, ts));
        const int x = add(systemX, T(add(bar.TickToX(t, LinearLayout), text->xDelta), Scale));
        DrawTextEvent(c, *text, x, y, ts, Scale, Colours[svc::Text]);
    }
}

// Must run after the notes of the bar: m_tabList holds the gaps to leave open, and DrawPageLine
// empties it before each bar's notes.
void TScoreBase::DrawTabStringLines(TZor_Canvas& c, int x, int y, int width, const TPrintTrackObject& track,
                                    const TStaffDistances& dist)
{
    const int kind = track.KeyType;
    if (kind != 9 && kind != 10 && kind != 11 && kind != 15)
        return;
    const double scale = Scale;
    const int base = add(y, T(add(dist.First, track.DistTop), scale));
    const int strings = track.TabArray[0];
    const int last = sub(add(x, width), 1);
    c.SetPen(R(StaffLineWidth, scale), plat::TPenStyle::psSolid, Colours[svc::StaffLine]);
    for (int i = 0; i < strings; ++i) {
        int sy = add(base, R(i * 25, scale));
        // In the kinds with a staff above the tablature the strings start below that staff; kind
        // 11 has no such staff.
        if (kind != 11)
            sy = add(sy, R(add(dist.Second, track.DistSplit), scale));
        // Draws from gap to gap, so the gaps of one string must come in order from left to right.
        // A bar from 100 to 299 with a gap from 150 to 165 gives the pieces 100 to 150 and 165 to
        // 299.
        int from = x;
        for (const auto& gap : *m_tabList)
            if (gap->Key == i + 1) {
                c.MoveTo(from, sy);
                c.LineTo(gap->From, sy);
                from = gap->To;
            }
        // The rest of the string after its last gap, or the whole line when it has none.
        c.MoveTo(from, sy);
        c.LineTo(last, sy);
    }
}
