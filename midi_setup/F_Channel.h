#pragma once
// TMIDIChannel: the picker of a MIDI channel, 16 buttons labelled 1 to 16
// (button n is channel n - 1), of which one stays down. Embedded without
// border in another dialog it reports each pick through OnChange; shown
// modally as a popup (SetPopup) the first pick ends it with OK.

#include <cstdint>
#include <functional>

#include "platform/plat_Form.h"

class TQx_SpeedBttn;

class TMIDIChannel : public plat::Form {
public:
    explicit TMIDIChannel(QWidget* Owner = nullptr);
    ~TMIDIChannel() override;

    TQx_SpeedBttn* SpeedButton[16];
    // Height fitted to the buttons at show (the embedding dialog clears it).
    bool Fit = true;
    std::function<void(TMIDIChannel*)> OnChange;

    // The channel of the highest button down among 2 to 16; 0 otherwise.
    [[nodiscard]] int GetChannel() const;
    // Puts the channel's button down; values outside 0 ... 15 change nothing.
    void SetChannel(int Channel);
    // Button n is enabled exactly when bit n - 1 of the mask is set.
    void EnableChannels(std::uint16_t Mask);
    void SetFlat(bool Flat);
    // Shown modally with a dialog border: the first pick ends it with OK.
    void SetPopup(bool Popup);
    // Embeds the picker without border in the parent at the position.
    void EmbedIn(QWidget* Parent, int Left, int Top);

    void SpeedButtonClick();

protected:
    void FormKeyPress(char32_t& ch) override;
    void showEvent(QShowEvent* e) override;

private:
    bool m_popup = false;
};
