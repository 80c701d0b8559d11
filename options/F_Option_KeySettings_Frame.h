#pragma once
// TOption_KeySettings_Frame: the hot-key page of the program options. It
// lists slots 0 to THotKeys::LastIndex of the dialog's copy of the hot-key
// table and lets the user assign a key by pressing it (assign, press, then
// assign again), clear a slot or restore the default keys. It edits the
// copy directly; its store operation does nothing.
//
// While the page waits for a key the list is disabled and the dialog's
// Cancel button does not close the dialog.

#include <cstdint>
#include <string>

#include "options/F_OptionFrame.h"

class QLabel;
class QListWidget;
class QPushButton;
class THotKeys;
class TQx_ZorGroupBox;

class TOption_KeySettings_Frame : public TOptionFrame {
public:
    explicit TOption_KeySettings_Frame(QWidget* parent = nullptr);

    // The table the page edits (the dialog's copy).
    THotKeys* Keys = nullptr;

    void ApplyTexts() override;
    // Fills the list and ends waiting.
    void ShowPage() override;
    // Called with the virtual-key code of every key-down while the page is
    // shown; while waiting it replaces the code by Space (32).
    void CaptureKey(std::uint16_t& key);

    void KeyListBoxClick();
    void KeyListBoxDblClick();
    void SaveHotKeyBttnClick();
    void NoFuncBttnClick();
    void StandardButtonClick();

    bool WaitingForKey = false;
    int PendingKey = -1;

    std::string InUseText, PromptText, AssignWaitingText, AssignText, ClearWaitingText, ClearText;

    TQx_ZorGroupBox* GroupBox;
    QLabel* TasteLabel;
    QLabel* BeschreibungLabel;
    QPushButton* SaveHotKeyBttn;
    QPushButton* NoFuncBttn;
    QPushButton* StandardButton;
    QListWidget* KeyListBox;

private:
    [[nodiscard]] std::string entryText(int slot) const;
    void fillList();
    // The list refilled, waiting ended, the buttons with their normal captions.
    void endWaiting();
    void showSlot(int slot, bool red);
    void setLabels(const std::string& key, const std::string& description, bool red);
};
