// Whole scores drawn page by page: every readable file of the MIDI corpus
// imported, laid out and drawn without an error, a scale written to a PDF
// file at 600 dots per inch, and pages for the screen broken as printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "bench/song_generator.h"
#include "layout/u_Spacing.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_Documents.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"
#include "song/u_SMFLoad.h"
#include "song/zor_MusicXML.h"
#include "tests/render/musicxml_timewise.h"
#include "tests/support/command_output.h"
#include "tests/support/canvas_probe.h"
#include "tests/support/recorded_ops.h"
#include "render/u_ScorePages.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_score_pdf {

namespace {

namespace fs = std::filesystem;

const fs::path Corpus = fs::path(TESSIL_CORPUS_DIR) / "midi-testfiles";

// A binary grey map (P5, 8 bits).
struct Grey {
    int W = 0, H = 0;
    std::vector<unsigned char> Pixels;
    [[nodiscard]] int at(int x, int y) const
    {
        return x < 0 || y < 0 || x >= W || y >= H ? 255 : Pixels[static_cast<std::size_t>(y) * W + x];
    }
};

Grey readPgm(const std::string& path)
{
    Grey g;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> g.W >> g.H >> maxValue;
    in.get();
    if (magic != "P5" || g.W <= 0 || g.H <= 0 || maxValue != 255)
        return Grey{};
    g.Pixels.resize(static_cast<std::size_t>(g.W) * g.H);
    in.read(reinterpret_cast<char*>(g.Pixels.data()), static_cast<std::streamsize>(g.Pixels.size()));
    return g;
}

bool import(const fs::path& file, TTapeSong& song)
{
    TSMFLoader loader;
    return loader.Prepare(file.parent_path().string() + "/", file.filename().string(), &song) &&
           loader.ImportFile().Complete();
}

// The corpus's MIDI files, sorted.
std::vector<fs::path> corpusFiles()
{
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(Corpus))
        if (e.path().extension() == ".mid")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The file imported and the note durations and spacing set for drawing it;
// false when the import does not read it.
bool importForDrawing(const fs::path& file, TTapeSong& song)
{
    if (!import(file, song))
        return false;
    InitNoteDurations();
    setSpacingPreset(1);
    return true;
}

class ScorePdfTest : public ::testing::Test {
protected:
    void TearDown() override { scoredraw::ResetPageSettings(); }
};

TEST_F(ScorePdfTest, EveryReadableCorpusFileDrawsItsScore)
{
    const std::vector<fs::path> files = corpusFiles();
    ASSERT_FALSE(files.empty());
    int drawn = 0;
    for (const auto& f : files) {
        TTapeSong song("import");
        if (!importForDrawing(f, song))
            continue;
        TRecord_Canvas rec(3, 600);
        int systems = 0;
        EXPECT_NO_THROW({
            scoredraw::TScorePages pages(song, 600, 1.0);
            pages.DrawAll(rec, [] {});
            systems = pages.SystemCount();
        }) << f.filename();
        if (systems > 0) {
            ++drawn;
            // Staff lines were drawn on every page.
            EXPECT_FALSE(rec.Lines().empty()) << f.filename();
        }
    }
    EXPECT_GT(drawn, 10);
}

// Every readable corpus file, drawn in the page and the band view, writes
// in the notation's music faces only characters that have a row: nothing is
// drawn as the missing-glyph box but the head marks whose sign is not known.
TEST_F(ScorePdfTest, CorpusScoresDrawNoMissingGlyph)
{
    std::set<std::pair<std::string, int>> written;
    for (const auto& f : corpusFiles()) {
        TTapeSong song("import");
        if (!importForDrawing(f, song))
            continue;
        for (const std::uint8_t kind : {svk::Page, svk::Band}) {
            TRecord_Canvas rec(3, 600);
            try {
                scoredraw::TScorePages pages(song, 600, 1.0, kind);
                pages.DrawAll(rec, [] {});
            } catch (const std::exception& e) {
                ADD_FAILURE() << f.filename() << ": " << e.what();
            }
            for (const auto& fc : musicCharsOf(rec))
                written.insert(fc);
        }
    }
    EXPECT_GT(written.size(), 20u);
    for (const auto& [face, code] : written) {
        const plat::MusicFace& f = *plat::FindMusicFace(face);
        // Text faces write what has no row as text; head marks 21 to 23
        // keep their designed box.
        if (f.TextFace || (face == "Orv6 Noten" && code >= 104 && code <= 106))
            continue;
        EXPECT_NE(code >= 0 ? f.Find(static_cast<std::uint8_t>(code)) : nullptr, nullptr) << face << " code " << code;
    }
}

TEST_F(ScorePdfTest, EveryMusicXmlFileTheImportReadsDrawsItsScore)
{
    const fs::path suite = fs::path(TESSIL_CORPUS_DIR) / "musicxml-testsuite";
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(suite))
        if (e.path().extension() == ".xml")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    int drawn = 0;
    for (const auto& f : files) {
        TMusicXmlResult result;
        std::unique_ptr<TTapeSong> song;
        try {
            song = xmltest::ImportPartwise(f.string(), result);
        } catch (const std::out_of_range&) {
            continue; // the timewise copy of the test helper does not take every shape
        }
        if (!song || !result.Complete())
            continue;
        TickerRes.SetResolution(static_cast<std::uint16_t>(song->ppQTickerRes));
        InitNoteDurations();
        setSpacingPreset(1);
        TRecord_Canvas rec(3, 600);
        EXPECT_NO_THROW({
            scoredraw::TScorePages pages(*song, 600, 1.0);
            pages.DrawAll(rec, [] {});
            drawn += pages.SystemCount() > 0 ? 1 : 0;
        }) << f.filename();
    }
    EXPECT_GT(drawn, 100);
}

TEST_F(ScorePdfTest, ScaleWrittenToPdfPages)
{
    TTapeSong song("import");
    ASSERT_TRUE(import(Corpus / "test-c-major-scale.mid", song));
    InitNoteDurations();
    setSpacingPreset(1);
    TempFolder dir;
    const std::string path = (fs::path(dir.path()) / "scale.pdf").string();
    plat::PdfDocument pdf(path, scoredraw::A4Width, scoredraw::A4Height);
    ASSERT_TRUE(pdf.BeginDoc());
    TPDF_Canvas canvas(pdf);
    scoredraw::TScorePages pages(song, 600, 1.0);
    pages.DrawAll(canvas, [&] { pdf.NewPage(); });
    ASSERT_TRUE(pdf.EndDoc());
    EXPECT_GE(pages.SystemCount(), 1);
    EXPECT_EQ(pages.PageCount, 1);
    EXPECT_EQ(pages.Places.front().second, pages.Layout()->PrintSection->SpaceTop);
    EXPECT_GT(fs::file_size(path), 1000u);

    // The music face and the text face of the bar numbers are embedded.
    const std::string fonts = commandOutput("pdffonts '" + path + "'");
    EXPECT_NE(fonts.find("Bravura"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("Liberation"), std::string::npos) << fonts;

    // Page 1 at 150 dpi: a quarter of a page unit per pixel.
    const std::string ppm = (fs::path(dir.path()) / "page").string();
    commandOutput("pdftoppm -gray -r 150 -f 1 -l 1 -singlefile '" + path + "' '" + ppm + "'");
    const Grey page = readPgm(ppm + ".pgm");
    ASSERT_GT(page.W, 1000);
    const double px = 150.0 / 600.0;
    const double z = pages.View().Scale * px;
    // Staff lines: rows dark over most of the first system's width.
    const TPageLineObject& sys = pages.System(0);
    const int left = static_cast<int>(pages.Layout()->LM * px);
    const int width = static_cast<int>((*sys.Bars)[0]->TotalWidth * z);
    std::vector<int> rows;
    for (int y = 0; y < page.H / 3; ++y) {
        int dark = 0;
        for (int x = left; x < left + width && x < page.W; ++x)
            dark += page.at(x, y) < 128 ? 1 : 0;
        if (dark > width * 3 / 4 && (rows.empty() || y > rows.back() + 1))
            rows.push_back(y);
    }
    ASSERT_GE(rows.size(), 5u);
    for (int k = 1; k < 5; ++k)
        EXPECT_NEAR(rows[k] - rows[k - 1], 20 * z, 1.5) << "line " << k;
    // A dark head at each note's staff position; the scale rises a step a note.
    const int topLine = rows[0];
    TBarInfoObject& bar = *(*sys.Bars)[0];
    const TBarNoteObject& notes = *sys.Staffs[0]->Layer(1).Notes[0];
    int heads = 0, lastStep = -1;
    for (const auto& item : notes) {
        if (!item->isNote())
            continue;
        const int x = left + static_cast<int>((bar.TickToX(item->Tick, false) - 10 + 12) * z);
        const int y = topLine + static_cast<int>((380 - 10 * item->Step) * z);
        int dark = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                dark += page.at(x + dx, y + dy) < 128 ? 1 : 0;
        EXPECT_GE(dark, 5) << "head at tick " << item->Tick << " step " << int(item->Step);
        if (lastStep >= 0) {
            EXPECT_EQ(item->Step, lastStep + 1);
        }
        lastStep = item->Step;
        ++heads;
    }
    EXPECT_GE(heads, 3);
}

TEST_F(ScorePdfTest, ScreenPagesBreakLikeThePrintedOnes)
{
    // The same systems and pages at page zoom on a 96-dpi screen as at 600 dpi.
    int systems = 0;
    for (const char* file : {"test-karaoke-kar.mid", "test-multichannel-chords-0.mid", "test-c-major-scale.mid"}) {
        TTapeSong song("import");
        ASSERT_TRUE(import(Corpus / file, song)) << file;
        InitNoteDurations();
        setSpacingPreset(1);
        auto breaks = [&](int pixelsPerInch, double zoom) {
            scoredraw::TScorePages pages(song, pixelsPerInch, zoom);
            std::vector<std::int32_t> firstBars;
            for (int k = 0; k < pages.SystemCount(); ++k)
                firstBars.push_back(pages.System(k).FirstBar);
            return std::make_pair(firstBars, pages.Places);
        };
        const auto printed = breaks(600, 1.0);
        EXPECT_EQ(breaks(96, 96.0 / 600.0), printed) << file;
        systems = std::max(systems, static_cast<int>(printed.first.size()));
    }
    EXPECT_GE(systems, 3);
}

TEST_F(ScorePdfTest, PrintedPagesLeaveOutTheScreenMarks)
{
    // The print-field marks at the start of bar 1 and at the end of the
    // last field (polygons in the mark pen) belong to the page view on the
    // screen; printer and PDF pages go without them.
    TTapeSong song("import");
    ASSERT_TRUE(import(Corpus / "test-c-major-scale.mid", song));
    InitNoteDurations();
    setSpacingPreset(1);
    auto markPolygons = [&song](int kind) {
        TRecord_Canvas rec(kind, 600);
        scoredraw::TScorePages pages(song, 600, 1.0);
        pages.DrawAll(rec, [] {});
        std::string pen;
        int n = 0;
        for (const auto& l : rec.Lines()) {
            if (l.rfind("SetPenColor ", 0) == 0 || l.rfind("SetPen ", 0) == 0)
                pen = l.substr(l.rfind(' ') + 1);
            n += l.rfind("Polygon", 0) == 0 && pen == "$0000FF" ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(markPolygons(1), 2);
    EXPECT_EQ(markPolygons(2), 2);
    EXPECT_EQ(markPolygons(0), 0);
    EXPECT_EQ(markPolygons(3), 0);
}

TEST_F(ScorePdfTest, SungPieceTextsStandClearOfTheStaff)
{
    // The generated sung piece on the 96-dpi screen page: over the second
    // bar (no symbols of its own) the chord name and its grip stand above
    // the staff, leaving a blank band over the top line.
    auto song = makeSungPiece(8);
    showSungTexts(*song->GetScoreData(0));
    constexpr double zoom = 96.0 / 600.0;
    scoredraw::TScorePages pages(*song, 96, zoom);
    ASSERT_GE(pages.SystemCount(), 1);
    plat::Bitmap page(static_cast<int>(scoredraw::A4Width * zoom) + 1,
                      static_cast<int>(scoredraw::A4Height * zoom) + 1);
    TBitmap_Canvas canvas(page);
    pages.DrawPage(canvas, 0);

    const double z = pages.View().Scale;
    const TPageLineObject& sys = pages.System(0);
    const TBarInfoObject& bar = *(*sys.Bars)[1];
    const int left = static_cast<int>(pages.Layout()->LM * zoom + bar.X * z);
    const int right = left + static_cast<int>(bar.TotalWidth * z);
    // The staff's top line: the first row dark over most of the bar.
    int topLine = -1;
    for (int y = 0; y < page.Height() / 3 && topLine < 0; ++y) {
        int dark = 0;
        for (int x = left; x < right; ++x)
            dark += page.GetPixel(x, y) != plat::clWhite ? 1 : 0;
        if (dark > (right - left) * 3 / 4)
            topLine = y;
    }
    ASSERT_GT(topLine, 0);
    const int band = static_cast<int>(40 * z);
    const plat::TRect clear = inkBox(page, plat::clWhite, {left + 2, topLine - band, right - 2, topLine - 1});
    EXPECT_GT(clear.Top, clear.Bottom) << "ink from row " << clear.Top << " over the top line at " << topLine;
    const plat::TRect texts = inkBox(page, plat::clWhite, {left + 2, 0, right - 2, topLine - band});
    EXPECT_LT(texts.Top, topLine - static_cast<int>(150 * z));
}

} // namespace

} // namespace test_score_pdf
} // namespace
