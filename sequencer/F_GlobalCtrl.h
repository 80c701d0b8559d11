#pragma once
// TGlobalCtrlForm: the global track window, the tape pane's lower pane that
// shows the song-wide data belonging to no track in one of four views chosen
// by the buttons at its left: the mixer (TMixerWin, sequencer/k_Mixer), the
// tempo lane (a TCtrlRoll in its tempo kind with its TCtrlMetric scale), the
// karaoke text and the chord text (a read-only text window). It owns the
// view objects, lays them out, follows the play position, turns the tempo
// lane's gestures into tempo list changes (one undo record each), opens the
// tempo fade dialog and the karaoke text tool, and hands the mixer's track
// commands and values to the tape pane (TTapeControl).
//
// Sources:
//   F_GlobalCtrl.cpp        creation, views, layout, legend, tempo edits,
//                           the mixer's services
//   F_GlobalCtrl_text.cpp   the karaoke and chord views and the text tool

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "sequencer/k_Mixer.h"
#include "sequencer/k_Orv.h"
#include "sequencer/u_GlobalCtrl.h"
#include "sequencer/u_TapeControl.h"

class TCtrlRoll;
class TCtrlMetric;
class TQx_SpeedBttn;
class TStrCounter;
class TStrCounterColl;
class TGlobalCtrlKaraokeTXT;
class QLabel;
class QPlainTextEdit;

// Settings of the global track window.
namespace globalsetting {
inline constexpr int ViewKind = 1202, ChordTransposition = 1219, TempoZoom = 1280;
}

class TGlobalCtrlForm : public QWidget, public TGlobalPane, private TMixerHost, private TTempoLaneHost {
public:
    TGlobalCtrlForm(QWidget* parent, TTapeControl& tape);
    ~TGlobalCtrlForm() override;

    TQx_SpeedBttn* MixerBttn;
    TQx_SpeedBttn* TempoBttn;
    TQx_SpeedBttn* KaraokeBttn;
    TQx_SpeedBttn* ChordsBttn;
    TQx_SpeedBttn* GlobalBttn;
    TQx_SpeedBttn* ChangeGlobalBttn;
    TQx_SpeedBttn* Func_InsBtn;
    TQx_SpeedBttn* Func_DelBtn;
    TQx_SpeedBttn* Func_GridBtn;
    TQx_SpeedBttn* UpTransposeBttn;
    TQx_SpeedBttn* DownTransposeBttn;
    TQx_SpeedBttn* SaveTextBttn;
    QPlainTextEdit* TextWin;
    QLabel* ScoreLabel;
    QLabel* OrvLabel;

    [[nodiscard]] TMixerWin* Mixer() const { return m_mixer; }
    [[nodiscard]] TCtrlRoll* TempoLane() const { return m_lane; }
    [[nodiscard]] TCtrlMetric* Scale() const { return m_scale; }
    [[nodiscard]] TTapeSong* Song() const { return m_song; }
    [[nodiscard]] int TextView() const { return m_textView; }
    [[nodiscard]] int ChordTransposition() const { return m_transposition; }
    [[nodiscard]] std::int32_t RangeFrom() const { return m_rangeFrom; }
    [[nodiscard]] std::int32_t RangeTo() const { return m_rangeTo; }
    [[nodiscard]] const TStrCounter* CurrentTextItem() const { return m_currentItem; }
    [[nodiscard]] TGlobalCtrlKaraokeTXT* KaraokeTool() const { return m_tool; }

    // ---- the view
    void ShowView(int kind, bool noLayout);
    void SetViewButton(int kind);
    void LayoutControls();

    // ---- TGlobalPane: the tape pane's calls
    [[nodiscard]] int GetViewKind() const override;
    // The stored view of the tape pane; a kind outside 1 to 4 shows the
    // mixer.
    void SetViewKind(int kind) override;
    void SetSong(TTapeSong* song) override;
    void Translate() override;
    void SetStartBar(int bar) override;
    void SetZoom(double ticksPerPixel) override;
    void SetRange(std::int32_t from, std::int32_t to) override;
    void SetPlayPosition(std::int32_t tick) override;
    void RefreshLane() override;
    void ClearMarks() override;
    void ReloadChordText() override { RefreshChordText(); }
    void ReloadKaraokeText() override { RefreshKaraokeText(); }
    [[nodiscard]] bool TextVisible() const override;
    [[nodiscard]] bool TextHasFocus() const override;
    void ScrollText(bool up) override;
    void RedrawMixer() override;
    void RedrawStrip(int track, bool soloChanged) override;
    void RedrawController(int track, int controller) override;
    void RedrawVolume(int track) override;
    void HighlightTrack(int track) override;
    void DecayMeters() override;
    void ClearMeters() override;
    void RaiseMeter(int track, int level) override;

    // ---- the tempo lane's results
    // A drawing drag: the points as the lane recorded them (x and the value
    // coordinate above the lane's bottom), its start tick, pixels per bpm
    // and ticks per pixel.
    void ApplyTempoCurve(const std::vector<globalctrl::TDrawnPoint>& points, std::int32_t startTick,
                         double pixelsPerBpm, double ticksPerPixel) override;
    // An erase drag from the first to the last x.
    void DeleteTempoRange(int firstX, int lastX, std::int32_t startTick, double ticksPerPixel);
    // Moved entries (tick, new tick in SecondTick, tempo) and changed values
    // (tick, new tempo, old tempo in SavedValue).
    void MoveTempoEntries(const std::vector<globalctrl::TTempoEntry>& moves);
    void ChangeTempoValues(const std::vector<globalctrl::TTempoEntry>& values);
    void ClearEventSelection() override;
    // The fade of the tempo fade dialog over the window's range.
    void ApplyTempoFade(int startTempo, int endTempo, int step);

    // ---- the text views (F_GlobalCtrl_text.cpp)
    void FillTextWindow(TStrCounterColl& list);
    void BuildChordCopy();
    void RefreshChordText();
    void RefreshKaraokeText();
    void UpdateChordsCaption();
    // Line break editing: Enter, Backspace and Delete with the modifiers.
    void TextWinKeyUp(int key, Qt::KeyboardModifiers modifiers);
    void KaraokeToolButton(int button);
    void CloseKaraokeTool();
    // The karaoke text into the tool's memo.
    void BuildKaraokeText(bool withChords);
    // The tool's lines written to the file; false with the message shown.
    bool SaveKaraokeText(const std::string& path);
    // The file the save dialog asks for; replaceable by tests.
    std::function<std::string()> AskTextFile;

    // ---- published handlers
    void MixerBttnClick() { viewButtonClick(globalctrl::MixerView); }
    void TempoBttnClick() { viewButtonClick(globalctrl::TempoView); }
    void KaraokeBttnClick() { viewButtonClick(globalctrl::KaraokeView); }
    void ChordsBttnClick() { viewButtonClick(globalctrl::ChordView); }
    void UpTransposeBttnClick();
    void DownTransposeBttnClick();
    void SaveTextBttnClick();
    void Func_InsBtnClick();
    void Func_DelBtnClick();
    void Func_GridBtnClick();

protected:
    void ApplyBounds(int left, int top, int width, int height) override { setGeometry(left, top, width, height); }
    void ApplyShow() override { show(); }
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the tempo lane hands up, in the lane's own terms.
    void DeleteTempoRange(const std::vector<grafic::TLanePoint>& points, std::int32_t startTick,
                          double ticksPerPixel) override;
    void MoveTempoEntries(std::unique_ptr<TZorList<TGlobalObj>> moves) override;
    void ChangeTempoValues(std::unique_ptr<TZorList<TGlobalObj>> changes) override;

private:
    // TMixerHost
    void TrackCommand(int command, int track, bool refresh) override;
    void RelocateAndTrackCommand(int command, int track) override;
    void CommitControllerValue(int track, int controller, int value) override;
    void SnapshotTrackHeader(int track) override;
    [[nodiscard]] const TInstrLib* MixerLibrary() const override;

    void viewButtonClick(int kind);
    void freeViews();
    void showTextView(int kind);
    void transpose(int delta);
    // The memo position of an item's character position (line ends count
    // two there, one in the text window).
    [[nodiscard]] int windowPosition(int itemPosition) const;
    [[nodiscard]] int itemPosition(int windowPosition) const;
    void highlightTextItem(std::int32_t tick);
    void refillKeepingScroll(int caret);
    // The list shown again with the caret kept (selection length 0).
    void refillKeepingCaret(TStrCounterColl& list);

    TTapeControl& m_tape;
    TCtrlMetric* m_scale = nullptr;
    TMixerWin* m_mixer = nullptr;
    TTapeSong* m_song = nullptr;
    int m_buttonLeft = 2;
    const TStrCounter* m_currentItem = nullptr;
    int m_textView = -1;
    int m_transposition = 0;
    std::int32_t m_rangeFrom = -1, m_rangeTo = -1;
    std::string m_chordsCaption, m_textFilterName;
    TCtrlRoll* m_lane = nullptr;
    std::int32_t m_startBar = 1;
    double m_zoom = 0;
    TGlobalCtrlKaraokeTXT* m_tool = nullptr;
};
