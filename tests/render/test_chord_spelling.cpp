// Staff steps and accidentals of chord columns: keys with the special
// spellings, accidentals carried through a bar and cancelled, ties over bar
// lines, enharmonic and forced signs, collision columns, transposition
// clamps, drum-map and tablature staffs, accordion columns.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "../accordion/harmonica_test_util.h"
#include "Zor_Lib/Zor_tool.h"
#include "layout/u_PrintTrack.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_NotationTables.h"
#include "model/u_NotenAttribute.h"
#include "model/u_Tonart.h"
#include "layout/u_BarNotes.h"
#include "render/u_ChordSpelling.h"
#include "layout/u_NoteFont.h"

namespace {
namespace test_chord_spelling {

namespace {

constexpr int C4 = 60;
constexpr std::int32_t Score = 2;

// One staff: its print track, key map, running table and the notes of the
// columns spelled so far (with their note-on messages).
class Staff {
public:
    explicit Staff(int keyCode, int staffKind = 0)
    {
        track.KeyType = static_cast<std::uint8_t>(staffKind);
        keys.SetFirstKey(static_cast<std::uint8_t>(keyCode));
        ctx.StaffKind = staffKind;
        ctx.Track = &track;
        ctx.KeyMap = &keys;
        ctx.BarNr = 1;
        ctx.ScoreNr = Score;
        resetBar();
    }

    // A new bar: the running table from the key signature.
    void resetBar()
    {
        FillKeySignatureTable(running, StaffKeyCode(ctx),
                              ctx.StaffKind == 8 || ctx.StaffKind == 11 || ctx.StaffKind == 12 || track.NoSign);
    }

    TNoteItem& note(int key, std::uint16_t flags = nif::Sounding, int sign = 0, int showSign = 0, int vor = 0)
    {
        auto msg = std::make_unique<TMidiMsg>(144, static_cast<std::uint8_t>(key), 100);
        if (sign || showSign || vor) {
            auto* a = new TNotenAttribut(Score);
            a->Sign = static_cast<std::uint8_t>(sign);
            a->ShowSign = static_cast<std::uint8_t>(showSign);
            a->Vor = static_cast<std::uint8_t>(vor);
            msg->EnsureAttributes().Add(std::unique_ptr<TMainAttribut>(a));
        }
        auto item = std::make_unique<TNoteItem>(static_cast<std::uint8_t>(key), 0, 0, 0, 8, flags, 0, 0);
        item->Msg = msg.get();
        item->LoadAttributes(Score);
        msgs.push_back(std::move(msg));
        items.push_back(std::move(item));
        return *items.back();
    }

    // Spells one column of the keys given (highest first, as the bar list
    // orders a chord) and answers its items.
    std::vector<TNoteItem*> column(std::initializer_list<int> keysOfChord, std::uint16_t flags = nif::Sounding)
    {
        TChordColumn col;
        std::vector<TNoteItem*> out;
        for (int k : keysOfChord) {
            TNoteItem& n = note(k, flags);
            EXPECT_TRUE(col.Add(&n));
            out.push_back(&n);
        }
        SpellChordColumn(ctx, col, running, &choices);
        return out;
    }

    TNoteItem& single(int key, std::uint16_t flags = nif::Sounding) { return *column({key}, flags)[0]; }

    void spell(std::initializer_list<TNoteItem*> notes)
    {
        TChordColumn col;
        for (TNoteItem* n : notes)
            EXPECT_TRUE(col.Add(n));
        SpellChordColumn(ctx, col, running, &choices);
    }

    TPrintTrackObject track;
    TTonartListe keys;
    TSpellContext ctx;
    TStaffStepTable running{};
    std::vector<TAccordionChoice> choices;
    std::vector<std::unique_ptr<TMidiMsg>> msgs;
    std::vector<std::unique_ptr<TNoteItem>> items;
};

int stepOf(int octave, int stepInOctave) { return octave * 7 + stepInOctave; }

} // namespace

TEST(KeySignatureTable, EveryKeyCode)
{
    // Signed count of accidentals, and the first step (octave 4) that each
    // adds, for all 16 codes.
    const int counts[16] = {0, 7, -5, 2, -3, 4, -1, 6, -6, 1, -4, 3, -2, 5, 5, -7};
    for (int code = 0; code < 16; ++code) {
        TStaffStepTable t{};
        t.fill(9);
        FillKeySignatureTable(t, code, false);
        int sharps = 0, flats = 0;
        for (std::uint8_t v : t) {
            sharps += v == acc::Sharp;
            flats += v == acc::Flat;
            EXPECT_LE(v, acc::Flat);
        }
        const int n = counts[code];
        EXPECT_EQ(sharps, n > 0 ? n * 10 : 0) << code;
        EXPECT_EQ(flats, n < 0 ? -n * 10 : 0) << code;
    }
    TStaffStepTable d{}, a{}, b{};
    FillKeySignatureTable(d, 3, false); // D major: F sharp and C sharp
    EXPECT_EQ(d[stepOf(4, 3)], acc::Sharp);
    EXPECT_EQ(d[stepOf(0, 0)], acc::Sharp);
    EXPECT_EQ(d[stepOf(9, 4)], acc::None);
    FillKeySignatureTable(d, 4, false); // E flat major: B, E, A
    EXPECT_EQ(d[stepOf(3, 6)], acc::Flat);
    EXPECT_EQ(d[stepOf(3, 2)], acc::Flat);
    EXPECT_EQ(d[stepOf(3, 5)], acc::Flat);
    EXPECT_EQ(d[stepOf(3, 1)], acc::None);
    FillKeySignatureTable(a, 13, false);
    FillKeySignatureTable(b, 14, false);
    EXPECT_EQ(a, b);
    FillKeySignatureTable(a, 7, true);
    FillKeySignatureTable(b, 200, false);
    for (int i = 0; i < StaffStepCount; ++i) {
        EXPECT_EQ(a[static_cast<std::size_t>(i)], 0);
        EXPECT_EQ(b[static_cast<std::size_t>(i)], 0);
    }
}

TEST(ChordSpelling, SpecialSpellingsOfTheKeys)
{
    struct Case {
        const char* what;
        int keyCode, key, step, printed;
    } cases[] = {
        {"F in F sharp major is E sharp", 7, 65, stepOf(4, 2), 0},
        {"F in C sharp major is E sharp", 1, 65, stepOf(4, 2), 0},
        {"C in C sharp major is B sharp below", 1, C4, stepOf(4, 0) - 1, 0},
        {"B in G flat major is C flat above", 8, 71, stepOf(5, 0), 0},
        {"F in C major stays F", 0, 65, stepOf(4, 3), 0},
        {"F sharp in C major", 0, 66, stepOf(4, 3), 1},
        {"E flat in F major", 6, 63, stepOf(4, 2), 2},
        {"D sharp in C major", 0, 63, stepOf(4, 1), 1},
        {"B in F major is a natural", 6, 71, stepOf(4, 6), 3},
        {"F in G major is a natural", 9, 65, stepOf(4, 3), 3},
        {"C flat major: E is a natural", 15, 64, stepOf(4, 2), 3},
    };
    for (const Case& c : cases) {
        Staff s(c.keyCode);
        TNoteItem& n = s.single(c.key);
        EXPECT_EQ(n.Step, c.step) << c.what;
        EXPECT_EQ(n.Spare, c.printed) << c.what;
    }
}

TEST(ChordSpelling, AccidentalsCarriedThroughTheBarAndCancelled)
{
    Staff s(0);
    EXPECT_EQ(s.single(66).Spare, 1); // F sharp
    EXPECT_EQ(s.single(66).Spare, 0); // again: in force
    EXPECT_EQ(s.single(65).Spare, 3); // F: natural sign
    EXPECT_EQ(s.single(65).Spare, 0); // natural in force
    EXPECT_EQ(s.single(66).Spare, 1); // sharp again
    EXPECT_EQ(s.single(78).Spare, 1); // the F sharp an octave higher is another step
    // A flat then its enharmonic sharp on the step below, then a flat that
    // a sharp replaced.
    EXPECT_EQ(s.single(70).Spare, 1); // A sharp
    EXPECT_EQ(s.single(69).Spare, 3);
    s.resetBar();
    EXPECT_EQ(s.single(65).Spare, 0); // a new bar forgets the accidentals
    // In D major the running F sharp comes from the key.
    Staff d(3);
    EXPECT_EQ(d.single(66).Spare, 0);
    EXPECT_EQ(d.single(65).Spare, 3);
    EXPECT_EQ(d.single(66).Spare, 1);
    // Flat in force: natural and sharp print, flat does not.
    Staff f(6);
    EXPECT_EQ(f.single(70).Spare, 0);
    EXPECT_EQ(f.single(71).Spare, 3);
    EXPECT_EQ(f.single(70).Spare, 2);
    EXPECT_EQ(f.single(70).Spare, 0);
}

TEST(ChordSpelling, TiesKeepTheAccidental)
{
    // A note carried over the bar line keeps its sharp in force without
    // printing it; the same note struck again in the bar prints nothing.
    Staff s(0);
    TNoteItem& carried = s.single(66, nif::Carried | nif::BeforeBar);
    EXPECT_EQ(carried.Spare, 0);
    EXPECT_EQ(s.single(66).Spare, 0);
    EXPECT_EQ(s.single(65).Spare, 3);

    // In the first bar of a system the carried note shows its sign.
    Staff first(0);
    first.ctx.FirstBarOfSystem = true;
    const TNoteItem& restated = first.single(66, nif::Carried | nif::BeforeBar);
    EXPECT_EQ(restated.Spare, 1);
    EXPECT_NE(restated.Flags & nif::Restated, 0); // so the drawing shows it
    EXPECT_EQ(first.single(66).Spare, 0);
    // A plain C tied over the system break shows no natural, nor does the C
    // struck again.
    Staff plain(0);
    plain.ctx.FirstBarOfSystem = true;
    EXPECT_EQ(plain.single(60, nif::Carried | nif::BeforeBar).Spare, 0);
    EXPECT_EQ(plain.single(60).Spare, 0);
    // An F tied over into a G major system needs its natural against the
    // key signature; the F struck again in the bar keeps it.
    Staff g(3);
    g.ctx.FirstBarOfSystem = true;
    EXPECT_EQ(g.single(65, nif::Carried | nif::BeforeBar).Spare, 3);
    EXPECT_EQ(g.single(65).Spare, 0);
    EXPECT_EQ(g.single(66).Spare, 1);
    // Inside a system the tie carries it silently.
    Staff inner(3);
    const TNoteItem& silent = inner.single(65, nif::Carried | nif::BeforeBar);
    EXPECT_EQ(silent.Spare, 0);
    EXPECT_EQ(silent.Flags & nif::Restated, 0);

    // A note split inside the bar: the piece tied from the previous one
    // neither prints nor changes the table.
    Staff split(0);
    EXPECT_EQ(split.single(66, nif::Sounding | nif::TiedOn).Spare, 1);
    split.running[stepOf(4, 3)] = acc::None; // as if another layer had reset it
    EXPECT_EQ(split.single(66, nif::Continuation | nif::TiedOn).Spare, 1);
    EXPECT_EQ(split.running[stepOf(4, 3)], acc::None);
    // The last piece does update it.
    EXPECT_EQ(split.single(66, nif::Continuation | nif::LastPiece).Spare, 1);
    EXPECT_EQ(split.running[stepOf(4, 3)], acc::Sharp);
}

TEST(ChordSpelling, ColumnRecordRemembersPitchesAndSides)
{
    Staff s(6); // F major: flat side
    TChordColumn col;
    TNoteItem& a = s.note(70);
    TNoteItem& b = s.note(65, nif::Sounding | nif::TiedOn);
    TNoteItem& c = s.note(61, nif::Carried | nif::BeforeBar | nif::TiedOn);
    col.Add(&a);
    col.Add(&b);
    col.Add(&c);
    SpellChordColumn(s.ctx, col, s.running, nullptr);
    EXPECT_EQ(col.Keys[0], 70);
    EXPECT_EQ(col.Sides[0], 1);
    EXPECT_EQ(col.Keys[1], 255); // tied on: not remembered
    EXPECT_EQ(col.Keys[2], 61);  // carried: remembered even when tied on
    EXPECT_EQ(col.Keys[3], 255);
    EXPECT_EQ(s.running[stepOf(4, 1)], acc::Flat); // the carried D flat
    col.Reset();
    EXPECT_EQ(col.Count, 0);
    EXPECT_EQ(col.Keys[0], 255);
    EXPECT_EQ(col.Sides[0], 0);
}

TEST(ChordSpelling, EnharmonicAndForcedSigns)
{
    struct Case {
        const char* what;
        int keyCode, key, sign, showSign;
        std::uint16_t flags;
        int step, printed;
    } cases[] = {
        {"D sharp written E flat", 0, 63, 1, 0, nif::Sounding, stepOf(4, 2), 2},
        {"E flat written D sharp", 6, 63, 1, 0, nif::Sounding, stepOf(4, 1), 1},
        {"E written F flat", 0, 64, 1, 0, nif::Sounding, stepOf(4, 3), 2},
        {"B written C flat", 0, 71, 1, 0, nif::Sounding, stepOf(5, 0), 2},
        {"C written B sharp", 0, 72, 1, 0, nif::Sounding, stepOf(4, 6), 1},
        {"F written E sharp", 0, 65, 1, 0, nif::Sounding, stepOf(4, 2), 1},
        {"E sharp of F sharp major written F with a natural", 7, 65, 1, 0, nif::Sounding, stepOf(4, 3), 3},
        {"B sharp of C sharp major written C with a natural", 1, 72, 1, 0, nif::Sounding, stepOf(5, 0), 3},
        {"C flat of G flat major stays", 8, 71, 1, 0, nif::Sounding, stepOf(5, 0), 0},
        {"forced natural", 0, 60, 0, 1, nif::Sounding, stepOf(4, 0), 3},
        {"forced sharp in force", 3, 66, 0, 1, nif::Sounding, stepOf(4, 3), 1},
        {"forced sign not on a continuation", 0, 60, 0, 1, nif::Continuation, stepOf(4, 0), 0},
        {"forced sign not on a note begun before", 0, 60, 0, 1, nif::BeforeBar, stepOf(4, 0), 0},
        {"forced sign not on a last piece", 0, 60, 0, 1, nif::LastPiece, stepOf(4, 0), 0},
    };
    for (const Case& c : cases) {
        Staff s(c.keyCode);
        TNoteItem& n = s.note(c.key, c.flags, c.sign, c.showSign);
        s.spell({&n});
        EXPECT_EQ(n.Step, c.step) << c.what;
        EXPECT_EQ(n.Spare, c.printed) << c.what;
    }
}

TEST(ChordSpelling, CollisionColumns)
{
    // Highest first as the bar list orders a chord. Steps: F sharp 5 = 38,
    // D sharp 5 = 36, A sharp 4 = 33, F sharp 4 = 31, C sharp 4 = 28.
    Staff s(0);
    auto chord = s.column({78, 75, 70, 66, 61});
    EXPECT_EQ(chord[0]->Spare, 1);     // column 1
    EXPECT_EQ(chord[1]->Spare, 1 + 3); // 2 steps below: column 2
    EXPECT_EQ(chord[2]->Spare, 1 + 6); // 3 below column 2: column 3
    EXPECT_EQ(chord[3]->Spare, 1);     // after column 3: back to column 1
    EXPECT_EQ(chord[4]->Spare, 1 + 3); // 3 below column 1

    // Gap of exactly 5 steps stays in column 1, of 4 moves. E flat 5 = 37
    // (written D sharp 36 on the sharp side), so use flats in F major.
    Staff f(6);
    auto wide = f.column({75, 66}); // E flat 5 = 37, G flat 4 = 32: 5 apart
    EXPECT_EQ(wide[0]->Spare, 2);
    EXPECT_EQ(wide[1]->Spare, 2);
    Staff g(6);
    auto close = g.column({75, 68}); // E flat 5 = 37, A flat 4 = 33: 4 apart
    EXPECT_EQ(close[0]->Spare, 2);
    EXPECT_EQ(close[1]->Spare, 2 + 3);

    // C, E flat, G flat: the E flat moves, C prints nothing.
    Staff h(6);
    auto cEbGb = h.column({66, 63, 60});
    EXPECT_EQ(cEbGb[0]->Spare, 2);
    EXPECT_EQ(cEbGb[1]->Spare, 2 + 3);
    EXPECT_EQ(cEbGb[2]->Spare, 0);

    // A note without a printed sign does not reset the columns: the next
    // printed one compares with the last printed.
    Staff k(0);
    auto gap = k.column({66, 64, 63});
    EXPECT_EQ(gap[0]->Spare, 1);
    EXPECT_EQ(gap[1]->Spare, 0);
    EXPECT_EQ(gap[2]->Spare, 1 + 3);
}

TEST(ChordSpelling, SecondsOutsideTheStaff)
{
    // A cluster of seconds above the treble staff and below the bass staff.
    Staff s(0);
    auto high = s.column({92, 90, 88});
    EXPECT_EQ(high[0]->Step, stepOf(6, 4));
    EXPECT_EQ(high[0]->Spare, 1);
    EXPECT_EQ(high[1]->Step, stepOf(6, 3));
    EXPECT_EQ(high[1]->Spare, 1 + 3);
    EXPECT_EQ(high[2]->Spare, 0);
    auto low = s.column({32, 30, 28});
    EXPECT_EQ(low[0]->Step, stepOf(1, 4));
    EXPECT_EQ(low[0]->Spare, 1);
    EXPECT_EQ(low[1]->Spare, 1 + 3);
    EXPECT_EQ(low[2]->Step, stepOf(1, 2));
    // F sharp and F in one chord share a step: the natural moves aside.
    auto same = s.column({78, 77});
    EXPECT_EQ(same[0]->Step, same[1]->Step);
    EXPECT_EQ(same[0]->Spare, 1);
    EXPECT_EQ(same[1]->Spare, 3 + 3);
}

TEST(ChordSpelling, TranspositionAndClamps)
{
    struct Case {
        const char* what;
        int keyCode, absTrans, key, step, printed;
    } cases[] = {
        {"B-flat instrument: C sounds, D written", 0, 2, C4, stepOf(4, 1), 0},
        {"key transposed with the track", 6, 2, 64, stepOf(4, 3), 0}, // F major + 2 = G major, F sharp in force
        {"above 127 spelled as 127", 0, 12, 125, stepOf(9, 4), 0},
        {"far above 127", 0, 48, 127, stepOf(9, 4), 0},
        {"below 0 spelled as 0", 0, -24, 10, 0, 0},
        {"low B sharp in C sharp major clamps at 0", 1, 0, 12, 0, 0},
        {"lowest B sharp", 1, 0, 0, 0, 0},
        {"B sharp an octave higher", 1, 0, 24, 6, 0},
    };
    for (const Case& c : cases) {
        Staff s(c.keyCode);
        s.track.AbsTrans = c.absTrans;
        s.resetBar();
        TNoteItem& n = s.single(c.key);
        EXPECT_EQ(n.Step, c.step) << c.what;
        EXPECT_EQ(n.Spare, c.printed) << c.what;
    }
}

TEST(ChordSpelling, StaffsWithoutKeySignature)
{
    for (int kind : {8, 11, 12}) {
        Staff s(3, kind);
        s.ctx.KeyMap = &s.keys;
        TNoteItem& n = s.single(66);
        EXPECT_EQ(n.Spare, 0) << kind;
        EXPECT_EQ(n.Step, stepOf(4, 3)) << kind; // sharp side, key 0
        for (std::uint8_t v : s.running)
            EXPECT_EQ(v, 0) << kind;
    }
    // "NoSign": spelled in the key, printed without signs.
    Staff n(3);
    n.track.NoSign = true;
    n.resetBar();
    EXPECT_EQ(n.single(65).Spare, 0);
    EXPECT_EQ(n.single(66).Spare, 0);
    // Drum-map pitches are not transposed.
    Staff d(0, 8);
    d.track.AbsTrans = 12;
    EXPECT_EQ(d.single(C4).Step, stepOf(4, 0));
}

TEST(ChordSpelling, EverySpellingSoundsThePitch)
{
    // With the sign forced, the printed accidental is the spelled one: the
    // white key of the step raised or lowered by it must be the pitch, in
    // every key, with and without the enharmonic switch and transposition.
    std::mt19937 rng(109);
    for (int round = 0; round < 3000; ++round) {
        const int keyCode = static_cast<int>(rng() % 16);
        const int sign = static_cast<int>(rng() % 2);
        const int trans = static_cast<int>(rng() % 25) - 12;
        const int key = 24 + static_cast<int>(rng() % 80);
        Staff s(keyCode);
        s.track.AbsTrans = trans;
        s.resetBar();
        TNoteItem& n = s.note(key, nif::Sounding, sign, 1);
        s.spell({&n});
        const int shift = n.Spare == 1 ? 1 : n.Spare == 2 ? -1 : 0;
        ASSERT_GE(n.Spare, 1) << key;
        ASSERT_LE(n.Spare, 3) << key;
        EXPECT_EQ(DiatonicStepToKey(n.Step) + shift, key + trans)
            << "key " << key << " code " << keyCode << " sign " << sign << " trans " << trans;
    }
}

TEST(ChordSpelling, ColumnHoldsFortyNotes)
{
    Staff s(0);
    TChordColumn col;
    for (int i = 0; i < ChordColumnMax; ++i)
        EXPECT_TRUE(col.Add(&s.note(20 + i)));
    EXPECT_FALSE(col.Add(&s.note(100)));
    EXPECT_EQ(col.Count, ChordColumnMax);
    SpellChordColumn(s.ctx, col, s.running, nullptr);
    EXPECT_EQ(s.items.back()->Step, 100); // the 41st stays unspelled
    EXPECT_EQ(col.Items[0]->Step, stepOf(0, 4)); // key 20: G sharp of the lowest octave
}

TEST(ChordSpelling, GraceNotesOnTablatureStaffs)
{
    // Offsets: (step div 7) x 12 + scale + e (+ an octave unless kind 9)
    // minus the main key.
    struct Case {
        int mainKey, step, kind, running, staffKind, offset;
    } cases[] = {
        {62, 28, 9, acc::None, 10, -2},  // C below a D
        {62, 28, 9, acc::Sharp, 10, -1}, // C sharp in force
        {62, 28, 9, acc::Flat, 10, -3},
        {62, 28, 10, acc::Sharp, 10, -3}, // kind 10 always flat
        {62, 28, 11, acc::None, 10, -1},  // kind 11 always sharp
        {62, 28, 12, acc::Sharp, 10, -2}, // kind 12 plain
        {60, 29, 13, acc::None, 15, 2},
        {60, 29, 14, acc::None, 15, 1},
        {60, 29, 15, acc::None, 15, 3},
        {60, 29, 16, acc::Flat, 15, 2},
        {48, 29, 13, acc::None, 9, 2}, // kind 9: no octave raise
    };
    for (const Case& c : cases)
        EXPECT_EQ(GraceNoteKeyOffset(c.mainKey, c.step, c.kind, c.running, c.staffKind), c.offset)
            << c.mainKey << " " << c.kind;

    // In a column: a grace note of kind 13 on a kind-10 staff stands a step
    // above (E over D) and is stored as the key offset.
    Staff s(0, 10);
    TNoteItem& n = s.note(62, nif::Sounding, 0, 0, 13);
    s.spell({&n});
    EXPECT_EQ(n.Aux1, 2);
    // Kind 9 below, with the flat in force on the step (C flat in G flat
    // major is the running accidental of C).
    Staff below(8, 9);
    TNoteItem& b = below.note(62, nif::Sounding, 0, 0, 9);
    below.spell({&b});
    EXPECT_EQ(b.Aux1, 48 + 0 - 1 - 62);
    // Not on other staff kinds.
    Staff p(0, 0);
    TNoteItem& m = p.note(62, nif::Sounding, 0, 0, 13);
    p.spell({&m});
    EXPECT_EQ(m.Aux1, 0);
}

TEST(ChordSpelling, StaffsOfEveryIndexHaveTables)
{
    // A layout holds up to 64 print tracks; every one has a table and a
    // column record.
    std::vector<TStaffStepTable> tables(KeyTableStaffs);
    std::vector<TChordColumn> columns(ChordColumnStaffs);
    EXPECT_GE(KeyTableStaffs, 64);
    EXPECT_GT(ChordColumnStaffs, KeyTableStaffs);
    for (auto& t : tables)
        FillKeySignatureTable(t, 3, false);
    EXPECT_EQ(tables[63][stepOf(4, 3)], acc::Sharp);
}

namespace {

// An accordion staff over a part's event list: notes are note-ons of the
// list, each item pointing at its message as the bar list does.
class AccordionStaff {
public:
    AccordionStaff()
    {
        auto l = harmtest::threeRowLayout();
        l->nDiskantRow = 4;
        l->Druck[4][4] = 100; // written E4 in the fourth row
        track.KeyType = StaffAccordion;
        track.Layout = std::move(l);
        ctx.StaffKind = StaffAccordion;
        ctx.Track = &track;
        ctx.ScoreNr = Score;
        ctx.PartStart = PartStart;
    }

    // A note-on at the tick of the list; press -1: no attributes.
    TNoteItem& note(int key, std::int32_t tick, int press, int row = 0)
    {
        TAttributeList attrs;
        if (press >= 0) {
            attrs.SetChgPress(Score, press);
            attrs.SetTab(Score, row, true);
        }
        TMidiMsg* msg = events.AddMsg(tick, 144, static_cast<std::uint8_t>(key), 100, 0, press >= 0 ? &attrs : nullptr);
        auto item = std::make_unique<TNoteItem>(static_cast<std::uint8_t>(key), PartStart + tick, PartStart + tick, 0,
                                                8, nif::Sounding, 0, 0);
        item->Msg = msg;
        item->LoadAttributes(Score);
        items.push_back(std::move(item));
        return *items.back();
    }

    void spell(std::initializer_list<TNoteItem*> notes)
    {
        TChordColumn col;
        for (TNoteItem* n : notes)
            col.Add(n);
        TStaffStepTable running{};
        SpellChordColumn(ctx, col, running, &choices);
    }

    static constexpr std::int32_t PartStart = 1536;
    TPrintTrackObject track;
    TSpellContext ctx;
    TMidiCounterColl events;
    std::vector<TAccordionChoice> choices;
    std::vector<std::unique_ptr<TNoteItem>> items;
};

} // namespace

TEST(AccordionColumns, FirstNoteFixesTheBellowsDirection)
{
    AccordionStaff s;
    const THarmonicaLayout* layout = TrackAccordionLayout(s.track);
    // Key 74 is a push button of row 1 and a pull button of row 2: the two
    // directions write it differently.
    const TAccordionNote push = AccordionNote(layout, 74, 0, 1);
    const TAccordionNote pull = AccordionNote(layout, 74, 1, 0);
    ASSERT_NE(push.Pitch, pull.Pitch);

    TNoteItem& first = s.note(79, 96, 1);          // push
    TNoteItem& stored = s.note(74, 96, 0, 1);      // stored pull: written in push
    s.spell({&first, &stored});
    EXPECT_EQ(stored.Key, push.Pitch);
    EXPECT_EQ(stored.HeadCode, push.Head);
    EXPECT_TRUE(s.choices.empty()); // a stored direction is not rewritten
    EXPECT_EQ(stored.Msg->GetChgPress(Score), 0);
    EXPECT_EQ(stored.Spare, 0); // no signs on an accordion staff

    // A note without attributes takes the first note's direction, and the
    // choice is handed back for the song.
    TNoteItem& lead = s.note(79, 192, 1);
    TNoteItem& bare = s.note(74, 192, -1);
    s.spell({&lead, &bare});
    EXPECT_EQ(bare.Key, push.Pitch);
    ASSERT_EQ(s.choices.size(), 1u);
    EXPECT_EQ(s.choices[0].Msg, bare.Msg);
    EXPECT_EQ(s.choices[0].Press, 1);
    EXPECT_EQ(s.choices[0].Row, push.Row);
    EXPECT_EQ(bare.Msg->Attributes, nullptr); // spelling leaves the song alone

    StoreAccordionChoices(s.events, Score, s.choices);
    ASSERT_NE(bare.Msg->Attributes, nullptr);
    const TNotenAttribut* a = bare.Msg->Attributes->FindNotenAttribut(Score);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ChgPress, 1);
    EXPECT_EQ(a->Tab, push.Row);
    EXPECT_EQ(a->PartNr, Score);

    // A pull choice is stored as well, on a note without attributes.
    TNoteItem& pullFirst = s.note(74, 288, -1);
    s.choices.clear();
    s.spell({&pullFirst});
    EXPECT_EQ(pullFirst.Key, AccordionNote(layout, 74, 0, 0).Pitch);
    StoreAccordionChoices(s.events, Score, s.choices);
    ASSERT_NE(pullFirst.Msg->Attributes, nullptr);
    EXPECT_EQ(pullFirst.Msg->GetChgPress(Score), 0);
    ASSERT_NE(pullFirst.Msg->Attributes->FindNotenAttribut(Score), nullptr);
}

TEST(AccordionColumns, StoringFindsTheMessageAwayFromItsTick)
{
    AccordionStaff s;
    TNoteItem& bare = s.note(74, 96, -1);
    std::vector<TAccordionChoice> choices{{bare.Msg, 5000, 1, 0}}; // a wrong tick
    StoreAccordionChoices(s.events, Score, choices);
    ASSERT_NE(bare.Msg->Attributes, nullptr);
    EXPECT_EQ(bare.Msg->Attributes->FindNotenAttribut(Score)->Tab, 1);
    // A message that is not in the list is skipped.
    TMidiMsg stray(144, 74, 100);
    std::vector<TAccordionChoice> lost{{&stray, 96, 1, 1}};
    StoreAccordionChoices(s.events, Score, lost);
    EXPECT_EQ(stray.Attributes, nullptr);
}

TEST(AccordionColumns, AlternateScoreSignsAndRowMarks)
{
    AccordionStaff s;
    s.track.Layout->AlternateScore = true;
    ASSERT_TRUE(s.track.UsesAlternateScore());
    // 69 in the third row (head 2, written F4) over 100 in the fourth row
    // (head 1, written E4): neighbouring steps.
    TNoteItem& f = s.note(69, 96, 1);
    TNoteItem& e = s.note(100, 96, 1, 3);
    s.spell({&f, &e});
    EXPECT_EQ(f.HeadCode, 2);
    EXPECT_EQ(e.HeadCode, 1);
    EXPECT_EQ(f.Step, e.Step + 1);
    EXPECT_EQ(f.Spare, 4);
    EXPECT_EQ(e.Spare, 4);
    // Two rows: the lower unmarked, the other +1.
    EXPECT_EQ(f.Aux1, 0);
    EXPECT_EQ(e.Aux1, 1);

    // Three rows: lowest unmarked, second-lowest +1, the rest -1; a head of
    // row 3 alone gets sign 1.
    TNoteItem& f2 = s.note(69, 192, 1);
    TNoteItem& e2 = s.note(100, 192, 1, 3);
    TNoteItem& low = s.note(50, 192, 1);
    s.spell({&f2, &e2, &low});
    EXPECT_EQ(low.Aux1, 0);
    EXPECT_EQ(f2.Aux1, 1);
    EXPECT_EQ(e2.Aux1, -1);
    EXPECT_EQ(low.Spare, 0);

    TNoteItem& alone = s.note(69, 288, 1);
    s.spell({&alone});
    EXPECT_EQ(alone.Spare, 1);
    EXPECT_EQ(alone.Aux1, 0);

    // Without the alternate score no signs and no marks.
    s.track.Layout->AlternateScore = false;
    TNoteItem& f3 = s.note(69, 384, 1);
    TNoteItem& e3 = s.note(100, 384, 1, 3);
    s.spell({&f3, &e3});
    EXPECT_EQ(f3.Spare, 0);
    EXPECT_EQ(e3.Spare, 0);
    EXPECT_EQ(e3.Aux1, 0);
}

} // namespace test_chord_spelling
} // namespace
