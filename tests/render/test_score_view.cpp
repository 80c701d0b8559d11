// The notation view's own state: its name, binding, the key tables of the
// staffs, the running accidentals and chord columns of a line, clearing a
// system and preparing the layout per view kind.

#include <numeric>

#include "Zor_Lib/zor_checked.h"
#include "model/u_Tonart.h"
#include "tests/render/score_view_fixture.h"

namespace {
namespace test_score_view {

using namespace viewtest;

namespace {

// Sharps and flats of the table in one octave (steps C D E F G A B).
std::string octave(const TStaffStepTable& t, int o)
{
    // Each table entry indexes "-#b=": 0 prints as '-', 1 as '#', 2 as 'b' and 3 as '='. An octave
    // is seven consecutive entries starting at C, so octave 2 covers entries 14 to 20.
    std::string s;
    for (int i = 0; i < 7; ++i)
        s += "-#b="[t[static_cast<std::size_t>(o * 7 + i)]];
    return s;
}

// Overrides nothing, so a call through the base reference shows that a derived view reports the
// inherited name.
class Descendant : public TScoreBase {};

} // namespace

TEST(ScoreView, NameOfEveryView)
{
    TScoreBase base;
    Descendant d;
    TScoreBase& asBase = d;
    EXPECT_EQ(base.GetViewName(), "NotionsWindow");
    EXPECT_EQ(asBase.GetViewName(), "NotionsWindow");
    EXPECT_EQ(base.GetScoreData(), nullptr);
    EXPECT_EQ(base.SmallestValue, 2);
    EXPECT_EQ(base.PreferredValue, 1);
    EXPECT_DOUBLE_EQ(base.TextZoom, 2.0);
}

TEST(ScoreView, BindingCopiesTheSectionForPageLineAndStrip)
{
    Song song;
    song.part(2, 1, 2);
    TScoreData& l = song.layout();
    // Each value set here differs from what an unbound view holds, or a missing copy would go
    // unnoticed: NoteMin 3 stands against the view's default of 2.
    l.PrintSection->SwingOn = true;
    l.PrintSection->NoteMin = 3;
    l.PrintSection->NoteBest = 2;
    l.PrintSection->Auft = true;
    l.PrintSection->Schluss = true;
    for (std::uint8_t kind : {svk::Page, svk::Line, svk::Strip, svk::Band}) {
        SCOPED_TRACE(int(kind));
        TScoreBase v;
        v.BindSong(song.s, l, kind, 3);
        EXPECT_EQ(v.GetScoreData(), &l);
        EXPECT_EQ(v.ScoreNumber, 3);
        EXPECT_EQ(v.PrintedBarCount, l.Fields.GetPrintedBarCount());
        EXPECT_EQ(v.LinearLayout, kind == svk::Band || kind == svk::Strip);
        // The band view takes nothing from the section: it stays at smallest value 2, a sixteenth,
        // where the other kinds get 3, a thirty-second.
        const bool copies = kind != svk::Band;
        EXPECT_EQ(v.Swing, copies);
        EXPECT_EQ(v.SmallestValue, copies ? 3 : 2);
        EXPECT_EQ(v.SmallestValueTicks(), copies ? TickerRes.ThirtySecond : TickerRes.Sixteenth);
        EXPECT_EQ(v.Pickup, copies);
        EXPECT_EQ(v.ShortFinalBar, copies);
        EXPECT_EQ(v.HeaderRoom != 0, kind == svk::Line);
    }
}

TEST(ScoreView, KeyTablesOfEveryKeyCode)
{
    Song song;
    song.part(2, 1, 1);
    View v(song);
    // Key code -> the accidentals of one octave, C D E F G A B.
    const char* want[16] = {"-------", "#######", "-bb-bbb", "#--#---", "--b--bb", "##-##--", "------b", "######-",
                            "bbb-bbb", "---#---", "-bb--bb", "#--##--", "--b---b", "##-###-", "##-###-", "bbbbbbb"};
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        TStaffStepTable& t = v.view.KeyTable(0);
        v.view.SetTrackKeySignature(t, 0, k);
        // The signature repeats in all ten octaves, entries 0 to 69, so a note finds its
        // accidental at its own step without folding it into one octave.
        for (int o = 0; o < 10; ++o)
            EXPECT_EQ(octave(t, o), want[k]);
        // Setting the signature also loads the running accidentals, so the first bar starts from
        // the key.
        EXPECT_EQ(v.view.RunningAccidentals(0), t);
    }
}

TEST(ScoreView, StaffsWithoutKeySignatureKeepAnAllZeroTable)
{
    struct Case {
        std::uint8_t Kind;
        bool NoSign;
    };
    // Key types 8, 11 and 12 suppress the signature by themselves; the last case has an ordinary
    // key type and relies on NoSign alone.
    for (const Case c : {Case{8, false}, Case{11, false}, Case{12, false}, Case{0, true}}) {
        SCOPED_TRACE(int(c.Kind));
        Song song;
        song.part(2, 1, 1);
        View v(song);
        v.layout.PrintTracks()[0]->KeyType = c.Kind;
        v.layout.PrintTracks()[0]->NoSign = c.NoSign;
        TStaffStepTable& t = v.view.KeyTable(0);
        // Code 7 would put six sharps into each octave, so a signature that slipped through makes
        // the sum below non-zero.
        v.view.SetTrackKeySignature(t, 0, 7);
        EXPECT_EQ(std::accumulate(t.begin(), t.end(), 0), 0);
        EXPECT_EQ(v.view.RunningAccidentals(0), t);
    }
}

TEST(ScoreView, TablesForEveryStaffALayoutCanHold)
{
    // No song is bound: the tables exist from construction on.
    TScoreBase v;
    // 64 print tracks: the 58th staff and the 64th have tables.
    EXPECT_NO_THROW((void)v.KeyTable(57));
    EXPECT_NO_THROW((void)v.RunningAccidentals(63));
    EXPECT_THROW((void)v.KeyTable(64), zor::ZorError);
    // There is one chord column record more than there are staff tables: index 64 is valid here
    // but already throws for KeyTable.
    EXPECT_NO_THROW((void)v.ChordColumnRecord(64));
    EXPECT_THROW((void)v.ChordColumnRecord(65), zor::ZorError);
    EXPECT_THROW((void)v.RunningAccidentals(-1), zor::ZorError);
}

TEST(ScoreView, ResetLineStateRestoresRunningAccidentalsAndColumns)
{
    Song song;
    song.part(2, 1, 1);
    song.part(3, 1, 1);
    View v(song);
    ASSERT_EQ(v.layout.PrintTracks().Count(), 2);
    v.view.SetTrackKeySignature(v.view.KeyTable(1), 1, 9);
    // A sharp set in the last bar of a page.
    v.view.RunningAccidentals(1)[30] = acc::Sharp;
    // Staff 0 never had a signature set, so its natural must give way to a plain table, while
    // staff 1 must return to its key.
    v.view.RunningAccidentals(0)[2] = acc::Natural;
    TNoteItem item(60, 0, 0, 0, 8, 1, 0, 0);
    // First, middle and last record, so a reset that stops short of the end is caught.
    for (int s : {0, 40, 64}) {
        v.view.ChordColumnRecord(s).Add(&item);
        v.view.ChordColumnRecord(s).Keys[0] = 60;
    }
    v.view.ResetLineState();
    EXPECT_EQ(v.view.RunningAccidentals(1), v.view.KeyTable(1));
    EXPECT_EQ(v.view.RunningAccidentals(0), v.view.KeyTable(0));
    EXPECT_EQ(v.view.RunningAccidentals(1)[3], acc::Sharp); // F sharp of G major
    for (int s : {0, 40, 64}) {
        EXPECT_EQ(v.view.ChordColumnRecord(s).Count, 0);
        // 255 marks an unused key slot; clearing Count alone would leave the old key 60 behind.
        EXPECT_EQ(v.view.ChordColumnRecord(s).Keys[0], 255);
    }
}

TEST(ScoreView, ClearLineOfEmptyAndFilledSystems)
{
    Song song;
    TPart& p = song.part(2, 1, 2);
    Song::note(p, 0, 90, 60);
    View v(song);
    // A null system is accepted and ignored.
    v.view.ClearLine(nullptr);
    TPageLineObject& never = v.system();
    // A system without a bar list must stay without one: clearing does not create it.
    never.Bars.reset();
    v.view.ClearLine(&never);
    EXPECT_EQ(never.Bars, nullptr);

    TPageLineObject& s = v.system();
    v.view.FillPageLine(v.canvas, 1, 2, s, nullptr, 0, false, false);
    ASSERT_EQ(s.BarCount(), 2);
    // Notes holds one entry per bar, so the second bar counts although no note was put into it.
    ASSERT_EQ(s.Staffs[0]->Layer(1).Notes.Count(), 2);
    v.view.ClearLine(&s);
    EXPECT_EQ(s.BarCount(), 0);
    EXPECT_EQ(s.Staffs[0]->Layer(1).Notes.Count(), 0);
    EXPECT_EQ(s.Staffs[0]->Layer(1).Structs.Count(), 0);
}

TEST(ScoreView, PrepareLayoutByViewKind)
{
    Song song;
    song.part(2, 1, 1);
    song.part(3, 1, 1, 1);
    TScoreData& l = song.layout();
    for (std::uint8_t kind : {svk::Band, svk::Page, svk::Strip, svk::Line}) {
        SCOPED_TRACE(int(kind));
        TScoreBase v;
        // All kinds share one layout, so whatever a pass leaves in it, such as the strip's Top, is
        // still there for the next.
        v.BindSong(song.s, l, kind, 0);
        v.UsableWidth = 1234;
        v.StripTrack = 2;
        v.PrepareLayout();
        const bool pageWidth = kind == svk::Band || kind == svk::Page;
        // Band and page views derive the width from the paper less both margins; strip and line
        // views keep the width they were given.
        EXPECT_EQ(v.UsableWidth, pageWidth ? l.PWith - l.LM - l.RM : 1234);
        // The strip of a one-staff track starts 80 lower.
        EXPECT_EQ(l.PrintTracks()[0]->Top, kind == svk::Strip ? 80 : 0);
        v.StripTrack = 3;
        v.PrepareLayout();
        // Top is set anew on each call, not added to: the strip's 80 from the call before goes
        // back to 0.
        EXPECT_EQ(l.PrintTracks()[0]->Top, 0);
    }
}

TEST(ScoreView, WithoutKeyMapEveryBarIsInTheDefaultKey)
{
    Song song;
    TPart& p = song.part(2, 1, 2);
    Song::note(p, 0, 90, 66); // F sharp
    Song::note(p, song.bar(2), song.bar(2) + 90, 66);
    View v(song);
    // Must come before flowAll, which reads the keys while it lays out the bars.
    v.view.KeyMap = nullptr;
    v.flowAll();
    const TBarNoteObject& b1 = *v.systems[0]->Staffs[0]->Layer(1).Notes[0];
    const TBarNoteObject& b2 = *v.systems[0]->Staffs[0]->Layer(1).Notes[1];
    EXPECT_EQ(b1[0]->Spare, 1); // a sharp in C major
    // The sharp of bar 1 lapses at the bar line. If the running accidentals were carried over, the
    // second F sharp would need no sign.
    EXPECT_EQ(b2[0]->Spare, 1); // and again in the next bar
    EXPECT_EQ(v.view.KeyTable(0), TStaffStepTable{});
}

} // namespace test_score_view
} // namespace
