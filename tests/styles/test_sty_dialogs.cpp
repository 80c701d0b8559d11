// The style player dialog on the virtual timer, and the CASM editor with its
// mute and table-kind dialogs, offscreen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "Zor_Lib/zor_scl_2.h"
#include "styles/D_CASM_Mute.h"
#include "styles/D_CtabChange.h"
#include "styles/D_STYPlayer.h"
#include "styles/F_CASM.h"
#include "styles/u_StyEngine.h"
#include "sty_test_style.h"

namespace {
namespace test_sty_dialogs {

using namespace stytest;

// A style of Main A, Fill In AA and Ending A, one bar each, channel 8 routed
// to output channel 9.
ByteVec smallStyle()
{
    TTrack t;
    t.marker(0, "SETUP");
    // Each section lasts four quarters of 96 ticks, so a bar is 384 ticks long, the length the
    // dialog is expected to show.
    for (const char* name : {"Main A", "Fill In AA", "Ending A", "Main B"}) {
        t.marker(0, name);
        for (int q = 0; q < 4; ++q)
            t.on(0, 8, 60).off(96, 8, 60);
    }
    t.end();
    TCASM_CtabList tables;
    // Source channel 8 goes to channel 9, so logged notes reveal whether the routing was applied.
    auto tb = table(0, 8, 9, 0, 0);
    tb->Bytes[20] = 1;
    tables.Add(std::move(tb));
    return style(t, tables);
}

TStySong songOf(const ByteVec& bytes)
{
    TStySong s;
    // The bytes are captured by value, since the callback is run later, when the caller's
    // temporary style is already gone.
    s.WriteStyleFile = [bytes](const std::string& path) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    };
    s.Tempo = 120;
    // Channels are stored 0-based, so track 1 has channel 0. The second value is the condition,
    // and 0 leaves the track's channel checked.
    for (int track = 1; track <= 16; ++track)
        s.Tracks.push_back({track - 1, 0});
    s.Tracks[9].Condition = 2; // channel 10 (0-based 9) hidden
    return s;
}

void click(plat::CustomControl* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(5, 5)); }

TEST(StyPlayerDialog, ChannelChecksFollowTheTrackCondition)
{
    // Declared before the dialog, so it is destroyed after it; the dialog keeps using the timer
    // until it is closed.
    TStyVirtualTimer timer;
    TSTYPlayerDialog d(nullptr, &timer);
    ASSERT_TRUE(d.LoadSong(songOf(smallStyle())));
    EXPECT_TRUE(std::filesystem::exists(d.TempPath()));
    // The process id in the name keeps test processes running side by side from using the same
    // file.
    EXPECT_NE(d.TempPath().find(std::to_string(::getpid())), std::string::npos);
    // The boxes cover only channels 8 to 15, so box 0 is channel 8. Channel 9, hidden in songOf(),
    // is box 1 and must be the only unchecked one.
    for (int ch = 8; ch <= 15; ++ch)
        EXPECT_EQ(d.ChnChecks[static_cast<std::size_t>(ch - 8)]->Checked, ch != 9) << ch;
    EXPECT_EQ(d.InfosLabel->text(), QStringLiteral("BarLength: 384 TickerRes: 96 Tempo: 120"));
}

TEST(StyPlayerDialog, ClosingWhilePlayingStopsTheTimerAndDeletesTheFile)
{
    // The timer and the path live outside the inner block, so both can still be examined after the
    // dialog's destructor has run.
    TStyVirtualTimer timer;
    std::string path;
    {
        TSTYPlayerDialog d(nullptr, &timer);
        ASSERT_TRUE(d.LoadSong(songOf(smallStyle())));
        path = d.TempPath();
        click(d.PlayBttn);
        EXPECT_FALSE(d.PlayBttn->isEnabled());
        timer.Advance(1);
        EXPECT_TRUE(timer.Armed());
    }
    EXPECT_FALSE(timer.Armed());
    EXPECT_FALSE(std::filesystem::exists(path));
    timer.Advance(10000); // no callback reaches the freed player
}

TEST(StyPlayerDialog, AnEndingStopsTheDialogAndRecordLogsTheNotes)
{
    TStyVirtualTimer timer;
    TSTYPlayerDialog d(nullptr, &timer);
    ASSERT_TRUE(d.LoadSong(songOf(smallStyle())));
    // Record goes down before Play so that the very first note is already in the log.
    click(d.RecordBttn);
    EXPECT_TRUE(d.RecordDown());
    click(d.PlayBttn);
    timer.Advance(1);
    d.Player().SelectSection(6); // I/E in Main A: the fill, the ending, the end
    timer.Advance(5000);
    // The timer callback only posts its messages. The buttons and the list change when the event
    // loop delivers them, so the checks must wait for this call.
    QCoreApplication::processEvents(); // message 99 / 134 from the timer
    EXPECT_TRUE(d.PlayBttn->isEnabled());
    EXPECT_FALSE(d.StopBttn->isEnabled());
    const auto lines = d.LogLines();
    ASSERT_FALSE(lines.empty());
    // 153 is 0x90 + 9, a note-on for channel 9. The style plays note 60 on channel 8, so the log
    // is taken after routing.
    EXPECT_EQ(lines.front(), "0-153-60-100");
    // Releasing Record empties the list box and the pending log.
    click(d.RecordBttn);
    EXPECT_FALSE(d.RecordDown());
    EXPECT_TRUE(d.LogLines().empty());
    d.Player().With([](StyPlayerState& st) {
        EXPECT_TRUE(st.EventLog.empty());
        EXPECT_FALSE(st.Logging);
    });
}

TEST(StyPlayerDialog, AFileThatCannotBeWrittenIsReportedAndPlayDoesNothing)
{
    TStyVirtualTimer timer;
    TSTYPlayerDialog d(nullptr, &timer);
    TStySong s = songOf(smallStyle());
    s.WriteStyleFile = [](const std::string&) { return false; };
    QString shown;
    // The error message is modal and blocks LoadSong() in its own event loop. The shot is queued
    // beforehand so that it runs inside that loop, keeps the caption and closes the form;
    // otherwise the test would hang.
    QTimer::singleShot(0, [&shown] {
        if (auto* w = dynamic_cast<plat::Form*>(QApplication::activeModalWidget())) {
            shown = QString::fromStdString(w->Caption());
            w->Close();
        }
    });
    EXPECT_FALSE(d.LoadSong(s));
    EXPECT_FALSE(shown.isEmpty());
    // With no style loaded, Play must neither go into its playing state nor arm the timer.
    click(d.PlayBttn);
    EXPECT_TRUE(d.PlayBttn->isEnabled());
    EXPECT_FALSE(timer.Armed());
}

// ---------------------------------------------------------------- CASM editor

std::unique_ptr<TCtab_Data> named(int section, const char* name, int kind, int ntt)
{
    auto t = table(section, 9, 9, kind, ntt);
    // Bytes 1 to 8 hold the name without a terminator, so the text passed in must be padded to
    // eight characters.
    for (int i = 0; i < 8; ++i)
        t->Bytes[static_cast<std::size_t>(1 + i)] = static_cast<std::uint8_t>(name[i]);
    return t;
}

TEST(CasmEditor, TypingOverANameKeepsTheRestAndSaveKeepsCntt)
{
    TCASM_CtabList list;
    list.Kind = 0;
    list.Add(named(0, "Bass    ", 0, 3));
    list.Items(0)->Cntt = 5;
    TCASMForm f;
    f.SetCtabList(&list);
    EXPECT_EQ(f.TotalLabel->text(), QStringLiteral("Total 1 Ctabs"));
    f.StartEdit(0);
    EXPECT_FALSE(f.CASMListBox->isEnabled());
    // Even with the whole text selected, typing replaces characters one by one: "Pad" covers
    // "Bas", and the "s" with its blanks remains.
    f.NameEdit->selectAll();
    QTest::keyClicks(f.NameEdit, "Pad");
    // The box is changed on purpose: saving must keep the table's own 5 and not take over the 9.
    f.CnttSpin->setValue(9);
    QTest::mouseClick(f.CtabSaveBttn, Qt::LeftButton);
    EXPECT_EQ(list.Items(0)->Name(), "Pads    ");
    EXPECT_EQ(list.Items(0)->Cntt, 5);
    EXPECT_TRUE(f.CASMListBox->isEnabled());
    EXPECT_EQ(f.WorkingCopy(), nullptr);
}

TEST(CasmEditor, ConvertingBassToCtb2AndBack)
{
    TCASM_CtabList list;
    list.Kind = 0;
    list.Add(named(0, "Bass    ", 0, 3));
    TCASMForm f;
    f.SetCtabList(&list);
    // The button opens a modal dialog, so the answer has to be queued before the click.
    QTimer::singleShot(0, [] {
        if (auto* d = dynamic_cast<TCtabChangeDlg*>(QApplication::activeModalWidget()))
            QTest::mouseClick(d->OkBttn, Qt::LeftButton);
    });
    QTest::mouseClick(f.ChangeCtabBttn, Qt::LeftButton);
    EXPECT_EQ(list.Kind, 1);
    EXPECT_EQ(list.Items(0)->Kind, 1);
    // The bass table 3 at byte 21 becomes 129 at byte 23, which is 128 + 1 and appears in the row
    // as B-Melody. Converting back has to yield 3 again, so the bass property survives the round
    // trip.
    EXPECT_EQ(list.Items(0)->Bytes[23], 129);
    EXPECT_EQ(f.CtabPanel->text(), QStringLiteral("Ctb2"));
    EXPECT_TRUE(f.CASMListBox->item(0)->text().contains(QStringLiteral("| B-Melody |")));
    EXPECT_EQ(TCASMForm::RowColumns(*list.Items(0), 1)[7], "B-Melody");
    TCASMForm::ConvertList(list);
    EXPECT_EQ(list.Kind, 0);
    EXPECT_EQ(list.Items(0)->Bytes[21], 3);
    // The octave is the number divided by 12, less 2: 60 gives 3, 12 gives -1 and 0 gives -2. A
    // minus sign is put before the letter.
    EXPECT_EQ(TCASMForm::NoteText(60), "C3=60");
    EXPECT_EQ(TCASMForm::NoteText(12), "-C1=12");
    EXPECT_EQ(TCASMForm::NoteText(0), "-C2=0");
}

TEST(CasmEditor, AMixedListEditsAndSavesEachTableInItsKind)
{
    TCASM_CtabList list;
    list.Add(named(0, "Ctab    ", 0, 1));
    list.NoteKind(0);
    auto t2 = named(4, "Ctb2    ", 1, 0);
    t2->Bytes[20] = 36; // middle range 36-96
    t2->Bytes[21] = 96;
    // A kind 1 table has three blocks of six bytes from byte 22 on, for the low, middle and high
    // range. The note table is the second byte of each: 23, 29 and 35.
    for (int block = 0; block < 3; ++block) {
        t2->Bytes[static_cast<std::size_t>(22 + 6 * block)] = 0;
        t2->Bytes[static_cast<std::size_t>(23 + 6 * block)] = 1;
    }
    list.Add(std::move(t2));
    list.NoteKind(1);
    // With mixed kinds the list's own kind says nothing about a row, so the editor has to go by
    // the kind of each table.
    ASSERT_EQ(list.Kind, 255);
    TCASMForm f;
    f.SetCtabList(&list);
    EXPECT_TRUE(f.TotalLabel->text().startsWith(QStringLiteral("Ctab Error")));
    EXPECT_TRUE(f.TotalLabel->styleSheet().contains(QStringLiteral("red")));
    // The "Ctb2" table: NTT of its middle block to Chord.
    f.StartEdit(1);
    EXPECT_EQ(f.CtabPanel->text(), QStringLiteral("Ctb2"));
    // Tab 1 is the middle block, so the choice must land in byte 29 and leave the low block's byte
    // 23 alone.
    f.CtabTabControl->setCurrentIndex(1);
    f.NTTComboBox->setCurrentIndex(2);
    QTest::mouseClick(f.CtabSaveBttn, Qt::LeftButton);
    const auto& b = list.Items(1)->Bytes;
    EXPECT_EQ(b[29], 2);  // middle block NTT
    EXPECT_EQ(b[21], 96); // the middle-range high note is no "Ctab" NTT
    EXPECT_EQ(b[23], 1);
    // The "Ctab" table: its own rule bytes.
    f.StartEdit(0);
    EXPECT_EQ(f.CtabPanel->text(), QStringLiteral("Ctab"));
    // In a kind 0 table the same box writes byte 21, the very byte that holds the middle range's
    // high note in the other kind.
    f.NTTComboBox->setCurrentIndex(3);
    QTest::mouseClick(f.CtabSaveBttn, Qt::LeftButton);
    EXPECT_EQ(list.Items(0)->Bytes[21], 3);
    EXPECT_EQ(list.Items(0)->Kind, 0);
}

TEST(CasmMute, BitsOfTheBoxes)
{
    struct TCase {
        const char* Why;
        TCASMMuteFrom::TMode Mode;
        const char* Button;
        std::array<int, 7> Bytes; // bytes 11-17 after OK
    };
    // The 12 notes fill byte 12 and the low four bits of byte 11, hence 255 and 15. The 34 chord
    // types run backwards from byte 17, types 0-7, to the two low bits of byte 13, types 32 and
    // 33. Types 8-18 therefore give 0xFF in byte 16 and 0x07 in byte 15. The 0x80 set beforehand
    // must survive each case, which makes 0x83 when both low bits are on.
    const TCase cases[] = {
        {"note: select all", TCASMMuteFrom::NoteMute, "SelectAllBttn", {15, 255, 0x80, 0, 0, 0, 0}},
        {"note: none", TCASMMuteFrom::NoteMute, "DeselectAllBttn", {0, 0, 0x80, 0, 0, 0, 0}},
        {"chord: select all", TCASMMuteFrom::ChordMute, "SelectAllBttn", {0, 0, 0x83, 255, 255, 255, 255}},
        // Major: types 0-7 and 19-33; minor, diminished and mM7 (8-18) stay unchecked.
        {"chord: only major", TCASMMuteFrom::ChordMute, "OnlyMajorBttn", {0, 0, 0x83, 255, 0xF8, 0, 255}},
        {"chord: only minor", TCASMMuteFrom::ChordMute, "OnlyMinerBttn", {0, 0, 0x80, 0, 0x07, 0xFF, 0}},
    };
    for (const TCase& c : cases) {
        TCtab_Data t;
        t.Bytes[13] = 0x80; // bits 2-7 of the first chord-mute byte are kept
        TCASMMuteFrom d(nullptr, t, c.Mode);
        // The button is found by its object name, so the names in the cases must match those the
        // dialog sets.
        QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(c.Button)), Qt::LeftButton);
        QTest::mouseClick(d.CloseBttn, Qt::LeftButton);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(t.Bytes[static_cast<std::size_t>(11 + i)], c.Bytes[static_cast<std::size_t>(i)])
                << c.Why << " byte " << 11 + i;
    }
    // Abort leaves the table as it was.
    TCtab_Data t;
    TCASMMuteFrom d(nullptr, t, TCASMMuteFrom::ChordMute);
    QTest::mouseClick(d.SelectAllBttn, Qt::LeftButton);
    QTest::mouseClick(d.AbortBttn, Qt::LeftButton);
    // Byte 14 would be 255 if the selection had been written before OK.
    EXPECT_EQ(t.Bytes[14], 0);
}

} // namespace test_sty_dialogs
} // namespace
