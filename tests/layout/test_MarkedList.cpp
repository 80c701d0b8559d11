/*
 * Exercises the list of marked objects: notes, texts, symbols, MIDI events and free drawings. A
 * hit record describes an object, and a Mark call turns it into an entry, with notes, texts and
 * symbols sorted in by tick, and sets the flag on the object itself; unmarking removes the entry
 * and clears that flag again. From its entries the list derives a selection frame, hot spots and
 * the scale for resizing, and it can copy entries for the clipboard. Entries point at objects they
 * do not own, so the tests keep those at fixed addresses while a list uses them.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "Zor_Lib/zor_SVG.h"
#include "platform/plat_RecordingCanvas.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_MarkedList.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "layout/u_BarNotes.h"

namespace {
namespace test_MarkedList {

namespace {

// Only its address counts: it is the identity by which records and lookups name the same note
// list.
int noteListTag = 0;   // the note list the records name

// Notes of a staff with their note-on messages; kept at fixed addresses.
struct Staff {
    // A deque keeps references valid when it grows at the end; a vector could move the notes and
    // leave the marked entries and Msg pointers dangling.
    std::deque<TMidiMsg> msgs;
    std::deque<TNoteItem> notes;

    TNoteItem& add(std::uint8_t key, std::int32_t tick)
    {
        msgs.emplace_back(144, key, 90);
        notes.emplace_back(key, tick, tick, 0, 5, 0, 0, 0);
        notes.back().Msg = &msgs.back();
        return notes.back();
    }
};

// The record the hit test gives for a note: the note itself in its tied list.
TSymbolMsgInfos noteRecord(TNoteItem& n, int index, std::int32_t track = 1, std::int32_t voice = 0)
{
    TSymbolMsgInfos in;
    in.Tick = n.Tick;
    in.Note = &n;
    in.NoteList = &noteListTag;
    in.ItemIndex = index;
    in.Track = track;
    in.Voice = voice;
    in.Length = 48;
    // One element, the note itself. MarkNote takes this list over when it adds an entry, so a new
    // record is built for a note that is marked again.
    in.TiedNotes = std::make_unique<std::vector<TNoteItem*>>(1, &n);
    return in;
}

TSymbolMsgInfos textRecord(TCounter* target, std::int32_t tick, const std::string& text = "x")
{
    TSymbolMsgInfos in;
    in.Tick = tick;
    in.Target = target;
    in.Text = text;
    return in;
}

// Returns the index of the new entry, or -1 when none was added, either because the text was
// marked already or because the toggle removed it.
int markText(TMarkedList& list, TStrCounter& t, std::uint8_t kind, bool toggle = false)
{
    TRecord_Canvas c;
    return list.MarkString(c, textRecord(&t, t.Tick, t.Text), 0, 1.0, toggle, 10, 0, "Arial", kind);
}

} // namespace

TEST(MarkedList, TheEditorsHitRecordStartsClearedAndCopiesWhole)
{
    TSymbolMsgInfos in;
    in.Verse = 3;
    in.Caption = "old";
    ClearHitRecord(in);
    EXPECT_EQ(in.Tick, -1);
    EXPECT_EQ(in.ItemIndex, -1);
    EXPECT_EQ(in.Track, -1);
    EXPECT_EQ(in.Staff, -1);
    EXPECT_EQ(in.PartIndex, -1);
    EXPECT_EQ(in.LineIndex, -1);
    EXPECT_EQ(in.ExtraHeight, 0);
    EXPECT_EQ(in.Target, nullptr);
    EXPECT_EQ(in.NoteList, nullptr);
    EXPECT_EQ(in.Verse, 0);
    EXPECT_TRUE(in.Caption.empty());
    // The values differ from the cleared state, so a field left out of the copy constructor or of
    // the assignment shows up.
    in.PrevTick = 11;
    in.OffVelocity = 64;
    in.PartIndex = 2;
    in.BarLeft = 300;
    in.PosX = 41;
    in.PosY = 42;
    in.LineIndex = 1;
    in.Caption = "Coda";
    const TSymbolMsgInfos copy(in);
    EXPECT_EQ(copy.PrevTick, 11);
    EXPECT_EQ(copy.OffVelocity, 64);
    EXPECT_EQ(copy.PartIndex, 2);
    EXPECT_EQ(copy.BarLeft, 300);
    EXPECT_EQ(copy.PosX, 41);
    EXPECT_EQ(copy.PosY, 42);
    EXPECT_EQ(copy.LineIndex, 1);
    EXPECT_EQ(copy.Caption, "Coda");
    TSymbolMsgInfos assigned;
    assigned = in;
    EXPECT_EQ(assigned.Caption, "Coda");
    EXPECT_EQ(assigned.PosY, 42);
}

TEST(MarkedList, NotesStandInTickOrderAndKeepTheirMarkingOrder)
{
    Staff s;
    TNoteItem& a = s.add(60, 20);
    TNoteItem& b = s.add(62, 10);
    TNoteItem& c = s.add(64, 10);
    TMarkedList list;
    TFreeDrawMainObject box(0, 0, 10, 10, "");
    list.ToggleFreeObject(0, false, &box);   // tick 0, stops no search
    // Marked in the order tick 20, 10, 10. The entries come out as b, c, a behind the drawing:
    // sorted by tick, and at tick 10 the later c goes behind b.
    for (auto [note, index] : {std::pair{&a, 0}, {&b, 1}, {&c, 2}}) {
        TSymbolMsgInfos in = noteRecord(*note, index);
        ASSERT_NE(list.MarkNote(in, false), nullptr);
        EXPECT_FALSE(in.TiedNotes);   // passed on to the entry
    }
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[0]->Kind, mk::FreeObject);
    EXPECT_EQ(static_cast<TMarkedNotenObj*>(list[1])->Infos.Note, &b);
    EXPECT_EQ(static_cast<TMarkedNotenObj*>(list[2])->Infos.Note, &c);
    EXPECT_EQ(static_cast<TMarkedNotenObj*>(list[3])->Infos.Note, &a);
    EXPECT_EQ(a.Marked, 1);
    EXPECT_EQ(FirstMarkedNote(list)->Infos.Note, &b);   // the first of equal ticks
    EXPECT_EQ(LastMarkedNote(list)->Infos.Note, &a);
    EXPECT_EQ(list.GetLastMarkedNote()->Infos.Note, &a);
    EXPECT_EQ(list.FindMarkedNoteOf(10, 64, &noteListTag)->Infos.Note, &c);
    // Tick and key fit, but the note list has to match too.
    EXPECT_EQ(list.FindMarkedNoteOf(10, 64, nullptr), nullptr);
}

TEST(MarkedList, ToggleRemovesTheNoteAndClearsItsFlag)
{
    Staff s;
    TNoteItem& n = s.add(60, 96);
    TNoteItem& tied = s.add(60, 192);
    TMarkedList list;
    TSymbolMsgInfos in = noteRecord(n, 3);
    // Marking works on the whole tied chain, so both notes get the flag and both lose it.
    in.TiedNotes->push_back(&tied);
    TMarkedNotenObj* e = list.MarkNote(in, false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(n.Marked, 1);
    EXPECT_EQ(tied.Marked, 1);
    // The anchor points at the entry; once the entry is removed it has to be null, or it would
    // dangle.
    list.Anchor.Entry = e;

    TSymbolMsgInfos again = noteRecord(n, 3);
    EXPECT_EQ(list.MarkNote(again, false), e);   // without toggle nothing changes
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.MarkNote(again, true), nullptr);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(n.Marked, 0);      // no longer drawn as marked
    EXPECT_EQ(tied.Marked, 0);
    EXPECT_EQ(list.Anchor.Entry, nullptr);

    TSymbolMsgInfos noList = noteRecord(n, 3);
    noList.NoteList = nullptr;
    EXPECT_EQ(list.MarkNote(noList, false), nullptr);
    EXPECT_TRUE(list.Empty());
}

TEST(MarkedList, TextsAndSymbolsToggleWithTheirFlags)
{
    TStrCounter chord(96, "Am", 0, 0, 0), lyric(48, "la", 0, 0, 0);
    TGraficCharCounter symbol(24, 0, 0, 40, 0, 0, 0);
    TMarkedList list;
    EXPECT_EQ(markText(list, chord, mk::Chord), 0);
    EXPECT_EQ(markText(list, lyric, mk::Lyric), 0);   // before the chord by tick
    EXPECT_EQ(list.MarkSymbol(textRecord(&symbol, 24), ssm_GlobalSymbol, 1.0, false, mk::GlobalSymbol), 0);
    EXPECT_TRUE(chord.Marked);
    EXPECT_TRUE(lyric.Marked);
    EXPECT_EQ(symbol.Selected, 1);
    EXPECT_TRUE(list[0]->FrameValid);
    EXPECT_EQ(list[0]->Kind, mk::GlobalSymbol);

    EXPECT_EQ(markText(list, chord, mk::Chord), -1);   // marked already, kept
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(markText(list, chord, mk::Chord, true), -1);
    EXPECT_FALSE(chord.Marked);
    EXPECT_EQ(list.MarkSymbol(textRecord(&symbol, 24), ssm_GlobalSymbol, 1.0, true, mk::GlobalSymbol), -1);
    EXPECT_EQ(symbol.Selected, 0);
    ASSERT_EQ(list.Count(), 1);
    list.UnmarkString(textRecord(&lyric, 48), mk::Lyric);
    EXPECT_FALSE(lyric.Marked);
    EXPECT_TRUE(list.Empty());

    // Unmarking finds the entry of the kind asked for, whichever call marked
    // it: a macro symbol marked as a symbol, a track symbol, and a text of
    // another kind that stays.
    TGraficCharCounter macro(10, 0, 0, 40, 0, 0, 0), track(20, 0, 0, 41, 0, 0, 0);
    ASSERT_EQ(list.MarkSymbol(textRecord(&macro, 10), ssm_MacroSymbol, 1.0, false, mk::MacroSymbol), 0);
    ASSERT_EQ(list.MarkSymbol(textRecord(&track, 20), ssm_TrackSymbol, 1.0, false, mk::TrackSymbol), 1);
    EXPECT_EQ(markText(list, chord, mk::Chord), 2);
    list.UnmarkString(textRecord(&chord, 96), mk::Lyric);   // not a lyric entry
    EXPECT_TRUE(chord.Marked);
    list.UnmarkSymbol(textRecord(&macro, 10), mk::MacroSymbol);
    EXPECT_EQ(macro.Selected, 0);
    // UnmarkString also works on an entry made by MarkSymbol and clears the symbol's Selected, so
    // it is the kind that finds the entry, not the call that made it.
    list.UnmarkString(textRecord(&track, 20), mk::TrackSymbol);
    EXPECT_EQ(track.Selected, 0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->Kind, mk::Chord);
}

TEST(MarkedList, CommonTypeVoicesTracksAndGroups)
{
    TMarkedList list;
    // 0 stands for no common kind: an empty list here, a mix of chord and notes further down.
    EXPECT_EQ(list.GetCommonType(), 0);
    EXPECT_EQ(FirstMarkedNote(list), nullptr);
    EXPECT_EQ(LastMarkedNote(list), nullptr);
    TStrCounter chord(0, "C", 0, 0, 0);
    markText(list, chord, mk::Chord);
    EXPECT_EQ(list.GetCommonType(), mk::Chord);
    EXPECT_EQ(FirstMarkedNote(list), nullptr);   // no note entries

    Staff s;
    // Track 2 has the voices 1, 101, 3 and 1, track 5 just voice 1; the repeats check that
    // distinct values are counted.
    const struct {
        std::int32_t tick, track, voice;
    } notes[] = {{0, 2, 1}, {10, 2, 101}, {20, 5, 1}, {30, 2, 3}, {40, 2, 1}};
    int i = 0;
    for (const auto& n : notes) {
        TSymbolMsgInfos in = noteRecord(s.add(60, n.tick), i++, n.track, n.voice);
        list.MarkNote(in, false);
    }
    EXPECT_EQ(list.GetCommonType(), 0);
    EXPECT_EQ(list.CountMarkedTracks(), 2);
    EXPECT_EQ(list.NextMarkedTrack(0), 2);
    EXPECT_EQ(list.NextMarkedTrack(2), 5);
    EXPECT_EQ(list.NextMarkedTrack(5), -1);
    EXPECT_EQ(list.CountMarkedVoices(2), 2);   // voice 101 is not counted
    EXPECT_EQ(list.NextMarkedVoice(2, 1), 3);
    EXPECT_EQ(list.NextMarkedVoice(2, 3), -1);

    // The chord sits at index 0, so these are the notes of ticks 0, 20 and 30. The result below
    // holds entries 3 and 1, and not the one of group 2.
    list[1]->Group = 7;
    list[3]->Group = 7;
    list[4]->Group = 2;
    const std::vector<TMarkedObjBase*> group = list.CollectGroup(mk::Note);
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0], list[3]);   // from the last to the first
    EXPECT_EQ(list.GetFirstGroup(), 0);   // the chord's group is -1
    EXPECT_TRUE(list.CollectGroup(mk::Lyric).empty());
}

TEST(MarkedList, UnmarkOtherTrackKeepsWhatBelongsToNoStaff)
{
    Staff s;
    TMarkedList list;
    auto note = [&](std::int32_t tick, std::int32_t track, std::int32_t staff) {
        TSymbolMsgInfos in = noteRecord(s.add(60, tick), tick, track);
        in.Staff = staff;
        list.MarkNote(in, false);
    };
    note(0, 1, 0);
    note(10, 1, 1);   // same track, other staff
    note(20, 2, 0);
    TStrCounter chord(30, "C", 0, 0, 0), trackText(40, "t", 0, 0, 0), otherText(50, "u", 0, 0, 0);
    TGraficCharCounter partSymbol(60, 0, 0, 40, 0, 0, 0), global(70, 0, 0, 40, 0, 0, 0);
    markText(list, chord, mk::Chord);
    {
        TRecord_Canvas c;
        TSymbolMsgInfos in = textRecord(&trackText, 40);
        in.Track = 1;
        list.MarkString(c, in, 0, 1.0, false, 10, 0, "Arial", mk::TrackText);
        TSymbolMsgInfos other = textRecord(&otherText, 50);
        other.Track = 3;
        list.MarkString(c, other, 0, 1.0, false, 10, 0, "Arial", mk::TrackText);
    }
    TSymbolMsgInfos ps = textRecord(&partSymbol, 60);
    ps.Track = 4;
    list.MarkSymbol(ps, ssm_PartSymbol, 1.0, false, mk::PartSymbol);
    list.MarkSymbol(textRecord(&global, 70), ssm_GlobalSymbol, 1.0, false, mk::GlobalSymbol);
    ASSERT_EQ(list.Count(), 8);

    // Track 1, staff 0 stays. Of the notes, tick 10 falls by its staff and tick 20 by its track;
    // text 50 and part symbol 60 fall by their tracks 3 and 4. The chord and the global symbol are
    // bound to no track and stay.
    list.UnmarkOtherTrack(1, 0);
    std::vector<std::int32_t> ticks;
    for (int i = 0; i < list.Count(); ++i)
        ticks.push_back(list[i]->Tick);
    EXPECT_EQ(ticks, (std::vector<std::int32_t>{0, 30, 40, 70}));
    EXPECT_FALSE(otherText.Marked);
    EXPECT_EQ(partSymbol.Selected, 0);
    EXPECT_EQ(s.notes[2].Marked, 0);

    list.UnmarkType(mk::TrackText);
    EXPECT_FALSE(trackText.Marked);
    list.UnmarkOtherTypes(mk::Chord);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(global.Selected, 0);
    EXPECT_EQ(s.notes[0].Marked, 0);
    list.UnmarkAt(5);   // beyond the list: nothing
    EXPECT_EQ(list.Count(), 1);
    list.UnmarkAll();
    EXPECT_FALSE(chord.Marked);
    EXPECT_TRUE(list.Empty());
}

TEST(MarkedList, LyricPairAndMidiLookups)
{
    TStrCounter a(0, "Hal-", 0, 0, 0), b(48, "lo", 0, 0, 0);
    TMarkedList list;
    {
        TRecord_Canvas c;
        for (TStrCounter* t : {&a, &b}) {
            TSymbolMsgInfos in = textRecord(t, t->Tick, t->Text);
            in.Verse = 2;
            list.MarkString(c, in, 0, 1.0, false, 10, 0, "Arial", mk::Lyric);
        }
    }
    // Holds for a list of two entries that are both lyrics of the verse asked for.
    EXPECT_TRUE(list.IsLyricPair(2));
    EXPECT_FALSE(list.IsLyricPair(1));
    TMidiMsg on(144, 60, 100), off(128, 60, 0), ctrl(176, 7, 100);
    // Built from tick, note-off, note-on and a second tick; the position lookups further down go
    // by that second tick, 192.
    list.Add(std::make_unique<TMarkedMidiObj>(96, &off, &on, 192));
    EXPECT_FALSE(list.IsLyricPair(2));   // a third entry of any kind

    // The on message comes first here, the reverse of the constructor, and tick and both messages
    // have to fit.
    EXPECT_EQ(FindMarkedMidiEvent(list, 96, &on, &off), list[2]);
    EXPECT_EQ(FindMarkedMidiEvent(list, 96, &on, &on), nullptr);
    EXPECT_EQ(FindMarkedMidiEvent(list, 95, &on, &off), nullptr);
    // A hit needs the same key, and 192 must lie from tick - before to tick + after, both ends
    // included. For tick 190, after 2 reaches 192 and after 1 only 191; for tick 194, before 2
    // reaches back to 192. In the last case the window fits but key 61 does not.
    struct Case {
        std::int32_t tick, key, after, before;
        bool hit;
    } cases[] = {{192, 60, 0, 0, true}, {190, 60, 2, 0, true}, {190, 60, 1, 0, false},
                 {194, 60, 0, 2, true}, {194, 60, 0, 1, false}, {192, 61, 5, 5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsMidiEventMarkedAt(list, c.tick, c.key, c.after, c.before), c.hit) << c.tick;

    auto ctrlEntry = std::make_unique<TMarkedMidiObj>(10, nullptr, &ctrl, 10);
    ctrlEntry->Kind = mk::Controller;
    TMarkedMidiObj* ce = static_cast<TMarkedMidiObj*>(list.Add(std::move(ctrlEntry)));
    // An entry is moved to a new message only if the content is equal: rebuilt has the same three
    // values as ctrl, other differs in the last one.
    TMidiMsg rebuilt(176, 7, 100), other(176, 7, 99);
    RelinkMarkedEvents(list, 10, &other);
    EXPECT_EQ(ce->Message, &ctrl);
    RelinkMarkedEvents(list, 10, &rebuilt);
    EXPECT_EQ(ce->Message, &rebuilt);
}

TEST(MarkedList, ClipboardCopies)
{
    Staff s;
    TNoteItem& n1 = s.add(60, 500);
    TNoteItem& n2 = s.add(67, 560);
    TNoteItem& n3 = s.add(72, 500);
    // Set on the first note's message, to be found again in the copy's Flags.
    s.msgs[0].SetFlags(0x21);
    TMarkedList list;
    for (auto [note, idx, voice] : {std::tuple{&n1, 0, 1}, {&n2, 1, 1}, {&n3, 2, 2}}) {
        TSymbolMsgInfos in = noteRecord(*note, idx, 3, voice);
        in.Channel = 9;
        in.NoteKey2 = 55;
        list.MarkNote(in, false);
    }
    // The part starts at 480, and copied starts are relative to it: 500 becomes 20 and 560 becomes
    // 80.
    TPart part("A", 480, 960, 0, 0, 1, 1);
    auto notes = list.CopyMarkedNotes(3, 1, part);
    ASSERT_TRUE(notes);
    ASSERT_EQ(notes->Count(), 2);
    const TNoteMsg& first = *(*notes)[0];
    EXPECT_EQ(first.Key, 60);
    EXPECT_EQ(first.Velocity, 90);
    EXPECT_EQ(first.Release, 9);   // the channel byte
    EXPECT_EQ(first.Start, 20);
    EXPECT_EQ(first.Second, 48);
    EXPECT_EQ(first.Flags, 0x21);
    EXPECT_EQ(first.Extra, 55);
    EXPECT_EQ((*notes)[1]->Start, 80);
    EXPECT_EQ(static_cast<TMarkedNotenObj*>(list[0])->Message, &s.msgs[0]);
    EXPECT_FALSE(list.CopyMarkedNotes(4, 1, part));

    // ExtractSuffixCode has to run before the lyrics are copied: the code behind the at sign is
    // what CopyMarkedLyrics(3) goes by to pick v3 and leave v2.
    TStrCounter c1(0, "Am", 0, 0, 0), k1(0, "la", 0, 0, 0), v2(0, "two@\x02", 0, 0, 0), v3(0, "three@\x03", 0, 0, 0);
    v2.ExtractSuffixCode();
    v3.ExtractSuffixCode();
    TMarkedList texts;
    EXPECT_FALSE(texts.CopyMarkedChords(false));
    markText(texts, c1, mk::Chord);
    markText(texts, k1, mk::Karaoke);
    markText(texts, v2, mk::Lyric);
    markText(texts, v3, mk::Lyric);
    auto chords = texts.CopyMarkedChords(false);
    ASSERT_TRUE(chords);
    ASSERT_EQ(chords->Count(), 1);
    EXPECT_EQ((*chords)[0]->Text, "Am");
    EXPECT_NE((*chords)[0], &c1);   // a copy
    auto karaoke = texts.CopyMarkedChords(true);
    ASSERT_TRUE(karaoke);
    EXPECT_EQ((*karaoke)[0]->Text, "la");
    auto lyrics = texts.CopyMarkedLyrics(3);
    ASSERT_TRUE(lyrics);
    ASSERT_EQ(lyrics->Count(), 1);
    // Unlike the chords, the copied lyric entry still refers to the original text.
    EXPECT_EQ((*lyrics)[0]->Infos.Target, &v3);
    EXPECT_FALSE(texts.CopyMarkedLyrics(-1));
    EXPECT_FALSE(texts.CopyMarkedLyrics(4));
}

TEST(MarkedList, HighlightsAndSlurPoints)
{
    Staff s;
    TNoteItem& n = s.add(60, 96);
    TMarkedList list;
    TSymbolMsgInfos in = noteRecord(n, 0);
    list.MarkNote(in, false);
    list.SetNoteHighlights();
    // The highlight is kept in the note's Spare2, apart from its Marked flag.
    EXPECT_EQ(n.Spare2, 1);
    list.ClearNoteHighlights();
    EXPECT_EQ(n.Spare2, 0);

    const plat::TPoint pts[4] = {{10, 20}, {30, 40}, {50, 60}, {70, 80}};
    // With both flags true the points go to the Bow2 set and the Bow set stays untouched. The
    // numbers 1, 2, 3 land in BowValue2, BowPitch and BowValue.
    list.SetNoteSlurPoints(&n, 96, true, true, pts, 1, 2, 3);
    auto* e = static_cast<TMarkedNotenObj*>(list[0]);
    EXPECT_EQ(e->Infos.Bow2Points[3], (plat::TPoint{70, 80}));
    EXPECT_EQ(e->Infos.BowPoints[0], (plat::TPoint{0, 0}));
    EXPECT_EQ(e->Infos.BowValue2, 1);
    EXPECT_EQ(e->Infos.BowPitch, 2);
    EXPECT_EQ(e->Infos.BowValue, 3);
    // Without a note pointer the entry is looked up by tick and key, and key 61 finds none.
    list.SetNoteSlurPoints(nullptr, 96, false, false, pts, 1, 61, 3);   // no note of key 61
    EXPECT_EQ(e->Infos.BowPoints[0], (plat::TPoint{0, 0}));
    const plat::TPoint first[4] = {{110, 120}, {130, 140}, {150, 160}, {170, 180}};
    list.SetNoteSlurPoints(nullptr, 96, false, false, first, 1, 60, 3);
    EXPECT_EQ(e->Infos.BowPoints[0], (plat::TPoint{110, 120}));

    // Without a frame the slur points are hot spots; the others go.
    TStrCounter chord(0, "C", 0, 0, 0);
    markText(list, chord, mk::Chord);
    // Size 6 means 3 to either side of a point: around (150, 160) that is 147 to 153 and 157 to
    // 163.
    EXPECT_EQ(list.HitTestHotSpot(152, 158, false, 6), ssm_BowHotSpot2);
    EXPECT_EQ(list.HitTestHotSpot(72, 83, false, 6), ssm_None);   // y < bottom
    // Around (70, 80) x = 73 still hits although y = 83 did not: the right edge belongs to the
    // square, the bottom edge does not.
    EXPECT_EQ(list.HitTestHotSpot(73, 82, false, 6), ssm_Bow2HotSpot3);
    EXPECT_EQ(list.Count(), 2);
    // True makes the hit entry the only one, so the chord is unmarked; with false above, the list
    // kept both.
    EXPECT_EQ(list.HitTestHotSpot(53, 61, true, 6), ssm_Bow2HotSpot2);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(chord.Marked);
    list.DetachNotes();
    EXPECT_EQ(e->Infos.Note, nullptr);
}

TEST(MarkedList, FrameOfASingleObject)
{
    TMarkedList list;
    TFreeDrawMainObject box(100, 200, 100, 50, "");
    list.ToggleFreeObject(3, false, &box);
    EXPECT_TRUE(list.FrameShown);
    EXPECT_EQ(list.FrameRect, (plat::TRect{100, 200, 200, 250}));
    EXPECT_EQ(list.HotSpotSet, 1u << hss::All);
    EXPECT_EQ(list[0]->Group, 3);
    TFreeDrawMainObject other(0, 0, 5, 5, "");
    // Two objects have no common frame; the set falls back to bit 0 alone.
    list.ToggleFreeObject(3, false, &other);
    EXPECT_FALSE(list.FrameShown);
    EXPECT_EQ(list.HotSpotSet, 1u);
    list.ToggleFreeObject(3, true, &other);
    EXPECT_TRUE(list.FrameShown);

    // A single text: its frame lies on the text, right and bottom included.
    TStrCounter lyric(0, "Hal-", 0, 0, 0);
    TMarkedList texts;
    markText(texts, lyric, mk::Lyric);
    auto* e = static_cast<TMarkedStringObj*>(texts[0]);
    // Overwritten by hand, so the result does not hang on measured text; the frame is then rebuilt
    // by UpdateSelectionFrame.
    e->MarkRect = {300, 400, 40, 20};
    texts.UpdateSelectionFrame();
    EXPECT_TRUE(texts.FrameShown);
    EXPECT_EQ(texts.FrameRect, (plat::TRect{300, 400, 340, 420}));
}

TEST(MarkedList, HotSpotsInOrderAndAllowedEdgeMiddles)
{
    TMarkedList list;
    TFreeDrawMainObject box(100, 200, 100, 50, "");   // L 100, T 200, R 200, B 250
    list.ToggleFreeObject(0, false, &box);
    // Handles of size 10 lie outside the frame, so the top-left one covers about 90 to 100 by 190
    // to 200, with (95, 195) as its middle. Codes 1 to 4 are the corners clockwise from top left,
    // 5 to 8 the middles left, top, right, bottom. (95, 200) is just below the corner square and
    // hits nothing.
    struct Case {
        int x, y, code;
    } all[] = {{95, 195, 1}, {205, 195, 2}, {205, 255, 3}, {95, 255, 4}, {95, 225, 5},
               {150, 195, 6}, {205, 225, 7}, {150, 255, 8}, {150, 225, 0}, {95, 200, 0}};
    for (const Case& c : all)
        EXPECT_EQ(list.HitTestHotSpot(c.x, c.y, false, 10), c.code) << c.x << "," << c.y;

    // A set bit allows a group of handles: with Corners alone, the left middle no longer answers.
    list.HotSpotSet = 1u << hss::Corners;
    EXPECT_EQ(list.HitTestHotSpot(205, 255, false, 10), 3);
    EXPECT_EQ(list.HitTestHotSpot(95, 225, false, 10), 0);

    // Only the allowed edge middles answer.
    const struct {
        int bit;
        std::vector<int> codes;   // of left, right, top, bottom middle
    } sets[] = {{hss::EdgeMiddles, {5, 7, 6, 8}}, {hss::TopBottom, {0, 0, 6, 8}}, {hss::LeftRight, {5, 7, 0, 0}},
                {hss::Left, {5, 0, 0, 0}},        {hss::Right, {0, 7, 0, 0}},     {hss::Top, {0, 0, 6, 0}},
                {hss::Bottom, {0, 0, 0, 8}}};
    // In the order of codes, left, right, top, bottom, since the loop pairs them by index.
    const std::pair<int, int> middles[] = {{95, 225}, {205, 225}, {150, 195}, {150, 255}};
    for (const auto& s : sets) {
        list.HotSpotSet = static_cast<std::uint16_t>(1u << s.bit);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(list.HitTestHotSpot(middles[i].first, middles[i].second, false, 10), s.codes[i])
                << "bit " << s.bit << " middle " << i;
        EXPECT_EQ(list.HitTestHotSpot(95, 195, false, 10), 0);   // no corner
    }
}

TEST(MarkedList, ResizeFactorsAndOrigins)
{
    TMarkedList list;
    TFreeDrawMainObject box(100, 200, 100, 50, "");
    list.ToggleFreeObject(0, false, &box);
    // A negative dx widens at the right side, a positive one at the left; dy works alike at bottom
    // and top. At the top left, 10 and 10 make 110 by 60, so 1.1 and 1.2. Corners use the smaller
    // factor for both axes, edge middles scale one axis only. The origin is a point that stays
    // put, for a corner the opposite one.
    struct Case {
        int dx, dy, hotSpot;
        double fx, fy;
        int ox, oy;
    } cases[] = {
        {-20, -20, 3, 1.2, 1.2, 100, 200},   // bottom-right: 1.2 and 1.4, the smaller for both
        {10, 10, 1, 1.1, 1.1, 200, 250},
        {-20, 10, 2, 1.2, 1.2, 100, 250},
        {10, -10, 4, 1.1, 1.1, 200, 200},
        {-20, 5, 5, 0.8, 1.0, 200, 200},
        {5, 10, 6, 1.0, 1.2, 100, 250},
        {-20, 5, 7, 1.2, 1.0, 100, 200},
        {5, -25, 8, 1.0, 1.5, 100, 200},
        {100, 0, 7, 1.0, 1.0, 100, 200},   // a factor of 0 becomes 1
    };
    for (const Case& c : cases) {
        TResizeScale s;
        list.ComputeResizeScale(c.dx, c.dy, c.hotSpot, s);
        EXPECT_DOUBLE_EQ(s.FactorX, c.fx) << c.hotSpot;
        EXPECT_DOUBLE_EQ(s.FactorY, c.fy) << c.hotSpot;
        EXPECT_EQ(s.OriginX, c.ox) << c.hotSpot;
        EXPECT_EQ(s.OriginY, c.oy) << c.hotSpot;
    }
    // 9 is no handle code, so the scale passed in must come back unchanged.
    TResizeScale kept{3.0, 4.0, 5, 6};
    list.ComputeResizeScale(10, 10, 9, kept);
    EXPECT_EQ(kept.FactorX, 3.0);
    EXPECT_EQ(kept.OriginY, 6);
}

TEST(MarkedList, SingleSymbolFrameHotSpotsByCode)
{
    // Horizontal goes into LayoutValue and vertical into the constructor. For 183 a negative
    // horizontal value picks top and 0 picks bottom, for 190 the sign picks left or right; 200
    // combines one handle from either value; 155 and 187 keep the right one even at -5.
    struct Case {
        std::uint8_t code;
        std::int32_t horizontal, vertical;
        std::uint16_t set;
    } cases[] = {
        {183, -5, 0, 1u << hss::Top},   {183, 0, 0, 1u << hss::Bottom},
        {190, 5, 0, 1u << hss::Right},  {190, -1, 0, 1u << hss::Left},
        {200, 5, -3, (1u << hss::Right) | (1u << hss::Top)},
        {200, -5, 3, (1u << hss::Left) | (1u << hss::Bottom)},
        {155, -5, 0, 1u << hss::Right}, {187, -5, 0, 1u << hss::Right},
    };
    for (const Case& c : cases) {
        TGraficCharCounter symbol(0, 0, 0, c.code, c.vertical, 0, 0);
        symbol.LayoutValue = c.horizontal;
        TMarkedList list;
        list.MarkSymbol(textRecord(&symbol, 0), ssm_PartSymbol, 1.0, false, mk::TrackSymbol);
        auto* e = static_cast<TMarkedSymbolObj*>(list[0]);
        // Fixed by hand so that the frame is known: 10 + 30 and 20 + 40 give the edges 40 and 60.
        e->MarkRect = {10, 20, 30, 40};
        e->Group = 2;
        list.UpdateSingleSymbolFrame();
        EXPECT_TRUE(list.FrameShown) << int(c.code);
        EXPECT_EQ(list.HotSpotSet, c.set) << int(c.code);
        EXPECT_EQ(list.FrameRect, (plat::TRect{10, 20, 40, 60}));
        EXPECT_EQ(list.FrameMarginX, 12);
        EXPECT_EQ(list.FrameMarginY, 4);
    }
    // A code 183 with a negative extent answers only at the top middle.
    TGraficCharCounter hairpin(0, 0, 0, 183, 0, 0, 0);
    hairpin.LayoutValue = -40;
    TMarkedList list;
    list.MarkSymbol(textRecord(&hairpin, 0), ssm_PartSymbol, 1.0, false, mk::PartSymbol);
    static_cast<TMarkedSymbolObj*>(list[0])->MarkRect = {100, 200, 100, 50};
    list.UpdateSingleSymbolFrame();
    // Handle size 10 on a frame of 100 to 200 by 200 to 250: the middle of the top answers, those
    // of bottom and right stay silent.
    EXPECT_EQ(list.HitTestHotSpot(150, 195, false, 10), ssm_GHotSpot_tm);
    EXPECT_EQ(list.HitTestHotSpot(150, 255, false, 10), ssm_None);
    EXPECT_EQ(list.HitTestHotSpot(205, 225, false, 10), ssm_None);

    TGraficCharCounter plain(0, 0, 0, 40, 0, 0, 0);   // a code without a frame
    TMarkedList other;
    other.MarkSymbol(textRecord(&plain, 0), ssm_PartSymbol, 1.0, false, mk::PartSymbol);
    other.UpdateSingleSymbolFrame();
    EXPECT_FALSE(other.FrameShown);
}

TEST(MarkedList, SelectionFrameDrawsItsHandlesInverting)
{
    TMarkedList list;
    TFreeDrawMainObject box(0, 0, 40, 40, "");
    list.ToggleFreeObject(0, false, &box);
    // The handles are drawn around ScreenFrame, not around FrameRect, which the box has set to 0,
    // 0, 40, 40.
    list.ScreenFrame = {10, 10, 40, 40};
    plat::RecordingCanvas c;
    list.FrameShown = false;
    list.DrawSelectionFrame(c);
    EXPECT_TRUE(c.Lines().empty());
    list.FrameShown = true;
    list.DrawSelectionFrame(c);
    // Eight squares outside the frame, inverting.
    ASSERT_EQ(c.Lines().size(), 8u);
    // A square of side 6 whose inner corner touches the frame's top left at 10, 10.
    EXPECT_NE(c.Lines()[0].find("Rectangle 4 4 10 10"), std::string::npos) << c.Lines()[0];
}

TEST(MarkedList, FreeDrawingsFoundAndSharedByKind)
{
    TFreeDrawTextObject t1(0, 0, 50, 20, "a"), t2(100, 0, 50, 20, "b");
    TFreeDrawPaintBoxObject box(200, 0, 50, 50, "");
    TFreeDrawMainObject plain(300, 0, 10, 10, "");   // kind 0
    TMarkedList list;
    EXPECT_EQ(list.GetCommonFreeObject(), nullptr);
    list.ToggleFreeObject(1, false, &t1);
    list.ToggleFreeObject(1, false, &t2);
    // When the drawings looked at are of one kind, the first entry stands for them.
    EXPECT_EQ(list.GetCommonFreeObject(), list[0]);
    EXPECT_TRUE(list.HasType(mk::FreeObject));
    EXPECT_FALSE(list.HasType(mk::Note));
    EXPECT_EQ(list.FindFreeObject(&t2), list[1]);
    EXPECT_EQ(list.FindFreeObject(&box), nullptr);
    // 125 lies in the second text, which spans 100 to 150; 75 is in the gap between 50 and 100.
    EXPECT_EQ(list.FindAt(125, 10), list[1]);
    EXPECT_EQ(list.FindAt(75, 10), nullptr);
    EXPECT_EQ(list.GetFirstGroup(), 1);
    EXPECT_EQ(list.GetSingleMarkedNote(), nullptr);

    // Texts followed by another kind still share their kind.
    TStrCounter chord(0, "C", 0, 0, 0);
    markText(list, chord, mk::Chord);
    EXPECT_EQ(list.GetCommonFreeObject(), list[0]);
    list.ToggleFreeObject(1, false, &box);   // appended after the chord: not looked at
    EXPECT_EQ(list.GetCommonFreeObject(), list[0]);

    TMarkedList mixed;
    mixed.ToggleFreeObject(0, false, &t1);
    // Text and paint box differ in kind, so there is no common object; a lone drawing of kind 0
    // gives none either.
    mixed.ToggleFreeObject(0, false, &box);
    EXPECT_EQ(mixed.GetCommonFreeObject(), nullptr);
    TMarkedList zero;
    zero.ToggleFreeObject(0, false, &plain);
    EXPECT_EQ(zero.GetCommonFreeObject(), nullptr);

    // The resized frames of every entry, drawn inverting.
    plat::RecordingCanvas c;
    mixed.DrawResizeFrames(c, 0, ssm_GHotSpot_lb, 1.0, -25, -50, 0);
    EXPECT_FALSE(c.Lines().empty());
}

} // namespace test_MarkedList
} // namespace
