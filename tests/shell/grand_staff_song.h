#pragma once
// A song file of a melody and a bass (a grand staff) at 480 ticks a quarter:
// eighths in the melody with a note held over the bar line from bar 3 into
// bar 4, quarters in the bass, one part per track over all bars.
#include "tests/shell/main_window_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

#include <QTest>

#include "layout/u_PageLine.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "score_editor/F_Score.h"
#include "score_editor/F_ScoreEditor.h"
#include "song/u_TapeO.h"

namespace shelltest {

inline void WriteGrandStaffSong(const std::string& path, int bars)
{
    TTapeSong s(path);
    const std::int32_t end = s.TaktArtList->BarToTick(bars + 1) - 1;
    // A shown track of one part over the whole song.
    const auto track = [&](int number, const char* title, int clef, std::uint8_t staffKind) -> TPart& {
        TTrackHeader& t = s.Track(number);
        t.Setup(title, 2, clef, 0, 100, 0, nullptr, true);
        t.ShowInMainScore = true;
        t.KeyTyp = staffKind;
        int index = 0;
        return *t.AddPart("A", 0, end, 2, bars, 0, index);
    };
    TPart& m = track(2, "Melodie", 0, 0);
    TPart& b = track(3, "Bass", 1, 1);
    for (int bar = 0; bar < bars; ++bar) {
        const std::int32_t at = s.TaktArtList->BarToTick(bar + 1);
        for (int e = 0; e < 8; ++e)
            if (!(bar == 2 && e >= 6) && !(bar == 3 && e < 2))
                m.NoteList.InsertNoteEvent(at + e * 48, at + e * 48 + 40, 144, 67 + (bar * 3 + e) % 12, 100, 0, 0, 0,
                                           false, nullptr, nullptr);
        for (int q = 0; q < 4; ++q)
            b.NoteList.InsertNoteEvent(at + q * 96, at + q * 96 + 90, 144, 43 + (bar + q) % 7, 100, 0, 0, 0, false,
                                       nullptr, nullptr);
    }
    const std::int32_t held = s.TaktArtList->BarToTick(3) + 6 * 48;
    m.NoteList.InsertNoteEvent(held, held + 4 * 48 - 8, 144, 84, 100, 0, 0, 0, false, nullptr, nullptr);
    s.SetResolution(480);
    SaveSongBinary(path, SongBinaryVersion, s);
}

// The boxes a layout's box visit offers, in order.
class TObjectBoxCollector : public TObjectBoxVisitor {
public:
    bool Wants(int, const plat::TRect& box) override
    {
        Found.push_back(box);
        return false;
    }
    bool Take(int, TSymbolMsgInfos&) override { return false; }
    std::vector<plat::TRect> Found;
};

// The main window with the program's start variables (the undo appliers
// among them), and the grand-staff song written into its home.
class GrandStaffWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        InitStartVars();
    }
    std::string grandStaffSong(const std::string& name, int bars)
    {
        const std::string path = home.file(name);
        WriteGrandStaffSong(path, bars);
        return path;
    }
    // The song written and opened in the main window, shown, its notation
    // pane in the page view: the pane's score editor window (nullptr when
    // it did not open).
    TScoreEditorForm* openInPageView(const std::string& name, int bars)
    {
        orv->MakeScorePane = nullptr;
        orv->OpenFile(grandStaffSong(name, bars), false, false);
        if (!orv->ShownSong())
            return nullptr;
        showScorePage();
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        auto* pane = orv->findChild<TScoreForm*>(QStringLiteral("TScoreForm"));
        return pane ? &pane->EditorWindow() : nullptr;
    }
};

} // namespace shelltest
