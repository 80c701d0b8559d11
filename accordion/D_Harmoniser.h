#pragma once
// THarmoniseDlg: how a melody track is harmonised: two, three or four
// voices and a voicing (seven presets), for the current section or the
// whole track. The dialog changes nothing; the caller reads the voices,
// the variant and the range choice after OK. The range choice and the
// preset are stored whenever the dialog closes (also on Cancel).

#include <string>

#include "platform/plat_Form.h"

class QLabel;
class QListWidget;
class TQx_BitBttn;
class TQx_CheckBox;
class TQx_RadioBttn;
class TQx_ZorGroupBox;
class TQx_ZorPanel;

class THarmoniseDlg : public plat::Form {
public:
    explicit THarmoniseDlg(QWidget* Owner = nullptr);
    ~THarmoniseDlg() override;

    QListWidget* HarmoniseList;
    TQx_RadioBttn* Harmonise1;
    TQx_RadioBttn* Harmonise3;
    TQx_RadioBttn* Harmonise4;
    TQx_ZorPanel* ZweiRahmen;
    TQx_ZorPanel* DreiRahmen;
    TQx_ZorPanel* VierRahmen;
    TQx_RadioBttn* ZweiTerz;
    TQx_RadioBttn* ZweiTerzSext;
    TQx_CheckBox* dreiOktave;
    TQx_RadioBttn* VierBlock;
    TQx_RadioBttn* VierDrop2;
    TQx_RadioBttn* VierDrop24;
    TQx_ZorGroupBox* OptionenBox;
    TQx_RadioBttn* AktuellerAbschnittRadioButton;
    TQx_RadioBttn* AllesRadioButton;
    TQx_ZorPanel* Panel1;
    QLabel* TrackLabel;
    QLabel* BarLabel;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    // Bar indexes count from 0.
    void SetRange(int track, const std::string& name, int lastBar, int firstBar);
    // 1 two, 2 three, 3 four voices; the variant of the voice count.
    [[nodiscard]] int HarmonyVoices() const { return m_voices; }
    [[nodiscard]] int HarmonyVariant() const { return m_variant; }
    [[nodiscard]] bool WholeTrack() const;

    void HarmoniseListClick(int preset);
    void Harmonise1Click();
    void Harmonise3Click();
    void Harmonise4Click();
    void OKBtnClick();

protected:
    void FormKeyPress(char32_t& ch) override;
    void done(int r) override;

private:
    void disableOptions();
    void selectPreset(int preset);
    int m_voices = 1, m_variant = 1;
};
