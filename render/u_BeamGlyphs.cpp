/*
 * Decides for a group of beamed notes which way the stems point, where they end and how each note
 * joins the beam, and stores the answers in TBeamGroupRecord, whose positions count from 1.
 * BeamConnectionCode has to go through the positions from left to right, since it reads the code
 * stored for the one before. AnalyseBeamGroup drops rests at the edges, rewriting the stored code
 * in front of a dropped last rest, and gives the group one direction from StemDirection.
 * SetStemEnds needs those directions and turns steps into vertical coordinates that grow
 * downwards.
 */
#include "render/u_BeamGlyphs.h"

#include <algorithm>

#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/u_PrintSection.h"
#include "layout/u_BarNotes.h"
#include "render/u_BeamGlyphs_internal.h"
#include "layout/u_NoteFont.h"

const TBeamGroupRecord EmptyBeamGroupRecord{};

int TBeamGroupRecord::index(int pos)
{
    if (pos < 1 || pos > MaxPositions)
        zor::throwIndex(static_cast<std::size_t>(pos < 0 ? 0 : pos), MaxPositions + 1);
    return pos - 1;
}

int StaffReference(std::int32_t staffKind)
{
    // Each value is ten times the step MiddleLineStep gives for the same kind, plus 50, as in 390
    // = 10 * 34 + 50, so the two tables must change together.
    switch (staffKind) {
    case 2:
    case 5:
    case 10: return 270;
    case 6: return 330;
    case 7: return 310;
    default: return 390;
    }
}

int MiddleLineStep(std::int32_t staffKind)
{
    switch (staffKind) {
    case 2:
    case 5:
    case 10: return 22;
    case 6: return 28;
    case 7: return 26;
    default: return 34;
    }
}

namespace beamglyphs {

void applyFace(TZor_Canvas& c, const TFontSetting& s, bool small)
{
    c.ApplyFontSetting(s);
    if (small) {
        c.SetFontSize(layoutmath::roundReal(s.Size * s.Zoom * 0.7));
        if (const double exact = FontSettingExactPoints(s); exact > 0)
            c.SetFontExactPoints(exact * 0.7);
    }
}

void prepareFace(TZor_Canvas& c, const TFontSetting& s, bool small, std::uint32_t colour)
{
    applyFace(c, s, small);
    c.SetBrushStyle(plat::TBrushStyle::bsSolid);
    c.SetBkMode(plat::TRANSPARENT);
    c.SetTextAlign(24);
    c.SetFontColor(colour);
}

void prepareMusicFont(TZor_Canvas& c, bool small, std::uint32_t colour) { prepareFace(c, MusicFontSetting, small, colour); }

} // namespace beamglyphs

using namespace beamglyphs;

// ------------------------------------------------ directions and stem ends

int StemDirection(std::int32_t highest, std::int32_t lowest, bool flip, int layer, int firstLayer,
                  std::int32_t staffKind)
{
    // Outside these layers the direction follows from the layer alone: the steps do not matter and
    // flip has no effect.
    const bool singleVoice = (layer >= 9 && layer <= 11) || (layer >= 13 && layer <= 15);
    if (!singleVoice)
        return layer == firstLayer || layer == firstLayer + 2 ? 1 : 2;
    // With the middle at 34, steps 32 to 40 reach further above it and give 2, while steps 30 to
    // 36 give 1. Equal distances also give 1. The distances are taken in 64 bits so that extreme
    // steps cannot overflow.
    const std::int32_t m = MiddleLineStep(staffKind);
    int dir;
    if (staffKind == 12)
        dir = lowest < m ? 1 : 2;
    else if (lowest >= m)
        dir = 2;
    else if (highest >= m)
        dir = std::int64_t(m) - lowest < std::int64_t(highest) - m ? 2 : 1;
    else
        dir = 1;
    // A flip turns 2 into 3 and 1 into 4, so the value still tells a flipped stem from a computed
    // one.
    if (flip)
        dir = dir == 2 ? 3 : 4;
    return dir;
}

void SetStemEnds(TBeamGroupRecord& r, int pos, int y, int rPrime, double zoom, int stemLength)
{
    const double hi = r.highStep(pos), lo = r.lowStep(pos);
    std::int32_t start, end;
    // Ten units make one step. Before scaling, with rPrime 390 and one note at step 30, an upward
    // stem of length 35 would end at 63, but the end is held at 50, the height of step 34, or
    // above. A downward stem likewise reaches at least to 30, so notes far from the middle get
    // longer stems.
    if (IsStemUp(r.dir(pos))) {
        start = add(y, T(rPrime - 10 * lo + 7, zoom));
        if (r.lowDisplaced(pos))
            start = add(start, R(6, zoom));
        end = std::min(add(y, T(rPrime - 10 * hi - stemLength + 8, zoom)), add(y, T(50, zoom)));
    } else {
        start = add(y, T(rPrime - 10 * hi + 12, zoom));
        if (r.highDisplaced(pos))
            start = sub(start, R(6, zoom));
        end = std::max(add(y, T(rPrime - 10 * lo + stemLength + 8, zoom)), add(y, T(30, zoom)));
    }
    r.stemStart(pos) = start;
    r.stemEnd(pos) = end;
}

bool IsStrictlyRising(int first, int count, const std::int32_t (&steps)[16])
{
    // The start value also demands a first step above 1. Two equal neighbours fail the test; a
    // count of 0 passes.
    std::int32_t prev = 1;
    for (int p = first; p < first + count; ++p) {
        const std::int32_t v = steps[TBeamGroupRecord::index(p)];
        if (v <= prev)
            return false;
        prev = v;
    }
    return true;
}

bool IsStrictlyFalling(int first, int count, const std::int32_t (&steps)[16])
{
    std::int32_t prev = 127;
    for (int p = first; p < first + count; ++p) {
        const std::int32_t v = steps[TBeamGroupRecord::index(p)];
        if (v >= prev)
            return false;
        prev = v;
    }
    return true;
}

namespace {

// The end code a beam connection takes when the rest after it leaves the group.
std::uint8_t endCodeBeforeDroppedRest(std::uint8_t code, bool restInBeam)
{
    // The results 5, 6, 14 and 21 are codes BeamConnectionCode gives a last note. The two tables
    // differ for 9, 17 and 19: a rest in the beam gives 5, 5 and 14, any other rest 14, 21 and 21.
    if (restInBeam) {
        switch (code) {
        case 3:
        case 9:
        case 17: return 5;
        case 4: return 6;
        case 10:
        case 12:
        case 19: return 14;
        case 16:
        case 18:
        case 20: return 21;
        default: return code;
        }
    }
    switch (code) {
    case 3: return 5;
    case 4: return 6;
    case 9:
    case 10:
    case 12: return 14;
    case 16:
    case 17:
    case 18:
    case 19:
    case 20: return 21;
    default: return code;
    }
}

} // namespace

void AnalyseBeamGroup(TBeamGroupRecord& r, std::int32_t staffKind, int layer, int firstLayer, bool flip,
                      const TPrintSectionData* section)
{
    const bool inBeam = section && section->NBInBeam;
    const bool keepAtStart = inBeam && section->NBInStart;
    const bool keepInMiddle = inBeam && section->NBInMid;
    std::int32_t highest = 0, lowest = 255;
    bool anyStep = false;
    const int count = r.NoteCount;
    for (int pos = 1; pos <= count && pos <= r.NoteCount; ++pos) {
        const std::uint8_t kind = r.kind(pos);
        const bool isRest = kind == bgk::Rest || kind == bgk::RestInBeam;
        // keepAtStart keeps a beamed rest at any position, keepInMiddle only between the two ends.
        const bool keptRest =
            kind == bgk::RestInBeam && (keepAtStart || (keepInMiddle && pos != 1 && pos != r.NoteCount));
        // Rests that are not kept must not count for the highest and lowest step, or they could
        // turn the stems.
        if (isRest && !keptRest) {
            if (pos == r.FirstPos)
                ++r.FirstPos;
            if (pos == r.NoteCount) {
                --r.NoteCount;
                r.connection(pos) = 0;
                if (pos > 1)
                    r.connection(pos - 1) = endCodeBeforeDroppedRest(r.connection(pos - 1), kind == bgk::RestInBeam);
            }
            continue;
        }
        if (keptRest)
            r.RestInBeam = 1;
        highest = std::max(highest, r.highStep(pos));
        lowest = std::min(lowest, r.lowStep(pos));
        anyStep = true;
    }
    // A group without a counted step takes the middle line, which StemDirection turns into 2 for a
    // single voice before any flip.
    if (!anyStep)
        highest = lowest = MiddleLineStep(staffKind);
    const int dir = StemDirection(highest, lowest, flip, layer, firstLayer, staffKind);
    r.StemDir = static_cast<std::uint8_t>(dir);

    // The slope: the notes' outer steps (highest for stems up, lowest for
    // stems down) from the first to the last note, rests left out.
    std::int32_t steps[16] = {};
    int notes = 0;
    for (int pos = r.FirstPos; pos <= r.NoteCount; ++pos)
        if (r.kind(pos) == bgk::Note)
            steps[notes++] = IsStemUp(dir) ? r.highStep(pos) : r.lowStep(pos);
    if (notes > 0) {
        const std::int32_t first = steps[0], last = steps[notes - 1];
        // Steps 30, 32, 35 rise: with stems up the last note is the anchor, with stems down the
        // first. Steps 30, 32, 32 neither rise nor fall strictly, and with one note first and last
        // are equal, so no anchor is set.
        const bool rising = last > first && IsStrictlyRising(1, notes, steps);
        const bool falling = last < first && IsStrictlyFalling(1, notes, steps);
        if (rising || falling) {
            // Stems up anchor a rising beam at its last note, stems down at
            // its first: the anchor is the note nearest the beam.
            if (rising == IsStemUp(dir))
                r.LastAnchored = 1;
            else
                r.FirstAnchored = 1;
            r.RestInBeam = 0;
        }
    }
    r.ExtremeStep = static_cast<std::uint8_t>(std::clamp(IsStemUp(dir) ? highest : lowest, 0, 255));
    for (int pos = r.FirstPos; pos <= r.NoteCount; ++pos)
        r.dir(pos) = static_cast<std::uint8_t>(dir);
}

// ------------------------------------------------ beam connection codes

namespace {

// (a mod length) differs from 0; a length of 0 or less counts as on the grid.
bool offGrid(std::int32_t a, std::int32_t length) { return length > 0 && a % length != 0; }

std::uint8_t startCode(int code)
{
    switch (code) {
    case 10:
    case 13: return 1;
    case 18: return 2;
    case 16:
    case 19:
    case 21: return 7;
    case 20:
    case 22: return 15;
    default: return 0;
    }
}

} // namespace

bool BeamConnectionCode(TBeamGroupRecord& r, const TNoteItem& item, int pos, const TBeamTicks& t, bool beamStarted)
{
    const int n = r.NoteCount;
    // The result says whether a beam is open after this position; one note alone cannot open it.
    if (n == 1)
        return beamStarted;
    const int code = item.ValueCode;
    const bool last = pos == n;
    if (!beamStarted) {
        if (item.isRest() || code < 10)
            return r.kind(pos) == bgk::RestInBeam;
        if (last)
            return false;
        const int next = r.valueCode(pos + 1);
        if (pos == 1 && (next == 7 || next == 8 || next == 11))
            return false;
        // Every note of an eighth or shorter starts the beam; the tuplet
        // values without a start code of their own (11, 12, 14, 15, 17)
        // start it without one.
        r.connection(pos) = startCode(code);
        return true;
    }
    // Position 1 has nothing before it, and pos - 1 would be out of range below.
    if (pos < 2)
        return beamStarted;

    const std::int32_t fromBeat = sub(t.Tick, t.BeatStart);
    const bool onEighth = !offGrid(fromBeat, t.Eighth);
    const int prev = r.valueCode(pos - 1);
    const int prevConn = r.connection(pos - 1);
    const int next = last ? 0 : r.valueCode(pos + 1);
    const bool nextIsLast = pos + 1 == n;
    std::uint8_t c = 0;
    // A rest inside an open beam is not set apart: its value code picks the case. Four values of
    // code 16 get 7, 12, 12, 14 in turn, four of code 20 get 15, 16, 16, 21.
    switch (code) {
    case 10:
    case 13: c = last ? 5 : 3; break;
    case 11:
    case 18: c = last ? 6 : 4; break;
    case 16:
    case 19:
        if ((prev <= 13 || prev == 21) && !last) {
            if (onEighth)
                c = 9;
            else if (next < 19)
                c = 10;
            else if (prev <= 13 && pos == 2)
                c = 9;
            else
                c = nextIsLast ? 12 : 10;
        } else if (last) {
            c = 14;
        } else if (next == 10 || next == 13 || next == 21) {
            c = 10;
        } else if (next == 16 || next == 19) {
            c = prevConn == 10 ? 9 : 12;
        } else if (next == 20 || next == 22) {
            // With 48 ticks an eighth and 12 a thirty-second, a note 24 ticks after the beat
            // reaches 36, off the grid, and takes 12; one at 36 reaches 48 and takes 10.
            c = offGrid(add(fromBeat, t.ThirtySecond), t.Eighth) ? 12 : 10;
        } else {
            c = 12;
        }
        break;
    case 20:
    case 22:
        if (prev > 13 || last) {
            if (last) {
                c = 21;
            } else if (next == 10 || next == 13 || next == 18 || next == 21) {
                c = 18;
            } else if (next == 16 || next == 19) {
                if (prev == 22)
                    c = prevConn == 18 ? 17 : 20;
                else
                    c = pos == 2 ? 20 : 19;
            } else if (next == 22) {
                if (offGrid(add(fromBeat, t.ThirtySecond), t.Eighth))
                    c = prevConn == 18 ? 17 : 16;
                else
                    c = 18;
            } else {
                c = 16;
            }
        } else if (onEighth) {
            c = 17;
        } else if (next < 19) {
            c = 18;
        } else {
            c = nextIsLast ? 16 : 18;
        }
        break;
    case 21:
        // When the group begins with a beamed rest, no start code was stored for it, so a note at
        // position 2 can take the start code 7 itself.
        if (onEighth)
            c = 9;
        else if (last)
            c = 14;
        else if (offGrid(add(fromBeat, t.SixteenthTriplet), t.Eighth))
            c = 12;
        else
            c = pos == 2 && r.isRest(1) ? 7 : 10;
        break;
    default: break;
    }
    r.connection(pos) = c;
    return beamStarted;
}
