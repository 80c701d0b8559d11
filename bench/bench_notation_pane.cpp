// The notation pane (score_editor/F_Score) in a song window on the generated
// 500-bar two-staff piano piece:
// - a note inserted in the page view, its record handed through the pane's
//   ExecuteUndoable to the song window, pushed, the pages relaid and the view
//   repainted; target under 5 ms;
// - a four-note chord latched on the PC keyboard and entered into the line
//   view by the quarter-note key: the notes built by the pane, one record
//   pushed, the line view repainted; target under 5 ms.
// The undo between two rounds is not timed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <QApplication>
#include <QWindow>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "bench/bench_offscreen.h"
#include "bench/song_generator.h"
#include "editing/u_SongControl.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_ScoreAction.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "score_editor/D_KeyboardLayout.h"
#include "score_editor/F_Score.h"
#include "score_editor/F_ScoreEditor.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "tests/editing/song_test_support.h"
#include "tests/score_editor/keyboard_ini.h"

namespace {

// TPaneOnSong puts a generated song into a real TSongControl, whose factory supplies a real
// TScoreForm and remembers it, so the benchmarks can reach the page or line view inside. Each
// benchmark sets the global settings first, keeps the fixture in an inner scope, and resets the
// globals only after that scope has ended. A round enters notes and repaints, then undoes the
// entry with the clock paused, so that the next round meets the same song.
constexpr int PaneBars = 500;

// Serves as both factories of the song control. Control must be set before a score pane is
// requested, because CreateScorePane dereferences it. The kinds of window the benchmarks don't
// need come back as null.
class TPaneBenchFactory : public TPaneFactory, public TToolWindowFactory {
public:
    TSongControl* Control = nullptr;
    TScoreForm* Pane = nullptr;
    std::unique_ptr<TTapePane> CreateTapePane() override { return nullptr; }
    std::unique_ptr<TScorePane> CreateScorePane(int kind) override
    {
        auto p = std::make_unique<TScoreForm>(nullptr, *Control, kind);
        // Ownership goes to the caller with the return, so Pane is a plain observer: it is valid
        // only while the caller keeps the pane, and a later call overwrites it.
        Pane = p.get();
        return p;
    }
    std::unique_ptr<TKeyboardWindow> CreateKeyboard(std::function<void()> closed) override
    {
        return MakeKeyboardWindow(nullptr, std::move(closed), Control);
    }
    std::unique_ptr<TMacroPicker> CreateMacroPicker(std::function<void()>) override { return nullptr; }
};

// The song in the song window's notation view: the page view with the
// song's page-view flag, else the line view.
struct TPaneOnSong {
    explicit TPaneOnSong(bool pageView)
        : control(factory, host, TSongEnvironment{}), song(makePianoPiece(PaneBars))
    {
        RegisterGlobalUndoAppliers();
        RegisterPartUndoAppliers();
        RegisterEventUndoAppliers();
        RegisterScoreUndoAppliers();
        // Has to come before SetSong, which can ask the factory for a pane.
        factory.Control = &control;
        control.SetToolWindowFactory(&factory);
        // View kind and page flag are stored in the song before SetSong, so that the right view is
        // opened from the start.
        TSongViewRecord::ViewKind(*song) = songview::Score;
        TSongViewRecord::PageView(*song) = pageView;
        control.Resize(1200, 900);
        control.SetSong("bench.tsn", "", false, song.get());
        pane = factory.Pane;
        // Stays null when no score pane was requested; the benchmarks test for this before they
        // use it.
        if (!pane)
            return;
        pane->resize(1200, 900);
        pane->show();
        // Ends as soon as the window is exposed, or after 200 rounds of at most 10 ms each, about
        // two seconds.
        for (int i = 0; i < 200 && !(pane->windowHandle() && pane->windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Members die in reverse order, song before control. Switching to NoPane here happens while
    // the song still exists, so no pane is left to work on a freed one.
    ~TPaneOnSong() { control.SetViewKind(songview::NoPane, true); }
    TPaneBenchFactory factory;
    songtest::TStubHost host;
    TSongControl control;
    std::unique_ptr<TTapeSong> song;
    TScoreForm* pane = nullptr;
};

void BM_PageViewNoteThroughThePane(benchmark::State& state)
{
    // Settings must exist before the pane is built. The path names no real user file, so the
    // result doesn't hang on personal settings.
    MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
    {
        TPaneOnSong b(true);
        if (!b.pane || !b.pane->EditorWindow().PageView()) {
            state.SkipWithError("no page view");
            return;
        }
        TScoreEditor& view = *b.pane->EditorWindow().PageView();
        TTapeSong& song = *b.song;
        TTrackHeader& track = song.Track(2);
        TPart* part = track.Parts[0];
        // One quarter (96 ticks) after the start of bar 250, in the middle of the piece.
        const std::int32_t tick = song.TaktArtList->BarToTick(PaneBars / 2) + 96;
        for (auto _ : state) {
            TPlayMIDIMsgInfos note;
            note.Pitch = 67;
            note.Velocity = 90;
            note.Tick = tick;
            note.Track = 2;
            view.InsertNote(note, 96, part, &track);
            view.Refresh();
            state.PauseTiming();
            // Takes the note out again; otherwise the notes would pile up on one tick and later
            // rounds would measure a different bar.
            b.control.UndoRedo(true);
            state.ResumeTiming();
        }
        state.counters["records"] = song.Undo->UndoCount();
    }
    // Only now, after the block has torn down the fixture, since the pane was built with these
    // settings in place.
    MainSettings.reset();
}
BENCHMARK(BM_PageViewNoteThroughThePane)->Unit(benchmark::kMillisecond);

void BM_KeyboardChordIntoTheLineView(benchmark::State& state)
{
    MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tessil_bench_keyboard";
    std::filesystem::create_directories(folder);
    {
        // Writes the key assignments of the test support, so the keys pressed below have known
        // meanings. The stream closes with its block, before the keyboard window is opened.
        std::ofstream ini(folder / "Keyboard.ini");
        for (const std::string& line : keyboardini::Lines())
            ini << line << "\r\n";
    }
    // Kept so that the global folder can be put back at the end, for whatever runs next in this
    // process.
    const std::string oldFolder = UserDataFolder;
    UserDataFolder = folder.string() + "/";
    songtest::TOrdinalLink link;
    SetEngineLink(&link);
    {
        TPaneOnSong b(false);
        if (!b.pane) {
            state.SkipWithError("no pane");
        } else {
            TScoreEditorForm& w = b.pane->EditorWindow();
            w.SwitchViewKind(TScoreEditorForm::KindLine);
            // Puts the engine link's position at bar 250, away from the ends of the piece.
            link.Pos = b.song->TaktArtList->BarToTick(PaneBars / 2);
            b.control.ShowKeyboard(0);
            TKeyboardWindow* d = b.control.Keyboard();
            if (!d || !w.LineView()) {
                state.SkipWithError("no keyboard or line view");
            } else {
                // One round first: the chord must arrive (one new tick entry of the
                // part, its four notes together).
                const auto count = [&] {
                    int n = 0;
                    // Tracks count from 1, parts from 0. The sum is of tick entries, not notes, so
                    // a four-note chord on one new tick adds 1.
                    for (int t = 1; t <= SongTrackCount; ++t)
                        for (int i = 0; i < b.song->Track(t).Parts.Count(); ++i)
                            n += b.song->Track(t).Parts[i]->NoteList.Count();
                    return n;
                };
                const int before = count();
                // All four chord keys go down first; releasing the quarter key then enters them
                // together as one chord.
                for (std::uint16_t key : {'A', 'D', 'G', 'J'})
                    d->KeyDown(key, 0);
                d->KeyUp(keyboardini::Quarter, 0);
                state.counters["tick_entries"] = count() - before;
                // Undoes the trial round, so the timed loop starts from the untouched piece.
                b.control.UndoRedo(true);
                for (auto _ : state) {
                    for (std::uint16_t key : {'A', 'D', 'G', 'J'})
                        d->KeyDown(key, 0);
                    d->KeyUp(keyboardini::Quarter, 0);
                    w.LineView()->Refresh();
                    state.PauseTiming();
                    b.control.UndoRedo(true);
                    state.ResumeTiming();
                }
                state.counters["records"] = b.song->Undo->UndoCount();
            }
            // The keyboard window was made with a pointer to the control, so it is closed while
            // the control is still alive.
            b.control.CloseKeyboard(false);
        }
    }
    // The link is a local object; the global pointer to it must be cleared before this function
    // returns.
    SetEngineLink(nullptr);
    UserDataFolder = oldFolder;
    MainSettings.reset();
}
BENCHMARK(BM_KeyboardChordIntoTheLineView)->Unit(benchmark::kMillisecond);

} // namespace

// The wrapper creates the QApplication, which must exist before any widget, so the fixtures can be
// built only inside the benchmarks it runs.
int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
