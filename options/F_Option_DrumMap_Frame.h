#pragma once
// TOption_DrumMap_Frame: the note and drum maps of the program options
// (page 28). It edits the options dialog's copy of the note map list in
// place: maps and entries are added, changed and deleted in the copy, which
// reaches the program only with the dialog's OK. The six map switches and
// the line count are taken into the map when another map is chosen, when a
// new map is made, when the page is left and on OK. Choosing an entry or
// moving its key plays the key as a test note.

#include <array>

#include "options/F_OptionFrame.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QSlider;
class QToolButton;
class TInstrLib;
class TMapValue;
class TNotenMap;
class TNotenMapList;
class TQx_BitBttn;
class TQx_CheckBox;
class TQx_RadioBttn;
class TQx_SpinEdit;

class TOption_DrumMap_Frame : public TOptionFrame {
public:
    explicit TOption_DrumMap_Frame(QWidget* parent = nullptr);

    void ApplyTexts() override;
    // Shown: reloads the lists from Maps; left or OK: StoreMapSwitches.
    void ShowPage() override;
    void StorePage() override { StoreMapSwitches(); }

    void StoreMapSwitches();
    void FillKeyList();
    void PlayTestNote(int key);
    // Asks and deletes the current entry (entry true) or map.
    void DeleteCurrent(bool entry);
    void MapListBoxClick(int row);
    void MapEditChange();
    void NeuMapBttnClick();
    void LinienSpinChange();
    void PolyCheckBoxClick();
    void KeyListBoxClick(int row);
    void KeyEditChange();
    void NeuKeyBttnClick();
    void KeyScrollerMouseUp();
    void KeyPosSpinChange();
    // Head button 1 to 14.
    void KopfToolBttnBttnChecked(int button);
    void VoiceButtonClick(int voice);
    // The list text of a map name: after its first ";".
    [[nodiscard]] static std::string MapRowText(const std::string& name);
    // The head kind of a head button and the button of a kind.
    [[nodiscard]] static int HeadValueOfButton(int button);
    [[nodiscard]] static int HeadButtonOfValue(int value);

    // The list edited (the options dialog's copy) and the library of the
    // test notes; either may be none.
    TNotenMapList* Maps = nullptr;
    const TInstrLib* Library = nullptr;
    TNotenMap* CurrentMap = nullptr;
    TMapValue* CurrentEntry = nullptr;

    QLabel* DrumListBox;
    QListWidget* MapListBox;
    QLabel* MapNameLabel;
    QLineEdit* MapEdit;
    TQx_CheckBox* VorzeichenCheck;
    TQx_CheckBox* BalkenHorizCheckBox;
    TQx_CheckBox* NotenbeschriftungCheckBox;
    TQx_CheckBox* PolyCheckBox;
    TQx_CheckBox* DrumSoundCheck;
    TQx_CheckBox* DrumShortNeck;
    QLabel* AnzahlLinienLabel;
    TQx_SpinEdit* LinienSpin;
    TQx_BitBttn* NeuMapBttn;
    TQx_BitBttn* DelMapBttn;
    QLabel* MapBox;
    QListWidget* KeyListBox;
    QLabel* KeyNameLabel;
    QLineEdit* KeyEdit;
    TQx_BitBttn* NeuKeyBttn;
    TQx_BitBttn* DelKeyBttn;
    QLabel* KeyNumLabel;
    QSlider* KeyScroller;
    QLabel* HeightLabel;
    TQx_SpinEdit* KeyPosSpin;
    QLabel* HeadLabel;
    std::array<QToolButton*, 14> KopfToolBttn{};
    TQx_RadioBttn* FirstVoiceRadioButton;
    TQx_RadioBttn* SecondVoiceRadioButton;

private:
    void showSwitches();
    void showVoices();
};
