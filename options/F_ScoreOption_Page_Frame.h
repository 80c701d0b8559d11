#pragma once
// TScoreOption_Page_Frame: paper, orientation, margins, header and footer
// heights, the distances of titles, comments and systems, and the page
// layout, with a preview of the page.
//
// Settings mode (program options, LoadFromConfig): every change the user
// makes is written into the dialog's settings copy at once, so
// SaveToConfig is empty. Score mode (LoadFromScore): the controls keep the
// values until SaveToScore writes them into the working data.
//
// Lengths are kept in 1/600 inch and shown in millimetres with one
// decimal. A length keeps the units it was filled with until the user
// changes its text, so showing the page and leaving it changes no stored
// length (the millimetre text is rounded to 0.1 mm).

#include <array>
#include <cstdint>
#include <string>

#include "options/F_OptionFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TPrintPaper;
class TQx_CheckBox;
class TQx_RadioBttn;
class TQx_ZorGroupBox;

class TScoreOption_Page_Frame : public TOptionFrame {
public:
    explicit TScoreOption_Page_Frame(QWidget* parent = nullptr);

    void ApplyTexts() override;
    void LoadFromConfig(TConfigFile& config) override;
    void SaveToConfig(TConfigFile& config) override;
    void LoadFromScore(TScoreOptionsData& data) override;
    void SaveToScore(TScoreOptionsData& data) override;
    void HideDetails() override;

    // Fills the size edits from the chosen format; with store (a choice of
    // the user) settings mode writes the format and the size.
    void ApplyPaperFormat(bool store = false);
    void FormatComboBoxChange();
    void LayoutComboBoxChange();
    void HochCheckClick();
    void QuerCheckClick();
    void UpdatePreview();
    // The units a length edit stands for (its index in Lengths).
    [[nodiscard]] std::int32_t LengthUnits(int index) const;

    // The length edits in this order: top, bottom, left, right, first
    // header, next header, footer, title distance, comment distance,
    // system distance, paper width, paper height.
    enum { Top, Bottom, Left, Right, Header, NextHeader, Footer, TitleDist, CommentDist, SystemDist, Width,
           Height, LengthCount };
    struct TLength {
        QLineEdit* Edit = nullptr;
        QLabel* Label = nullptr;
        std::int32_t Id = 0;
        std::int32_t Default = 0;
        std::int32_t Units = 0;
    };
    std::array<TLength, LengthCount> Lengths;

    bool FormatSync = true;
    TConfigFile* Settings = nullptr;
    // The user size of the score in score mode.
    std::int32_t UserWidth = 590, UserHeight = 590;

    TQx_ZorGroupBox* PageGroupBox;
    TQx_RadioBttn* HochCheck;
    TQx_RadioBttn* QuerCheck;
    QComboBox* FormatComboBox;
    QComboBox* LayoutComboBox;
    TQx_CheckBox* ersteSeiteLeerCheck;
    QLabel* FormatLabel;
    QLabel* LayoutLabel;
    TPrintPaper* PrintPaper;

private:
    void setLength(int index, std::int32_t units);
    void lengthChanged(int index);
    void lengthLeft(int index);
    void orientationClick(bool portrait);
    void sideCaptions();
    std::string m_leftCaption, m_rightCaption, m_leftCaption1, m_rightCaption1;
    bool m_filling = false;
};
