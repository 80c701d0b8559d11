#pragma once
// TOption_General_Frame: the first page of the program options: interface
// language, toolbar labels, undo depth, chord naming depth of the song
// analyser, the paper background of the score views, the automatic backup
// and the shortening of paths in the start window.
//
// It edits the settings given to LoadFromConfig (the dialog's copy). Two
// choices take effect at once in the program's settings as well, so they
// hold also when the dialog is cancelled: the language (1007) and the
// background picture (1311). The undo depth (1013) is written into the
// copy at every change.

#include <functional>
#include <string>

#include "options/F_OptionFrame.h"

class QLabel;
class QListWidget;
class QPushButton;
class TQx_CheckBox;
class TQx_ComboBox;
class TQx_RadioBttn;
class TQx_SpinEdit;
class TQx_ZorGroupBox;

// The paper picture and the backup folder a fresh installation uses.
[[nodiscard]] std::string DefaultBackgroundPicture();

class TOption_General_Frame : public TOptionFrame {
public:
    explicit TOption_General_Frame(QWidget* parent = nullptr);

    void ApplyTexts() override;
    void LoadFromConfig(TConfigFile& config) override;
    void SaveToConfig(TConfigFile& config) override;
    // Places the backup and background rows after the widest label.
    void LayoutControls();

    void SetActiveSpracheButtonClick();
    void UndoSpinChange();
    void AutoSaveLocationBttnClick();
    void BackGroundLoadBttnClick();

    TConfigFile* ConfigRef = nullptr;
    bool LanguageSwitched = false;
    // Run after a language switch: relabels the dialog and the main window.
    std::function<void()> OnLanguageSwitched;

    TQx_ZorGroupBox* LanguageGroupBox;
    QListWidget* SprachenListBox;
    QLabel* AktiveSpracheLabel;
    QPushButton* SetActiveSpracheButton;
    TQx_ZorGroupBox* AnalyserGroupBox;
    TQx_RadioBttn* Analyse3Button;
    TQx_RadioBttn* Analyse4Button;
    TQx_RadioBttn* AnalyseFullButton;
    TQx_ZorGroupBox* UndoGroupBox;
    QLabel* UndoLabel;
    TQx_SpinEdit* UndoSpin;
    TQx_CheckBox* BeschriftungCheckBox;
    QLabel* AutoSaveLabel;
    TQx_ComboBox* AutoSaveComboBox;
    QLabel* AutoSaveMinLabel;
    QLabel* SaveLocationLabel;
    QLabel* AutoSaveLocationPanel;
    QPushButton* AutoSaveLocationBttn;
    TQx_CheckBox* BackGroundCheckBox;
    QLabel* BackGroundBmpPanel;
    QPushButton* BackGroundLoadBttn;
    TQx_CheckBox* ShortenStartWinFilePathCheck;
    TQx_SpinEdit* PathLengthSpin;
};
