// TScoreBase: beamed groups and tuplets of a staff. Both collect the
// columns of their span into one beam group record, decide stems and beams,
// then draw every column.

#include "render/u_ScoreBase.h"

#include <algorithm>
#include <vector>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_SVG.h"
#include "layout/u_BarInfo.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "model/u_NotenAttribute.h"
#include "model/u_NotenMap.h"
#include "layout/u_BarNotes.h"
#include "render/u_BeamGlyphs.h"
#include "render/u_BeamGlyphs_internal.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"
#include "render/u_NoteGlyphs.h"
#include "render/u_ScoreBase_draw.h"

using beamglyphs::add;
using beamglyphs::R;
using beamglyphs::sub;
using namespace notedraw;

namespace {

// Half triplets are left out, so DrawBeamGroup never opens a bracket for them; DrawTupletGroup
// brackets its whole span without asking here.
bool isTripletCode(int code)
{
    return code == nvn::QuarterTriplet || code == nvn::EighthTriplet || code == nvn::SixteenthTriplet;
}

// The measures of a staff every group drawing reads.
struct TStaffLook {
    explicit TStaffLook(const TPageLineTrackObject& staff, double zoom)
        : TrackKind(staff.StaffKind())
        , Small(IsSmallStaff(staff))
        , Z(StaffZoom(staff, zoom))
        , StemLength(ShortStems(staff) ? 60 : 70)
    {
    }
    // The kind the staff itself reports, kept apart from the walk's StaffKind, which goes to the
    // step and glyph routines. Kind 11 gets no ledger lines, staff heads or staff stems, only the
    // tablature drawing.
    int TrackKind;
    bool Small;
    double Z;
    int StemLength;
};

} // namespace

// What the first pass of both group kinds gathers per column.
struct TScoreBase::TGroupPass {
    // One column of a group: the bar note list's items at one tick.
    struct TColumn {
        // Items of one tick have to be neighbours in the list, since First and Count describe a
        // single unbroken range.
        int First = 0;  // index of its first item in the bar note list
        int Count = 0;
        std::int32_t Tick = 0;
    };

    // The columns of the list from the cursor up to (not including) end; at
    // most limit of them, the tick of the first one left out in rest.
    static std::vector<TColumn> collectColumns(const TBarNoteObject& notes, std::int32_t end, std::size_t limit,
                                               std::int32_t& rest)
    {
        // A cursor below zero gives an empty result, and rest stays -1 unless the limit cut
        // something off. The limit counts ticks, not items: with a limit of 16, further notes on
        // the 16th tick still join that column, and only a 17th tick ends the scan and is reported
        // in rest.
        std::vector<TColumn> cols;
        rest = -1;
        for (int i = std::max(notes.CursorIndex(), 0); i < notes.Count(); ++i) {
            const TNoteItem& it = *notes.Items(i);
            if (notes.CursorIndex() < 0 || it.Tick >= end)
                break;
            if (!cols.empty() && cols.back().Tick == it.Tick) {
                ++cols.back().Count;
                continue;
            }
            if (cols.size() == limit) {
                rest = it.Tick;
                break;
            }
            cols.push_back({i, 1, it.Tick});
        }
        return cols;
    }

    // Indexed from 0, while positions in the beam group record run from 1, so position pos is
    // found at pos - 1 here and in HeadX.
    std::vector<TColumn> Cols;
    std::vector<int> HeadX; // x of each column's heads
    // Flip and TupletSide belong to the whole group: one note with the matching attribute sets
    // them, and nothing clears them before the next group starts with a new pass object.
    bool Flip = false;
    bool TupletSide = false;

    // The columns from the cursor to end into an empty record with their
    // value codes; false when there are none. A group holds at most 16
    // columns: end then moves to the first column left for the next group.
    bool begin(const TBarNoteObject& notes, std::int32_t& end, TBeamGroupRecord& r)
    {
        // The value -1 means nothing was cut, so end changes only when a 17th column exists. That
        // column's tick then becomes the end of this group, and the caller's tick cannot run past
        // columns that were not drawn.
        std::int32_t cut = -1;
        Cols = collectColumns(notes, end, TBeamGroupRecord::MaxPositions, cut);
        if (Cols.empty())
            return false;
        if (cut >= 0)
            end = cut;
        r = EmptyBeamGroupRecord;
        r.NoteCount = static_cast<std::uint8_t>(Cols.size());
        // The first item speaks for its column: its value code stands for the whole chord,
        // whatever the other notes carry.
        for (int k = 1; k <= r.NoteCount; ++k)
            r.valueCode(k) = notes.Items(Cols[static_cast<std::size_t>(k - 1)].First)->ValueCode;
        return true;
    }
    // The list's cursor past the last column.
    void finish(TBarNoteObject& notes) const
    {
        // Seeks to the last item of the last column before stepping on, so the rest of a chord is
        // not taken for a new column. With First 4 and Count 3 the seek goes to item 6.
        notes.Seek(Cols.back().First + Cols.back().Count - 1);
        notes.Next();
    }
};

// Fills position pos of the record from all items of the column and draws its ledger lines. Call
// it once per column in rising order from 1: HeadX grows by appending, and beamStarted hands the
// beam state of one column to the next.
void TScoreBase::collectGroupColumn(TStaffWalk& w, TGroupPass& g, TBeamGroupRecord& r, int pos, std::uint8_t restKind,
                                    bool& beamStarted)
{
    TBarNoteObject& notes = *w.Notes;
    const TGroupPass::TColumn& col = g.Cols[static_cast<std::size_t>(pos - 1)];
    const int shift = OctaveShiftAt(*w.Staff, w.FirstLayerCode, col.Tick);
    int high = 0, low = 0, markHigh = 0, markLow = 0;
    bool first = true;
    int xShift = 0;
    TLedgerRecord above = EmptyLedgerRecord, below = EmptyLedgerRecord;
    const TNoteItem* previous = nullptr;
    // Preset for a column in which no item passes the tests below, for instance only silent items
    // flagged BeforeBar; drawGroupColumn then treats it as a rest.
    r.kind(pos) = restKind;
    for (int i = 0; i < col.Count; ++i) {
        TNoteItem& it = *notes.Items(col.First + i);
        // Attributes are loaded in this first pass, ahead of the NoteAttr tests below.
        // drawGroupColumn reads NoteAttr again without loading it.
        it.LoadAttributes(ScoreNumber);
        if (it.isRest()) {
            r.kind(pos) = restKind;
            // Tuplet groups pass bgk::Rest, so there any rest sets the mark; in a beamed group
            // only a rest flagged RestMark does.
            if (restKind == bgk::Rest || (it.Flags & nif::RestMark))
                r.RestInBeam = 1;
            // A rest takes part in the column's extent with both its highest and its lowest step.
            // The first flag is true for just one call per column, the one that starts the extent.
            const TRestSteps s = RestStepsInBeam(it.ValueCode, w.StaffKind);
            TrackExtremeSteps(high, low, markHigh, markLow, s.Highest, 0, first);
            TrackExtremeSteps(high, low, markHigh, markLow, s.Lowest, 0, false);
            first = false;
        } else if ((it.Flags & nif::Sounding) || !(it.Flags & nif::BeforeBar)) {
            if (it.NoteAttr && it.NoteAttr->ChgDir)
                g.Flip = true;
            if (it.NoteAttr && it.NoteAttr->ChgTriDir)
                g.TupletSide = true;
            r.kind(pos) = bgk::Note;
            TrackExtremeSteps(high, low, markHigh, markLow, it.Step + shift, it.HeadOffset != 0 ? 1 : 0, first);
            first = false;
            CollectLedgerExtent(above, below, it, previous, w.StaffKind, shift);
            previous = &it;
        }
        // The first item with a non-zero offset decides the shift for the whole column; later
        // offsets are ignored.
        if (xShift == 0 && it.XDelta() != 0)
            xShift = ChordXShift(it.XDelta(), Zoom);
    }
    r.highStep(pos) = high;
    r.lowStep(pos) = low;
    r.highDisplaced(pos) = static_cast<std::uint8_t>(markHigh);
    r.lowDisplaced(pos) = static_cast<std::uint8_t>(markLow);

    const TNoteItem& head = *notes.Items(col.First);
    TBeamTicks ticks;
    ticks.Tick = sub(col.Tick, notes.BarStart);
    ticks.BeatStart = notes.beatStartOffset(notes.beatAt(col.Tick));
    ticks.Eighth = TickerRes.Eighth;
    ticks.SixteenthTriplet = TickerRes.Triplet16th;
    ticks.ThirtySecond = TickerRes.ThirtySecond;
    // Comes after the kind and the steps of this position have been stored, because the record
    // itself is handed over to work out the connection.
    beamStarted = BeamConnectionCode(r, head, pos, ticks, beamStarted);

    // The first column takes the walk's own x, the others the x of their tick in the bar. SystemX
    // is taken off here and added back below, so HeadX holds the same coordinates that columnX
    // returns.
    const int colX = pos == 1 ? w.X : sub(columnX(*w.Bar, col.Tick, 10), SystemX);
    const int x = add(add(SystemX, colX), xShift);
    r.x(pos) = x;
    g.HeadX.push_back(x);
    if (w.Staff->StaffKind() != 11 && r.kind(pos) == bgk::Note) {
        const double z = StaffZoom(*w.Staff, Zoom);
        drawLedgers(*w.Canvas, x, w.Y, above, below, w.StaffKind, z);
    }
}

// ================================================================ beamed groups

void TScoreBase::DrawBeamGroup(TStaffWalk& w, std::int32_t& tick)
{
    // Works in two passes: the first gathers every column, so that the stem direction and beams
    // can be settled for the group as a whole; the second draws numbers, heads and rests. On
    // return tick and the list's cursor have both moved on.
    TBarNoteObject& notes = *w.Notes;
    const TPageLineTrackObject& staff = *w.Staff;
    const TStaffLook look(staff, Zoom);
    const TPrintSectionData* section = printSection();

    // The span: the beat group of the cursor, regrouped on request.
    const int beat = notes.beatAt(tick);
    std::int32_t length = notes.beatLength(beat);
    const std::int32_t start = add(notes.BarStart, notes.beatStartOffset(beat));
    // Either grouping option replaces the beat's own length with the span BeamSpan works out,
    // while start remains the start of the beat.
    if (section && (section->NGroup_2B || section->NGroup))
        length = notes.BeamSpan(beat, length, section->NBInBeam && section->NBInMid, tick);
    std::int32_t end = add(start, length);

    TGroupPass g;
    TBeamGroupRecord r;
    // With no column in the span tick still moves to its end, so the caller gets past an empty
    // beat.
    if (!g.begin(notes, end, r)) {
        tick = end;
        return;
    }
    const int n = static_cast<int>(g.Cols.size());
    // The item count runs from the first item of the first column to the last item of the last.
    // With First 4 at the front and First 9, Count 2 at the back it is 9 + 2 - 4 = 7, items 4 to
    // 10. The scope lasts until the function returns and so spans both passes.
    const THiddenNotesScope hidden(w, notes, g.Cols.front().First,
                                   g.Cols.back().First + g.Cols.back().Count - g.Cols.front().First);
    TZor_Canvas& c = *w.Canvas;
    r.ShortestCode = 1;
    // A larger value code is taken as the shorter value. Rest columns count too, since every
    // position has a code.
    for (int k = 1; k <= n; ++k)
        r.ShortestCode = std::max<std::int32_t>(r.ShortestCode, r.valueCode(k));
    bool beamStarted = false;
    for (int k = 1; k <= n; ++k)
        collectGroupColumn(w, g, r, k, bgk::RestInBeam, beamStarted);

    AnalyseBeamGroup(r, w.StaffKind, w.LayerCode, w.FirstLayerCode, g.Flip, section);
    const plat::TColor colour = Colours[1];
    // A beam over a single column (one column, or one note the rests
    // around it leave alone) would have no length: the note gets its flag.
    const int alonePos = n == 1 ? 1 : r.FirstPos;
    // The analysis may leave FirstPos at or beyond the last counted column. With four columns,
    // NoteCount 3 and FirstPos 3, position 3 is the lone note and gets a stem and flag. The bound
    // on alonePos guards against a FirstPos beyond the columns.
    if (n == 1 || r.NoteCount <= r.FirstPos) {
        if (alonePos <= n && r.kind(alonePos) == bgk::Note) {
            r.dir(alonePos) = r.StemDir;
            SetStemEnds(r, alonePos, w.Y, StaffReference(w.StaffKind) - 20, look.Z, look.StemLength);
            if (look.TrackKind != 11)
                DrawStemAndFlag(c, r, alonePos, look.Small, colour, Zoom, look.Z);
        }
        if (w.FixedUnit && r.FirstPos > 1)
            r.FirstPos = 1;
    } else {
        // Rests at the outer positions of an eighth triplet get stem ends too, so the record
        // handed to the bracket drawing has values there. With two columns, position 3 is skipped
        // by the bound.
        if (r.valueCode(1) == nvn::EighthTriplet && (r.FirstPos > 1 || n == 2))
            for (int k : {1, 3})
                if (k <= n && r.kind(k) == bgk::RestInBeam)
                    SetStemEnds(r, k, w.Y, StaffReference(w.StaffKind) - 20, look.Z, look.StemLength);
        if (look.TrackKind == 11)
            DrawTablatureBeams(c, w.Y, r, staff.PrintTrack ? TabStringCount(*staff.PrintTrack) : 6, w.LayerCode, look.Z,
                               colour);
        else
            DrawBeamsAndStems(c, w.Y, r, w.StaffKind, look.Z, colour, ShortStems(staff), look.Small, DrumLines(staff));
        // A staff shown together with tablature gets its beams a second time, moved down by the
        // second staff's offset.
        if (w.TabFlag && look.TrackKind != 11 && staff.PrintTrack)
            DrawTablatureBeams(c, add(w.Y, w.SecondStaffOffset), r, TabStringCount(*staff.PrintTrack), w.LayerCode,
                               look.Z, colour);
    }
    // The full column count goes back in, as the steps above may have left a smaller one and the
    // second pass covers every column.
    r.NoteCount = static_cast<std::uint8_t>(n);

    // Second pass: tuplet numbers, then each column.
    const std::string font = section ? section->MFonts : std::string("Arial");
    const int h = StaffHeightUnits(staff, w.StaffKind);
    // runFirst is the position where the open run began, 0 when none is open; run counts the
    // triplet columns before the current one. Six eighth triplets give brackets 1 to 3 and 4 to 6:
    // at k = 3 run is 2, which closes the first, and k = 4 opens the next.
    int runFirst = 0, run = 0;
    for (int k = 1; k <= n; ++k) {
        const int code = r.valueCode(k);
        if (isTripletCode(code)) {
            if (runFirst == 0) {
                runFirst = k;
                run = 0;
            }
            int counted = run;
            const int before = k > 1 ? r.valueCode(k - 1) : 0;
            // An eighth triplet next to a sixteenth triplet, in either order, fills the tuplet
            // with two columns. Counting it as 2 closes the bracket at once, while last still
            // comes from run: 1 + 1 = 2.
            if (run == 1 && ((code == nvn::EighthTriplet && before == nvn::SixteenthTriplet) ||
                             (code == nvn::SixteenthTriplet && before == nvn::EighthTriplet)))
                counted = 2;
            if (counted >= 2 || k == n || run >= n - 1) {
                const int last = std::min(runFirst + run, n);
                if (look.TrackKind != 11)
                    DrawTupletBracket(c, w.Y, add(w.Y, R(h, look.Z)), r, runFirst, last, g.TupletSide, w.StaffKind,
                                      look.Z, font, colour);
                if (IsTablatureKind(look.TrackKind))
                    DrawTupletAtBeam(c, add(w.Y, w.TabOffset), r, runFirst, last,
                                     TabStemSide(w.LayerCode, w.FirstLayerCode), 1, look.Z, true, font, colour);
                runFirst = 0;
            } else {
                ++run;
            }
        }
        // The first of two unconnected columns shows its own value in the tablature instead of the
        // group's shortest one.
        const bool alone = k == 1 && n == 2 && r.connection(2) == 0;
        drawGroupColumn(w, r, g, k, end, alone);
    }

    // Has to follow the loop, because drawGroupColumn seeks back to the start of each column it
    // draws.
    g.finish(notes);
    // Stops one tick after the last column's start, not at the end of the beat: a last column at
    // 360 in a group ending at 480 gives 361.
    tick = std::min(add(g.Cols.back().Tick, 1), end);
}

// ================================================================ tuplets

void TScoreBase::DrawTupletGroup(TStaffWalk& w, std::int32_t& tick, int tupletKind)
{
    TBarNoteObject& notes = *w.Notes;
    const TPageLineTrackObject& staff = *w.Staff;
    const TStaffLook look(staff, Zoom);
    const TPrintSectionData* section = printSection();

    // The span holds three notes of the chosen code: three eighth triplets fill a quarter, three
    // quarter triplets a half. Any kind other than 10, 13 and 14 means sixteenth triplets over an
    // eighth. It starts at the caller's tick, not at a beat.
    std::int32_t span = TickerRes.Eighth;
    int tripletCode = nvn::SixteenthTriplet;
    if (tupletKind == 10) {
        span = TickerRes.Quarter;
        tripletCode = nvn::EighthTriplet;
    } else if (tupletKind == 13) {
        span = TickerRes.Half;
        tripletCode = nvn::QuarterTriplet;
    } else if (tupletKind == 14) {
        span = TickerRes.Whole;
        tripletCode = nvn::HalfTriplet;
    }
    std::int32_t end = add(tick, span);
    TGroupPass g;
    TBeamGroupRecord r;
    if (!g.begin(notes, end, r)) {
        tick = end;
        return;
    }
    const int n = static_cast<int>(g.Cols.size());
    const THiddenNotesScope hidden(w, notes, g.Cols.front().First,
                                   g.Cols.back().First + g.Cols.back().Count - g.Cols.front().First);
    TZor_Canvas& c = *w.Canvas;
    r.ShortestCode = tripletCode;
    bool beamStarted = false;
    for (int k = 1; k <= n; ++k) {
        collectGroupColumn(w, g, r, k, bgk::Rest, beamStarted);
        // Tuplets drawn here have no beams, so the connection just worked out is cleared and each
        // column gets its own direction, stem ends and flag.
        r.connection(k) = 0;
        const int dir =
            StemDirection(r.highStep(k), r.lowStep(k), g.Flip, w.LayerCode, w.FirstLayerCode, w.StaffKind);
        r.dir(k) = static_cast<std::uint8_t>(dir);
        if (k == 1)
            r.StemDir = static_cast<std::uint8_t>(dir);
        SetStemEnds(r, k, w.Y, StaffReference(w.StaffKind) - 20, look.Z, look.StemLength);
    }
    const plat::TColor colour = Colours[1];
    const std::string font = section ? section->MFonts : std::string("Arial");
    // The bracket takes in all columns from 1 to n, which is why the stem ends were set in a loop
    // of their own before it. A single column gets no bracket.
    if (n >= 2 && look.TrackKind != 11)
        DrawTupletBracket(c, w.Y, add(w.Y, R(StaffHeightUnits(staff, w.StaffKind), look.Z)), r, 1, n, g.TupletSide,
                          w.StaffKind, look.Z, font, colour);
    if (n >= 2 && IsTablatureKind(look.TrackKind))
        DrawTupletAtBeam(c, add(w.Y, w.TabOffset), r, 1, n, TabStemSide(w.LayerCode, w.FirstLayerCode), 1, look.Z, true,
                         font, colour);
    for (int k = 1; k <= n; ++k) {
        if (r.kind(k) == bgk::Note && look.TrackKind != 11)
            DrawStemAndFlag(c, r, k, look.Small, colour, Zoom, look.Z);
        drawGroupColumn(w, r, g, k, end, true);
    }
    g.finish(notes);
    // Moves to the end of the span, or to the first column left out if begin cut the group, unlike
    // a beamed group, which stops right after its last column.
    tick = end;
}

// ================================================================ one column of a group

void TScoreBase::drawGroupColumn(TStaffWalk& w, TBeamGroupRecord& r, const TGroupPass& g, int pos,
                                 std::int32_t groupEnd, bool numbersAlone)
{
    // Draws one column from the finished record: a rest and return, or each note with head,
    // tablature number and ties, then the articulation. It leaves the list's cursor moved, so
    // callers reposition it afterwards.
    TBarNoteObject& notes = *w.Notes;
    const TPageLineTrackObject& staff = *w.Staff;
    const TPrintTrackObject* track = staff.PrintTrack;
    const int trackKind = staff.StaffKind();
    const bool small = IsSmallStaff(staff);
    const double z = StaffZoom(staff, Zoom);
    TZor_Canvas& c = *w.Canvas;
    const TGroupPass::TColumn& col = g.Cols[static_cast<std::size_t>(pos - 1)];
    const int x = g.HeadX[static_cast<std::size_t>(pos - 1)];
    const int n = static_cast<int>(g.Cols.size());
    // Position pos counts from 1, so index pos is already the following column; the last column
    // uses the x of the group's end instead.
    const int nextX = pos < n ? g.HeadX[static_cast<std::size_t>(pos)] : columnX(*w.Bar, groupEnd, 10);
    const TNoteItem& head = *notes.Items(col.First);

    if (r.kind(pos) != bgk::Note) {
        const plat::TColor colour = noteColour(head);
        const int shift = add(w.RestOffset, w.RestClearOffset);
        if (trackKind != 11)
            DrawRest(c, add(x, 2), add(w.Y, shift), head.ValueCode, nextX, colour, w.LayerCode,
                     w.FirstLayerCode == 4 ? 4 : 0, shift, z, small, false);
        if (trackKind == 11 || w.SecondStaff)
            DrawTabRest(c, x, add(w.Y, trackKind == 11 ? w.TabLineOffset : w.SecondStaffOffset), head.ValueCode,
                        nextX, colour, w.LayerCode, z, false);
        if (trackKind == 12) {
            notes.Seek(col.First);
            DrawPushBarsInRange(w, col.Tick, 0);
        }
        return;
    }

    // A direction of 0 means the column has none of its own and follows the group's stem.
    const int dir = r.dir(pos) != 0 ? r.dir(pos) : r.StemDir;
    const int shift = OctaveShiftAt(staff, w.FirstLayerCode, col.Tick);
    const bool tabFlag = w.TabFlag || trackKind == 11;
    const int stemSide =
        IsTablatureKind(trackKind) ? TabStemSide(w.LayerCode, w.FirstLayerCode) : (IsStemUp(dir) ? 1 : 2);
    // Looked up before any head is drawn, since every head of the chord, the first included, needs
    // to know whether one is displaced.
    bool secondInChord = false;
    for (int i = 0; i < col.Count; ++i)
        if (notes.Items(col.First + i)->HeadOffset != 0)
            secondInChord = true;
    int extremeString = 99, noteString = 0;
    bool pushDone = false;
    for (int i = 0; i < col.Count; ++i) {
        TNoteItem& it = *notes.Items(col.First + i);
        if (it.isRest())
            continue;
        const plat::TColor colour = noteColour(it);
        if ((it.Flags & nif::Sounding) && !it.Hidden)
            DrawNoteBows(c, x, w.Y, it, *w.Staff, w.StaffKind, dir, Zoom, z, shift);
        // At most one push bar per column, from the first note with attributes. Notes without
        // attributes before it reset the state; those after it change nothing.
        if (trackKind == 12 && !pushDone) {
            if (it.NoteAttr) {
                w.PushState = it.NoteAttr->ChgPress;
                DrawPushBar(w, groupEnd, it.Tick, it.Tick, it.NoteAttr->ChgPress != 0, sub(x, SystemX));
                pushDone = true;
            } else {
                w.PushState = 0;
            }
        }
        if (trackKind != 11)
            drawHead(w, it, x, shift, secondInChord, colour, dir);
        // Stays at 256 when no tablature number is drawn; otherwise it is taken from noteString
        // after DrawTabChord has run.
        int tabString = 256;
        if (tabFlag && track) {
            const int y = trackKind == 11 ? w.Y : add(w.Y, w.TabOffset);
            DrawTabChord(c, it, x, y, numbersAlone ? it.ValueCode : r.ShortestCode, it.ValueCode, w.LayerCode,
                         extremeString, noteString, i == col.Count - 1, stemSide, staff, !numbersAlone, Zoom);
            tabString = noteString - 1;
        }
        // Ties get a copy of the walk, so the octave shift set for them does not carry over to
        // later columns.
        TStaffWalk tieWalk = w;
        tieWalk.StepShift = shift;
        drawTiesOfItem(tieWalk, it, x, dir, tabString, tabFlag, col.Count > 1);
    }
    // The articulation is asked of the chord at the cursor, so the cursor returns to the column's
    // first item beforehand. A kind of 0 means there is nothing to draw.
    notes.Seek(col.First);
    int artKind = 0;
    bool artDir = false;
    if (notes.ChordHasArtDir(artKind, artDir) && artKind != 0)
        DrawArticulation(c, w.Y, r, pos, artDir, artKind, w.StaffKind, noteColour(head), Zoom, small);
}
