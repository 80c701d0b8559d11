#pragma once
// TD_ExtendetOptions: a small dialog that shows one of three further pages
// (chord symbols, extended notation, spacing) for the score options
// dialog's working copy. The notes and staff pages create it for one use
// and own it; what is loaded before and stored after belongs to the calling
// page.

#include "platform/plat_Form.h"

class QLabel;
class TQx_BitBttn;
class TScoreOption_Chords_Frame;
class TScoreOption_ExtNotation_Frame;
class TScoreOption_Abstand_Frame;

class TD_ExtendetOptions : public plat::Form {
public:
    // The frames by kind.
    static constexpr int KindChords = 0, KindExtNotation = 1, KindSpacing = 2;

    explicit TD_ExtendetOptions(QWidget* Owner = nullptr);
    ~TD_ExtendetOptions() override;

    // Shows the frame of the kind with its title; the others are hidden.
    void ShowKind(int kind);
    [[nodiscard]] int Kind() const { return m_kind; }
    // The extended-notation frame from and into the score options dialog's
    // print section (nothing without that dialog).
    void LoadExtNotationFromScore();
    void SaveExtNotationToScore();
    // The chord frame from and into the program settings (nothing without a
    // score options dialog); changed tells whether an option differs.
    void LoadChordsFromConfig();
    void SaveChordsToConfig(bool& changed);
    void HelpBtnClick();

    TScoreOption_Chords_Frame* ScoreOption_Chords_Frame;
    TScoreOption_ExtNotation_Frame* ScoreOption_ExtNotation_Frame;
    TScoreOption_Abstand_Frame* ScoreOption_Abstand_Frame;
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;
    QLabel* PageTitel;

protected:
    void FormKeyPress(char32_t& ch) override;

private:
    int m_kind = 0;
};

// The latest instance, nullptr when none exists.
extern TD_ExtendetOptions* D_ExtendetOptions;
