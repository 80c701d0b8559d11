// Notes of one key struck again where the previous one ended (a note-off and
// the next note-on of the key at one tick) through every note operation, and
// a seeded random run of edits that must keep every note paired.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/u_MidiCounterColl.h"
#include "model_test_util.h"
#include "note_test_util.h"
#include "tests/support/event_dump.h"

namespace {
namespace test_repeated_notes {

namespace {

constexpr int Q = 96;

// Empty when the list is in strict tick order without empty entries and
// every note-on has exactly one note-off after it; else what is wrong.
// Within one tick a key's note-offs are taken before its note-ons.
std::string pairingFault(const TMidiCounterColl& l)
{
    bool open[128] = {};
    std::int32_t openTick[128] = {};
    std::int32_t last = -2147483647;
    for (const auto& e : l) {
        if (e->Tick <= last)
            return "tick " + std::to_string(e->Tick) + " out of order";
        if (e->Messages.Empty())
            return "empty entry at " + std::to_string(e->Tick);
        last = e->Tick;
        for (int pass = 0; pass < 2; ++pass)
            for (const TMidiMsg& m : e->Messages) {
                const int kind = GetMsgKind(m);
                if (kind != (pass == 0 ? 128 : 144) || m.Data1 > 127)
                    continue;
                const std::string at = std::to_string(m.Data1) + " at " + std::to_string(e->Tick);
                if (kind == 128) {
                    if (!open[m.Data1])
                        return "stray note-off " + at;
                    open[m.Data1] = false;
                } else {
                    if (open[m.Data1])
                        return "second note-on " + at + " (open since " + std::to_string(openTick[m.Data1]) + ")";
                    open[m.Data1] = true;
                    openTick[m.Data1] = e->Tick;
                }
            }
    }
    for (int k = 0; k < 128; ++k)
        if (open[k])
            return "note-on " + std::to_string(k) + " at " + std::to_string(openTick[k]) + " without note-off";
    return {};
}

// The messages of one key within a tick range, for failure messages.
std::string keyText(const TMidiCounterColl& l, int key, std::int32_t from, std::int32_t to)
{
    std::string s;
    for (const auto& e : l)
        if (e->Tick >= from && e->Tick <= to)
            for (const TMidiMsg& m : e->Messages)
                if (m.Data1 == key)
                    s += std::to_string(e->Tick) + ":" + std::to_string(m.Status) + " ";
    return s;
}

} // namespace

TEST(RepeatedNotes, FindersPairFromTheTickAfterTheNoteOn)
{
    // Two step-entered quarters of one key and a third after a rest.
    TMidiCounterColl l = notes({{60, 0, 96}, {60, 96, 192}, {60, 288, 384}});
    TNoteFind f = l.FindNoteOnAndOff(60, 100, 96);
    ASSERT_TRUE(f);
    EXPECT_EQ(f.Off.Tick, 192);
    EXPECT_EQ(l.FindNoteOnAndOff(60, -1, 0).Off.Tick, 96);

    // Around a tick: the note sounding there, whichever message of tick 96
    // the list holds first; at 96 itself the note starting there.
    struct Around {
        int tick, on, off;
    } around[] = {{50, 0, 96}, {96, 96, 192}, {150, 96, 192}, {192, 96, 192}, {250, -1, -1}, {300, 288, 384}};
    for (auto a : around) {
        TNoteFind n = l.FindNoteAround(a.tick, 60);
        EXPECT_EQ(n ? n.On.Tick : -1, a.on) << a.tick;
        EXPECT_EQ(n ? n.Off.Tick : -1, a.off) << a.tick;
    }

    // The same on channel 2, as a MIDI file import keeps it.
    TMidiCounterColl ch;
    ch.AddMsg(0, 145, 60, 100);
    ch.AddMsg(96, 129, 60, 0);
    ch.AddMsg(96, 145, 60, 90);
    ch.AddMsg(192, 129, 60, 0);
    ASSERT_EQ(ch.Items(1)->Messages.Items(0)->Status, 145);
    for (int t : {96, 150}) {
        TNoteFind n = ch.FindNoteAround(t, 60);
        EXPECT_EQ(n ? n.On.Tick : -1, 96) << t;
        EXPECT_EQ(n ? n.Off.Tick : -1, 192) << t;
    }

    const TMidiMsg* second = l.FindNoteAt(96, 60).On.Msg;
    ASSERT_NE(second, nullptr);
    std::int32_t tick = 0, offTick = 0;
    EXPECT_EQ(l.FindMsgTick(second, tick, offTick), 1);
    EXPECT_EQ(tick, 96);
    EXPECT_EQ(offTick, 192);
}

TEST(RepeatedNotes, DeleteNoteAtTakesOnlyThatNote)
{
    struct Case {
        int tick;
        const char* left;
    } cases[] = {
        {96, "60:0-96 60:192-288 "},
        {0, "60:96-192 60:192-288 "},
        {192, "60:0-96 60:96-192 "},
        {150, "60:0-96 60:192-288 "}, // inside the second note: the note-on before it
    };
    for (const Case& c : cases) {
        TMidiCounterColl l = notes({{60, 0, 96}, {60, 96, 192}, {60, 192, 288}});
        l.DeleteNoteAt(c.tick, 60);
        EXPECT_EQ(noteText(l), c.left) << c.tick;
        EXPECT_EQ(pairingFault(l), "") << c.tick;
    }
}

TEST(RepeatedNotes, CopiesKeepEveryNoteOff)
{
    TMidiCounterColl l = notes({{60, 0, 96}, {60, 96, 192}, {60, 192, 288}, {60, 288, 384}, {64, 0, 384}});
    struct Case {
        int from, to;
        const char* copied;
    } cases[] = {
        {0, 384, "64:0-384 60:0-96 60:96-192 60:192-288 60:288-384 "},
        {96, 288, "64:0-191 60:0-96 60:96-192 "},
        {100, 193, "64:0-92 60:0-92 60:92-93 "}, // cut at the range end, the last keeps one tick
    };
    for (const Case& c : cases) {
        TMidiCounterColl copy;
        l.CopyNotesInRange(c.from, c.to, copy);
        EXPECT_EQ(noteText(copy), c.copied) << c.from;
        EXPECT_EQ(pairingFault(copy), "") << c.from;
    }
}

TEST(RepeatedNotes, CleanupTakesNoteOffsBeforeNoteOnsWithinATick)
{
    // As recording or an import adds them: the note-on at 192 is placed in
    // front of the note-off already there.
    TMidiCounterColl l;
    l.AddMsg(0, 144, 60, 100);
    l.AddMsg(192, 128, 60, 0);
    l.AddMsg(192, 144, 60, 90);
    l.AddMsg(384, 128, 60, 0);
    ASSERT_EQ(l.Items(1)->Messages.Items(0)->Status, 144); // the order that misled the clean-up
    l.CleanupChannelNotes(0, 0, 1000, Q);
    EXPECT_EQ(noteText(l), "60:0-192 60:192-384 ");
    EXPECT_EQ(pairingFault(l), "");

    // A copied range of repeated notes goes through the same clean-up.
    TMidiCounterColl src = notes({{62, 0, 96}, {62, 96, 192}, {62, 192, 288}});
    TMidiCounterColl pasted;
    src.CopyNotesInRange(0, 288, pasted);
    pasted.CleanupChannelNotes(0, 0, 288, Q);
    EXPECT_EQ(noteText(pasted), "62:0-96 62:96-192 62:192-288 ");
}

// A note struck and released within one tick (a drum pad recorded, a file
// with notes of no length) stays one short note at its tick.
TEST(RepeatedNotes, CleanupGivesANoteOfNoLengthAGap)
{
    struct Case {
        const char* what;
        int before; // end of an earlier note of the key at 0, or -1
        int nextTick; // tick of an entry of another key after 100, or -1
        const char* after;
    } cases[] = {
        {"alone", -1, -1, "60:100-103 "},
        {"after an earlier note of the key", 50, -1, "60:0-50 60:100-103 "},
        {"the next entry within the gap", -1, 101, "60:100-101 "},
        {"the next entry after the gap", -1, 110, "60:100-103 "},
    };
    for (const Case& c : cases) {
        for (bool offFirst : {false, true}) {
            TMidiCounterColl l;
            if (c.before >= 0) {
                l.AddMsg(0, 144, 60, 100);
                l.AddMsg(c.before, 128, 60, 0);
            }
            l.AddMsg(100, offFirst ? 144 : 128, 60, offFirst ? 100 : 0);
            l.AddMsg(100, offFirst ? 128 : 144, 60, offFirst ? 0 : 100);
            if (c.nextTick >= 0) {
                l.AddMsg(c.nextTick, 144, 64, 100);
                l.AddMsg(c.nextTick + 50, 128, 64, 0);
            }
            l.CleanupChannelNotes(0, 0, 1000, Q);
            std::string want = c.after;
            if (c.nextTick >= 0)
                want += "64:" + std::to_string(c.nextTick) + "-" + std::to_string(c.nextTick + 50) + " ";
            EXPECT_EQ(noteText(l), want) << c.what << (offFirst ? ", note-off listed first" : "");
            EXPECT_EQ(pairingFault(l), "") << c.what;
        }
    }
    // A stray note-off where a note of the key starts that ends later is
    // still a stray note-off: it gets its note-on at the start tick.
    TMidiCounterColl stray;
    stray.AddMsg(100, 128, 60, 0);
    stray.AddMsg(100, 144, 60, 100);
    stray.AddMsg(200, 128, 60, 0);
    stray.CleanupChannelNotes(0, 0, 1000, Q);
    EXPECT_EQ(noteText(stray), "60:0-100 60:100-200 ");
}

// Rebuilding recorded notes from their note-offs: a note-on already ending
// a note starts no second one.
TEST(RepeatedNotes, RebuildFromNoteOffsPairsEveryNoteOnce)
{
    struct Case {
        const char* what;
        std::vector<std::array<int, 3>> msgs; // tick, status, key
        const char* after;
    } cases[] = {
        {"repeated notes", {{0, 144, 60}, {96, 128, 60}, {96, 144, 60}, {192, 128, 60}}, "60:0-96 60:96-192 "},
        {"struck and released within one tick",
         {{0, 144, 60}, {50, 128, 60}, {100, 128, 60}, {100, 144, 60}, {200, 144, 60}, {300, 128, 60}},
         "60:0-50 60:100-101 60:200-300 "},
        {"the same, note-on listed first",
         {{0, 144, 60}, {50, 128, 60}, {100, 144, 60}, {100, 128, 60}, {200, 144, 60}, {300, 128, 60}},
         "60:0-50 60:100-101 60:200-300 "},
        {"two note-offs without note-ons", {{100, 128, 60}, {200, 128, 60}}, "60:0-100 60:100-200 "},
        {"a note-off after a whole note", {{0, 144, 60}, {50, 128, 60}, {80, 128, 60}}, "60:0-50 60:50-80 "},
    };
    for (const Case& c : cases) {
        TMidiCounterColl l;
        for (const auto& m : c.msgs)
            l.AddMsg(m[0], static_cast<std::uint8_t>(m[1]), static_cast<std::uint8_t>(m[2]), m[1] == 144 ? 100 : 0);
        l.RebuildNotePairs();
        EXPECT_EQ(noteText(l), c.after) << c.what;
        EXPECT_EQ(pairingFault(l), "") << c.what;
    }
}

TEST(RepeatedNotes, InsertNoteEventKeepsOlderNotesPaired)
{
    struct Case {
        const char* what;
        std::initializer_list<std::array<int, 3>> before;
        int a, b;
        const char* after;
    } cases[] = {
        {"older note ends at the new start", {{60, 0, 96}}, 96, 192, "60:0-95 60:96-192 "},
        {"one-tick note ending at the new start", {{60, 95, 96}}, 96, 192, "60:95-96 60:96-192 "},
        {"two-tick note ending a tick after the start", {{60, 95, 97}}, 96, 192, "60:95-96 60:96-192 "},
        {"one-tick note at the new start", {{60, 96, 97}}, 96, 192, "60:96-192 "},
        {"one-tick note at the new start, same range", {{60, 96, 97}}, 96, 97, ""},
        {"repeated notes, the middle one placed again", {{60, 0, 96}, {60, 96, 192}, {60, 192, 288}}, 96, 160,
         "60:0-96 60:96-160 60:192-288 "},
        {"repeated notes, the second one placed exactly again toggles it off", {{60, 0, 96}, {60, 96, 192}}, 96, 192,
         "60:0-96 "},
        {"a note a tick after the new start gives way", {{60, 96, 97}, {60, 97, 192}}, 96, 150, "60:96-150 "},
        {"a note a tick after the start of a held note gives way", {{60, 0, 97}, {60, 97, 192}}, 96, 150,
         "60:0-95 60:96-150 "},
    };
    for (const Case& c : cases) {
        TMidiCounterColl l = notes(c.before);
        l.InsertNoteEvent(c.a, c.b, 144, 60, 100, 0, 0, 0, false, nullptr, nullptr, Q);
        EXPECT_EQ(noteText(l), c.after) << c.what;
        EXPECT_EQ(pairingFault(l), "") << c.what;
    }
}

// The placed note comes back as its own note-on and note-off, also when an
// older note ends exactly where the new one starts.
TEST(RepeatedNotes, InsertNoteEventAnswersThePlacedNote)
{
    struct Case {
        std::initializer_list<std::array<int, 3>> before;
        int a, b;
    } cases[] = {
        {{{60, 95, 96}}, 96, 97},
        {{{60, 0, 96}}, 96, 97},
        {{{60, 0, 96}, {60, 96, 192}}, 96, 97},
        {{{60, 0, 96}, {60, 96, 192}}, 192, 193},
    };
    for (const Case& c : cases) {
        TMidiCounterColl l = notes(c.before);
        TMidiCounterColl::TPlacedNote p = l.InsertNoteEvent(c.a, c.b, 144, 60, 77, 5, 0, 0, false, nullptr, nullptr, Q);
        ASSERT_TRUE(p.On && p.Off) << c.a;
        EXPECT_EQ(p.On.Tick, c.a);
        EXPECT_EQ(p.On.Msg->Data1, 60);
        EXPECT_EQ(p.Off.Tick, c.b) << c.a;
        EXPECT_EQ(p.Off.Msg->Data2, 5);
        EXPECT_EQ(pairingFault(l), "") << c.a;
    }
}

// Planning a note drawn over repeated notes: a note ending where the drawn
// one starts, or starting where it ends, is a key struck again there and is
// neither removed nor joined to the drawn note.
TEST(RepeatedNotes, PutNoteKeepsNotesStruckAgainAtItsEnds)
{
    auto records = [](const TNoteMsgList& l) {
        std::string s;
        for (const auto& n : l)
            s += std::to_string(n->Key) + ":" + std::to_string(n->Start) + "+" + std::to_string(n->Second) + " ";
        return s;
    };
    struct Case {
        const char* what;
        std::initializer_list<std::array<int, 3>> before;
        int s, e;
        const char* removed;
        const char* added;
    } cases[] = {
        {"the first of three drawn again", {{60, 0, 96}, {60, 96, 192}, {60, 192, 288}}, 0, 96, "60:0+96 ", "60:0+96 "},
        {"the middle one drawn again", {{60, 0, 96}, {60, 96, 192}, {60, 192, 288}}, 96, 192, "60:96+96 ",
         "60:96+96 "},
        {"the middle one shortened", {{60, 0, 96}, {60, 96, 192}, {60, 192, 288}}, 96, 150, "60:96+96 ",
         "60:96+54 "},
        {"the end of the first one", {{60, 0, 96}, {60, 96, 192}, {60, 192, 288}}, 50, 96, "60:0+96 ",
         "60:0+47 60:50+46 "},
        {"the end of the middle one", {{60, 0, 96}, {60, 96, 192}, {60, 192, 288}}, 100, 192, "60:96+96 ",
         "60:96+1 60:100+92 "},
        {"across two of them", {{60, 0, 96}, {60, 96, 192}, {60, 192, 288}}, 50, 150, "60:0+96 60:96+96 ",
         "60:50+142 "},
        {"struck again where a note ends", {{60, 0, 96}}, 96, 150, "", "60:96+54 "},
        {"ending where a note starts", {{60, 96, 192}}, 0, 96, "", "60:0+96 "},
        {"a tick after the start of a note", {{60, 96, 192}}, 97, 150, "60:96+96 ", "60:96+1 60:97+53 "},
        {"over a one-tick note and the note after it", {{60, 96, 97}, {60, 97, 100}}, 96, 150, "60:96+1 60:97+3 ",
         "60:96+54 "},
    };
    for (const Case& c : cases) {
        TMidiCounterColl l = notes(c.before);
        std::unique_ptr<TNoteMsgList> removed, added;
        l.PutNote(c.s, c.e, 60, 70, 5, nullptr, Q, removed, added);
        EXPECT_EQ(records(*removed), c.removed) << c.what;
        EXPECT_EQ(records(*added), c.added) << c.what;
        // Carrying the plan out keeps every note paired.
        for (const auto& n : *removed)
            l.DeleteNoteAt(n->Start, n->Key);
        for (const auto& n : *added) {
            l.AddMsg(n->Start, 144, n->Key, n->Velocity);
            l.AddMsg(n->Start + n->Second, 128, n->Key, n->Release);
        }
        EXPECT_EQ(pairingFault(l), "") << c.what;
    }
}

// Step entry over repeated notes: a key that sounds is busy whichever
// message of a tick the list holds first, and a note entered before a later
// note of the key ends where that one starts.
TEST(RepeatedNotes, StepEntryKeepsNotesApart)
{
    struct Case {
        const char* what;
        std::initializer_list<std::array<int, 3>> before;
        int tick, length;
        bool placed;
        const char* after;
    } cases[] = {
        {"inside the first of two", {{60, 0, 96}, {60, 96, 192}}, 50, 20, false, "60:0-96 60:96-192 "},
        {"the first of two entered again", {{60, 0, 96}, {60, 96, 192}}, 0, 96, false, "60:0-96 60:96-192 "},
        {"struck again where a note ends", {{60, 0, 96}}, 96, 96, true, "60:0-96 60:96-192 "},
        {"longer than the rest before the next note", {{60, 96, 192}}, 0, 192, true, "60:0-96 60:96-192 "},
        {"up to the next note", {{60, 96, 192}}, 0, 96, true, "60:0-96 60:96-192 "},
    };
    for (const Case& c : cases) {
        TMidiCounterColl l = notes(c.before);
        TMidiCounterColl::TStepNote r = l.PutNoteWithVoice(c.tick, 60, c.length, 80, 0, 0, 0);
        EXPECT_EQ(r.Placed, c.placed) << c.what;
        EXPECT_EQ(noteText(l), c.after) << c.what;
        l.DeleteEmptyTicks();
        EXPECT_EQ(pairingFault(l), "") << c.what;
        if (r.Placed) {
            EXPECT_EQ(r.OnEntry->Messages[r.OnIndex]->Status, 144) << c.what;
            EXPECT_EQ(r.OffEntry->Messages[r.OffIndex]->Status, 128) << c.what;
        }
    }
}

TEST(RepeatedNotes, ListRepeatedIntoItself)
{
    TMidiCounterColl l = notes({{60, 0, 96}, {60, 96, 192}, {64, 0, 192}});
    // Enough entries that inserting reallocates the slots being read.
    for (int i = 0; i < 40; ++i)
        l.AddMsg(200 + i, 176, 7, static_cast<std::uint8_t>(i));
    const std::string one = noteText(l);
    l.InsertRepeated(384, 384, l, 3);
    EXPECT_EQ(noteText(l), one + "64:384-576 60:384-480 60:480-576 64:768-960 60:768-864 60:864-960 "
                                 "64:1152-1344 60:1152-1248 60:1248-1344 ");
    EXPECT_EQ(l.Count(), 4 * 43);
    EXPECT_EQ(pairingFault(l), "");
}

// Both stored forms give back every tick's messages in their order: a key
// struck again where its previous note ended keeps its note-off before the new
// note-on (and a tick that holds them the other way round keeps that), so a
// file read and written again is unchanged.
TEST(RepeatedNotes, StoredFormsKeepTheOrderWithinATick)
{
    TAttributeList voice;
    voice.SetVoice(1, 2, false);
    TMidiCounterColl l;
    auto tick = [&](std::int32_t t, std::initializer_list<TMidiMsg> msgs) {
        auto e = std::make_unique<TMidiCounter>(t);
        for (const TMidiMsg& m : msgs)
            e->Messages.Add(m);
        l.Add(std::move(e));
    };
    tick(0, {TMidiMsg(144, 64, 90), TMidiMsg(144, 62, 90), TMidiMsg(144, 60, 100)});
    tick(96, {TMidiMsg(128, 60, 0), TMidiMsg(144, 60, 100, 3, &voice)}); // struck again
    tick(192, {TMidiMsg(128, 64, 0), TMidiMsg(144, 64, 80), TMidiMsg(128, 60, 0), TMidiMsg(144, 60, 70)});
    tick(288, {TMidiMsg(144, 62, 0), TMidiMsg(144, 62, 90), TMidiMsg(176, 7, 100)}); // velocity-0 note-off first
    tick(384, {TMidiMsg(144, 62, 90), TMidiMsg(128, 62, 0)}); // the other way round stays so too
    tick(480, {TMidiMsg(128, 64, 0), TMidiMsg(128, 62, 0), TMidiMsg(128, 60, 0)});
    const std::string events = dumpEvents(l);
    const std::string paired = noteText(l);
    ASSERT_EQ(pairingFault(l), "");

    TTextLines text;
    l.WriteToText(text, "");
    TTextLines block = {"<NoteList>"};
    block.insert(block.end(), text.begin(), text.end());
    block.push_back("</NoteList>");
    TMidiCounterColl once;
    int i = 0;
    once.ReadFromText(block, i, "</NoteList>");
    EXPECT_EQ(dumpEvents(once), events);
    EXPECT_EQ(noteText(once), paired);
    EXPECT_EQ(once.FindNoteOnAndOff(60, 100, 96).Off.Tick, 192);
    TTextLines again;
    once.WriteToText(again, "");
    EXPECT_EQ(again, text);
    TMidiCounterColl twice;
    block = {"<NoteList>"};
    block.insert(block.end(), again.begin(), again.end());
    block.push_back("</NoteList>");
    i = 0;
    twice.ReadFromText(block, i, "</NoteList>");
    TTextLines third;
    twice.WriteToText(third, "");
    EXPECT_EQ(third, text);

    auto bytes = writeBytes([&](TWriter& w) { l.WriteToWriter(w); });
    TestReader r(bytes);
    TMidiCounterColl back;
    back.ReadFromReader(r.reader);
    EXPECT_EQ(dumpEvents(back), events);
    EXPECT_EQ(writeBytes([&](TWriter& w) { back.WriteToWriter(w); }), bytes);
}

// Random edits of a few keys with many repeated notes; every step must leave
// each note-on with exactly one note-off after it and the list in tick order.
TEST(RepeatedNotes, RandomEditsKeepNotesPaired)
{
    std::mt19937 rng(20240611);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int keys[] = {60, 62, 64};
    const int lengths[] = {1, 2, 3, 4, 24, 48, 96, 192};
    TMidiCounterColl l;
    // A tick where a note of the key ends or starts, so the next note is
    // struck again exactly there; otherwise any tick.
    auto tickFor = [&](int key) -> std::int32_t {
        if (pick(0, 2) > 0 && !l.Empty()) {
            const TMidiCounter* e = l.Items(pick(0, l.Count() - 1));
            for (const TMidiMsg& m : e->Messages)
                if (m.Data1 == key && e->Tick > 0)
                    return e->Tick + pick(-1, 1);
        }
        return pick(0, 64) * 24 + (pick(0, 3) == 0 ? pick(1, 23) : 0) + 1;
    };
    int steps = 0;
    for (int step = 0; step < 20000; ++step) {
        const int key = keys[pick(0, 2)];
        const int op = pick(0, 9);
        std::int32_t focus = 0;
        std::string what;
        if (op == 4) {
            const std::int32_t t = std::max(0, tickFor(key));
            const std::int32_t length = lengths[pick(0, 7)];
            focus = t;
            what = "step entry " + std::to_string(key) + " " + std::to_string(t) + "+" + std::to_string(length);
            l.PutNoteWithVoice(t, key, length, static_cast<std::uint8_t>(pick(1, 127)), 0, 0, 0);
            l.DeleteEmptyTicks(); // a busy key leaves the entry of the tick
        } else if (op == 5) {
            // A drawn note: the plan carried out as an editor does.
            const std::int32_t s = std::max(0, tickFor(key));
            const std::int32_t e = s + lengths[pick(0, 7)];
            focus = s;
            what = "draw " + std::to_string(key) + " " + std::to_string(s) + "-" + std::to_string(e);
            std::unique_ptr<TNoteMsgList> removed, added;
            l.PutNote(s, e, key, 90, 0, nullptr, Q, removed, added);
            for (const auto& n : *removed)
                l.DeleteNoteAt(n->Start, n->Key);
            for (const auto& n : *added)
                l.InsertNoteEvent(n->Start, n->Start + n->Second, 144, n->Key, n->Velocity, n->Release, 0, 0, false,
                                  nullptr, nullptr, Q);
        } else if (op <= 3) {
            const std::int32_t a = std::max(1, tickFor(key));
            const std::int32_t b = a + lengths[pick(0, 7)];
            focus = a;
            what = "insert " + std::to_string(key) + " " + std::to_string(a) + "-" + std::to_string(b);
            l.InsertNoteEvent(a, b, 144, key, static_cast<std::uint8_t>(pick(1, 127)), 0, 0, 0, pick(0, 3) == 0,
                              nullptr, nullptr, Q);
        } else if (op <= 7) {
            const std::int32_t t = tickFor(key);
            focus = t;
            what = "delete " + std::to_string(key) + " at " + std::to_string(t);
            l.DeleteNoteAt(t, key);
        } else if (op == 8) {
            // Copy a range, paste it over the list and clean up as a paste does.
            const std::int32_t from = pick(0, 40) * 24;
            const std::int32_t to = from + pick(1, 16) * 24;
            const std::int32_t at = pick(0, 40) * 24;
            focus = at;
            what = "copy " + std::to_string(from) + "-" + std::to_string(to) + " to " + std::to_string(at);
            TMidiCounterColl clip;
            l.CopyNotesInRange(from, to, clip);
            ASSERT_EQ(pairingFault(clip), "") << "step " << step << ": " << what;
            l.InsertRepeated(at, to - from, clip, pick(1, 2));
            l.CleanupChannelNotes(0, 0, 4000, Q);
        } else {
            what = "self repeat and clean-up";
            if (l.LastTick() < 2000)
                l.InsertRepeated(l.LastTick() + pick(0, 1), 0, l, 1);
            if (pick(0, 1) == 0) {
                // A note struck and released within one tick, as recorded.
                const std::int32_t t = std::max(0, tickFor(key));
                focus = t;
                what += " with a note of no length at " + std::to_string(t);
                const bool offFirst = pick(0, 1) == 0;
                l.AddMsg(t, offFirst ? 128 : 144, static_cast<std::uint8_t>(key), offFirst ? 0 : 100);
                l.AddMsg(t, offFirst ? 144 : 128, static_cast<std::uint8_t>(key), offFirst ? 100 : 0);
            }
            if (pick(0, 2) == 0) {
                what += ", rebuilt from note-offs";
                l.RebuildNotePairs();
            } else
                l.CleanupChannelNotes(0, 0, 4000, Q);
        }
        ASSERT_EQ(pairingFault(l), "") << "step " << step << ": " << what << " (the run is seeded: step "
                                       << "through it to see the list before)\nafter: "
                                       << keyText(l, key, focus - 8, focus + 8);
        if (step % 250 == 0) {
            // The text form gives the list back message for message.
            TTextLines text = {"<NoteList>"};
            l.WriteToText(text, "");
            text.push_back("</NoteList>");
            TMidiCounterColl back;
            int at = 0;
            back.ReadFromText(text, at, "</NoteList>");
            ASSERT_EQ(dumpEvents(back), dumpEvents(l)) << "step " << step;
        }
        if (l.LastTick() > 2000) {
            l.ClearAndFree();
        }
        ++steps;
    }
    EXPECT_EQ(steps, 20000);
}

} // namespace test_repeated_notes
} // namespace
