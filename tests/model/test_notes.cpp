#include <gtest/gtest.h>

#include "model/u_MidiCounterColl.h"
#include "note_test_util.h"

namespace {
namespace test_notes {

namespace {

constexpr int Q = 96;

std::string recordText(const TNoteMsgList& l)
{
    std::string s;
    for (const auto& n : l)
        s += std::to_string(n->Key) + ":" + std::to_string(n->Start) + "+" + std::to_string(n->Second) + " ";
    return s;
}

} // namespace

TEST(NoteQueries, FindingNotes)
{
    TMidiCounterColl l = notes({{60, 0, 96}, {60, 192, 288}, {64, 96, 200}});
    l.AddMsg(300, 144, 62, 0); // a velocity-0 note-on ends nothing here but is kind 128
    EXPECT_EQ(l.FindNoteAt(0, 60).Off.Tick, 96);
    EXPECT_FALSE(l.FindNoteAt(10, 60));
    EXPECT_EQ(l.FindNextNote(0, 60).On.Tick, 192);
    EXPECT_EQ(l.FindNoteOnAndOff(64, 100, 96).Off.Tick, 200);
    EXPECT_FALSE(l.FindNoteOnAndOff(64, 99, 96));
    struct Around {
        int tick, on, off;
    } around[] = {{50, 0, 96}, {96, 0, 96}, {0, 0, 96}, {150, -1, -1}, {250, 192, 288}};
    for (auto a : around) {
        TNoteFind f = l.FindNoteAround(a.tick, 60);
        EXPECT_EQ(f ? f.On.Tick : -1, a.on) << a.tick;
        EXPECT_EQ(f ? f.Off.Tick : -1, a.off) << a.tick;
    }
    EXPECT_EQ(l.CountNoteOns(0, 192, 60), 1); // not the one at from
    EXPECT_EQ(l.CountNoteOns(-1, 192, 60), 2);
    EXPECT_TRUE(l.NoteFits(TNoteMsg(60, 1, 0, 100, 91, 0, nullptr)));
    EXPECT_TRUE(l.NoteFits(TNoteMsg(60, 1, 0, 100, 92, 0, nullptr)));  // touches the next start
    EXPECT_FALSE(l.NoteFits(TNoteMsg(60, 1, 0, 100, 93, 0, nullptr))); // one tick over it
    EXPECT_TRUE(l.NoteFits(TNoteMsg(60, 1, 0, 96, 96, 0, nullptr)));   // struck again where 0-96 ended
    EXPECT_FALSE(l.NoteFits(TNoteMsg(60, 1, 0, 95, 10, 0, nullptr)));  // one tick inside 0-96
    EXPECT_FALSE(l.NoteFits(TNoteMsg(60, 1, 0, 192, 10, 0, nullptr))); // on the start of 192-288
    EXPECT_FALSE(l.NoteFits(TNoteMsg(60, 1, 0, 40, 10, 0, nullptr)));  // inside the note 0-96
    EXPECT_FALSE(l.NoteFits(TNoteMsg(60, 1, 0, 200, 50, 0, nullptr))); // inside the note 192-288
    std::int32_t t = 0, off = 0;
    const TMidiMsg* m = l.FindNoteAt(192, 60).On.Msg;
    EXPECT_EQ(l.FindMsgTick(m, t, off), 1);
    EXPECT_EQ(t, 192);
    EXPECT_EQ(off, 288);
    TMidiMsg stranger;
    EXPECT_EQ(l.FindMsgTick(&stranger, t, off), -1);
    EXPECT_EQ(t, TickSentinel);
    EXPECT_TRUE(l.NoteOnAt(193, 0));  // first message from 193 is a note-off
    EXPECT_FALSE(l.NoteOnAt(95, 0));  // a note-on of 64 comes first at 96
    EXPECT_FALSE(l.NoteOnAt(150, 0)); // a note-on at 192, not before the limit
    EXPECT_TRUE(l.NoteOnAt(150, 193));
}

TEST(NoteQueries, SoundingNotesFromEitherEnd)
{
    // Many short notes before and after, so the walk starts from both ends.
    TMidiCounterColl l = notes({{60, 0, 960}, {64, 96, 192}, {67, 192, 500}, {72, 400, 800}});
    for (int i = 0; i < 20; ++i)
        l.AddMsg(1000 + i * 10, 176, 7, static_cast<std::uint8_t>(i));
    TNoteMsgList out;
    l.GetSoundingNotes(192, out); // 64 ends and 67 starts exactly here
    EXPECT_EQ(recordText(out), "60:0+960 ");
    l.GetSoundingNotes(450, out);
    EXPECT_EQ(recordText(out), "72:400+800 67:192+500 60:0+960 ");
    EXPECT_EQ(out[0]->Velocity, 100);

    TMidiCounterColl late = notes({{60, 900, 1200}, {61, 1000, 1100}});
    for (int i = 0; i < 20; ++i)
        late.AddMsg(i * 10, 176, 7, static_cast<std::uint8_t>(i));
    late.GetSoundingNotes(1050, out);
    ASSERT_EQ(out.Count(), 2);
    EXPECT_EQ(recordText(out), "61:1000+1100 60:900+1200 ");
    late.GetSoundingNotes(1000, out);
    EXPECT_EQ(recordText(out), "60:900+1200 ");
    late.GetSoundingNotes(5000, out);
    EXPECT_EQ(out.Count(), 0);

    // A re-struck key: the old note ends where the new one starts.
    TMidiCounterColl re = notes({{60, 0, 96}, {60, 96, 192}});
    re.GetSoundingNotes(100, out);
    EXPECT_EQ(recordText(out), "60:96+192 ");
}

TEST(NoteEdits, InsertNoteEvent)
{
    TMidiCounterColl same = notes({{60, 96, 192}});
    auto placed = same.InsertNoteEvent(96, 192, 144, 60, 90, 0, 0, 0, false, nullptr, nullptr, Q);
    EXPECT_EQ(same.Count(), 0); // the same range toggles the note off
    EXPECT_FALSE(placed.On);

    TMidiCounterColl inside = notes({{60, 0, 384}, {60, 500, 600}});
    placed = inside.InsertNoteEvent(96, 550, 144, 60, 90, 10, 0, 0, false, nullptr, nullptr, Q);
    EXPECT_EQ(noteText(inside), "60:0-95 60:96-550 ");
    EXPECT_EQ(placed.On.Tick, 96);
    EXPECT_EQ(placed.Off.Tick, 550);
    EXPECT_EQ(placed.Off.Msg->Data2, 10);

    TMidiCounterColl touching = notes({{60, 0, 96}});
    touching.InsertNoteEvent(96, 150, 144, 60, 90, 0, 0, 0, false, nullptr, nullptr, Q);
    EXPECT_EQ(noteText(touching), "60:0-95 60:96-150 ");

    TMidiCounterColl longer = notes({{60, 96, 192}});
    longer.InsertNoteEvent(96, 300, 144, 60, 90, 0, 0, 0, false, nullptr, nullptr, Q);
    EXPECT_EQ(noteText(longer), "60:96-300 ");

    TMidiCounterColl empty;
    TAttributeList a;
    a.SetVoice(0, 2, false);
    placed = empty.InsertNoteEvent(10, 20, 144, 61, 90, 0, 0, 0, false, &a, nullptr, Q);
    EXPECT_EQ(noteText(empty), "61:10-20 ");
    EXPECT_EQ(placed.On.Msg->GetVoice(0), 2);
}

TEST(NoteEdits, PutNotePlansWithoutChanging)
{
    TMidiCounterColl l = notes({{60, 0, 384}});
    std::unique_ptr<TNoteMsgList> removed, added;
    l.PutNote(192, 288, 60, 70, 5, nullptr, Q, removed, added);
    EXPECT_EQ(noteText(l), "60:0-384 ");
    EXPECT_EQ(recordText(*removed), "60:0+384 ");
    // The head up to a 128th before the new start, then the new note.
    EXPECT_EQ(recordText(*added), "60:0+189 60:192+96 ");

    TMidiCounterColl two = notes({{60, 0, 100}, {60, 200, 300}, {60, 400, 500}});
    removed.reset();
    added.reset();
    two.PutNote(50, 450, 60, 70, 5, nullptr, Q, removed, added);
    EXPECT_EQ(recordText(*removed), "60:0+100 60:400+100 60:200+100 ");
    EXPECT_EQ(recordText(*added), "60:50+450 ");

    TMidiCounterColl free = notes({{60, 200, 250}});
    removed.reset();
    added.reset();
    free.PutNote(100, 300, 60, 70, 5, nullptr, Q, removed, added);
    EXPECT_EQ(recordText(*removed), "60:200+50 ");
    EXPECT_EQ(recordText(*added), "60:100+200 ");
    EXPECT_EQ((*added)[0]->Velocity, 100); // taken from the covered note
}

TEST(NoteEdits, SnapToGrid)
{
    TMidiCounterColl l = notes({{62, 400, 480}});
    std::int32_t s = 50, e = 130;
    l.SnapToGrid(s, e, 60, 0, 48, 48, false, false, Q);
    EXPECT_EQ(s, 48);
    EXPECT_EQ(e, 138); // 144 - a 64th
    s = 24, e = 100;
    l.SnapToGrid(s, e, 60, 0, 48, 48, false, false, Q);
    EXPECT_EQ(s, 0); // an exact half goes to the even neighbour
    s = 24, e = 100;
    l.SnapToGrid(s, e, 60, 0, 48, 48, true, false, Q);
    EXPECT_EQ(s, 48); // half up
    s = 10, e = 12;
    l.SnapToGrid(s, e, 60, 0, 48, 48, false, true, Q);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 16); // short: 10 + a 64th
    // The next note-on of the key cuts the end.
    TMidiCounterColl k = notes({{60, 135, 200}});
    s = 0, e = 130;
    k.SnapToGrid(s, e, 60, 0, 48, 48, false, false, Q);
    EXPECT_EQ(e, 129); // 135 - a 64th instead of 138
    EXPECT_THROW(k.SnapToGrid(s, e, 60, 0, 0, 48, false, false, Q), zor::ZorError);
}

TEST(NoteEdits, StepEntryDeleteAndExchange)
{
    TMidiCounterColl l;
    auto r = l.PutNoteWithVoice(0, 60, 96, 100, 4, 1, 3);
    ASSERT_TRUE(r.Placed);
    EXPECT_EQ(r.OnEntry->Tick, 0);
    EXPECT_EQ(r.OffEntry->Tick, 96);
    const TMidiMsg* on = r.OnEntry->Messages[r.OnIndex];
    EXPECT_EQ(on->GetVoice(0), 4);
    EXPECT_EQ(on->GetChgPress(0), 1);
    EXPECT_FALSE(l.PutNoteWithVoice(48, 60, 10, 100, 0, 0, 0).Placed); // the key is busy
    EXPECT_EQ(l.GetTickMsgList(48)->Count(), 0);                     // its entry stays, empty
    auto plain = l.PutNoteWithVoice(200, 61, 10, 90, 0, 0, 0);
    EXPECT_EQ(plain.OnEntry->Messages[plain.OnIndex]->Attributes, nullptr);

    TNoteMsg rec(60, 33, 0, 0, 0, 7, nullptr);
    EXPECT_TRUE(l.ExchangeNoteData(rec));
    EXPECT_EQ(rec.Velocity, 100);
    EXPECT_NE(rec.Attributes, nullptr);
    EXPECT_EQ(l.FindNoteAt(0, 60).On.Msg->Data2, 33);
    EXPECT_EQ(l.FindNoteAt(0, 60).On.Msg->Flags, 7);
    EXPECT_TRUE(l.ExchangeNoteData(rec)); // and back
    EXPECT_EQ(l.FindNoteAt(0, 60).On.Msg->GetVoice(0), 4);

    l.DeleteNoteAt(50, 60);
    EXPECT_EQ(noteText(l), "61:200-210 ");
    TMidiCounterColl z = notes({{60, 0, 96}});
    z.AddMsg(50, 144, 60, 0);
    z.DeleteNoteAt(60, 60); // velocity-0 note-on last: the next note-off goes
    EXPECT_EQ(z.FindNextMsg(128, 60, -1, 0).Result, -1);
}

TEST(NoteEdits, BowUndoAndImportClash)
{
    TMidiCounterColl l = notes({{60, 0, 96}});
    TMidiMsg* on = l.FindNoteAt(0, 60).On.Msg;
    on->EnsureAttributes().SetBow(1, -1, 96, 62, 0, true, 0);
    TBogenAttribut saved;
    saved.PartNr = 1;
    saved.TickDelta = 48;
    TUndoBogenAttribut undo(60, 0, 0, saved);
    EXPECT_TRUE(l.SetNoteBow(undo));
    auto* now = dynamic_cast<TBogenAttribut*>(on->Attributes->FindExactType(1, attr::BowStart));
    EXPECT_EQ(now->TickDelta, 48);
    EXPECT_EQ(undo.Bow->TickDelta, 96);

    // An imported note-on meets a note-off of its key at the same tick.
    TMidiCounterColl clash = notes({{60, 0, 96}});
    int entry = clash.FindTick(96).Index;
    EXPECT_TRUE(clash.MoveNoteOff(entry, 96, 144, 60));
    EXPECT_EQ(noteText(clash), "60:0-95 ");
    TMidiCounterColl busy = notes({{60, 0, 96}});
    EXPECT_FALSE(busy.MoveNoteOff(busy.FindTick(96).Index, 96, 128, 60));
    EXPECT_TRUE(busy.MoveNoteOff(0, 96, 144, 61));
}

TEST(NoteQueries, NoteOfAVoice)
{
    TMidiCounterColl l = notes({{60, 0, 96}, {62, 192, 288}});
    std::int32_t snapped = 0, start = 0, length = 0;
    const TMidiMsg* note = nullptr;
    // Inside the first note: its start or end, whichever is nearer.
    EXPECT_TRUE(l.FindNoteForVoice(80, 0, 0, 0, Q, snapped, note, start, length));
    EXPECT_EQ(snapped, 96);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 96);
    // Just before the later note: snapped to its start.
    EXPECT_TRUE(l.FindNoteForVoice(180, 0, 0, 0, Q, snapped, note, start, length));
    EXPECT_EQ(snapped, 192);
    EXPECT_EQ(note->Data1, 62);
    // Far from both: nothing to snap to, the tick stays.
    EXPECT_TRUE(l.FindNoteForVoice(140, 0, 0, 0, Q, snapped, note, start, length));
    EXPECT_EQ(snapped, 140);
    EXPECT_EQ(note, nullptr);
    EXPECT_FALSE(l.FindNoteForVoice(140, 0, 0, 3, Q, snapped, note, start, length));
    EXPECT_EQ(length, -1);
}

} // namespace test_notes
} // namespace
