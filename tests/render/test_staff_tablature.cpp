// Tablature numbers and rests, accordion push bars and bellows conflicts,
// swing rests and rests under beams of laid-out bars.

#include <algorithm>

#include "model/u_NotenAttribute.h"
#include "model/u_StrCounterColl.h"
#include "tests/render/staff_notes_fixture.h"

namespace {
namespace test_staff_tablature {

using namespace stafftest;

namespace {

constexpr std::array<std::uint8_t, 9> Guitar{6, 64, 59, 55, 50, 45, 40, 35, 31};

TNoteItem noteOf(int key, const TNotenAttribut* attr = nullptr)
{
    TNoteItem it(static_cast<std::uint8_t>(key), 0, 0, 95, nvn::Quarter, nif::Sounding, 0, 0);
    it.NoteAttr = attr;
    return it;
}

struct Place {
    int Fret, String, WithOffset;
    friend bool operator==(const Place&, const Place&) = default;
};

Place place(int zone, const TNoteItem& it, int transposition = 0)
{
    Place p{};
    FindTabStringAndFret(Guitar, zone, it, transposition, p.Fret, p.String, p.WithOffset);
    return p;
}

} // namespace

TEST(TabStrings, TheHighestStringAtOrBelowTheKeyTakesTheNote)
{
    EXPECT_EQ(place(1, noteOf(64)), (Place{0, 1, 0}));
    EXPECT_EQ(place(1, noteOf(60)), (Place{1, 2, 1}));
    EXPECT_EQ(place(1, noteOf(40)), (Place{0, 6, 0}));
    // Transposed an octave up: E3 is played as E4.
    EXPECT_EQ(place(1, noteOf(52), 12), (Place{0, 1, 0}));
    // Below the lowest open string: the last string, no fret.
    EXPECT_EQ(place(1, noteOf(38)), (Place{-1, 6, -1}));
}

TEST(TabStrings, ATabNumberMovesTheNoteDownTheStrings)
{
    TNotenAttribut a;
    a.Tab = 7; // zone 2 of six strings
    const TNoteItem it = noteOf(64, &a);
    EXPECT_EQ(it.TabZone(6), 2);
    EXPECT_EQ(place(1, it), (Place{0, 1, 0}));
    EXPECT_EQ(place(2, it), (Place{9, 3, 9}));
    // Zone 3 by the number's distance past twice the string count.
    a.Tab = 12;
    EXPECT_EQ(place(3, it), (Place{14, 4, 14}));
    // The stored tablature value adds to the printed fret.
    a.RunValue = 2;
    EXPECT_EQ(place(2, it).WithOffset, place(2, it).Fret + 2);
    // A shift past the last string stays on it.
    a.Tab = 14;
    EXPECT_EQ(place(3, it).String, 6);
}

TEST(TabStrings, ExtremeStepsKeepTheirMarks)
{
    int hi = 0, lo = 0, mh = 0, ml = 0;
    TrackExtremeSteps(hi, lo, mh, ml, 30, 0, true);
    TrackExtremeSteps(hi, lo, mh, ml, 31, 1, false);
    TrackExtremeSteps(hi, lo, mh, ml, 28, 0, false);
    TrackExtremeSteps(hi, lo, mh, ml, 29, 1, false);
    EXPECT_EQ(hi, 31);
    EXPECT_EQ(mh, 1);
    EXPECT_EQ(lo, 28);
    EXPECT_EQ(ml, 0);
}

class StaffSpecial : public StaffNotes {
protected:
    // A one-bar song of the notes (on, off, key) on track 2.
    View& laidOut(std::initializer_list<std::array<int, 3>> notes)
    {
        TPart& p = song.part(2, 1, 1);
        for (const auto& n : notes)
            Song::note(p, n[0], n[1], n[2]);
        song.layout().Fields.SetSingleRange(0, 1);
        view = std::make_unique<View>(song);
        view->flowAll();
        return *view;
    }
    TMidiMsg* noteOn(std::int32_t tick, int key)
    {
        TPart& p = *song.s.Track(2).Parts[0];
        return p.NoteList.FindNoteAt(tick - p.StartTick, key).On.Msg;
    }
    int textY(const std::string& glyph) const
    {
        for (const std::string& l : ops({"TextOut"}))
            if (l.find("\"" + glyph + "\"") != std::string::npos) {
                int x = 0, y = 0;
                std::sscanf(l.c_str(), "TextOut %d %d", &x, &y);
                return y;
            }
        return -1;
    }
    Song song;
    std::unique_ptr<View> view;
};

TEST_F(StaffSpecial, ASwingQuarterTripletRestAtTheBeatIsAnEighth)
{
    View& v = laidOut({{{96, 190, 72}}});
    for (bool swing : {false, true}) {
        rec.Clear();
        auto w = walkOf(v, 0, 0);
        TBarNoteObject& notes = *w.Notes;
        notes.Reset();
        ASSERT_TRUE(notes.Current()->isRest());
        notes.Current()->ValueCode = nvn::QuarterTriplet;
        notes.setBeatMarks(0, bmk::bit(10));
        v.layout.PrintSection->SwingOn = swing;
        std::int32_t tick = 0;
        v.view.DrawRestFill(w, tick, true);
        EXPECT_EQ(tick, 96);
        const auto t = texts();
        ASSERT_EQ(t.size(), 1u) << rec.Text();
        EXPECT_EQ(t[0], swing ? "\"_\"" : "\"^\"");
    }
}

TEST_F(StaffSpecial, ATablatureRestOfCancellingOffsetsStaysOnItsLine)
{
    View& v = laidOut({{{96, 190, 72}}});
    const auto restY = [&](int first, int second) {
        rec.Clear();
        auto w = walkOf(v, 0, 0);
        w.StaffKind = 11;
        w.LayerCode = 0;
        w.RestOffset = first;
        w.RestClearOffset = second;
        w.Notes->Reset();
        std::int32_t tick = 0;
        v.view.DrawRestFill(w, tick, true);
        return textY("^");
    };
    // Offsets that cancel draw as a single voice; the first voice sits higher.
    EXPECT_EQ(restY(20, -20), StaffY + 35);
    EXPECT_EQ(restY(20, 0), StaffY + 35 - 50);
}

TEST_F(StaffSpecial, ALeadingRestStaysUnderTheBeamOnlyWhenAsked)
{
    View& v = laidOut({{{48, 92, 72}}, {{96, 380, 72}}});
    for (bool under : {false, true}) {
        rec.Clear();
        v.layout.PrintSection->NBInBeam = under;
        v.layout.PrintSection->NBInStart = under;
        auto w = walkOf(v, 0, 0);
        w.Notes->Reset();
        std::int32_t tick = 0;
        v.view.DrawBeamGroup(w, tick);
        EXPECT_EQ(tick, 49);
        EXPECT_EQ(ops({"Polygon"}).size(), under ? 1u : 0u) << under << "\n" << rec.Text();
        // Left alone the eighth carries its flag (stem down: "i").
        const auto t = texts();
        EXPECT_EQ(std::count(t.begin(), t.end(), "\"i\""), under ? 0 : 1) << rec.Text();
    }
}

TEST_F(StaffSpecial, APushBarRunsFromItsMarkToWhereTheBellowsTurn)
{
    View& v = laidOut({{{0, 380, 72}}});
    auto w = walkOf(v, 0, 0);
    w.PushRefTick = -1;
    w.StartTick = 0;
    EXPECT_FALSE(v.view.DrawPushBar(w, 200, 0, 0, true, 200));
    EXPECT_TRUE(w.PushOpen);
    EXPECT_TRUE(ops({"Rectangle"}).empty());
    EXPECT_TRUE(v.view.DrawPushBar(w, 200, 100, 100, false, 400));
    EXPECT_FALSE(w.PushOpen);
    const auto r = ops({"Rectangle"});
    ASSERT_EQ(r.size(), 1u);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::sscanf(r[0].c_str(), "Rectangle %d %d %d %d", &x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 200 - 18);
    EXPECT_EQ(x2, 400 - 5 - 18);
    EXPECT_EQ(y2 - y1, 7);

    // Opened again by a walk that started before the end tick: drawn to the
    // bar end only once the walk itself has passed the end tick.
    rec.Clear();
    EXPECT_FALSE(v.view.DrawPushBar(w, 300, 150, 200, true, 500));
    EXPECT_TRUE(ops({"Rectangle"}).empty());
    EXPECT_TRUE(v.view.DrawPushBar(w, 300, 150, 301, true, 500));
    EXPECT_FALSE(w.PushOpen);
    EXPECT_EQ(ops({"Rectangle"}).size(), 1u);
}

TEST_F(StaffSpecial, ChordNotesThatDisagreeOnTheBellowsAreGreen)
{
    View& v = laidOut({{{0, 90, 72}}, {{0, 90, 76}}});
    noteOn(0, 72)->EnsureAttributes().SetChgPress(0, 1);
    auto w = walkOf(v, 0, 0);
    w.Staff->PrintTrack->KeyType = 12;
    w.StaffKind = 0;
    w.Notes->Reset();
    std::int32_t tick = 0;
    v.view.DrawSingleNote(w, tick);
    w.Staff->PrintTrack->KeyType = 0;
    EXPECT_EQ(w.PushState, 1);
    const auto colours = ops({"SetFontColor"});
    EXPECT_EQ(std::count(colours.begin(), colours.end(), "SetFontColor $008000"), 1) << rec.Text();
}

TEST_F(StaffSpecial, AChordOnATablatureStaffShowsItsFretsAndOneStem)
{
    TPart& p = song.part(2, 1, 1, 11);
    Song::note(p, 0, 90, 64);
    Song::note(p, 0, 90, 60);
    Song::note(p, 96, 186, 38); // below the lowest string
    song.layout().Fields.SetSingleRange(0, 1);
    view = std::make_unique<View>(song);
    view->flowAll();
    auto w = walkOf(*view, 0, 0);
    ASSERT_EQ(w.Staff->StaffKind(), 11);
    w.Notes->Reset();
    std::int32_t tick = 0;
    w.X = layoutmath::roundReal(w.Bar->TickToX(0, false) - 10);
    view->view.DrawSingleNote(w, tick);
    // No heads: the open E on the first string and C on the second (fret 1).
    const auto t = texts();
    EXPECT_EQ(std::count(t.begin(), t.end(), "\"E\""), 0) << rec.Text();
    EXPECT_NE(std::find(t.begin(), t.end(), "\"0\""), t.end()) << rec.Text();
    EXPECT_NE(std::find(t.begin(), t.end(), "\"1\""), t.end()) << rec.Text();
    const int y0 = textY("0"), y1 = textY("1");
    EXPECT_EQ(y1 - y0, 25); // one string apart
    // One rhythm stem for the chord.
    EXPECT_EQ(ops({"DrawLineWidth"}).size(), 1u) << rec.Text();
    // The low note stands on the last string without a fret number.
    rec.Clear();
    w.X = layoutmath::roundReal(w.Bar->TickToX(96, false) - 10);
    view->view.DrawSingleNote(w, tick);
    const auto low = texts();
    EXPECT_EQ(std::count_if(low.begin(), low.end(),
                            [](const std::string& s) { return s.find_first_of("0123456789") != std::string::npos; }),
              0)
        << rec.Text();
}

TEST_F(StaffSpecial, TablatureRestGlyphsByCodeAndVoice)
{
    struct Case {
        int code, layer, target;
        bool wholeBar;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        // Whole rests a quarter of the way, the first voice above with its dot.
        {0, 0, 300, false, {"TextOut 150 138 \"\\\\\"", "TextOut 170 144 \"c\""}},
        // A dotted half of the second voice, a twentieth of the way.
        {3, 1, 300, false, {"TextOut 110 126 \"]\"", "TextOut 130 132 \"c\""}},
        // An eighth of a single voice on the middle line.
        {13, 9, 300, false, {"TextOut 110 127 \"_\""}},
        // A dotted sixteenth of the second voice.
        {16, 1, 300, false, {"TextOut 110 163 \"`\"", "TextOut 128 135 \"c\""}},
        // A thirty-second at the column itself.
        {22, 9, 300, false, {"TextOut 100 135 \"a\""}},
        // A whole-bar rest at the bar middle given as the target.
        {1, 9, 50, true, {"TextOut 150 113 \"\\\\\""}},
    };
    for (const Case& c : cases) {
        rec.Clear();
        DrawTabRest(rec, 100, 100, c.code, c.target, 0, c.layer, 1.0, c.wholeBar);
        EXPECT_EQ(ops({"TextOut"}), c.want) << "code " << c.code << " layer " << c.layer;
    }
}

TEST_F(StaffSpecial, TheNextEventBeforeALimit)
{
    View& v = laidOut({{{0, 90, 72}}, {{96, 186, 74}}});
    TPart& p = *song.s.Track(2).Parts[0];
    v.view.CurrentNoteList = &p.NoteList;
    const int n = p.NoteList.Count();
    ASSERT_GE(n, 4);
    ASSERT_NE(v.view.NextMidiCounterBefore(-1, 0, 0), nullptr);
    EXPECT_EQ(v.view.NextMidiCounterBefore(-1, 0, 0), p.NoteList.Items(0));
    // None after the last entry.
    EXPECT_EQ(v.view.NextMidiCounterBefore(n - 1, 0, 0), nullptr);
    // With a limit: only an event whose tick plus the offset lies before it.
    const std::int32_t t1 = p.NoteList.Items(1)->Tick;
    EXPECT_EQ(v.view.NextMidiCounterBefore(0, t1 + 1, 0), p.NoteList.Items(1));
    EXPECT_EQ(v.view.NextMidiCounterBefore(0, t1, 0), nullptr);
    EXPECT_EQ(v.view.NextMidiCounterBefore(0, t1 + 1, 1), nullptr);
    v.view.CurrentNoteList = nullptr;
    EXPECT_EQ(v.view.NextMidiCounterBefore(0, 0, 0), nullptr);
}

TEST_F(StaffSpecial, PushMarksOverASpanOpenAndCloseTheBar)
{
    View& v = laidOut({{{0, 380, 72}}});
    TStrCounterColl marks;
    marks.Add(std::make_unique<TStrCounter>(0, "", 0, 0, 1));
    marks.Add(std::make_unique<TStrCounter>(192, "", 0, 0, 0));
    v.view.PushMarks = &marks;
    auto w = walkOf(v, 0, 0);
    w.PushRefTick = -1;
    v.view.DrawPushBarsInRange(w, 0, 384);
    v.view.PushMarks = nullptr;
    // Opened at the first mark, closed at the second: one bar between them.
    const auto r = ops({"Rectangle"});
    ASSERT_EQ(r.size(), 1u) << rec.Text();
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::sscanf(r[0].c_str(), "Rectangle %d %d %d %d", &x1, &y1, &x2, &y2);
    const int at0 = layoutmath::roundReal(w.Bar->TickToX(1, false) - 10);
    const int at192 = layoutmath::roundReal(w.Bar->TickToX(193, false) - 10);
    EXPECT_EQ(x1, at0 - 18);
    EXPECT_EQ(x2, at192 - 5 - 18);
    EXPECT_FALSE(w.PushOpen);
}

TEST_F(StaffSpecial, AStaffWithATablatureUnderItShowsHeadsAndFrets)
{
    TPart& p = song.part(2, 1, 1, 9);
    Song::note(p, 0, 280, 64);
    Song::note(p, 288, 380, 64);
    song.layout().Fields.SetSingleRange(0, 1);
    view = std::make_unique<View>(song);
    view->flowAll();
    auto w = walkOf(*view, 0, 0);
    w.TabFlag = true;
    w.TabOffset = 150;
    drawBar(*view, w);
    // Heads on the staff; the fret numbers on the first string below it.
    const auto at = ops({"TextOut"});
    int heads = 0, frets = 0;
    for (const std::string& l : at) {
        int x = 0, y = 0;
        std::sscanf(l.c_str(), "TextOut %d %d", &x, &y);
        if (l.find("\"0\"") != std::string::npos) {
            ++frets;
            EXPECT_GT(y, StaffY + 150) << l;
        } else if (l.find("\"D\"") != std::string::npos || l.find("\"E\"") != std::string::npos) {
            ++heads;
            EXPECT_LT(y, StaffY + 150) << l;
        }
    }
    EXPECT_EQ(heads, 2) << rec.Text();
    EXPECT_EQ(frets, 2) << rec.Text();
}

} // namespace test_staff_tablature
} // namespace
