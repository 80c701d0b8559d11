#pragma once
// TScoreOption_Arrange_Frame: the arrangement page of the score options.
// The staff list shows the staves of the layout in print order (rows can be
// dragged), the track list every track of the dialog's track table. The
// page adds, removes, moves and retargets staves, edits their titles and the
// sound settings of the tracks (on/off, channel, mixer values), adds a new
// track and marks tracks for deletion. Every control writes at once into the
// dialog's working data; nothing reaches the song before OK, and every
// change of the staves is repeated in the stored system layouts.

#include <cstdint>

#include "options/F_OptionFrame.h"

class QLabel;
class QLineEdit;
class TQx_BitBttn;
class TQx_SpeedBttn;
class TQx_TextBttn;
class TScrollComponent;
class TZorScrollListBox;
class TScoreOptionsDlg;

// The condition after the on/off button: on clears the hide bits, off sets
// NTC_Hide; both drop the delete mark and keep every other bit.
[[nodiscard]] std::uint8_t ArrangeSwitchedCondition(std::uint8_t condition, bool on);

class TScoreOption_Arrange_Frame : public TOptionFrame {
public:
    explicit TScoreOption_Arrange_Frame(QWidget* parent = nullptr);

    void ApplyTexts() override;
    void HideDetails() override;
    [[nodiscard]] int CurrentTrackEntry() const;
    void ShowTrackSettings();

    void ArrangeSpurListeClick();
    void ArrangeSpurListeItemMoved();
    // Moves staff from to place to in the print tracks and the stored
    // system layouts alike; false (nothing moved) for a bad index.
    bool MoveStaff(int from, int to);
    void AlleSpurenListeClick();
    void NameEditKeyUp();
    void InsertTrackBttnClick();
    void HideTrackBttnClick();
    void ExchangeTrackBttnClick();
    void InsInstrBtnClick();
    void DelInstrBtnClick();
    void OnOffBtnClick();
    void MixerMouseUp(int which);
    void ChangeInstrumentBtnClick();
    void MIDIChannelBttnClick();

    QLineEdit* PartiturNameEdit;
    QLabel* PartiturLabel;
    QLabel* TrackListBox;
    QLabel* AllTrackGroupBox;
    TZorScrollListBox* ArrangeSpurListe;
    TZorScrollListBox* AlleSpurenListe;
    TQx_SpeedBttn* HideTrackBttn;
    TQx_SpeedBttn* InsertTrackBttn;
    TQx_SpeedBttn* ExchangeTrackBttn;
    QWidget* TrackBox;
    QLineEdit* NameEdit;
    QLineEdit* KurzNameEdit;
    QLabel* AbkLabel;
    QLabel* SichtbarLabel;
    QLabel* TrackNrPanel;
    TQx_BitBttn* InsInstrBtn;
    TQx_BitBttn* DelInstrBtn;
    QWidget* SoundBox;
    QLabel* OnOffLabel;
    TQx_SpeedBttn* OnOffBtn;
    QLabel* OutDevicePanel;
    QLabel* FamilyPanel;
    QLabel* InstrumentPanel;
    QLabel* ChannelLabel;
    TQx_SpeedBttn* MIDIChannelBttn;
    TQx_SpeedBttn* ChangeInstrumentBtn;
    QWidget* EffektBox;
    // Volume, pan, reverb, chorus.
    TScrollComponent* Mixer[4];
    QLabel* MixerLabel[4];

    // The index into the track table whose settings are shown, or -1.
    int CurrentEntry = -1;

private:
    [[nodiscard]] TScoreOptionsDlg* dlg() const;
    void repaintLists();
    void updateExchange();
    bool refusedInReduced(std::int32_t trackNr);
};
