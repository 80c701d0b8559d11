#pragma once
// TScoreTrackRoll: the staff column at the left of the line view. One block
// per staff of the layout, stacked with the line view's vertical spacing: a
// header box with the song track number and a staff box with the clef
// glyphs of the staff kind. A click on a header selects the staff, a click
// on a staff box solos the track (or clears the solo of the soloed one);
// dragging the boundaries between the boxes changes the line-view spacing
// of the staff (LEyFirst, LEySec, LEyNext and, in margin mode, LeyChord and
// LEyText) as one undoable change handed to the owner.
//
// Rows: pixel rows relative to base = trunc(top of the first shown staff
// times the zoom); a layout value v below a staff's top is at row
// trunc((top + v) × zoom) - base. The drag line is inverted (R2_NOT) on the
// control's backing image: drawing it a second time gives the pixels back.
// User-interface thread only.

#include <array>
#include <cstdint>
#include <memory>

#include "sequencer/k_EditorBase.h"

class TPrintTrackObject;
class TScoreData;
class TTapeSong;
class TUndoBasisObject;

// What the staff column asks of the window that owns it.
class TScoreTrackRollOwner {
public:
    virtual ~TScoreTrackRollOwner() = default;
    // Any press on the column.
    virtual void StaffColumnClicked() {}
    // A staff selected by its header: the song track and the staff index.
    virtual void StaffColumnSelected(int /*track*/, int /*staffIndex*/) {}
    // The applied record of a spacing drag; the owner keeps it and lays
    // the line view out again.
    virtual void StaffColumnChanged(std::unique_ptr<TUndoBasisObject> record) = 0;
};

class TScoreTrackRoll : public TFirstWindow {
public:
    static constexpr plat::TColor BoxColour = 0xD8DEE0;
    static constexpr plat::TColor DarkEdge = 0x8B9598;
    static constexpr int ZoomSteps = 7;
    static constexpr std::array<double, ZoomSteps> ZoomTable{0.2, 0.3, 0.4, 0.5, 0.7, 1.0, 1.4};
    static constexpr int ZoomSetting = 1651, DefaultZoomIndex = 1;
    // Handles: 0 the staff's top line, 1 the lower staff's top line, 2 the
    // block's end, 3 the chord line, 4 the text line.
    static constexpr int NoHandle = -1, HandleFirst = 0, HandleSecond = 1, HandleNext = 2, HandleChord = 3,
                         HandleText = 4;
    static constexpr int HandleTolerance = 3;

    explicit TScoreTrackRoll(QWidget* owner);

    void SetOwner(TScoreTrackRollOwner* owner) { m_owner = owner; }
    // layoutIndex: the song register of the layout (-1: the song's own
    // line-view layout).
    void SetSong(TTapeSong* song, TScoreData* layout, int layoutIndex, int firstStaff);
    void SetFirstStaff(int firstStaff);
    void ZoomIn();
    void ZoomOut();
    // The zoom index taken from the line view (0..6; others the default).
    void SetZoomIndex(int index);
    void SelectStaff(int track, int index);
    void SetMarginMode(bool on);
    // The index of the track's print track; 0 when none or without content.
    [[nodiscard]] int StaffIndexOfTrack(int track) const;
    [[nodiscard]] int GetSelectedStaff() const { return m_content ? m_selectedStaff : 0; }
    [[nodiscard]] int SelectedTrack() const { return m_selectedTrack; }
    [[nodiscard]] bool HasContent() const { return m_content; }
    [[nodiscard]] int ZoomIndex() const { return m_zoomIndex; }
    [[nodiscard]] double Zoom() const { return ZoomTable[static_cast<std::size_t>(m_zoomIndex)]; }
    [[nodiscard]] bool MarginMode() const { return m_marginMode; }
    [[nodiscard]] int FirstStaff() const { return m_firstStaff; }
    [[nodiscard]] int DragHandle() const { return m_dragHandle; }

    // The handle at a row and its staff index (NoHandle when none).
    [[nodiscard]] int HandleAt(int y, int& staffIndex) const;
    // The row of a staff's handle relative to the column's top.
    [[nodiscard]] int HandleRow(int staffIndex, int handle) const;
    // The column drawn on a canvas (the control's, or a recording one).
    void PaintOn(plat::Canvas& c);
    // The new value of a handle dragged by d layout units, limited.
    [[nodiscard]] static std::int32_t DraggedValue(const TPrintTrackObject& track, int handle, std::int32_t d);

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseHover(int x, int y) override;
    void PressDragMove(int x, int y) override;
    void PressDragEnd(int x, int y) override;
    void Click(int x, int y) override;

private:
    [[nodiscard]] TPrintTrackObject* printTrack(int index) const;
    [[nodiscard]] int staffCount() const;
    [[nodiscard]] int base() const;
    [[nodiscard]] int row(std::int32_t units) const;
    void invertLine(int y);
    void paintStaff(plat::Canvas& c, const TPrintTrackObject& t, int index, int& bottom);

    TScoreTrackRollOwner* m_owner = nullptr;
    TScoreData* m_layout = nullptr;
    int m_layoutIndex = 0;
    bool m_content = false;
    int m_firstStaff = 0;
    int m_zoomIndex = DefaultZoomIndex;
    bool m_marginMode = false;
    int m_selectedStaff = 0, m_selectedTrack = -1;
    int m_dragHandle = NoHandle;
    int m_dragStaff = -1;
    int m_pressY = 0, m_currentY = 0;
};
