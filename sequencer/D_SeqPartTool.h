#pragma once
// TSeqPartToolDlg: the sequencer's floating part tool. It only shows its
// buttons and reports which one was pressed through the base's button
// message (tool number 0, the button's message number); the sequencer
// window enables the buttons and carries the commands out.
//
// Messages: 1 cut, 2 transparent drawing, 3 the "..." button, 4 split
// voices, 5 accompaniment generator, 6 harmoniser, 7 copy, 8 insert,
// 9 delete, 10 transpose, 11 rename, 12 the name field changed.

#include <string>

#include "editing/D_ToolFormBase.h"

class QLineEdit;
class TQx_BitBttn;
class TQx_SpeedBttn;
class TQx_TextBttn;

class TSeqPartToolDlg : public TToolFormBaseDlg {
public:
    explicit TSeqPartToolDlg(QWidget* Owner = nullptr);

    TQx_TextBttn* PTool_CutBttn;
    TQx_SpeedBttn* p_ToolTransparentBttn;
    TQx_SpeedBttn* SpeedButton1;
    TQx_TextBttn* PTool_SplitBttn;
    TQx_TextBttn* PTool_GeneratorBttn;
    TQx_TextBttn* PTool_HarmoniserBttn;
    TQx_TextBttn* PTool_CopyBttn;
    TQx_TextBttn* PTool_InsertBttn;
    TQx_TextBttn* PTool_DeleteBttn;
    TQx_TextBttn* PTool_TransposeBttn;
    QLineEdit* PTool_NameEdit;
    TQx_BitBttn* PTool_InsNameBttn;

    // Height to the name field's bottom + 2, width to the rename button's
    // right edge + 2.
    void FitToButtons();
    void ApplyTexts();
    [[nodiscard]] std::string NameText() const;

private:
    void message(int number);
};
