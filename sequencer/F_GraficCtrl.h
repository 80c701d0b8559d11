#pragma once
// TGraficCtrlForm: the lower window of the part editor container
// (sequencer/F_Editor). For the part and track of the grid form above, at
// its zoom and start bar, it shows one of the views: a notation strip of
// the part, the velocities of its notes, pitch bend, one controller, or
// channel or key pressure. The lane (TCtrlRoll) and its scale (TCtrlMetric)
// draw the values; this window switches views, chooses the controller,
// runs the two velocity scrollers, the compressor and the controller
// functions, and turns what is drawn in a lane into events. Every change
// goes up through the container as an edit hand-up (change code 11); the
// arithmetic is sequencer/u_GraficCtrl.
//
// Sources:
//   F_GraficCtrl.cpp        creation, layout, loading, views, scrollers,
//                           drawn lines, erase and value drags
//   F_GraficCtrl_funcs.cpp  the compressor and the controller functions

#include <cstdint>
#include <string>
#include <vector>

#include <QWidget>

#include "sequencer/k_Orv.h"
#include "sequencer/u_GraficCtrl.h"

class TEditorForm;
class TTapeSong;
class TPart;
class TCtrlRoll;
class TCtrlMetric;
class TFixScoreEditor;
class TQx_SpeedBttn;
class TQx_TextBttn;
class TScrollComponent;
class QLabel;

// Settings of the controller editor.
namespace ctrlsetting {
inline constexpr int ViewCode = 1236, Controller = 1220, InsertVelocity = 1255, MinTicks = 1221, MinValue = 1222,
                     BendMinTicks = 1224, BendMinValue = 1225, Height = 1209;
}

class TGraficCtrlForm : public QWidget, public TCtrlLaneHost {
public:
    explicit TGraficCtrlForm(TEditorForm* container);
    ~TGraficCtrlForm() override;

    TQx_SpeedBttn* NotenBttn;
    TQx_SpeedBttn* KeyVolBttn;
    TQx_SpeedBttn* EinzelVolBttn;
    TQx_SpeedBttn* PitchBttn;
    TQx_SpeedBttn* CtrlBttn;
    TQx_TextBttn* ChangeCtrlBttn;
    TQx_SpeedBttn* KeyPressBttn;
    TQx_SpeedBttn* ChangePressureBtn;
    TQx_SpeedBttn* Func_InsBtn;
    TQx_SpeedBttn* Func_DelBtn;
    TQx_SpeedBttn* Func_GridBtn;
    TQx_SpeedBttn* Func_CompressorBtn;
    TScrollComponent* InsertVelScroller;
    QLabel* InsVolLabel;
    TScrollComponent* DeltaScroller;
    QLabel* DeltaVolScrollerLabel;

    // ---- the container's calls
    void Translate();
    void Load(TTapeSong* song, int track, std::int32_t playPosition, double zoom, TPart* part);
    void ReloadKeepPart();
    void SetViewFlags(int code, bool singleKey);
    void GetViewFlags(int& code, bool& singleKey) const;
    void SetZoom(double zoom);
    void MovePlayCursor(std::int32_t tick);
    void SetRange(std::int32_t from, std::int32_t to);
    void ScrollToBar(std::int32_t bar);
    void SetDrumKey(int key);
    void RefreshVelocityScroller();
    void RefreshLanes();
    // A screen point over the lane moves to the lane's top edge: true.
    bool WheelOverLane(QPoint& screenPoint) const;

    // ---- the lane's calls
    void SelectionCleared() override;
    void ShowTrackPart(int track, TPart* part) override;
    void DrawnLineToVelocities(const std::vector<grafic::TLanePoint>& points, std::int32_t startTick, int keyFilter,
                               double scale, double ticksPerPixel) override;
    void DrawnLineToEvents(const std::vector<grafic::TLanePoint>& points, std::int32_t startTick, double scale,
                           double ticksPerPixel) override;
    void DrawnCurveToControllers(const std::vector<grafic::TLanePoint>& points, std::int32_t startTick, double scale,
                                 double ticksPerPixel, int rangeKind) override;
    void EraseRange(const std::vector<grafic::TLanePoint>& points, std::int32_t startTick,
                    double ticksPerPixel) override;
    // The events a value drag changed: notes (velocity lane) or controller
    // change records (mode 3, old bytes in Spare1 and Spare2).
    void HandValueScale(std::unique_ptr<TNoteMsgList> notes, std::unique_ptr<TZorList<TCtrlMsg>> events) override;
    // The events a time drag moved: delete and insert pairs.
    void HandValueShift(std::unique_ptr<TZorList<TCtrlMsg>> events) override;

    // ---- handlers
    void NotenBttnClick();
    void KeyVolBttnClick();
    void EinzelVolBttnClick();
    void PitchBttnClick();
    void CtrlBttnClick();
    void ChangeCtrlBttnClick();
    void KeyPressBttnClick();
    void ChangePressureBtnClick();
    void Func_InsBtnClick();
    void Func_DelBtnClick();
    void Func_GridBtnClick();
    void Func_CompressorBtnClick();
    void InsertVelScrollerMouseUp();
    void DeltaScrollerMouseUp();
    void EnableFunctions(bool enable, bool compressor);

    // ---- the controller functions (F_GraficCtrl_funcs.cpp)
    // The pitch-bend functions on the single marked note, from the settings
    // the dialog stored (page 1232: 0 bend, 1 trill).
    void RunBendFunction(int page);
    // The fade over the ruler range from the dialog's values.
    void RunFade(int mode, int startValue, int endValue);

    [[nodiscard]] int ViewCode() const { return m_view; }
    [[nodiscard]] int DrumFlag() const { return m_drumFlag; }
    [[nodiscard]] int ControllerNumber() const { return m_controller; }
    [[nodiscard]] TCtrlRoll* Lane() const { return m_lane; }
    [[nodiscard]] TCtrlMetric* Scale() const { return m_scale; }
    [[nodiscard]] TFixScoreEditor* NotationStrip() const { return m_strip; }
    [[nodiscard]] TPart* Part() const { return m_part; }
    [[nodiscard]] int TrackNumber() const { return m_track; }
    [[nodiscard]] std::int32_t RangeStart() const { return m_rangeStart; }
    [[nodiscard]] std::int32_t RangeEnd() const { return m_rangeEnd; }
    // The value of the lane's controller in force at a part tick.
    [[nodiscard]] int ControllerValueAt(std::int32_t tick) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void LayoutControls();
    void showLane(int code, int keyFilter, int scaleKind);
    void selectView(int code);
    [[nodiscard]] int selectedDrumKey() const;
    [[nodiscard]] grafic::TLaneMapping mapping(std::int32_t startTick, double scale, double ticksPerPixel) const;
    void handEvents(int operation, std::vector<TCtrlMsg> events, int flag);
    void handNotes(int flag, std::unique_ptr<TNoteMsgList> notes);
    void controllerOfDevice(int& number, int& rangeKind, std::string& name) const;

    TEditorForm* m_container;
    TCtrlRoll* m_lane;
    TCtrlMetric* m_scale;
    TFixScoreEditor* m_strip;
    TTapeSong* m_song = nullptr;
    TPart* m_part = nullptr;
    int m_track = -1;
    double m_zoom = 1.0;
    int m_view = 0;
    int m_drumFlag = 1;
    int m_controller = 7;
    std::int32_t m_rangeStart = -1, m_rangeEnd = -1;
    std::string m_texts[4];
};
