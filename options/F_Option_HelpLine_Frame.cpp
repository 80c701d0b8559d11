/*
 * Edits a library of page layouts, each with a paper size and a list of help lines, and shows the
 * chosen layout in a small preview. ShowLibrary makes a working copy in LibrarySlot when there is
 * none yet; choosing a layout sets CurrentLayout, and choosing a line sets CurrentLine. Both point
 * into objects the library owns, so they are cleared before their targets are freed. Edits go
 * directly into these objects, followed by a refresh of list and preview and by changed(), which
 * marks the library as modified. Typed numbers are cleaned on each keystroke but stored when the
 * edit is left.
 */
#include "options/F_Option_HelpLine_Frame.h"

#include <algorithm>
#include <initializer_list>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_prt.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_HelpLines.h"
#include "options/DColor.h"
#include "options/u_OptionsCommon.h"
#include "platform/plat_PainterCanvas.h"

namespace {

// Position of a line made from nothing, and the distance by which a copied line is moved from its
// source.
constexpr int HelpLineNewPosition = 20, HelpLineCopyStep = 10;

QString helpLineQs(const std::string& s) { return QString::fromStdString(s); }
std::string helpLineText(const QLineEdit* e) { return e->text().toStdString(); }
// Text that is no number counts as 0 here, which is enough for comparing the two sides of a paper.
double helpLineNumber(const QLineEdit* e) { return e->text().toDouble(); }

// Millimetres into units; an empty or unreadable text keeps the old value.
// The edits show millimetres with one decimal, coarser than the units: a
// text that still reads as the old value or as one of the known values
// (the other side of a paper, after the orientation swapped them) keeps
// that value exactly, so that leaving an edit or turning the paper does
// not round what is stored.
std::int32_t helpLineUnits(const QLineEdit* e, std::int32_t old, std::initializer_list<std::int32_t> known = {})
{
    const std::string text = helpLineText(e);
    // Compares in the direction from units to text: a value matches when the edit would show
    // exactly this text for it.
    auto reads = [&text](std::int32_t v) { return CleanRealText(UnitsToMmText(v)) == text; };
    // The old value is tried first, so it wins when a known value would read the same.
    if (reads(old))
        return old;
    for (std::int32_t v : known)
        if (reads(v))
            return v;
    try {
        return MmTextToUnits(text);
    } catch (const std::exception&) {
        return old;
    }
}

// The text cleaned to a decimal number with the caret kept.
void helpLineCleanReal(QLineEdit* e)
{
    // Taken before setText, which moves the caret to the end.
    const int caret = e->cursorPosition();
    const std::string clean = CleanRealText(helpLineText(e));
    // Leaves an already clean text untouched, so normal typing does not disturb selection or
    // caret.
    if (clean == helpLineText(e))
        return;
    e->setText(helpLineQs(clean));
    // The cleaned text may be shorter: a caret at 5 in a text cut to 4 characters goes to 4.
    e->setCursorPosition(std::min(caret, static_cast<int>(clean.size())));
}

std::string helpLineDescribe(const THelpLine& line)
{
    std::string s;
    line.Describe(s);
    return s;
}

} // namespace

// Builds the library group, the lines group and the preview, and connects the handlers after the
// widgets exist. The texts come last because ApplyTexts also fills the paper list and sets up the
// preview.
TOption_Helpline_Frame::TOption_Helpline_Frame(QWidget* parent) : TOptionFrame(parent)
{
    resize(520, 420);
    auto label = [](QWidget* box, int l, int t, int w) {
        auto* x = new QLabel(box);
        x->setGeometry(l, t, w, 17);
        return x;
    };
    auto edit = [](QWidget* box, int l, int t, int w) {
        auto* e = new QLineEdit(box);
        e->setGeometry(l, t, w, 21);
        return e;
    };
    auto button = [](QWidget* box, int l, int t, int w) {
        auto* b = new QPushButton(box);
        b->setGeometry(l, t, w, 24);
        return b;
    };
    // The group number decides which radios exclude each other: 1 is the orientation, 2 the
    // relation and 3 the alignment. Relation and alignment share a box and would otherwise cancel
    // each other's choice.
    auto radio = [](QWidget* box, int l, int t, int group) {
        auto* r = new TQx_RadioBttn(box);
        r->setGeometry(l, t, 110, 17);
        r->SetGroupIndex(group);
        return r;
    };
    LibraryBox = new TQx_ZorGroupBox(this);
    LibraryBox->setGeometry(8, 4, 250, 200);
    HelpLineLayoutList = new QListWidget(LibraryBox);
    HelpLineLayoutList->setGeometry(10, 18, 230, 56);
    NameLabel = label(LibraryBox, 10, 80, 70);
    HelpLineLayoutNameEdit = edit(LibraryBox, 84, 78, 156);
    PaperLabel = label(LibraryBox, 10, 106, 70);
    HilfsLineFormatComboBox = new TQx_ComboBox(LibraryBox);
    HilfsLineFormatComboBox->setGeometry(84, 104, 80, 21);
    WidthLabel = label(LibraryBox, 10, 132, 50);
    HelplineBreiteEdit = edit(LibraryBox, 60, 130, 60);
    HeightLabel = label(LibraryBox, 126, 132, 50);
    HelplineHoeheEdit = edit(LibraryBox, 180, 130, 60);
    HL_HochCheck = radio(LibraryBox, 10, 158, 1);
    HL_QuerCheck = radio(LibraryBox, 126, 158, 1);
    // Done before OnChange is assigned further down, so this first choice does not run the
    // orientation handler.
    HL_HochCheck->SetChecked(true);
    InsertHelplineLayoutBttn = button(LibraryBox, 10, 174, 110);
    DeleteHelplineLayoutBttn = button(LibraryBox, 130, 174, 110);
    LibraryBox->resize(250, 206);

    LinesBox = new TQx_ZorGroupBox(this);
    LinesBox->setGeometry(8, 214, 250, 200);
    HelpLineList = new QListWidget(LinesBox);
    HelpLineList->setGeometry(10, 18, 230, 56);
    RelationLabel = label(LinesBox, 10, 80, 70);
    HelplinePageRadioBttn = radio(LinesBox, 84, 80, 2);
    HelplineScoreRadioBttn = radio(LinesBox, 164, 80, 2);
    HelplineHorizontalRadioBttn = radio(LinesBox, 84, 102, 3);
    HelplineVertikalRadioBttn = radio(LinesBox, 164, 102, 3);
    HelplineXposLabel = label(LinesBox, 10, 126, 70);
    HelplineXPosEdit = edit(LinesBox, 84, 124, 70);
    ColourLabel = label(LinesBox, 10, 152, 70);
    LineFarbePanel = CreateColorPanel(LinesBox, 84, 150, 40);
    ersteFarbeBttn = button(LinesBox, 128, 149, 24);
    ersteFarbeBttn->setText(QStringLiteral("..."));
    InsertHelplineBttn = button(LinesBox, 10, 174, 110);
    DeleteHelplineBttn = button(LinesBox, 130, 174, 110);

    HelplinePrintPaper = new TPrintPaper(this);
    HelplinePrintPaper->setGeometry(266, 8, 246, 404);

    // itemClicked comes from the mouse and not from setCurrentRow. Code that selects a row must
    // therefore call the handler itself, as chooseLayout and chooseLine do.
    QObject::connect(HelpLineLayoutList, &QListWidget::itemClicked, this, [this] { HelpLineLayoutListClick(); });
    QObject::connect(HelpLineList, &QListWidget::itemClicked, this, [this] { HelpLineListClick(); });
    HilfsLineFormatComboBox->OnChange = [this](QObject*) { PaperChange(); };
    // textEdited reports typing but not setText, so the cleaning in the handler does not call
    // itself again. editingFinished comes with Enter or when the edit loses the focus.
    for (QLineEdit* e : {HelplineBreiteEdit, HelplineHoeheEdit}) {
        QObject::connect(e, &QLineEdit::textEdited, this, [this, e] { PaperSizeKeyUp(e); });
        QObject::connect(e, &QLineEdit::editingFinished, this, [this] { PaperSizeExit(); });
    }
    HL_HochCheck->OnChange = [this](QObject*) { HL_HochCheckClick(); };
    HL_QuerCheck->OnChange = [this](QObject*) { HL_QuerCheckClick(); };
    QObject::connect(HelpLineLayoutNameEdit, &QLineEdit::textEdited, this, [this] { HelpLineLayoutNameEditKeyUp(); });
    QObject::connect(InsertHelplineLayoutBttn, &QPushButton::clicked, this, [this] { InsertHelplineLayoutBttnChange(); });
    QObject::connect(DeleteHelplineLayoutBttn, &QPushButton::clicked, this, [this] { DeleteHelplineLayoutBttnChange(); });
    HelplinePageRadioBttn->OnChange = [this](QObject*) { HelplineRelationClick(false); };
    HelplineScoreRadioBttn->OnChange = [this](QObject*) { HelplineRelationClick(true); };
    HelplineHorizontalRadioBttn->OnChange = [this](QObject*) { HelplineAlignmentClick(false); };
    HelplineVertikalRadioBttn->OnChange = [this](QObject*) { HelplineAlignmentClick(true); };
    QObject::connect(HelplineXPosEdit, &QLineEdit::textEdited, this, [this] { HelplineXPosEditKeyUp(); });
    QObject::connect(HelplineXPosEdit, &QLineEdit::editingFinished, this, [this] { HelplineXPosEditExit(); });
    QObject::connect(ersteFarbeBttn, &QPushButton::clicked, this, [this] { ersteFarbeBttnClick(); });
    QObject::connect(InsertHelplineBttn, &QPushButton::clicked, this, [this] { InsertHelplineBttnChange(); });
    QObject::connect(DeleteHelplineBttn, &QPushButton::clicked, this, [this] { DeleteHelplineBttnChange(); });
    ApplyTexts();
}

void TOption_Helpline_Frame::ApplyTexts()
{
    LibraryBox->BorderColor = plat::clGroupBorder;
    LinesBox->BorderColor = plat::clGroupBorder;
    HelplinePrintPaper->BorderColor = plat::clGroupBorder;
    LibraryBox->SetCaption(GetLangTextE(1950));
    NameLabel->setText(helpLineQs(GetLangTextE(1951) + ":"));
    PaperLabel->setText(helpLineQs(GetLangTextE(1952) + ":"));
    WidthLabel->setText(helpLineQs(GetLangTextE(1953) + ":"));
    HeightLabel->setText(helpLineQs(GetLangTextE(1954) + ":"));
    HL_HochCheck->SetCaption(GetLangTextE(1955));
    HL_QuerCheck->SetCaption(GetLangTextE(1956));
    InsertHelplineLayoutBttn->setText(helpLineQs(GetLangTextE(1957)));
    InsertHelplineBttn->setText(helpLineQs(GetLangTextE(1957)));
    DeleteHelplineLayoutBttn->setText(helpLineQs(GetLangTextE(1958)));
    DeleteHelplineBttn->setText(helpLineQs(GetLangTextE(1958)));
    LinesBox->SetCaption(GetLangTextE(1959));
    RelationLabel->setText(helpLineQs(GetLangTextE(1960) + ":"));
    HelplinePageRadioBttn->SetCaption(GetLangTextE(1961));
    HelplineScoreRadioBttn->SetCaption(GetLangTextE(1962));
    // The label depends on the chosen line: text 1964 for a line with a type other than 0, text
    // 1963 for one measured on the page or when there is no line.
    HelplineXposLabel->setText(helpLineQs(GetLangTextE(CurrentLine && CurrentLine->type != 0 ? 1964 : 1963)));
    HelplineHorizontalRadioBttn->SetCaption(GetLangTextE(1965));
    HelplineVertikalRadioBttn->SetCaption(GetLangTextE(1966));
    ColourLabel->setText(helpLineQs(GetLangTextE(1967) + ":"));
    std::vector<std::string> papers;
    for (int i = 0; i < PaperFormatCount; ++i)
        papers.push_back(PaperFormatName(i));
    // Remembered because the list is filled anew below. On the first run nothing is chosen and
    // entry 2 is taken.
    const int chosen = HilfsLineFormatComboBox->ItemIndex;
    HilfsLineFormatComboBox->SetItems(papers);
    HilfsLineFormatComboBox->SetItemIndex(chosen >= 0 ? chosen : 2);
    // Has to come before the preview is set up, since SetAllValues below reads the page size from
    // the edits filled here.
    ApplyPaperFormat();
    HelplinePrintPaper->SetPageOrientation(true, false);
    HelplinePrintPaper->SetInstruments(1, false);
    HelplinePrintPaper->SetPageModus(4, false);
    HelplinePrintPaper->SetAllValues(true, 10, 10, 10, 10, 10, 20, 20, 20, helpLineUnits(HelplineBreiteEdit, 4960),
                                     helpLineUnits(HelplineHoeheEdit, 7016), 1, 1, false, true);
}

// Called after edits to layouts and lines; without a library it does nothing.
void TOption_Helpline_Frame::changed()
{
    if (THelpLineLibrary* lib = Library())
        lib->Modified = true;
}

void TOption_Helpline_Frame::ShowPage() { ShowLibrary(); }

void TOption_Helpline_Frame::ShowLibrary()
{
    // Cleared first, because they may point into a library that is no longer the one in the slot.
    CurrentLayout = nullptr;
    CurrentLine = nullptr;
    HelpLineLayoutList->clear();
    HelpLineList->clear();
    if (!LibrarySlot)
        return;
    // The copy is made once. Later calls find the slot filled and show the earlier edits again
    // instead of starting over from the program's library. Without such a library an empty one
    // with the usual file name is created.
    if (!*LibrarySlot)
        *LibrarySlot = HelpLineLibrary ? THelpLineLibrary::CreateCopy(*HelpLineLibrary)
                                       : std::make_unique<THelpLineLibrary>(HelpLineFileName());
    THelpLineLibrary& lib = **LibrarySlot;
    for (int i = 0; i < lib.Count(); ++i)
        HelpLineLayoutList->addItem(helpLineQs(lib[i]->name));
    if (HelpLineLayoutList->count() > 0)
        chooseLayout(0);
    // Also needed when there is no layout: it removes lines left in the preview.
    ShowLinesInPreview();
}

// Selects a layout from code and runs the handler that a mouse click would run.
void TOption_Helpline_Frame::chooseLayout(int row)
{
    HelpLineLayoutList->setCurrentRow(row);
    HelpLineLayoutListClick();
}

void TOption_Helpline_Frame::chooseLine(int row)
{
    HelpLineList->setCurrentRow(row);
    HelpLineListClick();
}

// Takes over the layout of the current row: name, paper and orientation first, then its lines, of
// which the first is chosen. The line list is emptied and CurrentLine dropped at the start, since
// they belong to the layout shown before.
void TOption_Helpline_Frame::HelpLineLayoutListClick()
{
    HelpLineList->clear();
    CurrentLine = nullptr;
    THelpLineLibrary* lib = Library();
    const int row = HelpLineLayoutList->currentRow();
    if (!lib || row < 0 || row >= lib->Count())
        return;
    THelpLineLayout& layout = *(*lib)[row];
    HelpLineLayoutNameEdit->setText(helpLineQs(layout.name));
    HilfsLineFormatComboBox->SetItemIndex(layout.layoutidx);
    // The radios follow the layout's stored orientation.
    (layout.orientation ? HL_HochCheck : HL_QuerCheck)->SetChecked(true);
    CurrentLayout = &layout;
    // Needs CurrentLayout to be set already, because for format 0 the size is read from the layout
    // itself.
    ApplyPaperFormat();
    for (int i = 0; i < layout.Count(); ++i)
        HelpLineList->addItem(helpLineQs(helpLineDescribe(*layout[i])));
    if (HelpLineList->count() > 0)
        chooseLine(0);
    ShowLinesInPreview();
}

// True when the current row and CurrentLine mean the same object. The row can move without a
// click, for example with the arrow keys, and then an edit must not change the line that was
// clicked earlier.
bool TOption_Helpline_Frame::lineChosen() const
{
    const int row = HelpLineList->currentRow();
    return CurrentLayout && CurrentLine && row >= 0 && row < CurrentLayout->Count() &&
           (*CurrentLayout)[row] == CurrentLine;
}

// Shows the line of the current row. The editing handlers call it again after a change, so that
// the controls display what was actually stored.
void TOption_Helpline_Frame::HelpLineListClick()
{
    const int row = HelpLineList->currentRow();
    if (!CurrentLayout || row < 0 || row >= CurrentLayout->Count())
        return;
    CurrentLine = (*CurrentLayout)[row];
    const THelpLine& line = *CurrentLine;
    if (line.type != 0) {
        HelplineScoreRadioBttn->SetChecked(true);
        HelplineXposLabel->setText(helpLineQs(GetLangTextE(1964)));
        // For this type pos is a plain whole number; otherwise it is in units and shown as
        // millimetres.
        HelplineXPosEdit->setText(QString::number(line.pos));
    } else {
        HelplinePageRadioBttn->SetChecked(true);
        HelplineXposLabel->setText(helpLineQs(GetLangTextE(1963)));
        HelplineXPosEdit->setText(helpLineQs(UnitsToMmText(line.pos)));
    }
    (line.alignment != 0 ? HelplineVertikalRadioBttn : HelplineHorizontalRadioBttn)->SetChecked(true);
    PaintColorPanel(LineFarbePanel, static_cast<plat::TColor>(line.color));
}

// Puts the size of the chosen paper into the two edits and the preview. It does not write to the
// layout; that is the task of StorePaper, and the order of the two calls matters in the handlers
// below.
void TOption_Helpline_Frame::ApplyPaperFormat()
{
    int index = HilfsLineFormatComboBox->ItemIndex;
    if (index == -1)
        index = 1;
    std::string w, h;
    // Entry 0 is the free size, which has no table values: it comes from the layout, or from the
    // edits as they stand when no layout is chosen.
    if (index == 0) {
        if (CurrentLayout) {
            w = UnitsToMmText(CurrentLayout->width);
            h = UnitsToMmText(CurrentLayout->height);
        } else {
            w = helpLineText(HelplineBreiteEdit);
            h = helpLineText(HelplineHoeheEdit);
        }
    } else if (!PaperFormatMm(index, w, h)) {
        (void)PaperFormatMm(2, w, h);
    }
    w = CleanRealText(w);
    h = CleanRealText(h);
    const bool portrait = HL_HochCheck->Checked;
    const double wv = QString::fromStdString(w).toDouble(), hv = QString::fromStdString(h).toDouble();
    // Turns the size to fit the orientation: 210 x 297 becomes 297 x 210 for landscape. Equal
    // sides are left alone.
    if ((portrait && hv < wv) || (!portrait && hv > wv))
        std::swap(w, h);
    HelplineBreiteEdit->setText(helpLineQs(w));
    HelplineHoeheEdit->setText(helpLineQs(h));
    // An unreadable text keeps the size the preview already has.
    HelplinePrintPaper->SetPageSize(helpLineUnits(HelplineBreiteEdit, HelplinePrintPaper->PageWidth()),
                                    helpLineUnits(HelplineHoeheEdit, HelplinePrintPaper->PageHeight()), 1);
    HelplinePrintPaper->SetPageOrientation(portrait, true);
}

// Writes orientation, size and paper entry from the controls into the layout. Without a layout
// just the preview is turned.
void TOption_Helpline_Frame::StorePaper(bool portrait)
{
    HelplinePrintPaper->SetPageOrientation(portrait, true);
    if (!CurrentLayout)
        return;
    CurrentLayout->orientation = portrait;
    // Both old sides are read before either is overwritten. After a turn the width edit shows the
    // old height, and passing that as a known value restores it exactly: 4960 x 7016 becomes 7016
    // x 4960 without rounding through the millimetre text.
    const std::int32_t width = CurrentLayout->width, height = CurrentLayout->height;
    CurrentLayout->width = helpLineUnits(HelplineBreiteEdit, width, {height});
    CurrentLayout->height = helpLineUnits(HelplineHoeheEdit, height, {width});
    CurrentLayout->layoutidx = HilfsLineFormatComboBox->ItemIndex;
}

void TOption_Helpline_Frame::PaperChange()
{
    // First the format fills the edits, then StorePaper reads them; the other way round the
    // previous size would be stored under the new entry.
    ApplyPaperFormat();
    StorePaper(HL_HochCheck->Checked);
    changed();
}

void TOption_Helpline_Frame::PaperSizeKeyUp(QLineEdit* edit)
{
    // A typed size no longer belongs to a named paper, so the list moves to the free size.
    HilfsLineFormatComboBox->SetItemIndex(0);
    helpLineCleanReal(edit);
    changed();
}

void TOption_Helpline_Frame::PaperSizeExit()
{
    // Stored before ApplyPaperFormat, the reverse of PaperChange: with the free size that method
    // reads the layout, and would put the old size over the one just typed.
    StorePaper(HL_HochCheck->Checked);
    ApplyPaperFormat();
}

void TOption_Helpline_Frame::HL_HochCheckClick()
{
    // Swaps when the paper is wider than high, so 297 x 210 turns into 210 x 297. The texts
    // themselves are exchanged, which lets StorePaper recognise them as the old sides.
    if (helpLineNumber(HelplineBreiteEdit) > helpLineNumber(HelplineHoeheEdit)) {
        const QString w = HelplineBreiteEdit->text();
        HelplineBreiteEdit->setText(HelplineHoeheEdit->text());
        HelplineHoeheEdit->setText(w);
    }
    StorePaper(true);
    changed();
}

void TOption_Helpline_Frame::HL_QuerCheckClick()
{
    // The mirror image of the portrait case; a paper already wide or square keeps its sides.
    if (helpLineNumber(HelplineHoeheEdit) > helpLineNumber(HelplineBreiteEdit)) {
        const QString w = HelplineBreiteEdit->text();
        HelplineBreiteEdit->setText(HelplineHoeheEdit->text());
        HelplineHoeheEdit->setText(w);
    }
    StorePaper(false);
    changed();
}

// Renames the layout with each keystroke and keeps the list entry in step with it.
void TOption_Helpline_Frame::HelpLineLayoutNameEditKeyUp()
{
    if (!CurrentLayout)
        return;
    const int row = HelpLineLayoutList->currentRow();
    if (row >= 0 && row < HelpLineLayoutList->count())
        HelpLineLayoutList->item(row)->setText(HelpLineLayoutNameEdit->text());
    CurrentLayout->name = helpLineText(HelpLineLayoutNameEdit);
    changed();
}

void TOption_Helpline_Frame::InsertHelplineLayoutBttnChange()
{
    THelpLineLibrary* lib = Library();
    if (!lib)
        return;
    HelpLineList->clear();
    CurrentLine = nullptr;
    const int row = HelpLineLayoutList->currentRow();
    // Copies the chosen layout, or starts a new one with the name in the edit when no row is
    // chosen.
    std::unique_ptr<THelpLineLayout> layout =
        row >= 0 && row < lib->Count() ? THelpLineLayout::CreateCopy(*(*lib)[row])
                                       : std::make_unique<THelpLineLayout>(helpLineText(HelpLineLayoutNameEdit));
    // Applies to both cases, so "Score" leads to "ScoreCopy".
    layout->name += "Copy";
    HelpLineLayoutList->addItem(helpLineQs(layout->name));
    // The library takes ownership here; the name for the list had to be read before, as the
    // pointer is empty afterwards.
    lib->Add(std::move(layout));
    // Comes after Add, because the handler it runs checks the row against the library's count.
    chooseLayout(HelpLineLayoutList->count() - 1);
    changed();
}

void TOption_Helpline_Frame::DeleteHelplineLayoutBttnChange()
{
    THelpLineLibrary* lib = Library();
    HelpLineList->clear();
    CurrentLine = nullptr;
    const int row = HelpLineLayoutList->currentRow();
    if (!lib || row < 0 || row >= lib->Count())
        return;
    // Dropped before the layout is freed, so that no handler reaches a deleted object.
    CurrentLayout = nullptr;
    lib->DeleteAndFree(row);
    // takeItem hands the item over to the caller, who has to delete it.
    delete HelpLineLayoutList->takeItem(row);
    // The next layout moves up into the freed row. After deleting row 2 of three, row 1 is chosen,
    // the last one left.
    if (HelpLineLayoutList->count() > 0)
        chooseLayout(std::min(row, HelpLineLayoutList->count() - 1));
    else
        HelpLineLayoutNameEdit->clear();
    ShowLinesInPreview();
    changed();
}

// Renews the list text of the current line after one of its values has changed.
void TOption_Helpline_Frame::describeCurrentLine()
{
    const int row = HelpLineList->currentRow();
    if (CurrentLine && row >= 0 && row < HelpLineList->count())
        HelpLineList->item(row)->setText(helpLineQs(helpLineDescribe(*CurrentLine)));
}

void TOption_Helpline_Frame::HelplineRelationClick(bool noteRelative)
{
    if (!lineChosen())
        return;
    // The number in pos is not converted; the same value is read in the other measure from now on,
    // which is why the controls are refreshed below.
    CurrentLine->type = noteRelative ? 1 : 0;
    describeCurrentLine();
    HelpLineListClick();
    ShowLinesInPreview();
    changed();
}

// Works like HelplineRelationClick, but leaves the meaning of the position alone.
void TOption_Helpline_Frame::HelplineAlignmentClick(bool vertical)
{
    if (!lineChosen())
        return;
    CurrentLine->alignment = vertical ? 1 : 0;
    describeCurrentLine();
    HelpLineListClick();
    ShowLinesInPreview();
    changed();
}

void TOption_Helpline_Frame::HelplineXPosEditKeyUp()
{
    if (!lineChosen())
        return;
    // Cleans the text while typing; HelplineXPosEditExit stores the position.
    helpLineCleanReal(HelplineXPosEdit);
    changed();
}

void TOption_Helpline_Frame::HelplineXPosEditExit()
{
    if (!lineChosen())
        return;
    if (CurrentLine->type != 0) {
        // A position of this type is a whole number. An empty text or a lone "-" becomes 0.
        std::string digits = KeepDigitsAndSign(helpLineText(HelplineXPosEdit));
        if (digits.empty() || digits == "-")
            digits = "0";
        HelplineXPosEdit->setText(helpLineQs(digits));
        bool ok = false;
        const int value = QString::fromStdString(digits).toInt(&ok);
        // A number too large for an int is not taken over. The old position stays and
        // HelpLineListClick below shows it again.
        if (ok)
            CurrentLine->pos = value;
    } else {
        CurrentLine->pos = helpLineUnits(HelplineXPosEdit, CurrentLine->pos);
    }
    describeCurrentLine();
    HelpLineListClick();
    ShowLinesInPreview();
    changed();
}

void TOption_Helpline_Frame::ersteFarbeBttnClick()
{
    if (!lineChosen())
        return;
    // Holds the line's colour going in and the chosen one coming out; cancelling leaves the line
    // unchanged.
    auto colour = static_cast<plat::TColor>(CurrentLine->color);
    if (!PickColorAt(this, ersteFarbeBttn->mapToGlobal(QPoint(0, 0)), colour))
        return;
    CurrentLine->color = static_cast<std::int32_t>(colour);
    HelpLineListClick();
    ShowLinesInPreview();
    changed();
}

void TOption_Helpline_Frame::InsertHelplineBttnChange()
{
    if (!CurrentLayout)
        return;
    std::unique_ptr<THelpLine> line;
    // With a chosen line the new one is a copy moved by 10, so position 20 leads to 30 and the two
    // do not cover each other. Otherwise a default line at 20 is made.
    if (lineChosen()) {
        line = THelpLine::CreateCopy(*CurrentLine);
        line->pos = zor::checkedAdd<std::int32_t>(line->pos, HelpLineCopyStep);
    } else {
        line = std::make_unique<THelpLine>();
        line->pos = HelpLineNewPosition;
    }
    // Described before the move below, after which line is empty.
    HelpLineList->addItem(helpLineQs(helpLineDescribe(*line)));
    CurrentLayout->Add(std::move(line));
    HelpLineList->setCurrentRow(HelpLineList->count() - 1);
    ShowLinesInPreview();
    // setCurrentRow does not run the click handler, so CurrentLine would still be the old line
    // without this call.
    HelpLineListClick();
    changed();
}

void TOption_Helpline_Frame::DeleteHelplineBttnChange()
{
    const int row = HelpLineList->currentRow();
    if (!CurrentLayout || row < 0 || row >= CurrentLayout->Count())
        return;
    // Cleared before the line is freed; HelpLineListClick sets it again if a line remains.
    CurrentLine = nullptr;
    CurrentLayout->DeleteAndFree(row);
    delete HelpLineList->takeItem(row);
    if (HelpLineList->count() > 0) {
        // Stays on the same row, or goes to the new last one when the last was deleted.
        HelpLineList->setCurrentRow(std::min(row, HelpLineList->count() - 1));
        ShowLinesInPreview();
        HelpLineListClick();
    } else {
        ShowLinesInPreview();
    }
    changed();
}

// Rebuilds the preview's lines from the chosen layout. It clears first, so that calling it without
// a layout leaves an empty page.
void TOption_Helpline_Frame::ShowLinesInPreview()
{
    HelplinePrintPaper->ClearLines();
    if (CurrentLayout)
        for (int i = 0; i < CurrentLayout->Count(); ++i) {
            const THelpLine& l = *(*CurrentLayout)[i];
            // The last argument tells the preview whether the position is measured on the page,
            // which is type 0.
            HelplinePrintPaper->AddLine(l.pos, l.alignment != 0, static_cast<plat::TColor>(l.color), l.type == 0);
        }
    HelplinePrintPaper->update();
}
