// Fixed-seed mutation fuzzing of the Standard MIDI File reader and the
// MusicXML import: damaged input never crashes, never hangs and never lets
// an error escape; what is read stays in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model/u_Part.h"
#include "song/zor_MusicXML.h"
#include "smf_test_util.h"

namespace {
namespace test_import_fuzz {

namespace {

// Ticks must rise strictly, so two counters at the same tick fail as well: messages of one tick
// belong in one counter. The ASSERTs leave only this helper, and the caller goes on.
void expectOrdered(const TTapeSong& s)
{
    for (int t = 1; t <= 64; ++t)
        for (const auto& p : s.Track(t).Parts) {
            // Starting at 1 compares each entry with the one before it, and lists with no or one
            // entry pass.
            for (int i = 1; i < p->NoteList.Count(); ++i)
                ASSERT_LT(p->NoteList[i - 1]->Tick, p->NoteList[i]->Tick);
            for (int i = 1; i < p->CtrlList.Count(); ++i)
                ASSERT_LT(p->CtrlList[i - 1]->Tick, p->CtrlList[i]->Tick);
        }
}

// Builds an undamaged file that touches many branches of the reader: meta events, running status,
// SysEx, a drum channel and a style chunk at the end. Both MIDI tests start from it.
std::vector<std::uint8_t> seedMidi(int format)
{
    Smf conductor;
    // The tempo bytes 07 A1 20 are 500000 microseconds per quarter, which is 120 beats a minute;
    // the meter's 3 is a power of two, so 6/8.
    conductor.metaBytes(0, 0x51, {0x07, 0xA1, 0x20}).metaBytes(0, 0x58, {6, 3, 24, 8}).metaBytes(0, 0x59, {0xFF, 0});
    conductor.meta(0, 0x05, "la").meta(10, 0x01, "C7").metaBytes(20, 0x7F, {0x43, 0x7B, 0x01, 0x31, 0x00, 0x7F, 0x7F});
    conductor.end();
    Smf t;
    // The event {64, 90} has no status byte and relies on running status from the 0x90 before it.
    // Note 64 never gets a note-off, so the reader also meets a note left open.
    t.ev(0, {0xB0, 0, 1}).ev(0, {0xC0, 5}).ev(0, {0x90, 60, 100}).ev(0, {64, 90}).ev(48, {0x80, 60, 0});
    // SysEx is put together by hand: delta time 0, F0, then the length 4, which counts the three
    // data bytes and the closing F7.
    t.var(0).u8(0xF0).var(4).u8(0x41).u8(0x10).u8(0x42).u8(0xF7).ev(10, {0xE0, 0, 64}).ev(5, {0x99, 36, 100});
    t.ev(96, {0x89, 36, 0}).end();
    // Format 0 holds the one track without the conductor's events; format 1 has the conductor
    // first and then the same track twice.
    Smf f = format == 0 ? Smf::file(0, 96, {t}) : Smf::file(1, 480, {conductor, t, t});
    Smf casm = Smf::chunk("Sdec", Smf().raw("Main A,Intro A"));
    Smf table;
    table.u8(8).raw("Bass    ").u8(8);
    for (int i = 0; i < 17; ++i)
        table.u8(i);
    casm.add(Smf::chunk("Ctab", table));
    // The style chunk comes after the last track, so cutting right before it leaves a whole MIDI
    // file. The prefix test depends on this order.
    f.add(Smf::chunk("CASM", Smf::chunk("CSEG", casm)));
    return f.b;
}

TEST(ImportFuzz, MidiReaderSurvivesMutations)
{
    TempFolder tmp;
    // A fixed seed repeats the same damage on every run, so the round number in a failure message
    // is enough to find the case again.
    std::mt19937 rng(20261217);
    const std::vector<std::vector<std::uint8_t>> seeds = {seedMidi(0), seedMidi(1)};
    for (int round = 0; round < 800; ++round) {
        // Even rounds damage the format 0 file, odd rounds the format 1 file.
        std::vector<std::uint8_t> f = seeds[static_cast<std::size_t>(round) % seeds.size()];
        const int edits = 1 + static_cast<int>(rng() % 6);
        // A cut at position 0 empties the file; without the check, the next rng() % f.size() would
        // divide by zero.
        for (int e = 0; e < edits && !f.empty(); ++e) {
            const std::size_t at = rng() % f.size();
            switch (rng() % 5) {
            case 0: f[at] = static_cast<std::uint8_t>(rng()); break;
            case 1: f[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
            case 2: f.insert(f.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(rng())); break;
            case 3: f.erase(f.begin() + static_cast<std::ptrdiff_t>(at)); break;
            default: f.resize(at); break;
            }
        }
        SCOPED_TRACE(round);
        Imported s = importBytes(tmp, f);
        expectOrdered(*s);
        // The result and its reason must agree: a complete read has no reason, and a broken one
        // has to name it.
        if (s.result.Complete()) {
            EXPECT_TRUE(s.result.Reason.empty());
        } else {
            EXPECT_FALSE(s.result.Reason.empty());
        }
    }
}

// Every prefix of a format-0 and a format-1 file is reported as cut, never
// read as complete, and what was read stays in order; only the cut before
// the style chunk, which leaves a whole MIDI file, reads complete.
TEST(ImportFuzz, EveryPrefixOfAMidiFileIsReportedAsCut)
{
    TempFolder tmp;
    for (int format : {0, 1}) {
        const std::vector<std::uint8_t> whole = seedMidi(format);
        // The whole file must read as complete first, or the findings about its prefixes would
        // mean nothing.
        ASSERT_TRUE(importBytes(tmp, whole).result.Complete());
        const char casm[] = "CASM";
        // The array has a fifth byte, the closing zero, so the search ends at casm + 4. If nothing
        // is found, style equals the file size, which the next line catches.
        const auto style = static_cast<std::size_t>(std::search(whole.begin(), whole.end(), casm, casm + 4) - whole.begin());
        ASSERT_LT(style, whole.size());
        // Runs from the empty file up to one byte short of the whole one.
        for (std::size_t n = 0; n < whole.size(); ++n) {
            SCOPED_TRACE(std::to_string(format) + " cut at " + std::to_string(n));
            // A new name for every cut: rewriting one file in place makes
            // the file system flush it each time.
            const std::string name = "cut" + std::to_string(format) + "_" + std::to_string(n) + ".mid";
            Imported s = importBytes(tmp, std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)),
                                     {}, name);
            std::filesystem::remove(tmp.file(name));
            EXPECT_EQ(s.result.Complete(), n == style);
            EXPECT_EQ(s.result.Reason.empty(), n == style);
            expectOrdered(*s);
        }
    }
}

TEST(ImportFuzz, MusicXmlImportSurvivesMutations)
{
    TempFolder tmp;
    const std::vector<std::string> seed = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<!DOCTYPE score-timewise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Timewise//EN\">",
        "<score-timewise>",
        "  <movement-title>Walzer</movement-title>",
        "  <identification>",
        "    <creator type=\"Komponist\">A</creator>",
        "    <miscellaneous-field name=\"Schriftgrösse\">18</miscellaneous-field>",
        "  </identification>",
        "  <part-list>",
        "  </part-list>",
        "  <measure number=\"1\">",
        "    <part id=\"P1\">",
        "      <divisions>2</divisions>",
        "      <fifths>-2</fifths>",
        "      <beats>3</beats>",
        "      <beat-type>4</beat-type>",
        "      <note>",
        "        <step>B</step>",
        "        <alter>-1</alter>",
        "        <octave>4</octave>",
        "        <duration>2</duration>",
        "      </note>",
        "      <note>",
        "        <chord/>",
        "        <step>D</step>",
        "        <octave>5</octave>",
        "        <duration>4</duration>",
        "      </note>",
        "    </part>",
        "    <part id=\"P2\">",
        "      <note>",
        "        <step>E</step>",
        "        <alter>-1</alter>",
        "        <duration>6</duration>",
        "      </note>",
        "    </part>",
        "  </measure>",
        "  <measure number=\"2\">",
        "    <part id=\"P1\">",
        "      <note>",
        "        <rest/>",
        "        <duration>6</duration>",
        "      </note>",
        "    </part>",
        "  </measure>",
        "</score-timewise>"};
    std::mt19937 rng(17122026);
    const std::vector<std::string> numbers = {"0", "-1", "999999999", "-7", "12", "1.5", "x", "", "2147483647"};
    for (int round = 0; round < 500; ++round) {
        std::vector<std::string> lines = seed;
        const int edits = 1 + static_cast<int>(rng() % 5);
        // The first two lines, declaration and document type, stay untouched. The size check keeps
        // the modulus above zero.
        for (int e = 0; e < edits && lines.size() > 2; ++e) {
            const std::size_t at = 2 + rng() % (lines.size() - 2);
            // Erase, insert and resize make this reference invalid, so only the two cases that
            // leave the vector's shape alone use it.
            std::string& l = lines[at];
            switch (rng() % 5) {
            case 0: lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at)); break;
            case 1: lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[rng() % lines.size()]); break;
            case 2: {
                const std::size_t open = l.find('>');
                const std::size_t close = l.find("</");
                // Only a line with its opening and closing tag together gets a new value:
                // "<octave>4</octave>" may become "<octave>-1</octave>". In "</part>" the closing
                // tag comes before the '>', so the line stays.
                if (open != std::string::npos && close != std::string::npos && close > open)
                    l = l.substr(0, open + 1) + numbers[rng() % numbers.size()] + l.substr(close);
                break;
            }
            case 3:
                // An empty line would make the modulus zero. The new character lies between 32 and
                // 126, printable ASCII.
                if (!l.empty())
                    l[rng() % l.size()] = static_cast<char>(32 + rng() % 95);
                break;
            // Cuts the document off, so the closing tags are lost.
            default: lines.resize(at); break;
            }
        }
        std::string text;
        for (const auto& l : lines)
            text += l + "\n";
        writeFile(tmp.file("f.xml"), std::vector<std::uint8_t>(text.begin(), text.end()));
        SCOPED_TRACE(round);
        TMusicXmlResult r;
        auto song = ImportMusicXML(tmp.file("f.xml"), r);
        // A song is expected back even from damaged input, and it is dereferenced right after,
        // hence ASSERT.
        ASSERT_TRUE(song);
        expectOrdered(*song);
        if (r.End == TMusicXmlEnd::BadNumber) {
            EXPECT_FALSE(r.Reason.empty());
        }
    }
}

} // namespace

} // namespace test_import_fuzz
} // namespace
