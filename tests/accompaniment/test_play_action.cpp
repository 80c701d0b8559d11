// The pattern player's records as the action list renders them from a song:
// time keeping, the chord mapping of pattern notes, hidden tracks, the loop
// structure and buffers of dense bars.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "accompaniment/u_PlayAction.h"
#include "accompaniment/u_PlayBaseUtils.h"
#include "accompaniment/u_PlayThread.h"
#include "model/u_ChordSymbol.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "styles/u_StyEngine.h"

namespace {
namespace test_play_action {

// Rule bits for a pattern note, given to AddMsg with the note or straight to PlayMapNote. With
// neither bit set the key still moves with the chord, but no further chord keys are added.
constexpr std::uint16_t ChordRule = 1u << 10, ChromaticRule = 1u << 13;

// A failed parse is recorded with EXPECT because ASSERT cannot be used in a function that returns
// a value; the test then goes on with whatever rec holds.
RChordRec chord(const std::string& symbol)
{
    RChordRec rec;
    std::string text = symbol;
    EXPECT_TRUE(ParseChordSymbol(rec, text, false)) << symbol;
    return rec;
}

// Steps from header to header by each record's own length. The length argument is the written part
// of the buffer, not its size, so bytes behind the last record are never read as a header.
std::vector<TPlayRecord> records(const TPlayBytes& bytes, int length)
{
    std::vector<TPlayRecord> out;
    for (int pos = 0; pos < length;) {
        out.push_back(ReadPlayHeader(bytes.data() + pos));
        pos += static_cast<int>(PlayRecordLength(bytes.data() + pos));
    }
    return out;
}

// A 4/4 song at 96 ticks per quarter, tempo 120, whose tracks 1-5 play.
struct PlaySong {
    // Puts the process-wide play state into a known condition for each test: clock at tick 0 and
    // 1000 ms, both chords C, no structure left from an earlier test. Build it before changing any
    // of that state, since the constructor overwrites it.
    TTapeSong song{"play"};
    PlaySong()
    {
        for (int t = 1; t <= 5; ++t) {
            song.Track(t).Condition = 0;
            // Channels run from 0 while tracks run from 1, so track 3 sends on channel 2.
            song.Track(t).Channel = static_cast<std::uint8_t>(t - 1);
        }
        TPlayShared& s = PlayShared();
        s.LastTick = 0;
        s.PlayMs = 1000.0;
        // 60000 / 96 / 120 gives about 5.208 ms per tick.
        s.MsPerTick = 60000.0 / 96 / 120;
        s.StyleTranspose = true;
        s.Harmonise = true;
        s.CurrentChord = chord("C");
        s.NextChord = chord("C");
        PlayStructure().ClearAndFree();
        PlayStructure().LoopEnd = 0;
    }
    // The destructor body runs before the members are destroyed, so the action list is emptied
    // while the song still exists.
    ~PlaySong() { ActionList_Clear(); }
    TPart& part(int track, std::int32_t start = 0, std::int32_t bars = 4)
    {
        int index = 0;
        // The end tick is inclusive: four bars from 0 reach 4 x 384 - 1 = 1535.
        return *song.Track(track).AddPart("p", start, start + bars * 384 - 1, 0, bars, 0, index);
    }
    // Renders the head actions into one growing buffer until the list
    // ends or maxSteps.
    std::vector<TPlayRecord> renderAll(int maxSteps = 100000)
    {
        // All actions append behind the same pos, so the records come out in the order in which
        // the actions reached the head. maxSteps counts actions rendered, not records: a single
        // chord note can write four.
        TPlayBytes bytes;
        int pos = 0;
        TActionList& list = PlayActions().List;
        for (int step = 0; step < maxSteps && list.Head() != nullptr; ++step) {
            TActionObject* head = list.Head();
            if (head->NextTick == PlayNoTick)
                break;
            if (!head->RenderDue(bytes, pos, 3))
                break;
            // An action with a further event goes back into the list, where another may now be the
            // head; one without is retired, which lets the loop run out.
            if (head->NextAfter(PlayShared().LastTick))
                list.Requeue(head);
            else
                list.Retire(head);
        }
        return records(bytes, pos);
    }
};

TEST(PlayAction, HundredMillisecondsAreNineteenTicksAtNinetySixAndOneHundredTwenty)
{
    // The marker is driven by hand, without the action list. 100 ms / 5.208 is 19.2 ticks, cut to
    // 19, and the first mark lies there rather than at tick 0.
    PlaySong f;
    TActionMarker marker;
    ASSERT_TRUE(marker.SeekFrom(0));
    ASSERT_TRUE(marker.NextAfter(0));
    EXPECT_EQ(marker.NextTick, 19);
    // The position record carries the whole milliseconds of the play time.
    TPlayBytes bytes;
    int pos = 0;
    marker.RenderDue(bytes, pos, 0);
    const TPlayRecord r = ReadPlayHeader(bytes.data());
    EXPECT_EQ(r.Type, playrec::Position);
    EXPECT_EQ(r.Tick, 19);
    // The exact time is 1098.96 ms; the fraction is dropped, not rounded up to 1099.
    EXPECT_EQ(r.Time, 1098u); // 1000 + 19 x 5.208
}

TEST(PlayAction, ChordInstrumentNotesFollowTheChord)
{
    struct Case {
        const char* chord;
        std::uint16_t flags;
        int key, third, fifth, upper, ninth;
    };
    // Pattern key C4 (60) over the chord; kind 4 (chord instrument).
    const Case cases[] = {
        {"G7", ChordRule, 67, 71, 74, 77, 0},
        {"G", ChordRule, 67, 71, 74, 0, 0},
        {"Am", ChordRule, 69, 72, 76, 0, 0},
        {"G7", 0, 67, 0, 0, 0, 0},                // a single note: no further keys
        {"D", ChromaticRule | ChordRule, 62, 66, 69, 0, 0},
    };
    // Both chord arguments are the same, so the result cannot depend on which applies. The outputs
    // start at -1, so an expected 0 shows that the mapping cleared them. PlayMapNote takes ninth
    // before upper, the reverse of the order in Case.
    for (const Case& c : cases) {
        const RChordRec rec = chord(c.chord);
        int key = 60, third = -1, fifth = -1, ninth = -1, upper = -1;
        PlayMapNote(key, third, fifth, 4, rec, rec, c.flags, ninth, upper);
        EXPECT_EQ(std::vector<int>({key, third, fifth, upper, ninth}),
                  std::vector<int>({c.key, c.third, c.fifth, c.upper, c.ninth}))
            << c.chord << " flags " << c.flags;
    }
}

TEST(PlayAction, AMappedNoteOffReleasesItsKeyAndHighKeysFoldIntoMidiRange)
{
    // The note-offs are added without a rule, yet must release every key their note-on started.
    // Mapped afresh without one, the chord's note-off would give only 67 and leave 71, 74 and 77
    // sounding.
    PlaySong f;
    PlayShared().CurrentChord = chord("G7");
    // Track 3 a chord instrument, track 2 a bass whose chromatic key lands
    // above the MIDI range over B.
    TPart& chords = f.part(3);
    chords.NoteList.AddMsg(0, 0x90, 60, 90, ChordRule);
    chords.NoteList.AddMsg(96, 0x80, 60, 0);
    TPart& bass = f.part(2);
    bass.NoteList.AddMsg(0, 0x90, 124, 80, ChromaticRule);
    bass.NoteList.AddMsg(48, 0x90, 124, 0);
    // One kind per track from track 1 on: the third entry, 4, makes track 3 the chord instrument.
    ActionList_Fill(f.song, {1, 2, 4, 0, 0}, 0);
    // The expected keys follow the current chord, G7. Over B the bass would be 124 + 11 = 135,
    // folded to 123 instead of 119.
    PlayShared().NextChord = chord("B");
    PlayShared().CurrentChord = chord("G7");
    std::map<int, std::vector<int>> keysByTick; // track*1000+tick -> keys
    std::vector<TPlayRecord> all = f.renderAll(40);
    for (const TPlayRecord& r : all)
        if (r.Type == playrec::Midi)
            keysByTick[r.Track * 1000 + r.Tick].push_back(r.Data1);
    EXPECT_EQ(keysByTick[3000], (std::vector<int>{67, 71, 74, 77}));
    EXPECT_EQ(keysByTick[3096], (std::vector<int>{67, 71, 74, 77}));
    // 124 + 7 (G) = 131: an octave down.
    EXPECT_EQ(keysByTick[2000], (std::vector<int>{119}));
    EXPECT_EQ(keysByTick[2048], (std::vector<int>{119}));
    for (const TPlayRecord& r : all) {
        if (r.Type != playrec::Midi)
            continue;
        EXPECT_LT(r.Data1, 128);
        EXPECT_EQ(r.Status & 0x0F, r.Track - 1); // the track's channel
        EXPECT_EQ(r.Port, 3);
    }
}

TEST(PlayAction, AHiddenTrackRendersNothingAndSortsLast)
{
    PlaySong f;
    f.song.Track(4).Condition = ntc::Hide;
    f.part(4).NoteList.AddMsg(0, 0x90, 60, 90);
    f.part(1).NoteList.AddMsg(10, 0x99, 36, 90);
    ActionList_Fill(f.song, {1, 2, 4, 3, 3}, 0);
    TActionList& list = PlayActions().List;
    // The hidden track is not in the list at all; track 4's action says no
    // further tick.
    EXPECT_EQ(PlayActions().Tracks[3].NextTick, PlayNoTick);
    // Tracks counts from 0, so Tracks[3] belongs to track 4. Addresses are compared because the
    // list holds pointers to these same action objects.
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_NE(list.Items(i), &PlayActions().Tracks[3]);
    }
    for (const TPlayRecord& r : f.renderAll(20)) {
        if (r.Type == playrec::Midi) {
            EXPECT_EQ(r.Track, 1);
        }
    }
}

// The player needs a sender and a poster, but these tests never start it; they read its buffers
// directly, so both can do nothing.
struct Collect : TPlaySender, TPlayPoster {
    void SendShort(int, std::uint32_t) override {}
    void Post(unsigned, std::intptr_t, std::intptr_t) override {}
};

TEST(PlayAction, AOneBarLoopPlaysNinetyNineBarsThenEnds)
{
    PlaySong f;
    TPart& drums = f.part(1, 0, 1);
    drums.NoteList.AddMsg(0, 0x99, 36, 100);
    drums.NoteList.AddMsg(48, 0x99, 36, 0);
    // SetupLoop supplies the pass count; the test leaves it alone and expects 99.
    PlayStructure().SetupLoop(0, 384, PlayShared().MsPerTick, PlayShared().MsPerTick);
    ActionList_Fill(f.song, {1, 2, 4, 3, 3}, 0);
    TStyVirtualTimer timer;
    Collect sink;
    TPatternPlayer player(timer, sink, sink);
    player.ResetPlayBuffers();
    int hits = 0, buffers = 0;
    bool ended = false;
    std::vector<TPlayRecord> last;
    // The three buffers are filled in turn, as in play. The limit of 1000 ends the test if no end
    // record ever comes.
    for (int index = 0; !ended && buffers < 1000; index = (index + 1) % 3, ++buffers) {
        ended = RenderPlayBuffer(player, index, 0);
        const std::uint8_t* b = player.Buffer(index);
        // Cleared for each buffer, so after the loop it holds just the final one, whose last
        // record must be the end.
        last.clear();
        for (int pos = 0;;) {
            last.push_back(ReadPlayHeader(b + pos));
            // The type byte is at offset 9 of a record and must be read before pos moves on.
            const auto type = b[pos + 9];
            pos += static_cast<int>(PlayRecordLength(b + pos));
            if (type == playrec::Switch || type == playrec::End)
                break;
        }
        for (const TPlayRecord& r : last)
            hits += r.Type == playrec::Midi && r.Data2 > 0;
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(hits, 99);
    EXPECT_EQ(last.back().Type, playrec::End);
    EXPECT_TRUE(PlayShared().EndRendered.load());
}

TEST(PlayAction, ADenseBarStaysInsideItsBuffers)
{
    PlaySong f;
    // 400 notes at one tick: 5600 bytes of records, more than a buffer.
    TPart& part = f.part(1, 0, 1);
    for (int i = 0; i < 400; ++i)
        part.NoteList.AddMsg(0, static_cast<std::uint8_t>(0x90 + i / 128), static_cast<std::uint8_t>(i % 128), 90);
    PlayStructure().SetupLoop(0, 384, PlayShared().MsPerTick, PlayShared().MsPerTick);
    PlayStructure().Items(2)->Count = 1; // one pass
    ActionList_Fill(f.song, {1, 2, 4, 3, 3}, 0);
    TStyVirtualTimer timer;
    Collect sink;
    TPatternPlayer player(timer, sink, sink);
    player.ResetPlayBuffers();
    int notes = 0;
    bool ended = false;
    for (int index = 0, n = 0; !ended && n < 50; index = (index + 1) % 3, ++n) {
        ended = RenderPlayBuffer(player, index, 0);
        const std::uint8_t* b = player.Buffer(index);
        int pos = 0;
        for (;;) {
            ASSERT_LT(pos + 6, PlayBufferLimit);
            const auto type = b[pos + 9];
            const auto len = static_cast<int>(PlayRecordLength(b + pos));
            // A length of 0 would keep pos in place and the loop would never end.
            ASSERT_GT(len, 0);
            ASSERT_LE(pos + len, PlayBufferLimit);
            notes += type == playrec::Midi;
            pos += len;
            if (type == playrec::Switch || type == playrec::End)
                break;
        }
    }
    EXPECT_TRUE(ended);
    // The sum runs over all buffers, so a note lost or written twice at a buffer change would show
    // here.
    EXPECT_EQ(notes, 400);
}

} // namespace test_play_action
} // namespace
