#pragma once
// TCompressorFuncDlg: the velocity compressor of the controller editor's
// velocity view. It chooses the notes (the marked ones or the whole part),
// the kind of change (compress, decompress, shift) and its bounds, shows the
// highest and lowest velocity of the chosen notes and fills the note list it
// is given; the controller editor maps the list after OK (sequencer/
// u_GraficCtrl CompressNotes) and hands the changed notes up as one edit.
//
// OK (and Enter, which runs the same checks) is refused with a message while
// the list is empty or, outside shift, the minimum is not below the
// maximum; the dialog then stays open.

#include <string>

#include "model/u_MidiMsg.h"
#include "platform/plat_Form.h"
#include "sequencer/u_GraficCtrl.h"

class TEditorForm;
class TQx_ZorGroupBox;
class TQx_TextBttn;
class TScrollComponent;
class QRadioButton;
class QListWidget;
class QLabel;

// Settings of the compressor.
namespace compressorsetting {
inline constexpr int Scope = 1270, Maximum = 1271, Minimum = 1272, Preset = 1273, ShiftAmount = 1274, Type = 1275;
}

class TCompressorFuncDlg : public plat::Form {
public:
    // container: where the notes come from (the owner's parent).
    TCompressorFuncDlg(QWidget* owner, const TEditorForm* container);
    ~TCompressorFuncDlg() override;

    TQx_ZorGroupBox* BereichBox;
    QRadioButton* SelectedNoteRadioBtn;
    QRadioButton* WholePartRadioBtn;
    TQx_ZorGroupBox* CompressorTypeBox;
    QRadioButton* CompressTypeRadio;
    QRadioButton* DeCompressTypeRadio;
    QRadioButton* MoveTypeRadio;
    TQx_ZorGroupBox* ValueBox;
    QLabel* MaxLabel;
    QLabel* MinLabel;
    TScrollComponent* MaxScroll;
    TScrollComponent* MinScroll;
    QListWidget* ValueListBox;
    QLabel* HighesValueLabel;
    QLabel* LowestValueLabel;
    TQx_TextBttn* OKBtn;
    TQx_TextBttn* CancelBtn;
    TQx_TextBttn* HelpBtn;

    // The list to fill (not owned); read back after OK.
    void SetNoteList(TNoteMsgList* list) { m_list = list; }
    // The type and bounds chosen; Lowest and Highest are the list's.
    [[nodiscard]] grafic::TCompressorBounds Bounds() const;

    void FormShow();
    void OKBtnClick();
    // The help page at the compressor's topic.
    void HelpBtnClick();
    void ValueListBoxClick();
    void ScrollerChanged() { m_byHand = true; }
    void MaxScrollMouseMove();
    void CompressTypeRadioClick() { setType(grafic::Compress); }
    void DeCompressTypeRadioClick() { setType(grafic::Decompress); }
    void MoveTypeRadioClick() { setType(grafic::Shift); }
    void SelectedNoteRadioBtnClick();
    void WholePartRadioBtnClick();
    [[nodiscard]] bool ByHand() const { return m_byHand; }
    [[nodiscard]] int Highest() const { return m_highest; }
    [[nodiscard]] int Lowest() const { return m_lowest; }

protected:
    void FormKeyPress(char32_t& ch) override;
    void showEvent(QShowEvent* e) override;

private:
    void loadSettings();
    void setType(int type);
    void showTypeControls(int type);
    void applyPreset(int item);
    void showRange();
    [[nodiscard]] int type() const;

    const TEditorForm* m_container;
    TNoteMsgList* m_list = nullptr;
    bool m_byHand = false;
    int m_highest = -1, m_lowest = -1;
};
