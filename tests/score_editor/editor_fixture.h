#pragma once
// The song and the shown test view most editing-view tests share: a grand
// staff on track 1 (right hand quarters with a chord and a note held over a
// bar line, left hand half notes) over eight bars, and on track 3 a part in
// bars 7 and 8 only, so the bars before it have no part; the layout prints
// the eight bars. The view shows the first page at 0.15 pixels per page
// unit, owned by a recording host.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "tests/render/score_view_fixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "model/u_TrackHeader.h"
#include "tests/score_editor/editor_test_view.h"

namespace editortest {

inline constexpr int Bars = 8;
inline constexpr double ViewZoomValue = 0.15;
inline constexpr int GrandStaff = 1;

// Fills the song: the grand staff, the late part, the printed range.
inline void fillEditorSong(viewtest::Song& song)
{
    TPart& piano = song.part(1, 1, Bars, GrandStaff);
    for (int b = 1; b <= Bars; ++b) {
        song.quarters(piano, b, 3, 72);
        viewtest::Song::note(piano, song.bar(b), song.bar(b) + 180, 48);
        viewtest::Song::note(piano, song.bar(b) + 192, song.bar(b) + 370, 43);
    }
    // A chord and a note held over the bar line into bar 3.
    viewtest::Song::note(piano, song.bar(2) + 288, song.bar(3) + 90, 76);
    viewtest::Song::note(piano, song.bar(2) + 288, song.bar(2) + 380, 79);
    TPart& late = song.part(3, 7, 2);
    song.quarters(late, 7, 4, 60);
    song.quarters(late, 8, 4, 62);
    song.layout().Fields.SetSingleRange(0, Bars);
}

// A settings store of the test's own for its lifetime, so that what a view
// stores stays in it.
struct SettingsScope {
    SettingsScope()
    {
        saved = std::move(MainSettings);
        MainSettings = std::make_unique<TConfigFile>("", 1);
    }
    ~SettingsScope() { MainSettings = std::move(saved); }
    std::unique_ptr<TConfigFile> saved;
};

struct EditorFixture : ::testing::Test {
    EditorFixture() { fillEditorSong(song); }
    void SetUp() override
    {
        view = std::make_unique<TTestEditorView>(song.s, ViewZoomValue);
        view->SetOwner(&host);
        view->resize(760, 1080);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_NE(view->CurrentPage(), nullptr);
        ASSERT_GT(view->CurrentPage()->Lines.Count(), 0);
    }
    void TearDown() override { view.reset(); }

    [[nodiscard]] TPageLineObject& system(int i = 0) const { return *view->CurrentPage()->Lines[i]; }
    [[nodiscard]] TPageLineTrackObject& staff(int system, int staffIndex) const
    {
        return *this->system(system).Staffs[staffIndex];
    }
    [[nodiscard]] TBarInfoObject& bar(int system, int barIndex) const { return *(*this->system(system).Bars)[barIndex]; }
    // A point (page units) in the middle of a bar of a staff.
    [[nodiscard]] std::pair<std::int32_t, std::int32_t> inside(int sys, int staffIndex, int barIndex) const
    {
        const TBarInfoObject& b = bar(sys, barIndex);
        const TPageLineTrackObject& s = staff(sys, staffIndex);
        return {(b.Left + b.Right) / 2, (s.Top + s.Bottom) / 2};
    }
    bool locate(int sys, int staffIndex, int barIndex, bool createPart = false)
    {
        const auto [x, y] = inside(sys, staffIndex, barIndex);
        return view->LocateAt(x, y, 0, createPart, 3, nullptr);
    }
    // The control's pixels after whatever repaint is due.
    [[nodiscard]] QImage painted() const
    {
        view->repaint();
        return view->backingImage().convertToFormat(QImage::Format_RGB32);
    }
    [[nodiscard]] QImage image() const { return view->backingImage().convertToFormat(QImage::Format_RGB32); }

    viewtest::Song song;
    TRecordingHost host;
    std::unique_ptr<TTestEditorView> view;
};

} // namespace editortest
