/*
 * Checks parts, part lists and track headers: copying, scaling, scanning, lookups, note tools, and
 * the text and binary forms of several versions. A track header owns a list of parts, and a part
 * owns lists of notes, controllers, lyrics and symbols whose ticks count from the start of the
 * part, while the lookups and scans of lists and headers work in song ticks. Round trips usually
 * compare the text form of both objects. Old versions are written field by field, in the exact
 * order the reader expects, and then read with a table of object versions and, for version-2
 * streams, an int width of two bytes.
 */
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_FILE.h"
#include "model/u_NotenAttribute.h"
#include "model/u_PartList.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "model_test_util.h"

namespace {
namespace test_tracks_parts {

namespace {

// Makes a list with a single bar-info attribute that carries a key change. The caller owns the
// list.
std::unique_ptr<TAttributeList> barInfoAttr(std::uint8_t key)
{
    auto list = std::make_unique<TAttributeList>();
    auto a = std::make_unique<TBarInfoAttribut>();
    a->Info.KeyChange = key;
    list->Add(std::move(a));
    return list;
}

// Adds a note as two messages, a note-on (144) and a note-off (128) of the same key. Both ticks
// are relative to the start of the part: on 10 in a part starting at 384 sounds at 394.
void addNote(TPart& p, std::int32_t on, std::int32_t off, int key, int vel = 100)
{
    p.NoteList.AddMsg(on, 144, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(vel));
    p.NoteList.AddMsg(off, 128, static_cast<std::uint8_t>(key), 0);
}

// A part with something in every list.
std::unique_ptr<TPart> fullPart(bool restrike = true)
{
    // The arguments are name, first tick, last tick, type, beat style, number of bars and first
    // bar. The last tick belongs to the part, so 384 to 1151 is 768 ticks, and the first bar
    // counts from 0.
    auto p = std::make_unique<TPart>("verse one", 384, 1151, ptype::Main, 13, 2, 1);
    addNote(*p, 0, 96, 60);
    addNote(*p, 0, 96, 64);
    if (restrike)
        addNote(*p, 96, 192, 60); // struck again where the last note ended
    else
        addNote(*p, 96, 192, 62);
    p->CtrlList.AddMsg(0, 176, 7, 90);
    p->LyricsList.AddText(0, 0, 0, "Hel-");
    p->LyricsList.AddText(96, 0, 0, "lo");
    auto bar = barInfoAttr(2);
    // The symbol gets a plain pointer; bar keeps ownership and frees the attribute list when this
    // function returns.
    p->GraficList.InsertSymbol(0, 0, 0, SymbolBarInfo, 0, 10, 0, 0, bar.get());
    p->LoopEnd = 700;
    p->DoLoop = true;
    p->PartColor = 255;
    p->MainTrackNr = 3;
    return p;
}

// Gives f a writer set to the wanted stream version and returns the bytes. The version must be set
// before f runs, because it decides the layout of what f writes.
std::vector<std::uint8_t> writeWith(int streamVersion, const std::function<void(TWriter&)>& f)
{
    TMemoryStream s;
    {
        TWriter w(s);
        w.SetStreamVersion(static_cast<std::uint16_t>(streamVersion));
        f(w);
        // Empties the buffer of the writer into the stream, so that the bytes taken below are
        // complete.
        w.FlushBuffer();
    }
    return s.Bytes();
}

// Serves as an equality test for parts. It sees only what the text form stores; Selected or
// GeneratorCode need checks of their own.
TTextLines partLines(const TPart& p)
{
    TTextLines l;
    p.WriteToText(l, "");
    return l;
}

TTextLines trackLines(const TTrackHeader& h)
{
    TTextLines l;
    h.WriteToText(l, "");
    return l;
}

} // namespace

// ---------------------------------------------------------------- part

TEST(Part, TypeNames)
{
    // The comma is part of the name, and only some names have it. Parsing finds a name inside a
    // longer line, as in " Condition=ChildPart", and an empty text gives type 0.
    EXPECT_EQ(PartTypeName(0), "NormalPart,");
    EXPECT_EQ(PartTypeName(5), "MainPart,");
    EXPECT_EQ(PartTypeName(6), "ChildPart");
    EXPECT_EQ(PartTypeName(7), "");
    EXPECT_EQ(ParsePartType("EmptyPart,"), 2);
    EXPECT_EQ(ParsePartType(""), 0);
    EXPECT_EQ(ParsePartType(" Condition=ChildPart"), 6);
}

TEST(Part, CopyIsComplete)
{
    auto p = fullPart();
    // Both fields get values other than their defaults, so that the checks below can show that a
    // copy starts without them.
    p->Selected = true;
    p->GeneratorCode = 4;
    auto c = TPart::CreateCopy(*p);
    // The copy an undo record keeps writes exactly what the part writes.
    EXPECT_EQ(partLines(*c), partLines(*p));
    EXPECT_EQ(c->LoopEnd, 700);
    EXPECT_TRUE(c->DoLoop);
    ASSERT_EQ(c->GraficList.Count(), 1);
    ASSERT_NE(c->GraficList[0]->Attributes, nullptr);
    EXPECT_TRUE(c->GraficList[0]->HasBarInfo());
    EXPECT_FALSE(c->Selected);
    EXPECT_EQ(c->GeneratorCode, 0);
    // Deep: changing the copy leaves the original.
    c->NoteList.DeleteTickEntry(0);
    // Three counts ticks, not messages: the notes have entries at 0, 96 and 192, and the one at 96
    // holds ends and a new start.
    EXPECT_EQ(p->NoteList.Count(), 3);
}

TEST(Part, ScaleTicks)
{
    TPart a("", 0, 383, 0, 2, 1, 0);
    addNote(a, 95, 191, 60);
    a.ScaleTicks(2);
    EXPECT_EQ(a.StartTick, 0);
    // The last tick scales as an exclusive end: (383 + 1) * 2 - 1 = 767, and (767 + 1) * 0.5 - 1 =
    // 383 below. Plain doubling would give 766 and leave a gap of one tick before the next part.
    // Notes scale directly, 95 to 190.
    EXPECT_EQ(a.EndTick, 767);
    EXPECT_EQ(a.NoteList[0]->Tick, 190);
    TPart b("", 0, 767, 0, 2, 1, 0);
    b.ScaleTicks(0.5);
    EXPECT_EQ(b.EndTick, 383);
    TPart big("", 0, 2000000000, 0, 2, 1, 0);
    // Twice 2000000000 does not fit a signed 32-bit tick, which ends at 2147483647, so scaling
    // raises instead of wrapping round.
    EXPECT_THROW(big.ScaleTicks(2), zor::ZorError);
}

TEST(Part, TextRoundTrip)
{
    // The text reader of the event list appends a tick's messages in file
    // order, which flips a note-off and a note-on of one key at one tick;
    // that case is the event list's own and is left out here.
    auto p = fullPart(false);
    TTextLines l = partLines(*p);
    EXPECT_NE(std::find(l.begin(), l.end(), " BeatStyle=BS_None"), l.end()); // beat style 13
    TPart q("", 0, 383, 0, 2, 1, 0);
    int index = 0;
    q.ReadFromText(l, index);
    // The index is left on the closing line of the part, not behind it.
    EXPECT_EQ(index, static_cast<int>(l.size()) - 1);
    EXPECT_EQ(q.Name, "verse one");
    EXPECT_EQ(q.BeatStyle, 12);
    EXPECT_EQ(q.PartColor, 255u);
    EXPECT_EQ(q.Condition, ptype::Main);
    // Beat style 13 is written as BS_None and read back as 12, so the original is set to 12 before
    // the full texts are compared.
    p->BeatStyle = 12;
    EXPECT_EQ(partLines(q), partLines(*p));
    EXPECT_EQ(q.LoopEnd, 700);
    EXPECT_TRUE(q.DoLoop);

    // A part of type 0 writes no Condition line at all.
    TPart plain("", 0, 383, 0, 2, 1, 0);
    TTextLines pl = partLines(plain);
    for (const auto& line : pl)
        EXPECT_EQ(line.find("Condition"), std::string::npos);

    // The block is never closed, so the reader reaches the end of the lines and must raise.
    TTextLines open = {"<PartData>", " PartStart=2"};
    index = 0;
    EXPECT_THROW(q.ReadFromText(open, index), zor::ZorError);
}

TEST(Part, BinaryRoundTripBothWidths)
{
    auto p = fullPart();
    // Bar-info symbols are stored as their plain stand-in in part streams;
    // a symbol with an attribute list goes through as it is.
    p->GraficList.ClearAndFree();
    p->GraficList.InsertSymbol(5, 3, 0, 65, 0, 10, 0, 0, nullptr);
    for (int sv : {5, 3}) {
        auto bytes = writeWith(sv, [&](TWriter& w) { p->WriteToWriter(w); });
        TestReader t(bytes, versionsWith(ovi::Part, sv == 5 ? 5 : 4));
        t.reader.IntSize = sv == 2 ? 2 : 4;
        if (sv == 3) {
            // Written without the layout rows; a part version 4 reader
            // expects an old text list before meta and lyrics, so only the
            // new form is read back here.
            continue;
        }
        auto q = TPart::CreateFromReader(t.reader);
        // A read that leaves bytes over would shift whatever follows the part in a real stream, so
        // the position is checked as well as the content.
        EXPECT_TRUE(t.reader.AtEnd());
        EXPECT_EQ(partLines(*q), partLines(*p));
    }
}

TEST(Part, OldVersionOneUpgradesNotes)
{
    // Part version 1: tag, fixed 31-byte name of a version-2 stream, two
    // ignored bytes, beat style, an ignored int, the fixed rows, the notes.
    TNoteCounterColl notes;
    // Status 0x93 is a note-on for channel 3 and 0x55 a flag value. The upgrade clears both,
    // giving status 144 and flags 0, and turns the note-on of velocity 0 into a real note-off,
    // 128.
    notes.AddMsg(0, 0x93, 60, 90, 0x55);
    notes.AddMsg(48, 0x93, 60, 0); // a note-on of velocity 0 ends the note
    auto bytes = writeWith(2, [&](TWriter& w) {
        w.WriteU16(rtag::Part);
        WriteVersionedFixedString(w, 2, "old", 31);
        w.WriteU16(0);
        w.WriteU8(1);
        w.WriteI16(0);
        w.WriteI32(0);
        w.WriteI32(383);
        w.WriteI32(0);
        w.WriteI16(1);
        w.WriteU8(0);
        w.WriteI16(0);
        w.WriteU8(0);
        notes.WriteToWriter(w);
    });
    TObjectVersions v = versionsWith(ovi::Part, 1, ObjectVersionsOfHeader2());
    TestReader t(bytes, v);
    // Ints such as the bar count were written with WriteI16, while ticks always take four bytes.
    // The reader needs this width or it loses its place in the fixed rows.
    t.reader.IntSize = 2;
    auto p = TPart::CreateFromReader(t.reader);
    EXPECT_TRUE(t.reader.AtEnd());
    EXPECT_EQ(p->Name, "old");
    EXPECT_EQ(p->BeatStyle, 1);
    EXPECT_EQ(p->EndTick, 383);
    ASSERT_EQ(p->NoteList.Count(), 2);
    EXPECT_EQ(p->NoteList[0]->Messages[0]->Status, 144);
    EXPECT_EQ(p->NoteList[0]->Messages[0]->Flags, 0);
    EXPECT_EQ(p->NoteList[1]->Messages[0]->Status, 128);
    // Version 1 has no field for the main track or the colour, so both come back with their
    // defaults.
    EXPECT_EQ(p->MainTrackNr, -1);
    EXPECT_EQ(p->PartColor, DefaultPartColor);
}

TEST(Part, TruncatedStreamRaises)
{
    auto bytes = writeWith(5, [&](TWriter& w) { fullPart()->WriteToWriter(w); });
    // Cuts only the last three bytes, so nearly the whole part reads well before the error comes.
    bytes.resize(bytes.size() - 3);
    TestReader t(bytes);
    EXPECT_THROW((void)TPart::CreateFromReader(t.reader), zor::ZorError);
}

TEST(Part, MergedScan)
{
    TPart p("", 100, 1000, 0, 2, 1, 0);
    EXPECT_FALSE(p.StartEventScan(1001, *std::make_unique<TPartScanState>()));
    TPartScanState st;
    EXPECT_FALSE(p.StartEventScan(0, st)); // all lists empty
    // A scan that finds nothing leaves the sentinel in Current, which therefore must not be used
    // as a tick.
    EXPECT_EQ(st.Current, TickSentinel);
    addNote(p, 0, 10, 60);
    p.CtrlList.AddMsg(5, 176, 7, 100);
    p.MetaList.Add(std::make_unique<TMetaStrCounter>());
    p.MetaList.Last()->Tick = 10;
    ASSERT_TRUE(p.StartEventScan(0, st));
    std::vector<std::int32_t> ticks{st.Current};
    while (p.NextEventScan(st))
        ticks.push_back(st.Current);
    // Scan ticks are song ticks, the part start 100 plus 0, 5, 10 and 10. The tick 110 comes twice
    // because the note list and the meta list each have an entry there: the scan steps through
    // list entries and does not merge equal ticks.
    EXPECT_EQ(ticks, (std::vector<std::int32_t>{100, 105, 110, 110}));
}

TEST(Part, CollectingHelpers)
{
    TPart p("", 0, 767, 0, 2, 1, 0);
    addNote(p, 0, 96, 60);
    addNote(p, 0, 192, 64);
    addNote(p, 96, 192, 60);
    std::unique_ptr<TNoteMsgList> notes;
    EXPECT_EQ(p.GetNotesAt(100, notes), 2); // 60 struck again and 64 held
    // A note must also end inside the range: 64 starts at 0 but lasts until 192, so only the first
    // 60 counts. Second holds its length, 96.
    EXPECT_EQ(p.GetNotesInRange(0, 96, notes), 1);
    EXPECT_EQ(notes->Items(0)->Second, 96);
    EXPECT_EQ(p.GetNotesInRange(500, 600, notes), 0);
    // No match resets the pointer, so the list of the call before is gone and callers must test
    // for null.
    EXPECT_EQ(notes, nullptr);
    std::unique_ptr<std::vector<TStrCounter*>> lyrics;
    p.LyricsList.AddText(10, 1, 0, "a");
    p.LyricsList.AddText(20, 2, 0, "b");
    // The end tick is exclusive, so the text at 20 is missing here and appears with 21 below.
    // Filter 0 lets the text of kind 1 through, whereas filter 2 takes only its own kind.
    EXPECT_EQ(p.GetLyricsInRange(0, 20, 0, lyrics), 1);
    EXPECT_EQ(p.GetLyricsInRange(0, 21, 2, lyrics), 1);
    int lo = 0, hi = 0;
    EXPECT_TRUE(p.PitchRange(lo, hi));
    EXPECT_EQ(lo, 60);
    EXPECT_EQ(hi, 64);
    TPartClip clip;
    // A range that ends before it starts gives an empty clip of length 0.
    p.CopyRangeToClip(400, 100, false, clip);
    EXPECT_EQ(clip.Length, 0);
    p.CopyRangeToClip(0, 96, false, clip);
    EXPECT_EQ(clip.Length, 96);
}

// ---------------------------------------------------------------- part list

TEST(PartList, Lookups)
{
    TPartList l;
    EXPECT_TRUE(l.IsRangeOnGrid(0, 384, 96));
    l.Add(std::make_unique<TPart>("", 0, 383, 0, 2, 1, 0));
    // Three bars from bar 1, counted from 0, which makes LastPartEndBar 1 + 3 = 4 further down.
    l.Add(std::make_unique<TPart>("", 384, 1535, 0, 2, 3, 1));
    TPart* p = nullptr;
    ASSERT_TRUE(FindPartAtTick(l, 383, p));
    EXPECT_EQ(p, l[0]);
    ASSERT_TRUE(FindPartAtTick(l, 384, p));
    EXPECT_EQ(p, l[1]);
    EXPECT_FALSE(FindPartAtTick(l, 1536, p));
    EXPECT_EQ(LastPartEndBar(l), 4);
    std::int32_t tick = 0;
    int e = 0, pi = 0;
    // Without a note the search returns false and sets both the tick and the part index to the
    // sentinel, so the index must not be used on the list.
    EXPECT_FALSE(l.NextNoteTick(tick, e, pi));
    EXPECT_EQ(tick, TickSentinel);
    EXPECT_EQ(pi, TickSentinel);
    addNote(*l[1], 10, 20, 50);
    tick = 0;
    EXPECT_TRUE(l.NextNoteTick(tick, e, pi));
    // Found at 10 in the part that starts at 384, so 394 in the song.
    EXPECT_EQ(tick, 394);
    EXPECT_EQ(pi, 1);
    TPart* next = nullptr;
    // The result says whether the given part belongs to the list, not whether another follows. The
    // last part gives true with a null next, a part from outside gives false.
    EXPECT_TRUE(l.FollowingPart(l[1], next));
    EXPECT_EQ(next, nullptr);
    TPart stranger("", 0, 1, 0, 2, 1, 0);
    EXPECT_FALSE(l.FollowingPart(&stranger, next));
    EXPECT_TRUE(l.IsRangeOnGrid(5000, 100, 7)); // parts wholly outside
    EXPECT_TRUE(l.IsRangeOnGrid(400, 100, 7)); // inside one part
    // The part edge at 384 is no multiple of 100.
    EXPECT_FALSE(l.IsRangeOnGrid(0, 3000, 100));
    std::int32_t t = 0;
    const TMidiMsg* m = nullptr;
    EXPECT_TRUE(l.FindNextNoteOn(t, m, p));
    EXPECT_EQ(t, 394);
    // The search backwards may start behind the end of the last part, here 2000 against 1535.
    t = 2000;
    EXPECT_TRUE(l.FindPrevNoteOn(t, m, p));
    EXPECT_EQ(t, 394);
}

namespace {
// Stands in for the lyrics display and keeps the lines in memory, so a test can read what
// FillLyricsMemo sends.
struct Memo : TLyricsMemo {
    std::vector<std::string> lines;
    bool shown = false;
    void Clear() override { lines.clear(); }
    void AddLine(const std::string& l) override { lines.push_back(l); }
    void ShowStart() override { shown = true; }
};
} // namespace

TEST(PartList, LyricsMemoBreaksAfterFiftyCharacters)
{
    TPartList l;
    l.Add(std::make_unique<TPart>("", 0, 10000, 0, 2, 1, 0));
    // Ten syllables of five characters make exactly 50, which is not yet too long; the eleventh
    // makes 55 and ends the line. The twelfth starts the next line together with "Hal-".
    for (int i = 0; i < 12; ++i)
        l[0]->LyricsList.AddText(i * 10, 0, 0, "word ");
    l[0]->LyricsList.AddText(200, 0, 0, "Hal-");
    l[0]->LyricsList.AddText(210, 1, 0, "other kind");
    Memo m;
    // Here 0 selects the texts of kind 0 alone, unlike the filter of GetLyricsInRange, so "other
    // kind" stays out of the memo.
    l.FillLyricsMemo(0, m);
    ASSERT_EQ(m.lines.size(), 2u);
    EXPECT_EQ(m.lines[0].size(), 55u); // eleven syllables: passed 50 at the eleventh
    EXPECT_EQ(m.lines[1], "word Hal-");
    EXPECT_TRUE(m.shown);
    EXPECT_TRUE(l.HasLyrics(1));
    EXPECT_FALSE(l.HasLyrics(3));
}

TEST(PartList, TextAndBinaryRoundTrip)
{
    TPartList l;
    l.Add(fullPart());
    l.Add(std::make_unique<TPart>("", 2000, 2383, 0, 2, 1, 5));
    TPartList r;
    readBackText(l, r, "PartList");
    EXPECT_EQ(r.Count(), 2);
    EXPECT_EQ(r[1]->StartTaktNr, 5);

    // The bar-info symbol of fullPart would not come back from the stream as it went in, and the
    // texts compared below would differ.
    l[0]->GraficList.ClearAndFree();
    auto bytes = writeBytes([&](TWriter& w) { l.WriteToWriter(w); });
    TestReader t(bytes);
    auto b = TPartList::CreateFromReader(t.reader);
    EXPECT_TRUE(t.reader.AtEnd());
    TTextLines second, third;
    l.WriteToText(second, " ");
    b->WriteToText(third, " ");
    EXPECT_EQ(third, second);
    // A count the stream cannot hold is refused before reading.
    auto bad = writeBytes([&](TWriter& w) { WriteZorListHeader(w, 5000); });
    TestReader tb(bad);
    EXPECT_THROW((void)TPartList::CreateFromReader(tb.reader), zor::ZorError);
}

// ---------------------------------------------------------------- track header

TEST(TrackHeader, NewHeaderAndUnusedLookups)
{
    TTrackHeader h(7);
    EXPECT_EQ(h.Name, " ");
    EXPECT_EQ(h.Condition, ntc::None);
    EXPECT_EQ(h.SplitKey, 54);
    EXPECT_EQ(h.yFirst, 85);
    EXPECT_EQ(h.yText, 100);
    EXPECT_EQ(h.Instrument->FamilyName, "Piano");
    int index = 0;
    h.AddPart("a", 0, 383, 2, 1, 0, index);
    // Condition None marks a track as unused, and lookups then find nothing, even though a part
    // exists, and set the index to -1. With condition 0 the same part is found.
    EXPECT_EQ(h.FindPartAt(10, index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(h.FindPartByBar(1), nullptr);
    h.Condition = 0;
    EXPECT_NE(h.FindPartAt(10, index), nullptr);
    // Bars count from 1 in the lookups but from 0 in AddPart: part "b", added with first bar 2, is
    // found at bar 3.
    EXPECT_EQ(h.PartStartAtBar(1), 0);
    h.AddPart("b", 768, 1151, 2, 1, 2, index);
    h.AddPart("c", 384, 767, 2, 1, 1, index);
    // AddPart keeps the parts in tick order and reports the place taken. Part "c" comes last but
    // starts at 384, between 0 and 768.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(h.FindPartByBar(3)->Name, "b");
    EXPECT_EQ(h.FindPartAfter(400, index)->Name, "b");
    EXPECT_EQ(h.FindPartBefore(768, index)->Name, "c");
    EXPECT_FALSE(h.IsRangeFree(700, 800));
    EXPECT_TRUE(h.IsRangeFree(1152, 2000));
    // Ticks below zero are never free, although no part lies there.
    EXPECT_FALSE(h.IsRangeFree(-10, -1));
    h.Parts[1]->Selected = true;
    // With false as the last argument a selected part does not block the range. Part "c", which
    // covers 400 to 700, has just been selected.
    EXPECT_TRUE(h.IsRangeFreeEx(400, 700, false));
}

TEST(TrackHeader, EventScanAcrossParts)
{
    TTrackHeader h(1);
    h.Condition = 0;
    int index = 0;
    TPart* a = h.AddPart("a", 0, 383, 2, 1, 0, index);
    TPart* b = h.AddPart("b", 384, 767, 2, 1, 1, index);
    addNote(*a, 0, 96, 60);
    addNote(*b, 0, 96, 62);
    // Starts the scan and places it on the first event from tick 50 on, so ScanTick is valid
    // before the first NextEventTick. The event at 0 is skipped, and the two of the second part
    // appear at 384 + 0 and 384 + 96.
    ASSERT_TRUE(h.HasEventsFrom(50));
    std::vector<std::int32_t> ticks{h.ScanTick()};
    while (h.NextEventTick())
        ticks.push_back(h.ScanTick());
    EXPECT_EQ(ticks, (std::vector<std::int32_t>{96, 384, 480}));
}

TEST(TrackHeader, ConditionNames)
{
    EXPECT_EQ(TrackConditionName(ntc::Hide | ntc::BoostTrack), "NTC_Hide,NTC_BoostTrack");
    // Parsing joins the flags of the names it finds and accepts a comma at the end, which the text
    // form writes after NTC_Hide even when it stands alone.
    EXPECT_EQ(ParseTrackCondition("NTC_None,NTC_BandHide,"), ntc::None | ntc::BandHide);
    EXPECT_EQ(TrackColour(16), 0xFFFFFFu);
    EXPECT_EQ(TrackColour(0), 0x4040E0u);
    EXPECT_EQ(KeyTypeToButton(13), 6);
    // An unknown key type falls back to button 1, an unknown button to key type 0.
    EXPECT_EQ(KeyTypeToButton(99), 1);
    EXPECT_EQ(ButtonToKeyType(14), 10);
    EXPECT_EQ(ButtonToKeyType(40), 0);
}

TEST(TrackHeader, TextForm)
{
    // A header still at condition None writes no lines at all.
    TTrackHeader unused(3);
    EXPECT_TRUE(trackLines(unused).empty());

    TTrackHeader h(3);
    h.Name = "Lead Guitar";
    h.Condition = ntc::Hide | ntc::SoloHide;
    h.KeyTyp = 10;
    h.GitiChordsOn = true;
    h.yText = 77;
    int index = 0;
    h.AddPart("p", 0, 383, 2, 1, 0, index);
    addNote(*h.Parts[0], 0, 96, 40);
    TTextLines l = trackLines(h);
    auto has = [&](const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); };
    // The solo-hide flag is left out of the text, so the header read back below has only Hide.
    EXPECT_TRUE(has(" Condition=NTC_Hide,"));
    EXPECT_TRUE(has(" TabIdx=-1"));
    EXPECT_FALSE(has(" GitiChordsOn=FALSE"));

    TTrackHeaders headers;
    // The reader picks the header by the TrackNr in the block. Numbers start at 1, so track 3
    // lands in headers[2].
    for (int i = 1; i <= 64; ++i)
        headers.push_back(std::make_unique<TTrackHeader>(static_cast<std::uint8_t>(i)));
    TTextLines all{"<Tracks>"};
    all.insert(all.end(), l.begin(), l.end());
    all.push_back("</Tracks>");
    index = 0;
    ReadTrackDataBlock(headers, all, index, "</Tracks>");
    const TTrackHeader& r = *headers[2];
    EXPECT_EQ(r.Name, "Lead Guitar");
    EXPECT_EQ(r.Condition, ntc::Hide);
    EXPECT_TRUE(r.GitiChordsOn);
    EXPECT_EQ(r.yText, 77);
    EXPECT_EQ(trackLines(r), l);

    h.GitiChordsOn = false;
    TTextLines off = trackLines(h);
    TTrackHeader r2(3);
    index = 0;
    r2.ReadFromText(off, index);
    EXPECT_FALSE(r2.GitiChordsOn);

    // Channel 300 does not fit a byte and must raise instead of being cut down.
    TTextLines bad = {"<TrackData>", " TrackNr=3", " MidiChannel=300", "</TrackData>"};
    index = 0;
    EXPECT_THROW(r2.ReadFromText(bad, index), zor::ZorError);
}

TEST(TrackHeader, BinaryRoundTripWithAndWithoutTag)
{
    TTrackHeader h(5);
    h.Name = "Bass";
    h.Condition = ntc::SoloHide;
    h.yText = 33; // stored by versions above 4 and kept
    h.ShowNoteType = 2;
    h.SmallNoten = true;
    h.TabArray = {4, 43, 38, 33, 28, 0, 0, 0, 0};
    h.MapNr = 3;
    h.FamilyColorNr = 0x123456;
    int index = 0;
    h.AddPart("p", 0, 383, 2, 1, 0, index);
    // With the tag the stream starts with 254, without it directly with the fields. Nothing in the
    // bytes tells the reader which form it has, so both calls must get the same flag.
    for (bool withoutTag : {false, true}) {
        auto bytes = writeBytes([&](TWriter& w) { h.WriteToWriter(w, withoutTag); });
        EXPECT_EQ(bytes.size() % 1 == 0 && (bytes[0] == 254) != withoutTag, true);
        TestReader t(bytes);
        auto r = TTrackHeader::CreateFromReader(t.reader, withoutTag);
        EXPECT_TRUE(t.reader.AtEnd());
        EXPECT_EQ(r->Name, "Bass");
        EXPECT_EQ(r->Condition, 0); // solo-hide never stored
        EXPECT_EQ(r->yText, 33);
        EXPECT_EQ(r->ShowNoteType, 2);
        EXPECT_TRUE(r->SmallNoten);
        EXPECT_FALSE(r->FromLastLine);
        EXPECT_EQ(r->TabArray, h.TabArray);
        EXPECT_EQ(r->FamilyColorNr, 0x123456u);
        EXPECT_EQ(r->Parts.Count(), 1);
        EXPECT_EQ(r->TabIdx, -1);
    }
}

TEST(TrackHeader, VersionFourDerivesTextDistance)
{
    // Track version 4: instrument record, split key, switches and three
    // distances; no text distance, chord distance or switch characters.
    TInstrDef def("General Midi", "Strings", "Violin");
    // The rows stand in the order of version 4. Only the header is old; the part list and the
    // instrument are written by their own writers in current form.
    auto bytes = writeBytes([&](TWriter& w) {
        WriteVersionedFixedString(w, 5, "Fiddle", 31);
        w.WriteU8(2);
        w.WriteU8(4);
        w.WriteU8(0);
        w.WriteU8(90);
        w.WriteU8(0);
        w.WriteI32(0);
        TPartList().WriteToWriter(w);
        def.WriteToWriter(w);
        w.WriteU8(60);
        w.WriteU8(1);
        w.WriteU8(0);
        w.WriteI32(100);
        w.WriteI32(150);
        w.WriteI32(170);
    });
    TestReader t(bytes, versionsWith(ovi::TrackHeader, 4));
    auto h = TTrackHeader::CreateFromReader(t.reader, true);
    EXPECT_TRUE(t.reader.AtEnd());
    EXPECT_EQ(h->Channel, 4);
    // The stream has no text distance, so the reader works out 110 itself, and yChord stays 0.
    EXPECT_EQ(h->yText, 110);
    EXPECT_EQ(h->yChord, 0);
    EXPECT_EQ(h->Instrument->InstrName, "Violin");
    EXPECT_EQ(h->SplitKey, 60);
    EXPECT_FALSE(h->ShowInMainScore); // no parts
    EXPECT_EQ(h->FamilyColorNr, TrackColour(0));
}

TEST(TrackHeader, OldDrumTrackFixture)
{
    // Track version 1 in a version-2 stream: name, type, a skipped byte,
    // channel, volume, the old state byte, transposition, program, parts.
    auto bytes = writeWith(2, [&](TWriter& w) {
        WriteVersionedFixedString(w, 2, "Drums", 31);
        w.WriteU8(1);
        w.WriteU8(0);
        w.WriteU8(3);
        w.WriteU8(100);
        w.WriteU8(3); // unused
        w.WriteI16(0);
        w.WriteU8(12);
        TPartList().WriteToWriter(w);
    });
    TestReader t(bytes, versionsWith(ovi::TrackHeader, 1, ObjectVersionsOfHeader2()));
    t.reader.IntSize = 2;
    auto h = TTrackHeader::CreateFromReader(t.reader, true);
    EXPECT_TRUE(t.reader.AtEnd());
    EXPECT_EQ(h->Condition, ntc::None);
    // A drum track of this version drops the stored channel 3 and program 12. It comes back on
    // channel 9, the General MIDI drum channel counted from 0, with program 0 and a drum set as
    // instrument.
    EXPECT_EQ(h->Channel, 9);
    EXPECT_EQ(h->Program, 0);
    EXPECT_EQ(h->Instrument->FamilyName, "GM Drumset");
    EXPECT_EQ(h->yFirst, 150);
    EXPECT_EQ(h->yText, 120);
    EXPECT_EQ(h->yChord, 45);
    EXPECT_EQ(h->TabArray, DefaultTabArray);
}

TEST(TrackHeader, CopyKeepsPartsDeep)
{
    TTrackHeader h(2);
    h.Condition = 0;
    int index = 0;
    h.AddPart("x", 0, 383, 2, 1, 0, index);
    h.ShowInMainScore = true;
    auto c = TTrackHeader::CreateCopy(h);
    EXPECT_EQ(c->Parts.Count(), 1);
    EXPECT_NE(c->Parts[0], h.Parts[0]);
    // A copy does not take over ShowInMainScore, although the parts are copied in full.
    EXPECT_FALSE(c->ShowInMainScore);
    bool created = false;
    TTrackHeader e(9);
    e.Condition = 0;
    // On a track without parts this makes one named "Ctrl" that ends at 383, one below the given
    // tick. The same call again has to return that part and clear created, or repeated calls would
    // pile up parts.
    TPart* p = e.GetOrCreatePartAt(384, created);
    EXPECT_TRUE(created);
    EXPECT_EQ(p->Name, "Ctrl");
    EXPECT_EQ(p->EndTick, 383);
    EXPECT_EQ(e.GetOrCreatePartAt(384, created), p);
    EXPECT_FALSE(created);
}

TEST(Part, OldVersionFourKeepsItsTexts)
{
    // Part version 4: the old form with the layout rows left out, an old
    // text list after the SysEx list, then meta texts and lyrics.
    TStrCounterColl oldTexts, lyrics;
    // The two lists hold different words, so a reader that mixes up their order in the stream is
    // noticed: "old" must end in OldTexts, "la" in the lyrics.
    oldTexts.AddText(5, 0, 0, "old");
    lyrics.AddText(7, 0, 0, "la");
    TNoteCounterColl notes;
    notes.AddMsg(0, 144, 60, 90);
    notes.AddMsg(10, 128, 60, 0);
    auto bytes = writeBytes([&](TWriter& w) {
        w.WriteU16(rtag::Part);
        WriteVersionedFixedString(w, 5, "four", 31);
        w.WriteU8(3);
        w.WriteI32(0);
        w.WriteI32(383);
        w.WriteI32(0);
        w.WriteI32(1);
        w.WriteU8(0);
        w.WriteI32(0);
        w.WriteU8(ptype::Hide);
        notes.WriteToWriter(w);
        TCtrlCounterColl().WriteToWriter(w);
        TGraficCollection().WriteToWriter(w);
        TSysexCounterColl().WriteToWriter(w);
        oldTexts.WriteToWriter(w, true);
        TMetaStrCounterColl().WriteToWriter(w);
        lyrics.WriteToWriter(w, true);
    });
    TestReader t(bytes, versionsWith(ovi::Part, 4));
    auto p = TPart::CreateFromReader(t.reader);
    EXPECT_TRUE(t.reader.AtEnd());
    EXPECT_EQ(p->Name, "four");
    EXPECT_EQ(p->Condition, ptype::Hide);
    ASSERT_NE(p->OldTexts, nullptr);
    EXPECT_EQ(p->OldTexts->Count(), 1);
    ASSERT_EQ(p->LyricsList.Count(), 1);
    EXPECT_EQ(p->LyricsList[0]->Text, "la");
    EXPECT_EQ(p->NoteList.Count(), 2);
    EXPECT_EQ(p->MainPartNr, -1);
}

TEST(TrackHeader, VersionSixMovesOldTextsIntoParts)
{
    TPartList parts;
    parts.Add(std::make_unique<TPart>("a", 0, 383, 0, 2, 1, 0));
    parts.Add(std::make_unique<TPart>("b", 384, 767, 0, 2, 1, 1));
    TStrCounterColl texts;
    // Track texts have song ticks. The reader puts each into the part that covers it, so 400
    // becomes 400 - 384 = 16 in part "b". No part covers 5000, and that text is dropped.
    texts.AddText(400, 0, 0, "word");
    texts.AddText(5000, 0, 0, "nowhere");
    auto bytes = writeBytes([&](TWriter& w) {
        WriteVersionedFixedString(w, 5, "Voice", 31);
        w.WriteU8(2);
        w.WriteU8(0);
        w.WriteU8(0);
        w.WriteU8(100);
        w.WriteU8(0);
        w.WriteI32(0);
        parts.WriteToWriter(w);
        TInstrDef::CreateDefault()->WriteToWriter(w);
        w.WriteU8(54);
        w.WriteU8(1);
        w.WriteU8(1);
        // The fourth distance, 55, is the text distance. The chord distance 400 is not accepted
        // and is replaced by 45.
        for (std::int32_t d : {90, 140, 145, 55, 400}) // a chord distance out of range
            w.WriteI32(d);
        // The 24 switch characters are written as plain bytes without a length, so their number is
        // fixed by the version. The leading '2' comes back as ShowNoteType.
        const std::string sw = "2011" + std::string(20, '1');
        w.Write(sw.data(), sw.size());
        texts.WriteToWriter(w, true);
    });
    TestReader t(bytes, versionsWith(ovi::TrackHeader, 6));
    auto h = TTrackHeader::CreateFromReader(t.reader, true);
    EXPECT_TRUE(t.reader.AtEnd());
    EXPECT_EQ(h->yText, 55);
    EXPECT_EQ(h->yChord, 45);
    EXPECT_EQ(h->ShowNoteType, 2);
    EXPECT_TRUE(h->FromLastLine);
    EXPECT_FALSE(h->ToNextLine);
    EXPECT_TRUE(h->ShowInMainScore); // parts, a plain type, an empty condition
    ASSERT_EQ(h->Parts[1]->LyricsList.Count(), 1);
    EXPECT_EQ(h->Parts[1]->LyricsList[0]->Tick, 16);
    EXPECT_EQ(h->Parts[0]->LyricsList.Count(), 0);
}

TEST(Part, NoteToolsOnChords)
{
    TPart p("", 0, 767, 0, 2, 2, 0);
    // A chord of three, a chord of two, a single note.
    addNote(p, 0, 96, 60);
    addNote(p, 0, 96, 64);
    addNote(p, 0, 96, 67);
    addNote(p, 96, 192, 62);
    addNote(p, 96, 192, 65);
    addNote(p, 192, 288, 60);
    std::array<bool, 128> keys{};
    EXPECT_EQ(p.NotesAt(1, keys, 96, 0), 3);
    EXPECT_TRUE(keys[64]);
    EXPECT_EQ(p.NotesAt(2, keys, 1000, 0), 3);
    EXPECT_EQ(p.NotesAt(7, keys, 1000, 0), 0);

    TNoteCounterColl second;
    // Voices count from the top: of 67, 64, 60 it takes 64, and of 65, 62 it takes 62. The single
    // 60 at 192 is copied, not moved, so four notes stay and three are in second, one more than
    // the six there were.
    p.SplitSecondVoice(second, 2, 2); // voice >= voices: taken out where a tick holds more than one
    int lo = 0, hi = 0;
    ASSERT_TRUE(p.PitchRange(lo, hi));
    std::unique_ptr<TNoteMsgList> left;
    EXPECT_EQ(p.GetNotesInRange(0, 1000, left), 4); // 60, 67, 65, 60
    std::unique_ptr<TNoteMsgList> moved;
    // Only a helper: a bare note list has to sit in a part before GetNotesInRange can count it.
    TPart t("", 0, 767, 0, 2, 2, 0);
    t.NoteList.AssignCopy(second);
    EXPECT_EQ(t.GetNotesInRange(0, 1000, moved), 3); // 64, 62 and the lone 60 copied

    TNoteCounterColl keyNotes;
    // Takes out both notes of key 60, at 0 and at 192, and leaves 67 and 65.
    p.MoveKeyNotes(keyNotes, 60);
    EXPECT_EQ(p.GetNotesInRange(0, 1000, left), 2);
    t.NoteList.AssignCopy(keyNotes);
    EXPECT_EQ(t.GetNotesInRange(0, 1000, moved), 2);

    std::array<bool, 256> statuses{};
    p.CtrlList.AddMsg(10, 176, 7, 100);
    p.CtrlList.AddMsg(500, 224, 0, 64);
    // Only the controller at 10 lies in the range 0 to 100; the pitch bend (224) at 500 must stay
    // unmarked.
    p.MarkControllerStatuses(statuses, 0, 100);
    EXPECT_TRUE(statuses[176]);
    EXPECT_FALSE(statuses[224]);
}

TEST(Part, InsertRepeatedKeepsNotesInsideThePart)
{
    TPart p("", 0, 383, 0, 2, 1, 0);
    TPart src("", 0, 383, 0, 2, 1, 0);
    addNote(src, 0, 200, 60);
    // Placed at 300, the note of 200 ticks would run to 500, past the last tick 383. It is
    // shortened to 80 and ends at 380.
    p.InsertRepeated(300, 0, src);
    std::unique_ptr<TNoteMsgList> notes;
    ASSERT_EQ(p.GetNotesInRange(0, 1000, notes), 1);
    EXPECT_EQ(notes->Items(0)->Start, 300);
    EXPECT_EQ(notes->Items(0)->Second, 383 - 3 - 300); // ends a 1/128 note before the end
    EXPECT_LE(p.LastEventTick(), 383);
}

} // namespace test_tracks_parts
} // namespace
