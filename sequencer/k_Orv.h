#pragma once
// The note grids of the part editor. TFirstGridWindow is their common base:
// the edited part and its track, the grid and length resolutions, the
// colours, press-and-hold that becomes a move or copy drag, and auto-scroll
// by bars and rows while dragging. A grid never changes the song: finished
// edits go to its owner (TGridOwner) as lists of added and removed notes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sequencer/k_EditorBase.h"
#include "sequencer/u_GraficCtrl.h"

class TPart;
class TNoteMsg;
class TCtrlMsg;
class TGlobalObj;
class TMarkedMidiObj;
class TInstrLib;
class TMidiMsg;
class TMidiCounterColl;
class TAttributeList;
class TInstrFamily;
class TInstrObj;
struct TNoteFind;
template <class T>
class TZorList;
using TNoteMsgList = TZorList<TNoteMsg>;

// A note remembered by tick and key, to be marked again after an edit.
struct TSaveObj {
    std::int32_t Tick = 0;
    std::int32_t Key = 0;
};

// A track's sound resolved in the host's library: the output port (-1 when
// no device is found), the family and its entry.
struct TTrackSound {
    int Port = -1;
    TInstrFamily* Family = nullptr;
    TInstrObj* Entry = nullptr;
};
[[nodiscard]] TTrackSound ResolveTrackSound(const TInstrLib* lib, const TTapeSong& song, std::int32_t track);

// What the bar ruler asks of the form that hosts it (the grid form or the
// sequencer window).
class TRulerHost {
public:
    virtual ~TRulerHost() = default;
    virtual void SetPlayMarkerFromRuler(std::int32_t tick) = 0;
    // A tick range; -1, -1 clears it.
    virtual void SetRangeFromRuler(std::int32_t from, std::int32_t to) = 0;
    virtual void RulerDoubleClick(std::int32_t tick, int x, int y) = 0;
    // The marker menu at the pointer; only the sequencer has one.
    virtual void ShowMarkerMenu(std::int32_t tick, int x, int y) = 0;
    // Makes the hosting pane the active one.
    virtual void ZorFarbverlaufClick() = 0;
};

// What the rolls of the part editor ask of the form that hosts them.
class TGridOwner : public TRulerHost {
public:
    // A finished note edit: the removed notes replaced by the added ones as
    // one undoable edit; the owner takes over both lists.
    virtual void ReplaceNotes(std::uint8_t editorKind, std::int32_t track, std::unique_ptr<TNoteMsgList> added,
                              std::unique_ptr<TNoteMsgList> removed, TPart* part) = 0;
    // Notes inserted (operation 1) or deleted (2) as one undoable edit; the
    // track's sound entry (none when it did not resolve) lets the owner
    // preview the note it marks after a deletion.
    virtual void NoteEdit(std::uint8_t operation, std::uint8_t editorKind, const TInstrObj* soundEntry,
                          std::unique_ptr<TNoteMsgList> notes, TPart* part, std::int32_t track) = 0;
    virtual void UpdateInfo() = 0;
    virtual void MarksCleared() = 0;
    virtual void ShowKeyInKeyRoll(int key, bool pressed) = 0;
    virtual void ScrollToBar(std::int32_t bar) = 0;
    virtual void ScrollToRow(std::int32_t row) = 0;
    virtual void SwitchPart(TPart* part, std::int32_t track, std::int32_t tick) = 0;
    virtual void ShowPopup(int x, int y) = 0;
    // The grid form's ruler has no marker menu.
    void ShowMarkerMenu(std::int32_t /*tick*/, int /*x*/, int /*y*/) final {}
};

// Colours of the grids (0xBBGGRR).
namespace gridcolor {
constexpr plat::TColor rgb(int r, int g, int b)
{
    return static_cast<plat::TColor>(r) | static_cast<plat::TColor>(g) << 8 | static_cast<plat::TColor>(b) << 16;
}
inline constexpr plat::TColor PartBackground = rgb(255, 255, 255);
inline constexpr plat::TColor BlackKeyRow = rgb(233, 232, 226);
inline constexpr plat::TColor BarLine = rgb(0, 0, 0);
inline constexpr plat::TColor RowLine = rgb(192, 192, 192);
inline constexpr plat::TColor Note = rgb(0, 0, 0);
inline constexpr plat::TColor OtherPartNote = rgb(192, 192, 192);
inline constexpr plat::TColor MarkedNote = rgb(255, 0, 0);
inline constexpr plat::TColor OutsideBackground = rgb(224, 222, 216);
inline constexpr plat::TColor OutsideBlackKeyRow = rgb(186, 183, 178);
} // namespace gridcolor

class TFirstGridWindow : public TFirstPlayWindow {
public:
    static constexpr int HoldIntervalMs = 300;
    // Editor kinds handed to the owner with every edit.
    static constexpr std::uint8_t PianoRollKind = 9, DrumGridKind = 10;

    TFirstGridWindow(QWidget* owner, int rowHeight);

    void SetOwner(TGridOwner* owner) { m_owner = owner; }
    [[nodiscard]] TGridOwner* Owner() const { return m_owner; }
    // The library the track's sound is resolved in (the host's); SetPart
    // resolves it.
    void SetLibrary(const TInstrLib* lib) { m_lib = lib; }

    // Attaches a part (see the source for what is kept and dropped).
    void SetPart(TTapeSong* song, std::int32_t track, std::int32_t rowCount, std::int32_t topRow,
                 double ticksPerPixel, TPart* part);
    // Grid and length resolutions from the quantise codes 2 (quarter) to 8
    // (32nd triplet); any other code gives none (0).
    void SetGrid(int startCode, int lengthCode);
    // Zoom by a step of ticks per pixel, kept between the largest and the
    // smallest pixels per quarter.
    void ZoomBy(double smallestPixelsPerQuarter, double largestPixelsPerQuarter, double step);
    void ToggleHighlightRow(std::int32_t row);
    void ClearMarksAndPaint(bool keep);
    [[nodiscard]] int GetGridOption() const { return m_gridOption; }
    void SetGridOption(int option) { m_gridOption = option; }
    // Spacing of the drawn grid lines in ticks (the owner's grid button).
    void SetDisplayGrid(std::int32_t ticks)
    {
        m_displayGrid = ticks;
        Invalidate();
    }
    void SetNewVelocity(int v) { m_newVelocity = v; }
    [[nodiscard]] int NewVelocity() const { return m_newVelocity; }
    // Remember where the editor stood, so that it reopens there: the top
    // row (a drum family's key for drum rows) in the track header, the
    // value in the part.
    void StoreTrackRow(std::int32_t track, std::int32_t row);
    void StorePartBar(std::int32_t value);
    // The Delete key (46) with marks present deletes the marked notes.
    void HandleKey(int keyCode);
    // With exactly one mark: its key, tick and length (a quarter when its
    // note-off is not found); -1 otherwise.
    [[nodiscard]] int GetSingleMarkedNote(std::int32_t& tick, std::int32_t& length) const;
    // Bars of the window: see the source.
    virtual void CalcWindowsLength(int& width, std::int32_t startBar, std::int32_t& barCount,
                                   std::int32_t& firstBar, bool fit);

    void SetStartBar(std::int32_t bar) override;
    void HoldTimerTick() override;
    void ScrollTimerTick(int x, int y) override;

    // ---- marks (entries of the song's selection list)
    // Marks a note of the part (tick relative to the part) unless marked.
    void MarkEvent(std::int32_t tick, TMidiMsg* offMessage, TMidiMsg* onMessage);
    // Marks the notes found exactly at the remembered ticks and keys.
    void RemarkNotes(const std::vector<TSaveObj>& notes);

    // Marks every note with from <= tick <= to (part ticks) and a key in
    // low .. high that has a note-off; true when any is marked.
    bool MarkNotesInRange(std::int32_t from, std::int32_t to, int high, int low);
    // Marks every note of the part.
    void MarkAllNotes();
    // Marks all notes between the marks and the part tick.
    void ExtendMarks(std::int32_t tick);
    // Draws the marked notes marked (show) or unmarked; unmarked also
    // removes the marks.
    void DrawMarks(bool show);

    // ---- edits handed to the owner; ticks relative to the part
    // Moves (move) or copies the marked notes by the drag to (x, y).
    void MoveMarkedNotes(int x, int y, bool eraseFrames, bool move);
    // Lengthens or shortens the marked notes by the tick delta.
    void ResizeMarkedNotes(std::int32_t delta);
    // Quantises a note's start and end (existing: the note is in the list).
    void QuantiseNote(int key, std::int32_t start, bool existing, std::int32_t& newEnd, std::int32_t& newStart,
                      std::int32_t end, const TMidiCounterColl& list) const;
    // The attributes a placed note takes over.
    struct TNoteLook {
        std::uint16_t Flags = 0;
        const TAttributeList* Attributes = nullptr;
    };
    // Places a note into the list, merging the notes of its key it overlaps;
    // end becomes -1 when the note lies inside one and nothing is added.
    // The replaced notes leave removeFrom (the list itself or none).
    void PlaceNote(std::int32_t& start, std::int32_t& end, TNoteLook look, const TMidiCounterColl& list,
                   TMidiCounterColl* removeFrom,
                   std::unique_ptr<TNoteMsgList>& added, std::unique_ptr<TNoteMsgList>& removed, bool quantise,
                   std::uint8_t offVelocity, std::uint8_t onVelocity, int key, std::int32_t partLength) const;
    void AddNote(std::int32_t start, std::int32_t end, TNoteLook look, const TMidiCounterColl& list,
                 std::unique_ptr<TNoteMsgList>& added, bool quantise, std::uint8_t offVelocity,
                 std::uint8_t onVelocity, int key, std::int32_t partLength) const;
    void SetAutoQuantise(bool on) { m_autoQuantise = on; }
    // Swing quantisation of one note (part ticks) to the grid and length
    // resolutions; the note stays where it was when a neighbour of its key
    // is in the way.
    void SwingQuantiseNote(int key, std::int32_t start, std::int32_t end, std::int32_t& newStart,
                           std::int32_t& newEnd, const TMidiCounterColl& list) const;

    // The notes of the key whose note-on lies in [from, to].
    [[nodiscard]] static std::vector<TNoteFind> NotesStartingIn(const TMidiCounterColl& list, int key,
                                                                std::int32_t from, std::int32_t to);
    // The found note as an edit record (length in Second).
    [[nodiscard]] static TNoteMsg NoteOf(const TNoteFind& n);
    static void AppendNote(std::unique_ptr<TNoteMsgList>& list, TNoteMsg note);

    // Quantise codes to ticks at the program's resolution; 0 for none.
    [[nodiscard]] static std::int32_t QuantiseTicks(int code);

    [[nodiscard]] TPart* Part() const { return m_part; }
    [[nodiscard]] std::int32_t TrackNumber() const { return m_trackNumber; }
    [[nodiscard]] std::int32_t GridResolution() const { return m_gridResolution; }
    [[nodiscard]] std::int32_t LengthResolution() const { return m_lengthResolution; }
    [[nodiscard]] std::int32_t DisplayGrid() const { return m_displayGrid; }
    [[nodiscard]] std::int32_t RowLimit() const { return m_rowLimit; }
    [[nodiscard]] std::int32_t HighlightedRow() const { return m_highlightedRow; }
    [[nodiscard]] std::uint8_t EditorKind() const { return m_editorKind; }
    [[nodiscard]] std::int32_t WindowBarCount() const { return m_windowBarCount; }
    [[nodiscard]] const TInstrFamily* DrumFamily() const { return m_drumFamily; }
    [[nodiscard]] const TInstrObj* Instrument() const { return m_instrument; }
    // The output port of the track's sound; -1 when it did not resolve.
    [[nodiscard]] int SoundPort() const { return m_soundPort; }
    [[nodiscard]] QPoint PressPoint() const { return m_pressPoint; }

protected:
    // A drag asks to scroll: the owner scrolls its rolls together.
    virtual void ScrollToBar(std::int32_t bar);
    virtual void ScrollToRow(std::int32_t row);
    // Hands a replacement up as one edit and marks the remembered notes
    // again once the owner has applied it; nothing without added notes.
    void HandReplacement(std::unique_ptr<TNoteMsgList> added, std::unique_ptr<TNoteMsgList> removed,
                         const std::vector<TSaveObj>& remarks);
    // The marked notes of the part go to the owner as one delete (operation 2).
    virtual void DeleteMarkedNotes();
    virtual void DrawNote(bool /*marked*/, std::int32_t /*start*/, int /*key*/, std::int32_t /*end*/) {}
    // A short message on the track's channel (status 144 or 128) and a
    // 200 ms preview note, both only when the track's sound resolved.
    void SendKey(int status, int key, int velocity);
    void PreviewKey(int key, int velocity);
    void MoveDragEnd(int x, int y) override;
    void CopyDragEnd(int x, int y) override;
    void RubberBandMove(int x, int y) override;
    // Outline of a note displaced by a drag (the derived grids draw it).
    virtual void DrawNoteFrame(std::int32_t /*start*/, std::int32_t /*end*/, int /*rowOffset*/, int /*key*/) {}
    // Inverted outlines of the marked notes displaced by (dx, dy).
    void DrawDragFrames(int dx, int dy);
    // The drag frames for the pointer at (x, y), the shown ones erased
    // first; and their erasing.
    void showDragFrames(int x, int y);
    void eraseDragFrames();
    // The resize gesture: inverted outlines of the marked notes lengthened
    // by the drag, the delta handed up as one edit on release.
    void ResizeMove(int x, int y) override;
    void ResizeEnd(int x, int y) override;
    // Inverts the shown resize outlines again (a paint redraws them, a
    // second call erases them); nothing while none is shown.
    void redrawResizeOutlines();
    // Move and copy drags: the program's cursor and the drag frames
    // following the pointer (DragFramesTo).
    void MoveDragMove(int x, int y) override;
    void CopyDragMove(int x, int y) override;
    virtual void DragFramesTo(int x, int y) { showDragFrames(x, y); }
    // Inverts the feedback of a running gesture: draws it again after a
    // paint, or erases it while it is shown. A press shows what the grid
    // draws in DrawPressFeedback.
    void drawGestureFeedback();
    virtual void DrawPressFeedback() {}
    // A marked note of this grid's part with its note-off.
    struct TMarkedNote {
        std::int32_t Tick = 0;
        std::int32_t OffTick = 0;
        TMidiMsg* On = nullptr;
        TMidiMsg* Off = nullptr;
    };
    [[nodiscard]] std::vector<TMarkedNote> MarkedNotes() const;
    // One marked note's resize outline from x1 to x2 (pixels) and the pen
    // width the outlines are drawn with; the derived grids give both.
    virtual void DrawResizeOutline(const TMarkedNote& /*n*/, int /*x1*/, int /*x2*/) {}
    [[nodiscard]] virtual int ResizePenWidth() const { return 1; }
    // The marked note as an edit record, as it is or from start to end.
    [[nodiscard]] static TNoteMsg NoteOf(const TMarkedNote& n);
    [[nodiscard]] static TNoteMsg NoteOf(const TMarkedNote& n, std::int32_t start, std::int32_t end);
    [[nodiscard]] std::int32_t PartLength() const;
    // The pixel range of a part clipped to the window; false when none of
    // it shows.
    bool partRangeInView(const TPart& part, int& x1, int& x2) const;
    // Calls f with each other part of the grid's track that shows, and its
    // pixel range.
    void forOtherPartsOfTrack(const std::function<void(const TPart&, int, int)>& f) const;
    // Calls f with each selected part of another track the grid shows
    // beside its own (parts of the tracks of type 2).
    void forSelectedPartsOfOtherTracks(const std::function<void(const TPart&)>& f) const;
    // Beat lines (black) and display-grid lines (silver) over the bars that
    // start inside the part, from the start bar to the window's width.
    void PaintBeatLines();
    // Keeps a quantised note (new start and end) clear of the notes of its
    // key around the old one; false when it must stay where it was.
    static bool keepClearOfNeighbours(const TMidiCounterColl& list, int key, std::int32_t start, std::int32_t end,
                                      std::int32_t& newStart, std::int32_t& newEnd);

    // Whether Ctrl is held now (the hold timer asks it).
    [[nodiscard]] virtual bool CtrlHeld() const;

    TGridOwner* m_owner = nullptr;
    const TInstrLib* m_lib = nullptr;
    std::uint8_t m_editorKind = 0;
    TInstrFamily* m_drumFamily = nullptr;
    TInstrObj* m_instrument = nullptr;
    int m_soundPort = -1;
    std::int32_t m_trackNumber = -1;
    std::int32_t m_pressKey = -1;
    std::int32_t m_targetKey = -1;
    int m_gridOption = 0;
    std::int32_t m_windowBarCount = 0;
    std::int32_t m_rowLimit = 0;
    std::int32_t m_displayGrid = 0;
    std::int32_t m_gridResolution = 0;
    std::int32_t m_lengthResolution = 0;
    bool m_autoQuantise = false;
    int m_newVelocity = 99;
    TPart* m_part = nullptr;
    std::int32_t m_highlightedRow = -1;
    // Where the shown drag frames were drawn for.
    bool m_framesShown = false;
    QPoint m_framePoint;
    // Where the shown resize outlines were drawn for; -1 none.
    int m_resizeX = -1;

private:
    void drawResizeOutlines(int dx);
};

// The piano roll's key grid: one row per key, key 127 at the top; the
// mouse marks, draws, erases, moves, copies and lengthens notes.
class TKeyGrid : public TFirstGridWindow {
public:
    TKeyGrid(QWidget* owner, int rowHeight);
    ~TKeyGrid() override;

    [[nodiscard]] int KeyOfY(int y) const;
    [[nodiscard]] int RowTopOfKey(int key) const;
    // Marks the note of the key sounding at the absolute tick: 0 no note,
    // 1 marked now, 2 already marked, 3 unmarked (Ctrl on a marked note).
    int SelectNoteAt(std::int32_t tick, int key, bool keepOthers);
    // Removes the stretch q .. p (q < p, part ticks) of the press key.
    void EraseKeyRange(std::int32_t p, std::int32_t q);
    void SetLengthMode(bool on) { m_lengthMode = on; }
    [[nodiscard]] bool LengthMode() const { return m_lengthMode; }
    // Commands of the grid form: the marked notes one key up (n = -1) or
    // down (1), or a length step later (1) or earlier (-1).
    void MoveMarkedByRows(int n);
    void MoveMarkedByStep(int direction);
    // Only the note of the key sounding at the absolute tick is marked.
    void SelectOnlyNoteAt(std::int32_t tick, int key);
    [[nodiscard]] int GetFirstMarkedKey() const;
    // Quantises the marked notes to the grid and length resolutions
    // (normal) or with swing.
    void QuantiseMarkedNotes(bool normal = true);
    void HideMarks() { DrawMarks(false); }
    void ShowMarks() { DrawMarks(true); }

    // Step recording: keys held on a MIDI keyboard grow as pending notes
    // and become notes when released (ticks absolute).
    void StepNoteEvent(bool pressed, std::int32_t tick, int key);
    void UpdateStepNotes(std::int32_t playTick);
    void ClearStepNotes();
    [[nodiscard]] int PendingStepNotes() const;
    // Inverts the rectangle of a pending step note.
    void DrawStepNote(const TNoteMsg& note);

    [[nodiscard]] int PressKey() const { return m_pressKey; }
    [[nodiscard]] int TargetKey() const { return m_targetKey; }

protected:
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseHover(int x, int y) override;
    void PressMove(int x, int y) override;
    void PressDragMove(int x, int y) override;
    void PressEnd(int x, int y) override;
    void RubberBandEnd(int x, int y) override;
    void DrawNoteFrame(std::int32_t start, std::int32_t end, int rowOffset, int key) override;

public:
    void DrawNote(bool marked, std::int32_t start, int key, std::int32_t end) override;

protected:
    // Inverted filled rectangle of a marked note being lengthened.
    void DrawResizeOutline(const TMarkedNote& n, int x1, int x2) override;
    [[nodiscard]] int ResizePenWidth() const override { return 2; }
    // Whether the part tick lies in the end zone of a marked note of the key.
    [[nodiscard]] bool inEndZone(std::int32_t rel, int key) const;
    // The note being drawn.
    void DrawPressFeedback() override;
    // Inverts the rectangle x1 .. x2 in the key's row (the note being drawn,
    // a pending step note); drawing it twice restores the pixels.
    void invertNoteRect(int x1, int x2, int key);
    // The drag frames, and the key the drag reaches sounded.
    void DragFramesTo(int x, int y) override;
    // The note box from the note-on to the note-off tick (absolute), as the
    // paint and the marks draw it.
    void drawNoteBox(std::int32_t on, std::int32_t off, int key, plat::TColor color);

    bool m_lengthMode = true;
    int m_drawnX = -1; // right end of the drawn-note rectangle; -1 none
    // Pending step notes: key, tick relative to the part, length, velocity.
    std::unique_ptr<TNoteMsgList> m_stepNotes;
};

class TMultiGrid : public TKeyGrid {
public:
    TMultiGrid(QWidget* owner, int rowHeight);
    using TFirstGridWindow::CalcWindowsLength;
    void SetShowOtherTracks(bool on) { m_showOtherTracks = on; }
    [[nodiscard]] bool ShowOtherTracks() const { return m_showOtherTracks; }

protected:
    void Paint() override;
    void CallMouseRUp(int x, int y) override;

private:
    void paintPartNotes(const TPart& part, plat::TColor color);
    bool m_showOtherTracks = false;
};

// The bar ruler above the rolls: bar numbers and ticks, beat ticks in the
// grid form, meter labels in the sequencer; a click sets the play position,
// a drag selects a range snapped to bars or beats.
class TBarRoll : public TFirstPlayWindow {
public:
    // Host kinds.
    static constexpr std::uint8_t InSequencer = 1, InGridForm = 4;
    // What a bar gets in the number row, by its width in pixels.
    enum class TBarMark : std::uint8_t { None, Number, LongTick, ShortTick };
    [[nodiscard]] static TBarMark BarMarkOf(int barWidth, std::int32_t bar);

    explicit TBarRoll(QWidget* owner);

    void SetOwner(TRulerHost* owner) { m_owner = owner; }
    void SetHostKind(std::uint8_t kind)
    {
        m_hostKind = kind;
        Invalidate();
    }
    void AttachSong(TTapeSong* song, TPart* part, double ticksPerPixel);
    void SetRange(std::int32_t from, std::int32_t to);
    void DrawRange(std::int32_t from, std::int32_t to);
    // The start bar that shows the tick while playing; 0 to stay.
    [[nodiscard]] std::int32_t BarToFollow(std::int32_t tick, bool jump) const;
    [[nodiscard]] std::int32_t BarToStepTo(std::int32_t tick, std::int32_t step) const;

    [[nodiscard]] bool BeatSnap() const { return m_beatSnap; }
    [[nodiscard]] std::int32_t RangeStart() const { return m_rangeStart; }
    [[nodiscard]] std::int32_t RangeEnd() const { return m_rangeEnd; }
    [[nodiscard]] std::int32_t LastBar() const { return m_lastBar; }
    // What the latest paint drew: bar numbers, bars with long and short
    // ticks, meter labels ("num/den" at bar), beat ticks.
    struct TPainted {
        std::vector<std::int32_t> Numbers, LongTicks, ShortTicks;
        std::vector<std::string> Meters;
        int BeatTicks = 0;
        // x of the key change, tempo, marker and SysEx marks
        std::vector<int> KeyMarks, TempoMarks, SysexMarks;
        std::vector<std::string> Markers;
    };
    [[nodiscard]] const TPainted& Painted() const { return m_painted; }

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void DragLeftWindow(int x, int y) override;
    void PressMove(int x, int y) override;
    void PressDragMove(int x, int y) override;
    void DoubleClick(int x, int y) override;
    void CallMouseRUp(int x, int y) override;
    void PressDragEnd(int x, int y) override;
    void PressEnd(int x, int y) override;
    void Click(int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;

private:
    // The sequencer's marks: key changes, tempo events, text markers and
    // SysEx events.
    void paintSongMarks();
    void invertDrag(int x1, int x2);
    void followDrag(int x);
    void clearRange();

    TRulerHost* m_owner = nullptr;
    std::uint8_t m_labelMode = 2;
    std::int32_t m_rangeStart = -1, m_rangeEnd = -1;
    bool m_beatSnap = false;
    bool m_firstMove = true;
    int m_dragX = -1;
    std::uint8_t m_hostKind = 0;
    std::int32_t m_lastBar = 1;
    TPainted m_painted;
};

// The keyboard beside the piano roll: rows as the grid's, key 127 at the
// top; pressing and sliding plays keys on the track's sound; keys pressed
// elsewhere are shown red. It handles the mouse itself.
class TKeyRoll : public TFirstWindow {
public:
    TKeyRoll(QWidget* owner, int rowHeight);

    // The library the track's sound is resolved in (the host's).
    void SetLibrary(const TInstrLib* lib) { m_lib = lib; }
    void SetTrack(std::int32_t track) { m_track = track; }
    // Draws one key pressed (red) or released.
    void ShowKey(bool pressed, int key);
    [[nodiscard]] int KeyAtPoint(int x, int y) const;
    // The label of a C key ("-C1", "C3") or of key 69 ("A"); empty for others.
    [[nodiscard]] static std::string KeyLabel(int key);
    [[nodiscard]] static bool IsBlackKey(int key);
    [[nodiscard]] int SoundingKey() const { return m_key; }
    [[nodiscard]] bool Playing() const { return m_playing; }

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;

private:
    // The output port of the track's sound; -1 when it does not resolve.
    [[nodiscard]] int soundPort() const;
    void sendKey(int port, int key, std::uint8_t velocity);
    void drawKeyLabel(int key);

    const TInstrLib* m_lib = nullptr;
    std::int32_t m_track = -1;
    int m_key = -1;
    bool m_playing = false;
};

// ---------------------------------------------------------------- drum grid, controller lane

// The drum grid: one row per drum sound of the drum set the track's sound
// resolves to, in the set's order (the owner passes their keys), the
// part's notes of those keys drawn as hits on a time grid. A click sets a
// sixty-fourth hit at the start of the grid step under the mouse, a drag
// paints hits, a click on a marked hit deletes the marks, holding it moves
// (Ctrl copies), Shift draws a rubber band, and in length mode the end of a
// marked hit can be dragged. Edits go to the owner as editor kind 10.
class TDrumGrid : public TFirstGridWindow {
public:
    TDrumGrid(QWidget* owner, int rowHeight);
    // The key of every row, top row first.
    void SetRowKeys(std::vector<int> keys);
    [[nodiscard]] const std::vector<int>& RowKeys() const { return m_rowKeys; }
    // The row of a key (the first row with it); -1 when no row shows it.
    [[nodiscard]] int RowOfKey(int key) const;
    // The key of a row; the row number itself past the listed rows.
    [[nodiscard]] int KeyOfRow(int row) const;
    // Grid step: 2 an eighth triplet, 3 a sixteenth, 4 a sixteenth triplet,
    // 5 a thirty-second, 6 a thirty-second triplet, any other an eighth;
    // hits always last a sixty-fourth.
    void SetGridResolution(int index);
    [[nodiscard]] std::int32_t GridStep() const { return m_gridResolution; }
    // The colour scheme 0-4 of restored cells.
    void SetGridColours(int scheme) { m_gridOption = scheme; }
    void SetLengthMode(bool on) { m_lengthMode = on; }
    [[nodiscard]] bool LengthMode() const { return m_lengthMode; }
    void SetShowOtherTracks(bool on) { m_showOtherTracks = on; }
    [[nodiscard]] bool ShowOtherTracks() const { return m_showOtherTracks; }
    // The highlighted row (-1 none).
    void SetSelectedRow(int row);
    [[nodiscard]] int SelectedRow() const { return m_highlightedRow; }
    // Marks every hit of the key.
    void SelectDrum(int key);
    // Moves (or copies) every hit of one row's sound to another row's sound
    // where no hit of that sound is in the way; one edit.
    void MoveDrumHits(int fromRow, int toRow, bool copy);
    // Marks the hits of the key whose note-on lies in [from, to] (part ticks).
    void SelectHitsInRange(std::int32_t from, std::int32_t to, int key);
    void ClearSelection();
    // Only the hit of the key at the absolute tick is marked.
    void SelectHitAt(std::int32_t tick, int key);
    // Quantises the marked hits onto the grid step, or with swing onto
    // eighth triplets.
    void Quantise(bool toGrid);
    void HideMarks() { DrawMarks(false); }
    void ShowMarks() { DrawMarks(true); }
    // The marked hit pressed last (part tick and key); -1 none.
    [[nodiscard]] std::int32_t PressedTick() const { return m_pressedTick; }
    [[nodiscard]] int PressedHitKey() const { return m_pressedHitKey; }
    // The hit of the key under a part tick: the last note of the key starting
    // at or before it whose note-on lies before the end of the tick's grid
    // step and whose note-off after the step's start.
    [[nodiscard]] TNoteFind HitAt(std::int32_t rel, int key) const;

    void DrawNote(bool marked, std::int32_t start, int key, std::int32_t end) override;
    // Takes a hit off the window: the cell background from its start on.
    void MarkNote(std::int32_t start, std::int32_t end, int key);

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseHover(int x, int y) override;
    void PressDragMove(int x, int y) override;
    void CallMouseRUp(int x, int y) override;
    void PressEnd(int x, int y) override;
    void RubberBandEnd(int x, int y) override;
    // The hit shape of a marked hit being lengthened.
    void DrawResizeOutline(const TMarkedNote& n, int x1, int x2) override;
    void DrawNoteFrame(std::int32_t start, std::int32_t end, int rowOffset, int key) override;

private:
    // The part tick under x.
    [[nodiscard]] std::int32_t relTickOfX(int x) const;
    [[nodiscard]] int rowOfY(int y) const;
    // Sets a sixty-fourth hit of the key at the grid step of the part tick
    // and marks it; false when nothing was handed to the owner.
    bool setHit(std::int32_t rel, int key);
    // Whether the part tick lies at the end of a marked hit of the key.
    [[nodiscard]] bool atMarkedEnd(std::int32_t rel, int key) const;
    // The hit shape from x1 to x2 in a row whose top is y.
    void drawShape(int x1, int x2, int y);
    void paintHits(const TPart& part, bool own, plat::TColor color);
    void paintRows(int x1, int x2, plat::TColor back, plat::TColor odd, bool separators);
    void paintBeatGrid();

    std::vector<int> m_rowKeys;
    std::int32_t m_pressedTick = -1;
    int m_pressedHitKey = -1;
    bool m_showOtherTracks = false;
    bool m_lengthMode = false;
};

// What the controller lane of the part editor asks of the pane that hosts
// it. The lane never changes the song: a drawn curve, an erased range and
// the edit lists of the handle drags go up here.
class TCtrlLaneHost {
public:
    virtual ~TCtrlLaneHost() = default;
    // The event selection changed (a press on empty space, a rubber band).
    virtual void SelectionCleared() = 0;
    virtual void DrawnLineToVelocities(const std::vector<grafic::TLanePoint>& points, std::int32_t startTick,
                                       int keyFilter, double scale, double ticksPerPixel) = 0;
    // Key or channel pressure and pitch bend.
    virtual void DrawnLineToEvents(const std::vector<grafic::TLanePoint>& points, std::int32_t startTick,
                                   double scale, double ticksPerPixel) = 0;
    virtual void DrawnCurveToControllers(const std::vector<grafic::TLanePoint>& points, std::int32_t startTick,
                                         double scale, double ticksPerPixel, int rangeKind) = 0;
    // The events of the lane between the ticks of the first and last point.
    virtual void EraseRange(const std::vector<grafic::TLanePoint>& points, std::int32_t startTick,
                            double ticksPerPixel) = 0;
    // The edits of a value drag: notes (velocity lane) or change records.
    virtual void HandValueScale(std::unique_ptr<TNoteMsgList> notes, std::unique_ptr<TZorList<TCtrlMsg>> events) = 0;
    // The edits of a time drag: delete and insert pairs.
    virtual void HandValueShift(std::unique_ptr<TZorList<TCtrlMsg>> events) = 0;
    // A release beyond the part: the editor shows that part of the track.
    virtual void ShowTrackPart(int track, TPart* part) = 0;
};

// What the tempo lane asks of the global track pane.
class TTempoLaneHost {
public:
    virtual ~TTempoLaneHost() = default;
    virtual void ApplyTempoCurve(const std::vector<grafic::TLanePoint>& points, std::int32_t startTick, double scale,
                                 double ticksPerPixel) = 0;
    virtual void DeleteTempoRange(const std::vector<grafic::TLanePoint>& points, std::int32_t startTick,
                                  double ticksPerPixel) = 0;
    // Per moved tempo: First the old tick, Third the tempo, Second the new
    // tick.
    virtual void MoveTempoEntries(std::unique_ptr<TZorList<TGlobalObj>> moves) = 0;
    // Per scaled tempo: First the tick, Third the old tempo, Second the new.
    virtual void ChangeTempoValues(std::unique_ptr<TZorList<TGlobalObj>> changes) = 0;
    virtual void ClearEventSelection() = 0;
};

// The controller lane: one kind of value of the current part over time
// (144 note velocities, 160 key and 208 channel pressure, 224 pitch bend,
// 0-127 a controller number) with the track's other parts muted, or the
// song's tempo (16, no part). Freehand drawing, erasing a range, a rubber
// band and the handles of selected events (value and time drags) are its
// gestures; what they produce goes to the host.
//
// Sources: k_Orv_lane.cpp (data, painting, handles), k_Orv_laneedit.cpp
// (gestures and edit lists).
class TCtrlRoll : public TFirstGridWindow {
public:
    static constexpr int Tempo = 16;
    // Colours of the lane (0xBBGGRR).
    static constexpr plat::TColor Outside = 0xD8DEE0, HoldColor = 0xFFFF80, OtherPart = 0xB2B7BA;
    // The end of the song for a tempo drag.
    static constexpr std::int32_t SongEndTick = 1658880000;
    // Velocity previews of a value drag come at most this often.
    static constexpr std::int64_t PreviewIntervalMs = 300;

    explicit TCtrlRoll(QWidget* owner);
    ~TCtrlRoll() override;

    void SetLaneHost(TCtrlLaneHost* host) { m_host = host; }
    void SetTempoHost(TTempoLaneHost* host) { m_tempoHost = host; }
    // Lane kind, key filter (-1 all keys) and scale kind; lays out, repaints.
    void SetLane(int laneKind, int keyFilter, int scaleKind);
    void SetTempoLane();
    void GetLane(int& laneKind, int& keyFilter, int& scaleKind) const;
    [[nodiscard]] int LaneKind() const { return m_laneKind; }
    void SetKeyFilter(int key);
    [[nodiscard]] int KeyFilter() const { return m_keyFilter; }
    [[nodiscard]] int ScaleKind() const { return m_scaleKind; }
    // Top and bottom limit and zero line from the height.
    void UpdateLayout();
    [[nodiscard]] int TopLimit() const { return m_topLimit; }
    [[nodiscard]] int BottomLimit() const { return m_bottomLimit; }
    [[nodiscard]] int ZeroLine() const { return m_zeroLine; }
    // The host's draw and erase buttons.
    void SetDrawTool();
    void SetEraseTool();
    // The edits of a finished time drag or value drag, appended.
    void BuildTimeMoveEdits(TZorList<TCtrlMsg>& edits);
    void BuildTimeMoveEdits(TZorList<TGlobalObj>& edits);
    void BuildValueScaleEdits(TZorList<TCtrlMsg>& edits);
    void BuildValueScaleEdits(TNoteMsgList& edits);
    void BuildValueScaleEdits(TZorList<TGlobalObj>& edits);
    // Marks the lane's events of the list with from <= tick <= to.
    void MarkRange(std::int32_t from, std::int32_t to, const TMidiCounterColl& list);
    // Paints the background (part, beat grid, scale) of the columns from .. to.
    void RepaintRange(int from, int to);
    void UpdateValueDrag(int y);
    void UpdateTimeDrag(int x);
    // Handle hit tests: the index of the last selected entry whose handle
    // holds the point; -1 none.
    [[nodiscard]] int HitValueHandle(int x, int y) const;
    [[nodiscard]] int HitTimeHandle(int x, int y) const;
    // The milliseconds clock of the velocity preview (tests set their own).
    void SetClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }

    // The height above the zero line of a value by the scale kind, and of a
    // lane message by the lane kind.
    [[nodiscard]] int ValueHeight(int value) const;
    [[nodiscard]] int MessageHeight(const TMidiMsg& m) const;
    [[nodiscard]] const std::vector<grafic::TLanePoint>& CurvePoints() const { return m_curve; }
    [[nodiscard]] int GrabbedEntry() const { return m_grabbed; }
    [[nodiscard]] double DragAmount() const { return m_dragAmount; }
    [[nodiscard]] std::int64_t LastPreview() const { return m_lastPreview; }

protected:
    void Paint() override;
    void DragLeftWindow(int x, int y) override;
    void MouseHover(int x, int y) override;
    void PressMove(int x, int y) override;
    void PressDragMove(int x, int y) override;
    void AltPressMove(int x, int y) override;
    void AltDragMove(int x, int y) override;
    void DoubleClick(int x, int y) override;
    void PressDragEnd(int x, int y) override;
    void RubberBandEnd(int x, int y) override;
    void ValueDragEnd(int x, int y) override;
    void AltDragEnd(int x, int y) override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;

private:
    [[nodiscard]] bool centred() const;
    [[nodiscard]] bool tempoLane() const { return m_laneKind == Tempo; }
    // x of a tick of a part event, and of an absolute tick (tempo).
    [[nodiscard]] int partEventX(const TPart& part, std::int32_t tick) const;
    [[nodiscard]] int absoluteX(std::int32_t tick) const;
    // Whether the message belongs to the lane.
    [[nodiscard]] bool laneMessage(const TMidiMsg& m) const;
    void paintPart(const TPart& part, bool current);
    void paintTempo();
    void paintSelected();
    void paintBackground(int from, int to);
    // The selected entry's event in the song, or none when it is gone.
    [[nodiscard]] TMidiMsg* liveMessage(const TMarkedMidiObj& entry) const;
    [[nodiscard]] int entryValue(const TMarkedMidiObj& entry) const;
    [[nodiscard]] int scaledValue(const TMarkedMidiObj& entry, int value) const;
    void drawStroke(int x, int y);
    void eraseStroke(int x);
    void endGesture();
    void previewVelocity(const TMarkedMidiObj& entry);
    [[nodiscard]] TMarkedMidiObj* selected(int index) const;
    [[nodiscard]] int hitHandle(int x, int y, bool time) const;
    // Tells the host that the selection changed.
    void selectionChanged();

    TCtrlLaneHost* m_host = nullptr;
    TTempoLaneHost* m_tempoHost = nullptr;
    int m_laneKind = 144, m_keyFilter = -1, m_scaleKind = 1;
    int m_topLimit = 5, m_bottomLimit = 0, m_zeroLine = 0;
    std::vector<grafic::TLanePoint> m_curve;
    int m_previousX = 0;
    int m_grabbed = -1;
    double m_dragAmount = 0.0;
    std::int64_t m_lastPreview = -1;
    std::function<std::int64_t()> m_clock;
};

// The value scale beside the lane (Qt-free drawing in k_Orv_scale.h).
class TCtrlMetric : public plat::CustomControl {
public:
    explicit TCtrlMetric(QWidget* owner);
    void SetScaleKind(int kind);
    [[nodiscard]] int ScaleKind() const { return m_kind; }

protected:
    void Paint() override;

private:
    int m_kind = 1;
};
