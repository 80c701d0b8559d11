/*
 * Checks the undo history and the records kept in it. The container owns its records on an undo
 * and a redo side: Undo and Redo move the newest record across and return a borrowed pointer, or
 * null when that side is empty, and Push clears the redo side. The caller applies what a record
 * saved, as the last test does by hand with a part record, comparing text dumps of the track.
 */
#include <gtest/gtest.h>

#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_TrackHeader.h"
#include "song/u_Undo.h"

namespace {
namespace test_undo {

namespace {
std::unique_ptr<TUndoBasisObject> record(int code)
{
    return std::make_unique<TUndoBasisObject>(99999, static_cast<std::uint8_t>(code), ukind::Part);
}
} // namespace

TEST(Undo, DepthKeepsTheNewest)
{
    TUndoContainer u(9);
    for (int i = 0; i < 10; ++i)
        u.Push(record(i));
    ASSERT_EQ(u.UndoCount(), 9);
    // Ten records with depth 9: the oldest, code 0, is dropped. Index 0 is the newest, so index 8
    // holds code 1.
    EXPECT_EQ(u.UndoAt(0)->Code, 9);
    EXPECT_EQ(u.UndoAt(8)->Code, 1);
}

TEST(Undo, DepthBelowOneTakesTheDefault)
{
    for (int depth : {0, -3}) {
        TUndoContainer u(depth);
        EXPECT_EQ(u.Depth(), 9);
        u.Push(record(1));
        EXPECT_EQ(u.UndoCount(), 1); // not freed at once
    }
}

TEST(Undo, UndoRedoAndPushClearingRedo)
{
    TUndoContainer u(9);
    EXPECT_EQ(u.Undo(), nullptr);
    EXPECT_EQ(u.Redo(), nullptr);
    u.Push(record(1));
    u.Push(record(2));
    TUndoBasisObject* r = u.Undo();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Code, 2);
    EXPECT_EQ(u.UndoCount(), 1);
    EXPECT_EQ(u.RedoCount(), 1);
    EXPECT_EQ(u.Redo(), r); // the same record, not a copy
    EXPECT_EQ(u.UndoCount(), 2);
    EXPECT_EQ(u.RedoCount(), 0);
    u.Undo();
    u.Push(record(3));
    EXPECT_EQ(u.RedoCount(), 0);
    EXPECT_EQ(u.UndoAt(0)->Code, 3);
    // An index past the end is ignored. The undo side holds 3 and 1 here, since pushing 3
    // discarded the undone 2.
    u.DeleteUndoAt(5);
    EXPECT_EQ(u.UndoCount(), 2);
    u.DeleteUndoAt(0);
    EXPECT_EQ(u.UndoAt(0)->Code, 1);
    u.Clear();
    EXPECT_EQ(u.UndoCount() + u.RedoCount(), 0);
}

TEST(Undo, CaptionAndSavedItems)
{
    TUndoGlobalObject g(99999, 25, ukind::Global);
    EXPECT_EQ(g.Caption, " - .E.");
    g.ReverseSaved(); // nothing to reverse
    g.AddValue(1, 3);
    g.AddTransposeInfo(5, 6, 7);
    TGlobalObj* s = g.AddScoreOption(9, true, 4);
    EXPECT_EQ(s->Second, 1);
    EXPECT_EQ(s->Third, 4);
    g.ReverseSaved();
    // Last in, first out: the score option now leads and the AddValue item, with its 3 in Fourth,
    // ends the list.
    auto* first = dynamic_cast<TGlobalObj*>(g.Saved[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->First, 9);
    auto* last = dynamic_cast<TGlobalObj*>(g.Saved[2]);
    EXPECT_EQ(last->Fourth, 3);
    TStrCounter a(0), b(0);
    a.Text = "new";
    b.Text = "old";
    g.AddChangedText(a, b);
    EXPECT_EQ(dynamic_cast<TChangedStrCounter*>(g.Saved[3])->OldText, "old");

    TUndoTrackObject t(1, 2, ukind::Track);
    t.AddTrack(3, "x", 0, nullptr, 1, 100, 0, 0, 2, 7);
    EXPECT_EQ(t.Tracks[0]->InstrName, "acoustic Grand Piano");
    // The lookup goes by AddTrack's last argument, 7, not by the first one, 3.
    EXPECT_EQ(IndexOfTrackNumber(t.Tracks, 7), 0);
    EXPECT_EQ(IndexOfTrackNumber(t.Tracks, 3), -1);
}

TEST(Undo, PartRecordRestoresThePartExactly)
{
    TTrackHeader h(4);
    h.Condition = 0;
    int index = 0;
    TPart* p = h.AddPart("riff", 0, 767, 2, 2, 0, index);
    p->NoteList.AddMsg(0, 144, 60, 100);
    p->NoteList.AddMsg(96, 128, 60, 0);
    p->DoLoop = true;
    p->LoopEnd = 700;
    TTextLines before;
    h.WriteToText(before, "");

    TUndoPartObject rec(1, 3, ukind::Part);
    // The record needs its own copy, as p is edited next.
    rec.AddPart(4, 0, "riff", TPart::CreateCopy(*p), p->StartTick, index, -1);
    // The edit: notes gone, loop off.
    p->NoteList.ClearAndFree();
    p->DoLoop = false;
    p->LoopEnd = 0;
    // Undo by track number and part index.
    TPartInfos& info = *rec.Parts[0];
    (void)h.Parts.PutItem(info.PartIndex, TPart::CreateCopy(*info.Part));
    TTextLines after;
    h.WriteToText(after, "");
    EXPECT_EQ(after, before);
}

} // namespace test_undo
} // namespace
