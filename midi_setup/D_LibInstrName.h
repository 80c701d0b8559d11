#pragma once
// TInsNameDlg: the name of a new or renamed library item (family, drum set,
// controller, SysEx message, entry, SysEx byte, meta template), for
// families with a symbol, and for new families and messages a choice
// between an empty item, a General MIDI basis and a copy of an existing
// item. The caller reads the answers after OK and makes the item.

#include <cstdint>
#include <string>

#include "platform/plat_Form.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class TQx_BitBttn;
class TQx_RadioBttn;
class TQx_ZorGroupBox;

class TInsNameDlg : public plat::Form {
public:
    // Purposes: the caption.
    static constexpr int ModeRename = 0, ModeFamily = 1, ModeDrumSet = 2, ModeController = 3, ModeSysex = 4,
                         ModeEntry = 5, ModeSysexByte = 6;

    explicit TInsNameDlg(QWidget* Owner = nullptr);
    ~TInsNameDlg() override;

    TQx_ZorGroupBox* GroupBox1;
    QLineEdit* NameEdit;
    QListWidget* SymbolListBox;
    TQx_ZorGroupBox* CopyChoice;
    TQx_RadioBttn* leer;
    TQx_RadioBttn* GMBasis;
    TQx_RadioBttn* CopyFrom;
    QComboBox* ActGroup;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    int Mode = ModeRename;
    bool ShowSymbols = true;
    bool DrumSymbols = false;
    bool ShowCopyChoice = false;
    int SymbolIndex = 0;

    // Stores the mode and applies the texts (the caption by mode).
    void SetMode(int mode);
    // Whether the user typed in the name field since it was shown.
    [[nodiscard]] bool NameChanged() const;
    [[nodiscard]] std::string Name() const;
    void SetName(const std::string& name);
    // The names offered for copying.
    void SetGroups(const std::vector<std::string>& names);
    [[nodiscard]] std::string GroupText() const;
    // 0 empty, 1 General MIDI basis, 2 copy.
    [[nodiscard]] int Choice() const;

    void FormShow();
    void SymbolListBoxClick(int row);
    void ActGroupSelect(int row);
    void Ack();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void applyLanguage();
    void drawSymbol(plat::Canvas& c, const plat::TRect& r, int row, bool selected) const;
};
