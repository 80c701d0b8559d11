#pragma once
// TBarOptionsDlg: how one bar of the score is shown — clef, time and key
// signature, the signature change at the line end, the bar number and its
// restart, extra space after the bar, the alla breve sign, the beat grouping
// of the bar's meter, an open line end and the part label. The caller fills
// it from the located bar (Setup) and, after OK, reads the choices back
// (Apply) into the bar-info attribute and the bar record it owns; the
// dialog changes nothing else and reports what changed.

#include <cstdint>
#include <string>

#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class QListWidget;
class TBarInfoAttribut;
class TQx_CheckBox;
class TQx_ComboBox;
class TQx_TextBttn;
class TQx_ZorGroupBox;
class TTuneGroup;
class TBarOptionsHeaderList;

class TBarOptionsDlg : public plat::Form {
public:
    // The bar as the caller finds it: what the layout shows there without a
    // bar-info symbol, and the values kept outside the attribute.
    struct RBarInfoRec {
        // The bar's place in its system: 0 first, 1 last (the open line end
        // can be chosen), 2 between.
        std::uint8_t Context = 0;
        int Numerator = 4, Denominator = 4;
        int Grouping = 0;          // beat grouping variant of the meter
        bool AllaBreve = false;    // the layout's alla breve sign and kind
        int AllaBreveKind = 0;
        bool PartLabel = false;    // the part label is shown
        std::string PartText;      // the part marker text at the bar
        bool DefClef = false, DefMeter = false, DefKey = false, DefBarNr = false;
        std::int32_t BarNumber = 1; // printed number
        bool DefChange = false, DefOpenEnd = false;
        // The next bar has another meter or key and this bar ends its system:
        // the signature change at the line end can be switched.
        bool ChangeFollows = false;
    };
    // What Apply changed.
    struct TApplyResult {
        bool LabelText = false, LabelSwitch = false, Empty = false, AttributeChanged = false, AllaBreve = false,
             Grouping = false;
        [[nodiscard]] bool Any() const
        {
            return LabelText || LabelSwitch || Empty || AttributeChanged || AllaBreve || Grouping;
        }
    };

    static constexpr int CaptionText = 7450;

    explicit TBarOptionsDlg(QWidget* Owner = nullptr);
    ~TBarOptionsDlg() override;

    void FormCreate();
    // meterIndex: index of the meter table of the bar's meter.
    void Setup(int staffKind, int meterIndex, const TBarInfoAttribut& attribute, const RBarInfoRec& record,
               const std::string& groupingText, int key);
    void UpdatePreview();
    [[nodiscard]] TApplyResult Apply(TBarInfoAttribut& attribute, RBarInfoRec& record) const;
    // The OK check: the number fields as plain integers below 1000.
    void CheckValues();

    TQx_ZorGroupBox* GroupBox;
    TQx_CheckBox* ShowKey;
    TQx_CheckBox* ShowBarStyle;
    TQx_CheckBox* ShowTune;
    TQx_CheckBox* ShowBarStyleChange;
    TQx_CheckBox* ShowBarNr;
    TQx_CheckBox* NewStartBarNr;
    QLineEdit* StartValueEdit;
    QLabel* StartValue;
    TQx_CheckBox* SpaceAfterBar;
    QLineEdit* DeltaEdit;
    QLabel* AbstandLabel;
    TQx_CheckBox* ShowAllaBreve;
    TQx_ComboBox* AllaBreveCombo;
    TQx_CheckBox* ShowOpenBarEnd;
    TQx_ZorGroupBox* PartGroupBox;
    TQx_CheckBox* GlobalPartCheckBox;
    QLineEdit* PartNameEdit;
    TQx_ZorGroupBox* TaktaufteilungBox;
    QListWidget* TaktaufteilungsList;
    TTuneGroup* TuneGroup;
    TBarOptionsHeaderList* TrackListBox;
    TQx_TextBttn* OKBtn;
    TQx_TextBttn* CancelBtn;
    TQx_TextBttn* HelpBtn;

protected:
    void FormKeyPress(char32_t& ch) override;
    void showEvent(QShowEvent* e) override;

private:
    void enableEdits();
    void partSwitchChanged();
    void allaBreveChanged();
    void groupingClicked();
    [[nodiscard]] int headerAllaBreve() const;

    int m_meterIndex = 0;
    int m_numerator = 4;
    std::string m_grouping;
};
