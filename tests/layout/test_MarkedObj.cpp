/*
 * Checks the entries for selected score objects: which kind a selection mode maps to, where each
 * entry's frame lies, which points hit it and how notes tied together are treated as one. An entry
 * is built from a target or a filled TSymbolMsgInfos record, then DrawMark or UpdateBounds works
 * out its frame, and GetBounds and HitTest read the result. Entries keep raw pointers to targets,
 * messages and notes, so the tests declare those first and let them outlive the entry. Expected
 * frames are exact integers, so a change in rounding, scaling or the order of offsets shows up as
 * a failure.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Zor_Lib/zor_SVG.h"
#include "glyphmill/u_GraficLibrary.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_MarkedObj.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_MidiMsg.h"
#include "model/u_StrCounter.h"
#include "layout/u_BarNotes.h"
#include "layout/u_NoteFont.h"

namespace {
namespace test_MarkedObj {

namespace {

// Builds the record shared by the frame tests. The offset scales with the zoom but the screen
// position does not, so the anchor is (110, 180) at zoom 1, (105, 190) at 0.5 and (120, 160) at 2.
// The target is stored as a bare pointer and must outlive the record.
TSymbolMsgInfos placed(TCounter* target, const std::string& text)
{
    TSymbolMsgInfos in;
    in.Tick = 480;
    in.Target = target;
    in.Text = text;
    in.ScreenX = 100;
    in.ScreenY = 200;
    in.OffsetX = 10;
    in.OffsetY = -20;
    return in;
}

} // namespace

// Pins a few numeric codes, so an enumerator inserted ahead of them fails here. The table also
// shows that modes without a kind of their own, such as ssm_None and a hot spot, come out as 7,
// the same as a part symbol.
TEST(MarkedObj, SubSelectCodesAndTheirMarkedTypes)
{
    EXPECT_EQ(static_cast<int>(ssm_GHotSpot_rb), 4);
    EXPECT_EQ(static_cast<int>(ssm_Bow2HotSpot3), 16);
    EXPECT_EQ(static_cast<int>(ssm_Global), 17);
    EXPECT_EQ(static_cast<int>(ssm_BarHeader), 30);
    struct Case {
        TSubSelectMode mode;
        int kind;
    } cases[] = {{ssm_Chord, 4},       {ssm_Karaoke, 6},     {ssm_Lyric, 5},       {ssm_TrackSymbol, 8},
                 {ssm_MacroSymbol, 10}, {ssm_TrackText, 9},   {ssm_GlobalSymbol, 11}, {ssm_Noten, 3},
                 {ssm_PartSymbol, 7},  {ssm_FreePartText, 7}, {ssm_None, 7},       {ssm_GHotSpot_lt, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(MarkedTypeOfSubSelect(c.mode), c.kind) << static_cast<int>(c.mode);
}

TEST(MarkedObj, FreeObjectEntryHitsOneUnitOutside)
{
    TFreeDrawPaintBoxObject box(100, 200, 50, 40, "");
    TMarkedFreeGlobalObj e(&box);
    EXPECT_EQ(e.Kind, 1);
    EXPECT_EQ(e.Tick, 0);
    EXPECT_EQ(e.ListIndex, -1);
    EXPECT_EQ(e.Group, -1);
    EXPECT_FALSE(e.FrameValid);
    // The box spans x 100 to 150 and y 200 to 240. Each side is tried one unit outside, which
    // still hits, and two units outside, which misses: 151 hits and 152 does not.
    struct Case {
        int x, y;
        bool hit;
    } cases[] = {{99, 200, true},  {98, 200, false}, {151, 240, true}, {152, 240, false},
                 {120, 199, true}, {120, 198, false}, {120, 241, true}, {120, 242, false}};
    for (const Case& c : cases)
        EXPECT_EQ(e.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    plat::TRect r;
    ASSERT_TRUE(e.GetBounds(r));
    // The reported bounds are the plain box without the extra unit that HitTest allows.
    EXPECT_EQ(r, (plat::TRect{100, 200, 150, 240}));
    // An entry without an object has neither bounds nor a hit area, and r keeps no meaning after
    // the false result.
    TMarkedFreeGlobalObj none(nullptr);
    EXPECT_FALSE(none.GetBounds(r));
    EXPECT_FALSE(none.HitTest(0, 0));
}

TEST(MarkedObj, MidiEntries)
{
    TMidiMsg on(144, 60, 100);
    TMidiMsg off(128, 60, 0);
    // The off message comes before the on message in the argument list. Status and data bytes are
    // taken from the on message, so swapping the two would give status 128 instead of 144.
    TMarkedMidiObj e(96, &off, &on, 192);
    EXPECT_EQ(e.Kind, 2);
    EXPECT_EQ(e.Status, 144);
    EXPECT_EQ(e.Data1, 60);
    EXPECT_EQ(e.Data2, 100);
    EXPECT_EQ(e.OffMessage, &off);
    EXPECT_EQ(e.AbsTick, 192);
    EXPECT_EQ(e.Values[4], -1);
    plat::TRect r;
    // A MIDI entry has no place on the page, so callers must handle a false result before using
    // the rectangle.
    EXPECT_FALSE(e.GetBounds(r));
    EXPECT_FALSE(e.HitTest(0, 0));
    // Both messages may be null; the status then stays 0.
    TMarkedMidiObj bare(0, nullptr, nullptr, -1);
    EXPECT_EQ(bare.Status, 0);
}

TEST(MarkedObj, StringEntryHitsItsRightEdgeButNotItsBottom)
{
    TStrCounter lyric(480, "Hal-", 0, 0, 0);
    TMarkedStringObj e(mk::Lyric, placed(&lyric, "Hal-"));
    // Before any DrawMark the frame holds the default left 10, top 10, width 10 and height 10, and
    // the hit tests below run against that square.
    EXPECT_EQ(e.MarkRect, (TMarkRect{10, 10, 10, 10}));
    EXPECT_EQ(e.SavedMarkRect, (TMarkRect{10, 10, 10, 10}));
    EXPECT_EQ(e.Tick, 480);
    EXPECT_TRUE(e.HitTest(20, 15));    // right edge
    EXPECT_FALSE(e.HitTest(21, 15));
    EXPECT_TRUE(e.HitTest(10, 10));
    EXPECT_FALSE(e.HitTest(15, 20));   // bottom edge
    EXPECT_TRUE(e.HitTest(15, 19));
    plat::TRect r;
    ASSERT_TRUE(e.GetBounds(r));
    EXPECT_EQ(r, (plat::TRect{10, 10, 20, 20}));
    // With no target GetBounds fails even though the default frame is still stored, so MarkRect
    // alone does not tell whether an entry can be placed.
    TMarkedStringObj empty(mk::Lyric, TSymbolMsgInfos{});
    EXPECT_FALSE(empty.GetBounds(r));
    TRecord_Canvas c;
    empty.DrawMark(c, 0, true, 1.0);   // no target: not measured
    EXPECT_FALSE(empty.FrameValid);
    EXPECT_EQ(empty.MarkRect, (TMarkRect{10, 10, 10, 10}));
}

TEST(MarkedObj, DrawMarkPerKind)
{
    // The recording surface: 8 points at 96 ppi is an em of 11 pixels; a
    // character half of it, the cell 14 pixels.
    TStrCounter chord(480, "Am7@x", 0, 0, 0);
    {
        TRecord_Canvas c;
        TSymbolMsgInfos in = placed(&chord, "Am7@x");
        in.WithGrips = true;
        TMarkedStringObj e(mk::Chord, in);
        e.DrawMark(c, 0, true, 1.0);
        // "Am7" 17 wide; left 0 - round(17 x 0.18); the grip room
        // d = 80 - left widens and lengthens it; then to its place.
        EXPECT_EQ(e.MarkRect, (TMarkRect{107, 180, 83, 97}));
        // The saved frame is relative to the anchor and is taken before the grip room is added.
        // That lets a later call without measuring widen and place it afresh; saving the widened
        // frame would make it grow with each redraw.
        EXPECT_EQ(e.SavedMarkRect, (TMarkRect{-3, 0, 17, 14}));
        EXPECT_TRUE(e.FrameValid);
        // A frame wide enough for the diagram: at least round(80 x zoom) - left.
        TRecord_Canvas z;
        TMarkedStringObj half(mk::Chord, in);
        half.DrawMark(z, 0, true, 0.5);
        EXPECT_EQ(half.MarkRect.Width, 40 + 3);
        // Without measuring the saved frame is taken again.
        e.DrawMark(c, 0, false, 1.0);
        EXPECT_EQ(e.MarkRect, (TMarkRect{107, 180, 83, 97}));
    }
    {
        TRecord_Canvas c;
        TMarkedStringObj e(mk::Chord, placed(&chord, "Am7@x"));   // no grips shown
        e.DrawMark(c, 0, true, 1.0);
        // left -13 - 3; top up by trunc(1.4), height less trunc(4.2)
        EXPECT_EQ(e.MarkRect, (TMarkRect{94, 179, 17, 10}));
    }
    {
        TStrCounter lyric(480, "Hal-", 0, 0, 0);
        TRecord_Canvas c;
        TMarkedStringObj e(mk::Lyric, placed(&lyric, "Hal-"));
        e.DrawMark(c, 0, true, 1.0);
        // The 22 wide text is centred on the anchor: half of it, 11, goes to the left of x 110.
        EXPECT_EQ(e.MarkRect, (TMarkRect{-11 + 110, 180, 22, 14}));
        TMarkedStringObj k(mk::Karaoke, placed(&lyric, "Hal-"));
        // The extra height is added below the 14 pixel text cell, giving 20, while left, top and
        // width match the lyric.
        k.Infos.ExtraHeight = 6;
        k.DrawMark(c, 0, true, 1.0);
        EXPECT_EQ(k.MarkRect, (TMarkRect{99, 180, 22, 20}));
    }
    {
        const std::string t = EncodeFontText("Allegro", 1, 0, false, false, false, false, 12, "Arial");
        TStrCounter text(480, t, 0, 0, 0);
        TRecord_Canvas c;
        TMarkedStringObj e(mk::TrackText, placed(&text, t));
        e.DrawMark(c, 0, true, 0.2);
        // DrawSymbolText's box (-28, -16)..(56 wide, 20 down), moved by
        // (100 + trunc(2), 200 + trunc(-4)).
        EXPECT_EQ(e.MarkRect, (TMarkRect{-28 + 102, -16 + 196, 56, 36}));
        EXPECT_EQ(e.SavedMarkRect, (TMarkRect{-28, -16, 56, 36}));
    }
    {
        TStrCounter macro(480, "m", 0, 0, 0);
        // A macro's size comes from its attached object, not from its text. At zoom 0.5 the 40 by
        // 30 macro becomes 20 by 15 and stands on the anchor, hence the top of -15.
        macro.Macro = std::make_unique<TMacroObject>("m");
        macro.Macro->Width = 40;
        macro.Macro->Height = 30;
        TRecord_Canvas c;
        TMarkedStringObj e(mk::MacroSymbol, placed(&macro, "m"));
        e.DrawMark(c, 0, true, 0.5);
        EXPECT_EQ(e.MarkRect, (TMarkRect{0 + 105, -15 + 190, 20, 15}));
        TStrCounter plain(480, "no macro", 0, 0, 0);
        TMarkedStringObj empty(mk::MacroSymbol, placed(&plain, "no macro"));
        empty.DrawMark(c, 0, true, 0.5);
        EXPECT_EQ(empty.MarkRect, (TMarkRect{105, 190, 0, 0}));   // an empty frame at its anchor
    }
}

TEST(MarkedObj, SymbolEntryBoundsAndScaling)
{
    TGraficCharCounter symbol(480, 0, 0, 40, 0, 0, 0);   // a code with a stored box
    TSymbolMsgInfos in = placed(&symbol, "");
    // The extra height is not scaled: the box is 120 high at zoom 2 and the frame 125.
    in.ExtraHeight = 5;
    TMarkedSymbolObj e(in);
    EXPECT_EQ(e.Kind, mk::PartSymbol);
    e.UpdateBounds(2.0);
    // box (0, -72)..(60, 48) at zoom 2, moved by (100 + 20, 200 - 40)
    EXPECT_EQ(e.MarkRect, (TMarkRect{120, 88, 60, 125}));
    // As with text entries, the right edge at 120 + 60 = 180 still hits, while the bottom edge at
    // 88 + 125 = 213 does not.
    EXPECT_TRUE(e.HitTest(180, 100));
    EXPECT_FALSE(e.HitTest(180, 213));
    // With factors 2 and 0 the width doubles from 60 to 120, but the height stays 125; a zero here
    // does not collapse the frame.
    EXPECT_EQ(e.ScaleRect(2.0, 0, 120, 88), (plat::TRect{120, 88, 240, 213}));
    auto copy = TMarkedSymbolObj::CreateCopy(e);
    EXPECT_EQ(copy->MarkRect, e.MarkRect);
    // The copy points to the same symbol as the original; the symbol itself is not duplicated.
    EXPECT_EQ(copy->Infos.Target, &symbol);
    TMarkedSymbolObj none(TSymbolMsgInfos{});
    none.UpdateBounds(2.0);
    EXPECT_EQ(none.MarkRect, (TMarkRect{10, 10, 10, 10}));
}

// The list sits in a unique_ptr, so the record needs a copy that allocates a second vector. Two
// records sharing one vector would free it twice.
TEST(MarkedObj, RecordCopiesItsTiedNoteList)
{
    TSymbolMsgInfos a;
    a.TiedNotes = std::make_unique<std::vector<TNoteItem*>>(2, nullptr);
    a.BowPoints[2] = {3, 4};
    TSymbolMsgInfos b = a;
    ASSERT_TRUE(b.TiedNotes);
    EXPECT_NE(b.TiedNotes.get(), a.TiedNotes.get());
    EXPECT_EQ(b.TiedNotes->size(), 2u);
    EXPECT_EQ(b.BowPoints[2], (plat::TPoint{3, 4}));
    EXPECT_EQ(b.Further[3], -1);
}

namespace {

// Makes a note that already counts as marked, so that clearing the mark can be observed.
TNoteItem note(std::uint8_t key, std::int32_t tick, std::uint8_t code)
{
    TNoteItem n(key, tick, tick, 0, code, 0, 0, 0);
    n.Marked = 1;
    return n;
}

} // namespace

TEST(MarkedObj, NoteEntryTakesTheTiedNotes)
{
    TMidiMsg on(144, 64, 90);
    TNoteItem first = note(64, 0, 8);
    first.Msg = &on;
    TNoteItem second = note(64, 384, 8);   // the same key struck on over the bar line
    TNoteItem third = note(64, 768, 10);
    TSymbolMsgInfos in;
    in.Tick = 0;
    in.Info = 42;
    in.Note = &first;
    in.Text = "kept";
    in.BowPoints[1] = {5, 6};
    in.BowTick = 7;
    // The vector is owned by the record, but the notes in it are not; they live on the stack here.
    in.TiedNotes = std::make_unique<std::vector<TNoteItem*>>(std::vector<TNoteItem*>{&second, &third});
    TMarkedNotenObj e(in);
    EXPECT_EQ(e.Kind, mk::Note);
    EXPECT_EQ(e.Key, 64);
    EXPECT_EQ(e.NoteValue1, 100);
    EXPECT_EQ(e.Info, 42);
    EXPECT_FALSE(in.TiedNotes);            // ownership passed
    EXPECT_EQ(in.Text, "kept");            // the rest of the record stays
    ASSERT_TRUE(e.TiedNotes);
    EXPECT_EQ(e.TiedNotes->size(), 2u);
    // The list moves up to the entry itself, and its inner record is left without one, so there is
    // a single owner. The bow data in that inner record is reset too.
    EXPECT_FALSE(e.Infos.TiedNotes);
    EXPECT_EQ(e.Infos.BowPoints[1], (plat::TPoint{0, 0}));
    EXPECT_EQ(e.Infos.BowTick, -1);
    EXPECT_EQ(e.Infos.Further[0], -1);
    plat::TRect r;
    EXPECT_FALSE(e.GetBounds(r));   // no message stored yet
    e.Message = &on;
    e.Bounds = {1, 2, 3, 4};
    ASSERT_TRUE(e.GetBounds(r));
    EXPECT_EQ(r, (plat::TRect{1, 2, 3, 4}));
    // The point lies inside the bounds just set, yet a note entry does not report a hit.
    EXPECT_FALSE(e.HitTest(2, 3));

    TSymbolMsgInfos bare;
    TMarkedNotenObj noMessage(bare);
    EXPECT_EQ(noMessage.Key, 0);
}

TEST(MarkedObj, IsSameNoteThroughTiedNotes)
{
    TNoteItem first = note(64, 0, 8), second = note(64, 384, 8), other = note(67, 384, 8);
    // Only the address of this int matters: it stands for the identity of a note list.
    int list = 0;
    TSymbolMsgInfos in;
    in.Note = &first;
    in.NoteList = &list;
    in.ItemIndex = 3;
    in.NoteKey2 = 0;
    in.TiedNotes = std::make_unique<std::vector<TNoteItem*>>(std::vector<TNoteItem*>{&second});
    TMarkedNotenObj e(in);

    TSymbolMsgInfos probe;
    probe.NoteList = &list;
    probe.ItemIndex = 3;
    // A separate object with the same key, tick and code must match, so notes are compared by
    // content and not by address.
    TNoteItem same = note(64, 0, 8);
    probe.Note = &same;
    EXPECT_TRUE(IsSameNote(e, probe));
    probe.NoteKey2 = 5;                     // the entry's own note: the second key decides
    EXPECT_FALSE(IsSameNote(e, probe));
    TNoteItem tied = note(64, 384, 8);      // a note tied to it
    probe.Note = &tied;
    // The second key still differs here, 5 against 0, but it is not considered once the match
    // comes from a tied note.
    EXPECT_TRUE(IsSameNote(e, probe));
    probe.ItemIndex = 4;                    // another place in the list
    EXPECT_FALSE(IsSameNote(e, probe));
    probe.ItemIndex = 3;
    probe.Note = &other;
    EXPECT_FALSE(IsSameNote(e, probe));
    TNoteItem shorter = note(64, 384, 10);  // another note value
    probe.Note = &shorter;
    EXPECT_FALSE(IsSameNote(e, probe));
    probe.Note = nullptr;
    EXPECT_FALSE(IsSameNote(e, probe));
}

TEST(MarkedObj, UnmarkingANoteClearsItsTiedNotes)
{
    TNoteItem first = note(60, 0, 8), second = note(60, 384, 8), third = note(60, 768, 8), apart = note(62, 0, 8);
    TSymbolMsgInfos in;
    in.Note = &first;
    in.TiedNotes = std::make_unique<std::vector<TNoteItem*>>(std::vector<TNoteItem*>{&second, &third});
    TMarkedNotenObj e(in);
    // The mark is cleared on the entry's own note and on the notes in its tied list; a marked note
    // outside that chain keeps its 1.
    ClearNoteMark(e);
    EXPECT_EQ(first.Marked, 0);
    EXPECT_EQ(second.Marked, 0);
    EXPECT_EQ(third.Marked, 0);
    EXPECT_EQ(apart.Marked, 1);
}

TEST(MarkedObj, TextDeltasForTheScore)
{
    // A chord moved for score 5 and, for every other score, by the
    // all-scores attribute; nothing written without a position attribute.
    TStrCounter chord(480, "G7", 0, 0, 0);
    // The value 99 cannot come from a result here, so finding it afterwards shows that a false
    // return left the output alone.
    std::int32_t dx = 99, dy = 99;
    EXPECT_FALSE(ScaledTextDeltas(&chord, 5, 1.0, dx, dy));
    EXPECT_FALSE(ScaledTextDeltas(nullptr, 5, 1.0, dx, dy));
    EXPECT_EQ(dx, 99);
    chord.Attributes = std::make_unique<TAttributeList>();
    // Score number 0 makes this the entry for all scores. Score 5 has its own entry and uses that
    // instead of adding the two: it gets 30, not 38.
    chord.Attributes->Add(std::make_unique<TMainAttribut>(attr::Position, 0, 8, 4));
    chord.Attributes->Add(std::make_unique<TMainAttribut>(attr::Position, 5, 30, -13));
    struct Case {
        std::int32_t part;
        double zoom;
        std::int32_t dx, dy;
    };
    // At half size -6.5 rounds to the even -6.
    for (const Case& k : {Case{5, 1.0, 30, -13}, Case{5, 0.5, 15, -6}, Case{3, 2.0, 16, 8}}) {
        ASSERT_TRUE(ScaledTextDeltas(&chord, k.part, k.zoom, dx, dy)) << k.part;
        EXPECT_EQ(dx, k.dx) << k.part << ' ' << k.zoom;
        EXPECT_EQ(dy, k.dy) << k.part << ' ' << k.zoom;
    }
    // The chord's frame moves by them for its score.
    TRecord_Canvas c;
    TSymbolMsgInfos in = placed(&chord, "G7");
    TMarkedStringObj plain(mk::Chord, in), moved(mk::Chord, in);
    plain.DrawMark(c, 3, true, 1.0);
    moved.DrawMark(c, 5, true, 1.0);
    // Both frames are shifted, score 3 by (8, 4) and score 5 by (30, -13), so they differ by 22
    // across and -17 down.
    EXPECT_EQ(moved.SavedMarkRect.Left, plain.SavedMarkRect.Left + 30 - 8);
    EXPECT_EQ(moved.SavedMarkRect.Top, plain.SavedMarkRect.Top - 13 - 4);
}

} // namespace test_MarkedObj
} // namespace
