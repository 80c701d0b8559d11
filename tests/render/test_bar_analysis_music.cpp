// A bar as the view interprets it: the rhythm analysis marks the beats, the
// bar list enters the notes under those marks, and every chord column is
// spelled. Checks what the reader of the score sees: triplets written as
// triplets next to plain eighths, swing written as eighths, accidentals
// carried through the bar and cancelled, ties keeping the accidental.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/u_PrintTrack.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_NotationTables.h"
#include "model/u_Tonart.h"
#include "render/u_ChordSpelling.h"
#include "layout/u_NoteFont.h"
#include "render/u_RhythmAnalysis.h"
#include "tests/layout/bar_notes_fixture.h"

namespace {
namespace test_bar_analysis_music {

using namespace bartest;

namespace {

struct Note {
    std::int32_t Start, Length; // in the bar, at 96 ticks per quarter
    int Key;
};

// Runs the analysis over the notes, feeds them into the bar in tick order
// (note-offs first at a tick) and closes the bar.
void interpret(Bar& bar, const std::vector<Note>& notes, bool swing)
{
    TMidiCounterColl events; // the part starts at tick 0
    for (const Note& n : notes) {
        events.AddMsg(bar.bar(n.Start), 144, static_cast<std::uint8_t>(n.Key), 100);
        events.AddMsg(bar.bar(n.Start + n.Length), 128, static_cast<std::uint8_t>(n.Key), 0);
    }
    TRhythmBar r;
    r.BarInfo = &bar.Info;
    r.BarStruct = &bar.Struct;
    r.MeterNum = MeterNumerator(bar.meter());
    r.MeterDen = MeterDenominator(bar.meter());
    r.Swing = swing;
    r.Events = &events;
    r.BarStart = bar.Notes->BarStart;
    r.BarEnd = bar.Notes->BarEnd;
    ResetBarMarks(bar.Struct);
    AnalyseBar(r, TickerRes.Sixteenth);
    bar.Notes->Swing = swing ? 1 : 0;

    std::vector<Event> feed;
    for (std::int32_t t = 0; t < 384 * 4; ++t) {
        for (const Note& n : notes)
            if (n.Start + n.Length == t)
                feed.push_back({Ev::Off, t, n.Key});
        for (const Note& n : notes)
            if (n.Start == t)
                feed.push_back({Ev::On, t, n.Key});
    }
    for (const Event& e : feed)
        if (e.Tick < bar.at(384) * 96 / bar.at(96))
            bar.feed({e});
    bar.finish();
}

// The notes of the bar as "tick:value code" (rests as "r"), one per item.
std::string values(const Bar& bar)
{
    std::string s;
    for (int i = 0; i < bar.Notes->Count(); ++i) {
        const TNoteItem& it = *bar.Notes->Items(i);
        s += std::to_string((it.Tick - bar.Notes->BarStart) * 96 / bar.at(96)) + (it.isRest() ? "r" : ":") +
             std::to_string(it.ValueCode) + " ";
    }
    return s;
}

} // namespace

class BarAnalysisMusic : public BarTest {};

TEST_P(BarAnalysisMusic, TripletsAgainstEighths)
{
    // Eighths, a triplet, a quarter, a triplet.
    Bar bar(4, 4, ppq());
    interpret(bar, {{0, 48, 60}, {48, 48, 62}, {96, 32, 64}, {128, 32, 65}, {160, 32, 67},
                    {192, 96, 69}, {288, 32, 71}, {320, 32, 72}, {352, 32, 74}}, false);
    EXPECT_EQ(values(bar), "0:13 48:13 96:18 128:18 160:18 192:8 288:18 320:18 352:18 ");
}

TEST_P(BarAnalysisMusic, SwingWritesEighths)
{
    // Swung eighths: long-short pairs on the triplet grid.
    const std::vector<Note> swung = {{0, 64, 60}, {64, 32, 62}, {96, 64, 64}, {160, 32, 65},
                                     {192, 64, 67}, {256, 32, 69}, {288, 96, 71}};
    Bar on(4, 4, ppq());
    interpret(on, swung, true);
    EXPECT_EQ(values(on), "0:13 48:13 96:13 144:13 192:13 240:13 288:8 ");
    Bar off(4, 4, ppq());
    interpret(off, swung, false);
    EXPECT_NE(values(off), values(on));
    EXPECT_NE(values(off).find("64:18"), std::string::npos) << values(off);
}

TEST_P(BarAnalysisMusic, AccidentalsThroughTheBarAndTies)
{
    // G major: F sharp is in the key. F, F, then an F sharp over the middle
    // of the bar (written as two tied pieces), F, F.
    Bar bar(4, 4, ppq());
    interpret(bar, {{0, 96, 65}, {96, 48, 65}, {144, 96, 66}, {240, 48, 65}, {288, 96, 65}}, false);
    ASSERT_EQ(values(bar), "0:8 96:13 144:13 192:13 240:13 288:8 ");
    TPrintTrackObject track;
    TTonartListe keys;
    keys.SetFirstKey(9);
    TSpellContext ctx;
    ctx.Track = &track;
    ctx.KeyMap = &keys;
    TStaffStepTable running{};
    FillKeySignatureTable(running, StaffKeyCode(ctx), false);
    TChordColumn column;
    SpellBarColumns(ctx, *bar.Notes, column, running, nullptr);
    std::string signs;
    for (int i = 0; i < bar.Notes->Count(); ++i)
        signs += std::to_string(bar.Notes->Items(i)->Spare);
    EXPECT_EQ(signs, "301030");
    EXPECT_EQ(bar.Notes->Items(3)->Flags & (nif::Continuation | nif::LastPiece),
              nif::Continuation | nif::LastPiece);
}

TEST_P(BarAnalysisMusic, ChordsWithMoreThanFortyNotes)
{
    Bar bar(4, 4, ppq());
    std::vector<Note> notes;
    for (int k = 0; k < 45; ++k)
        notes.push_back({0, 384, 30 + k});
    interpret(bar, notes, false);
    ASSERT_EQ(bar.Notes->Count(), 45);
    TPrintTrackObject track;
    TSpellContext ctx;
    ctx.Track = &track;
    TStaffStepTable running{};
    TChordColumn column;
    SpellBarColumns(ctx, *bar.Notes, column, running, nullptr);
    // The highest forty are spelled (steps below the keys), the rest keep
    // their key in the step.
    EXPECT_EQ(bar.Notes->Items(0)->Step, KeyToDiatonicStep(74, 0).Step);
    EXPECT_EQ(bar.Notes->Items(39)->Step, KeyToDiatonicStep(35, 0).Step);
    EXPECT_EQ(bar.Notes->Items(40)->Step, 34);
    EXPECT_EQ(bar.Notes->Items(44)->Step, 30);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, BarAnalysisMusic, ::testing::Values(96, 480), ppqName);

} // namespace test_bar_analysis_music
} // namespace
