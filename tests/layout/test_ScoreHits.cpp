// Staff contents across voice layers and the hit tests on a system.

#include <array>

#include <gtest/gtest.h>

#include "layout/u_MarkedObj.h"
#include "layout/u_PageLine.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_SVG.h"
#include "glyphmill/u_GraficLibrary.h"
#include "layout/u_PrintSection.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_ChordSymbol.h"
#include "model/u_StrCounterColl.h"
#include "model/u_Tonart.h"
#include "tests/layout/score_test_util.h"

namespace {
namespace test_ScoreHits {

namespace {

TNoteItem* addItem(TBarNoteObject& bar, std::uint8_t key, std::int32_t tick, std::int32_t end, std::uint8_t code,
                   std::uint16_t flags, std::uint8_t step)
{
    auto item = std::make_unique<TNoteItem>(key, tick, tick, end, code, flags, 0, 0);
    item->Step = step;
    return bar.Add(std::move(item));
}

// A system of the tracks with one empty bar entry per bar in every layer.
struct System {
    explicit System(std::vector<std::uint8_t> kinds, int barCount = 2, double zoom = 1.0)
    {
        for (std::size_t i = 0; i < kinds.size(); ++i)
            tracks.Add(scoreTrack(static_cast<int>(i) + 2, kinds[i]));
        line = std::make_unique<TPageLineObject>(1, 0, scoreBars(barCount), tracks, nullptr, 100, 1000, 600, zoom);
        line->LayoutStaffs(nullptr, 0, false);
        line->MoveTo(1000, 600, zoom, 0);
        for (const auto& s : line->Staffs)
            for (TVoiceLayer& l : s->Layers)
                for (int b = 0; b < barCount; ++b)
                    l.Notes.Add(std::make_unique<TBarNoteObject>(nullptr, 384 * b, 384 * (b + 1), b + 1));
    }
    TBarNoteObject& notes(int staff, int layer, int bar) const
    {
        return *line->Staffs[staff]->Layer(layer).Notes[bar];
    }
    TPrintTrackList tracks;
    std::unique_ptr<TPageLineObject> line;
};

class ScoreHits : public LayoutTest {};

} // namespace

// ---------------------------------------------------------------- staff contents

TEST_F(ScoreHits, RestOffsetsPerClefAndSide)
{
    struct Case {
        int restCode, otherCode, clef;
        std::uint8_t restValue, otherStep;
        std::int32_t offset;
    };
    // Above the other voice (rest layer code 0 < 1) and below it (1 >= 0).
    const Case cases[] = {
        {0, 1, 2, nvn::Half, 21, 0},        // long, highest step 21: stays
        {0, 1, 2, nvn::Half, 24, -20},      // l = 24 div 2 - 11 = 1
        {0, 1, 2, nvn::Quarter, 24, -30},   // short: 240 - 210
        {0, 1, 6, nvn::Quarter, 30, -30},   // 300 - 270
        {0, 1, 0, nvn::Quarter, 33, 0},     // below the general limit of 34
        {0, 1, 0, nvn::Half, 37, -20},      // 37 div 2 - 17
        {1, 0, 0, nvn::Quarter, 30, 50},    // below: 350 - 300
        {1, 0, 7, nvn::Half, 20, 40},       // (25 - 20) div 2 = 2, times 20
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.restCode << " " << c.clef << " " << int(c.otherStep));
        System s({0});
        TBarNoteObject& rest = s.notes(0, c.restCode + 1, 0);
        addItem(rest, 0, 0, 192, c.restValue, nif::Rest, 0);
        rest.Reset();
        addItem(s.notes(0, c.otherCode + 1, 0), 60, 0, 192, nvn::Quarter, 0, c.otherStep);
        std::int32_t offset = 99;
        ASSERT_TRUE(s.line->Staffs[0]->GetRestOffset(c.restCode, c.otherCode, 1.0, c.clef, offset, 0, rest));
        EXPECT_EQ(offset, c.offset);
    }
    // A lower voice whose companion rests at the same tick is not drawn; an
    // upper one moves up by 40.
    System s({0});
    TBarNoteObject& rest = s.notes(0, 2, 0);
    addItem(rest, 0, 0, 96, nvn::Quarter, nif::Rest, 0);
    rest.Reset();
    addItem(s.notes(0, 1, 0), 0, 0, 96, nvn::Quarter, nif::Rest, 0);
    std::int32_t offset = 0;
    EXPECT_FALSE(s.line->Staffs[0]->GetRestOffset(1, 0, 1.0, 0, offset, 0, rest));
    TBarNoteObject& upper = s.notes(0, 1, 0);
    upper.Reset();
    addItem(s.notes(0, 2, 0), 0, 0, 96, nvn::Quarter, nif::Rest, 0);
    EXPECT_TRUE(s.line->Staffs[0]->GetRestOffset(0, 1, 2.0, 0, offset, 0, upper));
    EXPECT_EQ(offset, 80);
    EXPECT_THROW((void)s.line->Staffs[0]->GetRestOffset(8, 0, 1.0, 0, offset, 0, upper), zor::ZorError);
}

TEST_F(ScoreHits, AllRestsAndFewerBars)
{
    System s({0});
    addItem(s.notes(0, 1, 0), 0, 0, 384, nvn::Whole, nif::Rest, 0);
    addItem(s.notes(0, 1, 1), 60, 384, 768, nvn::Whole, 0, 28);
    EXPECT_TRUE(s.line->Staffs[0]->IsBarAllRests(1, 0));
    EXPECT_FALSE(s.line->Staffs[0]->IsBarAllRests(1, 1));
    s.line->Staffs[0]->Layer(2).Notes.DeleteAndFree(1);
    EXPECT_TRUE(s.line->Staffs[0]->IsLayerAllRests(2, &s.notes(0, 1, 1))); // layer 2 has fewer bars
    EXPECT_FALSE(s.line->Staffs[0]->IsLayerAllRests(1, &s.notes(0, 1, 1)));
}

TEST_F(ScoreHits, NoteRectanglePerClefCode)
{
    struct Case {
        std::uint8_t kind;
        int layerCode;
        std::int32_t top; // relative to the system top, zoom 1, step 30
    };
    // Offset of the staff band 0, first line 90: 90 + A with A from the code.
    const Case cases[] = {{0, 0, 90 + 370 - 300}, {1, 0, 90 + 70},         {1, 4, 90 + 250 - 300 + 145},
                          {1, 9, 90 + 70},        {2, 0, 90 + 250 - 300}, {6, 0, 90 + 10},
                          {7, 0, 90 - 10},        {8, 0, 90 + 70},        {11, 0, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.kind) << " " << c.layerCode);
        System s({c.kind});
        TNoteItem* item = addItem(s.notes(0, 1, 0), 62, 96, 192, nvn::Quarter, 0, 30);
        plat::TRect r;
        std::int32_t x = 0, y = 0;
        s.line->GetNoteRect(*(*s.line->Bars)[0], *item, r, 1.0, y, x, s.line->Top, *s.line->Staffs[0], c.layerCode);
        EXPECT_EQ(r.Top, c.top);
        EXPECT_EQ(r.Bottom - r.Top, 20);
        EXPECT_EQ(r.Right - r.Left, 35);
        EXPECT_EQ(y, 90);
        EXPECT_EQ(r.Left, x - 15);
    }
}

TEST_F(ScoreHits, TiesLeavingAndEnteringSystems)
{
    TScoreData l(5, TPrintInfos());
    l.PrintTracks().Add(scoreTrack(2, 0));
    TPageObject* p1 = l.AddPage(1, 2, 0, 767);
    TPageObject* p2 = l.AddPage(3, 4, 768, 1535);
    auto first = std::make_unique<TPageLineObject>(1, 0, scoreBars(2), l.PrintTracks(), nullptr, 0, 0, 600, 1.0);
    first->EndTick = 767;
    for (TVoiceLayer& layer : first->Staffs[0]->Layers)
        for (int b = 0; b < 2; ++b)
            layer.Notes.Add(std::make_unique<TBarNoteObject>(nullptr, 384 * b, 384 * (b + 1), b + 1));
    TBogenAttribut bow;
    bow.TickDelta = 384;
    TNoteItem* tied = addItem(*first->Staffs[0]->Layer(1).Notes[1], 64, 383, 383, nvn::Quarter, nif::TiedOn, 30);
    tied->BowAttr = &bow;
    TPageLineObject* firstLine = p1->Lines.Add(std::move(first));
    TPageLineObject* next = p2->Lines.Add(
        std::make_unique<TPageLineObject>(3, 0, scoreBars(2), l.PrintTracks(), nullptr, 0, 0, 600, 1.0));
    EXPECT_FALSE(l.CarryOpenTies(p1, firstLine)); // first system of the first page
    ASSERT_TRUE(l.FindOpenTiesAtLineEnd(p1, firstLine));
    ASSERT_EQ(firstLine->Staffs[0]->TiesOpen.Count(), 1); // its end 767 lies on the system's end
    EXPECT_EQ(firstLine->Staffs[0]->TiesOpen[0]->EndTick, 767);
    ASSERT_TRUE(l.CarryOpenTies(p2, next)); // across the page break
    EXPECT_EQ(next->Staffs[0]->TiesCarried.Count(), 1);
    EXPECT_EQ(firstLine->Staffs[0]->TiesOpen.Count(), 0);
    EXPECT_TRUE(next->TiesCarriedIn);

    l.CurrentPage = p2;
    EXPECT_EQ(l.GetPreviousLineEnd(next), (*firstLine->Bars)[1]);

    TMidiMsg on;
    on.Status = 0x90;
    on.Data1 = 64;
    tied->Msg = &on;
    TPrintTrackObject* printTrack = nullptr;
    // Searched in the bar holding the tick, by source tick and key.
    EXPECT_EQ(firstLine->FindNoteOfMessage(2, -1, on, 390, 383, printTrack), tied);
    EXPECT_EQ(printTrack, l.PrintTracks()[0]);
    EXPECT_EQ(firstLine->FindNoteOfMessage(2, -1, on, 383, 383, printTrack), nullptr); // bar 1
    EXPECT_EQ(firstLine->FindNoteOfMessage(2, 1, on, 390, 383, printTrack), nullptr);  // no staff 1
    EXPECT_EQ(firstLine->FindNoteOfMessage(3, -1, on, 390, 383, printTrack), nullptr);
    TMidiMsg otherKey = on;
    otherKey.Data1 = 65;
    EXPECT_EQ(firstLine->FindNoteOfMessage(2, -1, otherKey, 390, 383, printTrack), nullptr);
}

// ---------------------------------------------------------------- hit tests

TEST_F(ScoreHits, BarAndStaffUnderAPoint)
{
    System s({0, 0});
    int code = 0;
    TPageLineTrackObject* staff = nullptr;
    // Above the first system: 100 units in, 140 out.
    EXPECT_NE(s.line->FindAt(300, 900, false, true, 3, 1.0, code, staff), nullptr);
    EXPECT_EQ(staff, s.line->Staffs[0]);
    EXPECT_EQ(s.line->FindAt(300, 860, false, true, 3, 1.0, code, staff), nullptr);
    EXPECT_EQ(s.line->FindAt(300, 900, false, false, 3, 1.0, code, staff), nullptr);
    // Codes near the start (lead 40 + 20 - 40 = 20, at least 16) and end (30).
    struct Case {
        std::int32_t x;
        int code;
    };
    for (const Case c : {Case{110, 1}, Case{125, 2}, Case{475, 3}, Case{465, 2}}) {
        SCOPED_TRACE(c.x);
        TBarInfoObject* bar = s.line->FindAt(c.x, 1100, false, false, 3, 1.0, code, staff);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(code, c.code);
    }
    EXPECT_EQ(s.line->FindAt(700, 1400, false, false, 3, 1.0, code, staff), (*s.line->Bars)[1]);
    EXPECT_EQ(staff, s.line->Staffs[1]);

    // Hysteresis: moving down into staff 2 switches only past its first line.
    TPageLineTrackObject* current = s.line->Staffs[0];
    TBarInfoObject* bar = (*s.line->Bars)[0];
    const std::int32_t top2 = s.line->Staffs[1]->Top;
    s.line->FindStaffAt(200, top2 + 50, false, 1.0, code, current, bar, s.line.get());
    EXPECT_EQ(current, s.line->Staffs[0]);
    s.line->FindStaffAt(200, top2 + 95, false, 1.0, code, current, bar, s.line.get());
    EXPECT_EQ(current, s.line->Staffs[1]);
    // Moving up: back only above its first line + 80.
    current = s.line->Staffs[1];
    s.line->FindStaffAt(200, s.line->Staffs[0]->Top + 175, false, 1.0, code, current, bar, s.line.get());
    EXPECT_EQ(current, s.line->Staffs[1]);
    s.line->FindStaffAt(200, s.line->Staffs[0]->Top + 160, false, 1.0, code, current, bar, s.line.get());
    EXPECT_EQ(current, s.line->Staffs[0]);
}

TEST_F(ScoreHits, BarEdgesAndDistanceMarks)
{
    System s({1, 8});
    s.tracks[0]->Chords = true;
    s.tracks[0]->Lyrics = true;
    int code = 0;
    struct Edge {
        std::int32_t x;
        int code;
    };
    // Tolerance round(50) div 4 = 12 on both sides.
    for (const Edge e : {Edge{89, 14}, Edge{111, 14}, Edge{88, 0}, Edge{505, 15}, Edge{911, 16}, Edge{912, 0}}) {
        SCOPED_TRACE(e.x);
        (void)s.line->FindBarEdgeAt(e.x, 1.0, code);
        EXPECT_EQ(code, e.code);
    }
    s.tracks[1]->Chords = false;
    s.tracks[1]->GlobSymb = false;
    s.tracks[1]->Volten = false;
    struct Mark {
        std::int32_t y;
        int code;
        int staff; // -1 none
    };
    // Staff 1 (kind 1): first line 1090, chord 1011, text 1367, second
    // 1235, next 1375; staff 2 (kind 8, offset 375): first 1465, text 1597.
    const Mark marks[] = {{1090, 9, 0},  {1011, 12, 0}, {1367, 13, 0}, {1235, 10, 0},
                          {1376, 11, 0}, {1465, 9, 1},  {1598, 13, 1}, {1100, 0, -1}};
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.y);
        TPageLineTrackObject* staff = s.line->FindStaffMarkAt(m.y, 1.0, code);
        EXPECT_EQ(code, m.code);
        EXPECT_EQ(staff, m.staff < 0 ? nullptr : s.line->Staffs[m.staff]);
    }
    s.line->Bottom += 50; // below the last staff's next line
    EXPECT_EQ(s.line->FindStaffMarkAt(s.line->Bottom, 1.0, code), nullptr);
    EXPECT_EQ(code, 8);
}

TEST_F(ScoreHits, NotesWithTiedPiecesAndLayers)
{
    System s({1}, 3);
    // A note tied over both bar lines: first piece, continuation, last piece.
    TNoteItem* a = addItem(s.notes(0, 1, 0), 64, 288, 383, nvn::Quarter, nif::TiedOn, 30);
    TNoteItem* b = addItem(s.notes(0, 1, 1), 64, 384, 767, nvn::Whole, nif::TiedOn | nif::Continuation | nif::BeforeBar, 30);
    TNoteItem* c = addItem(s.notes(0, 1, 2), 64, 768, 863, nvn::Quarter, nif::LastPiece | nif::BeforeBar, 30);
    TSymbolMsgInfos info;
    // Point on b's head: bar 1 x (system left 100 + 400 + tick x), staff line + A.
    plat::TRect r;
    std::int32_t hx = 0, hy = 0;
    s.line->GetNoteRect(*(*s.line->Bars)[1], *b, r, 1.0, hy, hx, s.line->Top, *s.line->Staffs[0], 0);
    const std::int32_t px = r.Left + 5, py = r.Top + 5;
    ASSERT_EQ(s.line->HitTestNotes(px, py, 1.0, 1, *s.line->Staffs[0], nullptr, info), ssm_Noten);
    EXPECT_EQ(info.Note, b);
    ASSERT_NE(info.TiedNotes, nullptr);
    EXPECT_EQ(info.TiedNotes->size(), 2u);
    EXPECT_TRUE(a->Marked && b->Marked && c->Marked);
    EXPECT_EQ(info.Voice, 1);
    EXPECT_EQ(info.Track, 2);
    EXPECT_EQ(s.line->HitTestNotes(px, py + 400, 1.0, 1, *s.line->Staffs[0], nullptr, info), 0);

    // A later layer takes the hit over and the earlier marks are cleared.
    a->Marked = b->Marked = c->Marked = 0;
    TNoteItem* other = addItem(s.notes(0, 2, 1), 67, 384, 767, nvn::Whole, 0, 30);
    TSymbolMsgInfos second;
    ASSERT_EQ(s.line->HitTestNotes(px, py, 1.0, 1, *s.line->Staffs[0], nullptr, second), ssm_Noten);
    EXPECT_EQ(second.Note, other);
    EXPECT_EQ(second.Voice, 2);
    EXPECT_FALSE(a->Marked || b->Marked || c->Marked);
    EXPECT_TRUE(other->Marked);

    // Layer 5 (the lower staff) only on kind 1, placed with its own clef.
    System bass({1});
    TNoteItem* low = addItem(bass.notes(0, 5, 0), 40, 0, 96, nvn::Quarter, 0, 20);
    bass.line->GetNoteRect(*(*bass.line->Bars)[0], *low, r, 1.0, hy, hx, bass.line->Top, *bass.line->Staffs[0], 4);
    TSymbolMsgInfos lower;
    ASSERT_EQ(bass.line->HitTestNotes(r.Left + 3, r.Top + 3, 1.0, 0, *bass.line->Staffs[0], nullptr, lower), ssm_Noten);
    EXPECT_EQ(lower.Voice, 1);
    // The fourth voice of a two-staff track stays on the upper staff.
    TNoteItem* fourth = addItem(bass.notes(0, 4, 0), 72, 96, 192, nvn::Quarter, 0, 35);
    bass.line->GetNoteRect(*(*bass.line->Bars)[0], *fourth, r, 1.0, hy, hx, bass.line->Top, *bass.line->Staffs[0], 3);
    EXPECT_EQ(r.Top, 90 + 370 - 350);
    TSymbolMsgInfos upper;
    ASSERT_EQ(bass.line->HitTestNotes(r.Left + 3, r.Top + 3, 1.0, 0, *bass.line->Staffs[0], nullptr, upper), ssm_Noten);
    EXPECT_EQ(upper.Note, fourth);
    EXPECT_EQ(upper.Voice, 4);
    System treble({0});
    TNoteItem* hidden = addItem(treble.notes(0, 5, 0), 40, 0, 96, nvn::Quarter, 0, 20);
    treble.line->GetNoteRect(*(*treble.line->Bars)[0], *hidden, r, 1.0, hy, hx, treble.line->Top,
                             *treble.line->Staffs[0], 4);
    EXPECT_EQ(treble.line->HitTestNotes(r.Left + 3, r.Top + 3, 1.0, 0, *treble.line->Staffs[0], nullptr, lower), 0);
}

TEST_F(ScoreHits, GlobalSymbolOverEveryStaff)
{
    System s({0, 0, 0});
    TGraficCollection symbols;
    symbols.InsertSymbol(96, 0, 0, 111, 0, 0, 0, 0, nullptr);   // multi-bar rest over all staffs
    symbols.InsertSymbol(500, 0, 0, 140, 0, 0, 0, 0, nullptr);  // a plain symbol in bar 2
    const TPageLineTrackObject& first = *s.line->Staffs[0];
    const TPageLineTrackObject& last = *s.line->Staffs.Last();
    TSymbolMsgInfos info;
    const TSymbolRect glyph = GetSymbolCharRect(*symbols[0], 1.0);
    const std::int32_t x = (*s.line->Bars)[0]->TickToX(96, false) + (glyph.Left + glyph.Right) / 2;
    // 80 units below the last staff's last line, relative to the system top.
    const std::int32_t lastLine = last.Bottom - s.line->Top - last.NextDist;
    ASSERT_EQ(s.line->HitTestGlobalSymbols(x, lastLine + 79, 1.0, 0, first, *s.tracks[0], symbols, info),
              ssm_GlobalSymbol);
    EXPECT_EQ(info.Target, symbols[0]);
    EXPECT_EQ(info.ExtraHeight, lastLine + 80 - first.FirstDist);
    EXPECT_EQ(info.ScreenY, s.line->Top);
    EXPECT_EQ(s.line->HitTestGlobalSymbols(x, lastLine + 80, 1.0, 0, first, *s.tracks[0], symbols, info), 0);
    // Another bar holds it not; a plain symbol is hit only with voltas shown.
    EXPECT_EQ(s.line->HitTestGlobalSymbols(x, lastLine, 1.0, 1, first, *s.tracks[0], symbols, info), 0);
    const TSymbolRect plain = GetSymbolCharRect(*symbols[1], 1.0);
    const std::int32_t px = (*s.line->Bars)[1]->Left - s.line->Left + (plain.Left + plain.Right) / 2;
    const std::int32_t py = first.FirstDist + (plain.Top + plain.Bottom) / 2;
    s.tracks[0]->Volten = false;
    EXPECT_EQ(s.line->HitTestGlobalSymbols(px, py, 1.0, 1, first, *s.tracks[0], symbols, info), 0);
    s.tracks[0]->Volten = true;
    EXPECT_EQ(s.line->HitTestGlobalSymbols(px, py, 1.0, 1, first, *s.tracks[0], symbols, info), ssm_GlobalSymbol);
    EXPECT_EQ(info.Target, symbols[1]);
}

TEST_F(ScoreHits, TextsSymbolsLyricsAndMacros)
{
    System s({0});
    TPrintTrackObject& p = *s.tracks[0];
    const TPageLineTrackObject& staff = *s.line->Staffs[0];
    TPrintSectionData section("Main");
    for (std::size_t i = 0; i < 2; ++i) {
        section.SLFontNameArray[i] = "Arial";
        section.SLHighArray[i] = 40;
        section.SLFactorArray[i] = 100;
        section.SLIsSetArray[i] = true;
    }
    TStateCanvas canvas(0, 96, nullptr);
    TPart part("A", 0, 768, 0, 0, 2, 0);
    part.StartTick = 384; // the part starts with bar 2
    part.GraficList.InsertSymbol(96, 0, 0, 225, 0, 0, 0, 0, nullptr);
    TBarInfoObject& bar2 = *(*s.line->Bars)[1];
    const std::int32_t tickX = bar2.TickToX(480, false);
    const TSymbolRect g = GetSymbolCharRect(*part.GraficList[0], 1.0);
    const std::int32_t sx = tickX + (g.Left + g.Right) / 2, sy = staff.FirstDist + (g.Top + g.Bottom) / 2;
    TSymbolMsgInfos info;
    // At the part's start plus its own tick, in the second bar only.
    EXPECT_EQ(s.line->HitTestTexts(sx, sy, 1.0, canvas, 0, staff, &part, p, section, info), 0);
    ASSERT_EQ(s.line->HitTestTexts(sx, sy, 1.0, canvas, 1, staff, &part, p, section, info), ssm_PartSymbol);
    EXPECT_EQ(info.Tick, 480);
    // A transposition of 7 semitones up moves codes 225 to 234 up by 40.
    p.AbsTrans = 7;
    const int shifted = s.line->HitTestTexts(sx, sy - 40, 1.0, canvas, 1, staff, &part, p, section, info);
    EXPECT_EQ(shifted, ssm_PartSymbol);
    p.AbsTrans = 0;

    // Lyrics per verse: the second verse stands a lyric block lower.
    part.GraficList.ClearAndFree();
    p.Strophen = true;
    part.LyricsList.AddText(96, 1, 0, "la");
    part.LyricsList.AddText(96, 2, 0, "lu");
    const std::int32_t lyricY = staff.FirstDist + staff.TextDist;
    ASSERT_GT(section.LyricBlockHeight(1, 1.0), 20);
    ASSERT_EQ(s.line->HitTestTexts(tickX, lyricY + 2, 1.0, canvas, 1, staff, &part, p, section, info), ssm_Lyric);
    EXPECT_EQ(info.Verse, 1);
    ASSERT_EQ(s.line->HitTestTexts(tickX, lyricY + section.LyricBlockHeight(1, 1.0) + 15, 1.0, canvas, 1, staff,
                                   &part, p, section, info),
              ssm_Lyric);
    EXPECT_EQ(info.Verse, 2);
    p.Strophen = false;
    EXPECT_EQ(s.line->HitTestTexts(tickX, lyricY + 2, 1.0, canvas, 1, staff,
                                   &part, p, section, info),
              0);

    // A track text holding a graphic macro 30 high: hit from 30 above its
    // anchor down to it, reported as a macro.
    TStrCounter* macro = p.FreeTrackTextList.AddText(100, 0, 0, "macro");
    macro->Macro = std::make_unique<TMacroObject>("m");
    macro->Macro->Width = 50;
    macro->Macro->Height = 30;
    const std::int32_t mx = (*s.line->Bars)[0]->TickToX(100, false) + 10;
    EXPECT_EQ(s.line->HitTestTexts(mx, staff.FirstDist - 30, 1.0, canvas, 0, staff, nullptr, p, section, info),
              ssm_MacroSymbol);
    EXPECT_EQ(s.line->HitTestTexts(mx, staff.FirstDist - 1, 1.0, canvas, 0, staff, nullptr, p, section, info),
              ssm_MacroSymbol);
    EXPECT_EQ(s.line->HitTestTexts(mx, staff.FirstDist - 31, 1.0, canvas, 0, staff, nullptr, p, section, info), 0);
    macro->Macro.reset();
    EXPECT_EQ(s.line->HitTestTexts(mx, staff.FirstDist - 5, 1.0, canvas, 0, staff, nullptr, p, section, info),
              ssm_TrackText);
    EXPECT_EQ(info.Target, macro);
}

// One staff with the chord and karaoke fonts of a print section.
struct TextScene {
    System s{{0}};
    TPrintTrackObject& p = *s.tracks[0];
    const TPageLineTrackObject& staff = *s.line->Staffs[0];
    TPrintSectionData section{"Main"};
    TStateCanvas canvas{0, 96, nullptr};
    TStrCounterColl chords, karaoke;
    TextScene()
    {
        section.C.High = 40;
        section.L.High = 30;
    }
};

TEST_F(ScoreHits, ChordsAndKaraoke)
{
    TextScene scene;
    auto& [s, p, staff, section, canvas, chords, karaoke] = scene;
    chords.AddText(97, 0, 0, "Am7"); // stands on the sixty-fourth at 96
    karaoke.AddText(192, 0, 0, "Sonne");
    TSymbolMsgInfos info;
    TBarInfoObject& bar = *(*s.line->Bars)[0];
    // Chord line: first - chord distance; the box starts 13 left of the
    // tick, 0.1 of the text height higher and 0.7 of it tall.
    const std::int32_t cx = bar.TickToX(96, false) - 10;
    const std::int32_t cy = staff.FirstDist - staff.ChordDist + 20;
    p.Chords = true;
    p.GitCH = false;
    ASSERT_EQ(s.line->HitTestChordsAndKaraoke(cx, cy, 1.0, canvas, section, 0, staff, p, 5, nullptr, &chords, &karaoke, info),
              ssm_Chord);
    EXPECT_EQ(info.Tick, 96);
    EXPECT_FALSE(info.WithGrips);
    EXPECT_EQ(info.Text, "Am7");
    EXPECT_EQ(s.line->HitTestChordsAndKaraoke(cx, cy + 40, 1.0, canvas, section, 0, staff, p, 5, nullptr, &chords, &karaoke, info),
              0); // below 0.6 of the height
    EXPECT_EQ(s.line->HitTestChordsAndKaraoke(cx, cy, 1.0, canvas, section, 1, staff, p, 5, nullptr, &chords, &karaoke, info), 0);
    p.GitCH = true;
    ASSERT_EQ(s.line->HitTestChordsAndKaraoke(cx, cy, 1.0, canvas, section, 0, staff, p, 5, nullptr, &chords, &karaoke, info),
              ssm_Chord);
    EXPECT_TRUE(info.WithGrips);

    // Without chords shown, the karaoke line (first + text distance).
    p.Chords = false;
    p.Lyrics = true;
    const std::int32_t kx = bar.TickToX(192, false), ky = staff.FirstDist + staff.TextDist + 5;
    ASSERT_EQ(s.line->HitTestChordsAndKaraoke(kx, ky, 1.0, canvas, section, 0, staff, p, 5, nullptr, &chords, &karaoke, info),
              ssm_Karaoke);
    EXPECT_EQ(info.Text, "Sonne");
    p.Lyrics = false;
    EXPECT_EQ(s.line->HitTestChordsAndKaraoke(kx, ky, 1.0, canvas, section, 0, staff, p, 5, nullptr, &chords, &karaoke, info), 0);
}

// The box a chord or karaoke text is hit in, found by walking out from a
// point inside it: {left, top, right, bottom}, right and bottom excluded.
std::array<std::int32_t, 4> hitBox(const System& s, std::int32_t x, std::int32_t y, TZor_Canvas& canvas,
                                   const TPrintSectionData& section, const TPrintTrackObject& p,
                                   std::int32_t scoreNumber, const TStrCounterColl* chords,
                                   const TStrCounterColl* karaoke, const TTonartListe* keyMap = nullptr)
{
    const TPageLineTrackObject& staff = *s.line->Staffs[0];
    TSymbolMsgInfos info;
    auto hit = [&](std::int32_t hx, std::int32_t hy) {
        return s.line->HitTestChordsAndKaraoke(hx, hy, 1.0, canvas, section, 0, staff, p, scoreNumber, keyMap, chords,
                                               karaoke, info) != 0;
    };
    EXPECT_TRUE(hit(x, y));
    std::array<std::int32_t, 4> box{x, y, x, y};
    while (hit(box[0] - 1, y) && box[0] > x - 400)
        --box[0];
    while (hit(x, box[1] - 1) && box[1] > y - 400)
        --box[1];
    while (hit(box[2], y) && box[2] < x + 400)
        ++box[2];
    while (hit(x, box[3]) && box[3] < y + 400)
        ++box[3];
    return box;
}

TEST_F(ScoreHits, ChordBoxesMovedAndWithGrips)
{
    TextScene scene;
    auto& [s, p, staff, section, canvas, chords, karaoke] = scene;
    TStrCounter* chord = chords.AddText(96, 0, 0, "G7");
    TStrCounter* word = karaoke.AddText(192, 0, 0, "Mond");
    TBarInfoObject& bar = *(*s.line->Bars)[0];
    const std::int32_t tickX = bar.TickToX(96, false);
    const std::int32_t line = staff.FirstDist - staff.ChordDist;
    p.Chords = true;

    // A name without a grip diagram: 0.1 of its height above the chord line,
    // 0.7 of it tall, whether or not grips are shown.
    for (bool grips : {false, true}) {
        p.GitCH = grips;
        const auto plain = hitBox(s, tickX, line + 1, canvas, section, p, 5, &chords, nullptr);
        const std::int32_t h = canvas.TextHeight("G7");
        EXPECT_EQ(plain[1], line - h / 10) << grips;
        EXPECT_EQ(plain[3] - plain[1], h * 7 / 10) << grips;
        EXPECT_LT(plain[0], tickX - 13) << grips;
    }
    p.GitCH = false;
    const auto plain = hitBox(s, tickX, line + 1, canvas, section, p, 5, &chords, nullptr);

    // Dragged for score 5 only: the box follows there, not in score 3.
    chord->Attributes = std::make_unique<TAttributeList>();
    chord->Attributes->Add(std::make_unique<TMainAttribut>(attr::Position, 5, 30, -12));
    const auto moved = hitBox(s, tickX + 30, line - 11, canvas, section, p, 5, &chords, nullptr);
    EXPECT_EQ(moved, (std::array<std::int32_t, 4>{plain[0] + 30, plain[1] - 12, plain[2] + 30, plain[3] - 12}));
    EXPECT_EQ(hitBox(s, tickX, line + 1, canvas, section, p, 3, &chords, nullptr), plain);

    // A name with a grip diagram, grips shown: the box reaches down and right
    // far enough for the diagram, d = 80 - the box's left (zoom 1).
    chord->Attributes.reset();
    chord->Text = "G7@320001";
    p.GitCH = true;
    const auto grip = hitBox(s, tickX, line + 1, canvas, section, p, 5, &chords, nullptr);
    const std::int32_t left = plain[0] - tickX;
    const std::int32_t d = 80 - left;
    EXPECT_EQ(grip[0], plain[0]);
    EXPECT_EQ(grip[1], line);
    EXPECT_EQ(grip[3], line + canvas.TextHeight("G7") + d);
    EXPECT_EQ(grip[2] - grip[0], std::max(plain[2] - plain[0], d));
    // Grips not shown: the same name keeps the plain box.
    p.GitCH = false;
    EXPECT_EQ(hitBox(s, tickX, line + 1, canvas, section, p, 5, &chords, nullptr), plain);
    // Grips and a drag together: the diagram's room counts from the moved left.
    p.GitCH = true;
    chord->Attributes = std::make_unique<TAttributeList>();
    chord->Attributes->Add(std::make_unique<TMainAttribut>(attr::Position, 0, -20, 8));
    const auto both = hitBox(s, tickX - 20, line + 9, canvas, section, p, 5, &chords, nullptr);
    EXPECT_EQ(both[0], grip[0] - 20);
    EXPECT_EQ(both[1], line + 8);
    EXPECT_EQ(both[3], line + 8 + canvas.TextHeight("G7") + d + 20);

    // Karaoke texts move with their deltas as well.
    p.Chords = false;
    p.Lyrics = true;
    const std::int32_t kx = bar.TickToX(192, false), ky = staff.FirstDist + staff.TextDist + 1;
    const auto still = hitBox(s, kx, ky, canvas, section, p, 5, nullptr, &karaoke);
    word->Attributes = std::make_unique<TAttributeList>();
    word->Attributes->Add(std::make_unique<TMainAttribut>(attr::Position, 5, -7, 15));
    EXPECT_EQ(hitBox(s, kx - 7, ky + 15, canvas, section, p, 5, nullptr, &karaoke),
              (std::array<std::int32_t, 4>{still[0] - 7, still[1] + 15, still[2] - 7, still[3] + 15}));
}

namespace {

// Letters of different widths, so that names of two letters differ.
class LetterWidths : public plat::TextMeasurer {
public:
    plat::TSize TextExtent(const plat::TFont&, std::string_view text) const override
    {
        int w = 0;
        for (const char c : text)
            w += 3 * (static_cast<unsigned char>(c) % 7 + 1);
        return {w, 20};
    }
    plat::TTextMetric Metrics(const plat::TFont&) const override { return {16, 4}; }
};

} // namespace

TEST_F(ScoreHits, ChordBoxesTakeTheShownName)
{
    // A chord "C" on a track transposed a semitone up is shown as a name
    // with an accidental, spelled on the side of the key (and flipped by
    // the chord's enharmonic switch for the score): the box is as wide as
    // the name shown, not as the stored text.
    TextScene scene;
    auto& [s, p, staff, section, unused, chords, karaoke] = scene;
    const LetterWidths widths;
    TStateCanvas canvas(0, 96, &widths);
    TStrCounter* chord = chords.AddText(96, 0, 0, "C");
    TBarInfoObject& bar = *(*s.line->Bars)[0];
    const std::int32_t tickX = bar.TickToX(96, false);
    const std::int32_t line = staff.FirstDist - staff.ChordDist;
    p.Chords = true;
    p.GitCH = false;
    const bool chordFont = MainSettingBool(1726, true), german = MainSettingBool(1727, true);
    // G: a semitone up it becomes A flat, a flat key.
    TTonartListe keysOfG;
    keysOfG.SetFirstKey(KeyCodeOfAccidentals(1));
    struct Case {
        const char* Name;
        std::int32_t Transpose;
        const TTonartListe* Keys;
        bool Flipped;
    };
    const Case cases[] = {{"as stored", 0, nullptr, false},
                          {"up, in C", 1, nullptr, false},
                          {"up, in G", 1, &keysOfG, false},
                          {"up, in G, flipped", 1, &keysOfG, true}};
    std::vector<std::string> shown;
    std::int32_t beyondName = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        p.Transpose = c.Transpose;
        chord->Attributes.reset();
        if (c.Flipped) {
            chord->Attributes = std::make_unique<TAttributeList>();
            auto flip = std::make_unique<TChordAttribut>();
            flip->PartNr = 5;
            flip->Enharm = 1;
            chord->Attributes->Add(std::move(flip));
        }
        const std::int32_t songKey = c.Keys ? KeyAtBar(*c.Keys, 0) : 0;
        const bool sharp =
            IsSharpKey(c.Keys ? TransposeKey(KeyAtBar(*c.Keys, bar.BarNumber), c.Transpose, false) : 0);
        shown.push_back(
            ChordDisplayText("C", chord->Attributes.get(), 5, songKey, c.Transpose, chordFont, sharp, german));
        const auto box = hitBox(s, tickX, line + 1, canvas, section, p, 5, &chords, nullptr, c.Keys);
        // The box ends where the shown name ends.
        const std::int32_t beyond = box[2] - tickX - canvas.TextWidth(shown.back());
        if (&c == cases)
            beyondName = beyond;
        EXPECT_EQ(beyond, beyondName) << shown.back();
    }
    // The transposed names differ from the stored one and from each other.
    EXPECT_NE(shown[1], shown[0]);
    EXPECT_NE(shown[2], shown[1]);
    EXPECT_EQ(shown[3], shown[1]);
}

TEST_F(ScoreHits, SharedHeadsAndSplitStems)
{
    // A one-voice note (kind 11 or 9) and the note of the next layer on the
    // same tick and step share one head.
    struct Case {
        std::uint8_t kind, itemValue, pairValue;
        int itemHead, pairHead, itemStem, pairStem;
    };
    const Case cases[] = {
        {11, nvn::Quarter, nvn::Half, 11, 0, 0, 0},     // item shorter: its head; split needs a long first
        {11, nvn::Half, nvn::Quarter, 0, 11, 2, 1},     // item longer: the pair's head, stems split
        {9, nvn::Quarter, nvn::Half, 0, 11, 0, 0},      // kind 9: the pair takes the head
        {9, nvn::Half, nvn::Quarter, 11, 0, 0, 0},
        {11, nvn::Half, nvn::Half, 0, 0, 0, 0},         // equal values: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.kind) << " " << int(c.itemValue));
        System s({0});
        TMidiMsg first, second;
        auto a1 = std::make_unique<TNotenAttribut>(0);
        a1->Single = c.kind;
        first.EnsureAttributes().Add(std::move(a1));
        auto a2 = std::make_unique<TNotenAttribut>(0);
        a2->Single = c.kind;
        second.EnsureAttributes().Add(std::move(a2));
        TNoteItem* item = addItem(s.notes(0, 1, 0), 60, 0, 191, c.itemValue, 0, 28);
        item->Msg = &first;
        TNoteItem* pair = addItem(s.notes(0, 2, 0), 60, 0, 191, c.pairValue, 0, 28);
        pair->Msg = &second;
        s.line->Staffs[0]->PairLayerNotes(0, 0, 1);
        EXPECT_EQ(item->HeadCode, c.itemHead);
        EXPECT_EQ(pair->HeadCode, c.pairHead);
        EXPECT_EQ(item->StemMode, c.itemStem);
        EXPECT_EQ(pair->StemMode, c.pairStem);
    }
}

TEST_F(ScoreHits, LayersAndStaffKinds)
{
    System s({8, 12}, 3);
    EXPECT_TRUE(s.line->OnlyMapOrAccordionStaffs());
    addItem(s.notes(0, 1, 1), 60, 384, 767, nvn::Whole, 0, 28);
    s.line->DeleteBarFromLayers(0);
    EXPECT_EQ(s.line->Staffs[0]->Layer(1).Notes.Count(), 2);
    EXPECT_EQ(s.notes(0, 1, 0).Count(), 1); // the old bar 1 moved up
    s.line->DeleteBarFromLayers(7);         // beyond the bars: nothing
    EXPECT_EQ(s.line->Staffs[1]->Layer(8).Notes.Count(), 2);
    s.line->ClearLayers();
    EXPECT_EQ(s.line->Staffs[0]->Layer(1).Notes.Count(), 0);

    // A staff kind with a second staff counts it in the track's height.
    s.line->Staffs[1]->SetStaffKind(1, 2);
    EXPECT_EQ(s.tracks[1]->KeyType, 1);
    EXPECT_EQ(s.tracks[1]->Voices, 2);
    EXPECT_EQ(s.tracks[1]->TrackH, 90 + 145 + 140);
    EXPECT_FALSE(s.line->OnlyMapOrAccordionStaffs());
    s.line->Staffs[1]->SetStaffKind(0, 0);
    EXPECT_EQ(s.tracks[1]->TrackH, 230);
}

} // namespace test_ScoreHits
} // namespace
