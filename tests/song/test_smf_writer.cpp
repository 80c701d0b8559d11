// The Standard MIDI File writer: its bytes, and round trips through the
// reader.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/u_ChordSymbol.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "song/u_SaveSMF.h"
#include "smf_test_util.h"
#include "styles/u_CASM.h"
#include "tests/model/instr_test_support.h"
#include "tests/styles/style_test_util.h"

namespace {
namespace test_smf_writer {

namespace {

using ByteVec = std::vector<std::uint8_t>;

// Matches needle as one unbroken run of bytes anywhere in hay. A delta time put in front of the
// event is therefore checked too, while a needle that starts at the status byte leaves the timing
// open.
bool contains(const ByteVec& hay, const ByteVec& needle)
{
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// The chunks of a file: id and body.
std::vector<std::pair<std::string, ByteVec>> chunksOf(const ByteVec& f)
{
    std::vector<std::pair<std::string, ByteVec>> v;
    std::size_t p = 0;
    // A chunk needs its full 8-byte header, so fewer than 8 bytes left over at the end are
    // ignored. The same walk is used on the bodies of nested chunks, which have the same layout.
    while (p + 8 <= f.size()) {
        // The length is stored with its highest byte first: 00 00 01 02 gives 256 + 2 = 258.
        const std::size_t n = (std::size_t{f[p + 4]} << 24) | (std::size_t{f[p + 5]} << 16) |
                              (std::size_t{f[p + 6]} << 8) | f[p + 7];
        // The body's end is held to the file's size, so a length that points past the end gives a
        // shortened body instead of reading beyond the buffer. The loop then stops, because p has
        // passed the end.
        v.emplace_back(std::string(f.begin() + static_cast<std::ptrdiff_t>(p),
                                   f.begin() + static_cast<std::ptrdiff_t>(p + 4)),
                       ByteVec(f.begin() + static_cast<std::ptrdiff_t>(p + 8),
                               f.begin() + static_cast<std::ptrdiff_t>(std::min(f.size(), p + 8 + n))));
        p += 8 + n;
    }
    return v;
}

// Each test gets its own song, folder and a library to which no device is added. A test fills the
// song through track(), note() and sound(), then either takes the file from bytes() or builds its
// own writer when it needs other options.
class SmfWriter : public ::testing::Test {
protected:
    TempFolder tmp;
    TInstrLib lib{"test", 0};
    std::unique_ptr<TTapeSong> song = std::make_unique<TTapeSong>("W");

    // A used track with one part over bars 1-4 holding the notes.
    TPart& track(int n, int channel, std::uint8_t condition = 0)
    {
        // Track numbers count from 1, while the channel is the zero-based value that ends up in
        // the low half of the status byte: channel 3 gives note-ons of 0x93.
        TTrackHeader& t = song->Track(n);
        t.Setup("", 2, static_cast<std::uint8_t>(channel), condition, 100, 0, nullptr, true);
        int index = 0;
        // Part ends are inclusive. Four 4/4 bars of 4 x 96 ticks run from 0 to 1535.
        return *t.AddPart("A", 0, 4 * 384 - 1, 2, 4, 0, index);
    }
    // Ticks in a part's lists count from the part's start. These parts start at 0, so here they
    // are song ticks as well.
    static void note(TPart& p, std::int32_t at, int key, std::int32_t len, int vel = 100)
    {
        p.NoteList.AddMsg(at, 0x90, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(vel));
        p.NoteList.AddMsg(at + len, 0x80, static_cast<std::uint8_t>(key), 0);
    }
    // A program change and volume in the first bar, so no start events are made.
    static void sound(TPart& p, int program = 0, int volume = 100)
    {
        // A program change has one data byte, so the last argument is no part of the MIDI message.
        p.CtrlList.AddMsg(0, 0xC0, static_cast<std::uint8_t>(program), 255);
        p.CtrlList.AddMsg(0, 0xB0, 7, static_cast<std::uint8_t>(volume));
        p.CtrlList.AddMsg(0, 0xB0, 121, 0);
    }
    // Makes a fresh writer on each call, so every option has its default. Changes to the song
    // between two calls show up in the second result.
    ByteVec bytes(int format = 1, bool casm = false)
    {
        TSaveSMFObject w(*song, lib);
        return w.FileBytes(format, casm);
    }
};

TEST_F(SmfWriter, MetaEventBytes)
{
    // 60,000,000 / 120 is 500,000 microseconds a quarter, which is the 07 A1 20 looked for below.
    song->SetTempoAt(0, 120);
    // Every start is the previous start plus the length of the bar before it. 6/8 takes 288 ticks,
    // 2/4 takes 192 and 2/2 takes 384, so bars 2 to 5 begin at 384, 672, 864 and 1248.
    song->TaktArtList->InsertMeter(384 * 1, 2, 1, MakeMeterStyle(6, 8), 0);
    song->TaktArtList->InsertMeter(384 * 1 + 288, 3, 1, MakeMeterStyle(2, 4), 0);
    song->TaktArtList->InsertMeter(384 * 1 + 288 + 192, 4, 1, MakeMeterStyle(2, 2), 0);
    song->TaktArtList->InsertMeter(384 * 1 + 288 + 192 + 384, 5, 1, MakeMeterStyle(3, 2), 0);
    song->TaktArtList->Renumber();
    const ByteVec f = bytes();
    EXPECT_TRUE(contains(f, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}));
    // The denominator is stored as a power of two, so 6/8 is 06 03. The closing 18 08 stands for
    // 24 MIDI clocks a click and eight 32nds a quarter.
    EXPECT_TRUE(contains(f, {0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08}));
    EXPECT_TRUE(contains(f, {0xFF, 0x58, 0x04, 0x02, 0x02, 0x18, 0x08}));
    // Halves keep their own power of two.
    EXPECT_TRUE(contains(f, {0xFF, 0x58, 0x04, 0x02, 0x01, 0x18, 0x08}));
    // 3/2 must come out as 03 01. Brought to quarters it would be 6/4, the same length but another
    // meter.
    EXPECT_TRUE(contains(f, {0xFF, 0x58, 0x04, 0x03, 0x01, 0x18, 0x08}));
}

TEST_F(SmfWriter, FormatOneWritesUsedTracksThatAreNotHidden)
{
    // Tracks 2 and 5 get channels 1 and 4, so the status bytes 0x91 and 0x94 below tell which
    // track a chunk came from.
    for (int n : {2, 5})
        note(track(n, n - 1), 0, 60, 96);
    note(track(7, 6, ntc::Hide), 0, 61, 96);
    note(track(9, 8, ntc::BoostTrack | ntc::SoloHide), 0, 62, 96);
    note(track(11, 10, ntc::BandHide), 0, 63, 96);
    const ByteVec f = bytes(1);
    // Bytes 10 and 11 of the file hold the number of tracks. Five are the leading track without
    // notes plus tracks 2, 5, 9 and 11; the Hide condition keeps track 7 out, while SoloHide and
    // BandHide do not.
    EXPECT_EQ(f[10] * 256 + f[11], 5);
    EXPECT_EQ(f[12] * 256 + f[13], 96);
    // The division is the song's own resolution, whichever song is current.
    song->SetResolution(480);
    // A new song starts at 96 ticks a quarter, so a division taken from this one would read 96 and
    // not 480.
    TTapeSong other("other");
    const ByteVec g = bytes(1);
    EXPECT_EQ(g[12] * 256 + g[13], 480);
    const auto chunks = chunksOf(f);
    // The header is chunk 0 and the leading track chunk 1, so the song's tracks start at index 2.
    // ASSERT is needed because the lines below index up to 5.
    ASSERT_EQ(chunks.size(), 6u);
    EXPECT_FALSE(contains(chunks[1].second, {0x90, 60, 100}));
    EXPECT_TRUE(contains(chunks[2].second, {0x91, 60, 100}));
    EXPECT_TRUE(contains(chunks[3].second, {0x94, 60, 100}));
    EXPECT_TRUE(contains(chunks[4].second, {0x98, 62, 100}));
    EXPECT_TRUE(contains(chunks[5].second, {0x9A, 63, 100}));
    for (const auto& c : chunks)
        EXPECT_FALSE(contains(c.second, {0x96, 61}));
}

// No track calls sound(), so the writer has to make the start events itself. For each track these
// are controller 121, bank 0, program 0 and volume 100.
TEST_F(SmfWriter, FormatZeroStartsWithEveryTracksStartEventsInTrackOrder)
{
    for (int n : {2, 3, 4})
        note(track(n, n), 0, 60, 96);
    const auto chunks = chunksOf(bytes(0));
    ASSERT_EQ(chunks.size(), 2u);
    const ByteVec& t = chunks[1].second;
    // The zero delta times are part of the run, so the twelve events must follow each other at
    // tick 0 with nothing between them.
    const ByteVec start = {0x00, 0xB2, 121, 0, 0x00, 0xB2, 0, 0, 0x00, 0xC2, 0, 0x00, 0xB2, 7, 100,
                           0x00, 0xB3, 121, 0, 0x00, 0xB3, 0, 0, 0x00, 0xC3, 0, 0x00, 0xB3, 7, 100,
                           0x00, 0xB4, 121, 0, 0x00, 0xB4, 0, 0, 0x00, 0xC4, 0, 0x00, 0xB4, 7, 100};
    const auto at = std::search(t.begin(), t.end(), start.begin(), start.end());
    ASSERT_NE(at, t.end());
    // The notes start at tick 0 as well. If the first track's note came before the block, it would
    // sound before the later tracks had their programs.
    EXPECT_FALSE(contains(ByteVec(t.begin(), at), {0x92, 60}));
}

TEST_F(SmfWriter, TempoPlayingNowStandsAtTheStartWhenTheFirstChangeIsLater)
{
    // The scope has to be in place before the file is written, since the writer asks the link for
    // the tempo that is playing.
    instrtest::TLinkScope link;
    link.Link.PlayingTempo = 100;
    song->GlobalCtrlColl.AddTempo(2 * 384, 90);
    const auto chunks = chunksOf(bytes(1));
    const ByteVec& t = chunks[1].second;
    // 600,000 microseconds at tick 0, then 666,667 at bar 3.
    EXPECT_TRUE(contains(t, {0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0}));
    // 60,000,000 / 90 is 666,666.67, rounded up to 666,667 or 0A 2C 2B.
    EXPECT_TRUE(contains(t, {0xFF, 0x51, 0x03, 0x0A, 0x2C, 0x2B}));
    // The link notes each call as text, so the count shows that the playing tempo was asked for
    // just once.
    EXPECT_EQ(std::count(link.Link.Calls.begin(), link.Link.Calls.end(), "81"), 1);
}

TEST_F(SmfWriter, LyricLinesBreakAfterThirtyFiveCharacters)
{
    // After a the line holds 20 characters and goes on. After b it holds 40, which is over 35, so
    // the break falls between b and c.
    const std::string a(20, 'a'), b(20, 'b'), c(20, 'c');
    song->KaraokeList.AddText(0, 0, 0, a);
    song->KaraokeList.AddText(10, 0, 0, b);
    song->KaraokeList.AddText(20, 0, 0, c);
    const ByteVec t = chunksOf(bytes(1))[1].second;
    auto lyric = [](const std::string& s) {
        // One length byte is enough for texts shorter than 128 bytes. The delta time is left out,
        // so the caller puts it in front of each event after the first.
        ByteVec v{0xFF, 0x05, static_cast<std::uint8_t>(s.size())};
        v.insert(v.end(), s.begin(), s.end());
        return v;
    };
    EXPECT_TRUE(contains(t, lyric(a)));
    ByteVec seq = lyric(b);
    // The break stands at the tick of the next syllable: 10 ticks after b, with c following at
    // delta 0. The break that closes the lyrics takes the last syllable's tick.
    seq.push_back(10);
    for (std::uint8_t x : lyric("\r"))
        seq.push_back(x);
    seq.push_back(0);
    for (std::uint8_t x : lyric(c))
        seq.push_back(x);
    seq.push_back(0);
    for (std::uint8_t x : lyric("\r"))
        seq.push_back(x);
    EXPECT_TRUE(contains(t, seq));
}

TEST_F(SmfWriter, ChordGripIsLeftOutAndDotTextsAreNotWritten)
{
    song->ChordList.AddText(0, 0, 0, "Am@x02210");
    song->ChordList.AddText(96, 0, 0, ".hidden");
    const ByteVec t = chunksOf(bytes(1))[1].second;
    // Length 2 shows that the text was cut at the @ before its length was taken.
    EXPECT_TRUE(contains(t, {0xFF, 0x01, 0x02, 'A', 'm'}));
    EXPECT_FALSE(contains(t, {'@'}));
    EXPECT_FALSE(contains(t, {'h', 'i', 'd'}));
}

TEST_F(SmfWriter, ChordsAsXfEventsReadBackAsTheirText)
{
    song->ChordList.AddText(0, 0, 0, "C7");
    song->ChordList.AddText(96, 0, 0, "no chord here");
    TSaveSMFObject w(*song, lib);
    w.ChordOutput = 1;
    w.ChordNotation = 0;
    // The expected event comes from the library's own conversion, so this test checks how the
    // writer wraps it and not the chord coding itself. The ASSERT on 7 bytes keeps the fixed
    // length byte below true.
    const std::string xf = ChordToXFEvent("C7", false);
    ASSERT_EQ(xf.size(), 7u);
    ByteVec event{0xFF, 0x7F, 0x07};
    event.insert(event.end(), xf.begin(), xf.end());
    ASSERT_TRUE(w.SaveToFile(tmp.file("xf.mid"), 1, false)) << w.Error;
    const ByteVec f = readBytes(tmp.file("xf.mid"));
    EXPECT_TRUE(contains(f, event));
    EXPECT_TRUE(contains(f, {0xFF, 0x01, 13, 'n', 'o'})); // no chord: the text as it is
    Imported back = importFile(tmp.dir(), "xf.mid");
    ASSERT_EQ(back->ChordList.Count(), 2);
    // ChordSymbolText takes the event without its first three bytes, hence substr(3). The name is
    // compared with what it returns, since its spelling may differ from the text that was typed
    // in.
    EXPECT_EQ(back->ChordList[0]->Text, ChordSymbolText(xf.substr(3)));
}

TEST_F(SmfWriter, ChannelMessagesAndSysex)
{
    TPart& p = track(2, 3);
    // The part brings its own volume of 100, which is the message the MasterDelta check below
    // looks for.
    sound(p);
    p.NoteList.AddMsg(0, 0x90, 60, 0); // a stored note-on of velocity 0
    ByteVec body(200, 0x11);
    body.back() = 0xF7;
    p.SysexList.AddSysex(96, TSysexMsg::CreateFromBody(body.data(), body.size()), false);
    // Lengths hold seven bits a byte, highest first. 200 is 1 x 128 + 72, so it is written as 81
    // 48, and the closing F7 counts as part of the body.
    ByteVec sysex{0xF0, 0x81, 0x48};
    sysex.insert(sysex.end(), body.begin(), body.end());
    for (int delta : {-10, 50}) {
        song->MasterDelta = delta;
        const ByteVec t = chunksOf(bytes(1))[2].second;
        // A note-on of velocity 0 means note-off in MIDI, and the writer puts it out as a real
        // one: 0x83 in place of 0x93.
        EXPECT_TRUE(contains(t, {0x83, 60, 0}));
        EXPECT_TRUE(contains(t, sysex));
        // Volume 100 becomes 90 at -10. At 50 the sum would pass the MIDI range, so it is held at
        // 127.
        EXPECT_TRUE(contains(t, {0xB3, 7, static_cast<std::uint8_t>(delta < 0 ? 90 : 127)}));
    }
}

// A song that was not read from a UTF-8 file is written in Windows-1252. That code page has the
// letters of "Grüß", but not Ł, ź, Ω or the Japanese ones.
TEST_F(SmfWriter, TextsTheFileCannotKeepAreNamedAndWrittenOnlyOnRequest)
{
    note(track(2, 0), 0, 60, 96);
    song->KaraokeList.AddText(0, 0, 0, "Grüß");
    song->KaraokeList.AddText(96, 0, 0, "Łódź");
    song->KaraokeList.AddText(192, 0, 0, "日本");
    song->ChordList.AddText(0, 0, 0, "Ω7");
    const std::string path = tmp.file("u.mid");
    TSaveSMFObject w(*song, lib);
    // Lyrics come before chords in the list, and a text is named in full even if only one of its
    // letters is lost.
    EXPECT_EQ(w.TextsNotKept(), (std::vector<std::string>{"Łódź", "日本", "Ω7"}));
    // Without ReplaceUnkept the save stops before a file appears, so the user can be asked first.
    EXPECT_FALSE(w.SaveToFile(path, 1, false));
    EXPECT_NE(w.Error.find("Łódź"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
    w.ReplaceUnkept = true;
    ASSERT_TRUE(w.SaveToFile(path, 1, false)) << w.Error;
    const ByteVec f = readBytes(path);
    // Each lost letter becomes one question mark, while ó and d survive. The length therefore
    // counts 4 letters and not the 7 bytes the word takes in UTF-8.
    EXPECT_TRUE(contains(f, {0xFF, 0x05, 4, '?', 0xF3, 'd', '?'}));
    EXPECT_TRUE(contains(f, {0xFF, 0x05, 4, 'G', 'r', 0xFC, 0xDF}));
    // Without lyrics and chords nothing is lost.
    TSaveSMFObject quiet(*song, lib);
    quiet.SaveLyrics = quiet.SaveChords = false;
    EXPECT_TRUE(quiet.TextsNotKept().empty());
}

// Lyrics and chord texts come in as the file holds them, UTF-8 or
// Windows-1252, and the export writes them as they were read.
TEST_F(SmfWriter, Utf8AndWindows1252TextsComeInRightAndGoOutAsRead)
{
    // One imported file: the bytes put in, the texts expected in the song, and whether the song
    // should remember the file as UTF-8.
    struct Case {
        const char* name;
        std::vector<std::string> raw;  // the lyric bytes in the file
        std::vector<std::string> text; // as the song holds them
        std::string chord, chordText;
        bool utf8;
    };
    // The literal for Łódź is split after B3, because a hex escape takes every hex digit that
    // follows and would swallow the d. In the last file C3 asks for a continuation byte, but 28 is
    // a plain "(".
    const Case cases[] = {
        {"utf8.mid", {"La\xC3\x9F", "\xC5\x81\xC3\xB3" "d\xC5\xBA"}, {"Laß", "Łódź"}, "\xCE\xA9", "Ω", true},
        {"ansi.mid", {"La\xDF", "Gr\xFC\xDF"}, {"Laß", "Grüß"}, "C\xB0", "C°", false},
        // Bytes that are no valid UTF-8 stay Windows-1252.
        {"mixed.mid", {"\xC3", "a\xC3\x28"}, {"Ã", "aÃ("}, "D", "D", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Smf t;
        t.meta(0, 0x05, c.raw[0]).meta(96, 0x05, c.raw[1]).meta(0, 0x01, c.chord);
        t.ev(0, {0x90, 60, 100}).ev(96, {0x80, 60, 0}).end();
        TSmfFilters f;
        // The lyrics are compared below, so the filter on them is switched off.
        f.DeleteInfoLyrics = false;
        writeFile(tmp.file(c.name), Smf::file(0, 96, {t}).b);
        Imported in = importFile(tmp.dir(), c.name, f);
        ASSERT_TRUE(in.result.Complete()) << in.result.Reason;
        ASSERT_EQ(in->KaraokeList.Count(), 2);
        EXPECT_EQ(in->KaraokeList[0]->Text, c.text[0]);
        EXPECT_EQ(in->KaraokeList[1]->Text, c.text[1]);
        ASSERT_EQ(in->ChordList.Count(), 1);
        EXPECT_EQ(in->ChordList[0]->Text, c.chordText);
        EXPECT_EQ(in->MidiTextsUtf8, c.utf8);

        TSaveSMFObject w(*in, lib);
        // "Łódź" and "Ω" would be reported for a song written in Windows-1252. Here they can be
        // kept, because the song remembers that its file was UTF-8.
        EXPECT_TRUE(w.TextsNotKept().empty());
        const ByteVec out = w.FileBytes(1, false);
        for (const std::string& r : {c.raw[0], c.raw[1]}) {
            // The length is that of the raw bytes, so a text written back in the other encoding
            // would miss on its length as well.
            ByteVec lyric{0xFF, 0x05, static_cast<std::uint8_t>(r.size())};
            lyric.insert(lyric.end(), r.begin(), r.end());
            EXPECT_TRUE(contains(out, lyric)) << r;
        }
        ByteVec chord{0xFF, 0x01, static_cast<std::uint8_t>(c.chord.size())};
        chord.insert(chord.end(), c.chord.begin(), c.chord.end());
        EXPECT_TRUE(contains(out, chord));
    }
}

// Export and import again is a fixed point after the first cycle: stored
// line breaks count as written ones and the closing break is not added
// twice.
TEST_F(SmfWriter, LyricLineBreaksDoNotGrowOverExportCycles)
{
    note(track(2, 0), 0, 60, 96);
    const char* words[] = {"Wenn", "die", "Son-", "ne", "lacht,", "und", "der", "Mor-", "gen", "erwacht,"};
    for (int i = 0; i < 139; ++i)
        song->KaraokeList.AddText(i * 24, 0, 0, words[i % 10]);
    song->KaraokeList.AddText(40 * 24, 0, 0, "\r"); // a stored break mid-line
    TSmfFilters f;
    f.DeleteInfoLyrics = false;
    auto breaks = [](const TTapeSong& s) {
        int n = 0;
        for (const auto& e : s.KaraokeList)
            n += e->Text == "\r" ? 1 : 0;
        return n;
    };
    // The song to export next. It belongs to the fixture in the first cycle and to an entry of
    // cycles after that, so those entries must stay alive until the loop ends.
    TTapeSong* from = song.get();
    std::vector<Imported> cycles;
    ByteVec first;
    for (int cycle = 0; cycle < 4; ++cycle) {
        SCOPED_TRACE(cycle);
        TSaveSMFObject w(*from, lib);
        const ByteVec out = w.FileBytes(1, false);
        // Cycle 0 exports the song made by hand and cycle 1 the first one that was read back. From
        // there on the bytes must repeat exactly.
        if (cycle == 1) {
            first = out;
        } else if (cycle > 1) {
            EXPECT_EQ(out, first);
        }
        writeFile(tmp.file("c.mid"), out);
        cycles.push_back(importFile(tmp.dir(), "c.mid", f));
        ASSERT_TRUE(cycles.back().result.Complete());
        from = cycles.back().song.get();
        if (cycle > 0) {
            EXPECT_EQ(breaks(*from), breaks(*cycles[0]));
        }
    }
}

TEST_F(SmfWriter, OtherFormatsAreRefused)
{
    // The refusal must leave its reason in Error and must not create a file on the way.
    TSaveSMFObject w(*song, lib);
    EXPECT_FALSE(w.SaveToFile(tmp.file("x.mid"), 2, false));
    EXPECT_FALSE(w.Error.empty());
    EXPECT_FALSE(std::filesystem::exists(tmp.file("x.mid")));
}

TEST_F(SmfWriter, FailedWriteKeepsTheOldFile)
{
    note(track(2, 0), 0, 60, 96);
    const std::string path = tmp.file("old.mid");
    writeFile(path, {'o', 'l', 'd'});
    // 300 lyrics of 8 letters make a file of several thousand bytes, far beyond the 64 allowed
    // below, so the write is sure to break off.
    for (int i = 0; i < 300; ++i)
        song->KaraokeList.AddText(i * 10, 0, 0, "syllable");
    TSaveSMFObject w(*song, lib);
    {
        // The limit holds inside this block. After it, the same writer must succeed on the same
        // path, so a failed save leaves nothing behind that blocks the next one.
        FileSizeLimit limit(64);
        EXPECT_FALSE(w.SaveToFile(path, 1, false));
    }
    EXPECT_FALSE(w.Error.empty());
    EXPECT_EQ(readBytes(path), (ByteVec{'o', 'l', 'd'}));
    EXPECT_TRUE(w.SaveToFile(path, 1, false)) << w.Error;
    EXPECT_GT(readBytes(path).size(), 100u);
}

// ---------------------------------------------------------------- round trips

struct SongView {
    std::vector<std::vector<NoteEv>> notes, ctrls;
    std::vector<std::pair<std::int32_t, std::string>> lyrics, chords;
    std::vector<std::pair<std::int32_t, int>> tempos;
    std::vector<std::pair<std::int32_t, int>> meters, keys;
    std::vector<std::pair<std::int32_t, std::string>> sysex;
    bool operator==(const SongView&) const = default;
};

SongView view(const TTapeSong& s)
{
    SongView v;
    // Track 1 is the record track and is passed over. Tracks without parts are skipped too, so
    // notes[0] belongs to the first track with parts and not to a fixed track number.
    for (int t = 2; t <= 64; ++t) {
        if (s.Track(t).Parts.Empty())
            continue;
        v.notes.push_back(notesOf(s, t));
        v.ctrls.push_back(ctrlsOf(s, t));
        const TPart& p = *s.Track(t).Parts[0];
        // These ticks count from the part's start, so StartTick is added to get song ticks that
        // still agree if the reader cuts the parts differently.
        for (const auto& e : p.SysexList)
            v.sysex.emplace_back(e->Tick + p.StartTick, e->Message->ToText());
    }
    for (const auto& e : s.KaraokeList)
        v.lyrics.emplace_back(e->Tick, e->Text);
    for (const auto& e : s.ChordList)
        v.chords.emplace_back(e->Tick, e->Text);
    // A tempo change keeps its value in the Flags of its first message.
    for (const auto& e : s.GlobalCtrlColl)
        v.tempos.emplace_back(e->Tick, e->Messages[0]->Flags);
    for (const auto& f : *s.TaktArtList)
        v.meters.emplace_back(f->beginC, f->FieldStyle);
    for (const auto& k : s.TuneList)
        v.keys.emplace_back(k->Tick, k->Tonart);
    return v;
}

TEST_F(SmfWriter, RoundTripsKeepTheSongInBothFormats)
{
    song->GlobalCtrlColl.AddTempo(0, 100);
    song->GlobalCtrlColl.AddTempo(384 * 2, 140);
    song->TaktArtList->InsertMeter(384 * 2, 3, 1, MakeMeterStyle(3, 4), 0);
    song->TaktArtList->Renumber();
    song->TuneList.SetKeyAtBar(1, 0, KeyCodeOfAccidentals(-1));
    // The meter turns to 3/4 at tick 768, where a bar has 288 ticks, so bar 4 starts at 768 + 288
    // = 1056.
    song->TuneList.SetKeyAtBar(4, 384 * 2 + 288, KeyCodeOfAccidentals(3));
    TPart& a = track(2, 0);
    sound(a, 5, 90);
    note(a, 0, 60, 96);
    note(a, 96, 60, 96); // struck again where it ended
    for (int k : {64, 67, 72})
        note(a, 192, k, 192); // a chord
    a.CtrlList.AddMsg(100, 0xB0, 10, 40);
    a.CtrlList.AddMsg(120, 0xE0, 0, 70);
    ByteVec body{0x41, 0x10, 0x42, 0x12, 0xF7};
    a.SysexList.AddSysex(48, TSysexMsg::CreateFromBody(body.data(), body.size()), false);
    TPart& b = track(3, 9);
    sound(b, 0, 110);
    note(b, 0, 36, 24);
    note(b, 384, 38, 24);
    song->KaraokeList.AddText(0, 0, 0, "Hel-");
    song->KaraokeList.AddText(96, 0, 0, "lo");
    song->ChordList.AddText(0, 0, 0, "F");
    song->ChordList.AddText(384, 0, 0, "C7");
    // Taken before the loop, so both formats are measured against the same song.
    SongView before = view(*song);
    // A key struck again where its note ended: written note-off first, the
    // reader ends the old note one tick before.
    before.notes[0][2].tick -= 1;
    // In the song the new note-on at 96 stands before the old note's end at 96. Moved to 95, that
    // end comes first, so the two entries change places.
    std::swap(before.notes[0][1], before.notes[0][2]);
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        TSaveSMFObject w(*song, lib);
        // The parts already hold controller 121, and a reset added by the writer would show up in
        // the controller lists compared below.
        w.SaveResetAllCtrl = false;
        const std::string name = "rt" + std::to_string(format) + ".mid";
        ASSERT_TRUE(w.SaveToFile(tmp.file(name), format, false)) << w.Error;
        TSmfFilters f;
        f.DeleteInfoLyrics = false;
        Imported back = importFile(tmp.dir(), name, f);
        ASSERT_TRUE(back.result.Complete()) << back.result.Reason;
        SongView after = view(*back);
        // The writer ends the lyrics with a line break.
        ASSERT_FALSE(after.lyrics.empty());
        EXPECT_EQ(after.lyrics.back().second, "\r");
        after.lyrics.pop_back();
        EXPECT_EQ(after.notes, before.notes);
        EXPECT_EQ(after.ctrls, before.ctrls);
        EXPECT_EQ(after.lyrics, before.lyrics);
        EXPECT_EQ(after.chords, before.chords);
        EXPECT_EQ(after.tempos, before.tempos);
        EXPECT_EQ(after.meters, before.meters);
        EXPECT_EQ(after.keys, before.keys);
        EXPECT_EQ(after.sysex, before.sysex);
    }
}

TEST_F(SmfWriter, StyleTablesRoundTripWithMergedSections)
{
    note(track(2, 0), 0, 60, 96);
    song->StyleMark = true;
    song->CtabList = std::make_unique<TCASM_CtabList>();
    // Fills a table with bytes that depend on src, so two tables of one section can be told apart
    // and the same src gives equal bytes in any section.
    auto table = [&](int section, int src, std::uint8_t kind) {
        auto t = std::make_unique<TCtab_Data>();
        t->Kind = kind;
        t->Section = static_cast<std::uint8_t>(section);
        t->Bytes[0] = static_cast<std::uint8_t>(src);
        for (int i = 1; i <= 8; ++i)
            t->Bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>('a' + src);
        for (std::size_t i = 20; i < t->Bytes.size() - 1; ++i)
            t->Bytes[i] = static_cast<std::uint8_t>(i + src);
        song->CtabList->Add(std::move(t));
    };
    // Main A and Main B share their tables; Intro A differs; a Ctb2 in Ending A.
    for (int section : {0, 4, 1}) {
        table(section, 8, 0);
        table(section, section == 1 ? 12 : 9, 0);
    }
    table(3, 10, 1);
    const ByteVec f = bytes(0, true);
    const auto chunks = chunksOf(f);
    ASSERT_EQ(chunks.back().first, "CASM");
    EXPECT_TRUE(contains(chunks.back().second, ByteVec{'M', 'a', 'i', 'n', ' ', 'A', ',', 'M', 'a', 'i', 'n', ' ', 'B'}));
    // Total and group sizes count exactly the bytes after them.
    const auto groups = chunksOf(chunks.back().second);
    // Five sections' worth of headers are not needed: sections 0 and 4 make one group, section 1
    // the second and section 3 the third.
    ASSERT_EQ(groups.size(), 3u);
    std::size_t sum = 0;
    for (const auto& g : groups)
        sum += 8 + g.second.size();
    EXPECT_EQ(sum, chunks.back().second.size());
    writeFile(tmp.file("style.sty"), f);
    Imported back = importFile(tmp.dir(), "style.sty");
    ASSERT_TRUE(back.result.Complete()) << back.result.Reason;
    ASSERT_TRUE(back->CtabList);
    EXPECT_EQ(back->CtabList->Kind, 255);
    // Sorts the tables before comparing, because the merged sections may come back in another
    // order than they were added. The last byte of each body is left out, as table() does not fill
    // it either.
    auto key = [](const TCASM_CtabList& l) {
        std::vector<std::tuple<int, int, std::vector<std::uint8_t>>> v;
        for (const auto& t : l) {
            auto bytes = std::vector<std::uint8_t>(t->Bytes.begin(), t->Bytes.begin() + t->BodySize() - 1);
            v.emplace_back(t->Section, t->Kind, bytes);
        }
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(key(*back->CtabList), key(*song->CtabList));
}

TEST_F(SmfWriter, CasmGroupsAndSizes)
{
    TCASM_CtabList l;
    for (int s : {0, 1, 15}) {
        auto t = std::make_unique<TCtab_Data>();
        // Sections 0 and 1 hold the same zero bytes and differ in kind alone. Section 15 has kind
        // 0 again but another first byte.
        t->Section = static_cast<std::uint8_t>(s);
        t->Kind = s == 1 ? 1 : 0;
        t->Bytes[0] = s == 15 ? 5 : 0;
        l.Add(std::move(t));
    }
    TMemoryStream out;
    WriteCasmChunk(l, out);
    const auto casm = chunksOf(out.Bytes());
    ASSERT_EQ(casm.size(), 1u);
    const auto groups = chunksOf(casm[0].second);
    ASSERT_EQ(groups.size(), 3u); // equal bytes of another kind do not merge
    const auto g3 = chunksOf(groups[2].second);
    EXPECT_EQ(g3[0].first, "Sdec");
    EXPECT_TRUE(g3[0].second.empty()); // the unknown section has no name
    // A table of kind 0 takes 27 bytes in the file and one of kind 1 takes 47, as the second group
    // shows below.
    EXPECT_EQ(g3[1].second.size(), 27u);
    EXPECT_EQ(g3[1].second.back(), 0);
    EXPECT_EQ(chunksOf(groups[1].second)[1].second.size(), 47u);
    EXPECT_EQ(SectionIndexOf("Fill In DD"), 14);
    // Names are compared with their case, and a name that is not found gives 15, the same number
    // the unknown section uses above.
    EXPECT_EQ(SectionIndexOf("main a"), 15);
}

} // namespace

} // namespace test_smf_writer
} // namespace
