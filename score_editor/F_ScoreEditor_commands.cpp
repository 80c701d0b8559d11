// The command side of the score editor window: what the palette cells, the
// left tool window, the hot keys, the digit keys and the MIDI remote
// commands do to the active view, and what the window remembers between
// commands (the step flag and the last tool for the repeat key).
#include "score_editor/F_ScoreEditor.h"

#include <algorithm>

#include <QApplication>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_FileDialogs.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/D_ScoreLeftTool.h"
#include "layout/u_MarkedObj.h"
#include "model/u_EngineLink.h"
#include "song/u_TapeO.h"

namespace {

// Note-attribute commands of the marked notes.
constexpr int AttrVoice = 0, AttrChgDir = 1, AttrHeader = 2, AttrSign = 3, AttrShowSign = 4, AttrSingle = 5,
              AttrVor = 6, AttrArtik = 7, AttrTab = 8, AttrXDelta = 15, AttrChgTriDir = 16, AttrChgArtDir = 18,
              AttrInClamp = 19, AttrNoChange = 20;
// Text attribute command: toggle the enharmonic spelling of chord names.
constexpr int ChordEnharm = 3;
constexpr int ScoreCommandsCaption = 12150, ScoreCommandsOwnStaves = 12244, ScoreCommandsNoProperties = 12156;
// Cell counts of the nine tool families.
constexpr std::array<int, 9> ScoreCommandsFamilyCells = {16, 11, 16, 24, 24, 22, 19, 21, 15};
// Remote-command table entries the window acts on.
constexpr std::uint8_t RemoteStepBack = 0, RemoteStepForward = 2, RemoteNoteOn = 7, RemoteNoteOff = 8;

// Head codes of the note head cells: on marked notes, for the next note.
constexpr std::array<int, 13> ScoreCommandsMarkedHeads = {0, 0, 7, 2, 1, 5, 6, 3, 4, 8, 9, 10, 11};

// The voice a voice cell sets; cell 3 pressed again steps the voice of the
// marked notes (9 > 10 > 11 > 9, 13 > 14 > 15 > 13).
int scoreCommandsVoice(int cell, bool repeated, int current)
{
    // Cells 1, 2, 4 and 5 stand for the fixed voices 0, 1, 2 and 3, whatever the marked notes
    // have. A first press of cell 3 gives 9; the steps through 13 to 15 are reached only when the
    // marked notes already have one of those voices. Voice 11 and all voices outside the two
    // groups end at 9.
    switch (cell) {
    case 1: return 0;
    case 2: return 1;
    case 3:
        if (!repeated)
            return 9;
        if (current == 9 || current == 10)
            return current + 1;
        if (current == 13 || current == 14)
            return current + 1;
        if (current == 15)
            return 13;
        return 9;
    case 4: return 2;
    case 5: return 3;
    default: return 0;
    }
}

} // namespace

// ---- binding

void TScoreEditorForm::bindPalette()
{
    // The handlers keep a plain pointer to this form, so the buttons must not fire after it is
    // gone.
    NotenModeToolBttn->OnBttnChecked = [this](QObject*, int cell) { NotenModeToolBttnBttnChecked(cell); };
    Bttns_Noten->OnBttnChecked = [this](QObject*, int cell) { Bttns_NotenBttnChecked(cell); };
    Bttns_Notenkopf->OnBttnChecked = [this](QObject*, int cell) { Bttns_NotenkopfBttnChecked(cell); };
    StimmenToolBttn->OnBttnChecked = [this](QObject*, int cell) { StimmenToolBttnBttnChecked(cell); };
    MultiToolBttn1->OnBttnChecked = [this](QObject*, int cell) { MultiToolBttn1BttnChecked(cell); };
    Bttns_Text->OnBttnChecked = [this](QObject*, int cell) { Bttns_TextBttnChecked(cell); };
    MultiToolBttn2->OnBttnChecked = [this](QObject*, int cell) { Bttn_GrafikBttnChecked(cell); };
    ToolWahlBttn->OnBttnChecked = [this](QObject*, int cell) { ToolWahlBttnChecked(cell); };
    MultiToolBttn->OnBttnChecked = [this](QObject*, int cell) { MultiToolBttnChecked(cell); };
    // The four accordion buttons share one handler. Their index is captured by value, because the
    // loop variable is gone by the time a button is clicked.
    for (int i = 0; i < 4; ++i)
        AkkordeonTools[static_cast<std::size_t>(i)]->OnBttnChecked = [this, i](QObject*, int cell) {
            AkkordeonToolChecked(i, cell);
        };
}

// ---- helpers

bool TScoreEditorForm::hasMarkedNotes() const
{
    const TScoreEditorBase* view = ActiveView();
    return view && view->HasMarkedType(mk::Note);
}

// Without a line view the answer is false, so the limits for own staves do not touch the page
// view.
bool TScoreEditorForm::ownStavesShown() const { return m_lineView && m_lineView->OwnStaves(); }

void TScoreEditorForm::activatePaneInTape()
{
    if (m_viewKind == KindLowerLine && OnActivatePane)
        OnActivatePane();
}

void TScoreEditorForm::switchStepInput(bool on)
{
    if (OnStepInput)
        OnStepInput(on);
}

void TScoreEditorForm::ChangeMode()
{
    // Outside margin mode this does nothing, which is why the tool handlers can call it without
    // asking first. The track roll is switched back together with the view, as toggleMarginMode
    // turned both on.
    TScoreEditorBase* view = ActiveView();
    if (!view || view->ScreenWorkMode() != swm_MarginMode)
        return;
    view->SetMarginMode(smm_None, false);
    if (m_trackRoll)
        m_trackRoll->SetMarginMode(false);
}

void TScoreEditorForm::EnsureInsertButton()
{
    // Only margin mode and the button states are handled here; there is no call that sets the work
    // mode to insertion. The left tool loses its selection in the box that fits the current view,
    // and the mode box goes to cell 1 unless it is there already.
    ChangeMode();
    if (m_leftTool) {
        if (m_pageView) {
            m_leftTool->ScoreEditorTool->SetSelected(-1);
        } else {
            m_leftTool->LineEditorTool->SetSelected(-1);
            activatePaneInTape();
        }
    }
    if (NotenModeToolBttn->GetSelected() != 1)
        NotenModeToolBttn->SetSelected(1);
}

// ---- the note box

void TScoreEditorForm::NotenModeToolBttnBttnChecked(int cell)
{
    TScoreEditorBase* view = ActiveView();
    if (!view)
        return;
    switch (cell) {
    case 1:
        // When the view already inserts, the click ends here, and step input and the buttons stay
        // as they are.
        if (view->ScreenWorkMode() == swm_InsertMode)
            return;
        ChangeMode();
        view->SetWorkMode(swm_InsertMode);
        view->RedrawInsertCursorAtMouse();
        if (m_leftTool)
            (m_pageView ? m_leftTool->ScoreEditorTool : m_leftTool->LineEditorTool)->SetSelected(-1);
        NotenModeToolBttn->SetSelected(1);
        switchStepInput(false);
        break;
    case 2:
        ChangeMode();
        view->SetWorkMode(swm_StepMode);
        switchStepInput(true);
        // The flag lasts until a note value other than cell 16 is picked in
        // Bttns_NotenBttnChecked.
        m_stepFlag = true;
        break;
    case 3:
        view->DeleteMarked();
        if (m_leftTool)
            m_leftTool->Refresh();
        // Cell 3 is an action and not a mode, so the box goes back to what the work mode calls
        // for: no cell in select mode, cell 1 otherwise.
        NotenModeToolBttn->SetSelected(view->ScreenWorkMode() == swm_SelectMode ? -1 : 1);
        break;
    default:
        break;
    }
}

void TScoreEditorForm::Bttns_NotenBttnChecked(int cell)
{
    TScoreEditorBase* view = ActiveView();
    if (!view)
        return;
    EnsureInsertButton();
    view->SetInsertNoteValue(cell, m_stepFlag);
    // The view has received the flag in the call above, so it may be cleared only now. The first
    // value picked after step mode was chosen is therefore still set with the flag on and ends
    // step input; cell 16 leaves step input running.
    if (cell != 16 && m_stepFlag) {
        switchStepInput(false);
        m_stepFlag = false;
    }
    activatePaneInTape();
}

void TScoreEditorForm::SelectDefaultNoteValue()
{
    // Unlike a click on a note value, this passes the step flag on without clearing it.
    if (TScoreEditorBase* view = ActiveView())
        view->SetInsertNoteValue(8, m_stepFlag);
}

void TScoreEditorForm::Bttns_NotenkopfBttnChecked(int cell)
{
    TScoreEditorBase* view = ActiveView();
    // The upper limit also keeps the index inside the head table, which has 13 entries with entry
    // 0 unused.
    if (!view || cell < 1 || cell > 12)
        return;
    if (ownStavesShown() && cell != 1) {
        ShowMessage(ScoreCommandsCaption, ScoreCommandsOwnStaves);
        return;
    }
    // Marked notes get the code from the table, so cell 2 sends 7 and cell 3 sends 2. The return
    // comes before EnsureInsertButton, so an edit of marked notes does not move the buttons to
    // insertion. With no note marked, the view receives the cell number itself.
    if (hasMarkedNotes()) {
        view->ApplyToMarkedNotes(AttrHeader, ScoreCommandsMarkedHeads[static_cast<std::size_t>(cell)]);
        m_lastToolFamily = RepeatHead;
        m_lastToolCell = cell;
        return;
    }
    EnsureInsertButton();
    view->SelectNoteHead(cell);
}

// ---- the voice and attribute box

bool TScoreEditorForm::ApplyVoiceTool(int cell)
{
    TScoreEditorBase* view = ActiveView();
    if (!view || !hasMarkedNotes())
        return false;
    // This must be worked out before the two fields are overwritten below. Cell 3 pressed twice on
    // marked notes sends voice 9 and returns false, then, with the notes now reporting 9, sends 10
    // and returns true. Cells 6 and 7 do not count as repeated.
    const bool repeated = m_lastToolFamily == RepeatVoice && cell == m_lastToolCell && cell != 6 && cell != 7;
    m_lastToolFamily = RepeatVoice;
    m_lastToolCell = cell;
    if (cell == 6) {
        view->ToggleVoiceGroupOfMarked();
    } else if (cell == 7) {
        view->ApplyToMarkedNotes(AttrTab, 1);
    } else {
        view->ApplyToMarkedNotes(AttrVoice, scoreCommandsVoice(cell, repeated, view->GetMarkedNoteVoice()));
    }
    return repeated;
}

void TScoreEditorForm::StimmenToolBttnBttnChecked(int cell)
{
    TScoreEditorBase* view = ActiveView();
    if (!view)
        return;
    // The marks are read before the voice is applied, so the choice below rests on what was marked
    // at the click.
    const bool marked = hasMarkedNotes();
    const bool repeated = ApplyVoiceTool(cell);
    // A first click with marked notes changes only those notes. A second click on the same cell,
    // or a click with nothing marked, also sets the voice for the next note.
    if (!marked || repeated) {
        EnsureInsertButton();
        view->SelectVoice(cell);
    }
    activatePaneInTape();
    StimmenToolBttn->SetSelected(cell);
}

void TScoreEditorForm::MultiToolBttn1BttnChecked(int cell)
{
    TScoreEditorBase* view = ActiveView();
    if (!view)
        return;
    struct TAttrCell {
        int Command, Value;
    };
    // Entry 0 is a filler that lets cells 1 to 9 index the table directly. Cell 7 sends AttrTab
    // with -1, the counterpart of voice cell 7, which sends it with 1.
    static constexpr TAttrCell cells[] = {{-1, 0},
                                          {AttrSign, 1},      {AttrShowSign, 1}, {AttrInClamp, 1},
                                          {AttrSingle, 1},    {AttrChgDir, 1},   {AttrChgTriDir, 1},
                                          {AttrTab, -1},      {AttrXDelta, 1},   {AttrNoChange, 1}};
    if (cell >= 1 && cell <= 9) {
        view->ApplyToMarkedNotes(cells[cell].Command, cells[cell].Value);
    } else if (cell == 10 || cell == 11) {
        // Cell 10 passes 0 and cell 11 passes 1.
        view->AddSlurToMarked(cell - 10);
    } else if (cell >= 12 && cell <= 14) {
        // Cells 12 to 14 are passed as 11 to 13.
        view->TieMarkedNote(cell - 1);
    } else {
        return;
    }
    // The two slur cells leave the memory alone, so the repeat key still does the command used
    // before them.
    if (cell != 10 && cell != 11) {
        m_lastToolFamily = RepeatAttribute;
        m_lastToolCell = cell;
    }
    activatePaneInTape();
}

// ---- texts and page objects

void TScoreEditorForm::Bttns_TextBttnChecked(int cell)
{
    TScoreEditorBase* view = ActiveView();
    if (!view)
        return;
    // With own staves shown, only cells 1 and 8 of the text tools still work.
    if (ownStavesShown() && ((cell >= 2 && cell <= 7) || cell == 9)) {
        ShowMessage(ScoreCommandsCaption, ScoreCommandsOwnStaves);
        return;
    }
    if ((cell >= 1 && cell <= 6) || cell == 8) {
        EnsureInsertButton();
        m_textToolTrack = view->GetCurrentTrackNumber();
        view->SelectTextTool(cell, 0);
        StoreToolState(true, false);
        setupTextTool(cell);
    } else if (cell == 7) {
        view->SelectTextTool(7, 0);
    } else if (cell == 9) {
        view->ApplyToMarkedChords(ChordEnharm, 0, 0);
        m_lastToolFamily = RepeatEnharm;
        // The number is not used when the command is repeated, but it must differ from -1, which
        // repeatLastTool takes as nothing to repeat.
        m_lastToolCell = 1;
        const std::uint8_t kind = view->FTextKind;
        // Cell 9 is an action, so the box returns to the cell of the text kind in force: kind 1
        // goes to cell 8, kinds 3 to 7 go one down, so 5 gives cell 4, and the rest go to cell 1.
        Bttns_Text->SetSelected(kind == 1 ? 8 : (kind >= 3 && kind <= 7 ? kind - 1 : 1));
    }
    activatePaneInTape();
}

void TScoreEditorForm::Bttn_GrafikBttnChecked(int cell)
{
    EnsureInsertButton();
    // Page objects exist only in the page view, so the line view ends here.
    TScoreEditor* view = m_pageView;
    if (!view)
        return;
    view->ClearMarks(true);
    view->SetWorkMode(swm_SelectMode);
    // The page object the next click places (the picture cells ask for
    // their file first; a cancelled choice leaves select mode).
    const auto insert = [view](std::uint8_t mode, const std::string& file) {
        view->SetWorkMode(swm_InsertMode);
        view->FScreenSubInsertMode = mode;
        view->FToolText = file;
    };
    const auto insertFile = [this, &insert](int folderId, const std::string& folderDefault, int filterIndex,
                                            std::uint8_t mode) {
        std::string file;
        int index = filterIndex;
        if (!ExecFileDialog(this, std::string(), "Meta-File|*.EMF|Bitmap|*.BMP|Jpg|*.JPG",
                            filterIndex == 1 ? "EMF" : "BMP", MainSettingString(folderId, folderDefault), file, index,
                            true, false, true, true))
            return;
        // SplitFolderAndName works on this copy in place. A changed result is stored under the id
        // the dialog took its start folder from, so the next choice opens there; cells 3 and 5 use
        // different ids and keep separate folders.
        std::string folder = file;
        SplitFolderAndName(folder);
        if (MainSettings && folder != file)
            MainSettings->SetString(folderId, folder);
        insert(mode, file);
    };
    switch (cell) {
    case 1: insert(sum_GlobalTextSymbole, {}); break;
    case 2: insert(sum_GlobalInsertSymbole, {}); break;
    case 3: insertFile(1445, UserDataFolder, 2, sum_GlobalGraficSymbole); break;
    // The chord grip choice comes with its dialog; an empty grip text.
    case 4: insert(sum_GlobalChordSymbole, {}); break;
    case 5: insertFile(1444, UserDataFolder + "PianoChords", 1, sum_GlobalPianoSymbole); break;
    case 6:
        view->SetWorkMode(swm_SelectMode);
        view->FScreenSubSelectMode = ssm_Global;
        break;
    default:
        break;
    }
}

// ---- tool families

void TScoreEditorForm::ToolWahlBttnChecked(int family)
{
    // Margin mode is left even when the family number turns out to be out of range.
    ChangeMode();
    if (family < 1 || family > 9)
        return;
    // All the extra controls are hidden first, then the end of the method shows the ones the new
    // family needs: the free text row for families 1 to 3, the accordion buttons for family 9.
    MultiToolBttn->SetHintList({});
    for (TQx_MultiToolBttn* b : AkkordeonTools)
        b->hide();
    SpurTextPanel->hide();
    SpurTextOpenBttn->hide();
    GraficLibraryBttn->hide();
    const bool freeTextRow = family <= 3;
    MultiToolBttn->setGeometry(103, 2, 208, freeTextRow ? 50 : 75);
    m_multiToolPlaced = true;
    const int count = ScoreCommandsFamilyCells[static_cast<std::size_t>(family - 1)];
    int cell = m_song ? TScoreToolRecord::FamilyCells(*m_song)[static_cast<std::size_t>(family - 1)] : 1;
    // A stored cell can lie outside the family's range. Family 1 has 16 cells, so 0 becomes 1, 20
    // becomes 16, and 16 passes through the clamp unchanged. Without a song the choice is cell 1.
    if (!m_song || cell < 1 || cell >= count)
        cell = std::clamp(cell, 1, count);
    if (!m_song)
        cell = 1;
    MultiToolBttn->Setup(family, count, cell);
    MultiToolBttn->SetHintList(m_hintLists[static_cast<std::size_t>(family - 1)]);
    // The restored cell is made the view's current tool at once, without a further click.
    // Articulation takes the cell less one, since its cells count from 1 and its values from 0.
    if (TScoreEditorBase* view = ActiveView()) {
        switch (family) {
        case 1: view->SelectArrangeSymbol(cell); break;
        case 2: view->SelectDynamics(cell); break;
        case 3: view->SelectNoteSymbol(cell); break;
        case 4: view->SelectArticulation(cell - 1); break;
        case 5: view->SelectOrnament(cell); break;
        case 6: view->SelectTextSymbol(cell); break;
        case 7: view->SelectLineSymbol(cell); break;
        case 8: view->SelectSpacingSymbol(cell); break;
        case 9:
            // The choices for the next accordion note first: they switch to
            // note insertion, which the accordion mark tool then replaces.
            view->SetBellowsPush(MainSettingInt(1339, 1));
            view->SetAccordionAlt(MainSettingInt(1340, 1));
            view->SelectAccordionMark(cell);
            break;
        default: break;
        }
    }
    if (freeTextRow) {
        // The text panel fills what the open button leaves of the tool box, so the box must have
        // its new size before this. A box 208 wide and a button 20 wide leave 186; the limit of 0
        // prevents a negative width.
        SpurTextPanel->resize(std::max(0, MultiToolBttn->width() - SpurTextOpenBttn->width() - 2),
                              SpurTextPanel->height());
        SpurTextPanel->show();
        SpurTextOpenBttn->show();
        SpurTextOpenBttn->update();
        GraficLibraryBttn->show();
    }
    if (family == 9)
        for (TQx_MultiToolBttn* b : AkkordeonTools)
            b->show();
    ToolWahlBttn->SetSelected(family);
    if (m_song)
        TScoreToolRecord::ToolFamily(*m_song) = family;
    // The family is kept twice: in the song, if there is one, and in the main settings in either
    // case.
    SetMainSettingInt(1341, family);
    activatePaneInTape();
}

void TScoreEditorForm::MultiToolBttnChecked(int cell)
{
    TScoreEditorBase* view = ActiveView();
    // The mode is read before ChangeMode and the Select calls can alter it, because the
    // articulation and ornament branches put it back afterwards.
    const std::uint8_t mode = view ? view->ScreenWorkMode() : swm_SelectMode;
    ChangeMode();
    if (!view)
        return;
    const int family = ToolWahlBttn->GetSelected();
    const auto storeCell = [this, family](int c) {
        if (m_song && family >= 1 && family <= 9)
            TScoreToolRecord::FamilyCells(*m_song)[static_cast<std::size_t>(family - 1)] = c;
    };
    // It turns false when marked notes were edited, and EnsureInsertButton is then skipped, so
    // such an edit does not move the buttons to insertion.
    bool actedWithoutMarks = true;
    switch (family) {
    case 4: {
        m_lastToolFamily = RepeatArticulation;
        m_lastToolCell = cell;
        // For marked notes cell 1 sends 0, cell 2 is the separate direction command, and from cell
        // 3 on the value is the cell less two, so cell 5 sends 3. repeatLastTool has the same
        // mapping written out again, so a change here is needed there as well.
        if (hasMarkedNotes()) {
            actedWithoutMarks = false;
            // The clicked cell stays remembered: the repeat key does what
            // the cell did.
            if (cell == 1)
                view->ApplyToMarkedNotes(AttrArtik, 0);
            else if (cell == 2)
                view->ApplyToMarkedNotes(AttrChgArtDir, 1);
            else
                view->ApplyToMarkedNotes(AttrArtik, cell - 2);
            storeCell(cell);
        } else {
            // The direction command makes sense only for marked notes; with none marked it is left
            // out before any tool is selected.
            if (cell == 2)
                return;
            view->SelectArticulation(cell - 1);
            view->SetWorkMode(mode);
            SetMainSettingInt(1338, cell);
        }
        break;
    }
    case 5:
        m_lastToolFamily = RepeatOrnament;
        m_lastToolCell = cell;
        if (hasMarkedNotes()) {
            actedWithoutMarks = false;
            view->ApplyToMarkedNotes(AttrVor, cell - 1);
        } else {
            view->SelectOrnament(cell);
            // Only insert mode is put back here, whereas the articulation branch restores whatever
            // mode was read at the start.
            if (mode == swm_InsertMode)
                view->SetWorkMode(mode);
            SetMainSettingInt(1338, cell);
        }
        storeCell(cell);
        break;
    case 1: view->SelectArrangeSymbol(cell), storeCell(cell); break;
    case 2: view->SelectDynamics(cell), storeCell(cell); break;
    case 3: view->SelectNoteSymbol(cell), storeCell(cell); break;
    case 6: view->SelectTextSymbol(cell), storeCell(cell); break;
    case 7: view->SelectLineSymbol(cell), storeCell(cell); break;
    case 8: view->SelectSpacingSymbol(cell), storeCell(cell); break;
    case 9: view->SelectAccordionMark(cell), storeCell(cell); break;
    default: return;
    }
    if (actedWithoutMarks)
        EnsureInsertButton();
    activatePaneInTape();
}

// ---- the accordion buttons

void TScoreEditorForm::AkkordeonToolChecked(int which, int cell)
{
    TScoreEditorBase* view = ActiveView();
    if (!view || which < 0 || which > 3)
        return;
    // The position in this table is the button index, and repeatLastTool maps each family back to
    // it, so RepeatTool3 calls with 2 and RepeatTool4 with 3. The two must stay in step. Buttons 2
    // and 3 are only remembered; they set nothing in the view.
    static constexpr std::uint8_t families[4] = {RepeatBellows, RepeatAltButton, RepeatTool3, RepeatTool4};
    m_lastToolFamily = families[which];
    m_lastToolCell = cell;
    // The marked notes' bellows, alternative button and the two accordion
    // commands change with the marked-note edits of the view; the choices
    // for the next note are set here.
    if (which == 0) {
        view->SetBellowsPush(cell);
        SetMainSettingInt(1339, cell);
        if (m_song)
            TScoreToolRecord::AccordionCell(*m_song, 0) = cell;
    } else if (which == 1) {
        view->SetAccordionAlt(cell);
        SetMainSettingInt(1340, cell);
        if (m_song)
            TScoreToolRecord::AccordionCell(*m_song, 1) = cell;
    }
    activatePaneInTape();
}

// ---- hot keys

void TScoreEditorForm::toggleMarginMode()
{
    TScoreEditorBase* view = ActiveView();
    if (!view || m_songStaves || ownStavesShown())
        return;
    if (view->ScreenMarginMode() == smm_GlobalMargin) {
        ChangeMode();
        // Only select mode is restored as such. Any other earlier mode, step mode included, goes
        // through the insertion cell of the mode box, which also ends step input.
        if (m_workModeBeforeMargin == swm_SelectMode) {
            view->SetWorkMode(swm_SelectMode);
        } else {
            NotenModeToolBttnBttnChecked(1);
        }
        return;
    }
    // This has to be saved before the next call changes the mode, as the way out of margin mode
    // depends on it.
    m_workModeBeforeMargin = view->ScreenWorkMode();
    view->SetMarginMode(smm_GlobalMargin, true);
    if (m_trackRoll)
        m_trackRoll->SetMarginMode(true);
}

void TScoreEditorForm::repeatLastTool()
{
    TScoreEditorBase* view = ActiveView();
    const int c = m_lastToolCell;
    if (!view || c == -1)
        return;
    switch (m_lastToolFamily) {
    // Several cases go through the click handlers, so their own checks apply to the repeat key
    // too.
    case RepeatAttribute: MultiToolBttn1BttnChecked(c); break;
    case RepeatArticulation:
        // Articulation and ornament do not use the click handler, which would select a tool for
        // insertion when nothing is marked; the repeat key then does nothing.
        if (!hasMarkedNotes())
            break;
        if (c == 1)
            view->ApplyToMarkedNotes(AttrArtik, 0);
        else if (c == 2)
            view->ApplyToMarkedNotes(AttrChgArtDir, 1);
        else
            view->ApplyToMarkedNotes(AttrArtik, c - 2);
        break;
    case RepeatOrnament:
        if (hasMarkedNotes())
            view->ApplyToMarkedNotes(AttrVor, c - 1);
        break;
    case RepeatHead: Bttns_NotenkopfBttnChecked(c); break;
    // The remembered cell is the same one, so this counts as a repeated press: on cell 3 each use
    // of the key moves the marked notes one voice on, 9 to 10 to 11 and back to 9.
    case RepeatVoice: (void)ApplyVoiceTool(c); break;
    case RepeatBellows: AkkordeonToolChecked(0, c); break;
    case RepeatAltButton: AkkordeonToolChecked(1, c); break;
    case RepeatTool4: AkkordeonToolChecked(3, c); break;
    case RepeatTool3: AkkordeonToolChecked(2, c); break;
    case RepeatEnharm:
        if (view->HasMarkedType(mk::Chord))
            view->ApplyToMarkedChords(ChordEnharm, 0, 0);
        break;
    default: break;
    }
}

void TScoreEditorForm::ExecuteToolCommand(int code, int shift)
{
    (void)shift;
    TScoreEditorBase* view = ActiveView();
    if (!view)
        return;
    switch (code) {
    case CmdRepeat: repeatLastTool(); break;
    case CmdToggleInsert:
    case CmdSelectMode:
        // Both codes act as the same toggle: insertion goes to selection, any other mode goes to
        // insertion. Margin mode is left first, so that the test sees the mode underneath it. Step
        // input ends either way.
        ChangeMode();
        if (view->ScreenWorkMode() == swm_InsertMode) {
            view->SetWorkMode(swm_SelectMode);
            view->RedrawInsertCursorAtMouse();
            // While the view selects page objects, the left tool and the mode box keep their
            // cells.
            if (view->ScreenSubSelectMode() != ssm_Global) {
                if (m_leftTool)
                    (m_pageView ? m_leftTool->ScoreEditorTool : m_leftTool->LineEditorTool)->SetSelected(1);
                NotenModeToolBttn->SetSelected(-1);
            }
        } else {
            NotenModeToolBttnBttnChecked(1);
        }
        switchStepInput(false);
        break;
    case CmdClearMarks:
        view->ClearMarks(true);
        break;
    case CmdDelete:
        view->DeleteMarked();
        if (m_leftTool)
            m_leftTool->Refresh();
        break;
    case CmdSlur: view->AddSlurToMarked(0); break;
    case CmdMargin: toggleMarginMode(); break;
    case CmdBellows: {
        const bool push = view->GetBellowsPush();
        AkkordeonToolChecked(0, push ? 2 : 1);
        // The state is read again after the change, so the button shows what the view really
        // holds. Cell 1 is push, cell 2 is not.
        AkkordeonTools[0]->SetSelected(view->GetBellowsPush() ? 1 : 2);
        break;
    }
    case CmdAltButton: {
        const bool alt = view->GetAccordionAlt();
        // The cells run the other way round than for the bellows: 2 turns the alternative button
        // on, 1 turns it off.
        AkkordeonToolChecked(1, alt ? 1 : 2);
        AkkordeonTools[1]->SetSelected(view->GetAccordionAlt() ? 2 : 1);
        break;
    }
    case CmdTabUp: view->ApplyToMarkedNotes(AttrTab, 1); break;
    case CmdTabDown: view->ApplyToMarkedNotes(AttrTab, -1); break;
    case CmdPageUp:
    case CmdPageDown:
        view->CloseInPlaceEdit(false);
        setFocus();
        break;
    default:
        // The four voice codes must follow one another, as their distance gives the cell. The
        // third one is cell 3, so it sends voice 9 first and steps on when pressed again, while
        // the fourth sends voice 2.
        if (code >= CmdVoice1 && code <= CmdVoice4) {
            (void)ApplyVoiceTool(code - CmdVoice1 + 1);
            view->RedrawInsertCursorAtMouse();
        }
        // Q (11) calls nothing; the arrow moves of the marks come with the
        // views' keyboard moves.
        break;
    }
}

int TScoreEditorForm::HandleDigitKey(std::uint16_t key, int code, bool* used)
{
    // The code comes back unchanged whenever the key is not taken here. Only a digit that picked a
    // cell returns NoCommand and sets used, which the caller may leave null.
    if (used)
        *used = false;
    TScoreEditorBase* view = ActiveView();
    if (!view || view->ScreenWorkMode() != swm_InsertMode || view->ScreenSubInsertMode() != sum_GraficSymbole)
        return code;
    // Codes 24 and 25 (the bellows and alternative-button keys) are left to
    // the hot-key command, which toggles the choice once.
    if (key < '0' || key > '9')
        return code;
    const int digit = key - '0';
    const auto g = static_cast<std::int32_t>(view->ScreenGraficSymbol());
    int cell = 0;
    // The symbol now chosen decides which cells the digits reach. From 215 to 219, digit 1 gives
    // cell 7 and 5 gives 3; from 163 to 172, 1 gives 14 and 9 gives 22; from 225 to 230, 1 gives 9
    // and 5 gives 13. Digits outside these ranges give cell 8. For 119 and 120, 7 gives cell 2 and
    // the others cell 1.
    if (g >= 215 && g <= 219)
        cell = digit >= 1 && digit <= 5 ? 8 - digit : 8;
    else if (g >= 163 && g <= 172)
        cell = digit >= 1 ? digit + 13 : 8;
    else if (g >= 225 && g <= 230)
        cell = digit >= 1 && digit <= 5 ? digit + 8 : 8;
    else if (g == 119 || g == 120)
        cell = digit == 7 ? 2 : 1;
    else
        return code;
    MultiToolBttn->SetSelected(cell);
    // The cell is handled like a click, so it acts on the family selected in ToolWahlBttn.
    MultiToolBttnChecked(cell);
    if (used)
        *used = true;
    return NoCommand;
}

void TScoreEditorForm::ViewKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // The key is passed on by reference, so a change the view makes to it reaches the caller.
    if (TScoreEditorBase* view = ActiveView())
        view->KeyDown(key, shift);
}

void TScoreEditorForm::ViewKeyUp(int& key, Qt::KeyboardModifiers shift)
{
    if (TScoreEditorBase* view = ActiveView())
        view->KeyUp(key, shift);
}

// ---- MIDI remote commands and the play position

void TScoreEditorForm::HandleMidiCommand(std::uint32_t message, bool flag)
{
    TScoreEditorBase* view = ActiveView();
    if (!view || !flag || !RemoteCommandTable)
        return;
    const TMidiCmdInterpreter* table = RemoteCommandTable();
    if (!table)
        return;
    const std::uint8_t entry = table->FindEntry(message);
    const std::int32_t step = view->GetInsertNoteLength();
    // The message is a packed MIDI short message with the status in the lowest byte. For 0x643C90
    // the key is 0x3C, or 60, and the velocity 0x64, or 100.
    const int key = static_cast<int>((message >> 8) & 0x7F), velocity = static_cast<int>((message >> 16) & 0x7F);
    const std::int32_t position = ReadPlayPosition ? ReadPlayPosition() : 0;
    switch (entry) {
    // One step is as long as the note value set for insertion. The -1 leaves that value as it is.
    case RemoteStepBack: StepPlayPosition(zor::checkedSub<std::int32_t>(0, step), -1); break;
    case RemoteStepForward: StepPlayPosition(step, -1); break;
    case RemoteNoteOn: view->HandleStepKey(true, position, velocity, key); break;
    case RemoteNoteOff: view->HandleStepKey(false, position, velocity, key); break;
    default: break;
    }
}

void TScoreEditorForm::StepPlayPosition(std::int32_t delta, int cell)
{
    TScoreEditorBase* view = ActiveView();
    if (!view)
        return;
    const std::int32_t p = ReadPlayPosition ? ReadPlayPosition() : 0;
    // Shift turns the direction round, so a negative delta then moves forward. If the ShiftHeld
    // callback is set, it replaces the look at the real keyboard.
    const bool back = ShiftHeld ? ShiftHeld() : (QApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
    // The position stops at 0: from 100 with a delta of -480 the sum is -380 and the result 0. The
    // callback, the page view and the held notes below all get this same limited tick.
    const std::int32_t next = std::max<std::int32_t>(0, back ? zor::checkedSub(p, delta) : zor::checkedAdd(p, delta));
    if (MovePlayPosition)
        MovePlayPosition(next);
    if (m_pageView)
        m_pageView->ShowTick(next);
    if (cell != -1)
        SelectNoteValue(cell);
    view->GrowHeldNotes(next);
}
