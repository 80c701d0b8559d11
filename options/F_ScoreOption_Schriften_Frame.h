#pragma once
// TScoreOption_Schriften_Frame: the eighteen text fonts of a score, one
// owner-drawn row each (label, face, size in points, style letters and, for
// lyric lines, the line spacing). In the program options it edits the
// default fonts of the dialog's settings copy (ids 3010-3199) and shows the
// alignment, colour and frame of the free track text and the free text; in
// the score options it edits the working print section and hides those two
// boxes. Every font edit is written at once; only the free-text boxes are
// stored by SaveToConfig.
//
// Lyric lines 2-5 print with the font of the nearest line above that has
// one of its own: rows 4-8 show the lines in such groups, "+" gives a line
// a font of its own and "-" takes it away.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "options/F_OptionFrame.h"
#include "platform/plat_Canvas.h"

class QLabel;
class QListWidget;
class QPushButton;
class TPrintSectionData;
class TQx_CheckBox;
class TQx_SpeedBttn;
class TQx_ZorGroupBox;

inline constexpr int ScoreFontRows = 18;

class TScoreOption_Schriften_Frame : public TOptionFrame {
public:
    explicit TScoreOption_Schriften_Frame(QWidget* parent = nullptr);

    void ApplyTexts() override;
    void LoadFromConfig(TConfigFile& config) override;
    void SaveToConfig(TConfigFile& config) override;
    void LoadFromScore(TScoreOptionsData& data) override;
    void HideDetails() override;

    void ShowConfigFontRow(int row, int base, int spacing, int factor, int defaultSize, const std::string& defaultFace);
    void ShowScoreFontRow(int row, const std::string& face, int spacing, std::uint8_t styleBits, int factor, int size);
    void ShowConfigRows();
    void ShowConfigLyricRows();
    void ShowScoreLyricRows();
    bool EditConfigFont(int base, int factor, int spacing, const std::string& caption, QWidget* anchorButton);
    bool EditScoreFont(std::string& face, std::int32_t& size, bool hasSpacing, std::int32_t& spacing,
                       const std::string& caption, bool withStyle, QWidget* anchorButton, std::uint8_t& styleBits,
                       int factor);

    // The "..." button of a row, "+" and "-" of lyric line n (2..5).
    void RowBttnClick(int row);
    void PlusBttnClick(int line);
    void MinusBttnClick(int line);
    void GlobalFontBttnClick();
    void ResetBttnClick();
    void TextColorBttnClick();
    void FreeTextColorBttnClick();

    void FontListBoxDrawItem(plat::Canvas& c, const plat::TRect& r, int row, bool selected) const;
    // The row's text: "label#face#size#style#spacing".
    [[nodiscard]] std::string RowText(int row) const;

    TConfigFile* Settings = nullptr;
    TPrintSectionData* PrintSection = nullptr;
    // The face the global face button chose in settings mode; it becomes
    // the program's base text face only when the dialog's OK takes the
    // settings over (CommitBaseTextFace), so Cancel leaves it as it was.
    std::string ChosenBaseTextFace;
    void CommitBaseTextFace();

    TQx_ZorGroupBox* SchriftenGroupBox;
    QLabel* FaceColumn;
    QLabel* SizeColumn;
    QLabel* StyleColumn;
    QLabel* SpacingColumn;
    QListWidget* FontListBox;
    std::array<QPushButton*, ScoreFontRows> RowBttns{};
    std::array<QPushButton*, 4> PlusBttns{};
    std::array<QPushButton*, 4> MinusBttns{};
    QPushButton* ResetBttn;
    QPushButton* GlobalFontBttn;

    // The free track text box and the free text box.
    struct TFreeTextBox {
        TQx_ZorGroupBox* Box;
        QLabel* AlignLabel;
        TQx_SpeedBttn* LeftBttn;
        TQx_SpeedBttn* CenterBttn;
        TQx_SpeedBttn* RightBttn;
        QLabel* ColorLabel;
        QLabel* ColorPanel;
        QPushButton* ColorBttn;
        TQx_CheckBox* FrameCheck;
    };
    TFreeTextBox TrackText{};
    TFreeTextBox FreeText{};

private:
    void setRow(int row, const std::string& text);
    void setLabel(int row, const std::string& label);
    [[nodiscard]] std::string rowLabel(int row) const;
    void buildFreeBox(TFreeTextBox& b, int left, int group);
    void showFreeBox(TFreeTextBox& b, int alignId, int colourId, int frameId);
    void storeFreeBox(TFreeTextBox& b, int alignId, int frameId);
    void pickFreeColour(TFreeTextBox& b, int colourId);
    void showScoreRows();
    // Rows 4-8: each line with a font of its own (line 1 always) opens a
    // group that the lines below without one join; fill shows a group's
    // row from its first line.
    void showLyricGroups(const std::function<bool(int)>& ownFont, const std::function<void(int, int)>& fill);
    void setFreeBoxesVisible(bool visible);
};
