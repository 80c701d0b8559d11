// Documents by kind in the main window: songs in both forms, templates,
// MIDI files through the import dialog, MusicXML, libraries; what cannot be
// read; saving by kind and the export.
#include "tests/shell/grand_staff_song.h"
#include "tests/shell/main_window_fixture.h"

#include "shell/D_SaveSMF.h"
#include "song/u_SaveSMF.h"
#include "tests/support/modal_steps.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QListWidget>
#include <QTimer>
#include <QImage>

#include "model/u_InstrLib.h"
#include "shell/D_Laden.h"
#include "shell/D_SMFLoad.h"
#include "styles/u_Chorddat.h"
#include "tests/song/song_file_util.h"
#include "tests/song/smf_test_util.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {
namespace test_main_window_docs {

namespace {

std::string readText(const std::string& path)
{
    const std::vector<std::uint8_t> b = readBytes(path);
    return {b.begin(), b.end()};
}

} // namespace

TEST_F(MainWindowTest, SongsOpenInBothFormsAndAsTemplates)
{
    struct Case { const char* name; bool text; };
    const Case cases[] = {{"Binär.tsn", false}, {"Text.tsn", true}, {"Vorlage.tsnv", true}};
    int expected = 0;
    for (const Case& c : cases) {
        const std::string path = songFile(c.name, c.text);
        orv->OpenFile(path, false, false);
        ++expected;
        ASSERT_EQ(songCount(), expected) << c.name;
        ASSERT_NE(orv->ShownSong(), nullptr);
        EXPECT_EQ(orv->ShownSong()->Track(2).Name, "Melodie") << c.name;
        EXPECT_FALSE(orv->ShownSong()->Modified) << c.name;
        EXPECT_FALSE(orv->ShownSong()->TempFileName.empty()) << c.name; // every song gets a backup name
    }
    // The recent files: the last opened first.
    EXPECT_EQ(orv->Action("File1")->text().toStdString(), home.file("Vorlage.tsnv"));
    EXPECT_TRUE(orv->Action("File3")->isVisible());
    EXPECT_FALSE(orv->Action("File4")->isVisible()); // three files so far
    EXPECT_TRUE(orv->Action("RecentSeparator")->isVisible());
}

TEST_F(MainWindowTest, OpeningAnOpenSongAgainReadsNothing)
{
    const std::string path = songFile("Lied.tsn");
    orv->OpenFile(path, false, false);
    TTapeSong* first = orv->ShownSong();
    first->Track(2).Name = "geändert"; // a change only in memory
    orv->NewBttnClick();
    ASSERT_NE(orv->ShownSong(), first);
    orv->OpenFile(path, false, false);
    EXPECT_EQ(orv->ShownSong(), first);
    EXPECT_EQ(first->Track(2).Name, "geändert");
    EXPECT_EQ(songCount(), 2);
}

TEST_F(MainWindowTest, AnUnreadableSongIsReportedByNameAndOpensNothing)
{
    const std::string path = home.file("Kaputt.tsn");
    {
        std::ofstream f(path, std::ios::binary);
        f << std::string("\x90\x01\x02\x03garbage that is no song", 27);
    }
    const auto before = readBytes(path);
    orv->OpenFile(path, false, false);
    EXPECT_EQ(songCount(), 0);
    EXPECT_EQ(orv->ShownSong(), nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].Text.find("Kaputt.tsn"), std::string::npos);
    EXPECT_EQ(asked[0].Caption, "Ladefehler"); // the loading error caption, also for libraries
    EXPECT_EQ(readBytes(path), before);
    // Names that do not exist or kinds nobody opens: nothing, no message.
    asked.clear();
    orv->OpenFile(home.file("fehlt.tsn"), false, false);
    std::ofstream(home.file("a.middle.txt")) << "MThd";
    orv->OpenFile(home.file("a.middle.txt"), false, false);
    std::ofstream(home.file("s.ust")) << "x";
    orv->OpenFile(home.file("s.ust"), false, false);
    EXPECT_EQ(songCount(), 0);
    EXPECT_TRUE(asked.empty());
}

TEST_F(MainWindowTest, AMidiFileComesInThroughTheImportDialogWithItsFiltersStored)
{
    Smf t;
    t.ev(0, {0xC0, 5}).ev(0, {0xB0, 7, 100}).ev(0, {0x90, 60, 90}).ev(96, {0x80, 60, 0});
    const std::vector<std::uint8_t> bytes = Smf::file(1, 96, {Smf().end(), t.end()}).b;
    writeFile(home.file("Lied.mid"), bytes);
    orv->OnImportDialog = [](QWidget& w) {
        auto& d = static_cast<TLoadSMFDlg&>(w);
        QTimer::singleShot(0, &d, [&d] {
            QTest::mouseClick(d.LoadNotes, Qt::LeftButton); // no notes
            QTest::mouseClick(d.StartReadBtn, Qt::LeftButton);
        });
    };
    orv->OpenFile(home.file("Lied.mid"), false, false);
    ASSERT_EQ(songCount(), 1);
    TTapeSong* song = orv->ShownSong();
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->SongName, home.file("Lied.mid"));
    EXPECT_FALSE(song->Modified);
    EXPECT_FALSE(song->TempFileName.empty());
    EXPECT_FALSE(MainSettings->GetBoolean(1812, true));
    for (int id = 1813; id <= 1821; ++id)
        EXPECT_TRUE(MainSettings->GetBoolean(id, false)) << id;

    // A cut file: what was read opens only on request, and marked changed.
    std::vector<std::uint8_t> cut = bytes;
    cut.resize(cut.size() - 6);
    writeFile(home.file("Kaputt.mid"), cut);
    orv->OnImportDialog = [](QWidget& w) {
        auto& d = static_cast<TLoadSMFDlg&>(w);
        QTimer::singleShot(0, &d, [&d] { QTest::mouseClick(d.StartReadBtn, Qt::LeftButton); });
    };
    orv->AskOpenPartialImport = [](const std::string&, const std::string&) { return false; };
    orv->OpenFile(home.file("Kaputt.mid"), false, false);
    EXPECT_EQ(songCount(), 1);
    orv->AskOpenPartialImport = [](const std::string&, const std::string&) { return true; };
    orv->OpenFile(home.file("Kaputt.mid"), false, false);
    ASSERT_EQ(songCount(), 2);
    EXPECT_EQ(orv->ShownSong()->SongName, home.file("Kaputt.mid"));
    EXPECT_TRUE(orv->ShownSong()->Modified);
}

TEST_F(MainWindowTest, MusicXmlAndLibrariesOpenByKind)
{
    const std::string xml = home.file("Lied.xml");
    std::ofstream(xml) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE score-timewise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Timewise//EN\">\n"
                          "<score-timewise>\n"
                          "  <part-list>\n    <score-part id=\"P1\">\n    </score-part>\n  </part-list>\n"
                          "  <measure number=\"1\">\n    <part id=\"P1\">\n"
                          "      <attributes>\n        <divisions>1</divisions>\n      </attributes>\n"
                          "      <note>\n        <pitch>\n          <step>C</step>\n          <octave>4</octave>\n"
                          "        </pitch>\n        <duration>4</duration>\n      </note>\n"
                          "    </part>\n  </measure>\n</score-timewise>\n";
    orv->OpenFile(xml, false, false);
    ASSERT_EQ(songCount(), 1);
    ASSERT_NE(orv->ShownSong(), nullptr);
    int notes = 0;
    for (int t = 1; t <= 64; ++t)
        for (const auto& p : orv->ShownSong()->Track(t).Parts)
            notes += static_cast<int>(p->NoteList.Count());
    EXPECT_GT(notes, 0); // the note C of the file
    TTapeSong* imported = orv->ShownSong();
    EXPECT_EQ(imported->SongName, xml);
    EXPECT_FALSE(imported->TempFileName.empty());
    // Opened again, the open song is found and the file not read twice.
    orv->NewBttnClick();
    orv->OpenFile(xml, false, false);
    EXPECT_EQ(songCount(), 2);
    EXPECT_EQ(orv->ShownSong(), imported);
    // Save never writes its song over the MusicXML file: it asks for a name.
    std::string proposed;
    orv->AskSavePath = [&](const std::string&, const std::string& p, const std::string&) {
        proposed = p;
        return std::string();
    };
    orv->SaveMenuClick();
    EXPECT_EQ(proposed, home.file("Lied.tsn"));

    // A library file replaces the library as a whole.
    const std::string lbr = home.file("Andere.lbr");
    orv->Library()->LibName = lbr;
    SaveInstrLib(lbr, 3, *orv->Library());
    orv->Library()->LibName = "die alte";
    orv->OpenFile(lbr, false, false);
    ASSERT_NE(orv->Library(), nullptr);
    EXPECT_EQ(orv->Library()->LibName, lbr);
    EXPECT_EQ(orv->LibraryForm(), 3);
}

TEST_F(MainWindowTest, SaveKindsWriteTheirFormsAndTheExportKeepsTheSongsName)
{
    const std::string path = songFile("Lied.tsn");
    orv->OpenFile(path, false, false);
    TTapeSong& song = *orv->ShownSong();
    struct Case { int kind; const char* file; const char* starts; };
    const Case cases[] = {{1, "k1.tsn", "<"}, {2, "k2.tsn", "\x90\x01"}, {3, "k3.mid", "MThd"}, {9, "k9.tsnv", "<"}};
    for (const Case& c : cases) {
        song.Modified = true;
        ASSERT_TRUE(orv->SaveSongAs(song, c.kind, home.file(c.file))) << c.kind;
        const std::string text = readText(home.file(c.file));
        EXPECT_EQ(text.substr(0, std::strlen(c.starts)), c.starts) << c.kind;
    }
    // The export names its file after the song and leaves the song alone.
    song.SongName = path;
    song.Modified = true;
    std::string proposed;
    orv->AskSavePath = [&](const std::string&, const std::string& p, const std::string&) {
        proposed = p;
        return p;
    };
    orv->OnDialog = [](plat::Form& d) {
        if (auto* e = dynamic_cast<TSaveSMFDlg*>(&d))
            QTimer::singleShot(0, e, [e] { e->StartSaveBtn->click(); });
    };
    orv->ExportMIDIMenuClick();
    EXPECT_EQ(proposed, home.file("Lied.mid"));
    EXPECT_TRUE(std::filesystem::exists(home.file("Lied.mid")));
    EXPECT_EQ(song.SongName, path);
    EXPECT_TRUE(song.Modified);
    // Save writes the song's own file again, without asking.
    proposed.clear();
    orv->SaveMenuClick();
    EXPECT_TRUE(proposed.empty());
    EXPECT_FALSE(song.Modified);
    EXPECT_FALSE(readText(path).empty());
}

// The export dialog from the File menu: its information box and track
// list show what the file holds, the size following the shown choices; its
// save options stay off. The file is the writer's own bytes for the
// choices, which hold for the next export; Cancel writes nothing.
TEST_F(MainWindowTest, TheExportDialogShowsTheFileAndHandsItsChoicesToTheWriter)
{
    const std::string path = home.file("Satz.tsn");
    shelltest::WriteGrandStaffSong(path, 6);
    orv->OpenFile(path, false, false);
    TTapeSong& song = *orv->ShownSong();
    song.KaraokeList.AddText(0, 0, 0, "La-");
    song.KaraokeList.AddText(480, 0, 0, "le");
    song.ChordList.AddText(0, 0, 0, "Am7");
    // A hidden track is not written.
    TTrackHeader& hidden = song.Track(5);
    hidden.Setup("Versteckt", 2, 0, 0, 100, 0, nullptr, true);
    int part = 0;
    hidden.AddPart("H", 0, song.TaktArtList->BarToTick(2) - 1, 2, 1, 0, part);
    hidden.Condition = ntc::Hide;
    const auto writerFor = [&](bool hyphen, bool reset, int chords) {
        auto w = std::make_unique<TSaveSMFObject>(song, *orv->Library());
        w->SaveHyphenLine = hyphen;
        w->SaveResetAllCtrl = reset;
        w->ChordOutput = chords;
        return w;
    };
    const auto shownSize = [](const TSaveSMFDlg& e) { return e.SizeOut->text().section(' ', 0, 0).toLongLong(); };
    const auto fileSize = [&](bool hyphen, bool reset, int chords, int format) {
        return static_cast<long long>(writerFor(hyphen, reset, chords)->FileBytes(format, song.StyleMark).size());
    };
    const std::string out = home.file("Export.mid");
    orv->AskSavePath = [&](const std::string&, const std::string&, const std::string&) { return out; };
    int shown = 0;
    bool offeredAgain = false;
    orv->OnDialog = [&](plat::Form& d) {
        auto* e = dynamic_cast<TSaveSMFDlg*>(&d);
        if (!e)
            return;
        ++shown;
        QTimer::singleShot(0, e, [&, e] {
            if (shown > 1) {
                offeredAgain = !e->SaveHyphenLine->isChecked() && e->ChordAuswahl->currentIndex() == 1 &&
                               e->Format1->isChecked();
                e->CancelBtn->click();
                return;
            }
            EXPECT_EQ(e->NTrackOut->text(), "2");
            EXPECT_EQ(e->ppQOut->text(), "480");
            EXPECT_EQ(e->HelpBtn->text().toStdString(), GetLangTextE(txt::Help));
            EXPECT_TRUE(e->HelpBtn->isVisible());
            for (const QCheckBox* box : {e->SavePrgChnCheckBox, e->SaveVelocityCheckBox})
                EXPECT_TRUE(!box->isEnabled() && !box->isChecked());
            // One drawn row per written track, in the header's columns.
            ASSERT_EQ(e->WorkListBox->count(), 2);
            const QImage rows = e->WorkListBox->viewport()->grab().toImage();
            const auto inked = [&rows](int top) {
                for (int y = top; y < top + 16; ++y)
                    for (int x = 0; x < rows.width(); ++x)
                        if (qGray(rows.pixel(x, y)) < 100)
                            return true;
                return false;
            };
            EXPECT_TRUE(inked(0));
            EXPECT_TRUE(inked(16));
            EXPECT_FALSE(inked(32));
            EXPECT_EQ(shownSize(*e), fileSize(true, true, 0, 1));
            e->SaveHyphenLine->setChecked(false);
            e->SaveResetAllCtrl->setChecked(false);
            e->ChordAuswahl->setCurrentIndex(1);
            EXPECT_EQ(shownSize(*e), fileSize(false, false, 1, 1));
            e->Format0->setChecked(true);
            EXPECT_EQ(shownSize(*e), fileSize(false, false, 1, 0));
            e->Format1->setChecked(true);
            e->StartSaveBtn->click();
        });
    };
    orv->Action("ExportMIDIMenu")->trigger();
    ASSERT_EQ(shown, 1);
    ASSERT_TRUE(std::filesystem::exists(out));
    const std::vector<std::uint8_t> expected = writerFor(false, false, 1)->FileBytes(1, song.StyleMark);
    const std::string written = readText(out);
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), expected);
    std::filesystem::remove(out);
    orv->Action("ExportMIDIMenu")->trigger();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(offeredAgain);
    EXPECT_FALSE(std::filesystem::exists(out));
    SaveSMFChoices() = TSaveSMFChoices{};
}

// A text Windows-1252 cannot hold is named to the user: the text form
// offers the binary form, the export goes on only when asked to.
TEST_F(MainWindowTest, SavingTellsWhichTextsTheFileCannotKeep)
{
    const std::string path = songFile("Lied.tsn", true);
    orv->OpenFile(path, false, false);
    TTapeSong& song = *orv->ShownSong();
    ASSERT_EQ(song.FileKind, 5);
    song.KaraokeList.AddText(0, 0, 0, "Łódź");
    song.Modified = true;
    const std::string before = readText(path);

    // No: nothing is written and the song stays changed.
    answers = {7};
    EXPECT_FALSE(orv->SaveSongAs(song, 1, path));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].Text.find("Łódź"), std::string::npos);
    EXPECT_EQ(asked[0].Kind, 4);
    EXPECT_EQ(readText(path), before);
    EXPECT_TRUE(song.Modified);
    // Yes: the binary form keeps the text.
    answers = {1};
    EXPECT_TRUE(orv->SaveSongAs(song, 1, path));
    EXPECT_EQ(readText(path).substr(0, 2), "\x90\x01");
    EXPECT_FALSE(song.Modified);
    TSongLoad l;
    auto back = LoadSongFile(path, false, l);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->KaraokeList.Count(), 1);
    EXPECT_EQ(back->KaraokeList[0]->Text, "Łódź");

    // The export: No writes nothing, Yes writes the file.
    const std::string mid = home.file("Lied.mid");
    answers = {7};
    EXPECT_FALSE(orv->SaveSongAs(song, 3, mid));
    EXPECT_FALSE(std::filesystem::exists(mid));
    EXPECT_NE(asked.back().Text.find("Łódź"), std::string::npos);
    answers = {1};
    EXPECT_TRUE(orv->SaveSongAs(song, 3, mid));
    EXPECT_TRUE(std::filesystem::exists(mid));
    EXPECT_EQ(asked.size(), 4u);
}

TEST_F(MainWindowTest, SaveAsksForANameWhereTheSongHasNoFileOfItsOwn)
{
    orv->NewBttnClick();
    TTapeSong& song = *orv->ShownSong();
    std::string answer;
    int asks = 0;
    orv->AskSavePath = [&](const std::string&, const std::string&, const std::string&) {
        ++asks;
        return answer;
    };
    orv->SaveMenuClick(); // cancelled
    EXPECT_EQ(asks, 1);
    EXPECT_TRUE(song.Modified);
    answer = home.file("Neu.tsn");
    orv->SaveMenuClick();
    EXPECT_EQ(asks, 2);
    EXPECT_TRUE(std::filesystem::exists(answer));
    EXPECT_EQ(song.SongName, answer);
    EXPECT_FALSE(song.Modified);
    EXPECT_EQ(orv->Title(), "Korvane - " + answer);
    // From now on Save writes that file without asking.
    song.Modified = true;
    orv->SaveMenuClick();
    EXPECT_EQ(asks, 2);
    EXPECT_FALSE(song.Modified);
    // Save as renames the song, and the title follows.
    answer = home.file("Umbenannt.tsn");
    orv->SaveAsMenuClick();
    EXPECT_EQ(asks, 3);
    EXPECT_EQ(song.SongName, answer);
    EXPECT_EQ(orv->Title(), "Korvane - " + answer);
}

TEST_F(MainWindowTest, KindsByExtensionAndWhichOpeningTakesThem)
{
    const std::vector<std::uint8_t> smf = Smf::file(0, 96, {Smf().ev(0, {0x90, 60, 90}).ev(96, {0x80, 60, 0}).end()}).b;
    writeFile(home.file("k.kar"), smf);
    writeFile(home.file("s.sty"), smf);
    writeFile(home.file("kein.sty"), {'x', 'y', 'z'});
    int dialogs = 0;
    orv->OnImportDialog = [&](QWidget& w) {
        ++dialogs;
        auto& d = static_cast<TLoadSMFDlg&>(w);
        QTimer::singleShot(0, &d, [&d] { QTest::mouseClick(d.StartReadBtn, Qt::LeftButton); });
    };
    // The open dialog takes karaoke files and styles that are MIDI files;
    // a style without a MIDI header keeps it open (Cancel then).
    for (const char* name : {"k.kar", "s.sty", "kein.sty"}) {
        orv->OnOpenDialog = [&, name](QWidget&) {
            modal_steps::WhenModal<TLoadDlg>([name, this](TLoadDlg& d) {
                d.ShowFolder(home.path().string());
                for (int i = 0; i < d.Rows().Count(); ++i)
                    if (d.Rows()[i]->Name == name)
                        d.ZorFileList->setCurrentRow(i);
                QTest::mouseClick(d.OkBtn, Qt::LeftButton);
                // OK closes the dialog on a file it takes, once the click has
                // been handled (queued before this); one it refuses keeps it
                // open: Cancel then.
                QTimer::singleShot(0, &d, [&d] {
                    if (d.isVisible())
                        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
                });
            });
        };
        orv->LadenMenuClick();
    }
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(songCount(), 2);
    // Opened by name (recent files), both import; a style that is no MIDI
    // file does nothing.
    orv->OpenFile(home.file("kein.sty"), false, false);
    EXPECT_EQ(dialogs, 2);
    orv->OpenFile(home.file("k.kar"), false, false);
    orv->OpenFile(home.file("s.sty"), false, false);
    EXPECT_EQ(dialogs, 4);
    EXPECT_EQ(songCount(), 4);
    // A name with a song extension inside is what its last extension says.
    writeFile(home.file("a.tsn.mid"), smf);
    orv->OpenFile(home.file("a.tsn.mid"), false, false);
    EXPECT_EQ(dialogs, 5);
}

namespace {

// A band song file of the header version and meter kind (0 4/4, 1 3/4),
// without bars.
std::string bandFile(const TempFolder& tmp, const std::string& name, int meter)
{
    FixtureBytes b;
    b.u16(400).u8(1).u16(3).u8(6).u8(1).fixed(" ", 1).u8(6).u8(1).fixed(" ", 1);
    b.b.insert(b.b.end(), 35, 0);
    const TObjectVersions t = DefaultCurrentObjectVersions();
    b.b.insert(b.b.end(), t.begin(), t.end());
    b.u16(1).u8(static_cast<std::uint8_t>(meter)).list(0);
    writeBytes(tmp.file(name), b.b);
    return tmp.file(name);
}

} // namespace

TEST_F(MainWindowTest, ABandSongBecomesASongWithABackupNameOrGoesIntoTheShownOne)
{
    const std::string four = bandFile(home, "Vier.bsn", 0);
    orv->OpenFile(four, false, false);
    ASSERT_EQ(songCount(), 1);
    TTapeSong* song = orv->ShownSong();
    ASSERT_NE(song, nullptr);
    EXPECT_TRUE(song->IsBandSong);
    // Like every song in the list it is backed up.
    EXPECT_FALSE(song->TempFileName.empty());
    song->Modified = true;
    orv->WriteBackups();
    EXPECT_TRUE(std::filesystem::exists(song->TempFileName));

    // Into the shown song (Yes); a meter that does not fit is refused.
    const std::string waltz = bandFile(home, "Walzer.bsn", 1);
    asked.clear();
    answers = {1};
    orv->OpenFile(waltz, false, false);
    EXPECT_EQ(songCount(), 1);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Text, GetLangTextE(12238));
    EXPECT_EQ(asked[1].Text, GetLangTextE(12239));
    EXPECT_EQ(song->BandFileName, four);
    answers = {1};
    orv->OpenFile(four, false, false);
    EXPECT_EQ(songCount(), 1);
    EXPECT_EQ(orv->ShownSong(), song);
}

// A song file stores the song's name: Save as writes the new one, in both
// forms, so the file reopened from a backup comes back under its own name.
TEST_F(MainWindowTest, SaveAsWritesTheNewNameIntoTheFile)
{
    for (const bool text : {false, true}) {
        const std::string old = songFile(text ? "AltText.tsn" : "AltBinaer.tsn", text);
        orv->OpenFile(old, false, false);
        TTapeSong& song = *orv->ShownSong();
        const std::string renamed = home.file(text ? "NeuText.tsn" : "NeuBinaer.tsn");
        orv->AskSavePath = [&](const std::string&, const std::string&, const std::string&) { return renamed; };
        orv->SaveAsMenuClick();
        ASSERT_EQ(song.SongName, renamed);
        const std::string written = readText(renamed);
        EXPECT_EQ(written.substr(0, 1) == "<", text);
        EXPECT_NE(written.find(Utf8ToAnsi(renamed)), std::string::npos) << text;
        EXPECT_EQ(written.find(Utf8ToAnsi(old)), std::string::npos) << text;
    }
}

std::unique_ptr<TBandSong> copyBand(const TBandSong& band)
{
    auto c = std::make_unique<TBandSong>(band.MeterKind);
    c->Bars.ClearAndFree();
    for (const auto& bar : band.Bars)
        c->Bars.Add(bar->CreateCopy());
    return c;
}

// The fields of two band songs, bar by bar and slot by slot.
void expectSameBandSong(const TBandSong& a, const TBandSong& b)
{
    EXPECT_EQ(a.MeterKind, b.MeterKind);
    ASSERT_EQ(a.Bars.Count(), b.Bars.Count());
    for (int i = 0; i < a.Bars.Count(); ++i) {
        const TBandBar& x = *a.Bars[i];
        const TBandBar& y = *b.Bars[i];
        EXPECT_EQ(x.BarNumber, y.BarNumber) << i;
        EXPECT_EQ(x.Marks, y.Marks) << i;
        EXPECT_EQ(x.EndMarks, y.EndMarks) << i;
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(x.Slot(k).Kind, y.Slot(k).Kind) << i << " " << k;
            EXPECT_EQ(x.Slot(k).Name, y.Slot(k).Name) << i << " " << k;
            EXPECT_EQ(x.Slot(k).RootText, y.Slot(k).RootText) << i << " " << k;
            EXPECT_EQ(x.Slot(k).InstrumentSwitches, y.Slot(k).InstrumentSwitches) << i << " " << k;
        }
    }
}

// Band edits are written, never lost: the close question's Yes of a song
// opened from a band song file writes that file (header version 4), and
// the band data of any other song is saved as ".bsn" beside it.
TEST_F(MainWindowTest, BandEditsAreSavedByTheCloseQuestionAndAsBandData)
{
    const std::string four = bandFile(home, "Vier.bsn", 0);
    orv->OpenFile(four, false, false);
    TTapeSong* song = orv->ShownSong();
    ASSERT_NE(song, nullptr);
    ASSERT_TRUE(song->BandSong);
    TBandSong& band = *song->BandSong;
    for (int n = band.Bars.Count() + 1; n <= 6; ++n)
        band.Bars.Add(std::make_unique<TBandBar>(n, 0));
    band.Bars[0]->Slot(1).Name = "C\xc3\xa4maj7"; // a text of the file's code page
    band.Bars[1]->Slot(3).Name = "G7";
    band.Bars[1]->Slot(3).InstrumentSwitches = 5;
    band.Bars[2]->Marks = bandmark::RepeatBegin;
    band.Bars[5]->EndMarks = bandendmark::Fine;
    const std::unique_ptr<TBandSong> kept = copyBand(band);
    song->Modified = true;

    answers = {1};
    orv->CloseBttnClick();
    EXPECT_EQ(asked.back().Text.find(GetLangTextE(12183).substr(0, 4)), 0u);
    std::unique_ptr<TBandSong> read;
    ASSERT_EQ(ReadBandSongFile(four, read), TBandFileResult::Read);
    expectSameBandSong(*read, *kept);
    EXPECT_EQ(readBytes(four)[3], 4); // the header's version

    // A song's band data beside the song.
    const std::string path = songFile("Lied.tsn", false);
    orv->OpenFile(path, false, false);
    TTapeSong& other = *orv->ShownSong();
    other.BandSong = copyBand(*kept);
    const std::string target = home.file("Lied.bsn");
    orv->AskSavePath = [&](const std::string&, const std::string& proposed, const std::string&) {
        EXPECT_EQ(proposed, target);
        return target;
    };
    orv->SaveBandSong();
    ASSERT_EQ(ReadBandSongFile(target, read), TBandFileResult::Read);
    expectSameBandSong(*read, *kept);
}

} // namespace test_main_window_docs
} // namespace
