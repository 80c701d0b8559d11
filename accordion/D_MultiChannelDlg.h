#pragma once
// TMultiChannelDlg: how a take of several MIDI channels (or of one channel
// carrying a button accordion's velocity coding) goes into the song: split
// into one track per channel, reduced to one track, or split and read with
// an accordion layout of the library.
//
// OK ends with mrOk, Cancel with mrAbort (the take is discarded), Escape
// and the close box with mrCancel (the caller keeps the take as one track).

#include "platform/plat_Form.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class THarmonicaLibrary;
class TQx_BitBttn;
class TQx_RadioBttn;
class TQx_ZorGroupBox;

class TMultiChannelDlg : public plat::Form {
public:
    explicit TMultiChannelDlg(QWidget* Owner = nullptr);
    ~TMultiChannelDlg() override;

    TQx_ZorGroupBox* OptionBox;
    TQx_RadioBttn* SplitRadio;
    TQx_RadioBttn* OneTrackRadio;
    TQx_RadioBttn* MapRadio;
    QListWidget* LayoutList;
    QLabel* SystemLabel;
    QPlainTextEdit* Memo;
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    // Lists the layouts of the library ("------" alone without one) and
    // selects the index (0 when it is -1 or beyond the list).
    void FillLayouts(const THarmonicaLibrary* library, int index);
    // 3 accordion layout, 2 one track, else 1.
    [[nodiscard]] int GetMode() const;
    // The selected list index, 0 when none.
    [[nodiscard]] int SelectedLayout() const;

protected:
    // Escape closes without a choice (the take is kept).
    void FormKeyPress(char32_t& ch) override;

private:
    void optionClicked();
    void showSystem();
    const THarmonicaLibrary* m_library = nullptr;
};
