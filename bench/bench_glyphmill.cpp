// The macro editor's main window: opening a library of 100 groups and 2,000
// macros until both lists are painted; one element edit with the preview
// and its list line redrawn; a zoom step of the preview.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QLineEdit>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "bench/bench_offscreen.h"
#include "glyphmill/F_Main.h"
#include "glyphmill/u_GraficLibrary.h"

namespace {

// A home folder of its own for the editor's data folder and settings.
struct GlyphmillBenchHome {
    // HOME is set before GlyphmillDataFolder() is asked for, so a window or library built after
    // this object starts from the new environment. Declare it ahead of them.
    GlyphmillBenchHome()
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and tmpl
        // then holds the real folder name.
        std::string tmpl = (std::filesystem::temp_directory_path() / "glyphmill_bench_XXXXXX").string();
        if (::mkdtemp(tmpl.data()))
            Path = tmpl;
        ::setenv("HOME", Path.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::create_directories(GlyphmillDataFolder());
        SetMacroProgram(TMacroProgram::Glyphmill);
    }
    ~GlyphmillBenchHome()
    {
        std::error_code ec;
        // The error_code overload reports a failed removal instead of throwing, as an exception
        // leaving a destructor would end the program.
        std::filesystem::remove_all(Path, ec);
    }
    std::string Path;
};

// Saves groups times macros symbols of four elements each and returns the path: 100 and 20 give
// 2,000 macros with 8,000 elements.
std::string writeBenchLibrary(int groups, int macros)
{
    const std::string path = GlyphmillDataFolder() + "Macros.ini";
    TGraficLibrary lib(path);
    for (int g = 0; g < groups; ++g) {
        auto group = std::make_unique<TMacroGroup>("Group " + std::to_string(g));
        for (int m = 0; m < macros; ++m) {
            auto macro = std::make_unique<TMacroObject>("Symbol " + std::to_string(m));
            macro->Width = 60;
            macro->Height = 40;
            for (int k = 0; k < 4; ++k) {
                auto e = std::make_unique<TGraficItem>();
                e->Kind = k == 3 ? gk::Text : gk::Line;
                e->Points[0] = {k * 10, 0};
                e->Points[1] = {k * 10 + 20, 40};
                // Both counts get the same value: 2 for the three lines, 0 for the text at k = 3.
                // The line at k = 1 runs from (10, 0) to (30, 40).
                e->PointCount = e->YCount = k == 3 ? 0 : 2;
                e->Caption = "ff";
                macro->Add(std::move(e));
            }
            group->Add(std::move(macro));
        }
        lib.Add(std::move(group));
    }
    (void)lib.Save();
    return path;
}

void showBenchWindow(TMainForm& w)
{
    w.setWindowState(Qt::WindowNoState);
    w.resize(1200, 800);
    w.show();
    // Handles the pending show and resize events now, so that they do not fall into the first
    // timed iteration.
    QApplication::processEvents();
}

void BM_OpenLibraryUntilBothListsShow(benchmark::State& state)
{
    GlyphmillBenchHome home;
    const std::string path = writeBenchLibrary(100, 20);
    TMainForm w;
    showBenchWindow(w);
    for (auto _ : state) {
        w.OpenRecentFile(path);
        // repaint() paints at once, where update() would only queue an event that this loop never
        // processes. The list's rows are drawn on its viewport, not on the list widget itself.
        w.GroupListBox->viewport()->repaint();
        w.MacroListBox->viewport()->repaint();
    }
    state.counters["groups"] = w.Library()->Count();
}
BENCHMARK(BM_OpenLibraryUntilBothListsShow)->Unit(benchmark::kMillisecond);

void BM_ElementEditWithPreviewAndLine(benchmark::State& state)
{
    GlyphmillBenchHome home;
    writeBenchLibrary(2, 5);
    TMainForm w;
    showBenchWindow(w);
    w.SelectElement(0);
    // The cast is unchecked: it relies on the first control of the first property row being a
    // QLineEdit.
    auto* x0 = static_cast<QLineEdit*>(w.PropertyRows().at(0).Controls.at(0));
    int v = 0;
    for (auto _ : state) {
        // The values run 1 to 49, then 0, and so on, so each differs from the one set before it
        // and every iteration is a real edit.
        x0->setText(QString::number(++v % 50));
        w.PaintBox->Refresh();
        w.GraficItemBox->viewport()->repaint();
    }
}
BENCHMARK(BM_ElementEditWithPreviewAndLine)->Unit(benchmark::kMicrosecond);

void BM_ZoomRepaintOfThePreview(benchmark::State& state)
{
    GlyphmillBenchHome home;
    writeBenchLibrary(2, 5);
    TMainForm w;
    showBenchWindow(w);
    bool in = true;
    for (auto _ : state) {
        // The direction turns only at the limits and is kept in between, so the zoom sweeps up and
        // down and each iteration makes one step.
        if (w.Zoom() >= 3.0)
            in = false;
        else if (w.Zoom() <= 0.5)
            in = true;
        if (in)
            w.ZoomInClick();
        else
            w.ZoomOutClick();
        w.PaintBox->Refresh();
    }
}
BENCHMARK(BM_ZoomRepaintOfThePreview)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
