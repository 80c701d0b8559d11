#pragma once
// TOption_Karaoke_Frame: the karaoke display page of the program options:
// face, size, bold, italic, underline, text and background colour of the
// lyric text and of the chord names, each with a sample. Every choice goes
// into the dialog's copy of the settings at once; storing does nothing.

#include "options/F_OptionFrame.h"

class QLabel;
class QPushButton;
class TQx_ZorGroupBox;

class TOption_Karaoke_Frame : public TOptionFrame {
public:
    explicit TOption_Karaoke_Frame(QWidget* parent = nullptr);

    void ApplyTexts() override;
    void LoadFromConfig(TConfigFile& config) override;
    void SaveToConfig(TConfigFile& config) override;

    // Shows the group of font base 3090 (lyrics) or 3100 (chords).
    void ShowFontGroup(int base);
    void PickColour(int id, const QPoint& anchor, QWidget* group);
    void PickFont(int base, const QPoint& anchor, QWidget* group);

    void FontBttnClick();
    void FontColorBttnClick();
    void BackGroundColorBttnClick();
    void ChordFontBttnClick();
    void ChordFontColorBttnClick();
    void ChordBackGroundColorBttnClick();

    TConfigFile* ConfigRef = nullptr;

    // The controls of one group.
    struct TKaraokeGroup {
        TQx_ZorGroupBox* Box;
        QLabel* SchriftLabel;
        QLabel* FontLabel;
        QLabel* SizeLabel;
        QLabel* StyleLabel;
        QLabel* FarbeLabel;
        QLabel* HintergrundLabel;
        QLabel* BeispielLabel;
        QLabel* StaticText;
        QLabel* SizeText;
        QLabel* StyleText;
        QLabel* Sample;
        QLabel* TextColor;
        QLabel* HintergrundPanel;
        QPushButton* FontBttn;
        QPushButton* FontColorBttn;
        QPushButton* BackGroundColorBttn;
    };
    TKaraokeGroup Karaoke{};
    TKaraokeGroup Chord{};

private:
    void buildGroup(TKaraokeGroup& g, int top, int base);
    TKaraokeGroup& groupOf(int base) { return base == 3100 ? Chord : Karaoke; }
};
