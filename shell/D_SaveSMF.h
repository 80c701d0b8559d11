#pragma once
// TSaveSMFDlg: the export dialog of Standard MIDI Files: the format (0 or
// 1) and the writer's switches, each check box named as its switch. The
// choices hold for the run: the next export offers them again, and the
// main window's MIDI export hands them to the writer (TSaveSMFObject).
// The information box shows the size the file takes with the shown
// choices, the track list the tracks it holds with the bytes of each one's
// track chunk (format 1). The two save options of the form have no use and
// stay disabled.

#include <string>
#include <vector>

#include "platform/plat_Form.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPainter;
class QRect;
class TInstrLib;
class TQx_ListBoxHeader;
class TQx_ZorGroupBox;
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

    // The song's name, track count, resolution and file size into the
    // information box, its written tracks into the track list. The song
    // and the library stay the caller's; the size follows the controls
    // (none without a library).
    void SetSong(TTapeSong& song, const TInstrLib* library);
    // The size and the tracks' chunk sizes for the shown choices.
    void UpdateFileSize();
    // One row of the track list: number, name, channel, parts, bytes.
    void WorkListBoxDrawItem(QPainter& p, int row, const QRect& r) const;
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
    TQx_ZorGroupBox* SaveOptionsBox;
    QCheckBox* SavePrgChnCheckBox;
    QCheckBox* SaveVelocityCheckBox;
    TQx_ListBoxHeader* ListBoxHeader;
    QListWidget* WorkListBox;
    QPushButton* StartSaveBtn;
    QPushButton* CancelBtn;
    // The help pages at their start.
    QPushButton* HelpBtn;
    QCheckBox* CloseDlgCheck;

private:
    // A written track: its number and the bytes of its chunk (-1 unknown).
    struct TTrackRow {
        int Number = 0;
        long long Bytes = -1;
    };
    TTapeSong* m_song = nullptr;
    const TInstrLib* m_library = nullptr;
    std::vector<TTrackRow> m_rows;
};
