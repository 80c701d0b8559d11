// Drawing one laid-out system: per shown staff the bracket, the opening bar
// line, then bar by bar the header, the bar contents, the notes of every
// voice layer and the tablature string lines, and at the end the ties left
// open. DrawNotes walks one voice layer of one bar and hands each rest,
// note or chord, beamed group and tuplet to its drawing.

#include "render/u_ScoreBase.h"

#include <algorithm>
#include <string>

#include "Zor_Lib/zor_SVG.h"
#include "accordion/zor_Harmonica.h"
#include "layout/layout_math.h"
#include "render/u_BeamGlyphs_internal.h"
#include "layout/u_BarInfo.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_NotenMap.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "song/u_TapeO.h"
#include "model/u_TrackHeader.h"
#include "layout/u_BarNotes.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"
#include "render/u_NoteGlyphs.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"

using beamglyphs::R;
using beamglyphs::T;
using layoutmath::add;
using layoutmath::roundReal;
using layoutmath::sub;
using layoutmath::truncReal;

namespace {


// Without a settings object the caller's default holds.
bool settingOn(std::int32_t id, bool def) { return MainSettings ? MainSettings->GetBoolean(id, def) : def; }

bool isTabKind(int kind) { return kind == 9 || kind == 10 || kind == 11 || kind == 15; }

// The bar-note list of a voice layer at the bar index, or none.
TBarNoteObject* layerNotes(TPageLineTrackObject& staff, int layer, int bar)
{
    // The layer number counts from 1, with 5 to 8 for the lower half of kind 1. A bar index
    // outside the list gives null, so callers must test the result. The list stays owned by the
    // layer.
    TVoiceLayer& l = staff.Layer(layer);
    return bar >= 0 && bar < l.Notes.Count() ? l.Notes[bar] : nullptr;
}

// Vertical extents of one staff in a system (output units).
struct TStaffExtent {
    int Y = 0;           // the staff's top edge
    int TopLine = 0, BottomLine = 0;
    int BottomEdge = 0;
    int BarTop = 0, BarBottom = 0;   // bar lines (may reach the neighbours)
    int OpenTop = 0, OpenBottom = 0; // opening bar line and final bar
    bool HasOpen = false;
};

} // namespace

// For each bar the order is fixed: header, contents, notes, string lines. The contents read
// members set here just before, and the string lines need the gaps left by the notes. Bars are
// placed relative to x and staffs relative to the system's top plus yOffset.
void TScoreBase::DrawPageLine(TZor_Canvas& c, int x, const TLineInfoObject* lineInfo, TPageLineObject& system,
                              bool flagA, bool flagB, bool firstOfPage, int rightLimit, int yOffset)
{
    SystemX = x;
    CurrentSystem = &system;
    const bool chordFont = settingOn(1726, true);
    const bool germanH = settingOn(1727, true);
    const TPrintSectionData& section = *m_layout->PrintSection;
    SetLineWidthsFromSection(section);
    // A copy, because a staff may grey the colours for itself. Each staff starts again from it,
    // and it is put back at the end.
    const auto savedColours = Colours;
    const plat::TColor noteColour = Colours[svc::Note];
    const bool editors = ViewKind == svk::Page || ViewKind == svk::Line;
    const double scale = Scale;

    // Hidden staffs don't count, so the first and last visible staff decide where connected bar
    // lines end. Both stay -1 when none is shown, and the loop below then draws nothing.
    int firstShown = -1, lastShown = -1;
    for (int s = 0; s < system.StaffCount(); ++s)
        if (system.Staffs[s]->Shown && system.Staffs[s]->PrintTrack) {
            if (firstShown < 0)
                firstShown = s;
            lastShown = s;
        }

    for (int s = 0; s < system.StaffCount(); ++s) {
        TPageLineTrackObject& staff = *system.Staffs[s];
        if (!staff.Shown || !staff.PrintTrack)
            continue;
        TPrintTrackObject& track = *staff.PrintTrack;
        const int kind = track.KeyType;
        const double staffScale = track.SmallNote ? scale * 0.7 : scale;
        SmallStaff = track.SmallNote ? 1 : 0;
        Colours = savedColours;
        // The greyed entries include the note and staff line colours that DrawBarContent reads.
        // The local noteColour was taken before, so the bracket and the opening line keep the
        // normal colour.
        if (track.HasLindforMap())
            Colours[svc::Symbol] = Colours[svc::Note] = Colours[svc::StaffLine] = 0x999999;
        CurrentStaffIndex = s;
        TStaffDistances d;
        // Without line info the distances keep their default values.
        if (lineInfo)
            lineInfo->GetStaffDistances(staff.PrintTrackIndex, d);
        StripTrack = track.TrackNr;
        // The code below takes the last bar of the system without a further test, so an empty
        // system has to stop here.
        if (system.BarCount() == 0)
            continue;

        // Extents of the staff.
        TStaffExtent e;
        e.Y = add(add(system.Top, R(staff.Offset, scale)), yOffset);
        const double topPos = add(track.DistTop, d.First);
        e.TopLine = add(e.Y, T(topPos, scale));
        const int strings = track.TabArray[0];
        // Kind 1 reaches to the fifth line of its lower staff. The distance above the staff uses
        // the full scale, the rest the staff's own: 50 above and a split of 120 end at 250 at
        // scale 1, or at 190 on a small staff.
        if (kind == 1)
            e.BottomLine = add(truncReal(topPos * scale + add(add(track.DistSplit, d.Second), 80) * staffScale), e.Y);
        else if (kind == 8)
            e.BottomLine = add(e.TopLine,
                               T(track.nMapLine == 1 || track.nMapLine == 2 ? 40
                                 : track.nMapLine == 3 || track.nMapLine == 5 ? 80
                                                                               : 60,
                                 staffScale));
        else if (kind == 9 || kind == 10 || kind == 15)
            // A staff over a tablature: the bar lines run on through the
            // tablature to its lowest string line, placed as the string
            // lines are (DrawTabStringLines).
            e.BottomLine = add(add(e.TopLine, R(25 * (strings - 1), scale)), R(add(track.DistSplit, d.Second), scale));
        else if (isTabKind(kind))
            e.BottomLine = add(e.TopLine, T(25.0 * (strings - 1), staffScale));
        else
            e.BottomLine = add(e.TopLine, T(80, staffScale));
        e.BottomEdge = add(e.Y, T(staff.Height, scale));
        e.BarTop = e.TopLine;
        e.BarBottom = e.BottomLine;
        const bool firstStaff = s == firstShown, lastStaff = s == lastShown;
        // In the editors the bar lines run on to the staff's outer edge on the side where it is
        // joined to a neighbour. The opening line does so between all shown staffs, joined or not.
        if (editors) {
            if (!firstStaff && track.FromLast)
                e.BarTop = e.Y;
            if (!lastStaff && track.ToNext)
                e.BarBottom = e.BottomEdge;
            e.OpenTop = firstStaff ? e.TopLine : e.Y;
            e.OpenBottom = lastStaff ? e.BottomLine : e.BottomEdge;
            e.HasOpen = true;
        } else if (ViewKind == svk::Band) {
            // Band view uses a fixed height of 80 units for the opening line, whatever the kind of
            // staff.
            e.OpenTop = e.TopLine;
            e.OpenBottom = add(e.TopLine, T(80, scale));
            e.HasOpen = true;
        }
        const bool accordionBlock = kind == 12 && track.Layout && track.Layout->Taktstriche;
        // Comes after the joining above so that it has the last word on the lower end of the last
        // staff.
        if (accordionBlock && lastStaff)
            e.BarBottom = add(e.TopLine, T(add(track.DistText, track.yDruckBDelta), staffScale));

        if (editors) {
            // System bracket.
            if (system.StaffCount() > 1 && (track.ToNext || track.FromLast)) {
                c.SetBrush(plat::TBrushStyle::bsSolid, noteColour);
                c.SetPenColor(noteColour);
                // Rounded ends belong only to the outer staffs of a group. A staff joined on both
                // sides takes the plain block.
                if (section.EndRound && !(track.ToNext && track.FromLast)) {
                    c.ApplyFontSetting(MusicFontSetting);
                    c.SetFontColor(noteColour);
                    c.SetBkMode(plat::TRANSPARENT);
                    c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
                    // The conditions above leave the staff joined on exactly one side, so one of
                    // these two branches runs: the first staff of a group gets the upper end, the
                    // last one the lower end.
                    if (!track.FromLast) {
                        c.TextOut(sub(x, T(17, scale)), sub(e.BarTop, T(2, scale)), "!");
                        c.Rectangle(sub(x, T(16, scale)), sub(e.BarTop, T(6, scale)), sub(x, T(8, scale)),
                                    e.BarBottom);
                    }
                    if (!track.ToNext) {
                        c.TextOut(sub(x, T(17, scale)), add(e.BarBottom, T(20, scale)), "\"");
                        c.Rectangle(sub(x, T(16, scale)), e.BarTop, sub(x, T(8, scale)),
                                    add(e.BarBottom, T(8, scale)));
                    }
                } else {
                    c.Rectangle(sub(x, T(16, scale)), e.BarTop, sub(x, T(8, scale)), e.BarBottom);
                }
            }
            // Opening bar line.
            if (!(section.StartOpen && system.StaffCount() == 1 && kind != 1 && kind != 9 && kind != 10 &&
                  kind != 15))
                DrawBarLine(c, sub(x, T(2, scale)), sub(e.OpenTop, T(1, scale)), add(e.OpenBottom, T(1, scale)),
                            noteColour, R(BarLineWidth, scale), scale);
        }

        // The string count is halved and cut to a whole number before it is multiplied: six
        // strings and seven strings both give 3 * 25 = 75 units.
        const int tabMiddle = isTabKind(kind) ? R(truncReal(strings / 2.0) * 25.0, scale) : 0;
        const int tabOffset = isTabKind(kind) ? R(add(track.DistSplit, d.Second), scale) : 0;
        // Track numbers outside 1 to 64, or no song, leave no header. The bars then have no part,
        // and thus no part symbols or verses.
        const TTrackHeader* header = m_song && track.TrackNr >= 1 && track.TrackNr <= 64 ? &m_song->Track(track.TrackNr)
                                                                                         : nullptr;
        const int bars = system.BarCount();
        for (int i = 0; i < bars; ++i) {
            TBarInfoObject& bar = *(*system.Bars)[i];
            // Compares the bar's offset inside the system, without x, so rightLimit must be given
            // relative to the system's left edge. The remaining bars are dropped too.
            if (T(bar.X, scale) > rightLimit)
                break;
            CurrentBar = &bar;
            NextBar = i + 1 < bars ? (*system.Bars)[i + 1] : nullptr;
            if (bar.PrintedNr < FirstBarToDraw)
                continue;
            // First is tested before Last, so the bar of a one-bar system counts as First.
            BarPosition = i == 0 ? sbp::First : i == bars - 1 ? sbp::Last : sbp::Inner;
            if (i == 0) {
                // The tie list is built anew when the first bar is drawn. Emptying it first keeps
                // ties of an earlier drawing from appearing twice; the carried ones are then
                // copied in, beginning 50 units before the end of the start room.
                staff.Ties.ClearAndFree();
                if (!staff.TiesCarried.Empty())
                    AddRuntimeBogenCopies(staff.Ties, staff.TiesCarried,
                                          add(x, R(sub(bar.StartRoom, 50), scale)));
            }
            const bool lineEditorFirst = ViewKind == svk::Line && bar.PrintedNr == 1;
            // The first bar of a system gets a header even without a change, except in strip view.
            // Bar 1 of the line view gets none at all.
            if (!lineEditorFirst &&
                (bar.ShowKey || bar.ShowMeter || bar.ShowClef || (i == 0 && ViewKind != svk::Strip))) {
                bool names = false, longName = false;
                if (ViewKind != svk::Line && i == 0) {
                    // The long title is for printed bar 1 only, if switched on. Otherwise names
                    // appear, in short form, on all systems or just on the first one of a page, as
                    // the section says.
                    longName = bar.PrintedNr == 1 && section.TFirstPage;
                    names = section.TAllways || longName || (firstOfPage && section.TNextPage);
                }
                TLineHeader h;
                h.X = add(x, R(bar.X, scale));
                h.Y = e.Y;
                h.AfterBar = i > 0;
                h.InsideLine = i > 0;
                std::int32_t tick = 0;
                // Fills the meter code of the header; the tick is only needed to make the call.
                // Without a meter map the header keeps its default meter.
                if (MeterMap)
                    MeterMap->GetBarStart(bar.BarNumber, h.MeterCode, tick);
                h.StaffName = longName ? track.TrackTitle : track.ShortTitle;
                h.NameOffset = longName ? section.xFirstS : section.xNextPageS;
                h.SystemTop = e.BarTop;
                h.SystemBottom = e.BarBottom;
                // -1 tells the header that no bar stands before it on this line.
                h.PreviousBar = i > 0 ? bar.PrevBarNumber : -1;
                h.KeyXOffset = bar.StartRoom;
                h.BarNumber = bar.BarNumber;
                h.Tick = bar.StartTick;
                h.StaffYOffset = track.DistTop;
                h.BarYOffset = d.First;
                h.LowerOffset = d.Second;
                h.Staff = &staff;
                // Clef and key are repeated at the start of a line, while the meter appears only
                // where the bar asks for it.
                h.DrawKey = i == 0 || bar.ShowKey;
                h.DrawMeter = bar.ShowMeter;
                h.DrawClef = i == 0 || bar.ShowClef;
                h.DrawBrace = i == 0;
                h.DrawName = names;
                DrawLineHeader(c, h);
            }
            // Past bar 1 the line view starts the bar just before its notes and leaves out most of
            // the start room: X 400, StartRoom 90 and FirstNoteRoom 30 give 460.
            const int barX = ViewKind == svk::Line && bar.PrintedNr != 1
                                 ? add(x, R(sub(add(bar.X, bar.StartRoom), spacingState().FirstNoteRoom), scale))
                                 : add(x, R(bar.X, scale));
            bool numberThis = false;
            // Type 3 counts from the start of the system, so it numbers bars 0, 4 and 8 of the
            // line whatever their song numbers. With other values only bars that have ShowBarNr
            // set are numbered.
            switch (section.NumTyp) {
            case 1:
                numberThis = true;
                break;
            case 2:
                numberThis = i == 0;
                break;
            case 3:
                numberThis = i % 4 == 0;
                break;
            default:
                break;
            }

            // The part of the staff's track at the bar.
            TBarNoteObject* first = layerNotes(staff, 1, i);
            const TPart* part = nullptr;
            if (header) {
                int index = 0;
                part = header->FindPartAt(bar.StartTick, index);
            }
            // DrawBarContent reads these members directly. They are set anew for each bar because
            // the part can change within a system, and null lists make it skip the part's symbols
            // and verses.
            PartStart = part ? part->StartTick : 0;
            PartLyrics = part ? &part->LyricsList : nullptr;
            PartSymbols = part ? &part->GraficList : nullptr;
            std::string partText;
            // The name is shown only in the bar in which the part starts, as told by the start
            // tick of the first layer's notes.
            if (part && first && first->BarStart == part->StartTick)
                partText = part->Name;
            else if (!part && ViewKind == svk::Band)
                partText = "Part";

            TBarContentArgs a;
            a.BarX = barX;
            a.StaffTop = e.Y;
            a.SystemX = x;
            a.StaffIndex = s;
            a.NumberThisBar = numberThis;
            // The editors number bars as printed, the other views as in the song. Print fields are
            // compared with this number, while keys and meters are looked up by bar.BarNumber.
            a.BarNumber = editors ? bar.PrintedNr : bar.BarNumber;
            a.PartText = partText;
            // The extra room is split off from the width: a total of 500 with 20 extra gives a bar
            // of 480 and a gap of 20.
            a.BarWidth = T(sub(bar.TotalWidth, bar.ExtraWidth), scale);
            a.GapWidth = T(bar.ExtraWidth, scale);
            a.Staff = &staff;
            a.Dist = d;
            a.BarStart = bar.StartTick;
            // The last tick still inside the bar, since the tests against it include both ends.
            a.BarEnd = add(bar.StartTick, bar.BarLength) - 1;
            a.PartStart = PartStart;
            a.BarPosition = BarPosition;
            // The flags are not interchangeable: field marks and marker squares need both to be
            // false, but the beat marks of the band view depend on NoMarks1 alone.
            a.NoMarks1 = flagB;
            a.NoMarks2 = flagA;
            a.BarLineTop = e.BarTop;
            a.BarLineBottom = e.BarBottom;
            // The last bar line takes the height of the opening one, so both ends of the system
            // match. Views without an opening extent keep the normal height.
            if (section.EndAllays && i == bars - 1 && ViewKind != svk::Line && e.HasOpen) {
                const bool band = ViewKind == svk::Band;
                a.BarLineTop = sub(e.OpenTop, T(band ? 3 : 1, scale));
                a.BarLineBottom = add(e.OpenBottom, T(band ? 6 : 1, scale));
                // Otherwise the line would lose the longer reach given to the accordion block
                // above.
                if (accordionBlock && lastStaff)
                    a.BarLineBottom = e.BarBottom;
            }
            a.ChordFont = chordFont;
            a.GermanH = germanH;
            DrawBarContent(c, a);
            // Emptied before the notes so that the gaps collected from here on belong to this bar
            // alone. If no notes are drawn, it stays empty and the string lines run through.
            m_tabList->ClearAndFree();

            if (track.ShowNoteSymb != 1) {
                TNotesWalkArgs w;
                w.BarX = barX;
                w.Staff = &staff;
                w.TabMiddle = tabMiddle;
                w.TabOffset = tabOffset;
                const bool voices = track.Voices != 0 && ViewKind != svk::Band;
                // Kind 1 has a second pass for layers 5 to 8, the lower staff; other kinds do only
                // the first four.
                for (int half = 0; half <= (kind == 1 ? 4 : 0); half += 4) {
                    int layer = 1;
                    while (layer <= 4) {
                        // The first layer without items ends the pass, so a layer behind it is not
                        // looked at.
                        TBarNoteObject* notes = layerNotes(staff, half + layer, i);
                        if (!notes || notes->Empty())
                            break;
                        auto allRests = [&](int l) { return staff.IsBarAllRests(half + l, i); };
                        auto hasItems = [&](int l) {
                            const TBarNoteObject* n = l <= 4 ? layerNotes(staff, half + l, i) : nullptr;
                            return n && !n->Empty();
                        };
                        int code = 0, step = 1;
                        switch (layer) {
                        case 1:
                            // With voices off, a step of 4 leaves the loop after layer 1. Code 9
                            // stands for a layer that has the staff to itself.
                            if (!voices) {
                                code = 9;
                                step = 4;
                            } else if (hasItems(2) && !allRests(2)) {
                                code = 0;
                            } else {
                                code = 9;
                                step = 2;
                            }
                            break;
                        case 2:
                            code = 1;
                            // A following layer made up of rests alone is jumped over, so its
                            // rests don't crowd the staff.
                            step = hasItems(3) && allRests(3) ? 2 : 1;
                            break;
                        case 3:
                            code = 2;
                            step = hasItems(4) && allRests(4) ? 2 : 1;
                            break;
                        default:
                            code = 3;
                            break;
                        }
                        // In the lower half a layer on its own gets 4 + 9 = 13, which is why
                        // DrawNotes tests for 9 or more.
                        w.LayerCode = half + code;
                        w.Layer = half + layer;
                        w.BarIndex = i;
                        w.TopLineY = e.TopLine;
                        w.StaffPart = kind == 1 ? 0 : staff.ClefCode;
                        if (half == 4) {
                            // In the lower half this is the fifth line of the lower staff, 80
                            // units below its top line, despite the field's name.
                            w.TopLineY = add(e.TopLine, R(add(add(track.DistSplit, d.Second), 80), staffScale));
                            w.StaffPart = 2;
                        }
                        w.StartTick = notes->BarStart;
                        w.EndTick = notes->BarEnd;
                        DrawNotes(c, *notes, w);
                        layer += step;
                    }
                }
            }
            // Comes last because the notes have just filled m_tabList. The call does nothing for
            // staffs without a tablature.
            if (bar.Fold < 2)
                DrawTabStringLines(c, barX, e.Y, a.BarWidth, track, d);
        }

        // What is left in the list has found no end in this system, so it is drawn out to the
        // right edge of the last bar.
        if (!staff.Ties.Empty() && kind != 8 && kind != 11) {
            const TBarInfoObject& last = *system.Bars->Last();
            DrawOpenBows(c, staff, add(x, R(add(last.X, last.TotalWidth), scale)), system.EndTick);
            // Page view keeps the list after drawing; it is emptied when the first bar of this
            // staff is drawn again.
            if (ViewKind != svk::Page)
                staff.Ties.ClearAndFree();
        }
    }
    Colours = savedColours;
    SmallStaff = 0;
    CurrentSystem = nullptr;
}

// The drawing methods move both the list's cursor and the tick, so one call may use up several
// items. The loop relies on this and steps on by itself only if neither has moved.
void TScoreBase::DrawNotes(TZor_Canvas& c, TBarNoteObject& notes, const TNotesWalkArgs& a)
{
    notes.Reset();
    c.SetBkMode(plat::TRANSPARENT);
    const TPrintSectionData& section = *m_layout->PrintSection;
    const TPrintTrackObject& track = *a.Staff->PrintTrack;
    const int code = a.LayerCode;
    // Covers both 9 and 13, the codes of a layer that stands alone in its half.
    const bool oneVoice = code >= 9;
    const bool lowerHalf = track.KeyType == 1 && a.Layer > 4;
    const bool firstOfHalf = code == 0 || (code == 4 && lowerHalf);
    // Only the first two voices of a half make way for each other with their rests.
    const bool avoids = !(code == 2 || code == 3 || code == 6 || code == 7);
    const int kind = track.KeyType;

    TStaffWalk w;
    w.Canvas = &c;
    w.Staff = a.Staff;
    w.Bar = CurrentBar;
    w.NextBar = NextBar;
    w.Notes = &notes;
    // Null in the last bar of a system or when the layer has no list there.
    w.NextNotes = NextBar ? layerNotes(*a.Staff, a.Layer, a.BarIndex + 1) : nullptr;
    w.Y = a.TopLineY;
    w.StaffKind = a.StaffPart;
    w.LayerCode = code;
    w.FirstLayerCode = lowerHalf ? 4 : 0;
    // Rests of the first voice move up by 40 units and those of the other voices down by 40, so
    // they stay apart. A single voice leaves them in place.
    w.RestOffset = oneVoice ? 0 : firstOfHalf ? -T(40, Scale) : T(40, Scale);
    w.TabLineOffset = a.TabMiddle;
    w.TabFlag = isTabKind(kind);
    w.TabOffset = a.TabOffset;
    w.SecondStaff = kind == 9 || kind == 10 || kind == 15;
    w.SecondStaffOffset = a.TabOffset;
    w.FirstOfSystem = a.BarIndex == 0;
    w.StartTick = a.StartTick;
    // Drum-map and accordion staffs carry a running x through the bar that
    // the rests, notes and push bars take up and move on.
    if (kind == 8 || kind == 12) {
        w.PushStartX = WalkStartX(*CurrentBar, w.FirstOfSystem, a.StartTick);
        w.PushRefTick = a.StartTick;
    }

    auto log = [&](const char* what) {
        if (WalkLog && notes.Current())
            WalkLog->push_back(std::string(what) + " " + std::to_string(notes.Current()->Tick));
    };
    std::int32_t tick = a.StartTick;
    // The pickup bar begins where its first item stands: no rests in front.
    if (Pickup && CurrentBar->BarNumber == 1 && notes.Current())
        tick = std::max(tick, notes.CurrentTick());
    // EndTick still belongs to the bar, so an item on it is drawn.
    while (tick <= a.EndTick && notes.Current()) {
        const std::int32_t itemTick = notes.CurrentTick();
        // A hole in the list before the item (the items before it end
        // earlier, or the bar starts earlier): rests of the beat grid fill
        // it and are drawn like the list's own rests (inside a quarter or
        // half triplet span they make a tuplet group). The walk's own tick
        // may lie before the item without a hole: a group leaves it just
        // after its last column.
        const int cursorAt = notes.CursorIndex();
        // Finds the first tick not yet taken by the items before the cursor. With an item ending
        // at 95 and the next one at 192, covered is 96 and the hole is 96 ticks long.
        std::int32_t covered = cursorAt == 0 ? tick : notes.BarStart;
        for (int i = 0; i < cursorAt; ++i)
            covered = std::max(covered, add(notes.Items(i)->EndTick, 1));
        if (covered < itemTick && covered >= a.StartTick) {
            // The first rest goes in before the first item past the hole's start.
            int at = cursorAt;
            for (int i = 0; i < cursorAt; ++i)
                if (notes.Items(i)->Tick > covered) {
                    at = i;
                    break;
                }
            const int count = notes.Count();
            notes.AddRests(true, covered, &section, false, false, sub(itemTick, covered), notes.BarEnd);
            // Goes back only if rests were really added. Otherwise the same hole would be found
            // again and again; instead the walk goes on with the item itself.
            if (notes.Count() > count && notes.Seek(at)) {
                if (WalkLog)
                    WalkLog->push_back("gap " + std::to_string(covered) + " " + std::to_string(itemTick));
                // The tick returns to the start of the hole, so the new rests pass through the
                // same classification as the others.
                tick = covered;
                continue;
            }
        }
        if (tick < itemTick)
            tick = itemTick;
        // The 10 units taken off here are also taken off in WalkStartX and for the end of the push
        // bar, so the positions match.
        w.X = T(sub(CurrentBar->TickToX(tick, LinearLayout), 10), Scale);
        // A clef symbol at or before the tick sets the staff kind in force.
        if (!track.TrackGraficList.Empty()) {
            bool lower = false;
            std::int32_t value = 0;
            w.StaffKind = track.FindSectionSymbol(false, lowerHalf, lower, value,
                                                  static_cast<std::uint8_t>(a.StaffPart), tick, false);
        }
        // Cursor and tick are kept for the check at the end of the loop, which prevents an endless
        // loop on an item that no drawing used.
        const int cursor = notes.CursorIndex();
        const std::int32_t before = tick;
        int tupletKind = 9;
        const int shape = notes.ClassifyCurrent(tupletKind, &section, track.SingleNote);
        w.FixedUnit = false;
        switch (shape) {
        case 1: {
            // A rest joins a beamed group if the section allows it both within and at the start of
            // beams, or if it belongs to tuplet kind 2 or 10. Kinds above 11 and value codes up to
            // 9 are drawn as plain rests.
            if (((section.NBInBeam && section.NBInStart) || tupletKind == 2 || tupletKind == 10) &&
                tupletKind <= 11 && notes.CurrentValueCode() > 9) {
                w.FixedUnit = tupletKind == 2 || tupletKind == 10;
                log("beam");
                DrawBeamGroup(w, tick);
                break;
            }
            w.RestClearOffset = 0;
            bool draw = true;
            if (avoids && !oneVoice && (code == 0 || code == 1 || code == 4 || code == 5)) {
                std::int32_t clear = 0;
                // Flipping the lowest bit names the other voice of the pair: 0 and 1, 4 and 5.
                // That voice decides whether the rest is drawn and how far it has to move.
                draw = a.Staff->GetRestOffset(code, code ^ 1, Scale, a.Staff->ClefCode, clear, tick, notes);
                w.RestClearOffset = clear;
            }
            if (WalkLog && notes.Current())
                WalkLog->push_back("rest " + std::to_string(notes.Current()->Tick) + " code " +
                                   std::to_string(code) + " offset " + std::to_string(w.RestOffset));
            // Also called when the rest is not to be drawn, with the flag telling so, instead of
            // leaving the rest out of the walk here.
            DrawRestFill(w, tick, draw);
            break;
        }
        case 2: {
            log("note");
            DrawSingleNote(w, tick);
            // A bellows change carried on the note or chord opens the push
            // bar under an accordion staff, a note without one closes it; a
            // bar still open when the walk reaches its end runs to the bar
            // end. The x handed on is that of the tick the walk moved to, so
            // past the last column it is the end of the notes area. A
            // shortened final bar ends at its own end tick.
            if (kind == 12 && tick != before) {
                std::int32_t endTick = a.EndTick;
                if (CurrentBar->PrintedNr == LastPrintedBar && section.Schluss)
                    endTick = std::min(endTick, add(notes.BarStart, CurrentBar->BarLength));
                const int nextX = T(sub(CurrentBar->TickToX(tick, LinearLayout), 10), Scale);
                DrawPushBar(w, endTick, before, tick, w.PushState != 0, nextX);
            }
            break;
        }
        case 3:
            w.FixedUnit = tupletKind == 2 || tupletKind == 10;
            log("beam");
            DrawBeamGroup(w, tick);
            break;
        case 4:
            log("tuplet");
            DrawTupletGroup(w, tick, tupletKind);
            break;
        default:
            // A shape without a drawing of its own is stepped over.
            notes.Next();
            break;
        }
        // Every drawing moves on; an item it could not use is passed over.
        if (notes.CursorIndex() == cursor && tick == before)
            notes.Next();
    }
}

// Gives the x at which the running position of a bar starts, measured back from the place of tick
// s.
int TScoreBase::WalkStartX(TBarInfoObject& bar, bool firstOfSystem, std::int32_t s) const
{
    const int at = T(sub(bar.TickToX(s, LinearLayout), 10), Scale);
    // Inside a system the 10 units cancel out, which leaves the tick's x less StartRoom and
    // LeadRoom: at scale 1, 300 with rooms of 40 and 20 gives 290 - 50 = 240.
    if (!firstOfSystem)
        return sub(at, R(sub(add(bar.StartRoom, bar.LeadRoom), 10), Scale));
    // Printed bar 1 starts a fixed 30 units before the note position, so 300 gives 290 - 30 = 260.
    // The first bar of any later system starts at 0.
    if (bar.PrintedNr == 1)
        return sub(at, R(30, Scale));
    return 0;
}
