/*
 * Lets the user edit a list of styles or favourites, shown as a tree of folders, their entries and
 * single entries at top level. Mode 0 edits styles, mode 1 favourites, and mode 2 adds one given
 * favourite. The dialog works on its own list: SetStyleList copies one in and GetStyleList copies
 * the result out. Commands and drops change that list first and then rebuild the tree from it,
 * naming the node to select. Tree items carry list indexes, so these hold only until the list next
 * changes.
 */
#include "accompaniment/D_StyleVerwaltung.h"

#include <cstdlib>

#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidget>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accompaniment/D_StVerwChngName.h"

namespace {

constexpr const char* StyleVerwaltungHelpTopic = "?1.7.9_0,a1,a1.7";
constexpr const char* StyleVerwaltungAddHelpTopic = "?1.7.2,a1,a1.7";
constexpr int StyleVerwaltungTreeTop = 20, StyleVerwaltungFavouriteTreeTop = 50;
constexpr int StyleVerwaltungTreeWidth = 300, StyleVerwaltungHeight = 400;
// Rows of the tree items holding the node's list indexes.
constexpr int StyleVerwaltungDirRole = Qt::UserRole, StyleVerwaltungFileRole = Qt::UserRole + 1;
// Pixels from the tree's bottom edge in which a drag scrolls down.
constexpr int StyleVerwaltungScrollEdge = 5;

} // namespace

// A mode outside 0 to 2 falls back to 0, the styles. The list starts empty, so the tree can be
// built before SetStyleList is called.
TStyleVerwaltungDlg::TStyleVerwaltungDlg(QWidget* owner, int mode)
    : plat::Form(owner), m_mode(mode >= 0 && mode <= 2 ? mode : 0), m_list(std::make_unique<TStyleList>())
{
    setObjectName(QStringLiteral("StyleVerwaltungDlg"));
    setFixedSize(StyleVerwaltungTreeWidth + 135, StyleVerwaltungHeight);
    Position = plat::FormPosition::MainFormCenter;
    StyleTreeView = new QTreeWidget(this);
    StyleTreeView->setObjectName(QStringLiteral("StyleTreeView"));
    StyleTreeView->setHeaderHidden(true);
    StyleTreeView->setColumnCount(1);
    StyleTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    StyleTreeView->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    StyleTreeView->setGeometry(10, StyleVerwaltungTreeTop, StyleVerwaltungTreeWidth,
                               StyleVerwaltungHeight - StyleVerwaltungTreeTop - 10);
    // Qt delivers an item view's mouse events to its viewport, so the filter that does the
    // dragging has to sit there and not on the tree itself.
    StyleTreeView->viewport()->installEventFilter(this);
    Favorit_Text = new QLineEdit(this);
    Favorit_Text->setObjectName(QStringLiteral("Favorit_Text"));
    Favorit_Text->setGeometry(10, 20, StyleVerwaltungTreeWidth, 22);
    Favorit_Text->hide();
    const int x = StyleVerwaltungTreeWidth + 25;
    auto button = [this, x](const char* name, int top, int result) {
        auto* b = CreateDialogButton(this, x, top, result, txt::Ok); // captions: formShow
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    MakeOrdner = button("MakeOrdner", StyleVerwaltungTreeTop, plat::mrNone);
    InsertStyle = button("InsertStyle", StyleVerwaltungTreeTop + 35, plat::mrNone);
    DelSelected = button("DelSelected", StyleVerwaltungTreeTop + 70, plat::mrNone);
    ChangeSel = button("ChangeSel", StyleVerwaltungTreeTop + 105, plat::mrNone);
    OkBtn = button("OkBtn", StyleVerwaltungHeight - 107, plat::mrOk);
    OkBtn->SetDefault(true);
    CancelBtn = button("CancelBtn", StyleVerwaltungHeight - 72, plat::mrCancel);
    CancelBtn->Cancel = true;
    HelpBtn = button("HelpBtn", StyleVerwaltungHeight - 37, plat::mrNone);
    MakeOrdner->OnClick = [this](QObject*) { MakeOrdnerClick(); };
    InsertStyle->OnClick = [this](QObject*) { InsertStyleClick(); };
    DelSelected->OnClick = [this](QObject*) { DelSelectedClick(); };
    ChangeSel->OnClick = [this](QObject*) { ChangeSelClick(); };
    // The button closes with mrOk in all modes, but the handler adds something only in mode 2.
    OkBtn->OnClick = [this](QObject*) { OkBtnClick(); };
    HelpBtn->OnClick = [this](QObject*) {
        (void)ShowHelpTopic(m_mode == 2 ? StyleVerwaltungAddHelpTopic : StyleVerwaltungHelpTopic);
    };
    connect(StyleTreeView, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    // The refusal message is a replaceable callback; by default it shows a message box.
    Refuse = [this](int caption, int text) { (void)ShowMessageDlgById(this, caption, text, 0); };
    // Called last because it sets captions on the widgets created above and, in mode 2, moves and
    // hides some of them.
    formShow();
}

TStyleVerwaltungDlg::~TStyleVerwaltungDlg() = default;

// ---------------------------------------------------------------- list in and out

void TStyleVerwaltungDlg::SetStyleList(const TStyleList& list)
{
    // The dialog edits its own copy, so the caller's list stays unchanged if the result is never
    // fetched.
    m_list = std::make_unique<TStyleListCopy>(list);
    buildTree({});
}

void TStyleVerwaltungDlg::GetStyleList(std::unique_ptr<TStyleList>& list) const
{
    list = std::make_unique<TStyleListCopy>(*m_list);
}

void TStyleVerwaltungDlg::SetFavouritePath(const std::string& path)
{
    // The field shows only a display name; the full path is kept here, and OkBtnClick joins it
    // with whatever name the user leaves in the field.
    m_favouritePath = path;
    Favorit_Text->setText(QString::fromStdString(FavouriteDisplayName(path)));
}

// ---------------------------------------------------------------- showing

void TStyleVerwaltungDlg::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    // Only the first show rebuilds the tree, so hiding and showing the dialog again keeps the
    // selection.
    if (!m_shown) {
        m_shown = true;
        buildTree({});
    }
}

void TStyleVerwaltungDlg::formShow()
{
    // Row 0 is for styles and row 1 for both favourite modes. The first column is the window
    // caption, which mode 2 replaces with its own; the others follow the order of the four command
    // buttons.
    static constexpr int captions[2][5] = {
        {TextStylesCaption, TextStyleFolder, TextInsertStyle, TextStyleDelete, TextStyleChange},
        {TextFavouritesCaption, TextFavouriteFolder, TextInsertFavourite, TextFavouriteDelete, TextFavouriteChange}};
    const int* c = captions[m_mode == 0 ? 0 : 1];
    SetCaption(GetLangTextE(m_mode == 2 ? TextAddFavouriteCaption : c[0]));
    MakeOrdner->SetCaption(GetLangTextE(c[1]));
    InsertStyle->SetCaption(GetLangTextE(c[2]));
    DelSelected->SetCaption(GetLangTextE(c[3]));
    ChangeSel->SetCaption(GetLangTextE(c[4]));
    OkBtn->SetCaption(GetLangTextE(txt::Ok));
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
    HelpBtn->SetCaption(GetLangTextE(txt::Help));
    // The entry commands wait for a selection.
    for (QWidget* b : {static_cast<QWidget*>(InsertStyle), static_cast<QWidget*>(DelSelected),
                       static_cast<QWidget*>(ChangeSel)})
        b->setEnabled(false);
    // Adding a favourite needs only the tree, the name field and the folder command. The tree
    // starts at 50 instead of 20 to leave room for the field, so its height drops from 370 to 340.
    if (m_mode == 2) {
        for (QWidget* b : {static_cast<QWidget*>(InsertStyle), static_cast<QWidget*>(DelSelected),
                           static_cast<QWidget*>(ChangeSel)})
            b->hide();
        StyleTreeView->setGeometry(10, StyleVerwaltungFavouriteTreeTop, StyleVerwaltungTreeWidth,
                                   StyleVerwaltungHeight - StyleVerwaltungFavouriteTreeTop - 10);
        Favorit_Text->setGeometry(10, 20, StyleVerwaltungTreeWidth, 22);
        Favorit_Text->show();
    }
}

// ---------------------------------------------------------------- the tree

std::string TStyleVerwaltungDlg::NodeText(TNode node) const
{
    // An invalid node or one past the end of the list gives an empty text. An entry reads "Name
    // ->Path", whether it is single or in a folder; a folder shows its name alone.
    if (!node.Valid() || node.Dir >= m_list->Count())
        return {};
    const TStyleDir& d = *(*m_list)[node.Dir];
    if (node.File >= 0) {
        const TStyleFile& f = *(*d.Files)[node.File];
        return f.Name + " ->" + f.Path;
    }
    return d.NoFileList ? d.Name + " ->" + d.Path : d.Name;
}

// Rebuilds the whole tree from the list and selects the given node. An invalid node, or one that
// is not found, leaves nothing selected.
void TStyleVerwaltungDlg::buildTree(TNode select)
{
    // Clearing and refilling would raise selection signals while the items are half built. They
    // are blocked here, and selectionChanged is called once at the end instead.
    const QSignalBlocker block(StyleTreeView);
    StyleTreeView->clear();
    const int n = m_list->Count();
    for (int k = 0; k < n; ++k) {
        // The favourites show the last entry on top.
        const int i = m_mode == 0 ? k : n - 1 - k;
        const TStyleDir& d = *(*m_list)[i];
        auto* top = new QTreeWidgetItem(StyleTreeView, {QString::fromStdString(NodeText({i, -1}))});
        // The item stores its list index and not its row. With three favourites the rows from the
        // top hold indexes 2, 1 and 0, so code that reads an item needs no conversion.
        top->setData(0, StyleVerwaltungDirRole, i);
        top->setData(0, StyleVerwaltungFileRole, -1);
        // A single entry has no children, and its Files may be missing.
        if (d.NoFileList || !d.Files)
            continue;
        for (int j = 0; j < d.Files->Count(); ++j) {
            auto* item = new QTreeWidgetItem(top, {QString::fromStdString(NodeText({i, j}))});
            item->setData(0, StyleVerwaltungDirRole, i);
            item->setData(0, StyleVerwaltungFileRole, j);
        }
    }
    StyleTreeView->expandAll();
    if (QTreeWidgetItem* item = ItemOf(select)) {
        StyleTreeView->setCurrentItem(item);
        item->setSelected(true);
        StyleTreeView->scrollToItem(item);
    }
    selectionChanged();
}

TStyleVerwaltungDlg::TNode TStyleVerwaltungDlg::nodeOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return {};
    return {item->data(0, StyleVerwaltungDirRole).toInt(), item->data(0, StyleVerwaltungFileRole).toInt()};
}

// Top-level items are searched by their stored index, because favourites are shown in reverse.
// Entries within a folder keep the list order, so File is directly the child's row.
QTreeWidgetItem* TStyleVerwaltungDlg::ItemOf(TNode node) const
{
    if (!node.Valid())
        return nullptr;
    for (int i = 0; i < StyleTreeView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = StyleTreeView->topLevelItem(i);
        if (nodeOf(top).Dir != node.Dir)
            continue;
        return node.File < 0 ? top : top->child(node.File);
    }
    return nullptr;
}

TStyleVerwaltungDlg::TNode TStyleVerwaltungDlg::Selected() const
{
    const QList<QTreeWidgetItem*> items = StyleTreeView->selectedItems();
    return items.isEmpty() ? TNode{} : nodeOf(items.first());
}

void TStyleVerwaltungDlg::Select(TNode node)
{
    if (QTreeWidgetItem* item = ItemOf(node)) {
        StyleTreeView->setCurrentItem(item);
        item->setSelected(true);
    }
}

// This only enables the buttons and does not disable them again when the selection goes, so the
// command handlers check the selection themselves.
void TStyleVerwaltungDlg::selectionChanged()
{
    if (m_mode != 2 && Selected().Valid())
        for (QWidget* b : {static_cast<QWidget*>(InsertStyle), static_cast<QWidget*>(DelSelected),
                           static_cast<QWidget*>(ChangeSel)})
            b->setEnabled(true);
}

// The node must come from the current list, since its index is used without a range check.
bool TStyleVerwaltungDlg::isFolder(TNode node) const
{
    return node.Valid() && node.File < 0 && !(*m_list)[node.Dir]->NoFileList;
}

// Gives MakeOrdnerClick the place for a new favourite folder, which lies just after the single
// entries.
int TStyleVerwaltungDlg::singleCount() const
{
    int n = 0;
    for (const auto& d : *m_list)
        n += d->NoFileList ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- the commands

bool TStyleVerwaltungDlg::askName(const std::string& caption, int nameLabel, const std::string& name, bool showPath,
                                  const std::string& path, bool okEnabled, std::string& newName,
                                  std::string& newPath)
{
    TStVerwChngNameDlg dlg(this);
    dlg.FileKind = m_mode == 0 ? 0 : 1;
    dlg.Prepare(caption, GetLangTextE(nameLabel), name, showPath, GetLangTextE(TextPathLabel), path);
    // OK is enabled from the start where the given name may be accepted unchanged; for a new entry
    // InsertStyleClick passes false and leaves it to the name dialog.
    if (okEnabled)
        dlg.EnableOk();
    if (OnNameDialog)
        OnNameDialog(dlg);
    if (dlg.ShowModal() != plat::mrOk)
        return false;
    // The results are written only after OK, so a cancelled dialog leaves the caller's strings
    // untouched.
    newName = dlg.EnteredName();
    newPath = dlg.EnteredPath();
    return true;
}

void TStyleVerwaltungDlg::MakeOrdnerClick()
{
    std::string name, path;
    if (!askName(MakeOrdner->Caption(), TextFolderLabel, GetLangTextE(TextFolderDefaultName), false, {}, true, name,
                 path))
        return;
    auto folder = std::make_unique<TStyleDir>(name, false, name);
    if (m_mode == 0) {
        // A new style folder goes to the end of the list, which is also the bottom of the tree.
        m_list->Add(std::move(folder));
        buildTree({m_list->Count() - 1, -1});
        return;
    }
    // The favourites keep their single entries below the folders.
    const int at = singleCount();
    // Single favourites hold the lowest indexes. With two of them the folder goes to index 2 and,
    // the list being shown in reverse, appears directly above both.
    m_list->Insert(at, std::move(folder));
    buildTree({at, -1});
}

// Puts a new entry where the selected node suggests: before a selected file, at the end of a
// selected folder, or as a new single entry at index 0 when a single one is selected. Shared by
// the insert command and the OK button of mode 2.
void TStyleVerwaltungDlg::insertEntryAt(TNode at, const std::string& name, const std::string& path)
{
    if (!at.Valid())
        return;
    TStyleDir& d = *(*m_list)[at.Dir];
    if (at.File >= 0) {
        d.Files->Insert(at.File, std::make_unique<TStyleFile>(name, path));
        // The new entry has taken the index of the old one, so the same node now selects it.
        buildTree(at);
    } else if (d.NoFileList) {
        m_list->Insert(0, std::make_unique<TStyleDir>(name, true, path));
        buildTree({0, -1});
    } else {
        d.Files->Add(std::make_unique<TStyleFile>(name, path));
        buildTree({at.Dir, d.Files->Count() - 1});
    }
}

void TStyleVerwaltungDlg::InsertStyleClick()
{
    const TNode at = Selected();
    if (m_mode == 2 || !at.Valid())
        return;
    const bool styles = m_mode == 0;
    std::string name, path;
    if (!askName(InsertStyle->Caption(), styles ? TextStyleNameLabel : TextFavouriteNameLabel,
                 GetLangTextE(styles ? TextStyleDefaultName : TextFavouriteDefaultName), true, {}, false, name, path))
        return;
    insertEntryAt(at, name, path);
}

void TStyleVerwaltungDlg::ChangeSelClick()
{
    const TNode at = Selected();
    if (m_mode == 2 || !at.Valid())
        return;
    TStyleDir& d = *(*m_list)[at.Dir];
    std::string name, path;
    if (isFolder(at)) {
        if (!askName(ChangeSel->Caption(), TextFolderLabel, d.Name, false, {}, true, name, path))
            return;
        // A folder's path is its name.
        d.Name = name;
        d.Path = name;
    } else {
        const bool styles = m_mode == 0;
        // References to the strings of either the file or the single entry let one piece of code
        // edit both kinds.
        std::string& oldName = at.File >= 0 ? (*d.Files)[at.File]->Name : d.Name;
        std::string& oldPath = at.File >= 0 ? (*d.Files)[at.File]->Path : d.Path;
        if (!askName(ChangeSel->Caption(), styles ? TextStyleNameLabel : TextFavouriteNameLabel, oldName, true,
                     oldPath, true, name, path))
            return;
        oldName = name;
        oldPath = path;
    }
    // A change of name or path moves nothing, so the old node is still right.
    buildTree(at);
}

void TStyleVerwaltungDlg::DelSelectedClick()
{
    const TNode at = Selected();
    if (m_mode == 2 || !at.Valid())
        return;
    // The first style folder is fixed, and this covers the entries inside it as well as the folder
    // itself.
    if (m_mode == 0 && at.Dir == 0) {
        if (Refuse)
            Refuse(txt::Info, TextFirstFolderFixed);
        return;
    }
    // The node shown next takes the selection: the one below (past a
    // folder's entries), else the one above.
    QTreeWidgetItem* item = ItemOf(at);
    QTreeWidgetItem* next = nullptr;
    // A folder's own entries vanish with it, so rows whose parent is the deleted item are skipped.
    // For an entry the very next row already qualifies.
    for (QTreeWidgetItem* below = StyleTreeView->itemBelow(item); below && !next;
         below = StyleTreeView->itemBelow(below))
        if (below->parent() != item)
            next = below;
    if (!next)
        next = StyleTreeView->itemAbove(item);
    // The next node is kept as object pointers because deleting shifts the indexes: with folder 1
    // deleted, the former folder 2 is found again at 1. The pointers stay valid, since the chosen
    // node is neither the deleted one nor inside it.
    const TNode n = nodeOf(next);
    const TStyleDir* nextDir = n.Valid() ? (*m_list)[n.Dir] : nullptr;
    const TStyleFile* nextFile = n.Valid() && n.File >= 0 ? (*nextDir->Files)[n.File] : nullptr;
    if (at.File >= 0)
        (*m_list)[at.Dir]->Files->DeleteAndFree(at.File);
    else
        m_list->DeleteAndFree(at.Dir);
    // If no other node was found, this stays invalid and nothing is selected.
    TNode select;
    if (nextDir) {
        select.Dir = m_list->IndexOf(nextDir);
        select.File = nextFile ? nextDir->Files->IndexOf(nextFile) : -1;
    }
    buildTree(select);
}

// In modes 0 and 1 the edits are already in the list. In mode 2 the favourite is added only now,
// at the selected node or, without one, at the bottom of the tree.
void TStyleVerwaltungDlg::OkBtnClick()
{
    if (m_mode != 2)
        return;
    const std::string name = Favorit_Text->text().toStdString();
    const TNode at = Selected();
    if (at.Valid()) {
        insertEntryAt(at, name, m_favouritePath);
        return;
    }
    // Without a selection the favourite is the bottom node.
    m_list->Insert(0, std::make_unique<TStyleDir>(name, true, m_favouritePath));
    buildTree({0, -1});
}

// ---------------------------------------------------------------- dragging

bool TStyleVerwaltungDlg::CanDrag(TNode node) const
{
    if (!node.Valid() || m_mode == 2)
        return false;
    // The program's own folder and its styles stay where they are.
    return m_mode != 0 || node.Dir != 0;
}

// The rules for a drop, used both for the cursor during a drag and before the list is changed. A
// node cannot be dropped on itself.
bool TStyleVerwaltungDlg::CanDrop(TNode source, TNode target) const
{
    if (!CanDrag(source) || source == target)
        return false;
    const bool folder = isFolder(source);
    if (!target.Valid())
        // Only an entry of a favourite folder goes onto empty space.
        return m_mode == 1 && source.File >= 0;
    if (m_mode == 0) {
        // A folder dropped on another is put before it, so refusing the first folder as a target
        // keeps that folder at index 0.
        if (target.Dir == 0 && target.File < 0)
            return false;
        return !folder || target.File < 0;
    }
    // Favourite folders go only onto folders, which keeps them from getting in among the single
    // entries at the low indexes.
    return !folder || isFolder(target);
}

// Removes an entry from the list and hands it over as a file. A single entry is a top-level
// TStyleDir, so its name and path are moved into a new TStyleFile. The node must not be a folder,
// whose entries would be lost, and indexes after it shift down.
std::unique_ptr<TStyleFile> TStyleVerwaltungDlg::takeEntry(TNode node)
{
    TStyleDir& d = *(*m_list)[node.Dir];
    if (node.File >= 0)
        return d.Files->Extract(node.File);
    std::unique_ptr<TStyleDir> single = m_list->Extract(node.Dir);
    return std::make_unique<TStyleFile>(single->Name, single->Path);
}

void TStyleVerwaltungDlg::Drop(TNode source, TNode target)
{
    if (!CanDrop(source, target))
        return;
    // The target is found again by its objects once the source left.
    TStyleDir* targetDir = target.Valid() ? (*m_list)[target.Dir] : nullptr;
    const TStyleFile* targetFile = targetDir && target.File >= 0 ? (*targetDir->Files)[target.File] : nullptr;
    TNode moved;
    if (isFolder(source)) {
        std::unique_ptr<TStyleDir> folder = m_list->Extract(source.Dir);
        // Styles: before the target folder. Favourites (shown in reverse):
        // above the target in the tree, after it in the list.
        const int at = m_list->IndexOf(targetDir) + (m_mode == 0 ? 0 : 1);
        m_list->Insert(at, std::move(folder));
        moved = {at, -1};
    } else if (!targetDir) {
        std::unique_ptr<TStyleFile> entry = takeEntry(source);
        // An entry dropped on empty space leaves its folder and becomes a single favourite at
        // index 0, the bottom row.
        m_list->Insert(0, std::make_unique<TStyleDir>(entry->Name, true, entry->Path));
        moved = {0, -1};
    } else {
        std::unique_ptr<TStyleFile> entry = takeEntry(source);
        // The index is looked up only after the entry was taken, because removing a single entry
        // with a lower index moves the target down by one.
        const int dir = m_list->IndexOf(targetDir);
        if (targetFile) {
            // The entry lands before the target, also within one folder: in a, b, c, dropping a on
            // c leaves b, c, finds c at 1 and gives b, a, c.
            const int at = targetDir->Files->IndexOf(targetFile);
            targetDir->Files->Insert(at, std::move(entry));
            moved = {dir, at};
        } else if (targetDir->NoFileList) {
            // Above the single entry in the tree: after it in the list.
            m_list->Insert(dir + 1, std::make_unique<TStyleDir>(entry->Name, true, entry->Path));
            moved = {dir + 1, -1};
        } else {
            // Dropped on a folder, the entry goes to its end; on its own folder this moves it to
            // the last place.
            targetDir->Files->Add(std::move(entry));
            moved = {dir, targetDir->Files->Count() - 1};
        }
    }
    buildTree(moved);
}

TStyleVerwaltungDlg::TNode TStyleVerwaltungDlg::nodeAtTreePoint(const QPoint& p) const
{
    return nodeOf(StyleTreeView->itemAt(p));
}

void TStyleVerwaltungDlg::dragMove(const QPoint& p)
{
    // Near the bottom edge or above the top the tree scrolls by one node.
    QScrollBar* bar = StyleTreeView->verticalScrollBar();
    // In a viewport 300 pixels high, a position from y = 295 on scrolls down. The bar counts items
    // and not pixels, since the tree scrolls per item.
    if (p.y() >= StyleTreeView->viewport()->height() - StyleVerwaltungScrollEdge)
        bar->setValue(bar->value() + 1);
    else if (p.y() < 0)
        bar->setValue(bar->value() - 1);
    const TNode over = nodeAtTreePoint(p);
    // The last node under the mouse is remembered while the mouse is over empty space, as endDrag
    // may fall back on it.
    if (over.Valid())
        m_hovered = over;
    // Empty space shows the accepting cursor without a test; whether the drop is possible is
    // decided in endDrag.
    const bool accepted = over.Valid() ? CanDrop(m_dragged, over) : true;
    StyleTreeView->viewport()->setCursor(accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void TStyleVerwaltungDlg::endDrag(const QPoint& p)
{
    StyleTreeView->viewport()->unsetCursor();
    TNode target = nodeAtTreePoint(p);
    // Over empty space the drop acts on the node hovered last, except that
    // a favourite folder's entry becomes a single favourite.
    if (!target.Valid() && !(m_mode == 1 && m_dragged.File >= 0))
        target = m_hovered;
    // If no node was hovered during the drag, the target may still be invalid, and CanDrop then
    // decides whether empty space is allowed.
    if (CanDrop(m_dragged, target))
        Drop(m_dragged, target);
}

// Runs the drag in three steps: a press arms it by storing its point, a move beyond the start
// distance begins it, and the release drops. A negative x in m_downPoint means that no press is
// armed. Events of a running drag are consumed; the others go on to the tree.
bool TStyleVerwaltungDlg::eventFilter(QObject* watched, QEvent* e)
{
    if (StyleTreeView && watched == StyleTreeView->viewport()) {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            const QPoint p = m->position().toPoint();
            // The press is stored but not consumed, so the tree can still select the item under
            // the mouse.
            if (m->button() == Qt::LeftButton && m_mode != 2 && p.x() > DragLeftEdge)
                m_downPoint = p;
            break;
        }
        case QEvent::MouseMove: {
            const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
            if (m_downPoint.x() < 0)
                break;
            if (!m_dragging && (std::abs(p.x() - m_downPoint.x()) > DragStartDistance ||
                                std::abs(p.y() - m_downPoint.y()) > DragStartDistance)) {
                // The dragged node is the one selected when the distance is exceeded, which relies
                // on the press having reached the tree.
                m_dragged = Selected();
                if (!CanDrag(m_dragged)) {
                    // A node that may not be dragged disarms the press, so the test is not
                    // repeated with each further move.
                    m_downPoint = {-1, -1};
                    return true;
                }
                m_dragging = true;
                // Forgets the node hovered in an earlier drag, whose indexes may no longer fit the
                // list.
                m_hovered = {};
            }
            if (m_dragging) {
                dragMove(p);
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            // The state is saved and then reset before endDrag runs, so the rebuild of the tree
            // there happens with no drag pending.
            const bool dragging = m_dragging;
            m_downPoint = {-1, -1};
            m_dragging = false;
            if (dragging) {
                endDrag(static_cast<QMouseEvent*>(e)->position().toPoint());
                return true;
            }
            break;
        }
        default: break;
        }
    }
    return plat::Form::eventFilter(watched, e);
}
