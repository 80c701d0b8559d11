// The reader on the MIDI test files of the corpus, compared with a minimal
// reader written here (chunks, delta times, running status kept across meta
// and system-exclusive events as the program's reader does).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "smf_test_util.h"
#include "song/u_SaveSMF.h"

namespace {

const std::string& Folder = SmfCorpusFolder;

struct Counts {
    int format = -1;
    std::array<int, 16> noteOns{};
    int lyrics = 0, texts = 0, sysex = 0, meters = 0, keys = 0;
    std::set<std::int64_t> tempoTicks;
    int firstNn = -1, firstDd = -1, firstSf = 0;
    bool ok = false;
};

// The counts of the plain reading; ok stays false for anything but a
// well-formed file.
Counts readPlain(const std::vector<std::uint8_t>& bytes)
{
    Counts c;
    const PlainFile f = readPlainFile(bytes);
    c.format = f.format;
    c.ok = f.ok;
    for (const auto& track : f.tracks)
        for (const PlainEvent& e : track) {
            if (e.status < 0xF0) {
                if ((e.status & 0xF0) == 0x90 && e.d2 > 0)
                    ++c.noteOns[e.status & 0x0F];
            } else if (e.status != 0xFF) {
                ++c.sysex;
            } else if (e.metaType == 0x05) {
                ++c.lyrics;
            } else if (e.metaType == 0x01) {
                ++c.texts;
            } else if (e.metaType == 0x51 && e.data.size() >= 3 && (e.data[0] | e.data[1] | e.data[2]) != 0) {
                c.tempoTicks.insert(e.tick);
            } else if (e.metaType == 0x58 && e.data.size() >= 2 && c.meters++ == 0) {
                c.firstNn = e.data[0];
                c.firstDd = e.data[1];
            } else if (e.metaType == 0x59 && !e.data.empty() && c.keys++ == 0) {
                c.firstSf = static_cast<std::int8_t>(e.data[0]);
            }
        }
    return c;
}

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


TEST(SmfCorpus, EveryFileEndsCleanlyAndValidOnesAgreeWithAPlainReading)
{
    const auto files = smfCorpusFiles();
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
        if (plain.format == 0) {
            for (int ch = 0; ch < 16; ++ch)
                EXPECT_EQ(songNoteOns(*s, ch), plain.noteOns[static_cast<std::size_t>(ch)]) << "channel " << ch;
        } else {
            int total = 0;
            for (int n : plain.noteOns)
                total += n;
            EXPECT_EQ(songNoteOns(*s, -1), total);
        }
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
            EXPECT_EQ(MeterDenominator(style), 1 << plain.firstDd);
        }
        if (plain.keys > 0) {
            EXPECT_EQ(KeyAtBar(s->TuneList, 1), KeyCodeOfAccidentals(plain.firstSf));
        }
    }
    EXPECT_GE(compared, 54);
}

// Import, export, import again: after the first cycle, which settles what
// the reader's rules change (a program change at its bank select's tick
// moves a tick later, the tempo at the start joins the tempo list), export
// and import again is a fixed point for every file of the corpus the
// reader reads to its end.
TEST(SmfCorpus, ExportAndImportAgainIsAFixedPoint)
{
    TempFolder tmp;
    TInstrLib lib("corpus", 0);
    TSmfFilters f;
    f.DeleteInfoLyrics = false;
    auto exported = [&](const TTapeSong& s) {
        TSaveSMFObject w(const_cast<TTapeSong&>(s), lib);
        w.ReplaceUnkept = true;
        return w.FileBytes(1, false);
    };
    int cycled = 0;
    for (const std::string& name : smfCorpusFiles()) {
        SCOPED_TRACE(name);
        Imported s = importFile(Folder, name, f);
        if (!s.result.Complete())
            continue;
        Imported second = importBytes(tmp, exported(*s), f);
        ASSERT_TRUE(second.result.Complete()) << second.result.Reason;
        const std::vector<std::uint8_t> once = exported(*second);
        Imported third = importBytes(tmp, once, f);
        ASSERT_TRUE(third.result.Complete()) << third.result.Reason;
        EXPECT_TRUE(exported(*third) == once);
        ++cycled;
    }
    EXPECT_GE(cycled, 54);
}

// System common messages F1 to F6 are skipped with their data bytes: the
// C major scale after them keeps its eight notes at their ticks, and the
// skip is noted.
TEST(SmfCorpus, SystemCommonMessagesAreSkippedWithTheirDataBytes)
{
    for (const char* name : {"test-illegal-message-f1-xx.mid", "test-illegal-message-f2-xx-xx.mid",
                             "test-illegal-message-f3-xx.mid", "test-illegal-message-f4.mid",
                             "test-illegal-message-f5.mid", "test-illegal-message-f6.mid"}) {
        SCOPED_TRACE(name);
        Imported s = importFile(Folder, name);
        EXPECT_TRUE(s.result.Complete()) << s.result.Reason;
        ASSERT_FALSE(s.result.Notes.empty());
        EXPECT_NE(s.result.Notes[0].find("system message"), std::string::npos) << s.result.Notes[0];
        std::vector<NoteEv> ons;
        for (int t = 2; t <= 46; ++t)
            for (const NoteEv& e : notesOf(*s, t))
                if (e.status == 0x90)
                    ons.push_back(e);
        const int keys[] = {60, 62, 64, 65, 67, 69, 71, 72};
        ASSERT_EQ(ons.size(), 8u);
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(ons[i].tick, static_cast<std::int32_t>(i) * 96) << i;
            EXPECT_EQ(ons[i].key, keys[i]) << i;
        }
    }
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
    ASSERT_FALSE(s.result.Notes.empty());
    EXPECT_NE(s.result.Notes[0].find("skipped"), std::string::npos);
}

} // namespace
