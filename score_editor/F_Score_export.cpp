// The page export of the notation pane: which page, which file.
#include "score_editor/F_Score.h"

#include <QListWidget>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FileDialogs.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "score_editor/D_ExportPage.h"
#include "score_editor/F_ScoreEditor.h"

namespace {

constexpr int ExportPageFolderSetting = 1066;
constexpr int TextExportNoPage = 12185, TextExportNotWritten = 12174, TextExportSaveTitle = 12901;

} // namespace

// Returns the page counted from 1, or 0 when there is no page or the choice was cancelled. A
// single page is taken without asking.
int TScoreForm::ChooseExportPage()
{
    const int count = m_window->GetPageCount();
    if (count == 1)
        return 1;
    if (count < 1)
        return 0;
    TExportPageDlg dlg(this);
    for (int i = 1; i <= count; ++i)
        dlg.ListBox1->addItem(QString::number(i) + QStringLiteral(". Seite"));
    // The window's tab number serves as a page number: tab 3 selects row 2. A tab outside the list
    // selects nothing here.
    const int tab = m_window->PageControl->ActivTab;
    if (tab >= 1 && tab <= dlg.ListBox1->count())
        dlg.ListBox1->setCurrentRow(tab - 1);
    if (dlg.ShowModal() != plat::mrOk || dlg.ListBox1->currentRow() < 0)
        return 0;
    return dlg.ListBox1->currentRow() + 1;
}

// With toFile false no name is asked for and the view receives an empty one. A cancelled page
// choice gets the same message as a score without pages, while a cancelled file dialog ends
// silently.
void TScoreForm::ExportPage(bool toFile)
{
    const int page = ChooseExportPage();
    if (page < 1) {
        ShowMessageDlgById(this, txt::Info, TextExportNoPage, 0);
        return;
    }
    std::string fileName;
    if (toFile) {
        int filterIndex = 1;
        if (!ExecFileDialog(this, GetLangTextE(TextExportSaveTitle), "SVG|*.svg", "svg",
                            MainSettingString(ExportPageFolderSetting, ""), fileName, filterIndex, false, true, true,
                            false))
            return;
        // SplitFolderAndName cuts the string down in place; if it comes back unchanged, no folder
        // was found and the remembered one stays.
        std::string folder = fileName;
        SplitFolderAndName(folder);
        if (MainSettings && folder != fileName)
            MainSettings->SetString(ExportPageFolderSetting, folder);
    }
    TScoreEditor* view = pageView();
    if (!view || !view->ExportPageMetafile(fileName, page))
        ShowMessageDlg(this, GetLangText(txt::Info, "Info"),
                       GetLangTextE(TextExportNotWritten) + "#" + RemoveExtension(fileName) + ".svg", 0);
}
