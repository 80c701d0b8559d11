#pragma once
// TOption_NotenSystem_Frame: the defaults from which new staffs and new
// scores take their layout: the five distances of a staff and the system
// distance (0..500), the grouping lines, staff labels, what a new staff
// shows and the accordion offsets of a new staff.

#include <array>

#include "options/F_OptionFrame.h"

class QLabel;
class QLineEdit;
class TQx_CheckBox;
class TQx_ComboBox;
class TQx_SpinEdit;
class TQx_ZorGroupBox;

class TOption_NotenSystem_Frame : public TOptionFrame {
public:
    explicit TOption_NotenSystem_Frame(QWidget* parent = nullptr);

    void ApplyTexts() override;
    void LoadFromConfig(TConfigFile& config) override;
    void SaveToConfig(TConfigFile& config) override;

    // The change handler of the part label kind.
    void PartLabelTypePanelClick();

    bool PartLabelFromMarker = false;

    TQx_ZorGroupBox* SpurBox;
    TQx_CheckBox* ersteSeiteCheck;
    TQx_CheckBox* weitereSeitenCheck;
    TQx_CheckBox* immerCheck;
    TQx_ZorGroupBox* AbstandBox;
    // Top, bottom, split, chord, song text and system distance, with their labels.
    QLineEdit* SystemOben;
    QLineEdit* SystemUnten;
    QLineEdit* SystemSplitabstand;
    QLineEdit* SystemAkkordabstand;
    QLineEdit* SystemTextabstand;
    QLineEdit* SystemAbstandEdit;
    std::array<QLabel*, 6> DistanceLabels{};
    TQx_ZorGroupBox* GruppenBox;
    TQx_CheckBox* VerbindenCheck;
    TQx_CheckBox* SchweifteCheck;
    TQx_CheckBox* LinienEndeimmerCheck;
    TQx_CheckBox* LinienAnfangCheck;
    TQx_ZorGroupBox* ShowBox;
    TQx_CheckBox* SongtextCheck;
    TQx_CheckBox* ChordCheck;
    TQx_CheckBox* StrophenCheck;
    TQx_CheckBox* PartCheck;
    TQx_ComboBox* PartLabelTypeComboBox;
    TQx_CheckBox* VoltenCheck;
    TQx_CheckBox* GitarrenCheck;
    TQx_ZorGroupBox* HarmonikaBox;
    QLabel* DruckBalkenLabel;
    TQx_SpinEdit* DruckBalkenDeltaSpinEdit;
    QLabel* ChordBassLabel;
    TQx_SpinEdit* AkkordBassSpin;

private:
    [[nodiscard]] std::array<QLineEdit*, 6> distanceEdits() const;
    [[nodiscard]] std::array<TQx_CheckBox*, 11> checks() const;
    // The last value each distance edit was loaded with or left holding.
    std::array<int, 6> m_distances{};
};
