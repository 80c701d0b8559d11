/*
 * Builds small layout templates, applies them to fresh songs with ApplyToSong and checks what
 * arrives in the tracks, parts, controllers and score layout. makeLib supplies the devices a
 * template may name, makeTemplate the tracks, and controllersAtStart reads back what was written
 * at tick 0. Template track 1 lands on song track 7, so the checks below start there. Settings,
 * accordion library, note maps and tick resolution are global: a test sets them before
 * ApplyToSong, and the fixture clears them afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "accordion/zor_Harmonica.h"
#include "song/u_LayoutTemplate.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "model/u_InstrLib.h"
#include "model/u_NotenMap.h"
#include "model/u_Instrument.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_LayoutTemplate {

namespace {

// An empty settings store for the test.
struct TemplateTest : ::testing::Test {
    // ApplyToSong reads settings and also writes missing ones back, so each test needs a store of
    // its own; otherwise one test's values would show up in the next.
    void SetUp() override { MainSettings = std::make_unique<TConfigFile>("test.cfd", 998); }
    void TearDown() override
    {
        MainSettings.reset();
        HarmonicaLibrary.reset();
        FreeProgramNoteMaps();
        // Applying a template sets this global table to the template's resolution. Without the
        // reset, the test that uses 480 would leave 480 behind for whatever runs after it.
        TickerRes.SetResolution(96);
    }
};

// "Synth" (the standard controllers) with an instrument family "Keys"
// (Grand, Organ) and a drum family "Kit" (Kick); "Bare" without controllers,
// "Odd" with its pan on controller 11 and its reverb on 94.
std::unique_ptr<TInstrLib> makeLib()
{
    // The lambda captures the library by reference, and the devices end up owned by it, so the
    // pointers it returns may only be used while the library lives.
    auto lib = std::make_unique<TInstrLib>("lib.lbr", 3);
    auto add = [&](const std::string& name, bool noDefaults) {
        auto d = std::make_unique<TOutDevice>(name, 0, devtype::GeneralMidi, noDefaults);
        d->AddFamily("Keys", 1, famkind::Instruments).Family->AddEntry("Grand");
        d->GetNthFamilyOfKind(0, famkind::Instruments)->AddEntry("Organ");
        d->AddFamily("Kit", 1, famkind::Drums).Family->AddEntry("Kick");
        // The plain pointer is taken before ownership moves away, because d is null after the move
        // and the caller may still want to change the device.
        TOutDevice* raw = d.get();
        std::unique_ptr<TDevice> dev = std::move(d);
        EXPECT_GT(lib->AddDevice(dev), 0);
        return raw;
    };
    add("Synth", false);
    add("Bare", true);
    TOutDevice* odd = add("Odd", false);
    // The cast is unchecked. It relies on Odd having been built with the standard controllers
    // (noDefaults false), so that both names are found there.
    static_cast<TController*>(odd->FindController(famkind::Controllers, "PanPot").Entry)->CtrlNr = 11;
    static_cast<TController*>(odd->FindController(famkind::Controllers, "Reverb Depth").Entry)->CtrlNr = 94;
    return lib;
}

// A template of n tracks on the device's grand piano.
std::unique_ptr<TLayout> makeTemplate(int n, const std::string& device = "Synth")
{
    // A new template already holds one default track, so the list is emptied first; otherwise n =
    // 3 would give four tracks.
    auto t = std::make_unique<TLayout>("/songs/templates", "Band.lot");
    t->Tracks.ClearAndFree();
    for (int i = 0; i < n; ++i) {
        // The number, counted from 1, yields the defaults: track 1 is named "Instrument 1" and
        // gets channel 0, track 2 channel 1.
        auto tr = std::make_unique<TLayoutTrackObject>(i + 1);
        tr->Instrument = std::make_unique<TInstrDef>(device, "Keys", "Grand");
        // Grouping is switched off so that staffs stand alone unless a test joins them itself.
        tr->GroupWithNext = false;
        t->Tracks.Add(std::move(tr));
    }
    return t;
}

// The controller messages at tick 0 of the track's first part: (number, value).
std::vector<std::pair<int, int>> controllersAtStart(const TTapeSong& song, int track)
{
    std::vector<std::pair<int, int>> out;
    // A missing part and a part without controllers both give an empty list, so a test that
    // expects an empty list must check the part count separately.
    const TPart* part = song.GetPart(track, 0);
    if (!part)
        return out;
    // The mask drops the channel from the status byte: 0xB9 on the drum channel counts just like
    // 0xB0.
    for (const auto& counter : part->NoteList)
        if (counter->Tick == 0)
            for (const auto& m : counter->Messages)
                if ((m.Status & 0xF0) == 0xB0)
                    out.emplace_back(m.Data1, m.Data2);
    // Sorting by number, then value, makes the comparison independent of the order in which the
    // controllers were written.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST_F(TemplateTest, AResetTemplate)
{
    TLayout t("/songs/templates", "Band.lot");
    EXPECT_EQ(t.Path, "/songs/templates/Band.lot");   // the platform's separator
    EXPECT_EQ(t.TemplateName, "Band.lot");
    EXPECT_EQ(t.Title, "Titel");
    // Has to hold before Tracks[0] is read, hence ASSERT rather than EXPECT.
    ASSERT_EQ(t.Tracks.Count(), 1);
    EXPECT_EQ(t.Tracks[0]->Name, "Instrument 0");
    EXPECT_EQ(t.Tracks[0]->Instrument->FamilyName, "Piano");
    EXPECT_EQ(t.Tracks[0]->Instrument->InstrName, "acoustic Grand Piano");
    EXPECT_EQ(t.Tracks[0]->Channel, 0);
    EXPECT_FALSE(t.Tracks[0]->ShowChords);   // setting 1671, default off
    EXPECT_EQ(t.MeterNumerator, 4);
    EXPECT_EQ(t.MeterDenominator, 4);
    EXPECT_EQ(t.Tempo, 120);
    EXPECT_EQ(t.Bars, 32);
    EXPECT_EQ(t.Resolution, 96);
    EXPECT_EQ(t.Scale, 104);
    EXPECT_EQ(t.LeftMargin, 256);
    EXPECT_EQ(t.HeaderDist, 590);
    EXPECT_EQ(t.FontName, "Times New Roman");

    // Number 3 gives channel 2, one less than the number. Number 20 would give 19, past the last
    // MIDI channel 15, and channel 0 is expected instead.
    TLayoutTrackObject fresh(3), named(20, "Bass");
    EXPECT_EQ(fresh.Name, "Instrument 3");
    EXPECT_EQ(fresh.Channel, 2);
    EXPECT_FALSE(fresh.ShowChords);
    EXPECT_EQ(named.Name, "Bass");
    EXPECT_EQ(named.Channel, 0);
    EXPECT_TRUE(TLayoutTrackObject(1).ShowKaraoke);
}

TEST_F(TemplateTest, TracksFromSevenOnWithTheirPartsAndStaffs)
{
    // This setting is the top distance of the first staff; the others are expected at 90 - 20 =
    // 70.
    MainSettings->SetInteger(1630, 90);
    MainSettings->SetBoolean(1640, true);   // staff names on the first page
    auto lib = makeLib();
    auto t = makeTemplate(3);
    t->Tracks[0]->GroupWithNext = true;
    t->Tracks[1]->Transpose = 2;
    t->Tracks[2]->NormalNotes = false;
    t->Resolution = 480;
    t->MeterNumerator = 3;
    t->BeatGrouping = 2;
    t->Tempo = 90;
    t->Key = 3;
    t->Bars = 10;
    TTapeSong song("new");
    t->ApplyToSong(song, *lib);

    EXPECT_EQ(song.ppQTickerRes, 480);
    EXPECT_EQ(TickerRes.Ppq, 480);   // the tick table follows
    EXPECT_EQ(song.TaktArtList->Count(), 1);
    EXPECT_EQ((*song.TaktArtList)[0]->FieldStyle, MakeMeterStyle(3, 4));
    EXPECT_EQ((*song.TaktArtList)[0]->Aufteilung, 2);
    EXPECT_EQ((*song.TaktArtList)[0]->LastNum, 1999);
    EXPECT_EQ(song.GetTempoAt(0), 90);
    EXPECT_EQ(song.TuneList.GetFirstKey(), 3);
    // Tracks 6 and 10 frame the range: three template tracks fill 7 to 9 and leave their
    // neighbours without parts.
    EXPECT_TRUE(song.Track(6).Parts.Empty());
    for (int n = 7; n <= 9; ++n) {
        const TTrackHeader& tr = song.Track(n);
        EXPECT_EQ(tr.Name, "Instrument " + std::to_string(n - 6));
        ASSERT_EQ(tr.Parts.Count(), 1) << n;
        EXPECT_EQ(tr.Parts[0]->Name, "A");
        EXPECT_EQ(tr.Parts[0]->StartTick, 0);
        // The end tick is inclusive. Ten bars of three quarters at 480 ticks are 14400 ticks, so
        // the part ends at 14399.
        EXPECT_EQ(tr.Parts[0]->EndTick, 10 * 3 * 480 - 1);
        EXPECT_EQ(tr.Type, 2);
        EXPECT_EQ(tr.Volume, 100);
        EXPECT_EQ(tr.Instrument->InstrName, "Grand");
    }
    EXPECT_EQ(song.Track(8).Channel, 1);
    EXPECT_TRUE(song.Track(10).Parts.Empty());

    TScoreData* layout = song.GetScoreData(0);
    ASSERT_NE(layout, nullptr);
    TPrintTrackList& staffs = layout->PrintTracks();
    ASSERT_EQ(staffs.Count(), 3);
    EXPECT_EQ(staffs[0]->TrackNr, 7);
    EXPECT_EQ(staffs[0]->DistTop, 90);
    EXPECT_EQ(staffs[1]->DistTop, 70);   // 20 lower than the setting
    EXPECT_EQ(staffs[2]->DistTop, 70);
    // One GroupWithNext on the first template track shows on both sides of the join: ToNext on the
    // upper staff and FromLast on the lower one. The third staff stays outside the group.
    EXPECT_TRUE(staffs[0]->ToNext);
    EXPECT_EQ(staffs[0]->DistBottom, 140);
    EXPECT_TRUE(staffs[1]->FromLast);
    EXPECT_FALSE(staffs[2]->FromLast);
    // The staff carries the template's transposition with the sign turned: 2 becomes -2.
    EXPECT_EQ(staffs[1]->Transpose, -2);
    // NormalNotes and SmallNote are opposites, so false in the template means true on the staff.
    EXPECT_TRUE(staffs[2]->SmallNote);
    EXPECT_FALSE(staffs[0]->SmallNote);
    EXPECT_TRUE(staffs[0]->GlobSymb);
    EXPECT_FALSE(staffs[0]->Volten);
    // A distance the store lacked: the staff keeps its own, the store takes it.
    ASSERT_NE(MainSettings->FindItem(1632, cfk::Integer), nullptr);
    // The item's presence is asserted first, so the fallback -1 can't be mistaken for a stored
    // value.
    EXPECT_EQ(MainSettings->GetInteger(1632, -1), staffs[0]->DistSplit);
    EXPECT_TRUE(layout->PrintSection->TFirstPage);   // more than one staff: left on
}

TEST_F(TemplateTest, DrumStaffsAndControllers)
{
    auto lib = makeLib();
    auto t = makeTemplate(4);
    t->Tracks[0]->StaffKind = 8;   // melodic instrument on a drum staff, no map there
    t->Tracks[1]->Instrument = std::make_unique<TInstrDef>("Synth", "Kit", "Kick");
    t->Tracks[2]->Instrument = std::make_unique<TInstrDef>("Bare", "Keys", "Grand");
    // Pan and reverb differ from the defaults 64 and 0, which shows that the template's own values
    // are sent even to a device without controllers.
    t->Tracks[2]->Pan = 30;
    t->Tracks[2]->Reverb = 40;
    t->Tracks[3]->Instrument = std::make_unique<TInstrDef>("Odd", "Keys", "Grand");
    TTapeSong song("new");
    t->ApplyToSong(song, *lib);

    const TTrackHeader& drums = song.Track(7);
    // With no map loaded, the drum staff replaces the melodic Grand by a drum sound, and the track
    // becomes type 1.
    EXPECT_EQ(drums.Instrument->FamilyName, "GM Drumset");
    EXPECT_EQ(drums.Instrument->InstrName, "Side Stick");
    EXPECT_EQ(drums.Type, 1);
    const TTrackHeader& kit = song.Track(8);
    EXPECT_EQ(kit.Instrument->InstrName, "Kick");   // a drum sound keeps its sound
    EXPECT_EQ(kit.Type, 1);
    EXPECT_EQ(kit.Channel, 9);   // the first channel the device allows for drums
    EXPECT_EQ(song.Track(9).Type, 2);

    EXPECT_EQ(controllersAtStart(song, 8), (std::vector<std::pair<int, int>>{{10, 64}, {91, 0}}));
    // A device without a "PanPot" controller: 10 and 91.
    EXPECT_EQ(controllersAtStart(song, 9), (std::vector<std::pair<int, int>>{{10, 30}, {91, 40}}));
    // The controller numbers come from the device: Odd has its pan on 11 and its reverb on 94, so
    // the usual 10 and 91 must not appear.
    EXPECT_EQ(controllersAtStart(song, 10), (std::vector<std::pair<int, int>>{{11, 64}, {94, 0}}));
}

TEST_F(TemplateTest, DrumStaffsTakeTheirNoteMap)
{
    // Map 0 a drum map, map 1 a note map of three lines.
    TempFolder tmp;
    // The order of the sections fixes the map index used below: [Kit] becomes 0 and [Melodic]
    // becomes 1.
    writeText(tmp.file("MidiMap.ini"), "[Kit]\r\ntype=ColorDrum\r\nnLines=5\r\n36=80,0,0,0,Kick,0\r\n[]\r\n"
                                       "[Melodic]\r\ntype=ColorNote\r\nnLines=3\r\n60=80,0,0,0,C,0\r\n[]\r\n");
    LoadMidiMapFile(tmp.file("MidiMap.ini"));
    // The list is global and freed in TearDown, so this pointer is good only within the test.
    const TNotenMapList* maps = ProgramNoteMaps();
    ASSERT_NE(maps, nullptr);
    ASSERT_EQ(maps->Count(), 2);
    ASSERT_EQ(maps->GetKind(1), MapKindColorNote);

    auto lib = makeLib();
    auto t = makeTemplate(3);
    for (int i = 0; i < 3; ++i)
        t->Tracks[i]->StaffKind = 8;
    t->Tracks[0]->MapIndex = 1;   // a map of another kind than 1: the sound stays
    t->Tracks[1]->MapIndex = 7;   // no map there: counts as kind 1
    t->Tracks[2]->MapIndex = 0;
    TTapeSong song("new");
    t->ApplyToSong(song, *lib);

    // Both tracks have a loaded map, so they keep Grand, yet their type is 1 because the staff is
    // a drum staff.
    for (int n : {7, 9}) {
        EXPECT_EQ(song.Track(n).Instrument->InstrName, "Grand") << n;
        EXPECT_EQ(song.Track(n).Type, 1) << n;
    }
    EXPECT_EQ(song.Track(7).MapNr, 1);
    EXPECT_EQ(song.Track(8).Instrument->FamilyName, "GM Drumset");
    EXPECT_EQ(song.Track(8).Instrument->InstrName, "Side Stick");
    EXPECT_EQ(song.Track(8).Type, 1);

    TPrintTrackList& staffs = song.GetScoreData(0)->PrintTracks();
    ASSERT_EQ(staffs.Count(), 3);
    EXPECT_EQ(staffs[0]->MapIndex, 1);
    ASSERT_TRUE(staffs[0]->NoteMap);
    // The staff must own its map: a shared pointer into the global list would dangle once
    // FreeProgramNoteMaps has run.
    EXPECT_NE(staffs[0]->NoteMap.get(), maps->Get(1));   // a copy
    EXPECT_EQ(staffs[0]->NoteMap->MapName, "Melodic");
    EXPECT_EQ(staffs[0]->MapTyp, MapKindColorNote);
    EXPECT_EQ(staffs[0]->nMapLine, 3);
    EXPECT_EQ(staffs[0]->KeyType, 8);
    // The index is kept as given even though no map 7 exists.
    EXPECT_EQ(staffs[1]->MapIndex, 7);
    EXPECT_EQ(staffs[2]->NoteMap->MapName, "Kit");
    EXPECT_EQ(staffs[2]->MapTyp, MapKindDrum);
}

TEST_F(TemplateTest, AnInstrumentTheLibraryLacksKeepsTheSetUpTrack)
{
    auto lib = makeLib();
    auto t = makeTemplate(2);
    // Two ways to miss: an unknown device here, and below a known device and family without the
    // instrument.
    t->Tracks[0]->Instrument = std::make_unique<TInstrDef>("Nowhere", "Keys", "Grand");
    t->Tracks[1]->Instrument = std::make_unique<TInstrDef>("Synth", "Keys", "Harp");
    TTapeSong song("new");
    t->ApplyToSong(song, *lib);
    for (int n : {7, 8}) {
        const TTrackHeader& tr = song.Track(n);
        EXPECT_EQ(tr.Parts.Count(), 1);
        EXPECT_EQ(tr.Instrument->InstrName, "acoustic Grand Piano") << n;   // the set-up default
        // The part is still made, but no pan or reverb is written when the instrument can't be
        // resolved.
        EXPECT_TRUE(controllersAtStart(song, n).empty());
    }
}

TEST_F(TemplateTest, AccordionStaffs)
{
    auto lib = makeLib();
    auto t = makeTemplate(2);
    t->Tracks[0]->StaffKind = 12;
    t->Tracks[0]->MapIndex = 5;   // no such layout
    t->Tracks[1]->StaffKind = 12;
    t->Tracks[1]->MapIndex = 0;
    // The library holds a single layout, so index 0 is the only one that resolves and index 5
    // falls outside. It has to be filled before ApplyToSong looks the index up.
    HarmonicaLibrary = std::make_unique<THarmonicaLibrary>();
    auto accordion = std::make_unique<THarmonicaLayout>("Club");
    // All three entries name the same sound, so the result doesn't depend on which of them the
    // track takes.
    accordion->DeviceName = {"Synth", "Synth", "Synth"};
    accordion->FamilyName = {"Keys", "Keys", "Keys"};
    accordion->InstrName = {"Organ", "Organ", "Organ"};
    HarmonicaLibrary->Add(std::move(accordion));
    TTapeSong song("new");
    t->ApplyToSong(song, *lib);

    TPrintTrackList& staffs = song.GetScoreData(0)->PrintTracks();
    ASSERT_EQ(staffs.Count(), 2);
    EXPECT_EQ(staffs[0]->KeyType, 0);   // outside the library: a plain staff
    EXPECT_EQ(staffs[0]->MapIndex, 0);
    EXPECT_EQ(staffs[0]->LayoutRef, nullptr);
    EXPECT_FALSE(staffs[0]->Layout);
    EXPECT_EQ(staffs[1]->KeyType, 12);
    ASSERT_TRUE(staffs[1]->Layout);
    // LayoutRef points into the global library, so the library must outlive the song; here the
    // song goes at the end of the test body, before TearDown.
    EXPECT_EQ(staffs[1]->LayoutRef, HarmonicaLibrary->GetLayout(0));
    EXPECT_EQ(staffs[1]->MapTyp, 2);
    EXPECT_TRUE(staffs[1]->WithHarmFont);
    EXPECT_EQ(staffs[1]->DistText, 132);
    // The template asked for Grand; the accordion's own sound takes its place.
    EXPECT_EQ(song.Track(8).Instrument->InstrName, "Organ");
}

TEST_F(TemplateTest, TracksBeyondTheLastSongTrackAreNotApplied)
{
    auto lib = makeLib();
    auto t = makeTemplate(60);
    TTapeSong song("new");
    t->ApplyToSong(song, *lib);
    // Tracks 7 to 64 are 58 places, so template track 58 lands on the last one, and 59 and 60 are
    // dropped without a staff.
    EXPECT_EQ(song.Track(64).Name, "Instrument 58");
    EXPECT_EQ(song.Track(64).Parts.Count(), 1);
    EXPECT_EQ(song.GetScoreData(0)->PrintTracks().Count(), 58);
}

TEST_F(TemplateTest, LayoutValuesLandInTheScoreLayout)
{
    MainSettings->SetInteger(3061, 33);
    auto lib = makeLib();
    auto t = makeTemplate(1);
    t->Title = "Polka";
    t->AllaBreve = 1;
    t->TopMargin = 300;
    t->BottomMargin = 310;
    t->LeftMargin = 320;
    t->RightMargin = 330;
    t->HeaderDist = 500;
    t->NextHeaderDist = 200;
    t->FooterDist = 150;
    t->Scale = 75;
    t->Compactness = 2;
    t->Swing = true;
    t->FontName = "Arial";
    t->FontItalic = true;
    t->FontBold = true;
    // Switched on here so that the check for a single staff below proves something: the song has
    // one staff, and the flag must still come out false.
    MainSettings->SetBoolean(1640, true);
    TTapeSong song("new");
    t->ApplyToSong(song, *lib);
    TScoreData& l = *song.GetScoreData(0);
    const TPrintSectionData& s = *l.PrintSection;
    EXPECT_EQ(s.Ti1, "Polka");
    EXPECT_TRUE(s.AllaBreve);
    EXPECT_EQ(l.TM, 300);
    EXPECT_EQ(l.BM, 310);
    EXPECT_EQ(l.LM, 320);
    EXPECT_EQ(l.RM, 330);
    EXPECT_EQ(s.FirstHH, 500);
    EXPECT_EQ(s.NextHH, 200);
    EXPECT_EQ(s.FoodHigh, 150);
    // Scale 75 arrives as the factor 1.5, that is 75 / 50.
    EXPECT_DOUBLE_EQ(s.NotSize, 1.5);
    EXPECT_EQ(s.NotSpace, 2);
    EXPECT_TRUE(s.SwingOn);
    EXPECT_EQ(s.MFonts, "Arial");
    // Italic and bold each set a bit of their own, together 1 + 2 = 3.
    EXPECT_EQ(s.MFontStyle, 3);
    EXPECT_EQ(s.PartNr, 0);
    EXPECT_EQ(s.TNr.High, 33);
    EXPECT_FALSE(s.TFirstPage);   // a single staff

    struct Case {
        // Values 0 to 3 pass through; anything above, such as 4 or 200, falls back to 1 and isn't
        // cut to 3.
        std::uint8_t given, kept;
    } presets[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 1}, {200, 1}};
    for (const Case& c : presets) {
        // A new template and song for each case, so no value carries over from the one before.
        auto u = makeTemplate(1);
        u->Compactness = c.given;
        TTapeSong other("new");
        u->ApplyToSong(other, *lib);
        EXPECT_EQ(other.GetScoreData(0)->PrintSection->NotSpace, c.kept) << int(c.given);
    }
}

TEST_F(TemplateTest, MidiValuesAreKeptInRange)
{
    TLayoutTrackObject tr(1);
    struct Case {
        // The channel is held to 0..15, the other values to 0..127. The given 16 tells them apart:
        // channel 15, but volume, pan and reverb 16.
        int given, channel, value;
    } cases[] = {{-5, 0, 0}, {0, 0, 0}, {15, 15, 15}, {16, 15, 16}, {127, 15, 127}, {128, 15, 127}, {300, 15, 127}};
    for (const Case& c : cases) {
        tr.SetChannel(c.given);
        tr.SetVolume(c.given);
        tr.SetPan(c.given);
        tr.SetReverb(c.given);
        EXPECT_EQ(tr.Channel, c.channel) << c.given;
        EXPECT_EQ(tr.Volume, c.value) << c.given;
        EXPECT_EQ(tr.Pan, c.value) << c.given;
        EXPECT_EQ(tr.Reverb, c.value) << c.given;
    }

    // Values written past the setters are kept in range when applied.
    auto lib = makeLib();
    auto t = makeTemplate(1);
    // The fields are public, so a value can get past the setters; ApplyToSong must limit it again:
    // 300 becomes 127 and -4 becomes 0.
    t->Tracks[0]->Pan = 300;
    t->Tracks[0]->Reverb = -4;
    t->Tracks[0]->Volume = 255;
    TTapeSong song("new");
    t->ApplyToSong(song, *lib);
    EXPECT_EQ(controllersAtStart(song, 7), (std::vector<std::pair<int, int>>{{10, 127}, {91, 0}}));
    EXPECT_EQ(song.Track(7).Volume, 127);
    for (const auto& counter : song.GetPart(7, 0)->NoteList)
        for (const auto& m : counter->Messages)
            EXPECT_TRUE(m.IsValid());
}

} // namespace test_LayoutTemplate
} // namespace
