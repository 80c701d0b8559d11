#pragma once
// TScoreOption_Abstand_Frame: the program-wide note spacing table: the
// widths of 31 note values and score elements and six distances, the
// density default (program options only) and the three built-in presets.
//
// The page exchanges the table with the settings through the layout's one
// spacing table in memory. Whatever the page loads or reloads into that
// table is undone when the page goes away: the table is then read again
// from the program's live settings, so a cancelled dialog leaves no unsaved
// preset behind for the layout.

#include <array>
#include <cstdint>
#include <memory>

#include "options/F_OptionFrame.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TQx_RadioBttn;
class TQx_ZorGroupBox;
struct TSpacingState;

class TScoreOption_Abstand_Frame : public TOptionFrame {
public:
    static constexpr int EntryCount = 37;
    // Entries from here on are distances: shown, never edited here.
    static constexpr int FirstDistance = 31;

    explicit TScoreOption_Abstand_Frame(QWidget* parent = nullptr);
    ~TScoreOption_Abstand_Frame() override;

    void ApplyTexts() override;
    void LoadFromConfig(TConfigFile& config) override { LoadFromConfig(config, true); }
    void SaveToConfig(TConfigFile& config) override { SaveToConfig(config, true); }
    void LoadFromConfig(TConfigFile& config, bool withDensity);
    void SaveToConfig(TConfigFile& config, bool withDensity);
    void SaveTableToConfig(TConfigFile& config);
    void ReloadPreset(int kind);
    void FillList();

    void ReloadEngClick();
    void ReloadNormalClick();
    void ReloadWeitClick();
    void AbstandListBoxClick();
    void UserRadioButtonClick();
    void EngRadioButtonClick();
    void StandardRadioButtonClick();
    void WeiteRadioButtonClick();
    void AbstandwertChange();

    [[nodiscard]] static const char* EntryName(int entry);

    std::array<std::int32_t, EntryCount> Values{};
    TConfigFile* Config = nullptr;

    TQx_ZorGroupBox* SpaceGroupBox;
    TQx_RadioBttn* EngRadioButton;
    TQx_RadioBttn* StandardRadioButton;
    TQx_RadioBttn* WeiteRadioButton;
    TQx_RadioBttn* UserRadioButton;
    QListWidget* AbstandListBox;
    QLineEdit* Abstandwert;
    QLabel* WertLabel;
    TQx_ZorGroupBox* WerteGroupBox;
    QPushButton* ReloadEng;
    QPushButton* ReloadNormal;
    QPushButton* ReloadWeit;

private:
    void copyFromTable();
    void touchTable();
    void enableList(bool on);
    // The program's table as it was before the page first changed it.
    std::unique_ptr<TSpacingState> m_tableBefore;
    bool m_showing = false;
};
