#pragma once
// Steps the page view's pointer tests share: the view opened on a song's
// main score at a zoom, a move with the left button held, and the one record
// a gesture hands up.

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "layout/u_ScoreData.h"
#include "score_editor/K_ScoreEditor.h"
#include "song/u_Undo.h"
#include "tests/score_editor/editor_test_view.h"

namespace pageviewtest {

// An A4 page view of 800 × 1000 pixels on the song's main score, the zoom
// table's fifth entry at the zoom, shown with the first page's top left
// quarter in sight.
inline void openPageView(std::unique_ptr<TScoreEditor>& view, TTapeSong& song, TScoreData& layout,
                         TScoreEditorOwner& host, double zoom)
{
    view = std::make_unique<TScoreEditor>(nullptr, 4960, 7016);
    view->SetOwner(&host);
    view->resize(800, 1000);
    view->SetSong(&song, 0, nullptr);
    view->FZoomTable = {0.1, 0.12, 0.14, 0.2, zoom, 0.4, 0.5, 0.6, 0.8, 1.0, 1.2};
    layout.Zoom = 4;
    view->SetSong(&song, 0, nullptr);
    view->ApplyLayout(1);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->SetScrollX(view->width() / 2);
    view->SetScrollY(view->height() / 2);
}

// A move with the left button held (QTest moves without buttons).
inline void sendLeftMove(QWidget& w, QPoint at, Qt::KeyboardModifiers m)
{
    QMouseEvent e(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, m);
    QApplication::sendEvent(&w, &e);
}

// The one record handed up, taken from the host.
[[nodiscard]] inline std::unique_ptr<TUndoBasisObject> takeOnlyRecord(editortest::TRecordingHost& host)
{
    EXPECT_EQ(host.Records.size(), 1u);
    if (host.Records.size() != 1)
        return nullptr;
    auto r = std::move(host.Records.back());
    host.Records.clear();
    return r;
}

} // namespace pageviewtest
