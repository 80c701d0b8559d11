// Files of the MusicXML test suite with lyrics, chord names, repeats and
// spanning symbols imported, laid out and written page by page to a PDF
// file: the import reads them to their end, every page is drawn without an
// error, the first meter and every note the import places are drawn; and a
// page at screen zoom breaks as the printed page.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "layout/u_Spacing.h"
#include "platform/plat_Documents.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"
#include "song/zor_MusicXML.h"
#include "tests/render/musicxml_timewise.h"
#include "tests/support/command_output.h"
#include "tests/support/recorded_ops.h"
#include "render/u_ScorePages.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_score_pdf_musicxml {

namespace {

namespace fs = std::filesystem;

const fs::path Suite = fs::path(TESSIL_CORPUS_DIR) / "musicxml-testsuite";

// A file and the notes the import places of it, -1 for every pitched note
// of its first part (grace notes have no duration and are never placed);
// the meter the score starts with when it is not the file's first.
struct Case {
    const char* File;
    int Placed = -1;
    const char* Meter = nullptr;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.File; }

const Case Cases[] = {
    {"61a-Lyrics.xml"}, {"61b-MultipleLyrics.xml"},
    // The import does not go back with <backup>: the lower staff's notes
    // follow the upper staff's, and those past the last bar are left out.
    {"61c-Lyrics-Pianostaff.xml", 4},
    {"61d-Lyrics-Melisma.xml"}, {"61e-Lyrics-Chords.xml"}, {"61f-Lyrics-GracedNotes.xml"},
    {"61g-Lyrics-NameNumber.xml"}, {"61h-Lyrics-BeamsMelismata.xml"}, {"61i-Lyrics-Chords.xml"},
    {"61j-Lyrics-Elisions.xml"}, {"61k-Lyrics-SpannersExtenders.xml"}, {"71a-Chordnames.xml"},
    {"71f-AllChordTypes.xml"}, {"71g-MultipleChordnames.xml"},
    // Rests only, apart from 45b and 45g.
    {"45a-SimpleRepeat.xml", 0}, {"45b-RepeatWithAlternatives.xml"}, {"45c-RepeatMultipleTimes.xml", 0},
    {"45d-Repeats-Nested-Alternatives.xml", 0}, {"45e-Repeats-Nested-Alternatives.xml", 0},
    {"45f-Repeats-InvalidEndings.xml", 0}, {"45g-Repeats-NotEnded.xml"},
    {"33a-Spanners.xml"}, {"33b-Spanners-Tie.xml"}, {"33c-Spanners-Slurs.xml"}, {"33d-Spanners-OctaveShifts.xml"},
    // The first quarter is written 4 beats long in a bar of 3/4: the two
    // notes after it lie past the part.
    {"33e-Spanners-OctaveShifts-InvalidSize.xml", 1},
    // One measure numbered 25: bar 25 lies past the part of one bar, whose
    // meter stays 4/4.
    {"33f-Trill-EndingOnGraceNote.xml", 0, "4/4"},
    {"33g-Slur-ChordedNotes.xml"}, {"33h-Spanners-Glissando.xml"}, {"33i-Ties-NotEnded.xml"}};

// Note-on events of every part of the song.
int noteCount(const TTapeSong& song)
{
    int n = 0;
    for (int t = 1; t <= 64; ++t)
        for (const auto& part : song.Track(t).Parts)
            for (const auto& e : part->NoteList)
                for (const TMidiMsg& m : e->Messages)
                    n += (m.Status & 0xF0) == 0x90 && m.Data2 > 0;
    return n;
}

// Heads drawn: the filled, half and whole head glyphs of the music face.
int headsDrawn(const TRecord_Canvas& rec)
{
    int n = 0;
    for (const std::string& l : opsStartingWith(rec, "TextOut ")) {
        const std::string text = l.substr(l.rfind(' ') + 1);
        n += text == "\"C\"" || text == "\"D\"" || text == "\"E\"";
    }
    return n;
}

// The first time signature of the file as "beats/beat-type", 4/4 without.
std::string fileMeter(const std::vector<std::string>& lines)
{
    std::string beats = "4", type = "4";
    for (const std::string& l : lines) {
        if (xmltest::has(l, "<beats>"))
            beats = xmltest::valueOf(l, "beats");
        if (xmltest::has(l, "<beat-type>")) {
            type = xmltest::valueOf(l, "beat-type");
            break;
        }
    }
    return beats + "/" + type;
}

// The first meter drawn: two number texts at one x, the second below the
// first, as "upper/lower"; empty when there is none.
std::string drawnMeter(const TRecord_Canvas& rec)
{
    const std::vector<std::string> texts = opsStartingWith(rec, "TextOut ");
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        char a[8] = {}, b[8] = {};
        if (std::sscanf(texts[i].c_str(), "TextOut %d %d \"%7[0-9]\"", &x1, &y1, a) == 3 &&
            std::sscanf(texts[i + 1].c_str(), "TextOut %d %d \"%7[0-9]\"", &x2, &y2, b) == 3 && x1 == x2 && y2 > y1)
            return std::string(a) + "/" + b;
    }
    return {};
}

class MusicXmlPdf : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { scoredraw::ResetPageSettings(); }
};

TEST_P(MusicXmlPdf, ImportedSongDrawsEveryPageAndNote)
{
    const Case c = GetParam();
    const fs::path file = Suite / c.File;
    int divisions = 1;
    const std::vector<std::string> lines = xmltest::oneElementALine(xmltest::readLines(file.string()));
    const auto inFile = xmltest::fileNotes(lines, divisions);

    TMusicXmlResult result;
    const std::unique_ptr<TTapeSong> song = xmltest::ImportPartwise(file.string(), result);
    ASSERT_TRUE(song);
    ASSERT_TRUE(result.Complete()) << result.Reason;
    const int notes = noteCount(*song);
    EXPECT_EQ(notes, c.Placed < 0 ? static_cast<int>(inFile.size()) : c.Placed);

    TickerRes.SetResolution(static_cast<std::uint16_t>(song->ppQTickerRes));
    InitNoteDurations();
    setSpacingPreset(1);

    // The operations of every page: the meter, and a head for each note at
    // least (values written as tied pieces draw more).
    {
        TRecord_Canvas rec(3, 600);
        scoredraw::TScorePages pages(*song, 600, 1.0);
        ASSERT_GE(pages.PageCount, 1);
        ASSERT_NO_THROW(pages.DrawAll(rec, [] {}));
        EXPECT_EQ(drawnMeter(rec), c.Meter ? c.Meter : fileMeter(lines));
        EXPECT_GE(headsDrawn(rec), notes);
    }

    TempFolder dir;
    const std::string path = dir.file("score.pdf");
    plat::PdfDocument pdf(path, scoredraw::A4Width, scoredraw::A4Height);
    ASSERT_TRUE(pdf.BeginDoc());
    TPDF_Canvas canvas(pdf);
    scoredraw::TScorePages pages(*song, 600, 1.0);
    ASSERT_GE(pages.PageCount, 1);
    ASSERT_NO_THROW(pages.DrawAll(canvas, [&] { pdf.NewPage(); }));
    ASSERT_TRUE(pdf.EndDoc());
    EXPECT_GT(fs::file_size(path), 1000u);
    const std::string info = commandOutput("pdfinfo '" + path + "'");
    const std::size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_EQ(std::stoi(info.substr(at + 6)), pages.PageCount) << info;
}

INSTANTIATE_TEST_SUITE_P(Suite, MusicXmlPdf, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.File, 3); });

class ScorePagesZoom : public ::testing::Test {
protected:
    void TearDown() override { scoredraw::ResetPageSettings(); }
};

// A page drawn at page zoom on a 96-dpi screen is the printed page made
// smaller: the same bars in each system, and the staff lines of a full
// system ending at the zoomed right margin.
TEST_F(ScorePagesZoom, ScreenPageBreaksAsThePrintedPage)
{
    TMusicXmlResult result;
    const std::unique_ptr<TTapeSong> song = xmltest::ImportPartwise((Suite / "33a-Spanners.xml").string(), result);
    ASSERT_TRUE(result.Complete()) << result.Reason;
    std::vector<int> printed;
    for (const auto& [ppi, zoom] : {std::pair{600, 1.0}, std::pair{96, 0.16}}) {
        SCOPED_TRACE(zoom);
        TickerRes.SetResolution(static_cast<std::uint16_t>(song->ppQTickerRes));
        InitNoteDurations();
        setSpacingPreset(1);
        scoredraw::TScorePages pages(*song, ppi, zoom);
        ASSERT_GE(pages.SystemCount(), 2);
        std::vector<int> bars;
        for (int i = 0; i < pages.SystemCount(); ++i)
            bars.push_back(pages.System(i).BarCount());
        if (printed.empty())
            printed = bars;
        EXPECT_EQ(bars, printed);
        TRecord_Canvas rec(1, ppi);
        pages.DrawPage(rec, 0);
        int right = 0;
        for (const std::string& l : opsStartingWith(rec, "LineTo ")) {
            int x = 0, y = 0;
            if (std::sscanf(l.c_str(), "LineTo %d %d", &x, &y) == 2)
                right = std::max(right, x);
        }
        EXPECT_NEAR(right, (scoredraw::A4Width - pages.Layout()->RM) * zoom, 1.5);
        scoredraw::ResetPageSettings();
    }
}

} // namespace

} // namespace test_score_pdf_musicxml
} // namespace
