#pragma once
// TFr_StartSettings: the page of the first-start settings: the language,
// the view a song opens in, the naming of the note B, and the MIDI output
// that becomes the General MIDI device, which the small keyboard tries.

#include <QWidget>

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class TQx_ZorGroupBox;
class TTestPiano;
class TStartSettingsDlg;

class TFr_StartSettings : public QWidget {
public:
    TFr_StartSettings(QWidget* parent, TStartSettingsDlg& dialog);

    // Fills the port and language lists, selects the chosen port and sets
    // the texts and the B/H choice.
    void Init();
    void ApplyTexts();
    void FillPortList();
    void PortBoxClick();
    void Button2Click();
    void NextBtnClick();

    TQx_ZorGroupBox* FileGroup;
    QCheckBox* MidCheck;
    TQx_ZorGroupBox* LanguageGroup;
    QListWidget* SprachListe;
    QPushButton* Button2;
    TQx_ZorGroupBox* ViewGroup;
    QRadioButton* NotationRadio;
    QRadioButton* SequencerRadio;
    TQx_ZorGroupBox* PortGroup;
    QListWidget* PortBox;
    TTestPiano* TestPiano1;
    TQx_ZorGroupBox* ChordGroup;
    QRadioButton* BRadio;
    QRadioButton* HRadio;
    QPushButton* FirstHelp;
    QPushButton* NextBtn;

private:
    void sound(int key, int velocity);
    TStartSettingsDlg& m_dialog;
};
