// The insert/delete bars dialog: the controls, texts and look of each code,
// how the option boxes stack, the settings it stores (on OK only), what
// GetRange and GetTimeRange read back, and the validity check of a time
// signature change; driven through its controls.
#include <functional>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/D_InsDelBars.h"
#include "model/u_NotationTables.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"
#include "tests/support/modal_steps.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_insdelbars_dialog {

namespace {

// All tick values below are multiples of this: 4 quarters of 96 ticks give 384, so tick 2 * Bar =
// 768 is the first tick of bar 3. It holds only while SetUp keeps the resolution at 96.
constexpr std::int32_t Bar = 384; // 4/4 at 96 ticks a quarter

// The settings and the language table are globals, so SetUp builds them anew for each test and
// TearDown drops them. The dialogs are locals of the test bodies and are therefore gone before
// TearDown runs; the song is a member and is destroyed after it.
struct BarsDlgFixture : ::testing::Test {
    TempFolder tmp;
    TTapeSong song{"s.tsn"};
    // Set by SetUp and not deleted here. It covers ticks 768 to 2303, the last tick included,
    // which is four whole bars of 384.
    TPart* part = nullptr;
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>(tmp.file("s.cfd"), 998);
        ProgramFolder = TESSIL_SHARE_DIR_FOR_TESTS "/";
        ReloadLanguage();
        TickerRes.SetResolution(96);
        std::int32_t index = 0;
        // Bars 3 to 6 of track 3.
        part = song.Track(3).AddPart("A", 2 * Bar, 6 * Bar - 1, 2, 4, 2, index);
    }
    void TearDown() override
    {
        LanguageTable.reset();
        MainSettings.reset();
    }
    // The steps are callbacks because the modal call returns only once the dialog has closed. Each
    // list used here therefore ends with a click or a key that closes it, and the return value
    // tells which way it closed.
    static int run(TDeleteInsertBarsDlg& d, const std::vector<std::function<void()>>& steps)
    {
        return modal_steps::RunModal(d, steps);
    }
    static std::string label(const QLabel* l) { return l->text().toStdString(); }
    // Whether a widget would show once its dialog is shown.
    static bool shown(const QWidget* w) { return !w->isHidden(); }
};

// Types the count key by key, as a user would, so the dialog reacts as it does to real editing.
// The selection makes the first key replace the old text: "3" typed over "2" gives 3, not 23.
void setCount(TDeleteInsertBarsDlg& d, const QString& text)
{
    d.nTakteEdit->setFocus();
    d.nTakteEdit->selectAll();
    QTest::keyClicks(d.nTakteEdit, text);
}

// Hits a point 5 pixels in from the top left corner instead of the widget's centre, which is the
// default of QTest. The widget must be larger than that in both directions.
void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }

TEST_F(BarsDlgFixture, ControlsAndLookByCode)
{
    // One row per code: the flags say which groups of controls Setup leaves visible, and the last
    // one whether the look is global or local. A new code needs a row here and one in the table of
    // texts.
    struct Case {
        int code;
        bool meter, info, seq, score, part, insert, global;
    } cases[] = {
        {1, true, false, false, false, false, false, true},   {2, false, false, false, false, false, false, true},
        {3, true, true, false, false, false, false, true},    {4, false, false, true, false, false, false, true},
        {5, false, false, true, false, false, false, true},   {6, false, false, false, false, false, true, true},
        {7, false, false, false, false, false, false, false}, {8, false, false, false, false, false, false, false},
        {9, true, false, false, false, false, false, false},  {10, true, false, false, false, false, false, false},
        {11, false, false, false, false, true, false, false}, {12, false, false, false, false, true, false, false},
        {13, false, false, false, false, false, true, false}, {14, false, false, false, false, false, false, false},
        {15, false, false, false, false, false, false, false}, {16, true, false, false, false, false, false, true},
        {17, true, false, false, false, false, false, true},  {18, false, false, false, true, false, false, false},
        {19, false, false, false, true, false, false, false}, {20, false, false, false, false, false, true, false},
        {21, true, false, false, false, false, false, true},  {22, false, false, false, false, false, false, true},
        {23, false, false, false, true, false, false, true},  {24, false, false, false, true, false, false, true},
        {25, false, false, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each code, so nothing shown or hidden by an earlier Setup can affect
        // the next row.
        TDeleteInsertBarsDlg d;
        d.Setup(&song, 0, c.code, 3, part, -1, -1);
        EXPECT_EQ(shown(d.TaktArtComboBox), c.meter) << c.code;
        EXPECT_EQ(shown(d.TaktartLabel), c.meter) << c.code;
        EXPECT_EQ(shown(d.InfoPanel), c.info) << c.code;
        EXPECT_EQ(shown(d.SequenzerOptionBox), c.seq) << c.code;
        EXPECT_EQ(shown(d.ScoreOptionBox), c.score) << c.code;
        EXPECT_EQ(shown(d.PartOptionBox), c.part) << c.code;
        EXPECT_EQ(shown(d.InsertOptionBox), c.insert) << c.code;
        EXPECT_EQ(d.IsGlobalLook(), c.global) << c.code;
        // The colour has red in its low byte: 0x808CE8 is painted as red E8, green 8C, blue 80, as
        // the band test further down expects from the pixels.
        EXPECT_EQ(d.BandColor(), c.global ? 0x808CE8u : 0xB4B4B4u) << c.code;
        EXPECT_EQ(shown(d.Global_Text), c.global) << c.code;
        EXPECT_EQ(shown(d.Local_Text), !c.global) << c.code;
        // OK waits for the check only with a time signature change.
        EXPECT_EQ(d.OkBtn->isEnabled(), c.code != 3) << c.code;
    }
}

TEST_F(BarsDlgFixture, TextsByCode)
{
    // The three numbers are entries of the language table: the caption, the label before the start
    // bar and the label of the count. shownCount is the count the dialog opens with when nothing
    // is selected and no count is stored: 1 for codes 6, 13, 20 and 25 and for 9, 10, 16 and 17,
    // otherwise 2.
    struct Case {
        int code, caption, from, count;
        const char* shownCount;
    } cases[] = {
        {1, 8043, 8005, 8937, "2"},  {2, 8045, 8001, 8007, "2"},  {3, 8044, 8001, 8006, "2"},
        {4, 8017, 8001, 8018, "2"},  {5, 8015, 8001, 8016, "2"},  {6, 8021, 8024, 8022, "1"},
        {7, 8008, 8005, 8937, "2"},  {8, 8009, 8001, 8007, "2"},  {9, 8011, 8010, 8012, "1"},
        {10, 8013, 8010, 8014, "1"}, {11, 8020, 8001, 8018, "2"}, {12, 8019, 8001, 8016, "2"},
        {13, 8023, 8024, 8022, "1"}, {14, 8034, 8005, 8937, "2"}, {15, 8035, 8001, 8007, "2"},
        {16, 8032, 8010, 8012, "1"}, {17, 8033, 8010, 8014, "1"}, {18, 8036, 8001, 8018, "2"},
        {19, 8037, 8001, 8016, "2"}, {20, 8038, 8024, 8022, "1"}, {21, 8031, 8001, 8937, "2"},
        {22, 8039, 8001, 8007, "2"}, {23, 8040, 8001, 8018, "2"}, {24, 8041, 8001, 8016, "2"},
        {25, 8042, 8024, 8022, "1"},
    };
    for (const Case& c : cases) {
        TDeleteInsertBarsDlg d;
        // Tick 3 * Bar is the start of bar 4, inside the part (bars 3 to 6), so the default of 2
        // bars fits without being cut.
        d.Setup(&song, 3 * Bar, c.code, 3, part, -1, -1);
        EXPECT_EQ(d.Caption(), GetLangText(c.caption, "?")) << c.code;
        EXPECT_EQ(label(d.VorTaktLabel), GetLangText(c.from, "?")) << c.code;
        EXPECT_EQ(label(d.InsertLabel), GetLangText(c.count, "?")) << c.code;
        EXPECT_EQ(d.nTakteEdit->text().toStdString(), c.shownCount) << c.code;
    }
    // The texts exist in the table: the German captions of the form.
    TDeleteInsertBarsDlg d;
    d.Setup(&song, 0, 3, -1, nullptr, -1, -1);
    EXPECT_EQ(d.Caption(), "Taktart ändern");
    EXPECT_EQ(d.SongChangeCheckBox->Caption, "ganzer Song");
    EXPECT_EQ(d.ScoreOptionBox->Caption, "Notation-Optionen");
    EXPECT_EQ(d.SequenzerOptionBox->Caption, "Sequenzer-Optionen");
    EXPECT_EQ(d.InsertOptionBox->Caption, "Einfüge-Optionen");
    EXPECT_EQ(d.PartOptionBox->Caption, "Part-Optionen");
    EXPECT_EQ(d.Part_NoteCheck->Caption, "MidiOn & MidiOff");
    EXPECT_EQ(d.OkBtn->Caption(), "OK");
    EXPECT_EQ(d.TaktArtComboBox->Items.size(), 25u);
    EXPECT_EQ(d.TaktArtComboBox->Items.front(), "2/2");
    EXPECT_EQ(d.TaktArtComboBox->Items.back(), "12/8");
    // Preselected: the time signature at the start bar.
    EXPECT_EQ(d.TaktArtComboBox->Items[static_cast<std::size_t>(d.TaktArtComboBox->ItemIndex)], "4/4");
}

TEST_F(BarsDlgFixture, TheRangeCodesListTheUnitsAndShowBarBeatTick)
{
    // Key 1238 holds the last count of the range codes. It replaces their default of 1, so the
    // edit opens with 5.
    MainSettings->SetInteger(1238, 5);
    TDeleteInsertBarsDlg d;
    // 384 + 96 + 10 = 490 lies in bar 2, one quarter and 10 ticks after its start. The range codes
    // keep this tick as it is instead of moving to the start of the bar.
    d.Setup(&song, Bar + 96 + 10, 16, -1, nullptr, -1, -1);
    EXPECT_EQ(label(d.TaktartLabel), GetLangText(8901, "?"));
    const std::vector<std::string> units{"Viertel",  "Viertel Triole",     "Achtel", "Achtel Triole",
                                         "Sechzehntel", "Zweiunddreißigstel", "Ticker"};
    // The combo box that lists time signatures for other codes lists note lengths here, so its
    // index means something different depending on the code.
    EXPECT_EQ(d.TaktArtComboBox->Items, units);
    EXPECT_EQ(d.TaktArtComboBox->ItemIndex, 0);
    EXPECT_EQ(d.nTakteEdit->text(), "5");
    EXPECT_EQ(d.StartTick(), Bar + 96 + 10);
    EXPECT_EQ(label(d.TaktNrLabel), song.TaktArtList->FormatTick(Bar + 96 + 10));
    const std::string before = label(d.TaktNrLabel);
    d.SetBarNumber(17);
    // Only the part before the first colon is exchanged for the new bar number; beat and tick
    // stay.
    EXPECT_EQ(label(d.TaktNrLabel), "17" + before.substr(before.find(':')));

    // A part raises the start to its first tick.
    TDeleteInsertBarsDlg p;
    p.Setup(&song, 10, 9, 3, part, -1, -1);
    EXPECT_EQ(p.StartTick(), 2 * Bar);
    // A plain bar label is replaced whole.
    TDeleteInsertBarsDlg b;
    b.Setup(&song, 0, 2, -1, nullptr, -1, -1);
    b.SetBarNumber(9);
    EXPECT_EQ(label(b.TaktNrLabel), "9");
}

TEST_F(BarsDlgFixture, TickerTimesSevenIsSevenTicksAndTheUnitAndCountAreStored)
{
    TDeleteInsertBarsDlg d;
    d.Setup(&song, 700, 17, -1, nullptr, -1, -1);
    // Index 6 is the last of the seven units, a single tick, so a count of 7 gives a length of 7
    // ticks.
    d.TaktArtComboBox->ItemClick(6);
    setCount(d, "7");
    std::int32_t start = 0, length = 0;
    d.GetTimeRange(start, length);
    EXPECT_EQ(start, 700);
    EXPECT_EQ(length, 7);
    // GetTimeRange itself writes the unit to 1237 and the count to 1238. No OK is clicked in this
    // test, so reading the range already changes the settings.
    EXPECT_EQ(MainSettings->GetInteger(1237, -1), 6);
    EXPECT_EQ(MainSettings->GetInteger(1238, -1), 7);

    // Length of each unit at 96 ticks a quarter. A triplet is two thirds of its plain note: 96
    // becomes 64 and 48 becomes 32. Three quarter triplets thus make 192 ticks, as long as two
    // quarters.
    struct Case {
        int unit;
        std::int32_t ticks;
    } units[] = {{0, 96}, {1, 64}, {2, 48}, {3, 32}, {4, 24}, {5, 12}, {6, 1}};
    for (const Case& u : units) {
        d.TaktArtComboBox->ItemClick(u.unit);
        setCount(d, "3");
        d.GetTimeRange(start, length);
        EXPECT_EQ(length, 3 * u.ticks) << u.unit;
    }
    // No unit: the start is -1, the length untouched.
    d.TaktArtComboBox->SetItemIndex(-1);
    // A marker value, to prove that the call leaves the length alone when it reports a start of
    // -1.
    length = 99;
    d.GetTimeRange(start, length);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(length, 99);
}

TEST_F(BarsDlgFixture, AStoredUnitBeyondTheListIsNotAppliedAndTheCountShowsAsStored)
{
    // The list has seven units, index 0 to 6. A stored 12 is ignored and the first unit stays
    // chosen, while the stored count is taken over without such a limit.
    MainSettings->SetInteger(1237, 12);
    MainSettings->SetInteger(1238, 40);
    TDeleteInsertBarsDlg d;
    d.Setup(&song, 0, 10, -1, nullptr, -1, -1);
    EXPECT_EQ(d.TaktArtComboBox->ItemIndex, 0);
    EXPECT_EQ(d.nTakteEdit->text(), "40");
}

TEST_F(BarsDlgFixture, GetRangeByCode)
{
    // Bars 2-3 selected (start at bar 2, end at bar 4) in 4/4.
    struct Case {
        // Expected result per code. The insert codes 6, 13, 20 and 25 give a point, not a span:
        // the length is 0 and the count is 1 although two bars are selected.
        int code;
        std::int32_t start, length, count;
    } cases[] = {
        {2, Bar, 2 * Bar, 2},  {4, Bar, 2 * Bar, 2},  {5, Bar, 2 * Bar, 2},  {14, Bar, 2 * Bar, 2},
        {15, Bar, 2 * Bar, 2}, {18, Bar, 2 * Bar, 2}, {19, Bar, 2 * Bar, 2}, {22, Bar, 2 * Bar, 2},
        {23, Bar, 2 * Bar, 2}, {24, Bar, 2 * Bar, 2}, {11, Bar, 2 * Bar, 2}, {12, Bar, 2 * Bar, 2},
        {6, Bar, 0, 1},        {13, Bar, 0, 1},       {20, Bar, 0, 1},       {25, Bar, 0, 1},
    };
    for (const Case& c : cases) {
        TDeleteInsertBarsDlg d;
        // The last two arguments are the end and then the start of the selection, in that order.
        // The end is exclusive: (1152 - 384) / 384 = 2 bars. With both at -1 there is no
        // selection.
        d.Setup(&song, 0, c.code, -1, nullptr, 3 * Bar, Bar);
        TBarsRange r;
        ASSERT_TRUE(d.GetRange(r)) << c.code;
        EXPECT_EQ(r.StartTick, c.start) << c.code;
        EXPECT_EQ(r.Length, c.length) << c.code;
        EXPECT_EQ(r.Count, c.count) << c.code;
        EXPECT_EQ(r.StartBar, 2) << c.code;
        EXPECT_EQ(r.Numerator, 4) << c.code;
        EXPECT_EQ(r.Denominator, 4) << c.code;
    }
    // Insert with a chosen signature: count bars of it.
    for (int code : {1, 21}) {
        TDeleteInsertBarsDlg d;
        d.Setup(&song, 0, code, -1, nullptr, 3 * Bar, Bar);
        // Here the chosen signature sets the bar length: 3/4 is 3 * 96 = 288 ticks, so two bars
        // are 576 ticks, although the selection itself covers 768.
        d.TaktArtComboBox->ItemClick(MeterDefaultIndex(3, 4));
        TBarsRange r;
        ASSERT_TRUE(d.GetRange(r));
        EXPECT_EQ(r.StartTick, Bar) << code;
        EXPECT_EQ(r.Length, 2 * 288) << code;
        EXPECT_EQ(r.Count, 2) << code;
        EXPECT_EQ(r.Numerator, 3) << code;
        // Without a signature chosen the start is -1 and the rest unset.
        d.TaktArtComboBox->SetItemIndex(-1);
        TBarsRange none;
        none.Length = 55;
        // GetRange still returns true when no signature is chosen. A caller has to test StartTick
        // for -1 as well before it uses the other fields.
        ASSERT_TRUE(d.GetRange(none));
        EXPECT_EQ(none.StartTick, -1);
        EXPECT_EQ(none.Length, 55);
    }
    // Part bars: count x the bar length at the start bar, from the meter.
    song.TaktArtList->SetMeter(Bar, MakeMeterStyle(6, 8));
    TDeleteInsertBarsDlg p;
    // From bar 2 on the song is now in 6/8, so a bar is 6 * 48 = 288 ticks and the selection of
    // 576 ticks is two such bars.
    p.Setup(&song, 0, 8, -1, nullptr, Bar + 2 * 288, Bar);
    TBarsRange r;
    ASSERT_TRUE(p.GetRange(r));
    EXPECT_EQ(r.Length, 2 * 288);
    EXPECT_EQ(r.Numerator, 6);
    EXPECT_EQ(r.Denominator, 8);
    // The range codes give nothing here.
    for (int code : {9, 10, 16, 17}) {
        TDeleteInsertBarsDlg d;
        d.Setup(&song, 0, code, -1, nullptr, -1, -1);
        EXPECT_FALSE(d.GetRange(r)) << code;
    }
}

TEST_F(BarsDlgFixture, PartBarsKeepInsideThePart)
{
    // No start tick: the bar of the play position (rounded to the beat) and
    // 2 bars.
    TDeleteInsertBarsDlg a;
    // The position is 380 ticks into bar 4, only 4 short of its end. Rounding to the beat carries
    // it to tick 1536, the start of bar 5.
    a.Setup(&song, 3 * Bar + 380, 7, 3, nullptr, -1, -1);
    EXPECT_EQ(a.StartBar(), 5);
    EXPECT_EQ(a.nTakteEdit->text(), "2");
    // With the part (bars 3-6): a play position before it starts at bar 3.
    TDeleteInsertBarsDlg b;
    b.Setup(&song, 10, 7, 3, part, -1, -1);
    EXPECT_EQ(b.StartBar(), 3);
    EXPECT_EQ(b.nTakteEdit->text(), "2");
    // After it: its last bar minus one, 2 bars.
    TDeleteInsertBarsDlg c;
    // Tick 9 * Bar lies behind the part, whose last bar is 6. Starting at 5 leaves room for the
    // default of two bars, 5 and 6.
    c.Setup(&song, 9 * Bar, 7, 3, part, -1, -1);
    EXPECT_EQ(c.StartBar(), 5);
    EXPECT_EQ(c.nTakteEdit->text(), "2");
    // A selection past its end is cut at its last bar.
    TDeleteInsertBarsDlg e;
    // The selection runs from bar 5 to the end of bar 9. Only bars 5 and 6 belong to the part, so
    // the count falls from 5 to 2.
    e.Setup(&song, 0, 8, 3, part, 9 * Bar, 4 * Bar);
    EXPECT_EQ(e.StartBar(), 5);
    EXPECT_EQ(e.nTakteEdit->text(), "2");
}

struct InfoColours {
    int green = 0, red = 0;
};
// Reads the colour of the message from the painted pixels. The dialog has to be shown and its
// events processed first, so that layout and style are in place; it stays open afterwards.
InfoColours infoColours(TDeleteInsertBarsDlg& d)
{
    d.show();
    QApplication::processEvents();
    const QImage img = d.InfoPanel->grab().toImage();
    InfoColours c;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            // Each comparison adds 0 or 1. The limits admit strong colours only, so grey
            // background and blended glyph edges are left out. How many pixels match depends on
            // the font, hence the callers ask for more than 5 and not for an exact number.
            c.green += p.green() > 100 && p.red() < 60 && p.blue() < 60;
            c.red += p.red() > 180 && p.green() < 60 && p.blue() < 60;
        }
    return c;
}

TEST_F(BarsDlgFixture, ChangingBarsOneToThreeTo34IsGreenAndTo54Red)
{
    TDeleteInsertBarsDlg d;
    // Selects bars 1 to 3, ticks 0 to 1152. A change is accepted only if the new bars fill this
    // span exactly: 1152 / 288 = 4 bars of 3/4 do, while 1152 / 480 = 2.4 bars of 5/4 do not.
    d.Setup(&song, 0, 3, -1, nullptr, 3 * Bar, 0);
    ASSERT_EQ(d.StartBar(), 1);
    EXPECT_EQ(d.nTakteEdit->text(), "3");
    EXPECT_TRUE(shown(d.SongChangeCheckBox)); // bar 1: the whole song may change
    EXPECT_FALSE(d.OkBtn->isEnabled());

    d.TaktArtComboBox->ItemClick(MeterDefaultIndex(3, 4));
    EXPECT_EQ(label(d.InfoPanel), GetLangText(8028, "?"));
    EXPECT_TRUE(d.OkBtn->isEnabled());
    InfoColours c = infoColours(d);
    EXPECT_GT(c.green, 5);
    EXPECT_EQ(c.red, 0);
    TBarsRange r;
    ASSERT_TRUE(d.GetRange(r));
    EXPECT_EQ(r.StartTick, 0);
    EXPECT_EQ(r.Length, 3 * Bar);
    EXPECT_EQ(r.Count, 4); // 3 bars of 4/4 are 4 bars of 3/4
    EXPECT_EQ(r.Numerator, 3);

    d.TaktArtComboBox->ItemClick(MeterDefaultIndex(5, 4));
    EXPECT_EQ(label(d.InfoPanel), GetLangText(8025, "?") + " 5/4 " + GetLangText(8026, "?"));
    EXPECT_FALSE(d.OkBtn->isEnabled());
    c = infoColours(d);
    EXPECT_GT(c.red, 5);
    EXPECT_EQ(c.green, 0);

    // The signature the bars already have is refused too, with a message of its own, although it
    // divides the span evenly.
    d.TaktArtComboBox->ItemClick(MeterDefaultIndex(4, 4));
    EXPECT_EQ(label(d.InfoPanel), GetLangText(8027, "?"));
    EXPECT_FALSE(d.OkBtn->isEnabled());

    // The whole song: green whatever the range.
    click(d.SongChangeCheckBox);
    EXPECT_TRUE(d.SongChangeCheckBox->Checked);
    EXPECT_EQ(label(d.InfoPanel), GetLangText(8029, "?"));
    // The combo box still stands at 4/4, which was refused a moment ago. With the whole song
    // ticked the check no longer looks at the range.
    EXPECT_TRUE(d.OkBtn->isEnabled());
    ASSERT_TRUE(d.GetRange(r));
    EXPECT_EQ(r.StartTick, 0);
    // The same constant stands in Length and in Count, so here the length cannot be worked out as
    // count times bar length.
    EXPECT_EQ(r.Length, TDeleteInsertBarsDlg::WholeSong);
    EXPECT_EQ(r.Count, TDeleteInsertBarsDlg::WholeSong);
    EXPECT_EQ(r.StartBar, 1);

    // Not from bar 1: no whole-song box.
    TDeleteInsertBarsDlg later;
    later.Setup(&song, 0, 3, -1, nullptr, 3 * Bar, Bar);
    EXPECT_FALSE(shown(later.SongChangeCheckBox));
}

TEST_F(BarsDlgFixture, EditingTheCountRunsTheCheckAgain)
{
    TDeleteInsertBarsDlg d;
    d.Setup(&song, 0, 4, -1, nullptr, -1, -1);
    ASSERT_TRUE(d.OkBtn->isEnabled());
    // A count of 0 blocks OK in a code that has no signature check at all, and brings up the info
    // panel, which is hidden for code 4 otherwise.
    setCount(d, "0");
    EXPECT_FALSE(d.OkBtn->isEnabled());
    EXPECT_EQ(label(d.InfoPanel), GetLangText(8030, "?"));
    EXPECT_TRUE(shown(d.InfoPanel));
    InfoColours c = infoColours(d);
    EXPECT_GT(c.red, 5);
    setCount(d, "3");
    EXPECT_TRUE(d.OkBtn->isEnabled());
    EXPECT_FALSE(shown(d.InfoPanel));

    // Code 3: a count back above 0 gives the signature check again.
    TDeleteInsertBarsDlg m;
    // Typing a new count changes the checked range, not just the number: 3 bars are 1152 ticks and
    // fit 3/4, while 2 bars are 768 ticks, which is 2.67 bars of it.
    m.Setup(&song, 0, 3, -1, nullptr, 3 * Bar, 0);
    m.TaktArtComboBox->ItemClick(MeterDefaultIndex(3, 4));
    setCount(m, "0");
    EXPECT_FALSE(m.OkBtn->isEnabled());
    setCount(m, "3");
    EXPECT_TRUE(m.OkBtn->isEnabled());
    EXPECT_EQ(label(m.InfoPanel), GetLangText(8028, "?"));
    setCount(m, "2"); // 2 bars of 4/4 are no whole number of 3/4 bars
    EXPECT_FALSE(m.OkBtn->isEnabled());
}

TEST_F(BarsDlgFixture, TheCountReadsOnlyTheDigits)
{
    TDeleteInsertBarsDlg d;
    // Other characters are skipped and the digits joined, so "1a2" reads as 12. A leading minus
    // counts, so the result can be negative. No digits, or a number beyond 32 bits such as
    // 99999999999, give 0.
    struct Case {
        const char* text;
        std::int32_t count;
    } cases[] = {{"12", 12}, {"1a2", 12}, {" 7 ", 7}, {"abc", 0}, {"", 0}, {"-3", -3}, {"99999999999", 0}};
    for (const Case& c : cases) {
        // Sets the text directly instead of typing it, so each string reaches GetCount whole.
        // Setup is not needed for this, as the count is read from the edit alone.
        d.nTakteEdit->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(d.GetCount(), c.count) << c.text;
    }
}

TEST_F(BarsDlgFixture, OptionBoxesStackBelowTheMainPanel)
{
    // The codes are picked for their boxes: 2 shows none, 4 the sequencer box, 6 the insert box,
    // 11 the part box and 18 the score box. With none, the buttons follow the main panel directly.
    for (int code : {2, 4, 6, 11, 18}) {
        TDeleteInsertBarsDlg d;
        d.Setup(&song, 0, code, 3, part, -1, -1);
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the first
        // free row below it. The next visible widget starts 6 pixels further down, and a hidden
        // box takes no room.
        int y = d.MainPanel->geometry().bottom() + 1;
        for (QWidget* box : {static_cast<QWidget*>(d.ScoreOptionBox), static_cast<QWidget*>(d.SequenzerOptionBox),
                             static_cast<QWidget*>(d.PartOptionBox), static_cast<QWidget*>(d.InsertOptionBox)}) {
            if (box->isHidden())
                continue;
            EXPECT_EQ(box->y(), y + 6) << code;
            y = box->geometry().bottom() + 1;
        }
        EXPECT_EQ(d.OkBtn->y(), y + 6) << code;
        EXPECT_EQ(d.CancelBtn->y(), d.OkBtn->y()) << code;
        EXPECT_EQ(d.height(), d.OkBtn->geometry().bottom() + 1 + 6) << code;
    }
}

TEST_F(BarsDlgFixture, TheBandShowsTheLook)
{
    // One code with the global look and one with the local look.
    for (int code : {5, 12}) {
        TDeleteInsertBarsDlg d;
        d.Setup(&song, 0, code, 3, part, -1, -1);
        d.show();
        QApplication::processEvents();
        const QImage img = d.grab().toImage();
        const QColor band = code == 5 ? QColor(0xE8, 0x8C, 0x80) : QColor(0xB4, 0xB4, 0xB4);
        // Samples the band near its lower end and at x 38 close to its right edge; x 44 is already
        // the form. Widget and image coordinates agree only at a device pixel ratio of 1.
        EXPECT_EQ(img.pixelColor(2, img.height() - 3), band) << code;
        EXPECT_EQ(img.pixelColor(38, img.height() / 2), band) << code;
        // The form around it.
        EXPECT_EQ(img.pixelColor(44, img.height() - 3), QColor(0xE0, 0xDE, 0xD8)) << code;
    }
}

TEST_F(BarsDlgFixture, SettingsAreStoredByOkOnly)
{
    // Starts from a stored true, so a click that turns the box off would show up in the settings
    // if it were written too early.
    MainSettings->SetBoolean(7115, true);
    {
        TDeleteInsertBarsDlg d;
        d.Setup(&song, 0, 4, -1, nullptr, -1, -1);
        ASSERT_TRUE(d.Seq_CopyTempo->Checked);
        const int r = run(d, {[&] { click(d.Seq_CopyTempo); }, [&] { click(d.CancelBtn); }});
        EXPECT_EQ(r, plat::mrAbort);
        EXPECT_FALSE(d.Seq_CopyTempo->Checked);
        EXPECT_TRUE(MainSettings->GetBoolean(7115, false));
    }
    {
        TDeleteInsertBarsDlg d;
        d.Setup(&song, 0, 4, -1, nullptr, -1, -1);
        // Escape goes to the count edit, where a user would be typing, and must still close the
        // dialog with the same result as Cancel.
        const int r = run(d, {[&] { click(d.Seq_CopyTempo); }, [&] { QTest::keyClick(d.nTakteEdit, Qt::Key_Escape); }});
        EXPECT_EQ(r, plat::mrAbort);
        EXPECT_TRUE(MainSettings->GetBoolean(7115, false));
    }
    {
        TDeleteInsertBarsDlg d;
        d.Setup(&song, 0, 4, -1, nullptr, -1, -1);
        const int r = run(d, {[&] { click(d.Seq_CopyTempo); }, [&] { click(d.OkBtn); }});
        EXPECT_EQ(r, plat::mrOk);
        EXPECT_FALSE(MainSettings->GetBoolean(7115, true));
    }
    // The next dialog shows what was stored.
    TDeleteInsertBarsDlg d;
    // Code 5 reads the setting that code 4 stored: the two share the key 7115.
    d.Setup(&song, 0, 5, -1, nullptr, -1, -1);
    EXPECT_FALSE(d.Seq_CopyTempo->Checked);
}

TEST_F(BarsDlgFixture, ScoreOptionsOfOneStaffAndOfSeveralStavesAreKeptApart)
{
    {
        TDeleteInsertBarsDlg d;
        // Code 18 is the case of one staff, code 23 below that of several staves. Each has its own
        // keys and its own defaults.
        d.Setup(&song, 0, 18, -1, nullptr, -1, -1);
        // Defaults of one staff: chords off, verse 1, global data shown off.
        EXPECT_FALSE(d.Score_CopyChord->Checked);
        EXPECT_EQ(d.Score_CopyLyricBox->ItemIndex, 2);
        EXPECT_FALSE(d.Score_CopyGlobal->isEnabled());
        click(d.Score_CopyLyric); // off: the combo beside it goes off
        EXPECT_FALSE(d.Score_CopyLyricBox->isEnabled());
        EXPECT_EQ(run(d, {[&] { click(d.OkBtn); }}), plat::mrOk);
    }
    // OK in the one-staff case wrote false to 7143 and left 7103 alone. The several-staves dialog
    // below therefore still opens with its boxes ticked.
    EXPECT_FALSE(MainSettings->GetBoolean(7143, true));
    EXPECT_TRUE(MainSettings->GetBoolean(7103, true));
    TDeleteInsertBarsDlg d;
    d.Setup(&song, 0, 23, -1, nullptr, -1, -1);
    EXPECT_TRUE(d.Score_CopyChord->Checked);
    EXPECT_TRUE(d.Score_CopyLyric->Checked);
    EXPECT_EQ(d.Score_CopyLyricBox->ItemIndex, 0);
    EXPECT_TRUE(d.Score_CopyGlobal->isEnabled());
    // Set all: the first box's inverse for all six.
    d.Score_SetAllBttnClick();
    // The first box was ticked, so its inverse clears all six. The second call finds it cleared
    // and ticks them all, whatever the single boxes were before.
    for (TQx_CheckBox* b : {d.Score_CopyMidi, d.Score_CopySymbol, d.Score_CopyChord, d.Score_CopyLyric,
                            d.Score_CopyGlobal, d.Score_CopyFreeText})
        EXPECT_FALSE(b->Checked);
    d.Score_SetAllBttnClick();
    for (TQx_CheckBox* b : {d.Score_CopyMidi, d.Score_CopySymbol, d.Score_CopyChord, d.Score_CopyLyric,
                            d.Score_CopyGlobal, d.Score_CopyFreeText})
        EXPECT_TRUE(b->Checked);
    EXPECT_EQ(d.Score_CopyLyricBox->ItemIndex, 0);
}

TEST_F(BarsDlgFixture, PasteModeAndTheLyricsChoice)
{
    MainSettings->SetInteger(7122, 9); // beyond the six choices: item 0
    {
        TDeleteInsertBarsDlg d;
        d.Setup(&song, 0, 6, -1, nullptr, -1, -1);
        EXPECT_TRUE(d.Ins_Mode1Bttn->Checked);
        EXPECT_FALSE(d.Ins_ModeLyricsCheck->isEnabled()); // only code 20 with one text kind
        EXPECT_EQ(d.Ins_ModeLyricsCombo->ItemIndex, 0);
        EXPECT_EQ(d.Ins_ModeLyricsCombo->Items.size(), 6u);
        EXPECT_EQ(run(d, {[&] { click(d.Ins_Mode3Bttn); }, [&] { click(d.OkBtn); }}), plat::mrOk);
        EXPECT_FALSE(d.Ins_Mode1Bttn->Checked);
    }
    // The mode is stored as an index from 0, so the third button gives 2. Code 13 below reads the
    // same key as code 6.
    EXPECT_EQ(MainSettings->GetInteger(7120, -1), 2);
    EXPECT_EQ(MainSettings->GetInteger(7122, -1), 9); // the disabled box stored nothing
    TDeleteInsertBarsDlg d;
    d.Setup(&song, 0, 13, -1, nullptr, -1, -1);
    EXPECT_TRUE(d.Ins_Mode3Bttn->Checked);

    // Code 20 with a clipboard holding one kind of text: the box is usable.
    TTapeClip clip(64);
    clip.Texts1.Add(std::make_unique<TStrCounter>(0, "la", 0, 0, 0));
    ASSERT_EQ(clip.CountTextCodes(), 1);
    TDeleteInsertBarsDlg s;
    // The clipboard has to be assigned before Setup, which decides whether the lyrics box can be
    // used. The clip is declared ahead of the dialog and so outlives it.
    s.ScoreClip = &clip;
    s.Setup(&song, 0, 20, -1, nullptr, -1, -1);
    EXPECT_TRUE(s.Ins_ModeLyricsCheck->isEnabled());
    EXPECT_TRUE(s.Ins_ModeLyricsCombo->isEnabled());
    // The box opens ticked, so this click turns it off and the combo beside it follows.
    click(s.Ins_ModeLyricsCheck);
    EXPECT_FALSE(s.Ins_ModeLyricsCombo->isEnabled());
}

TEST_F(BarsDlgFixture, PartOptionsListTheDrumKeysOfTheRange)
{
    // With this track type the dialog lists the drum keys found in the range.
    song.Track(3).Type = 1;
    // Part ticks: the first bar of the part (bar 3) is the range.
    part->NoteList.AddMsg(0, 0x90, 36, 100);
    part->NoteList.AddMsg(10, 0x80, 36, 0);
    part->NoteList.AddMsg(20, 0x90, 42, 100);
    part->NoteList.AddMsg(30, 0x80, 42, 0);
    part->NoteList.AddMsg(Bar, 0x90, 49, 100); // after the range
    part->NoteList.AddMsg(Bar + 10, 0x80, 49, 0);
    // One flag per key number. All are on except 42, so the list must show both states and 49 has
    // a value that can be seen to survive.
    TConfigFlags flags{};
    flags.fill(true);
    flags[42] = false;
    MainSettings->SetBoolArray(7134, flags);
    TDeleteInsertBarsDlg d;
    // The selection is song ticks 768 to 1152. Note ticks count from the start of the part, so
    // this is 0 to 383 there, and key 49 at 384 falls just outside.
    d.Setup(&song, 0, 11, 3, part, 3 * Bar, 2 * Bar);
    ASSERT_FALSE(d.Part_DrumKeyListBox->isHidden());
    ASSERT_EQ(d.Part_DrumKeyListBox->count(), 2);
    EXPECT_EQ(d.Part_DrumKeyListBox->item(0)->text(), "36-");
    EXPECT_EQ(d.Part_DrumKeyListBox->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(d.Part_DrumKeyListBox->item(1)->checkState(), Qt::Unchecked);
    // Without the instrument in a library: no controller items.
    EXPECT_EQ(d.Part_CtrlListBox->count(), 0);
    // Takes the inverse of the first item for the whole list: 36 was ticked, so both end up clear,
    // not each one flipped.
    d.Part_DrumKeySetAllBttnChange();
    EXPECT_EQ(d.Part_DrumKeyListBox->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(d.Part_DrumKeyListBox->item(0)->checkState(), Qt::Unchecked);
    d.Part_DrumKeyListBox->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(run(d, {[&] { click(d.OkBtn); }}), plat::mrOk);
    // OK changes the flags of the listed keys within the stored array: 36 goes off and 42 goes on.
    // The default passed here is all false, so a true value must come from the settings.
    const TConfigFlags stored = MainSettings->GetBoolArray(7134, {});
    EXPECT_FALSE(stored[36]);
    EXPECT_TRUE(stored[42]);
    EXPECT_TRUE(stored[49]); // not listed: kept
}

} // namespace

} // namespace test_insdelbars_dialog
} // namespace
