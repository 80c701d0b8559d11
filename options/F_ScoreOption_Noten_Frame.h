#pragma once
// TScoreOption_Noten_Frame: how the notes of a score are laid out: bar
// numbers, ideal and minimum note length, the division into lines (bars
// per line, free division, pickup and shortened final bar, filling of the
// last line), density, scale, and a summary of the extended display
// options with the five line widths (shown only).
//
// Settings mode edits the defaults for new scores in the program options'
// settings copy; score mode edits the working print section of the score
// options. The detail buttons lead to the extended notation and spacing
// pages (program options pages 26 and 29).

#include <array>
#include <string>

#include "options/F_OptionFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class TQx_CheckBox;
class TQx_RadioBttn;
class TQx_ZorGroupBox;

class TScoreOption_Noten_Frame : public TOptionFrame {
public:
    explicit TScoreOption_Noten_Frame(QWidget* parent = nullptr);

    void ApplyTexts() override;
    void HideDetails() override;
    void LoadFromConfig(TConfigFile& config) override;
    void SaveToConfig(TConfigFile& config) override;
    void LoadFromScore(TScoreOptionsData& data) override;
    void SaveToScore(TScoreOptionsData& data) override;

    void BarPerLinieChange();
    void DetailAufBttnClick();
    void DetailAbBttnClick();
    void auftaktCheckChange();
    void SchlusstaktCheckChange();
    void NoationExtendeBttnChange();
    void DetailDichteBttnClick();
    void RastralComboBoxChange();
    void UpdatePickupCaption();
    void UpdateFinalBarCaption();

    // The working data of the score options while in score mode.
    TScoreOptionsData* Data = nullptr;

    TQx_ZorGroupBox* IdealeBox;
    TQx_RadioBttn* ideal4telCheck;
    TQx_RadioBttn* ideal8telCheck;
    TQx_RadioBttn* ideal16telCheck;
    TQx_RadioBttn* ideal32telCheck;
    TQx_ZorGroupBox* MinimaleBox;
    TQx_RadioBttn* min16telCheck;
    TQx_RadioBttn* min32telCheck;
    TQx_ZorGroupBox* TaktaufteilungBox;
    TQx_CheckBox* auftaktCheck;
    QPushButton* DetailAufBttn;
    TQx_CheckBox* SchlusstaktCheck;
    QPushButton* DetailAbBttn;
    TQx_CheckBox* SchlussfuellCheck;
    TQx_CheckBox* freieCheck;
    QLabel* takte_pro;
    QLineEdit* BarPerLinie;
    TQx_ZorGroupBox* DichteBox;
    TQx_RadioBttn* engCheck;
    TQx_RadioBttn* standardCheck;
    TQx_RadioBttn* weiteCheck;
    TQx_RadioBttn* benutzerCheck;
    QPushButton* DetailDichteBttn;
    TQx_ZorGroupBox* SkalierBox;
    QSlider* NoteScroll;
    QComboBox* RastralComboBox;
    TQx_ZorGroupBox* NummernBox;
    TQx_RadioBttn* keineNrCheck;
    TQx_RadioBttn* immerNrCheck;
    TQx_RadioBttn* nurLinieCheck;
    TQx_RadioBttn* nur4teCheck;
    TQx_CheckBox* RahmenCheck;
    TQx_ZorGroupBox* DarstellungsBox;
    TQx_CheckBox* VereinfachtCheck;
    TQx_CheckBox* VerbalkungsCheck;
    TQx_CheckBox* PausenInBalkenCheck;
    TQx_CheckBox* PausenInTriolenCheck;
    TQx_CheckBox* DoppelpunktCheck;
    TQx_CheckBox* SingNotationCheck;
    QPushButton* NotationExtendetBttn;
    QLabel* LinienDickeLabel;
    std::array<QLabel*, 5> LinienLabel{};
    QLabel* LineEdit;
    QLabel* TaktEdit;
    QLabel* HalsEdit;
    QLabel* BalkenEdit;
    QLabel* ZugEdit;

private:
    void lengthDialog(bool pickup);
    void lengthCaption(bool pickup);
    void readDisplayFromScore();
    std::string m_pickupCaption, m_finalCaption;
    std::array<std::string, 4> m_unitNames;
    // The bars per line the edit shows again when it is left empty.
    int m_barsShown = 4;
};
