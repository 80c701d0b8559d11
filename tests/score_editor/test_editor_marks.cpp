// Commands on marked notes through the test view: marking stored notes,
// deleting them with the ties and slurs their partners hold, attribute
// commands, the voice group of a grand staff, slurs, joins of repeated
// notes, ties, and the notes a click sounds. Every command hands up one
// record whose undo gives the song back byte for byte.

#include "tests/score_editor/editor_fixture.h"

#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include <QLabel>
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_ScoreAction.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_InstrLib.h"
#include "model/u_NotenAttribute.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "tests/accordion/harmonica_test_util.h"
#include "tests/editing/part_global_test_util.h"
#include "tests/model/instr_test_support.h"

namespace {
namespace test_editor_marks {

using namespace editortest;

constexpr int Right = 72;   // the right hand's quarters, beats 1 to 3

struct Marks : EditorFixture {
    void SetUp() override
    {
        EditorFixture::SetUp();
        RegisterScoreUndoAppliers();
        RegisterEventUndoAppliers();
        partglobal::registerAppliers();
    }
    TPart& piano() { return *song.s.Track(1).Parts[0]; }
    // A symbol of the piano part marked as the page view marks a hit on it.
    void markPartSymbol(TGraficCharCounter* symbol)
    {
        TSymbolMsgInfos in;
        ClearHitRecord(in);
        in.Tick = piano().StartTick + symbol->Tick;
        in.Target = symbol;
        in.NoteList = &piano().GraficList;
        in.Track = 1;
        in.PartIndex = 0;
        ASSERT_GE(view->FMarkedList.MarkSymbol(in, ssm_PartSymbol, 1.0, false, mk::PartSymbol), 0);
    }
    // The right hand's quarter on a beat (0-2) of a song bar, marked.
    void mark(int songBar, int beat, int key = Right, int track = 1, int partIndex = 0)
    {
        ASSERT_TRUE(view->MarkStoredNote(track, partIndex, song.bar(songBar) + beat * 96, key, false))
            << "bar " << songBar << " beat " << beat << " key " << key;
    }
    // The stored note at an absolute tick, or none.
    bool stored(std::int32_t tick, int key, TNoteMsg& note, int track = 1, int partIndex = 0)
    {
        const TPart& p = *song.s.Track(track).Parts[partIndex];
        return ReadStoredNote(p, tick - p.StartTick, key, note);
    }
    // The one record handed up, taken; undo and redo give the forms back.
    void expectOneExactRecord(const partglobal::TSongForms& before, int text)
    {
        ASSERT_EQ(host.Records.size(), 1u);
        EXPECT_EQ(host.Records[0]->Caption, UndoActionCaption(text));
        partglobal::expectExactUndoRedo(song.s, before, std::move(host.Records[0]));
        host.Records.clear();
    }
    // The text of the message dialog the call shows (empty: none shown).
    template <class F>
    std::string messageOf(F&& call)
    {
        std::string text;
        QTimer::singleShot(0, [&] {
            if (CurrentMessageDlg) {
                text = CurrentMessageDlg->Text1->text().toStdString();
                CurrentMessageDlg->done(1);
            }
        });
        call();
        QCoreApplication::processEvents();
        return text;
    }
    static std::string langText(int number)
    {
        const std::string t = GetLangText(number, "?");
        return t.substr(0, t.find('#'));
    }
};

// The default library on the song and a recording engine link, while the
// object lives.
struct TSounding {
    explicit TSounding(TTapeSong& song) : Song(song)
    {
        CreateDefaultInstrLib("/nonexistent/", "test.lbr", Library);
        Song.PlayParams.Library = Library.get();
    }
    ~TSounding() { Song.PlayParams.Library = nullptr; }
    TTapeSong& Song;
    std::unique_ptr<TInstrLib> Library;
    instrtest::TLinkScope Scope;
};

TEST_F(Marks, AStoredNoteIsMarkedThroughItsLaidOutNote)
{
    mark(2, 1);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    const auto* entry = dynamic_cast<TMarkedNotenObj*>(view->FMarkedList[0]);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Tick, song.bar(2) + 96);
    EXPECT_EQ(entry->Key, Right);
    ASSERT_NE(entry->Infos.Note, nullptr);
    EXPECT_EQ(entry->Infos.Note->Marked, 1);
    // Nothing at a tick without a note, nor in a part that is not there.
    EXPECT_FALSE(view->MarkStoredNote(1, 0, song.bar(2) + 5, Right, false));
    EXPECT_FALSE(view->MarkStoredNote(1, 3, song.bar(2), Right, false));
    EXPECT_FALSE(view->MarkStoredNote(65, 0, song.bar(2), Right, false));
    // The next note after a tick, alone.
    ASSERT_TRUE(view->MarkNextNote(song.bar(8) + 300, 3, -1));
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    EXPECT_EQ(view->FMarkedList[0]->Tick, song.bar(8) + 96 * 3);
    // After the last note: the last one before.
    ASSERT_TRUE(view->MarkNextNote(song.bar(9), 3, -1));
    EXPECT_EQ(view->FMarkedList[0]->Tick, song.bar(8) + 96 * 3);
    EXPECT_FALSE(view->MarkNextNote(0, 5, -1));
}

TEST_F(Marks, DeletingMarkedNotesTakesTheirTiesAndSlursOffThePartners)
{
    // A slur from the first to the third quarter of bar 4, and a tie from
    // the third quarter of bar 5 to the first of bar 6.
    TNoteMsg first, third;
    ASSERT_TRUE(stored(song.bar(4), Right, first));
    const std::int32_t start = piano().StartTick;
    auto bow = [&](std::int32_t fromAbs, std::int32_t toAbs, int kind) {
        TNoteFind a = piano().NoteList.FindNoteAt(fromAbs - start, Right);
        TNoteFind b = piano().NoteList.FindNoteAt(toAbs - start, Right);
        ASSERT_TRUE(a && b);
        a.On.Msg->EnsureAttributes().SetBow(0, -1, toAbs - fromAbs, Right, kind, true, static_cast<std::uint8_t>(kind));
        b.On.Msg->EnsureAttributes().SetBow(0, -1, toAbs - fromAbs, Right, kind, false, static_cast<std::uint8_t>(kind));
    };
    bow(song.bar(4), song.bar(4) + 192, 1);
    bow(song.bar(5) + 192, song.bar(6), 0);
    view->RebuildAndPaint();
    const auto before = partglobal::songForms(song.s);
    mark(4, 0);
    mark(6, 0);
    bool layoutChanged = false;
    auto record = view->DeleteMarkedObjects(0, layoutChanged);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Caption, UndoActionCaption(13304));
    EXPECT_TRUE(layoutChanged);
    EXPECT_EQ(view->FMarkedList.Count(), 0);
    TNoteMsg note;
    EXPECT_FALSE(stored(song.bar(4), Right, note));
    EXPECT_FALSE(stored(song.bar(6), Right, note));
    // The partners keep their notes without the other ends.
    ASSERT_TRUE(stored(song.bar(4) + 192, Right, note));
    EXPECT_EQ(note.FindBow(0, false), nullptr);
    ASSERT_TRUE(stored(song.bar(5) + 192, Right, note));
    EXPECT_EQ(note.FindBow(0, true), nullptr);
    partglobal::expectExactUndoRedo(song.s, before, std::move(record));
    // Nothing marked: no record.
    EXPECT_EQ(view->DeleteMarkedObjects(0, layoutChanged), nullptr);
    EXPECT_FALSE(layoutChanged);
}

TEST_F(Marks, DeletingAScoreWideBarMarkKeepsTheRecordExact)
{
    TScoreData& layout = song.layout();
    for (int b : {2, 4, 5}) {
        layout.GlobalGrafics.Add(std::make_unique<TGraficCharCounter>(song.bar(b), 60, 0, 111, 0, 0, 43));
    }
    const auto before = partglobal::songForms(song.s);
    TSymbolMsgInfos in;
    ClearHitRecord(in);
    in.Tick = song.bar(2);
    in.Target = layout.GlobalGrafics[0];
    in.NoteList = &layout.GlobalGrafics;
    in.ItemIndex = 0;
    ASSERT_GE(view->FMarkedList.MarkSymbol(in, ssm_GlobalSymbol, 1.0, false, mk::GlobalSymbol), 0);
    bool layoutChanged = false;
    auto record = view->DeleteMarkedObjects(0, layoutChanged);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(layoutChanged);
    EXPECT_EQ(view->FMarkedList.Count(), 0);
    for (const auto& s : layout.GlobalGrafics)
        EXPECT_NE(s->Tick, song.bar(2));
    partglobal::expectExactUndoRedo(song.s, before, std::move(record));
}

// Multi-bar rest marks on consecutive bars after a deleted one go with it,
// whether or not another score-wide symbol stands before it in the list.
TEST_F(Marks, DeletingABarMarkTakesTheMarksOnTheFollowingBarsAlong)
{
    TScoreData& layout = song.layout();
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier);
        layout.GlobalGrafics.ClearAndFree();
        if (earlier)
            layout.GlobalGrafics.Add(std::make_unique<TGraficCharCounter>(song.bar(1), 60, 0, 100, 0, 0, 43));
        for (int b : {2, 3, 4})
            layout.GlobalGrafics.Add(std::make_unique<TGraficCharCounter>(song.bar(b), 60, 0, 111, 0, 0, 43));
        const auto before = partglobal::songForms(song.s);
        const int at = earlier ? 1 : 0;
        TSymbolMsgInfos in;
        ClearHitRecord(in);
        in.Tick = song.bar(2);
        in.Target = layout.GlobalGrafics[at];
        in.NoteList = &layout.GlobalGrafics;
        in.ItemIndex = at;
        ASSERT_GE(view->FMarkedList.MarkSymbol(in, ssm_GlobalSymbol, 1.0, false, mk::GlobalSymbol), 0);
        bool layoutChanged = false;
        auto record = view->DeleteMarkedObjects(0, layoutChanged);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(layout.GlobalGrafics.Count(), earlier ? 1 : 0);
        partglobal::expectExactUndoRedo(song.s, before, std::move(record));
    }
    layout.GlobalGrafics.ClearAndFree();
}

TEST_F(Marks, MarkedChordNamesAndKaraokeTextsChangeAndDeleteInOneRecord)
{
    for (const bool karaoke : {false, true}) {
        SCOPED_TRACE(karaoke);
        TStrCounterColl& list = karaoke ? song.s.KaraokeList : song.s.ChordList;
        TStrCounter* text = list.AddText(song.bar(2), 0, 0, karaoke ? "la" : "Am");
        TStrCounter* other = list.AddText(song.bar(2), 0, 0, karaoke ? "lu" : "G7");
        const auto mark = [&] {
            view->FMarkedList.UnmarkAll();
            TSymbolMsgInfos in;
            ClearHitRecord(in);
            in.Tick = text->Tick;
            in.Target = text;
            in.Text = text->Text;
            in.NoteList = &list;
            TStateCanvas measure(1, 96, nullptr);
            ASSERT_GE(view->FMarkedList.MarkString(measure, in, 0, 1.0, false, 30, 0, "Arial",
                                                   karaoke ? mk::Karaoke : mk::Chord),
                      0);
        };
        auto before = partglobal::songForms(song.s);
        mark();
        if (karaoke)
            view->ApplyToMarkedKaraoke(21, 5, 7);
        else
            view->ApplyToMarkedChords(21, 5, 7);
        ASSERT_EQ(host.Records.size(), 1u);
        EXPECT_NE(text->Attributes, nullptr);
        EXPECT_EQ(other->Attributes, nullptr);
        expectOneExactRecord(before, karaoke ? 13225 : 13222);
        before = partglobal::songForms(song.s);
        const int count = list.Count();
        mark();
        bool changed = false;
        auto record = view->DeleteMarkedObjects(0, changed);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(changed);
        EXPECT_EQ(list.Count(), count - 1);
        EXPECT_EQ(list[0]->Text, karaoke ? "lu" : "G7");
        partglobal::expectExactUndoRedo(song.s, before, std::move(record));
    }
}

TEST_F(Marks, MarkedPartLyricsAndPartSymbolsAreDeletedInOneRecord)
{
    TPart& part = piano();
    part.LyricsList.AddText(96, 1, 0, "Lie-");
    TStrCounter* lyric = part.LyricsList.AddText(192, 1, 0, "der");
    part.GraficList.InsertSymbol(0, 10, 0, 143, 0, 10, 0, 43, nullptr);
    TGraficCharCounter* symbol = part.GraficList.InsertSymbol(96, 20, 0, 144, 0, 10, 0, 43, nullptr);
    const auto before = partglobal::songForms(song.s);
    TStateCanvas measure(1, 96, nullptr);
    TSymbolMsgInfos in;
    ClearHitRecord(in);
    in.Tick = part.StartTick + lyric->Tick;
    in.Target = lyric;
    in.Text = lyric->Text;
    in.NoteList = &part.LyricsList;
    in.Verse = 1;
    ASSERT_GE(view->FMarkedList.MarkString(measure, in, 0, 1.0, false, 30, 0, "Arial", mk::Lyric), 0);
    markPartSymbol(symbol);
    ASSERT_EQ(view->FMarkedList.Count(), 2);
    bool changed = false;
    auto record = view->DeleteMarkedObjects(0, changed);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(changed);
    EXPECT_EQ(view->FMarkedList.Count(), 0);
    ASSERT_EQ(part.LyricsList.Count(), 1);
    EXPECT_EQ(part.LyricsList[0]->Text, "Lie-");
    ASSERT_EQ(part.GraficList.Count(), 1);
    EXPECT_EQ(part.GraficList[0]->Char, 143);
    partglobal::expectExactUndoRedo(song.s, before, std::move(record));
}

// A marked part symbol deleted beside another symbol of its tick comes back
// before it on undo, where it stood.
TEST_F(Marks, AMarkedPartSymbolBesideAnotherAtItsTickIsUndoneInItsPlace)
{
    TPart& part = piano();
    TGraficCharCounter* symbol = part.GraficList.InsertSymbol(96, 20, 0, 144, 0, 10, 0, 43, nullptr);
    part.GraficList.InsertSymbol(96, 10, 0, 143, 0, 10, 0, 43, nullptr);
    ASSERT_EQ(part.GraficList[0], symbol);
    const auto before = partglobal::songForms(song.s);
    markPartSymbol(symbol);
    bool changed = false;
    auto record = view->DeleteMarkedObjects(0, changed);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(part.GraficList.Count(), 1);
    EXPECT_EQ(part.GraficList[0]->Char, 143);
    partglobal::expectExactUndoRedo(song.s, before, std::move(record));
}

TEST_F(Marks, AttributeCommandsChangeTheMarkedNotesInOneRecord)
{
    const auto before = partglobal::songForms(song.s);
    mark(3, 1);
    mark(3, 2);
    view->ApplyToMarkedNotes(3, 0);   // the accidental's sign toggled
    TNoteMsg note;
    ASSERT_TRUE(stored(song.bar(3) + 96, Right, note));
    ASSERT_NE(note.Attributes, nullptr);
    ASSERT_NE(note.Attributes->FindNotenAttribut(0), nullptr);
    expectOneExactRecord(before, 13310);
    // Nothing marked: nothing handed up.
    view->FMarkedList.UnmarkAll();
    view->ApplyToMarkedNotes(3, 0);
    EXPECT_TRUE(host.Records.empty());
}

TEST_F(Marks, TheVoiceGroupMovesOnlyTheGrandStaffsNotes)
{
    const auto before = partglobal::songForms(song.s);
    mark(7, 0, 60, 3);   // a one-staff track, marked first
    mark(7, 1);
    view->ToggleVoiceGroupOfMarked();
    TNoteMsg note;
    ASSERT_TRUE(stored(song.bar(7) + 96, Right, note));
    EXPECT_EQ(note.GetVoice(0), 4);
    ASSERT_TRUE(stored(song.bar(7), 60, note, 3));
    EXPECT_EQ(note.GetVoice(0), 0);
    expectOneExactRecord(before, 13310);
}

TEST_F(Marks, ASlurGoesFromTheFirstToTheLastMarkedNote)
{
    const auto before = partglobal::songForms(song.s);
    mark(2, 0, 48);
    mark(2, 2);
    view->AddSlurToMarked(1);
    TNoteMsg a, b;
    ASSERT_TRUE(stored(song.bar(2), 48, a));
    ASSERT_TRUE(stored(song.bar(2) + 192, Right, b));
    const TBogenAttribut* start = a.FindBow(0, true);
    const TBogenAttribut* end = b.FindBow(0, false);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(start->TickDelta, 192);
    EXPECT_EQ(start->EndRelKey, Right);
    EXPECT_EQ(end->TickDelta, 192);
    EXPECT_EQ(end->EndRelKey, 48);
    EXPECT_EQ(start->BowTyp, 1);
    expectOneExactRecord(before, 13310);
}

// Repeated notes of one key, close together, become one note: two notes,
// and a run of three (a note taken into a join is never joined again, so
// no two notes of the key overlap).
TEST_F(Marks, RepeatedMarkedNotesAreJoinedIntoOneNote)
{
    for (int count : {2, 3}) {
        SCOPED_TRACE(count);
        const int bar = count == 2 ? 4 : 5;
        const auto before = partglobal::songForms(song.s);
        for (int beat = 0; beat < count; ++beat)
            mark(bar, beat);
        view->AddSlurToMarked(0);
        TNoteMsg note;
        ASSERT_TRUE(stored(song.bar(bar), Right, note));
        EXPECT_EQ(note.Second, (count - 1) * 96 + 90);
        EXPECT_EQ(note.FindBow(0, true), nullptr);
        for (int beat = 1; beat < count; ++beat)
            EXPECT_FALSE(stored(song.bar(bar) + beat * 96, Right, note));
        // Exactly one note-on and one note-off of the key over the marked
        // beats (the bar's third quarter stays in the first case).
        int ons = 0, offs = 0;
        for (const auto& row : partglobal::noteRows(piano()))
            if (row[2] == Right && row[0] >= song.bar(bar) && row[0] < song.bar(bar) + count * 96) {
                ons += row[1] == 144 ? 1 : 0;
                offs += row[1] == 128 ? 1 : 0;
            }
        EXPECT_EQ(ons, 1);
        EXPECT_EQ(offs, 1);

        view->FMarkedList.UnmarkAll();
        expectOneExactRecord(before, 13310);
    }
    // Three repeated chords of two keys: each key becomes one note over the
    // three beats.
    song.quarters(piano(), 6, 3, Right + 4);
    view->RebuildAndPaint();
    const auto before = partglobal::songForms(song.s);
    for (int beat = 0; beat < 3; ++beat)
        for (int key : {Right, Right + 4})
            mark(6, beat, key);
    view->AddSlurToMarked(0);
    for (int key : {Right, Right + 4}) {
        SCOPED_TRACE(key);
        TNoteMsg note;
        ASSERT_TRUE(stored(song.bar(6), key, note));
        EXPECT_EQ(note.Second, 2 * 96 + 90);
        int ons = 0;
        for (const auto& row : partglobal::noteRows(piano()))
            ons += row[2] == key && row[1] == 144 && row[0] >= song.bar(6) && row[0] < song.bar(7) ? 1 : 0;
        EXPECT_EQ(ons, 1);
    }
    view->FMarkedList.UnmarkAll();
    expectOneExactRecord(before, 13310);
}

TEST_F(Marks, SlurCommandsTellWhatIsMissing)
{
    ProgramFolder = std::string(TESSIL_SHARE_DIR_FOR_TESTS) + "/";
    ReloadLanguage();
    // Track 3 gets a second part, in bars 1 and 2.
    TPart& early = song.part(3, 1, 2);
    song.quarters(early, 1, 2, 64);
    view->RebuildAndPaint();
    const struct {
        const char* what;
        std::function<void()> marks;
        std::function<void()> command;
        int text;
    } cases[] = {
        {"one note", [&] { mark(2, 0); }, [&] { view->AddSlurToMarked(1); }, 12209},
        {"two parts of a track",
         [&] {
             mark(1, 0, 64, 3, 0);
             mark(7, 0, 60, 3, 1);
         },
         [&] { view->AddSlurToMarked(1); }, 12210},
        {"no bow to tie", [&] { mark(2, 0); }, [&] { view->TieMarkedNote(11); }, 12211},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view->FMarkedList.UnmarkAll();
        c.marks();
        const auto before = partglobal::songForms(song.s);
        EXPECT_EQ(messageOf(c.command), langText(c.text));
        EXPECT_TRUE(host.Records.empty());
        EXPECT_TRUE(partglobal::songForms(song.s) == before);
    }
    LanguageTable.reset();
}

TEST_F(Marks, TieCommandsChangeOrRemoveTheBowPair)
{
    const std::int32_t start = piano().StartTick;
    TNoteFind a = piano().NoteList.FindNoteAt(song.bar(6) + 192 - start, Right);
    TNoteFind b = piano().NoteList.FindNoteAt(song.bar(7) - start, Right);
    ASSERT_TRUE(a && b);
    a.On.Msg->EnsureAttributes().SetBow(0, -1, 192, Right, 0, true, 0);
    b.On.Msg->EnsureAttributes().SetBow(0, -1, 192, Right, 0, false, 0);
    view->RebuildAndPaint();
    for (int command : {11, 13, 12}) {
        SCOPED_TRACE(command);
        const auto before = partglobal::songForms(song.s);
        view->FMarkedList.UnmarkAll();
        // The second note of the pair: its partner is found backwards.
        mark(7, 0);
        EXPECT_EQ(messageOf([&] { view->TieMarkedNote(command); }), "");
        TNoteMsg first;
        ASSERT_TRUE(stored(song.bar(6) + 192, Right, first));
        if (command == 12)
            EXPECT_EQ(first.FindBow(0, true), nullptr);
        else
            ASSERT_NE(first.FindBow(0, true), nullptr);
        expectOneExactRecord(before, command == 12 ? 13302 : 13310);
    }
    // A single note without a bow: command 13 gives it its own value.
    const auto before = partglobal::songForms(song.s);
    view->FMarkedList.UnmarkAll();
    mark(8, 1);
    EXPECT_EQ(messageOf([&] { view->TieMarkedNote(13); }), "");
    expectOneExactRecord(before, 13310);

    // A backward bow whose partner holds no bow (a one-sided link, as a
    // file may bring): there is no pair to change, so 11 finds nothing to
    // tie and 13 gives the marked note its own value.
    TNoteFind lone = piano().NoteList.FindNoteAt(song.bar(5) + 96 - start, Right);
    ASSERT_TRUE(lone);
    lone.On.Msg->EnsureAttributes().SetBow(0, -1, 96, Right, 0, false, 0);
    view->RebuildAndPaint();
    const auto unlinked = partglobal::songForms(song.s);
    view->FMarkedList.UnmarkAll();
    mark(5, 1);
    EXPECT_NE(messageOf([&] { view->TieMarkedNote(11); }), "");
    EXPECT_TRUE(host.Records.empty());
    EXPECT_TRUE(partglobal::songForms(song.s) == unlinked);
    EXPECT_EQ(messageOf([&] { view->TieMarkedNote(13); }), "");
    TNoteMsg partner;
    ASSERT_TRUE(stored(song.bar(5), Right, partner));
    EXPECT_EQ(partner.Attributes, nullptr);
    expectOneExactRecord(unlinked, 13310);
}

TEST_F(Marks, TheCurrentBarIsSelectedAloneAndItsBarInfoFound)
{
    song.layout().GlobalGrafics.InsertSymbol(song.bar(2), 0, 0, SymbolBarInfo, 0, 10, 0, 43, nullptr);
    TGraficCharCounter* info = nullptr;
    EXPECT_FALSE(view->GetCurrentBarInfo(info));
    ASSERT_TRUE(locate(0, 0, 1));
    EXPECT_FALSE(view->SelectCurrentBar());
    ASSERT_EQ(view->FSelectedBars.Count(), 1);
    EXPECT_EQ(view->FSelectedBars[0]->BarIndex, 1);
    EXPECT_EQ(view->FSelectedBars.FirstAnchor, 0);
    EXPECT_EQ(view->ScreenSubSelectMode(), ssm_Bars);
    ASSERT_TRUE(view->GetCurrentBarInfo(info));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Tick, song.bar(2));
    ASSERT_TRUE(locate(0, 0, 2));
    ASSERT_TRUE(view->GetCurrentBarInfo(info));
    EXPECT_EQ(info, nullptr);
}

TEST_F(Marks, TheSelectedBarsPropertiesComeFromItsSystemAndTheKeyMap)
{
    TBarInfoObject* bar = nullptr;
    TGraficCharCounter* info = nullptr;
    int position = -1, kind = -1;
    bool keyChanged = true;
    std::uint8_t key = 99;
    std::int32_t value = -1;
    // Nothing selected: nothing found.
    EXPECT_FALSE(view->GetSelectedBarProperties(bar, position, keyChanged, key, kind, value, info));
    EXPECT_EQ(bar, nullptr);
    song.layout().GlobalGrafics.InsertSymbol(song.bar(2), 0, 0, SymbolBarInfo, 0, 10, 0, 43, nullptr);
    ASSERT_NE(view->KeyMap, nullptr);
    auto& keys = const_cast<TTonartListe&>(*view->KeyMap);
    keys.SetKeyAtBar(1, 0, 1);
    keys.SetKeyAtBar(2, song.bar(2), 3);
    ASSERT_GE(keys.Count(), 2);
    ASSERT_TRUE(locate(0, 0, 1));
    view->SelectCurrentBar();
    ASSERT_TRUE(view->GetSelectedBarProperties(bar, position, keyChanged, key, kind, value, info));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->BarNumber, 2);
    const TPageLineObject& line = *song.layout().Pages[0]->Lines[0];
    EXPECT_EQ(position, line.Bars->Count() == 2 ? 1 : 2);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Tick, song.bar(2));
    EXPECT_TRUE(keyChanged);
    EXPECT_EQ(key, 3);
    EXPECT_EQ(kind, staff(0, 0).PrintTrack->KeyType);
    EXPECT_EQ(value, staff(0, 0).PrintTrack->SplitKey);
    // The first bar of its system, no key change there.
    ASSERT_TRUE(locate(0, 0, 0));
    view->SelectCurrentBar();
    ASSERT_TRUE(view->GetSelectedBarProperties(bar, position, keyChanged, key, kind, value, info));
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(keyChanged);
    EXPECT_EQ(info, nullptr);
}

TEST_F(Marks, DraggedMarkedNotesShowAtTheirNewPitchAndLeaveThePartAsItWas)
{
    mark(2, 0);
    mark(2, 2);
    const auto before = partglobal::songForms(song.s);
    view->FInsertNote.Pitch = view->FInsertNote.SourcePitch = Right;
    view->BuildDragList();
    ASSERT_EQ(view->FDragNotes.size(), 2u);
    EXPECT_EQ(view->FDragNotes[1]->Tick, song.bar(2) + 192);
    TNoteMsg original;
    ASSERT_TRUE(stored(song.bar(2) + 192, Right, original));
    EXPECT_EQ(view->FDragNotes[1]->Length, original.Second);
    // Two semitones up: both previews stand there, the stored notes stay.
    view->FInsertNote.Pitch = Right + 2;
    view->MoveDragList();
    TNoteMsg note;
    for (const int beat : {0, 2}) {
        EXPECT_TRUE(stored(song.bar(2) + beat * 96, Right + 2, note)) << beat;
        EXPECT_TRUE(stored(song.bar(2) + beat * 96, Right, note)) << beat;
    }
    // Moving again replaces them; the key clamps at 127.
    view->FInsertNote.Pitch = 127;
    view->MoveDragList();
    EXPECT_FALSE(stored(song.bar(2), Right + 2, note));
    EXPECT_TRUE(stored(song.bar(2), 127, note));
    view->RemoveDragPreviews();
    EXPECT_EQ(partglobal::songForms(song.s), before);
    EXPECT_TRUE(host.Records.empty());
}

// The previews of a dragged chord stand at one tick: each comes out again,
// whichever went first, and the part is as it was.
TEST_F(Marks, TheDraggedNotesOfAChordComeOutAgain)
{
    mark(2, 3, 76);
    mark(2, 3, 79);
    const auto before = partglobal::songForms(song.s);
    view->FInsertNote.Pitch = view->FInsertNote.SourcePitch = 76;
    view->BuildDragList();
    ASSERT_EQ(view->FDragNotes.size(), 2u);
    for (const int to : {78, 80}) {
        view->FInsertNote.Pitch = static_cast<std::uint8_t>(to);
        view->MoveDragList();
        TNoteMsg note;
        EXPECT_TRUE(stored(song.bar(2) + 288, to, note)) << to;
        EXPECT_TRUE(stored(song.bar(2) + 288, to + 3, note)) << to;
    }
    view->RemoveDragPreviews();
    EXPECT_EQ(partglobal::songForms(song.s), before);
}

// On an accordion tablature the dragged note's travel counts the layout's
// staff steps, and the other notes of that staff move by as many steps
// (by semitones the lower one would land on a key no button has).
TEST_F(Marks, OnAnAccordionTablatureDraggedNotesMoveByStaffSteps)
{
    const auto buttons = harmtest::threeRowLayout();
    TPrintTrackObject& pt = *staff(0, 0).PrintTrack;
    const std::uint8_t kind = pt.KeyType;
    pt.KeyType = StaffAccordion;
    pt.LayoutRef = buttons.get();
    ASSERT_TRUE(locate(0, 0, 1));
    const auto before = partglobal::songForms(song.s);
    // Push keys of row 1: 67 on button 6, 59 on button 4.
    for (const int key : {67, 59}) {
        auto n = std::make_unique<TPlayMIDIMsgInfos>();
        n->Pitch = n->SourcePitch = static_cast<std::uint8_t>(key);
        n->Tick = song.bar(2) + 24;
        n->Length = 40;
        n->Velocity = 100;
        n->Track = pt.TrackNr;
        n->Part = &piano();
        n->Push = n->SourcePush = true;
        view->FDragNotes.push_back(std::move(n));
    }
    view->FInsertNote.SourcePitch = 67;
    view->FInsertNote.SourceRow = 0;
    view->FInsertNote.Push = true;
    view->FInsertNote.AltButton = 0;
    // Two staff steps up: the next button of the row.
    view->FInsertNote.Pitch = 71;
    view->MoveDragList();
    EXPECT_EQ(view->FDragNotes[0]->Pitch, 71);
    EXPECT_EQ(view->FDragNotes[1]->Pitch, 62);
    EXPECT_TRUE(view->FDragNotes[1]->Push);
    EXPECT_EQ(view->FDragNotes[1]->AltButton, 0);
    view->RemoveDragPreviews();
    view->FDragNotes.clear();
    EXPECT_EQ(partglobal::songForms(song.s), before);
    pt.KeyType = kind;
    pt.LayoutRef = nullptr;
}

TEST_F(Marks, AClickOnANoteSoundsItsChordAndMarksIt)
{
    TSounding sounding(song.s);
    ASSERT_TRUE(sounding.Library);
    instrtest::TLinkScope& scope = sounding.Scope;
    ASSERT_TRUE(locate(0, 0, 0));
    TPageLineObject& line = system(0);
    TBarInfoObject& b = bar(0, 0);
    TPageLineTrackObject& s = staff(0, 0);
    // The first point of the bar that hits a note.
    int found = 0;
    for (std::int32_t y = s.Top; y < s.Bottom && !found; y += 4)
        for (std::int32_t x = b.Left; x < b.Right && !found; x += 4)
            found = view->HitTestStaff(*s.PrintTrack, line, x, y, b, s, &piano());
    ASSERT_EQ(found, ssm_Noten);
    const int key = view->FHit.Note->Msg->Data1;
    // The clicked key at 110, every other sounding key at 75.
    int loud = 0, soft = 0;
    for (const auto& c : scope.Link.Calls) {
        int port = 0, channel = 0, k = 0, velocity = 0;
        if (std::sscanf(c.c_str(), "24 %d ch=%d %d %d", &port, &channel, &k, &velocity) == 4) {
            loud += k == key && velocity == 110 ? 1 : 0;
            soft += k != key && velocity == 75 ? 1 : 0;
        }
    }
    EXPECT_EQ(loud, 1);
    EXPECT_GE(soft, 1);
    TSymbolMsgInfos hit = view->FHit;
    view->MarkHit(hit, 0, view->FLineScale, true);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    const auto* entry = dynamic_cast<TMarkedNotenObj*>(view->FMarkedList[0]);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Key, key);
    EXPECT_EQ(entry->TrackNo, 1);
    EXPECT_EQ(entry->PartIndex, 0);
    // The marked note deletes like any other.
    bool changed = false;
    EXPECT_NE(view->DeleteMarkedObjects(0, changed), nullptr);
}

TEST_F(Marks, AClickSoundsTheChordWithTheClickedKeyLouder)
{
    TSounding sounding(song.s);
    ASSERT_TRUE(sounding.Library);
    instrtest::TLinkScope& scope = sounding.Scope;
    // In bar 2 at the last beat: 76 and 79 sound together.
    view->SoundChordAt(song.bar(2) + 288, 1, 79, &piano());
    // The key and velocity of each preview note sent (ordinal 24).
    auto sent = [&] {
        std::vector<std::pair<int, int>> notes;
        for (const auto& c : scope.Link.Calls) {
            int port = 0, channel = 0, key = 0, velocity = 0;
            if (std::sscanf(c.c_str(), "24 %d ch=%d %d %d", &port, &channel, &key, &velocity) == 4)
                notes.emplace_back(key, velocity);
        }
        std::sort(notes.begin(), notes.end());
        scope.Link.Calls.clear();
        return notes;
    };
    // The left hand's 43 sounds as well.
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{43, 75}, {76, 75}, {79, 110}}));
    // A marked note of another key is not sounded again.
    ASSERT_TRUE(view->MarkStoredNote(1, 0, song.bar(2) + 288, 76, false));
    view->SoundChordAt(song.bar(2) + 288, 1, 79, &piano());
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{43, 75}, {79, 110}}));
    // Without a library nothing is sounded.
    song.s.PlayParams.Library = nullptr;
    scope.Link.Calls.clear();
    view->SoundNote(60, 100, 1);
    EXPECT_TRUE(scope.Link.Calls.empty());
}

} // namespace test_editor_marks
} // namespace
