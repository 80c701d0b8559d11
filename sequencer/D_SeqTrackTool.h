#pragma once
// TSeqTrackToolDlg: the sequencer's floating track tool. It only shows its
// buttons and reports which one was pressed through the base's button
// message (tool number 0, the button's message number); the sequencer
// window carries the commands out.
//
// Messages: 1 properties, 2 export, 3 import, 4 copy, 5 insert, 6 delete,
// 7 transpose.

#include "editing/D_ToolFormBase.h"

class TQx_TextBttn;

// A flat text button of the sequencer palettes, 129 x 20 at x 0 and the
// given y, that raises the palette's button message with the number.
TQx_TextBttn* MakeSeqToolButton(TToolFormBaseDlg& palette, const char* name, int y, int number);

class TSeqTrackToolDlg : public TToolFormBaseDlg {
public:
    explicit TSeqTrackToolDlg(QWidget* Owner = nullptr);

    TQx_TextBttn* TTool_TrackBttn;
    TQx_TextBttn* TTool_ExportBttn;
    TQx_TextBttn* TTool_ImportBttn;
    TQx_TextBttn* TTool_CopyBttn;
    TQx_TextBttn* TTool_InsertBttn;
    TQx_TextBttn* TTool_DeleteBttn;
    TQx_TextBttn* TTool_TransposeBttn;

    // Height to the transpose button's bottom + 2, width to its right edge
    // + 2.
    void FitToButtons();
    void ApplyTexts();
    // track -1: no track (import only while an unused track is selected);
    // else a track. Insert follows whether a track clipboard exists.
    void EnableButtons(bool unusedSelected, int track, bool clipboard);
};
