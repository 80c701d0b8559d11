// TScoreBase: rests, single notes and chords of a staff, the fret numbers
// of a tablature chord and the push bars under an accordion staff.

#include "render/u_ScoreBase.h"

#include <algorithm>

#include "Zor_Lib/zor_SVG.h"
#include "layout/u_BarInfo.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_NotenAttribute.h"
#include "model/u_NotenMap.h"
#include "model/u_StrCounterColl.h"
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
using beamglyphs::T;

// ================================================================ shared by the note drawing

namespace notedraw {

// Draws the rests, notes and chords of a staff, along with tablature numbers and push bars.
// DrawSingleNote and DrawRestFill take the item at the cursor of the walk's notes, draw it, move
// the cursor past it and set the tick to the one after its end, so calls follow each other through
// the bar. A chord is read twice: first for its extremes, which decide stem and ledger lines, then
// to draw its heads, numbers and ties. TStaffWalk carries the canvas, the offsets and the state of
// an open push bar from call to call. The helpers in notedraw supply sizes and sides that depend
// on the kind of staff.
double StaffZoom(const TPageLineTrackObject& staff, double zoom)
{
    return IsSmallStaff(staff) ? 0.7 * zoom : zoom;
}

bool IsSmallStaff(const TPageLineTrackObject& staff) { return staff.PrintTrack && staff.PrintTrack->SmallNote; }

// Distance from the outermost line to the opposite one before zooming. Drum lines are 20 apart and
// strings 25, so 5 drum lines give 80, a single one gives 0 and 6 strings give 125; other staves
// take 80.
int StaffHeightUnits(const TPageLineTrackObject& staff, int staffKind)
{
    const TPrintTrackObject* t = staff.PrintTrack;
    if (staffKind == 8 && t && t->nMapLine > 0)
        return 20 * t->nMapLine - 20;
    if (staffKind == 11 && t)
        return 25 * TabStringCount(*t) - 25;
    return 80;
}

bool ShortStems(const TPageLineTrackObject& staff)
{
    return staff.PrintTrack && staff.PrintTrack->NoteMap && staff.PrintTrack->NoteMap->ShortNeck;
}

// Entry 0 of TabArray is the number of strings and the tunings follow from entry 1. The limit of 8
// keeps indexes inside the nine entries.
int TabStringCount(const TPrintTrackObject& track) { return std::clamp<int>(track.TabArray[0], 1, 8); }

int DrumLines(const TPageLineTrackObject& staff) { return staff.PrintTrack ? staff.PrintTrack->nMapLine : 5; }

// Codes 9 to 11 and 13 to 15 take side 2. Otherwise the first layer code and the one two above it
// take side 1: with a first code of 4 these are 4 and 6, while 5 and 7 take side 2.
int TabStemSide(int layerCode, int firstLayerCode)
{
    if ((layerCode >= 9 && layerCode <= 11) || (layerCode >= 13 && layerCode <= 15))
        return 2;
    return layerCode == firstLayerCode || layerCode == firstLayerCode + 2 ? 1 : 2;
}

// Only 7 and -7 are let through; other values of the symbol, or no symbol, mean no shift. The
// result of the search is ignored because value starts at 0.
int OctaveShiftAt(const TPageLineTrackObject& staff, int firstLayerCode, std::int32_t tick)
{
    if (!staff.PrintTrack)
        return 0;
    bool lower = false;
    std::int32_t value = 0;
    (void)staff.PrintTrack->FindSectionSymbol(true, firstLayerCode == 4, lower, value, 0, tick, false);
    return value == 7 || value == -7 ? value : 0;
}

// One number holds both directions: 1 to 3 shift right by 10 to 30 units, while from 4 on the
// shift goes left, so 4 gives -10 and 5 gives -20 before zooming.
int ChordXShift(std::int32_t xDelta, double zoom)
{
    if (xDelta > 3)
        return -T(10.0 * xDelta - 30, zoom);
    return T(10.0 * xDelta, zoom);
}

} // namespace notedraw

using namespace notedraw;

// The order matters: a marked note shows the mark colour even if its key is 255.
plat::TColor TScoreBase::noteColour(const TNoteItem& item) const
{
    if (item.Marked)
        return MarkedColour;
    if (item.Key == 255)
        return 255;
    return Colours[1];
}

// The amount in less is taken off before zooming, so the gap grows with the page: a column at 110
// with less 10 and zoom 1.5 lands 150 right of SystemX.
int TScoreBase::columnX(TBarInfoObject& bar, std::int32_t tick, int less)
{
    return add(SystemX, R(sub(bar.TickToX(tick, LinearLayout), less), Zoom));
}

void TScoreBase::drawLedgers(TZor_Canvas& c, int x, int y, const TLedgerRecord& above, const TLedgerRecord& below,
                             int staffKind, double zoom) const
{
    // A record no head entered draws nothing.
    if (above[ledger::State] != 0)
        DrawLedgerLines(c, x, y, above, true, staffKind, zoom, Colours[1]);
    if (below[ledger::State] != 0)
        DrawLedgerLines(c, x, y, below, false, staffKind, zoom, Colours[1]);
}

// Works without a print track or note map; the head is then drawn without a map entry. The
// alternate score needs both key type 12 and the track's own setting.
void TScoreBase::drawHead(const TStaffWalk& w, const TNoteItem& it, int x, int stepShift, bool secondInChord,
                          plat::TColor colour, int dir)
{
    // A hidden note of a chord drawn with others leaves its place empty.
    if (it.Hidden)
        return;
    const TPrintTrackObject* track = w.Staff->PrintTrack;
    const TNotenMap* map = track ? track->NoteMap.get() : nullptr;
    const bool alternate = track && track->KeyType == 12 && track->UsesAlternateScore();
    DrawNoteHead(*w.Canvas, x, w.Y, stepShift, IsSmallStaff(*w.Staff), secondInChord, Zoom, alternate, false,
                 map ? map->FindKey(it.Key) : nullptr, map, colour, dir, w.StaffKind, it.ValueCode, it);
}

// Null when there is no layout, so callers have to check the result.
const TPrintSectionData* TScoreBase::printSection() const { return m_layout ? m_layout->PrintSection.get() : nullptr; }

// ================================================================ small services

void TrackExtremeSteps(int& highest, int& lowest, int& markHigh, int& markLow, int step, int mark, bool first)
{
    // The first head sets both extremes, so whatever the variables held before doesn't count.
    if (first) {
        highest = lowest = step;
        markHigh = markLow = mark;
        return;
    }
    // Strict comparison: among heads on the same step, the mark of the first one seen is kept.
    if (step > highest) {
        highest = step;
        markHigh = mark;
    }
    if (step < lowest) {
        lowest = step;
        markLow = mark;
    }
}

void FindTabStringAndFret(const std::array<std::uint8_t, 9>& tuning, int zone, const TNoteItem& item,
                          int transposition, int& fret, int& string, int& fretWithOffset)
{
    const int key = item.Key + transposition;
    const int b = item.TabNumber();
    // Finds the first string whose tuning is not above the key, then moves e strings on, within
    // the instrument. Take 6 strings tuned 64, 59, 55, 50, 45, 40 and key 60: string 2 is found.
    // In zone 1 with a TabNumber of 3, e is 0, giving string 2, fret 1. In zone 2 with a TabNumber
    // of 8, e is 3, giving string 5, fret 15.
    const int count = std::clamp<int>(tuning[0], 1, 8);
    int e = 0;
    if (zone == 1)
        e = b >= count && 2 * count < b ? 1 : 0;
    else if (zone == 2)
        e = b < 2 * count - 1 ? b - count + 1 : 1;
    else
        e = b - 2 * count + 3;
    string = count;
    // This stays, together with the last string, if the key lies below every tuning.
    fret = -1;
    for (int i = 1; i <= count; ++i) {
        if (tuning[static_cast<std::size_t>(i)] > key)
            continue;
        string = std::clamp(i + e, 1, count);
        fret = key - tuning[static_cast<std::size_t>(string)];
        break;
    }
    fretWithOffset = fret + item.TabValue();
}

void DrawTabRest(TZor_Canvas& c, int x, int y, int code, int target, plat::TColor colour, int layer, double z,
                 bool wholeBar)
{
    beamglyphs::prepareMusicFont(c, false, colour);
    int xs = x;
    // For a whole-bar rest, target is a distance from x, as DrawRestFill computes it. In the other
    // cases it is the position of the next column: with x 100 and target 180, codes 0 and 1 start
    // at 120 and the rest at 104, except code 22, which stays at 100.
    if (wholeBar)
        xs = add(x, target);
    else if (code == 0 || code == 1)
        xs = x + sub(target, x) / 4;
    else if (code != 22)
        xs = x + sub(target, x) / 20;
    // Layer 0 ends up 15 units above y, layer 1 60 below it and other codes 35 below, so the rests
    // of two voices keep clear of each other.
    int v = add(y, T(35, z));
    if (layer == 0)
        v -= T(50, z);
    else if (layer == 1)
        v += T(25, z);
    // Here dx is in units and still gets zoomed, while dy is a finished canvas position.
    const auto dot = [&](int dx, int dy) { c.TextOut(add(xs, T(dx, z)), dy, "c"); };
    // Codes 0, 1, 3, 4 and 7 take their height from here, measured from y directly, and don't use
    // v.
    const auto pick = [&](int first, int second, int other) {
        return add(y, R(layer == 0 ? first : layer == 1 ? second : other, z));
    };
    switch (code) {
    case 0:
    case 1: {
        const int yy = pick(38, 9, 13);
        c.TextOut(xs, yy, "\\");
        if (code == 0)
            dot(20, add(yy, R(6, z)));
        break;
    }
    case 3:
    case 4:
    case 7: {
        const int yy = pick(49, 26, 1);
        c.TextOut(xs, yy, "]");
        if (code == 3)
            dot(20, add(yy, R(6, z)));
        break;
    }
    case 5:
    case 6:
        c.TextOut(xs, v, "^");
        dot(15, sub(v, R(25, z)));
        if (code == 5)
            dot(25, sub(v, R(25, z)));
        break;
    case 8:
    case 11: c.TextOut(xs, v, "^"); break;
    case 10:
        c.TextOut(xs, sub(v, T(8, z)), "_");
        dot(15, sub(v, R(25, z)));
        break;
    case 13: c.TextOut(xs, sub(v, T(8, z)), "_"); break;
    case 18: c.TextOut(xs, v, "_"); break;
    case 16:
        c.TextOut(xs, add(v, R(3, z)), "`");
        dot(18, sub(v, R(25, z)));
        break;
    case 19: c.TextOut(xs, add(v, R(3, z)), "`"); break;
    case 21: c.TextOut(xs, v, "`"); break;
    case 20:
        c.TextOut(xs, v, "a");
        dot(15, sub(v, R(25, z)));
        break;
    default: c.TextOut(x, v, "a"); break;
    }
}

const TMidiCounter* TScoreBase::NextMidiCounterBefore(int index, std::int32_t limit, std::int32_t offset) const
{
    const TMidiCounterColl* list = CurrentNoteList;
    // An index of -1 is allowed and asks for the first entry. The upper bound makes sure that
    // index + 1 exists.
    if (!list || list->Count() == 0 || index < -1 || index >= list->Count() - 1)
        return nullptr;
    const TMidiCounter* next = list->Items(index + 1);
    // A limit of 0 or less means no limit. The sum is formed in 64 bits so that a large tick plus
    // offset can't overflow.
    if (limit <= 0 || static_cast<std::int64_t>(next->Tick) + offset < limit)
        return next;
    return nullptr;
}

// ================================================================ rests

void TScoreBase::DrawRestFill(TStaffWalk& w, std::int32_t& tick, bool draw)
{
    // Handles the item at the cursor; with none left, the tick jumps to the end of the bar.
    TNoteItem* item = w.Notes->Current();
    if (!item) {
        tick = w.Notes->BarEnd;
        return;
    }
    int m = item->ValueCode;
    // The last tick of the rest, counted from the tick handed in: an item from 0 to 479 met at
    // tick 0 gives 479, and the walk goes on at 480.
    const std::int32_t u = add(tick, sub(item->EndTick, item->Tick));
    const TPrintSectionData* section = printSection();
    // With swing on, a rest of a quarter triplet is shown as a plain eighth, provided it stands
    // exactly at the start of a beat for which beatHas(beat, 10) holds.
    if (section && section->SwingOn && m == nvn::QuarterTriplet) {
        const int beat = w.Notes->beatAt(tick);
        if (w.Notes->beatHas(beat, 10) && tick == add(w.Notes->BarStart, w.Notes->beatStartOffset(beat)))
            m = nvn::Eighth;
    }
    const bool small = IsSmallStaff(*w.Staff);
    int o1 = w.RestOffset, o2 = w.RestClearOffset, o3 = w.TabLineOffset;
    double z = Zoom;
    if (small) {
        o1 = R(o1, 0.7);
        o2 = R(o2, 0.7);
        o3 = R(o3, 0.7);
        z = 0.7 * Zoom;
    }
    // Offsets that cancel out count as a single voice, and the clearing offset is then dropped: 20
    // and -20 leave a shift of 20, not 0. Tablature rests are given layer code 9 in this case.
    const bool single = add(o1, o2) == 0;
    if (single)
        o2 = 0;
    // With draw false nothing is painted, but tick and cursor still move on below.
    if (draw) {
        TBarInfoObject& bar = *w.Bar;
        int target = columnX(bar, add(u, 1), 10);
        bool wholeBar = false;
        // For a rest that fills the bar, target changes from a position to a distance that centres
        // it. NotesWidth 300 with EndRoom 30 gives (330 - 30) / 2 - 10 = 140 units.
        if (tick == bar.StartTick && u == sub(add(bar.StartTick, bar.BarLength), 1)) {
            target = R((add(bar.NotesWidth, bar.EndRoom) - 30) / 2 - 10, Zoom);
            wholeBar = true;
        }
        const plat::TColor colour = noteColour(*item);
        const int x = add(w.X, SystemX);
        const int shift = add(o1, o2);
        TZor_Canvas& c = *w.Canvas;
        if (w.StaffKind == 8)
            DrawDrumRest(c, x, add(w.Y, shift), m, target, colour, w.LayerCode, shift, z, DrumLines(*w.Staff), small,
                         wholeBar);
        else if (w.StaffKind == 11)
            DrawTabRest(c, x, add(w.Y, o3), m, target, colour, single ? 9 : w.LayerCode, z, wholeBar);
        else
            DrawRest(c, x, add(w.Y, shift), m, target, colour, w.LayerCode, w.FirstLayerCode == 4 ? 4 : 0, shift, z,
                     small, wholeBar);
        if (w.SecondStaff)
            DrawTabRest(c, x, add(w.Y, w.SecondStaffOffset), m, target, colour, single ? 9 : w.LayerCode, z,
                        wholeBar);
        // Has to happen before Next(), since with a span of 0 the method reads its end from the
        // item at the cursor.
        if (w.StaffKind == 12)
            DrawPushBarsInRange(w, tick, 0);
    }
    tick = add(u, 1);
    w.Notes->Next();
}

// ================================================================ single notes and chords

TScoreBase::THiddenNotesScope::THiddenNotesScope(TStaffWalk& w, const TBarNoteObject& notes, int first, int count)
    : m_walk(w)
    , m_canvas(w.Canvas)
{
    // Swaps the walk's canvas for a silent one while a chord is drawn whose notes are all hidden.
    // The drawing code then runs as usual, with its changes to cursor, tick and push state, and
    // leaves no mark on the page.
    bool any = false;
    for (int i = first; i < first + count && i < notes.Count(); ++i) {
        const TNoteItem& it = *notes.Items(i);
        if (!it.isNote())
            continue;
        // One visible note is enough to keep the real canvas; drawHead and the other helpers then
        // leave out the hidden notes themselves.
        if (!it.Hidden)
            return;
        any = true;
    }
    if (!any || !m_canvas)
        return;
    // Takes over kind and resolution from the real canvas, so code that asks for them gets the
    // same answers.
    m_silent = std::make_unique<TStateCanvas>(m_canvas->GetKind(), m_canvas->GetFontPixelsPerInch(), nullptr);
    w.Canvas = m_silent.get();
}

// Runs on every way out of the drawing method. If nothing was swapped, it just writes back the
// same pointer.
TScoreBase::THiddenNotesScope::~THiddenNotesScope() { m_walk.Canvas = m_canvas; }

// Draws the note or chord at the cursor and leaves the cursor behind its last note. With nothing
// at the cursor, tick stays as it was.
void TScoreBase::DrawSingleNote(TStaffWalk& w, std::int32_t& tick)
{
    TBarNoteObject& notes = *w.Notes;
    const TPageLineTrackObject& staff = *w.Staff;
    const TPrintTrackObject* track = staff.PrintTrack;
    const int trackKind = staff.StaffKind();
    const bool small = IsSmallStaff(staff);
    const double z = StaffZoom(staff, Zoom);
    const int stemLength = ShortStems(staff) ? 60 : 70;

    // The shared beam group record is used for a group of one, so stem, flag and articulation go
    // through the same routines; its entries count from 1.
    TBeamGroupRecord r = EmptyBeamGroupRecord;
    r.NoteCount = 1;
    r.kind(1) = bgk::Note;

    // First pass: the chord's extremes, ledger lines and shift.
    const int first = notes.CursorIndex();
    TNoteItem* head = notes.Current();
    if (!head)
        return;
    if (!head->isNote()) {
        // A rest or bar symbol handed here is drawn as what it is.
        if (head->isRest())
            DrawRestFill(w, tick, true);
        else
            notes.Next();
        return;
    }
    const std::int32_t chordTick = head->Tick;
    // A chord is the run of neighbouring notes that share a tick; a rest in between ends it.
    int count = 0;
    while (first + count < notes.Count() && notes.Items(first + count)->Tick == chordTick &&
           notes.Items(first + count)->isNote())
        ++count;
    // Must come before c is bound: the scope may replace w.Canvas, and c would otherwise still
    // refer to the real canvas for hidden notes.
    const THiddenNotesScope hidden(w, notes, first, count);
    TZor_Canvas& c = *w.Canvas;
    bool flip = false;
    bool secondInChord = false;
    int high = 0, low = 0, markHigh = 0, markLow = 0;
    TLedgerRecord above = EmptyLedgerRecord, below = EmptyLedgerRecord;
    int shift = 0;
    bool stemShift = false;
    const TNoteItem* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        TNoteItem& it = *notes.Items(first + i);
        it.LoadAttributes(ScoreNumber);
        // A single note with this attribute turns the stem of the whole chord.
        if (it.NoteAttr && it.NoteAttr->ChgDir)
            flip = true;
        if (it.HeadOffset != 0)
            secondInChord = true;
        TrackExtremeSteps(high, low, markHigh, markLow, it.Step + w.StepShift, it.HeadOffset != 0 ? 1 : 0, i == 0);
        CollectLedgerExtent(above, below, it, previous, w.StaffKind, w.StepShift);
        previous = &it;
        // The first note with a shift of its own decides for the whole chord, so the heads stay
        // together.
        if (shift == 0 && it.XDelta() != 0)
            shift = ChordXShift(it.XDelta(), Zoom);
        if (it.StemMode == 2)
            stemShift = true;
    }
    const int x = add(add(SystemX, w.X), shift);
    const int stemX = stemShift ? add(x, R(26, Zoom)) : x;
    r.x(1) = stemX;
    r.highStep(1) = high;
    r.lowStep(1) = low;
    r.highDisplaced(1) = static_cast<std::uint8_t>(markHigh);
    r.lowDisplaced(1) = static_cast<std::uint8_t>(markLow);
    r.valueCode(1) = head->ValueCode;
    r.ShortestCode = head->ValueCode;
    // Needs the highest and lowest step of the complete chord, which is why nothing is drawn in
    // the first pass.
    const int dir = StemDirection(high, low, flip, w.LayerCode, w.FirstLayerCode, w.StaffKind);
    r.dir(1) = static_cast<std::uint8_t>(dir);
    r.StemDir = static_cast<std::uint8_t>(dir);
    // Reads the entry filled above, so position, steps and direction have to be in the record by
    // now.
    SetStemEnds(r, 1, w.Y, StaffReference(w.StaffKind) - 20, z, stemLength);
    if (trackKind != 11)
        drawLedgers(c, stemX, w.Y, above, below, w.StaffKind, z);

    // Second pass: stem, heads, numbers, bows and ties.
    bool tabFlag = w.TabFlag;
    // On a tablature staff the numbers stand for the heads, and DrawTabChord draws the stem.
    // Elsewhere, value codes 0 and 1 get no stem.
    if (trackKind == 11)
        tabFlag = true;
    else if (head->ValueCode >= 2)
        DrawStemAndFlag(c, r, 1, small, noteColour(*head), Zoom, z);
    // 99 lies above every possible string number and stands for no string so far; DrawTabChord
    // tests for it.
    int extremeString = 99, noteString = 0;
    bool anyPress = false, anyWithout = false;
    w.PushState = 0;
    bool pressGiven = false;
    for (int i = 0; i < count; ++i) {
        TNoteItem& it = *notes.Items(first + i);
        plat::TColor colour = noteColour(it);
        if (trackKind == 12) {
            const bool press = it.NoteAttr && it.NoteAttr->ChgPress;
            if (!it.NoteAttr) {
                w.PushState = 0;
            } else if (press && !pressGiven) {
                w.PushState = it.NoteAttr->ChgPress;
                pressGiven = true;
            }
            // Gives another colour to a note whose press state conflicts with one seen earlier in
            // the chord. The first note of the chord keeps its own colour, as there is nothing yet
            // to compare it with.
            if ((press && anyWithout) || (!press && anyPress))
                colour = 0x8000;
            if (press)
                anyPress = true;
            else if (!it.NoteAttr)
                anyWithout = true;
        }
        // Stays at this value if no number is drawn; 256 is beyond any string index that the tie
        // drawing could otherwise receive.
        int tabString = 256;
        if (it.Flags & (nif::Sounding | nif::BeforeBar)) {
            if (trackKind != 11) {
                if (!it.Hidden)
                    DrawNoteBows(c, x, w.Y, it, *w.Staff, w.StaffKind, dir, Zoom, z, w.StepShift);
                drawHead(w, it, x, w.StepShift, secondInChord, colour, dir);
            }
            if (tabFlag && track) {
                // On a staff of another kind, the tablature lies TabOffset away from the staff
                // itself.
                const int y = trackKind == 11 ? w.Y : add(w.Y, w.TabOffset);
                DrawTabChord(c, it, x, y, it.ValueCode, it.ValueCode, w.LayerCode, extremeString, noteString,
                             i == count - 1, IsStemUp(dir) ? 1 : 2, staff, false, Zoom);
                // String numbers count from 1, but the tie routines are given an index from 0.
                tabString = noteString - 1;
            }
        }
        drawTiesOfItem(w, it, x, dir, tabString, tabFlag, count > 1);
    }

    int artKind = 0;
    bool artDir = false;
    if (notes.ChordHasArtDir(artKind, artDir) && artKind != 0)
        DrawArticulation(c, w.Y, r, 1, artDir, artKind, w.StaffKind, noteColour(*head), Zoom, small);

    // Steps to the last note of the chord so that Next() leaves it altogether. The cursor still
    // stands on the chord when ChordHasArtDir is asked above.
    notes.Seek(first + count - 1);
    tick = add(head->EndTick, 1);
    notes.Next();
}

void TScoreBase::drawTiesOfItem(TStaffWalk& w, const TNoteItem& it, int x, int dir, int tabString, bool tabFlag,
                                bool chord)
{
    // Ties lead to other notes, so a hidden note must not leave one hanging on the page.
    if (it.Hidden)
        return;
    TBarInfoObject& bar = *w.Bar;
    const int tabOffset = w.StaffKind == 11 ? 0 : w.TabOffset;
    if ((it.Flags & nif::BeforeBar) && it.Tick == bar.StartTick) {
        // A tie from the bar before is normally drawn from its first note. It needs an incoming
        // half only when that note is out of reach: at the start of a system, or where printed
        // bars skip some, as from bar 3 to bar 5. From 4 to 5 there is no jump.
        const bool jumped = bar.PrevBarNumber >= 0 && bar.PrevBarNumber < bar.BarNumber - 1;
        if (w.FirstOfSystem || jumped)
            DrawIncomingTie(*w.Canvas, x, w.Y, it, *w.Staff, w.StaffKind, Zoom, dir, tabString, tabFlag, tabOffset,
                            w.StepShift);
    }
    if (it.Flags & nif::TiedOn) {
        // The tie ends just before the following column in this bar, or before the one in the next
        // bar; without a next bar it runs to the right edge of this one.
        int target = 0;
        const std::int32_t next = add(it.EndTick, 1);
        if (next < add(bar.StartTick, bar.BarLength))
            target = columnX(bar, next, 10);
        else if (w.NextBar)
            target = columnX(*w.NextBar, next, 10);
        else
            target = add(add(SystemX, R(bar.X, Zoom)), R(bar.TotalWidth, Zoom));
        DrawOutgoingTie(*w.Canvas, x, w.Y, target, it, *w.Staff, w.StaffKind, Zoom, dir, tabString, tabFlag,
                        tabOffset, w.StepShift, chord);
    }
}

// ================================================================ tablature numbers

void TScoreBase::DrawTabChord(TZor_Canvas& c, const TNoteItem& item, int x, int y, int stemCode, int numberCode,
                              int layerCode, int& extremeString, int& noteString, bool lastOfChord, int stemSide,
                              const TPageLineTrackObject& staff, bool inBeam, double zoom)
{
    if (item.Hidden)
        return;
    if (!staff.PrintTrack)
        return;
    const TPrintTrackObject& track = *staff.PrintTrack;
    const int count = TabStringCount(track);
    const TPrintSectionData* section = printSection();
    // Without a print section the default values of the font record are used.
    const TSectionFont font = section ? section->TAB : TSectionFont{};
    const plat::TColor colour = noteColour(item);
    const int zones = item.TabZone(count);
    // A note may be shown in several zones at once, with a number of its own in each.
    for (int zone = 1; zone <= zones; ++zone) {
        int fret = 0, string = 0, fretWithOffset = 0;
        FindTabStringAndFret(track.TabArray, zone, item, track.Transpose, fret, string, fretWithOffset);
        extremeString = std::min(extremeString, string);
        noteString = string;
        int graceFret = 0;
        const int grace = item.GraceKind();
        if (grace >= 9 && grace <= 16)
            graceFret = fretWithOffset + GraceNoteKeyOffset(item.Key, item.Step, grace, 0, staff.StaffKind());
        int width = 0, harmonicWidth = 0;
        DrawTabNote(c, x, y, fretWithOffset, string - 1, graceFret, numberCode, zoom, width, harmonicWidth, item,
                    font.FontName, font.High, colour, font.Style);
        // Records the horizontal room taken by the number, the wider of the two widths to the left
        // of x and 20 units to the right.
        if (m_tabList)
            m_tabList->AddItem(string, sub(x, std::max(width, harmonicWidth)), add(x, R(20, zoom)));
    }
    extremeString = layerCode != 0 ? std::max(extremeString == 99 ? noteString : extremeString, noteString)
                                   : std::min(extremeString, noteString);
    // The stem waits for the last note of the chord, because its start depends on extremeString,
    // which the caller hands from note to note.
    if (lastOfChord)
        DrawTabStem(c, stemSide == 1 || stemSide == 3 ? add(x, R(12, zoom)) : x, y, layerCode, extremeString - 1,
                    count, stemCode, !inBeam, zoom, colour);
}

// ================================================================ push bars

bool TScoreBase::DrawPushBar(TStaffWalk& w, std::int32_t endTick, std::int32_t eventTick, std::int32_t walkTick,
                             bool push, int x)
{
    // Keeps one bar open across calls: PushOpen says whether it is running and PushStartX where it
    // began. A push starts it, and the end of the range or a call without push paints and closes
    // it. The result is false while the bar is still running.
    const int h = R(18, Zoom);
    const auto drawTo = [&](int right) {
        if (!w.Canvas || !w.Staff)
            return;
        TZor_Canvas& c = *w.Canvas;
        const int pushY = w.Staff->PrintTrack ? w.Staff->PrintTrack->yDruckBDelta : 0;
        const int top = add(w.Y, R(add(w.Staff->Offset, pushY), Zoom));
        c.SetBrush(plat::TBrushStyle::bsSolid, Colours[1]);
        c.SetPen(1, plat::TPenStyle::psSolid, Colours[1]);
        c.Rectangle(add(SystemX, w.PushStartX), top, right, add(top, R(PressBarHeight, Zoom)));
    };
    if (push) {
        if (!w.PushOpen) {
            // An event on PushRefTick keeps the start position already stored in the walk.
            if (eventTick != w.PushRefTick)
                w.PushStartX = sub(x, h);
            w.PushOpen = true;
        }
        // The end of the range isn't reached yet, so the bar stays open and nothing is painted.
        if (walkTick < endTick)
            return false;
        // A push that lasts to the end of the range is drawn on across the end room of the bar
        // plus 10 units.
        drawTo(add(add(SystemX, R(w.Bar ? add(w.Bar->EndRoom, 10) : 10, Zoom)), x));
        w.PushOpen = false;
        return true;
    }
    if (w.PushOpen) {
        drawTo(sub(sub(add(SystemX, x), R(5, Zoom)), h));
        w.PushOpen = false;
    }
    return true;
}

void TScoreBase::DrawPushBarsInRange(TStaffWalk& w, std::int32_t tick, std::int32_t span)
{
    if (!PushMarks || !w.Bar)
        return;
    std::int32_t end = 0;
    // A positive span gives the range directly. Otherwise it lasts to the end of the item at the
    // cursor, or for one tick if there is none.
    if (span > 0) {
        end = add(tick, span);
    } else {
        const TNoteItem* cur = w.Notes ? w.Notes->Current() : nullptr;
        end = cur ? add(cur->EndTick, 1) : add(tick, 1);
    }
    // At least 1, so that t grows with every round and the loop comes to an end.
    const std::int32_t eighth = std::max<std::int32_t>(TickerRes.Eighth, 1);
    std::int32_t t = tick;
    while (t < end) {
        // Takes the first mark at or after t, so PushMarks has to be sorted by tick.
        const TStrCounter* event = nullptr;
        for (const auto& e : *PushMarks)
            if (e->Tick >= t) {
                event = e.get();
                break;
            }
        if (!event || event->Tick >= end)
            break;
        const int x = R(sub(w.Bar->TickToX(add(event->Tick, 1), LinearLayout), 10), Zoom);
        DrawPushBar(w, end, event->Tick, t, event->PressChg != 0, x);
        // The search goes on an eighth after the mark: with an eighth of 240 and a mark at 480, it
        // resumes at 720 and passes over marks in between.
        t = add(event->Tick, eighth);
    }
    // Closes a bar that is still open at the end of an explicit range. With a span of 0 it stays
    // open, so it can run on over the following items.
    if (span > 0)
        DrawPushBar(w, end, end, end, false, R(sub(w.Bar->TickToX(end, LinearLayout), 10), Zoom));
}
