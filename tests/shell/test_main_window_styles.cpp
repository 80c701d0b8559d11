// The Tools items of a song read from a style file, through the main
// window: the CASM editor on a copy of the song's channel tables and the
// style player on the song written as a style file.
#include "tests/shell/main_window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/D_SMFLoad.h"
#include "song/u_SaveSMF.h"
#include "styles/D_STYPlayer.h"
#include "styles/F_CASM.h"
#include "styles/u_StyEngine.h"
#include "Zor_Lib/zor_scl_2.h"
#include "tests/editing/edit_fixture_song.h"
#include "tests/styles/sty_test_style.h"

namespace {
namespace test_main_window_styles {

using namespace stytest;
using namespace edittest;

class StyleWindowTest : public MainWindowTest {
protected:
    void writeBytes(const std::string& path, const ByteVec& b)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    TTapeSong* openStyle(const std::string& name, const ByteVec& bytes)
    {
        writeBytes(home.file(name), bytes);
        orv->OnImportDialog = [](QWidget& w) {
            auto& d = static_cast<TLoadSMFDlg&>(w);
            QTimer::singleShot(0, &d, [&d] { QTest::mouseClick(d.StartReadBtn, Qt::LeftButton); });
        };
        orv->OpenFile(home.file(name), false, false);
        // The tables are edited from the sequencer view.
        orv->Action("SequenzerMenu")->trigger();
        return orv->ShownSong();
    }
    static ByteVec styleFile()
    {
        TTrack t;
        t.marker(0, "Main A");
        for (int q = 0; q < 4; ++q)
            t.on(0, 9, 36).off(96, 9, 36);
        t.marker(0, "Main B").on(0, 9, 38).off(96, 9, 38).end();
        TCASM_CtabList tables;
        auto bass = table(0, 9, 9, 0, 3);
        for (int i = 0; i < 8; ++i)
            bass->Bytes[static_cast<std::size_t>(1 + i)] = static_cast<std::uint8_t>("Bass    "[i]);
        tables.Add(std::move(bass));
        tables.Add(table(4, 9, 10, 1, 1)); // Main B: a "Ctb2"
        return style(t, tables);
    }
    static std::vector<std::vector<std::uint8_t>> tableBytes(const TTapeSong& s)
    {
        std::vector<std::vector<std::uint8_t>> v;
        for (int i = 0; i < s.CtabList->Count(); ++i) {
            const TCtab_Data& t = *s.CtabList->Items(i);
            std::vector<std::uint8_t> b(t.Bytes.begin(), t.Bytes.end());
            b.push_back(t.Section);
            b.push_back(t.Kind);
            b.push_back(t.Cntt);
            v.push_back(b);
        }
        return v;
    }
};

TEST_F(StyleWindowTest, CasmEditorCancelLeavesTheSongAndOkTakesTheEditedCopy)
{
    TTapeSong* song = openStyle("Style.mid", styleFile());
    ASSERT_NE(song, nullptr);
    ASSERT_TRUE(song->CtabList);
    ASSERT_EQ(song->CtabList->Count(), 2);
    EXPECT_EQ(song->CtabList->Kind, 255);
    ASSERT_TRUE(orv->Action("CASMEditor")->isEnabled());
    const auto before = partglobal::songForms(*song);
    const auto tablesBefore = tableBytes(*song);
    const bool modifiedBefore = song->Modified;

    // Abort after an edit: the song stays byte for byte.
    QTimer::singleShot(0, [] {
        auto* f = dynamic_cast<TCASMForm*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->TotalLabel->text().startsWith(QStringLiteral("Ctab Error")));
        f->StartEdit(0);
        f->NameEdit->selectAll();
        QTest::keyClicks(f->NameEdit, "Pad");
        QTest::mouseClick(f->CtabSaveBttn, Qt::LeftButton);
        QTest::mouseClick(f->AbortBttn, Qt::LeftButton);
    });
    orv->Action("CASMEditor")->trigger();
    EXPECT_TRUE(partglobal::songForms(*song) == before);
    EXPECT_EQ(tableBytes(*song), tablesBefore);
    EXPECT_EQ(song->Modified, modifiedBefore);

    // OK: the edited copy replaces the tables.
    QTimer::singleShot(0, [] {
        auto* f = dynamic_cast<TCASMForm*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        f->StartEdit(0);
        f->NameEdit->selectAll();
        QTest::keyClicks(f->NameEdit, "Pad");
        QTest::mouseClick(f->CtabSaveBttn, Qt::LeftButton);
        QTest::mouseClick(f->CloseBttn, Qt::LeftButton);
    });
    orv->Action("CASMEditor")->trigger();
    ASSERT_EQ(song->CtabList->Count(), 2);
    EXPECT_EQ(song->CtabList->Items(0)->Name(), "Pads    ");
    EXPECT_TRUE(song->Modified);

    // The edited tables are written with the song and read back equal.
    const auto edited = tableBytes(*song);
    ASSERT_TRUE(WriteSongAsSMF(*song, home.file("Again.mid"), 1, true, *orv->Library()));
    ByteVec again;
    {
        std::ifstream in(home.file("Again.mid"), std::ios::binary);
        again.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    TTapeSong* back = openStyle("Again2.mid", again);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back, song);
    EXPECT_EQ(tableBytes(*back), edited);
}

TEST_F(StyleWindowTest, StylePlayerPlaysTheSongAndCleansUpAtClose)
{
    TTapeSong* song = openStyle("Style.mid", styleFile());
    ASSERT_NE(song, nullptr);
    ASSERT_TRUE(orv->Action("CASMPlayer")->isEnabled());
    std::string temp;
    bool existed = false;
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<TSTYPlayerDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        temp = d->TempPath();
        existed = std::filesystem::exists(temp);
        QTest::mouseClick(d->PlayBttn, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(d->StopBttn->isEnabled());
        QTest::qWait(30);
        d->Player().With([](StyPlayerState& st) {
            EXPECT_TRUE(st.Run);
            EXPECT_EQ(st.TableCount[1], 1);
        });
        d->Close(); // closing while playing
    });
    orv->Action("CASMPlayer")->trigger();
    EXPECT_TRUE(existed);
    EXPECT_FALSE(temp.empty());
    EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(StyleWindowTest, RecordedLinesBecomeTracksAfterClose)
{
    TTapeSong* song = openStyle("Style.mid", styleFile());
    ASSERT_NE(song, nullptr);
    ASSERT_TRUE(song->Track(17).IsUnused());
    const auto before = SongBytes(*song);
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<TSTYPlayerDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        const QPoint at(5, 5);
        QTest::mouseClick(d->RecordBttn, Qt::LeftButton, {}, at);
        QTest::mouseClick(d->PlayBttn, Qt::LeftButton, {}, at);
        // G: the bass of channel 10 (routed by the Main A table) sounds from the second quarter.
        QTest::mouseClick(d->findChild<TQx_SpeedBttn*>(QStringLiteral("G_Bttn")), Qt::LeftButton, {}, at);
        QTest::qWait(700);
        QTest::mouseClick(d->StopBttn, Qt::LeftButton, {}, at);
        EXPECT_FALSE(d->LogLines().empty());
        QTest::mouseClick(d->Qx_SpeedBttn1, Qt::LeftButton, {}, at);
    });
    orv->Action("CASMPlayer")->trigger();
    // Tracks 17 to 32 take channels 1 to 16, each with a part of 64 bars
    // four bars after the song.
    for (int n = 1; n <= 16; ++n) {
        const TTrackHeader& h = song->Track(16 + n);
        EXPECT_EQ(h.Name, "Instr " + std::to_string(n));
        EXPECT_EQ(h.Channel, n - 1);
        ASSERT_EQ(h.Parts.Count(), 1);
        EXPECT_EQ(h.Parts.Items(0)->Name, "new");
    }
    const TTrackHeader& t = song->Track(26);
    ASSERT_EQ(t.Parts.Count(), 1);
    const TMidiCounterColl& notes = t.Parts.Items(0)->NoteList;
    const TMidiList* first = notes.GetTickMsgList(notes.FirstTick());
    ASSERT_NE(first, nullptr);
    ASSERT_GE(first->Count(), 1);
    // C2 (36) under G with highest key 11: G2 (43).
    EXPECT_EQ(first->begin()->Data1, 43);
    EXPECT_EQ(first->begin()->Status, 0x99);
    EXPECT_TRUE(song->Modified);
    // One undo step takes the tracks out again, to the byte.
    orv->Action("UndoMenu")->trigger();
    EXPECT_TRUE(song->Track(17).IsUnused());
    EXPECT_EQ(SongBytes(*song), before);
    orv->Action("RedoMenu")->trigger();
    EXPECT_EQ(song->Track(26).Name, "Instr 10");
}

// Tracks 17 to 32 holding parts: the recording asks first; No leaves the
// song as it was, Yes replaces them as one record that undoes to the byte.
TEST_F(StyleWindowTest, TheStylePlayersRecordingAsksBeforeReplacingTracksWithParts)
{
    TTapeSong* song = openStyle("Style.mid", styleFile());
    ASSERT_NE(song, nullptr);
    int index = 0;
    TPart* kept = song->Track(20).AddPart("Kept", 0, song->TaktArtList->BarToTick(2) - 1, 2, 1, 0, index);
    kept->NoteList.AddMsg(0, 0x90, 60, 100);
    kept->NoteList.AddMsg(96, 0x80, 60, 0);
    const auto before = SongBytes(*song);
    const int records = song->Undo->UndoCount();
    const std::vector<std::string> lines = {"0-144-60-100", "96-128-60-0", "0-153-36-90", "bad", "10-300-1-1"};
    TSongControl& c = orv->SongWindow()->Control();
    answers = {7};
    c.TakeStylePlayerLines(lines);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().Text, GetLangTextE(16201));
    EXPECT_EQ(SongBytes(*song), before);
    EXPECT_EQ(song->Undo->UndoCount(), records);
    answers = {1};
    c.TakeStylePlayerLines(lines);
    EXPECT_EQ(song->Undo->UndoCount(), records + 1);
    ASSERT_EQ(song->Track(20).Parts.Count(), 1);
    EXPECT_EQ(song->Track(20).Parts.Items(0)->Name, "new");
    const TPart& first = *song->Track(17).Parts.Items(0);
    EXPECT_EQ(first.NoteList.Count(), 2);
    EXPECT_EQ(first.NoteList.FirstTick(), 0); // from the part's start
    EXPECT_EQ(song->Track(26).Parts.Items(0)->NoteList.Count(), 1);
    orv->Action("UndoMenu")->trigger();
    EXPECT_EQ(SongBytes(*song), before);
}

} // namespace test_main_window_styles
} // namespace
