#pragma once
// TSequenzerForm: the arrangement pane of the tape pane, at the top left of
// the sequencer side. In this least form it is an empty pane with its pane
// buttons: the view buttons that choose the lower pane (global track
// window, part editor, line score, band) and the buttons that open and
// close the event list and the lower pane. Ruler, track list and part roll
// join it later; the operations the tape pane calls note themselves
// (TArrangePane).

#include <QWidget>

#include "sequencer/u_TapeControl.h"

class TQx_SpeedBttn;
class TQx_BitBttn;

class TSequenzerForm : public QWidget, public TArrangePane {
public:
    TSequenzerForm(QWidget* parent, TTapeControl& tape);
    ~TSequenzerForm() override;

    TQx_SpeedBttn* ShowCtrlBttn;
    TQx_SpeedBttn* ShowGridBttn;
    TQx_SpeedBttn* ShowScoreBttn;
    TQx_SpeedBttn* ShowBandBttn;
    TQx_BitBttn* OpenEventBtn;
    TQx_BitBttn* CloseEventBtn;
    TQx_BitBttn* OpenSplitBtn;
    TQx_BitBttn* CloseSplitBtn;

    void Translate() override;
    void LayoutPanes();

protected:
    void ApplyBounds(int left, int top, int width, int height) override;
    void ApplyShow() override;
    void ButtonsChanged() override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};
