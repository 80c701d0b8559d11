/*
 * Builds score layouts in memory and checks their starting values, the note size by number of
 * tracks, lookups, tick scaling and the settings carried in meta texts. Each layout comes from a
 * score type and print infos, and addTracks fills it with single-staff tracks numbered from 1.
 * MainSettings is shared by the whole program and exists here only within a SettingsScope, so
 * layouts made earlier show the built-in defaults and those made inside take the stored values.
 * For the meta texts, one layout writes its settings and a second one reads them back.
 */
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "layout/u_HelpLines.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_MarkedList.h"
#include "layout/u_ScoreLayouts.h"
#include "layout/u_ScoreData.h"
#include "model/u_TrackHeader.h"

namespace {
namespace test_ScoreData {

namespace {
// Sets up MainSettings for its own lifetime and clears it at the end, also when a failed ASSERT
// leaves the test early, so no setting reaches the next test. Scopes must not be nested, since the
// inner one would clear the settings for both.
struct SettingsScope {
    SettingsScope() { MainSettings = std::make_unique<TConfigFile>("test.cfd", 998); }
    ~SettingsScope() { MainSettings.reset(); }
};

// Track numbers run one ahead of positions: the track at position 0 has number 1. The lookups
// below depend on this difference.
void addTracks(TScoreData& l, int n)
{
    for (int i = 0; i < n; ++i) {
        TTrackHeader h(static_cast<std::uint8_t>(i + 1));
        l.PrintTracks().Add(TPrintTrackObject::Create(&h, 90, 140, 145, 132, 79, 0));
    }
}

std::unique_ptr<TMetaStrCounter> meta(const std::string& text)
{
    auto e = std::make_unique<TMetaStrCounter>(0);
    e->Type = 1;
    e->SetText(text);
    return e;
}
} // namespace

TEST(ScoreData, CreateWithTheDefaults)
{
    TPrintInfos infos;
    infos.NoteSize = 1.7;
    TScoreData l(5, infos);
    EXPECT_EQ(l.ScoreType, 5);
    EXPECT_EQ(l.PrintSection->Name, "Main");
    EXPECT_TRUE(l.PrintTracks().Empty());
    EXPECT_EQ(l.PrintSection->NotSize, 1.7);
    EXPECT_EQ(l.LM, 256);
    EXPECT_EQ(l.Layout, 1);
    EXPECT_EQ(l.PWith, 4960);
    EXPECT_EQ(l.PHeight, 7016);
    EXPECT_EQ(l.PrintSection->Ti1, "Noname");
    EXPECT_EQ(l.PrintSection->TeL2, "Tempo:");
    EXPECT_EQ(l.PrintSection->NoteBest, 1);
    EXPECT_EQ(l.PrintSection->NoteMin, 2);
    EXPECT_TRUE(l.PrintSection->NEasy);
    EXPECT_FALSE(l.PrintSection->NEasy_P4O);
    EXPECT_EQ(l.Zoom, 2);
    EXPECT_TRUE(l.CenterOnOpen);
    // A new layout is not yet the default page: this call moves the left margin from 256 to 236
    // and Zoom from 2 to 0.
    l.SetDefaultPage();
    EXPECT_EQ(l.TM, 354);
    EXPECT_EQ(l.LM, 236);
    EXPECT_EQ(l.Zoom, 0);

    SettingsScope settings;
    // The values have to be in place before the next layout is built, because its constructor
    // takes them over. They are not copied as they stand: 1, 4 and 9 go in, while Layout, NoteBest
    // and NumTyp come out as 0, 3 and 3.
    MainSettings->SetInteger(1614, 1);
    MainSettings->SetInteger(4000, 4);
    MainSettings->SetInteger(1643, 9);
    MainSettings->SetString(SettingLanguage, "e");
    TScoreData m(5, infos);
    EXPECT_EQ(m.Layout, 0);
    EXPECT_EQ(m.PrintSection->NoteBest, 3);
    EXPECT_EQ(m.PrintSection->NumTyp, 3);
    EXPECT_EQ(m.PrintSection->PageString, "Page");
    EXPECT_EQ(m.PrintSection->C.FontName, "Orv5a Chords");
    EXPECT_EQ(m.PrintSection->C.High, 42);
    EXPECT_EQ(m.PrintSection->MT.High, 168);
    EXPECT_TRUE(m.PrintSection->SLIsSetArray[0]);
    EXPECT_FALSE(m.PrintSection->SLIsSetArray[1]);
}

TEST(ScoreData, NoteScaleByTrackCount)
{
    // The counts stand at the edges of the steps: 1 to 2 tracks give 2.4, 3 to 5 give 1.8, 6 to 8
    // give 1.4, 9 to 14 give 1.0, and from 15 on 0.8. A layout without tracks gets 1.0, not the
    // largest size.
    const std::pair<int, double> cases[] = {{0, 1.0}, {1, 2.4}, {2, 2.4}, {3, 1.8}, {5, 1.8}, {6, 1.4},
                                            {8, 1.4}, {9, 1.0}, {14, 1.0}, {15, 0.8}};
    for (const auto& [n, size] : cases) {
        TScoreData l(5, TPrintInfos());
        addTracks(l, n);
        l.SetNoteScale();
        EXPECT_EQ(l.PrintSection->NotSize, size) << n;
    }
}

TEST(ScoreData, PrintTrackLookupsAndTicks)
{
    TScoreData l(5, TPrintInfos());
    addTracks(l, 3);
    l.PrintTracks()[1]->TrackTitle = "Alto";
    EXPECT_EQ(l.GetPrintTrackName(1), "Alto");
    EXPECT_EQ(l.GetPrintTrackName(3), "");
    EXPECT_EQ(l.GetPrintTrackName(-1), "");
    EXPECT_EQ(l.GetPrintTrackNumber(2), 3);
    EXPECT_EQ(l.GetPrintTrackNumber(-1), -1);
    // Goes from number to position, the reverse of GetPrintTrackNumber: number 2 stands at
    // position 1. A miss gives -1 here and an empty string for names.
    EXPECT_EQ(l.FindPrintTrack(2), 1);
    EXPECT_EQ(l.FindPrintTrack(9), -1);
    l.GlobalGrafics.InsertSymbol(100, 0, 0, 65, 0, 10, 0, 0, nullptr);
    l.PrintTracks()[0]->FreeTrackTextList.AddText(50, 0, 0, "t");
    l.ScaleTicks(2);
    EXPECT_EQ(l.GlobalGrafics[0]->Tick, 200);
    EXPECT_EQ(l.PrintTracks()[0]->FreeTrackTextList[0]->Tick, 100);
}

TEST(ScoreData, TrackViewMetaTexts)
{
    TScoreData l(5, TPrintInfos());
    addTracks(l, 2);
    l.PrintSection->SwingOn = true;
    l.PrintSection->NoteBest = 3;
    l.PrintSection->NDouble = true;
    TMetaStrCounterColl m;
    l.WriteTrackViewMeta(m);
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(m[0]->GetText().substr(0, 4), "$VS:");
    // Every number is followed by a comma, the last one too, and the reader hands back exactly the
    // part behind the tag.
    EXPECT_EQ(m[1]->GetText(), "$TS:1,2,");

    TScoreData r(5, TPrintInfos());
    std::string list;
    EXPECT_FALSE(r.ReadTrackViewMeta(m, list));
    EXPECT_EQ(list, "1,2,");
    EXPECT_TRUE(r.PrintSection->SwingOn);
    EXPECT_EQ(r.PrintSection->NoteBest, 3);
    EXPECT_TRUE(r.PrintSection->NDouble);
    EXPECT_EQ(r.PrintSection->NEasy, l.PrintSection->NEasy);

    // A "$VS:" text shorter than 32 characters changes nothing.
    TMetaStrCounterColl shortVs;
    // 12 characters and 19 more make 31, one short of the limit. SwingOn stays off.
    shortVs.Add(meta("$VS:t,1,4,1," + std::string(19, 't')));
    TScoreData s(5, TPrintInfos());
    list.clear();
    EXPECT_TRUE(s.ReadTrackViewMeta(shortVs, list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(s.PrintSection->SwingOn);
}

TEST(ScoreData, NoPresetAndMarks)
{
    TScoreData l(5, TPrintInfos());
    std::string name = "kept";
    EXPECT_FALSE(LoadScoreLayout(0, l, name));
    EXPECT_EQ(name, "kept");

    TMarkedList marks;
    TFreeDrawMainObject a(0, 0, 10, 10, ""), b(20, 0, 10, 10, "");
    // The marks point at two locals of this test, so UnmarkAll may only drop the marks and must
    // not free the objects.
    marks.ToggleFreeObject(0, false, &a);
    marks.ToggleFreeObject(0, false, &b);
    EXPECT_EQ(marks.Count(), 2);
    marks.UnmarkAll();
    EXPECT_TRUE(marks.Empty());
    EXPECT_EQ(THelpLineLibrary().Count(), 0);
}

} // namespace test_ScoreData
} // namespace
