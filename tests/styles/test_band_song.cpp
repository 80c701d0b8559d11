// The band song: new songs, bar lookup and numbering, the band clipboard and
// band song files of every header version with each slot tail.
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"
#include "styles/u_Chorddat.h"
#include "tests/styles/style_test_util.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_band_song {

namespace {

// Exercises band songs in memory and on disk. The first tests build songs of 48 bars and check
// lookup by number, slot defaults, renumbering and copying to a clip. The file tests compose their
// input by hand: bandHeader() writes the header, bandStream() the two bars and slot() one slot
// with its tail. BandFiles puts the bytes into a temporary folder, and ReadBandSongFile() must
// then deliver the bars or refuse the file and leave the caller's song alone. The chosen form has
// to suit the header's band song entry, because the stream itself does not record which tail it
// holds.
std::vector<int> slotKinds(const TBandBar& bar)
{
    std::vector<int> k;
    for (int s = 1; s <= 4; ++s)
        k.push_back(bar.Slot(s).Kind);
    return k;
}

} // namespace

TEST(BandSong, NewSongHas48BarsWithSlotKindsByMeter)
{
    struct Case {
        int meter;
        std::vector<int> kinds;
    };
    // Meter 0 gives a kind to slots 1 and 3, meter 1 to the first three slots and meter 2 to none.
    // The same pattern must repeat in all 48 bars.
    for (const Case& c : {Case{0, {1, 0, 1, 0}}, Case{1, {3, 3, 3, 0}}, Case{2, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.meter);
        TBandSong song(c.meter);
        EXPECT_EQ(song.MeterKind, c.meter);
        ASSERT_EQ(song.Bars.Count(), 48);
        for (int n = 1; n <= 48; ++n) {
            const TBandBar& bar = *song.GetBar(n);
            EXPECT_EQ(bar.BarNumber, n);
            EXPECT_EQ(bar.Marks, n == 1 ? bandmark::PartStart : 0) << n;
            EXPECT_EQ(bar.EndMarks, 0);
            EXPECT_EQ(bar.PartLetter, 0);
            EXPECT_EQ(slotKinds(bar), c.kinds);
            for (int s = 1; s <= 4; ++s) {
                EXPECT_TRUE(bar.IsSlotDefault(s));
                EXPECT_EQ(bar.Slot(s).Name, "");
                EXPECT_EQ(bar.Slot(s).ChordType, 0);
            }
        }
    }
}

TEST(BandSong, GetBarAnswersOnlyNumbersOfTheList)
{
    TBandSong song;
    EXPECT_EQ(song.GetBar(0), nullptr);
    EXPECT_EQ(song.GetBar(-1), nullptr);
    EXPECT_EQ(song.GetBar(1), song.Bars[0]);
    EXPECT_EQ(song.GetBar(48), song.Bars.Last());
    EXPECT_EQ(song.GetBar(49), nullptr);
    // Index 47 holds bar 48. Once it is gone the number 48 must give null, so the bound is the
    // current length of the list, not a fixed 48.
    song.Bars.DeleteAndFree(47);
    EXPECT_EQ(song.GetBar(48), nullptr);
}

TEST(BandSong, SlotOutsideOneToFourRaises)
{
    TBandBar bar(3, 0);
    EXPECT_THROW((void)bar.IsSlotDefault(0), zor::ZorError);
    EXPECT_THROW((void)bar.IsSlotDefault(5), zor::ZorError);
    // 29 is binary 11101, so only bit 1 is off. That alone ends the default state of slot 2, and
    // slot 1 must not notice.
    bar.Slot(2).InstrumentSwitches = 29;
    EXPECT_FALSE(bar.IsSlotDefault(2));
    EXPECT_TRUE(bar.IsSlotDefault(1));
}

TEST(BandSong, SlotIsDefaultOnlyWithAllFiveSwitches)
{
    TBandBar bar(1, 0);
    for (int bit = 0; bit < 5; ++bit) {
        // Clears one switch at a time; for bit 1 the mask takes 2 away. The complement is computed
        // as int, hence the cast back to the 16-bit field.
        const auto cleared = static_cast<std::uint16_t>(TChordData::AllInstruments & ~(1 << bit));
        for (int slot = 1; slot <= 4; ++slot) {
            bar.Slot(slot).InstrumentSwitches = cleared;
            EXPECT_FALSE(bar.IsSlotDefault(slot)) << "slot " << slot << " switch " << bit;
            // Restoring the full set keeps the next round independent and shows that the default
            // state is derived from the switches, not remembered.
            bar.Slot(slot).InstrumentSwitches = TChordData::AllInstruments;
            EXPECT_TRUE(bar.IsSlotDefault(slot)) << "slot " << slot;
        }
    }
    bar.Slot(4).InstrumentSwitches = 0;
    EXPECT_FALSE(bar.IsSlotDefault(4));
}

TEST(BandSong, RenumberFollowsInsertionsAndDeletions)
{
    TBandSong song;
    TBandBar* third = song.GetBar(3);
    // The insertion at index 1 moves the old bar 3 from index 2 to index 3. The deletion at index
    // 10 lies behind it and brings the count back to 48, so after renumbering the same object must
    // answer to number 4.
    song.Bars.Insert(1, std::make_unique<TBandBar>(99, 0));
    song.Bars.DeleteAndFree(10);
    song.Renumber();
    ASSERT_EQ(song.Bars.Count(), 48);
    for (int n = 1; n <= 48; ++n)
        EXPECT_EQ(song.Bars[n - 1]->BarNumber, n);
    EXPECT_EQ(song.GetBar(4), third);
}

TEST(BandSong, CopyToClipIsDeepAndStampsTheResolution)
{
    TBandSong song;
    TBandBar* src = song.GetBar(5);
    src->PartLetter = 3;
    src->Marks = bandmark::RepeatBegin | bandmark::Coda;
    src->EndMarks = bandendmark::AlCoda;
    src->Slot(1).Name = "Am7";
    src->Slot(3).RootText = "Bb";
    src->Slot(3).InstrumentSwitches = 5;
    src->Slot(3).ChordType = 7;

    // The resolution is global state. It is put back before the first assertion, since a failing
    // ASSERT leaves the test at once and would otherwise pass 480 on to later tests.
    const std::uint16_t savedPpq = TickerRes.Ppq;
    TickerRes.SetResolution(480);
    TBandClip clip;
    song.CopyBarsToClip(4, 3, clip);
    TickerRes.SetResolution(savedPpq);

    ASSERT_EQ(clip.Count, 3);
    ASSERT_EQ(clip.Bars.Count(), 3);
    EXPECT_EQ(clip.Resolution, 480);
    // Bars 4, 5 and 6 were copied, so index 1 is bar 5. Its marks and number come along, but the
    // part letter 3 is expected to arrive as 0.
    const TBandBar& copy = *clip.Bars[1];
    EXPECT_EQ(copy.BarNumber, 5);
    EXPECT_EQ(copy.PartLetter, 0);
    EXPECT_EQ(copy.Marks, src->Marks);
    EXPECT_EQ(copy.EndMarks, src->EndMarks);
    EXPECT_EQ(copy.Slot(1).Name, "Am7");
    EXPECT_EQ(copy.Slot(3).RootText, "Bb");
    EXPECT_EQ(copy.Slot(3).InstrumentSwitches, 5);
    EXPECT_EQ(copy.Slot(3).ChordType, 7);
    // Changing the source afterwards tells a deep copy from a shared slot.
    src->Slot(1).Name = "C";
    EXPECT_EQ(copy.Slot(1).Name, "Am7");
    EXPECT_NE(&copy.Slot(1), &src->Slot(1));

    // A count of 0 (or less) empties the clip and copies nothing.
    song.CopyBarsToClip(1, 0, clip);
    EXPECT_EQ(clip.Count, 0);
    EXPECT_TRUE(clip.Bars.Empty());
    song.CopyBarsToClip(1, -2, clip);
    EXPECT_EQ(clip.Count, 0);
    // A range beyond the bars is refused and leaves what the clip held.
    song.CopyBarsToClip(4, 2, clip);
    ASSERT_EQ(clip.Count, 2);
    // Three bars from 47 on would end at 49, one past the song. The range has to be checked before
    // the clip is emptied, or the two bars it holds would be lost.
    EXPECT_THROW(song.CopyBarsToClip(47, 3, clip), zor::ZorError);
    EXPECT_THROW(song.CopyBarsToClip(0, 1, clip), zor::ZorError);
    EXPECT_EQ(clip.Count, 2);
    EXPECT_EQ(clip.Bars.Count(), 2);
    EXPECT_EQ(clip.Bars[0]->BarNumber, 4);
    EXPECT_EQ(clip.Bars[1]->Slot(1).Name, "C");
    // The last bar alone is still a valid range, which pins the upper limit from the other side.
    song.CopyBarsToClip(48, 1, clip);
    EXPECT_EQ(clip.Count, 1);
    clip.Clear();
    EXPECT_EQ(clip.Count, 0);
}

TEST(BandSong, SlotCopyCutsTextsToTheirStoredLength)
{
    TChordData c;
    c.Name = "Cmaj7add9sus4/G#omit3x";            // 22 characters
    // The literal is split before "abc" because those letters are hex digits and would be read as
    // part of the last escape. The text has 9 bytes but 6 characters, so the cut to 5 must count
    // characters and leave 8 bytes.
    c.RootText = "\xC3\xA4\xC3\xB6\xC3\xBC" "abc"; // "äöü" + "abc": 6 characters
    auto copy = c.CreateCopy();
    EXPECT_EQ(copy->Name, "Cmaj7add9sus4/G#omit");
    EXPECT_EQ(copy->RootText, "\xC3\xA4\xC3\xB6\xC3\xBC" "ab");
}

// ---------------------------------------------------------------- files

namespace {

// One slot with the tail of the given form.
Bytes slot(int kind, const std::string& name, const std::string& root, int form, const Bytes& tail)
{
    Bytes b;
    // The fixed part takes 28 bytes: 1 for the kind, 1 + 20 for the name and 1 + 5 for the root.
    // The offsets patched in the refusal test depend on this.
    b.u8(kind).shortStr(name, 20).shortStr(root, 5);
    // Other forms get no tail at all, so the next slot follows directly.
    if (form == 0 || form == 1)
        b.add(tail);
    return b;
}

// A band song stream of two bars whose slot 2 of bar 2 carries the tail;
// every other slot carries the form's neutral tail.
Bytes bandStream(int form, const Bytes& tail, int meter = 0)
{
    // For forms 0 and 1 the neutral tail stands for all five switches on (31). It has the same
    // length as a regular tail of that form, which keeps the following slots aligned.
    Bytes neutral;
    if (form == 0)
        neutral.shortStr("[Strategie]", 20).shortStr("[Strategie]", 20).shortStr("[Strategie]", 20);
    else if (form == 1)
        neutral.u16(31).zeros(8);
    Bytes s;
    // These 9 bytes precede the first bar: a word, the meter byte and the three-word list header,
    // with the bar count at offsets 3 and 4.
    s.u16(1).u8(meter).list(2);
    // Each bar starts with 7 bytes: a word, the bar number, the marks, the end marks and the part
    // letter. Its four slots follow.
    s.u16(1).u16(1).u8(bandmark::PartStart).u8(0).u8(1);
    s.add(slot(1, "C", "", form, neutral)).add(slot(0, "", "", form, neutral));
    s.add(slot(1, "G7", "", form, neutral)).add(slot(0, "", "", form, neutral));
    s.u16(1).u16(2).u8(bandmark::Coda).u8(bandendmark::Fine).u8(2);
    s.add(slot(1, "Am", "", form, neutral)).add(slot(0, "Dm", "Eb", form, tail));
    s.add(slot(1, "", "", form, neutral)).add(slot(0, "", "", form, neutral));
    return s;
}

// The header of a band song file: version 1 has no table; the others carry
// the table with the band song entry set.
Bytes bandHeader(int version, int bandEntry)
{
    Bytes h;
    h.u16(400).u8(1).u16(version);
    if (version == 1)
        return h.fixed("Song", 31);
    // The entry is only written for versions with a table; version 1 has returned by now, so its
    // bandEntry argument has no effect.
    TObjectVersions t = version == 2 ? ObjectVersionsOfHeader2() : DefaultCurrentObjectVersions();
    t[ovi::BandSong] = static_cast<std::uint8_t>(bandEntry);
    if (version == 2)
        h.fixed("Song", 51).fixed("", 201);
    else
        h.u8(6).u8(4).raw("Song").u8(6).u8(0); // filer strings
    h.zeros(35);
    h.b.insert(h.b.end(), t.begin(), t.end());
    return h;
}

struct BandFiles : ::testing::Test {
    TempFolder tmp;
    std::string write(const std::string& name, const Bytes& b)
    {
        const std::string p = tmp.file(name);
        writeBytes(p, b.b);
        return p;
    }
};

} // namespace

TEST_F(BandFiles, EveryHeaderVersionWithEachTail)
{
    // Each of the three texts decides one of the bits 0 to 2, and bits 3 and 4 stay on. Here the
    // second text differs, so 31 loses 2 and gives 29.
    const Bytes strategies = Bytes().shortStr("[Strategie]", 20).shortStr("x", 20).shortStr("[Strategie]", 20);
    // Near misses: a small letter, a trailing blank and an empty text. The comparison must be
    // exact, so all three low bits are off and 24 is left.
    const Bytes almost = Bytes().shortStr("[strategie]", 20).shortStr("[Strategie] ", 20).shortStr("", 20);
    // The switches are stored directly as a word here. The 8 bytes after it are deliberately not
    // zero, to show that they do not end up in the chord type.
    const Bytes word = Bytes().u16(0x0013).raw("reserved");
    struct Case {
        int version;
        int entry; // band song entry of the header's table
        int form;  // the tail the file holds
        Bytes tail;
        int switches;
    };
    const Case cases[] = {
        {1, 0, 0, strategies, 29}, {1, 0, 0, almost, 24},   {2, 0, 0, strategies, 29},
        {2, 1, 1, word, 0x13},     {2, 2, 2, Bytes(), 0},   {3, 1, 1, word, 0x13},
        {3, 0, 0, strategies, 29}, {4, 1, 1, word, 0x13},   {4, 7, 7, Bytes(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + " entry " + std::to_string(c.entry));
        const std::string p = write("song.bsn", Bytes().add(bandHeader(c.version, c.entry)).add(bandStream(c.form, c.tail)));
        std::unique_ptr<TBandSong> band;
        std::string err;
        ASSERT_EQ(ReadBandSongFile(p, band, &err), TBandFileResult::Read) << err;
        ASSERT_EQ(band->Bars.Count(), 2);
        EXPECT_EQ(band->MeterKind, 0);
        const TBandBar& b2 = *band->GetBar(2);
        EXPECT_EQ(b2.BarNumber, 2);
        EXPECT_EQ(b2.Marks, bandmark::Coda);
        EXPECT_EQ(b2.EndMarks, bandendmark::Fine);
        EXPECT_EQ(b2.PartLetter, 2);
        EXPECT_EQ(b2.Slot(1).Name, "Am");
        EXPECT_EQ(b2.Slot(2).Name, "Dm");
        EXPECT_EQ(b2.Slot(2).RootText, "Eb");
        EXPECT_EQ(b2.Slot(2).InstrumentSwitches, c.switches);
        EXPECT_EQ(b2.Slot(2).ChordType, 0);
        // Without a tail there is nothing to read the switches from, and 0 is expected instead of
        // 31.
        const int neutral = (c.form == 0 || c.form == 1) ? 31 : 0;
        EXPECT_EQ(band->GetBar(1)->Slot(3).InstrumentSwitches, neutral);
        EXPECT_EQ(band->GetBar(1)->Slot(3).Name, "G7");
    }
}

TEST_F(BandFiles, VersionOneReadsAlikeWhateverWasReadBefore)
{
    const Bytes strategies = Bytes().shortStr("[Strategie]", 20).shortStr("x", 20).shortStr("[Strategie]", 20);
    const std::string v1 = write("old.bsn", Bytes().add(bandHeader(1, 0)).add(bandStream(0, strategies)));
    const std::string v2 = write("new.bsn", Bytes().add(bandHeader(2, 1)).add(bandStream(1, Bytes().u16(3).zeros(8))));
    std::unique_ptr<TBandSong> band;
    // Reading the old file again after one with a table shows that no table entry lingers between
    // calls: 29 must come back, not a value read in the form of the second file.
    for (const std::string& p : {v1, v2, v1}) {
        ASSERT_EQ(ReadBandSongFile(p, band), TBandFileResult::Read) << p;
        EXPECT_EQ(band->GetBar(2)->Slot(2).InstrumentSwitches, p == v1 ? 29 : 3);
    }
}

TEST_F(BandFiles, ThreeFourSongAndItsMeterKind)
{
    // The last argument puts meter 1 into the third byte of the stream; the bars are the same as
    // in the other tests.
    const std::string p = write("waltz.bsn", Bytes().add(bandHeader(3, 1)).add(bandStream(1, Bytes().u16(31).zeros(8), 1)));
    std::unique_ptr<TBandSong> band;
    ASSERT_EQ(ReadBandSongFile(p, band), TBandFileResult::Read);
    EXPECT_EQ(band->MeterKind, 1);
}

TEST_F(BandFiles, RefusedFilesKeepTheBandSong)
{
    const Bytes word = Bytes().u16(31).zeros(8);
    Bytes tooMany = Bytes().add(bandHeader(2, 1)).add(bandStream(1, word));
    tooMany.b[326 + 3] = 0xFF; // bar count 65535 in the list header
    tooMany.b[326 + 4] = 0xFF;
    Bytes longName = Bytes().add(bandHeader(2, 1)).add(bandStream(1, word));
    longName.b[326 + 9 + 7 + 1] = 21; // bar 1, slot 1: name length 21 in a 20-character field
    Bytes longStrategy = Bytes().add(bandHeader(1, 0)).add(bandStream(0, Bytes().shortStr("", 20).zeros(42)));
    // The version 1 header is 5 + 31 = 36 bytes long. After 9 bytes of stream start, 7 of the bar
    // and 28 of the slot comes the length of the first strategy text, and 200 exceeds its 20
    // characters.
    longStrategy.b[36 + 9 + 7 + 28] = 200;
    struct Case {
        const char* name;
        Bytes bytes;
        TBandFileResult result;
    };
    // The last two cases hold well-formed bars. One is refused for its header version, the other
    // for its file name, as the same bytes are readable under .bsn.
    const Case cases[] = {
        {"count.bsn", tooMany, TBandFileResult::Damaged},
        {"name.bsn", longName, TBandFileResult::Damaged},
        {"strategy.bsn", longStrategy, TBandFileResult::Damaged},
        {"v5.bsn", Bytes().add(bandHeader(5, 1)).add(bandStream(1, word)), TBandFileResult::UnknownVersion},
        {"song.mid", Bytes().add(bandHeader(2, 1)).add(bandStream(1, word)), TBandFileResult::WrongKind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A song with 48 bars cannot be confused with the two bars of the file, and the pointer
        // shows that the object was not swapped for an equal one.
        auto band = std::make_unique<TBandSong>(1);
        const TBandSong* before = band.get();
        std::string err;
        EXPECT_EQ(ReadBandSongFile(write(c.name, c.bytes), band, &err), c.result);
        EXPECT_EQ(band.get(), before);
        EXPECT_EQ(band->Bars.Count(), 48);
        EXPECT_NE(err.find(c.name), std::string::npos) << err;
    }
    // A null song must stay null when the file is missing, so callers can test the pointer after a
    // failure.
    std::unique_ptr<TBandSong> band;
    EXPECT_EQ(ReadBandSongFile(tmp.file("missing.bsn"), band), TBandFileResult::Damaged);
    EXPECT_EQ(band, nullptr);
}

TEST_F(BandFiles, CutAtEveryLengthIsRefused)
{
    const Bytes full = Bytes().add(bandHeader(2, 0)).add(
        bandStream(0, Bytes().shortStr("a", 20).shortStr("b", 20).shortStr("c", 20)));
    // Runs from the empty file to one byte short of the whole, so each field is cut at its start
    // and inside. A partly read song must never reach the caller.
    for (std::size_t n = 0; n < full.b.size(); ++n) {
        Bytes cut;
        cut.b.assign(full.b.begin(), full.b.begin() + static_cast<std::ptrdiff_t>(n));
        auto band = std::make_unique<TBandSong>();
        const TBandSong* before = band.get();
        const TBandFileResult r = ReadBandSongFile(write("cut.bsn", cut), band);
        EXPECT_NE(r, TBandFileResult::Read) << n;
        EXPECT_EQ(band.get(), before) << n;
    }
    // The uncut bytes do load, so the refusals above come from the missing end and not from a
    // mistake in the fixture.
    std::unique_ptr<TBandSong> band;
    EXPECT_EQ(ReadBandSongFile(write("cut.bsn", full), band), TBandFileResult::Read);
}

} // namespace test_band_song
} // namespace
