#pragma once
// TScoreOption_Titel_Frame: the texts printed around the music: three
// title lines and their alignment, two comment lines on each side (the
// left ones may carry a tempo mark in the chord font), the header of the
// following pages, the footer and the page number with its word.
//
// Settings mode edits the defaults (the titles and the next-page header
// have none: their edits are empty and disabled); score mode edits the
// working print section.

#include <string>

#include "options/F_OptionFrame.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TQx_CheckBox;
class TQx_RadioBttn;
class TQx_ZorGroupBox;

class TScoreOption_Titel_Frame : public TOptionFrame {
public:
    explicit TScoreOption_Titel_Frame(QWidget* parent = nullptr);

    void ApplyTexts() override;
    void LoadFromConfig(TConfigFile& config) override;
    void SaveToConfig(TConfigFile& config) override;
    void LoadFromScore(TScoreOptionsData& data) override;
    void SaveToScore(TScoreOptionsData& data) override;
    void HideDetails() override;

    void Komment1BttnClick();
    void Komment2BttnClick();
    // Runs the tempo-mark dialog on a left comment edit.
    void EditTempoMark(QLineEdit* edit);
    // Whether a left comment edit (1 or 2) is in the chord font.
    [[nodiscard]] bool InChordFont(int line) const;
    void SetChordFont(QLineEdit* edit, bool on);

    TQx_ZorGroupBox* TitelGroupBox;
    TQx_RadioBttn* Linkscheck;
    TQx_RadioBttn* CenterCheck;
    TQx_RadioBttn* RechtsCheck;
    QLineEdit* Titel_1_Edit;
    QLineEdit* Titel_2_Edit;
    QLineEdit* Titel_3_Edit;
    QLabel* KommentLinksLabel;
    QLineEdit* Komment_1_Edit;
    QPushButton* Komment1Bttn;
    QLineEdit* Komment_2_Edit;
    QPushButton* Komment2Bttn;
    QLabel* KommentRechtsLabel;
    QLineEdit* Komment_3_Edit;
    QLineEdit* Komment_4_Edit;
    QLabel* KopfFolgeLabel;
    QLineEdit* KopfFolgeEdit;
    QLabel* FussLabel;
    QLineEdit* FussEdit;
    TQx_CheckBox* SeitenNrCheck;
    QLineEdit* SeiteEdit;

private:
    void titleEditsEnabled(bool on);
};
