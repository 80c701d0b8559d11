#pragma once
// TTransponierenDlg: one small dialog with four uses: a transposition in
// semitones (-24 to +24), the transposition of a selected section, the key
// of a new key change at a bar (the scroll bar then holds the key code
// 0-15), and the confirmation of a key change's deletion. Two signature
// previews show the key before and after. The dialog computes nothing in
// the song: the caller reads the value back and makes the change.

#include <cstdint>
#include <string>

#include "platform/plat_Form.h"

class QLabel;
class TALScrollBar;
class TQx_BitBttn;
class TQx_CheckBox;
class TQx_ZorPanel;
class TTuneGroup;

class TTransponierenDlg : public plat::Form {
public:
    explicit TTransponierenDlg(QWidget* Owner = nullptr);
    ~TTransponierenDlg() override;

    TQx_ZorPanel* Panel1;
    TTuneGroup* VonTune;
    TTuneGroup* NachTune;
    QLabel* TonartLabel;
    QLabel* TransposeLabel;
    QLabel* PlusMinusLabel;
    QLabel* TransposePanel;
    TALScrollBar* TransposeScrollBar;
    TQx_CheckBox* ChordsCheckBox;
    TQx_CheckBox* GlobalTransposeCheckBox;
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    void SetupTranspose(int key);
    void SetupGlobal(int key, bool global);
    void SetKeyForSection(int key);
    void SetupKeyChange(int key, std::int32_t bar);
    void ShowKeyChange(int oldKey, int newKey, std::int32_t bar);

    [[nodiscard]] int GetSemitones() const;
    [[nodiscard]] int GetScrollPosition() const;
    // The key the "after" preview shows.
    [[nodiscard]] int ShownNewKey() const { return m_newKey; }
    void TransposeScrollBarChange();

protected:
    void FormKeyPress(char32_t& ch) override;

private:
    void semitonesMode(int key);
    void showKeys(int from, int to);
    int m_fromKey = 0;
    int m_newKey = 0;
    bool m_keyChoice = false;
    int m_helpMode = 0;
};
