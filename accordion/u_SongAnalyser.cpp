/*
 * Estimates the key and the chords of a song from its notes. A window of time becomes a histogram
 * of the 12 pitch classes; its heaviest classes are looked up as bit masks, and the bass helps to
 * choose between the candidates. AnalyseSong does this for each bar and its two halves, and
 * writeBarChords merges the results into at most two chords. The key is found first, because it
 * decides between flat and sharp names. Scan positions are carried along, so the windows of one
 * scan must come in ascending time.
 */
#include "accordion/u_SongAnalyser.h"

#include <algorithm>
#include <cmath>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "model/u_TrackHeader.h"

namespace songanalyser {
namespace {

// Scales (rows 0-11 major, 12-23 major pentatonic) and the key code of each.
constexpr std::array<std::uint16_t, 24> KeyScaleMasks = {1387, 1451, 1453, 1709, 1717, 2741, 2773, 2774,
                                                         2902, 2906, 3418, 3434, 2386, 2378, 1354, 1322,
                                                         1321, 1193, 1189, 677,  661,  2708, 2644, 2642};
// Parallel to the masks, in which bit p stands for pitch class p. For example 2741 has bits 0, 2,
// 4, 5, 7, 9 and 11, the C major scale, and code 0; its pentatonic form 661 in row 20 has code 0
// too.
constexpr std::array<std::uint8_t, 24> KeyScaleCodes = {2, 10, 4, 12, 6, 0, 9, 3, 11, 5, 13, 8,
                                                        5, 13, 8, 2, 10, 4, 12, 6, 0, 9, 3, 11};

// Masks with the root at bit 0: 145 is 1 + 16 + 128, so root, major third and fifth. The index is
// the chord type, which ChordSuffixes and the type numbers in the rules below rely on; reordering
// means changing all of them.
constexpr std::array<std::uint16_t, 26> ChordTypeMasks = {145,  137,  161,  73,   273,  2065, 1041, 1033, 21,
                                                          149,  2193, 657,  1169, 1185, 1161, 141,  1097, 585,
                                                          1297, 2129, 1045, 1171, 1177, 1189, 1173, 2197};

// Suffix of each type at naming depths 0, 1 and 2.
constexpr std::array<std::array<const char*, 3>, 26> ChordSuffixes = {{
    {"", "", ""},
    {"m", "m", "m"},
    {"sus", "sus", "sus"},
    {"0", "0", "0"},
    {"#5", "#5", "#5"},
    {"", "j7", "j7"},
    {"7", "7", "7"},
    {"m7", "m7", "m7"},
    {"", "9", "9"},
    {"", "9", "9"},
    {"", "j7", "j7"},
    {"", "6", "6"},
    {"7", "7", "7"},
    {"7sus", "7sus", "7sus"},
    {"m7", "m7", "m7"},
    {"m", "m", "m9"},
    {"m7b5", "m7b5", "m7b5"},
    {"0", "0", "0"},
    {"7", "7", "7b13"},
    {"", "j7", "j7#11"},
    {"7", "7", "79"},
    {"7", "7", "7b9"},
    {"7", "7", "7#9"},
    {"7sus", "7sus", "7sus"},
    {"7", "7", "79"},
    {"", "j7", "j79"},
}};

// The blank 13th entry serves a root that is no pitch class.
constexpr std::array<const char*, 13> RootFlat = {"C", "Db", "D", "Eb", "E", "F", "Gb",
                                                  "G", "Ab", "A", "Bb", "B", " "};
constexpr std::array<const char*, 13> RootSharp = {"C", "C#", "D", "D#", "E", "F", "F#",
                                                   "G", "G#", "A", "A#", "B", " "};

const char* analyserRootName(std::uint8_t root, bool flats)
{
    const std::size_t i = std::min<std::size_t>(root, 12);
    return flats ? RootFlat[i] : RootSharp[i];
}

int findScaleRow(std::uint16_t mask)
{
    for (std::size_t r = 0; r < KeyScaleMasks.size(); ++r)
        if (KeyScaleMasks[r] == mask)
            return static_cast<int>(r);
    // No scale fits; callers carry -1 on, and flatRow answers false for it, which selects sharps.
    return -1;
}

// These are the rows whose key code is even and not 0, in both halves of the table.
bool flatRow(int row) { return (row >= 0 && row <= 4) || row == 11 || (row >= 14 && row <= 19); }

bool isNoteOff(const TMidiMsg& m) { return GetMsgKind(m) == 128; }
bool isNoteOn(const TMidiMsg& m) { return GetMsgKind(m) == 144; }

// The tick of the first note-off of the key in the entries from index on,
// or -1.
std::int32_t noteOffFrom(const TMidiCounterColl& notes, int index, int key)
{
    const auto& v = notes.Raw();
    for (std::size_t i = static_cast<std::size_t>(std::max(index, 0)); i < v.size(); ++i)
        for (const TMidiMsg& m : v[i]->Messages)
            if (m.Data1 == key && isNoteOff(m))
                return v[i]->Tick;
    return -1;
}

// The index of the first entry at or after the tick.
int firstIndexFrom(const TMidiCounterColl& notes, std::int32_t tick)
{
    const auto& v = notes.Raw();
    // A binary search, so the entries must be sorted by tick.
    auto it = std::lower_bound(v.begin(), v.end(), tick,
                               [](const std::unique_ptr<TMidiCounter>& e, std::int32_t t) { return e->Tick < t; });
    return static_cast<int>(it - v.begin());
}

// Lowest-note record of a window.
struct TLowest {
    // One record is passed through all tracks of a window, so it ends with the lowest key of them
    // all; on a tie the earlier track keeps it.
    int Track = 1;
    std::uint8_t Key = NoKey;
    int Position = 0;
};

// The window's weights of the notes of one part (see the header's class
// comment); position is the carried scan index into the list.
void windowPitchHistogram(const TMidiCounterColl& notes, int& position, THistogram& histogram, int track,
                          TLowest& lowest, std::int32_t start, std::int32_t end, TNoteMsgList& sounding)
{
    histogram.fill(0);
    const auto& v = notes.Raw();
    const int count = static_cast<int>(v.size());
    // Once the scan has passed the last entry, the histogram stays at zero.
    if (position >= count)
        return;
    // All ticks here are relative to the part, and sounding starts with the notes held at the
    // window's start. Those whose note-off turns up are removed below; the rest last through the
    // window.
    notes.GetSoundingNotes(start, sounding);
    const std::int32_t quarter = TickerRes.Quarter, eighth = TickerRes.Eighth;
    // Entries before the window (a part first used inside it) are passed
    // over without counting.
    while (position < count && v[static_cast<std::size_t>(position)]->Tick < start)
        ++position;
    // The scan stops at the first entry at or after end and leaves position there for the next,
    // later window.
    const int began = position;
    auto lower = [&](int key, int at) {
        if (key < lowest.Key) {
            lowest.Track = track;
            lowest.Key = static_cast<std::uint8_t>(key);
            lowest.Position = at;
        }
    };
    while (position < count && v[static_cast<std::size_t>(position)]->Tick < end) {
        const TMidiCounter& e = *v[static_cast<std::size_t>(position)];
        const std::int64_t t = e.Tick;
        for (const TMidiMsg& m : e.Messages) {
            const bool off = isNoteOff(m), on = isNoteOn(m);
            if ((!off && !on) || m.Data1 > 127)
                continue;
            const int key = m.Data1;
            lower(key, began);
            int& slot = histogram[static_cast<std::size_t>(key % 12)];
            // A note lying inside the window gets 1 here and 1 at its note-on, 2 in all. That
            // equals the weight of a note held across an edge, so neither kind dominates.
            if (off) {
                // The note-on of this note-off, searched backwards.
                std::int64_t t0 = -1;
                // The search goes backwards to find the nearest earlier note-on, as the key may
                // have been struck several times. A note-off without one counts nothing.
                for (int i = position - 1; i >= 0 && t0 < 0; --i)
                    for (const TMidiMsg& b : v[static_cast<std::size_t>(i)]->Messages)
                        if (b.Data1 == key && isNoteOn(b)) {
                            t0 = v[static_cast<std::size_t>(i)]->Tick;
                            break;
                        }
                if (t0 < 0)
                    continue;
                if (t0 < start) {
                    // A note from before the window counts only if more of it lies inside than
                    // before, or if it lasts more than an eighth inside. Short overhangs of the
                    // previous harmony are thus ignored.
                    if (t - start > start - t0 || t - start > eighth)
                        slot += 2;
                } else {
                    slot += 1;
                }
                // Runs from the end so that a deletion does not shift the entries still to be
                // checked.
                for (int i = sounding.Count() - 1; i >= 0; --i)
                    if (sounding[i]->Key == key)
                        sounding.DeleteAndFree(i);
            } else {
                const std::int64_t t1 = noteOffFrom(notes, position + 1, key);
                if (t1 < 0)
                    continue;
                // A note that rings past the window counts only when it starts more than a quarter
                // before the end; a later one is taken as leading into the next window and adds
                // nothing.
                if (t1 <= end)
                    slot += 1;
                else if (end - t > quarter)
                    slot += 2;
            }
        }
        ++position;
    }
    // What is left was held through the whole window: it gets the full weight and can also be the
    // lowest note.
    for (const auto& n : sounding) {
        lower(n->Key, 0);
        histogram[static_cast<std::size_t>(n->Key % 12)] += 2;
    }
}

// A bass candidate: note-on tick, key, length and note-off tick.
struct TCandidate {
    std::int32_t On = 0, Off = 0, Length = 0;
    std::uint8_t Key = NoKey;
};

// Finds the first note-on from the given tick that has a note-off. Within one tick the order of
// the messages decides, not the pitch.
bool nextBassCandidate(const TMidiCounterColl& notes, std::int32_t from, std::int32_t end, TCandidate& c)
{
    const auto& v = notes.Raw();
    // A note starting in the last dotted eighth is too late to be the bass of this window.
    const std::int64_t latest = static_cast<std::int64_t>(end) - TickerRes.DottedEighth; // exclusive
    for (int i = firstIndexFrom(notes, from); i < static_cast<int>(v.size()); ++i) {
        const TMidiCounter& e = *v[static_cast<std::size_t>(i)];
        if (e.Tick >= latest)
            return false;
        for (const TMidiMsg& m : e.Messages) {
            if (!isNoteOn(m) || m.Data1 > 127)
                continue;
            const std::int32_t off = noteOffFrom(notes, i + 1, m.Data1);
            if (off < 0)
                continue;
            c = {e.Tick, off, off - e.Tick, m.Data1};
            return true;
        }
    }
    return false;
}

// Histogram sums and scan positions of the tracks for one set of windows.
struct TTrackScan {
    int PartIndex = -1;
    int Position = 0;
};

// The first part (list order) that covers [start, end - 1], or -1.
int coveringPart(const TTrackHeader& t, std::int32_t start, std::int32_t end)
{
    const auto& parts = t.Parts.Raw();
    // The end is compared with end - 1, so a part that stops one tick short of the window's end
    // still covers it.
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i]->StartTick <= start && static_cast<std::int64_t>(parts[i]->EndTick) >= end - 1LL)
            return static_cast<int>(i);
    return -1;
}

bool chordTrack(const TTrackHeader* t)
{
    return t && !t->Parts.Empty() && t->Channel != GmDrumChannel && t->Condition != ntc::Hide;
}

// Adds up tracks 1 to 20 for one window. A track without a part covering the whole window
// contributes nothing, even if it plays in some of it.
void sumWindowHistogram(const TAnalyserSong& song, std::array<TTrackScan, 20>& scans, std::int32_t start,
                        std::int32_t end, THistogram& sum, TLowest& lowest, TNoteMsgList& sounding)
{
    sum.fill(0);
    THistogram h{};
    for (int n = 1; n <= 20; ++n) {
        const TTrackHeader* t = song.Tracks[static_cast<std::size_t>(n - 1)];
        if (!chordTrack(t))
            continue;
        const int index = coveringPart(*t, start, end);
        if (index < 0)
            continue;
        TTrackScan& scan = scans[static_cast<std::size_t>(n - 1)];
        // A carried position is an index into one part's list, so it restarts with another part;
        // windowPitchHistogram then skips to the window.
        if (scan.PartIndex != index) {
            scan.PartIndex = index;
            scan.Position = 0;
        }
        const TPart& p = *t->Parts[index];
        windowPitchHistogram(p.NoteList, scan.Position, h, n, lowest, start - p.StartTick, end - p.StartTick,
                             sounding);
        for (std::size_t k = 0; k < 12; ++k)
            sum[k] += h[k];
    }
}

std::uint8_t bassOfWindow(const TAnalyserSong& song, const TLowest& lowest, std::int32_t start, std::int32_t end)
{
    // Key 55 and above is too high for a bass and is returned unreduced. As it is not below 12,
    // ChooseWindowChord and ChordSymbolFromNotes both treat it as no bass. Lower keys are searched
    // in their own track and reduced to a pitch class, for example 43 to 7.
    if (lowest.Key >= 55)
        return lowest.Key;
    const TTrackHeader* t = song.Tracks[static_cast<std::size_t>(std::clamp(lowest.Track, 1, 64) - 1)];
    const int index = t ? coveringPart(*t, start, end) : -1;
    if (index < 0)
        return NoKey;
    const TPart& p = *t->Parts[index];
    const std::uint8_t key = FindBassKey(p.NoteList, start - p.StartTick, end - p.StartTick);
    return key == NoKey ? NoKey : static_cast<std::uint8_t>(key % 12);
}

// The split of a bar in ticks after its start.
std::int32_t halfBarSplit(std::uint16_t style)
{
    // Meters outside the tables split after half the beats, rounded up: 9/4 gives 5 quarters.
    // Within them 4/4 gives 2 quarters, 5/4 gives 3, and 6/8 gives 3 eighths. Denominators other
    // than 4 are counted in eighths.
    const int num = MeterNumerator(style), den = MeterDenominator(style);
    static constexpr std::array<int, 13> quarters = {0, 0, 1, 2, 2, 3, 3, 4, 0, 0, 0, 0, 0};
    static constexpr std::array<int, 13> eighths = {0, 0, 1, 2, 2, 3, 3, 4, 4, 6, 6, 6, 6};
    if (den == 4) {
        const int units = num >= 2 && num <= 7 ? quarters[static_cast<std::size_t>(num)] : (num + 1) / 2;
        return zor::checkedMul<std::int32_t>(units, TickerRes.Quarter);
    }
    const int units = num >= 2 && num <= 12 ? eighths[static_cast<std::size_t>(num)] : (num + 1) / 2;
    return zor::checkedMul<std::int32_t>(units, TickerRes.Eighth);
}

// Tests whether y is a minor seventh without fifth (type 7) whose root lies the given step below
// x. Chords x of the diminished and augmented types are exempt.
bool isRelative(const TWindowChord& x, const TWindowChord& y, int step)
{
    if (y.Type != 7 || x.Type == 3 || x.Type == 4 || x.Type == 16 || x.Type == 17 || x.Type == 18)
        return false;
    return (x.Root - y.Root + 12) % 12 == step;
}
// With x = C (0) and y = Am7 (9) the step is (0 - 9 + 12) % 12 = 3. Am7 without its fifth adds
// just an A to C and G, so it is not treated as a chord change.
bool isRelativeMinorSeventh(const TWindowChord& x, const TWindowChord& y) { return isRelative(x, y, 3); }
// With x = C (0) and y = Dm7 (2) the step is 10; such a chord is written as a suspension of x
// instead.
bool isSupertonicMinorSeventh(const TWindowChord& x, const TWindowChord& y) { return isRelative(x, y, 10); }

// Writes the chords of one bar from its three windows.
void writeBarChords(const TWindowChord& w, const TWindowChord& w1, const TWindowChord& w2, std::int32_t barStart,
                    std::int32_t split, const std::function<void(std::int32_t, const TWindowChord&)>& put)
{
    const std::int32_t at = barStart, mid = zor::checkedAdd(barStart, split);
    auto sus = [](const TWindowChord& x) { return TWindowChord{x.Root, 2, x.Bass}; };
    // Puts x at the bar start and then judges the second half against it: nothing for its relative
    // minor seventh, x with sus for the supertonic, otherwise w2 itself.
    auto thenX = [&](const TWindowChord& x) {
        put(at, x);
        if (isRelativeMinorSeventh(x, w2))
            return;
        put(mid, isSupertonicMinorSeventh(x, w2) ? sus(x) : w2);
    };
    const bool f = w.Found(), f1 = w1.Found(), f2 = w2.Found();
    // A bar without any recognised chord writes nothing.
    if (!f && !f1 && !f2)
        return;
    // When the second half has no chord, the bar gets a single one, preferably that of the whole
    // bar.
    if (f && !f2) {
        put(at, w);
    } else if (!f && f1 && !f2) {
        put(at, w1);
    } else if (!f && !f1) {
        // Only the second half was recognised, so the chord goes to the middle and the bar start
        // stays without one.
        put(mid, w2);
    } else if (f && !f1) {
        if (w.Root == w2.Root)
            put(at, w);
        else
            thenX(w);
    } else if (!f) {
        if (w1.Root == w2.Root) {
            put(at, w1);
            if (w1.Type != w2.Type)
                put(mid, w2);
        } else {
            thenX(w1);
        }
    } else if (w.Root == w1.Root) {
        if (w1.Root == w2.Root)
            put(at, w1);
        else
            thenX(w1);
    } else if (w.Root == w2.Root) {
        // Here the first half differs from the whole bar and the second half. If it is merely the
        // relative minor seventh, the whole bar's chord covers everything.
        if (isRelativeMinorSeventh(w, w1)) {
            put(at, w);
            return;
        }
        put(at, isSupertonicMinorSeventh(w, w1) ? sus(w) : (w1.Bass == w.Root ? w : w1));
        if (!(w1.Bass == w.Root || w.Type == w2.Type))
            put(mid, w2);
    } else if (w1.Root == w2.Root && w1.Bass == w1.Root) {
        // The halves agree against the whole bar, and the first has its root in the bass, which
        // outweighs the whole bar. A second chord is written only if type or bass changes.
        put(at, w1);
        if (!(w1.Type == w2.Type && w1.Bass == w2.Bass))
            put(mid, w2);
    } else {
        // No two roots can be reconciled, so the halves are written separately, with the first one
        // smoothed by the same two tests.
        if (isRelativeMinorSeventh(w, w1))
            put(at, w);
        else if (isSupertonicMinorSeventh(w, w1))
            put(at, sus(w));
        else
            put(at, w1);
        put(mid, w2);
    }
}

} // namespace

// Collects up to n + 1 of the heaviest classes, so n = 2 asks for a triad. Weights C 6, E 4, G 4,
// D 1 give bits 0, 4 and 7, mask 145.
std::uint16_t TopPitchClassMask(const THistogram& histogram, int n)
{
    THistogram work = histogram;
    std::uint16_t mask = 0;
    for (int k = 0; k <= n; ++k) {
        int best = -1;
        // The strict comparison lets the lower pitch class win a tie. Classes without weight are
        // not taken, so the mask may hold fewer bits than asked for.
        for (int p = 0; p < 12; ++p)
            if (work[static_cast<std::size_t>(p)] > 0 &&
                (best < 0 || work[static_cast<std::size_t>(p)] > work[static_cast<std::size_t>(best)]))
                best = p;
        if (best < 0)
            break;
        mask = static_cast<std::uint16_t>(mask | (1u << best));
        work[static_cast<std::size_t>(best)] = 0;
    }
    return mask;
}

TWindowChord MatchChordMask(const THistogram& histogram, int n)
{
    std::uint32_t mask = TopPitchClassMask(histogram, n);
    // Turns the mask until it equals a type with its root at bit 0. G, B, D (7, 11, 2) match the
    // major type after 5 turns, and the root is 12 - 5 = 7. Where one set of notes has two
    // readings, the earlier turn wins: C, E, G, A is found as C6 without a turn and never as Am7.
    for (int r = 0; r < 12; ++r) {
        for (std::size_t t = 0; t < ChordTypeMasks.size(); ++t)
            if (ChordTypeMasks[t] == mask)
                return {static_cast<std::uint8_t>((12 - r) % 12), static_cast<std::uint8_t>(t), NoKey};
        // Rotates within 12 bits, so the top class moves round to bit 0.
        mask = ((mask << 1) | (mask >> 11)) & 0xFFFu;
    }
    return {};
}

TWindowChord ChooseWindowChord(const THistogram& histogram, std::uint8_t bass)
{
    // The chords of the three, four and five heaviest classes. If only three classes have weight,
    // all three masks are equal and the results agree.
    TWindowChord c3 = MatchChordMask(histogram, 2), c4 = MatchChordMask(histogram, 3),
                 c5 = MatchChordMask(histogram, 4);
    const bool f3 = c3.Found(), f4 = c4.Found(), f5 = c5.Found();
    const int b = bass;
    // The rules replace c4 by a chord built on the bass and return true, which lets them stand in
    // conditions. Running one therefore changes c4, and the order in which they are tried matters.
    auto replace4 = [&](int type) {
        c4 = {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(type), bass};
        return true;
    };
    // The rewriting rules; each replaces the four-class chord when it holds.
    auto ruleA = [&] { return f3 && c3.Type == 1 && b == (c3.Root + 8) % 12 && replace4(10); };
    // A suspended chord over its fifth becomes a seventh with sus: Csus over G is G7sus.
    auto ruleB = [&] { return f3 && c3.Type == 2 && b == (c3.Root + 7) % 12 && replace4(13); };
    // A diminished chord over the note eight semitones above its root is a seventh without its
    // root: E, G, Bb over C is C7.
    auto ruleC = [&] { return f3 && c3.Type == 3 && b == (c3.Root + 8) % 12 && replace4(12); };
    // Settles by the bass what the mask leaves open: C6 over A becomes Am7, and ruleE turns Am7
    // over C back into C6.
    auto ruleD = [&] { return c4.Found() && c4.Type == 11 && b == (c4.Root + 9) % 12 && replace4(14); };
    auto ruleE = [&] {
        return c4.Found() && (c4.Type == 7 || c4.Type == 14) && b == (c4.Root + 3) % 12 && replace4(11);
    };
    // Both rules get their turn, E after D. Callers may drop the result, since they choose c4
    // either way.
    auto ruleDThenE = [&] {
        const bool d = ruleD();
        const bool e = ruleE();
        return d || e;
    };
    const bool hasBass = b < 12;
    int on = 0; // the first of R5, R4, R3 the bass lies on
    // A chord with its root in the bass is preferred, the one with more notes first.
    if (hasBass)
        on = f5 && c5.Root == b ? 5 : f4 && c4.Root == b ? 4 : f3 && c3.Root == b ? 3 : 0;
    auto sixthOverMinor = [&] { return (c3.Root - c4.Root + 12) % 12 == 3 ? 3 : 4; };
    int choice = 0;
    if (!f3 && !f4 && !f5) {
        choice = 0;
    } else if (!hasBass) {
        // Without a bass only the agreement of the roots decides. Equal roots favour the richer
        // chord, except when just the three- and four-class chords exist, where the triad is kept.
        if (f3 && f4 && f5) {
            if (c3.Root == c4.Root && c4.Root == c5.Root)
                choice = 5;
            else if (c3.Root == c4.Root)
                choice = 4;
            else if (c3.Root == c5.Root)
                choice = 5;
            else if (c4.Type == 11 && c3.Type == 1)
                choice = sixthOverMinor();
            else
                choice = 4;
        } else if (f3 && f4) {
            if (c3.Root == c4.Root)
                choice = 3;
            else if ((c3.Type == 2 && c4.Type == 9) || (c3.Type == 3 && c4.Type == 12))
                choice = 4;
            else
                choice = 3;
        } else if (f3 && f5) {
            choice = c3.Root == c5.Root ? 5 : 3;
        } else if (f4 && f5) {
            choice = c4.Root == c5.Root ? 5 : 4;
        } else {
            choice = f3 ? 3 : f4 ? 4 : 5;
        }
    } else if (f3 && f4 && f5) {
        // With a bass the order is: all roots equal, then a root in the bass, then the rewriting
        // rules, and last the agreement of two roots.
        if (c3.Root == c4.Root && c4.Root == c5.Root)
            choice = 5;
        else if (on != 0)
            choice = on;
        else if (ruleA() || ruleB())
            choice = 4;
        else if (c3.Root == c4.Root) {
            ruleDThenE();
            choice = 4;
        } else if (c3.Root == c5.Root || c4.Root == c5.Root)
            choice = 5;
        else if (ruleD() || ruleE())
            choice = 4;
        else if (c4.Type == 11 && c3.Type == 1)
            choice = sixthOverMinor();
        else
            choice = 4;
    } else if (f3 && f4) {
        if (on == 4)
            choice = 4;
        else if (on == 3)
            choice = 3;
        else if (ruleA() || ruleB() || ruleD() || ruleE() || c3.Root == c4.Root || (c3.Type == 2 && c4.Type == 9))
            choice = 4;
        else
            choice = 3;
    } else if (f3 && f5) {
        if (on == 5)
            choice = 5;
        else if (on == 3)
            choice = 3;
        else if (ruleA())
            choice = 4;
        else
            choice = c3.Root == c5.Root ? 5 : 3;
    } else if (f4 && f5) {
        if (on == 5 || c4.Root == c5.Root)
            choice = 5;
        else {
            ruleDThenE();
            choice = 4;
        }
    } else if (f3) {
        choice = ruleA() || ruleB() || ruleC() ? 4 : 3;
    } else if (f4) {
        ruleDThenE();
        choice = 4;
    } else {
        choice = 5;
    }
    TWindowChord result = choice == 3 ? c3 : choice == 4 ? c4 : choice == 5 ? c5 : TWindowChord{};
    // Set for every outcome, because chords from MatchChordMask carry no bass.
    result.Bass = bass;
    return result;
}

// Looks for the lowest note that lasts, so that a brief low note does not displace a long bass.
// Returns a full key, or NoKey when there is neither a held note nor a candidate.
std::uint8_t FindBassKey(const TMidiCounterColl& notes, std::int32_t start, std::int32_t end)
{
    const std::int64_t quarter = TickerRes.Quarter, dottedEighth = TickerRes.DottedEighth;
    int held = NoKey;
    TNoteMsgList sounding;
    notes.GetSoundingNotes(start, sounding);
    const int from = firstIndexFrom(notes, start);
    for (const auto& n : sounding) {
        if (n->Key >= 55 || n->Key >= held)
            continue;
        const std::int64_t off = noteOffFrom(notes, from, n->Key);
        // A note already sounding counts as bass only below key 55 and if it goes on for more than
        // a quarter into the window.
        if (off >= 0 && off - start > quarter)
            held = n->Key;
    }
    TCandidate prev;
    if (!nextBassCandidate(notes, start, end, prev))
        return static_cast<std::uint8_t>(held);
    int best = prev.Key;
    std::int64_t run = prev.Length;
    TCandidate next;
    // Continues one tick after the last candidate, so further notes of the same tick are passed
    // over.
    while (prev.On < end && nextBassCandidate(notes, prev.On + 1, end, next)) {
        // Once the current bass exceeds a dotted eighth, a lower note replaces it only if it
        // starts within about a quarter and is at least as long. Others are stepped over, and a
        // longer pause ends the search.
        if (run > dottedEighth) {
            const std::int64_t d = static_cast<std::int64_t>(next.On) - (prev.On + 1LL);
            if (d < quarter && next.Key < best && run <= next.Length) {
                best = next.Key;
                run = next.Length;
                prev = next;
            } else if (d <= quarter) {
                prev = next;
            } else {
                break;
            }
        } else if (static_cast<std::int64_t>(next.On) - prev.Off < quarter) {
            // While the bass is still short, repeated notes of one key add up their lengths, and
            // another key starts the count anew. The lowest key of such a run is kept.
            run = next.Key == prev.Key ? run + next.Length : next.Length;
            best = std::min<int>(best, next.Key);
            prev = next;
        } else {
            break;
        }
    }
    return static_cast<std::uint8_t>(std::min(best, held));
}

// The depth selects how much is named: root 0, type 10 and bass 4 give "C " at depth 0 and "Cj7/E
// " at depth 1. The bass is left out when it equals the root or is no pitch class.
std::string ChordSymbolFromNotes(const TWindowChord& chord, int depth, bool flats)
{
    std::string text = analyserRootName(chord.Root, flats);
    if (chord.Type < ChordSuffixes.size() && depth >= 0 && depth <= 2)
        text += ChordSuffixes[chord.Type][static_cast<std::size_t>(depth)];
    if (chord.Root != chord.Bass && chord.Bass < 12 && depth != 0) {
        text += '/';
        text += analyserRootName(chord.Bass, flats);
    }
    text += ' ';
    return text;
}

int KeyOfHistogram(const THistogram& histogram, bool& flats)
{
    // First the seven heaviest classes are tried as a major scale; if no row fits, the five
    // heaviest as a pentatonic one. When neither fits, the result is -1 with sharp names.
    int row = findScaleRow(TopPitchClassMask(histogram, 6));
    if (row < 0)
        row = findScaleRow(TopPitchClassMask(histogram, 4));
    flats = flatRow(row);
    return row < 0 ? -1 : KeyScaleCodes[static_cast<std::size_t>(row)];
}

} // namespace songanalyser

void AnalyseSong(const TAnalyserSong& song, const std::function<void(int)>& progress, int depth, bool setKey)
{
    using namespace songanalyser;
    if (!song.Meter || !song.Chords || !song.Keys)
        return;
    bool anyParts = false;
    for (const TTrackHeader* t : song.Tracks)
        anyParts = anyParts || (t && !t->Parts.Empty());
    // This test must stay ahead of ClearAndFree below.
    if (!anyParts)
        return; // nothing to analyse: the chord list and the key stay
    auto report = [&](int value) {
        if (progress)
            progress(value);
    };
    report(0);
    TNoteMsgList sounding;

    // The key, from the first 16 bars of every track but the drum tracks.
    THistogram keySum{}, h{};
    const std::int32_t keyEnd = song.Meter->BarToTick(17);
    for (int n = 1; n <= 64; ++n) {
        const TTrackHeader* t = song.Tracks[static_cast<std::size_t>(n - 1)];
        if (!t || t->Parts.Empty() || t->Channel == GmDrumChannel)
            continue;
        // Only the first part of a track is used, and its ticks count from its own start, so the
        // window is the length of 16 bars from there.
        const TPart& p = *t->Parts[0];
        int position = 0;
        TLowest lowest;
        windowPitchHistogram(p.NoteList, position, h, n, lowest, 0, keyEnd, sounding);
        for (std::size_t k = 0; k < 12; ++k)
            keySum[k] += h[k];
    }
    bool flats = false;
    // Computed even when the key is not to be set, because flats controls the names of all chords
    // written below.
    const int key = KeyOfHistogram(keySum, flats);
    if (setKey && key >= 0)
        song.Keys->SetFirstKey(static_cast<std::uint8_t>(key));

    song.Chords->ClearAndFree();
    std::int32_t bars = 0, snapped = 0;
    song.Meter->SnapTick(song.LastPartEnd, true, bars, snapped);
    // Without a usable song end the loop still runs, up to bar 29.
    if (bars <= 0)
        bars = 30;
    // Whole bars and half bars need separate scan states: the whole-bar pass has already moved to
    // the end of the bar when the halves are read.
    std::array<TTrackScan, 20> wholeScans{}, halfScans{};
    int shown = 0;
    auto put = [&](std::int32_t tick, const TWindowChord& c) {
        song.Chords->AddText(tick, 0, 0, ChordSymbolFromNotes(c, depth, flats));
    };
    for (std::int32_t bar = 1; bar < bars; ++bar) {
        std::uint16_t style = 0, nextStyle = 0;
        std::int32_t barStart = 0, nextStart = 0;
        song.Meter->GetBarStart(bar, style, barStart);
        song.Meter->GetBarStart(bar + 1, nextStyle, nextStart);
        const std::int32_t split = halfBarSplit(style);
        const std::int32_t mid = zor::checkedAdd(barStart, split);
        THistogram hw{}, h1{}, h2{};
        TLowest lw, l1, l2;
        sumWindowHistogram(song, wholeScans, barStart, nextStart, hw, lw, sounding);
        sumWindowHistogram(song, halfScans, barStart, mid, h1, l1, sounding);
        // The halves look for their bass in the track that had the lowest note of the whole bar,
        // so the bass does not jump between tracks. Their own lowest key still decides whether
        // there is a bass at all.
        l1.Track = lw.Track;
        l1.Position = lw.Position;
        sumWindowHistogram(song, halfScans, mid, nextStart, h2, l2, sounding);
        l2.Track = lw.Track;
        l2.Position = lw.Position;
        const TWindowChord w = ChooseWindowChord(hw, bassOfWindow(song, lw, barStart, nextStart));
        const TWindowChord w1 = ChooseWindowChord(h1, bassOfWindow(song, l1, barStart, mid));
        const TWindowChord w2 = ChooseWindowChord(h2, bassOfWindow(song, l2, mid, nextStart));
        writeBarChords(w, w1, w2, barStart, split, put);
        // Reports only when the rounded percentage changes: with 30 bars, bar 1 gives 3 and bar 2
        // gives 7.
        const int value = static_cast<int>(std::lround(100.0 * bar / bars));
        if (value != shown && value <= 100) {
            shown = value;
            report(value);
        }
    }
    report(100);
}
