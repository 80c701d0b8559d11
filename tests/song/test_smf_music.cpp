// The reader and writer on the shapes real music has (keys struck again where
// they ended, running status, note-offs as note-ons of velocity 0, odd
// meters, tempo changes inside a bar, format 0 with every channel), and the
// corpus files imported, compared note by note with a plain reading, written
// back and read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>

#include "model/u_ChordSymbol.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "song/u_SaveSMF.h"
#include "smf_test_util.h"

namespace {
namespace test_smf_music {

namespace {

using ByteVec = std::vector<std::uint8_t>;

ByteVec on(int ch, int key, int vel = 100)
{
    return {static_cast<std::uint8_t>(0x90 | ch), static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(vel)};
}
ByteVec off(int ch, int key) { return {static_cast<std::uint8_t>(0x80 | ch), static_cast<std::uint8_t>(key), 64}; }

// A sounded note: key, start tick, end tick.
struct Pair {
    int key;
    std::int64_t on, off;
    bool operator==(const Pair&) const = default;
    bool operator<(const Pair& o) const { return std::tie(on, key, off) < std::tie(o.on, o.key, o.off); }
};
void PrintTo(const Pair& p, std::ostream* os) { *os << p.key << "@" << p.on << "-" << p.off; }

// Notes of (tick, status, key, velocity) events in tick order. A note-on of
// a sounding key marks them as doubled, a note-off of a silent key as stray.
std::vector<Pair> pairUp(const std::vector<NoteEv>& evs, bool& doubled, bool& stray)
{
    std::vector<Pair> v;
    std::map<int, std::int64_t> open;
    for (const NoteEv& e : evs) {
        if ((e.status & 0xF0) == 0x90 && e.vel > 0) {
            doubled = doubled || open.count(e.key) > 0;
            open[e.key] = e.tick;
        } else if (auto it = open.find(e.key); it != open.end()) {
            v.push_back({e.key, it->second, e.tick});
            open.erase(it);
        } else {
            stray = true;
        }
    }
    doubled = doubled || !open.empty();
    std::sort(v.begin(), v.end());
    return v;
}

// The notes of a track's parts (a format 0 file's system-exclusive part may
// stand before the notes); paired when every note-on is ended by its own
// note-off.
std::vector<Pair> songPairs(const TTapeSong& s, int track, bool& paired)
{
    std::vector<NoteEv> evs;
    for (const auto& p : s.Track(track).Parts)
        for (const auto& e : p->NoteList)
            for (const TMidiMsg& m : e->Messages)
                evs.push_back({e->Tick + p->StartTick, m.Status, m.Data1, m.Data2});
    bool doubled = false, stray = false;
    auto v = pairUp(evs, doubled, stray);
    paired = !doubled && !stray;
    return v;
}

// The notes of the channel events of one channel (-1: every channel), ticks
// times the factor; a second note-on of a sounding key marks them as
// overlapping.
std::vector<Pair> plainPairs(const std::vector<PlainEvent>& evs, int channel, double factor, bool& overlapping)
{
    std::vector<NoteEv> notes;
    for (const PlainEvent& e : evs) {
        const int cmd = e.status & 0xF0;
        if ((cmd == 0x80 || cmd == 0x90) && (channel < 0 || (e.status & 0x0F) == channel))
            notes.push_back({static_cast<std::int32_t>(std::llround(static_cast<double>(e.tick) * factor)), cmd,
                             e.d1, e.d2});
    }
    bool stray = false;
    return pairUp(notes, overlapping, stray);
}

// Ends moved earlier by the reader where the key is struck again at the
// end tick (by at most a 32nd of a quarter) count as the same note.
void expectSamePairs(const std::vector<Pair>& song, const std::vector<Pair>& plain, int tpq)
{
    ASSERT_EQ(song.size(), plain.size());
    for (std::size_t i = 0; i < song.size(); ++i) {
        EXPECT_EQ(song[i].key, plain[i].key) << "note " << i;
        EXPECT_EQ(song[i].on, plain[i].on) << "note " << i;
        EXPECT_LE(song[i].off, plain[i].off) << "note " << i;
        EXPECT_GE(song[i].off, plain[i].off - std::max(1, tpq / 32)) << "note " << i;
    }
}

class SmfMusic : public ::testing::Test {
protected:
    TempFolder tmp;
    TInstrLib lib{"test", 0};
};

// ---------------------------------------------------------------- shapes

TEST_F(SmfMusic, KeysStruckAgainRunningStatusAndSilentNoteOns)
{
    using Events = std::vector<std::pair<std::uint32_t, ByteVec>>; // delta, bytes
    struct Case {
        const char* name;
        Events events;
        std::vector<Pair> expected;
    };
    const ByteVec text{0xFF, 0x01, 1, 'x'};
    const Case cases[] = {
        // C C D in quarters, the second C struck where the first ends: the
        // old note ends one tick before.
        {"struck again after its note-off",
         {{0, on(0, 60)}, {96, off(0, 60)}, {0, on(0, 60)}, {96, off(0, 60)}, {0, on(0, 62)}, {96, off(0, 62)}},
         {{60, 0, 95}, {60, 96, 192}, {62, 192, 288}}},
        // The same with the new note-on written before the old note-off.
        {"struck again before its note-off",
         {{0, on(0, 60)}, {96, on(0, 60)}, {0, off(0, 60)}, {96, off(0, 60)}},
         {{60, 0, 95}, {60, 96, 192}}},
        // Running status through a phrase, note-offs as velocity 0.
        {"running status, velocity 0",
         {{0, {0x90, 60, 80}}, {48, {60, 0}}, {0, {64, 80}}, {48, {64, 0}}, {0, {67, 80}}, {0, {72, 80}},
          {96, {67, 0}}, {0, {72, 0}}},
         {{60, 0, 48}, {64, 48, 96}, {67, 96, 192}, {72, 96, 192}}},
        // Running status kept across a meta event, a controller between notes.
        {"running status across a meta event",
         {{0, {0x90, 60, 80}}, {24, text}, {24, {60, 0}}, {0, {0xB0, 64, 127}}, {0, {0x90, 62, 70}}, {96, {62, 0}}},
         {{60, 0, 48}, {62, 48, 144}}},
        // A chord whose notes end one by one.
        {"chord released note by note",
         {{0, on(0, 48)}, {0, on(0, 55)}, {0, on(0, 64)}, {96, off(0, 64)}, {96, off(0, 55)}, {96, off(0, 48)}},
         {{48, 0, 288}, {55, 0, 192}, {64, 0, 96}}},
        // The same key struck again while it sounds, its note-offs later:
        // the new note-on ends the sounding note, and the note-off left
        // over sounds nothing.
        {"overlapping notes of one key",
         {{0, on(0, 60)}, {100, on(0, 60)}, {100, off(0, 60)}, {100, off(0, 60)}},
         {{60, 0, 99}, {60, 100, 200}}},
        // Note-offs of keys that do not sound: a reset at the start, a
        // doubled note-off later.
        {"note-offs of silent keys",
         {{0, off(0, 60)}, {0, off(0, 62)}, {96, on(0, 60)}, {96, off(0, 60)}, {96, off(0, 60)}},
         {{60, 96, 192}}},
        // Drum hits of one key without note-offs between them.
        {"hits without note-offs",
         {{0, on(9, 36)}, {96, on(9, 36)}, {96, on(9, 36)}, {96, off(9, 36)}},
         {{36, 0, 95}, {36, 96, 191}, {36, 192, 288}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Smf t;
        for (const auto& [delta, bytes] : c.events)
            t.ev(delta, bytes);
        t.end();
        Imported s = importBytes(tmp, Smf::file(1, 96, {t}).b);
        ASSERT_TRUE(s.result.Complete()) << s.result.Reason;
        bool paired = false;
        EXPECT_EQ(songPairs(*s, 2, paired), c.expected);
        EXPECT_TRUE(paired);
    }
}

TEST_F(SmfMusic, OddMetersAndTempoChangesInsideABar)
{
    Smf t;
    auto meter = [&](std::uint32_t delta, int nn, int dd) {
        t.metaBytes(delta, 0x58, {static_cast<std::uint8_t>(nn), static_cast<std::uint8_t>(dd), 24, 8});
    };
    auto tempo = [&](std::uint32_t delta, std::uint32_t us) {
        t.metaBytes(delta, 0x51, {static_cast<std::uint8_t>(us >> 16), static_cast<std::uint8_t>(us >> 8),
                                  static_cast<std::uint8_t>(us)});
    };
    meter(0, 6, 3);     // bars 1-2 of 6/8: 288 ticks
    t.metaBytes(0, 0x59, {0xFD, 1}); // C minor
    tempo(0, 500000);   // 120
    tempo(144, 400000); // 150 in the middle of bar 1
    meter(432, 7, 3);   // bar 3 at 576: 7/8, 336 ticks
    t.metaBytes(0, 0x59, {2, 0}); // D major from bar 3
    meter(336, 5, 2);   // bar 4 at 912: 5/4, 480 ticks
    meter(480, 2, 1);   // bar 5 at 1392: 2/2, 384 ticks
    t.ev(0, on(0, 60)).ev(384, off(0, 60)).end();
    Imported s = importBytes(tmp, Smf::file(1, 96, {t}).b);
    ASSERT_TRUE(s.result.Complete()) << s.result.Reason;
    struct Bar {
        int bar, nn, den;
        std::int32_t tick;
    };
    for (const Bar& b : {Bar{1, 6, 8, 0}, Bar{2, 6, 8, 288}, Bar{3, 7, 8, 576}, Bar{4, 5, 4, 912}, Bar{5, 2, 2, 1392},
                         Bar{6, 2, 2, 1776}}) {
        std::uint16_t style = 0;
        std::int32_t tick = 0;
        s->TaktArtList->GetBarStart(b.bar, style, tick);
        EXPECT_EQ(tick, b.tick) << "bar " << b.bar;
        EXPECT_EQ(MeterNumerator(style), b.nn) << "bar " << b.bar;
        EXPECT_EQ(MeterDenominator(style), b.den) << "bar " << b.bar;
    }
    EXPECT_EQ(KeyAtBar(s->TuneList, 2), KeyCodeOfAccidentals(-3));
    EXPECT_EQ(KeyAtBar(s->TuneList, 3), KeyCodeOfAccidentals(2));
    ASSERT_EQ(s->GlobalCtrlColl.Count(), 2);
    EXPECT_EQ(s->GlobalCtrlColl[1]->Tick, 144);
    EXPECT_EQ(s->GlobalCtrlColl[1]->Messages[0]->Flags, 150);
    bool paired = false;
    EXPECT_EQ(songPairs(*s, 2, paired), (std::vector<Pair>{{60, 1392, 1776}}));
    EXPECT_TRUE(paired);
    // Written back, the meters and tempos come back where they were.
    TSaveSMFObject w(*s, lib);
    ASSERT_TRUE(w.SaveToFile(tmp.file("back.mid"), 1, false)) << w.Error;
    Imported back = importFile(tmp.dir(), "back.mid");
    ASSERT_TRUE(back.result.Complete()) << back.result.Reason;
    ASSERT_EQ(back->TaktArtList->Count(), s->TaktArtList->Count());
    for (int i = 0; i < s->TaktArtList->Count(); ++i) {
        EXPECT_EQ(back->TaktArtList->Items(i)->beginC, s->TaktArtList->Items(i)->beginC);
        EXPECT_EQ(back->TaktArtList->Items(i)->FieldStyle, s->TaktArtList->Items(i)->FieldStyle);
    }
    ASSERT_EQ(back->GlobalCtrlColl.Count(), 2);
    EXPECT_EQ(back->GlobalCtrlColl[1]->Tick, 144);
    EXPECT_EQ(KeyAtBar(back->TuneList, 2), KeyCodeOfAccidentals(-3));
    EXPECT_EQ(KeyAtBar(back->TuneList, 3), KeyCodeOfAccidentals(2));
    // Format 1 writes the song-wide events first: the notes come back in track 3.
    EXPECT_EQ(songPairs(*back, 3, paired), (std::vector<Pair>{{60, 1392, 1776}}));
}

TEST_F(SmfMusic, FormatZeroWithEveryChannelGivesOneTrackEach)
{
    Smf t;
    // Channels in the order 15, 14, ..., 0; each plays its own key a beat.
    for (int ch = 15; ch >= 0; --ch)
        t.ev(0, {static_cast<std::uint8_t>(0xC0 | ch), static_cast<std::uint8_t>(ch)}).ev(0, on(ch, 40 + ch));
    for (int ch = 15; ch >= 0; --ch)
        t.ev(ch == 15 ? 96 : 0, on(ch, 40 + ch, 0));
    t.end();
    Imported s = importBytes(tmp, Smf::file(0, 96, {t}).b);
    ASSERT_TRUE(s.result.Complete()) << s.result.Reason;
    for (int i = 0; i < 16; ++i) {
        const int track = 2 + i, ch = 15 - i;
        SCOPED_TRACE(track);
        EXPECT_EQ(s->Track(track).Channel, ch);
        EXPECT_EQ(s->Track(track).Program, ch);
        EXPECT_EQ(s->Track(track).Type, ch == 9 ? 1 : 2);
        bool paired = false;
        EXPECT_EQ(songPairs(*s, track, paired), (std::vector<Pair>{{40 + ch, 0, 96}}));
        EXPECT_TRUE(paired);
    }
    EXPECT_TRUE(s->Track(18).Parts.Empty());
}

TEST_F(SmfMusic, SharedLastTrackReachesToItsLongestChunk)
{
    // Chunks 45 on share track 46: a long chunk first, a short one after;
    // the part holds every note of both.
    std::vector<Smf> tracks(44);
    for (Smf& t : tracks)
        t.end();
    Smf longChunk, shortChunk;
    longChunk.ev(0, on(0, 60)).ev(3840, off(0, 60)).end();
    shortChunk.ev(0, on(0, 64)).ev(96, off(0, 64)).end();
    tracks.push_back(longChunk);
    tracks.push_back(shortChunk);
    Imported s = importBytes(tmp, Smf::file(1, 96, tracks).b);
    ASSERT_TRUE(s.result.Complete()) << s.result.Reason;
    const TPart& p = *s->Track(46).Parts[0];
    bool paired = false;
    EXPECT_EQ(songPairs(*s, 46, paired), (std::vector<Pair>{{60, 0, 3840}, {64, 0, 96}}));
    EXPECT_GE(p.EndTick, 3840);
    EXPECT_GE(p.StartTaktNr + p.TaktNum, 11);
}

TEST_F(SmfMusic, FormatZeroWithSeveralTrackChunksKeepsEachChannelInItsTrack)
{
    // A format 0 file that breaks the rule of one track chunk: the second
    // chunk's channel 1 notes belong to the track made for channel 1.
    Smf a;
    a.ev(0, on(0, 60)).ev(0, on(1, 64)).ev(0, on(2, 67)).ev(96, off(2, 67)).ev(0, off(1, 64)).ev(0, off(0, 60)).end();
    Smf b;
    b.ev(96, on(1, 65)).ev(96, off(1, 65)).end();
    Imported s = importBytes(tmp, Smf::file(0, 96, {a, b}).b);
    ASSERT_TRUE(s.result.Complete()) << s.result.Reason;
    bool paired = false;
    EXPECT_EQ(songPairs(*s, 2, paired), (std::vector<Pair>{{60, 0, 96}}));
    EXPECT_EQ(songPairs(*s, 3, paired), (std::vector<Pair>{{64, 0, 96}, {65, 96, 192}}));
    EXPECT_EQ(songPairs(*s, 4, paired), (std::vector<Pair>{{67, 0, 96}}));
}

TEST_F(SmfMusic, TimeCodeDivisionCountsTicksInRealTime)
{
    // Frames a second (as the negative high byte) and ticks a frame: a half
    // second is a quarter at the standard tempo of 120.
    struct Case {
        int division, tpq;
        std::int64_t halfSecond;
    };
    for (const Case& c : {Case{0xE728, 1920, 500}, Case{0xE250, 1920, 1200}, Case{0xE804, 96, 48}}) {
        SCOPED_TRACE(c.division);
        Smf t;
        t.ev(static_cast<std::uint32_t>(c.halfSecond), on(0, 60))
            .ev(static_cast<std::uint32_t>(2 * c.halfSecond), off(0, 60))
            .end();
        Imported s = importBytes(tmp, Smf::file(1, c.division, {t}).b);
        ASSERT_TRUE(s.result.Complete()) << s.result.Reason;
        EXPECT_EQ(s->ppQTickerRes, c.tpq);
        bool paired = false;
        EXPECT_EQ(songPairs(*s, 2, paired), (std::vector<Pair>{{60, c.tpq, 3 * c.tpq}}));
        EXPECT_FALSE(s.result.Notes.empty());
    }
}

TEST_F(SmfMusic, KeyStruckAgainWhereItEndedIsWrittenOffBeforeOn)
{
    // Whichever order the entry of tick 96 holds the old note-off and the
    // new note-on in, any reader of the file must hear two notes of 96 ticks.
    for (const auto& [format, offFirst] : {std::pair{0, true}, std::pair{0, false}, std::pair{1, true}, std::pair{1, false}}) {
        SCOPED_TRACE(std::to_string(format) + (offFirst ? " off added first" : " on added first"));
        TTapeSong song("W");
        TTrackHeader& t = song.Track(2);
        t.Setup("", 2, 3, 0, 100, 0, nullptr, true);
        int index = 0;
        TPart& p = *t.AddPart("A", 0, 4 * 384 - 1, 2, 4, 0, index);
        p.NoteList.AddMsg(0, 0x90, 60, 100);
        for (int k = 0; k < 2; ++k) {
            if ((k == 0) == offFirst)
                p.NoteList.AddMsg(96, 0x80, 60, 0);
            else
                p.NoteList.AddMsg(96, 0x90, 60, 90);
        }
        p.NoteList.AddMsg(192, 0x80, 60, 0);
        TSaveSMFObject w(song, lib);
        const PlainFile plain = readPlainFile(w.FileBytes(format, false));
        ASSERT_TRUE(plain.ok);
        bool overlapping = false;
        EXPECT_EQ(plainPairs(plain.tracks.back(), 3, 1.0, overlapping), (std::vector<Pair>{{60, 0, 96}, {60, 96, 192}}));
        EXPECT_FALSE(overlapping);
    }
}

// ---------------------------------------------------------------- corpus

const std::string& Folder = SmfCorpusFolder;


// The song's notes against the plain reading of the file: per track chunk in
// format 1 (chunk k is track k + 1), per channel in format 0.
void expectNotesOfFile(const TTapeSong& s, const PlainFile& plain, bool& overlapping)
{
    const double factor = static_cast<double>(s.ppQTickerRes) / plain.division;
    if (plain.format == 0) {
        std::vector<PlainEvent> all;
        for (const auto& t : plain.tracks)
            all.insert(all.end(), t.begin(), t.end());
        std::stable_sort(all.begin(), all.end(), [](const PlainEvent& x, const PlainEvent& y) { return x.tick < y.tick; });
        for (int ch = 0; ch < 16; ++ch) {
            SCOPED_TRACE("channel " + std::to_string(ch));
            const auto expected = plainPairs(all, ch, factor, overlapping);
            int track = 0;
            for (int t = 2; t <= 46 && track == 0; ++t)
                if (!s.Track(t).Parts.Empty() && s.Track(t).Channel == ch)
                    track = t;
            bool paired = true;
            const auto got = track == 0 ? std::vector<Pair>{} : songPairs(s, track, paired);
            EXPECT_TRUE(paired);
            if (!overlapping)
                expectSamePairs(got, expected, s.ppQTickerRes);
        }
        return;
    }
    for (std::size_t k = 0; k < plain.tracks.size() && k < 45; ++k) {
        SCOPED_TRACE("chunk " + std::to_string(k + 1));
        const auto expected = plainPairs(plain.tracks[k], -1, factor, overlapping);
        bool paired = true;
        const auto got = songPairs(s, static_cast<int>(k) + 2, paired);
        EXPECT_TRUE(paired);
        if (!overlapping)
            expectSamePairs(got, expected, s.ppQTickerRes);
    }
}

TEST_F(SmfMusic, CorpusNotesPairAtTheirTicks)
{
    int compared = 0;
    for (const std::string& name : smfCorpusFiles()) {
        SCOPED_TRACE(name);
        const PlainFile plain = readPlainFile(readBytes(Folder + name));
        if (!plain.ok || plain.division <= 0 || (plain.division & 0x8000) != 0)
            continue;
        Imported s = importFile(Folder, name);
        ASSERT_TRUE(s.result.Complete()) << s.result.Reason;
        bool overlapping = false;
        expectNotesOfFile(*s, plain, overlapping);
        EXPECT_FALSE(overlapping);
        ++compared;
    }
    EXPECT_GE(compared, 50);
}

TEST_F(SmfMusic, CorpusSongsWrittenBackReadTheSame)
{
    int compared = 0;
    for (const std::string& name : smfCorpusFiles()) {
        SCOPED_TRACE(name);
        Imported s = importFile(Folder, name);
        if (!s.result.Complete())
            continue;
        for (int format : {0, 1}) {
            SCOPED_TRACE(format);
            TSaveSMFObject w(*s, lib);
            w.SaveResetAllCtrl = false;
            ASSERT_TRUE(w.SaveToFile(tmp.file("back.mid"), format, false)) << w.Error;
            // A plain reader takes the written file as it is.
            const PlainFile plain = readPlainFile(readBytes(tmp.file("back.mid")));
            ASSERT_TRUE(plain.ok);
            EXPECT_EQ(plain.format, format);
            EXPECT_EQ(plain.division, s->ppQTickerRes);
            // Every song track's notes stand in the file as they are in the
            // song: in its own chunk (format 1) or on its channel (format 0,
            // where tracks of one channel share it).
            int chunk = 0;
            std::map<int, std::vector<Pair>> byChannel;
            for (int t = 1; t <= SongTrackCount; ++t) {
                const TTrackHeader& h = s->Track(t);
                if (h.Parts.Empty() || h.Condition != 0)
                    continue;
                ++chunk;
                bool paired = true, overlapping = false;
                const auto expected = songPairs(*s, t, paired);
                auto& all = byChannel[h.Channel & 0x0F];
                all.insert(all.end(), expected.begin(), expected.end());
                if (format == 1) {
                    EXPECT_EQ(plainPairs(plain.tracks[static_cast<std::size_t>(chunk)], -1, 1.0, overlapping), expected)
                        << "track " << t;
                    EXPECT_FALSE(overlapping) << "track " << t;
                }
            }
            if (format == 0) {
                for (auto& [channel, expected] : byChannel) {
                    std::sort(expected.begin(), expected.end());
                    bool overlapping = false;
                    const auto got = plainPairs(plain.tracks[0], channel, 1.0, overlapping);
                    if (!overlapping) {
                        EXPECT_EQ(got, expected) << "channel " << channel;
                    }
                }
            }
            // And the program reads it back with the same notes and lists.
            Imported back = importFile(tmp.dir(), "back.mid");
            ASSERT_TRUE(back.result.Complete()) << back.result.Reason;
            int before = 0, after = 0;
            for (int t = 2; t <= 46; ++t) {
                bool paired = true;
                before += static_cast<int>(songPairs(*s, t, paired).size());
                after += static_cast<int>(songPairs(*back, t, paired).size());
            }
            EXPECT_EQ(after, before);
            EXPECT_EQ(back->GlobalCtrlColl.Count(), std::max(1, s->GlobalCtrlColl.Count()));
            EXPECT_EQ(back->TuneList.Count(), s->TuneList.Count());
            EXPECT_EQ(back->TaktArtList->Count(), s->TaktArtList->Count());
            // Chord texts go out without a grip behind "@"; nothing is left
            // of an "@" line, and texts beginning with "." stay out.
            const auto written = std::count_if(s->ChordList.begin(), s->ChordList.end(), [](const auto& c) {
                const std::string t = TextBeforeAt(c->Text.empty() ? " " : c->Text);
                return !t.empty() && t[0] != '.';
            });
            EXPECT_EQ(back->ChordList.Count(), written);
        }
        ++compared;
    }
    EXPECT_GE(compared, 54);
}

} // namespace

} // namespace test_smf_music
} // namespace
