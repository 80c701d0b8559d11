#pragma once
// TBegleitGeneratorDlg: the modal dialog of the song window's accompaniment
// generator command. The band page chooses one active instrument of a
// style of the style list and the section type; the guitar page a guitar
// picking style (its patterns shown, the generator chooses per chord) and
// staccato. The dialog loads the chosen band style as the program's
// current style and keeps every choice in the settings (5001-5007); the
// command reads the choices through the queries after OK.

#include <cstdint>
#include <memory>

#include "platform/plat_Form.h"
#include "styles/u_styles.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;
class TGitiStyle;
class TGuitarDisplay;
template <class T>
class TZorList;

class TBegleitGeneratorDlg : public plat::Form {
public:
    static constexpr int TextCaption = 8834, TextRun = 8833;

    // style: the program's current style (replaced by loading); styles: the
    // style list (may be null); guitarStyles: the guitar styles (may be null).
    TBegleitGeneratorDlg(QWidget* owner, std::unique_ptr<TStyleObject>& style, const TStyleList* styles,
                         const TZorList<TGitiStyle>* guitarStyles);

    // ---- the choices after OK
    [[nodiscard]] bool IsDrumGenerator() const;
    // False unless the guitar page is active; otherwise true with the chosen
    // guitar style, or with none.
    [[nodiscard]] bool GetGuitarPattern(const TGitiStyle*& style) const;
    // The style instrument of the chosen entry (the n-th active instrument
    // for entry n); the first instrument without a chosen entry.
    [[nodiscard]] int GetGeneratorIndex() const;
    // 3 Fine, 2 Repeat, 1 First, else 0 (Intro).
    [[nodiscard]] int GetSectionType() const;
    [[nodiscard]] bool Staccato() const;

    // Run: stores the choices; without a chosen entry it beeps and stays.
    void RunClick();

    QTabWidget* PageControl = nullptr;
    QWidget* BandStylePage = nullptr;
    QWidget* GuitarPicksPage = nullptr;
    QComboBox* StyleDirCombo = nullptr;
    QComboBox* StyleListCombo = nullptr;
    QListWidget* GeneratorListBox = nullptr;
    QPushButton* IntroButton = nullptr;
    QPushButton* FirstButton = nullptr;
    QPushButton* RepeatButton = nullptr;
    QPushButton* FineButton = nullptr;
    QComboBox* GitiComboBox = nullptr;
    QComboBox* PatternComboBox = nullptr;
    TGuitarDisplay* GuitarDisplay = nullptr;
    QCheckBox* DoStaccatoCheck = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    // Beeps counted (the run without an entry).
    int Beeps = 0;

protected:
    void FormKeyPress(char32_t& key) override;

private:
    void fillStyles(bool fromSetting);
    void loadStyle();
    void fillGenerators(bool fromSetting);
    void fillPatterns();

    std::unique_ptr<TStyleObject>& m_style;
    const TStyleList* m_styles;
    const TZorList<TGitiStyle>* m_guitarStyles;
};
