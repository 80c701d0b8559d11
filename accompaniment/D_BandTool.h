#pragma once
// TBandToolDlg: the band tool window, a floating tool window with the eight
// song-structure mark buttons of the band editor's selected bar. One at a
// time, created on demand by the band pane, always on top. A press hands
// the button number (bandtool: 1 intro ... 8 fine) and its new state to
// the owner through OnBttnMessage (tool number 0, button number, then the
// state by Down()).

#include <array>

#include "editing/D_ToolFormBase.h"

class QPushButton;

class TBandToolDlg : public TToolFormBaseDlg {
public:
    static constexpr int TextFirstButton = 5416; // 5416-5419, then 5450-5453

    explicit TBandToolDlg(QWidget* owner = nullptr);

    // Sets the buttons for the band editor's selection: bar -1 (no single
    // selected bar) releases and disables every button; otherwise all but
    // Intro are enabled and show the bar's marks (start marks and end marks
    // of the band bar); Intro is enabled and shows its mark only for the
    // first band bar.
    void ShowBar(int bar, std::uint8_t marks, std::uint8_t endMarks);
    [[nodiscard]] QPushButton* Button(int number) const { return m_buttons.at(static_cast<std::size_t>(number - 1)); }
    // Releases or presses a button without reporting it.
    void SetDown(int number, bool down);

    QPushButton* PTool_IntroButton = nullptr;
    QPushButton* PTool_PartButton = nullptr;
    QPushButton* PTool_RepeatBeginButton = nullptr;
    QPushButton* PTool_RepeatEndButton = nullptr;
    QPushButton* PTool_HausButton = nullptr;
    QPushButton* PTool_AlCodaButton = nullptr;
    QPushButton* PTool_CodaButton = nullptr;
    QPushButton* PTool_FineButton = nullptr;

private:
    std::array<QPushButton*, 8> m_buttons{};
};
