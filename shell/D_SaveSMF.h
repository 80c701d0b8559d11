#pragma once
// TSaveSMFDlg: the export dialog of Standard MIDI Files: the format (0 or
// 1) and the writer's switches, each check box named as its switch. The
// choices hold for the run: the next export offers them again, and the
// main window's MIDI export hands them to the writer (TSaveSMFObject).

#include <string>

#include "platform/plat_Form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QPushButton;
class TSaveSMFObject;
class TTapeSong;

// The export's format and switches, as the writer takes them.
struct TSaveSMFChoices {
    int Format = 1;
    bool SaveNotes = true, SaveLyrics = true, SaveChords = true, SavePrgChange = true, SavePitchWheel = true,
         SaveCtrl = true, SaveSysex = true, SaveBankSelect = true, SaveMetaEvents = true, SaveTrackEvents = true,
         SaveResetAllCtrl = true, SaveLyricTabs = true, SaveHyphenLine = true;
    int ChordOutput = 0; // 0 text events, 1 XF chord events
    // The switches into a writer.
    void ApplyTo(TSaveSMFObject& writer) const;
};
// The choices of this run (the writer's defaults and format 1 at start).
TSaveSMFChoices& SaveSMFChoices();

class TSaveSMFDlg : public plat::Form {
public:
    explicit TSaveSMFDlg(QWidget* Owner = nullptr);

    // The song's name, track count and resolution into the information box.
    void SetSong(const TTapeSong& song);
    // The run's choices into the controls, and the controls into them.
    void LoadChoices(const TSaveSMFChoices& c);
    [[nodiscard]] TSaveSMFChoices Choices() const;

    QLabel* NameOut;
    QLabel* NTrackOut;
    QLabel* SizeOut;
    QLabel* ppQOut;
    QCheckBox* SaveNotes;
    QCheckBox* SaveLyrics;
    QCheckBox* SaveChords;
    QCheckBox* SavePrgChange;
    QCheckBox* SavePitchWheel;
    QCheckBox* SaveCtrl;
    QCheckBox* SaveSysex;
    QCheckBox* SaveBankSelect;
    QCheckBox* SaveMetaEvents;
    QCheckBox* SaveTrackEvents;
    QCheckBox* SaveResetAllCtrl;
    QComboBox* ChordAuswahl;
    QRadioButton* Format0;
    QRadioButton* Format1;
    QCheckBox* SaveLyricTabs;
    QCheckBox* SaveHyphenLine;
    QLineEdit* nCharEdit;
    QLineEdit* SteuerzeichenEdit;
    QPushButton* StartSaveBtn;
    QPushButton* CancelBtn;
    QCheckBox* CloseDlgCheck;
};
