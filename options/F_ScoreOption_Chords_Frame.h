#pragma once
// TScoreOption_Chords_Frame: how chord symbols are spelled everywhere the
// program writes them: the suffixes of major seventh, minor, suspended,
// diminished, augmented, ninth and power chords, the program's own chord
// font and the German H. Program-wide settings: the page edits the
// settings given to it (the program options' copy, or the live settings
// from the score options).

#include <array>

#include "options/F_OptionFrame.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class TQx_CheckBox;
class TQx_ZorGroupBox;
namespace optw {
class FaceLabel;
}

class TScoreOption_Chords_Frame : public TOptionFrame {
public:
    static constexpr int GroupCount = 7;

    explicit TScoreOption_Chords_Frame(QWidget* parent = nullptr);

    void ApplyTexts() override;
    void LoadFromConfig(TConfigFile& config) override;
    void SaveToConfig(TConfigFile& config) override;
    // Stores like SaveToConfig; changed tells whether any value differed.
    void SaveChangesToConfig(TConfigFile& config, bool& changed);

    // Presses button code of group (runs its click: the example follows).
    void PressButton(int group, int code);
    // The code of the pressed button of a group.
    [[nodiscard]] int PressedCode(int group) const;

    TQx_ZorGroupBox* AkkordeGroupBox;
    QLabel* ChordExampleLabel;
    QLabel* ChordOptionsLabel;
    std::array<QLabel*, GroupCount> GroupLabels{};
    // Chord_Maj, Chord_Moll, Chord_sus, Chord_dim, Chord_aug, Chord_9, Chord_power
    std::array<optw::FaceLabel*, GroupCount> Examples{};
    std::array<QButtonGroup*, GroupCount> Groups{};
    TQx_CheckBox* OrvFontCheck;
    TQx_CheckBox* hCheck;
};
