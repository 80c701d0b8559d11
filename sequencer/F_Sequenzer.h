#pragma once
// TSequenzerForm: the arrangement pane of the tape pane, at the top left of
// the sequencer side. It shows the whole song as tracks and parts: the bar
// ruler (TBarRoll), the track list (TTrackRoll) and the part roll
// (TPartRoll), two scroll bars, the view buttons that choose the lower pane,
// the buttons that open and close the event list and the lower pane, and
// the zoom buttons, each of which opens a transient knob scroller.
//
// The window changes only view state itself. Every gesture of the rolls
// that changes the song becomes one edit through the part and track actions
// of editing/, collected in one undo record that goes to the song window
// through the tape pane (TTapeControl::ExecuteUndoable). A refused edit
// tells the user why and changes and records nothing.
//
// Sources:
//   F_Sequenzer.cpp         creation, layout, scrolling, zoom, wheel, the
//                           operations the tape pane and the rolls call
//   F_Sequenzer_parts.cpp   the part commands (move, copy, merge, lengthen,
//                           shorten, new part, paste, cut, copy, delete,
//                           rename) and the part clipboard
//   F_Sequenzer_tracks.cpp  the track commands (properties, move and copy a
//                           track, delete, track clipboard, start volume,
//                           header snapshot, track files)
//   F_Sequenzer_volume.cpp  the song-wide volume increment, the boost and
//                           "set"; the markers edited from the ruler

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "sequencer/D_SeqPartTool.h"
#include "sequencer/D_SeqTrackTool.h"
#include "sequencer/k_Orv.h"
#include "sequencer/k_PartWin.h"
#include "sequencer/k_TrackWin.h"
#include "sequencer/u_TapeControl.h"

class QMenu;
class QAction;
class TQx_SpeedBttn;
class TQx_BitBttn;
class TQx_TextBttn;
class TQx_EasyScroller;
class TALScrollBar;
class TScrollComponent;
class TZorFarbverlauf;
class TTrackHeader;
class TUndoBasisObject;
class TMetaStrCounter;

// The clipboards of the arrangement, shared by every song window: one part
// with its track's settings, and one track header with its parts. Each is
// marked with the identity of the song it was copied from.
struct TSequencerClipboards {
    std::unique_ptr<TInPartClip> Part;
    std::uint64_t PartSong = 0;
    std::unique_ptr<TTrackHeader> Track;
    std::uint64_t TrackSong = 0;
    void Clear();
};
TSequencerClipboards& SequencerClipboards();
// A number that identifies the song for the clipboards while it is open
// (never 0; a song opened later never gets the number of a closed one).
std::uint64_t SongIdentity(const TTapeSong& song);

class TSequenzerForm : public QWidget,
                       public TArrangePane,
                       public TPartRollHost,
                       public TTrackRollHost,
                       public TRulerHost {
public:
    // Settings of the window.
    static constexpr int SettingRowHeight = 1284, SettingPixelsPerQuarter = 1283, SettingTransparent = 1211;
    static constexpr int MaxBars = 9999, BarsPerGrowth = 11;

    TSequenzerForm(QWidget* parent, TTapeControl& tape);
    ~TSequenzerForm() override;

    TZorFarbverlauf* ZorFarbverlauf;
    TQx_SpeedBttn* ShowCtrlBttn;
    TQx_SpeedBttn* ShowGridBttn;
    TQx_SpeedBttn* ShowScoreBttn;
    TQx_SpeedBttn* ShowBandBttn;
    TQx_BitBttn* OpenEventBtn;
    TQx_BitBttn* CloseEventBtn;
    TQx_BitBttn* OpenSplitBtn;
    TQx_BitBttn* CloseSplitBtn;
    TScrollComponent* VolumeIncScroller;
    TQx_TextBttn* SetMasterDeltaBtn;
    TALScrollBar* HorzScrollbar;
    TALScrollBar* VertScrollbar;
    TQx_BitBttn* HorzZoomBttn;
    TQx_BitBttn* VertZoomBtn;
    QMenu* MetaMarkerMenu;
    QAction* InsertMetaMarker;
    QAction* EditMetaMarker;
    QAction* DeleteMetaMarker;
    QAction* LoopOnOff;

    // A question or message by language text numbers (caption, text, dialog
    // kind of ShowMessageDlgById); answers its modal result. Tests replace it.
    std::function<int(int caption, int text, int kind)> AskUser;
    // A message whose text is given (caption by number, dialog kind);
    // tests replace it.
    std::function<int(int caption, const std::string& text, int kind)> TellUser;
    // The file dialog of the track files: save or open, proposed name;
    // answers the chosen name (empty: cancelled). Tests replace it.
    std::function<std::string(bool save, const std::string& proposed)> ChooseTrackFile;

    [[nodiscard]] TTapeSong* Song() const { return m_song; }
    [[nodiscard]] TPartRoll* PartRoll() const { return m_partRoll; }
    [[nodiscard]] TTrackRoll* TrackList() const { return m_trackList; }
    [[nodiscard]] TBarRoll* Ruler() const { return m_ruler; }
    [[nodiscard]] TQx_EasyScroller* ZoomScroller() const { return m_zoomScroller; }

    // ---- the tape pane's operations
    void SetSong(TTapeSong* song) override;
    void Translate() override;
    void Deactivate() override;
    void SetPlayPosition(std::int32_t tick) override;
    void MouseWheel(int delta, int x, int y, int shift) override;
    [[nodiscard]] double GetZoom() const override { return m_zoom; }
    void SetZoom(double ticksPerPixel) override;
    [[nodiscard]] int GetStartBar() const override;
    void Activate() override;
    void ClearPartMarks() override;
    void UnselectAllParts() override;
    void SelectPart(int track, TPart* part) override;
    void UnselectPart(int track, TPart* part) override;
    void MarkPartRange(int track, std::int32_t from, std::int32_t to, int flag) override;
    void SelectTrack(int track) override;
    void RefreshTrack(int track) override;
    void RefreshTrackList() override;
    void RebuildTrackList() override;
    void UpdateSongRange() override;
    void UpdateRulerAndVolume() override;
    void RefreshPartRoll() override;
    void ShowRangeOnRuler(std::int32_t from, std::int32_t to) override;
    void ShowLoopRange(int mode) override;
    void DecayActivityMeters() override;
    void ClearActivityMeters() override;
    void ShowTrackActivity(int level) override;
    void ShowNoteActivity(const TActivity& note, int level) override;
    void RedrawTrackVolume(int track) override;
    void ScrollByBar(int delta) override;
    void ShowToolWindows(bool visible) override;
    void EnableMasterDelta() override;
    void DisableMasterDelta() override;
    void StoreViewState() override;

    // ---- volume increment and markers (F_Sequenzer_volume.cpp)
    // Every used track takes the increment (percent): its volume at the
    // play position raised by it becomes its current volume and is sent on
    // the device's "Volume" controller. "set" shows while it is not 0.
    void ApplyVolumeIncrement(int v);
    // After a boost button: the tracks sharing a channel with a boosted
    // track are boosted too; the others are sent 50 points less.
    void ApplyBoost() override;
    // Writes the increment into the song (start volumes and the volume
    // changes of the parts) as one undo step; the increment returns to 0.
    void SetMasterDeltaBtnClick();
    void VolumeIncScrollerMouseMove();
    void VolumeIncScrollerMouseUp();
    void VolumeIncScrollerLEDValueChanged();
    void InsertMetaMarkerClick();
    void EditMetaMarkerClick();
    void DeleteMetaMarkerClick();

    void LayoutPanes();
    void ScrollToBar(int bar) override;
    void ScrollToTrackRow(int row) override;
    void RefreshSelection();
    void RedrawStateButtons();
    void RedrawAllVolumes();
    void UpdateHorzScrollbar();
    void UpdateVertScrollbar();
    // A horizontal or vertical scroll to the position (as the bars do).
    void HorzScrollTo(int position);
    void VertScrollTo(int position);
    void ZoomScrollerChanged();
    void ZoomScrollerReleased();
    void HorzZoomBttnMouseDown(int x, int y);
    void VertZoomBtnMouseDown(int x, int y);

    // ---- TPartRollHost
    void PartSelectionChanged(bool selected, bool toolOnly, TPart* part) override;
    void PartSelected(int track, TPart* part);
    void MoveOrCopyParts(int trackOffset, int barOffset, bool copy) override;
    void ResizeSelectedParts(int barOffset) override;
    void CreatePartInRange(std::int32_t firstTick, std::int32_t lastTick, int track, int firstBarIndex,
                           int barCount) override;
    void PasteClipAt(int track, int bar) override;
    void SetCurrentPosition(int track, int barIndex) override;
    void OpenPartInEditor(int track, TPart* part) override;
    void ShowPartTool(int screenX, int screenY) override;
    [[nodiscard]] const TInPartClip* PartClip() const override;

    // ---- TTrackRollHost
    void TrackSelected(int track) override;
    void HighlightTrack(int track) override;
    void TrackCommand(int command, int track) override;
    void SetTrackVolumeUndoable(int track, int volume) override;
    void RecordTrackUndo(int track) override;
    void EditTrackProperties(int track) override;
    // The properties of a track; newTrack: the track was unused.
    void EditTrackProperties(int track, bool newTrack);
    void MoveOrCopyTrack(int source, int target, bool copy) override;
    void UpdateTrackToolIfVisible(bool used, int track) override;
    void ShowTrackTool(int screenX, int screenY, int track) override;
    void ZorFarbverlaufClick() override;
    [[nodiscard]] std::int32_t PlayPosition() const override;

    // ---- TRulerHost
    void SetPlayMarkerFromRuler(std::int32_t tick) override;
    void SetRangeFromRuler(std::int32_t from, std::int32_t to) override;
    void RulerDoubleClick(std::int32_t tick, int x, int y) override;
    void ShowMarkerMenu(std::int32_t tick, int x, int y) override;

    // ---- the part tool (F_Sequenzer_parts.cpp)
    [[nodiscard]] TSeqPartToolDlg* PartTool() const { return m_partTool; }
    void PartToolMessage(int number);
    void ClosePartTool();
    // Buttons by the selection (selected: some part is selected).
    void UpdatePartTool(bool selected);
    void p_ToolTransparentBttnClick();
    void PTool_InsNameBttnClick();
    void PTool_CutBttnClick();
    void PTool_CopyBttnClick();
    void PTool_GeneratorBttnClick();
    void PTool_HarmoniserBttnClick();
    void PTool_InsertBttnClick();
    void PTool_DeleteBttnClick();
    // Transposes the selected parts (the first selected track's parts) by
    // the semitones chosen in the transpose dialog, as one undoable edit.
    void PTool_TransposeBttnClick();
    void TTool_TransposeBttnClick();
    void PTool_InsNameBttnClick(const std::string& name);

    // ---- the track tool (F_Sequenzer_tracks.cpp)
    [[nodiscard]] TSeqTrackToolDlg* TrackTool() const { return m_trackTool; }
    void TrackToolMessage(int number);
    void CloseTrackTool();
    void UpdateTrackTool(int track);
    void TTool_DeleteBttnClick();
    void TTool_CopyBttnClick();
    void TTool_InsertBttnClick();
    void Exportieren1Click();
    void Importieren1Click();

protected:
    void ApplyBounds(int left, int top, int width, int height) override;
    void ApplyShow() override;
    void ButtonsChanged() override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The record goes to the song window (with a snapshot of the record
    // track unless told otherwise); the rolls repaint.
    void hand(std::unique_ptr<TUndoBasisObject> record, bool keepRecordTrack = true);
    // The same for an edit that changed only these tracks: only their rows
    // repaint.
    void handTracks(std::unique_ptr<TUndoBasisObject> record, const std::vector<int>& tracks);
    // The track tool's buttons for the track (-1 none; 0 as for a track).
    void enableTrackTool(int track);
    // Pushes the record (with a snapshot of the record track unless told
    // otherwise).
    void push(std::unique_ptr<TUndoBasisObject> record, bool keepRecordTrack);
    int ask(int caption, int text, int kind);
    void afterPartEdit();
    // Selected parts with their tracks, in track and list order.
    struct TSel {
        int Track;
        TPart* Part;
    };
    [[nodiscard]] std::vector<TSel> selectedParts();
    // The semitones chosen in the transpose dialog set to the song's first
    // key; 0 when cancelled.
    [[nodiscard]] int askTransposeSemitones();
    void moveOrCopy(const std::vector<TSel>& parts, int trackOffset, int barOffset, bool copy);
    void mergeParts(const std::vector<TSel>& parts, int trackOffset, int barOffset, bool copy);
    // join: the following part is joined where the room ends; split: the
    // rest a part cannot give up becomes a new part.
    void lengthen(const std::vector<TSel>& parts, int bars, bool join);
    void shorten(const std::vector<TSel>& parts, int bars, bool split);
    // The target track is unused: a snapshot item, then the source track's
    // settings.
    void initTargetTrack(TUndoBasisObject& record, int source, int target);
    void applyRowHeight(int h);
    // The track's current volume to its device; its fader redrawn.
    void sendTrackVolume(int track);
    // The scroller's value as the song's increment when it differs.
    void volumeScrollerChanged();
    // The marker nearest the play position, or nullptr.
    [[nodiscard]] TMetaStrCounter* nearestMarker() const;
    // The marker's text and tick in the event dialog at the last ruler
    // click: the edited marker, nullptr when cancelled.
    [[nodiscard]] std::unique_ptr<TMetaStrCounter> editMarker(const std::string& text, std::int32_t tick);
    // The record track takes the settings of the track selected while an
    // edit of a track's header runs: a snapshot of it goes first into the
    // record, so undo gives it back too.
    void keepRecordTrack(TUndoBasisObject& record, int track);

    TTapeSong* m_song = nullptr;
    double m_zoom = 4;
    TBarRoll* m_ruler = nullptr;
    TQx_EasyScroller* m_zoomScroller = nullptr;
    bool m_zoomHorizontal = true;
    TPartRoll* m_partRoll = nullptr;
    TTrackRoll* m_trackList = nullptr;
    // The header volumes as they were at the last press in the track list:
    // the list changes the volume during a fader gesture, and the undo
    // snapshot must hold the volume from before it.
    std::array<std::uint8_t, 65> m_pressVolumes{};
    std::array<std::uint8_t, 65> m_pressCurrentVolumes{};
    bool m_pressVolumesValid = false;
    QPointer<TSeqPartToolDlg> m_partTool;
    QPointer<TSeqTrackToolDlg> m_trackTool;
    // Where the ruler was last clicked (screen): the marker dialog opens there.
    QPoint m_markerMenuAt;
};
