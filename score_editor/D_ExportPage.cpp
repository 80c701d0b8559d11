/*
 * Builds a small modal form with a page list and two buttons whose results tell the caller how it
 * ended. The list starts empty, and the chosen line is not read here.
 */
#include "score_editor/D_ExportPage.h"

#include <QListWidget>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

TExportPageDlg::TExportPageDlg(QWidget* Owner) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("ExportPageDlg"));
    SetClientSize(250, 300);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    PrintPanel = new TQx_ZorGroupBox(this);
    PrintPanel->setObjectName(QStringLiteral("PrintPanel"));
    PrintPanel->setGeometry(8, 8, 234, 244);
    ListBox1 = new QListWidget(PrintPanel);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(12, 22, 210, 210);
    PrintBtn = new TQx_TextBttn(this);
    PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
    PrintBtn->setGeometry(8, 262, 110, 27);
    PrintBtn->ModalResult = plat::mrOk;
    PrintBtn->SetDefault(true);
    AbortBttn = new TQx_TextBttn(this);
    AbortBttn->setObjectName(QStringLiteral("AbortBttn"));
    AbortBttn->setGeometry(132, 262, 110, 27);
    AbortBttn->ModalResult = plat::mrAbort;
    // Has to come last: it sets colours and captions through the widget pointers, which have no
    // value before the lines above.
    FormCreate();
}

TExportPageDlg::~TExportPageDlg() = default;

void TExportPageDlg::FormCreate()
{
    SetColor(plat::clFormColor);
    PrintPanel->SetColor(plat::clFormColor);
    PrintPanel->BorderColor = plat::clGroupBorder;
    SetCaption(GetLangText(CaptionText, "E.."));
    PrintPanel->SetCaption(GetLangText(PanelText, "E.."));
    AbortBttn->SetCaption(GetLangText(txt::Cancel, "E.."));
    PrintBtn->SetCaption(GetLangText(SaveText, "E.."));
}

void TExportPageDlg::FormKeyPress(char32_t& ch)
{
    // 27 is Escape. The key arrives by reference, and setting it to 0 marks it as used before the
    // form closes; other keys pass unchanged.
    if (ch == 27) {
        ch = 0;
        Close();
    }
}
