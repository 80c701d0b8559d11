// The editing view's modes and the options of the next note: the note-type
// table of the palette, the rules of the work modes (marks cleared, step
// entry's notice, the caret), the mark scopes with their dim modes, the
// accordion setters, and the head characters read when a view opens.

#include "tests/score_editor/editor_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "layout/u_FreeDraw.h"
#include "model/u_StrCounter.h"
#include "render/u_NoteGlyphs.h"

namespace {
namespace test_editor_base_modes {

using namespace editortest;

// ---------------------------------------------------------------- the table

struct TypeCase {
    int type;
    // Pointers to members, not tick counts: the expected value is read from TickerRes at the
    // moment of the comparison, so one table serves every resolution the tests set.
    std::uint16_t TTickerResolution::* length;
    std::uint16_t TTickerResolution::* grid;
};

// Types 0, 18 and -3 lie outside the table and must fall back to a quarter on an eighth grid. 16
// and 17 have no row because they behave differently and are tested apart. Triplet lengths take a
// triplet grid, such as type 4, a half triplet on quarter triplets.
const TypeCase typeCases[] = {
    {1, &TTickerResolution::DottedWhole, &TTickerResolution::Eighth},
    {2, &TTickerResolution::Whole, &TTickerResolution::Eighth},
    {3, &TTickerResolution::DottedHalf, &TTickerResolution::Eighth},
    {4, &TTickerResolution::HalfTriplet, &TTickerResolution::QuarterTriplet},
    {5, &TTickerResolution::Half, &TTickerResolution::Eighth},
    {6, &TTickerResolution::DottedQuarter, &TTickerResolution::Eighth},
    {7, &TTickerResolution::QuarterTriplet, &TTickerResolution::EighthTriplet},
    {8, &TTickerResolution::Quarter, &TTickerResolution::Eighth},
    {9, &TTickerResolution::DottedEighth, &TTickerResolution::Sixteenth},
    {10, &TTickerResolution::EighthTriplet, &TTickerResolution::EighthTriplet},
    {11, &TTickerResolution::Eighth, &TTickerResolution::Sixteenth},
    {12, &TTickerResolution::Dotted16th, &TTickerResolution::ThirtySecond},
    {13, &TTickerResolution::Triplet16th, &TTickerResolution::Triplet16th},
    {14, &TTickerResolution::Sixteenth, &TTickerResolution::Sixteenth},
    {15, &TTickerResolution::ThirtySecond, &TTickerResolution::ThirtySecond},
    {0, &TTickerResolution::Quarter, &TTickerResolution::Eighth},
    {18, &TTickerResolution::Quarter, &TTickerResolution::Eighth},
    {-3, &TTickerResolution::Quarter, &TTickerResolution::Eighth},
};

TEST(NoteTypeTable, LengthAndGridOfEveryTypeAtBothResolutions)
{
    for (const std::uint16_t ppq : {96, 480}) {
        TickerRes.SetResolution(ppq);
        for (const TypeCase& c : typeCases) {
            // Neither start value is a possible length, so an output left unwritten shows up in
            // the comparisons below.
            std::int32_t length = -1, grid = -1;
            EXPECT_TRUE(noteTypeValues(c.type, length, grid)) << c.type;
            EXPECT_EQ(length, TickerRes.*c.length) << "type " << c.type << " at " << ppq;
            EXPECT_EQ(grid, TickerRes.*c.grid) << "type " << c.type << " at " << ppq;
        }
        // These two types report false and must not touch the outputs; 7 and 9 are marker values
        // that have to survive the call.
        for (const int type : {16, 17}) {
            std::int32_t length = 7, grid = 9;
            EXPECT_FALSE(noteTypeValues(type, length, grid));
            EXPECT_EQ(length, 7);
            EXPECT_EQ(grid, 9);
        }
    }
    // At 480 ticks a quarter the values are those of real files.
    std::int32_t length = 0, grid = 0;
    // A half triplet is two thirds of a half: 960 * 2 / 3 = 640 ticks. Its grid, the quarter
    // triplet, is 480 * 2 / 3 = 320.
    ASSERT_TRUE(noteTypeValues(4, length, grid));
    EXPECT_EQ(length, 640);
    EXPECT_EQ(grid, 320);
    // TickerRes is global, so the resolution goes back to 96 for the tests that run after this one
    // in the same process.
    TickerRes.SetResolution(96);
}

// ---------------------------------------------------------------- the view

using Modes = EditorFixture;

TEST_F(Modes, CreatedAsTheFieldTableSays)
{
    EXPECT_EQ(view->objectName(), "ScoreEditorBase");
    EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    EXPECT_EQ(view->ScreenSubInsertMode(), sum_None);
    EXPECT_EQ(view->ScreenGraficSymbol(), 144u);
    // Type 8 is the quarter, so the length and snap grid that follow have to agree with that row
    // of the table.
    EXPECT_EQ(view->FInsertNoteType, 8);
    EXPECT_EQ(view->FInsertLength, TickerRes.Quarter);
    EXPECT_EQ(view->FSnapTicks, TickerRes.Eighth);
    EXPECT_TRUE(view->GetBellowsPush());
    EXPECT_FALSE(view->GetAccordionAlt());
    EXPECT_EQ(view->FInsertNote.Pitch, 255);
    EXPECT_EQ(view->FInsertNote.Track, -1);
    // A Left or X of -1 stands for a figure that is not on the screen; the ghost, the bar frame
    // and the play mark all start that way.
    EXPECT_EQ(view->FCursorX, -1);
    EXPECT_EQ(view->FBarFrame.Left, -1);
    EXPECT_EQ(view->FPlayCursor.Left, -1);
    EXPECT_EQ(view->FHit.Tick, -1);
    EXPECT_EQ(view->FHit.ItemIndex, -1);
    EXPECT_EQ(view->FHit.LineIndex, -1);
    EXPECT_EQ(view->FHit.Target, nullptr);
    EXPECT_EQ(view->DimMode(), 0);
    ASSERT_NE(view->InPlaceEdit(), nullptr);
    EXPECT_FALSE(view->InPlaceEdit()->isVisible());
    EXPECT_FALSE(view->InPlaceEdit()->hasFrame());
    // As a child widget of the view the edit field is destroyed with it by Qt; it exists from the
    // start and is merely hidden.
    EXPECT_EQ(view->InPlaceEdit()->parentWidget(), view.get());
}

TEST_F(Modes, EveryTypeSetsLengthAndTheGridOfThePageView)
{
    // The view is not reset between types: the first call comes from select mode, the later ones
    // find note insertion already active, and both must end in the same state.
    for (const TypeCase& c : typeCases) {
        view->SetInsertNoteValue(c.type, false);
        EXPECT_EQ(view->FInsertNoteType, c.type);
        EXPECT_EQ(view->FInsertLength, TickerRes.*c.length) << c.type;
        EXPECT_EQ(view->FSnapTicks, TickerRes.*c.grid) << c.type;
        EXPECT_EQ(view->ScreenWorkMode(), swm_InsertMode);
        EXPECT_EQ(view->ScreenSubInsertMode(), sum_Noten);
        EXPECT_EQ(view->FNoteToolKind, 0);
    }
}

TEST_F(Modes, TypesSixteenAndSeventeenKeepLengthAndGridButSwitchToNotes)
{
    // Type 10 sets both values to an eighth triplet, which differs from the quarter and eighth of
    // the fallback. A type 16 or 17 that wrongly fell back would therefore be noticed.
    view->SetInsertNoteValue(10, false);
    const std::int32_t length = view->FInsertLength, grid = view->FSnapTicks;
    for (const int type : {16, 17}) {
        view->SetWorkMode(swm_SelectMode);
        // The fields are written directly to give the call something to undo: another insert kind
        // and a tool kind other than 0.
        view->FScreenSubInsertMode = sum_FreeTextMode;
        view->FNoteToolKind = 2;
        view->SetInsertNoteValue(type, false);
        EXPECT_EQ(view->FInsertNoteType, type);
        EXPECT_EQ(view->FInsertLength, length);
        EXPECT_EQ(view->FSnapTicks, grid);
        EXPECT_EQ(view->ScreenWorkMode(), swm_InsertMode);
        EXPECT_EQ(view->ScreenSubInsertMode(), sum_Noten);
        EXPECT_EQ(view->FNoteToolKind, 0);
    }
}

TEST_F(Modes, KeepModeLeavesModeMarksAndGhostAlone)
{
    ASSERT_TRUE(locate(0, 0, 1));
    ASSERT_NE(view->FCurBarNotes, nullptr);
    // The mark refers to this local object, so the list has to be emptied before the test body
    // ends; the view outlives it.
    TFreeDrawTextObject object(100, 100, 50, 50, "t");
    view->FMarkedList.ToggleFreeObject(0, false, &object);
    view->FMarkScope = 2;
    view->FCursorX = 40;
    view->FCursorY = 50;
    view->FScreenSubInsertMode = sum_FreeTextMode;
    view->FNoteToolKind = 3;
    // Keeping the mode holds back only the switch to note insertion. The type itself still takes
    // effect: 11 gives an eighth on a sixteenth grid.
    view->SetInsertNoteValue(11, true);
    EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    EXPECT_EQ(view->FMarkScope, 2);
    EXPECT_EQ(view->FMarkedList.Count(), 1);
    EXPECT_EQ(view->FCursorX, 40);
    EXPECT_EQ(view->FCursorY, 50);
    EXPECT_EQ(view->ScreenSubInsertMode(), sum_FreeTextMode);
    EXPECT_EQ(view->FNoteToolKind, 3);
    EXPECT_EQ(view->FInsertNoteType, 11);
    EXPECT_EQ(view->FInsertLength, TickerRes.Eighth);
    EXPECT_EQ(view->FSnapTicks, TickerRes.Sixteenth);
    view->FMarkedList.UnmarkAll();
}

TEST_F(Modes, WithoutKeepModeTheMarksGoAndTheGhostComesBack)
{
    TFreeDrawTextObject object(100, 100, 50, 50, "t");
    view->FMarkedList.ToggleFreeObject(0, false, &object);
    view->FMarkScope = 2;
    view->FCursorX = 40;
    view->FCursorY = 50;
    // Leaving out keepMode goes through insert mode, which drops the marks and with them the scope
    // for page objects.
    view->SetInsertNoteValue(5, false);
    EXPECT_EQ(view->FMarkScope, 0);
    EXPECT_FALSE(view->FMarkedList.HasMarks());
    EXPECT_EQ(view->ScreenWorkMode(), swm_InsertMode);
    // Erased for the mode change, drawn again where it was.
    EXPECT_EQ(view->FCursorX, 40);
    EXPECT_EQ(view->FCursorY, 50);
}

TEST_F(Modes, TheGhostIsErasedBeforeAChangeAndDrawnOnceAgain)
{
    using Draws = std::vector<std::pair<int, int>>;
    // The first draw at a position erases the ghost already there and the second puts it back, so
    // a complete change shows as two equal entries.
    const Draws twice{{40, 50}, {40, 50}};
    const struct {
        const char* what;
        std::uint8_t mode, scope;
        int cursorX;
        bool keepMode;
        Draws draws;
    } cases[] = {
        {"from select mode", swm_SelectMode, 0, 40, false, twice},
        {"already inserting notes", swm_InsertMode, 0, 40, false, twice},
        {"inserting with page objects marked", swm_InsertMode, 2, 40, false, twice},
        {"keeping the mode", swm_SelectMode, 0, 40, true, {}},
        {"no ghost on screen", swm_SelectMode, 0, -1, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The start state is set through the fields, since the setters would erase or draw a ghost
        // themselves. The record is cleared last, so it holds just the draws of the call under
        // test.
        view->FScreenWorkMode = c.mode;
        view->FMarkScope = c.scope;
        view->FCursorX = c.cursorX;
        view->FCursorY = 50;
        view->GhostDraws.clear();
        view->SetInsertNoteValue(9, c.keepMode);
        EXPECT_EQ(view->GhostDraws, c.draws);
        // The position survives in every case: 40 where the ghost was redrawn or left alone, -1
        // where there was none.
        EXPECT_EQ(view->FCursorX, c.cursorX);
    }
    // A mode change erases a ghost once and forgets it.
    view->FCursorX = 12;
    view->FCursorY = 30;
    view->GhostDraws.clear();
    view->SetWorkMode(swm_DeleteMode);
    EXPECT_EQ(view->GhostDraws, (Draws{{12, 30}}));
    view->SetWorkMode(swm_SelectMode);
    // The first change set the position to -1, so the second finds no ghost to erase and the count
    // stays at one.
    EXPECT_EQ(view->GhostDraws.size(), 1u);
    // A position shown draws the ghost there; one hidden draws nothing.
    view->GhostDraws.clear();
    view->SetCursorPosition(70, 80, true);
    view->SetCursorPosition(90, 95, false);
    EXPECT_EQ(view->GhostDraws, (Draws{{70, 80}}));
}

TEST_F(Modes, TheLineViewNeverChangesTheGrid)
{
    view->ViewKind = svk::Line;
    // At 96 ticks a quarter the grids of the table are 12, 16, 24, 32, 48 and 64, so 17 can only
    // be the value set here.
    view->FSnapTicks = 17;
    for (const int type : {1, 4, 8, 13, 15, 16, 99}) {
        view->SetInsertNoteValue(type, false);
        EXPECT_EQ(view->FSnapTicks, 17) << type;
    }
    // The length still follows the type in the line view. The last type, 99, is outside the table
    // and gives the quarter.
    EXPECT_EQ(view->FInsertLength, TickerRes.Quarter);
}

TEST_F(Modes, InsertModeClearsTheMarks)
{
    TFreeDrawTextObject object(100, 100, 50, 50, "t");
    view->FMarkedList.ToggleFreeObject(0, false, &object);
    view->InPlaceEdit()->show();
    const int paints = view->Paints;
    view->SetWorkMode(swm_InsertMode);
    EXPECT_FALSE(view->FMarkedList.HasMarks());
    EXPECT_FALSE(view->InPlaceEdit()->isVisible());
    (void)painted();
    EXPECT_GT(view->Paints, paints);
    // Other modes keep them.
    view->FMarkedList.ToggleFreeObject(0, false, &object);
    for (const std::uint8_t mode : {swm_SelectMode, swm_DeleteMode, swm_TextMode, swm_MoveMode, swm_FrameMode})
        view->SetWorkMode(mode);
    EXPECT_TRUE(view->FMarkedList.HasMarks());
    view->FMarkedList.UnmarkAll();
}

TEST_F(Modes, AModeChangeTakesTheGhostAwayAndDestroysAnOpenCaret)
{
    view->FCursorX = 12;
    view->FCursorY = 30;
    // The open caret is simulated with the flag and the visible field; the mode change has to
    // clear both, even when the new mode is the text mode.
    view->FTextEditOpen = true;
    view->InPlaceEdit()->show();
    view->SetWorkMode(swm_TextMode);
    EXPECT_EQ(view->FCursorX, -1);
    EXPECT_FALSE(view->FTextEditOpen);
    EXPECT_FALSE(view->InPlaceEdit()->isVisible());
    EXPECT_EQ(view->ScreenWorkMode(), swm_TextMode);
}

// Loads the program's language table, which the notice of step mode takes its text from. The table
// is global, so it is dropped again after each test.
struct StepMode : EditorFixture {
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The folder is set before the reload so that the texts come from the test's share
        // directory.
        ProgramFolder = std::string(TESSIL_SHARE_DIR_FOR_TESTS) + "/";
        ReloadLanguage();
    }
    void TearDown() override
    {
        EditorFixture::TearDown();
        LanguageTable.reset();
    }
    // Enters step mode and answers the notice; its first line, empty when
    // no notice came.
    std::string enterStepMode()
    {
        std::string text;
        // The notice is modal, so SetWorkMode does not return until it is closed. The timer must
        // be queued beforehand: it fires inside the dialog's own event loop, copies the first line
        // and ends the dialog with result 1.
        QTimer::singleShot(0, [&text] {
            ASSERT_NE(CurrentMessageDlg, nullptr);
            text = CurrentMessageDlg->Text1->text().toStdString();
            CurrentMessageDlg->done(1);
        });
        view->SetWorkMode(swm_StepMode);
        // The global pointer must be null again once the dialog has ended, or the next round would
        // read a stale one.
        EXPECT_EQ(CurrentMessageDlg, nullptr);
        return text;
    }
};

TEST_F(StepMode, HidesThePlayMarkAndShowsTheNoticeEveryTime)
{
    view->FPlayCursor = {30, 200, 200, 0};
    const std::string expected = GetLangText(TScoreEditorBase::StepModeText, "?");
    // GetLangText hands back the "?" given to it when the text is missing; without this check a
    // missing text could be compared with itself and pass.
    ASSERT_NE(expected, "?");
    ASSERT_NE(expected, ".E.");
    // From the second round on the view is already in step mode, and the notice must still come.
    // The play mark is set once, so the later rounds check that it stays hidden.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The part before the first '#' is what the dialog's first line shows. Without a '#', find
        // returns npos and substr yields the whole text.
        EXPECT_EQ(enterStepMode(), expected.substr(0, expected.find('#')));
        EXPECT_EQ(view->FPlayCursor.Left, -1);
        EXPECT_EQ(view->ScreenSubSelectMode(), ssm_Bars);
        EXPECT_EQ(view->ScreenWorkMode(), swm_StepMode);
    }
}

// ---------------------------------------------------------------- scopes

TEST_F(Modes, ScopeTwoKeepsOnlyPageObjectsAndDimsTheNotation)
{
    ASSERT_TRUE(locate(0, 0, 1));
    TFreeDrawTextObject object(100, 100, 50, 50, "t");
    view->FMarkedList.ToggleFreeObject(0, false, &object);
    TStrCounter karaoke(0, "la", 0, 0, 0);
    TSymbolMsgInfos in;
    in.Target = &karaoke;
    // A mark that is no page object, added so that the scope change has something to remove; of
    // the two marks only the free object may remain.
    view->FMarkedList.Add(std::make_unique<TMarkedStringObj>(mk::Karaoke, in));
    view->SetMarkScope(2);
    EXPECT_EQ(view->FMarkScope, 2);
    EXPECT_EQ(view->DimMode(), 2);
    for (int i = svc::Symbol; i <= svc::Chord; ++i)
        EXPECT_EQ(view->Colours[static_cast<std::size_t>(i)], TScoreEditorBase::DimColour);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    EXPECT_EQ(view->FMarkedList[0]->Kind, mk::FreeObject);
    // The grey notation is painted.
    const QImage img = painted();
    // Scanning ends after the first row with a black pixel, since one is enough to fail. Dimmed
    // notation must leave grey of 0x80 in all three channels and no pure black.
    bool grey = false, black = false;
    for (int y = 0; y < img.height() && !black; ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            grey |= p == qRgb(0x80, 0x80, 0x80);
            black |= p == qRgb(0, 0, 0);
        }
    EXPECT_TRUE(grey);
    EXPECT_FALSE(black);
    view->FMarkedList.UnmarkAll();
}

TEST_F(Modes, ScopeZeroDropsPageObjectsAndRestoresTheColoursByMode)
{
    struct Case {
        std::uint8_t mode, insert, select;
        bool restored;
    };
    // A sub-mode counts only together with its own work mode: graphic symbols while inserting,
    // chords while selecting. The last row has both sub-modes but the text mode, so the notation
    // stays dimmed.
    const Case cases[] = {
        {swm_InsertMode, sum_GraficSymbole, ssm_None, true},
        {swm_InsertMode, sum_Noten, ssm_None, false},
        {swm_SelectMode, sum_None, ssm_Chord, true},
        {swm_SelectMode, sum_None, ssm_Noten, false},
        {swm_TextMode, sum_GraficSymbole, ssm_Chord, false},
    };
    for (const Case& c : cases) {
        // Created anew for each case and marked by address, so the marks must be removed at the
        // end of the loop body, before these objects go out of scope.
        TFreeDrawTextObject object(100, 100, 50, 50, "t");
        TStrCounter karaoke(0, "la", 0, 0, 0);
        TSymbolMsgInfos in;
        in.Target = &karaoke;
        view->FMarkedList.Add(std::make_unique<TMarkedStringObj>(mk::Karaoke, in));
        view->FMarkedList.ToggleFreeObject(0, false, &object);
        view->SetDimMode(2, false);
        // Set directly because SetWorkMode would interfere: switching to insert mode clears the
        // very marks whose fate is checked here.
        view->FScreenWorkMode = c.mode;
        view->FScreenSubInsertMode = c.insert;
        view->FScreenSubSelectMode = c.select;
        view->SetMarkScope(0);
        EXPECT_EQ(view->FMarkScope, 0);
        EXPECT_FALSE(view->FMarkedList.HasType(mk::FreeObject));
        EXPECT_TRUE(view->FMarkedList.HasType(mk::Karaoke));
        EXPECT_EQ(view->DimMode(), c.restored ? 0 : 2) << int(c.mode) << " " << int(c.insert) << " " << int(c.select);
        view->FMarkedList.UnmarkAll();
    }
}

TEST_F(Modes, ScopeOneChangesNoMarksButClearsTheBarSelection)
{
    TFreeDrawTextObject object(100, 100, 50, 50, "t");
    view->FMarkedList.ToggleFreeObject(0, false, &object);
    view->FSelectedBars.Add(std::make_unique<TSelBarObj>(1, plat::TRect{0, 0, 10, 10}, bar(0, 1)));
    view->InPlaceEdit()->show();
    view->SetMarkScope(1);
    EXPECT_EQ(view->FMarkScope, 1);
    EXPECT_EQ(view->FMarkedList.Count(), 1);
    EXPECT_EQ(view->FSelectedBars.Count(), 0);
    ASSERT_FALSE(host.BarNotices.empty());
    // The last notice to the owner has to say that no bars are selected any more.
    EXPECT_FALSE(host.BarNotices.back());
    EXPECT_FALSE(view->InPlaceEdit()->isVisible());
    view->FMarkedList.UnmarkAll();
}

// ---------------------------------------------------------------- accordion

TEST_F(Modes, BellowsAndAlternativeButtonSwitchToNotesUnlessNotesAreMarked)
{
    // The two setters count in opposite directions: for the bellows 1 is push and 2 is not, while
    // for the alternative button 2 switches it on and 1 off.
    view->SetBellowsPush(2);
    EXPECT_FALSE(view->GetBellowsPush());
    // The flag is kept twice, in the view and in the note to be inserted next, and both must
    // change together.
    EXPECT_FALSE(view->FInsertNote.Push);
    EXPECT_EQ(view->ScreenWorkMode(), swm_InsertMode);
    EXPECT_EQ(view->ScreenSubInsertMode(), sum_Noten);
    view->SetBellowsPush(1);
    EXPECT_TRUE(view->GetBellowsPush());
    EXPECT_TRUE(view->FInsertNote.Push);

    // The bellows calls already switched to insert mode. Going back to select mode makes the next
    // check prove that SetAccordionAlt switches by itself.
    view->SetWorkMode(swm_SelectMode);
    view->SetAccordionAlt(2);
    EXPECT_TRUE(view->GetAccordionAlt());
    EXPECT_EQ(view->ScreenWorkMode(), swm_InsertMode);
    view->SetAccordionAlt(1);
    EXPECT_FALSE(view->GetAccordionAlt());
}

TEST_F(Modes, MarkedNotesKeepTheModeOfBothSetters)
{
    ASSERT_TRUE(locate(0, 0, 1));
    ASSERT_NE(view->FCurBarNotes, nullptr);
    ASSERT_GT(view->FCurBarNotes->Count(), 0);
    // The mark is built from a real note of the bar and the note list of its part, as the list
    // needs both to hold a note mark.
    TSymbolMsgInfos in;
    in.Tick = 0;
    in.NoteList = &song.s.Track(1).Parts[0]->NoteList;
    in.Note = view->FCurBarNotes->Items(0);
    ASSERT_NE(view->FMarkedList.MarkNote(in, false), nullptr);
    // Select mode leaves marks in place, so the note is still marked when the setters run. Both
    // values change, but the mode does not.
    view->SetWorkMode(swm_SelectMode);
    view->SetBellowsPush(2);
    view->SetAccordionAlt(2);
    EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    EXPECT_FALSE(view->GetBellowsPush());
    EXPECT_TRUE(view->GetAccordionAlt());
    EXPECT_TRUE(view->FMarkedList.HasMarks());
    view->FMarkedList.DetachNotes();
    view->FMarkedList.UnmarkAll();
}

TEST_F(Modes, MarkedKaraokeTextsKeepTheModeOfTheBellowsOnly)
{
    TStrCounter karaoke(0, "la", 0, 0, 0);
    TSymbolMsgInfos in;
    in.Target = &karaoke;
    view->FMarkedList.Add(std::make_unique<TMarkedStringObj>(mk::Karaoke, in));
    // The bellows come first because the marks have to be there for this check; the call for the
    // alternative button below removes them.
    view->SetBellowsPush(1);
    EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    EXPECT_TRUE(view->FMarkedList.HasMarks());
    view->SetAccordionAlt(2);
    // Karaoke marks do not hold this setter back. It goes to insert mode, which clears the list,
    // so no separate unmarking is needed before the local text goes.
    EXPECT_EQ(view->ScreenWorkMode(), swm_InsertMode);
    EXPECT_FALSE(view->FMarkedList.HasMarks());
}

// ---------------------------------------------------------------- head characters

TEST(EditingViewHeads, AViewReadsTheHeadCharactersWhenItOpens)
{
    // The settings are global: the real ones are put aside and replaced by a set with just two
    // head characters.
    auto saved = std::move(MainSettings);
    MainSettings = std::make_unique<TConfigFile>("", 1);
    MainSettings->SetChar(1942, U'p');
    MainSettings->SetChar(1945, U'u');
    // Resetting before the view exists ensures that 'p' and 'u' can only appear through the
    // reading done on opening.
    ResetAccordionHeadChars();
    {
        // Declared before the view so that it is destroyed after it; the view works on this song.
        viewtest::Song song;
        fillEditorSong(song);
        TTestEditorView view(song.s, ViewZoomValue);
        // Settings 1942 and 1945 land in the second and fifth places; the other four places keep
        // their default letters.
        EXPECT_EQ(AccordionHeadChars, (std::array<char32_t, 6>{U'n', U'p', U'n', U'o', U'u', U'v'}));
    }
    MainSettings = std::move(saved);
    // The characters are global as well, and without this reset later tests would still see 'p'
    // and 'u'.
    ResetAccordionHeadChars();
}

} // namespace test_editor_base_modes
} // namespace
