/*
 * Lets the user pick a printer and, in mode 1, the page range, copies and collation of a print
 * job. Init fills the printer list and sets the layout, LoadJob puts a job into the controls,
 * Execute runs the dialog and StoreJob reads the controls back. Picking a printer switches the
 * program's current printer at once, so m_openIndex remembers the earlier one and Execute restores
 * it unless the result is OK. Init therefore has to come before Execute.
 */
#include "shell/D_ZorPrinter.h"

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Documents.h"

namespace {

constexpr int TextPrintCaption = 12950, TextPrinter = 12951, TextStatus = 12952, TextType = 12953, TextWhere = 12954,
              TextProperties = 12955, TextRange = 12956, TextAll = 12957, TextPages = 12958, TextTo = 12959,
              TextCopies = 12960, TextCopiesLabel = 12961, TextCollate = 12962, TextPrint = 12963, TextSetup = 12964;
// Where the buttons stand, and in set-up mode.
constexpr int ButtonTop = 302, SetupButtonTop = 146, PrintHeight = 364;

// An edit's number as the dialog reads it: digits and a leading minus,
// anything else (and a number too large) counts as 0.
int editValue(const QLineEdit* e)
{
    try {
        return TextToInt(KeepDigitsAndSign(e->text().toStdString()));
    } catch (const zor::ZorError&) {
        return 0;
    }
}

QLabel* makeLabel(QWidget* parent, int x, int y, int w, const std::string& text)
{
    auto* l = new QLabel(QString::fromStdString(text), parent);
    l->setGeometry(x, y, w, 17);
    return l;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, y, w, 21);
    return e;
}

// Three sheets fanned out, numbered: the sorted stack 1 2 3 1 2 3, the
// unsorted 1 1 2 2 3 3.
QPixmap stackPicture(bool sorted)
{
    QPixmap pm(96, 44);
    pm.fill(plat::toQColor(plat::clFormColor));
    QPainter p(&pm);
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 7));
    for (int set = 0; set < 2; ++set)
        for (int i = 0; i < 3; ++i) {
            const int sheet = sorted ? 3 - i : (set == 0 ? 2 : 3) - (i < 2 ? 0 : 1);
            // Each sheet lies 7 right of and 5 below the one before and partly covers it. The last
            // one ends at 48 + 14 + 24 = 86 across and 10 + 30 = 40 down, inside the 96 by 44
            // picture.
            const int x = set * 48 + i * 7, y = i * 5;
            const QRect r(x, y, 24, 30);
            p.fillRect(r, Qt::white);
            p.setPen(Qt::black);
            p.drawRect(r);
            // Sorted sets are numbered 3 2 1 in drawing order, so sheet 1 ends up on top. For the
            // unsorted stack integer division gives 1 1 2 in the first set and 2 3 3 in the
            // second.
            const int number = sorted ? sheet : (set == 0 ? 1 + i / 2 : 2 + (i + 1) / 2);
            p.drawText(r, Qt::AlignCenter, QString::number(number));
        }
    return pm;
}

} // namespace

TZorPrinterDlg::TZorPrinterDlg(QWidget* Owner) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("ZorPrinterDlg"));
    SetClientSize(430, PrintHeight);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    SetCaption(GetLangText(TextPrintCaption, "E.."));

    PrinterPanel = new TQx_ZorPanel(this);
    PrinterPanel->BorderColor = plat::clGroupBorder;
    PrinterPanel->setGeometry(8, 8, 414, 130);
    makeLabel(PrinterPanel, 10, 10, 120, GetLangText(TextPrinter, "E.."));
    ComboBox = new TQx_ComboBox(PrinterPanel);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    ComboBox->setGeometry(10, 30, 290, 22);
    ComboBox->OnChange = [this](QObject*) { ComboBoxChange(); };
    StatusLabel = makeLabel(PrinterPanel, 10, 62, 80, GetLangText(TextStatus, "E..") + ":");
    TypeLabel = makeLabel(PrinterPanel, 10, 82, 80, GetLangText(TextType, "E..l:"));
    WhereLabel = makeLabel(PrinterPanel, 10, 102, 80, GetLangText(TextWhere, "E..:"));
    StatusOut = makeLabel(PrinterPanel, 92, 62, 310, "");
    StatusOut->setObjectName(QStringLiteral("StatusOut"));
    TypeOut = makeLabel(PrinterPanel, 92, 82, 310, "");
    TypeOut->setObjectName(QStringLiteral("TypeOut"));
    WhereOut = makeLabel(PrinterPanel, 92, 102, 310, "");
    WhereOut->setObjectName(QStringLiteral("WhereOut"));
    EigenschaftenBtn = new TQx_TextBttn(PrinterPanel);
    EigenschaftenBtn->setObjectName(QStringLiteral("EigenschaftenBtn"));
    EigenschaftenBtn->setGeometry(308, 29, 98, 24);
    EigenschaftenBtn->SetCaption(GetLangText(TextProperties, "E.."));
    EigenschaftenBtn->OnClick = [this](QObject*) { EigenschaftenBtnClick(); };

    RangeGroup = new TQx_ZorGroupBox(this);
    RangeGroup->BorderColor = plat::clGroupBorder;
    RangeGroup->setGeometry(8, 146, 200, 146);
    RangeGroup->SetCaption(GetLangText(TextRange, "E.."));
    PrintAllCheck = new TQx_RadioBttn(RangeGroup);
    PrintAllCheck->setObjectName(QStringLiteral("PrintAllCheck"));
    PrintAllCheck->setGeometry(12, 26, 170, 19);
    PrintAllCheck->SetCaption(GetLangText(TextAll, "E.."));
    PrintAllCheck->OnChange = [this](QObject*) { PrintAllCheckClick(); };
    PrintPageCheck = new TQx_RadioBttn(RangeGroup);
    PrintPageCheck->setObjectName(QStringLiteral("PrintPageCheck"));
    PrintPageCheck->setGeometry(12, 56, 170, 19);
    PrintPageCheck->SetCaption(GetLangText(TextPages, "E.."));
    PrintPageCheck->OnChange = [this](QObject*) { PrintPageCheckClick(); };
    FromEdit = makeEdit(RangeGroup, "FromEdit", 30, 86, 50);
    ToLabel = makeLabel(RangeGroup, 86, 88, 40, GetLangText(TextTo, "E.."));
    ToEdit = makeEdit(RangeGroup, "ToEdit", 126, 86, 50);

    CopiesGroup = new TQx_ZorGroupBox(this);
    CopiesGroup->BorderColor = plat::clGroupBorder;
    CopiesGroup->setGeometry(216, 146, 206, 146);
    CopiesGroup->SetCaption(GetLangText(TextCopies, "E.."));
    CopiesLabel = makeLabel(CopiesGroup, 10, 26, 120, GetLangText(TextCopiesLabel, "E.."));
    CopiesEdit = makeEdit(CopiesGroup, "CopiesEdit", 130, 24, 40);
    nPageUpBttn = new TQx_TextBttn(CopiesGroup);
    nPageUpBttn->setObjectName(QStringLiteral("nPageUpBttn"));
    nPageUpBttn->setGeometry(172, 22, 22, 13);
    nPageUpBttn->SetCaption("+");
    nPageUpBttn->OnClick = [this](QObject*) { nPageUpBttnClick(); };
    nPageDownBttn = new TQx_TextBttn(CopiesGroup);
    nPageDownBttn->setObjectName(QStringLiteral("nPageDownBttn"));
    nPageDownBttn->setGeometry(172, 35, 22, 13);
    nPageDownBttn->SetCaption("-");
    nPageDownBttn->OnClick = [this](QObject*) { nPageDownBttnClick(); };
    SortedPicture = new QLabel(CopiesGroup);
    SortedPicture->setObjectName(QStringLiteral("SortedPicture"));
    SortedPicture->setGeometry(10, 58, 96, 44);
    SortedPicture->setPixmap(stackPicture(true));
    UnsortedPicture = new QLabel(CopiesGroup);
    UnsortedPicture->setObjectName(QStringLiteral("UnsortedPicture"));
    // Same place as SortedPicture: showPictures keeps just one of the two visible.
    UnsortedPicture->setGeometry(10, 58, 96, 44);
    UnsortedPicture->setPixmap(stackPicture(false));
    SortCheckBox = new TQx_CheckBox(CopiesGroup);
    SortCheckBox->setObjectName(QStringLiteral("SortCheckBox"));
    SortCheckBox->setGeometry(112, 70, 90, 19);
    SortCheckBox->SetCaption(GetLangText(TextCollate, "E.."));
    SortCheckBox->OnChange = [this](QObject*) { SortCheckBoxClick(); };

    PrintBtn = new TQx_TextBttn(this);
    PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
    PrintBtn->setGeometry(100, ButtonTop, 100, 27);
    PrintBtn->ModalResult = plat::mrOk;
    PrintBtn->SetDefault(true);
    PrintBtn->OnClick = [this](QObject*) { PrintBtnChange(); };
    CancelBtn = new TQx_BitBttn(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(210, ButtonTop, 100, 27);
    CancelBtn->SetCaption(GetLangText(txt::Cancel, "E.."));
    // Cancel ends with mrAbort and Escape with mrCancel; Execute treats both alike, as not OK.
    CancelBtn->ModalResult = plat::mrAbort;
    HelpBtn = new TQx_BitBttn(this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setGeometry(320, ButtonTop, 100, 27);
    HelpBtn->SetCaption(GetLangText(txt::Help, "E.."));
    // No page of the help covers this dialog: the button offers nothing.
    HelpBtn->setEnabled(false);
}

TZorPrinterDlg::~TZorPrinterDlg() = default;

// Mode 1 is the full print dialog; any other value gives the set-up form, with the printer panel
// and buttons only. Nothing here shows the hidden groups again or moves the buttons back, so a
// dialog once put into set-up form keeps it.
void TZorPrinterDlg::Init(int Mode)
{
    m_mode = Mode;
    const std::vector<plat::PrinterInfo> printers = plat::Printers();
    const int count = static_cast<int>(printers.size());
    const int appIndex = plat::CurrentPrinterIndex();
    // Has to be taken before ComboBoxChange below makes the stored printer the current one.
    m_openIndex = appIndex;
    int stored = appIndex;
    if (MainSettings)
        stored = MainSettings->GetInteger(SettingPrinter, appIndex);
    // A stored index that no longer fits falls back to the current printer: with 3 printers,
    // stored 5 and current 1, the result is 1.
    if (stored != appIndex && (stored < 0 || stored >= count))
        stored = appIndex;
    // With no printers the box is not filled and the current printer is left alone.
    if (count > 0) {
        std::vector<std::string> names;
        for (const plat::PrinterInfo& p : printers)
            names.push_back(p.Name);
        ComboBox->SetItems(names);
        // The current index can itself be out of range, such as -1, and passes the check above;
        // the first printer is then shown.
        ComboBox->SetItemIndex(stored < 0 || stored >= count ? 0 : stored);
        ComboBoxChange();
    }
    if (Mode == 1) {
        PrintBtn->SetCaption(GetLangText(TextPrint, "E.."));
        return;
    }
    PrintBtn->SetCaption(GetLangText(TextSetup, "E.."));
    RangeGroup->hide();
    CopiesGroup->hide();
    // The buttons move up to 146, the top of the groups just hidden, and keep their x.
    for (QWidget* b : {static_cast<QWidget*>(PrintBtn), static_cast<QWidget*>(CancelBtn),
                       static_cast<QWidget*>(HelpBtn)})
        b->move(b->x(), SetupButtonTop);
    resize(width(), SetupHeight);
}

// Makes the selected printer current straight away and shows its details. Init calls it too, so
// opening the dialog can already change the current printer.
void TZorPrinterDlg::ComboBoxChange()
{
    const std::vector<plat::PrinterInfo> printers = plat::Printers(true);
    const int i = ComboBox->ItemIndex;
    // The printers were read again just now and may be fewer than when the box was filled, so the
    // index is checked against the new list.
    if (i < 0 || i >= static_cast<int>(printers.size()))
        return;
    plat::SetCurrentPrinterIndex(i);
    const plat::PrinterInfo& p = printers[static_cast<std::size_t>(i)];
    m_printerName = p.Name;
    const std::string jobs = std::to_string(p.QueuedJobs) + " Jobs in Queue";
    // Stays for a state other than Ready or Offline, and then no job count is shown. A ready
    // printer with two jobs reads "Status: Ready / 2 Jobs in Queue".
    std::string status = "no Status";
    if (p.Status == plat::PrinterInfo::State::Ready)
        status = "Status: Ready / " + jobs;
    else if (p.Status == plat::PrinterInfo::State::Offline)
        status = "Status: Offline / " + jobs;
    StatusOut->setText(QString::fromStdString(status));
    TypeOut->setText(QString::fromStdString(p.MakeAndModel));
    WhereOut->setText(QString::fromStdString(p.Location));
}

void TZorPrinterDlg::EigenschaftenBtnClick()
{
    // The name is empty until ComboBoxChange has accepted a printer, so without one the button
    // does nothing.
    if (!m_printerName.empty())
        (void)plat::ShowPrinterProperties(this, m_printerName);
}

// The edits get the form's colour while disabled, so they look as inactive as they are.
void TZorPrinterDlg::enableRange(bool on)
{
    const QString style = on ? QStringLiteral("background: white;")
                             : QStringLiteral("background: %1;").arg(plat::toQColor(plat::clFormColor).name());
    for (QLineEdit* e : {FromEdit, ToEdit}) {
        e->setEnabled(on);
        e->setStyleSheet(style);
    }
}

void TZorPrinterDlg::showPictures()
{
    SortedPicture->setVisible(SortCheckBox->Checked);
    UnsortedPicture->setVisible(!SortCheckBox->Checked);
}

void TZorPrinterDlg::LoadJob(const TPrintJob& Job)
{
    FromEdit->setText(QString::number(Job.FromPage));
    ToEdit->setText(QString::number(Job.ToPage));
    PrintAllCheck->SetChecked(Job.AllPages);
    PrintPageCheck->SetChecked(!Job.AllPages);
    // Set directly, so the edits fit the job whether or not SetChecked raises OnChange.
    enableRange(!Job.AllPages);
    // The job of the run starts with no copies: at least one is offered.
    const int copies = std::max(1, Job.Copies);
    CopiesEdit->setText(QString::number(copies));
    SortCheckBox->SetChecked(Job.Collate);
    // A single copy has no sheet order to choose. The box is only disabled: its check mark stays
    // and StoreJob still reads it.
    SortCheckBox->SetEnabled(copies > 1);
    showPictures();
}

void TZorPrinterDlg::PrintAllCheckClick() { enableRange(!PrintAllCheck->Checked); }

void TZorPrinterDlg::PrintPageCheckClick() { enableRange(PrintPageCheck->Checked); }

void TZorPrinterDlg::nPageUpBttnClick()
{
    // Text that cannot be read counts as 0, so the first click gives 1.
    const int n = editValue(CopiesEdit) + 1;
    CopiesEdit->setText(QString::number(n));
    SortCheckBox->SetEnabled(n > 1);
}

void TZorPrinterDlg::nPageDownBttnClick()
{
    // Stops at 1: 3 becomes 2, 1 stays 1, and unreadable text gives 0 - 1 = -1 and so 1 as well.
    const int n = std::max(1, editValue(CopiesEdit) - 1);
    CopiesEdit->setText(QString::number(n));
    SortCheckBox->SetEnabled(n > 1);
}

void TZorPrinterDlg::SortCheckBoxClick() { showPictures(); }

// Runs on a click of PrintBtn, not on a change. The choice is already current by then, so only the
// setting remains to be written, and only if the printer differs from the one at opening. A
// cancelled dialog leaves the setting as it was.
void TZorPrinterDlg::PrintBtnChange()
{
    const int i = plat::CurrentPrinterIndex();
    if (i != m_openIndex && MainSettings)
        MainSettings->SetInteger(SettingPrinter, i);
}

// Writes the controls into the job, for the caller to use after Execute has returned mrOk; Execute
// does not call it.
void TZorPrinterDlg::StoreJob(TPrintJob& Job, int PageCount)
{
    plat::ApplyPrinterDefaults();
    if (PrintAllCheck->Checked) {
        Job.AllPages = true;
        // -1 stands for no range. LoadJob shows it in both edits, and if the user then picks pages
        // without typing, the limits below turn it into page 1 to 1.
        Job.FromPage = Job.ToPage = -1;
    } else {
        Job.AllPages = false;
        int from = editValue(FromEdit), to = editValue(ToEdit);
        if (to < 1)
            to = 1;
        if (from < 1)
            from = 1;
        // The upper page is limited first, because the lower one is then measured against it. With
        // 5 pages, 4 to 9 becomes 4 to 5, and 7 to 3 becomes 3 to 3. A PageCount of 0 gives 0 to
        // 0.
        if (to > PageCount)
            to = PageCount;
        if (from > to)
            from = to;
        Job.FromPage = from;
        Job.ToPage = to;
    }
    Job.Copies = editValue(CopiesEdit);
    Job.Collate = SortCheckBox->Checked;
}

int TZorPrinterDlg::Execute()
{
    const int result = ShowModal();
    // Undoes the switch made by ComboBoxChange, including the one made while Init ran.
    if (result != plat::mrOk)
        plat::SetCurrentPrinterIndex(m_openIndex);
    return result;
}

void TZorPrinterDlg::FormKeyPress(char32_t& ch)
{
    // 27 is Escape. The character comes by reference, so setting it to 0 tells the caller that the
    // key is used up.
    if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrCancel);
    }
}
