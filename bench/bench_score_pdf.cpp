// A score on its main road: import, layout and PDF at 600 dpi of every
// readable file of the MIDI corpus (target under 50 ms each) and of a
// generated 500-bar two-staff piano piece (target under 1 s); the PDF of two
// extracts of 20 dense pages each through the PDF dialog's writer (target
// under 1.5 s).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Zor_Lib/Zor_Midi.h"
#include "layout/u_Spacing.h"
#include "model/u_Part.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_Documents.h"
#include "layout/u_ScoreData.h"
#include "shell/D_PDFPatch.h"
#include "model/u_TaktArt.h"
#include "song/u_SMFLoad.h"
#include "song/u_TapeO.h"
#include "render/u_ScorePages.h"

// Qt last: its keywords clash with names of the model.
#include <QListWidget>

#include "bench_offscreen.h"

namespace {

namespace fs = std::filesystem;

const fs::path Corpus = fs::path(TESSIL_CORPUS_DIR) / "midi-testfiles";

void toPdf(TTapeSong& song, const std::string& path, benchmark::State& state)
{
    plat::PdfDocument pdf(path, scoredraw::A4Width, scoredraw::A4Height);
    if (!pdf.BeginDoc()) {
        state.SkipWithError("cannot write the PDF");
        return;
    }
    TPDF_Canvas canvas(pdf);
    scoredraw::TScorePages pages(song, 600, 1.0);
    pages.DrawAll(canvas, [&] { pdf.NewPage(); });
    (void)pdf.EndDoc();
    state.counters["systems"] = pages.SystemCount();
    state.counters["pages"] = pages.PageCount;
}

void BM_CorpusFileToPdf(benchmark::State& state, const fs::path& file)
{
    const std::string out = (fs::temp_directory_path() / "tessil_bench_score.pdf").string();
    for (auto _ : state) {
        TTapeSong song("import");
        TSMFLoader loader;
        if (!loader.Prepare(file.parent_path().string() + "/", file.filename().string(), &song) ||
            !loader.ImportFile().Complete()) {
            state.SkipWithError("not readable");
            return;
        }
        InitNoteDurations();
        setSpacingPreset(1);
        toPdf(song, out, state);
    }
    fs::remove(out);
}

void pianoPiece(TTapeSong& s, int Bars = 500)
{
    TickerRes.SetResolution(96);
    InitNoteDurations();
    setSpacingPreset(1);
    TTrackHeader& t = s.Track(2);
    t.Setup("Piano", 2, 0, 0, 100, 0, nullptr, true);
    t.KeyTyp = 1;
    t.ShowInMainScore = true;
    int index = 0;
    TPart& p = *t.AddPart("p", 0, s.TaktArtList->BarToTick(Bars + 1) - 1, 2, Bars, 0, index);
    auto note = [&](std::int32_t on, std::int32_t off, int key) {
        p.NoteList.InsertNoteEvent(on, off, 144, key, 100, 0, 0, 0, false, nullptr, nullptr);
    };
    for (int b = 0; b < Bars; ++b) {
        const std::int32_t at = s.TaktArtList->BarToTick(b + 1);
        for (int e = 0; e < 4; ++e) // eighths
            note(at + e * 48, at + e * 48 + 44, 72 + (b + e) % 8);
        for (int e = 0; e < 3; ++e) // eighth triplets
            note(at + 192 + e * 32, at + 192 + e * 32 + 30, 76 + e);
        for (int k : {67, 71, 74}) // a chord tied over every fourth bar line
            note(at + 288, at + (b % 4 == 3 ? 480 : 380), k);
        note(at, at + 180, 36 + b % 12);
        for (int k : {48, 52, 55})
            note(at + 192, at + 370, k);
    }
    for (int b = 8; b < Bars; b += 16) // key changes
        s.TuneList.SetKeyAtBar(b + 1, s.TaktArtList->BarToTick(b + 1), static_cast<std::uint8_t>((b / 16) % 8));
}

void BM_PianoPieceToPdf(benchmark::State& state)
{
    const std::string out = (fs::temp_directory_path() / "tessil_bench_piano.pdf").string();
    for (auto _ : state) {
        TTapeSong song("piano.tsn");
        pianoPiece(song);
        toPdf(song, out, state);
    }
    fs::remove(out);
}
BENCHMARK(BM_PianoPieceToPdf)->Unit(benchmark::kMillisecond);

// The PDF of two extracts (the piano piece and a copy of its layout), 20
// pages each, written by the PDF dialog's writer as its OK writes them: a
// copy of each extract's layout laid out and every page drawn at 600 dpi.
void BM_TwoExtractsToPdf(benchmark::State& state)
{
    const std::string out = (fs::temp_directory_path() / "tessil_bench_extracts.pdf").string();
    TTapeSong song("extracts.tsn");
    pianoPiece(song, 248);
    TScoreData* main = song.GetScoreData(0);
    song.ArrangeList.Add(std::make_unique<TRegisterObject>("B", ScoreRegister, TScoreData::CreateCopy(*main)));
    TPDFPatchDLG dlg;
    dlg.Report = [&state](const std::string&, const std::string& text) { state.SkipWithError(text.c_str()); };
    dlg.LoadFromSong(&song, out);
    for (int i = 0; i < dlg.ArrangenListBox->count(); ++i)
        dlg.ArrangenListBox->item(i)->setCheckState(Qt::Checked);
    for (auto _ : state)
        if (!dlg.WritePdf(out))
            return;
    auto copy = TScoreData::CreateCopy(*main);
    state.counters["pages"] = 2 * scoredraw::TScorePages(song, *copy, 0, 600, 1.0).PageCount;
    fs::remove(out);
}
BENCHMARK(BM_TwoExtractsToPdf)->Unit(benchmark::kMillisecond);

// One page of the piano piece (about eight two-staff systems) drawn into a
// 96-dpi screen bitmap at page zoom, as one repaint of the page view.
void BM_PianoPageToBitmap96(benchmark::State& state)
{
    constexpr double PageZoom = 96.0 / 600.0;
    TTapeSong song("piano.tsn");
    pianoPiece(song);
    scoredraw::TScorePages pages(song, 96, PageZoom);
    plat::Bitmap bitmap(static_cast<int>(scoredraw::A4Width * PageZoom) + 1,
                        static_cast<int>(scoredraw::A4Height * PageZoom) + 1);
    TBitmap_Canvas canvas(bitmap);
    int onPage = 0;
    for (const auto& p : pages.Places)
        onPage += p.first == 0 ? 1 : 0;
    for (auto _ : state)
        pages.DrawPage(canvas, 0);
    state.counters["systems"] = onPage;
}
BENCHMARK(BM_PianoPageToBitmap96)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    for (const auto& e : fs::directory_iterator(Corpus))
        if (e.path().extension() == ".mid")
            benchmark::RegisterBenchmark(("BM_CorpusFileToPdf/" + e.path().filename().string()).c_str(),
                                         BM_CorpusFileToPdf, e.path())
                ->Unit(benchmark::kMillisecond);
    return benchpages::runOffscreen(argc, argv);
}
