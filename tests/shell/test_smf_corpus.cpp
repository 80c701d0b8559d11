// The reader on the MIDI test files of the corpus, compared with a minimal
// reader written here (chunks, delta times, running status kept across meta
// and system-exclusive events as the program's reader does).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "model/u_Part.h"
#include "smf_test_util.h"

namespace {

const std::string Folder = std::string(TESSIL_CORPUS_DIR) + "/midi-testfiles/";

// Tallies that the test compares with the imported song. Note-ons are kept by channel, and the
// first* fields hold the first meter and key event in file order. Tempo positions form a set, so
// two tempo events at the same tick count once.
struct Counts {
    int format = -1;
    std::array<int, 16> noteOns{};
    int lyrics = 0, texts = 0, sysex = 0, meters = 0, keys = 0;
    std::set<std::int64_t> tempoTicks;
    int firstNn = -1, firstDd = -1, firstSf = 0;
    bool ok = false;
};

// The minimal reader: only well-formed files; ok stays false otherwise.
Counts readPlain(const std::vector<std::uint8_t>& f)
{
    Counts c;
    std::size_t p = 0;
    // Reads n bytes at an absolute offset, most significant first: 01 E0 gives (1 << 8) | 0xE0 =
    // 480.
    auto be = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | f[at + static_cast<std::size_t>(i)];
        return v;
    };
    if (f.size() < 14 || std::memcmp(f.data(), "MThd", 4) != 0)
        return c;
    c.format = static_cast<int>(be(8, 2));
    const double division = be(12, 2);
    // The header's own length field sets where the chunks start; the usual length of 6 gives 8 + 6
    // = 14.
    p = 8 + be(4, 4);
    while (p + 8 <= f.size()) {
        const std::size_t end = p + 8 + be(p + 4, 4);
        // A chunk that claims more bytes than the file holds ends the reading with ok still false,
        // so the file is not compared count by count.
        if (end > f.size())
            return c;
        if (std::memcmp(&f[p], "MTrk", 4) != 0) {
            p = end;
            continue;
        }
        std::size_t q = p + 8;
        std::int64_t tick = 0;
        std::uint8_t running = 0;
        while (q < end) {
            // Delta times carry seven bits per byte, and a set top bit means another byte follows:
            // 81 48 gives (1 << 7) | 0x48 = 200.
            std::uint32_t d = 0;
            do
                d = (d << 7) | (f[q] & 0x7F);
            while (f[q++] & 0x80);
            tick += d;
            // A byte below 0x80 is already the first data byte of a running-status event, so q
            // stays on it and the last channel status is reused.
            std::uint8_t st = f[q];
            if (st >= 0x80)
                ++q;
            else
                st = running;
            if (st < 0xF0) {
                running = st;
                // Program change and channel pressure carry one data byte, the other channel
                // messages two. A wrong length here would put every later event of the track out
                // of step.
                const int n = ((st & 0xF0) == 0xC0 || (st & 0xF0) == 0xD0) ? 1 : 2;
                // A note-on with velocity 0 is a note-off by MIDI convention and is not counted.
                if ((st & 0xF0) == 0x90 && f[q + 1] > 0)
                    ++c.noteOns[st & 0x0F];
                q += static_cast<std::size_t>(n);
            } else if (st == 0xFF) {
                const std::uint8_t type = f[q++];
                std::uint32_t len = 0;
                do
                    len = (len << 7) | (f[q] & 0x7F);
                while (f[q++] & 0x80);
                // Leaves the event loop only; p = end below then passes over whatever the chunk
                // still holds after its end-of-track event.
                if (type == 0x2F)
                    break;
                if (type == 0x05)
                    ++c.lyrics;
                if (type == 0x01)
                    ++c.texts;
                // A tempo of zero microseconds per quarter note is left out of the expected count.
                if (type == 0x51 && be(q, 3) > 0)
                    c.tempoTicks.insert(static_cast<std::int64_t>(tick));
                // The increment counts every meter event, while only the first finds the counter
                // at 0 and stores its values. Keys work the same way.
                if (type == 0x58 && c.meters++ == 0) {
                    c.firstNn = f[q];
                    c.firstDd = f[q + 1];
                }
                // The accidentals are a signed byte: 0xFD becomes -3, three flats.
                if (type == 0x59 && c.keys++ == 0)
                    c.firstSf = static_cast<std::int8_t>(f[q]);
                q += len;
            } else if (st == 0xF0 || st == 0xF7) {
                std::uint32_t len = 0;
                do
                    len = (len << 7) | (f[q] & 0x7F);
                while (f[q++] & 0x80);
                ++c.sysex;
                q += len;
            } else {
                return c; // system messages in a file: not for this reader
            }
        }
        p = end;
    }
    (void)division;
    // One to seven bytes left after the last chunk cannot form a chunk header, and they make the
    // file count as not well-formed.
    c.ok = p == f.size();
    return c;
}

// Sums over tracks 2 to 46; a negative channel takes them all, otherwise only tracks set to that
// channel count.
int songNoteOns(const TTapeSong& s, int channel)
{
    int n = 0;
    for (int t = 2; t <= 46; ++t)
        if (channel < 0 || s.Track(t).Channel == channel)
            n += countNoteOns(s, t);
    return n;
}

int songSysex(const TTapeSong& s)
{
    int n = 0;
    for (int t = 1; t <= 64; ++t)
        for (const auto& p : s.Track(t).Parts)
            n += p->SysexList.Count();
    return n;
}

std::vector<std::string> corpusFiles()
{
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(Folder))
        if (e.path().extension() == ".mid")
            v.push_back(e.path().filename().string());
    // Directory iteration has no guaranteed order; sorting keeps the test's order the same on
    // every machine.
    std::sort(v.begin(), v.end());
    return v;
}

TEST(SmfCorpus, EveryFileEndsCleanlyAndValidOnesAgreeWithAPlainReading)
{
    const auto files = corpusFiles();
    // Pins the corpus size, so a missing or added file stops the test before anything is compared.
    ASSERT_EQ(files.size(), 72u);
    // Where the reader's own rules change a count: lyric lines "@..." at
    // tick 0 go as information lyrics, karaoke texts become lyrics.
    const std::map<std::string, std::pair<int, int>> lyricsAndTexts = {};
    int compared = 0;
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        const Counts plain = readPlain(readBytes(Folder + name));
        Imported s = importFile(Folder, name);
        if (!plain.ok) {
            // Broken files and system messages where none belong: a clean
            // end, and what was read is in order.
            for (int t = 2; t <= 46; ++t) {
                const auto notes = notesOf(*s, t);
                for (std::size_t i = 1; i < notes.size(); ++i)
                    EXPECT_LE(notes[i - 1].tick, notes[i].tick);
            }
            continue;
        }
        ++compared;
        EXPECT_TRUE(s.result.Complete()) << s.result.Reason;
        // Format 0 is checked channel by channel, so notes landing on a wrong channel show up; for
        // other formats only the total is compared.
        if (plain.format == 0) {
            for (int ch = 0; ch < 16; ++ch)
                EXPECT_EQ(songNoteOns(*s, ch), plain.noteOns[static_cast<std::size_t>(ch)]) << "channel " << ch;
        } else {
            int total = 0;
            for (int n : plain.noteOns)
                total += n;
            EXPECT_EQ(songNoteOns(*s, -1), total);
        }
        // Texts may have become lyrics in this file, so only the sum of both lists can be expected
        // to match.
        if (name == "test-karaoke-kar.mid") {
            EXPECT_EQ(s->KaraokeList.Count() + s->ChordList.Count(), plain.lyrics + plain.texts);
        } else {
            EXPECT_EQ(s->KaraokeList.Count(), plain.lyrics);
            EXPECT_EQ(s->ChordList.Count(), plain.texts);
        }
        EXPECT_EQ(s->GlobalCtrlColl.Count(), static_cast<int>(plain.tempoTicks.size()));
        EXPECT_EQ(songSysex(*s), plain.sysex);
        if (plain.meters > 0) {
            std::uint16_t style = 0;
            std::int32_t tick = 0;
            s->TaktArtList->GetBarStart(1, style, tick);
            EXPECT_EQ(MeterNumerator(style), plain.firstNn);
            // The file stores the denominator as a power of two: 3 means 1 << 3 = 8.
            EXPECT_EQ(MeterDenominator(style), 1 << plain.firstDd);
        }
        if (plain.keys > 0) {
            EXPECT_EQ(KeyAtBar(s->TuneList, 1), KeyCodeOfAccidentals(plain.firstSf));
        }
    }
    // Guards against a hollow pass: if readPlain rejected more than 18 of the 72 files, too few
    // would have been compared.
    EXPECT_GE(compared, 54);
}

TEST(SmfCorpus, BrokenFilesEndWithTheirReason)
{
    struct Case {
        const char* name;
        TSmfEnd end;
    };
    for (const Case& c : {Case{"test-empty-file.mid", TSmfEnd::NotSmf}, Case{"test-not-a-midi-file.mid", TSmfEnd::NotSmf},
                          Case{"test-corrupt-file-missing-byte.mid", TSmfEnd::Truncated}}) {
        Imported s = importFile(Folder, c.name);
        EXPECT_EQ(s.result.End, c.end) << c.name << ": " << s.result.Reason;
    }
}

TEST(SmfCorpus, ForeignChunkKeepsTheTrackAfterIt)
{
    Imported s = importFile(Folder, "test-non-midi-track.mid");
    EXPECT_TRUE(s.result.Complete()) << s.result.Reason;
    EXPECT_GT(songNoteOns(*s, -1), 0);
    // Must be an ASSERT, since the next line indexes the first note.
    ASSERT_FALSE(s.result.Notes.empty());
    EXPECT_NE(s.result.Notes[0].find("skipped"), std::string::npos);
}

} // namespace
