// The MusicXML import on score-timewise fixtures written here.
#include <gtest/gtest.h>

#include "layout/u_ScoreData.h"
#include "model/u_Part.h"
#include "song/zor_MusicXML.h"
#include "smf_test_util.h"
#include "tests/support/comma_locale.h"

namespace {
namespace test_musicxml {

namespace {

// A score-timewise file from its measures (each the lines inside it).
struct Xml {
    // The opening lines stand here from the start, so a line number reported by the import maps to
    // `lines[number - 1]`. That holds as long as one entry is one physical line, with no newline
    // inside it.
    std::vector<std::string> lines{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                   "<!DOCTYPE score-timewise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Timewise//EN\">",
                                   "<score-timewise>"};
    Xml& line(const std::string& l)
    {
        lines.push_back(l);
        return *this;
    }
    // The inner strings are whole elements, so a test picks the attribute that tells one creator
    // or miscellaneous field from another.
    Xml& identification(const std::vector<std::string>& inner)
    {
        line("  <identification>");
        for (const auto& l : inner)
            line("    " + l);
        return line("  </identification>");
    }
    Xml& partList() { return line("  <part-list>").line("    <score-part id=\"P1\">").line("    </score-part>").line("  </part-list>"); }
    // `open` is the complete start tag, which lets a test choose the attributes and their order.
    // With `p2` left empty the measure has no P2 element at all, rather than an empty one.
    Xml& measure(const std::string& open, const std::vector<std::string>& p1, const std::vector<std::string>& p2 = {})
    {
        line("  " + open);
        line("    <part id=\"P1\">");
        for (const auto& l : p1)
            line("      " + l);
        line("    </part>");
        if (!p2.empty()) {
            line("    <part id=\"P2\">");
            for (const auto& l : p2)
                line("      " + l);
            line("    </part>");
        }
        return line("  </measure>");
    }
    // Appends the closing tag to `lines` itself, so call it once per score and after the last
    // measure; a second call would write a second closing tag. The returned path is what the
    // import takes.
    std::string write(const TempFolder& tmp, const std::string& name = "s.xml")
    {
        line("</score-timewise>");
        std::string text;
        for (const auto& l : lines)
            text += l + "\n";
        writeFile(tmp.file(name), std::vector<std::uint8_t>(text.begin(), text.end()));
        return tmp.file(name);
    }
};

// `alter` is text and not a number, so that decimals such as "-0.5" reach the reader exactly as
// written, whatever the locale. An empty string leaves the element out.
std::vector<std::string> noteLines(const std::string& step, int octave, int duration, bool chord = false,
                                   const std::string& alter = "")
{
    std::vector<std::string> v{"<note>"};
    // MusicXML puts the chord mark before the pitch. It says that this note starts together with
    // the note before it.
    if (chord)
        v.push_back("  <chord/>");
    v.push_back("  <pitch>");
    v.push_back("    <step>" + step + "</step>");
    if (!alter.empty())
        v.push_back("    <alter>" + alter + "</alter>");
    v.push_back("    <octave>" + std::to_string(octave) + "</octave>");
    v.push_back("  </pitch>");
    v.push_back("  <duration>" + std::to_string(duration) + "</duration>");
    v.push_back("</note>");
    return v;
}

// Puts the blocks one after another in the order given, which is the order of time inside a part.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> v;
    for (const auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

// `divisions` is the number of duration units in a quarter note. The defaults give no accidentals
// and 4/4, so most tests name the divisions alone.
std::vector<std::string> attributes(int divisions, int fifths = 0, int beats = 4, int beatType = 4)
{
    return {"<attributes>",
            "  <divisions>" + std::to_string(divisions) + "</divisions>",
            "  <key>",
            "    <fifths>" + std::to_string(fifths) + "</fifths>",
            "  </key>",
            "  <time>",
            "    <beats>" + std::to_string(beats) + "</beats>",
            "    <beat-type>" + std::to_string(beatType) + "</beat-type>",
            "  </time>",
            "</attributes>"};
}

// Notes of the imported song: (on tick, key, off tick).
std::vector<std::tuple<std::int32_t, int, std::int32_t>> notes(const TTapeSong& s)
{
    std::vector<std::tuple<std::int32_t, int, std::int32_t>> v;
    // The tracks are walked from 1 to 64, and a track without a part is passed over before its
    // events are asked for.
    for (int t = 1; t <= 64; ++t) {
        if (s.Track(t).Parts.Empty())
            continue;
        const auto ev = notesOf(s, t);
        for (std::size_t i = 0; i < ev.size(); ++i) {
            if (ev[i].status != 0x90)
                continue;
            // Stays -1 when no note-off follows, so a hanging note shows up in a comparison
            // instead of being dropped.
            std::int32_t off = -1;
            // The search starts behind the note-on and stops at the first note-off of the same
            // key, since `off < 0` fails from then on. A repeated key therefore gets its own end
            // and not that of a later note.
            for (std::size_t k = i + 1; k < ev.size() && off < 0; ++k)
                if (ev[k].key == ev[i].key && ev[k].status == 0x80)
                    off = ev[k].tick;
            v.emplace_back(ev[i].tick, ev[i].key, off);
        }
    }
    // Tuples compare by start tick, then key, then end. The expected lists can be written in that
    // order, whichever track a note came from.
    std::sort(v.begin(), v.end());
    return v;
}

class MusicXml : public ::testing::Test {
protected:
    TempFolder tmp;
    // Takes the score by non-const reference because `write` closes it. The file name is the same
    // for each call, so a further import within one test overwrites the file before.
    std::unique_ptr<TTapeSong> import(Xml& x, TMusicXmlResult& r) { return ImportMusicXML(x.write(tmp), r); }
};

TEST_F(MusicXml, DivisionsChordsAndPitches)
{
    Xml x;
    x.partList();
    // With divisions 1 a duration of 1 is 96 ticks. E and G carry the chord mark and share C's
    // start at 96, so A follows at 192 and not at 384. F4 raised by 1 is key 66.
    x.measure("<measure number=\"1\">", join({attributes(1), noteLines("F", 4, 1, false, "1"), noteLines("C", 4, 1),
                                              noteLines("E", 4, 1, true), noteLines("G", 4, 1, true),
                                              noteLines("A", 4, 1)}));
    // The first measure holds three quarters, yet this one starts at 384, the full 4/4 bar. Ten
    // units at 10 divisions are again one quarter: 384 to 480.
    x.measure("<measure number=\"2\">", join({attributes(10), noteLines("C", 5, 10)}));
    TMusicXmlResult r;
    auto s = import(x, r);
    ASSERT_TRUE(r.Complete()) << r.Reason;
    EXPECT_FALSE(r.Title);
    using N = std::tuple<std::int32_t, int, std::int32_t>;
    EXPECT_EQ(notes(*s), (std::vector<N>{{0, 66, 96}, {96, 60, 192}, {96, 64, 192}, {96, 67, 192},
                                         {192, 69, 288}, {384, 72, 480}}));
}

TEST_F(MusicXml, PositionsFollowDivisionsThatDoNotDivideTheQuarter)
{
    // Divisions that divide the 96 ticks of a quarter keep their whole
    // factor; finer or odd divisions are converted exactly, each note's
    // start and end rounded once from its position in the measure.
    using N = std::tuple<std::int32_t, int, std::int32_t>;
    struct Case {
        const char* Name;
        int Divisions;
        std::vector<int> Durations; // one note each, keys 60, 62, ...
        std::vector<N> Expected;    // in the second bar (from 384)
    };
    // Ticks are units * 96 / divisions, added to 384. At 3 divisions a unit is 32 ticks, so
    // lengths 3, 1, 2 end at 480, 512 and 576; at 960 divisions 480 units are 48 ticks; at 408
    // divisions 136 units are 32.
    const Case cases[] = {
        {"a factor", 3, {3, 1, 2}, {{384, 60, 480}, {480, 62, 512}, {512, 64, 576}}},
        {"finer than a tick", 960, {960, 480, 480, 1440, 480},
         {{384, 60, 480}, {480, 62, 528}, {528, 64, 576}, {576, 65, 720}, {720, 67, 768}}},
        // 9.6 ticks a division: rounded per note the error would build up
        // to 97 ticks at the end of the bar.
        {"no whole factor", 10, {1, 1, 1, 7}, {{384, 60, 394}, {394, 62, 403}, {403, 64, 413}, {413, 65, 480}}},
        {"tuplets", 408, {136, 136, 136}, {{384, 60, 416}, {416, 62, 448}, {448, 64, 480}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Natural steps from C4 upwards give the keys 60, 62, 64, 65 and 67, enough for the
        // longest case of five notes.
        static const char* const steps[] = {"C", "D", "E", "F", "G"};
        std::vector<std::string> p1 = attributes(c.Divisions);
        for (std::size_t i = 0; i < c.Durations.size(); ++i)
            p1 = join({p1, noteLines(steps[i], 4, c.Durations[i])});
        // The chord names of the second bar: on its first and third beat.
        const std::vector<std::string> p2 =
            join({noteLines("A", 3, 2 * c.Divisions), noteLines("D", 3, 2 * c.Divisions)});
        Xml x;
        x.partList();
        // The first bar's divisions give way to the second bar's.
        x.measure("<measure number=\"1\">", join({attributes(1), noteLines("G", 3, 4)}));
        // The second part is read as chord names. Its two halves of `2 * Divisions` units start at
        // 384 and 576, which checks that its positions use the new divisions too.
        x.measure("<measure number=\"2\">", p1, p2);
        TMusicXmlResult r;
        auto s = import(x, r);
        ASSERT_TRUE(r.Complete()) << r.Reason;
        // G3 is key 55, and four units at divisions 1 fill the first bar. The second part's A and
        // D are missing from the expected notes on purpose: they become chord texts and no notes.
        std::vector<N> expected{{0, 55, 384}};
        expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
        EXPECT_EQ(notes(*s), expected);
        std::vector<std::pair<std::int32_t, std::string>> chords;
        for (const auto& ch : s->ChordList)
            chords.emplace_back(ch->Tick, ch->Text);
        EXPECT_EQ(chords, (std::vector<std::pair<std::int32_t, std::string>>{{384, "A"}, {576, "D"}}));
    }
}

TEST_F(MusicXml, KeysMetersAndChordTexts)
{
    Xml x;
    x.partList();
    x.measure("<measure number=\"1\">", join({attributes(1, 1), noteLines("G", 4, 4)}),
              join({noteLines("B", 3, 2, false, "-1"), noteLines("F", 3, 2, false, "1")}));
    x.measure("<measure number=\"2\">", join({attributes(1, 0, 3, 4), noteLines("G", 4, 3)}));
    x.measure("<measure number=\"3\">", join({noteLines("G", 4, 3)}));
    TMusicXmlResult r;
    auto s = import(x, r);
    ASSERT_TRUE(r.Complete()) << r.Reason;
    // Bar 2 states fifths 0, but the key set in bar 1 is still the one found there.
    EXPECT_EQ(KeyAtBar(s->TuneList, 2), KeyCodeOfAccidentals(1)); // fifths 0 leaves G
    std::uint16_t style = 0;
    std::int32_t tick = 0;
    s->TaktArtList->GetBarStart(1, style, tick);
    EXPECT_EQ(style, MakeMeterStyle(4, 4));
    // Bar 3 has no attributes and so takes 3/4 from bar 2. Its start is one bar of 4/4 plus one of
    // 3/4: 384 + 288 = 672.
    s->TaktArtList->GetBarStart(3, style, tick);
    EXPECT_EQ(style, MakeMeterStyle(3, 4));
    EXPECT_EQ(tick, 384 + 288);
    // One entry for 4/4 and one for 3/4; a measure that states no meter adds none.
    EXPECT_EQ(s->TaktArtList->Count(), 2);
    std::vector<std::pair<std::int32_t, std::string>> chords;
    for (const auto& c : s->ChordList)
        chords.emplace_back(c->Tick, c->Text);
    // The step and its alteration make the name: B with -1 is "Bb", F with 1 is "F#". The second
    // starts after a half note, at 192.
    EXPECT_EQ(chords, (std::vector<std::pair<std::int32_t, std::string>>{{0, "Bb"}, {192, "F#"}}));
    EXPECT_TRUE(s->GetScoreData(0)->PrintTracks().GetAt(0)->Chords);
}

TEST_F(MusicXml, IdentificationFields)
{
    // 17 and 18 lie on both sides of the step in the note size: 17 gives 1.8, and 18 gives 2.1.
    for (int size : {17, 18}) {
        Xml x;
        x.line("  <movement-title>Polka</movement-title>");
        x.identification({"<creator type=\"Komponist\">J. Maier</creator>",
                          "<creator type=\"Ersteller\">Tessil</creator>",
                          "<miscellaneous-field name=\"Stilrichtung\">Volksmusik</miscellaneous-field>",
                          "<miscellaneous-field name=\"Musikfolge\">A B A</miscellaneous-field>",
                          "<miscellaneous-field name=\"Schriftgrösse\">" + std::to_string(size) +
                              "</miscellaneous-field>"});
        x.partList();
        x.measure("<measure number=\"1\">", join({attributes(1), noteLines("C", 4, 4)}));
        TMusicXmlResult r;
        auto s = import(x, r);
        ASSERT_TRUE(r.Complete()) << r.Reason;
        EXPECT_TRUE(r.Title);
        const TPrintSectionData& ps = *s->GetScoreData(0)->PrintSection;
        EXPECT_EQ(ps.Ti1, "Polka");
        EXPECT_EQ(ps.TeR1, "J. Maier");
        EXPECT_EQ(ps.Fooder, "Tessil");
        EXPECT_EQ(ps.Ti2, "Volksmusik");
        EXPECT_EQ(ps.TeL1, "A B A");
        EXPECT_DOUBLE_EQ(ps.NotSize, size >= 18 ? 2.1 : 1.8);
        // The header elements leave no trace among the notes; the single C of the measure is what
        // counts.
        EXPECT_EQ(notes(*s).size(), 1u);
    }
}

TEST_F(MusicXml, MeasuresAreReadWithoutIdentification)
{
    Xml x;
    // Neither a part list nor an identification comes before this measure, so reading measures
    // must not wait for either of them.
    x.measure("<measure number=\"1\">", join({attributes(1), noteLines("C", 4, 4)}));
    TMusicXmlResult r;
    auto s = import(x, r);
    EXPECT_TRUE(r.Complete());
    EXPECT_EQ(notes(*s).size(), 1u);
}

TEST_F(MusicXml, MeasureAttributesAndDecimalsDoNotEndTheImport)
{
    // The same file gives the same song whether the C library writes a
    // decimal point or, as on a German desktop, a decimal comma.
    const bool both = InPointAndCommaLocale([&](bool comma) {
        // This body runs for a locale with a decimal point and one with a comma. An ASSERT that
        // fails here leaves just this call of the lambda, not the whole test.
        Xml x;
        x.partList();
        x.measure("<measure number=\"1\" width=\"120.5\">",
                  join({attributes(1), noteLines("D", 4, 1, false, "-0.5"), noteLines("D", 4, 1, false, "0.6")}));
        x.measure("<measure number=\"2\" width=\"80\">", join({noteLines("E", 4, 4)}));
        TMusicXmlResult r;
        auto s = import(x, r);
        ASSERT_TRUE(r.Complete()) << r.Reason << (comma ? " in a comma locale" : " in C");
        using N = std::tuple<std::int32_t, int, std::int32_t>;
        // Halves round away from the natural: -0.5 gives a semitone down.
        EXPECT_EQ(notes(*s), (std::vector<N>{{0, 61, 96}, {96, 63, 192}, {384, 64, 768}}));
    });
    // Without a comma locale half of the comparison has not been made, so the test reports a skip
    // instead of a pass.
    if (!both)
        GTEST_SKIP() << "no locale with a decimal comma can be made";
}

TEST_F(MusicXml, NotesWithoutAPlaceAreLeftOut)
{
    Xml x;
    x.partList();
    x.measure("<measure number=\"-1\">", join({attributes(1), noteLines("C", 4, 1)}));
    // C in octave 11 would be key 144 and in octave -2 key -12, both outside 0 to 127. They are
    // dropped but still take their 96 ticks, so E starts at 192. The leading chord note has no
    // note to join and takes no time.
    x.measure("<measure number=\"1\">",
              join({attributes(0), noteLines("D", 4, 1, true), noteLines("C", 11, 1), noteLines("C", -2, 1),
                    noteLines("E", 4, 1)}));
    // Measures numbered -1 and 900 lose their notes, but the import still counts as complete.
    x.measure("<measure number=\"900\">", join({noteLines("F", 4, 1)}));
    TMusicXmlResult r;
    auto s = import(x, r);
    ASSERT_TRUE(r.Complete()) << r.Reason;
    using N = std::tuple<std::int32_t, int, std::int32_t>;
    // Divisions 0 keep the factor of the measure before.
    EXPECT_EQ(notes(*s), (std::vector<N>{{192, 64, 288}}));
}

// A pickup measure numbered 0 is bar 1, as long as its notes and rests;
// its key and meter hold, and the measures after it follow one bar later.
TEST_F(MusicXml, PickupMeasureIsABarOfItsOwnLength)
{
    using N = std::tuple<std::int32_t, int, std::int32_t>;
    // The pickup is written with 2 divisions, so one unit is an eighth, or 48 ticks.
    struct Case {
        int beats, beatType;
        std::vector<std::string> pickup; // the pickup's notes, divisions 2
        std::uint16_t meter;             // bar 1's meter
        std::int32_t second;             // the start of bar 2
    };
    // Bar 1 gets its length in units of the stated beat type. In 6/8, 1 + 2 units are three
    // eighths: 3/8, 144 ticks. In 4/4 an eighth rest and an eighth note make 1/4, 96 ticks, so the
    // rest counts towards the length.
    const Case cases[] = {
        {3, 4, noteLines("D", 4, 2), MakeMeterStyle(1, 4), 96},
        {6, 8, join({noteLines("D", 4, 1), noteLines("E", 4, 2)}), MakeMeterStyle(3, 8), 144},
        {4, 4, join({{"<note>", "  <rest/>", "  <duration>1</duration>", "</note>"}, noteLines("D", 4, 1)}),
         MakeMeterStyle(1, 4), 96},
    };
    // The number attribute before or after the others, as files write it.
    for (const char* opening : {"<measure number=\"0\" implicit=\"yes\">", "<measure implicit=\"yes\" number=\"0\">"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(opening) + " " + std::to_string(c.beats));
            Xml x;
            x.partList();
            x.measure(opening, join({attributes(2, 1, c.beats, c.beatType), c.pickup}));
            x.measure("<measure number=\"1\">", join({noteLines("G", 4, 2), noteLines("B", 4, 2)}));
            x.measure("<measure number=\"2\">", join({noteLines("G", 4, 2)}));
            TMusicXmlResult r;
            auto s = import(x, r);
            ASSERT_TRUE(r.Complete()) << r.Reason;
            std::uint16_t style = 0;
            std::int32_t tick = 0;
            ASSERT_TRUE(s->TaktArtList->GetBarStart(1, style, tick));
            EXPECT_EQ(style, c.meter);
            ASSERT_TRUE(s->TaktArtList->GetBarStart(2, style, tick));
            EXPECT_EQ(tick, c.second);
            EXPECT_EQ(style, MakeMeterStyle(static_cast<std::uint8_t>(c.beats), static_cast<std::uint8_t>(c.beatType)));
            EXPECT_EQ(KeyAtBar(s->TuneList, 1), KeyCodeOfAccidentals(1));
            // One full bar after bar 2. The product is formed before the division, so 6/8 gives 96
            // * 4 * 6 / 8 = 288, the same as 3/4.
            const std::int32_t bar3 = c.second + 96 * 4 * c.beats / c.beatType;
            const auto n = notes(*s);
            // Guards the iterator arithmetic below: at least one pickup note and three later ones
            // must be there.
            ASSERT_GE(n.size(), 4u);
            EXPECT_EQ(std::get<1>(n.front()), 62); // the pickup's D
            // The D starts at 0, or at 48 where a rest comes first, but in either case before bar
            // 2.
            EXPECT_LT(std::get<0>(n.front()), c.second);
            // Counted from the end because the pickup holds one or two notes depending on the
            // case. The three are G and B of measure 1 and G of measure 2.
            const std::vector<N> after(n.end() - 3, n.end());
            EXPECT_EQ(after, (std::vector<N>{{c.second, 67, c.second + 96}, {c.second + 96, 71, c.second + 192},
                                             {bar3, 67, bar3 + 96}}));
        }
    }
}

// A file that ends before "</score-timewise>" is not read as complete, at
// every cut.
TEST_F(MusicXml, CutFilesAreIncomplete)
{
    Xml x;
    x.partList();
    x.measure("<measure number=\"1\">", join({attributes(1), noteLines("C", 4, 4)}));
    x.measure("<measure number=\"2\">", join({noteLines("D", 4, 4)}));
    const std::string path = x.write(tmp);
    const std::vector<std::uint8_t> bytes = readBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    // The offset just behind the closing tag. The newline after it is not needed, so a cut exactly
    // here already counts as complete.
    const std::size_t end = text.rfind("</score-timewise>") + std::string("</score-timewise>").size();
    // Runs from the empty file up to and including the uncut one, so both results of the
    // comparison below occur.
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        // A new name for every cut: rewriting one file in place makes the
        // file system flush it each time.
        const std::string name = tmp.file("cut" + std::to_string(n) + ".xml");
        writeFile(name, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
        TMusicXmlResult r;
        auto s = ImportMusicXML(name, r);
        std::filesystem::remove(name);
        // Even a cut file gives a song object; whether it was read to the end is told by the
        // result alone.
        ASSERT_TRUE(s);
        EXPECT_EQ(r.Complete(), n >= end) << "cut at " << n;
        // A cut may end the import in another way than Truncated, so a reason is asked for in that
        // case alone.
        if (n < end && r.End == TMusicXmlEnd::Truncated) {
            EXPECT_FALSE(r.Reason.empty());
        }
    }
}

TEST_F(MusicXml, BadNumberSaysWhere)
{
    Xml x;
    x.partList();
    // A duration must be a whole number, unlike the alteration, which may be a decimal.
    x.measure("<measure number=\"1\">", join({attributes(1), {"<note>", "  <duration>1.5</duration>", "</note>"}}));
    TMusicXmlResult r;
    auto s = import(x, r);
    EXPECT_EQ(r.End, TMusicXmlEnd::BadNumber);
    // Has to stop the test when no line was reported, because the next statement uses `r.Line - 1`
    // as an index.
    ASSERT_GT(r.Line, 0);
    EXPECT_NE(x.lines[static_cast<std::size_t>(r.Line - 1)].find("1.5"), std::string::npos);
}

TEST_F(MusicXml, ProbesAndTextFunctions)
{
    TMusicXmlResult r;
    (void)ImportMusicXML(tmp.file("missing.xml"), r);
    EXPECT_EQ(r.End, TMusicXmlEnd::Missing);
    std::string text;
    EXPECT_FALSE(ProbeMusicXmlFile(tmp.file("missing.xml"), text));
    EXPECT_EQ(text, "Load-Error");
    Xml x;
    // A score without a measure is enough here: the probe looks for the kind of file, not for
    // music.
    const std::string path = x.write(tmp);
    EXPECT_TRUE(ProbeMusicXmlFile(path, text));
    EXPECT_EQ(text, "MusicXML Version = 1");
    // The XML declaration by itself does not make a MusicXML file.
    EXPECT_FALSE(ProbeMusicXml({"<?xml version=\"1.0\"?>"}));
    EXPECT_EQ(ExtractTagValue("   <step>C</step>", "<step>", "</step>"), "C");
    EXPECT_EQ(StepToPitchClass("B"), 11);
    // An unknown step gives 0, the same value as C, so the result alone cannot tell a bad step
    // from a C.
    EXPECT_EQ(StepToPitchClass("H"), 0);
    // The middle tag has no number and is not counted, which leaves 2 of the three.
    EXPECT_EQ(CountMeasures({"<measure number=\"1\">", "<measure>", "<measure number=\"2\" width=\"3\">"}), 2);
    // The number may follow other attributes; a number of another element
    // on the line is none of the measure's.
    EXPECT_EQ(CountMeasures({"<measure implicit=\"yes\" number=\"0\">", "<measure width=\"3\"><note number=\"1\">",
                             "<measure-style number=\"1\">"}),
              1);
}

} // namespace

} // namespace test_musicxml
} // namespace
