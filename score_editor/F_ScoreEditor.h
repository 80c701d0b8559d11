#pragma once
// TScoreEditorForm: the borderless client window of the notation pane. It
// owns one editing view at a time, the page view (kind 4) or the line view
// with its staff column (kinds 3 and 6), and around it the tool palette
// (five collapsible tool boxes), the left tool window, the layout selector,
// the page tabs, the two scroll bars and the popup menus. It is the one
// relay between the views and the pane: every edit of a view arrives here
// as an undo record and goes to the pane unchanged, and the pane's calls go
// to whichever view exists.
//
// Sources:
//   F_ScoreEditor.cpp          creation, palette, menus, texts, view kinds,
//                              songs and the stored tool state
//   F_ScoreEditor_layout.cpp   panel geometry, tool boxes, zoom table,
//                              scroll bars and page tabs
//   F_ScoreEditor_line.cpp     the line view with its staff column
//   F_ScoreEditor_forward.cpp  the operations handed to the active view

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "platform/plat_Control.h"
#include "score_editor/K_LineEditor.h"
#include "score_editor/K_ScoreEditor.h"
#include "score_editor/k_TrackWin.h"

class QMenu;
class QAction;
class TALScrollBar;
class TQx_ComboBox;
class TQx_MultiToolBttn;
class TQx_TextBttn;
class TQx_ZorTabControl;
class TMidiCmdInterpreter;
class TPrintSectionData;
class TFreeTextObject;
class TScoreLeftToolDlg;
class TScoreTextToolDlg;
class TTapeSong;
class TZorMenuToolBox;

// Where the window keeps a song's tool choices: fields of the song's view
// settings record.
struct TScoreToolRecord {
    static std::int32_t& WorkMode(TTapeSong& song);          // 1 select, otherwise insert
    static bool& PageView(TTapeSong& song);
    static std::int32_t& LayoutIndex(TTapeSong& song);
    static std::int32_t& LineVertPosition(TTapeSong& song);
    static std::int32_t& NoteValueCell(TTapeSong& song);
    static std::int32_t& NoteHeadCell(TTapeSong& song);
    static std::int32_t& VoiceCell(TTapeSong& song);
    static std::int32_t& ToolFamily(TTapeSong& song);
    static std::array<std::int32_t, 9>& FamilyCells(TTapeSong& song);
    static std::int32_t& AccordionCell(TTapeSong& song, int which);   // 0 or 1
    static std::array<std::int32_t, 2>& TextToolPlace(TTapeSong& song);
};

// A plain panel of the window filled with its colour (no image of its own:
// a resize of the window only refills it).
class TScoreEditorPanel : public QWidget {
public:
    TScoreEditorPanel(QWidget* parent, const char* name);
    void SetColor(plat::TColor colour);
    [[nodiscard]] plat::TColor Color() const { return m_colour; }
    // A text drawn at the left edge, centred in height (empty: none).
    void SetCaption(const std::string& caption);
    [[nodiscard]] const std::string& Caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    plat::TColor m_colour = 0;
    std::string m_caption;
};

class TScoreEditorForm : public QWidget,
                         private TScoreEditorWindow,
                         private TScoreEditorOwner,
                         private TLineEditorWindow,
                         private TScoreTrackRollOwner {
public:
    static constexpr std::uint8_t KindNone = 7, KindLowerLine = 3, KindPage = 4, KindLine = 6;
    static constexpr int ScrollBarThick = 17, ToolPanelHeight = 80, ToolBoxHeight = 79, ToolBoxClosed = 20;
    static constexpr int LeftPanelPage = 94, LeftPanelLine = 115, LeftPanelFloating = 1;
    static constexpr int HintListCount = 13;

    // The pane receives the views' records and questions (the pane of the
    // song window or of the tape view).
    TScoreEditorForm(QWidget* parent, TScoreEditorOwner* pane);
    ~TScoreEditorForm() override;

    // ---- controls
    TScoreEditorPanel* LeftPanel = nullptr;
    TScoreEditorPanel* ScoreToolPanel = nullptr;
    TScoreEditorPanel* ScorePagePanel = nullptr;
    TZorMenuToolBox* Tool_Noten = nullptr;
    TZorMenuToolBox* Tool_Div = nullptr;
    TZorMenuToolBox* Tool_Text = nullptr;
    TZorMenuToolBox* Tool_Grafik = nullptr;
    TZorMenuToolBox* Tool_Dynamik = nullptr;
    TQx_MultiToolBttn* NotenModeToolBttn = nullptr;
    TQx_MultiToolBttn* Bttns_Noten = nullptr;
    TQx_MultiToolBttn* Bttns_Notenkopf = nullptr;
    TQx_MultiToolBttn* StimmenToolBttn = nullptr;
    TQx_MultiToolBttn* MultiToolBttn1 = nullptr;
    TQx_MultiToolBttn* Bttns_Text = nullptr;
    TQx_MultiToolBttn* MultiToolBttn2 = nullptr;
    TQx_MultiToolBttn* ToolWahlBttn = nullptr;
    TQx_MultiToolBttn* MultiToolBttn = nullptr;
    std::array<TQx_MultiToolBttn*, 4> AkkordeonTools{};
    TQx_TextBttn* SpurTextOpenBttn = nullptr;
    TScoreEditorPanel* SpurTextPanel = nullptr;
    TQx_TextBttn* GraficLibraryBttn = nullptr;
    TQx_ComboBox* ArrangeWahlComboBox = nullptr;
    TQx_ZorTabControl* PageControl = nullptr;
    TALScrollBar* HorzScrollbar = nullptr;
    TALScrollBar* VertScrollbar = nullptr;
    QMenu* PopupMenu = nullptr;
    QMenu* LinePopupMenu = nullptr;
    QMenu* BarPopupMenu = nullptr;
    QMenu* EigenschaftenPopup = nullptr;
    QMenu* HidePickPopupMenu = nullptr;
    QMenu* FreeSpurTextMenu = nullptr;
    QMenu* EMFExportPopupMenu = nullptr;
    QMenu* BarInfoMenu = nullptr;
    QMenu* BundlePopupMenu = nullptr;

    // The macro picker's button was clicked (the point in screen pixels).
    std::function<void(int, int)> OnGraficLibrary;
    // The left tool window's keyboard button was clicked.
    std::function<void()> OnShowKeyboard;
    // What the palette, menus and hot keys do is filled in by SetSong's
    // hooks: called at the end of each SetSong with a song.
    std::function<void(TScoreEditorForm&)> OnSongAttached;

    // ---- life cycle
    void FormShow();
    void Translate();
    void SetViewMode(std::uint8_t kind);
    void SwitchViewKind(std::uint8_t kind);
    void SetSong(TTapeSong* song, bool songStaves);
    void ReleaseViewData();
    void StoreToolState(bool keep, bool pageFlag);
    void ExecuteUndoable(std::unique_ptr<TUndoBasisObject> record) override;

    [[nodiscard]] std::uint8_t ViewKind() const { return m_viewKind; }
    [[nodiscard]] TTapeSong* Song() const { return m_song; }
    [[nodiscard]] TScoreEditor* PageView() const { return m_pageView; }
    [[nodiscard]] TLineEditor* LineView() const { return m_lineView; }
    [[nodiscard]] TScoreTrackRoll* TrackRoll() const { return m_trackRoll; }
    [[nodiscard]] TScoreEditorBase* ActiveView() const;
    [[nodiscard]] TScoreLeftToolDlg* LeftToolDlg() const { return m_leftTool; }
    [[nodiscard]] const std::vector<std::string>& HintList(int index) const { return m_hintLists.at(static_cast<std::size_t>(index)); }
    [[nodiscard]] bool SkipsNextHorzScroll() const { return m_skipHorz; }
    [[nodiscard]] bool SkipsNextVertScroll() const { return m_skipVert; }

    // The left tool window docked in LeftPanel or floating above it.
    void DockLeftTool(bool docked);
    [[nodiscard]] bool LeftToolFloats() const;
    // A report of the left tool window: (tool number, cell).
    void LeftToolMessage(int tool, int cell);

    // ---- layout and scrolling (F_ScoreEditor_layout.cpp)
    void LayoutPageView();
    void SetBoundsAndLayout(int left, int top, int height, int width);
    void LayoutPanels();
    void ArrangeToolBoxes();
    void MenuToolMoved();
    void ComputeZoomTable(int& zoomIndex) override;
    void ApplyZoomToScrollBars(int index);
    void UpdatePageScrollBars(bool restore) override;
    void SetupLineScrollBars(int rowCount, int horzMax, int row);
    void ScrollLineBy(int dx, int dy);
    void SetLineHorzPosition(int position);
    void HorzScrollbarScroll(int code, int position);
    void VertScrollbarScroll(int code, int position);
    // Tabs "1" to the page count; the tab asked for becomes active again
    // (the last when it no longer exists; none asked for: the first).
    void FillPageTabs(int pageCount, int tab) override;
    void PageControlChange();
    void ShowPage(int page);
    void SetActivePageTab(int page);
    void SelectArrangement(int layoutIndex);
    // The accordion tablature heads read again from the settings; the page
    // view lays its pages out again when one changed (true then).
    bool ReloadTablatureHeads();

    // ---- forwarded to the active view (F_ScoreEditor_forward.cpp)
    void ZoomIn();
    void ZoomOut();
    void ZoomInStep();
    void ZoomOutStep();
    void SaveViewPosition();
    void DoMouseWheel(int delta, int x, int y, int shift);
    [[nodiscard]] std::int32_t GetVertPosition() const;
    [[nodiscard]] int GetPageCount() const;
    [[nodiscard]] int GetActivePage() const;
    [[nodiscard]] std::int32_t GetCurrentStaff() const;
    [[nodiscard]] bool IsPortrait() const;
    [[nodiscard]] std::int32_t GetPrintedBarOfPlayPosition() const;
    [[nodiscard]] std::int32_t GetPartStartAtTick(std::int32_t tick) const;
    void GetSelectedBarRange(std::int32_t& firstBar, std::int32_t& lastBar, int& kind, int& staff) const;
    [[nodiscard]] int GetStaffTrack(int staff) const;
    void ClearMarks();
    void RefreshViews();
    void RebuildViews() override;
    void RepaintViews();
    void RefreshAfterUndo();
    void ShowUndoPosition(std::int32_t firstBar, std::int32_t lastBar);
    void RefreshWithFlags(std::uint32_t flags);
    void RedrawViews();
    // The line view laid out again and the staff column repainted (after a
    // spacing drag of the staff column).
    void RebuildLineView();
    // The score options of the layout the active view shows, opened on the
    // options page (0-5); startPage other than -1 is the staff the key and
    // staff pages select. After OK the layout takes the options, a changed
    // key goes up as its own undo record, and the changed tracks with the
    // voices of newly split staffs as one record (F_ScoreEditor_options.cpp).
    void ShowScoreOptions(int optionsPage, int startPage, bool reduced = false);
    [[nodiscard]] bool IsTextEditing() const;
    void CommitTextEdit();
    void SelectNoteValue(int cell);
    void Nop() {}

    // ---- commands of the palette, the left tool window, hot keys, digits
    // and MIDI remote commands (F_ScoreEditor_commands.cpp)
    // Hot-key slots the window acts on.
    static constexpr int CmdRepeat = 6, CmdToggleInsert = 7, CmdSelectMode = 8, CmdClearMarks = 9, CmdDelete = 10,
                         CmdNone = 11, CmdSlur = 12, CmdMargin = 13, CmdBellows = 24, CmdAltButton = 25,
                         CmdUp = 28, CmdDown = 29, CmdRight = 30, CmdLeft = 31, CmdVoice1 = 36, CmdVoice4 = 39,
                         CmdTabUp = 40, CmdTabDown = 41, CmdPageUp = 44, CmdPageDown = 45, NoCommand = 48;
    // Remembered tool families of the repeat command.
    static constexpr std::uint8_t RepeatAttribute = 1, RepeatArticulation = 2, RepeatOrnament = 3,
                                  RepeatHead = 4, RepeatVoice = 5, RepeatBellows = 6, RepeatAltButton = 7,
                                  RepeatEnharm = 8, RepeatTool4 = 9, RepeatTool3 = 10;
    // Leaves the margin mode of the active view (and of the staff column).
    void ChangeMode();
    // The note-mode button shows insert (cell 1); the left tool window's
    // mode strip shows none.
    void EnsureInsertButton();
    void NotenModeToolBttnBttnChecked(int cell);
    void Bttns_NotenBttnChecked(int cell);
    void Bttns_NotenkopfBttnChecked(int cell);
    void StimmenToolBttnBttnChecked(int cell);
    void MultiToolBttn1BttnChecked(int cell);
    void Bttns_TextBttnChecked(int cell);
    void Bttn_GrafikBttnChecked(int cell);
    void ToolWahlBttnChecked(int family);
    void MultiToolBttnChecked(int cell);
    // which: 0 AkkordeonTool, 1 AkkordeonToolSecond, 2 AkkordeonTool3,
    // 3 AkkordeonTool4.
    void AkkordeonToolChecked(int which, int cell);
    // The voice cell on the marked notes; whether the click repeated the
    // last one (none marked: false).
    bool ApplyVoiceTool(int cell);
    void ExecuteToolCommand(int code, int shift);
    // The code unchanged, or NoCommand when the digit picked a tool cell
    // (used then set).
    [[nodiscard]] int HandleDigitKey(std::uint16_t key, int code, bool* used = nullptr);
    void ViewKeyDown(int& key, Qt::KeyboardModifiers shift);
    void ViewKeyUp(int& key, Qt::KeyboardModifiers shift);
    void HandleMidiCommand(std::uint32_t message, bool flag);
    // The play position moved by delta (back with Shift held), never below
    // 0; a cell other than -1 becomes the note value.
    void StepPlayPosition(std::int32_t delta, int cell);
    void SelectDefaultNoteValue();
    [[nodiscard]] std::uint8_t LastToolFamily() const { return m_lastToolFamily; }
    [[nodiscard]] int LastToolCell() const { return m_lastToolCell; }
    [[nodiscard]] bool StepFlag() const { return m_stepFlag; }
    // The play position the window steps (the engine's); tests and hosts
    // without an engine may replace both.
    std::function<std::int32_t()> ReadPlayPosition;
    // The line view's ruler moved the play position (with the song's own
    // staves or not); the position its play cursor shows on a song's
    // layout. Set by the pane.
    std::function<void(std::int32_t tick, bool ownStaves)> OnLinePlayPosition;
    std::function<std::int32_t()> ReadStartPosition;
    std::function<void(std::int32_t)> MovePlayPosition;
    // Whether Shift is held (the keyboard state); replaceable for hosts.
    std::function<bool()> ShiftHeld;
    // The remote-command table of MIDI input (none: remote commands are
    // ignored).
    std::function<const TMidiCmdInterpreter*()> RemoteCommandTable;

    // ---- context menus and their dialogs (F_ScoreEditor_menus.cpp)
    void PopupViewMenu(int x, int y);
    void PopupObjectMenu(int x, int y);
    void PopupHiddenBarsMenu(int x, int y, int count, int kind);
    void ApplySnap();
    // The bar menu's commands that the pane runs: 0 copy, 1 cut, 2 paste,
    // 3 delete, 4 insert empty bars, 10 accompaniment generator, 11
    // harmoniser, 12 valve or slide generator, 13 accordion labelling, 14
    // accordion accompaniment.
    std::function<void(int)> OnPaneCommand;
    // The pane's step input switched on or off; the pane made the active
    // pane (view kind 3).
    std::function<void(bool)> OnStepInput;
    std::function<void()> OnActivatePane;
    // The layout commands of the host follow the layout the page view
    // shows (its staff count and layout index).
    void UpdateLayoutCommands(int staffCount, int layoutIndex);
    std::function<void(int staffCount, int layoutIndex)> OnLayoutCommands;
    void TransponierenPopupClick();
    // The bar options dialog for the one selected bar of one staff; its
    // choices as one undo record.
    void TaktEigenschaftenClick();
    // A chord name, lyric or karaoke entry in the event dialog; its change
    // handed up as one record. True when the dialog ended with OK.
    bool EditTextEvent(TTapeSong& song, const TMarkedStringObj& entry);
    // The song's bar clipboards (one staff, system) hold bars: asked by the
    // bar menu's paste item.
    std::function<bool(bool system)> ClipboardHoldsBars;
    // ---- the lyric text tool (F_ScoreEditor_texttool.cpp)
    // Opens (creates) the tool at a screen point; nothing without a view.
    void ShowTextTool(int x, int y);
    // Closes it when it is ready: its text and place are kept.
    void CloseTextTool();
    void TextToolCommand(int code);
    // The tool's font stored into the layout font of the text kind (1
    // chords, 2 karaoke, 3-7 the lyric lines: the first line's font) when
    // it differs; the page view lays out again. Only with the tool open and
    // the page view present.
    void ApplyTextToolFont(int textKind);
    void UpdateVerseMenu();
    void UpdateTextToolTrack();
    void TakeTextBtnClick();
    // Steps back one syllable and undoes its record, only while that
    // record is the song's last; otherwise nothing.
    void UndoLyricsBtnClick();
    void LoadTxtBtnClick();
    void SaveTxtBtnClick();
    void SelectCurrentSyllable();
    // A syllable was placed: its record is the song's last; the tool's
    // Undo follows the syllable index.
    void EnableLyricUndo();
    [[nodiscard]] TScoreTextToolDlg* TextTool() const { return m_textTool; }
    // The file dialog of the tool's load (open) and save; false when
    // cancelled. Replaceable for hosts.
    std::function<bool(bool open, std::string& fileName)> AskTextFile;
    // A file that cannot be read or written, by name.
    std::function<void(bool reading, const std::string& fileName)> ReportFileError;
    // The song's undo through the song window.
    std::function<void()> OnSongUndo;

    // ---- the free text presets (F_ScoreEditor_presets.cpp)
    // The program's free text presets (kept above this window) and the
    // flag that has their file written at shutdown; set by the program.
    // Without it the preset menu offers new text only, and keeps nothing.
    struct TFreeTextPresets {
        TZorList<TFreeTextObject>* List = nullptr;
        bool* Changed = nullptr;
    };
    [[nodiscard]] static std::function<TFreeTextPresets()>& FreeTextPresetsHook();
    // The preset menu anew: one item per preset, a separator, new text,
    // the edit and the delete submenus; the first preset's name on the
    // panel beside the menu's button. Built by Translate and each time the
    // menu opens, so that a change (here or in another window) shows.
    void BuildFreeTextMenu();
    // The menu below its button.
    void SpurTextOpenBttnClick();
    // The view inserts the preset next; the panel shows its name.
    void ChooseFreeTextPreset(int index);
    // A new preset edited in the free text dialog, appended on OK.
    void NewFreeTextPreset();
    // The preset's text and name edited in the free text dialog.
    void EditFreeTextPreset(int index);
    // The preset removed after the question.
    void DeleteFreeTextPreset(int index);

    // The window's messages (caption text, message text); the program's
    // message dialog unless replaced.
    std::function<void(int, int)> ShowMessage;
    // The page export of the export menu: to a file or to the clipboard.
    std::function<void(bool toFile)> OnExportPage;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // ---- TScoreEditorWindow
    [[nodiscard]] int HorzPosition() const override;
    [[nodiscard]] int VertPosition() const override;
    [[nodiscard]] int HorzMax() const override;
    [[nodiscard]] int VertMax() const override;
    void SetHorzPosition(int position) override;
    void SetVertPosition(int position) override;
    // ---- TScoreEditorOwner
    void RefreshPartDisplay() override;
    void BarSelectionChanged(bool barsSelected) override;
    // ---- TLineEditorWindow (F_ScoreEditor_line.cpp)
    void LineScrollRanges(int horzMax, int horzPos, int vertMax, int vertPos) override;
    void LineZoomChanged(int zoomIndex) override;
    void LineHeaderMenu(int x, int y) override;
    void LineObjectMenu(int x, int y) override;
    void LineViewClicked(std::int32_t track) override;
    void LinePlayPosition(std::int32_t tick) override;
    void LineHiddenBarsMenu(int x, int y, std::int32_t count, int kind) override;
    [[nodiscard]] std::int32_t LineStartPosition() const override;
    // ---- TScoreTrackRollOwner (F_ScoreEditor_line.cpp)
    void StaffColumnSelected(int track, int staffIndex) override;
    void StaffColumnChanged(std::unique_ptr<TUndoBasisObject> record) override;

    // The page view's scroll bars and tabs placed in the page panel; the
    // view's bounds there.
    QRect placePageBars();
    void createPalette();
    void createMenus();
    void createLeftTool();
    void placeStoredToolBoxes();
    void createPageView();
    void freePageView(bool saveState);
    // The line view and its staff column of kinds 3 and 6.
    void createLineViews();
    void freeLineViews();
    void freeLineViewData();
    void scrollLineView(bool horizontal, int position);
    void scrollTrackRoll(int row);
    void attachSongToPageView(TTapeSong& song);
    void attachSongToLineView(TTapeSong& song);
    // The page view shows a layout: its name in the layout box, the host's
    // layout commands updated.
    void layoutShown(int layoutIndex);
    void applyToolFamily(int family);
    void bindPalette();
    void bindMenus();
    // The pane made the active pane in view kind 3.
    void activatePaneInTape();
    void switchStepInput(bool on);
    [[nodiscard]] bool hasMarkedNotes() const;
    [[nodiscard]] bool ownStavesShown() const;
    void repeatLastTool();
    void toggleMarginMode();
    void snapClicked(QAction* item);
    void showHiddenBars(std::int32_t count);
    // The pages after bars were hidden or shown (the page view keeps the
    // page shown while it exists).
    void relayoutAfterHiddenBars(TScoreEditorBase& view);
    void LineTextCommitted() override;
    void ViewTextCommitted() override { LineTextCommitted(); }
    void ViewContextMenu(int x, int y, const TViewMenuRequest& request) override;
    // The bar menu's items enabled by the selected bars; false when no bar
    // is selected.
    bool enableBarMenuItems();
    void ViewHiddenBarsMenu(int x, int y, int count, int kind) override;
    void ViewBarInfoMenu(int x, int y) override;
    void ViewScoreOptions(int page, int staff) override { ShowScoreOptions(page, staff); }
    void deleteBarInfo();
    // The one selected bar of a staff as the active view reports it
    // (TScoreEditorBase::GetSelectedBarProperties); false without one.
    struct TSelectedBarData {
        TBarInfoObject* Bar = nullptr;
        int Position = 0, StaffKind = 0;
        bool KeyChanged = false;
        std::uint8_t Key = 0;
        std::int32_t StaffValue = 0;
        TGraficCharCounter* Symbol = nullptr;
    };
    [[nodiscard]] bool selectedBarData(const TScoreEditorBase& view, TSelectedBarData& bar) const;
    void setupTextTool(int cell);
    // The print data of the page view's layout, else the line view's.
    [[nodiscard]] TPrintSectionData* textToolPrintData() const;
    // The tool's load (open) or save: the file dialog, then the file.
    void runTextFileDialog(bool open);
    // The memo position of a character offset of the taken-over text and
    // back (the text's two blanks stand for the memo's line break).
    [[nodiscard]] int memoPosition(std::int32_t offset) const;
    TScoreTextToolDlg* m_textTool = nullptr;
    // The records of the placed syllables, the last on top.
    std::vector<const TUndoBasisObject*> m_syllableRecords;

    TScoreEditorOwner* m_pane;
    std::uint8_t m_viewKind = KindNone;
    TTapeSong* m_song = nullptr;
    TScoreEditor* m_pageView = nullptr;
    TLineEditor* m_lineView = nullptr;
    TScoreTrackRoll* m_trackRoll = nullptr;
    // The line view as the base of the views (set with it).
    TScoreEditorBase* m_lineBase = nullptr;
    TScoreLeftToolDlg* m_leftTool = nullptr;
    bool m_stepFlag = false;
    std::uint8_t m_lastToolFamily = 0;
    int m_lastToolCell = -1;
    int m_textToolTrack = -1;
    std::array<std::vector<std::string>, HintListCount> m_hintLists;
    std::string m_fileTypeWord, m_saveTitleWord;
    int m_freeTextEditPos = -1, m_freeTextDeletePos = -1;
    QMenu* m_freeTextEditMenu = nullptr;
    QMenu* m_freeTextDeleteMenu = nullptr;
    std::uint8_t m_workModeBeforeMargin = 0;
    bool m_skipHorz = true, m_skipVert = true;
    bool m_multiToolPlaced = false;
    std::uint8_t m_textKind = 0;
    bool m_songStaves = false;
    bool m_pagesLaidOut = false;
    bool m_programmaticScroll = false;
};
