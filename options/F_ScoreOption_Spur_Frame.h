#pragma once
// TScoreOption_Spur_Frame: the print options of one staff of a score (name
// and abbreviation, the five vertical distances, the items shown with it,
// the accordion font with its two offsets, the grouping lines to its
// neighbours, the notation mode) and, for the whole score, when staffs are
// labelled and how grouping lines end. Score options only: it works on the
// working print section of the dialog.
//
// Names, grouping lines and the four immediate checks reach the print
// section at once; the rest when the page stores (SaveToScore, also on a
// switch to another staff).

#include <array>

#include "options/F_OptionFrame.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TPrintTrackObject;
class TQx_CheckBox;
class TQx_RadioBttn;
class TQx_ZorGroupBox;

class TScoreOption_Spur_Frame : public TOptionFrame {
public:
    explicit TScoreOption_Spur_Frame(QWidget* parent = nullptr);

    void ApplyTexts() override;
    void HideDetails() override;
    void LoadFromScore(TScoreOptionsData& data) override;
    void SaveToScore(TScoreOptionsData& data) override;
    // Loads the staff at SelectedTrack without storing the one shown before.
    void SelectStartTrack();

    void TrackListBoxClick();
    void AkkordDarstellungBttnChange();
    void kleineNotenCheckClick();
    void vonLetzterCheckClick();
    void nachNextCheckClick();
    void SchweifteEndeCheckClick();
    void LinienEndeimmerCheckClick();
    void SpurnameEditChange();
    void SpurAbkEditChange();
    void PartLabelTypeComboBoxChange();
    void HarmonikaFontCheckClick();

    int SelectedTrack = -1;
    TPrintTrackObject* CurrentTrack = nullptr;
    bool StoreOnSwitch = true;
    // Set by the host when the score is shown in its line view: storing then
    // copies the five distances into the line-view distances too.
    bool LineView = false;
    TScoreOptionsData* Data = nullptr;

    QListWidget* TrackListBox;
    TQx_ZorGroupBox* actSystem;
    TQx_ZorGroupBox* SpurBox;
    QLineEdit* SpurnameEdit;
    QLabel* Abk;
    QLineEdit* SpurAbkEdit;
    TQx_CheckBox* ersteSeiteCheck;
    TQx_CheckBox* weitereSeitenCheck;
    TQx_CheckBox* immerCheck;
    TQx_ZorGroupBox* AbstandBox;
    // e4_oben, e4_unten, e4_splitabstand, e4_textabstand, e4_akkordabstand
    std::array<QLineEdit*, 5> DistanceEdits{};
    std::array<QLabel*, 5> DistanceLabels{};
    TQx_ZorGroupBox* ShowBox;
    TQx_CheckBox* SongtextCheck;
    TQx_CheckBox* ChordCheck;
    QPushButton* AkkordExtBtn;
    TQx_CheckBox* StrophenCheck;
    TQx_CheckBox* PartCheck;
    QComboBox* PartLabelTypeComboBox;
    TQx_CheckBox* VoltenCheck;
    TQx_CheckBox* GitarrenCheck;
    TQx_CheckBox* HarmonikaFontCheck;
    QLabel* DruckBalkenLabel;
    QDoubleSpinBox* DruckBalkenDeltaSpinEdit;
    QLabel* ChordBassLabel;
    QDoubleSpinBox* AkkordBassSpin;
    TQx_ZorGroupBox* NotationBox;
    TQx_CheckBox* kleineNotenCheck;
    TQx_CheckBox* ShowSingleNotenCheck;
    TQx_RadioBttn* ShowNotenCheck;
    TQx_RadioBttn* HideNotenCheck;
    TQx_RadioBttn* ShowRhythmCheck;
    TQx_ZorGroupBox* GruppenBox;
    TQx_CheckBox* vonLetzterCheck;
    TQx_CheckBox* nachNextCheck;
    TQx_CheckBox* SchweifteEndeCheck;
    TQx_CheckBox* LinienEndeimmerCheck;
    TQx_CheckBox* LinienAnfangOffenCheck;

private:
    [[nodiscard]] bool hasScore() const;
    [[nodiscard]] int trackCount() const;
    void store();
    bool m_filling = false;
};
