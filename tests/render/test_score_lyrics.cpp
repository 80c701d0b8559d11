// Lyrics, chord names and verses of a bar, as recorded operation lists on
// a two-bar system.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCollection.h"
#include "model/u_StrCounterColl.h"
#include "song/u_TapeO.h"
#include "model/zor_GuitarLib.h"
#include "score_texts_fixture.h"
#include "accordion/zor_Harmonica.h"
#include "styles/u_Chorddat.h"

namespace {
namespace test_score_lyrics {

using layoutmath::roundReal;
using layoutmath::truncReal;

namespace {

// Gives the global MainSettings a value for the length of a test and takes it away afterwards,
// also when an assertion leaves the test early. Scopes must not be nested: the inner one's
// destructor would leave the outer one without settings.
struct SettingsScope {
    SettingsScope() { MainSettings = std::make_unique<TConfigFile>("test.cfd", 998); }
    ~SettingsScope() { MainSettings.reset(); }
};

// One hyphen as the drawing writes it: from x1 to x2 at y.
struct Hyphen {
    int X1 = 0, X2 = 0, Y = 0;
};

} // namespace

// The expected places are worked out here from the bar's tick positions and from text widths
// measured apart from the drawing. The helpers must therefore round just as the drawing does: a
// round in place of a truncation shifts the expectation by a pixel.
class ScoreLyrics : public ScoreTextsTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, as sys comes from it. If the assertion below fails,
        // GoogleTest skips the test body, so no test meets a staff without a print track.
        ScoreTextsTest::SetUp();
        staff = sys->Staffs[0];
        ASSERT_NE(staff->PrintTrack, nullptr);
        // The height of 30 matches the default of width() and heightOf() and the height the lyric
        // tests hand to DrawTextLine. Changing one of them alone breaks the hyphen places.
        section().L = {"Arial", 0, 30};
    }
    TPrintSectionData& section() { return *v().GetScoreData()->PrintSection; }
    TStaffTextFrame frame(int barIndex, bool last = false)
    {
        // The members are filled by position. 500 is the vertical origin that the tests add to
        // their expected ys, and the last flag marks the system's final bar, where a word going on
        // gets a closing hyphen.
        return {&rec, 0, 500, v().Scale, staff, (*sys->Bars)[barIndex], last};
    }
    // A text's width in the font as the view sets it (height x scale).
    int width(const std::string& text, const std::string& face = "Arial", int height = 30)
    {
        // Measured on a canvas of its own, so that neither the record nor the font state of rec
        // changes. The scaled height is truncated, as in the font calls the tests expect.
        TStateCanvas m(1, 96, nullptr);
        m.SetFontDefaultCharset(face, truncReal(height * v().Scale), 0, 0);
        return m.TextWidth(text);
    }
    int heightOf(const std::string& text, const std::string& face = "Arial", int height = 30)
    {
        TStateCanvas m(1, 96, nullptr);
        m.SetFontDefaultCharset(face, truncReal(height * v().Scale), 0, 0);
        return m.TextHeight(text);
    }
    // The x a text event of the system's bar stands at (before its
    // 4-unit lead).
    int tickX(int barIndex, std::int32_t tick)
    {
        // Truncated, while the left end of a hyphen is reckoned from a rounded tick position. The
        // two can differ by a pixel at the same tick, so they are not interchangeable.
        return truncReal((*sys->Bars)[barIndex]->TickToX(tick, v().LinearLayout) * v().Scale);
    }
    // Every hyphen: a MoveTo followed by a level LineTo.
    std::vector<Hyphen> hyphens() const { return hyphensOf(rec); }
    // Takes the canvas as an argument because the printer test reads a record other than rec. Any
    // level line counts, so it suits only drawings in which hyphens are the level lines.
    static std::vector<Hyphen> hyphensOf(const TRecord_Canvas& canvas)
    {
        std::vector<Hyphen> out;
        const auto& l = canvas.Lines();
        // Written as i + 1 < size() since size() - 1 on an empty record would wrap round to a huge
        // unsigned number.
        for (std::size_t i = 0; i + 1 < l.size(); ++i) {
            int x1, y1, x2, y2;
            if (std::sscanf(l[i].c_str(), "MoveTo %d %d", &x1, &y1) == 2 &&
                std::sscanf(l[i + 1].c_str(), "LineTo %d %d", &x2, &y2) == 2 && y1 == y2)
                out.push_back({x1, x2, y1});
        }
        return out;
    }

    TPageLineTrackObject* staff = nullptr;
    TStrCounterColl list;
};

TEST_F(ScoreLyrics, SyllablesOfAWordAreJoinedByAHyphenCentredInTheGap)
{
    // A wide gap takes a hyphen of its full length; a gap narrower than
    // two hyphen lengths one half the gap long.
    struct Case {
        const char* First;
        std::int32_t SecondTick;
        const char* Second;
        bool Wide;
    };
    const Case cases[] = {{"Hal_", 288, "lo", true}, {"Wunder_", 48, "bar", false}};
    const double s = v().Scale;
    // The full hyphen is the height divided by 1.5, 20 units for a height of 30, and the text's
    // lead is 4 units.
    const int lead = roundReal(4 * s);
    const int top = 500 + truncReal(100 * s);
    const int length = roundReal(30 / 1.5 * s);
    for (const Case& c : cases) {
        rec.Clear();
        list.ClearAndFree();
        list.AddText(0, 0, 0, c.First);
        list.AddText(c.SecondTick, 0, 0, c.Second);
        v().DrawTextLine(frame(0), list, 30, 100, 0);
        // The closing underscore says that the word goes on; it is a mark for the drawing and is
        // never written, so it is cut from the expected text.
        std::string first = c.First;
        first.pop_back();
        EXPECT_TRUE(has("TextOut" + ints({tickX(0, 0) + lead, top}) + " \"" + first + "\"")) << first;
        EXPECT_TRUE(has("TextOut" + ints({tickX(0, c.SecondTick) + lead, top}) + " \"" + c.Second + "\""));
        // The texts are centred on their x, so the gap runs from half a width right of the first
        // to half a width left of the second. The first width includes a blank, and its x goes
        // without the 4-unit lead, while the second has it.
        const int left = roundReal(sys->Bars->TickToX(0) * s) + width(first + " ") / 2;
        const int right = tickX(0, c.SecondTick) + lead - width(c.Second) / 2;
        ASSERT_GT(right, left) << first;
        // Checks that the chosen ticks really give the wide and the narrow gap; a change in the
        // layout could otherwise make both cases test the same branch.
        ASSERT_EQ(right - left >= 2 * length, c.Wide) << first;
        // At scale 1 a gap of 100 px takes the full 20 px, from 40 to 60. A gap of 32 px is below
        // 2 x 20, so its hyphen is 16 px long, from 8 to 24.
        const int expected = c.Wide ? length : roundReal((right - left) / 2.0);
        const auto h = hyphens();
        ASSERT_EQ(h.size(), 1u) << first;
        EXPECT_EQ(h[0].X2 - h[0].X1, expected) << first;
        EXPECT_EQ(h[0].X1, left + (right - left) / 2 - roundReal(expected / 2.0)) << first;
        EXPECT_EQ(h[0].Y, top + roundReal(heightOf(c.Second) / 1.8)) << first;
        EXPECT_TRUE(has("SetPen" + ints({roundReal(30 / 15.0 * s)}) + " psSolid $778899"));
    }
}

// The next syllable, at tick 800, is past the system's end at 767, so there is no right side to
// centre between. The hyphen is set behind the text instead: from 4 to 20 units after the tick,
// both moved by half the text's width, which makes it 16 units long.
TEST_F(ScoreLyrics, AWordGoingOnIntoTheNextSystemEndsWithAHyphen)
{
    const double s = v().Scale;
    list.AddText(672, 0, 0, "Wor_");
    list.AddText(800, 0, 0, "te");
    v().DrawTextLine(frame(1, true), list, 30, 100, 0);
    const auto h = hyphens();
    ASSERT_EQ(h.size(), 1u);
    const int x = tickX(1, 672);
    const int w = width("Wor ") / 2;
    EXPECT_EQ(h[0].X1, x + roundReal(4 * s) + w);
    EXPECT_EQ(h[0].X2, x + roundReal(30 / 1.5 * s) + w);
    // Not at a bar inside the system, and not when the word goes on in the
    // same bar.
    rec.Clear();
    v().DrawTextLine(frame(1, false), list, 30, 100, 0);
    EXPECT_TRUE(hyphens().empty());
    rec.Clear();
    // Tick 744 is still in the second bar, so the word now has its next syllable there. The hyphen
    // between the two replaces the closing one, and "ter" has no underscore to ask for another.
    list.AddText(744, 0, 0, "ter");
    v().DrawTextLine(frame(1, true), list, 30, 100, 0);
    EXPECT_EQ(hyphens().size(), 1u); // the one between "Wor" and "ter"
}

TEST_F(ScoreLyrics, TheHyphenEndingASystemKeepsItsLengthAfterANarrowGap)
{
    // The gap before the last syllable shortens only its own hyphen.
    const double s = v().Scale;
    list.AddText(576, 0, 0, "Wunder_");
    list.AddText(624, 0, 0, "bar_");
    list.AddText(800, 0, 0, "keit");
    v().DrawTextLine(frame(1, true), list, 30, 100, 0);
    const int length = roundReal(30 / 1.5 * s);
    const int left = roundReal(sys->Bars->TickToX(576) * s) + width("Wunder ") / 2;
    const int right = tickX(1, 624) + roundReal(4 * s) - width("bar") / 2;
    // The gap must be narrow for the test to mean anything: only then is the first hyphen
    // shortened, and a shortened length carried over to the second would show.
    ASSERT_LT(right - left, 2 * length);
    const auto h = hyphens();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].X2 - h[0].X1, roundReal((right - left) / 2.0));
    const int w = width("bar ") / 2;
    EXPECT_EQ(h[1].X1, tickX(1, 624) + roundReal(4 * s) + w);
    EXPECT_EQ(h[1].X2, tickX(1, 624) + length + w);
}

// 384 ticks to a bar make a 128th 3 ticks long, so tick 381 belongs to the bar starting at 384 and
// is set at that bar's first tick. The first bar must skip it, or the syllable would appear twice.
TEST_F(ScoreLyrics, ASyllableA128thEarlyIsDrawnInItsBar)
{
    list.AddText(381, 0, 0, "früh");
    v().DrawTextLine(frame(0), list, 30, 100, 0);
    EXPECT_EQ(count("TextOut"), 0);
    v().DrawTextLine(frame(1), list, 30, 100, 0);
    EXPECT_TRUE(has("TextOut" + ints({tickX(1, 384) + roundReal(4 * v().Scale), 500 + truncReal(100 * v().Scale)}) +
                    " \"früh\""));
}

TEST_F(ScoreLyrics, LineBreaksAndEmptyTextsDrawNothing)
{
    list.AddText(0, 0, 0, "\r");
    list.AddText(96, 0, 0, "");
    list.AddText(192, 0, 0, "\t");
    v().DrawTextLine(frame(0), list, 30, 100, 0);
    EXPECT_EQ(count("TextOut"), 0);
    EXPECT_TRUE(hyphens().empty());
}

// A text that is just "-" becomes a drawn line, not a character. It is centred on the tick itself,
// without the 4-unit lead of other texts. Half the length is an integer division, so an odd length
// such as 21 px is drawn as 10 + 10 = 20.
TEST_F(ScoreLyrics, AFreeHyphenStandsAtItsEvent)
{
    const double s = v().Scale;
    list.AddText(192, 0, 0, "-");
    v().DrawTextLine(frame(0), list, 30, 100, 0);
    EXPECT_EQ(count("TextOut"), 0);
    const auto h = hyphens();
    ASSERT_EQ(h.size(), 1u);
    const int length = roundReal(30 / 1.5 * s);
    EXPECT_EQ(h[0].X1, tickX(0, 192) - length / 2);
    EXPECT_EQ(h[0].X2, tickX(0, 192) + length / 2);
}

TEST_F(ScoreLyrics, MarkedLyricsAreBlue)
{
    list.AddText(0, 0, 0, "la");
    list[0]->Marked = true;
    v().DrawTextLine(frame(0), list, 30, 100, 0);
    EXPECT_TRUE(has("SetFontDefaultCharset \"Arial\"" + ints({truncReal(30 * v().Scale)}) + " $FF0000 0"));
}

TEST_F(ScoreLyrics, PrintedTextsAreMeasuredOnTheMeasuringCanvas)
{
    // On the printer every font goes to the measuring canvas too, and the
    // hyphen between two syllables is placed by the widths measured there.
    TRecord_Canvas printer(0, 600, nullptr);
    TRecord_Canvas screen(1, 96, nullptr);
    // The view measures on this canvas while the frame below draws on the printer. It is a local
    // object, so the view has to let go of it before the test ends, which the last line does.
    v().SetCanvas(&screen);
    const double s = v().Scale;
    list.AddText(0, 0, 0, "Hal_");
    list.AddText(288, 0, 0, "lo");
    const TStaffTextFrame f{&printer, 0, 500, s, staff, (*sys->Bars)[0], false};
    v().DrawTextLine(f, list, 30, 100, 0);
    const std::string font = "SetFontDefaultCharset \"Arial\"" + ints({truncReal(30 * s)}) + " $778899 0";
    const auto& measured = screen.Lines();
    EXPECT_NE(std::find(measured.begin(), measured.end(), font), measured.end());
    TStateCanvas p(0, 600, nullptr);
    p.SetFontDefaultCharset("Arial", truncReal(30 * s), 0, 0);
    // The same font must measure differently at 600 and at 96 dots per inch. If the two widths
    // were equal, the hyphen's place could not tell which canvas was asked.
    ASSERT_NE(p.TextWidth("Hal "), width("Hal "));
    const int left = roundReal(sys->Bars->TickToX(0) * s) + width("Hal ") / 2;
    const int right = tickX(0, 288) + roundReal(4 * s) - width("lo") / 2;
    const auto h = hyphensOf(printer);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].X1, left + (right - left) / 2 - roundReal(roundReal(30 / 1.5 * s) / 2.0));
    // A screen output leaves the measuring canvas alone.
    screen.Clear();
    v().DrawTextLine(frame(0), list, 30, 100, 0);
    EXPECT_TRUE(screen.Lines().empty());
    v().SetCanvas(nullptr);
}

// ------------------------------------------------ chord names

TEST_F(ScoreLyrics, ChordNamesWithGripsStandRightOfTheirNoteWithTheDiagramUnder)
{
    // The settings must be in place before the chord line is drawn, as the choice between the
    // chord font and the main font is read from them.
    const SettingsScope settings;
    const double s = v().Scale;
    staff->PrintTrack->GitCH = true;
    const std::string sixStrings = "Am7@#\x01\x02\x01\xc3\xa7\x03\x01\xc3\xa5";
    const std::string fourStrings = "A@%\x01\x02\x03";
    list.AddText(0, 0, 0, sixStrings);
    list.AddText(288, 0, 0, fourStrings);
    v().DrawTextLine(frame(0), list, 42, -60, 1);
    const int top = 500 + truncReal(-60 * s);
    const std::string six = v().ChordDisplayText(sixStrings, nullptr, staff->PrintTrack->AbsTrans, true, false, true);
    const std::string four = v().ChordDisplayText(fourStrings, nullptr, staff->PrintTrack->AbsTrans, true, false, true);
    // The name is moved right to clear its diagram, by 45 units for the six-string grip and 25 for
    // the four-string one. The expected name goes through ChordDisplayText with the track's
    // transposition, because the grip data in the stored text is not part of what is shown.
    EXPECT_TRUE(has("TextOut" + ints({tickX(0, 0) + roundReal(45 * s), top}) + " \"" + six + "\""));
    EXPECT_TRUE(has("TextOut" + ints({tickX(0, 288) + roundReal(25 * s), top}) + " \"" + four + "\""));
    EXPECT_TRUE(has("SetTextAlign 6"));
    EXPECT_TRUE(has("SetFontDefaultCharset \"Orv5a Chords\"" + ints({truncReal(section().C.High * s)}) +
                    " $778899 0"));
    // Each diagram hangs under its note, a text height and 110 units below
    // the name's top.
    const auto contains = [&](const std::vector<std::string>& part) {
        const auto& l = rec.Lines();
        // The diagram's operations must appear as one unbroken run in the record. An empty part is
        // refused, since std::search finds an empty sequence anywhere and the check would pass
        // without a diagram.
        return !part.empty() && std::search(l.begin(), l.end(), part.begin(), part.end()) != l.end();
    };
    const std::pair<std::int32_t, std::string> diagrams[] = {{0, sixStrings}, {288, fourStrings}};
    for (const auto& [tick, text] : diagrams) {
        const std::string shown = tick == 0 ? six : four;
        const int y = top + heightOf(shown, ChordFontSetting.Name, section().C.High) + truncReal(110 * s);
        TRecord_Canvas diagram;
        // The expected diagram is made by drawing the same grip alone on a second record at the
        // computed place. The check thus covers place, scale and colour without spelling out the
        // lines of the diagram.
        DrawGuitarChord(diagram, tickX(0, tick), y, s, 0x778899, "", 0, 0, text);
        EXPECT_TRUE(contains(diagram.Lines())) << tick;
    }
}

TEST_F(ScoreLyrics, ChordTextConventions)
{
    // A bracket underlines and loses itself and its blank; a text not
    // starting with a dot has its first dot and first tab turned into
    // blanks, the bracketed ones too.
    const SettingsScope settings;
    struct Case {
        const char* Stored;
        const char* Shown;
        bool Underlined;
    };
    // In "Riff.A.B" only the first dot turns into a blank, giving "Riff A.B". "Riff\tA.B" loses
    // its first tab and its first dot, giving "Riff A B". The leading dot of ".Riff.A" switches
    // the replacement off for the whole text.
    const Case cases[] = {{"Riff.A.B", "Riff A.B", false}, {"[ Riff.A", "Riff A", true},
                          {"[Riff.A", "Riff A", true},     {"Riff\tA.B", "Riff A B", false},
                          {".Riff.A", ".Riff.A", false}};
    for (const Case& c : cases) {
        rec.Clear();
        list.ClearAndFree();
        list.AddText(96, 0, 0, c.Stored);
        v().DrawTextLine(frame(0), list, 42, -60, 1);
        const std::string name =
            v().ChordDisplayText(c.Shown, nullptr, staff->PrintTrack->AbsTrans, true, false, true);
        const auto texts = linesOf("TextOut");
        ASSERT_EQ(texts.size(), 1u) << c.Stored;
        EXPECT_NE(texts[0].find(" \"" + name + "\""), std::string::npos) << c.Stored << ": " << texts[0];
        // The last number is the set of font styles, where 4 is underlining. The bracket thus
        // shows in the font call, not in the text.
        const std::string font = "SetFontDefaultCharset \"Orv5a Chords\"" + ints({truncReal(section().C.High * v().Scale)}) +
                                 " $778899 " + (c.Underlined ? "4" : "0");
        EXPECT_TRUE(has(font)) << c.Stored;
    }
}

TEST_F(ScoreLyrics, ChordNamesDrawAtEveryTranspositionOfThePrintTrack)
{
    // A staff kind's octave shift adds to the track's transposition, so the
    // print track can stand far below -24; every spelling row must be found.
    const SettingsScope settings;
    list.AddText(0, 0, 0, "C");
    list.AddText(96, 0, 0, "F#m7/C#");
    list.AddText(192, 0, 0, "Bb7/Ab");
    // Both ends lie well outside one octave, so the lookup of a spelling has to bring the number
    // into 0 to 11 first. In C++ the remainder of a negative number is negative, -25 % 12 being
    // -1, so a bare remainder would not do.
    for (std::int32_t t = -48; t <= 48; ++t) {
        staff->PrintTrack->AbsTrans = t;
        rec.Clear();
        EXPECT_NO_THROW(v().DrawTextLine(frame(0), list, 42, -60, 1)) << t;
        // The name shown is the same an octave higher.
        if (t <= 36) {
            EXPECT_EQ(v().ChordDisplayText("F#m7/C#", nullptr, t, true, false, true),
                      v().ChordDisplayText("F#m7/C#", nullptr, t + 12, true, false, true))
                << t;
        }
    }
    // 25 semitones down are two octaves and one semitone, so C becomes B; 30 down are two octaves
    // and six semitones, which gives F#.
    EXPECT_EQ(v().ChordDisplayText("C", nullptr, -25, false, true, false), "B");
    EXPECT_EQ(v().ChordDisplayText("C", nullptr, -30, false, true, false), "F#");
}

TEST_F(ScoreLyrics, AChordTrackDrawsAtEveryTranspositionOnEveryStaffKind)
{
    // Through layout and the page line: the staff kind's octave shift and
    // the track's transposition together give the chords' transposition.
    const SettingsScope settings;
    TTapeSong& s = song.s;
    // Count() is read before the text is added, so the chords fall on ticks 0, 96, 192, 288 and
    // 384, the last one in the second bar.
    for (const char* chord : {"C", "F#m7/C#", "Bb7/Ab", "Ebj7#5", "A5"})
        s.ChordList.AddText(static_cast<std::int32_t>(s.ChordList.Count()) * 96, 0, 0, chord);
    TPrintTrackObject& pt = *staff->PrintTrack;
    pt.Chords = true;
    for (std::uint8_t kind = 0; kind < 16; ++kind)
        for (std::int32_t t = -48; t <= 48; ++t) {
            pt.KeyType = kind;
            pt.Transpose = t;
            // Caught inside the loop, so that a failure names its staff kind and transposition and
            // the other combinations still run.
            try {
                // CurrentSystem points to one of the systems about to be dropped, so it is cleared
                // first and set again once flowAll has built the new ones. The layout has to be
                // redone in each round because the staff kind and the transposition are read
                // there.
                v().CurrentSystem = nullptr;
                view->systems.clear();
                view->flowAll();
                ASSERT_FALSE(view->systems.empty());
                TPageLineObject& line = *view->systems[0];
                v().CurrentSystem = &line;
                v().ResetLineState();
                rec.Clear();
                v().DrawPageLine(rec, 100, nullptr, line, false, false, true, 2000000000, 0);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "kind " << int{kind} << ", transposition " << t << ": " << e.what();
            }
        }
}

TEST_F(ScoreLyrics, ChordNamesWithoutTheChordFontSettingUseTheMainFont)
{
    const SettingsScope settings;
    const double s = v().Scale;
    section().MFonts = "Times New Roman";
    section().MFontStyle = plat::fsBold;
    list.AddText(96, 0, 0, "[ G7");
    // With setting 1726 off the names use the section's main font and keep its style: bold (1) and
    // the bracket's underline (4) make 5. With it on, further down, the chord font takes over and
    // the bold is dropped, leaving 4.
    MainSettings->SetBoolean(1726, false);
    v().DrawTextLine(frame(0), list, 42, -60, 1);
    EXPECT_TRUE(has("SetFontDefaultCharset \"Times New Roman\"" + ints({truncReal(section().C.High * s)}) +
                    " $778899 5"));
    const std::string name = v().ChordDisplayText("G7", nullptr, staff->PrintTrack->AbsTrans, false, false, true);
    TStateCanvas m(1, 96, nullptr);
    m.SetFontDefaultCharset("Times New Roman", truncReal(section().C.High * s), 0, 5);
    // Without the chord font the name moves left by 13 units and by 18 percent of its own width: a
    // name 100 px wide goes 18 px further left. The width has to be measured with bold and
    // underline set, as it is drawn.
    const int dx = -roundReal(m.TextWidth(name) * 0.18);
    EXPECT_TRUE(has("TextOut" + ints({tickX(0, 96) - roundReal(13 * s) + dx, 500 + truncReal(-60 * s)}) + " \"" +
                    name + "\""));
    // The face is set once more after the last name, so what is drawn next finds the main font.
    EXPECT_EQ(rec.Lines().back(), "SetFontName \"Times New Roman\"");

    rec.Clear();
    MainSettings->SetBoolean(1726, true);
    v().DrawTextLine(frame(0), list, 42, -60, 1);
    EXPECT_TRUE(has("SetFontDefaultCharset \"Orv5a Chords\"" + ints({truncReal(section().C.High * s)}) +
                    " $778899 4"));
}

TEST_F(ScoreLyrics, ChordNamesMakeRoomForASignAtTheBarStart)
{
    const double s = v().Scale;
    list.AddText(0, 0, 0, "C");
    v().DrawTextLine(frame(0), list, 42, -60, 1);
    const auto plain = linesOf("TextOut");
    ASSERT_EQ(plain.size(), 1u);
    TGraficCollection symbols;
    symbols.InsertSymbol(0, 0, 0, 133, 0, 10, 0, 0, nullptr);
    // The view keeps a bare pointer to a collection local to this test, so it must be set back to
    // null before the test ends.
    v().GlobalSymbols = &symbols;
    rec.Clear();
    v().DrawTextLine(frame(0), list, 42, -60, 1);
    const auto moved = linesOf("TextOut");
    ASSERT_EQ(moved.size(), 1u);
    int x1, x2, y;
    ASSERT_EQ(std::sscanf(plain[0].c_str(), "TextOut %d %d", &x1, &y), 2);
    ASSERT_EQ(std::sscanf(moved[0].c_str(), "TextOut %d %d", &x2, &y), 2);
    // Comparing two drawings of the same name leaves out the other offsets of a chord name, so the
    // difference is the room made for the sign alone: 26 units.
    EXPECT_EQ(x2 - x1, roundReal(26 * s));
    v().GlobalSymbols = nullptr;
}

TEST_F(ScoreLyrics, TheBandViewMarksSlotsWithTheirOwnStrategy)
{
    viewtest::View band(song, svk::Band);
    band.flowAll();
    TPageLineObject& bs = *band.systems[0];
    band.view.CurrentSystem = &bs;
    song.s.BandSong = std::make_unique<TBandSong>();
    // Bars and slots count from 1 here: slot 2 of bar 1 is the second quarter, tick 96. Of the
    // three chords only the G on that tick may be marked.
    song.s.BandSong->GetBar(1)->Slot(2).InstrumentSwitches = 5;
    list.AddText(0, 0, 0, "C");
    list.AddText(96, 0, 0, "G");
    list.AddText(192, 0, 0, "F");
    const TStaffTextFrame f{&rec, 0, 500, band.view.Scale, bs.Staffs[0], (*bs.Bars)[0], false};
    band.view.DrawTextLine(f, list, 42, -60, 1);
    const auto marks = linesOf("Rectangle");
    ASSERT_EQ(marks.size(), 1u);
    const int x = truncReal((*bs.Bars)[0]->TickToX(96, band.view.LinearLayout) * band.view.Scale);
    const int top = 500 + truncReal(-60 * band.view.Scale);
    // The mark is 4 px square whatever the zoom; its place is scaled, its size is not. It starts
    // at the chord's tick and at the top of the chord line.
    EXPECT_EQ(marks[0], "Rectangle" + ints({x, top, x + 4, top + 4}));
    EXPECT_TRUE(has("SetPen 1 psSolid $008000"));
    EXPECT_TRUE(has("SetBrush bsSolid $00FF00"));
    // No marks outside the band view.
    rec.Clear();
    v().DrawTextLine(frame(0), list, 42, -60, 1);
    EXPECT_EQ(count("Rectangle"), 0);
}

// ------------------------------------------------ verses

TEST_F(ScoreLyrics, VerseWithoutItsOwnFontTakesTheNearestLineBefore)
{
    // Verse n uses entry n - 1 of the font arrays. Verse 3 has no font set, nor would its own
    // entry (Arial, 30) show the difference, so the search goes back to verse 2 with Courier New
    // and 36, which differ in both face and height.
    const double s = v().Scale;
    section().SLFontNameArray = {"Arial", "Courier New", "Arial", "Arial", "Arial"};
    section().SLHighArray = {30, 36, 30, 30, 30};
    section().SLIsSetArray = {true, true, false, false, false};
    v().PartStart = 0;
    TStrCounter* e = list.AddText(0, 3, 0, "drei@3");
    e->Code = 3;
    v().DrawVerses(frame(0), list, 120);
    EXPECT_TRUE(has("SetFontDefaultCharset \"Courier New\"" + ints({truncReal(36 * s)}) + " $445566 0"));
    // The height is the origin, the block height for verse 3 and the line's offset of 120 units,
    // the last two scaled and rounded apart.
    const int y = 500 + section().LyricBlockHeight(3, s) + roundReal(120 * s);
    // For verses tick position and lead are added first and truncated once, unlike the lyrics
    // line, where they are rounded one by one. The "@3" at the end of the stored text is not
    // written.
    EXPECT_TRUE(has("TextOut" + ints({truncReal((*sys->Bars)[0]->TickToX(0, false) * s + 4 * s), y}) + " \"drei\""));
    // Centred with its top at the verse line, where its hit area lies.
    EXPECT_EQ(linesOf("SetTextAlign"), std::vector<std::string>{"SetTextAlign 6"});
}

TEST_F(ScoreLyrics, VersesJoinTheirSyllablesWithinOneVerseOnly)
{
    v().PartStart = 0;
    TStrCounter* a = list.AddText(0, 1, 0, "Sing_@1");
    a->Code = 1;
    // A syllable of verse 2 lies between the two of verse 1. The search for the next syllable has
    // to pass over it, or "Sing" would be joined to the "x" of another line.
    TStrCounter* other = list.AddText(192, 2, 0, "x@2");
    other->Code = 2;
    TStrCounter* b = list.AddText(288, 1, 0, "en@1");
    b->Code = 1;
    v().DrawVerses(frame(0), list, 120);
    EXPECT_TRUE(has("TextOut" + ints({truncReal(((*sys->Bars)[0]->TickToX(0, false) + 4) * v().Scale),
                                      500 + section().LyricBlockHeight(1, v().Scale) + roundReal(120 * v().Scale)}) +
                    " \"Sing\""));
    EXPECT_EQ(hyphens().size(), 1u);
}

// The face of verse 1 decides: its texts are signs rather than syllables, so both are still
// written but the underscore draws no line between them.
TEST_F(ScoreLyrics, AVerseInAMusicFaceDrawsNoHyphens)
{
    section().SLFontNameArray = {"Orv6 Noten", "Arial", "Arial", "Arial", "Arial"};
    v().PartStart = 0;
    TStrCounter* a = list.AddText(0, 1, 0, "Sing_@1");
    a->Code = 1;
    TStrCounter* b = list.AddText(288, 1, 0, "en@1");
    b->Code = 1;
    v().DrawVerses(frame(0), list, 120);
    EXPECT_TRUE(hyphens().empty());
    EXPECT_EQ(count("TextOut"), 2);
}

// Verse ticks are relative to the part: tick 0 in a part starting at 384 is the first tick of the
// second bar. Drawn with the first bar's frame it must not appear, otherwise each verse would be
// shown in the wrong bar.
TEST_F(ScoreLyrics, VerseTicksCountFromThePartStart)
{
    v().PartStart = 384;
    TStrCounter* a = list.AddText(0, 1, 0, "zwei@1");
    a->Code = 1;
    v().DrawVerses(frame(0), list, 120);
    EXPECT_EQ(count("TextOut"), 0);
    v().DrawVerses(frame(1), list, 120);
    EXPECT_EQ(count("TextOut"), 1);
}

// ------------------------------------------------ accordion texts

TEST_F(ScoreLyrics, AccordionTextsSharingATickShiftByTheirFirstCharacter)
{
    // Without a layout, and with one whose capital letters go down, a
    // digit or lower-case letter moves up; a layout with capitals up turns
    // the test round.
    struct Case {
        int Layout; // 0 none, 1 capitals down, 2 capitals up
        bool DigitUp;
    };
    const Case cases[] = {{0, true}, {1, true}, {2, false}};
    const double s = v().Scale;
    TPrintTrackObject& pt = *staff->PrintTrack;
    pt.WithHarmFont = true;
    pt.HarmChordBassDelta = 80;
    section().Tvb = {"Arial", 0, 30};
    list.AddText(96, 0, 0, "1");
    list.AddText(96, 0, 0, "C");
    for (const Case& c : cases) {
        rec.Clear();
        // The layout is dropped in each round, so case 0 really runs without one and cases 1 and 2
        // start from a new object.
        pt.Layout.reset();
        if (c.Layout != 0) {
            pt.Layout = std::make_unique<THarmonicaLayout>("test");
            pt.Layout->CapitelLetterDown = c.Layout == 1;
        }
        v().DrawTextLine(frame(0), list, 30, 100, 0);
        const int x = tickX(0, 96) + truncReal(30 / 3.0 * s) + roundReal(4 * s);
        const int top = 500 + truncReal(100 * s);
        // HarmChordBassDelta is a percentage of the text's height: at 80 a text 40 px high goes up
        // by 32 px. The x has a third of the line height added, 10 units for 30, besides the
        // 4-unit lead.
        const int up = top - roundReal(heightOf("1") * 80 / 100.0);
        EXPECT_TRUE(has("TextOut" + ints({x, c.DigitUp ? up : top}) + " \"1\"")) << c.Layout;
        EXPECT_TRUE(has("TextOut" + ints({x, c.DigitUp ? top : up}) + " \"C\"")) << c.Layout;
        EXPECT_TRUE(hyphens().empty());
    }
}

// The bracket chooses the font: plain texts take Tvb with its own style 1, a bracketed one takes
// Harm and is underlined, 0 + 4. The bracket and its blank are not written.
TEST_F(ScoreLyrics, AccordionTextFontsByStaffAndBracket)
{
    const double s = v().Scale;
    TPrintTrackObject& pt = *staff->PrintTrack;
    pt.WithHarmFont = true;
    section().Tvb = {"Liberation Sans", 1, 24};
    section().Harm = {"Orv6 Harmonika", 0, 36};
    list.AddText(0, 0, 0, "3");
    list.AddText(192, 0, 0, "[ 7");
    v().DrawTextLine(frame(0), list, 30, 100, 0);
    EXPECT_TRUE(has("SetFontDefaultCharset \"Liberation Sans\"" + ints({truncReal(24 * s)}) + " $778899 1"));
    EXPECT_TRUE(has("SetFontDefaultCharset \"Orv6 Harmonika\"" + ints({truncReal(36 * s)}) + " $778899 4"));
    // The bracketed text keeps its own x; the other stands a third of the
    // height further right.
    EXPECT_TRUE(has("TextOut" + ints({tickX(0, 192) + roundReal(4 * s), 500 + truncReal(100 * s)}) + " \"7\""));
    EXPECT_TRUE(has("TextOut" + ints({tickX(0, 0) + truncReal(30 / 3.0 * s) + roundReal(4 * s),
                                      500 + truncReal(100 * s)}) + " \"3\""));
}

TEST_F(ScoreLyrics, VerseLinesOfTwoStaffAndAccordionTracks)
{
    const double s = v().Scale;
    v().PartStart = 0;
    list.AddText(0, 1, 0, "eins@1");
    TPrintTrackObject& pt = *staff->PrintTrack;
    // Two staffs: under the lower staff.
    pt.KeyType = StaffTwoStaves;
    // The distance to the lower staff adds to the line's offset before scaling, 160 + 120 = 280
    // units.
    staff->SecondDist = 160;
    v().DrawVerses(frame(0), list, 120);
    const int x = truncReal(((*sys->Bars)[0]->TickToX(0, false) + 4) * s);
    const int block = 500 + section().LyricBlockHeight(1, s);
    EXPECT_TRUE(has("TextOut" + ints({x, block + roundReal(280 * s)}) + " \"eins\""));
    // An accordion track whose verse is set in the register face: one
    // accordion line lower.
    rec.Clear();
    // Back to a single staff, so the 160 units still stored in SecondDist no longer count and the
    // change in height below comes from the font face alone.
    pt.KeyType = 0;
    pt.WithHarmFont = true;
    section().SLFontNameArray[0] = "Orv6 Noten";
    v().DrawVerses(frame(0), list, 120);
    EXPECT_TRUE(has("TextOut" + ints({x, block + roundReal(120 * s) +
                                             roundReal(section().Harm.High * section().GetLyricLineScale(1) * s)}) +
                    " \"eins\""));
}

// On such a track the text goes to the routine for number lines instead of the verse one. The
// underscore of "4_" is therefore no sign of a word going on and draws no hyphen.
TEST_F(ScoreLyrics, VersesOfANumberMapTrackAreWrittenAsNumberLines)
{
    v().PartStart = 0;
    list.AddText(0, 1, 0, "4_@1");
    staff->PrintTrack->Lindfor = true;
    v().DrawVerses(frame(0), list, 120);
    EXPECT_TRUE(hyphens().empty());
    const auto texts = linesOf("TextOut");
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts[0].find("\"4\""), std::string::npos) << texts[0];
    EXPECT_TRUE(has("SetTextAlign 8")); // the number line's own alignment
}

// ------------------------------------------------ a whole page

TEST_F(ScoreLyrics, DrawingAPageWritesOnlyTheSymbolsExtents)
{
    // Lyrics, chord names, verses and spanning symbols drawn through
    // the page line: the stored song is the same afterwards, and the
    // spanning symbols carry their drawn length.
    TTapeSong& s = song.s;
    for (const auto& [tick, text] : std::vector<std::pair<std::int32_t, std::string>>{
             {0, "Hal_"}, {192, "le_"}, {384, "lu_"}, {672, "ja_"}, {744, "-"}})
        s.KaraokeList.AddText(tick, 0, 0, text);
    s.ChordList.AddText(0, 0, 0, "[ Am7.9");
    s.ChordList.AddText(384, 0, 0, "G7@%\x01\x02\x03");
    TPart& p = *s.Track(2).Parts[0];
    p.LyricsList.AddText(0, 1, 0, "Sing_@1")->Code = 1;
    p.LyricsList.AddText(288, 1, 0, "en@1")->Code = 1;
    TGraficCollection& symbols = v().GetScoreData()->GlobalGrafics;
    // The three symbols cover a reach past the system's end, a trill with waves and a slanted
    // slide. Their extents are the one thing this drawing is meant to write back.
    TGraficCharCounter* hairpin = symbols.InsertSymbol(96, 40, 5000, 161, 0, 10, 0, 0, nullptr);
    TGraficCharCounter* trill = symbols.InsertSymbol(0, 30, 700, 188, 0, 10, 0, 0, nullptr);
    TGraficCharCounter* slide = symbols.InsertSymbol(384, 50, 200, 198, 40, 10, 0, 0, nullptr);
    ASSERT_TRUE(hairpin && trill && slide);
    TPrintTrackObject& pt = *staff->PrintTrack;
    pt.Lyrics = pt.Chords = pt.Strophen = pt.GitCH = true;
    pt.ShowNoteSymb = 0;

    std::vector<std::string> before, after;
    // Writing the song may itself set fields, so the first result is thrown away and the second is
    // the reference. Compared with the first, a change made by the writer would look like one made
    // by the drawing.
    s.WriteToText(before); // settles what writing itself sets
    before.clear();
    s.WriteToText(before);
    // The state kept from line to line is reset before the page line is drawn, so nothing from an
    // earlier drawing enters the record.
    v().ResetLineState();
    v().DrawPageLine(rec, 100, nullptr, *sys, false, false, true, 2000000000, 0);
    s.WriteToText(after);
    EXPECT_EQ(after, before);
    // The unchanged song proves little if nothing was drawn, so the number of texts and the three
    // extents show that lyrics, chords, verses and symbols really went through the drawing.
    EXPECT_GT(count("TextOut"), 8);
    EXPECT_GT(hairpin->LayoutValue, 10);
    EXPECT_GT(trill->LayoutValue, 10);
    EXPECT_GT(slide->LayoutValue, 10);
}

} // namespace test_score_lyrics
} // namespace
