#pragma once
// TDeleteInsertBandBarsDlg: the band bar dialog of the song window's bar
// commands on band bars: the first bar and the number of bars to insert,
// delete, copy or paste. Init(mode, first bar, count) with mode 27 insert,
// 28 delete, 29 copy, 30 paste; after OK GetCount gives the number entered.
// A number that is no whole number is refused with a message and the
// dialog stays open.

#include <cstdint>
#include <functional>

#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TDeleteInsertBandBarsDlg : public plat::Form {
public:
    static constexpr int TextBeforeBar = 8888, TextFirstMode = 8880, TextNotAWholeNumber = 16400;

    explicit TDeleteInsertBandBarsDlg(QWidget* owner = nullptr);

    void Init(int mode, std::int32_t firstBar, std::int32_t count);
    [[nodiscard]] std::int32_t GetCount() const { return m_count; }
    // Mode 1 insert, 2 delete, 3 copy, 4 paste.
    [[nodiscard]] int Mode() const { return m_mode; }
    // OK: the count read; a text that is no whole number is refused.
    void OkClick();

    // The refusal's message box (caption, text); the program's by default.
    std::function<void(int, int)> Refuse;

    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QLabel* VorTaktLabel = nullptr;
    QLabel* TaktNrLabel = nullptr;
    QLineEdit* nTakteEdit = nullptr;
    QLabel* InsertLabel = nullptr;

private:
    int m_mode = 1;
    std::int32_t m_count = 0;
};

// The count of the band bar dialog's text: the text reduced to the
// characters of a number; false when that is no whole number.
bool ReadBandBarCount(const std::string& text, std::int32_t& count);
