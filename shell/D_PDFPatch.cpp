/*
 * Drives the dialog from the list of extracts to the finished PDF. LoadFromSong keeps the song's
 * pointer, so the song must outlive its use here, and it fills the list together with
 * m_lineRegister, through which the click, the check and the writer turn a line into a register. A
 * click shows a layout copy in the preview; OK checks the ticks, asks for a name and hands it to
 * WritePdf. Preview and writer share m_layoutCopy, which is replaced for each extract, so a view
 * must be given the new copy before it draws again.
 */
#include "shell/D_PDFPatch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_FileDialogs.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_ScoreData.h"
#include "platform/plat_Documents.h"
#include "render/u_ScorePages.h"
#include "shell/K_ScoreThumbNailView.h"
#include "song/u_TapeO.h"

namespace {

constexpr plat::TColor Red = 0x0000FF;
constexpr int TextPdfCaption = 9321, TextPdfInfo = 9322, TextPortrait = 9325, TextLandscape = 9326, TextNotWritten = 9327,
              TextMixed = 9223, TextNone = 9224, TextFileTitle = 12901;
constexpr int A4Format = 2;
constexpr int PanelWidth = 300;

} // namespace

TPDFPatchDLG::TPDFPatchDLG(QWidget* Owner) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("PDFPatchDLG"));
    SetClientSize(720, 520);
    Position = plat::FormPosition::MainFormCenter;
    SetCaption(GetLangText(TextPdfCaption, ".E."));

    Panel = new TQx_ZorPanel(this);
    Panel->BorderColor = plat::clGroupBorder;
    Panel->setGeometry(6, 6, PanelWidth, 508);
    InfoLabel = new QLabel(QString::fromStdString(GetLangText(TextPdfInfo, ".E.")), Panel);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    InfoLabel->setGeometry(8, 8, PanelWidth - 16, 34);
    InfoLabel->setWordWrap(true);
    ArrangenListBox = new QListWidget(Panel);
    ArrangenListBox->setObjectName(QStringLiteral("ArrangenListBox"));
    ArrangenListBox->setGeometry(8, 46, PanelWidth - 16, 370);
    QObject::connect(ArrangenListBox, &QListWidget::itemClicked, this, [this] { ArrangenListBoxClick(); });

    OKBtn = new TQx_TextBttn(Panel);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(8, 426, 136, 27);
    OKBtn->SetCaption(GetLangText(txt::Ok, "E.."));
    OKBtn->SetDefault(true);
    // The modal result is set by the writer, not by the button: a refused
    // choice or a cancelled file dialog keep the dialog open.
    OKBtn->OnClick = [this](QObject*) { OKBtnClick(); };
    CancelBtn = new TQx_BitBttn(Panel);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(156, 426, 136, 27);
    CancelBtn->SetCaption(GetLangText(txt::Cancel, "E.."));
    CancelBtn->ModalResult = plat::mrCancel;
    CancelBtn->Cancel = true;
    Score_SetAllBttn = new TQx_TextBttn(Panel);
    Score_SetAllBttn->setObjectName(QStringLiteral("Score_SetAllBttn"));
    Score_SetAllBttn->setGeometry(8, 464, 136, 27);
    Score_SetAllBttn->SetCaption("set all");
    Score_SetAllBttn->OnClick = [this](QObject*) { Score_SetAllBttnChange(); };
    HelpBtn = new TQx_BitBttn(Panel);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setGeometry(156, 464, 136, 27);
    HelpBtn->SetCaption(GetLangText(txt::Help, "E.."));
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };

    AskSavePath = [this](const std::string& title, const std::string& proposed, const std::string& filter) {
        std::string name = proposed;
        int filterIndex = 1;
        // The empty string stands for a cancelled dialog; OKBtnClick stops on it and leaves the
        // dialog open.
        if (!ExecFileDialog(this, title, filter, "pdf", "", name, filterIndex, false, true, true, false))
            return std::string();
        return name;
    };
    Report = [this](const std::string& caption, const std::string& text) { (void)ShowMessageDlg(this, caption, text, 0); };
}

// Removes the preview and then its layout while the members still exist; after an earlier close
// this does nothing.
TPDFPatchDLG::~TPDFPatchDLG() { FormClose(); }

void TPDFPatchDLG::LoadFromSong(TTapeSong* Song, const std::string& PdfPath)
{
    m_song = Song;
    m_pdfPath = PdfPath;
    ArrangenListBox->clear();
    m_lineRegister.clear();
    // A song with fewer than two registers gets no lines; ValidateSelection uses the same limit.
    if (!Song || Song->ArrangeList.Count() < 2)
        return;
    for (int i = 0; i < Song->ArrangeList.Count(); ++i) {
        const TRegisterObject& reg = *Song->ArrangeList[i];
        if (!reg.ScoreData)
            continue;
        const TScoreData& l = *reg.ScoreData;
        std::string line = reg.Name;
        line += l.PT == A4Format ? "  (A4 - " : "  (Type: " + std::to_string(l.PT) + " - ";
        line += GetLangText(l.Portrait ? TextPortrait : TextLandscape, ".E.") + ")";
        auto* item = new QListWidgetItem(QString::fromStdString(line), ArrangenListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // Added in the same step as the list item; both must keep the same length and order,
        // because lines are used as indexes into this vector.
        m_lineRegister.push_back(i);
    }
}

void TPDFPatchDLG::Score_SetAllBttnChange()
{
    if (ArrangenListBox->count() == 0)
        return;
    // The first line decides for all of them: if it is ticked, every tick is cleared, otherwise
    // every line is ticked, whatever mixture there was before.
    const Qt::CheckState to =
        ArrangenListBox->item(0)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    for (int i = 0; i < ArrangenListBox->count(); ++i)
        ArrangenListBox->item(i)->setCheckState(to);
}

double TPDFPatchDLG::FitScale(int PageWidth, int PageHeight) const
{
    if (!m_view || m_view->width() <= 0)
        return 0;
    const double vw = m_view->width(), vh = m_view->height();
    const double w = PageWidth + 4.0, h = PageHeight + 4.0;
    // The page, with 4 units added each way, is fitted by its tighter side. A view of 400 x 500
    // and a page of 196 x 296 compare 1.25 with 300 / 200 = 1.5, so the height limits and the
    // scale is 500 / 300, about 1.67; the width then takes 333 of the 400 pixels.
    return vh / vw >= h / w ? vw / w : vh / h;
}

void TPDFPatchDLG::ArrangenListBoxClick()
{
    const int line = ArrangenListBox->currentRow();
    if (!m_song || line < 0 || line >= static_cast<int>(m_lineRegister.size()))
        return;
    const int reg = m_lineRegister[static_cast<std::size_t>(line)];
    const TScoreData* source = m_song->ArrangeList[reg]->ScoreData.get();
    if (!source)
        return;
    // The song's layout stays untouched, as the view works on this copy. Assigning drops the copy
    // shown before; ShowLayout below passes on the new one.
    m_layoutCopy = TScoreData::CreateCopy(*source);
    // The view is made at the first click and reused afterwards; later clicks only change its zoom
    // and content.
    if (!m_view) {
        m_view = new TScoreThumbNailView(this, m_layoutCopy->PWith, m_layoutCopy->PHeight);
        // In Qt right() is the last column inside the panel, hence the 1; the 3 is the gap. The
        // panel covers 6 to 305, so the view starts at 309.
        const int left = Panel->geometry().right() + 1 + 3;
        m_view->SetViewBounds(left, Panel->y(), width() - left - 5, Panel->height());
        m_view->show();
    }
    // FitScale measures the view, so the view must exist and have its bounds by now.
    m_fitScale = FitScale(m_layoutCopy->PWith, m_layoutCopy->PHeight);
    m_view->SetZoom(m_fitScale);
    m_view->ShowLayout(m_song, reg, m_layoutCopy.get());
    m_view->ApplyLayout();
}

// Gives the reason in the information label instead of a message box, so the dialog and the ticks
// stay as they are.
void TPDFPatchDLG::refused(int text)
{
    InfoLabel->setStyleSheet(QStringLiteral("color: %1;").arg(plat::toQColor(Red).name()));
    InfoLabel->setText(QString::fromStdString(GetLangText(text, ".E.")));
    QApplication::beep();
}

bool TPDFPatchDLG::ValidateSelection()
{
    // Without a song, or with one too short to be listed, there is no choice to judge.
    if (!m_song || m_song->ArrangeList.Count() < 2)
        return true;
    const TScoreData* first = nullptr;
    bool mixed = false;
    for (int i = 0; i < ArrangenListBox->count(); ++i) {
        if (ArrangenListBox->item(i)->checkState() != Qt::Checked)
            continue;
        const TScoreData* l = m_song->ArrangeList[m_lineRegister[static_cast<std::size_t>(i)]]->ScoreData.get();
        // Comparing each ticked extract with the first is enough: if all equal the first, they
        // equal each other. Paper type and orientation count here, not the measured width and
        // height.
        if (!first)
            first = l;
        else if (l->PT != first->PT || l->Portrait != first->Portrait)
            mixed = true;
    }
    if (!first) {
        refused(TextNone);
        return false;
    }
    if (mixed) {
        refused(TextMixed);
        return false;
    }
    return true;
}

void TPDFPatchDLG::OKBtnClick()
{
    if (!ValidateSelection())
        return;
    auto ask = [this](const std::string& proposed) {
        // Without a function to ask, the proposed path is taken as the answer, which also ends the
        // loop below, since the proposal then equals the written name.
        return AskSavePath ? AskSavePath(GetLangText(TextFileTitle, "") + " - PDF", proposed, "PDF|*.PDF") : proposed;
    };
    // The file written always ends in ".pdf": a name chosen with another
    // ending is asked again under the written name while that exists, so
    // the save dialog's question about replacing names the file replaced.
    std::string path = ask(m_pdfPath);
    // For example "a.txt" is chosen and "a.pdf" exists: the user is asked again with "a.pdf"
    // proposed, and accepting it ends the loop. Cancelling gives an empty path and ends it too.
    while (!path.empty()) {
        const std::string written = ChangeToKindExtension(path, DocumentKindPdf);
        if (written == path || !FileIsPresent(written))
            break;
        path = ask(written);
    }
    if (path.empty())
        return;
    m_pdfPath = path;
    // On failure WritePdf has already given the message, so only success closes the dialog.
    if (WritePdf(path))
        SetModalResult(plat::mrOk);
}

bool TPDFPatchDLG::WritePdf(const std::string& Path)
{
    if (!m_song)
        return false;
    // Set before anything is written, so the error message and the proposal at the next OK name
    // the file really used.
    m_pdfPath = ChangeToKindExtension(Path, DocumentKindPdf);
    std::vector<int> ticked;
    for (int i = 0; i < ArrangenListBox->count(); ++i)
        if (ArrangenListBox->item(i)->checkState() == Qt::Checked)
            ticked.push_back(m_lineRegister[static_cast<std::size_t>(i)]);
    // The document is created with the size of its first page, taken from the first ticked extract
    // that has a layout; A4 is the fallback when there is none.
    int width = scoredraw::A4Width, height = scoredraw::A4Height;
    for (int reg : ticked)
        if (const TScoreData* l = m_song->ArrangeList[reg]->ScoreData.get()) {
            width = l->PWith;
            height = l->PHeight;
            break;
        }
    plat::PdfDocument pdf(m_pdfPath, width, height);
    pdf.Title.clear();
    bool ok = pdf.BeginDoc();
    // Declared after the document it draws to, so it is destroyed before it.
    TPDF_Canvas canvas(pdf);
    bool firstPage = true;
    for (std::size_t k = 0; ok && k < ticked.size(); ++k) {
        const TScoreData* source = m_song->ArrangeList[ticked[k]]->ScoreData.get();
        if (!source)
            continue;
        // The copy of the previous extract ends here. Its writer is already gone, being local to
        // the loop body, and the preview gets the new copy next.
        m_layoutCopy = TScoreData::CreateCopy(*source);
        // The user sees each extract while it is written.
        if (m_view) {
            m_view->ShowLayout(m_song, ticked[k], m_layoutCopy.get());
            m_view->ApplyLayout();
            // repaint draws at once; update would only queue the drawing until this loop has
            // returned to the event loop.
            m_view->repaint();
        }
        // The pages as the page view breaks them, drawn by a page view of
        // their own (the preview keeps its zoom).
        TScoreThumbNailView writer(this, m_layoutCopy->PWith, m_layoutCopy->PHeight);
        writer.hide();
        writer.ShowLayout(m_song, ticked[k], m_layoutCopy.get());
        writer.ApplyLayout();
        for (int p = 0; p < writer.PageCount(); ++p) {
            // The first page is already there after BeginDoc, so three pages in all need two calls
            // of NewPage, also across extracts. Each new page gets the size of its own layout.
            if (!firstPage)
                pdf.NewPage(m_layoutCopy->PWith, m_layoutCopy->PHeight);
            firstPage = false;
            // A page that cannot be drawn fails the file: nothing of it is
            // kept (the document is never completed).
            if (!writer.PaintPageToCanvas(canvas, p, {})) {
                ok = false;
                break;
            }
        }
    }
    // The document is completed only when every page was drawn, and completing it can still fail.
    if (ok)
        ok = pdf.EndDoc();
    if (!ok && Report)
        Report(GetLangText(txt::Info, "Info"), GetLangText(TextNotWritten, ".E.") + "#" + m_pdfPath);
    return ok;
}

void TPDFPatchDLG::HelpBtnClick() { (void)ShowHelpTopic("?3.3.14,a3,a3.3"); }

// The view goes before the layout copy it was given as a plain pointer. Clearing m_view makes a
// second call harmless and lets a later click build a new view.
void TPDFPatchDLG::FormClose()
{
    delete m_view;
    m_view = nullptr;
    m_layoutCopy.reset();
}

void TPDFPatchDLG::closeEvent(QCloseEvent* e)
{
    // The base class decides first; if the close is refused, the preview stays.
    plat::Form::closeEvent(e);
    if (e->isAccepted())
        FormClose();
}
