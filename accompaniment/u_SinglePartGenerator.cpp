/*
 * Writes the notes and controllers of one part, bar by bar, from the patterns of a style
 * instrument. A drum bar takes one pattern and copies its hits. A melodic bar is cut into chord
 * spans; for each span the current and next chords are read, a pattern is chosen, and a writer
 * maps its notes onto those chords as a bass line or as voicings. The last position and the close
 * or open voicing live in TGenInfo per section and steer the next span, so bars have to come in
 * playing order. ClassifyBandChords stores chord types in the slots; the note mapping reads them,
 * so they must be set before melodic bars are generated.
 */
#include "accompaniment/u_SinglePartGenerator.h"

#include <cstdlib>

#include "Zor_Lib/zor_Random.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_ChordAnalysis.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"
#include "styles/u_Chorddat.h"
#include "styles/u_styles.h"

using zor::checkedAdd;
using zor::checkedMul;
using zor::checkedSub;

// Note rule bits of a pattern note-on's flag word.
namespace {
// PlayMapNote tests the same bit numbers on the raw flag word, so both places have to change
// together.
constexpr int RuleChordBit = 10, RuleNextChordBit = 11, RuleChromaticBit = 13;
// Matching patterns beyond this number are left out of the choice in the order they are stored.
constexpr std::size_t MaxCandidates = 60;
} // namespace

int BarRhythm(int barIndex)
{
    // The later tests override the earlier ones, so bars 0, 1, 2, 3 give 4, 2, 1, 3 and the cycle
    // repeats every four bars.
    const int a = barIndex;
    int r = (a + 1) % 2 != 0 ? 1 : 2;
    if ((a + 1) % 4 == 0)
        r = 3;
    if (a % 4 == 0)
        r = 4;
    return r;
}

int FallbackRhythm(int rhythm)
{
    // The chains are 4, 1, 0 and 3, 2, 1, 0. From 0 the result is 5, which the drum choice uses as
    // "any rhythm".
    switch (rhythm) {
    case 4: return 1;
    case 3: return 2;
    case 2: return 1;
    case 1: return 0;
    default: return 5;
    }
}

const TPattern* WeightedChoice(const std::vector<const TPattern*>& candidates)
{
    if (candidates.empty())
        return nullptr;
    // A single candidate is returned without drawing, so it does not advance the random sequence.
    if (candidates.size() == 1)
        return candidates.front();
    int sum = 0;
    for (const TPattern* p : candidates)
        sum = checkedAdd(sum, static_cast<int>(p->Priority));
    // With a sum below 2 the draw would be asked for a range of zero or less.
    if (sum < 2)
        return candidates.front();
    const int r = zor::Random(sum - 1);
    int running = 0;
    // The draw is compared with a running sum, so a higher priority covers more values. Priorities
    // 3 and 5 with a draw of 4 give sums 3 and 8, which picks the second pattern.
    for (const TPattern* p : candidates) {
        running += p->Priority;
        if (running >= r)
            return p;
    }
    return candidates.back();
}

namespace {

// The patterns of the instrument in one area whose rhythm passes the test.
template <class Match>
std::vector<const TPattern*> candidatesOf(const TStyleInstr& instrument, int area, Match match)
{
    // The pointers are borrowed from the instrument and hold only while its pattern list is
    // unchanged.
    std::vector<const TPattern*> out;
    for (const auto& p : instrument.Patterns)
        if (p->Area == area && match(static_cast<int>(p->Rhythm)) && out.size() < MaxCandidates)
            out.push_back(p.get());
    return out;
}

} // namespace

// Looks for patterns by area and rhythm and loosens the request step by step until something fits.
// The result is null only for an instrument without patterns; in the worst case the first pattern
// is returned, even if its area differs.
const TPattern* SelectDrumPattern(const TStyleInstr& instrument, int barCode, int pass, int barIndex)
{
    if (instrument.Patterns.Empty())
        return nullptr;
    int code = barCode == 16 ? 6 : barCode;
    // The 99 only marks "not area 0". On pass 1, codes 1 and 2 use area 0 and other codes area 1;
    // on any other pass the area is 2 whatever the code.
    int area = code == 1 || code == 2 ? 0 : 99;
    if (pass != 1)
        area = 2;
    else if (area != 0)
        area = 1;
    int r = BarRhythm(barIndex);
    const int r0 = r;
    // Every path of the chain ends in code 18, whose fallback is the first
    // pattern, so the loop ends.
    for (int guard = 0; guard < 64; ++guard) {
        // Takes code and r by reference, so the same test follows the changes made at the end of
        // each round. Code 1 in bar 0 asks for rhythm 4, then 1, then 0, and then becomes code 18
        // with r 5, which accepts any rhythm in the area.
        auto wanted = [&](int rhythm) {
            switch (code) {
            case 1:
            case 6: return r <= 4 && rhythm == r;
            case 2:
            case 4: return rhythm == 6;
            case 5: return rhythm == 7;
            case 9: return rhythm == 10;
            case 10: return rhythm == 11;
            case 13: return rhythm == 9;
            case 14: return rhythm == 8;
            case 18: return r == 5 || (r <= 4 && rhythm == r);
            default: return false;
            }
        };
        std::vector<const TPattern*> found = candidatesOf(instrument, area, wanted);
        if (!found.empty())
            return WeightedChoice(found);
        switch (code) {
        case 1:
            if (r == 0)
                code = 18;
            r = FallbackRhythm(r);
            break;
        case 2:
        case 10: code = 1; break;
        case 4:
        case 5:
        case 9: code = 6; break;
        case 13: code = 4; break;
        case 14: code = 5; break;
        case 6:
            // In area 2 the whole rhythm chain is tried first, then again from the bar's own
            // rhythm in area 1, and after that as code 1. Restoring r0 is what restarts the chain.
            if (r != 0) {
                r = FallbackRhythm(r);
            } else if (area == 2) {
                area = 1;
                r = r0;
            } else {
                code = 1;
                r = r0;
            }
            break;
        case 18: return instrument.Patterns.First();
        default: code = 18; break;
        }
    }
    return instrument.Patterns.First();
}

// Here the pattern area carries both the bar code and the bar rhythm, while the pattern's rhythm
// field holds the length class. Unlike the drum choice this may return null, and the caller then
// writes nothing for the span.
const TPattern* SelectMelodicPattern(const TStyleInstr& instrument, int lengthClass, int barCode, int pass,
                                     int barIndex)
{
    int code = barCode;
    // Runs once, before the search, to choose the code variant for the pass. Code 16 becomes 4 on
    // any pass, since the result is not looked up again.
    switch (code) {
    case 4:
        if (pass == 2)
            code = 7;
        break;
    case 5:
    case 14: code = pass == 1 ? 6 : 8; break;
    case 13: code = pass == 1 ? 11 : 12; break;
    case 16: code = 4; break;
    default: break;
    }
    int r = BarRhythm(barIndex);
    const int r0 = r;
    for (int guard = 0; guard < 64; ++guard) {
        // The rhythm is added to the base of the code's area: code 6 with rhythm 4 searches area
        // 24, and with rhythm 0 area 20. A value outside 1 to 4 counts as 0.
        const int rr = r >= 1 && r <= 4 ? r : 0;
        int area = rr;
        switch (code) {
        case 2: area = 6; break;
        case 3: area = 5; break;
        case 4: area = 26; break;
        case 6: area = 20 + rr; break;
        case 7: area = 46; break;
        case 8: area = 40 + rr; break;
        case 9: area = 28; break;
        case 10: area = 29; break;
        case 11: area = 27; break;
        case 12: area = 47; break;
        case 21: area = 25; break;
        case 22: area = 45; break;
        default: break;
        }
        // The length class starts afresh for each area. A held-over class falls back to the plain
        // ones: 3 goes to 0, 1, 2, while 4 goes to 1, 2 and 5 to 2. Class 2 is the end of all
        // chains, so this inner loop ends there.
        int c = lengthClass;
        std::vector<const TPattern*> found;
        for (;;) {
            found = candidatesOf(instrument, area, [&](int rhythm) { return rhythm == c; });
            if (!found.empty() || c == 2)
                break;
            switch (c) {
            case 0: c = 1; break;
            case 1: c = 2; break;
            case 3: c = 0; break;
            case 4: c = 1; break;
            case 5: c = 2; break;
            default: c = 2; break;
            }
        }
        if (!found.empty())
            return WeightedChoice(found);
        // A bar rhythm falls back first; at rhythm 0 the code moves on.
        auto fallBackOr = [&](int next) {
            // Code 6 in bar 0 searches areas 24, 21 and 20. At rhythm 0 it becomes code 1 with the
            // bar's rhythm back at 4, which searches 4, 1 and 0, and finally code 18.
            if (r != 0) {
                r = FallbackRhythm(r);
            } else {
                code = next;
                r = r0;
            }
        };
        switch (code) {
        case 1: fallBackOr(18); break;
        case 2:
        case 3:
        case 10: code = 1; break;
        case 4:
        case 9:
        case 21: code = 6; break;
        case 6: fallBackOr(1); break;
        case 7:
        case 22: code = 8; break;
        case 8: fallBackOr(6); break;
        case 11: code = 4; break;
        case 12: code = 7; break;
        // Code 18 has by now been searched with the bar's own rhythm, and there is no
        // first-pattern fallback for melodic instruments.
        case 18: return nullptr;
        default: code = 18; break;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- drum bars

namespace {

// Every controller of the pattern at its scaled tick in the bar; a message
// equal to one at its tick is kept once.
void addControllers(TPart& part, const TPattern& pattern, std::int32_t barOffset, int scale)
{
    // The span is not looked at: all controllers of the pattern are added on each call, also those
    // before or after the span being written.
    for (const auto& entry : pattern.Controllers) {
        const std::int32_t at = checkedAdd(barOffset, checkedMul(entry->Tick, static_cast<std::int32_t>(scale)));
        for (const TMidiMsg& m : entry->Messages)
            part.CtrlList.AddMsg(at, m.Status, m.Data1, m.Data2, m.Flags);
    }
}

} // namespace

void GenerateDrumBar(TPart& part, std::int32_t barOffset, int barCode, int scale,
                     const std::array<std::int8_t, 128>& noteSettings, const TStyleInstr& instrument, int pass,
                     int barIndex, int ticksPerQuarter)
{
    const TPattern* pattern = SelectDrumPattern(instrument, barCode, pass, barIndex);
    if (!pattern)
        return;
    // A sixty-fourth note: 30 ticks at 480 per quarter. Every drum hit gets this length, which is
    // why the pattern's note-offs are skipped below.
    const std::int32_t n64 = ticksPerQuarter / 16;
    for (const auto& entry : pattern->Notes) {
        const std::int32_t at = checkedAdd(barOffset, checkedMul(entry->Tick, static_cast<std::int32_t>(scale)));
        for (const TMidiMsg& m : entry->Messages) {
            if (GetMsgKind(m) == 128)
                continue;
            const int key = m.Data1 & 127;
            // The setting is added per key. The lower limit is 1 because a note-on with velocity 0
            // means note-off; 120 with a setting of 20 stops at 127, and 30 with -40 becomes 1.
            const int velocity = std::clamp(static_cast<int>(m.Data2) + noteSettings[static_cast<std::size_t>(key)],
                                            1, 127);
            part.NoteList.InsertNoteEvent(at, checkedAdd(at, n64), 144, key, static_cast<std::uint8_t>(velocity), 0,
                                          0, 0, false, nullptr, nullptr, ticksPerQuarter);
        }
    }
    addControllers(part, *pattern, barOffset, scale);
}

// ---------------------------------------------------------------- diatonic map

namespace {

bool typeIn(int t, std::initializer_list<int> set)
{
    for (int v : set)
        if (v == t)
            return true;
    return false;
}

} // namespace

// Maps a pattern key, written as if the chord stood on C, to the matching degree of the chord
// within the same octave. The root is not added here; callers do that. The key must not be
// negative, or the remainder would miss the cases below.
int DiatonicMap(int key, const RChordRec& chord)
{
    const int t = chord.Class;
    const int o = (key / 12) * 12;
    const int pc = key % 12;
    // These four are the degrees used when the chord symbol does not name them; the chord class
    // decides. With class 5 and no eleventh in the symbol, key 65 becomes 66; with class 1 it
    // stays 65.
    const int seventh = typeIn(t, {1, 5}) ? 11 : 10;
    const int ninth = typeIn(t, {1, 3, 5, 6, 7, 11, 15}) ? 2 : 1;
    const int eleventh = typeIn(t, {5, 11, 13, 14}) ? 6 : 5;
    const int thirteenth = typeIn(t, {1, 3, 5, 6}) ? 9 : 8;
    switch (pc) {
    case 0: return key;
    // Neighbouring semitones share one degree, so 61 and 62 give the same key. The pattern's own
    // major or minor colour is lost, and the chord supplies it.
    case 1:
    case 2: return o + (chord.Ninth ? 2 + chord.NinthAlt : ninth);
    case 3:
    case 4: return o + (chord.Minor ? 3 : chord.Sus4 ? 5 : 4);
    case 5:
    case 6: return o + (chord.Eleventh ? 5 + chord.EleventhAlt : eleventh);
    case 7: return o + 7 + chord.Fifth;
    case 8:
    case 9: return o + (chord.Thirteenth ? 9 + chord.ThirteenthAlt : thirteenth);
    default:
        // The order matters when several are set: a seventh wins over a sixth, and a sixth over a
        // major seventh.
        if (chord.Seventh)
            return o + 10;
        if (chord.Sixth)
            return o + 9;
        if (chord.MajorSeventh)
            return o + 11;
        return o + seventh;
    }
}

// ---------------------------------------------------------------- melodic bars

namespace {

// A pattern note of the span: note-on tick (pattern ticks, scaled), its
// note-off tick and messages.
struct TSpanNote {
    // Both ticks count from the start of the pattern, not of the part. The message pointers lead
    // into the pattern, so it must stay unchanged while the notes are in use.
    std::int32_t Tick = 0, OffTick = 0;
    const TMidiMsg* On = nullptr;
    const TMidiMsg* Off = nullptr;
};

// The note-ons of the pattern whose scaled tick lies in [from, to), with
// their note-offs (note-ons without one are left out).
std::vector<TSpanNote> spanNotes(const TPattern& pattern, int scale, std::int32_t from, std::int32_t to)
{
    std::vector<TSpanNote> out;
    for (const auto& entry : pattern.Notes) {
        const std::int32_t t = checkedMul(entry->Tick, static_cast<std::int32_t>(scale));
        // The end is exclusive, so a note on the border of two spans belongs to the later one.
        // Only the note-on is tested; a note-off may lie beyond the span and is not cut.
        if (t < from || t >= to)
            continue;
        for (const TMidiMsg& m : entry->Messages) {
            if (GetMsgKind(m) != 144)
                continue;
            // The search works in unscaled pattern ticks; only the tick it finds is scaled.
            TMsgFind off = pattern.Notes.FindNextMsgOfKind(128, m.Data1, entry->Tick);
            if (!off)
                continue;
            out.push_back({t, checkedMul(off.Tick, static_cast<std::int32_t>(scale)), &m, off.Msg});
        }
    }
    return out;
}

void applyVoiceSplit(const TStyleInstr& instrument, TMidiCounterColl::TPlacedNote& placed, int key)
{
    if (instrument.VoiceSplit == 1 && key < 54 && placed.On.Msg)
        placed.On.Msg->SetVoice(0, 4, false);
}

int foldKey(int key)
{
    // Whole octaves keep the pitch class: -3 becomes 9 and 130 becomes 118.
    while (key < 0)
        key += 12;
    while (key > 127)
        key -= 12;
    return key;
}

// The chord of a slot: parsed with its band chord type; empty text or a
// text that is no chord gives an invalid record.
void chordOfSlot(const TChordData& slot, TGenChord& chord)
{
    // The full reset also clears the held-over mark and the placed roots left from an earlier
    // chord.
    chord = TGenChord{};
    std::string text = TextBeforeAt(slot.Name);
    chord.Empty = slot.Name.empty();
    if (!chord.Empty && !ParseChordSymbol(chord.Rec, text, false))
        chord.Rec.Invalid = true;
    // Set after the parse, so that the stored band chord type is the class the diatonic map sees,
    // whatever the parser wrote.
    chord.Rec.Class = slot.ChordType;
}

// Writes the notes of one span into the part, either as bass or as chords. It keeps references to
// its arguments and changes the part and the generation state, so it must not outlive the call
// that made it. The scale brings 96 pattern ticks to one quarter of the song: at 480 per quarter
// it is 5.
class TSpanWriter {
public:
    TSpanWriter(TTapeSong& song, TPart& part, const TMelodicBar& bar, TGenInfo& gen, const TStyleInstr& instrument)
        : m_part(part), m_bar(bar), m_gen(gen), m_instr(instrument), m_ppq(song.ppQTickerRes),
          m_scale(song.ppQTickerRes / 96), m_n64(song.ppQTickerRes / 16)
    {
    }

    void Bass(const TPattern& pattern, int b, int length, TGenChord& current, TGenChord& next);
    void Chord(const TPattern& pattern, int b, int length, const TGenChord& current, const TGenChord& next);

private:
    // A slot lasts one quarter and counts from 1, so at 480 ticks slot 3 starts at 960.
    [[nodiscard]] std::int32_t spanStart(int b) const { return checkedMul(b - 1, m_ppq); }
    [[nodiscard]] std::int32_t inPart(std::int32_t t) const { return checkedAdd(m_bar.BarOffset, t); }
    [[nodiscard]] int positionBassRoot(int root, int position, bool flip);
    void placeCurrent(TGenChord& current, int k, const TMsgFind& previous);
    void addChordNote(int n, const TSpanNote& note, bool atSpanStart, std::int32_t spanTick);

    TPart& m_part;
    const TMelodicBar& m_bar;
    TGenInfo& m_gen;
    const TStyleInstr& m_instr;
    std::int32_t m_ppq, m_scale, m_n64;
};

// Moves a root by an octave where that brings it nearer to the last position. From position 0,
// root 11 becomes -1, and root 7 becomes -5. A distance of 5 to 7 also turns the bass direction if
// flip is set.
int TSpanWriter::positionBassRoot(int root, int position, bool flip)
{
    const int d = std::abs(root - position);
    auto toward = [&] { root += root < position ? 12 : -12; };
    if (d > 7) {
        toward();
    } else if (d >= 5) {
        toward();
        if (flip)
            m_gen.BassDirection = m_gen.BassDirection ? 0 : 1;
    }
    // Holds root + 48 between the low key plus 3 and the high key minus 9. The lower limit is
    // tested last, so it wins where the range is too narrow for both.
    for (int i = 0; i < 2; ++i) {
        if (root + 48 > m_gen.HighKey - 9)
            root -= 12;
        if (root + 48 < m_gen.LowKey + 3)
            root += 12;
    }
    return root;
}

// Places the root and, for a chord with its own bass, the bass note, and remembers the result as
// the new position. The key k of the pattern note is needed because the leap is measured from the
// last sounding key, not from the last root.
void TSpanWriter::placeCurrent(TGenChord& current, int k, const TMsgFind& previous)
{
    int root = positionBassRoot(current.Rec.Root, m_gen.Position, true);
    if (previous) {
        const int prevKey = previous.Msg->Data1;
        // With k 48, root 9 and a previous key of 43, the leap from 43 to 57 is 14, so the root
        // drops to -3 and the note to 45.
        if (std::abs(k + root - prevKey) > 7)
            root += k + root < prevKey ? 12 : -12;
        if (root + 48 > m_gen.HighKey - 9)
            root -= 12;
        if (root + 48 < m_gen.LowKey + 3)
            root += 12;
    }
    m_gen.Position = root;
    current.PlacedRoot = root;
    if (current.HasBass()) {
        // The bass is placed near the root just chosen and becomes the position for the next
        // chord, while PlacedRoot stays for the other notes.
        current.PlacedBass = positionBassRoot(current.Rec.Bass, m_gen.Position, false);
        m_gen.Position = current.PlacedBass;
    }
    current.RootPlaced = true;
}

// Writes the bass notes of a span. The root is placed once the first notes are known, each note is
// then mapped to its chord and kept in range, and a note that repeats the one ending just before
// the span prolongs it instead of being struck again.
void TSpanWriter::Bass(const TPattern& pattern, int b, int length, TGenChord& current, TGenChord& next)
{
    const std::int32_t from = spanStart(b);
    const std::vector<TSpanNote> notes = spanNotes(pattern, m_scale, from, checkedMul(b - 1 + length, m_ppq));
    TMsgFind previous;
    // The last message of the part serves as the previous note for the whole span; it is not moved
    // on as notes are added.
    if (m_part.NoteList.Count() >= 2) {
        const TMidiCounter* last = m_part.NoteList.Last();
        if (last->Messages.Count() > 0) {
            previous.Result = 1;
            previous.Tick = last->Tick;
            previous.Msg = const_cast<TMidiMsg*>(last->Messages[last->Messages.Count() - 1]);
        }
    }
    const std::int32_t firstTick = notes.empty() ? 0 : notes.front().Tick;
    // Placements hold for one span. Clearing them makes the loop place both chords anew from the
    // present position.
    current.RootPlaced = false;
    next.RootPlaced = false;
    for (const TSpanNote& note : notes) {
        const int k = note.On->Data1;
        const bool useNext = note.On->FlagBit(RuleNextChordBit, true);
        TGenChord& chord = useNext ? next : current;
        if (!useNext && (note.Tick == firstTick || !current.RootPlaced))
            placeCurrent(current, k, previous);
        // A note that anticipates the next chord places it without changing the position, since
        // the next span does its own placing.
        if (useNext && !next.RootPlaced) {
            next.PlacedRoot = positionBassRoot(next.Rec.Root, m_gen.Position, false);
            next.PlacedBass = next.HasBass() ? positionBassRoot(next.Rec.Bass, next.PlacedRoot, false) : 0;
            next.RootPlaced = true;
        }
        // The octave shift goes into a local copy, so one note out of range does not move the
        // placed root for the rest.
        int R = chord.PlacedRoot;
        if (k + R > m_gen.HighKey)
            R -= 12;
        if (k + R < m_gen.LowKey)
            R += 12;
        int offset = R;
        int p = k;
        const bool isC = k % 12 == 0;
        // A pattern C stands for the chord's bass note. PlacedBass already contains the
        // transposition, so the root must not be added again: k 36 with a placed bass of 4 gives
        // 40.
        if (isC && chord.HasBass())
            offset = 0;
        if (!note.On->FlagBit(RuleChromaticBit, true)) {
            if (isC && chord.HasBass()) {
                p = chord.PlacedBass + k;
                if (p > m_gen.HighKey)
                    p -= 12;
                if (p < m_gen.LowKey)
                    p += 12;
            } else {
                p = DiatonicMap(k, chord.Rec);
            }
        }
        const int key = foldKey(p + offset);
        const std::int32_t on = inPart(note.Tick), off = inPart(note.OffTick);
        const std::int32_t spanTick = inPart(from);
        // Joins the note to the earlier one if the key is the same, the release velocity is 0, the
        // note starts exactly on the span and the gap is small. At 480 ticks per quarter the gap
        // must be under 29 ticks.
        if (previous && previous.Msg->Data2 == 0 && note.Tick == from && previous.Msg->Data1 == key &&
            checkedSub(spanTick, previous.Tick) < m_n64 - 1) {
            // Copied first, because deleting the message leaves the pointer in previous useless.
            // The old note-off is then replaced by one at the end of the new note, and previous is
            // cleared so that nothing reads it again.
            const std::uint8_t prevKey = previous.Msg->Data1, prevStatus = previous.Msg->Status;
            m_part.NoteList.DeleteMsgsAtTick(previous.Tick, prevStatus, prevKey, 0);
            m_part.NoteList.AddMsg(off, note.Off->Status, static_cast<std::uint8_t>(key), note.Off->Data2);
            previous = TMsgFind{};
            continue;
        }
        auto placed = m_part.NoteList.InsertNoteEvent(on, off, note.On->Status, key, note.On->Data2,
                                                      note.Off->Data2, 0, 0, false, nullptr, nullptr, m_ppq);
        applyVoiceSplit(m_instr, placed, key);
    }
    addControllers(m_part, pattern, m_bar.BarOffset, m_scale);
}

// Adds one key of a voicing. At the start of a span a key released just before it is held on: the
// earlier note is taken out and put back as one longer note.
void TSpanWriter::addChordNote(int n, const TSpanNote& note, bool atSpanStart, std::int32_t spanTick)
{
    n = foldKey(n);
    const std::int32_t on = inPart(note.Tick), off = inPart(note.OffTick);
    const int v = note.On->Data2;
    if (atSpanStart && v > 0 && !m_part.NoteList.Empty()) {
        TMsgFind earlierOff = m_part.NoteList.FindPrevMsgOfStatus(0, n, checkedSub(on, 1));
        // The gap is measured from the span start and must be under a sixty-fourth less one tick,
        // as in the bass.
        if (earlierOff && GetMsgKind(*earlierOff.Msg) == 128 && checkedSub(spanTick, earlierOff.Tick) < m_n64 - 1) {
            const std::int32_t offTick = earlierOff.Tick;
            // A copy, since the next call deletes the message the find result points to.
            const TMidiMsg offMsg = *earlierOff.Msg;
            m_part.NoteList.DeleteMsgsAtTick(offTick, offMsg.Status, offMsg.Data1, offMsg.Data2);
            TMsgFind earlierOn = m_part.NoteList.FindPrevMsgOfStatus(0, n, offTick);
            if (earlierOn && GetMsgKind(*earlierOn.Msg) == 144) {
                const std::int32_t onTick = earlierOn.Tick;
                const TMidiMsg onMsg = *earlierOn.Msg;
                m_part.NoteList.DeleteMsgsAtTick(onTick, onMsg.Status, onMsg.Data1, onMsg.Data2);
                // The new note keeps the start, velocity and status of the old one and takes the
                // new end. At 480 ticks a note from 0 to 1900 and its repeat from 1920 to 3800
                // become one note from 0 to 3800.
                auto placed = m_part.NoteList.InsertNoteEvent(onTick, off, onMsg.Status, n, onMsg.Data2,
                                                              note.Off->Data2, 0, 0, false, nullptr, nullptr, m_ppq);
                applyVoiceSplit(m_instr, placed, n);
            }
            return;
        }
    }
    auto placed = m_part.NoteList.InsertNoteEvent(on, off, note.On->Status, n, static_cast<std::uint8_t>(v),
                                                  note.Off->Data2, 0, 0, false, nullptr, nullptr, m_ppq);
    applyVoiceSplit(m_instr, placed, n);
}

// Writes the chord notes of a span. A pattern note is either a single melody note or a request for
// a whole voicing, which is then chosen so that it lies close to the last position. The position
// moves on with each voicing and is stored at the end.
void TSpanWriter::Chord(const TPattern& pattern, int b, int length, const TGenChord& current, const TGenChord& next)
{
    // A chord "x" leaves the span silent: no notes, no controllers, and the position stays.
    if (current.Rec.Text == "x" || TextBeforeAt(current.Rec.Text) == "x")
        return;
    const std::int32_t from = spanStart(b);
    const std::vector<TSpanNote> notes = spanNotes(pattern, m_scale, from, checkedMul(b - 1 + length, m_ppq));
    int P = m_gen.Position;
    // The lowest key a voicing may start on has to keep clear of the instrument's low key.
    const int L = m_gen.LowKey + 2;
    bool first = true;
    for (const TSpanNote& note : notes) {
        const int k = note.On->Data1;
        const RChordRec& C = note.On->FlagBit(RuleNextChordBit, true) ? next.Rec : current.Rec;
        // Without the chord bit the mode is -1 and one note sounds; otherwise the chord's Count
        // selects how the voicing is built.
        const int mode = note.On->FlagBit(RuleChordBit, true) ? C.Count : -1;
        const int K = (note.On->FlagBit(RuleChromaticBit, true) ? k : DiatonicMap(k, C)) + C.Root;
        const bool moving = first;
        if (first) {
            // The voicing may change between close and open only on the first note of a span, so a
            // span does not switch at random in its middle. Near the top of the range it is forced
            // to close, as an open one would reach higher still.
            if (zor::Random(3) == 1)
                m_gen.CloseVoicing = m_gen.CloseVoicing ? 0 : 1;
            if (m_gen.CloseVoicing == 0 && P >= m_gen.HighKey - 2)
                m_gen.CloseVoicing = 1;
            first = false;
        }
        const bool close = m_gen.CloseVoicing != 0;
        const int oldP = P;
        const bool atStart = note.Tick == from;
        const std::int32_t spanTick = inPart(from);
        auto add = [&](int n) { addChordNote(n, note, atStart, spanTick); };
        const bool eleventhOrThirteenth = C.Eleventh || C.Thirteenth;
        const int thirdStep = C.Sus4 ? 5 : C.Minor ? 3 : 4;
        if (mode < 0) {
            int n = K;
            // Keeps single notes within one octave window set by the instrument. With an offset of
            // 5, roots 0 to 3 go up an octave and roots 4 to 11 stay.
            if (C.Root > m_instr.PitchOffset + 10)
                n -= 12;
            else if (C.Root <= m_instr.PitchOffset - 2)
                n += 12;
            add(n);
        } else if (mode == 0 && C.Diminished) {
            // A diminished chord repeats every three semitones, so any key with the right
            // remainder can be its lowest note. With P 61 and K 59 this is 60 + 2 = 62, and close
            // voicing gives 62, 65, 68, 71. The added 3 keeps the remainder positive for a
            // negative K.
            const int c = (P / 3) * 3 + ((K % 3) + 3) % 3;
            add(c);
            add(close || c > m_gen.HighKey ? c + 3 : c + 15);
            add(c + 6);
            add(c + 9);
            P = c;
        } else if (mode == 0) {
            const int T = C.Minor ? 3 : 4;
            const int F = 7 + C.Fifth;
            // The possible lowest notes in rising order: third and fifth below the root, the root,
            // then third and fifth above. For K 60 and a major chord they are 52, 55, 60, 64 and
            // 67.
            const int L1 = K - 12 + T, L2 = K - 12 + F, L3 = K, L4 = K + T, L5 = K + F;
            auto third = [&](int x) { add(K + x + thirdStep); };
            // The 7 of the fifth is contained in x, unlike the third's step: -5 is the fifth below
            // the root, 7 the one above and 19 an octave higher.
            auto fifth = [&](int x) { add(K + x + C.Fifth); };
            auto root = [&](int x) { add(K + x); };
            // Neighbours are compared from the bottom, and the first one at least as near as the
            // next is taken, if it lies above the lower limit. With P 61 and the keys above, 52
            // and 55 lose and 60 wins, giving 60, 64, 67. Open voicing adds a fourth note on top.
            if ((std::abs(P - L1) <= std::abs(P - L2) || L1 > P) && L1 > L) {
                third(-12), fifth(-5), root(0);
                if (!close)
                    third(0);
                P = L1;
            } else if (std::abs(P - L2) <= std::abs(P - L3) && L2 > L) {
                fifth(-5), root(0), third(0);
                if (!close)
                    fifth(7);
                P = L2;
            } else if (std::abs(P - L3) <= std::abs(P - L4) && L3 > L) {
                root(0), third(0), fifth(7);
                if (!close)
                    root(12);
                P = L3;
            } else if (std::abs(P - L4) <= std::abs(P - L5) && L4 > L) {
                third(0), fifth(7), root(12);
                if (!close)
                    third(12);
                P = L4;
            } else {
                // The last inversion is taken without a range test, as there is nothing higher to
                // move to.
                fifth(7), root(12), third(12);
                if (!close)
                    fifth(19);
                P = L5;
            }
        } else {
            // Decides which tones sound, to keep the voicing thin. An eleventh or thirteenth
            // normally takes the place of the fifth; with mode 1 a fifth that is named or altered
            // still sounds. The root is added where few other tones are left.
            bool doubleRoot = false, playFifth = !eleventhOrThirteenth, ninth = C.Ninth;
            if (mode == 1) {
                doubleRoot = true;
                playFifth = !eleventhOrThirteenth || C.Five || C.Fifth != 0;
            } else if (mode == 2) {
                if (!playFifth && C.Seventh)
                    doubleRoot = true;
                if (!playFifth && C.MajorSeventh)
                    ninth = true;
            } else {
                doubleRoot = !C.Seventh && !C.MajorSeventh;
            }
            const int t = K + thirdStep;
            // The lowest tone of the first voicing: the seventh, major seventh or sixth just below
            // the root, or the root itself. The sixth is tested last and so wins over a seventh.
            int d = K;
            if (C.Seventh)
                d = K - 2;
            else if (C.MajorSeventh)
                d = K - 1;
            if (C.Sixth)
                d = K - 3;
            int fifthSlot = 0, rootSlot = 0, ninthSlot = 0, seventhSlot = 0, sixthSlot = 0, thirdBase = 0;
            // Sets the offsets from K for the voicing that starts on d, with a being 0 or 12 for
            // the octave. The seventh and sixth lie below the root, the third and fifth above it.
            auto voicingB = [&](int a) {
                thirdBase = a, fifthSlot = a + 7, seventhSlot = a - 2, sixthSlot = a - 3;
                if (close) {
                    ninthSlot = a + 2 + C.NinthAlt - (C.NinthAlt > 0 ? 2 : 0);
                    rootSlot = a;
                } else {
                    ninthSlot = 14 + C.NinthAlt;
                    // With a major seventh the doubled note is a semitone lower, so the seventh is
                    // doubled an octave up and no root rubs against it.
                    rootSlot = a + 12 - (C.MajorSeventh && doubleRoot ? 1 : 0);
                }
            };
            // Chooses the start nearest to P: d, d an octave up, or the third t. For K 60 with a
            // seventh and a major third, d is 58 and t 64. P 59 gives 58, 64, 67; P 65 starts on
            // 64 with the seventh at 70; P 68 takes 70, 76, 79.
            if (P <= d && d >= L) {
                voicingB(0);
                P = d;
            } else if (std::abs(P - d) < std::abs(P - t) && d >= L) {
                voicingB(0);
                P = d;
            } else if (std::abs(P - (d + 12)) < std::abs(P - t) || t < L) {
                voicingB(12);
                P = d + 12;
            } else {
                fifthSlot = close ? 7 : 19, rootSlot = 12, ninthSlot = 14 + C.NinthAlt, seventhSlot = 10;
                sixthSlot = 9, thirdBase = 0;
                P = t;
            }
            if (doubleRoot)
                add(K + rootSlot);
            if (ninth)
                add(K + ninthSlot);
            add(K + thirdBase + thirdStep);
            // The eleventh and thirteenth are reckoned from the fifth's slot, 7 - 2 = 5 and 7 + 2
            // = 9, so they follow it into its octave.
            if (C.Eleventh)
                add(K + fifthSlot + C.EleventhAlt - 2);
            if (playFifth)
                add(K + fifthSlot + C.Fifth);
            if (C.Thirteenth)
                add(K + fifthSlot + C.ThirteenthAlt + 2);
            if (C.Sixth)
                add(K + sixthSlot);
            if (C.Seventh)
                add(K + seventhSlot);
            // The slot is that of the minor seventh, hence the added semitone.
            if (C.MajorSeventh)
                add(K + seventhSlot + 1);
        }
        // If the first note has moved the position, the rest of the span and the next one use
        // close voicing, unless the random change turns it again.
        if (moving && P != oldP)
            m_gen.CloseVoicing = 1;
    }
    m_gen.Position = P;
    addControllers(m_part, pattern, m_bar.BarOffset, m_scale);
}

// The span of the slot b: whether it holds a chord and its length in slots.
void findChordSpan(const TBandBar& bar, int slots, int b, bool& hasChord, int& length)
{
    hasChord = !bar.Slot(b).Name.empty();
    int e = b + 1;
    while (e <= slots && bar.Slot(e).Name.empty())
        ++e;
    length = e - b;
    // Cuts spans so that they do not run over the middle of a bar of four. A chord on slot 1
    // followed by one on slot 4 gets 2 slots, and one on slot 2 gets 1. The slots cut off come up
    // again as a span without a chord, which the caller fills with the held chord.
    if (length == 2 && b == 2)
        length = 1;
    else if (length == 3)
        length = b == 1 ? (slots == 3 ? 3 : 2) : 1;
}

int lengthClass(int length, int slots, bool heldOver)
{
    // One slot is class 2, two are class 1 and a full bar of three or four is class 0. Adding 3
    // keeps held spans apart, so patterns made for them are tried first.
    int c = 2;
    if (length == 2)
        c = 1;
    else if (length == 3)
        c = slots == 3 ? 0 : 1;
    else if (length == 4)
        c = 0;
    return heldOver ? c + 3 : c;
}

int sectionSlot(int sectionCode)
{
    switch (sectionCode) {
    case 6: return 1;
    case 8: return 2;
    case 23: return 3;
    default: return 0;
    }
}

// The inverse of sectionSlot: index 2 holds 8, and code 8 gives 2. A new section needs an entry in
// both.
constexpr std::array<std::uint8_t, 4> SectionCodes = {1, 6, 8, 23};

int bassBarCode(int code, int pass)
{
    // Results map to themselves, so applying this again later in the bar changes nothing: code 1
    // gives 3, and 3 stays 3.
    switch (code) {
    case 1:
    case 2: return 3;
    case 13:
    case 14:
    case 17: return pass == 1 ? 21 : 22;
    case 7:
    case 8: return 22;
    case 0:
    case 3:
    case 18: return code;
    default: return code >= 21 ? code : 21;
    }
}

} // namespace

// Walks the bar span by span, finds the chord in force and the one after it, and hands both to the
// writer with a fitting pattern. The chords record must be carried from bar to bar by the caller,
// since a bar that starts without a chord goes on with the last one.
void GenerateMelodicBar(TTapeSong& song, TPart& part, const TMelodicBar& bar, TGenInfo& genInfo,
                        TMelodicChords& chords, const TStyleInstr& instrument, int instrumentIndex,
                        const TBandBar& nextBar, const TBandBar& thisBar)
{
    const int slots = std::clamp(bar.Slots, 1, 4);
    int barCode = bar.BarCode;
    TSpanWriter writer(song, part, bar, genInfo, instrument);
    for (int b = 1; b <= slots;) {
        bool hasChord = false;
        int length = 1;
        findChordSpan(thisBar, slots, b, hasChord, length);
        if (hasChord) {
            chordOfSlot(thisBar.Slot(b), chords.Current);
        } else {
            chords.Current = chords.Previous;
            chords.Current.HeldOver = true;
        }
        // The next chord is looked up at the start of the following span, or in slot 1 of the next
        // bar. An empty slot there means the present chord goes on, so notes that look ahead stay
        // in it.
        const int after = b + length;
        const TChordData& nextSlot = after <= slots ? thisBar.Slot(after) : nextBar.Slot(1);
        if (!nextSlot.Name.empty()) {
            chordOfSlot(nextSlot, chords.Next);
        } else {
            chords.Next = chords.Current;
            chords.Next.HeldOver = true;
        }
        chords.Current.SpanLength = length;
        // Only spans with a chord of their own are remembered, so the copy does not carry the
        // held-over mark.
        if (hasChord) {
            chords.ChordSeen = true;
            chords.Previous = chords.Current;
        }
        // Spans before the first chord of the song stay empty, because there is nothing to hold
        // over yet.
        if (chords.ChordSeen && !chords.Current.Empty) {
            // The changed code stays in force for the later spans of this bar, even for those
            // without a separate bass note.
            if (chords.Current.HasBass())
                barCode = bassBarCode(barCode, bar.Pass);
            const int s = sectionSlot(bar.SectionCode);
            // Each section goes on from where it last stopped, so the state is loaded before the
            // span and saved after it, also when no pattern was found.
            genInfo.Position = genInfo.SavedPosition[static_cast<std::size_t>(s)];
            genInfo.CloseVoicing = genInfo.SavedCloseVoicing[static_cast<std::size_t>(s)];
            genInfo.SectionCode = SectionCodes[static_cast<std::size_t>(s)];
            // The index is tested before the shift, so an instrument number outside 0 to 15 counts
            // as switched off.
            const bool switched = instrumentIndex >= 0 && instrumentIndex <= 15 &&
                                  ((thisBar.Slot(b).InstrumentSwitches >> instrumentIndex) & 1u) != 0;
            if (instrument.Active && genInfo.Disabled == 0 && switched && !chords.Current.Rec.Invalid) {
                const TPattern* pattern =
                    SelectMelodicPattern(instrument, lengthClass(length, slots, chords.Current.HeldOver), barCode,
                                         bar.Pass, bar.BarIndex);
                if (pattern) {
                    if (instrument.Kind == stylekind::Chords)
                        writer.Chord(*pattern, b, length, chords.Current, chords.Next);
                    else
                        writer.Bass(*pattern, b, length, chords.Current, chords.Next);
                }
            }
            genInfo.SavedPosition[static_cast<std::size_t>(s)] = genInfo.Position;
            // A bass span does not use the voicing choice, so it is left as stored.
            if (instrument.Kind == stylekind::Chords)
                genInfo.SavedCloseVoicing[static_cast<std::size_t>(s)] = genInfo.CloseVoicing;
        }
        b += length;
    }
}

// Gives the named slots their chord types in playing order. The key guesses and the previous chord
// run on across bar lines, so the result for one chord depends on those before it.
void ClassifyBandChords(const TZorList<TBandBar>& bars, int slots)
{
    std::int32_t keyGuess = UnknownKey, previousGuess = UnknownKey;
    RChordRec previous;
    previous.Invalid = true;
    TChordData* previousSlot = nullptr;
    const int n = std::clamp(slots, 1, 4);
    for (const auto& bar : bars) {
        for (int s = 1; s <= n; ++s) {
            TChordData& slot = bar->Slot(s);
            if (slot.Name.empty())
                continue;
            RChordRec current;
            // A symbol that cannot be classified is passed over: its slot keeps its type, and the
            // chord before it remains the previous one.
            if (!ClassifyChordSymbol(TextBeforeAt(slot.Name), keyGuess, previousGuess, false, previous, current))
                continue;
            slot.ChordType = current.Class;
            // The previous record takes part in the call, so its class is written back to its slot
            // in case the following chord has changed it.
            if (previousSlot && !previous.Invalid)
                previousSlot->ChordType = previous.Class;
            previous = current;
            previousSlot = &slot;
        }
        // Tested after the bar's slots, so the marked bar is still classified while later ones
        // keep the types they had.
        if ((bar->EndMarks & bandendmark::Fine) != 0)
            break;
    }
}
