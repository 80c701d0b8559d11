#pragma once
// TZorPrinterDlg: the program's print dialog. In print mode it edits the
// run's print job (printer, all pages or a page range, copies, collation)
// that the main window's print loop carries out; in set-up mode only the
// printer is chosen. Choosing a printer in the list makes it the
// application's current printer at once (plat::SetCurrentPrinterIndex); a
// dialog that ends without the print button gives the printer current at
// opening back. The print button stores the chosen printer's index
// (setting 1028). The printer's status, make and model and location come
// from the print system; its properties open the print system's settings
// for that printer, the name handed over as data.
//
// Calling order, print mode: Init(1), LoadJob, ShowModal, on OK StoreJob
// with the page count. Set-up mode: Init(0), ShowModal.

#include <string>

#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class TQx_BitBttn;
class TQx_CheckBox;
class TQx_ComboBox;
class TQx_RadioBttn;
class TQx_TextBttn;
class TQx_ZorGroupBox;
class TQx_ZorPanel;

// The print job the main window keeps for the run (all zero at start).
struct TPrintJob {
    bool AllPages = false;
    int FromPage = 0; // 1-based; -1 with all pages
    int ToPage = 0;
    int Copies = 0;
    bool Collate = false;
};

class TZorPrinterDlg : public plat::Form {
public:
    static constexpr int SettingPrinter = 1028;
    static constexpr int SetupHeight = 208;

    explicit TZorPrinterDlg(QWidget* Owner = nullptr);
    ~TZorPrinterDlg() override;

    // 1 print, 0 printer set-up.
    void Init(int Mode);
    void LoadJob(const TPrintJob& Job);
    // The controls back into the job, the page range kept within 1..count.
    void StoreJob(TPrintJob& Job, int PageCount);
    // Runs the dialog; a result other than OK gives back the printer that
    // was current at opening.
    int Execute();

    // Handlers.
    void ComboBoxChange();
    void EigenschaftenBtnClick();
    void PrintAllCheckClick();
    void PrintPageCheckClick();
    void nPageUpBttnClick();
    void nPageDownBttnClick();
    void SortCheckBoxClick();
    void PrintBtnChange();

    [[nodiscard]] int Mode() const { return m_mode; }
    // The printer named to the properties command (empty when none).
    [[nodiscard]] const std::string& PrinterName() const { return m_printerName; }

    TQx_ZorPanel* PrinterPanel;
    TQx_ComboBox* ComboBox;
    QLabel* StatusLabel;
    QLabel* TypeLabel;
    QLabel* WhereLabel;
    QLabel* StatusOut;
    QLabel* TypeOut;
    QLabel* WhereOut;
    TQx_TextBttn* EigenschaftenBtn;
    TQx_ZorGroupBox* RangeGroup;
    TQx_RadioBttn* PrintAllCheck;
    TQx_RadioBttn* PrintPageCheck;
    QLineEdit* FromEdit;
    QLineEdit* ToEdit;
    QLabel* ToLabel;
    TQx_ZorGroupBox* CopiesGroup;
    QLabel* CopiesLabel;
    QLineEdit* CopiesEdit;
    TQx_TextBttn* nPageUpBttn;
    TQx_TextBttn* nPageDownBttn;
    TQx_CheckBox* SortCheckBox;
    QLabel* SortedPicture;
    QLabel* UnsortedPicture;
    TQx_TextBttn* PrintBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

protected:
    void FormKeyPress(char32_t& ch) override;

private:
    void enableRange(bool on);
    void showPictures();

    int m_mode = 1;
    int m_openIndex = -1;
    std::string m_printerName;
};
