#pragma once
// TScoreOption_ExtNotation_Frame: the finer notation rules (simplified
// notation with four sub-options, beaming, rests in beamed notes with two
// placements, split rests in triplets, double dots, swing), the five line
// widths, and the six head glyphs of the accordion tablature with their
// previews.
//
// Settings mode edits the program options' settings copy, the head glyphs
// included. Score mode edits the working print section; the head glyphs
// are program-wide and only shown.

#include <array>

#include "options/F_OptionFrame.h"
#include "platform/plat_Bitmap.h"

class QDoubleSpinBox;
class QFrame;
class QLabel;
class QPushButton;
class TQx_CheckBox;
class TQx_ZorGroupBox;

class TScoreOption_ExtNotation_Frame : public TOptionFrame {
public:
    // The head previews in the order of HeadGlyphs.
    enum { Kreuz3, Kreuz4, Halbe3, Halbe4, Ganze3, Ganze4, HeadCount };

    explicit TScoreOption_ExtNotation_Frame(QWidget* parent = nullptr);

    void ApplyTexts() override;
    void LoadFromConfig(TConfigFile& config) override;
    void SaveToConfig(TConfigFile& config) override;
    void LoadFromScore(TScoreOptionsData& data) override;
    void SaveToScore(TScoreOptionsData& data) override;

    void VereinfachtCheckClick();
    void VerbalkungsCheckClick();
    void PausenInBalkenCheckClick();
    void PausenInTriolenCheckClick();
    void DoppelpunktCheckClick();
    void SingNotationCheckClick();
    void SetBackBttnClick();
    // A head button (index as in HeadGlyphs): the head dialog beside it.
    void HeadBttnClick(int head);
    // Draws one preview; it is cleared first.
    void DrawHeadPreview(int head);
    void PlaceHeadDialog(QWidget* dialog, const QWidget* button) const;

    std::array<char32_t, HeadCount> HeadGlyphs{U't', U'v', U'n', U'o', U'n', U'o'};
    std::array<plat::Bitmap, HeadCount> HeadImages;

    TQx_ZorGroupBox* DarstellungsBox;
    TQx_CheckBox* VereinfachtCheck;
    std::array<TQx_CheckBox*, 4> EasyChecks{};
    TQx_CheckBox* VerbalkungsCheck;
    TQx_CheckBox* PausenInBalkenCheck;
    TQx_CheckBox* BreakMidCheck;
    TQx_CheckBox* BreachEndCheck;
    TQx_CheckBox* PausenInTriolenCheck;
    TQx_CheckBox* DoppelpunktCheck;
    TQx_CheckBox* SingNotationCheck;
    // NotenPanel1 .. NotenPanel6 with their labels.
    std::array<QFrame*, 6> NotenPanels{};
    std::array<QLabel*, 6> StandardLabels{};
    TQx_ZorGroupBox* LinienBox;
    QDoubleSpinBox* LineSpin;
    QDoubleSpinBox* HalsSpin;
    QDoubleSpinBox* TaktSpin;
    QDoubleSpinBox* BalkenSpin;
    QDoubleSpinBox* ZugSpin;
    std::array<QLabel*, 5> SpinLabels{};
    QPushButton* SetBackBttn;
    TQx_ZorGroupBox* GriffschriftKopfGroupBox;
    std::array<QLabel*, HeadCount> HeadPreviews{};
    std::array<QPushButton*, HeadCount> HeadBttns{};
    std::array<QLabel*, 8> HeadLabels{};

private:
    void highlight(int panel, bool on);
    // The sub-checks and panels follow the six display checks.
    void updateDependents();
};
