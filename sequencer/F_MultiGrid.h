#pragma once
// TMultiGridForm: the upper window of the part editor container
// (sequencer/F_Editor): one part of one track as a piano roll (a melodic
// track) or a drum grid (any other), with the bar ruler, the key roll or the
// drum list, scroll bars, one tab per selected part, the quantise controls,
// the track's solo, mute and boost buttons, step recording and the zoom
// controls. The rolls of sequencer/k_Orv draw and edit; every change goes up
// through the container as an edit hand-up; the form never changes the song.
//
// Sources:
//   F_MultiGrid.cpp         creation, loading, track view, layout, scrolling,
//                           wheel and zoom
//   F_MultiGrid_cmds.cpp    quantise, track buttons, drum list, edits of the
//                           rolls, step recording and remote commands

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "sequencer/k_Orv.h"

class TEditorForm;
class TTapeSong;
class TPart;
class TZorFarbverlauf;
class TQx_SpeedBttn;
class TQx_BitBttn;
class TQx_ZorGroupBox;
class TQx_SingleToolBttn;
class TQx_TextBttn;
class TQx_ZorTabControl;
class TQx_EasyScroller;
class TZorListBox;
class TZorListDrawDelegate;
class TStyleObject;
class QComboBox;
class TALScrollBar;
class QLabel;
class QListWidgetItem;

// Settings of the grid form.
namespace gridsetting {
inline constexpr int StartGrid = 1235, LengthGrid = 1251, AutoQuantise = 1252, GridOption = 1250,
                     DisplayOption = 1260, DrumResolution = 1253, KeyResolution = 1254, KeyZoom = 1256,
                     DrumZoom = 1258, KeyRowHeight = 1257, DrumRowHeight = 1259, KeyLengthMode = 1266,
                     DrumLengthMode = 1267;
// Their style-mode counterparts.
inline constexpr int StyleDrumResolution = 1289, StyleKeyResolution = 1290, StyleKeyZoom = 1285,
                     StyleDrumZoom = 1287, StyleKeyRowHeight = 1286, StyleDrumRowHeight = 1288;
} // namespace gridsetting

class TMultiGridForm : public QWidget, public TGridOwner {
public:
    explicit TMultiGridForm(TEditorForm* container);
    ~TMultiGridForm() override;

    TZorFarbverlauf* ZorFarbverlauf;
    TQx_SpeedBttn* SoloBttn;
    TQx_SpeedBttn* MuteBttn;
    TQx_SpeedBttn* BoostBttn;
    TQx_SpeedBttn* StepRecordingButton;
    TZorListBox* DrumRoll;
    TALScrollBar* HorzScrollbar;
    TALScrollBar* VertScrollbar;
    TQx_ZorTabControl* TrackControl;
    TQx_BitBttn* OpenCtrlBtn;
    TQx_BitBttn* CloseCtrlBtn;
    TQx_ZorGroupBox* QuantiseGroupBox;
    // Style mode only: the patterns of the style's other instruments shown
    // behind the edited one.
    TQx_ZorGroupBox* BackgroundPanel;
    std::array<QLabel*, 4> InstrLabels{};
    std::array<QComboBox*, 4> InstrPatternComboBoxes{};
    QLabel* NoteOnLabel;
    QLabel* NoteOffLabel;
    TQx_TextBttn* QuantiseButton;
    TQx_TextBttn* SwingQuantiseButton;
    TQx_SpeedBttn* AutoQuantiseButton;
    TQx_SpeedBttn* LengthBttn;
    TQx_SingleToolBttn* QuantiseAnfangBttn;
    TQx_SingleToolBttn* QuantiseLengthBttn;
    TQx_SingleToolBttn* KeyGridZoomBttn;
    TQx_SingleToolBttn* DrumGridZoomBttn;
    TQx_BitBttn* HorzZoomBttn;
    TQx_BitBttn* VertZoomBtn;

    // ---- the container's operations
    void SetStyleMode();
    [[nodiscard]] bool StyleMode() const { return m_styleMode; }
    void Translate();
    // zoom: in the zoom to use, out the zoom the grid took.
    void LoadSong(TTapeSong* song, int track, bool keep, std::int32_t playPosition, double& zoom, TPart* part);
    void Reload(std::int32_t playPosition, bool keep);
    void MovePlayCursor(std::int32_t tick, bool follow);
    void SetRulerRange(std::int32_t from, std::int32_t to);
    void ExecuteCommand(int code);
    void PassKey(int key);
    void HandleMidiCommand(std::uint32_t message, std::int32_t playPosition, bool remoteMode);
    void StepCursorTo(std::int32_t tick);
    void StopStepRecording();
    void SyncTrackButtons();
    void ApplyGridOption();
    // Repaints the visible grid; without keep the song's marks go first.
    void RefreshGrid(bool keepMarks = false);
    void RedrawMarks(bool show);
    void RedrawEvent(std::int32_t tick, int key);
    void RepaintRuler();
    void SetActive(bool active);
    // The wheel at a point in this form's coordinates; true when it acted.
    bool DoMouseWheel(int delta, int x, int y, Qt::KeyboardModifiers shift);
    [[nodiscard]] int GetContentWidth() const { return m_gridWidth + 229; }
    [[nodiscard]] TPart* GetPart() const { return m_part; }
    [[nodiscard]] int Track() const { return m_track; }
    [[nodiscard]] TTapeSong* Song() const { return m_song; }
    [[nodiscard]] bool DrumView() const { return m_trackType != 2; }
    void ShowTrackPart(int track, TPart* part);
    // The drum key selected in the drum list (-1 none or not resolving).
    [[nodiscard]] int GetSelectedDrumKey() const;
    [[nodiscard]] int GetMarkedKey() const;
    [[nodiscard]] int GetMarkedNote(std::int32_t& start, std::int32_t& length) const;
    void CollectMarkedNotes(TNoteMsgList& list) const;
    void CollectPartNotes(TNoteMsgList& list) const;
    void SetInsertVelocity(int velocity);
    [[nodiscard]] double Zoom() const;
    [[nodiscard]] int RowHeight() const;

    // ---- the rolls
    [[nodiscard]] TBarRoll* BarRoll() const { return m_barRoll; }
    [[nodiscard]] TKeyRoll* KeyRoll() const { return m_keyRoll; }
    [[nodiscard]] TMultiGrid* KeyGrid() const { return m_keyGrid; }
    [[nodiscard]] TDrumGrid* DrumGrid() const { return m_drumGrid; }
    [[nodiscard]] TFirstGridWindow* VisibleGrid() const;
    [[nodiscard]] TQx_EasyScroller* ZoomScroller() const { return m_zoomScroller; }

    // ---- handlers
    void HorzScrollbarScroll(int position);
    void VertScrollbarScroll(int position);
    void TrackControlTabChanged();
    void TrackControlDblClick();
    // Draws a drum list entry: fill and text by the sound's colour mark
    // when the track's instrument is a drum set, a line along the bottom,
    // the key and the name.
    void DrumRollDrawItem(plat::Canvas& c, const plat::TRect& r, int index, bool selected);
    void DrumRollClick(bool ctrlHeld);
    // The background pattern choice of the style maker: the four combo
    // boxes list the other four of the style's five instruments (edited
    // 0 to 4) in ascending order, each shown only when it has patterns.
    void FillPatternCombos(const TStyleObject& style, int edited);
    // Shows the background-pattern choice with its top at top.
    void ShowBackgroundPanel(int top);
    // The item indexes of the four combo boxes, in their order.
    [[nodiscard]] std::array<int, 4> GetPatternChoice() const;
    void DrumRollDblClick();
    void DrumRollKeyDown();
    void DrumRollKeyUp();
    void DrumRollMouseUp();
    void SoloBttnClick();
    void MuteBttnClick();
    void BoostBttnClick();
    void OpenCtrlBtnClick();
    void CloseCtrlBtnClick();
    void QuantiseButtonClick();
    void SwingQuantiseButtonClick();
    void AutoQuantiseButtonClick();
    void LengthBttnClick();
    void QuantiseAnfangBttnClick();
    void QuantiseLengthBttnClick();
    void KeyGridZoomBttnClick();
    void DrumGridZoomBttnClick();
    void StepRecordingButtonClick();
    void HorzZoomBttnMouseDown(int x, int y);
    void VertZoomBtnMouseDown(int x, int y);
    // Messages 2102 (a scroller value) and 2101 (released).
    void ZoomScrollerChanged();
    void ZoomScrollerReleased();

    // ---- TGridOwner
    void ReplaceNotes(std::uint8_t editorKind, std::int32_t track, std::unique_ptr<TNoteMsgList> added,
                      std::unique_ptr<TNoteMsgList> removed, TPart* part) override;
    void NoteEdit(std::uint8_t operation, std::uint8_t editorKind, const TInstrObj* soundEntry,
                  std::unique_ptr<TNoteMsgList> notes, TPart* part, std::int32_t track) override;
    void UpdateInfo() override;
    void MarksCleared() override;
    void ShowKeyInKeyRoll(int key, bool pressed) override;
    void ScrollToBar(std::int32_t bar) override;
    void ScrollToRow(std::int32_t row) override;
    void SwitchPart(TPart* part, std::int32_t track, std::int32_t tick) override;
    void ShowPopup(int x, int y) override;
    void SetPlayMarkerFromRuler(std::int32_t tick) override;
    void SetRangeFromRuler(std::int32_t from, std::int32_t to) override;
    void RulerDoubleClick(std::int32_t tick, int x, int y) override;
    void ZorFarbverlaufClick() override;

    // A tab caption: track number, "/" and the part name, cut to nine
    // characters (the first seven, the last one and ".").
    [[nodiscard]] static std::string TabCaption(int track, const std::string& partName);
    // The bar range R the horizontal bar scrolls over.
    [[nodiscard]] std::int32_t BarRange() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void SetupTrackView();
    void LayoutControls(bool keep);
    void fillDrumList();
    // The drum list's entry height follows the drum grid's rows.
    void setDrumRollHeight(int height);
    // The row the track header remembers: a drum key in the drum view,
    // read back as the row of that key.
    [[nodiscard]] int rememberedRow() const;
    void rememberRow(int row);
    void scrollGridsToBar(int position);
    void storeZoom(double zoom);
    void applyZoom(double zoom);
    void applyRowHeight(int height);
    [[nodiscard]] int settingId(int normal, int style) const { return m_styleMode ? style : normal; }
    [[nodiscard]] std::int32_t ppq() const;
    [[nodiscard]] int partStartBar() const;
    void trackCommand(int command);

    TEditorForm* m_container;
    TBarRoll* m_barRoll;
    TKeyRoll* m_keyRoll;
    TMultiGrid* m_keyGrid;
    TDrumGrid* m_drumGrid;
    TQx_EasyScroller* m_zoomScroller = nullptr;
    bool m_zoomHorizontal = true;
    TTapeSong* m_song = nullptr;
    TPart* m_part = nullptr;
    TPart* m_previousPart = nullptr;
    int m_track = -1;
    int m_trackType = 2;
    int m_visibleRows = 1, m_maxRow = 127;
    int m_gridWidth = 0;
    bool m_styleMode = false;
    bool m_dragCopy = false;
    // A drum list drag: the row pressed, and whether the list moved the
    // entry (it moves it row by row while the mouse is held).
    int m_drumDragFrom = -1;
    bool m_drumDragged = false;
    bool m_following = true;
    // The parts of the tabs, with their tracks.
    std::vector<std::pair<TPart*, int>> m_tabs;
    TZorListDrawDelegate* m_drumRollDraw = nullptr;
    int m_drumRollHeight = 0;
    // The colour marks of the drum list's sounds; empty when the track's
    // instrument is not a drum set.
    std::vector<std::uint8_t> m_drumMarks;
};
