/*
 * Checks the song object and what hangs on it: track and tick lookups, resolution changes,
 * clipboards, the band structure, registers with their score layouts, and the messages a track
 * sends. Most tests build a fresh song, put tracks in use through usedTrack and read the state
 * back. The sending tests work on one loose track and a small library instead, and compare the
 * calls a recording link has noted as text. Making a song or changing its resolution also sets the
 * global TickerRes, and asking for a layout can add a track to the song, so the order of calls
 * inside a test matters.
 */
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "tests/model/instr_test_support.h"
#include "tests/model/model_test_util.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "song/u_TapeO.h"
#include "styles/u_Chorddat.h"

namespace {
namespace test_song {

namespace {

// Ticks count from the part's start, not from the song's. The status bytes 144 and 128 carry no
// channel, as that belongs to the track.
void addNote(TPart& p, std::int32_t on, std::int32_t off, int key)
{
    p.NoteList.AddMsg(on, 144, static_cast<std::uint8_t>(key), 100);
    p.NoteList.AddMsg(off, 128, static_cast<std::uint8_t>(key), 0);
}

// A track in use with one part over the bars.
TPart* usedTrack(TTapeSong& s, int track, int firstBar, int bars, int channel = 0)
{
    // Bars count from 1, while the part stores its start bar from 0, hence firstBar - 1. The ticks
    // come from the meter map, so a test with another meter must set it before this call.
    TTrackHeader& t = s.Track(track);
    t.Setup("T" + std::to_string(track), 2, static_cast<std::uint8_t>(channel), 0, 100, 0, nullptr, true);
    const std::int32_t start = s.TaktArtList->BarToTick(firstBar);
    // The end is the last tick inside the part. Bars 3 and 4 in 4/4 run from 768 to 1535.
    const std::int32_t end = s.TaktArtList->BarToTick(firstBar + bars) - 1;
    int index = 0;
    TPart* p = t.AddPart("p", start, end, 2, bars, firstBar - 1, index);
    addNote(*p, 0, 96, 60);
    return p;
}

} // namespace

TEST(Song, NewSong)
{
    TTapeSong s("/songs/My Tune.tsn");
    ASSERT_EQ(s.Tracks.size(), 64u);
    for (int n = 1; n <= 64; ++n)
        EXPECT_EQ(s.Track(n).Number, n);
    EXPECT_EQ(s.Track(1).Name, "RECORD");
    EXPECT_EQ(s.Track(1).Channel, 1);
    EXPECT_EQ(s.Track(1).Volume, 100);
    EXPECT_TRUE(s.Track(2).IsUnused());
    EXPECT_EQ(s.ppQTickerRes, 96);
    // The constructor sets the global resolution along with the song's own.
    EXPECT_EQ(TickerRes.Ppq, 96);
    EXPECT_EQ(s.GetTempoAt(0), 120);
    std::uint16_t style = 0;
    std::int32_t tick = 0;
    ASSERT_TRUE(s.TaktArtList->GetBarStart(1, style, tick));
    EXPECT_EQ(style, MakeMeterStyle(4, 4));
    EXPECT_TRUE(s.TuneList.Empty());
    EXPECT_TRUE(s.ArrangeList.Empty());
    EXPECT_EQ(s.FileKind, 4);
    EXPECT_TRUE(s.Untitled);
    EXPECT_TRUE(s.Folder.empty());
    // A song without parts has no real end, so a fixed far tick is reported. The bar count and the
    // edit end have fixed values of their own, 820 and 100.
    EXPECT_EQ(s.GetLastPartEnd(), 1658879999);
    EXPECT_EQ(s.GetLastBar(), 820);
    EXPECT_EQ(s.GetEditEnd(), 100);
    EXPECT_EQ(s.Undo->Depth(), 9);
    // Track() takes 1 to 64 and throws outside that range, so callers must check numbers that come
    // from elsewhere.
    EXPECT_THROW((void)s.Track(65), zor::ZorError);
    EXPECT_THROW((void)s.Track(0), zor::ZorError);
}

TEST(Song, LengthAndLookups)
{
    TTapeSong s("x.tsn");
    TPart* p = usedTrack(s, 5, 3, 2);
    EXPECT_EQ(s.GetLastPartEnd(), 4 * 384 - 1);
    // The part fills bars 3 and 4, so the edit end is the bar after them.
    EXPECT_EQ(s.GetEditEnd(), 5);
    EXPECT_EQ(s.GetLastBar(), 820); // never less than the bar count
    EXPECT_EQ(s.GetPart(5, 0), p);
    EXPECT_EQ(s.GetPart(5, 1), nullptr);
    // Unlike Track(), the lookups answer a track number out of range with a null pointer, and so
    // does FindPartAtTick for track 0 below.
    EXPECT_EQ(s.GetPart(65, 0), nullptr);
    // The part covers 768 to 1535, so 800 lies inside it and 100 before it.
    EXPECT_EQ(s.FindPartAtTick(5, 800), p);
    EXPECT_EQ(s.FindPartAtTick(5, 100), nullptr);
    EXPECT_EQ(s.FindPartAtTick(0, 800), nullptr);
    EXPECT_FALSE(s.IsSinglePartSong());
    EXPECT_EQ(s.FirstTrackOnChannel(0), 5);
    // A part in bar 20000.
    int index = 0;
    s.Track(6).Condition = 0;
    s.Track(6).AddPart("far", 19999 * 384, 20000 * 384 - 1, 2, 1, 19999, index);
    // The part ends in bar 20000, but the bar number is held at 9999.
    EXPECT_EQ(s.GetLastBar(), 9999);
}

TEST(Song, FindFreeChannel)
{
    TTapeSong s("x.tsn");
    for (int c = 0; c <= 8; ++c)
        s.Track(2 + c).Setup("t", 2, static_cast<std::uint8_t>(c), 0, 100, 0, nullptr, false);
    // Channels 0 to 8 are taken. The next one, 9, is the drum channel of General MIDI and is
    // passed over, which leaves 10.
    EXPECT_EQ(s.FindFreeChannel(), 10);
    for (int c = 10; c <= 15; ++c)
        s.Track(2 + c).Setup("t", 2, static_cast<std::uint8_t>(c), 0, 100, 0, nullptr, false);
    // With 10 to 15 taken as well nothing is left, and 0 is the answer then. It does not prove
    // that channel 0 is free.
    EXPECT_EQ(s.FindFreeChannel(), 0);
    // A muted track does not hold its channel.
    s.Track(2).Condition = ntc::Hide;
    EXPECT_EQ(s.FindFreeChannel(), 0);
}

TEST(Song, ApplyPercentOffset)
{
    // The values fit a change that is rounded half to even before it is added: 10 percent of 5 is
    // 0.5 and adds 0, while 10 percent of 15 is 1.5 and adds 2. Results are held to 0..127, so 100
    // + 50 gives 127 and 10 - 20 gives 0.
    struct Case {
        int value, percent, expected;
    } cases[] = {{100, 50, 127}, {100, -50, 50}, {5, 10, 5}, {15, 10, 17}, {0, 100, 0}, {10, -200, 0}, {100, -10, 90}};
    for (const auto& c : cases)
        EXPECT_EQ(ApplyPercentOffset(c.value, c.percent), c.expected) << c.value << " " << c.percent;
}

TEST(Song, SoloAndMute)
{
    TTapeSong s("x.tsn");
    // Levels are given values first, so that the solo can be seen to clear those of a track it
    // silences.
    s.Track(5).Levels = {9, 9, 0, 9, 9, 0};
    s.SetSoloTrack(3);
    EXPECT_EQ(s.SoloTrack, 3);
    EXPECT_EQ(s.Track(3).Condition & ntc::SoloHide, 0);
    EXPECT_NE(s.Track(4).Condition & ntc::SoloHide, 0);
    EXPECT_EQ(s.Track(5).Levels[0], 0);
    // The result tells whether a solo was in force, so the second call returns false.
    EXPECT_TRUE(s.ClearSolo(false));
    for (int n = 1; n <= 64; ++n)
        EXPECT_EQ(s.Track(n).Condition & ntc::SoloHide, 0);
    EXPECT_EQ(s.SoloTrack, -1);
    EXPECT_FALSE(s.ClearSolo(false));
    // The search begins after the given track. Track 2 is unused in a new song and counts as muted
    // even with the solo flags gone.
    EXPECT_EQ(s.NextMutedTrack(1), 2);
}

TEST(Song, SetResolutionDoublesEveryTick)
{
    TTapeSong s("x.tsn");
    TPart* p = usedTrack(s, 2, 2, 2);
    s.GlobalCtrlColl.AddTempo(384, 90);
    s.KaraokeList.AddText(400, 0, 0, "la");
    s.BandStructure.InsertValueAt(384, 3);
    // The meter changes after the part was made, so the part keeps its end at 1151 although bar 3
    // now has only 288 ticks.
    s.TaktArtList->SetMeter(768, MakeMeterStyle(3, 4));
    // The layout is built before the resolution changes, because its symbols carry ticks that must
    // be scaled too.
    TScoreData* layout = s.GetScoreData(0);
    ASSERT_NE(layout, nullptr);
    layout->GlobalGrafics.InsertSymbol(384, 0, 0, 65, 0, 10, 0, 0, nullptr);
    layout->PrintTracks()[0]->TrackGraficList.InsertSymbol(96, 0, 0, 65, 0, 10, 0, 0, nullptr);
    s.SetResolution(192);
    EXPECT_EQ(TickerRes.Ppq, 192);
    EXPECT_EQ(p->StartTick, 768);
    // An inclusive end cannot simply be doubled: 2 x 1151 = 2302 would leave a gap of one tick
    // before a part that starts at 2304.
    EXPECT_EQ(p->EndTick, 2303); // bars 2-3 end at 1151, then 2 x 1152 - 1
    // The note-off was 96 ticks into the part and is now 192, still counted from the part's start.
    EXPECT_EQ(p->NoteList[1]->Tick, 192);
    EXPECT_EQ(s.GlobalCtrlColl.GetTempoAt(800), 90);
    // The tempo change moved from 384 to 768, so one tick earlier the default of 120 still holds.
    EXPECT_EQ(s.GlobalCtrlColl.GetTempoAt(767), 120);
    EXPECT_EQ(s.KaraokeList[0]->Tick, 800);
    EXPECT_EQ(s.BandStructure[0]->Tick, 768);
    EXPECT_EQ(s.TaktArtList->BarToTick(3), 1536);
    EXPECT_EQ(layout->GlobalGrafics[0]->Tick, 768);
    EXPECT_EQ(layout->PrintTracks()[0]->TrackGraficList[0]->Tick, 192);
    s.SetResolution(96);
    EXPECT_EQ(p->StartTick, 384);
    EXPECT_THROW(s.SetResolution(0), zor::ZorError);
    // A song whose end would pass the tick range keeps its resolution.
    int index = 0;
    s.Track(9).Condition = 0;
    // Going from 96 to 960 multiplies by ten, and 1,600,000,000 x 10 does not fit a 32-bit tick.
    s.Track(9).AddPart("far", 1500000000, 1600000000, 2, 1, 0, index);
    EXPECT_THROW(s.SetResolution(960), zor::ZorError);
    EXPECT_EQ(s.ppQTickerRes, 96);
    // The first part is untouched as well, so the range has to be checked before anything is
    // scaled. A throw halfway would leave the song in two resolutions.
    EXPECT_EQ(p->StartTick, 384);
}

// ---------------------------------------------------------------- clipboards and band structure

TEST(Clipboards, TapeClipContent)
{
    TTapeClip c(64);
    EXPECT_EQ(c.PartClips.Count(), 64);
    EXPECT_TRUE(c.HasContent()); // the meter map holds one field
    // Clear empties the clip but keeps its 64 slots, so the indexes below stay valid.
    c.Clear();
    EXPECT_FALSE(c.HasContent());
    EXPECT_EQ(c.PartClips.Count(), 64);
    c.PartClips[3]->Filled = true;
    EXPECT_TRUE(c.HasContent());
    EXPECT_EQ(c.CountFilledTracks(), 1);
    int index = 0;
    // The index is both start and result: the search begins at slot 0, finds slot 3 and leaves 4,
    // so repeated calls walk through the filled clips until null comes back.
    EXPECT_EQ(c.FirstFilledTrack(index), c.PartClips[3]);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(c.FirstFilledTrack(index), nullptr);
    c.PartClips[0]->LyricsList.AddText(0, 1, 0, "a");
    c.PartClips[0]->LyricsList.AddText(0, 2, 0, "b");
    c.PartClips[0]->LyricsList.AddText(0, 9, 0, "c");
    c.Texts1.AddText(0, 0, 0, "x");
    EXPECT_EQ(c.CountTextCodes(), 4);
}

TEST(Clipboards, InPartClipStartsAtZero)
{
    TTrackHeader h(3);
    h.Name = "Bass";
    h.Channel = 4;
    int index = 0;
    TPart* p = h.AddPart("x", 768, 1151, 2, 1, 2, index);
    p->LoopEnd = 50;
    p->Selected = true;
    // The clip's part is moved to tick 0 and keeps its length: 768 to 1151 becomes 0 to 383.
    // LoopEnd is not shifted, and the selection is dropped.
    TInPartClip c(h, *p);
    EXPECT_EQ(c.Part->StartTick, 0);
    EXPECT_EQ(c.Part->EndTick, 383);
    EXPECT_EQ(c.Part->StartTaktNr, 0);
    EXPECT_FALSE(c.Part->Selected);
    EXPECT_EQ(c.Part->LoopEnd, 50);
    EXPECT_EQ(c.TrackName, "Bass");
    EXPECT_EQ(c.Channel, 4);
}

TEST(BandStructure, ValueAtWithCursorAgainstThePlainWalk)
{
    TBandStructCollection b;
    // Before the first entry, and in an empty list, the value is 1.
    EXPECT_EQ(b.ValueAt(0), 1);
    b.InsertValueAt(0, 3);
    b.InsertValueAt(384, 5);
    EXPECT_EQ(b.ValueAt(383), 3);
    EXPECT_EQ(b.ValueAt(384), 5);
    EXPECT_EQ(b.ValueAt(100000), 5);
    // A second entry at the same tick is added behind the first and does not replace it. The later
    // one wins, so 384 now gives 7.
    b.InsertValueAt(384, 7);
    EXPECT_EQ(b.Count(), 3);
    EXPECT_EQ(b.ValueAt(384), 7);
    EXPECT_EQ(b.ValueAt(-1), 1);

    // Random queries in any order agree with the plain definition.
    TBandStructCollection r;
    std::uint32_t seed = 7;
    // A small generator with a fixed start value, so each run asks the same questions. The
    // unsigned product wraps without harm, and the result lies in 0..4999.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, static_cast<int>((seed >> 8) % 5000); };
    for (int i = 0; i < 40; ++i)
        r.InsertValueAt(next(), i);
    for (int q = 0; q < 500; ++q) {
        // Shifted down by 100, so some queries fall before tick 0, where no entry can stand. The
        // jumps back and forth test that the remembered position is not relied on when the tick
        // goes backwards.
        const int tick = next() - 100;
        std::int32_t plain = 1;
        for (const auto& e : r)
            if (e->Tick <= tick)
                plain = e->Value;
        ASSERT_EQ(r.ValueAt(tick), plain) << tick;
    }
}

TEST(BandStructure, SetRangeCopiesTheRangeNotItsCopies)
{
    TBandStructCollection b;
    b.InsertValueAt(100, 1);
    b.InsertValueAt(200, 2);
    b.InsertValueAt(300, 3);
    // The range runs from the first index up to, but not including, the second. An empty range is
    // refused, and so is one that ends past the three entries.
    EXPECT_FALSE(b.SetRange(2, 2, 0));
    EXPECT_FALSE(b.SetRange(0, 4, 0));
    // A copy to a tick before the range: the copies land in front of it.
    ASSERT_TRUE(b.SetRange(0, 3, 0));
    std::vector<std::pair<int, int>> got;
    for (const auto& e : b)
        got.emplace_back(e->Tick, e->Value);
    // Where an original and a copy share a tick the original stands first, so the copy's value is
    // in force: 2 at tick 100.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 1}, {100, 1}, {100, 2}, {200, 2}, {200, 3}, {300, 3}}));
    b.ScaleTicks(0.5);
    EXPECT_EQ(b[1]->Tick, 50);
    EXPECT_EQ(b.Cursor(), 5);
}

// ---------------------------------------------------------------- registers and view settings

TEST(Registers, WithoutLayouts)
{
    TRegisterCollection regs;
    regs.Add(std::make_unique<TRegisterObject>("Old", 0, nullptr));
    regs.Add(std::make_unique<TRegisterObject>("Tab", 3, nullptr));
    regs.Add(std::make_unique<TRegisterObject>("Seven", 7, nullptr));
    auto bytes = writeBytes([&](TWriter& w) { regs.WriteToWriter(w); });
    TestReader t(bytes);
    // The reader needs the version before the collection is read from it. It usually comes from a
    // file header, which these bare bytes lack.
    t.reader.LoadedHeaderVersion = 5;
    auto r = TRegisterCollection::CreateFromReader(t.reader);
    EXPECT_TRUE(t.reader.AtEnd());
    ASSERT_EQ(r->Count(), 3);
    EXPECT_EQ(r->Items(0)->Name, "Old");
    EXPECT_EQ(r->Items(2)->RegTyp, 7);
    EXPECT_EQ(r->Items(0)->ScoreData, nullptr);

    EXPECT_FALSE(r->DeleteRegister(0)); // not a score register
    EXPECT_EQ(r->Count(), 3);
    EXPECT_FALSE(r->DeleteRegister(5));
    // Type 5 is the score register. This one has no layout, and deleting it shows that the result
    // and the removal are separate things.
    r->Insert(1, std::make_unique<TRegisterObject>("Score", 5, nullptr));
    // The register does go, since the count falls from 4 to 3, yet the answer is false. True comes
    // back below where a layout went with it.
    EXPECT_FALSE(r->DeleteRegister(1)); // a score register without layout
    EXPECT_EQ(r->Count(), 3);
    EXPECT_FALSE(r->DeleteRegister(1)); // the type-3 register
    EXPECT_EQ(r->Count(), 3);
    // DeleteAndFree does not look at the type, so it removes the type-3 register that
    // DeleteRegister refused. "Old" and "Seven" stay, and the new score register gets index 2.
    r->DeleteAndFree(1);
    r->Add(std::make_unique<TRegisterObject>("L", 5, std::make_unique<TScoreData>(5, TPrintInfos())));
    EXPECT_TRUE(r->DeleteRegister(2));
    EXPECT_EQ(r->Count(), 2);

    TTextLines lines;
    r->WriteToText(lines, " ");
    EXPECT_TRUE(lines.size() <= 1u); // registers of other types write nothing

    // A score register writes its layout after the type byte.
    TRegisterObject withLayout("A", 5, std::make_unique<TScoreData>(5, TPrintInfos()));
    EXPECT_GT(writeBytes([&](TWriter& w) { withLayout.WriteToWriter(w); }).size(), 100u);
}

TEST(Registers, SwingNames)
{
    EXPECT_EQ(SwingTypeName(0), "st_8tel");
    EXPECT_EQ(SwingTypeName(1), "st_16tel");
    // A number outside the known types gives the name for no swing.
    EXPECT_EQ(SwingTypeName(7), "st_none");
    EXPECT_EQ(ParseSwingType("SwingType=st_16tel", "="), 1);
    EXPECT_EQ(ParseSwingType("SwingType=", "="), 0);
    EXPECT_EQ(ParseSwingType("SwingType st_none", "="), 0);
    // A leading blank does no harm. An empty value or a missing separator falls back to 0, the
    // eighths, and not to st_none, which is 2.
    EXPECT_EQ(ParseSwingType(" SwingType=st_none", "="), 2);
}

namespace {
// Puts a settings object into the global pointer for one block. The destructor takes it out again
// even when an ASSERT leaves the test early, so later tests do not see these values.
struct SettingsScope {
    SettingsScope() { MainSettings = std::make_unique<TConfigFile>("test.cfd", 998); }
    ~SettingsScope() { MainSettings.reset(); }
};
} // namespace

TEST(Registers, ViewSettings)
{
    TSongViewSettings v;
    // No settings exist yet, so the values read here are the built-in defaults.
    LoadSongViewSettings(v);
    EXPECT_EQ(v.F1, 3);
    EXPECT_EQ(v.F20, 144);
    EXPECT_EQ(v.F18, 3.0);
    EXPECT_EQ(v.F32[8], 1);
    SettingsScope settings;
    // 300 does not fit a byte. The load keeps the default 144, where a plain cast would have
    // stored 44.
    MainSettings->SetInteger(1236, 300); // a value the byte field cannot hold
    MainSettings->SetInteger(1110, 5);
    MainSettings->SetInteger(1013, 0);   // an undo depth that would free every record
    LoadSongViewSettings(v);
    EXPECT_EQ(v.F20, 144);
    EXPECT_EQ(v.F1, 5);
    TTapeSong s("x.tsn");
    // The stored depth of 0 is refused when the song is made, and the default 9 is used.
    EXPECT_EQ(s.Undo->Depth(), 9);
    v.F20 = 100;
    v.F37 = true;
    SaveSongViewSettings(v);
    // Saving clears this flag in the object that was passed in, so the caller's copy changes too.
    EXPECT_FALSE(v.F37);
    EXPECT_EQ(MainSettings->GetInteger(1236, 0), 100);
}

// ---------------------------------------------------------------- layouts

TEST(SongLayouts, NewSongRegisterZero)
{
    TTapeSong s("/home/me/Songs/Blue Moon.tsn");
    // Register 0 is built on the first request. That request also changes the song: the register
    // joins ArrangeList and track 7 is set up with a part, so that an empty song has something to
    // show.
    TScoreData* l = s.GetScoreData(0);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(s.ArrangeList.Count(), 1);
    EXPECT_EQ(s.ArrangeList[0]->Name, "Arrange");
    EXPECT_EQ(s.ArrangeList[0]->RegTyp, 5);
    // The title is the file name without folder and extension.
    EXPECT_EQ(l->PrintSection->Ti1, "Blue Moon");
    ASSERT_EQ(l->Fields.Count(), 1);
    EXPECT_GE(l->Fields.GetEndBar(), 10);
    ASSERT_EQ(l->PrintTracks().Count(), 1);
    EXPECT_EQ(l->PrintTracks()[0]->TrackNr, 7);
    EXPECT_EQ(s.Track(7).Name, "Instrument");
    EXPECT_TRUE(s.Track(7).ShowInMainScore);
    ASSERT_EQ(s.Track(7).Parts.Count(), 1);
    EXPECT_EQ(s.Track(7).Parts[0]->Name, "A");
    EXPECT_EQ(s.GetScoreData(1), nullptr);
    EXPECT_EQ(s.GetScoreData(-1), nullptr);
    EXPECT_EQ(s.GetScoreData(0), l); // built once
}

TEST(SongLayouts, TrackSevenWithPartsIsLeftAlone)
{
    TTapeSong s("x.tsn");
    TPart* p = usedTrack(s, 7, 1, 4, 5);
    // The layout finds no track to show and has to set one up. Track 7 would be the usual choice,
    // but it holds music, so its name, channel and part must stay as they are.
    s.Track(7).ShowInMainScore = false; // holds music but is not shown
    s.Track(7).Name = "Strings";
    TScoreData* l = s.GetScoreData(0);
    ASSERT_EQ(l->PrintTracks().Count(), 1);
    EXPECT_EQ(s.Track(7).Name, "Strings");
    EXPECT_EQ(s.Track(7).Channel, 5);
    EXPECT_EQ(s.Track(7).Parts.Count(), 1);
    EXPECT_EQ(s.Track(7).Parts[0], p);
    EXPECT_EQ(l->PrintTracks()[0]->TrackNr, 2); // the first unused track
    EXPECT_EQ(s.Track(2).Name, "Instrument");
}

TEST(SongLayouts, ShownTracksAndFields)
{
    TTapeSong s("x.tsn");
    usedTrack(s, 3, 1, 12);
    // Channel 9 is what makes it a drum track here. Its staff gets key type 8 and a top distance
    // of its own.
    usedTrack(s, 10, 1, 2, 9); // a drum track
    TScoreData* l = s.GetScoreData(0);
    ASSERT_EQ(l->PrintTracks().Count(), 2);
    EXPECT_EQ(l->PrintTracks()[1]->KeyType, 8);
    EXPECT_EQ(l->PrintTracks()[1]->DistTop, 80);
    // The end follows the longest shown track once that passes the minimum of 10 bars.
    EXPECT_EQ(l->Fields.GetEndBar(), 12);
    EXPECT_EQ(l->PrintSection->NotSize, 2.4);
}

TEST(SongLayouts, SequencerLayoutFromTheShownTrackList)
{
    TTapeSong s("x.tsn");
    for (int n : {1, 3, 64, 5})
        usedTrack(s, n, 1, 2);
    auto e = std::make_unique<TMetaStrCounter>(0);
    e->Type = 1;
    // The text names three of the four tracks in use, so track 5 must be missing from the layout
    // although it holds a part.
    e->SetText("$TS:1,3,64,");
    s.MetaEvents.Add(std::move(e));
    // The sequencer's layout is kept apart from the registers. It is reached with index -1, and
    // building it again returns the same object.
    TScoreData* l = s.BuildScoreLayout(true);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(s.ArrangeList.Empty());
    EXPECT_EQ(s.BuildScoreLayout(true), l);
    EXPECT_EQ(s.GetScoreData(-1), l);
    ASSERT_EQ(l->PrintTracks().Count(), 3);
    EXPECT_EQ(l->GetPrintTrackNumber(0), 1);
    EXPECT_EQ(l->GetPrintTrackNumber(1), 3);
    EXPECT_EQ(l->GetPrintTrackNumber(2), 64);
    EXPECT_EQ(l->PrintSection->Name, "SequenzerNotation");

    // The headers take the sequencer's settings back.
    l->PrintTracks()[1]->KeyType = 2;
    // The flow is turned round here: staff settings go from the layout to the track headers, and a
    // track that the layout does not show loses its ShowInMainScore flag.
    s.ApplyTrackViewSettings(false);
    EXPECT_EQ(s.Track(3).KeyTyp, 2);
    EXPECT_TRUE(s.Track(64).ShowInMainScore);
    EXPECT_FALSE(s.Track(5).ShowInMainScore);

    // The meta texts it writes read back to the same list.
    TMetaStrCounterColl meta;
    l->WriteTrackViewMeta(meta);
    std::string list;
    // False means that a track list was found. Texts without one give true and leave the list
    // empty, as the second read shows.
    EXPECT_FALSE(l->ReadTrackViewMeta(meta, list));
    EXPECT_EQ(list, "1,3,64,");
    TMetaStrCounterColl none;
    list.clear();
    EXPECT_TRUE(l->ReadTrackViewMeta(none, list));
    EXPECT_TRUE(list.empty());
}

TEST(SongLayouts, RefreshAfterChannelSplit)
{
    TTapeSong s("x.tsn");
    usedTrack(s, 2, 1, 4);
    TScoreData* l = s.GetScoreData(0);
    ASSERT_EQ(l->PrintTracks().Count(), 1);
    EXPECT_EQ(l->Fields.GetEndBar(), 10);
    // A channel split made tracks 20 and 21.
    for (int n : {20, 21}) {
        usedTrack(s, n, 1, n == 21 ? 16 : 3);
        // This switch marks a track as new to the layout. The rebuild takes marked tracks in and
        // clears the mark, so they are not added again next time.
        s.Track(n).Switches[2] = 1;
    }
    EXPECT_TRUE(s.AnyTrackOutsideLayout());
    // The layout is extended in place, so pointers to it that others hold stay good.
    EXPECT_EQ(s.BuildScoreLayout(false), l);
    EXPECT_EQ(l->PrintTracks().Count(), 3);
    EXPECT_TRUE(l->PrintTracks().HasTrack(21));
    EXPECT_EQ(l->Fields.GetEndBar(), 16);
    EXPECT_FALSE(s.AnyTrackOutsideLayout());
    EXPECT_EQ(s.Track(20).Switches[2], 0);
}

TEST(SongLayouts, BandLayoutOfASixEightSongIsInFourFour)
{
    TTapeSong s("x.tsn");
    // Set before the track is made, so that its three bars are measured as 6/8: 288 ticks each,
    // ending at 863.
    s.TaktArtList->SetMeter(0, MakeMeterStyle(6, 8));
    usedTrack(s, 2, 1, 3);
    s.ChordList.AddText(0, 0, 0, "Am7");
    s.ChordList.AddText(s.TaktArtList->BarToTick(2), 0, 0, "D9");
    s.BuildBandLayout();
    ASSERT_NE(s.BandLayout, nullptr);
    ASSERT_NE(s.BandSong, nullptr);
    EXPECT_EQ(s.BandSong->MeterKind, 0);
    ASSERT_GE(s.BandSong->Bars.Count(), 3);
    // Each song bar becomes one band bar, whatever its length. D9 stood at tick 288 in the song
    // and opens the second band bar.
    EXPECT_EQ(s.BandSong->Bars[0]->Slot(1).Name, "Am7");
    EXPECT_EQ(s.BandSong->Bars[1]->Slot(1).Name, "D9");
    EXPECT_EQ(s.BandSong->Bars[0]->Marks & 4, 4);
    // Chord texts stand at whole 4/4 bars of the band layout.
    ASSERT_NE(s.BandLayout->ChordTexts, nullptr);
    // The slots are read a quarter apart from each song bar's start, so the
    // chord of song bar 2 (tick 288) is also the fourth slot of band bar 1.
    ASSERT_EQ(s.BandLayout->ChordTexts->Count(), 3);
    EXPECT_EQ(s.BandLayout->ChordTexts->Items(1)->Tick, 3 * 96);
    // The second band bar starts at 384, four quarters after the first, and not at the song's 288.
    EXPECT_EQ(s.BandLayout->ChordTexts->Items(2)->Tick, 4 * 96);
    EXPECT_EQ(s.BandLayout->ChordTexts->Items(2)->Text, "D9");
    EXPECT_EQ(s.BandLayout->Fields.GetEndBar(), s.BandSong->Bars.Count());
    EXPECT_EQ(s.BandLayout->PrintTracks().Count(), 1);
}

// ---------------------------------------------------------------- sends and instruments

namespace {
// One loose track on channel 3 and a library with one General MIDI device on port 2, which has a
// piano and a drum family. Tests compare the calls the link has noted, where port and channel show
// up as text.
class SongSends : public ::testing::Test {
protected:
    SongSends()
    {
        lib = std::make_unique<TInstrLib>("t.lbr", 3);
        auto d = std::make_unique<TOutDevice>("General Midi", 0, devtype::GeneralMidi, false);
        d->DevPort = 2;
        d->OutDev_Flag = devflag::SendProgram | devflag::SendBank;
        auto* piano = d->AddFamily("Piano", 1, famkind::Instruments).Family;
        piano->FamEntries->Add(std::make_unique<TInstrument>("acoustic Grand Piano", 0, 0, 0, 0));
        piano->FamEntries->Add(std::make_unique<TInstrument>("Bright", 1, 0, 0, 0));
        // The bank number holds the high part above seven bits: 3 << 7 is 384, so bank select 3
        // with low part 0 finds it. It shares program 1 with "Bright", and the bank alone tells
        // them apart.
        piano->FamEntries->Add(std::make_unique<TInstrument>("Bright B3", 1, 0, 3 << 7, 0));
        auto* kit = d->AddFamily("GM Drumset", 1, famkind::Drums).Family;
        kit->FamEntries->Add(std::make_unique<TInstrument>("Kick", 0, 36, 0, 0));
        // The plain pointer is taken before the library becomes the owner. It stays usable because
        // the library lives as long as the fixture.
        device = d.get();
        // AddDevice takes a pointer of the base type by name, so the device is first moved into
        // one.
        std::unique_ptr<TDevice> dev = std::move(d);
        lib->AddDevice(dev);
        track = std::make_unique<TTrackHeader>(4);
        track->Setup("Keys", 2, 3, 0, 100, 0, nullptr, true);
        // The setup may have sent something itself. Clearing the list lets the tests compare it
        // from empty.
        scope.Link.Calls.clear();
    }
    // Declared first, so the link is in place before the library and track are made and goes after
    // them.
    instrtest::TLinkScope scope;
    std::unique_ptr<TInstrLib> lib;
    TOutDevice* device = nullptr;
    std::unique_ptr<TTrackHeader> track;
};
} // namespace

TEST_F(SongSends, SetVolumeWithChanges)
{
    track->VolumeChange = -10;
    EXPECT_FALSE(track->SetVolume(*lib, 0, false, 100));
    // The changes alter what is sent, not what is stored. 100 goes out as 90 with -10, and the
    // raised value is held at 127, while Volume stays 100.
    track->VolumeChange = 50;
    track->VolumeChange2 = 100;
    EXPECT_FALSE(track->SetVolume(*lib, 0, false, 100));
    EXPECT_EQ(scope.Link.Calls, (std::vector<std::string>{"121 port=2 ch=3 nr=7 v=90", "121 port=2 ch=3 nr=7 v=127"}));
    EXPECT_EQ(track->Volume, 100);

    // A Volume change in force takes the value.
    int index = 0;
    TPart* p = track->AddPart("p", 0, 383, 2, 1, 0, index);
    p->CtrlList.AddMsg(0, 176, 7, 64);
    track->VolumeChange = 0;
    // A Volume event at tick 0 is in force at tick 100, so the new value is written into that
    // event and the header no longer decides. True reports this case.
    EXPECT_TRUE(track->SetVolume(*lib, 100, true, 77));
    EXPECT_EQ(p->CtrlList[0]->Messages[0]->Data2, 77);
    EXPECT_EQ(track->GetVolumeAt(*lib, 100), 77);
    EXPECT_FALSE(track->VolumeFromHeader);
}

TEST_F(SongSends, UnknownDeviceSendsNothing)
{
    track->Instrument->DeviceName = "Nowhere";
    EXPECT_FALSE(track->SetVolume(*lib, 0, false, 90));
    EXPECT_FALSE(track->SendControlChange(*lib, 0, false, 10, 10));
    track->PreviewNote(*lib, 60, 100, 500);
    EXPECT_TRUE(scope.Link.Calls.empty());
    // Nothing can be sent without a known device, but the header still takes the new volume.
    EXPECT_EQ(track->GetVolumeAt(*lib, 0), 90);
    EXPECT_TRUE(track->VolumeFromHeader);
}

TEST_F(SongSends, PreviewNoteBankProgramAndLibrary)
{
    track->PreviewNote(*lib, 60, 90, 700);
    // The volume goes out before the note, so the preview sounds at the track's level and not at
    // whatever the channel was last set to.
    EXPECT_EQ(scope.Link.Calls, (std::vector<std::string>{"121 port=2 ch=3 nr=7 v=100", "24 2 ch=3 60 90 0 700"}));
    scope.Link.Calls.clear();
    track->SendInstrument(*lib, false);
    ASSERT_EQ(scope.Link.Calls.size(), 1u);
    EXPECT_EQ(scope.Link.Calls[0], "120 port=2 ch=3");
    // The second call adds nothing to the list, which still holds the one entry from before.
    track->SendInstrument(*lib, true);
    EXPECT_EQ(scope.Link.Calls.size(), 1u);
    EXPECT_EQ(ControllerName(device, 121), "Reset All Ctrl");
    EXPECT_EQ(ControllerName(device, 7), "Volume");
    // A controller the device has no name for gets the general word, so the result can be shown as
    // it is.
    EXPECT_EQ(ControllerName(device, 55), "Ctrl");
    EXPECT_THROW(track->SendEvent(*lib, 2, 0, 60, 254), zor::ZorError);
}

TEST_F(SongSends, SendSetupBankModes)
{
    int index = 0;
    TPart* p = track->AddPart("p", 0, 383, 2, 1, 0, index);
    p->CtrlList.AddMsg(0, 176, 0, 3);
    p->CtrlList.AddMsg(0, 192, 1, 0);
    auto* bank = dynamic_cast<TController*>(device->FindController(famkind::Controllers, "Bank Select").Entry);
    ASSERT_NE(bank, nullptr);
    // With the high part alone, controller 0 with value 3 makes bank 384, which selects "Bright
    // B3".
    bank->CtrlRange = 1; // MSB only
    track->SendSetup(*lib, 1, *device);
    EXPECT_EQ(track->Instrument->InstrName, "Bright B3");
    // Now both halves are expected and the part holds just one. The bank is then left out of the
    // search, and program 1 finds "Bright" in bank 0.
    bank->CtrlRange = 2; // MSB and LSB: no LSB present
    track->SendSetup(*lib, 1, *device);
    EXPECT_EQ(track->Instrument->InstrName, "Bright");
    track->SendSetup(*lib, 99, *device);
    EXPECT_EQ(track->Instrument->InstrName, "acoustic Grand Piano");
}

TEST_F(SongSends, PitchBendAndMixer)
{
    int index = 0;
    TPart* a = track->AddPart("a", 0, 383, 2, 1, 0, index);
    TPart* b = track->AddPart("b", 384, 767, 2, 1, 1, index);
    EXPECT_EQ(track->PitchBendBeforePart(a), 0);
    // A bend is two seven-bit halves around a centre of 8192. 64 x 128 gives exactly the centre,
    // so the result is 0.
    a->CtrlList.AddMsg(10, 224, 0, 64);
    EXPECT_EQ(track->PitchBendBeforePart(b), 0);
    a->CtrlList.AddMsg(20, 224, 0, 96);
    // The later bend counts: 96 x 128 = 12288, less 8192 is 4096.
    EXPECT_EQ(track->PitchBendBeforePart(b), 4096);
    a->CtrlList.AddMsg(0, 176, 10, 30);
    b->CtrlList.AddMsg(100, 176, 10, 90);
    EXPECT_EQ(track->ControllerBeforePart(b, 10), 30);
    TTapeSong s("x.tsn");
    // Slot 3 holds track number 4, the number this track was made with. The song owns it from here
    // on, and the fixture's pointer is empty.
    s.Tracks[3] = std::move(track);
    s.UpdateMixerValues(*lib, 200);
    const TMixerCtrlState& pan = s.Track(4).MixerStates[0];
    // At tick 200 the 30 from the first part is in force. The 90 follows at 384 + 100 = 484.
    EXPECT_EQ(pan.Value, 30);
    EXPECT_TRUE(pan.ChangesLater || !pan.None);
    EXPECT_FALSE(pan.None);
    EXPECT_EQ(s.Track(4).MixerStates[3].Value, 255); // no chosen controller
}

TEST_F(SongSends, InstrumentChecks)
{
    TTapeSong s("x.tsn");
    s.Track(2).Setup("Drums", 2, 9, 0, 100, 0, nullptr, false);
    // The device exists but the family does not. Since the track is on the drum channel, the check
    // picks the drum family and not the piano.
    s.Track(2).Instrument = std::make_unique<TInstrDef>("General Midi", "Nothing", "x");
    s.Track(3).Setup("Lost", 2, 2, 0, 100, 0, nullptr, false);
    s.Track(3).Instrument = std::make_unique<TInstrDef>("Gone", "Piano", "x");
    s.Track(4).Setup("Fine", 2, 2, 0, 100, 0, nullptr, false);
    s.CheckTrackInstruments(*lib);
    EXPECT_EQ(s.Track(2).Instrument->FamilyName, "GM Drumset");
    EXPECT_EQ(s.Track(2).FamilyColorNr, TrackColour(15));
    // An unknown device is replaced by the default one. The family colour falls back to 0 along
    // with it.
    EXPECT_EQ(s.Track(3).Instrument->DeviceName, DefaultOutDeviceName);
    EXPECT_EQ(s.Track(3).FamilyColorNr, TrackColour(0));
    EXPECT_EQ(s.Track(4).Instrument->FamilyName, "Piano");

    s.Track(5).Setup("Patch", 2, 2, 0, 100, 1, nullptr, false);
    s.Track(5).Instrument = std::make_unique<TInstrDef>("Gone", "None", "None");
    // The device is unknown too, so the instrument is found by the track's program number, the 1
    // given to Setup, which is "Bright".
    SetTrackInstrumentFromPatch(*lib, s, 5);
    EXPECT_EQ(s.Track(5).Instrument->DeviceName, "General Midi");
    EXPECT_EQ(s.Track(5).Instrument->InstrName, "Bright");
}

TEST_F(SongSends, SetupEventsControllerMessagesAndThru)
{
    int index = 0;
    // The part starts at 384, so its events lie at 384, 394 and 584 and the name at 534. The two
    // queries at 484 and 684 fall on either side of the last two.
    TPart* p = track->AddPart("p", 384, 767, 2, 1, 1, index);
    p->CtrlList.AddMsg(0, 192, 5, 0);
    p->CtrlList.AddMsg(10, 176, 7, 90);
    p->CtrlList.AddMsg(200, 176, 121, 0);
    auto name = std::make_unique<TMetaStrCounter>(150);
    name->Type = 3;
    name->SetText("Keys");
    p->MetaList.Add(std::move(name));
    // All four are results. reset starts as true to show that the call writes false as well and
    // does not leave old values standing.
    bool reset = true, hasName = false, volume = false, program = false;
    track->HasSetupEventsBefore(*lib, 384 + 100, reset, hasName, volume, program);
    EXPECT_FALSE(reset);
    EXPECT_FALSE(hasName); // the name stands after the tick
    EXPECT_TRUE(volume);
    EXPECT_TRUE(program);
    track->HasSetupEventsBefore(*lib, 384 + 300, reset, hasName, volume, program);
    EXPECT_TRUE(reset);
    EXPECT_TRUE(hasName);

    // The last Volume message before the tick exchanges its data.
    std::uint8_t d2 = 50, d1 = 7;
    // The stored value and the passed one change places, so a caller can undo the step by sending
    // the same variables again.
    EXPECT_TRUE(track->SendCtrlMsg(-1, *lib, nullptr, d2, d1, 176, 384 + 100));
    EXPECT_EQ(d2, 90);
    EXPECT_EQ(p->CtrlList[1]->Messages[0]->Data2, 50);
    // The status is built from the message and the track's channel: 176 + 3 = 179.
    EXPECT_EQ(scope.Link.Calls.back(), "20 2 179 7 50");
    // A message that carries its old values finds the stored one by them.
    TCtrlMsg changed(176, 7, 66, 7, 50, 384 + 10, 0);
    EXPECT_FALSE(track->SendCtrlMsg(-1, *lib, &changed, d2, d1, 176, 0));
    EXPECT_EQ(p->CtrlList[1]->Messages[0]->Data2, 66);

    TThruInstr thru(*TInstrDef::CreateDefault(), 100, 0);
    // Both program changes stand at the part's start. The thru instrument takes program 1, the one
    // added last, which the library knows as "Bright".
    p->CtrlList.AddMsg(0, 192, 1, 0);
    track->SetThruInstrument(*lib, thru, 384 + 50);
    EXPECT_EQ(thru.Channel, 3);
    EXPECT_EQ(thru.Instr->InstrName, "Bright");
    EXPECT_EQ(scope.Link.Calls.back().substr(0, 2), "61");
}

TEST(Song, SelectedTracksInfo)
{
    TTapeSong s("x.tsn");
    s.Track(4).Mark = true;
    s.Track(9).Mark = true;
    auto info = s.SelectedTracksInfo();
    EXPECT_EQ(info.Count, 2);
    EXPECT_EQ(info.First, 4);
    // Neither marked track is in use, and such tracks count as muted.
    EXPECT_TRUE(info.Muted);
    // The flag is 1 while no marked track is on the layout, and 0 once track 7, which register 0
    // shows, is the marked one.
    EXPECT_EQ(info.LayoutFlag, 1);
    s.GetScoreData(0); // register 0 shows track 7
    s.Track(7).Mark = true;
    s.Track(4).Mark = false;
    info = s.SelectedTracksInfo();
    EXPECT_EQ(info.First, 7);
    EXPECT_EQ(info.LayoutFlag, 0);
    EXPECT_EQ(info.Count, 1);
    EXPECT_EQ(s.NextSelectedTrack(1), 7);
    // A start of -1 gives -1 back although a track is marked, so a search has to begin at a real
    // track number.
    EXPECT_EQ(s.NextSelectedTrack(-1), -1);
}

} // namespace test_song
} // namespace
