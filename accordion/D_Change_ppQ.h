#pragma once
// TChange_ppQ_Dlg: changes a song's resolution (ticks per quarter note) to
// one of eight values. Unlike the other song tools it makes the change
// itself on OK, through the setter the caller hands over with the current
// value (the song's own rescaling, which refuses a value some stored time
// would overflow at before it changes anything). OK ends with mrOk after a
// change (or none needed); a refused change is reported and ends with
// mrAbort, as Cancel and Escape do.

#include <array>
#include <cstdint>
#include <functional>

#include "platform/plat_Form.h"

class QLabel;
class TQx_BitBttn;
class TQx_RadioBttn;
class TQx_ZorGroupBox;
class TQx_ZorPanel;

inline constexpr std::array<std::int32_t, 8> ResolutionChoices = {96, 192, 384, 480, 768, 960, 1536, 1920};

class TChange_ppQ_Dlg : public plat::Form {
public:
    explicit TChange_ppQ_Dlg(QWidget* Owner = nullptr);
    ~TChange_ppQ_Dlg() override;

    TQx_ZorGroupBox* MainGroupBox;
    QLabel* Label1;
    QLabel* ppQLabel;
    QLabel* FormatOut;
    std::array<TQx_RadioBttn*, 8> Radios{}; // Radio_96 ... Radio_1920
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    // The song's resolution and the setter that rescales the song (it
    // raises zor::ZorError when it refuses).
    void SetSong(std::int32_t ticksPerQuarter, std::function<void(std::int32_t)> setResolution);
    [[nodiscard]] TQx_RadioBttn* Radio(std::int32_t ticksPerQuarter) const;
    // Whether the song's resolution was changed.
    [[nodiscard]] bool Changed() const { return m_changed; }
    void OkBtnClick();

protected:
    void FormKeyPress(char32_t& ch) override;

private:
    std::int32_t m_current = 0;
    std::function<void(std::int32_t)> m_set;
    bool m_changed = false;
};
