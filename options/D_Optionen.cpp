/*
 * Runs the program's options dialog, in which a page tree selects one of several frames that lie
 * on top of each other. The frames edit working copies of the settings, hot keys and note maps. A
 * page change, from the tree or through ShowPage, ends in ShowCurrentPage, which stores the frame
 * being left into the copies and fills the next one from them. OkBtnChange stores the page still
 * shown and then exchanges the copies with the program-wide objects. CurrentPage ties tree, title,
 * frame and help topic together.
 */
#include "options/D_Optionen.h"

#include <array>
#include <utility>
#include <vector>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_HotKeys.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_HelpLines.h"
#include "layout/u_ScoreLayouts.h"
#include "model/u_NotenMap.h"
#include "options/F_OptionFrame.h"
#include "options/F_Option_DrumMap_Frame.h"
#include "options/F_Option_General_Frame.h"
#include "options/F_Option_GlobalGrafik_Frame.h"
#include "options/F_Option_Grid_Frame.h"
#include "options/F_Option_HelpLine_Frame.h"
#include "options/F_Option_Karaoke_Frame.h"
#include "options/F_Option_KeySettings_Frame.h"
#include "options/F_Option_NotenSystem_Frame.h"
#include "options/F_ScoreOption_Schriften_Frame.h"
#include "options/F_ScoreOption_Abstand_Frame.h"
#include "options/F_ScoreOption_Chords_Frame.h"
#include "options/F_ScoreOption_ExtNotation_Frame.h"
#include "options/F_ScoreOption_Noten_Frame.h"
#include "options/F_ScoreOption_Page_Frame.h"
#include "options/F_ScoreOption_Titel_Frame.h"
#include "options/u_OptionsCommon.h"
#include "platform/plat_Keys.h"

namespace {

// The page tree in its order: page id, parent page (0 for a root), text.
struct TOptionenNode {
    int Page;
    int Parent;
    int Text;
};
// The order carries meaning. A root must stand before its children, because BuildPageTree hangs
// each child on the latest root and reads Parent only to tell whether it is 0. ApplyLanguageTexts
// walks the finished tree in step with this array, so both must keep the same sequence.
constexpr std::array<TOptionenNode, 18> OptionenNodes{{
    {1, 0, 1451},   {2, 1, 1452},   {10, 0, 1454},  {11, 10, 1455}, {12, 10, 1456}, {20, 0, 1457},
    {21, 20, 1458}, {22, 20, 1459}, {23, 20, 1467}, {24, 20, 1468}, {25, 20, 1465}, {26, 20, 1466},
    {27, 20, 1479}, {28, 20, 1469}, {29, 20, 1460}, {30, 20, 1461}, {31, 20, 1480}, {40, 0, 1470},
}};

constexpr int OptionenPageGeneral = 2, OptionenPageKaraoke = 11, OptionenPageFonts = 21, OptionenPageGrid = 12,
              OptionenPageDrumMaps = 28, OptionenPageGuideLines = 31, OptionenPageHotKeys = 40;
constexpr int OptionenTreeWidth = 200, OptionenPageWidth = 520, OptionenPageHeight = 420;

struct TOptionenHelp {
    int First, Last;
    const char* Topic;
};
// The ranges include both ends and do not overlap. A page number that lies in none of them opens
// no help.
constexpr std::array<TOptionenHelp, 16> OptionenHelp{{
    {1, 3, "?13.1,a13,a13.1"},       {10, 11, "?13.1,a13,a13.1"},     {12, 12, "?13.1_0,a13,a13.1"},
    {20, 21, "?13.1_1,a13,a13.1"},   {22, 22, "?13.1_2,a13,a13.1"},   {23, 23, "?13.1_3,a13,a13.1"},
    {24, 24, "?13.1_4,a13,a13.1"},   {25, 25, "?13.1_5,a13,a13.1"},   {26, 26, "?3.3.2,a3,a3.3"},
    {27, 27, "?13.1_6,a13,a13.1"},   {28, 28, "?8.2,a8,a8.2"},        {29, 29, "?3.3.2_1,a3,a3.3"},
    {30, 30, "?13.1_8,a13,a13.1"},   {31, 31, "?3.8,a3,a3.8"},        {40, 40, "?13.1.1,a13,a13.1"},
    {-1, -1, ""},
}};

// Answers -1 for no node, a number that no page in the tree uses.
int pageOf(const QTreeWidgetItem* node) { return node ? node->data(0, Qt::UserRole).toInt() : -1; }

} // namespace

TOptionenDialog::TOptionenDialog(QWidget* Owner) : plat::Form(Owner)
{
    // The size has to be set first, since the button panel and three of its buttons take their
    // places from width(). The sums give 200 + 520 + 16 = 736 by 420 + 28 + 52 = 500.
    SetClientSize(OptionenTreeWidth + OptionenPageWidth + 16, OptionenPageHeight + 28 + 52);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    SetColor(plat::clFormColor);

    TreeView = new QTreeWidget(this);
    TreeView->setHeaderHidden(true);
    TreeView->setGeometry(8, 8, OptionenTreeWidth - 8, OptionenPageHeight + 28);
    MainPanel = new QWidget(this);
    MainPanel->setGeometry(OptionenTreeWidth + 8, 8, OptionenPageWidth, OptionenPageHeight + 28);
    TitelPanel = new QWidget(MainPanel);
    TitelPanel->setGeometry(0, 0, OptionenPageWidth, 24);
    // A plain child widget does not paint its own background, so without this the white palette
    // colour would not show.
    TitelPanel->setAutoFillBackground(true);
    QPalette titlePalette = TitelPanel->palette();
    titlePalette.setColor(QPalette::Window, Qt::white);
    TitelPanel->setPalette(titlePalette);
    OptionTitel = new QLabel(TitelPanel);
    OptionTitel->setGeometry(8, 2, OptionenPageWidth - 16, 20);
    QFont titleFont = OptionTitel->font();
    titleFont.setBold(true);
    OptionTitel->setFont(titleFont);

    Panel1 = new QWidget(this);
    Panel1->setGeometry(0, OptionenPageHeight + 40, width(), 40);
    LoadOptionsBtn = CreateDialogButton(Panel1, 8, 6, plat::mrNone, 1473);
    SaveOptionsBtn = CreateDialogButton(Panel1, 108, 6, plat::mrNone, 1472);
    OkBtn = CreateDialogButton(Panel1, width() - 303, 6, plat::mrOk, txt::Ok);
    CancelBtn = CreateDialogButton(Panel1, width() - 203, 6, plat::mrCancel, txt::Cancel);
    HelpBtn = CreateDialogButton(Panel1, width() - 103, 6, plat::mrNone, txt::Help);
    OkBtn->OnClick = [this](QObject*) { OkBtnChange(); };
    CancelBtn->OnClick = [this](QObject*) { CancelBtnClick(); };
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };
    LoadOptionsBtn->OnClick = [this](QObject*) { SaveLoadMenuPopup(LoadOptionsBtn, false); };
    SaveOptionsBtn->OnClick = [this](QObject*) { SaveLoadMenuPopup(SaveOptionsBtn, true); };

    // All frames share this one rectangle below the title band, so the frame being left has to be
    // hidden before the next can be seen.
    const QRect page(0, 28, OptionenPageWidth, OptionenPageHeight);
    ScoreOption_Schriften_Frame = makeOptionFrame<TScoreOption_Schriften_Frame>(MainPanel, page);
    ScoreOption_Chords_Frame = makeOptionFrame<TScoreOption_Chords_Frame>(MainPanel, page);
    ScoreOption_Page_Frame = makeOptionFrame<TScoreOption_Page_Frame>(MainPanel, page);
    ScoreOption_Abstand_Frame = makeOptionFrame<TScoreOption_Abstand_Frame>(MainPanel, page);
    ScoreOption_ExtNotation_Frame = makeOptionFrame<TScoreOption_ExtNotation_Frame>(MainPanel, page);
    Option_General_Frame = makeOptionFrame<TOption_General_Frame>(MainPanel, page);
    Option_Grid_Frame = makeOptionFrame<TOption_Grid_Frame>(MainPanel, page);
    Option_Karaoke_Frame = makeOptionFrame<TOption_Karaoke_Frame>(MainPanel, page);
    Option_KeySettings_Frame = makeOptionFrame<TOption_KeySettings_Frame>(MainPanel, page);
    Option_NotenSystem_Frame = makeOptionFrame<TOption_NotenSystem_Frame>(MainPanel, page);
    Option_GlobalGrafik_Frame = makeOptionFrame<TOption_GlobalGrafik_Frame>(MainPanel, page);
    ScoreOption_Noten_Frame = makeOptionFrame<TScoreOption_Noten_Frame>(MainPanel, page);
    Option_DrumMap_Frame = makeOptionFrame<TOption_DrumMap_Frame>(MainPanel, page);
    ScoreOption_Titel_Frame = makeOptionFrame<TScoreOption_Titel_Frame>(MainPanel, page);
    Option_Helpline_Frame = makeOptionFrame<TOption_Helpline_Frame>(MainPanel, page);

    // The copies the pages edit.
    Settings = MainSettings ? TConfigFile::CreateCopy(*MainSettings) : std::make_unique<TConfigFile>("", 0);
    // The leading colons mean the program-wide object, the bare name the dialog's own copy. Where
    // the program has none yet, an empty object lets the page work all the same.
    HotKeys = ::HotKeys ? THotKeys::CreateCopy(*::HotKeys) : std::make_unique<THotKeys>();
    NoteMaps = ProgramNoteMaps() ? TNotenMapList::CreateCopy(*ProgramNoteMaps()) : std::make_unique<TNotenMapList>();
    SetFontCharsetForLanguage(FontCharset, *Settings);
    // The page only borrows the pointer, and the dialog keeps the object. OkBtnChange therefore
    // swaps contents and leaves this address valid.
    Option_KeySettings_Frame->Keys = HotKeys.get();
    // The page receives the address of the slot and not of a library, because the constructor
    // leaves HelpLineCopy unfilled. OkBtnChange tests the slot before using it.
    Option_Helpline_Frame->LibrarySlot = &HelpLineCopy;
    Option_DrumMap_Frame->Maps = NoteMaps.get();
    Option_General_Frame->LanguageSwitched = false;
    // The dialog's own texts change first, then the outer callback runs, if one is set.
    Option_General_Frame->OnLanguageSwitched = [this] {
        ApplyLanguageTexts(true);
        if (OnLanguageSwitched)
            OnLanguageSwitched();
    };

    QObject::connect(TreeView, &QTreeWidget::currentItemChanged, this,
                     [this](QTreeWidgetItem* node, QTreeWidgetItem*) { TreeViewChange(node); });
    BuildPageTree();
}

TOptionenDialog::~TOptionenDialog() = default;

void TOptionenDialog::applyCaptions()
{
    SetCaption(GetLangTextE(1450));
    LoadOptionsBtn->SetCaption(GetLangTextE(1473));
    SaveOptionsBtn->SetCaption(GetLangTextE(1472));
    OkBtn->SetCaption(GetLangTextE(txt::Ok));
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
    HelpBtn->SetCaption(GetLangTextE(txt::Help));
}

// Builds the nodes from OptionenNodes: page 1 becomes a root, page 2 its child, page 10 the next
// root, and so on. The page number is kept in each node's user data, where pageOf finds it, so the
// visible text can change with the language.
void TOptionenDialog::BuildPageTree()
{
    applyCaptions();
    // Clearing and filling the tree can change its current item. Blocking the signal keeps
    // TreeViewChange from storing and showing pages while the tree is half built.
    const QSignalBlocker block(TreeView);
    TreeView->clear();
    QTreeWidgetItem* root = nullptr;
    for (const TOptionenNode& n : OptionenNodes) {
        QTreeWidgetItem* node = n.Parent == 0 ? new QTreeWidgetItem(TreeView) : new QTreeWidgetItem(root);
        node->setText(0, QString::fromStdString(GetLangTextE(n.Text)));
        node->setData(0, Qt::UserRole, n.Page);
        if (n.Parent == 0)
            root = node;
    }
    TreeView->expandAll();
    ApplyLanguageTexts(false);
}

// Without relabel only the frames get their texts, which is enough right after the tree was built.
// With relabel the captions, the existing nodes and the title are renewed as well; the nodes are
// kept, so the selection and the current page survive a language change.
void TOptionenDialog::ApplyLanguageTexts(bool relabel)
{
    if (relabel) {
        applyCaptions();
        std::size_t i = 0;
        // The iterator visits a parent before its children, which is the order of OptionenNodes,
        // so the index i belongs to the node at hand.
        for (QTreeWidgetItemIterator it(TreeView); *it && i < OptionenNodes.size(); ++it, ++i)
            (*it)->setText(0, QString::fromStdString(GetLangTextE(OptionenNodes[i].Text)));
        if (QTreeWidgetItem* node = TreeView->currentItem())
            OptionTitel->setText(node->text(0));
    }
    const std::array<TOptionFrame*, 15> frames{
        ScoreOption_Schriften_Frame, ScoreOption_Chords_Frame, ScoreOption_Page_Frame,   ScoreOption_Abstand_Frame,
        ScoreOption_ExtNotation_Frame, ScoreOption_Noten_Frame, ScoreOption_Titel_Frame, Option_DrumMap_Frame,
        Option_General_Frame,        Option_Helpline_Frame,   Option_Grid_Frame,         Option_Karaoke_Frame,
        Option_KeySettings_Frame,    Option_NotenSystem_Frame, Option_GlobalGrafik_Frame};
    for (TOptionFrame* f : frames)
        f->ApplyTexts();
    if (relabel) {
        // Comes after ApplyTexts so that the controls are laid out with the new texts in place.
        // The title tests below need only 2 and 21 for their pairs, because ShowCurrentPage turns
        // 1 into 2 and 20 into 21; 10 stays 10 and is tested beside 11.
        Option_General_Frame->LayoutControls();
        // The fixed titles of the paired pages follow the new language too.
        if (CurrentPage == OptionenPageGeneral)
            OptionTitel->setText(QString::fromStdString(GetLangTextE(1451)));
        else if (CurrentPage == OptionenPageFonts)
            OptionTitel->setText(QString::fromStdString(GetLangTextE(1458)));
        else if (CurrentPage == 10 || CurrentPage == OptionenPageKaraoke)
            OptionTitel->setText(QString::fromStdString(GetLangTextE(1455)));
        else if (CurrentPage == OptionenPageGrid)
            OptionTitel->setText(QString::fromStdString(GetLangTextE(1456)));
    }
}

void TOptionenDialog::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    Option_General_Frame->LayoutControls();
}

// Root pages have no frame of their own except page 40: 1, 10 and 20 share the frame of their
// first child. An unknown number gives nullptr, which the callers check.
TOptionFrame* TOptionenDialog::FrameOfPage(int pageId) const
{
    switch (pageId) {
    case 1: case 2: return Option_General_Frame;
    case 10: case 11: return Option_Karaoke_Frame;
    case 12: return Option_Grid_Frame;
    case 20: case 21: return ScoreOption_Schriften_Frame;
    case 22: return ScoreOption_Chords_Frame;
    case 23: return ScoreOption_Page_Frame;
    case 24: return Option_NotenSystem_Frame;
    case 25: return ScoreOption_Noten_Frame;
    case 26: return ScoreOption_ExtNotation_Frame;
    case 27: return ScoreOption_Titel_Frame;
    case 28: return Option_DrumMap_Frame;
    case 29: return ScoreOption_Abstand_Frame;
    case 30: return Option_GlobalGrafik_Frame;
    case 31: return Option_Helpline_Frame;
    case 40: return Option_KeySettings_Frame;
    default: return nullptr;
    }
}

// Writes a frame's input into the working copies, not into the program. The drum map and hot-key
// pages store into the objects handed to them in the constructor, the others into Settings. The
// guide-line page has nothing to store here, as its edits are taken from HelpLineCopy on OK.
void TOptionenDialog::storeFrame(TOptionFrame* frame)
{
    if (frame == Option_Helpline_Frame)
        return;
    if (frame == Option_DrumMap_Frame || frame == Option_KeySettings_Frame)
        frame->StorePage();
    else
        frame->SaveToConfig(*Settings);
}

// The counterpart of storeFrame: the three pages with objects of their own refresh themselves, the
// others are filled from Settings. Filling overwrites what stands in the controls, so unsaved
// input must have been stored before.
void TOptionenDialog::showFrameOf(int pageId)
{
    TOptionFrame* frame = FrameOfPage(pageId);
    if (!frame)
        return;
    frame->show();
    if (frame == Option_DrumMap_Frame || frame == Option_KeySettings_Frame || frame == Option_Helpline_Frame)
        frame->ShowPage();
    else
        frame->LoadFromConfig(*Settings);
}

// Expects CurrentPage to hold the new page already. Going from 2 to 1 finds the general frame
// visible under its own number 2, so it is stored, hidden, shown again and filled from Settings,
// and CurrentPage returns to 2. Going from 10 to 11 matches the frame's own number, so it stays up
// and is not refilled.
void TOptionenDialog::ShowCurrentPage()
{
    // The frames by their own page id (the second of each pair), in the
    // order they are stored.
    const std::array<std::pair<TOptionFrame*, int>, 15> frames{{
        {ScoreOption_Schriften_Frame, OptionenPageFonts}, {ScoreOption_Page_Frame, 23},
        {ScoreOption_Chords_Frame, 22}, {ScoreOption_Abstand_Frame, 29},
        {Option_General_Frame, OptionenPageGeneral}, {Option_Karaoke_Frame, OptionenPageKaraoke},
        {ScoreOption_ExtNotation_Frame, 26}, {ScoreOption_Noten_Frame, 25}, {ScoreOption_Titel_Frame, 27},
        {Option_DrumMap_Frame, OptionenPageDrumMaps}, {Option_Grid_Frame, OptionenPageGrid},
        {Option_KeySettings_Frame, OptionenPageHotKeys}, {Option_NotenSystem_Frame, 24},
        {Option_GlobalGrafik_Frame, 30}, {Option_Helpline_Frame, OptionenPageGuideLines},
    }};
    for (const auto& [frame, ownPage] : frames) {
        // isVisibleTo asks whether the frame would show if MainPanel did. Plain isVisible would be
        // false for every frame until the dialog itself is on screen, and pages chosen before that
        // would not be recognised.
        if (!frame->isVisibleTo(MainPanel) || ownPage == CurrentPage)
            continue;
        frame->hide();
        storeFrame(frame);
        // Leaving the hot-key page gives the Cancel button its normal result again, whatever it
        // was set to while that page was up.
        if (frame == Option_KeySettings_Frame)
            CancelBtn->ModalResult = plat::mrCancel;
    }
    // A frame still shown keeps what the user typed: it is not filled again.
    if (TOptionFrame* frame = FrameOfPage(CurrentPage); !frame || !frame->isVisibleTo(MainPanel))
        showFrameOf(CurrentPage);
    switch (CurrentPage) {
    case 1:
    case 2:
        // The root's number is replaced by that of its child, which the table above lists as the
        // frame's own. Otherwise the next call would take the shown frame for a foreign one and
        // store and refill it.
        CurrentPage = OptionenPageGeneral;
        OptionTitel->setText(QString::fromStdString(GetLangTextE(1451)));
        break;
    case 20:
    case 21:
        CurrentPage = OptionenPageFonts;
        OptionTitel->setText(QString::fromStdString(GetLangTextE(1458)));
        break;
    case 10:
    case 11: OptionTitel->setText(QString::fromStdString(GetLangTextE(1455))); break;
    case 12: OptionTitel->setText(QString::fromStdString(GetLangTextE(1456))); break;
    default: break;
    }
}

// The node can be null when the tree loses its current item. The node's text is set as the title
// first, because ShowCurrentPage may replace it with the fixed title of a paired page.
void TOptionenDialog::TreeViewChange(QTreeWidgetItem* node)
{
    if (!node)
        return;
    OptionTitel->setText(node->text(0));
    const int old = CurrentPage;
    CurrentPage = pageOf(node);
    if (CurrentPage != old)
        ShowCurrentPage();
}

// Selecting the node already runs TreeViewChange if the current item changes. The explicit call
// afterwards covers the case where the node was current before and no signal comes. A second pass
// over the same page finds its frame visible and does not lose input. An unknown number changes
// nothing.
void TOptionenDialog::ShowPage(int pageId)
{
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItemIterator it(TreeView); *it; ++it)
        if (pageOf(*it) == pageId) {
            found = *it;
            break;
        }
    if (!found)
        return;
    TreeView->setCurrentItem(found);
    CurrentPage = pageId;
    ShowCurrentPage();
}

// Runs before the dialog ends with OK. It must run once per confirmation: after the swap the
// working copies hold the old contents, and a second swap would bring them back.
void TOptionenDialog::OkBtnChange()
{
    // ShowCurrentPage stores only frames that are being left, so the page still on screen has to
    // be stored here, before the swap.
    if (CurrentPage >= 0 && CurrentPage < 100 && CurrentPage != OptionenPageGuideLines)
        if (TOptionFrame* frame = FrameOfPage(CurrentPage))
            storeFrame(frame);
    // The contents are exchanged, not the objects: the windows hold the
    // shared objects by address.
    if (MainSettings)
        std::swap(*MainSettings, *Settings);
    else
        MainSettings = TConfigFile::CreateCopy(*Settings);
    if (::HotKeys)
        std::swap(*::HotKeys, *HotKeys);
    else
        ::HotKeys = THotKeys::CreateCopy(*HotKeys);
    // The maps bring new contents into the shared list, so the tables derived from them are
    // rebuilt after the swap and not before.
    if (TNotenMapList* maps = ProgramNoteMaps()) {
        std::swap(*maps, *NoteMaps);
        maps->RebuildKeyTables();
    }
    ScoreOption_Schriften_Frame->CommitBaseTextFace();
    (void)WriteStandardLayoutFromSettings();
    // An untouched or never created copy is skipped, so the library in use and its file stay as
    // they are.
    if (HelpLineCopy && HelpLineCopy->Modified) {
        HelpLineLibrary = THelpLineLibrary::CreateCopy(*HelpLineCopy);
        HelpLineLibrary->Modified = true;
        // A file that cannot be written is said; the library in use is the
        // edited one all the same.
        try {
            // The library in use already has the edits at this point, so a failed write cannot
            // take them back. Only ZorError is turned into a message.
            HelpLineCopy->SaveToFile();
        } catch (const zor::ZorError& e) {
            (void)ShowMessageDlg(this, GetLangTextE(txt::Notice), GetLangTextE(16603) + "\n" + e.what(), 0);
        }
    }
}

void TOptionenDialog::CancelBtnClick()
{
    // While the hot-key page waits for a key, the modal result is put back to none, so that
    // choosing a key does not end in a cancelled dialog.
    if (Option_KeySettings_Frame->isVisibleTo(MainPanel) && Option_KeySettings_Frame->WaitingForKey)
        SetModalResult(plat::mrNone);
}

void TOptionenDialog::HelpBtnClick()
{
    // Takes the first range that holds the page: 21 falls into 20 to 21, and 31 has an entry to
    // itself.
    for (const TOptionenHelp& h : OptionenHelp)
        if (CurrentPage >= h.First && CurrentPage <= h.Last) {
            (void)ShowHelpTopic(h.Topic);
            return;
        }
}

// Passes on the flag kept by the general page, which the constructor clears, so it covers only
// this instance of the dialog.
bool TOptionenDialog::LanguageChanged() const { return Option_General_Frame->LanguageSwitched; }

// Wraps the free function of the same name, which the member name would hide without the leading
// colons. It may change both text and caret.
void TOptionenDialog::ClampNumberEdit(QLineEdit* edit, int min, int max)
{
    std::string text = edit->text().toStdString();
    int caret = edit->cursorPosition();
    ::ClampNumberEdit(text, caret, min, max);
    edit->setText(QString::fromStdString(text));
    // Has to follow setText, which moves the cursor to the end of the line.
    edit->setCursorPosition(caret);
}

// Acts only while the hot-key page is visible and waiting; at other times the key passes through
// unchanged. CaptureKey gets the key as a virtual key code and may change it through the
// reference, and a changed code means the key was taken. The space bar, code 32, counts as taken
// even when unchanged, because it would press the focused button.
void TOptionenDialog::FormKeyDown(int& key, Qt::KeyboardModifiers mods)
{
    if (!Option_KeySettings_Frame->isVisibleTo(MainPanel) || !Option_KeySettings_Frame->WaitingForKey)
        return;
    std::uint16_t code = plat::VirtualKeyOfQtKey(key, (mods & Qt::KeypadModifier) != 0);
    const std::uint16_t before = code;
    Option_KeySettings_Frame->CaptureKey(code);
    // A captured key is used up: it neither closes the dialog nor presses
    // a button.
    if (code != before || before == 32)
        key = 0;
}

void TOptionenDialog::FormKeyPress(char32_t& ch)
{
    // Enter does the same as the OK button: the edits are taken over first, then the result is
    // set.
    if (ch == 13) {
        ch = 0;
        OkBtnChange();
        SetModalResult(plat::mrOk);
    } else if (ch == 27) {
        ch = 0;
        // Escape ends with mrAbort and skips OkBtnChange, so the working copies are not exchanged
        // with the program's objects.
        SetModalResult(plat::mrAbort);
    }
}

bool TOptionenDialog::FormCloseQuery() { return true; }

void TOptionenDialog::SaveLoadMenuPopup(TQx_BitBttn* button, bool exportMenu)
{
    // The named option sets have no entries yet: the menus offer nothing
    // to run.
    std::vector<std::string> layouts;
    (void)ListScoreLayouts(layouts);
    QMenu menu(this);
    if (exportMenu) {
        menu.addSeparator();
        menu.addAction(QString::fromStdString(GetLangTextE(1462) + "..."))->setEnabled(false);
    }
    // The button's position is relative to Panel1, so the panel's top is added; its left is 0 and
    // needs no term. For the load button this gives x 8 + 20 = 28 and y 460 + 6 + 20 = 486, a
    // point over the button itself.
    const QPoint at(button->x() + 20, Panel1->y() + button->y() + 20);
    menu.exec(mapToGlobal(at));
}
