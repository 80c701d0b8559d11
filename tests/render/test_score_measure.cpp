// Measuring bars: the room texts take (karaoke on the sixty-fourth, lyrics
// at their tick, every verse line), the room bar symbols take, and the
// text a chord symbol is shown with.

#include <functional>

#include "model/u_GraficCollection.h"
#include "model/u_StrCounterColl.h"
#include "model/u_Tonart.h"
#include "tests/render/score_view_fixture.h"

namespace {
namespace test_score_measure {

using namespace viewtest;

namespace {

// Two bars of quarters on track 2, laid out in one line-view system (no
// justification); the rooms of both bars.
struct TwoBars {
    explicit TwoBars(const std::function<void(Song&, TPart&, TScoreData&)>& setUp = {})
    {
        TScoreData& l = twoBarsOfQuarters(song);
        if (setUp)
            setUp(song, *song.s.Track(2).Parts[0], l);
        view = std::make_unique<View>(song, svk::Line);
        TPageLineObject& s = view->system();
        view->view.FillPageLine(view->canvas, 1, 2, s, nullptr, 0, false, false);
        first = barRoom(*(*s.Bars)[0]);
        second = barRoom(*(*s.Bars)[1]);
        system = &s;
    }
    Song song;
    std::unique_ptr<View> view;
    TPageLineObject* system = nullptr;
    std::int32_t first = 0, second = 0;
};

const std::string LongText = "Wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww";

} // namespace

TEST(ScoreMeasure, KaraokeTextsStandOnTheSixtyFourthLyricsOnTheirTick)
{
    const TwoBars plain;
    // A karaoke text a 128th before bar 2 counts for bar 2.
    const TwoBars karaoke([](Song& s, TPart&, TScoreData& l) {
        l.PrintTracks()[0]->Lyrics = true;
        s.s.KaraokeList.AddText(s.bar(2) - 3, 0, 0, LongText);
    });
    EXPECT_EQ(karaoke.first, plain.first);
    EXPECT_GT(karaoke.second, plain.second);
    // The same text as a lyric syllable stays in bar 1.
    const TwoBars lyric([](Song& s, TPart& p, TScoreData& l) {
        l.PrintTracks()[0]->Strophen = true;
        p.LyricsList.AddText(s.bar(2) - 3 - p.StartTick, 1, 0, LongText);
    });
    EXPECT_GT(lyric.first, plain.first);
    EXPECT_EQ(lyric.second, plain.second);
}

TEST(ScoreMeasure, EveryVerseTakesRoomTheFifthToo)
{
    const TwoBars plain;
    for (int verse = 1; verse <= 5; ++verse) {
        SCOPED_TRACE(verse);
        const TwoBars v([verse](Song& s, TPart& p, TScoreData& l) {
            l.PrintTracks()[0]->Strophen = true;
            p.LyricsList.AddText(s.bar(2) + 96 - p.StartTick, verse, 0, LongText);
        });
        EXPECT_EQ(v.first, plain.first);
        EXPECT_GT(v.second, plain.second);
    }
}

TEST(ScoreMeasure, ALineBreakTextTakesNoRoom)
{
    const TwoBars plain;
    const TwoBars tab([](Song& s, TPart&, TScoreData& l) {
        l.PrintTracks()[0]->Lyrics = true;
        s.s.KaraokeList.AddText(s.bar(2), 0, 0, "\t");
    });
    EXPECT_EQ(tab.second, plain.second);
}

TEST(ScoreMeasure, ChordsTakeTheRoomOfTheNameBeforeTheGrip)
{
    const TwoBars withGrip([](Song& s, TPart&, TScoreData& l) {
        l.PrintTracks()[0]->Chords = true;
        s.s.ChordList.AddText(s.bar(2), 0, 0, "C@x32010 and a long grip text");
    });
    const TwoBars name([](Song& s, TPart&, TScoreData& l) {
        l.PrintTracks()[0]->Chords = true;
        s.s.ChordList.AddText(s.bar(2), 0, 0, "C");
    });
    const TwoBars plain;
    EXPECT_EQ(withGrip.second, name.second);
    EXPECT_GE(name.second, plain.second);
}

TEST(ScoreMeasure, ChordDisplayText)
{
    Song song;
    song.part(2, 1, 1);
    View v(song);
    const TScoreBase& s = v.view;
    struct Case {
        const char* Text;
        std::int32_t Transposition;
        const char* Shown;
    };
    for (const Case c : {Case{"C@x32010", 0, "C"}, Case{"C", 2, "D"}, Case{"G@320003 G-Dur", 0, "G"},
                         Case{"no chord here@1", 0, "no chord here"}, Case{"F", -5, "C"}}) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(s.ChordDisplayText(c.Text, nullptr, c.Transposition, false, true, false), c.Shown);
    }
    // The parsed chord's suffix follows.
    EXPECT_EQ(s.ChordDisplayText("Am7@x02010", nullptr, 0, false, true, false),
              s.ChordDisplayText("Am7", nullptr, 0, false, true, false));
    EXPECT_NE(s.ChordDisplayText("Am7", nullptr, 0, false, true, false), "A");
}

TEST(ScoreMeasure, StartRoomSymbolWidensOnlyItsBar)
{
    const TwoBars plain;
    const TwoBars symbol([](Song& s, TPart&, TScoreData& l) {
        l.GlobalGrafics.InsertSymbol(s.bar(1), 0, 0, 126, 0, 0, 0, 0, nullptr);
    });
    EXPECT_GT((*symbol.system->Bars)[0]->StartRoom, (*plain.system->Bars)[0]->StartRoom);
    EXPECT_EQ((*symbol.system->Bars)[1]->StartRoom, (*plain.system->Bars)[1]->StartRoom);
    // An end-room symbol on bar 2 of the print track.
    const TwoBars end([](Song& s, TPart&, TScoreData& l) {
        l.PrintTracks()[0]->TrackGraficList.InsertSymbol(s.bar(2) + 10, 0, 0, 127, 0, 0, 0, 0, nullptr);
    });
    EXPECT_EQ((*end.system->Bars)[0]->EndRoom, (*plain.system->Bars)[0]->EndRoom);
    EXPECT_GT((*end.system->Bars)[1]->EndRoom, (*plain.system->Bars)[1]->EndRoom);
}

namespace {

// A printer that measures every text 0 wide, and the screen's measure of
// 30 a character.
class Measurer : public plat::TextMeasurer {
public:
    explicit Measurer(int perCharacter) : m_w(perCharacter) {}
    plat::TSize TextExtent(const plat::TFont&, std::string_view text) const override
    {
        return {static_cast<int>(text.size()) * m_w, 10};
    }
    plat::TTextMetric Metrics(const plat::TFont&) const override { return {8, 2}; }

private:
    int m_w;
};

} // namespace

TEST(ScoreMeasure, WhilePrintingTextsAreMeasuredOnTheScreen)
{
    Song song;
    TScoreData& l = twoBarsOfQuarters(song);
    l.PrintTracks()[0]->Lyrics = true;
    song.s.KaraokeList.AddText(song.bar(2) + 96, 0, 0, "Wwwwwwwwwwwwwwwwwwww");
    const Measurer none(0), wide(30);
    auto roomOfBar2 = [&](TZor_Canvas& output, TZor_Canvas* screen) {
        TScoreBase v;
        v.BindSong(song.s, l, svk::Line, 0);
        v.PrepareLayout();
        v.SetCanvas(screen);
        TPageLineObject s(1, 0, std::make_unique<TBarInfoColl>(false), l.PrintTracks(), nullptr, 0, 0, 600, 1.0);
        v.FillPageLine(output, 1, 2, s, nullptr, 0, false, false);
        return barRoom(*(*s.Bars)[1]);
    };
    TStateCanvas printer(0, 600, &none), screen(1, 96, &wide), narrowScreen(1, 96, &none);
    const std::int32_t onPrinter = roomOfBar2(printer, nullptr);
    const std::int32_t onScreen = roomOfBar2(printer, &screen);
    // The printer's layout takes the room the screen measures.
    EXPECT_GT(onScreen, onPrinter);
    EXPECT_EQ(onScreen, roomOfBar2(screen, nullptr));
    // A screen output measures on itself, whatever reference is set.
    EXPECT_EQ(roomOfBar2(narrowScreen, &screen), onPrinter);
}

TEST(ScoreMeasure, TrackSymbolsTakeRoomInTheBarTheyStandIn)
{
    // The print track's symbols stand at song ticks, as they are drawn and
    // hit: in a part that starts in bar 2, an end-room symbol in bar 2
    // widens bar 2, not the bar its tick plus the part start would reach.
    auto layOut = [](bool symbol) {
        Song song;
        TPart& p = song.part(2, 2, 2);
        song.quarters(p, 2, 8, 60);
        TScoreData& l = song.layout();
        l.Fields.SetSingleRange(0, 3);
        if (symbol)
            l.PrintTracks()[0]->TrackGraficList.InsertSymbol(song.bar(2) + 10, 0, 0, 127, 0, 0, 0, 0, nullptr);
        View v(song, svk::Line);
        TPageLineObject& s = v.system();
        v.view.FillPageLine(v.canvas, 1, 3, s, nullptr, 0, false, false);
        std::vector<std::int32_t> rooms;
        for (const auto& b : *s.Bars)
            rooms.push_back(b->EndRoom);
        return rooms;
    };
    const std::vector<std::int32_t> plain = layOut(false), marked = layOut(true);
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(marked.size(), 3u);
    EXPECT_EQ(marked[0], plain[0]);
    EXPECT_GT(marked[1], plain[1]);
    EXPECT_EQ(marked[2], plain[2]);
}

TEST(ScoreMeasure, ChordNamesAreSpelledInTheChordStaffsKey)
{
    // A chord name over the upper staff, raised a tritone with its track
    // (B to E sharp or F, which differ in length); a lower staff without
    // chords, transposed into keys of either side, is measured after it.
    // The name takes the room it is drawn with: spelled on the side of its
    // own staff's key whatever the other staff's key is.
    auto secondBar = [](std::int32_t otherTranspose) {
        Song song;
        TPart& p = song.part(2, 1, 2);
        song.quarters(p, 1, 4, 60);
        song.quarters(p, 2, 4, 60);
        song.part(3, 1, 2);
        TScoreData& l = song.layout();
        l.Fields.SetSingleRange(0, 2);
        EXPECT_EQ(l.PrintTracks().Count(), 2);
        l.PrintTracks()[0]->Chords = true;
        l.PrintTracks()[0]->Transpose = 6;
        l.PrintTracks()[l.PrintTracks().Count() - 1]->Transpose = otherTranspose;
        song.s.ChordList.AddText(song.bar(2), 0, 0, "Bmaj7sus4/B");
        View v(song, svk::Line);
        TPageLineObject& system = v.system();
        v.view.FillPageLine(v.canvas, 1, 2, system, nullptr, 0, false, false);
        return barRoom(*(*system.Bars)[1]);
    };
    const std::int32_t own = secondBar(6);
    for (std::int32_t other = 0; other < 12; ++other)
        EXPECT_EQ(secondBar(other), own) << "other staff raised by " << other;
}

} // namespace test_score_measure
} // namespace
