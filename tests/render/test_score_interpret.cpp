// Interpreting bars: notes carried over bar lines, voice layers, bars that
// a symbol replaces (multi-bar rests), the shortened final bar, full chord
// columns and the rows an accordion staff records.

#include "../accordion/harmonica_test_util.h"
#include "model/u_GraficCollection.h"
#include "model/u_NotenAttribute.h"
#include "tests/render/score_view_fixture.h"

namespace {
namespace test_score_interpret {

using namespace viewtest;

namespace {

const TBarNoteObject& bar(const View& v, int system, int index, int layer = 1, int staff = 0)
{
    return *v.systems[static_cast<std::size_t>(system)]->Staffs[staff]->Layer(layer).Notes[index];
}

const TNoteItem* firstNote(const TBarNoteObject& b)
{
    for (const auto& it : b)
        if (it->isNote())
            return it.get();
    return nullptr;
}

const TNoteItem* lastNote(const TBarNoteObject& b)
{
    const TNoteItem* n = nullptr;
    for (const auto& it : b)
        if (it->isNote())
            n = it.get();
    return n;
}

int noteCount(const TBarNoteObject& b)
{
    int n = 0;
    for (const auto& it : b)
        n += it->isNote() ? 1 : 0;
    return n;
}

// Bars 2 to 4 of the system folded into one rest of three bars.
void expectThreeBarRest(const TBarInfoColl& bars)
{
    EXPECT_EQ(bars[1]->Fold, 1);
    EXPECT_EQ(bars[1]->GroupHead, nullptr);
    EXPECT_FALSE(bars[1]->GroupEnd);
    for (int i : {2, 3}) {
        EXPECT_EQ(bars[i]->Fold, i) << i;
        EXPECT_EQ(bars[i]->GroupHead, bars[1]) << i;
        EXPECT_EQ(bars[i]->GroupEnd, i == 3) << i;
    }
}

} // namespace

TEST(ScoreInterpret, ANoteJustBeforeTheBarLineStartsOnBeatOne)
{
    Song song;
    TPart& p = song.part(2, 1, 2);
    Song::note(p, 0, 96 * 3, 60);
    Song::note(p, song.bar(2) - 6, song.bar(2) + 90, 64); // a sixty-fourth early
    View v(song);
    v.view.UsableWidth = 100000;
    v.flowAll();
    const TNoteItem* n = firstNote(bar(v, 0, 1));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Key, 64);
    EXPECT_EQ(n->Tick, song.bar(2));
    EXPECT_EQ(n->Flags & (nif::Continuation | nif::BeforeBar | nif::Carried), 0);
    // Nothing of it is tied from bar 1.
    const TNoteItem* last = lastNote(bar(v, 0, 0));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Key, 60);
    EXPECT_EQ(last->Flags & nif::TiedOn, 0);
}

TEST(ScoreInterpret, AShortOverhangEndsAtTheBarLineWithoutATie)
{
    Song song;
    TPart& p = song.part(2, 1, 2);
    Song::note(p, 288, song.bar(2) + 12, 62);       // a quarter and a thirty-second
    Song::note(p, song.bar(2) + 192, song.bar(2) + 280, 64); // two beats later
    View v(song);
    v.view.UsableWidth = 100000;
    v.flowAll();
    const TNoteItem* last = lastNote(bar(v, 0, 0));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Key, 62);
    EXPECT_EQ(last->Flags & nif::TiedOn, 0) << dumpItems(bar(v, 0, 0));
    const TNoteItem* next = firstNote(bar(v, 0, 1));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Key, 64) << dumpItems(bar(v, 0, 1));
    EXPECT_EQ(next->Tick, song.bar(2) + 192);
}

TEST(ScoreInterpret, ALongNoteIsTiedIntoTheNextBar)
{
    Song song;
    TPart& p = song.part(2, 1, 2);
    Song::note(p, 192, song.bar(2) + 180, 62);
    View v(song);
    v.view.UsableWidth = 100000;
    v.flowAll();
    const TNoteItem* last = lastNote(bar(v, 0, 0));
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last->Flags & nif::TiedOn, 0);
    const TNoteItem* cont = firstNote(bar(v, 0, 1));
    ASSERT_NE(cont, nullptr);
    EXPECT_EQ(cont->Key, 62);
    EXPECT_EQ(cont->Tick, song.bar(2));
    EXPECT_NE(cont->Flags & nif::Carried, 0);
}

TEST(ScoreInterpret, VoiceFourByStaffKind)
{
    struct Case {
        std::uint8_t Kind;
        int Layer;
    };
    for (const Case c : {Case{0, 1}, Case{1, 5}}) {
        SCOPED_TRACE(int(c.Kind));
        Song song;
        TPart& p = song.part(2, 1, 1, c.Kind);
        Song::note(p, 0, 90, 48, 4);
        Song::note(p, 96, 180, 72);
        TScoreData& l = song.layout();
        l.PrintTracks()[0]->Voices = 1;
        l.PrintTracks()[0]->KeyType = c.Kind;
        View v(song);
        v.flowAll();
        const TNoteItem* n = firstNote(bar(v, 0, 0, c.Layer));
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->Key, 48);
        // A note without a voice stands in layer 1 of the upper staff.
        EXPECT_EQ(noteCount(bar(v, 0, 0, c.Layer)), c.Kind == 1 ? 1 : 2);
        const TNoteItem* upper = lastNote(bar(v, 0, 0, 1));
        ASSERT_NE(upper, nullptr);
        EXPECT_EQ(upper->Key, 72);
    }
}

TEST(ScoreInterpret, MultiBarRestsFoldIntoTheirFirstBar)
{
    Song song;
    TPart& p = song.part(2, 1, 8);
    Song::note(p, 0, 90, 60);
    TScoreData& l = song.layout();
    TGraficCollection& symbols = l.PrintTracks()[0]->TrackGraficList;
    symbols.InsertSymbol(song.bar(2), 0, 0, 110, 0, 0, 0, 0, nullptr);
    symbols.InsertSymbol(song.bar(3), 0, 0, 111, 0, 0, 0, 0, nullptr);
    symbols.InsertSymbol(song.bar(4), 0, 0, 111, 0, 0, 0, 0, nullptr);
    symbols.InsertSymbol(song.bar(7) - 1, 0, 0, 114, 0, 0, 0, 0, nullptr);
    View v(song);
    v.view.UsableWidth = 100000;
    v.flowAll();
    const TBarInfoColl& bars = *v.systems[0]->Bars;
    ASSERT_GE(bars.Count(), 7);
    expectThreeBarRest(bars);
    // Whole-bar rests; the 114 at the end of bar 6 replaces bars 6 and 7.
    for (int i : {1, 2, 3}) {
        ASSERT_EQ(bar(v, 0, i).Count(), 1);
        EXPECT_TRUE(bar(v, 0, i)[0]->isBarSymbol());
        EXPECT_EQ(bar(v, 0, i)[0]->ValueCode, nvn::WholeBarRest);
    }
    EXPECT_TRUE(bar(v, 0, 4)[0]->isRest());
    for (int i : {5, 6}) {
        ASSERT_EQ(bar(v, 0, i).Count(), 1) << i;
        EXPECT_TRUE(bar(v, 0, i)[0]->isBarSymbol());
        EXPECT_EQ(bar(v, 0, i)[0]->ValueCode, nvn::Half);
    }
    EXPECT_FALSE(bar(v, 0, 7)[0]->isBarSymbol());
}

TEST(ScoreInterpret, TheFinalBarIsShortened)
{
    struct Case {
        int Unit, Count;
        std::int32_t Cut;
    };
    for (const Case c : {Case{2, 1, 48}, Case{0, 3, 72}, Case{1, 3, 96}, Case{5, 1, 96}, Case{2, 9, 0}}) {
        SCOPED_TRACE(testing::Message() << c.Unit << " " << c.Count);
        Song song;
        TPart& p = song.part(2, 1, 2);
        Song::note(p, 0, 90, 60);
        TScoreData& l = song.layout();
        l.Fields.SetSingleRange(0, 2);
        l.PrintSection->Schluss = true;
        l.PrintSection->Schlusse = c.Unit;
        l.PrintSection->Schlussn = c.Count;
        View v(song);
        v.flowAll();
        const TBarInfoColl& bars = *v.systems[0]->Bars;
        ASSERT_EQ(bars.Count(), 2);
        EXPECT_EQ(bars[0]->BarLength, 384);
        EXPECT_EQ(bars[1]->BarLength, 384 - c.Cut);
        const TBarNoteObject& last = bar(v, 0, 1);
        ASSERT_FALSE(last.Empty());
        EXPECT_EQ(last.Last()->EndTick, song.bar(3) - c.Cut - 1) << dumpItems(last);
    }
}

TEST(ScoreInterpret, AChordColumnSpellsFortyNotes)
{
    Song song;
    TPart& p = song.part(2, 1, 1);
    for (int k = 0; k < 41; ++k)
        Song::note(p, 0, 90, 30 + k);
    View v(song);
    v.flowAll();
    const TBarNoteObject& b = bar(v, 0, 0);
    ASSERT_EQ(noteCount(b), 41);
    // Highest key first; the 41st note of the column is left unspelled.
    EXPECT_EQ(b[0]->Key, 70);
    EXPECT_EQ(b[0]->Step, 33);
    EXPECT_EQ(b[39]->Key, 31);
    EXPECT_EQ(b[39]->Step, 11);
    EXPECT_EQ(b[40]->Key, 30);
    EXPECT_EQ(b[40]->Step, 30); // its key, never made a staff step
}

TEST(ScoreInterpret, AccordionStaffRecordsRowsAndDirections)
{
    // 74 sounds on the pull; 50 only on the push, which the layout has to
    // choose and store, and which then also holds for the chord column.
    for (const std::uint8_t key : {74, 50}) {
        Song song;
        TPart& p = song.part(2, 1, 1);
        Song::note(p, 0, 90, key);
        TScoreData& l = song.layout();
        TPrintTrackObject& track = *l.PrintTracks()[0];
        track.KeyType = StaffAccordion;
        track.Layout = harmtest::threeRowLayout();
        const TMidiMsg* on = p.NoteList[0]->Messages[0];
        ASSERT_EQ(on->Attributes, nullptr);
        View v(song);
        v.flowAll();
        // Laying out leaves the song as it was; the accordion step writes.
        EXPECT_EQ(on->Attributes, nullptr);
        ASSERT_GT(v.view.PendingAccordionChoices(), 0);
        EXPECT_GT(v.view.RecordAccordionChoices(song.s), 0);
        ASSERT_NE(on->Attributes, nullptr);
        const TNotenAttribut* a = on->Attributes->FindNotenAttribut(0);
        ASSERT_NE(a, nullptr);
        const TAccordionNote chosen = AccordionNote(TrackAccordionLayout(track), key, 0, 0);
        EXPECT_EQ(chosen.Press, key == 50 ? 1 : 0);
        EXPECT_EQ(a->Tab, chosen.Row) << int(key);
        EXPECT_EQ(a->ChgPress, chosen.Press) << int(key);
        EXPECT_EQ(v.view.PendingAccordionChoices(), 0);
        const TNoteItem* drawn = firstNote(bar(v, 0, 0));
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->Key, chosen.Pitch) << int(key);
        // Laid out again, the stored choice stands.
        View again(song);
        again.flowAll();
        EXPECT_EQ(again.view.PendingAccordionChoices(), 0) << int(key);
        EXPECT_EQ(firstNote(bar(again, 0, 0))->Key, chosen.Pitch) << int(key);
    }
}

TEST(ScoreInterpret, LayingOutAgainKeepsOneAccordionChoiceANote)
{
    // Two bars on an accordion staff: 50 only on the push, struck again
    // where it ended, a chord of 50 and 74 that has to agree on one
    // direction, and a note held over the bar line.
    struct Accordion {
        Song song;
        TPart& p = song.part(2, 1, 2);
        Accordion()
        {
            Song::note(p, 0, 96, 50);
            Song::note(p, 96, 192, 50);
            Song::note(p, 192, 288, 50);
            Song::note(p, 192, 288, 74);
            Song::note(p, 288, 480, 62);
            Song::note(p, 480, 768, 50);
            TPrintTrackObject& track = *song.layout().PrintTracks()[0];
            track.KeyType = StaffAccordion;
            track.Layout = harmtest::threeRowLayout();
        }
        // Row and direction each note-on took, in event order.
        std::vector<std::pair<int, int>> stored() const
        {
            std::vector<std::pair<int, int>> v;
            for (int i = 0; i < p.NoteList.Count(); ++i)
                for (int k = 0; k < p.NoteList[i]->Messages.Count(); ++k)
                    if (const TMidiMsg* m = p.NoteList[i]->Messages[k]; m->Status == 144) {
                        const TNotenAttribut* a = m->Attributes ? m->Attributes->FindNotenAttribut(0) : nullptr;
                        v.emplace_back(a ? a->Tab : -1, a ? a->ChgPress : -1);
                    }
            return v;
        }
    };
    Accordion once, often;
    View v1(once.song), v4(often.song);
    v1.flowAll();
    const int pending = v1.view.PendingAccordionChoices();
    ASSERT_GT(pending, 0);
    EXPECT_LE(pending, 6); // never more than the notes
    for (int pass = 1; pass <= 4; ++pass) {
        v4.flowAll();
        EXPECT_EQ(v4.view.PendingAccordionChoices(), pending) << "pass " << pass;
    }
    // The step writes what one pass chose.
    EXPECT_EQ(v4.view.RecordAccordionChoices(often.song.s), v1.view.RecordAccordionChoices(once.song.s));
    EXPECT_EQ(often.stored(), once.stored());
    EXPECT_EQ(v4.view.PendingAccordionChoices(), 0);
}

TEST(ScoreInterpret, LowerStaffStemsAsOneVoiceWhenItsSecondLayerIsEmpty)
{
    // A second (A3 and B3) high on the bass staff: as the only voice its
    // stem goes down and the lower head moves left; under a second voice of
    // the lower staff the stem goes up and the upper head moves right.
    for (bool secondVoice : {false, true}) {
        SCOPED_TRACE(secondVoice);
        Song song;
        TPart& p = song.part(2, 1, 1, 1);
        Song::note(p, 0, 380, 57, 4);
        Song::note(p, 0, 380, 59, 4);
        if (secondVoice)
            Song::note(p, 0, 380, 40, 5);
        TScoreData& l = song.layout();
        l.PrintTracks()[0]->Voices = 1;
        l.PrintTracks()[0]->KeyType = 1;
        View v(song);
        v.flowAll();
        const TBarNoteObject& b = bar(v, 0, 0, 5);
        ASSERT_EQ(noteCount(b), 2) << dumpItems(b);
        const TNoteItem& upper = *b[0];
        const TNoteItem& lower = *b[1];
        ASSERT_EQ(upper.Key, 59);
        EXPECT_EQ(upper.HeadOffset, secondVoice ? 27 : 0);
        EXPECT_EQ(lower.HeadOffset, secondVoice ? 0 : -27);
    }
}

TEST(ScoreInterpret, NotesShownAsSlashesOrHidden)
{
    for (int show : {1, 2}) {
        SCOPED_TRACE(show);
        Song song;
        TPart& p = song.part(2, 1, 1);
        Song::note(p, 0, 90, 60);
        TScoreData& l = song.layout();
        l.Fields.SetSingleRange(0, 1);
        l.PrintTracks()[0]->ShowNoteSymb = static_cast<std::uint8_t>(show);
        View v(song);
        v.flowAll();
        const TBarNoteObject& b = bar(v, 0, 0);
        EXPECT_EQ(noteCount(b), 0) << dumpItems(b);
        int symbols = 0;
        for (const auto& it : b)
            symbols += it->isBarSymbol() ? 1 : 0;
        // Slashes: eight in a 4/4 bar; hidden notes leave a rest.
        EXPECT_EQ(symbols, show == 2 ? 8 : 0) << dumpItems(b);
        EXPECT_EQ(b.Empty(), false);
    }
}

TEST(ScoreInterpret, ARemeasuredTwelveFourBarIsWrittenAsAFreshOne)
{
    // A 12/4 bar whose tenth beat holds sixteenths is edited to eighth
    // triplets there; re-measuring the system must write the triplets as a
    // fresh layout does, not keep the tenth beat's marks from before.
    Song song;
    song.s.TaktArtList->SetMeter(0, MakeMeterStyle(12, 4));
    TPart& p = song.part(2, 1, 1);
    auto quarters = [&] {
        for (int q = 0; q < 12; ++q)
            if (q != 9)
                Song::note(p, q * 96, q * 96 + 90, 67);
    };
    quarters();
    for (int s = 0; s < 4; ++s)
        Song::note(p, 864 + s * 24, 864 + s * 24 + 20, 72);
    song.layout().Fields.SetSingleRange(0, 1);

    View v(song);
    v.view.UsableWidth = 100000;
    TPageLineObject& sys = v.system();
    v.view.FillPageLine(v.canvas, 1, 1, sys, nullptr, 0, true, false);
    ASSERT_EQ(sys.BarCount(), 1);
    const TBarStructObject& marks = *sys.Staffs[0]->Layer(1).Structs[0];
    ASSERT_NE(marks.BeatMarks[9] & bmk::bit(9), 0u); // short values

    p.NoteList.ClearAndFree();
    quarters();
    for (int t = 0; t < 3; ++t)
        Song::note(p, 864 + t * 32, 864 + t * 32 + 30, 72);
    v.view.RemeasureLine(v.canvas, sys);

    View fresh(song);
    fresh.view.UsableWidth = 100000;
    TPageLineObject& again = fresh.system();
    fresh.view.FillPageLine(fresh.canvas, 1, 1, again, nullptr, 0, true, false);
    const TBarStructObject& want = *again.Staffs[0]->Layer(1).Structs[0];
    EXPECT_EQ(want.BeatMarks[9], bmk::bit(10)); // eighth triplets
    for (int b = 0; b < 12; ++b)
        EXPECT_EQ(marks.BeatMarks[b], want.BeatMarks[b]) << "beat " << b;
    EXPECT_EQ(dumpItems(*sys.Staffs[0]->Layer(1).Notes[0]), dumpItems(*again.Staffs[0]->Layer(1).Notes[0]));
}

TEST(ScoreInterpret, AMultiBarRestFoldsFromTheGlobalOrTheTrackList)
{
    // A three-bar rest over bars 2 to 4 of a part with a note in bar 1:
    // 110 at its first bar, 111 at the following ones, written either in
    // the layout's global list or in the print track's own list. A symbol
    // a few ticks after a bar start does not stand at the bar and leaves
    // that bar unfolded.
    struct Case {
        bool Global;
        std::int32_t Offset;
    };
    for (const Case c : {Case{true, 0}, Case{false, 0}, Case{true, 5}, Case{false, 5}}) {
        SCOPED_TRACE(std::string(c.Global ? "global" : "track") + " +" + std::to_string(c.Offset));
        Song song;
        TPart& p = song.part(2, 1, 5);
        Song::note(p, 0, 90, 60);
        song.quarters(p, 5, 4, 64);
        TScoreData& l = song.layout();
        TGraficCollection& symbols = c.Global ? l.GlobalGrafics : l.PrintTracks()[0]->TrackGraficList;
        for (int b = 2; b <= 4; ++b)
            symbols.InsertSymbol(song.bar(b) + c.Offset, 0, 0, b == 2 ? 110 : 111, 0, 0, 0, 0, nullptr);
        View v(song);
        v.view.UsableWidth = 100000;
        v.flowAll();
        ASSERT_EQ(v.systems.size(), 1u);
        const TBarInfoColl& bars = *v.systems[0]->Bars;
        ASSERT_GE(bars.Count(), 5);
        if (c.Offset != 0) {
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(bars[i]->Fold, 0) << i;
                EXPECT_TRUE(bars[i]->GroupEnd) << i;
            }
            ASSERT_GE(bar(v, 0, 1).Count(), 1);
            EXPECT_FALSE(bar(v, 0, 1)[0]->isBarSymbol());
            EXPECT_EQ(noteCount(bar(v, 0, 4)), 4);
            continue;
        }
        EXPECT_EQ(bars[0]->Fold, 0);
        expectThreeBarRest(bars);
        // The bar after the rest is laid out from its notes again.
        EXPECT_EQ(bars[4]->Fold, 0);
        EXPECT_TRUE(bars[4]->GroupEnd);
        EXPECT_EQ(noteCount(bar(v, 0, 4)), 4);
        for (int i : {1, 2, 3}) {
            ASSERT_EQ(bar(v, 0, i).Count(), 1) << i;
            EXPECT_TRUE(bar(v, 0, i)[0]->isBarSymbol()) << i;
            EXPECT_EQ(bar(v, 0, i)[0]->ValueCode, nvn::WholeBarRest) << i;
        }
    }
}

TEST(ScoreInterpret, ARemeasuredBarLeavesAMultiBarRestItNoLongerBelongsTo)
{
    // Bars 2 and 3 fold into one multi-bar rest; the symbol of bar 3 is
    // deleted and the system re-measured: bar 3 shows its quarters again.
    Song song;
    TPart& p = song.part(2, 1, 3);
    song.quarters(p, 3, 4, 64);
    TScoreData& l = song.layout();
    l.Fields.SetSingleRange(0, 3);
    TGraficCollection& symbols = l.PrintTracks()[0]->TrackGraficList;
    symbols.InsertSymbol(song.bar(2), 0, 0, 110, 0, 0, 0, 0, nullptr);
    symbols.InsertSymbol(song.bar(3), 0, 0, 111, 0, 0, 0, 0, nullptr);
    View v(song);
    v.view.UsableWidth = 100000;
    v.flowAll();
    ASSERT_EQ(v.systems.size(), 1u);
    TPageLineObject& s = *v.systems[0];
    const TBarInfoColl& bars = *s.Bars;
    ASSERT_EQ(bars.Count(), 3);
    ASSERT_EQ(bars[2]->Fold, 2);
    ASSERT_FALSE(bars[1]->GroupEnd);

    ASSERT_EQ(symbols.Count(), 2);
    symbols.DeleteAndFree(1);
    v.view.RemeasureLine(v.canvas, s);
    EXPECT_EQ(bars[1]->Fold, 1);
    EXPECT_TRUE(bars[1]->GroupEnd);
    EXPECT_EQ(bars[2]->Fold, 0);
    EXPECT_EQ(bars[2]->GroupHead, nullptr);
    EXPECT_EQ(noteCount(bar(v, 0, 2)), 4);
    EXPECT_EQ(bars[2]->Columns.Count(), 4);
}

TEST(ScoreInterpret, RebindingDropsTheAccordionChoicesOfTheOldSong)
{
    // 50 sounds only on the push: laying it out leaves a choice to record.
    Song song;
    TPart& p = song.part(2, 1, 1);
    Song::note(p, 0, 90, 50);
    TScoreData& l = song.layout();
    TPrintTrackObject& track = *l.PrintTracks()[0];
    track.KeyType = StaffAccordion;
    track.Layout = harmtest::threeRowLayout();
    View v(song);
    v.flowAll();
    const int pending = v.view.PendingAccordionChoices();
    ASSERT_GT(pending, 0);
    // Bound again to the same song and score, the choices still stand.
    v.view.BindSong(song.s, l, svk::Page, 0);
    EXPECT_EQ(v.view.PendingAccordionChoices(), pending);
    // Bound to another song, they are gone and nothing is written into it.
    Song other;
    TPart& q = other.part(2, 1, 1);
    Song::note(q, 0, 90, 50);
    v.view.BindSong(other.s, other.layout(), svk::Page, 0);
    EXPECT_EQ(v.view.PendingAccordionChoices(), 0);
    EXPECT_EQ(v.view.RecordAccordionChoices(other.s), 0);
    EXPECT_EQ(q.NoteList[0]->Messages[0]->Attributes, nullptr);
}

} // namespace test_score_interpret
} // namespace
