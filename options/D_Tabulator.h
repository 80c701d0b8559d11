#pragma once
// TTabDlg: the tablature tunings. A list of the tuning sets of the
// program's table, the string count and the eight string keys with their
// names; the user picks a set or edits the strings, and keeps own sets in
// the eight user entries, which "GuitarTAB.ini" stores.
//
// The key page uses it to choose a staff's tuning (LoadTuning, then the
// results Tuning, SelectedRow and Changed); the main window's library item
// uses it in the user-set mode (PrepareNewSet), where OK writes the file.
// Creating the dialog reloads the table from the file; Cancel reloads it
// again, so that sets stored before Cancel do not stay.

#include <array>
#include <string>

#include "model/u_TrackHeader.h"
#include "options/u_TabTunings.h"
#include "platform/plat_Control.h"
#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class QMenu;
class TQx_BitBttn;
class TQx_ComboBox;
class TQx_SpinEdit;

// The picture of a guitar neck beside the strings: the head with its six
// pegs, the nut, the fingerboard with its frets and position marks, and six
// strings. Drawn by the control itself on its canvas.
class TGuitarNeckPicture : public plat::CustomControl {
public:
    explicit TGuitarNeckPicture(QWidget* parent = nullptr);
    static constexpr int PictureWidth = 120, PictureHeight = 280;
    static constexpr int HeadBottom = 48, NutBottom = 54, BoardLeft = 22, BoardRight = 98;
    static constexpr plat::TColor HeadColor = 0x234678, NutColor = 0xD7EBF0, BoardColor = 0x1E3250,
                                  FretColor = 0xC0C0C0, StringColor = 0xBEC8C8, MarkColor = 0xFFFFFF;
    // The x of string s (0 the lowest string, on the left) and the y of
    // fret n (from 1) below the nut.
    [[nodiscard]] static int StringX(int s);
    [[nodiscard]] static int FretY(int n);

protected:
    void Paint() override;
};

class TTabDlg : public plat::Form {
public:
    explicit TTabDlg(QWidget* Owner = nullptr);
    ~TTabDlg() override;

    void ApplyTexts();
    void FillSetList();
    // The user-set mode: the name field shows, the list holds the user sets.
    void PrepareNewSet();
    // Takes the tuning and selects the set equal to it (else the given one).
    void LoadTuning(int setIndex, const TTabArray& tuning);
    void SelectRememberedSetA(int index, bool given);
    void SelectRememberedSetB(int index, bool given);
    void GuitarTypeComboChange();
    void ChangeString();
    // A string key (1 to 8) edited.
    void ChangeStringKey(int string);
    // The first set equal to the current tuning (withNames: and the name
    // field's text); -1 when none.
    int FindMatchingSet(bool withNames);
    void BuildUserSetMenu();
    void SaveBtnClick();
    // User set k (from 1) takes the strings.
    void StoreIntoUserSet(int k);
    void StoreAsNewUserSet();
    void OKBtnClick();
    void HelpBtnClick();
    // The strings as a tuning.
    [[nodiscard]] TTabArray SpinTuning() const;
    [[nodiscard]] int SelectedRow() const;

    TTabArray Tuning{};
    TTabArray ShownSet{};
    bool Changed = false;
    bool UserSetMode = false;
    bool GroupB = false;

    TQx_ComboBox* GuitarTypeCombo;
    TQx_SpinEdit* nSaiten;
    std::array<TQx_SpinEdit*, 8> Saiten{};
    std::array<QLabel*, 8> SaitenLabels{};
    std::array<QLabel*, 8> o_names{};
    QLabel* nSaitenLabel;
    QLabel* NameLabel;
    QLineEdit* TABSetNameEdit;
    TQx_BitBttn* SaveBtn;
    QMenu* UserTABMenu;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;
    TGuitarNeckPicture* GuitarImage;

protected:
    [[nodiscard]] bool FormCloseQuery() override;

private:
    void selectRemembered(int index, bool given, bool groupB);
    void showStrings(const TTabArray& tab);
    void saveFile();
    void report(const TTabFileStatus& status);
    [[nodiscard]] int userSetCount() const;
};
