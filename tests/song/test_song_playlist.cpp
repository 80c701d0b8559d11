// The engine's play list built from a song's play parameters and tracks.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_Part.h"
#include "song/u_SongPlayList.h"
#include "song/u_TapeO.h"

namespace {
namespace test_song_playlist {

namespace {

// A 4/4 bar at 96 ticks a quarter note, 4 * 96.
constexpr std::int32_t Bar = 384;

// Holds a song whose PlayParams point at the song's own lists, as BuildPlayList reads the song
// through them. The tests change song and call BuildPlayList again for a new list; pointers and
// references into the old list end there.
class SongPlayList : public ::testing::Test {
protected:
    SongPlayList()
    {
        TPlayParams& p = song.PlayParams;
        p.TrackCount = SongTrackCount;
        p.GlobalCtrls = &song.GlobalCtrlColl;
        p.Meters = song.TaktArtList.get();
        p.Karaoke = &song.KaraokeList;
        p.ChordDisplay = &song.ScoreChordList;
        p.EndTick = TickSentinel;
    }
    // Puts a part of whole bars on a track. The track is set up at its first part only, with
    // volume 100, so a later call's channel is ignored. The end tick is the last one inside the
    // part: firstBar 2 with one bar runs from 768 to 1151.
    TPart* part(int track, std::uint8_t channel, std::int32_t firstBar, std::int32_t bars)
    {
        TTrackHeader& t = song.Track(track);
        if (t.IsUnused())
            t.Setup("T", 2, channel, 0, 100, 0, nullptr, true);
        int index = 0;
        return t.AddPart("p", firstBar * Bar, (firstBar + bars) * Bar - 1, 2, bars, firstBar, index);
    }
    // Looks up by track number because unused tracks and tracks without parts leave gaps, so a
    // number is no index. Null means that the track is not in the list, and the result lives only
    // as long as l.
    static const snr::TPlayTrack* find(const snr::TPlayList& l, int number)
    {
        for (const auto& t : l.Tracks)
            if (t.Number == number)
                return &t;
        return nullptr;
    }
    // The track's events other than its start sounds at the play start.
    static std::vector<snr::TPlayEvent> events(const snr::TPlayTrack& t)
    {
        std::vector<snr::TPlayEvent> out;
        // The mask drops the channel nibble from note messages; sysex is compared whole. Volume,
        // bank and program messages of the start are left out.
        for (const auto& e : t.Events)
            if ((e.Status & 0xF0) == 0x90 || (e.Status & 0xF0) == 0x80 || e.Status == 0xF0)
                out.push_back(e);
        return out;
    }

    TTapeSong song{"s.tsn"};
};

TEST_F(SongPlayList, UsedTracksCarryTheirEventsAtSongTicks)
{
    TPart* a = part(2, 3, 2, 1);
    // Ticks count from the part's start, so these land at 768 and 816 in the song; 144 and 128 are
    // note on and note off.
    a->NoteList.AddMsg(0, 144, 60, 90);
    a->NoteList.AddMsg(48, 128, 60, 0);
    const std::uint8_t sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    a->SysexList.Add(std::make_unique<TSysexCounter>(24, std::make_unique<TSysexMsg>(sysex, 6)));
    part(3, 9, 0, 1); // a part without events
    song.Track(4).Condition = 0; // used, but without parts
    auto l = BuildPlayList(song);
    ASSERT_EQ(l->Tracks.size(), 2u);
    const snr::TPlayTrack* t = find(*l, 2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Channel, 3);
    EXPECT_EQ(t->Port, 0);
    EXPECT_EQ(t->Condition, snr::tcPlay);
    const auto e = events(*t);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].Tick, 2 * Bar);
    EXPECT_EQ(e[0].Data1, 60);
    EXPECT_EQ(e[1].Tick, 2 * Bar + 48);
    // Tick 792 stands after 816: the track's events are not in tick order, notes come before
    // sysex.
    EXPECT_EQ(e[2].Tick, 2 * Bar + 24);
    ASSERT_EQ(e[2].SysexIndex, 0);
    EXPECT_EQ(l->Sysex[0], std::vector<std::uint8_t>(std::begin(sysex), std::end(sysex)));
    ASSERT_NE(find(*l, 3), nullptr);
    EXPECT_EQ(find(*l, 3)->Channel, 9);
    // Its volume goes out at the play start with the song's offset.
    song.MasterDelta = 10;
    song.PlayParams.StartTick = 700;
    l = BuildPlayList(song);
    const auto& first = find(*l, 3)->Events.front();
    EXPECT_EQ(first.Tick, 700);
    EXPECT_EQ(first.Status, 0xB0);
    EXPECT_EQ(first.Data1, 7);
    // The track's volume 100 plus the offset 10. The start tick 700 lies behind the track's only
    // bar, yet the volume is still sent.
    EXPECT_EQ(first.Data2, 110);
}

TEST_F(SongPlayList, StartSoundsSelectTheInstrumentsBankAndProgram)
{
    TInstrLib lib("t.lbr", 3);
    auto d = std::make_unique<TOutDevice>("General Midi", 0, devtype::GeneralMidi, false);
    d->DevPort = 2;
    d->OutDev_Flag = devflag::SendProgram | devflag::SendBank;
    auto* piano = d->AddFamily("Piano", 1, famkind::Instruments).Family;
    // The bank is one number of two 7-bit halves: (3 << 7) | 5 is 389, sent as 3 with controller 0
    // and 5 with controller 32.
    piano->FamEntries->Add(std::make_unique<TInstrument>("Bright B3", 1, 0, (3 << 7) | 5, 0));
    std::unique_ptr<TDevice> dev = std::move(d);
    lib.AddDevice(dev);
    song.PlayParams.Library = &lib;
    part(2, 4, 0, 2)->NoteList.AddMsg(0, 144, 60, 90);
    song.Track(2).Instrument = std::make_unique<TInstrDef>("General Midi", "Piano", "Bright B3");
    song.PlayParams.StartTick = 96;

    auto l = BuildPlayList(song);
    const snr::TPlayTrack* t = find(*l, 2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Port, 2);
    struct Msg {
        std::uint8_t status, d1, d2;
        bool operator==(const Msg&) const = default;
    };
    std::vector<Msg> start;
    for (const auto& e : t->Events)
        if (e.Tick == 96)
            start.push_back({e.Status, e.Data1, e.Data2});
    // Bank 3/5, program 1, then the volume; the engine puts the channel in.
    const std::vector<Msg> expected{{0xB0, 0, 3}, {0xB0, 32, 5}, {0xC0, 1, 0}, {0xB0, 7, 100}};
    EXPECT_EQ(start, expected);

    // A program change in the track's first bar keeps the instrument's out.
    auto* first = song.Track(2).Parts[0];
    // The part's own program change at tick 10 silences bank and program of the instrument; the
    // volume still goes out.
    first->CtrlList.AddMsg(10, 0xC0, 7, 0);
    l = BuildPlayList(song);
    start.clear();
    for (const auto& e : find(*l, 2)->Events)
        if (e.Tick == 96)
            start.push_back({e.Status, e.Data1, e.Data2});
    EXPECT_EQ(start, (std::vector<Msg>{{0xB0, 7, 100}}));

    // A track whose instrument names no known device plays on the default
    // device, or on port 0 when there is none.
    part(3, 0, 0, 1)->NoteList.AddMsg(0, 144, 62, 90);
    song.Track(3).Instrument = std::make_unique<TInstrDef>("Gone", "Piano", "Bright B3");
    const std::string kept = DefaultOutDeviceName;
    DefaultOutDeviceName = "Nowhere";
    l = BuildPlayList(song);
    EXPECT_EQ(find(*l, 3)->Port, 0);
    DefaultOutDeviceName = "General Midi";
    l = BuildPlayList(song);
    DefaultOutDeviceName = kept;
    EXPECT_EQ(find(*l, 3)->Port, 2);
}

TEST_F(SongPlayList, HiddenAndSoloHiddenTracksAreMuted)
{
    // Condition is tested as a set of bits: Hide mutes even together with BoostTrack, while
    // BandHide alone does not mute.
    struct Case {
        std::uint8_t condition;
        std::uint8_t expected;
    } cases[] = {{0, snr::tcPlay},
                 {ntc::Hide, snr::tcMuted},
                 {ntc::SoloHide, snr::tcMuted},
                 {ntc::BandHide, snr::tcPlay},
                 {ntc::BoostTrack | ntc::Hide, snr::tcMuted}};
    part(5, 0, 0, 1)->NoteList.AddMsg(0, 144, 60, 90);
    for (const auto& c : cases) {
        song.Track(5).Condition = c.condition;
        auto l = BuildPlayList(song);
        ASSERT_EQ(l->Tracks.size(), 1u);
        EXPECT_EQ(l->Tracks[0].Condition, c.expected) << int(c.condition);
    }
}

TEST_F(SongPlayList, ASongWideListsAndTheLoop)
{
    song.GlobalCtrlColl.AddTempo(Bar, 140);
    song.TaktArtList->SetMeter(2 * Bar, MakeMeterStyle(3, 4));
    song.KaraokeList.Add(std::make_unique<TStrCounter>(10, "la", 0, 0, 0));
    song.KaraokeList.Add(std::make_unique<TStrCounter>(50, "le", 0, 0, 0));
    song.ScoreChordList.Add(std::make_unique<TStrCounter>(0, "C", 0, 0, 0));
    TPlayParams& p = song.PlayParams;
    p.EndTick = 2 * Bar - 1;
    p.LoopStart = 0;
    p.LoopEnd = 2 * Bar - 1;
    p.LoopMode = 99;
    p.RecordStart = 5;
    p.RecordEnd = 9;
    auto l = BuildPlayList(song);
    // One tempo was added but two are expected: the song brings its own 120 at tick 0. The meters
    // likewise number two although one was set here.
    ASSERT_EQ(l->Tempos.size(), 2u);
    EXPECT_EQ(l->Tempos[0].Tick, 0);
    EXPECT_EQ(l->Tempos[0].Bpm, 120.0);
    EXPECT_EQ(l->Tempos[1].Tick, Bar);
    EXPECT_EQ(l->Tempos[1].Bpm, 140.0);
    ASSERT_EQ(l->Meters.size(), 2u);
    EXPECT_EQ(l->Meters[1].Tick, 2 * Bar);
    EXPECT_EQ(l->Meters[1].Numerator, 3);
    ASSERT_EQ(l->Texts1.size(), 2u);
    EXPECT_EQ(l->Texts1[1].Tick, 50);
    EXPECT_EQ(l->Texts1[1].Item, 1);
    ASSERT_EQ(l->Texts2.size(), 1u);
    // The loop's last tick is played before the jump; a loop that ends where
    // the song ends still loops.
    EXPECT_EQ(l->LoopEnd, 2 * Bar);
    // Loop and song end are given as last ticks, 767, and become the tick after, 768. The end
    // moves along with the loop when both fall on the same tick.
    EXPECT_EQ(l->EndTick, 2 * Bar);
    EXPECT_EQ(l->LoopMode, 99);
    EXPECT_EQ(l->RecordStart, 5);
    EXPECT_EQ(l->RecordEnd, 9);
    p.LoopMode = 0;
    p.LoopEnd = 1000;
    l = BuildPlayList(song);
    // Without a loop nothing is shifted: 1000 passes through although it lies behind the song's
    // end, and EndTick stays 767.
    EXPECT_EQ(l->LoopEnd, 1000);
    EXPECT_EQ(l->EndTick, 2 * Bar - 1);
}

TEST_F(SongPlayList, ReportedControllersFollowTheUpdateSwitches)
{
    // volume decides about controller 7 alone, controllers about 10, 91 and 93 and the watched
    // one. 74 joins when controllers are on; 255 is outside 0 to 127 and adds none.
    struct Case {
        bool volume, controllers;
        int watched;
        std::vector<int> expected;
    } cases[] = {{true, true, 255, {7, 10, 91, 93}},
                 {true, true, 74, {7, 10, 74, 91, 93}},
                 {false, true, 255, {10, 91, 93}},
                 {true, false, 74, {7}},
                 {false, false, 74, {}}};
    for (const auto& c : cases) {
        song.UpdateVolume = c.volume;
        song.UpdateControllers = c.controllers;
        song.MixerController = c.watched;
        auto l = BuildPlayList(song);
        std::vector<int> got;
        for (int i = 0; i < 128; ++i)
            if (l->ReportedControllers[static_cast<std::size_t>(i)])
                got.push_back(i);
        EXPECT_EQ(got, c.expected);
    }
}

} // namespace

} // namespace test_song_playlist
} // namespace
