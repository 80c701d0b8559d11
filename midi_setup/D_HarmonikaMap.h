#pragma once
// THarmonikaMapDlg: the accordion layout library editor. It works on a copy
// of the library and shows one layout at a time on the keyboard display;
// every control writes straight into the shown layout of the copy. On OK
// the caller takes the copy (TakeLibrary) in place of the global library;
// on Cancel the copy is thrown away with the dialog.

#include <array>
#include <memory>
#include <string>

#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class TInstrLib;
class TMetronome;
class TTapeSong;
class THarmonicaLayout;
class THarmonicaLibrary;
class THarmonicaScreen;
class TLEDNumComponent;
class TQx_BitBttn;
class TQx_CheckBox;
class TQx_ComboBox;
class TQx_RadioBttn;
class TQx_SpeedBttn;
class TQx_SpinEdit;
class TQx_TextBttn;
class TQx_ZorGroupBox;
class TScrollComponent;

class THarmonikaMapDlg : public plat::Form {
public:
    explicit THarmonikaMapDlg(QWidget* Owner = nullptr);
    ~THarmonikaMapDlg() override;

    // Copies the library (an empty copy gets a layout "NewLayout") and shows
    // the layout at the index (the first when the index is not valid).
    void Load(const THarmonicaLibrary& library, int index);
    void SetSong(TTapeSong* song) { m_song = song; }
    // False: buttons cannot be selected and only the layouts are shown.
    void SetEditable(bool editable);
    [[nodiscard]] int SelectedIndex() const;
    // Stores the mirror state (setting 1940) and hands the copy over.
    [[nodiscard]] std::unique_ptr<THarmonicaLibrary> TakeLibrary();
    // The shown layout of the copy (null before Load).
    [[nodiscard]] THarmonicaLayout* Current() const { return m_layout; }
    [[nodiscard]] const THarmonicaLibrary* Working() const { return m_copy.get(); }

    // For the instrument choice and the recording of a new layout (not
    // owned; may stay null).
    const TInstrLib* Library = nullptr;
    const TMetronome* Metronome = nullptr;

    THarmonicaScreen* Screen;
    TQx_ZorGroupBox* KeyboardBox;
    TQx_SpeedBttn* MirrorBtn;
    QLabel* TopLabel;
    QLabel* BottomLabel;
    QLabel* DruckZugLabel;
    TQx_ComboBox* HarmonicaBox;
    QLineEdit* MapName;
    TQx_SpeedBttn* InsNewLayoutButton;
    TQx_SpeedBttn* DelLayoutButton;
    TQx_TextBttn* LayoutBtn;
    TQx_ZorGroupBox* EigenschaftenBox;
    TQx_CheckBox* TaktStricheCheck;
    TQx_CheckBox* PausenCheck;
    TQx_CheckBox* ShowHollerandHeadCheck;
    TQx_CheckBox* ShowSpezNoteHeader;
    TQx_CheckBox* AltScoreCheck;
    TQx_CheckBox* CapitelLetterDownCheck;
    TQx_SpinEdit* DruckBalkenSpin;
    TQx_SpinEdit* SpaceChordBassSpin;
    std::array<TScrollComponent*, 3> VolumeScroll{};
    std::array<TQx_TextBttn*, 3> InstrBtn{};
    std::array<QLabel*, 3> StaticText{};
    TQx_ZorGroupBox* DiskantTasteBox;
    TScrollComponent* DiskantDruckScroll;
    TScrollComponent* DiskantZugScroll;
    QLineEdit* DiskantDruckEdit;
    QLineEdit* DiskantZugEdit;
    TQx_ZorGroupBox* AkkordBassTasteBox;
    TQx_RadioBttn* AkkordRadio;
    TQx_RadioBttn* BassRadio;
    QLineEdit* AkkordEdit;
    QLineEdit* BassEdit;
    std::array<TLEDNumComponent*, 4> AkkordDruck{};
    std::array<TLEDNumComponent*, 4> AkkordZug{};
    TScrollComponent* BassDruckScroll;
    TScrollComponent* BassZugScroll;
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    void ShowLayout();
    void InsNewLayoutButtonClick();
    void DelLayoutButtonClick();
    void LayoutBtnClick();
    void ChooseInstrument(int slot);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void listNames();
    void harmonicaBoxChanged();
    void mirrorChanged();
    void screenMouseUp();
    void ShowBassButton();
    void showTrebleNames();
    void trebleKeyEdited(bool push);
    [[nodiscard]] bool IsBassSelection() const;
    void bassKindClicked(bool chord);
    void bassKeyEdited(int key, bool push, int value, bool redraw);
    void labelEdited(bool chord);
    void hideKeyBoxes();
    void renameCurrent(const std::string& name);

    std::unique_ptr<THarmonicaLibrary> m_copy;
    THarmonicaLayout* m_layout = nullptr;
    TTapeSong* m_song = nullptr;
    int m_selRow = 0;
    int m_selButton = 0;
    bool m_selBass = false;
    bool m_editable = true;
    bool m_showing = false;
};
