#pragma once
// TGriffschriftKopfDlg: picks one head glyph of the accordion tablature
// from the 19 characters of the music font that can stand there.

#include <array>

#include "platform/plat_Form.h"

class QListWidget;
class TQx_BitBttn;

class TGriffschriftKopfDlg : public plat::Form {
public:
    static constexpr std::array<char, 19> Glyphs{'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X',
                                                 'Y', 'Z', 'n', 'o', 't', 'u', 'v', 'w', 'x'};

    explicit TGriffschriftKopfDlg(QWidget* Owner = nullptr);

    // Selects the entry of glyph; a glyph outside the list selects nothing new.
    void Setup(char32_t glyph);
    // The selected glyph, "n" when none is selected.
    [[nodiscard]] char32_t GetChoice() const;

    QListWidget* HeaderList;
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;

protected:
    void FormKeyPress(char32_t& ch) override;
};
