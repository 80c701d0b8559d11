// Styles: default instruments, pattern names, meters, deep copies and the
// style files in every stored form.
#include <filesystem>

#include <gtest/gtest.h>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "model/u_InstrLib.h"
#include "styles/u_styles.h"
#include "tests/styles/style_test_util.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_styles {

// These defaults matter beyond new styles: a file with style data 1 stores no instrument records,
// so its loaded style shows the names and the untouched patterns set here.
TEST(StyleModel, NewStyleHasTheFiveDefaultInstruments)
{
    TStyleObject s("Bossa", 4, 1);
    EXPECT_EQ(s.Name, "Bossa");
    EXPECT_EQ(s.Tempo, 120);
    EXPECT_EQ(s.FileName, "");
    EXPECT_FALSE(s.Modified);
    EXPECT_EQ(s.SaveMode, 0);
    EXPECT_EQ(s.BeatStyle, 1);
    struct Row {
        const char* name;
        int kind, patternKind;
        const char* family;
        bool active;
        int pitch, channel, split;
    };
    // The trailing blanks of "Drum  ", "Bass  " and "Piano " belong to the names. Channels count
    // from 0, so the drums on 9 are on MIDI channel 10, the percussion channel of General MIDI.
    const Row rows[] = {
        {"Drum  ", 1, 1, "GM Drumset", true, 0, 9, 0},  {"Bass  ", 2, 2, "Piano", true, -4, 0, 2},
        {"Piano ", 4, 2, "Piano", true, 0, 1, 1},       {"Instr1", 4, 2, "Piano", false, 0, 2, 0},
        {"Instr2", 4, 2, "Piano", false, 0, 3, 0},
    };
    ASSERT_EQ(s.Instruments.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const TStyleInstr& in = *s.Instruments[i];
        const Row& r = rows[i];
        EXPECT_EQ(in.Name, r.name);
        EXPECT_EQ(in.Kind, r.kind);
        EXPECT_EQ(in.Instrument, TInstrDef(DefaultOutDeviceName, r.family, "acoustic Grand Piano"));
        EXPECT_EQ(in.Active, r.active);
        EXPECT_EQ(in.PitchOffset, r.pitch);
        EXPECT_EQ(in.Volume, 100);
        EXPECT_EQ(in.Channel, r.channel);
        EXPECT_EQ(in.VoiceSplit, r.split);
        EXPECT_EQ(in.Unused, -1);
        for (std::int8_t v : in.NoteSettings)
            EXPECT_EQ(v, 0);
        // A new instrument comes with one empty pattern, so code may fill Patterns[0] directly, as
        // later tests do.
        ASSERT_EQ(in.Patterns.Count(), 1);
        const TPattern& p = *in.Patterns[0];
        EXPECT_EQ(p.Kind, r.patternKind);
        EXPECT_EQ(p.Area, 0);
        EXPECT_EQ(p.Rhythm, 0);
        EXPECT_EQ(p.Reserved, 0);
        EXPECT_EQ(p.Priority, 10);
        EXPECT_EQ(p.Spare, 0);
        EXPECT_TRUE(p.Notes.Empty());
        EXPECT_TRUE(p.Controllers.Empty());
    }
    EXPECT_EQ(s.FirstActiveInstrument(), 0);
    s.Instruments[0]->Active = false;
    s.Instruments[1]->Active = false;
    // With the first two switched off the search reaches index 2. When none is active the result
    // is 0 again, so a caller cannot take 0 as proof that instrument 0 is active.
    EXPECT_EQ(s.FirstActiveInstrument(), 2);
    for (const auto& in : s.Instruments)
        in->Active = false;
    EXPECT_EQ(s.FirstActiveInstrument(), 0);
    EXPECT_EQ(s.InstrumentPitchOffset(1), -4);
    // An index outside the list, above or below, gives an offset of 0 instead of an error.
    EXPECT_EQ(s.InstrumentPitchOffset(5), 0);
    EXPECT_EQ(s.InstrumentPitchOffset(-1), 0);
    s.Instruments[0]->NoteSettings[36] = -20;
    // The 7 is a marker. A bad index must leave the array as it is, so the 7 survives; a valid
    // index overwrites all of it, which turns the 7 into 0 and brings in the -20.
    std::array<std::int8_t, 128> dest{};
    dest[1] = 7;
    s.CopyNoteSettings(5, dest);
    EXPECT_EQ(dest[1], 7);
    s.CopyNoteSettings(0, dest);
    EXPECT_EQ(dest[36], -20);
    EXPECT_EQ(dest[1], 0);
}

TEST(StyleModel, PatternNamesFromSetKind)
{
    const auto savedTexts = PatternRhythmTexts;
    // The texts are a global table. Recognisable pieces make the expected names show which entry
    // was taken; the saved table is put back at the end.
    PatternRhythmTexts = {"c0-", "c1-", "c2-", "c3-", "c4-"};
    struct Case {
        int kind, area, rhythm, priority;
        const char* name;
    };
    // Example: kind 2, area 45, rhythm 0, priority 10 gives "Re-", "A/B", "c0-" and "10". Areas
    // from 0, 21 and 40 start the groups "In-", "FL-" and "Re-". A value without a piece adds
    // nothing, as with rhythm 6 in "FL-A/B10". The priority is padded to two places but not cut,
    // so 5 gives " 5" and 100 stays whole. Kinds 0 and 3 are named like kind 2.
    const Case cases[] = {
        {1, 0, 0, 10, "Intro-1,2,3--10"}, {1, 1, 5, 3, "first-pPart-- 3"},  {1, 2, 11, 99, "rep.-tFine---99"},
        {1, 1, 6, 10, "first-tPart---10"}, {1, 0, 7, 100, "Intro-1inPart-100"}, {1, 2, 8, 1, "rep.-fiC- 1"},
        {1, 3, 12, 10, "10"},             {1, 0, 9, 0, "Intro-liC- 0"},      {1, 0, 3, 5, "Intro-4,8,12- 5"},
        {2, 0, 0, 10, "In-1,2-c0-10"},    {2, 4, 5, 1, "In-5,9-1,3L- 1"},    {2, 5, 1, 10, "In-A/Bc1-10"},
        {2, 6, 4, 10, "In-tP-c4-10"},     {2, 7, 2, 10, "In-c2-10"},         {2, 21, 3, 10, "FL-1,3-c3-10"},
        {2, 25, 6, 10, "FL-A/B10"},       {2, 26, 0, 10, "FL-tP-c0-10"},     {2, 27, 0, 10, "FL-liC-c0-10"},
        {2, 28, 0, 10, "FL-pF-c0-10"},    {2, 29, 0, 10, "FL-tF-c0-10"},     {2, 40, 0, 10, "Re-1,2-c0-10"},
        {2, 45, 0, 10, "Re-A/Bc0-10"},    {2, 46, 0, 10, "Re-tP-c0-10"},     {2, 47, 0, 10, "Re-liC-c0-10"},
        {2, 48, 0, 10, "Re-c0-10"},       {3, 42, 5, 7, "Re-2,4-1,3L- 7"},   {0, 19, 0, 10, "In-c0-10"},
    };
    for (const Case& c : cases) {
        TPattern p(2, 0, 0, 0, 10);
        // The order is kind, area, rhythm, reserved value, priority, the same as in the
        // constructor. SetKind also rebuilds the name, which replaces the one from the
        // construction above.
        p.SetKind(static_cast<std::uint8_t>(c.kind), static_cast<std::uint8_t>(c.area),
                  static_cast<std::uint8_t>(c.rhythm), 4, static_cast<std::uint8_t>(c.priority));
        EXPECT_EQ(p.Name, c.name) << c.kind << " " << c.area << " " << c.rhythm;
        EXPECT_EQ(p.Reserved, 4);
    }
    // Without a language table the texts are the default.
    LoadPatternRhythmTexts();
    EXPECT_EQ(TPattern(2, 0, 1, 0, 10).Name, "In-1,2-.E.10");
    PatternRhythmTexts = savedTexts;
}

TEST(StyleModel, PatternNamesTakeTheChordLengthTextsOfTheLanguage)
{
    // The chord-length pieces come by number from the tables the program
    // ships; the held-over beat keeps its fixed piece.
    const auto savedTexts = PatternRhythmTexts;
    struct Case {
        const char* table;
        std::array<const char*, 5> texts;
    };
    const Case cases[] = {
        {"s_orv_d.cfd", {"Takt-", "Halb-", "Schlag-", "TaktL-", "HalbL-"}},
        {"s_orv_gb.cfd", {"Bar-", "Half-", "Beat-", "BarL-", "HalfL-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The table has to be loaded before LoadPatternRhythmTexts runs, because that call copies
        // the pieces out of it into the global texts.
        LanguageTable = std::make_unique<TConfigFile>(std::string(TESSIL_SHARE_DIR_FOR_TESTS) + "/" + c.table, 1212);
        ASSERT_EQ(LanguageTable->Load(), TConfigLoadResult::Loaded);
        LoadPatternRhythmTexts();
        for (std::uint8_t r = 0; r < 5; ++r) {
            EXPECT_EQ(PatternRhythmTexts[r], c.texts[r]);
            EXPECT_EQ(TPattern(2, 40, r, 0, 10).Name, std::string("Re-1,2-") + c.texts[r] + "10");
            // The longest name still fits the file's name field.
            EXPECT_LT(TPattern(2, 47, r, 0, 255).Name.size(), std::size_t(TPattern::NameWidth));
        }
        // Rhythm 5 lies beyond the five texts of the table, so its piece is the same in both
        // languages.
        EXPECT_EQ(TPattern(2, 40, 5, 0, 10).Name, "Re-1,2-1,3L-10");
    }
    // Both globals are put back: a table left in place would change the default texts that the
    // test before this one expects.
    LanguageTable.reset();
    PatternRhythmTexts = savedTexts;
}

TEST(StyleModel, MeterKindsGiveBeats)
{
    struct Case {
        int kind, beats, unit;
    };
    // Kinds 2 to 5 count quarters. For the listed kinds from 21 on the beats are eighths, kind
    // minus 18, so 24 gives 6/8. Kinds 0, 22 and 26 have no meter of their own and fall back to
    // 4/4, even though the subtraction would give 22 four eighths.
    for (const Case& c : {Case{2, 2, 4}, Case{3, 3, 4}, Case{5, 5, 4}, Case{4, 4, 4}, Case{21, 3, 8}, Case{23, 5, 8},
                          Case{24, 6, 8}, Case{25, 7, 8}, Case{27, 9, 8}, Case{0, 4, 4}, Case{22, 4, 4},
                          Case{26, 4, 4}}) {
        TStyleObject s("m", static_cast<std::uint8_t>(c.kind), 1);
        EXPECT_EQ(s.BeatsPerBar, c.beats) << c.kind;
        EXPECT_EQ(s.BeatUnit, c.unit) << c.kind;
    }
}

namespace {

// A style with notes and controllers in two patterns.
std::unique_ptr<TStyleObject> richStyle()
{
    // Kind 24 is 6/8 and 87 differs from the default tempo of 120, so a loader that merely kept
    // the defaults would be noticed.
    auto s = std::make_unique<TStyleObject>("Bossa", 24, 1);
    s->Tempo = 87;
    TStyleInstr& bass = *s->Instruments[1];
    // The arguments are tick, status, the two data bytes and optional flags. Here key 48 starts at
    // tick 0 and ends at 96, one quarter later.
    bass.Patterns[0]->Notes.AddMsg(0, 0x90, 48, 100, 1u << 10);
    bass.Patterns[0]->Notes.AddMsg(96, 0x80, 48, 0);
    bass.Patterns[0]->Controllers.AddMsg(0, 0xB0, 7, 90);
    bass.Patterns.Add(std::make_unique<TPattern>(2, 25, 5, 0, 3));
    // Two flag bits are set together, so the flags have to be kept as a whole word and not as a
    // single choice.
    bass.Patterns[1]->Notes.AddMsg(48, 0x90, 52, 80, (1u << 11) | (1u << 13));
    bass.Patterns[1]->Notes.AddMsg(96, 0x80, 52, 0);
    s->Instruments[0]->Patterns[0]->Notes.AddMsg(0, 0x99, 36, 110);
    // An instrument without any pattern is a valid state that copying, saving and loading have to
    // keep.
    s->Instruments[3]->Patterns.ClearAndFree();
    s->Instruments[4]->Name = "Strings";
    s->Instruments[4]->Active = true;
    return s;
}

} // namespace

TEST(StyleModel, CopiesAreDeep)
{
    auto s = richStyle();
    s->FileName = "/x/Bossa.sty";
    s->Modified = true;
    s->SaveMode = 2;
    s->Instruments[2]->NoteSettings[40] = 9;
    auto c = s->CreateCopy();
    // dumpStyle leaves out FileName, Modified and SaveMode, so those are compared one by one. The
    // copy takes over the file name but starts unmodified and with SaveMode 0.
    EXPECT_EQ(dumpStyle(*c), dumpStyle(*s));
    EXPECT_EQ(c->FileName, "/x/Bossa.sty");
    EXPECT_FALSE(c->Modified);
    EXPECT_EQ(c->SaveMode, 0);
    EXPECT_EQ(c->Instruments[2]->NoteSettings[40], 9);
    // The snapshot is a plain string, so it cannot change along with the style. The edits that
    // follow touch events, controllers, the instrument definition and both list levels of the
    // copy; a pointer shared at one of those levels would alter the source.
    const std::string before = dumpStyle(*s);
    c->Instruments[1]->Patterns[0]->Notes.AddMsg(24, 0x90, 55, 64);
    c->Instruments[1]->Patterns[0]->Controllers.ClearAndFree();
    c->Instruments[1]->Instrument.InstrName = "Fretless";
    c->Instruments[0]->Patterns.ClearAndFree();
    c->Instruments.DeleteAndFree(4);
    EXPECT_EQ(dumpStyle(*s), before);

    auto p = s->Instruments[1]->Patterns[1]->CreateCopy();
    p->Notes.ClearAndFree();
    // The count is of events, one for each tick: the note-on at 48 and the note-off at 96.
    EXPECT_EQ(s->Instruments[1]->Patterns[1]->Notes.Count(), 2);
}

// ---------------------------------------------------------------- files

namespace {

struct StyleFiles : ::testing::Test {
    TempFolder tmp;
};

// The table of a version-2 header as the program writes it.
const std::vector<std::uint8_t> Table2 = {3, 3, 6, 7, 1, 3, 1, 2, 1, 1, 2, 2, 1, 1, 1, 2, 1,
                                          1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Builds the stored form of one event holding one message: the event's tag 205, the tick in four
// bytes, a list of one, then the message's tag 202 with its bytes and flags. Without attributeWord
// the result is the older, shorter message form that the test of style data 1 needs.
Bytes counter(int tick, int status, int d1, int d2, int flags, bool attributeWord = true)
{
    Bytes b;
    b.u16(205).u32(tick).list(1).u16(202).u8(status).u8(d1).u8(d2).u16(flags);
    if (attributeWord)
        b.u16(0);
    return b;
}

} // namespace

TEST_F(StyleFiles, SmallStyleIsWrittenByteExact)
{
    TStyleObject s("Bossa", 2, 1);
    // The default instruments are removed first so that the expected bytes stay short enough to be
    // spelled out in full.
    s.Instruments.ClearAndFree();
    s.Instruments.Add(std::make_unique<TStyleInstr>(2, "Bass", 2, "General Midi", "Piano", "acoustic Grand Piano",
                                                    true, -4, 100, 0, 2));
    TPattern& p = *s.Instruments[0]->Patterns[0];
    // Called before the comparison because it also sets the stored name: area 0 gives "In-1,2-",
    // rhythm 5 "1,3L-" and the priority "10".
    p.SetKind(2, 0, 5, 0, 10);
    p.Notes.AddMsg(0, 0x90, 60, 100, 0x400);
    p.Notes.AddMsg(96, 0x80, 60, 0);
    p.Controllers.AddMsg(0, 0xB0, 7, 90);
    s.Tempo = 87;
    s.Modified = true;
    const std::string path = tmp.file("small.sty");
    SaveStyleFile(path, s);
    // A successful save clears the flag; the test of failed saves shows that it stays set
    // otherwise.
    EXPECT_FALSE(s.Modified);

    Bytes pattern;
    // The record is written inside out: the list of note events and the list of controller events
    // come first, then the name in a field of 31 bytes, and last kind, area, rhythm, reserved
    // value, priority and spare.
    pattern.u16(252).list(2).add(counter(0, 0x90, 60, 100, 0x400)).add(counter(96, 0x80, 60, 0, 0));
    pattern.list(1).add(counter(0, 0xB0, 7, 90, 0)).fixed("In-1,2-1,3L-10", 31).u8(2).u8(0).u8(5).u8(0).u8(10).u8(0);
    Bytes instr;
    // The instrument's own name has a length in front and so varies in size, while the three names
    // of its definition take fixed fields of 31 bytes.
    instr.u16(256).list(1).add(pattern).u16(4).raw("Bass").u8(0).u8(2);
    instr.fixed("General Midi", 31).fixed("Piano", 31).fixed("acoustic Grand Piano", 31);
    // The offset -4 is stored as a 16-bit two's complement value, 65536 - 4 = FFFC. The closing
    // bytes 2 and 0 are in the reverse order of the constructor's last two arguments.
    instr.u8(1).u16(0xFFFC).u8(100).u8(2).u8(0);
    Bytes want;
    want.u16(400).u8(2).u16(2).fixed(" ", 51).fixed(" ", 201).zeros(35).raw(std::string(Table2.begin(), Table2.end()));
    // The tempo ends the file in four bytes, although other integers such as the pitch offset take
    // two in this version.
    want.u16(250).fixed("Bossa", 31).u8(2).u8(1).list(1).add(instr).u32(87);
    EXPECT_EQ(readBytes(path), want.b);

    std::unique_ptr<TStyleObject> back;
    ASSERT_TRUE(LoadStyleFile(path, back));
    EXPECT_EQ(dumpStyle(*back), dumpStyle(s));
    EXPECT_EQ(back->FileName, path);
    // Loading from a file with a version-2 header marks the style with SaveMode 1; a new style has
    // 0.
    EXPECT_EQ(back->SaveMode, 1);
}

TEST_F(StyleFiles, RoundTripsKeepEveryField)
{
    for (int meter : {2, 24, 4}) {
        SCOPED_TRACE(meter);
        auto s = richStyle();
        s->MeterKind = static_cast<std::uint8_t>(meter);
        // Setting MeterKind by itself does not touch the beats. They are brought in line here
        // because the reader derives them from the stored kind.
        MeterKindToBeats(meter, s->BeatsPerBar, s->BeatUnit);
        const std::string path = tmp.file("rich.stl");
        SaveStyleFile(path, *s);
        const std::vector<std::uint8_t> bytes = readBytes(path);
        // Tempo 87 is stored in 4 bytes; the reader takes the 2 of the file's
        // integer width.
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<std::uint8_t>{87, 0, 0, 0}));
        std::unique_ptr<TStyleObject> back;
        ASSERT_TRUE(LoadStyleFile(path, back));
        EXPECT_EQ(dumpStyle(*back), dumpStyle(*s));
        EXPECT_EQ(back->Tempo, 87);
    }
    std::unique_ptr<TStyleObject> back;
    auto s = richStyle();
    // The style in memory still has its 6/8 beats now. The loaded one must show 2/4, which proves
    // that the kind in the file decides.
    s->MeterKind = 2;
    SaveStyleFile(tmp.file("two.sty"), *s);
    ASSERT_TRUE(LoadStyleFile(tmp.file("two.sty"), back));
    EXPECT_EQ(back->BeatsPerBar, 2);
    EXPECT_EQ(back->BeatUnit, 4);
    s->MeterKind = 24;
    SaveStyleFile(tmp.file("six.sty"), *s);
    ASSERT_TRUE(LoadStyleFile(tmp.file("six.sty"), back));
    EXPECT_EQ(back->BeatsPerBar, 6);
    EXPECT_EQ(back->BeatUnit, 8);
}

TEST_F(StyleFiles, AStyleOfRealPatternsSavesAgainByteIdentical)
{
    // A 6/8 style: hi-hat on every eighth with kick and snare struck with
    // it, a bass key struck again where its last note ended, piano chords
    // with the sustain pedal, and a second piano pattern copied from the
    // first.
    auto s = std::make_unique<TStyleObject>("Slow Rock", 24, 1);
    s->Tempo = 66;
    TPattern& drums = *s->Instruments[0]->Patterns[0];
    for (int e = 0; e < 6; ++e) {
        // The eighths lie 48 ticks apart, from 0 to 240, and each stroke ends after 40 ticks,
        // before the next one begins.
        drums.Notes.AddMsg(e * 48, 0x99, 42, 90);
        drums.Notes.AddMsg(e * 48 + 40, 0x89, 42, 0);
    }
    // Kick and snare fall on ticks that already hold a hi-hat stroke (144 is the fourth eighth),
    // so one event carries several messages and their order must survive saving.
    drums.Notes.AddMsg(0, 0x99, 36, 110);
    drums.Notes.AddMsg(40, 0x89, 36, 0);
    drums.Notes.AddMsg(144, 0x99, 38, 100);
    drums.Notes.AddMsg(184, 0x89, 38, 0);
    s->Instruments[0]->Patterns.Add(std::make_unique<TPattern>(1, 1, 6, 0, 5));
    TPattern& bass = *s->Instruments[1]->Patterns[0];
    for (int e = 0; e < 6; ++e) {
        bass.Notes.AddMsg(e * 48, 0x90, 36, 100, 1u << 10);
        // The end of one note falls on the tick where the same key starts again: at 48 the
        // note-off comes first and then the note-on. If the order were swapped, the new note would
        // be ended at once.
        bass.Notes.AddMsg(e * 48 + 48, 0x80, 36, 0, 1u << 10);
    }
    // Controller 10 is added before 7 on the same tick, so sorting by number while saving or
    // loading would show up as a difference.
    bass.Controllers.AddMsg(0, 0xB0, 10, 64);
    bass.Controllers.AddMsg(0, 0xB0, 7, 100);
    TPattern& piano = *s->Instruments[2]->Patterns[0];
    for (int t : {0, 144})
        for (int k : {60, 64, 67}) {
            piano.Notes.AddMsg(t, 0x91, k, 80, 1u << 10);
            piano.Notes.AddMsg(t + 140, 0x81, k, 0, 1u << 10);
        }
    piano.Controllers.AddMsg(0, 0xB1, 64, 127);
    // The pedal goes up at 280, shortly before the last keys are released at 284, so the two lists
    // hold different ticks.
    piano.Controllers.AddMsg(280, 0xB1, 64, 0);
    s->Instruments[2]->Patterns.Add(piano.CreateCopy());
    // SetKind works on the copied pattern; the first one keeps its kind and name.
    s->Instruments[2]->Patterns[1]->SetKind(2, 45, 5, 1, 20);

    SaveStyleFile(tmp.file("a.sty"), *s);
    std::unique_ptr<TStyleObject> back;
    std::string err;
    ASSERT_TRUE(LoadStyleFile(tmp.file("a.sty"), back, &err)) << err;
    EXPECT_EQ(dumpStyle(*back), dumpStyle(*s));
    SaveStyleFile(tmp.file("b.sty"), *back);
    // Comparing bytes is stricter than comparing dumps, since it also covers stored values the
    // dump does not print.
    EXPECT_EQ(readBytes(tmp.file("b.sty")), readBytes(tmp.file("a.sty")));
    SaveStyleFile(tmp.file("c.sty"), *back->CreateCopy());
    EXPECT_EQ(readBytes(tmp.file("c.sty")), readBytes(tmp.file("a.sty")));
}

TEST_F(StyleFiles, NewerHeadersWithFilerStringsAndWideIntegers)
{
    auto s = richStyle();
    s->Tempo = 70000; // only a 4-byte integer holds it
    // -40000 lies below the 16-bit minimum of -32768, so the offset, like the tempo, needs the
    // four-byte form.
    s->Instruments[2]->PitchOffset = -40000;
    for (std::uint16_t version : {3, 4, 5}) {
        SCOPED_TRACE(version);
        const std::string path = tmp.file("new.sty");
        {
            TFileStream f(path, TFileStream::Mode::Create);
            // A new writer starts with stream version 5 and four-byte integers, so no version has
            // to be set here, unlike for the version-2 files of the next test.
            TWriter w(f);
            TFileHeader h(2, version);
            h.Write(w);
            s->Write(w);
            // The writer buffers its output, so it is flushed while the stream is still open. The
            // block then closes the file before it is loaded.
            w.FlushBuffer();
        }
        std::unique_ptr<TStyleObject> back;
        ASSERT_TRUE(LoadStyleFile(path, back));
        EXPECT_EQ(dumpStyle(*back), dumpStyle(*s));
    }
}

TEST_F(StyleFiles, HeaderKindsOfStyles)
{
    auto s = richStyle();
    for (int kind : {2, 3, 11, 4, 8}) {
        SCOPED_TRACE(kind);
        const std::string path = tmp.file("kind.sty");
        {
            TFileStream f(path, TFileStream::Mode::Create);
            TWriter w(f);
            // Has to come before the header and the style are written, so that both use the older
            // form with two-byte integers that header version 2 stands for.
            w.SetStreamVersion(2);
            TFileHeader h(static_cast<std::uint8_t>(kind), 2);
            h.Write(w);
            s->Write(w);
            w.FlushBuffer();
        }
        std::unique_ptr<TStyleObject> back;
        // Kinds 2, 3 and 11 are read as styles. The other two give false without an error text,
        // because a document of another kind is not a damaged one; the caller then gets a new
        // style named after the path.
        const bool ours = kind == 2 || kind == 3 || kind == 11;
        // The text starts filled so that the check below proves the loader clears it.
        std::string err = "x";
        EXPECT_EQ(LoadStyleFile(path, back, &err), ours);
        EXPECT_EQ(err, "");
        EXPECT_EQ(back->Name, ours ? "Bossa" : path);
        EXPECT_EQ(back->SaveMode, ours ? 1 : 0);
    }
}

TEST_F(StyleFiles, PatternKindThreeReadsAsTwo)
{
    auto s = richStyle();
    // The field is set directly, not through SetKind, so just the kind byte of the file changes
    // and the name stays.
    s->Instruments[2]->Patterns[0]->Kind = 3;
    s->Instruments[0]->Patterns[0]->Kind = 1;
    SaveStyleFile(tmp.file("k3.sty"), *s);
    std::unique_ptr<TStyleObject> back;
    ASSERT_TRUE(LoadStyleFile(tmp.file("k3.sty"), back));
    EXPECT_EQ(back->Instruments[2]->Patterns[0]->Kind, 2);
    EXPECT_EQ(back->Instruments[0]->Patterns[0]->Kind, 1);
}

TEST_F(StyleFiles, StyleDataVersionOne)
{
    // Style data 1, pattern data 1 (no controllers), messages without the
    // attribute word; the patterns of the first three instruments only and
    // no tempo.
    std::vector<std::uint8_t> table = Table2;
    table[0] = 1;
    table[1] = 1;
    // Lays out a pattern without a controller list. The bytes after the kind are 1 to 5 in a row,
    // so a field read from the wrong place would show a neighbour's number.
    auto pattern = [](int key, int kind) {
        Bytes p;
        p.u16(252).list(1).add(counter(0, 0x99, key, 100, 0, false)).fixed("old", 31);
        return p.u8(kind).u8(1).u8(2).u8(3).u8(4).u8(5);
    };
    Bytes f;
    f.header2(2, table).u16(250).fixed("Old", 31).u8(3).u8(1);
    // The three lists stand directly one after the other, without instrument records, and go to
    // instruments 0, 1 and 2 by position.
    f.list(2).add(pattern(36, 1)).add(pattern(38, 5));
    f.list(1).add(pattern(40, 2));
    // An empty list still counts: it removes the default pattern of instrument 2, which has none
    // after loading.
    f.list(0);
    const std::string path = tmp.file("old.sty");
    writeBytes(path, f.b);
    std::unique_ptr<TStyleObject> s;
    std::string err;
    ASSERT_TRUE(LoadStyleFile(path, s, &err)) << err;
    EXPECT_EQ(s->Name, "Old");
    EXPECT_EQ(s->BeatsPerBar, 3);
    EXPECT_EQ(s->Tempo, 120);
    ASSERT_EQ(s->Instruments.Count(), 5);
    EXPECT_EQ(s->Instruments[0]->Name, "Drum  ");
    ASSERT_EQ(s->Instruments[0]->Patterns.Count(), 2);
    const TPattern& p = *s->Instruments[0]->Patterns[1];
    // The dump shows tick, status, the two data bytes and the flags; 153 is 0x99, a note-on on the
    // drum channel.
    EXPECT_EQ(dumpEventsWithFlags(p.Notes), "0:153/38/100/0 |");
    EXPECT_TRUE(p.Controllers.Empty());
    // The file says 5, which is read as kind 2 just as 3 is. The name "old" is taken from the file
    // and not rebuilt from the kind.
    EXPECT_EQ(p.Kind, 2);
    EXPECT_EQ(p.Area, 1);
    EXPECT_EQ(p.Spare, 5);
    EXPECT_EQ(p.Name, "old");
    ASSERT_EQ(s->Instruments[1]->Patterns.Count(), 1);
    EXPECT_EQ(dumpEventsWithFlags(s->Instruments[1]->Patterns[0]->Notes), "0:153/40/100/0 |");
    EXPECT_EQ(s->Instruments[2]->Patterns.Count(), 0);
    // The file has no lists for these two, so they keep the empty default pattern with priority
    // 10.
    for (int i : {3, 4}) {
        ASSERT_EQ(s->Instruments[i]->Patterns.Count(), 1);
        EXPECT_EQ(s->Instruments[i]->Patterns[0]->Priority, 10);
        EXPECT_TRUE(s->Instruments[i]->Patterns[0]->Notes.Empty());
    }
}

TEST_F(StyleFiles, NotationAttributesOfPatternNotesAreNotStored)
{
    // A pattern note edited in a part can carry notation attributes (here a
    // voice). The style file's message form holds none, so the file is
    // written without them and reads back with every note.
    auto s = richStyle();
    TPattern& p = *s->Instruments[2]->Patterns[0];
    p.Notes.AddMsg(0, 0x91, 60, 80, 1u << 10)->SetVoice(0, 2, false);
    p.Notes.AddMsg(0, 0x91, 64, 80, 1u << 10);
    p.Notes.AddMsg(90, 0x81, 60, 0, 1u << 10);
    p.Notes.AddMsg(90, 0x81, 64, 0, 1u << 10);
    const std::string withAttributes = tmp.file("voice.sty");
    SaveStyleFile(withAttributes, *s);
    TMidiMsg* voiced = nullptr;
    // Both notes start at tick 0 and share the first event, so the message with the voice is
    // picked out by its key.
    for (TMidiMsg& m : p.Notes.First()->Messages)
        if (m.Data1 == 60)
            voiced = &m;
    ASSERT_NE(voiced, nullptr);
    EXPECT_EQ(voiced->GetVoice(0), 2); // the style in memory keeps them

    std::unique_ptr<TStyleObject> back;
    std::string err;
    ASSERT_TRUE(LoadStyleFile(withAttributes, back, &err)) << err;
    EXPECT_EQ(dumpStyle(*back), dumpStyle(*s));
    // With the attributes gone from memory a second save must give the same bytes, which shows
    // that they leave no trace in the first file.
    voiced->Attributes.reset();
    SaveStyleFile(tmp.file("plain.sty"), *s);
    EXPECT_EQ(readBytes(withAttributes), readBytes(tmp.file("plain.sty")));
}

TEST_F(StyleFiles, ListCapacitiesOfTheFileDoNotDecideTheMemoryTaken)
{
    // The capacity word of a list header is only a hint of the writer. A
    // damaged file claiming the largest capacity for every empty pattern
    // list must not make each list reserve room for it.
    const int instruments = 200;
    Bytes f;
    f.header2(2, Table2).u16(250).fixed("Big", 31).u8(4).u8(1).list(instruments);
    for (int i = 0; i < instruments; ++i) {
        // With pointers of 8 bytes, reserving 65535 entries for each of the 200 lists would take
        // about 105 million bytes for a file of a few thousand records' size at most.
        f.u16(256).u16(0).u16(0xFFFF).u16(8); // no pattern, capacity 65535
        f.u16(1).raw("I").u8(0).u8(4).zeros(3 * 31).u8(1).u16(0).u8(100).u8(0).u8(0);
    }
    f.u32(120);
    const std::string path = tmp.file("capacity.sty");
    writeBytes(path, f.b);
    std::unique_ptr<TStyleObject> s;
    std::string err;
    ASSERT_TRUE(LoadStyleFile(path, s, &err)) << err;
    ASSERT_EQ(s->Instruments.Count(), instruments);
    std::size_t reserved = 0;
    for (const auto& in : s->Instruments) {
        EXPECT_TRUE(in->Patterns.Empty());
        // The capacity is summed over the real containers, since the number of entries would be 0
        // whether or not room had been reserved.
        reserved += in->Patterns.Raw().capacity();
    }
    EXPECT_EQ(reserved, 0u);
}

TEST_F(StyleFiles, LongInstrumentNameIsStoredAs254Characters)
{
    auto s = richStyle();
    s->Instruments[1]->Name = std::string(300, 'b');
    SaveStyleFile(tmp.file("long.sty"), *s);
    std::unique_ptr<TStyleObject> back;
    ASSERT_TRUE(LoadStyleFile(tmp.file("long.sty"), back));
    EXPECT_EQ(back->Instruments[1]->Name, std::string(254, 'b'));
    // The next instrument must still read correctly: a stored length that did not match the
    // shortened text would shift all fields after it.
    EXPECT_EQ(back->Instruments[2]->Name, "Piano ");
}

TEST_F(StyleFiles, StreamsAfterAStyleSaveKeepTheUsualVersions)
{
    auto s = richStyle();
    SaveStyleFile(tmp.file("a.sty"), *s);
    TMemoryStream m;
    TWriter w(m);
    // A style save writes version 2 with two-byte integers. Those settings must stay with that one
    // writer, or the next document would be written in the old form.
    EXPECT_EQ(w.StreamVersion, 5);
    EXPECT_EQ(w.IntSize, 4);
    EXPECT_EQ(w.CurrentObjectVersions, DefaultCurrentObjectVersions());
    TFileHeader h(4, 5);
    h.Write(w);
    // 70000 does not fit into two bytes, so reading it back shows that the wide form was in use on
    // both sides.
    WriteVersionedInt(w, 70000);
    WriteVersionedString(w, w.StreamVersion, "Song");
    w.FlushBuffer();
    m.Seek(0);
    TReader r(m);
    // The header is read first, as it stands first in the stream and tells how the values after it
    // are stored.
    const TFileHeader back = TFileHeader::CreateFromReader(r);
    EXPECT_EQ(back.Version, 5);
    EXPECT_EQ(back.ObjectVersions[ovi::StringForm], 2);
    EXPECT_EQ(ReadIntOfSize(r), 70000);
    EXPECT_EQ(r.ReadString(), "Song");
}

TEST_F(StyleFiles, MidiFileUnderTheStyleExtensionIsAnotherKind)
{
    // MIDI file chunks have a name of four letters and a big-endian length. The length is put
    // together byte by byte because the multi-byte helpers of Bytes write the low byte first.
    auto chunk = [](const std::string& id, const Bytes& body) {
        Bytes c;
        c.raw(id);
        const auto n = body.b.size();
        c.u8(static_cast<int>(n >> 24)).u8(static_cast<int>(n >> 16)).u8(static_cast<int>(n >> 8)).u8(static_cast<int>(n));
        return c.add(body);
    };
    Bytes track; // tempo 500000, a middle C of one quarter, end of track
    // 07 A1 20 is 500000 microseconds for a quarter, or 120 beats a minute. The note lasts 0x60 =
    // 96 ticks, one quarter at the division given in the file header below.
    track.u8(0).u8(0xFF).u8(0x51).u8(3).u8(0x07).u8(0xA1).u8(0x20);
    track.u8(0).u8(0x90).u8(60).u8(100).u8(0x60).u8(0x80).u8(60).u8(0).u8(0).u8(0xFF).u8(0x2F).u8(0);
    Bytes casm = chunk("CSEG", Bytes()
                                   .add(chunk("Sdec", Bytes().raw("Main A,Main B")))
                                   .add(chunk("Ctab", Bytes().u8(8).raw("Bass    ").zeros(18))));
    Bytes f;
    f.add(chunk("MThd", Bytes().u8(0).u8(0).u8(0).u8(1).u8(0).u8(0x60)));
    f.add(chunk("MTrk", track)).add(chunk("CASM", casm));
    const std::string path = tmp.file("Yamaha.sty");
    writeBytes(path, f.b);
    auto s = std::make_unique<TStyleObject>("current", 3, 1);
    std::string err = "x";
    EXPECT_FALSE(LoadStyleFile(path, s, &err));
    EXPECT_EQ(err, "");
    // The style passed in is replaced by a new default one: its name is the path, and meter kind 3
    // has become 4. A missing file is answered in the same way.
    EXPECT_EQ(s->Name, path);
    EXPECT_EQ(s->MeterKind, 4);
    EXPECT_EQ(s->Instruments.Count(), 5);
    EXPECT_EQ(s->SaveMode, 0);

    EXPECT_FALSE(LoadStyleFile(tmp.file("missing.sty"), s, &err));
    EXPECT_EQ(s->Name, tmp.file("missing.sty"));

    // MIDI files made by other programs (the reader does not look at the
    // extension).
    int seen = 0;
    const std::filesystem::path corpus = std::filesystem::path(TESSIL_CORPUS_DIR) / "midi-testfiles";
    std::error_code ec;
    // The error code keeps an absent folder from throwing; the loop then has no entries and the
    // test goes on.
    for (const auto& e : std::filesystem::directory_iterator(corpus, ec)) {
        // The extension is tested first, so just the MIDI files are counted and at most five of
        // them are loaded.
        if (e.path().extension() != ".mid" || ++seen > 5)
            continue;
        auto c = std::make_unique<TStyleObject>("current", 3, 1);
        EXPECT_FALSE(LoadStyleFile(e.path().string(), c, &err)) << e.path();
        EXPECT_EQ(err, "");
        EXPECT_EQ(c->Name, e.path().string());
    }
}

TEST_F(StyleFiles, CutFilesAreRefusedAndKeepTheStyle)
{
    const std::string full = tmp.file("full.sty");
    SaveStyleFile(full, *richStyle());
    const std::vector<std::uint8_t> bytes = readBytes(full);
    const std::string path = tmp.file("cut.sty");
    // The last two bytes (the high half of the tempo) are never read from a
    // file of 2-byte integers, so only shorter cuts lose data.
    for (std::size_t n = 0; n + 2 < bytes.size(); ++n) {
        writeBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
        auto s = std::make_unique<TStyleObject>("current", 3, 1);
        // The address is kept to tell an untouched style from one that was replaced by an equal
        // one.
        const TStyleObject* before = s.get();
        std::string err;
        ASSERT_FALSE(LoadStyleFile(path, s, &err)) << n;
        // From two bytes on the leading tag is complete and the file is recognised, so a cut
        // counts as damage. With 0 or 1 byte it is unknown, and the result is a new style named
        // after the path.
        if (n >= 2) {
            // Known as a document of ours: damaged, so the old style stays.
            EXPECT_EQ(s.get(), before) << n;
            EXPECT_EQ(s->Name, "current");
            EXPECT_NE(err.find(path), std::string::npos) << err;
        } else {
            EXPECT_EQ(s->Name, path);
        }
    }
}

TEST_F(StyleFiles, FailedSaveKeepsTheOldFile)
{
    const std::string path = tmp.file("keep.sty");
    auto s = richStyle();
    SaveStyleFile(path, *s);
    const std::vector<std::uint8_t> old = readBytes(path);

    // A value the file's 2-byte field cannot hold stops the write half-way.
    s->Instruments[3]->PitchOffset = 40000;
    s->Modified = true;
    EXPECT_THROW(SaveStyleFile(path, *s), EWriteError);
    EXPECT_EQ(readBytes(path), old);
    EXPECT_TRUE(s->Modified);

    // The disk refuses the bytes.
    s->Instruments[3]->PitchOffset = 0;
    {
        // The two fixed text fields of the header alone need 252 bytes, so a limit of 100 makes
        // the write fail for lack of room and not because of a value.
        FileSizeLimit limit(100);
        try {
            SaveStyleFile(path, *s);
            ADD_FAILURE() << "no error";
        } catch (const EWriteError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(readBytes(path), old);
    // The flag must stay set after a failed save, since the changes exist in memory alone.
    EXPECT_TRUE(s->Modified);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp.path()))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1); // no temporary file left behind
}

} // namespace test_styles
} // namespace
