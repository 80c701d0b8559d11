// TOrv: the score-layout menu, printing, printer set-up, the PDF of
// extracts and the extract order.
#include "shell/F_Orv.h"

#include <QAction>
#include <QMenu>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/u_global_gui.h"
#include "Zor_Lib/zor_prt.h"
#include "editing/D_Rename.h"
#include "layout/u_ScoreLayouts.h"
#include "platform/plat_Documents.h"
#include "shell/D_PDFPatch.h"
#include "shell/D_SortScoreLayouts.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

constexpr int TextNoPrinter = 12181, TextScorePrinting = 12213, TextCannotPrint = 12965,
              TextJobNotFinished = 12967;
// The fixed items after the registers.
constexpr int FixedItems = 9;
// The print job's title in the print system's queue.
constexpr const char* PrintTitle = "Korvane 7";

} // namespace

void TOrv::buildScoreMenuItems()
{
    m_scoreMenu = new QMenu(this);
    m_scoreMenu->setObjectName(QStringLiteral("ScoreMenu"));
    auto on = [](QAction* a, auto fn) { QObject::connect(a, &QAction::triggered, a, fn); };
    m_scoreMenu->addSeparator();
    // The new-extract item: with presets a submenu of them, without any it
    // makes the standard extract itself.
    m_newExtractMenu = new QMenu(m_scoreMenu);
    m_newExtractMenu->setObjectName(QStringLiteral("neuerAuszugSubMenu"));
    on(addAction(m_scoreMenu, "neuerAuszugMenu", "neuer Auszug..."), [this] {
        if (!Action("neuerAuszugMenu")->menu())
            neuerAuszugMenuClick(-1);
    });
    on(addAction(m_scoreMenu, "ArrangesplittenMenu", "Stimmenauszug erstellen..."),
       [this] { ArrangesplittenMenuClick(); });
    on(addAction(m_scoreMenu, "ArrangekopierenMenu", "Auszug/Partitur kopieren..."),
       [this] { ArrangekopierenMenuClick(); });
    on(addAction(m_scoreMenu, "ArrangelschenMenu", "Auszug/Partitur löschen..."), [this] { ArrangelschenMenuClick(); });
    on(addAction(m_scoreMenu, "LayoutChangeMenu", "Auszug-Layout wechseln..."), [this] { LayoutChangeMenuClick(); });
    m_scoreMenu->addSeparator();
    on(addAction(m_scoreMenu, "SortScoreLayout", "Auszugsliste..."), [this] { SortScoreLayoutClick(); });
    on(addAction(m_scoreMenu, "writePDF_PatchMenu", "PDFPatch..."), [this] { writePDF_PatchMenuClick(); });
    // The Notation menu deletes the current extract as the score menu does.
    if (QMenu* notation = Action("NotationsMenu")->menu())
        on(addAction(notation, "LayoutDelete", "Auszug/Partitur löschen..."), [this] { ArrangelschenMenuClick(); });
}

void TOrv::FillNewExtractMenu(const std::vector<std::string>& sections)
{
    QAction* item = Action("neuerAuszugMenu");
    // A preset's own trigger may rebuild the menu: its action goes later.
    for (QAction* a : m_newExtractMenu->actions()) {
        m_newExtractMenu->removeAction(a);
        a->deleteLater();
    }
    // Fewer than two items in the popup means it was never built: the item
    // keeps no submenu then either.
    if (sections.empty() || m_scoreMenu->actions().size() < 2) {
        item->setMenu(static_cast<QMenu*>(nullptr));
        return;
    }
    for (std::size_t i = 0; i < sections.size(); ++i) {
        QAction* a = m_newExtractMenu->addAction(QString::fromStdString(sections[i]));
        QObject::connect(a, &QAction::triggered, this, [this, i] { neuerAuszugMenuClick(static_cast<int>(i)); });
    }
    item->setMenu(m_newExtractMenu);
}

void TOrv::BuildScoreMenu(TTapeSong* song)
{
    while (m_scoreMenu->actions().size() > FixedItems) {
        QAction* a = m_scoreMenu->actions().front();
        m_scoreMenu->removeAction(a);
        a->deleteLater();
    }
    m_checkedRegister = -1;
    if (!song)
        return;
    std::vector<std::string> sections;
    (void)ListScoreLayouts(sections); // an unreadable file lists the standard layout alone
    FillNewExtractMenu(sections);
    QAction* before = m_scoreMenu->actions().front();
    const int registers = song->ArrangeList.Count();
    for (int i = 0; i < registers; ++i) {
        auto* a = new QAction(QString::fromStdString(song->ArrangeList[i]->Name), m_scoreMenu);
        a->setCheckable(true);
        QObject::connect(a, &QAction::triggered, this, [this, i] { ScoreMenuClick(i); });
        m_scoreMenu->insertAction(before, a);
    }
    SetItemEnabled("SortScoreLayout", registers >= 2);
    const bool playing = m_songForm && m_songForm->Control().Playing();
    SetItemVisible("writePDF_PatchMenu", true);
    SetItemEnabled("writePDF_PatchMenu", playing || registers >= 2);
    // New, split, copied and deleted extracts and the stored layout styles
    // are the notation pane's and wait for it; the main layout is never
    // deleted.
    const bool pane = m_songForm && m_songForm->Control().HasScoreView();
    for (const char* name : {"neuerAuszugMenu", "ArrangekopierenMenu", "ArrangesplittenMenu", "LayoutChangeMenu"})
        SetItemEnabled(name, pane);
    SetItemEnabled("ArrangelschenMenu", false);
    if (!m_songForm || registers == 0)
        return;
    // The pane's layout, or without a pane the register that prints.
    const TSongControl& c = m_songForm->Control();
    int checked = pane ? c.GetLayoutIndex() : c.PrintedArrangement();
    SetItemEnabled("ArrangelschenMenu", pane && checked > 0 && checked < registers);
    if (checked < 0 || checked >= registers)
        checked = 0;
    m_scoreMenu->actions().at(checked)->setChecked(true);
    m_checkedRegister = checked;
}

void TOrv::ClickScoreMenuItem(int index)
{
    const QList<QAction*> items = m_scoreMenu->actions();
    if (index >= 0 && index < items.size())
        items.at(index)->trigger();
}

void TOrv::OpenArrangeMenu(int x, int y)
{
    if (!m_songForm)
        return;
    BuildScoreMenu(ShownSong());
    m_scoreMenu->popup(QPoint(x, y));
}

void TOrv::ScoreMenuClick(int index)
{
    const QList<QAction*> items = m_scoreMenu->actions();
    const int registers = static_cast<int>(items.size()) - FixedItems;
    // A trigger turns the item's check over: the checks are set anew, on
    // the item that is current when the click changes nothing.
    auto check = [&](int current) {
        for (int i = 0; i < registers; ++i)
            items.at(i)->setChecked(i == current);
    };
    if (!m_songForm || m_songForm->Control().Playing() || index < 0 || index >= registers) {
        check(m_checkedRegister);
        return;
    }
    TSongControl& c = m_songForm->Control();
    if (m_printing || c.IsPrinting()) {
        check(m_checkedRegister);
        Ask(GetLangText(txt::Info, "Info"), GetLangTextE(TextScorePrinting), 0);
        return;
    }
    // The checked item again, or a register that cannot be shown, changes
    // nothing: the check stays and the undo lists are kept.
    if (index == m_checkedRegister || !c.SelectArrangement(index)) {
        check(m_checkedRegister);
        return;
    }
    check(index);
    m_checkedRegister = index;
    if (TTapeSong* s = c.Song(); s && s->Undo)
        s->Undo->Clear();
    c.UpdateUndoMenu();
}

void TOrv::EnableExtractMenus(int kind, bool canDelete)
{
    // A layout of one staff has no voices to extract.
    SetItemEnabled("ArrangesplittenMenu", kind != 1);
    SetItemEnabled("ArrangelschenMenu", canDelete);
}

int TOrv::runDialog(plat::Form& dialog)
{
    if (OnDialog)
        OnDialog(dialog);
    return dialog.ShowModal();
}

void TOrv::neuerAuszugMenuClick(int presetIndex)
{
    if (!m_songForm || m_songForm->Control().Playing())
        return;
    m_songForm->Control().SelectScoreLayout(presetIndex);
}

void TOrv::ArrangesplittenMenuClick()
{
    if (!m_songForm || m_songForm->Control().Playing() || !m_songForm->Control().HasScoreView())
        return;
    // The register that stands after the present ones is the first extract
    // made.
    const int items = static_cast<int>(m_scoreMenu->actions().size());
    const int position = items > FixedItems ? items - FixedItems : 1;
    m_songForm->Control().SplitScoreVoices();
    if (position < m_scoreMenu->actions().size() - 1)
        ClickScoreMenuItem(position);
}

void TOrv::ArrangekopierenMenuClick()
{
    // The copy is made by the notation pane; without it the item stays
    // disabled and nothing is asked.
    if (!m_songForm || m_songForm->Control().Playing() || !m_songForm->Control().HasScoreView())
        return;
    TSongControl& c = m_songForm->Control();
    TRenameDlg dlg(this);
    dlg.Setup(TRenameDlg::ModeCopyExtract, "");
    dlg.SetName(c.GetLayoutName() + "1");
    PlaceFormAtCursor(dlg);
    if (runDialog(dlg) != plat::mrOk)
        return;
    const int index = c.CopyScoreLayout(dlg.Name());
    BuildScoreMenu(ShownSong());
    if (index < m_scoreMenu->actions().size() - 1)
        ClickScoreMenuItem(index);
}

void TOrv::ArrangelschenMenuClick()
{
    if (m_songForm)
        m_songForm->Control().DeleteScoreExtract();
}

void TOrv::LayoutChangeMenuClick()
{
    if (m_songForm)
        m_songForm->Control().ApplyStoredLayout();
}

void TOrv::SortScoreLayoutClick()
{
    if (!m_songForm || m_songForm->Control().Playing())
        return;
    TTapeSong* song = ShownSong();
    if (!song || song->ArrangeList.Count() < 2)
        return;
    TSortScoreLayoutDlg dlg(this);
    dlg.LoadFromSong(*song);
    if (runDialog(dlg) != plat::mrOk)
        return;
    dlg.ApplyOrder(*song);
    m_songForm->Control().UpdateUndoMenu();
    BuildScoreMenu(song);
    ClickScoreMenuItem(0);
}

void TOrv::writePDF_PatchMenuClick()
{
    if (!m_songForm || m_songForm->Control().Playing())
        return;
    TTapeSong* song = ShownSong();
    if (!song || song->ArrangeList.Count() < 2)
        return;
    TPDFPatchDLG dlg(this);
    dlg.Report = [this](const std::string& caption, const std::string& text) { (void)Ask(caption, text, 0); };
    if (AskSavePath)
        dlg.AskSavePath = AskSavePath;
    dlg.LoadFromSong(song, ChangeToKindExtension(song->SongName, TPDFPatchDLG::DocumentKindPdf));
    (void)runDialog(dlg);
}

void TOrv::MenuDruckenClick()
{
    if (!m_songForm || m_printing)
        return;
    if (plat::Printers().empty()) {
        Ask(GetLangText(txt::Info, "Info"), GetLangTextE(TextNoPrinter), 0);
        return;
    }
    TSongControl& c = m_songForm->Control();
    const int pages = c.GetPageCount();
    if (pages == 0)
        return;
    TZorPrinterDlg dlg(this);
    dlg.Init(1);
    TPrintJob& job = m_printJob;
    if (job.AllPages) {
        job.FromPage = 1;
        job.ToPage = pages;
    } else {
        if (pages > job.FromPage)
            job.FromPage = 1;
        if (pages > job.ToPage)
            job.ToPage = pages;
    }
    dlg.LoadJob(job);
    if (OnDialog)
        OnDialog(dlg);
    if (dlg.Execute() != plat::mrOk) {
        c.ReleasePrintPages();
        return;
    }
    dlg.StoreJob(job, pages);
    int from = 0, to = pages - 1;
    if (!job.AllPages) {
        from = job.FromPage - 1;
        to = std::max(job.ToPage - 1, from);
    }
    printPages(from, to, job);
    c.ReleasePrintPages();
}

void TOrv::printPages(int from, int to, const TPrintJob& job)
{
    TSongControl& c = m_songForm->Control();
    UpdatePrinterMetrics(PageSetup);
    plat::Printer printer;
    printer.Title = PrintTitle;
    printer.Portrait = c.IsPortrait();
    printer.Copies = 1; // copies are made here
    auto printerName = [] {
        const std::vector<plat::PrinterInfo> printers = plat::Printers();
        const int i = plat::CurrentPrinterIndex();
        return i >= 0 ? printers[static_cast<std::size_t>(i)].Name : std::string();
    };
    // The name goes on the second line of the message, which shows the rest
    // of the text whole (a "#" in it included).
    if (!printer.BeginDoc()) {
        Ask(GetLangText(txt::Info, "Info"), GetLangTextE(TextCannotPrint) + "#" + printerName(), 0);
        return;
    }
    m_printing = true;
    TPrinter_Canvas canvas(*printer.GetCanvas());
    bool first = true;
    auto page = [&](int p) {
        if (!first)
            printer.NewPage();
        first = false;
        c.PrintPage(canvas, p);
    };
    if (job.Copies < 2) {
        for (int p = from; p <= to; ++p)
            page(p);
    } else if (job.Collate) {
        for (int copy = 0; copy < job.Copies; ++copy)
            for (int p = from; p <= to; ++p)
                page(p);
    } else {
        for (int p = from; p <= to; ++p)
            for (int copy = 0; copy < job.Copies; ++copy)
                page(p);
    }
    const bool finished = printer.EndDoc();
    m_printing = false;
    if (!finished)
        Ask(GetLangText(txt::Info, "Info"), GetLangTextE(TextJobNotFinished) + "#" + printerName(), 0);
}

void TOrv::DruckerEinstellungClick()
{
    TZorPrinterDlg dlg(this);
    dlg.Init(0);
    if (OnDialog)
        OnDialog(dlg);
    (void)dlg.Execute();
}
