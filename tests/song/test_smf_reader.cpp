// The Standard MIDI File reader on small files made here.
#include <gtest/gtest.h>

#include "model/u_ChordSymbol.h"
#include "model/u_Part.h"
#include "song/u_SMFLoad.h"
#include "smf_test_util.h"
#include "styles/u_CASM.h"

namespace {
namespace test_smf_reader {

namespace {

// Builds small MIDI files byte by byte, imports them and compares the resulting song with ticks,
// tracks and texts worked out by hand. A test usually chains events into a Smf, wraps the tracks
// with Smf::file, or with header and chunk calls where the layout is unusual, and passes the bytes
// to the fixture's read. The Imported that comes back gives the song through its pointer operators
// and the outcome through result: End tells how reading finished, and Notes collects remarks that
// need not stop it. Imported tracks are looked up from Track(2) on.
std::vector<std::uint8_t> on(int ch, int key, int vel) { return {static_cast<std::uint8_t>(0x90 | ch), static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(vel)}; }
// ch has to stay within 0 to 15, because it is merged into the low half of the status byte: 0x80 |
// 16 is 0x90, which would turn the note-off into a note-on. The velocity is 0, as in the note-off
// entries the tests expect.
std::vector<std::uint8_t> off(int ch, int key) { return {static_cast<std::uint8_t>(0x80 | ch), static_cast<std::uint8_t>(key), 0}; }

// GetBarStart hands back the meter and the start tick of the bar through its last two arguments.
// The tick is dropped, and the meter is compared with what MakeMeterStyle packs from a numerator
// and a denominator.
std::uint16_t meterOfBar(const TTapeSong& s, int bar)
{
    std::uint16_t style = 0;
    std::int32_t tick = 0;
    s.TaktArtList->GetBarStart(bar, style, tick);
    return style;
}

// GoogleTest makes a new fixture object for each test, so every test has its own tmp. Within one
// test, repeated reads share that folder and, by default, the file name.
class SmfReader : public ::testing::Test {
protected:
    TempFolder tmp;
    // The defaults cover plain imports. Filters are passed where events are to be left out or
    // lyrics treated differently, and a name where the extension belongs to the case, as with
    // song.kar.
    Imported read(const Smf& f, const TSmfFilters& filters = {}, const std::string& name = "t.mid")
    {
        return importBytes(tmp, f.b, filters, name);
    }
};

// The drum channel sounds first in the file, so it takes Track(2) ahead of channels 0 and 1;
// sorting by channel number would fail here. Its track also gets Type 1 and the default drum name.
TEST_F(SmfReader, FormatZeroMakesOneTrackPerChannelInTheOrderMet)
{
    Smf t;
    t.ev(0, on(9, 36, 100)).ev(0, on(0, 60, 90)).ev(0, on(1, 64, 80));
    t.ev(96, off(9, 36)).ev(0, off(0, 60)).ev(0, off(1, 64)).end();
    Imported s = read(Smf::file(0, 96, {t}));
    ASSERT_TRUE(s.result.Complete()) << s.result.Reason;
    EXPECT_EQ(s->Track(2).Channel, 9);
    EXPECT_EQ(s->Track(3).Channel, 0);
    EXPECT_EQ(s->Track(4).Channel, 1);
    EXPECT_EQ(s->Track(2).Type, 1);
    EXPECT_EQ(s->Track(2).Name, TInstrDef::CreateDefaultDrums()->FamilyName);
    EXPECT_EQ(notesOf(*s, 3), (std::vector<NoteEv>{{0, 0x90, 60, 90}, {96, 0x80, 60, 0}}));
    EXPECT_TRUE(s->Track(5).Parts.Empty());
}

// The first chunk holds just tempo and meter, so its track is hidden and has no part, yet it still
// uses up Track(2) and the piano lands on Track(3). The tempo bytes 07 A1 20 are 500,000
// microseconds per quarter note, which is 120 beats per minute; the meter bytes 3, 2 mean 3 over 2
// to the power 2, or 3/4.
TEST_F(SmfReader, FormatOneTempoTrackGetsNoPartAndInstrumentsFollow)
{
    Smf conductor;
    conductor.metaBytes(0, 0x51, {0x07, 0xA1, 0x20}).metaBytes(0, 0x58, {3, 2, 24, 8}).end();
    Smf piano;
    piano.ev(0, on(2, 60, 100)).ev(96, off(2, 60)).end();
    Imported s = read(Smf::file(1, 96, {conductor, piano}));
    ASSERT_TRUE(s.result.Complete());
    EXPECT_TRUE(s->Track(2).Parts.Empty());
    EXPECT_EQ(s->Track(2).Condition, ntc::Hide);
    EXPECT_EQ(s->Track(3).Channel, 2);
    EXPECT_EQ(s->Track(3).Condition, 0);
    EXPECT_EQ(countNoteOns(*s, 3), 1);
    EXPECT_EQ(s->GetTempoAt(0), 120);
    EXPECT_EQ(meterOfBar(*s, 1), MakeMeterStyle(3, 4));
}

// Chunk 1 goes to Track(2), so chunk 45 reaches Track(46), and chunks 46 to 50 join it there in
// one part.
TEST_F(SmfReader, ChunksBeyondTheLastTrackShareItInTickOrder)
{
    std::vector<Smf> tracks;
    for (int i = 0; i < 50; ++i) {
        Smf t;
        // Each chunk starts 10 ticks before the one in front of it: chunk 45 at tick 520, chunk 50
        // at 470. Appending the chunks in file order would therefore break the tick order checked
        // below.
        t.ev(static_cast<std::uint32_t>(960 - i * 10), on(0, 40 + i, 100)).ev(48, off(0, 40 + i)).end();
        tracks.push_back(t);
    }
    Imported s = read(Smf::file(1, 96, tracks));
    ASSERT_TRUE(s.result.Complete()) << s.result.Reason;
    EXPECT_EQ(s->Track(46).Parts.Count(), 1);
    const auto notes = notesOf(*s, 46);
    EXPECT_EQ(countNoteOns(*s, 46), 6); // chunks 45 to 50
    for (std::size_t i = 1; i < notes.size(); ++i)
        EXPECT_LE(notes[i - 1].tick, notes[i].tick);
    EXPECT_TRUE(s->Track(47).Parts.Empty());
}

TEST_F(SmfReader, ForeignChunksAndBytesAfterTheEndOfTrackKeepLaterTracks)
{
    Smf a;
    a.ev(0, on(0, 60, 100)).ev(96, off(0, 60)).end();
    // Read as an event, these bytes would be a second note-on and raise the count for Track(2) to
    // 2. They lie inside the declared chunk length, so the reader has to skip to the end of the
    // chunk to find the next header.
    a.u8(0).u8(0x90).u8(61).u8(100); // after the end of the track: not read
    Smf b;
    b.ev(0, on(1, 62, 100)).ev(96, off(1, 62)).end();
    Smf f = Smf::header(1, 2, 96);
    f.add(Smf::chunk("XFIH", Smf().raw("info"))).add(Smf::chunk("MTrk", a));
    f.add(Smf::chunk("XFKM", Smf().raw("karaoke"))).add(Smf::chunk("MTrk", b));
    f.add(Smf::chunk("XFIH", Smf().raw("tail")));
    Imported s = read(f);
    ASSERT_TRUE(s.result.Complete()) << s.result.Reason;
    EXPECT_EQ(countNoteOns(*s, 2), 1);
    EXPECT_EQ(countNoteOns(*s, 3), 1);
    EXPECT_EQ(s->Track(3).Channel, 1);
    // Equals the number of foreign chunks in the file: two XFIH and one XFKM.
    EXPECT_EQ(s.result.Notes.size(), 3u);
}

// A cut file ends as Truncated, with Offset equal to the length that is left and a reason in
// words. Events read before the cut are kept.
TEST_F(SmfReader, CutFileStopsAtItsEndAndSaysWhere)
{
    Smf t;
    t.ev(0, on(0, 60, 100)).ev(96, off(0, 60)).ev(0, on(0, 62, 100)).ev(96, off(0, 62)).end();
    Smf f = Smf::file(1, 96, {t});
    // The chunk still declares its full length, but the file stops early:
    // inside a delta time, inside an event, inside a chunk header.
    for (std::size_t cut : {f.b.size() - 5, f.b.size() - 2, std::size_t{14 + 4}}) {
        Smf c;
        c.b.assign(f.b.begin(), f.b.begin() + static_cast<std::ptrdiff_t>(cut));
        Imported s = read(c);
        EXPECT_EQ(s.result.End, TSmfEnd::Truncated) << cut;
        EXPECT_EQ(s.result.Offset, static_cast<std::int64_t>(cut));
        EXPECT_FALSE(s.result.Reason.empty());
    }
    Smf c;
    // Five bytes less removes the four-byte end-of-track event and the velocity of the last
    // note-off. Both note-ons come earlier, which is why two are expected.
    c.b.assign(f.b.begin(), f.b.end() - 5);
    Imported s = read(c);
    EXPECT_EQ(countNoteOns(*s, 2), 2); // what was read stays
}

// A variable-length number in a MIDI file has at most four bytes. Here four bytes in a row carry
// the continuation bit and a fifth follows, so reading stops at this delta time and the note-on
// before it stays.
TEST_F(SmfReader, LongVariableLengthNumberStops)
{
    Smf t;
    t.ev(0, on(0, 60, 100)).u8(0x81).u8(0x81).u8(0x81).u8(0x81).u8(0x01).bytes(off(0, 60)).end();
    Imported s = read(Smf::file(0, 96, {t}));
    EXPECT_EQ(s.result.End, TSmfEnd::BadVarLen);
    EXPECT_EQ(countNoteOns(*s, 2), 1);
}

// Forty deltas of 268,435,455 add up to 10,737,418,200 ticks, about two and a half times what 32
// bits hold. A tick counter that wrapped round would let the file pass as complete.
TEST_F(SmfReader, TicksBeyondThirtyTwoBitsStopCleanly)
{
    Smf t;
    t.ev(0, on(0, 60, 100));
    for (int i = 0; i < 40; ++i)
        t.ev(0x0FFFFFFF, off(0, 60));
    t.end();
    Imported s = read(Smf::file(0, 96, {t}));
    EXPECT_EQ(s.result.End, TSmfEnd::BadData);
    EXPECT_EQ(countNoteOns(*s, 2), 1);
}

TEST_F(SmfReader, FewerTrackChunksThanTheHeaderAnnouncesAreReported)
{
    Smf a, b;
    a.ev(0, on(0, 60, 100)).ev(96, off(0, 60)).end();
    b.ev(0, on(1, 62, 100)).ev(96, off(1, 62)).end();
    // Format 0 announces two chunks and holds one; format 1 announces three and holds two. The
    // reason text has to name both numbers.
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        Smf f = Smf::header(format, format == 1 ? 3 : 2, 96);
        f.add(Smf::chunk("MTrk", a));
        if (format == 1)
            f.add(Smf::chunk("MTrk", b));
        Imported s = read(f);
        EXPECT_EQ(s.result.End, TSmfEnd::Truncated);
        EXPECT_NE(s.result.Reason.find(format == 1 ? "2 of the 3" : "1 of the 2"), std::string::npos)
            << s.result.Reason;
        EXPECT_EQ(countNoteOns(*s, 2), 1); // what was read stays
    }
    // As many chunks as announced: complete.
    Imported whole = read(Smf::file(1, 96, {a, b}));
    EXPECT_TRUE(whole.result.Complete()) << whole.result.Reason;
}

// The first note ends at tick 96, so the second starts at 96 + delta. In the first case it starts
// at 1,658,879,998 and ends on the last allowed tick; in the next one its note-off falls one tick
// too late. At division 48 the start is 829,440,000 file ticks, doubled to 1,658,880,000, which is
// also one too many.
TEST_F(SmfReader, TicksAtOrBeyondTheNoTickValueStop)
{
    struct Case {
        int division;
        std::uint32_t delta; // the delta to the second note
        bool read;
    };
    // The second note lasts one tick; 1,658,879,999 is the last tick a song
    // holds. At division 48 every
    // file tick counts twice.
    for (const Case& c : {Case{96, 1658879998u - 96, true}, Case{96, 1658879999u - 96, false},
                          Case{96, 0x7FFFFFF0u - 96, false}, Case{48, 829440000u - 96, false}}) {
        SCOPED_TRACE(c.delta);
        Smf t;
        t.ev(0, on(0, 60, 100)).ev(96, off(0, 60));
        // Deltas hold 28 bits: the way there in steps.
        std::uint32_t left = c.delta;
        // The loop leaves a rest that fits into one delta. For the first case it writes six
        // markers and leaves 48,267,172 ticks for the note-on.
        while (left > 0x0FFFFFFF) {
            t.metaBytes(0x0FFFFFFF, 0x06, {'x'});
            left -= 0x0FFFFFFF;
        }
        t.ev(left, on(0, 62, 100)).ev(1, off(0, 62)).end();
        TSmfFilters f;
        // The markers are there to carry the long deltas, so they are kept out of the song.
        f.LoadMetaEvents = false;
        Imported s = read(Smf::file(0, c.division, {t}), f);
        if (c.read) {
            EXPECT_TRUE(s.result.Complete()) << s.result.Reason;
            EXPECT_EQ(countNoteOns(*s, 2), 2);
        } else {
            EXPECT_EQ(s.result.End, TSmfEnd::BadData);
            const auto notes = notesOf(*s, 2);
            // The two events of the first note are well within range and must survive the stop.
            ASSERT_GE(notes.size(), 2u); // what was read stays
            for (const NoteEv& e : notes)
                EXPECT_LE(e.tick, LastSongTick);
        }
    }
}

// Beats per minute are 60,000,000 divided by the microseconds. 915 gives about 65,574, above the
// limit of 65,535, so it is clamped and noted; 917 gives 65,430.75, which is rounded to 65,431
// without a note.
TEST_F(SmfReader, TempoFasterThanTheStoreHoldsIsClamped)
{
    struct Case {
        std::uint32_t us;
        int bpm;
        bool noted;
    };
    for (const Case& c : {Case{1, 65535, true}, Case{915, 65535, true}, Case{917, 65431, false},
                          Case{500000, 120, false}}) {
        Smf t;
        // The tempo event stores its value in three bytes, highest first.
        t.metaBytes(0, 0x51, {static_cast<std::uint8_t>(c.us >> 16), static_cast<std::uint8_t>(c.us >> 8),
                              static_cast<std::uint8_t>(c.us)}).end();
        Imported s = read(Smf::file(0, 96, {t}));
        ASSERT_TRUE(s.result.Complete()) << s.result.Reason;
        EXPECT_EQ(s->GetTempoAt(0), c.bpm) << c.us;
        EXPECT_EQ(s.result.Notes.size(), c.noted ? 1u : 0u) << c.us;
    }
}

// Zero microseconds per quarter note has no tempo to convert to, so the event is dropped with one
// note. The bytes 0F 42 40 are 1,000,000 microseconds, or 60 beats per minute, and make the single
// entry in GlobalCtrlColl.
TEST_F(SmfReader, ZeroTempoIsIgnored)
{
    Smf t;
    t.metaBytes(0, 0x51, {0, 0, 0}).metaBytes(96, 0x51, {0x0F, 0x42, 0x40}).end();
    Imported s = read(Smf::file(0, 96, {t}));
    ASSERT_TRUE(s.result.Complete());
    EXPECT_EQ(s->GlobalCtrlColl.Count(), 1);
    EXPECT_EQ(s->GetTempoAt(96), 60);
    EXPECT_EQ(s.result.Notes.size(), 1u);
}

// Both events exceed 65,535 bytes and each leaves one note. Their full declared length must still
// be stepped over, or the note behind them would be read from the middle of the data.
TEST_F(SmfReader, OversizedMetaAndSysexAreSkippedAndReadingGoesOn)
{
    Smf t;
    t.meta(0, 0x01, std::string(70000, 'x'));
    t.var(0).u8(0xF0).var(66000).bytes(std::vector<std::uint8_t>(66000, 1));
    t.ev(0, on(0, 60, 100)).ev(96, off(0, 60)).end();
    Imported s = read(Smf::file(1, 96, {t}));
    ASSERT_TRUE(s.result.Complete()) << s.result.Reason;
    EXPECT_EQ(countNoteOns(*s, 2), 1);
    EXPECT_TRUE(s->ChordList.Empty());
    EXPECT_EQ(s.result.Notes.size(), 2u);
}

// tickOf96 is where file tick 96 lands after scaling by tpq / division.
struct DivisionCase {
    int division;
    int tpq;
    std::int32_t tickOf96;
};
// Division 120 is raised to 480, so tick 96 becomes 96 * 4 = 384. From 100 to 1920 the factor is
// 19.2, and 1843.2 is stored as 1843.
TEST_F(SmfReader, DivisionSetsTheResolution)
{
    for (const DivisionCase& c : {DivisionCase{480, 480, 96}, DivisionCase{120, 480, 384},
                                  DivisionCase{100, 1920, 1843}, DivisionCase{24, 96, 384}}) {
        Smf t;
        t.ev(96, on(0, 60, 100)).ev(96, off(0, 60)).end();
        Imported s = read(Smf::file(0, c.division, {t}));
        EXPECT_EQ(s->ppQTickerRes, c.tpq) << c.division;
        ASSERT_FALSE(notesOf(*s, 2).empty());
        EXPECT_EQ(notesOf(*s, 2)[0].tick, c.tickOf96) << c.division;
    }
}

// nn and dd are the bytes in the file, dd being a power of two: 9, 2 stands for 9/4. num and den
// are the meter the song ends up with, and mapped marks a replaced meter, which adds one note.
struct MeterCase {
    int nn, dd;
    int num, den;
    bool mapped;
};
// The last four cases cannot be kept: two have a numerator of 0, and the others have denominators
// of 256 and 512. Each is replaced by a meter the map holds, such as 3/8 for 3/256.
TEST_F(SmfReader, MetersTheMapHoldsStayAsWritten)
{
    const MeterCase cases[] = {{4, 1, 4, 2, false},  {9, 2, 9, 4, false},  {8, 3, 8, 8, false},
                               {10, 3, 10, 8, false}, {11, 3, 11, 8, false}, {6, 3, 6, 8, false},
                               {5, 3, 5, 8, false},  {7, 4, 7, 16, false}, {2, 1, 2, 2, false},
                               {3, 0, 3, 1, false},
                               {0, 2, 4, 4, true}, {0, 3, 2, 8, true}, {3, 8, 3, 8, true}, {4, 9, 2, 8, true}};
    for (const MeterCase& c : cases) {
        Smf t;
        t.metaBytes(0, 0x58, {static_cast<std::uint8_t>(c.nn), static_cast<std::uint8_t>(c.dd), 24, 8}).end();
        Imported s = read(Smf::file(0, 96, {t}));
        EXPECT_EQ(meterOfBar(*s, 1), MakeMeterStyle(c.num, c.den)) << c.nn << "/" << c.dd;
        EXPECT_EQ(s.result.Notes.size(), c.mapped ? 1u : 0u) << c.nn << "/" << c.dd;
    }
}

// The 3/4 event stands at tick 1536 but applies from bar 1, so bars are counted in 288 ticks from
// the start. The 6/8 event falls inside bar 9 and is checked at the following bar.
TEST_F(SmfReader, FirstMeterHoldsFromBarOneAndLaterOnesAtTheirBar)
{
    Smf t;
    t.metaBytes(4 * 384, 0x58, {3, 2, 24, 8}).metaBytes(3 * 288, 0x58, {6, 3, 24, 8});
    t.ev(0, on(0, 60, 100)).ev(96, off(0, 60)).end();
    Imported s = read(Smf::file(0, 96, {t}));
    EXPECT_EQ(meterOfBar(*s, 1), MakeMeterStyle(3, 4));
    EXPECT_EQ(meterOfBar(*s, 4), MakeMeterStyle(3, 4));
    // 4 * 384 + 3 * 288 = 2400 lies in bar 9 of 3/4 (288 ticks a bar).
    EXPECT_EQ(meterOfBar(*s, 10), MakeMeterStyle(6, 8));
}

// A note-on with velocity 0 is stored as a note-off. The program change shares tick 0 with the
// bank select in the file but is stored at tick 1, behind it. The 255 fills the second data value,
// which a program change does not have.
TEST_F(SmfReader, NoteAndControllerRules)
{
    Smf t;
    t.ev(0, {0xB0, 0, 1}).ev(0, {0xC0, 5}).ev(0, on(0, 60, 0x40)).ev(96, on(0, 60, 0)).end();
    Imported s = read(Smf::file(0, 96, {t}));
    EXPECT_EQ(notesOf(*s, 2), (std::vector<NoteEv>{{0, 0x90, 60, 0x40}, {96, 0x80, 60, 0}}));
    EXPECT_EQ(ctrlsOf(*s, 2), (std::vector<NoteEv>{{0, 0xB0, 0, 1}, {1, 0xC0, 5, 255}}));
    EXPECT_EQ(s->Track(2).Program, 5);
}

// The track holds one event of each filtered kind plus a volume controller. The controller has no
// filter set, so it has to be the one event left.
TEST_F(SmfReader, FiltersLeaveOutTheirEvents)
{
    Smf t;
    t.ev(0, {0xB0, 7, 90}).ev(0, {0xE0, 0, 64}).ev(0, on(0, 60, 64)).meta(0, 0x05, "la").meta(0, 0x01, "C");
    t.var(0).u8(0xF0).var(3).u8(0x7E).u8(0x7F).u8(0xF7).ev(96, off(0, 60)).end();
    TSmfFilters f;
    f.LoadNotes = f.LoadPitchWheel = f.LoadLyrics = f.LoadChords = f.LoadSysex = false;
    Imported s = read(Smf::file(1, 96, {t}), f);
    EXPECT_TRUE(notesOf(*s, 2).empty());
    EXPECT_EQ(ctrlsOf(*s, 2), (std::vector<NoteEv>{{0, 0xB0, 7, 90}}));
    EXPECT_TRUE(s->KaraokeList.Empty());
    EXPECT_TRUE(s->ChordList.Empty());
    EXPECT_TRUE(s->Track(2).Parts[0]->SysexList.Empty());
}

// With LyricTabs off, the lone line break is dropped and the first tab of a text becomes a space
// while the second stays. With it on, both are kept. The zero byte goes either way.
TEST_F(SmfReader, LyricTabsAndLineBreaks)
{
    for (bool keep : {false, true}) {
        Smf t;
        // The length 3 is given because a string built from the bare literal would end at the zero
        // byte.
        t.meta(0, 0x05, "\r").meta(10, 0x05, "a\tb\tc").meta(10, 0x05, std::string("x\0y", 3)).end();
        TSmfFilters f;
        f.LyricTabs = keep;
        Imported s = read(Smf::file(0, 96, {t}), f);
        std::vector<std::string> texts;
        for (const auto& e : s->KaraokeList)
            texts.push_back(e->Text);
        if (keep)
            EXPECT_EQ(texts, (std::vector<std::string>{"\r", "a\tb\tc", "xy"}));
        else
            EXPECT_EQ(texts, (std::vector<std::string>{"a b\tc", "xy"}));
    }
}

// In a karaoke file the words come as text events. The @K header is left out, a leading backslash
// or slash becomes a space, and none of the texts ends up among the chords.
TEST_F(SmfReader, KaraokeTextsBecomeLyrics)
{
    Smf t;
    t.meta(0, 0x01, "@KMIDI KARAOKE FILE").meta(96, 0x01, "\\Hel").meta(96, 0x01, "/lo").end();
    Imported s = read(Smf::file(0, 96, {t}), {}, "song.kar");
    std::vector<std::pair<std::int32_t, std::string>> got;
    for (const auto& e : s->KaraokeList)
        got.emplace_back(e->Tick, e->Text);
    EXPECT_EQ(got, (std::vector<std::pair<std::int32_t, std::string>>{{96, " Hel"}, {192, " lo"}}));
    EXPECT_TRUE(s->ChordList.Empty());
}

TEST_F(SmfReader, InfoLyricsAtTickZeroGo)
{
    Smf t;
    t.meta(0, 0x05, "(c) ALL rights reserved").meta(0, 0x05, "Title").meta(10, 0x05, "@ later").end();
    Imported s = read(Smf::file(0, 96, {t}));
    ASSERT_EQ(s->KaraokeList.Count(), 2);
    EXPECT_EQ(s->KaraokeList[0]->Text, "Title");
    EXPECT_EQ(s->KaraokeList[1]->Text, "@ later");
}

// The first three data bytes mark the event as a chord; the four after them are what
// ChordSymbolText turns into the name. The explicit length keeps the zero byte among them.
TEST_F(SmfReader, XfChordEventBecomesAChordText)
{
    Smf t;
    t.metaBytes(0, 0x7F, {0x43, 0x7B, 0x01, 0x31, 0x00, 0x7F, 0x7F}).end();
    Imported s = read(Smf::file(0, 96, {t}));
    ASSERT_EQ(s->ChordList.Count(), 1);
    EXPECT_EQ(s->ChordList[0]->Text, ChordSymbolText(std::string("\x31\x00\x7F\x7F", 4)));
    EXPECT_FALSE(s->ChordList[0]->Text.empty());
}

// 0xFE is read as a signed byte, -2. The second key comes 768 ticks in, after two 4/4 bars of 384,
// and so counts from bar 3. MetaEvents holds the marker alone, without the key signatures.
TEST_F(SmfReader, KeySignaturesAndMetaEntries)
{
    Smf t;
    t.metaBytes(0, 0x59, {0xFE, 0}).meta(0, 0x06, "Verse").metaBytes(4 * 96 * 2, 0x59, {2, 0}).end();
    Imported s = read(Smf::file(0, 96, {t}));
    EXPECT_EQ(KeyAtBar(s->TuneList, 1), KeyCodeOfAccidentals(-2));
    EXPECT_EQ(KeyAtBar(s->TuneList, 3), KeyCodeOfAccidentals(2));
    ASSERT_EQ(s->MetaEvents.Count(), 1);
    EXPECT_EQ(s->MetaEvents[0]->GetText(), "Verse");
    EXPECT_EQ(s->MetaEvents[0]->Type, 6);
}

// The MIDI header starts 20 bytes into the file, behind the RIFF and data headers. Both size
// fields are zero, so the reader must find the song without a correct size.
TEST_F(SmfReader, RiffWrappedFileIsRead)
{
    Smf t;
    t.ev(0, on(0, 60, 100)).ev(96, off(0, 60)).end();
    Smf smf = Smf::file(0, 96, {t});
    Smf riff;
    riff.raw("RIFF").u8(0).u8(0).u8(0).u8(0).raw("RMIDdata").u8(0).u8(0).u8(0).u8(0).add(smf);
    Imported s = read(riff);
    ASSERT_TRUE(s.prepared);
    ASSERT_TRUE(s.result.Complete()) << s.result.Reason;
    EXPECT_EQ(countNoteOns(*s, 2), 1);
}

// Text that is no MIDI file already fails in preparation and ends as NotSmf, whereas an absent
// file ends as NoFile.
TEST_F(SmfReader, NotAMidiFileAndMissingFileReadNothing)
{
    Imported s = read(Smf().raw("hello world, not a MIDI file"));
    EXPECT_FALSE(s.prepared);
    EXPECT_EQ(s.result.End, TSmfEnd::NotSmf);
    Imported m = importFile(tmp.dir(), "missing.mid");
    EXPECT_EQ(m.result.End, TSmfEnd::NoFile);
}

// Gives a table of 27 bytes: source channel, name, channel again, ten zeros, the rule six times
// and a closing zero. The name is written without padding, so the caller must pass eight
// characters to keep the later fields in place.
Smf ctab(const std::string& name, int src, std::uint8_t rule)
{
    Smf c;
    c.u8(src).raw(name).u8(src).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    for (int i = 0; i < 6; ++i)
        c.u8(rule);
    c.u8(0);
    return Smf::chunk("Ctab", c);
}

// Each section name in a segment gets its own copy of that segment's tables: two names with two
// tables make four, and Intro A adds one, five in all. The order follows the names, then the
// tables. Main A has Section 0, Main B 4 and Intro A 1.
TEST_F(SmfReader, CasmWithTwoSectionListsGivesOneTablePerName)
{
    Smf t;
    t.ev(0, on(0, 60, 100)).ev(96, off(0, 60)).end();
    Smf seg1 = Smf::chunk("Sdec", Smf().raw("Main A,Main B"));
    seg1.add(ctab("Bass    ", 8, 1)).add(ctab("Chord   ", 9, 2));
    Smf seg2 = Smf::chunk("Sdec", Smf().raw("Intro A"));
    seg2.add(ctab("Pad     ", 10, 3));
    seg2.add(Smf::chunk("Ctab", Smf().raw("short"))); // shorter than a table: skipped
    Smf casm = Smf::chunk("CSEG", seg1);
    casm.add(Smf::chunk("CSEG", seg2));
    Smf f = Smf::file(0, 96, {t});
    f.add(Smf::chunk("CASM", casm));
    Imported s = read(f);
    ASSERT_TRUE(s.result.Complete()) << s.result.Reason;
    ASSERT_TRUE(s->StyleMark);
    ASSERT_TRUE(s->CtabList);
    const TCASM_CtabList& l = *s->CtabList;
    ASSERT_EQ(l.Count(), 5);
    EXPECT_EQ(l.Kind, 0);
    std::vector<std::pair<std::string, int>> got;
    for (const auto& c : l)
        got.emplace_back(c->Name(), c->Section);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{
                       {"Bass    ", 0}, {"Chord   ", 0}, {"Bass    ", 4}, {"Chord   ", 4}, {"Pad     ", 1}}));
}

// Keeps the lines as they stand at the end, with replaced ones overwritten. ReplaceLastLine needs
// an earlier AddLine, because back() on an empty vector is undefined. A Gauge of -1 means that no
// percentage has been reported.
struct RecordedProgress : TSmfProgress {
    std::vector<std::string> Lines;
    int Gauge = -1;
    void AddLine(const std::string& line) override { Lines.push_back(line); }
    void ReplaceLastLine(const std::string& line) override { Lines.back() = line; }
    void SetGauge(int percent) override { Gauge = percent; }
};

// Uses the loader directly, since Progress has to be set between Prepare and ImportFile. The sizes
// are the chunk data lengths: 7 bytes of tempo or 8 of notes, plus 4 for the end of track.
TEST_F(SmfReader, ProgressLinesNameTracksAndSizes)
{
    Smf conductor;
    conductor.metaBytes(0, 0x51, {0x07, 0xA1, 0x20}).end();
    Smf t;
    t.ev(0, on(0, 60, 100)).ev(96, off(0, 60)).end();
    writeFile(tmp.file("p.mid"), Smf::file(1, 96, {conductor, t}).b);
    TTapeSong song("P");
    TSMFLoader loader;
    ASSERT_TRUE(loader.Prepare(tmp.dir(), "p.mid", &song));
    EXPECT_EQ(loader.TrackCount, 2);
    EXPECT_EQ(loader.ProgressUnit, 1);
    RecordedProgress progress;
    loader.Progress = &progress;
    ASSERT_TRUE(loader.ImportFile().Complete());
    // The line before the end of the file stays without a size.
    EXPECT_EQ(progress.Lines,
              (std::vector<std::string>{"Track:  1     Size:    11", "Track:  2     Size:    12", "Track:  3"}));
    EXPECT_EQ(progress.Gauge, 100);
    EXPECT_EQ(loader.ImportFile().End, TSmfEnd::NoFile); // one import per loader
}

} // namespace

} // namespace test_smf_reader
} // namespace
