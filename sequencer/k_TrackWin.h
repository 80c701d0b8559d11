#pragma once
// TTrackRoll: the track list left of the part roll, one row per track
// aligned with the part roll's rows: number (also the mute button), colour
// strip, name, MIDI channel or drum mark, instrument picture, activity
// meter, volume fader and the state buttons s (solo), m (solo-mute) and b
// (boost). Clicks select tracks and hand commands to the host; dragging a
// name moves or copies the whole track. Selecting a track makes the record
// track (track 1) take its settings and points the MIDI thru at its sound.
// Song data changes only through the host (TTrackRollHost), which the
// sequencer window implements.

#include <cstdint>
#include <memory>
#include <string>

#include "sequencer/k_EditorBase.h"
#include "sequencer/k_FamilyIcons.h"

class TActivity;
class TInstrLib;
class TTrackHeader;
namespace plat {
class Bitmap;
}

// What the track list asks of the window that hosts it.
class TTrackRollHost {
public:
    virtual ~TTrackRollHost() = default;
    virtual void TrackSelected(int track) = 0;
    virtual void HighlightTrack(int track) = 0;
    // The track commands of the tape pane: 0 toggle mute, 2 and 3 set and
    // clear solo-mute, 4 solo, 5 end solo, 6 and 7 boost on and off, 8
    // channel changed, 9 instrument choice, 10 volume changed.
    virtual void TrackCommand(int command, int track) = 0;
    // The track's volume is now the value: one undoable step.
    virtual void SetTrackVolumeUndoable(int track, int volume) = 0;
    // A snapshot of the header before the list changes it.
    virtual void RecordTrackUndo(int track) = 0;
    virtual void EditTrackProperties(int track) = 0;
    virtual void MoveOrCopyTrack(int source, int target, bool copy) = 0;
    // A shown track tool follows the track (used false: no track).
    virtual void UpdateTrackToolIfVisible(bool used, int track) = 0;
    virtual void ShowTrackTool(int screenX, int screenY, int track) = 0;
    virtual void ScrollToTrackRow(int row) = 0;
    virtual void ZorFarbverlaufClick() = 0;
    // The play position (the fader shows the volume in force there).
    [[nodiscard]] virtual std::int32_t PlayPosition() const = 0;
};

class TTrackRoll : public TFirstWindow {
public:
    static constexpr int MinRowHeight = 19, MaxRowHeight = 40;
    static constexpr int VolumeRepeatMs = 180, NameHoldMs = 300;
    // Zones of the columns (by x only); -1 the meter and nothing.
    static constexpr int ZoneNumber = 0, ZoneName = 1, ZoneChannel = 2, ZoneInstrument = 3, ZoneFaderStep = 4,
                         ZoneFaderSet = 5, ZoneSolo = 6, ZoneMute = 7, ZoneBoost = 8;

    explicit TTrackRoll(QWidget* owner);
    ~TTrackRoll() override;

    void SetHost(TTrackRollHost* host) { m_host = host; }
    void SetLibrary(const TInstrLib* lib) { m_lib = lib; }

    void SetSong(TTapeSong* song) override;
    void SetTopRow(std::int32_t row) override;
    [[nodiscard]] int GetRowHeight() const { return m_rowHeight; }
    void PlaceRows(int left, int top, int height, int width);
    // h -1: the height changes by the step while it stays strictly between
    // 19 and 40; else h is taken when it lies in 19 ... 40.
    void SetRowHeight(int h, int step);
    [[nodiscard]] int VisibleRows() const { return m_visibleRows; }

    void SelectTrack(int track, bool tellWindow, bool highlight);
    void UnselectTrack(int track);
    void UnselectAllTracks();
    void RedrawTrack(int track);
    void RedrawStateButtons();
    void RedrawVolume(int track);
    void Rebuild();
    void RaiseActivity(int track, int level);
    void ShowActivity(int track, int level);
    // A played note raises its track's meter (a level above 0 only).
    void ShowNoteActivity(const TActivity& note, int level);
    void DecayActivity();
    void ClearActivity();

    [[nodiscard]] static int ZoneOfX(int x);
    // The track of a y (clamped to 64).
    [[nodiscard]] int YToTrack(int y) const;
    // The volume a press at x in the fader's right part sets.
    [[nodiscard]] static int VolumeOfX(int x);
    [[nodiscard]] int SelectedTrack() const { return m_selectedTrack; }
    [[nodiscard]] int HoverZone() const { return m_hoverZone; }
    [[nodiscard]] int HoverTrack() const { return m_hoverTrack; }
    [[nodiscard]] int PressedZone() const { return m_pressedZone; }

    void HoldTimerTick() override;
    void ScrollTimerTick(int x, int y) override;

    // One row on a canvas (row 1 at the top).
    void DrawRow(plat::Canvas& c, int row);

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers m, int x, int y) override;
    void MouseHover(int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void CopyDragBegin(int x, int y) override;
    void CopyDragMove(int x, int y) override;
    void MoveDragBegin(int x, int y) override;
    void MoveDragMove(int x, int y) override;
    void ButtonMove(int x, int y) override;
    void DoubleClick(int x, int y) override;
    void CallMouseRUp(int x, int y) override;
    void MoveDragEnd(int x, int y) override;
    void CopyDragEnd(int x, int y) override;
    void PressDragEnd(int x, int y) override;
    void Click(int x, int y) override;

private:
    [[nodiscard]] bool usedTrack(int track) const;
    [[nodiscard]] int rowOfTrack(int track) const { return track - m_topRow + 1; }
    void redrawRow(int track);
    void resetThru();
    void unselectAllRows();
    void UpdateHover(int x, int y, bool redraw);
    void DrawZoneFrame(int zone, int track, bool hover);
    void eraseHoverFrame();
    void StepVolume(int track, int delta);
    void setVolume(int track, int volume);
    void drawFader(plat::Canvas& c, int track);
    void drawMeter(plat::Canvas& c, int track, bool full);
    void DrawDragOutline(int x, int y);
    void dragOutlineTo(int x, int y);
    void followDrag(int x, int y, bool copy);
    void endDrag(int y, bool copy);
    void openChannelPicker(int track);

    TTrackRollHost* m_host = nullptr;
    const TInstrLib* m_lib = nullptr;
    int m_visibleRows = 20;
    int m_pressedZone = -1;
    int m_pressedTrack = -1;
    int m_hoverZone = -1;
    int m_hoverTrack = 1;
    bool m_moved = false;
    int m_selectedTrack = -1;
    bool m_outlineShown = false;
    QPoint m_outlinePoint;
    TFamilyIcons m_icons;
};
