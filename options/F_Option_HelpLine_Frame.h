#pragma once
// TOption_Helpline_Frame: the guide-line page of the program options. It
// edits the dialog's own copy of the guide-line library (made on the
// first show and kept while the dialog lives): layouts with their paper
// format and orientation, and each layout's lines (page- or note-relative,
// horizontal or vertical, position, colour), with a page preview. Every
// change goes into the copy at once and marks it changed; the dialog's OK
// installs it.

#include <memory>

#include "options/F_OptionFrame.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class THelpLine;
class THelpLineLayout;
class THelpLineLibrary;
class TPrintPaper;
class TQx_ComboBox;
class TQx_RadioBttn;
class TQx_ZorGroupBox;

class TOption_Helpline_Frame : public TOptionFrame {
public:
    explicit TOption_Helpline_Frame(QWidget* parent = nullptr);

    void ApplyTexts() override;
    // The show operation: lists the copy (made from the program's library
    // on the first show) and chooses its first layout.
    void ShowPage() override;
    void ShowLibrary();
    void ApplyPaperFormat();
    void StorePaper(bool portrait);
    void ShowLinesInPreview();

    void HelpLineLayoutListClick();
    void HelpLineListClick();
    void PaperChange();
    void PaperSizeKeyUp(QLineEdit* edit);
    void PaperSizeExit();
    void HL_HochCheckClick();
    void HL_QuerCheckClick();
    void HelpLineLayoutNameEditKeyUp();
    void InsertHelplineLayoutBttnChange();
    void DeleteHelplineLayoutBttnChange();
    void HelplineRelationClick(bool noteRelative);
    void HelplineAlignmentClick(bool vertical);
    void HelplineXPosEditKeyUp();
    void HelplineXPosEditExit();
    void ersteFarbeBttnClick();
    void InsertHelplineBttnChange();
    void DeleteHelplineBttnChange();

    // Where the copy lives: the dialog's slot; the page makes the copy there.
    std::unique_ptr<THelpLineLibrary>* LibrarySlot = nullptr;
    [[nodiscard]] THelpLineLibrary* Library() const { return LibrarySlot ? LibrarySlot->get() : nullptr; }
    THelpLineLayout* CurrentLayout = nullptr;
    THelpLine* CurrentLine = nullptr;

    TQx_ZorGroupBox* LibraryBox;
    QListWidget* HelpLineLayoutList;
    QLabel* NameLabel;
    QLineEdit* HelpLineLayoutNameEdit;
    QLabel* PaperLabel;
    TQx_ComboBox* HilfsLineFormatComboBox;
    QLabel* WidthLabel;
    QLineEdit* HelplineBreiteEdit;
    QLabel* HeightLabel;
    QLineEdit* HelplineHoeheEdit;
    TQx_RadioBttn* HL_HochCheck;
    TQx_RadioBttn* HL_QuerCheck;
    QPushButton* InsertHelplineLayoutBttn;
    QPushButton* DeleteHelplineLayoutBttn;
    TQx_ZorGroupBox* LinesBox;
    QListWidget* HelpLineList;
    QLabel* RelationLabel;
    TQx_RadioBttn* HelplinePageRadioBttn;
    TQx_RadioBttn* HelplineScoreRadioBttn;
    TQx_RadioBttn* HelplineHorizontalRadioBttn;
    TQx_RadioBttn* HelplineVertikalRadioBttn;
    QLabel* HelplineXposLabel;
    QLineEdit* HelplineXPosEdit;
    QLabel* ColourLabel;
    QLabel* LineFarbePanel;
    QPushButton* ersteFarbeBttn;
    QPushButton* InsertHelplineBttn;
    QPushButton* DeleteHelplineBttn;
    TPrintPaper* HelplinePrintPaper;

private:
    void changed();
    void describeCurrentLine();
    [[nodiscard]] bool lineChosen() const;
    void chooseLine(int row);
    void chooseLayout(int row);
};
