#pragma once
// TVentilToolDlg: the score track, target line, range and instrument kind
// for the fingering texts (valves, slide positions, note names, chromatic
// harmonica holes) written under the notes of one staff. The dialog changes
// nothing in the song; the caller reads GetChoice after OK.

#include <cstdint>
#include <string>
#include <vector>

#include "model/u_NotenMap.h"
#include "platform/plat_Form.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class TQx_BitBttn;
class TQx_RadioBttn;
class TQx_ZorGroupBox;

class TVentilToolDlg : public plat::Form {
public:
    explicit TVentilToolDlg(QWidget* Owner = nullptr);
    ~TVentilToolDlg() override;

    QPlainTextEdit* Memo1;
    TQx_ZorGroupBox* g5_aktspur;
    QListWidget* SpurNamen;
    TQx_ZorGroupBox* GroupBox2;
    TQx_RadioBttn* Ventil;
    TQx_RadioBttn* Posaune;
    TQx_RadioBttn* PosauneC;
    TQx_RadioBttn* Notennamen;
    TQx_RadioBttn* ChromMundharmonika;
    QComboBox* MundharmonikaBox;
    TQx_ZorGroupBox* GroupBox1;
    TQx_RadioBttn* Lyrics[5];
    TQx_RadioBttn* Karaoke;
    TQx_ZorGroupBox* GroupBox3;
    QLabel* TrackLabel;
    QLabel* BarLabel;
    TQx_RadioBttn* AbschnittRadioButton;
    TQx_RadioBttn* AllesRadioButton;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    // tableNames: the names of every valve table, in list order.
    void Prepare(const TVentilToolScore* score, const std::vector<std::string>& tableNames, int printTrack,
                 std::int32_t lastBar, std::int32_t firstBar, const std::string& trackName);
    // False, nothing stored, without a score or a selected track; else the
    // choice, the settings stored and, for the whole track, the printed
    // range in the bars.
    bool GetChoice(TVentilChoice& choice, std::int32_t& firstBar, std::int32_t& lastBar);

    void VentilChange();
    void ChromMundharmonikaChange();

private:
    const TVentilToolScore* m_score = nullptr;
};
