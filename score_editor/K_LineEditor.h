#pragma once
// TLineEditor: the line view. It shows the staves of a score layout as one
// endless system that begins at a start bar and holds as many bars as fit
// the view's width; horizontal scrolling moves the start bar, vertical
// scrolling the first visible staff. A ruler band across the top shows the
// beat marks of the snap grid; a click there sets the play position. It can
// show the song's own tracks (one staff each) through the layout the song
// keeps for its sequencer, and takes step notes from the PC keyboard.
//
// Geometry: the line's bars and staves stand in layout units (the line
// scale is 1.0); a unit is zoom pixels. A client point becomes a line
// position by adding the scroll offsets (FScrollPixX, FScrollPixY) and
// dividing by the zoom. The staves begin below the ruler (RulerHeight
// pixels); FScrollPixY puts the first visible staff there.
//
// Painting goes into the off-screen bitmap, which is copied to the control
// in one step; the play cursor, the mouse mark in the ruler and the marks
// are then inverted on the control's backing image, so that drawing one of
// them twice gives the pixels back and they move without a repaint.
//
// Every edit is one undo record handed to the owner (TScoreEditorOwner);
// what else the view needs of its window goes through TLineEditorWindow.
//
// Sources: K_LineEditor.cpp (song, line, zoom, scroll, painting, ruler,
// play cursor), K_LineEditor_edit.cpp (the pointer and the edits).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "score_editor/K_ScoreEditorBase.h"

class TFieldCollection;
class TLineInfoObject;
class TPageLineObject;
class TScoreData;
class TTapeSong;

// What the line view asks of the window that owns it; every hook does
// nothing unless the window overrides it.
class TLineEditorWindow {
public:
    virtual ~TLineEditorWindow() = default;
    // The bars and track shown (start -1: none), for the sequencer's marks.
    virtual void LineRangeShown(std::int32_t /*startBar*/, std::int32_t /*track*/, int /*kind*/,
                                std::int32_t /*barCount*/)
    {
    }
    // The scroll bars: horizontal 0..horzMax (bars), vertical 0..vertMax
    // (staves), positions without their scroll events.
    virtual void LineScrollRanges(int /*horzMax*/, int /*horzPos*/, int /*vertMax*/, int /*vertPos*/) {}
    virtual void LineZoomChanged(int /*zoomIndex*/) {}
    // A click in the ruler or a bar selection moved the play position.
    virtual void LinePlayPosition(std::int32_t /*tick*/) {}
    // The play position the cursor shows when not playing own staves.
    [[nodiscard]] virtual std::int32_t LineStartPosition() const { return 0; }
    virtual void LineHeaderMenu(int /*x*/, int /*y*/) {}
    virtual void LineObjectMenu(int /*x*/, int /*y*/) {}
    // A release on a hidden-bars marker: the menu that shows them again
    // (screen point, the bars hidden there, the marker's kind 1-3).
    virtual void LineHiddenBarsMenu(int /*x*/, int /*y*/, std::int32_t /*count*/, int /*kind*/) {}
    // Any press on the view; the track of the staff hit (-1 none).
    virtual void LineViewClicked(std::int32_t /*track*/) {}
    // The track step entry writes to.
    virtual void LineStepTrack(std::int32_t /*track*/) {}
    // A lyric syllable was committed by text mode.
    virtual void LineTextCommitted() {}
    // The parts changed (the tape pane refreshes its parts and events).
    virtual void LinePartsChanged() {}
};

class TLineEditor : public TScoreEditorBase {
public:
    static constexpr int ZoomSteps = 7;
    static constexpr std::array<double, ZoomSteps> ZoomTable{0.2, 0.3, 0.4, 0.5, 0.7, 1.0, 1.4};
    static constexpr int ZoomSetting = 1651, DefaultZoomIndex = 1;
    static constexpr double NoteSpacing = 1.0;
    static constexpr int RulerHeight = 20;
    static constexpr plat::TColor Background = 0xF7FCFF;
    static constexpr plat::TColor PlayCursorColour = 0x0000FF;   // clRed
    static constexpr std::int32_t BarsWithoutParts = 120;
    static constexpr std::uint8_t MouseVelocity = 100;
    // Snap 999: one ruler mark at each note position of the bar.
    static constexpr std::int32_t NoteSnap = 999;
    static constexpr int StepEntries = 40;
    static constexpr int TextRecord = 13303;
    // Window timer of a pending drag.
    static constexpr int DragTimerId = 300;

    explicit TLineEditor(QWidget* parent = nullptr);
    ~TLineEditor() override;

    void SetWindow(TLineEditorWindow* window) { m_window = window; }

    // Attaches the song: layoutIndex the register whose layout is shown
    // (-1: the song's own tracks through its sequencer layout). Before
    // another song is attached (or the view goes) the window calls
    // SaveStaffDistances and ReleaseViewData, which give the layout its own
    // print fields back.
    void SetSong(TTapeSong* song, int layoutIndex, int firstStaff);
    void Rebuild();
    void Refresh();
    void RefreshLine(bool restore);
    void ZoomIn();
    void ZoomOut();
    // delta > 0 up; none scrolls a staff, Shift a bar, Ctrl zooms.
    void DoMouseWheel(Qt::KeyboardModifiers m, int delta);
    void SetStartBarFromScroll(int position);
    void SetFirstStaff(int index);
    void ShowPosition(std::int32_t tick, bool follow);
    void SetSnap(std::int32_t ticks);
    void UpdateScrollRanges();
    // The step buffer (pitch, velocity, bellows, row) put into the part of
    // the staff's track that holds the start tick, from start to end tick
    // (absolute), as one record. The track number (-1 when no staff), the
    // part (nullptr when none holds the tick).
    std::int32_t StepInsertNotes(std::span<const std::array<std::uint8_t, 4>> buffer, int staffIndex, TPart*& part,
                                 std::int32_t endTick, std::int32_t startTick);
    [[nodiscard]] std::int32_t GetPartStartAtTick(std::int32_t tick) const;
    void SelectStaff(int index);
    void ReleaseViewData();
    void SaveStaffDistances();
    void SetViewBounds(int left, int top, int width, int height);
    [[nodiscard]] std::int32_t GetUsableWidth() const { return UsableWidth; }
    void SetUsableWidth(std::int32_t width);

    // ---- state
    [[nodiscard]] bool Ready() const { return m_ready; }
    [[nodiscard]] bool OwnStaves() const { return m_ownStaves; }
    [[nodiscard]] int LayoutIndex() const { return m_layoutIndex; }
    [[nodiscard]] int ZoomIndex() const { return m_zoomIndex; }
    [[nodiscard]] int FirstStaff() const { return m_firstStaff; }
    [[nodiscard]] std::int32_t StartBar() const { return m_startBar; }
    [[nodiscard]] std::int32_t EndBar() const { return m_endBar; }
    [[nodiscard]] std::int32_t StartTick() const { return m_startTick; }
    [[nodiscard]] std::int32_t EndTick() const { return m_endTick; }
    [[nodiscard]] std::int32_t PrintedBars() const { return m_printedBars; }
    [[nodiscard]] std::int32_t Snap() const { return m_snap; }
    [[nodiscard]] int PlayCursorX() const { return m_playCursorX; }
    [[nodiscard]] int MouseMarkX() const { return m_mouseMarkX; }
    [[nodiscard]] bool ShowsStaffBounds() const { return m_showStaffBounds; }
    [[nodiscard]] TPageLineObject* Line() const { return m_line.get(); }
    [[nodiscard]] TScoreData* Layout() const { return m_layout; }
    // The ruler marks of the last paint: x and whether the mark is long.
    struct TRulerMark {
        int X = 0;
        bool Long = false;
    };
    [[nodiscard]] const std::vector<TRulerMark>& RulerMarks() const { return m_rulerMarks; }
    // The accent step of the ruler for a meter and snap.
    [[nodiscard]] static int AccentStep(int numerator, int denominator, std::int32_t snap);

    // ---- slots of the base
    [[nodiscard]] std::int32_t GetCurrentStaff() const override { return m_ownStaves ? 0 : m_layoutIndex; }
    void InsertNote(TPlayMIDIMsgInfos& note, std::int32_t length, TPart* part, TTrackHeader* track) override;
    void ContinueBarMarks(TGraficCollection& list, std::int32_t tick) override;
    void RebuildAndPaint() override { Rebuild(); }
    bool RelayoutFrom(std::int32_t firstBar, std::int32_t lastBar) override;
    void RedrawCurrentLine() override;
    void NotifyBarSelection(bool clear) override;
    void DeleteOrMovePageObjects() override {}
    void DeleteMarked() override;
    void SetMarginMode(std::uint8_t mode, bool on) override;

    // The play cursor drawn at the tick (inverted; a second call erases it).
    void DrawPlayCursor(std::int32_t tick);
    // Where a paint draws the play cursor: the player's position with the
    // song's own staves, else the start position the window keeps.
    [[nodiscard]] std::int32_t PlayCursorTick() const;
    // The x (pixels) of a tick on the line; -1 outside the shown bars.
    [[nodiscard]] int TickToPixel(std::int32_t tick) const;
    // Client point to line position (layout units).
    void ClientToLine(int x, int y, std::int32_t& lx, std::int32_t& ly) const;
    // The rubber band's objects marked.
    void FinishFrameSelection();

protected:
    void Paint() override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void onWindowTimer(int id) override;
    void DrawMarks() override;

private:
    [[nodiscard]] double zoom() const { return ZoomTable[static_cast<std::size_t>(m_zoomIndex)]; }
    void setZoomIndex(int index);
    void createLine();
    void fillLine();
    void drawRuler(plat::Canvas& c);
    void drawMouseMark(int x);
    // A red line from the top down to bottom, inverted (pmNotXor).
    void invertRedLine(int x, int bottom, int penWidth);
    void reportRange();
    void scrollToFirstStaff();
    // The tick under a client x on the bar hit (snapped), or -1.
    [[nodiscard]] std::int32_t snappedTickAt(std::int32_t lx) const;
    void setPlayPosition(std::int32_t tick);
    // The release of a drag of marked objects, finished by its drag code.
    void finishMoveDrag(std::int32_t lx, std::int32_t ly);
    // A double click in select mode: the one marked text edited, else the
    // bar selection switched between one staff and the whole line.
    void doubleClickAt(std::int32_t lx, std::int32_t ly, Qt::KeyboardModifiers m);
    // SelectAtPoint for a line position.
    TSubSelectMode selectAt(std::int32_t lx, std::int32_t ly, int shift, std::uint8_t requested);

    TLineEditorWindow* m_window = nullptr;
    TTapeSong* m_song = nullptr;
    TScoreData* m_layout = nullptr;
    bool m_ready = false;
    bool m_ownStaves = false;
    int m_layoutIndex = 0;
    int m_zoomIndex = DefaultZoomIndex;
    std::unique_ptr<TFieldCollection> m_savedFields;
    std::unique_ptr<TPageLineObject> m_line;
    std::unique_ptr<TLineInfoObject> m_lineInfo;
    int m_firstStaff = 0;
    std::int32_t m_startBar = 1, m_endBar = 2;
    std::int32_t m_startTick = 0, m_endTick = 0;
    std::int32_t m_printedBars = 0;
    std::int32_t m_barCount = 0;
    std::int32_t m_snap = NoteSnap;
    int m_playCursorX = -1;
    std::int32_t m_playTick = -1;
    int m_mouseMarkX = -1;
    bool m_dragTimer = false;
    bool m_showStaffBounds = false;
    bool m_doubleClick = false;
    bool m_pressed = false;
    bool m_insertBegun = false;
    int m_lastWidth = -1;
    std::vector<TRulerMark> m_rulerMarks;
    TStateCanvas m_measure{1, 96, nullptr};
};
