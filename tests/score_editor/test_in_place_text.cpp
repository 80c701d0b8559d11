// In-place text editing on the page view: a marked chord name, lyric or
// karaoke text is retyped in the edit laid over it and committed as one
// record whose undo gives the song back byte for byte; Esc and focus loss
// close the edit; it follows scrolling; a chord keeps its guitar grip; on
// an accordion karaoke staff Shift with a digit types the accordion
// character.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "tests/render/score_view_fixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "accordion/zor_Harmonica.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "platform/plat_Keys.h"
#include "score_editor/K_ScoreEditor.h"
#include "tests/editing/part_global_test_util.h"
#include "tests/score_editor/editor_test_view.h"

namespace {
namespace test_in_place_text {

// Runs each test on a fresh 8-bar song shown in a real, exposed page view, with a recording host
// in place of the editor window. A test marks a text, opens the edit over it, types and commits,
// then finds the resulting undo record in host.Records. The view works on the song and the host
// through plain pointers, so both must outlive it.
struct InPlaceText : ::testing::Test {
    void SetUp() override
    {
        // The appliers are registered before any edit is made, because each test ends by running
        // its record's undo and redo.
        RegisterScoreUndoAppliers();
        RegisterEventUndoAppliers();
        partglobal::registerAppliers();
        viewtest::barsOfQuarters(song, 8, 60);
        song.layout().Fields.SetSingleRange(0, 8);
        view = std::make_unique<TScoreEditor>(nullptr, 4960, 7016);
        view->resize(700, 900);
        view->SetSong(&song.s, 0, nullptr);
        view->SetOwner(&host);
        // A table of known steps replaces the view's own before the layout is applied, so
        // ZoomInStep has a next step to go to.
        view->FZoomTable = {0.1, 0.12, 0.14, 0.2, 0.3, 0.4, 0.5, 0.6, 0.8, 1.0, 1.2};
        view->ApplyLayout(1);
        view->show();
        // Key events need a window that is on screen. A fatal failure in SetUp makes the test
        // framework skip the test body, so no test runs against a view that is not shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override { view.reset(); }

    // Tracks count from 1, parts from 0. Lyric ticks are stored relative to this part's start, so
    // the tests add StartTick when they name a lyric's place in the song.
    TPart& part() { return *song.s.Track(2).Parts[0]; }
    // The text marked alone, as a click marks it.
    void mark(TStrCounter& text, const void* list, std::uint8_t kind, std::int32_t tick)
    {
        // A fatal assertion leaves only this helper and the caller runs on. A text that could not
        // be marked therefore also shows up at the caller's next check, where EditMarkedText has
        // nothing to open.
        ASSERT_TRUE(editortest::MarkTextAlone(*view, text, list, kind, tick, view->ViewZoom(), 1200));
    }
    // Marks the text, opens the edit over it, types the keys and commits.
    void retype(TStrCounter& text, const void* list, std::uint8_t kind, std::int32_t tick, const QString& typed)
    {
        // The mark comes first because EditMarkedText takes the text to edit from the mark, not
        // from an argument.
        mark(text, list, kind, tick);
        ASSERT_TRUE(view->EditMarkedText());
        QLineEdit& edit = *view->InPlaceEdit();
        // Typing an empty string sends no key and would leave the old text in place, so an empty
        // text is made by clearing the edit. Otherwise the keys replace the old text, which is
        // fully selected when the edit opens.
        if (typed.isEmpty())
            edit.clear();
        else
            QTest::keyClicks(&edit, typed);
        // The commit is called directly, since Enter in the edit does not commit.
        view->CommitTextEdit();
        EXPECT_FALSE(view->IsTextEditing());
    }
    // The one record handed up; undo and redo give the forms back.
    void expectOneExactRecord(const partglobal::TSongForms& before)
    {
        // The count is checked before the record is moved out. The list is then emptied so that a
        // second edit in the same test again expects exactly one.
        ASSERT_EQ(host.Records.size(), 1u);
        partglobal::expectExactUndoRedo(song.s, before, std::move(host.Records[0]));
        host.Records.clear();
    }

    // The view is declared last and so destroyed first, before the song and the host it points to.
    viewtest::Song song;
    editortest::TRecordingHost host;
    std::unique_ptr<TScoreEditor> view;
};

TEST_F(InPlaceText, AChordIsRetypedWithoutItsGripAndKeepsIt)
{
    // The grip code after "@" is neither shown nor lost; a grip typed anew
    // replaces it; a chord without one gets none.
    struct Case {
        const char* Stored;
        const char* Typed;
        const char* Committed;
    };
    // The three cases are a grip kept (Am@x02210 typed over with Dm gives Dm@x02210), a grip
    // replaced (Dm@xx0232 is stored as typed) and no grip to keep (G7 typed over with C gives
    // plain C).
    for (const Case& c : {Case{"Am@x02210", "Dm", "Dm@x02210"}, Case{"Am@x02210", "Dm@xx0232", "Dm@xx0232"},
                          Case{"G7", "C", "C"}}) {
        SCOPED_TRACE(c.Typed);
        TStrCounter* chord = song.s.ChordList.AddText(song.bar(2), 0, 0, c.Stored);
        // The snapshot is taken after the chord is added, so undo has to return to the song with
        // the stored chord, not to the empty list.
        const auto before = partglobal::songForms(song.s);
        mark(*chord, &song.s.ChordList, mk::Chord, chord->Tick);
        ASSERT_TRUE(view->EditMarkedText());
        EXPECT_EQ(view->InPlaceEdit()->text().toStdString(), StripAtSuffix(c.Stored));
        // Everything is selected on opening, which is why the keys typed next replace the name
        // instead of extending it.
        EXPECT_EQ(view->InPlaceEdit()->selectedText(), view->InPlaceEdit()->text());
        QTest::keyClicks(view->InPlaceEdit(), c.Typed);
        view->CommitTextEdit();
        ASSERT_EQ(song.s.ChordList.Count(), 1);
        EXPECT_EQ(song.s.ChordList[0]->GetText(), c.Committed);
        EXPECT_EQ(view->FMarkedList.Count(), 0);
        expectOneExactRecord(before);
        // The chord is removed so that the next case again finds its own chord as the only one, at
        // index 0.
        song.s.ChordList.ClearAndFree();
    }
}

TEST_F(InPlaceText, LyricsAndKaraokeTextsAreRetypedInOneRecord)
{
    TStrCounter* lyric = part().LyricsList.AddText(96, 1, 0, "Lie-");
    auto before = partglobal::songForms(song.s);
    // The lyric lies at 96 in its part, but the mark wants the song tick, hence the part's start
    // added to it.
    retype(*lyric, &part().LyricsList, mk::Lyric, part().StartTick + 96, "Lau-");
    ASSERT_EQ(part().LyricsList.Count(), 1);
    EXPECT_EQ(part().LyricsList[0]->GetText(), "Lau-");
    // The suffix code given to AddText must survive the retyping; only the text may change.
    EXPECT_EQ(part().LyricsList[0]->GetSuffixCode(), 1);
    expectOneExactRecord(before);

    TStrCounter* karaoke = song.s.KaraokeList.AddText(song.bar(3), 0, 0, "la");
    before = partglobal::songForms(song.s);
    // The karaoke list belongs to the song and holds song ticks, so the entry's own tick is passed
    // without any part start.
    retype(*karaoke, &song.s.KaraokeList, mk::Karaoke, karaoke->Tick, "lu");
    ASSERT_EQ(song.s.KaraokeList.Count(), 1);
    EXPECT_EQ(song.s.KaraokeList[0]->GetText(), "lu");
    expectOneExactRecord(before);
}

TEST_F(InPlaceText, ClearingALyricDeletesIt)
{
    // A second lyric stands beside the one being cleared, so the test can tell the removal of one
    // entry from the emptying of the list.
    part().LyricsList.AddText(0, 1, 0, "Hal-");
    TStrCounter* lyric = part().LyricsList.AddText(96, 1, 0, "lo");
    const auto before = partglobal::songForms(song.s);
    retype(*lyric, &part().LyricsList, mk::Lyric, part().StartTick + 96, "");
    ASSERT_EQ(part().LyricsList.Count(), 1);
    EXPECT_EQ(part().LyricsList[0]->GetText(), "Hal-");
    expectOneExactRecord(before);
}

TEST_F(InPlaceText, EscAndFocusLossCloseTheEditWithoutAChange)
{
    TStrCounter* chord = song.s.ChordList.AddText(song.bar(2), 0, 0, "Am");
    const auto before = partglobal::songForms(song.s);
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        mark(*chord, &song.s.ChordList, mk::Chord, chord->Tick);
        ASSERT_TRUE(view->EditMarkedText());
        QLineEdit& edit = *view->InPlaceEdit();
        // Something is typed first, so that closing has a real change to throw away.
        QTest::keyClicks(&edit, "E7");
        if (escape) {
            QTest::keyClick(&edit, Qt::Key_Escape);
        } else {
            // The focus event is sent straight to the edit, which keeps the test independent of
            // how the desktop hands out focus.
            QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
            QCoreApplication::sendEvent(&edit, &out);
        }
        EXPECT_FALSE(view->IsTextEditing());
        EXPECT_EQ(view->EditedEntry(), nullptr);
        // A commit that arrives after the edit has closed must find nothing to commit: no record,
        // and the typed E7 must not reach the chord.
        view->CommitTextEdit();
        EXPECT_TRUE(host.Records.empty());
        EXPECT_EQ(chord->GetText(), "Am");
        EXPECT_TRUE(partglobal::songForms(song.s) == before);
    }
}

TEST_F(InPlaceText, EnterIsNotTypedAndTheTextStaysOpen)
{
    TStrCounter* chord = song.s.ChordList.AddText(song.bar(2), 0, 0, "Am");
    mark(*chord, &song.s.ChordList, mk::Chord, chord->Tick);
    ASSERT_TRUE(view->EditMarkedText());
    QLineEdit& edit = *view->InPlaceEdit();
    QTest::keyClicks(&edit, "Fmaj7");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_TRUE(view->IsTextEditing());
    EXPECT_EQ(edit.text(), "Fmaj7");
    // The view only notes the key, here as 1, and leaves the text open. Without a commit there is
    // no record either.
    EXPECT_EQ(view->FLastEditKey, 1);
    EXPECT_TRUE(host.Records.empty());
}

TEST_F(InPlaceText, ShiftWithADigitTypesTheAccordionCharacterOnAnAccordionKaraokeStaff)
{
    TPrintTrackObject* printTrack = song.layout().PrintSection->PrintTracks->GetAt(0);
    ASSERT_NE(printTrack, nullptr);
    TStrCounter* karaoke = song.s.KaraokeList.AddText(song.bar(3), 0, 0, "1");
    for (const bool accordion : {true, false}) {
        SCOPED_TRACE(accordion);
        // The flag is set before the edit opens, because the view settles FAccordionShift at that
        // moment.
        printTrack->WithHarmFont = accordion;
        mark(*karaoke, &song.s.KaraokeList, mk::Karaoke, karaoke->Tick);
        ASSERT_TRUE(view->EditMarkedText());
        EXPECT_EQ(view->FAccordionShift, accordion);
        QLineEdit& edit = *view->InPlaceEdit();
        if (accordion)
            EXPECT_EQ(edit.font().family().toStdString(), song.layout().PrintSection->Harm.FontName);
        edit.clear();
        // Shift+2 as a US keyboard reports it, Shift+1 as QTest sends it,
        // Shift+period, and a plain 3.
        QTest::keyClick(&edit, Qt::Key_At, Qt::ShiftModifier);
        QTest::keyClick(&edit, Qt::Key_1, Qt::ShiftModifier);
        QTest::keyClick(&edit, Qt::Key_Greater, Qt::ShiftModifier);
        QTest::keyClick(&edit, Qt::Key_3);
        // On the accordion staff the first three keys go through AccordionShiftGlyph, while the 3
        // without Shift stays a 3. On any other staff the same keys arrive as the plain text @1>3.
        const QString expected =
            accordion ? QString(QChar(AccordionShiftGlyph('2'))) + QChar(AccordionShiftGlyph('1')) +
                            QChar(AccordionShiftGlyph(190)) + "3"
                      : QString("@1>3");
        EXPECT_EQ(edit.text(), expected);
        if (accordion) {
            // The literal pins the characters themselves; the comparison above would still pass if
            // the glyph function and the edit were wrong in the same way.
            EXPECT_EQ(edit.text(), QString("\"!:3"));
        }
        // The edit is closed before the flag flips, so the next pass opens a new one.
        view->CloseInPlaceEdit(true);
    }
}

TEST_F(InPlaceText, TheEditFollowsScrollingAndZoom)
{
    TStrCounter* chord = song.s.ChordList.AddText(song.bar(2), 0, 0, "Am");
    mark(*chord, &song.s.ChordList, mk::Chord, chord->Tick);
    ASSERT_TRUE(view->EditMarkedText());
    QLineEdit& edit = *view->InPlaceEdit();
    const QPoint at = edit.pos();
    // The edit lies over the frame: page origin plus the frame, less the
    // chord's rise.
    int x0 = 0, y0 = 0;
    ASSERT_TRUE(view->GetPageScreenOrigin(0, x0, y0));
    // The entry is held by reference through the scrolling and the zoom step, so it has to stay
    // alive as long as the edit is open.
    const TMarkedStringObj& entry = *view->EditedEntry();
    const double z = view->ViewZoom();
    EXPECT_NEAR(at.x(), x0 + entry.MarkRect.Left * z, 2.0);
    EXPECT_LT(at.y(), y0 + entry.MarkRect.Top * z + 1);
    // The font size is cut to whole pixels and never falls below 1, and the height is 1.6 times
    // that, rounded: 10 pixels give a height of 16, 12 pixels give 19.
    const int fontSize = static_cast<int>(song.layout().PrintSection->C.High * view->Scale);
    EXPECT_EQ(edit.font().pixelSize(), std::max(1, fontSize));
    EXPECT_EQ(edit.height(), static_cast<int>(std::lround(std::max(1, fontSize) * 1.6)));
    view->SetScrollX(view->FScrollX + 200);
    view->SetScrollY(view->FScrollY + 100);
    // Scrolling right and down moves the page the other way, so the edit goes left by 200 and up
    // by 100.
    EXPECT_NEAR(edit.pos().x(), at.x() - 200, 1);
    EXPECT_NEAR(edit.pos().y(), at.y() - 100, 1);
    ASSERT_TRUE(view->IsTextEditing());
    view->ZoomInStep();
    // The zoom step can move the page's origin as well as its scale, so the origin is read again
    // before the edit's place is worked out.
    int x1 = 0, y1 = 0;
    ASSERT_TRUE(view->GetPageScreenOrigin(0, x1, y1));
    EXPECT_NEAR(edit.pos().x(), x1 + entry.MarkRect.Left * view->ViewZoom(), 2.0);
}

TEST_F(InPlaceText, TheEventDialogsChangeMovesALyricOnlyWithinItsPart)
{
    TStrCounter* lyric = part().LyricsList.AddText(96, 1, 0, "Lie-");
    const std::int32_t at = part().StartTick + 96;
    const auto before = partglobal::songForms(song.s);
    // Nothing changed, and a move past the part's end: no record.
    EXPECT_EQ(view->BuildTextEventChange(mk::Lyric, at, "Lie-", at, 0, 2, *lyric), nullptr);
    // One tick past the part's last tick is the nearest place that must be refused.
    const std::int32_t end = part().EndTick + 1;
    EXPECT_EQ(view->BuildTextEventChange(mk::Lyric, at, "Lie-", end, 0, 2, *lyric), nullptr);
    EXPECT_TRUE(partglobal::songForms(song.s) == before);
    // Within the part it moves, with its verse.
    auto record = view->BuildTextEventChange(mk::Lyric, at, "Lied", at + 192, 0, 2, *lyric);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(part().LyricsList.Count(), 1);
    // The call takes song ticks but the lyric stores part ticks: at + 192 less the part's start is
    // 96 + 192 = 288.
    EXPECT_EQ(part().LyricsList[0]->Tick, 96 + 192);
    EXPECT_EQ(part().LyricsList[0]->GetText(), "Lied");
    EXPECT_EQ(part().LyricsList[0]->GetSuffixCode(), 1);
    // The song is already changed when the record comes back, and the record goes to the caller
    // instead of the host. The earlier snapshot still serves, since the refused calls left the
    // song as it was.
    partglobal::expectExactUndoRedo(song.s, before, std::move(record));
}

} // namespace test_in_place_text
} // namespace
