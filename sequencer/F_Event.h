#pragma once
// TEventForm: the event list of the tape pane (and of the style maker's
// pattern), a borderless pane showing the events of the selected parts and
// the song's global events as one tick-ordered list, one owner-drawn row
// per event (TEditObj, sequencer/u_EventList), with the filter boxes, the
// count and track labels and the tool panel below. Edits go to the host
// (TEventListHost) as undoable changes; the list refreshes afterwards.
//
// Sources:
//   F_Event.cpp           the form: controls, layout, texts, filters,
//                         rebuilding, selection, play position, wheel
//   F_Event_drawing.cpp   drawing a row
//   F_Event_edit.cpp      editing in place and copying
//   F_Event_dialog.cpp    editing the current row through the event dialog
//   F_Event_insert.cpp    inserting events of the palette's eleven kinds
//   F_Event_delete.cpp    deleting rows and the keys

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "platform/plat_Control.h"
#include "sequencer/u_EventList.h"
#include "sequencer/u_TapeControl.h"

class QLabel;
class QLineEdit;
class QScrollBar;
class TQx_CheckBox;
class TQx_SpeedBttn;
class TQx_ZorPanel;
class TZorFarbverlauf;
class TScrollComponent;
class TEventToolDlg;
class TEventDlg;
namespace plat {
class Canvas;
struct TRect;
}

// The row list of the event list: fixed rows of 13 pixels, a multiple
// selection and a focused row, drawn row by row by the owner (it holds no
// texts: the rows are drawn from the row list on demand).
class TEventListBox : public plat::CustomControl {
public:
    explicit TEventListBox(QWidget* parent);
    static constexpr int ItemHeight = 13;

    void SetCount(int count);
    [[nodiscard]] int Count() const { return m_count; }
    [[nodiscard]] int TopIndex() const { return m_top; }
    void SetTopIndex(int index);
    [[nodiscard]] int ItemIndex() const { return m_focus; }
    void SetItemIndex(int index);
    [[nodiscard]] bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    void ClearSelection();
    [[nodiscard]] int SelCount() const;
    [[nodiscard]] std::vector<int> SelectedRows() const;
    [[nodiscard]] int VisibleRows() const;
    // The row under a client point, -1 below the last.
    [[nodiscard]] int ItemAt(int y) const;

    std::function<void(plat::Canvas&, int, const plat::TRect&, bool)> OnDrawItem;
    std::function<void()> OnRowClick;
    std::function<void()> OnRowDoubleClick;
    std::function<void()> OnExit;
    std::function<void(int&)> OnKey;

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void KeyDown(int& key, Qt::KeyboardModifiers m) override;
    void DoExit() override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void syncScrollBar();
    void ensureVisible(int index);

    QScrollBar* m_bar;
    int m_count = 0, m_top = 0, m_focus = -1, m_anchor = -1;
    std::vector<bool> m_selected;
};

class TEventForm : public QWidget, public TEventPane {
public:
    // host: none before a host is known (nothing is handed up then).
    TEventForm(QWidget* parent, TEventListHost* host);
    // The form owns its host.
    TEventForm(QWidget* parent, std::unique_ptr<TEventListHost> host);
    ~TEventForm() override;

    // ---- the row list
    [[nodiscard]] const TEditRows& Rows() const { return m_rows; }
    [[nodiscard]] TTapeSong* Song() const { return m_song; }
    [[nodiscard]] const TEventFilters& Filters() const { return m_filters; }
    [[nodiscard]] bool StyleMode() const { return m_styleMode; }
    [[nodiscard]] int FollowIndex() const { return m_follow; }
    // The current row (the list box has rows, and row 0 is selected or the
    // focused row lies after it); -1 without one.
    [[nodiscard]] int CurrentRow() const;
    [[nodiscard]] std::int32_t CopyDistance() const { return m_copyDistance; }

    // ---- operations of the hosts
    void SetSong(TTapeSong* song) override;
    void SetStyleMode();
    void Rebuild();
    void ResetList();
    void RefreshList();
    void RefreshAndSelect();
    void RefreshAndShowRow(int row);
    void UpdateState();
    void LoadFilterSettings() override;
    void SaveFilterSettings();
    void StoreFilterSettings() override { SaveFilterSettings(); }
    void GotoTick(std::int32_t tick);
    void SelectMarkedEvents() override;
    void MarkSelectedRows();
    void ClearSelection() override;
    [[nodiscard]] int FindRow(std::int32_t tick, int from, int status, int kind) const
    {
        return FindEventRow(m_rows, tick, from, status, kind);
    }
    [[nodiscard]] std::int32_t DefaultInsertTick() const;
    [[nodiscard]] bool IsEditing() const override;
    void SetInactive();
    void Translate() override;
    void ScrollByWheel(int delta, int screenX, int screenY);
    // The Delete key and the space bar (virtual key codes).
    void HandleKeyPress(std::uint16_t& key);

    // ---- TEventPane: the tape pane's calls
    void ShowPart(int track, TPart* part) override;
    void RefreshList(bool keepSelection) override;
    void KeyDown(std::uint16_t& key, int shift) override;
    void UpdateButtons() override { ShowMarkedEditors(); }
    void Deactivate() override { SetInactive(); }
    void SetPlayPosition(std::int32_t tick) override { GotoTick(tick); }
    void MouseWheel(int delta, int x, int y, int shift) override;

    // ---- the rows' texts and drawing (F_Event_drawing.cpp)
    void DrawRow(plat::Canvas& c, int index, const plat::TRect& rect, bool selected);
    [[nodiscard]] std::string GetSubCtrlString(const TEditObj& row, bool detail) const;
    // Background and text colour of a row (TColor values).
    static void RowColors(const TEditObj& row, std::uint32_t& background, std::uint32_t& text);

    // ---- the row editors' least part: clicking, selection, editors shown
    void EventListBoxClick();
    // Sounds a note row's key on its track's sound and channel (100 ms).
    void PreviewNote(const TEditObj& row, int key, int velocity) const;
    void ShowMarkedEditors();
    void ClearEditors();
    void ShowRowEditors(int row);

    // ---- the insert palette
    void InsertEventSpeedClick();
    [[nodiscard]] TEventToolDlg* Palette() const { return m_palette; }
    void PaletteButton(QObject* sender, int zero, int code);
    void PaletteClosed();
    void CloseEventToolClick();
    void TranslatePalette();

    // ---- editing in place and copying (F_Event_edit.cpp)
    // A typed position moves the current row's event (refused: message
    // 12150/12243, nothing changes).
    void ApplyPositionEdit();
    void ApplyFunctionEdit();
    // A slider (1-3) released over itself.
    void SliderReleased(int slider);
    void PitchZeroBttnClick();
    // The bank in force at a program-change row and the bank-select range
    // kind of its track's device when the device lists the program in that
    // bank (else 3 with a bank LSB message, 1 without).
    struct TProgramBank {
        int Bank = 0;
        int RangeKind = 1;
    };
    [[nodiscard]] TProgramBank ResolveProgramChange(const TEditObj& row, const TBankMsgs& bank) const;
    // The bank of sliders 2 and 3 for the current program-change row.
    void ApplyBankChange();
    void CopySpeedClick();
    // Chooses the copy distance from the step list (stored under 1889).
    void CopyIncBttnClick();
    // A note row's note with a new start, length, key and velocities, as
    // the removed and added notes (nothing when it cannot be placed in its
    // part).
    void ChangeNote(const TEditObj& row, std::int32_t newTick, std::int32_t length, int key, int velocity,
                    int release);

    // ---- editing through the event dialog (F_Event_dialog.cpp)
    // Edits the current row through the event dialog; only OK applies.
    void EditEventBtnClick();
    void EventListBoxDblClick();
    // Places the dialog: beside the palette (palette flag, when it is
    // open), else its right edge at the list's left edge and its top the
    // cursor's y less the offset.
    void PlaceEventDialog(TEventDlg& dialog, int offset, bool palette) const;
    [[nodiscard]] bool DialogOpenedByButton() const { return m_dialogByButton; }

    // ---- inserting (F_Event_insert.cpp): the palette's codes 1 to 11
    void InsNotenEventBtnClick();
    void CtrlSpeedClick();
    void PrgChgSpeedClick();
    void PitchBendSpeedClck();
    void ChannelPressSpeedClick();
    void KeyPressSpeedClick();
    void SysexSpeedClick();
    void LyricsSpeedClick();
    void ChordsSpeedClick();
    void MetaSpeedClick();
    void TempoSpeedClick();
    // A note put into the part at once (tick absolute): moved earlier to end
    // a tick before the part's end (not before its start); the added and
    // removed notes go to the host. False when nothing was added.
    bool InsertNote(TPart& part, int track, std::int32_t tick, std::int32_t length, int key, int velocity,
                    int release);

    // ---- deleting (F_Event_delete.cpp)
    void DelEventBtnClick();
    void BuildMultiUndoObject();

    // Controls (public for the tests, as the form's fields).
    TZorFarbverlauf* ZorFarbverlauf;
    TQx_CheckBox *NotenOnBox, *TextOnBox, *PrgChgOnBox, *ChordsOnBox, *CtrlOnBox, *PitchOnBox, *GlobalOnBox,
        *SysexOnBox;
    TQx_ZorPanel* InfoPanel;
    QLabel *TrackNRLabel, *nEventsLabel;
    TEventListBox* EventListBox;
    TQx_ZorPanel* ToolPanel;
    TQx_SpeedBttn *InsertEventSpeed, *EditSpeed, *CopySpeed, *CopyIncBttn, *DeleteSpeed, *PositionBttn, *FunctionBttn,
        *PitchZeroBttn, *InsMSBBttn, *InsLSBBttn;
    QLabel* LabelPosition;
    QLineEdit *PosEdit1, *PosEdit2, *PosEdit3, *EditFunction;
    QLabel *LabelEditFunction, *LabelFunction1, *LabelFunction2, *LabelFunction3;
    TScrollComponent *ScrollFunction1, *ScrollFunction2, *ScrollFunction3;

protected:
    // The keys of the position fields and the function field: Enter and
    // Escape move on to the next field or the list; a position field is
    // cleaned to an integer as it is typed.
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void ApplyBounds(int left, int top, int width, int height) override { setGeometry(left, top, width, height); }
    void ApplyShow() override { show(); }

private:
    void createControls();
    void buildRows();
    void filterClick();
    void activate();
    void formResize();
    void enableEditButtons(bool edit, bool copy, bool del);
    void showPosition(std::int32_t tick, bool barOnly, bool all);
    void showFunctionEdit(bool show, const std::string& label, const std::string& text, bool enabled);
    void showSlider(int n, bool show, int value, const std::string& label, int low, int high);
    void focusRow(int row);
    void singleDelete(int row);
    void changeMeta(const TEditObj& row, TMetaStrCounter& changed);
    // The row's event edited through the dialog: the row to show after, -1
    // for the previously focused one.
    int editRowByDialog(int index);
    int editNoteByDialog(TEventDlg& dialog, const TEditObj& row);
    int editMidiByDialog(TEventDlg& dialog, const TEditObj& row);
    int editProgramByDialog(TEventDlg& dialog, const TEditObj& row);
    // The only selected part (none with other than one).
    [[nodiscard]] TPart* onlyPart() const { return m_info.PartCount == 1 ? m_info.FirstPart : nullptr; }
    // The part a palette insert goes into, with the proposed tick clamped to
    // it; none without one selected part, a host, a meter map, or (tapeOnly)
    // outside the tape pane.
    [[nodiscard]] TPart* insertTarget(bool tapeOnly, std::int32_t& tick);
    // A channel message of the only part from the dialog: records handed up
    // in mode 1 (ticks absolute).
    // A lyric (kind 2) or chord (1) of the song through the dialog.
    void insertText(int kind);
    void insertChannelMessage(TPart& part, std::int32_t tick, int status, int data1, int data2, bool controlChanges);
    void insertPressure(int status, int key);
    // The upper tick bound of the dialog for a song's event.
    [[nodiscard]] std::int32_t songEndTick() const;
    // A chord (kind 1) or lyric (2) change handed to the host, with refresh.
    void changeText(int kind, int mode, const TStrCounter& entry, TStrCounter& other);
    [[nodiscard]] std::string keyChangeName(std::uint8_t code) const;
    [[nodiscard]] std::string programName(const TEditObj& row) const;
    void drawPosition(plat::Canvas& c, const TEditObj& row, int bottom);

    std::unique_ptr<TEventListHost> m_ownedHost;
    TEventListHost* m_host;
    TTapeSong* m_song = nullptr;
    TEditRows m_rows;
    TEventRowScratch m_scratch;
    TEventRowsInfo m_info;
    TEventFilters m_filters;
    bool m_styleMode = false;
    int m_follow = -1;
    std::int32_t m_copyDistance = 0;
    bool m_showRowAfterRefresh = true;
    bool m_dialogByButton = true;
    // Column positions (x offsets from a row's left edge).
    int m_barRight = 0, m_beatRight = 0, m_tickRight = 0, m_kindX = 0, m_trackRight = 0, m_value1 = 0, m_value2 = 0,
        m_value3 = 0;
    std::vector<TQx_CheckBox*> m_boxes;
    TEventToolDlg* m_palette = nullptr;
};

// The tape pane as the event list's host.
[[nodiscard]] std::unique_ptr<TEventListHost> MakeTapeEventHost(TTapeControl& tape);

namespace eventsetting {
inline constexpr int CopyDistance = 1889;
}
