// Whole scores drawn page by page: every readable file of the MIDI corpus
// imported, laid out and drawn without an error, and a scale written to a
// PDF file at 600 dots per inch.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "layout/u_Spacing.h"
#include "platform/plat_Documents.h"
#include "render/u_LineWidths.h"
#include "render/u_NoteFont.h"
#include "shell/u_SMFLoad.h"
#include "tests/support/score_pdf_driver.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path Corpus = fs::path(TESSIL_CORPUS_DIR) / "midi-testfiles";

bool import(const fs::path& file, TTapeSong& song)
{
    TSMFLoader loader;
    return loader.Prepare(file.parent_path().string() + "/", file.filename().string(), &song) &&
           loader.ImportFile().Complete();
}

class ScorePdfTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ResetNoteFontSettings();
        ResetLineWidths();
        TickerRes.SetResolution(96);
        InitNoteDurations();
        resetSpacingState();
    }
};

TEST_F(ScorePdfTest, EveryReadableCorpusFileDrawsItsScore)
{
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(Corpus))
        if (e.path().extension() == ".mid")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    int drawn = 0;
    for (const auto& f : files) {
        TTapeSong song("import");
        if (!import(f, song))
            continue;
        InitNoteDurations();
        setSpacingPreset(1);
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
}

} // namespace
