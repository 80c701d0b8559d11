#pragma once
// TScoreEditorBase: the abstract notation editing view, base of the page
// view and the line view. It combines the layout engine (TScoreBase) with
// the owner-drawn control (TScoreControl) as the fixed strip does, and adds
// what makes a drawn score editable: the work mode and its sub-modes, the
// options of the next note, the system, staff, bar and part under the
// pointer, the marked objects and the bar selection, the transient figures
// drawn at the pointer, a hidden in-place text edit and the note sounded
// while it is placed. The view never changes the song on its own: every
// edit is an undo record handed to its owner (TScoreEditorOwner).
//
// Units of length: the systems, bars and staffs of a laid-out page stand in
// page units (layout units times FLineScale); a page unit is ViewZoom()
// pixels and a layout unit Scale (the drawing scale, FLineScale times the
// zoom) pixels.
//
// Transient figures (bar frame, selected-bar fills, rubber band, insert
// ghost) are inverted (pmNotXor) on the control's backing image, and only
// the touched rectangle is repainted: drawing a figure a second time gives
// back the pixels exactly. Each figure's position is remembered, so it is
// erased before anything else is drawn.
//
// Sources:
//   K_ScoreEditorBase.cpp          creation, work modes, mark scopes, the
//                                  note options and the note-type table
//   K_ScoreEditorBase_locate.cpp   LocateAt and the current system, staff,
//                                  bar and part
//   K_ScoreEditorBase_figures.cpp  bar frame, bar fills, rubber band,
//                                  ghost position, dim mode, cursors
//   K_ScoreEditorBase_undo.cpp     handing undo records up, relayout and
//                                  relinking the marks
//   K_ScoreEditorBase_bars.cpp     the bar selection list (no view needed:
//                                  the band editor keeps one as well)
//   K_ScoreEditorBase_marks.cpp    marking stored notes, deleting the marked
//                                  objects, attribute, slur, join and tie
//                                  commands, sounding clicked notes
//   K_ScoreEditorBase_live.cpp     the pitch under the pointer, the live
//                                  note and its previews, step-mode notes
//   K_ScoreEditorBase_freetext.cpp free texts, free track texts and macro
//                                  texts placed and committed
//   K_ScoreEditorBase_select.cpp   what a click selects (objects, bars),
//                                  the rubber band, hiding and showing
//                                  bars, the markers of hidden bars,
//                                  breaks and bar infos
//
// Failure handling: operations that need the current system, staff, bar or
// part do nothing without them; positions go through the checked helpers
// (zor::ZorError), computed before anything is drawn. The song and the
// layout a view is bound to outlive it (the marks are cleared on the song's
// objects when the view goes). User-interface thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "platform/plat_Canvas.h"
#include "render/u_ScoreBase.h"
#include "render/u_ScoreControl.h"

class QLineEdit;
class TBarInfoObject;
class TBitmap_Canvas;
class TCounter;
class TFreeTextObject;
class TMacroObject;
class TMidiCounter;
class TGraficCharCounter;
class TNotenAttribut;
class TNotenArtikulationAttribut;
class TMidiMsg;
class TPageLineObject;
class TPageLineTrackObject;
class TPageObject;
class TPart;
class TPrintTrackObject;
class TScreen_Canvas;
class TStrCounter;
class TTapeSong;
class TTrackHeader;
class TSymbolObject;
class TUndoBasisObject;
namespace plat {
class Bitmap;
}
namespace editortools {
class TGhostPen;
}

// Margin sub-modes of the margin tool.
enum TSubMarginMode : std::uint8_t {
    smm_None,
    smm_GlobalMargin,
    smm_LineMargin,
    smm_BarSpaceMargin,
    smm_ItemMargin,
};

// The live note: placed, dragged or held on a MIDI keyboard. Pitch 255 is
// no note.
class TPlayMIDIMsgInfos {
public:
    std::uint8_t Pitch = 255;
    std::int32_t Tick = 0;     // absolute (song ticks); InsertNote takes it so
    std::int32_t Track = -1;   // song track number
    std::int32_t Length = 0;
    bool InsertOnRelease = false;
    // Where the sounding copy stands in the part, for its note-on and its
    // note-off (none and -1 when none), and whether it was put there.
    TMidiCounter* OnEntry = nullptr;
    TMidiMsg* OnMsg = nullptr;
    std::int32_t OnIndex = -1;
    TMidiCounter* OffEntry = nullptr;
    TMidiMsg* OffMsg = nullptr;
    std::int32_t OffIndex = -1;
    bool InPart = false;
    // A note-on was sent for it; its note-off is still due.
    bool Sounding = false;
    std::int32_t OutPort = 0;
    std::uint8_t Channel = 0;
    std::uint8_t Voice = 0;
    bool Push = false;
    std::uint8_t AltButton = 0;   // 0 or 2
    std::int32_t PrintTrack = -1;
    std::uint8_t SourcePitch = 255;
    // Bellows and row the note had when a pitch drag began.
    bool SourcePush = false;
    std::uint8_t SourceRow = 0;
    std::uint8_t AccordionState = 0;
    TPart* Part = nullptr;
    std::uint8_t Velocity = 0;
    std::int32_t LineIndex = -1;
};

// One selected bar: its index (song bar - 1), its highlight rectangle in
// the page units of its system, its song bar number and printed bar.
class TSelBarObj {
public:
    TSelBarObj(std::int32_t barIndex, const plat::TRect& rect, const TBarInfoObject& bar);

    std::int32_t BarIndex = 0;
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    std::int32_t BarNumber = 0;
    std::int32_t PrintedBar = 0;
};

// The bar selection of a notation view, in bar order. One-staff flag: the
// selection lies on one staff (else it spans systems); the anchors are the
// staff indexes of the selection (equal on one staff, the second the first
// + 1 across the system, -1 when empty).
class TSelectedBarList : public TZorList<TSelBarObj> {
public:
    TSelectedBarList() = default;

    void Clear();
    // first, last: bar indexes of the first and last entry; kind 1 when the
    // anchors are equal, else 2; anchor: the first anchor. Empty: -1, -1,
    // 0, -1.
    void GetRange(std::int32_t& first, std::int32_t& last, int& kind, int& anchor) const;
    // Two neighbours whose bar numbers do not follow each other.
    [[nodiscard]] bool HasGaps() const;
    // Frees every entry of a greater bar index.
    void RemoveAfter(std::int32_t barIndex);
    // Left and right again from the bar of the same number on the system's
    // first staff; a bar the system lacks gets left -2 and right -1.
    void UpdateRects(const TPageLineObject& system);
    // Clear, then the one entry.
    void SetSingle(std::unique_ptr<TSelBarObj> entry);

    bool OneStaff = true;
    int FirstAnchor = -1, SecondAnchor = -1;
};

// One syllable of the text given to a view: its text (with its trailing
// separator when it has one) and its offset (0-based character position in
// that text).
class TTextItem {
public:
    TTextItem(std::string text, std::int32_t offset) : Text(std::move(text)), Offset(offset) {}
    std::string Text;
    std::int32_t Offset = 0;
};

// The syllables of the lyric text tool's text, in text order, with the
// current one (-1 none). Offsets and lengths count characters.
class TMemoList : public TZorList<TTextItem> {
public:
    // Syllables end after a hyphen or underscore, or after a blank; blanks
    // before a syllable are skipped; blanks left at the end give one last
    // empty item there.
    void Parse(const std::string& text);
    // The first syllable whose range (both ends included) holds the offset,
    // else the first one; -1 when the list is empty.
    void SelectAt(std::int32_t offset);
    // The item stepped to, none before the first or after the last (the
    // index then -1); nothing while the index is -1.
    TTextItem* Previous();
    TTextItem* Next();
    [[nodiscard]] std::string CurrentText() const;
    // The current syllable's offset and length; offset -1 without one.
    void CurrentRange(std::int32_t& offset, std::int32_t& length) const;
    int Index = -1;
};

// What a view asks of the window that owns it.
class TInstrLib;

class TScoreEditorOwner {
public:
    virtual ~TScoreEditorOwner() = default;
    // Takes an applied undo record over (pushes it, refreshes the panes).
    virtual void ExecuteUndoable(std::unique_ptr<TUndoBasisObject> record) = 0;
    // The part display changed (a part was made).
    virtual void RefreshPartDisplay() = 0;
    // Whether bars remain selected in the view.
    virtual void BarSelectionChanged(bool barsSelected) = 0;
    // Every view of the song is laid out again.
    virtual void RebuildViews() = 0;
    // The instrument library the tracks' sounds and controllers refer to.
    [[nodiscard]] virtual const TInstrLib* InstrumentLibrary() const { return nullptr; }
    // Whether the window is the score pane under the sequencer.
    [[nodiscard]] virtual bool UnderSequencer() const { return false; }
    // The song window writes the track's start value of the controller into
    // the record (the change in force altered, or one inserted).
    virtual void AddVolumeChange(TUndoBasisObject& record, int track, int value, int controller)
    {
        (void)record, (void)track, (void)value, (void)controller;
    }
    // The tracks the song's main layout no longer prints are no longer shown
    // in the main score.
    virtual void ClearHiddenTracks() {}
};

// The height of a system's shown staffs, in page units of the line scale.
[[nodiscard]] std::int32_t StackedStaffHeight(const TPageLineObject& system, double lineScale);

// Length of the next note and snap grid of the page view for a note type of
// the note value palette; false (both unchanged) for types 16 and 17.
bool noteTypeValues(int type, std::int32_t& length, std::int32_t& snapTicks);

class TScoreEditorBase : public TScoreBase, public TScoreControl {
public:
    static constexpr plat::TColor BarFrameColour = 0x008000;       // clGreen
    static constexpr plat::TColor OneStaffFillColour = 0xC0C0C0;   // clSilver
    static constexpr plat::TColor SystemFillColour = 0x9895FF;
    static constexpr plat::TColor RubberBandColour = 0xFF0000;     // clBlue
    static constexpr plat::TColor DimColour = 0x808080;
    static constexpr int StepModeText = 12208;
    static constexpr int MessageCaption = 12150;

    explicit TScoreEditorBase(QWidget* parent = nullptr);
    ~TScoreEditorBase() override;

    // Binds the view to the song it edits and the layout it shows.
    void BindEditSong(TTapeSong& song, TScoreData& layout, std::uint8_t viewKind, std::int32_t scoreNumber);
    void SetOwner(TScoreEditorOwner* owner) { m_owner = owner; }
    [[nodiscard]] TScoreEditorOwner* Owner() const { return m_owner; }
    [[nodiscard]] TTapeSong* EditSong() const { return m_editSong; }

    // ---- read-only properties
    [[nodiscard]] std::uint8_t ScreenWorkMode() const { return FScreenWorkMode; }
    [[nodiscard]] std::uint8_t ScreenMarginMode() const { return FScreenMarginMode; }
    [[nodiscard]] std::uint8_t ScreenSubInsertMode() const { return FScreenSubInsertMode; }
    [[nodiscard]] std::uint8_t ScreenSubSelectMode() const { return FScreenSubSelectMode; }
    [[nodiscard]] char32_t ScreenGraficSymbol() const { return FScreenGraficSymbol; }
    // Pixels per page unit; Scale is kept at FLineScale times it.
    [[nodiscard]] double ViewZoom() const { return m_viewZoom; }
    void SetViewZoom(double zoom);
    [[nodiscard]] int DimMode() const { return m_dimMode; }

    // ---- slots the page view and the line view supply
    [[nodiscard]] virtual std::int32_t GetCurrentStaff() const = 0;
    // The symbol placed in FHit as one record of the layout's symbols
    // handed up (the bars it touches laid out again); the song is marked
    // changed. Nothing without a placed symbol.
    virtual void CommitInPlaceText();
    virtual void InsertNote(TPlayMIDIMsgInfos& note, std::int32_t length, TPart* part, TTrackHeader* track) = 0;
    virtual void ContinueBarMarks(TGraficCollection& list, std::int32_t tick) = 0;
    virtual void RebuildAndPaint() = 0;
    // Re-breaks from the system holding the printed bars onward; whether
    // the caller must relink the marks and repaint.
    virtual bool RelayoutFrom(std::int32_t firstBar, std::int32_t lastBar) = 0;
    virtual void RedrawCurrentLine() = 0;
    virtual void NotifyBarSelection(bool clear) = 0;
    virtual void DeleteOrMovePageObjects() = 0;
    // The marked page objects moved on their page by (dy, dx) page units,
    // one record; false when no page object is marked (views without
    // pages have none).
    virtual bool MoveMarkedPageObjects(std::int32_t /*dy*/, std::int32_t /*dx*/) { return false; }
    virtual void DeleteMarked() = 0;
    virtual void SetMarginMode(std::uint8_t /*mode*/, bool /*repaint*/) {}
    // Not overridden.
    void SetInsertNoteValue(int type, bool keepMode);

    // ---- modes (K_ScoreEditorBase.cpp)
    void SetWorkMode(std::uint8_t mode);
    void ClearMarks(bool repaint);
    void SetMarkScope(std::uint8_t scope);
    // Push for button 1; both switch to note insertion unless notes (for
    // the bellows also karaoke texts) are marked.
    void SetBellowsPush(int button);
    void SetAccordionAlt(int button);
    [[nodiscard]] bool GetBellowsPush() const { return FBellowsPush; }
    [[nodiscard]] bool GetAccordionAlt() const { return FAccordionAlt; }
    [[nodiscard]] std::uint8_t GetVoice() const { return FVoice; }

    // ---- the current system, staff, bar and part (K_ScoreEditorBase_locate.cpp)
    // x, y in page units of the current page (or line). With createPart a
    // part is made for a bar of a staff whose track has none there, as one
    // undo record handed up. False when nothing is under the point (the
    // current system, staff and bar are cleared) or the bar lies beyond
    // the staff's laid-out bars.
    bool LocateAt(std::int32_t x, std::int32_t y, int hitKind, bool createPart, int filter, TPageLineObject* line);
    // The system, staff and bar under the point, from the current ones.
    void FindStaffAt(std::int32_t x, std::int32_t y, bool createPart, int filter, int& code,
                     TPageLineTrackObject*& staff, TBarInfoObject*& bar, TPageLineObject*& line);
    [[nodiscard]] std::int32_t GetCurrentTrackNumber() const;
    // The page the page view searches (none in the line view).
    [[nodiscard]] virtual TPageObject* CurrentPage() const { return nullptr; }

    // ---- figures (K_ScoreEditorBase_figures.cpp); origins in pixels
    void ShowBarFrame(int originX, int originY);
    // True when no frame remains; false when keep is set and the frame
    // stands on the current bar and staff.
    bool HideBarFrame(bool keepIfSameBar);
    [[nodiscard]] bool BarFrameShown() const { return FBarFrame.Left != -1; }
    void DrawSelectedBars(bool fill);
    // The rectangle (page units) filled at the zoom from the origin.
    void FillBarRect(int originX, int originY, plat::TColor colour, const plat::TRect& rect);
    static void DrawXorFrame(plat::Canvas& canvas, const plat::TRect& rect, plat::TColor colour);
    void DrawRubberBand(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // The screen origin of the page that shows a selected bar (the line
    // view: 0 and -FScrollPixY).
    virtual void SelectedBarOrigin(const TSelBarObj& bar, int& originX, int& originY) const;
    // 2 draws the notation grey, any other value black.
    void SetDimMode(int mode, bool repaint);
    void SetCursorPosition(int x, int y, bool show);
    void RedrawInsertCursorAtMouse();
    // Negative: the standard shapes; others the program's cursors.
    void SetViewCursor(int index);
    // The insert ghost at (x, y) in pixels, drawn inverted: each call draws
    // or erases it (K_ScoreEditorBase_tools.cpp).
    virtual void DrawInsertCursor(int x, int y);

    // ---- insert tools (K_ScoreEditorBase_tools.cpp): the palettes' selectors
    void SelectArrangeSymbol(int button);
    void SelectDynamics(int button);
    void SelectNoteSymbol(int button);
    // Keeps the ghost on screen, showing the new symbol at once.
    void SelectTextSymbol(int button);
    void SelectLineSymbol(int button);
    void SelectSpacingSymbol(int button);
    void SelectAccordionMark(int button);
    void SelectNoteHead(int button);
    void SelectOrnament(int button);
    void SelectArticulation(int value);
    void SelectVoice(int button);
    void SelectTextTool(int kind, int option);
    void SelectFreeTextPreset(TFreeTextObject* preset);
    // A group or macro the library lacks keeps the tool (a macro ghost is
    // erased).
    void SelectMacro(int group, int macro);
    void EnterPageObjectMode();
    [[nodiscard]] bool HasSingleAccordionStaff() const;
    // The head glyph of the note ghost (types 1 and 2 draw the whole-note
    // glyph instead) and its vertical offset.
    [[nodiscard]] static char32_t GhostHead(int headKind, int noteType, int& dy);

    // ---- keyboard moves and accordion changes of the marks
    // (K_ScoreEditorBase_markmoves.cpp); one record each, handed up.
    // The accordion change of the kind (3 row by two, 4 bellows direction,
    // 5 row holding the key, 6 next row holding the key) with the value on
    // the first group of marked notes; when every mark is a karaoke
    // syllable, their flag set (value 1) or cleared instead.
    void ChangeMarkedNotes(int value, int kind);
    // Direction +1 up, -1 down; bit 0 of shift is Shift. Marked notes move
    // by a semitone (a button step on an accordion tablature staff), else
    // marked staff symbols and texts by the small step (the large one,
    // rounded, with Shift), else marked page objects by the small
    // page-object step (the large one with Shift), else marked chord names
    // with Shift shift their offset.
    void MoveMarksVertically(int direction, int shift);
    // Direction +1 right, -1 left. Marked notes move by half the current
    // note value, else staff symbols, texts and lyrics by a 16th note (with
    // Shift staff symbols and texts by the large step in units; a single
    // lyric stops on a note column closer than the text grid step), else
    // page objects by the large page-object step, else chord names (then
    // karaoke syllables) to the next step of the text grid (with Shift
    // their offset by the large step).
    void MoveMarksHorizontally(int direction, int shift);

    // ---- undo hand-up (K_ScoreEditorBase_undo.cpp)
    void HandUpUndo(std::unique_ptr<TUndoBasisObject> record, bool handUp);
    void RelayoutForUndo(const TUndoBasisObject& record);
    // Lays out again the printed bars among song bars firstBar to lastBar
    // (an undo or redo in the song window changed them) and repaints.
    void RelayoutSongBars(std::int32_t firstBar, std::int32_t lastBar);
    void RelayoutBarOfTick(std::int32_t tick);
    void RelinkMarks(int mode, double scale);
    void DropAllMarks();
    void RefreshMarkedSymbols();
    void ResetSymbolFrames(double scale);
    [[nodiscard]] bool HasMarkedType(std::uint8_t type) const;

    // ---- marked objects and their commands (K_ScoreEditorBase_marks.cpp)
    // What lies under the point on one staff of the system (texts and part
    // symbols, score-wide symbols, chord names and karaoke texts, notes, in
    // this order); fills FHit and ScreenSubSelectMode; a note found sounds
    // with the notes at its tick. 0 for nothing.
    int HitTestStaff(const TPrintTrackObject& printTrack, TPageLineObject& line, std::int32_t x, std::int32_t y,
                     TBarInfoObject& bar, TPageLineTrackObject& staff, TPart* part);
    // Marks the object of the hit by ScreenSubSelectMode.
    void MarkHit(TSymbolMsgInfos& hit, std::int32_t value, double scale, bool clearFirst);
    // Marks the laid-out note of the stored note of the key whose note-on
    // lies at the absolute tick in the part (track 1-64, part index); false
    // when the part, the note or its laid-out note is missing.
    bool MarkStoredNote(std::int32_t track, std::int32_t partIndex, std::int32_t tick, int key, bool clearFirst);
    // The next note-on of the track after the tick (else the previous one)
    // marked alone; staff -1 searches every staff of the system.
    bool MarkNextNote(std::int32_t tick, std::int32_t track, std::int32_t staff);
    // Voice of the first marked note (0 without one).
    [[nodiscard]] int GetMarkedNoteVoice() const;
    // One record (13304) deleting the marked notes (with the ties and slurs
    // their partners hold towards them) and the marked staff and score-wide
    // symbols; nullptr when nothing was deleted. A note that cannot be
    // deleted keeps its mark.
    [[nodiscard]] std::unique_ptr<TUndoBasisObject> DeleteMarkedObjects(std::int32_t staffValue, bool& layoutChanged);
    // The attribute command on every marked note, one record handed up.
    void ApplyToMarkedNotes(int command, int value);
    // Moves the marked notes of the first grand staff track to its other
    // staff (command 17), one record.
    void ToggleVoiceGroupOfMarked();
    // The text attribute command on the marked chord names (karaoke texts),
    // one record.
    void ApplyToMarkedChords(int command, std::int32_t a, std::int32_t b);
    void ApplyToMarkedKaraoke(int command, std::int32_t a, std::int32_t b);
    // kind 0 tie, 1 slur; repeated notes of one key close together are
    // joined into one note instead. Reports through the message dialog.
    void AddSlurToMarked(int kind);
    // 11 toggles the tie's change value, 12 deletes the bow pair, 13
    // toggles the bow's second change value (a single note: value 1).
    void TieMarkedNote(int command);
    // A preview note of 150 ms on the track's instrument.
    void SoundNote(int key, int velocity, std::int32_t track);
    // The notes sounding just after the absolute tick in the part, the
    // clicked key louder (110) than the others (75).
    void SoundChordAt(std::int32_t tick, std::int32_t track, int key, TPart* part);
    // The current bar becomes the only selected bar (on the current staff);
    // false in every case.
    bool SelectCurrentBar();
    // The bar-info symbol (code 138) at the current bar's start (nullptr when
    // none); false without a current part, bar, system and staff.
    bool GetCurrentBarInfo(TGraficCharCounter*& symbol) const;
    // The one selected bar of a staff selection: its laid-out bar, its
    // place in its system (0 first, 1 last, 2 between), the bar-info symbol
    // at its start (nullptr when none), whether a key change (not the
    // opening key) stands at its start, the key in force there transposed
    // by the staff's transposition, the staff kind and the split key of the
    // staff's print track. False (outputs cleared) for any other selection
    // or when no system shows the bar.
    bool GetSelectedBarProperties(TBarInfoObject*& bar, int& position, bool& keyChanged, std::uint8_t& key,
                                  int& staffKind, std::int32_t& staffValue, TGraficCharCounter*& barInfo) const;
    // What the mark list's anchor values hold while marked objects are
    // dragged: the tick, the system's index on its page, the print track,
    // the page origin and the anchor's position (column x and y).
    enum AnchorValue : int { AnchorTick, AnchorLine, AnchorTrack, AnchorOriginX, AnchorOriginY, AnchorX, AnchorY };
    // x, y in page units: the point less the grab offset (FGrabDX) snapped
    // to a column of the current bar; on success the anchor takes its tick,
    // column, system and print track. Nothing without a current part, bar,
    // system and staff or without an anchor entry.
    void SetDragAnchor(std::int32_t x, std::int32_t y, double scale);
    // The line (inverted, a second call erases it) from the anchor's column
    // on its staff (the mark list's anchor with fromMarks and marks, else
    // the hit record's tick, system and print track) to the object's
    // position moved by dx, dy (page units), in pixels at the zoom from the
    // origin. Nothing when the system or the staff is not found.
    void DrawAnchorLine(int originX, int originY, bool fromMarks, std::int32_t dx, std::int32_t dy, double scale);
    // On release after the single marked symbol was dragged by a hot spot
    // (dx: the horizontal travel in page units from the press point FDownX):
    // symbols over a length (155, 161, 162, 186-194) take the tick under
    // the pointer as their end (155: its length grows by FDragDX), 180-185
    // their length grows by FDragDY, 195-209 take the pointer's tick as
    // their end when a middle hot spot was dragged (FSubMoveMode 5 or 7).
    // One record (13305), handed up when something changed.
    void FinishSymbolDrag(std::int32_t dx);
    // ---- moving and copying the marked objects (K_ScoreEditorBase_move.cpp)
    // Drag codes of swm_MoveMode beyond the hot spots.
    static constexpr std::uint8_t PageObjectsMove = 17, PageObjectsCopy = 18, PitchMove = 25, PitchCopy = 26,
                                  MarksMove = 29, MarksCopy = 30;
    // Ctrl (held) turns the move codes 17, 25, 29 into the copy codes 18,
    // 26, 30 and back (released); other codes and modes stay. Outside a
    // drag a released Shift or Ctrl nudges the note being placed.
    void KeyDown(int& key, Qt::KeyboardModifiers m) override;
    void KeyUp(int& key, Qt::KeyboardModifiers m) override;
    // The cursor of the work mode and drag code (move or copy).
    void UpdateCursor();
    // Every pointer move of a code 29/30 drag past its threshold (travel in
    // page units): the first call keeps only the marks that travel with the
    // grabbed kind; a grabbed note turns the drag into a pitch drag.
    void DragMarkedObjects(std::int32_t dx, std::int32_t dy);
    // Where a point (page units of the current page, the current system,
    // staff, bar and part located there) lands: the snapped column's tick
    // and x, and the point's offsets from that column and from the staff's
    // top line (layout units). False without a column or current part.
    struct TDropTarget {
        std::int32_t Tick = 0, ColumnX = 0, OffsetX = 0, OffsetY = 0;
        std::int32_t PrintTrack = -1, Track = -1, PartIndex = -1;
    };
    bool FindDropTarget(std::int32_t x, std::int32_t y, bool globalSymbol, TDropTarget& target) const;
    // On release of a code 29/30 drag at the page point: copies of the
    // marked objects at the drop place; moving deletes the originals. One
    // record handed up; false when nothing was dropped.
    bool DropMarkedObjects(std::int32_t x, std::int32_t y, bool copy);
    // The pitch drag of the marked notes (codes 25, 26): the previews
    // follow the pointer; the commit moves or copies the notes by the
    // interval as one record.
    void TrackNotePitch(std::int32_t x, std::int32_t y, bool ctrl, bool shift);
    void CommitNotePitch(bool copy);
    // The dragged control point of the single marked note's stored bow
    // follows the pointer (page units; the travel from the press); the
    // commit is one record. Codes 9-12 drag the bow that starts at the
    // note, 13-16 the shape of the bow's part continued on the next system,
    // kept at the note where the bow ends. Nothing without one marked note
    // that holds such a bow for the score part. The cancel puts the point
    // back without a record.
    void TrackSlurPoint(std::int32_t x, std::int32_t y);
    void CommitSlurPoint();
    void CancelSlurPoint();
    [[nodiscard]] bool IsSlurPointDrag() const
    {
        return FSubMoveMode >= ssm_BowHotSpot0 && FSubMoveMode <= ssm_Bow2HotSpot3;
    }
    plat::TPoint FBowPoint{0, 0};
    bool FBowTracked = false;
    // The page index of the press that began the drag (-1: the line view's
    // one system); the press point is FDownX, FDownY.
    int FPressPageIndex = -1;

    // The empty command of the window's hot-key table.
    void DoNothing() {}
    // Texts of the tie and slur messages.
    static constexpr int TooFewNotesText = 12209, SeveralPartsText = 12210, NothingToTieText = 12211;
    static constexpr int ClickedVelocity = 110, OtherVelocity = 75, PreviewMs = 150;

    // ---- selection at the pointer and bar selection (K_ScoreEditorBase_select.cpp)
    // Shift state bits of the selection calls.
    static constexpr int ShiftKey = 1, CtrlKey = 4, LeftButton = 8, DoubleClick = 64;
    // x, y: layout units from the current system's origin; requested 0 for
    // an object click, ssm_Bars or ssm_SystemBars for bars only. Tests the
    // current staff at the current bar, then its bars to the left (nearest
    // first) and right, then every staff of the current system and of the
    // systems above and below it; marks, toggles (Ctrl) or prepares a move
    // of what it finds, else selects bars. The sub-select mode found.
    TSubSelectMode SelectAtPoint(std::int32_t x, std::int32_t y, int shift, std::uint8_t requested,
                                 std::int32_t originX, std::int32_t originY, double scale);
    // Page units of the current page: a rubber band starts once the pointer
    // leaves the press point's square of half-size 3 (left button held, in
    // select mode); then follows the pointer.
    void BeginFrameSelection(int shift, std::int32_t x, std::int32_t y);
    void TrackFrameSelection(std::int32_t x, std::int32_t y);
    // The drawn ties and slurs of marked notes keep their control points
    // (page units of their page) in the marked entries.
    void SlurDrawn(const TNoteItem* item, std::int32_t startTick, std::int32_t noteTick, int key, int scale,
                   const std::array<plat::TPoint, 4>& points, bool marked, bool continued) override;
    // The pixel origin of the page being drawn (the line view: 0, 0).
    std::int32_t FDrawOriginX = 0, FDrawOriginY = 0;
    // One record (13238) hiding the selected bars; false when none are
    // selected. The sub-select mode becomes ssm_None.
    bool HideSelectedBars();
    // count bars after the last printed bar shown: added to the record, or
    // one record (13239) made and handed up. Whether a record exists.
    bool ShowAppendedBars(std::unique_ptr<TUndoBasisObject>& record, std::int32_t count);
    // Shows count (-1 all) of the hidden bars at the marker hit last
    // (FHiddenBarsBar), as one record; false when nothing was shown.
    bool ShowHiddenBars(std::int32_t count);
    // Marker hit tests at a page point (page units of that page; the line
    // view ignores the page). Hidden-bars markers: kind 1 bars hidden
    // before the first printed bar, 2 bars left out before a field, 3 the
    // end of the printed bars; bar: the number of hidden bars (kinds 1, 2).
    bool HiddenBarsMarkerAt(int page, std::int32_t x, std::int32_t& bar, int& kind, std::int32_t y);
    // A line or page break in the bar under the point: with flag the bar
    // holds one (flag cleared); without it the point is on its marker. A
    // bar without a break answers the flag, except the first of a system.
    bool BreakMarkerAt(int page, std::int32_t x, bool& flag, std::int32_t y);
    // The bar-info marker of the bar under the point (FBarInfoBar set).
    bool BarInfoMarkerAt(int page, std::int32_t x, std::int32_t y);
    // The layout's print fields that overlap the song bars first to last
    // become one field covering them (no record: the caller's edit holds it).
    void SetPrintField(std::int32_t first, std::int32_t last);
    // Chord grids on for the first staff of the track (-1: the first staff
    // showing chords) that has none.
    void ShowGuitarChords(std::int32_t track);
    [[nodiscard]] bool HasBarGaps() const { return FSelectedBars.HasGaps(); }
    void GetSelectedBarRange(std::int32_t& first, std::int32_t& last, int& kind, int& anchor) const
    {
        FSelectedBars.GetRange(first, last, kind, anchor);
    }
    // 0 no bar selection, 1 bars of one staff, else the number of staffs.
    [[nodiscard]] int GetBarSelectionKind() const;
    // The song track of a print track while bars are selected, else -1.
    [[nodiscard]] int GetStaffTrack(int staff) const;
    // Song bar numbers replaced by their printed numbers.
    void MapBarRangeToPrinted(std::int32_t& first, std::int32_t& last) const;
    // The printed bar (from 1) of the engine's play position; 1 without a
    // song or layout, and for a position before the printed bars.
    [[nodiscard]] std::int32_t GetPrintedBarOfPlayPosition() const;
    // The page the marker tests search (the line view has one system).
    virtual void SetCurrentPageIndex(int /*page*/) {}

    // ---- inserting with the mouse (K_ScoreEditorBase_insert.cpp); x, y in
    // page units of the current page (or line)
    void BeginInsert(std::int32_t x, std::int32_t y, bool shift, double scale);
    // On release: one record handed up and the new object marked, or the
    // placed object removed.
    void FinishInsert(std::int32_t x, std::int32_t y, double scale);
    // A move with the left button held after BeginInsert, the point located
    // (or not) at (x, y): the live note follows the pointer, a placed symbol
    // or text is placed again there (taken out over no staff), a symbol over
    // a length or a column is stretched by the travel since the press.
    void FollowInsertDrag(std::int32_t x, std::int32_t y, bool located, bool shift);
    // A move without a button in insert or text mode: the ghost goes from
    // its old place to the pixel (x, y).
    void MoveInsertGhost(int x, int y);
    // A press that ends otherwise than by its release (a mode change, the
    // focus lost, the view closed): the symbol or text it placed goes, so
    // nothing outlives the press.
    void DropPlacedObject();
    // A staff symbol of the current tool snapped to a column of the current
    // bar, flagged as being placed; false (nothing placed) off a staff, bar
    // or part or when the snap fails. extent in pixels (0 none).
    bool PlaceSymbolAt(std::int32_t x, std::int32_t y, double scale, std::int32_t extent);
    // A score-wide bar symbol at the bar's edge nearer to the point.
    bool PlaceBarSymbolAt(std::int32_t x, std::int32_t y, double scale);
    void RemovePlacedObject();
    // A free track text (sum_FreeTrackText: the preset's text) or macro text
    // (sum_MacroGrafic: the macro's one-line form with a copy of the macro)
    // snapped to a column of the current bar, flagged as being placed;
    // false (nothing placed) off a staff, bar or part, without a preset or
    // macro, or when the snap fails (K_ScoreEditorBase_freetext.cpp).
    bool PlaceFreeTextAt(std::int32_t x, std::int32_t y, double scale);
    // The placed free track text as one record (13247); FHit points to the
    // stored text afterwards.
    void CommitFreeTrackText();
    // The placeholder of the free text tool becomes a text of the staff's
    // print track holding the text (with its font code), one record
    // (13249); the placeholder goes.
    void CommitFreeText(const std::string& text);
    // keep: the committed text marked alone; else the placed object removed.
    void FinishOrDropText(bool keep);
    // A marked track text (the first mark) edited in the free text dialog:
    // on OK one record (13303) giving it the dialog's text.
    void EditMarkedTrackText();
    // With the button held: symbols over a length take the tick under the
    // pointer (hairpins at least an eighth, 156 and 200-209 at least a
    // thirty-second) and their vertical extent; others the distance.
    void StretchPlacedSymbol(std::int32_t x, std::int32_t y, double scale, std::int32_t distance);
    void FinishPlacedSymbol();
    // The 240 tool leaves nothing of its own: it repeats the last bar mark
    // 110 or 111 before the tick in every following bar up to the tick's
    // bar (through the view's ContinueBarMarks).
    void FinishContinueMarks();
    // What ContinueBarMarks applies: the copies inserted, one record (none
    // when no mark lies before the tick or every bar has one).
    [[nodiscard]] std::unique_ptr<TUndoBasisObject> BuildContinueBarMarks(TGraficCollection& list, std::int32_t tick);
    // Text mode (lyric lines 1-5 of FTextKind 3-7): the syllable FNextText
    // placed at the tick under the pointer (a tick at or past the bar's end
    // one grid step back), moved while the button is held, and committed as
    // one record on release.
    void BeginTextInsert(std::int32_t x, std::int32_t y, bool snapToGrid, bool snapToNote, double scale);
    void MoveTextInsert(std::int32_t x, std::int32_t y, bool snapToNote, double scale);
    void PlaceTextEntry();
    void RemoveTextEntry();
    void CommitTextEntry();
    // The release in text mode: the placed syllable committed, the view
    // repainted and the text tool's next syllable taken.
    void CommitToolSyllable();
    // The print track's display switches back as FPlacedDisplay kept them.
    void RestorePlacedTextDisplay();
    // The lyric text tool: the text and the character offset of the
    // syllable to start with; the current syllable becomes FNextText.
    void LoadToolText(const std::string& text, std::int32_t start);
    // The next syllable into FNextText; false when there is none.
    bool NextToolSyllable();
    // The previous syllable into FNextText (empty at the start), returned.
    std::string PreviousToolSyllable();
    [[nodiscard]] bool HasToolSyllables() const { return FMemoList.Index > 0; }
    void GetToolPosition(std::int32_t& offset, std::int32_t& length) const { FMemoList.CurrentRange(offset, length); }
    TMemoList FMemoList;
    // The note and articulation attributes of a note the view inserts
    // (none when every value is 0), for the score part.
    [[nodiscard]] std::unique_ptr<TNotenAttribut> BuildNoteAttribute(std::int32_t part,
                                                                     const TPlayMIDIMsgInfos& note) const;
    [[nodiscard]] std::unique_ptr<TNotenArtikulationAttribut> BuildArticulationAttribute(std::int32_t part) const;
    // The note of the live note's pitch at its absolute tick put into the
    // part (from the part's start), ending a sixty-fourth before its length
    // so that consecutive notes do not touch, with the attributes of the
    // insert tools, channel 0 and the velocity; one record handed up.
    void InsertNoteAt(TPlayMIDIMsgInfos& note, std::int32_t length, TPart* part, TTrackHeader* track,
                      std::uint8_t velocity);
    // The absolute tick snapped to the nearer note-on of the part within the
    // snap grid (the later one at equal distance); -1 without a part.
    [[nodiscard]] std::int32_t SnapToNearestNote(const TPart* part, std::int32_t tick) const;

    // ---- pitch under the pointer and live note (K_ScoreEditorBase_live.cpp)
    // Layout units of y (relative to the staff's top line) on the print
    // track at the tick; may change the live note's voice layer.
    [[nodiscard]] std::int32_t StaffValueAt(std::int32_t y, std::int32_t tick, double scale,
                                            const TPrintTrackObject& printTrack);
    // The key of a staff value on a pitched staff, with the key signature
    // of the current bar; 0..127.
    [[nodiscard]] int StaffValueToKey(std::int32_t value) const;
    // The drum key of the line through the print track's note map; 255
    // when the line has no sound.
    [[nodiscard]] int StaffValueToDrumKey(std::int32_t value, const TPrintTrackObject& printTrack) const;
    // The sounding key of an accordion tablature line through the layout
    // and the bellows; 255 when the button has none.
    [[nodiscard]] int StaffValueToAccordionKey(std::int32_t value, const TPrintTrackObject& printTrack);
    // x, y in page units on the current system and staff: the live note's
    // tick and the pitch under the pointer. False when they were found (the
    // designed sense: true means no position).
    bool PointerToNote(std::int32_t x, std::int32_t y, bool snapToNotes, double scale);
    // Pointer move in insert mode and the start of a note insertion.
    void TrackInsertNote(std::int32_t x, std::int32_t y, double scale, bool shift);
    void RemoveInsertNote();
    // The live note into the part for drawing (sounded when asked) and out
    // again (its note-off sent when asked). A key already sounding at the
    // tick is refused: the part's own notes never change.
    void PutPreviewNote(TPart& part, TPlayMIDIMsgInfos& note, bool sound, int velocity, std::int32_t length);
    void RemovePreviewNote(TPlayMIDIMsgInfos& note, bool silence);
    // Key 16 (Shift) raises the live note a semitone, 17 (Ctrl) lowers it.
    void NudgeInsertNote(int key, bool down);
    void MarkInsertedNote(std::int32_t track, TPart& part, int pitch, int velocity, std::int32_t tickInPart);
    // Step entry on a MIDI keyboard.
    void HandleStepKey(bool noteOn, std::int32_t tick, int velocity, int key);
    void GrowHeldNotes(std::int32_t position);
    void ClearHeldNotes();
    void ResetHeldNotes();
    [[nodiscard]] std::int32_t GetInsertNoteLength() const { return FInsertLength; }
    // The MIDI-thru sound follows the current track's instrument in force
    // at the tick (nothing without a library, a thru instrument or a
    // current staff).
    void SetThruFromTick(std::int32_t tick);
    // Pitch drag of the marked notes (FInsertNote is the dragged note): one
    // live note per stored marked note, with its pitch as start pitch
    // (K_ScoreEditorBase_marks.cpp).
    void BuildDragList();
    // Every live note of the list moved by the dragged note's interval from
    // its own start pitch (0..127; one landing on the dragged note's pitch
    // takes its voice) and put into its part again as a preview, its own
    // length plus a sixty-fourth. On an accordion tablature with a layout
    // the interval is counted in the layout's staff steps, and the notes of
    // that staff move by as many steps (bellows and row following).
    void MoveDragList();
    // The laid-out notes of the marked notes and their tied pieces hidden,
    // so that only the dragged previews show; the flags go when the pages
    // are laid out again.
    void HideMarkedNotes();
    // Takes the dragged previews out without sound.
    void RemoveDragPreviews();
    // Takes every preview out (live, dragged, held): before a record is
    // pushed, on a mode change, on focus loss and when the view goes.
    void RemoveAllPreviews();
    // The pitch under the pointer (-1 none).
    std::int32_t FPointerPitch = -1;
    std::uint8_t FCurVoiceLayer = 0;
    std::int32_t FLastNudge = -1;

    // The in-place edit and whether it is shown.
    [[nodiscard]] QLineEdit* InPlaceEdit() const { return FInPlaceEdit; }
    void HideInPlaceEdit();

    // ---- in-place text editing (K_ScoreEditorBase_text.cpp)
    // Lays the edit over a marked chord name, lyric or karaoke text, in the
    // text's font and size at the view's scale, and focuses it with its
    // whole text selected. page -1: x, y are the edit's place in pixels;
    // otherwise the entry's frame on that page places it. A chord shows its
    // name only (the grip code after "@" is not edited). Nothing without a
    // layout or for another kind of entry.
    void OpenInPlaceEdit(int page, const TMarkedStringObj& entry, int x, int y);
    // The edit stays over its text after a scroll or a zoom step.
    void KeepInPlaceEditPosition();
    // Hides the edit (the view takes the focus back when asked) and forgets
    // the edited entry.
    void CloseInPlaceEdit(bool focusView);
    [[nodiscard]] bool IsTextEditing() const;
    // The typed text as one record handed up (a chord keeps the grip code
    // it had when none was typed); an empty text deletes the marked
    // objects. The edit closes either way.
    void CommitTextEdit();
    // The one marked chord name, lyric or karaoke text; nullptr unless it is
    // the only mark.
    [[nodiscard]] const TMarkedStringObj* SingleMarkedTextEntry() const;
    // The stored absolute tick of a marked text entry; false when the
    // entry's event is no longer stored.
    [[nodiscard]] bool TextEntryTick(const TMarkedStringObj& entry, std::int32_t& tick) const;
    // The entry given the text at the tick: the marks dropped and one record
    // handed up, none when neither changed. False when the entry's event is
    // no longer stored.
    bool ChangeTextEntry(const TMarkedStringObj& entry, const std::string& text, std::int32_t newTick);
    // The change of a chord name (kind 4), lyric (5) or karaoke text (6):
    // a copy of the old event with the new text at the new tick (ticks
    // absolute); nullptr when neither changed, when the event is not
    // stored, or for a lyric moved outside its part.
    [[nodiscard]] std::unique_ptr<TUndoBasisObject> BuildTextEventChange(std::uint8_t kind, std::int32_t oldTick,
                                                                         const std::string& text,
                                                                         std::int32_t newTick, int partIndex,
                                                                         std::int32_t track,
                                                                         const TStrCounter& oldEvent);
    // The view draws no text caret of its own: nothing to destroy.
    void HideTextCaret() {}
    [[nodiscard]] const TMarkedStringObj* EditedEntry() const { return FEditEntry.get(); }
    // The edit's place in pixels for a point in page units of the page
    // (the line view: its own plane scrolled).
    virtual void InPlaceEditOrigin(int page, std::int32_t x, std::int32_t y, int& left, int& top) const;
    std::unique_ptr<TMarkedStringObj> FEditEntry;   // a copy of the edited entry
    int FEditPage = -1;
    std::int32_t FEditTopShift = 0;   // the edit's top above the entry's frame
    bool FAccordionShift = false;
    std::uint16_t FLastEditKey = 0;
    bool FReplacePending = false;
    char16_t FReplaceChar = 0;
    QObject* FEditHook = nullptr;   // the edit's event handler, a child of the edit

    // ---- state (other classes set these fields directly)
    std::uint8_t FScreenWorkMode = swm_SelectMode;
    std::uint8_t FNoteToolKind = 0;
    std::uint8_t FScreenSubInsertMode = sum_None;
    std::uint8_t FScreenSubSelectMode = ssm_None;
    std::uint8_t FSubMoveMode = 0;
    bool FClickOnly = false;
    std::uint8_t FMarkScope = 0;
    TFontSetting FTextFont;
    std::uint8_t FScreenMarginMode = smm_None;
    std::int32_t FTextToolOption = 0;
    TFreeTextObject* FFreeTextPreset = nullptr;   // not owned
    std::unique_ptr<TFreeTextObject> FSpareFreeText;
    TMacroObject* FMacro = nullptr;               // the library's
    std::string FToolText;
    std::string FNextText;
    char32_t FScreenGraficSymbol = 144;
    char32_t FAccordionMark = 113;
    double FLineScale = 2.0;
    std::string FHintText;
    std::int32_t FScrollY = 0, FScrollX = 0;
    std::int32_t FScrollPixX = 0, FScrollPixY = 0;
    std::int32_t FPageOriginX = 0, FPageOriginY = 0;
    std::int32_t FDragStartX = 0, FDragStartY = 0;
    std::int32_t FDragDX = 0, FDragDY = 0;
    std::int32_t FDownX = 0, FDownY = 0;
    std::int32_t FRubberX = 0, FRubberY = 0;
    std::int32_t FRubberPage = 0;
    std::int32_t FGrabDX = 0, FGrabDY = 0;
    plat::TRect FMarkRect{-1, 0, 0, 0};
    std::int32_t FCursorX = -1, FCursorY = -1;
    plat::TRect FBarFrame{-1, 0, 0, 0};
    plat::TRect FPlayCursor{-1, 200, 200, 0};
    TSelectedBarList FSelectedBars;
    TMarkedList FMarkedList;
    TMarkedList FDropMarks;
    std::int32_t FDragPitch = -1;
    std::int32_t FSnapTicks = 0;
    std::uint8_t FNoteHeadKind = 0;
    std::uint8_t FVoice = 0;
    std::uint8_t FArticulation = 0;
    std::uint8_t FOrnament = 0;
    std::int32_t FInsertLength = 0;
    bool FBellowsPush = true;
    bool FAccordionAlt = false;
    std::int32_t FInsertNoteType = 8;
    TPart* FCurPart = nullptr;
    TPageLineObject* FCurLine = nullptr;
    TPageLineTrackObject* FCurStaff = nullptr;
    TBarInfoObject* FCurBar = nullptr;
    TBarNoteObject* FCurBarNotes = nullptr;
    TPlayMIDIMsgInfos FInsertNote;
    std::uint8_t FPreviewFlags = 0, FPreviewState = 0;
    std::int32_t FAttrDX = 0, FAttrDY = 0;
    std::vector<std::unique_ptr<TPlayMIDIMsgInfos>> FDragNotes;
    TSymbolMsgInfos FHit;
    // The display switches of the staff a chord name, karaoke text or lyric
    // is being placed on, as they were before the placing switched them on
    // (PrintTrack -1: none switched): a removed text gives them back, a
    // committed one records them.
    struct TPlacedTextDisplay {
        int PrintTrack = -1;
        bool Chords = false, Lyrics = false, HarmFont = false;
    };
    TPlacedTextDisplay FPlacedDisplay;
    std::vector<std::unique_ptr<TPlayMIDIMsgInfos>> FStepNotes;
    TTrackHeader* FStepTrack = nullptr;
    TPrintTrackObject* FStepPrintTrack = nullptr;
    TPart* FStepPart = nullptr;
    bool FTextEditOpen = false;
    bool FMouseDown = false;
    std::uint8_t FPrevWorkMode = swm_SelectMode;
    TPageLineObject* FSingleLine = nullptr;
    bool FDragStarted = false, FDragMoved = false;
    QLineEdit* FInPlaceEdit = nullptr;   // a child of the view
    const void* FEditedString = nullptr;
    std::int32_t FEditIndex = -1, FEditPrevIndex = -1;
    std::uint16_t FEditKey = 0;
    bool FEditFlag = false, FEditChanged = false;
    std::uint8_t FHintsOn = 1;
    std::uint8_t FMarginKind = 0;
    std::int32_t FMarginDX = 0, FMarginDY = 0, FMarginValue = 0, FHintValue = 0, FHintValue2 = 0;
    std::int32_t FHiddenBarsBar = 0, FBarInfoBar = 0;
    std::uint8_t FTextKind = 0;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // Repaints the view (the derived views' painting).
    void repaintView() { Invalidate(); }
    // The frames of the marked objects, inverted (a second call erases
    // them); the views that show marks draw them.
    virtual void DrawMarks() {}
    // The frames of the marks inverted, their page's origin at x0, y0
    // pixels (K_ScoreEditorBase_figures.cpp).
    void DrawMarkFrames(int x0, int y0);
    // A press (page units) on a hot spot of the marks within the tolerance
    // of the zoom starts a drag by that hot spot (swm_MoveMode); a bow's
    // control point keeps its note alone marked. False when none is hit.
    bool BeginHotSpotDrag(std::int32_t px, std::int32_t py, bool located, double zoom);
    // A press that hit nothing: marks, hit record, text edit and dim mode
    // dropped.
    void DropSelection();
    // Ctrl held or released switches a drag between moving and copying.
    void FollowCtrlKey(Qt::KeyboardModifiers m);
    // One pointer step (page units) of a drag in swm_MoveMode past its
    // threshold: the marks dragged, slur points or pitches tracked.
    void TrackMoveDrag(std::int32_t px, std::int32_t py, bool located, bool ctrl, bool shift);
    // What a rubber band collected marked (what is marked already stays);
    // the sub-select mode ends as the kind of the last object.
    void MarkCollectedObjects(std::vector<std::unique_ptr<TSymbolObject>>& found);
    // No current system, staff, bar or part.
    void ClearCurrentPlace();
    // The marked objects deleted as one record handed up and the note after
    // the last deleted one marked; a first mark that is a page object goes
    // to the view's page-object slot instead (K_ScoreEditorBase_marks.cpp).
    void DeleteMarkedAndMarkNext();
    // With clear the selected bars go (their fills erased); the owner is
    // told whether bars remain selected (K_ScoreEditorBase_bars.cpp).
    void ReportBarSelection(bool clear);
    // The printed bar (from 1) of a song bar; -1 when the layout leaves it
    // out.
    [[nodiscard]] std::int32_t printedBarOf(std::int32_t songBar) const;
    // The printed bars a record touches (all of them for a record that
    // touches everything); false when it touches none the layout prints.
    bool undoPrintedRange(const TUndoBasisObject& record, std::int32_t& first, std::int32_t& last) const;
    // The printed bars among song bars firstBar to lastBar; false when the
    // layout prints none of them.
    bool printedRangeOf(std::int32_t firstBar, std::int32_t lastBar, std::int32_t& first, std::int32_t& last) const;
    // The rectangle drawn inverted on the backing image, its area repainted.
    void invertFrame(const plat::TRect& rect, plat::TColor colour);
    [[nodiscard]] plat::TRect barFrameRect(int originX, int originY) const;
    // A rectangle of page units in pixels at the zoom from the origin.
    [[nodiscard]] plat::TRect zoomedRect(int originX, int originY, const plat::TRect& rect) const;

    // ---- selection helpers (K_ScoreEditorBase_select.cpp)
    // The printed number (from 1) the layout's fields give a song bar (from
    // 1): that of the last field starting at or before it.
    [[nodiscard]] std::int32_t fieldPrintedBar(std::int32_t songBar) const;
    // The bar branch of a click: x in layout units of the current system.
    void selectBarsAt(std::int32_t x, int shift, double scale);
    // The laid-out song bar on the staff of that index: the current page
    // (with currentPageOnly), else any page; the line view's system.
    bool findBarByNumber(std::int32_t songBar, int staffIndex, bool currentPageOnly, TPageLineObject*& line,
                         TPageLineTrackObject*& staff, TBarInfoObject*& bar) const;
    // A record that changed the print fields handed up; the pages again.
    void handUpLayoutRecord(std::unique_ptr<TUndoBasisObject> record);
    // The bar under a page point located for the marker tests; yS: the
    // staff's top line.
    bool markerBarAt(int page, std::int32_t x, std::int32_t y, std::int32_t& yS);
    // The rubber band is drawn.
    bool FFraming = false;

    // The track's header when its instrument resolves to a device of the
    // song's library, with that device's port; nullptr otherwise.
    [[nodiscard]] TTrackHeader* soundingHeader(std::int32_t track, int& port) const;
    // n layout units as page units of the current scale, truncated.
    [[nodiscard]] std::int32_t units(double n) const;
    void applyToMarkedTexts(std::uint8_t kind, int command, std::int32_t a, std::int32_t b);
    // The marked notes moved by the pitch step and tick offset, one record,
    // the first previewed; false when no note is marked.
    bool moveMarkedNotes(int pitchStep, std::int32_t tickOffset);
    // A preview of the key, limited to 1..127, on the track's instrument.
    void soundMovedNote(std::int32_t key, std::int32_t track);
    // The grid of keyboard text moves: the snap grid, at most an eighth.
    [[nodiscard]] std::int32_t textMoveGrid(const TTapeSong& song) const;
    // The note column of the laid-out bar of the tick that lies next after
    // (direction +1) or before (-1) it, closer than the distance; -1 none.
    [[nodiscard]] std::int32_t nearColumnTick(std::int32_t tick, int direction, std::int32_t distance) const;
    // The marked chord names (kind 4) or karaoke syllables (6) to the next
    // step of the text grid, each a copy at its new tick that the mark
    // follows; one record.
    void stepMarkedTexts(std::uint8_t kind, int direction);
    // Removes the entry of an object its deletion freed.
    void forgetDeleted(int index);
    // FHit cleared and filled for an object just placed on the current
    // staff at the tick: its list and index there, the current print track,
    // no part, the system's index, its offsets (dy, dx), the column and the
    // position (page units of the system).
    void fillPlacedHit(TCounter* item, const void* list, int index, std::int32_t tick, std::int32_t dy,
                       std::int32_t dx, std::int32_t columnX, std::int32_t posX, std::int32_t posY);
    // Inserts the text into the current staff's print track through the
    // score action, points FHit at it and hands the record up (the text
    // number given); nothing when the print track does not exist.
    void handUpTrackText(const TStrCounter& text, int printTrack, int recordText);
    // The ghost of the current tool into the open path.
    void drawGhost(editortools::TGhostPen& g);
    void drawNoteGhost(editortools::TGhostPen& g);

    std::unique_ptr<plat::Bitmap> FBackBitmap;
    std::unique_ptr<TBitmap_Canvas> FBitmapCanvas;

private:
    TScoreEditorOwner* m_owner = nullptr;
    TTapeSong* m_editSong = nullptr;
    double m_viewZoom = 1.0;
    int m_dimMode = 0;
    // Where the bar frame was drawn: the bar's left edge and the staff's
    // top as the layout stores them.
    std::int32_t m_frameBarLeft = 0, m_frameStaffTop = 0;
};
