#pragma once
// TScoreOption_Transp_Frame: the key and transposition page of the score
// options. It sets the song key (the first key signature) and, per staff,
// the transposition with the spelling of the resulting key, the staff kind
// (with the split key of a piano system, the tuning of a tablature, a drum
// map or an accordion layout), the voice split, a note map and the
// accordion font. Every control writes at once into the dialog's working
// data (KeyCode and the print tracks); nothing reaches the song before OK.

#include <cstdint>

#include "options/F_OptionFrame.h"

class QLabel;
class QListWidget;
class QScrollBar;
class TPrintTrackObject;
class TQx_BitBttn;
class TQx_CheckBox;
class TQx_MultiToolBttn;
class TQx_ZorGroupBox;
class TScoreOptionsDlg;
class TTuneGroup;

class TScoreOption_Transp_Frame : public TOptionFrame {
public:
    explicit TScoreOption_Transp_Frame(QWidget* parent = nullptr);

    void ApplyTexts() override;
    void HideDetails() override;
    void LoadFromScore(TScoreOptionsData& data) override;
    [[nodiscard]] int StaffCount() const override;
    void SelectStaff(int index) override;

    void FillStaffList();
    void SelectCurrentStaff();
    // The key of the transposition row (24 - row semitones) from the song key.
    [[nodiscard]] std::uint8_t NewKeyOfRow(int row) const;
    [[nodiscard]] static int RowOfTransposition(int semitones) { return 24 - semitones; }
    void ShowNoteMap();
    void ChooseNoteMap(bool drum);

    void TrackListBoxClick();
    void TransposeListClick();
    void EnharmonicCheckBoxClick();
    void OriginScrollBarChange();
    // A staff-kind button (1 to 16) pressed.
    void KeyToolBttnBttnChecked(int button);
    void PolyCheckClick();
    void HarmonikaFontCheckChange();
    void NotenMapCheckClick();
    void NotenMapBtnClick();

    TQx_ZorGroupBox* AktSystemBox;
    QListWidget* TrackListBox;
    TQx_ZorGroupBox* TransponierBox;
    QLabel* TonartLabel;
    TTuneGroup* OriginTuneGroup;
    QScrollBar* OriginScrollBar;
    QLabel* NeueTonart;
    TTuneGroup* NewTuneGroup;
    QListWidget* TransposeList;
    TQx_CheckBox* EnharmonicCheckBox;
    QLabel* KeyLabel;
    TQx_MultiToolBttn* KeyToolBttn;
    TQx_CheckBox* PolyCheck;
    QLabel* InstrLabel;
    TQx_CheckBox* HarmonikaFontCheck;
    TQx_CheckBox* NotenMapCheck;
    TQx_BitBttn* NotenMapBtn;
    QLabel* MapLabel;
    TTuneGroup* MapAnzeige;

    // The staff shown (-1 none) and its print track.
    int CurrentStaff = -1;
    TPrintTrackObject* CurrentTrack = nullptr;

private:
    [[nodiscard]] TScoreOptionsDlg* dlg() const;
    [[nodiscard]] bool reduced() const;
    void showNewKey();
    void showSongKey();
    void setNoteMapControls(bool enabled);
    void showKind();
    void tablatureChoice(int button);
    void accordionChoice();
    bool m_filling = false;
};
