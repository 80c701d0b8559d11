// Handing undo records up: an empty record does nothing, a record goes to
// the owner unchanged, the printed bars it touched are laid out again and
// the marks found again on the new layout; a tick's bar is laid out alone.

#include "tests/score_editor/editor_fixture.h"

#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_NoteAction.h"
#include "editing/u_do_ScoreAction.h"
#include "model/u_Part.h"
#include "tests/editing/part_global_test_util.h"

namespace {
namespace test_editor_base_undo {

using namespace editortest;

struct HandUp : EditorFixture {
    void SetUp() override
    {
        EditorFixture::SetUp();
        RegisterScoreUndoAppliers();
        partglobal::registerAppliers();
    }
    // The quarter of key 72 on the second beat of the bar deleted, as the
    // editing actions record it.
    std::unique_ptr<TUndoBasisObject> deleteSecondBeat(int songBar)
    {
        auto item = DoDeleteNoteAt(song.s, 1, 72, song.bar(songBar) + 96, 0);
        EXPECT_NE(item, nullptr);
        return partglobal::recordOf(std::move(item));
    }
};

TEST_F(HandUp, AMissingOrEmptyRecordDoesNothing)
{
    view->HandUpUndo(nullptr, true);
    view->HandUpUndo(std::make_unique<TUndoBasisObject>(13213, 0, ukind::Compound), true);
    EXPECT_TRUE(host.Records.empty());
    EXPECT_TRUE(view->Relayouts.empty());
}

TEST_F(HandUp, TheRecordGoesUpUnchangedAndItsBarsAreLaidOutAgain)
{
    auto record = deleteSecondBeat(3);
    const TUndoBasisObject* sent = record.get();
    const int items = record->Saved.Count();
    const TUndoItem* first = record->Saved[0];
    view->HandUpUndo(std::move(record), true);
    ASSERT_EQ(host.Records.size(), 1u);
    EXPECT_EQ(host.Records[0].get(), sent);
    EXPECT_EQ(host.Records[0]->Saved.Count(), items);
    EXPECT_EQ(host.Records[0]->Saved[0], first);
    ASSERT_EQ(view->Relayouts.size(), 1u);
    EXPECT_EQ(view->Relayouts[0], std::make_pair(3, 3));
    // The record still undoes the change exactly.
    const partglobal::TSongForms after = partglobal::songForms(song.s);
    song.s.Undo->Push(std::move(host.Records[0]));
    partglobal::undo(song.s);
    partglobal::redo(song.s);
    EXPECT_TRUE(partglobal::songForms(song.s) == after);
}

TEST_F(HandUp, WithoutHandingUpTheBarsAreStillLaidOutAgain)
{
    view->HandUpUndo(deleteSecondBeat(5), false);
    EXPECT_TRUE(host.Records.empty());
    ASSERT_EQ(view->Relayouts.size(), 1u);
    EXPECT_EQ(view->Relayouts[0], std::make_pair(5, 5));
}

TEST_F(HandUp, TheMarksAreFoundAgainOnTheNewLayout)
{
    ASSERT_TRUE(locate(0, 0, 0));
    ASSERT_GT(view->FCurBarNotes->Count(), 0);
    TNoteItem* item = nullptr;
    for (int i = 0; i < view->FCurBarNotes->Count() && !item; ++i)
        if (!view->FCurBarNotes->Items(i)->isRest() && view->FCurBarNotes->Items(i)->Msg)
            item = view->FCurBarNotes->Items(i);
    ASSERT_NE(item, nullptr);
    TSymbolMsgInfos in;
    in.Tick = item->Tick;
    in.Track = 1;
    in.Staff = 0;
    in.NoteList = &song.s.Track(1).Parts[0]->NoteList;
    in.Note = item;
    TMarkedNotenObj* entry = view->FMarkedList.MarkNote(in, false);
    ASSERT_NE(entry, nullptr);
    // What the marking step of the views adds: where the note is stored.
    entry->TrackNo = 1;
    entry->PartIndex = 0;
    const int key = entry->Key;
    view->HandUpUndo(deleteSecondBeat(2), true);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    auto* relinked = dynamic_cast<TMarkedNotenObj*>(view->FMarkedList[0]);
    ASSERT_NE(relinked, nullptr);
    ASSERT_NE(relinked->Infos.Note, nullptr);
    // A note of the layout laid out anew, marked.
    EXPECT_EQ(relinked->Infos.Note->Marked, 1);
    EXPECT_EQ(relinked->Key, key);
    bool onNewPage = false;
    for (const auto& s : view->CurrentPage()->Lines)
        for (int layer = 1; layer <= 8 && !onNewPage; ++layer)
            for (const auto& notes : s->Staffs[0]->Layer(layer).Notes)
                for (int i = 0; i < notes->Count(); ++i)
                    onNewPage |= notes->Items(i) == relinked->Infos.Note;
    EXPECT_TRUE(onNewPage);
}

TEST_F(HandUp, ARecordOfBarsTheLayoutLeavesOutLaysNothingOut)
{
    // Print bars 1 to 2 only; the change lies in bar 5.
    song.layout().Fields.SetSingleRange(0, 2);
    view->RebuildAndPaint();
    view->HandUpUndo(deleteSecondBeat(5), true);
    EXPECT_EQ(host.Records.size(), 1u);
    EXPECT_TRUE(view->Relayouts.empty());
}

TEST_F(HandUp, ARecordReachingIntoBarsTheLayoutLeavesOutLaysOutItsPrintedBars)
{
    // Song bars 3 to 8 printed as bars 1 to 6.
    song.layout().Fields.SetSingleRange(2, 6);
    view->RebuildAndPaint();
    const struct {
        const char* what;
        int firstBar, lastBar;
        std::pair<int, int> printed;
    } cases[] = {
        {"from a bar left out", 2, 5, {1, 3}},
        {"only printed bars", 4, 6, {2, 4}},
        {"a printed bar alone", 8, 8, {6, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto record = deleteSecondBeat(c.firstBar);
        if (c.lastBar != c.firstBar) {
            auto second = deleteSecondBeat(c.lastBar);
            record->Saved.Add(second->Saved.Extract(0));
        }
        view->Relayouts.clear();
        view->HandUpUndo(std::move(record), true);
        ASSERT_EQ(view->Relayouts.size(), 1u);
        EXPECT_EQ(view->Relayouts[0], c.printed);
    }
}

TEST_F(HandUp, ARecordThatTouchesEverythingLaysOutEveryPrintedBar)
{
    // A key change alone names no bars: the whole layout is affected.
    auto record = std::make_unique<TUndoBasisObject>(13203, 0, ukind::Compound);
    record->Saved.Add(std::make_unique<TUndoGlobalObject>(13203, gsub::KeyChanged, ukind::Global));
    ASSERT_GT(view->PrintedBarCount, 1);
    view->HandUpUndo(std::move(record), true);
    EXPECT_EQ(host.Records.size(), 1u);
    ASSERT_EQ(view->Relayouts.size(), 1u);
    EXPECT_EQ(view->Relayouts[0], std::make_pair(1, view->PrintedBarCount));
}

TEST_F(HandUp, RelayoutForUndoNeitherHandsUpNorRelinks)
{
    auto record = deleteSecondBeat(4);
    view->RelayoutForUndo(*record);
    EXPECT_TRUE(host.Records.empty());
    ASSERT_EQ(view->Relayouts.size(), 1u);
    EXPECT_EQ(view->Relayouts[0], std::make_pair(4, 4));
}

TEST_F(HandUp, RelayoutBarOfTickPassesOnePrintedBarTwice)
{
    const struct {
        std::int32_t tick;
        int printed;
    } cases[] = {{0, 1}, {song.bar(3) + 200, 3}, {song.bar(8) + 383, 8}, {song.bar(3), 3}};
    for (const auto& c : cases) {
        view->Relayouts.clear();
        view->RelayoutBarOfTick(c.tick);
        ASSERT_EQ(view->Relayouts.size(), 1u) << c.tick;
        EXPECT_EQ(view->Relayouts[0], std::make_pair(c.printed, c.printed)) << c.tick;
    }
    // With the first two bars left out the printed bars count from bar 3.
    song.layout().Fields.SetSingleRange(2, 6);
    view->RebuildAndPaint();
    view->Relayouts.clear();
    view->RelayoutBarOfTick(song.bar(5) + 10);
    ASSERT_EQ(view->Relayouts.size(), 1u);
    EXPECT_EQ(view->Relayouts[0], std::make_pair(3, 3));
    view->Relayouts.clear();
    view->RelayoutBarOfTick(song.bar(1));
    EXPECT_TRUE(view->Relayouts.empty());
}

} // namespace test_editor_base_undo
} // namespace
