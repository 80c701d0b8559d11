// The song tools through the real main window: the harmoniser and the
// accompaniment generator, their dialogs scripted, each push one record
// that the window's Undo takes back exactly.
#include "tests/shell/main_window_fixture.h"

#include "tests/accompaniment/accompaniment_fixture.h"
#include "tests/editing/part_global_test_util.h"
#include "tests/model/grip_test_util.h"
#include "tests/editing/edit_fixture_song.h"

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Random.h"
#include "editing/F_Song.h"
#include "editing/u_SongPanes.h"
#include "accompaniment/D_Generator.h"
#include "Zor_Lib/Zor_FILE.h"
#include "shell/u_StartVar.h"
#include "styles/u_styles.h"
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include "model/u_NotenMap.h"
#include "model/zor_GuitarLib.h"
#include "song/u_Undo.h"

namespace {
namespace test_main_window_accompaniment {

using namespace accfix;

// The tool dialogs answering what a test set.
class TScriptedToolDialogs : public TSongToolDialogs {
public:
    THarmoniseChoice Harmony;
    TGeneratorChoice Generator;
    int Asked = 0;
    int AskHarmonise(TTapeSong&, THarmoniseChoice& choice) override
    {
        ++Asked;
        choice = Harmony;
        return 1;
    }
    int AskGenerator(TTapeSong&, bool, TGeneratorChoice& choice) override
    {
        ++Asked;
        choice = Generator;
        return 1;
    }
};

class MainWindowAccompaniment : public StubScoreWindowTest {
protected:
    TTapeSong& shownSong()
    {
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        orv->NewBttnClick(); // a new song from the start window's place
        EXPECT_NE(orv->ShownSong(), nullptr);
        TTapeSong& song = *orv->ShownSong();
        song.ChordList.AddText(0, 0, 0, "C");
        song.ChordList.AddText(384, 0, 0, "G7");
        song.ChordList.AddText(768, 0, 0, "Am");
        orv->SongWindow()->Control().SetSongToolDialogs(&dialogs);
        return song;
    }
    // A part of three bars on the track with a melody of quarter notes.
    TPart& melodyPart(TTapeSong& song, int track)
    {
        TTrackHeader& t = song.Track(track);
        t.Setup("Melodie", 2, 1, 0, 100, 0, nullptr, true);
        int index = 0;
        TPart& p = *t.AddPart("M", 0, 3 * 384 - 1, 1, 3, 0, index);
        const int keys[] = {64, 67, 72, 71, 69, 67, 65, 64, 62, 60, 64, 67};
        for (int i = 0; i < 12; ++i)
            p.NoteList.InsertNoteEvent(i * 96, i * 96 + 90, 144, keys[i], 100, 0, 0, 0, false, nullptr, nullptr, 96);
        return p;
    }
    TScriptedToolDialogs dialogs;
};

TEST_F(MainWindowAccompaniment, HarmoniserPushesOneRecordThatUndoTakesBack)
{
    TTapeSong& song = shownSong();
    TPart& p = melodyPart(song, 3);
    const int melody = static_cast<int>(noteOns(p.NoteList).size());
    const partglobal::TSongForms before = partglobal::songForms(song);
    const int records = song.Undo->UndoCount();
    dialogs.Harmony = {3, 0, 2, 3, 2};
    orv->SongWindow()->Control().Harmonise();
    EXPECT_EQ(dialogs.Asked, 1);
    EXPECT_GT(static_cast<int>(noteOns(p.NoteList).size()), melody);
    expectOneRecordUndone(song, before, records);
    orv->Action("RedoMenu")->trigger();
    EXPECT_GT(static_cast<int>(noteOns(p.NoteList).size()), melody);
}

TEST_F(MainWindowAccompaniment, GeneratorPushesOneRecordThatUndoTakesBack)
{
    zor::RandomSeed(11);
    TTapeSong& song = shownSong();
    TPart& p = melodyPart(song, 4);
    auto style = emptyStyle();
    TStyleInstr& bass = *style->Instruments.Add(instrument("Bass", stylekind::Bass));
    for (int area : {20, 21, 22, 23, 24, 26})
        for (int c = 0; c <= 5; ++c) {
            TPattern& pattern = addPattern(bass, area, c);
            patternNote(pattern, 0, 90, 36);
            patternNote(pattern, 192, 280, 43);
        }
    // The melody's track holds notes in the range: the generator refuses
    // and pushes nothing.
    const partglobal::TSongForms before = partglobal::songForms(song);
    const int records = song.Undo->UndoCount();
    dialogs.Generator.Track = 4;
    dialogs.Generator.Part = &p;
    dialogs.Generator.FromBar = 0;
    dialogs.Generator.ToBar = 3;
    dialogs.Generator.Style = style.get();
    dialogs.Generator.SectionType = 1;
    const std::size_t questions = asked.size();
    orv->SongWindow()->Control().AccompanimentGenerator(true);
    ASSERT_EQ(asked.size(), questions + 1);
    EXPECT_EQ(asked.back().Text, GetLangTextE(4024));
    EXPECT_EQ(song.Undo->UndoCount(), records);
    EXPECT_TRUE(partglobal::songForms(song) == before);
    // An empty part of another track takes the accompaniment.
    song.Track(5).Setup("Bass", 2, 2, 0, 100, 0, nullptr, true);
    int index = 0;
    TPart& empty = *song.Track(5).AddPart("B", 0, 3 * 384 - 1, 1, 3, 0, index);
    const partglobal::TSongForms withEmpty = partglobal::songForms(song);
    dialogs.Generator.Track = 5;
    dialogs.Generator.Part = &empty;
    orv->SongWindow()->Control().AccompanimentGenerator(true);
    EXPECT_EQ(dialogs.Asked, 2);
    expectOneRecordUndone(song, withEmpty, records);

    // Without chords in the range the window tells so and pushes nothing.
    song.ChordList.ClearAndFree();
    const int now = song.Undo->UndoCount();
    orv->SongWindow()->Control().AccompanimentGenerator(true);
    EXPECT_EQ(song.Undo->UndoCount(), now);
    song.ChordList.AddText(0, 0, 0, "C");
}

// The tools tell why they do nothing and push nothing: the harmoniser
// without chord symbols (before its dialog), on the sequencer side a part
// without notes, and a generator run that wrote nothing.
TEST_F(MainWindowAccompaniment, ToolsTellWhenTheyHaveNothingToWorkOn)
{
    TTapeSong& song = shownSong();
    orv->ShowTapeBttnClick();
    ASSERT_FALSE(orv->SongWindow()->Control().HasScoreView());
    TTrackHeader& t = song.Track(3);
    t.Setup("Leer", 2, 1, 0, 100, 0, nullptr, true);
    int index = 0;
    (void)t.AddPart("L", 0, 3 * 384 - 1, 1, 3, 0, index);
    const partglobal::TSongForms before = partglobal::songForms(song);
    const int records = song.Undo->UndoCount();
    auto expectTold = [&](int caption, int text) {
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back().Caption, GetLangTextE(caption));
        EXPECT_EQ(asked.back().Text, GetLangTextE(text));
        EXPECT_EQ(song.Undo->UndoCount(), records);
        EXPECT_TRUE(partglobal::songForms(song) == before);
        asked.clear();
    };
    int shown = 0;
    orv->OnDialog = [&](plat::Form& f) {
        ++shown;
        QTimer::singleShot(0, &f, [&f] { f.close(); });
    };
    // The real dialogs: the empty part is the harmoniser's target.
    orv->SongWindow()->Control().SetSongToolDialogs(orv.get());
    orv->SongWindow()->Control().Harmonise();
    expectTold(12166, 4025);
    EXPECT_EQ(shown, 0);

    orv->SongWindow()->Control().SetSongToolDialogs(&dialogs);
    dialogs.Generator.Track = 6; // a track without parts
    dialogs.Generator.FromBar = 0;
    dialogs.Generator.ToBar = 3;
    dialogs.Generator.Style = nullptr;
    orv->SongWindow()->Control().AccompanimentGenerator(true);
    expectTold(12150, 12194);

    song.ChordList.ClearAndFree();
    const int asks = dialogs.Asked;
    orv->SongWindow()->Control().Harmonise();
    EXPECT_EQ(dialogs.Asked, asks);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().Caption, GetLangTextE(12150));
    EXPECT_EQ(asked.back().Text, GetLangTextE(12188));
}

// The guitar page reads the grip library the settings name: a file that
// cannot be read gives no notes, a library with a C grip plays the bar of C.
TEST_F(MainWindowAccompaniment, GuitarGeneratorReadsTheGripLibraryOfTheSettings)
{
    TTapeSong& song = shownSong();
    TTrackHeader& t = song.Track(5);
    t.Setup("Gitarre", 2, 1, 0, 100, 0, nullptr, true);
    int index = 0;
    TPart& p = *t.AddPart("G", 0, 384 - 1, 1, 1, 0, index);
    TGitiStyle style{"Picking"};
    style.AddPatternLine("p=\"P4\"");
    dialogs.Generator.Track = 5;
    dialogs.Generator.Part = &p;
    dialogs.Generator.FromBar = 0;
    dialogs.Generator.ToBar = 1;
    dialogs.Generator.Guitar = true;
    dialogs.Generator.GuitarStyle = &style;
    dialogs.Generator.Staccato = true;

    MainSettings->SetString(1443, home.file("missing.glb"));
    const int none = song.Undo->UndoCount();
    orv->SongWindow()->Control().AccompanimentGenerator(true);
    EXPECT_TRUE(p.NoteList.Empty());
    EXPECT_EQ(song.Undo->UndoCount(), none);

    const std::string library = home.file("Gitarre.glb");
    writeLibrary(library, 5,
                 {{"C", 0, 0, GripFrameGuitar, 1,
                   marks({3, 4, gripmark::Finger1, 4, 3, gripmark::Finger1, 5, 1, gripmark::Finger1, 6, 2,
                          gripmark::Finger1, 7, 1, gripmark::Finger1})}});
    MainSettings->SetString(1443, library);
    const partglobal::TSongForms before = partglobal::songForms(song);
    const int records = song.Undo->UndoCount();
    orv->SongWindow()->Control().AccompanimentGenerator(true);
    const auto played = noteOns(p.NoteList);
    ASSERT_FALSE(played.empty());
    for (auto [tick, key] : played)
        EXPECT_TRUE(key == 48 || key == 52 || key == 55 || key == 60 || key == 64) << tick << " " << key;
    expectOneRecordUndone(song, before, records);
}

// The generator dialog of the song window's command: the style comes from
// the style list and becomes the current style; the second list entry of a
// style whose second instrument is inactive is its third instrument; Run
// without an entry beeps and stays open; Cancel changes nothing; the
// choices come back at the next opening.
TEST_F(MainWindowAccompaniment, GeneratorDialogTakesTheNthActiveInstrumentAndKeepsItsChoices)
{
    TTapeSong& song = shownSong();
    (void)melodyPart(song, 4);
    orv->SongWindow()->Control().SetSongToolDialogs(orv.get());
    auto style = emptyStyle();
    style->Name = "Drei";
    style->Instruments.Add(instrument("Drums", stylekind::Drums));
    style->Instruments.Add(instrument("Bass", stylekind::Bass, false));
    style->Instruments.Add(instrument("Piano", stylekind::Chords));
    const std::string stylePath = home.file("drei.sty");
    SaveStyleFile(stylePath, *style);
    std::filesystem::create_directories(UserDataFolder);
    SaveTextLines(UserDataFolder + "Styles.ini", {"[Standard Styles]", "Drei=" + stylePath, ""});
    StyleObject.reset();

    const std::vector<std::uint8_t> before = edittest::SongBytes(song);
    int opened = 0, beeps = 0, index = -1, section = -1;
    bool stayedOpen = false;
    orv->OnGeneratorDialog = [&](TBegleitGeneratorDlg& dlg) {
        ++opened;
        QTimer::singleShot(0, &dlg, [&, d = &dlg] {
            EXPECT_EQ(d->GeneratorListBox->count(), 2); // the active instruments
            if (opened == 1) {
                d->GeneratorListBox->setCurrentRow(-1);
                QTest::mouseClick(d->Button1, Qt::LeftButton);
                beeps = d->Beeps;
                stayedOpen = d->isVisible();
                d->GeneratorListBox->setCurrentRow(1);
                QTest::mouseClick(d->RepeatButton, Qt::LeftButton);
                index = d->GetGeneratorIndex();
                section = d->GetSectionType();
                QTest::mouseClick(d->Button2, Qt::LeftButton); // Cancel
            } else {
                EXPECT_EQ(d->GeneratorListBox->currentRow(), 0);
                QTest::mouseClick(d->Button2, Qt::LeftButton);
            }
        });
    };
    orv->SongWindow()->Control().AccompanimentGenerator(true);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(section, 2);
    ASSERT_NE(StyleObject, nullptr);
    EXPECT_EQ(StyleObject->Name, "Drei");
    EXPECT_TRUE(edittest::SongBytes(song) == before); // Cancel keeps the song
    orv->SongWindow()->Control().AccompanimentGenerator(true);
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(edittest::SongBytes(song) == before);
}

} // namespace test_main_window_accompaniment
} // namespace
