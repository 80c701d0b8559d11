// The Standard MIDI File import dialog: header panels, filters kept in the
// settings, texts by number, and what happens when the reading stops early.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "shell/D_SMFLoad.h"
#include "tests/song/smf_test_util.h"

namespace {
namespace test_smf_dialog {

namespace {

// The dialog reads and writes its filters through the global MainSettings, so a fresh settings
// file in a temporary folder keeps the tests apart. TearDown also drops the language table, so
// texts loaded by TextsByNumber do not reach the next test.
struct DialogFixture : ::testing::Test {
    TempFolder tmp;
    void SetUp() override { MainSettings = std::make_unique<TConfigFile>(tmp.file("s.cfd"), 998); }
    void TearDown() override
    {
        MainSettings.reset();
        LanguageTable.reset();
    }
    // One channel-1 track: program change, a controller, two notes (a key
    // struck again where its last note ended) and a chord.
    static Smf music()
    {
        Smf t;
        t.ev(0, {0xC0, 5}).ev(0, {0xB0, 7, 100});
        // The first number of an event is its delta in ticks. At 96 ticks per quarter the single
        // notes run from 0 to 96 and from 96 to 192, and the chord from 192 to 384. The second
        // strike has delta 0, so it falls on the tick of the note-off before it.
        t.ev(0, {0x90, 60, 90}).ev(96, {0x80, 60, 0}).ev(0, {0x90, 60, 80}).ev(96, {0x80, 60, 0});
        t.ev(0, {0x90, 64, 70}).ev(0, {0x90, 67, 70}).ev(192, {0x80, 64, 0}).ev(0, {0x80, 67, 0});
        // Format 1 with a tempo track before the note track, which makes two tracks in the header.
        // The tempo bytes 07 A1 20 are 500000 microseconds per quarter, or 120 beats per minute.
        return Smf::file(1, 96, {Smf().meta(0, 0x51, std::string("\x07\xA1\x20", 3)).end(), t.end()});
    }
    // Runs the dialog modally; the start button is pressed once it is up.
    static int runAndStart(TLoadSMFDlg& d)
    {
        // ShowModal blocks until the dialog closes, so the click has to be queued beforehand. With
        // a delay of 0 it is delivered as soon as the modal event loop runs.
        QTimer::singleShot(0, &d, [&d] { QTest::mouseClick(d.StartReadBtn, Qt::LeftButton); });
        // The dialog is the timer's context object: if it is destroyed before the five seconds are
        // over, the call is dropped and the captured reference is not used.
        QTimer::singleShot(5000, &d, [&d] { d.done(-1); }); // never hang
        return d.ShowModal();
    }
};

// Adds up the note list entries over the parts of tracks 1 to 64; track numbers count from 1 here.
int notesOfSong(const TTapeSong& s)
{
    int n = 0;
    for (int t = 1; t <= 64; ++t)
        for (const auto& p : s.Track(t).Parts)
            n += static_cast<int>(p->NoteList.Count());
    return n;
}

// The counterpart for controllers. Together with notesOfSong it shows that a filter holds back one
// kind of event and lets the other through.
int ctrlsOfSong(const TTapeSong& s)
{
    int n = 0;
    for (int t = 1; t <= 64; ++t)
        for (const auto& p : s.Track(t).Parts)
            n += static_cast<int>(p->CtrlList.Count());
    return n;
}

} // namespace

TEST(SmfDialogName, LongNamesShowTheirLast25Characters)
{
    struct Case { std::string name, shown; };
    // The cases fix 24 characters as kept and 27 as cut. A cut name is three dots plus 25
    // characters, 28 in all, so the 27-character name loses "ab" and still comes out one character
    // longer.
    const Case cases[] = {
        {"short.mid", "short.mid"},
        {"abcdefghijklmnopqrstuvw.mid", "...cdefghijklmnopqrstuvw.mid"},   // 27 characters
        {"123456789012345678901234.mid", "...456789012345678901234.mid"},  // 28
        {"12345678901234567890.mid", "12345678901234567890.mid"},          // 24 stay
        {"1234567890123456789012345678901234567890.mid", "...012345678901234567890.mid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmfPanelName(c.name), c.shown) << c.name;
    EXPECT_EQ(SmfPanelName(std::string(30, 'x')), "..." + std::string(25, 'x'));
}

TEST_F(DialogFixture, PanelsShowTheHeader)
{
    writeFile(tmp.file("Lied.mid"), music().b);
    TTapeSong song("Lied");
    TLoadSMFDlg d;
    const QString before = d.NameOut->text();
    d.Prepare(tmp.dir(), "Lied.mid", &song);
    EXPECT_NE(d.NameOut->text(), before);
    EXPECT_EQ(d.NameOut->text(), "Lied.mid");
    EXPECT_EQ(d.FormatOut->text(), "1");
    // The track count is padded on the left to three places and the size to eight. The size is
    // therefore checked for its width first and trimmed before it is read as a number.
    EXPECT_EQ(d.NTrackOut->text(), "  2");
    EXPECT_EQ(d.SizeOut->text().size(), 8);
    EXPECT_EQ(d.SizeOut->text().trimmed().toLongLong(), static_cast<long long>(music().b.size()));
    EXPECT_EQ(d.ppQOut->text(), "96");
    EXPECT_EQ(d.Loader().ProgressUnit, 1); // a file of well under 100 bytes
}

TEST_F(DialogFixture, AFileThatIsNoSmfKeepsTheDesignTextsAndOpensNothing)
{
    // A Standard MIDI File begins with the chunk name "MThd"; "RIFF" in its place makes the header
    // unreadable.
    writeFile(tmp.file("x.mid"), {'R', 'I', 'F', 'F', 1, 2, 3});
    TTapeSong song("x");
    TLoadSMFDlg d;
    const QString before = d.FormatOut->text();
    d.Prepare(tmp.dir(), "x.mid", &song);
    EXPECT_EQ(d.FormatOut->text(), before);
    std::string reported;
    d.Report = [&](const std::string&, const std::string& text) { reported = text; };
    // ADD_FAILURE is used because this callback returns a value, and a fatal assertion can only
    // leave a function returning void.
    d.AskOpenPartial = [](const std::string&, const std::string&) -> bool {
        ADD_FAILURE() << "nothing was read: nothing to open";
        return true;
    };
    EXPECT_EQ(runAndStart(d), plat::mrCancel);
    EXPECT_FALSE(d.Imported());
    EXPECT_NE(reported.find("x.mid"), std::string::npos);
}

TEST_F(DialogFixture, FiltersComeFromAndGoToTheSettings)
{
    writeFile(tmp.file("Lied.mid"), music().b);
    {
        TTapeSong song("Lied");
        TLoadSMFDlg d;
        // With an empty settings file the ten filters start checked.
        for (TQx_CheckBox* b : {d.LoadNotes, d.LoadLyrics, d.LoadChords, d.LoadPrgChange, d.LoadPitchWheel, d.LoadCtrl,
                                d.LoadSysex, d.LoadMetaEvents, d.LyricTabs, d.DeleteInfoLyrics})
            EXPECT_TRUE(b->Checked);
        d.Prepare(tmp.dir(), "Lied.mid", &song);
        QTest::mouseClick(d.LoadNotes, Qt::LeftButton);
        ASSERT_FALSE(d.LoadNotes->Checked);
        EXPECT_EQ(runAndStart(d), plat::mrOk);
        EXPECT_TRUE(d.Imported());
        EXPECT_FALSE(d.PartialImport());
        EXPECT_FALSE(d.CancelBtn->isVisible());
        EXPECT_EQ(d.PercentBar->value(), 100);
        EXPECT_GT(d.WorkListBox->count(), 0);
        // The unchecked note filter leaves no note in the song, while the controllers of the same
        // track still arrive.
        EXPECT_EQ(notesOfSong(song), 0);
        EXPECT_GT(ctrlsOfSong(song), 0);
    }
    // The defaults are the opposite of what is expected, so a pass means the value was really
    // stored: false for the one box that was clicked, true for the nine numbers after it.
    EXPECT_FALSE(MainSettings->GetBoolean(1812, true));
    for (int id = 1813; id <= 1821; ++id)
        EXPECT_TRUE(MainSettings->GetBoolean(id, false)) << id;
    // The next dialog starts from the stored choice; checked again, notes come.
    TTapeSong song("Lied");
    TLoadSMFDlg d;
    // Checked before Prepare, so the stored choice must already be applied when the dialog is
    // constructed.
    EXPECT_FALSE(d.LoadNotes->Checked);
    EXPECT_TRUE(d.LoadCtrl->Checked);
    d.Prepare(tmp.dir(), "Lied.mid", &song);
    QTest::mouseClick(d.LoadNotes, Qt::LeftButton);
    EXPECT_EQ(runAndStart(d), plat::mrOk);
    // Two single notes and a chord of two make four. Adding up two tracks leaves open which of
    // them received the notes.
    EXPECT_EQ(countNoteOns(song, 2) + countNoteOns(song, 3), 4);
}

TEST_F(DialogFixture, CancelReadsNothing)
{
    writeFile(tmp.file("Lied.mid"), music().b);
    TTapeSong song("Lied");
    TLoadSMFDlg d;
    d.Prepare(tmp.dir(), "Lied.mid", &song);
    QTimer::singleShot(0, &d, [&d] { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(d.ShowModal(), plat::mrCancel);
    EXPECT_FALSE(d.Imported());
    EXPECT_EQ(notesOfSong(song), 0);
    EXPECT_TRUE(MainSettings->GetBoolean(1812, true)); // nothing stored
}

// A file cut inside its note track: the user is told and decides.
TEST_F(DialogFixture, AReadingThatStopsEarlyOpensOnlyOnRequest)
{
    std::vector<std::uint8_t> bytes = music().b;
    // The bytes are cut after the file has been built, so the track header still announces the
    // full length and the reading runs out of data inside the track.
    bytes.resize(bytes.size() - 10);
    writeFile(tmp.file("Kaputt.mid"), bytes);
    for (const bool yes : {false, true}) {
        TTapeSong song("Kaputt");
        TLoadSMFDlg d;
        d.Prepare(tmp.dir(), "Kaputt.mid", &song);
        std::string asked;
        d.AskOpenPartial = [&](const std::string&, const std::string& text) {
            asked = text;
            return yes;
        };
        EXPECT_EQ(runAndStart(d), yes ? plat::mrOk : plat::mrCancel);
        EXPECT_NE(asked.find("Kaputt.mid"), std::string::npos);
        // The result is incomplete whichever answer is given; the answer decides only whether the
        // song counts as imported.
        EXPECT_FALSE(d.ImportResult().Complete());
        EXPECT_EQ(d.Imported(), yes);
        EXPECT_EQ(d.PartialImport(), yes);
    }
}

// A file read to its end with something skipped on the way: it opens, and
// the user is told what was skipped.
TEST_F(DialogFixture, AReadingWithWarningsOpensAndSaysWhat)
{
    Smf t;
    // var(0).u8(0xF6) writes a delta of 0 and a bare F6 status byte, a system common message that
    // has no place in a track. It lies between the first note's on and off, so the two notes
    // counted below show that reading went on after it.
    t.ev(0, {0x90, 60, 90}).var(0).u8(0xF6).ev(96, {0x80, 60, 0}).ev(0, {0x90, 62, 90}).ev(96, {0x80, 62, 0}).end();
    writeFile(tmp.file("Warnung.mid"), Smf::file(0, 96, {t}).b);
    TTapeSong song("Warnung");
    TLoadSMFDlg d;
    d.Prepare(tmp.dir(), "Warnung.mid", &song);
    std::vector<std::string> reported;
    d.Report = [&](const std::string&, const std::string& text) { reported.push_back(text); };
    EXPECT_EQ(runAndStart(d), plat::mrOk);
    EXPECT_TRUE(d.Imported());
    EXPECT_TRUE(d.ImportResult().Complete());
    EXPECT_EQ(countNoteOns(song, 2), 2);
    // Fatal if it fails, because reported[0] is read next.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("Warnung.mid"), std::string::npos);
    EXPECT_NE(reported[0].find("F6"), std::string::npos) << reported[0];
    // A clean file says nothing.
    writeFile(tmp.file("Lied.mid"), music().b);
    TTapeSong clean("Lied");
    TLoadSMFDlg c;
    c.Prepare(tmp.dir(), "Lied.mid", &clean);
    bool told = false;
    c.Report = [&](const std::string&, const std::string&) { told = true; };
    EXPECT_EQ(runAndStart(c), plat::mrOk);
    EXPECT_FALSE(told);
}

TEST_F(DialogFixture, TextsByNumber)
{
    ProgramFolder = std::string(TESSIL_SHARE_DIR_FOR_TESTS) + "/";
    MainSettings->SetInteger(1007, 0);
    // The folder and setting 1007 are in place before the table is loaded, and the dialog is built
    // afterwards, so its captions can come from that table.
    ReloadLanguage();
    TLoadSMFDlg d;
    EXPECT_EQ(d.Caption(), GetLangTextE(7400));
    EXPECT_EQ(d.StartReadBtn->Caption(), GetLangTextE(7420));
    EXPECT_EQ(d.LoadNotes->Caption, GetLangTextE(7411));
    EXPECT_EQ(d.DeleteInfoLyrics->Caption, GetLangTextE(7422));
    EXPECT_EQ(d.CancelBtn->Caption(), GetLangTextE(7101));
    // The comparisons above set the dialog against the same table, so they would also hold if both
    // sides were ".E."; this check rules that out for the caption.
    EXPECT_NE(GetLangTextE(7400), ".E.");
    EXPECT_EQ(d.Label5->text(), "ppQ Res:");
    EXPECT_EQ(d.GroupBox1->BorderColor, 0x949DA0u);
    EXPECT_EQ(d.Color(), 0xD8DEE0u);
}

} // namespace test_smf_dialog
} // namespace
