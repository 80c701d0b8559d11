#pragma once
// TOption_GlobalGrafik_Frame: the look of new graphic boxes on score pages
// (gradient colours, frame colour, width and switch), the guitar and
// ukulele grip libraries with their diagram sizes, the folder and size of
// piano chord pictures and the steps by which symbols move with the keys.
// Colours and paths go into the dialog's settings copy when chosen; the
// spins and the frame switch when the page is stored.

#include <array>

#include "options/F_OptionFrame.h"

class QLabel;
class QPushButton;
class TQx_CheckBox;
class TQx_SpinEdit;
class TQx_ZorGroupBox;
class TZorFarbverlauf;

class TOption_GlobalGrafik_Frame : public TOptionFrame {
public:
    explicit TOption_GlobalGrafik_Frame(QWidget* parent = nullptr);

    void ApplyTexts() override;
    void LoadFromConfig(TConfigFile& config) override;
    void SaveToConfig(TConfigFile& config) override;

    void GuitarSpeedBttnClick();
    void GuitarSpeedBttn_2Click();
    void PianoSpeedBttnClick();
    void ersteFarbeBttnClick();
    void zweiteFarbeBttnClick();
    void dritteFarbeBttnClick();

    TConfigFile* ConfigRef = nullptr;

    TQx_ZorGroupBox* GrafikGroupBox;
    QLabel* HauptFarbeLabel;
    QLabel* FarbverlaufLabel;
    TZorFarbverlauf* Farbverlauf;
    QLabel* ersteFarbePanel;
    QLabel* zweiteFarbePanel;
    QLabel* RahmenFarbePanel;
    QPushButton* ersteFarbeBttn;
    QPushButton* zweiteFarbeBttn;
    QPushButton* dritteFarbeBttn;
    TQx_CheckBox* RahmenCheckBox;
    QLabel* RahmendickeLabel;
    TQx_SpinEdit* RahmenSpin;
    TQx_ZorGroupBox* GuitarBox;
    QLabel* GuitarLabel;
    QLabel* GuitarLabel_2;
    QLabel* GuitarDir;
    QLabel* GuitarDir2;
    QPushButton* GuitarSpeedBttn;
    QPushButton* GuitarSpeedBttn_2;
    QLabel* GuitarSizeLabel;
    QLabel* GuitarSizeLabel_2;
    TQx_SpinEdit* GuitarSizeSpin;
    TQx_SpinEdit* GuitarSizeSpin_2;
    TQx_ZorGroupBox* PianoBox;
    QLabel* PianoLabel;
    QLabel* PianoDir;
    QPushButton* PianoSpeedBttn;
    QLabel* PianoSizeLabel;
    TQx_SpinEdit* PianoSizeSpin;
    TQx_ZorGroupBox* JumpAndGridBox;
    std::array<QLabel*, 4> JumpLabels{};
    TQx_SpinEdit* JumpTrackSpin;
    TQx_SpinEdit* SnapTrackSpin;
    TQx_SpinEdit* JumpGlobalSpin;
    TQx_SpinEdit* SnapGlobalSpin;

private:
    void pickColour(int id, QPushButton* button, QLabel* panel);
    void pickLibrary(int folderId, int fileId, QLabel* shown);
};
