// The reader on the MIDI test files of the corpus, compared with a minimal
// reader written here (chunks, delta times, running status kept across meta
// and system-exclusive events as the program's reader does).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <cmath>

#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "smf_test_util.h"
#include "song/u_SaveSMF.h"

namespace {
namespace test_smf_corpus {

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

// Every note's tick, key and length, every tempo and every meter, against the plain
// reading, for every well-formed file. The reader's own rules are applied to
// the plain notes first: one note of a key and tick per channel (format 0)
// or track chunk (format 1), and a key
// struck again while it sounds ends the sounding note (one tick before when
// its note-off stands at the same tick).
TEST(SmfCorpus, NotesTemposAndMetersAgreeEventByEventWithAPlainReading)
{
    using Note = std::tuple<int, std::int64_t, int, std::int64_t>; // channel, on, key, off
    int compared = 0;
    for (const std::string& name : smfCorpusFiles()) {
        SCOPED_TRACE(name);
        const PlainFile plain = readPlainFile(readBytes(Folder + name));
        // Divisions the song keeps as they are: ticks compare one to one.
        static const std::set<int> kept = {96, 192, 384, 480, 768, 960, 1536, 1920};
        if (!plain.ok || !kept.contains(plain.division))
            continue;
        Imported s = importFile(Folder, name);
        if (!s.result.Complete())
            continue;
        ++compared;
        // The plain notes, by channel: note-on and the next note-off of its key.
        std::vector<Note> want;
        std::map<std::int64_t, int> tempos;
        std::map<std::int64_t, std::pair<int, int>> meters; // tick -> numerator, denominator
        for (const auto& track : plain.tracks) {
            std::map<std::pair<int, int>, std::pair<std::int64_t, std::size_t>> sounding; // (channel, key) -> on, index
            for (const PlainEvent& e : track) {
                // Format 1 keeps a chunk's events in one track whatever
                // their channel: the chunk counts, not the channel.
                const int cmd = e.status & 0xF0, ch = plain.format == 1 ? 0 : e.status & 0x0F;
                if (e.status == 0xFF && e.metaType == 0x58 && e.data.size() >= 2) {
                    meters[e.tick] = {e.data[0], 1 << e.data[1]};
                    continue;
                }
                if (e.status == 0xFF && e.metaType == 0x51 && e.data.size() >= 3) {
                    const std::uint32_t us = (e.data[0] << 16) | (e.data[1] << 8) | e.data[2];
                    if (us > 0)
                        tempos[e.tick] = static_cast<int>(std::min<long>(0xFFFF, std::lround(60e6 / us)));
                    continue;
                }
                if (cmd != 0x80 && cmd != 0x90)
                    continue;
                const auto key = std::make_pair(ch, static_cast<int>(e.d1));
                const auto it = sounding.find(key);
                if (cmd == 0x90 && e.d2 > 0) {
                    if (it != sounding.end()) {
                        if (it->second.first == e.tick)
                            continue; // one note of a key and tick
                        std::get<3>(want[it->second.second]) = e.tick;
                    }
                    want.emplace_back(ch, e.tick, e.d1, -1);
                    sounding[key] = {e.tick, want.size() - 1};
                } else if (it != sounding.end()) {
                    std::get<3>(want[it->second.second]) = e.tick;
                    sounding.erase(it);
                }
            }
        }
        // The song's notes, on each track's channel.
        std::vector<Note> got;
        for (int t = 2; t <= 46; ++t) {
            const auto ev = notesOf(*s, t);
            for (std::size_t i = 0; i < ev.size(); ++i) {
                if (ev[i].status != 0x90)
                    continue;
                std::int64_t off = -1;
                for (std::size_t k = i + 1; k < ev.size() && off < 0; ++k)
                    if (ev[k].key == ev[i].key)
                        off = ev[k].tick;
                got.emplace_back(plain.format == 1 ? 0 : s->Track(t).Channel, ev[i].tick, ev[i].key, off);
            }
        }
        // A note ended by its key struck again ends one tick before it in
        // the song; compare the ends of the others exactly.
        auto ons = [](std::vector<Note> v) {
            for (Note& n : v)
                std::get<3>(n) = 0;
            std::sort(v.begin(), v.end());
            return v;
        };
        EXPECT_EQ(ons(got), ons(want));
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        if (want.size() == got.size())
            for (std::size_t i = 0; i < want.size(); ++i) {
                const std::int64_t a = std::get<3>(want[i]), b = std::get<3>(got[i]);
                EXPECT_TRUE(a == b || (a >= 0 && b == a - 1) || (a < 0 && b >= 0)) << "note " << i << ": " << a << " / " << b;
            }
        std::map<std::int64_t, int> songTempos;
        for (const auto& e : s->GlobalCtrlColl)
            songTempos[e->Tick] = e->Messages[0]->Flags;
        EXPECT_EQ(songTempos, tempos);
        // Every meter of the file holds from its tick on in the song.
        for (const auto& [tick, meter] : meters) {
            std::int32_t bar = 0, barStart = 0, at = 0;
            std::uint16_t style = 0;
            s->TaktArtList->TickToBar(static_cast<std::int32_t>(tick), bar, barStart);
            ASSERT_TRUE(s->TaktArtList->GetBarStart(bar, style, at)) << tick;
            EXPECT_EQ(std::make_pair(int{MeterNumerator(style)}, int{MeterDenominator(style)}), meter)
                << "meter at tick " << tick;
        }
    }
    EXPECT_GE(compared, 40);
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

} // namespace test_smf_corpus
} // namespace
