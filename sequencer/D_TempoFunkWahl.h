#pragma once
// TTempoFunktDlg: the tempo fade dialog behind the grid button of the global
// track window's tempo view. It shows the selected range as two song
// positions and offers a start tempo, an end tempo (30 to 240) and a tempo
// step of 1 to 10 bpm; the window reads them after OK and replaces the
// range's tempo entries by the staircase (globalctrl::TempoFade).

#include <cstdint>

#include "platform/plat_Form.h"

class TTapeSong;
class TScrollComponent;
class TQx_BitBttn;
class QGroupBox;
class QLabel;
class QListWidget;

class TTempoFunktDlg : public plat::Form {
public:
    explicit TTempoFunktDlg(QWidget* owner = nullptr);
    ~TTempoFunktDlg() override;

    QGroupBox* ResolutionBox;
    QLabel* Label6;
    QLabel* FromBarLabel;
    QLabel* Label7;
    QLabel* ToBarLabel;
    QLabel* Label2;
    QListWidget* PitchDeltaListBox;
    QGroupBox* GroupBox1;
    QLabel* Label3;
    TScrollComponent* AnfangsTempoScroll;
    QLabel* Label4;
    TScrollComponent* EndTempoScroll;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    // Step 1, both tempos the one in force at the from tick, the two ticks
    // as song positions.
    void Setup(const TTapeSong& song, std::int32_t from, std::int32_t to);
    [[nodiscard]] int StartTempo() const;
    [[nodiscard]] int EndTempo() const;
    // The selected step, 1 when nothing is selected.
    [[nodiscard]] int TempoStep() const;

protected:
    void FormKeyPress(char32_t& ch) override;
};
