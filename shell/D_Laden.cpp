/*
 * Builds and drives the file-open dialog. Small widget subclasses turn keys, clicks, drags and the
 * wheel into calls on TLoadDlg. A folder chosen in the tree, by a favourite or by a double click
 * ends up in m_listed, and refreshRows then reads, sorts and shows its entries. The list widget
 * holds one item per entry of m_rows in the same order, so a row number serves both and the two
 * must be refilled together. Layout, columns, sorting and favourites live in MainSettings, which
 * may be null. SetStartFolder has to come before showing, and Folder plus FileName form a full
 * path once OkBtnClick has accepted a file.
 */
#include "shell/D_Laden.h"

#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/D_Rename.h"
#include "platform/plat_PainterCanvas.h"

namespace {

constexpr int SettingLastFavourite = 1101;
constexpr int SettingDescending = 1102;
// First of four consecutive settings, one per column width: the code adds 1 to 3 to it, so 1105 to
// 1107 are taken as well.
constexpr int SettingBorder1 = 1104;
constexpr int SettingSplitter = 1108;
constexpr int SettingOpenPlacement = 1109;
constexpr int SettingColumn = 1112;
constexpr int SettingLastFolder = 1057;

constexpr int TextOpenCaption = 9500;
constexpr int TextOpenInfo = 9506;
constexpr int TextPrefix = 9517;
constexpr int TextFavourites = 9518;
constexpr int TextNewFolder = 9519;
constexpr int TextFavourite = 9520;
constexpr int TextRename = 9521;
constexpr int TextDeleteSong = 9525;
constexpr int TextDeleteQuestion = 9526;
constexpr int TextColumnName = 9501;
constexpr int TextErrorCaption = 12169;
constexpr int TextBadName = 12233;
constexpr int TextNotFound = 12252;
constexpr int TextDeleted = 12156;
constexpr int TextNotDeleted = 12157;

// ZorFileListDrawItem places its mark and its baseline with fixed offsets that suit this height,
// so the two have to change together.
constexpr int RowHeight = 16;

// The favourite's folder when it was never set.
std::string defaultFavouriteFolder(int n)
{
    // The name is appended without a separator, so UserDataFolder has to end in a slash for this
    // to be a folder inside it. Favourites 1 and 4 to 6 share "Songs".
    return UserDataFolder + (n == 2 ? "Songs_Midi" : n == 3 ? "Songs_Band" : "Songs");
}

std::string withoutTrailingSlash(std::string path)
{
    // The size test keeps the root: "/music//" becomes "/music", but "/" stays "/" instead of
    // turning into an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// One line down for a wheel turned towards the user (or not at all), one
// up otherwise; the bar keeps it within its range.
void scrollOneLine(QScrollBar* bar, int delta)
{
    bar->setValue(bar->value() + (delta <= 0 ? 1 : -1));
}

// Draws the rows through the dialog.
class RowDelegate : public QStyledItemDelegate {
public:
    // The cast is needed because a QObject parent is not const; the parent owns the delegate and
    // deletes it. Drawing itself goes through the const pointer and so cannot change the dialog.
    explicit RowDelegate(const TLoadDlg* dlg) : QStyledItemDelegate(const_cast<TLoadDlg*>(dlg)), m_dlg(dlg) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        m_dlg->ZorFileListDrawItem(*p, i.row(), o.rect, (o.state & QStyle::State_Selected) != 0);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {100, RowHeight}; }

private:
    const TLoadDlg* m_dlg;
};

// The list: key releases and double clicks go to the dialog. Only a release
// whose key went down in the list counts: the Enter that confirms the name
// dialog goes down there and comes up here once that dialog has closed.
class FileList : public QListWidget {
public:
    FileList(QWidget* parent, TLoadDlg* dlg) : QListWidget(parent), m_dlg(dlg) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Repeats are left out, so an Enter still held down from a dialog that has just closed is
        // not taken for a new press in the list.
        if (!e->isAutoRepeat())
            m_pressed = e->key();
        QListWidget::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        if (!e->isAutoRepeat()) {
            const bool ours = m_pressed == e->key();
            // Cleared before the handler runs, because that may open a message box or end the
            // dialog and no old key must be left behind.
            m_pressed = 0;
            if (ours)
                m_dlg->ZorFileListKeyUp(e->key());
        }
        QListWidget::keyReleaseEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        // A key pressed here but released in another widget sends no release to the list; without
        // this it would still count as pressed later.
        m_pressed = 0;
        QListWidget::focusOutEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // The base class finishes with its item first, since the dialog's handler may open a
        // folder and so clear all items.
        QListWidget::mouseDoubleClickEvent(e);
        if (e->button() == Qt::LeftButton)
            m_dlg->ZorFileListDblClick();
    }
    // The wheel moves the top line by one.
    void wheelEvent(QWheelEvent* e) override
    {
        scrollOneLine(verticalScrollBar(), e->angleDelta().y());
        // The base class is not called, so its own scrolling is not added to the one line;
        // accepting the event keeps it from going on to the parent.
        e->accept();
    }

private:
    TLoadDlg* m_dlg;
    int m_pressed = 0; // the key that went down in the list and is not up yet
};

// The folder tree: the list follows the folder the user picks with the
// mouse (clicked) or the keys. A current row the model moves by itself
// while it reads folders is no choice of the user's and lists nothing.
class FolderTree : public QTreeView {
public:
    FolderTree(QWidget* parent, std::function<void()> picked) : QTreeView(parent), m_picked(std::move(picked)) {}

protected:
    void keyReleaseEvent(QKeyEvent* e) override
    {
        QTreeView::keyReleaseEvent(e);
        // The current row moves on the press and its repeats, but listing waits for the real
        // release: holding Down across many folders reads just the last one. Keys that move
        // nothing are harmless, as FileTreeViewChange ignores an unchanged folder.
        if (!e->isAutoRepeat())
            m_picked();
    }
    // The wheel scrolls by one line.
    void wheelEvent(QWheelEvent* e) override
    {
        scrollOneLine(verticalScrollBar(), e->angleDelta().y());
        e->accept();
    }

private:
    std::function<void()> m_picked;
};

// The bar between tree and list: dragging moves it within 100 ... 300.
class SplitterBar : public QWidget {
public:
    SplitterBar(QWidget* parent, std::function<void(int)> moved, std::function<void()> released)
        : QWidget(parent), m_moved(std::move(moved)), m_released(std::move(released))
    {
        setCursor(Qt::SizeHorCursor);
    }

protected:
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // The pointer position is relative to the bar, so x() turns it into dialog coordinates.
        // With the bar at 244 and the pointer at 30 the result is 274; a pointer at 90 would give
        // 334 and is held at 300.
        if (e->buttons() == Qt::LeftButton)
            m_moved(std::clamp(x() + static_cast<int>(e->position().x()), 100, 300));
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_released(); }

private:
    std::function<void(int)> m_moved;
    std::function<void()> m_released;
};

} // namespace

TLoadDlg::TLoadDlg(QWidget* Owner) : plat::Form(Owner)
{
    KeyPreview = true;
    SetCaption("Laden");
    setMinimumSize(400, 350);

    FileTreeModel = new QFileSystemModel(this);
    // Folders only; hidden (dot) folders stay out.
    FileTreeModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    FileTreeModel->setRootPath(QStringLiteral("/"));
    FileTreeView = new FolderTree(this, [this] { FileTreeViewChange(); });
    FileTreeView->setModel(FileTreeModel);
    // Column 0 is the name; the model's other columns are hidden.
    for (int c = 1; c < FileTreeModel->columnCount(); ++c)
        FileTreeView->hideColumn(c);
    FileTreeView->setHeaderHidden(true);
    FileTreeView->setRootIsDecorated(true);
    connect(FileTreeView, &QTreeView::clicked, this, [this](const QModelIndex&) { FileTreeViewChange(); });

    SplitterPanel = new SplitterBar(
        this,
        [this](int x) {
            // While dragging only the bar moves. The tree and the list take their new widths on
            // release, which spares a full layout for every mouse step.
            m_splitter = x;
            SplitterPanel->move(x - SplitterPanel->width(), SplitterPanel->y());
        },
        [this] {
            // Has to be stored before the layout, because ArrangeControls reads the position back
            // from the setting and overwrites m_splitter with it.
            if (MainSettings)
                MainSettings->SetInteger(SettingSplitter, m_splitter);
            ArrangeControls();
        });

    ListBoxHeader = new TQx_ListBoxHeader(this);
    ListBoxHeader->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        ListBoxHeaderMouseUp();
    };
    ZorFileList = new FileList(this, this);
    ZorFileList->setItemDelegate(new RowDelegate(this));
    ZorFileList->setUniformItemSizes(true);
    ZorFileList->setContextMenuPolicy(Qt::CustomContextMenu);
    // Fires for the mouse, the keys and setCurrentRow alike, so selectRowNamed also brings up the
    // preview. fillList blocks it while it rebuilds the items.
    connect(ZorFileList, &QListWidget::currentRowChanged, this, [this](int) { ZorFileListClick(); });
    // PopupMenu is created further down; that is fine because the lambda reads the member only
    // when the menu is asked for.
    connect(ZorFileList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu->popup(ZorFileList->mapToGlobal(at)); });

    FavoritenGroup = new TQx_ZorGroupBox(this);
    for (int i = 0; i < 6; ++i) {
        auto* b = new TQx_SpeedBttn(FavoritenGroup);
        b->SetGroupIndex(1);
        b->SetAllowAllUp(true);
        // The arrays count from 0, while favourites are numbered 1 to 6 in the settings and in the
        // methods that take n.
        b->OnClick = [this, i](QObject*) { SelectFavourite(i + 1); };
        FavoritButtons[i] = b;
    }
    InfoGroup = new TQx_ZorGroupBox(this);
    FileLabel = new QLabel(InfoGroup);
    TypeLabel = new QLabel(InfoGroup);
    CommentLabel = new QLabel(InfoGroup);
    // File names and song comments are foreign text; left to itself QLabel would detect markup
    // such as "<b>" in them and format it instead of showing it.
    for (QLabel* l : {FileLabel, TypeLabel, CommentLabel})
        l->setTextFormat(Qt::PlainText);

    auto button = [this](const char* caption, int result) {
        auto* b = new TQx_BitBttn(this);
        b->resize(105, 27);
        b->SetCaption(caption);
        b->ModalResult = result;
        return b;
    };
    // OK carries no result of its own, because OkBtnClick sets one only after it has checked the
    // selected row.
    OkBtn = button("_OK", plat::mrNone);
    CancelBtn = button("_Abbrechen", plat::mrAbort);
    HelpBtn = button("_Hilfe", plat::mrNone);
    OkBtn->OnClick = [this](QObject*) { OkBtnClick(); };
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };

    PopupMenu = new QMenu(this);
    neuerOrdner = PopupMenu->addAction(QStringLiteral("_newDir"));
    zudenFavoritenMenu = PopupMenu->addMenu(QStringLiteral("_Favorit"));
    for (int i = 0; i < 6; ++i) {
        FavoritNr[i] = zudenFavoritenMenu->addAction(QString());
        connect(FavoritNr[i], &QAction::triggered, this, [this, i] { FavoritNrClick(i + 1); });
    }
    PopupMenu->addSeparator();
    umbenennenMenu = PopupMenu->addAction(QStringLiteral("_Rename"));
    DeleteMenu = PopupMenu->addAction(QStringLiteral("_Delete"));
    connect(neuerOrdner, &QAction::triggered, this, [this] { neuerOrdnerClick(); });
    connect(umbenennenMenu, &QAction::triggered, this, [this] { umbenennenMenuClick(); });
    connect(DeleteMenu, &QAction::triggered, this, [this] { DeleteMenuClick(); });

    Ask = [this](const std::string& caption, const std::string& text, int kind) {
        return ShowMessageDlg(this, caption, text, static_cast<std::uint8_t>(kind));
    };
    // Writes to name only on OK; after Cancel the caller's preset is unchanged and false is
    // returned.
    AskName = [this](int mode, const std::string& label, std::string& name) {
        TRenameDlg d(this);
        d.Setup(static_cast<std::uint8_t>(mode), label);
        d.SetName(name);
        d.move(QCursor::pos());
        if (d.ShowModal() != plat::mrOk)
            return false;
        name = d.Name();
        return true;
    };
    // Comes last because it fills in captions, colours and positions of the widgets and menu
    // entries made above.
    FormCreate();
}

// Nothing to release by hand: the widgets, the model, the delegate and the menu have the dialog or
// one of its children as parent, and Qt deletes them with it.
TLoadDlg::~TLoadDlg() = default;

void TLoadDlg::FormCreate()
{
    TConfigWindow placement(SettingOpenPlacement, 28, 54, 990, 565, false);
    if (MainSettings)
        placement = *MainSettings->GetWindow(SettingOpenPlacement, 28, 54, 990, 565, false);
    if (placement.Maximised) {
        SetBounds(0, 0, placement.Width, placement.Height);
        setWindowState(Qt::WindowMaximized);
    } else {
        // The minimum matches setMinimumSize in the constructor, so a smaller stored size cannot
        // get through.
        SetBounds(placement.Left, placement.Top, std::max(placement.Width, 400), std::max(placement.Height, 350));
    }
    FileLabel->clear();
    FileName.clear();
    // "..." stands for a favourite that was never set. Only the first three get a default folder
    // written to the settings; 4 to 6 stay "..." until the user assigns them.
    for (int n = 1; n <= 3; ++n)
        if (MainSettingString(FavouriteSetting(n), "...") == "..." && MainSettings)
            MainSettings->SetString(FavouriteSetting(n), defaultFavouriteFolder(n));
    for (int n = 1; n <= 6; ++n)
        setFavouriteButton(n);

    SetCaption(GetLangTextE(TextOpenCaption));
    InfoGroup->SetCaption(GetLangTextE(TextOpenInfo));
    FavoritenGroup->SetCaption(GetLangText(TextFavourites, "_Favoriten"));
    neuerOrdner->setText(QString::fromStdString(GetLangText(TextNewFolder, "_newDir") + "..."));
    zudenFavoritenMenu->setTitle(QString::fromStdString(GetLangText(TextFavourite, "_Favorit") + "..."));
    umbenennenMenu->setText(QString::fromStdString(GetLangText(TextRename, "_Rename") + "..."));
    DeleteMenu->setText(QString::fromStdString(GetLangText(TextDeleteSong, "_Delete") + "..."));
    OkBtn->SetCaption(GetLangTextE(7100));
    CancelBtn->SetCaption(GetLangTextE(7101));
    HelpBtn->SetCaption(GetLangTextE(7106));
    ListBoxHeader->ColumnCaption1 = GetLangTextE(9501);
    // The text numbers do not follow the column order: column 2, the size, takes 9503, and column
    // 3, the file type, takes 9502.
    ListBoxHeader->ColumnCaption2 = GetLangTextE(9503);
    ListBoxHeader->ColumnCaption3 = GetLangTextE(9502);
    ListBoxHeader->ColumnCaption4 = GetLangTextE(9504);
    ListBoxHeader->ColumnCaption5 = GetLangTextE(9505);
    m_prefix = GetLangTextE(TextPrefix);

    SetColor(plat::clFormColor);
    for (TQx_ZorGroupBox* g : {FavoritenGroup, InfoGroup})
        g->BorderColor = plat::clGroupBorder;
    ListBoxHeader->LineColor = 0x949DA0;
    ListBoxHeader->CornerColor = 0xD8DEE0;
    ListBoxHeader->ArrowColor = 0x6A6D6E;
    ListBoxHeader->HotColumnColor = 0x7A76B5;
    ListBoxHeader->setAutoFillBackground(true);
    QPalette pal = ListBoxHeader->palette();
    pal.setColor(QPalette::Window, plat::toQColor(0xFBF8F8));
    ListBoxHeader->setPalette(pal);

    SortDescending = MainSettingBool(SettingDescending, true);
    SortColumn = MainSettingInt(SettingColumn, 1);
    // A stored column outside 1 to 5 falls back to the name. 5 has to stay allowed, since
    // SortShellItems knows it as directory order.
    if (SortColumn > 5 || SortColumn < 1)
        SortColumn = 1;
    umbenennenMenu->setEnabled(false);
    DeleteMenu->setEnabled(false);
    ArrangeControls();
}

// Shows favourite n in its tooltip, its button and its menu entry. The button's caption is cut to
// the present button width, so this has to run again after each change of width, as
// ArrangeControls does.
void TLoadDlg::setFavouriteButton(int n)
{
    const std::string folder = MainSettingString(FavouriteSetting(n), "...");
    const std::string hint = std::to_string(n) + ". " + folder;
    TQx_SpeedBttn* b = FavoritButtons[n - 1];
    b->setToolTip(QString::fromStdString(hint));
    b->SetCaption(ShortenFavouriteCaption(b->width(), hint));
    FavoritNr[n - 1]->setText(QString::fromStdString(std::to_string(n) + ". / " + folder));
}

// Places everything from the window size and the stored settings, and runs at creation, on each
// resize and after a drag of the splitter. With the splitter at 248 the tree covers 4 to 244, the
// bar 244 to 248, and the list begins at 254. The std::max calls keep widths and heights usable in
// a very small window.
void TLoadDlg::ArrangeControls()
{
    m_splitter = std::clamp(MainSettingInt(SettingSplitter, 248), 100, 300);
    const int w = width(), h = height();
    const int bh = 27;
    FileTreeView->setGeometry(4, 4, std::max(20, m_splitter - 8), h - 8);
    SplitterPanel->setGeometry(m_splitter - 4, 4, 4, h - 8);
    const int listLeft = m_splitter + 6;
    const int listWidth = std::max(50, w - 16 - listLeft);
    const int favHeight = 80;
    FavoritenGroup->setGeometry(listLeft, 4, listWidth, favHeight);
    const int gw = listWidth;
    // In a window 990 wide the group is 720 wide, so each button gets (720 - 69) / 3 = 217 and the
    // columns start at 10, 272 and 496.
    const int bw = std::max(20, (gw - 69) / 3);
    const int xs[3] = {10, bw + 55, 2 * bw + 62};
    for (int i = 0; i < 6; ++i)
        FavoritButtons[i]->setGeometry(xs[i / 2], 20 + (i % 2) * 27, bw, 24);
    const int headerTop = 4 + favHeight + 6;
    ListBoxHeader->setGeometry(listLeft, headerTop, listWidth, 20);
    // Leaves room below the list for three stacked buttons of 27 plus 3 each, and 12 more. At a
    // height of 565 the list ends at 463.
    const int listBottom = h - 3 * (bh + 3) - 12;
    ZorFileList->setGeometry(listLeft, headerTop + 20, listWidth, std::max(40, listBottom - headerTop - 20));
    const int bx = w - 20 - 105;
    OkBtn->move(bx, h - 3 * (bh + 3));
    CancelBtn->move(bx, h - 2 * (bh + 3));
    HelpBtn->move(bx, h - (bh + 3));
    const int infoTop = listBottom + 6;
    InfoGroup->setGeometry(m_splitter + 10, infoTop, std::max(50, bx - 10 - (m_splitter + 10)), h - infoTop - 4);
    FileLabel->setGeometry(10, 18, InfoGroup->width() - 20, 17);
    TypeLabel->setGeometry(10, 36, InfoGroup->width() - 20, 17);
    CommentLabel->setGeometry(10, 54, InfoGroup->width() - 20, 17);
    // Only now do the buttons have their new widths, by which the captions are shortened.
    for (int n = 1; n <= 6; ++n)
        setFavouriteButton(n);

    // The settings hold widths, ColumnBorder holds positions: widths of 180, 70, 180 and 120 add
    // up to borders at 180, 250, 430 and 550. OkBtnClick takes the differences again when it
    // stores them.
    ColumnBorder[0] = MainSettingInt(SettingBorder1, 180);
    ColumnBorder[1] = ColumnBorder[0] + MainSettingInt(SettingBorder1 + 1, 70);
    ColumnBorder[2] = ColumnBorder[1] + MainSettingInt(SettingBorder1 + 2, 180);
    ColumnBorder[3] = ColumnBorder[2] + MainSettingInt(SettingBorder1 + 3, 120);
    ListBoxHeader->ColumnBorder1 = ColumnBorder[0];
    ListBoxHeader->ColumnBorder2 = ColumnBorder[1];
    ListBoxHeader->ColumnBorder3 = ColumnBorder[2];
    ListBoxHeader->ColumnBorder4 = ColumnBorder[3];
    ListBoxHeader->SortColumn = SortColumn;
    ListBoxHeader->SortFlag = SortDescending;
    ListBoxHeader->CenterCaptions();
    ListBoxHeader->update();
    StorePlacement();
}

// Cuts the middle of a path until the text fits the button, keeping its start and its last part.
// "1. /data/music/Songs" is tried as "1. /data/musi.../Songs", then "1. /data/mus.../Songs" and so
// on. The last part is never cut, so the result may still be wider than the button.
std::string TLoadDlg::ShortenFavouriteCaption(int buttonWidth, const std::string& text) const
{
    const QFontMetrics fm(FavoritButtons[0]->font());
    auto width = [&fm](const std::string& s) { return fm.horizontalAdvance(QString::fromStdString(s)); };
    const int room = buttonWidth - 5;
    if (width(text) <= room || text.size() <= 5)
        return text;
    const std::size_t slash = text.rfind('/');
    const std::string folder = slash == std::string::npos ? text : text.substr(0, slash);
    const std::string last = slash == std::string::npos ? std::string() : text.substr(slash + 1);
    // The lower limit of the shortening: the first six bytes and the last part, here "1.
    // /da/Songs".
    const std::string shortForm = folder.substr(0, 6) + "/" + last;
    std::string cut = folder, candidate = text;
    while (!cut.empty()) {
        cut.pop_back();
        candidate = cut + ".../" + last;
        // Also stops once the candidate has fewer bytes than the short form, since cutting further
        // would leave less of the path than that form does.
        if (width(candidate) <= room || candidate.size() < shortForm.size())
            break;
    }
    return width(candidate) < width(shortForm) ? shortForm : candidate;
}

void TLoadDlg::StorePlacement()
{
    if (!MainSettings)
        return;
    const bool maxed = windowState() & Qt::WindowMaximized;
    // While maximised the normal geometry is stored, so that the size of the whole screen does not
    // replace the window's own.
    const QRect g = maxed ? normalGeometry() : geometry();
    MainSettings->SetWindow(SettingOpenPlacement, g.x(), g.y(), g.width(), g.height(), maxed);
}

// Has to be called before showing, as FormShow reads Folder. An empty folder, or one that does not
// exist, leads to the last used favourite.
void TLoadDlg::SetStartFolder(const std::string& StartFolder)
{
    FileLabel->clear();
    FileName.clear();
    Folder = StartFolder;
}

void TLoadDlg::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    FormShow();
}

void TLoadDlg::resizeEvent(QResizeEvent* e)
{
    plat::Form::resizeEvent(e);
    ArrangeControls();
}

// Runs on every show event and not just once, so a dialog shown again reads its folder anew.
void TLoadDlg::FormShow()
{
    // Only existing folders are shown; there are no drive letters here.
    if (!Folder.empty() && IsDirectory(withoutTrailingSlash(Folder))) {
        ShowFolder(Folder);
        FileTreeView->setFocus();
    } else {
        SelectFavourite(MainSettingInt(SettingLastFavourite, 1));
    }
    CommentLabel->clear();
}

void TLoadDlg::SelectFavourite(int n)
{
    // The number may come straight from the settings, and it indexes the favourites below.
    n = std::clamp(n, 1, 6);
    if (MainSettings)
        MainSettings->SetInteger(SettingLastFavourite, n);
    std::string folder = MainSettingString(FavouriteSetting(n), "...");
    if (folder == "...")
        folder = defaultFavouriteFolder(n);
    // A favourite that is missing opens the home folder.
    if (folder.empty() || !IsDirectory(withoutTrailingSlash(folder)))
        folder = QDir::homePath().toStdString();
    // Set by hand because the call may come from FormShow, without a click on any button.
    for (int i = 0; i < 6; ++i)
        FavoritButtons[i]->SetDown(i == n - 1);
    ShowFolder(folder);
}

void TLoadDlg::ShowFolder(const std::string& path)
{
    // The list follows the path at once, also where the tree's model has
    // not read the folder yet (one just made).
    m_listed = withoutTrailingSlash(path);
    refreshRows();
    // From here on m_listed is used, not path: a double click passes the Path of a row in m_rows,
    // and refreshRows has just refilled those rows.
    const QModelIndex idx = FileTreeModel->index(QString::fromStdString(m_listed));
    if (idx.isValid()) {
        QItemSelectionModel* sel = FileTreeView->selectionModel();
        // Nobody is told of the new current folder, since the list already shows it. This silences
        // the view's own reaction too, hence the explicit scrollTo, which also expands the parent
        // folders.
        const bool blocked = sel->blockSignals(true);
        FileTreeView->setCurrentIndex(idx);
        sel->blockSignals(blocked);
        FileTreeView->scrollTo(idx);
    }
}

void TLoadDlg::FileTreeViewChange()
{
    std::string path = FileTreeModel->filePath(FileTreeView->currentIndex()).toStdString();
    // Without the comparison each key release or repeated click in the tree would read the same
    // folder again and drop the list's selection.
    if (path.empty() || withoutTrailingSlash(path) == m_listed)
        return;
    m_listed = withoutTrailingSlash(path);
    refreshRows();
}

// Rereads the folder and replaces the rows, so pointers from selectedRow must not be used after
// this call. The order matters: fillList copies the order that the sorting leaves.
void TLoadDlg::refreshRows()
{
    ListShellItems(m_listed, m_rows);
    SortShellItems(m_rows, SortColumn, SortDescending);
    fillList();
}

void TLoadDlg::fillList()
{
    // Clearing and adding items can move the current row, which would otherwise start previews of
    // rows the user never picked.
    ZorFileList->blockSignals(true);
    ZorFileList->clear();
    for (int i = 0; i < m_rows.Count(); ++i) {
        const TMyShellItem& r = *m_rows[i];
        // The text is not what is seen, as the delegate draws from m_rows. It begins with the
        // name, so the list's search by typed letters still finds entries.
        ZorFileList->addItem(QString::fromStdString(r.Name + " / " + std::to_string(r.Size)));
    }
    ZorFileList->blockSignals(false);
    // The old selection is gone and its signal was blocked, so the two commands are switched off
    // here until a row is chosen again.
    umbenennenMenu->setEnabled(false);
    DeleteMenu->setEnabled(false);
}

// The row belongs to m_rows and is valid only until the list is next read. Null means that no row
// is current.
TMyShellItem* TLoadDlg::selectedRow() const
{
    const int i = ZorFileList->currentRow();
    return i >= 0 && i < m_rows.Count() ? m_rows[i] : nullptr;
}

void TLoadDlg::selectRowNamed(const std::string& name)
{
    for (int i = 0; i < m_rows.Count(); ++i)
        if (m_rows[i]->Name == name) {
            // Triggers ZorFileListClick, which updates the preview and the menu. If no row has the
            // name, nothing is selected.
            ZorFileList->setCurrentRow(i);
            return;
        }
}

void TLoadDlg::message(int caption, int text)
{
    // Goes through Ask as well, so whoever replaces Ask also receives plain messages, with kind 0;
    // the answer is ignored.
    Ask(GetLangTextE(caption), GetLangTextE(text), 0);
}

void TLoadDlg::ZorFileListDrawItem(QPainter& p, int index, const QRect& r, bool selected) const
{
    if (index < 0 || index >= m_rows.Count())
        return;
    const TMyShellItem& row = *m_rows[index];
    plat::PainterCanvas c(&p, 96, true);
    c.Font.Name = "MS Sans Serif";
    c.Font.SetSize(8);
    c.Brush.Color = selected ? plat::clFormColor : plat::clWhite;
    // QRect's right() and bottom() name the last pixel inside, so 1 is added to get the outer
    // edge. A row from 16 with height 16 has bottom() 31 and is filled up to 32; its text baseline
    // is then 29.
    c.FillRect({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    // The kind's mark in place of an icon: a small coloured box.
    c.Brush.Color = row.Kind == ShellFolder ? 0x40C0E0 : row.Kind == ShellSong ? 0xB07040 : 0x70A070;
    c.FillRect({r.left() + 4, r.top() + 3, r.left() + 14, r.top() + 13});
    c.Font.Color = plat::clBlack;
    c.SetBkMode(plat::TRANSPARENT);
    c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
    const int y = r.bottom() + 1 - 3;
    // The name starts at 22 and gets the column width less 40: with a border at 180 it is cut to
    // 140 and ends by 162, clear of the size column.
    c.TextOut(r.left() + 22, y, ShortenTextToWidth(c, row.Name, "..", ColumnBorder[0] - 40));
    static const QMimeDatabase mimes;
    std::string type = "???";
    if (row.Kind != ShellFolder) {
        const QMimeType t = mimes.mimeTypeForFile(QString::fromStdString(row.Path), QMimeDatabase::MatchExtension);
        if (t.isValid() && !t.isDefault())
            type = t.comment().toStdString();
    } else {
        type = mimes.mimeTypeForName(QStringLiteral("inode/directory")).comment().toStdString();
    }
    c.TextOut(r.left() + ColumnBorder[1] + 4, y,
              ShortenTextToWidth(c, type, "..", ColumnBorder[2] - ColumnBorder[1] - 10));
    c.TextOut(r.left() + ColumnBorder[2] + 4, y,
              QDateTime::fromSecsSinceEpoch(row.Date).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")).toStdString());
    c.TextOut(r.left() + ColumnBorder[3] + 4, y, std::to_string(row.Attributes));
    c.SetTextAlign(plat::TA_RIGHT | plat::TA_BASELINE);
    // Right-aligned to end 5 before the second border, so sizes line up at their last character;
    // the other columns start 4 after their left border.
    c.TextOut(r.left() + ColumnBorder[1] - 5, y, row.Kind == ShellFolder ? std::string("<DIR>") : ShellSizeText(row.Size));
}

void TLoadDlg::ListBoxHeaderMouseUp()
{
    const int b[4] = {ListBoxHeader->ColumnBorder1, ListBoxHeader->ColumnBorder2, ListBoxHeader->ColumnBorder3,
                      ListBoxHeader->ColumnBorder4};
    // Tells a drag from a click: unchanged borders mean the release can only have changed the
    // sorting, moved ones need just a repaint. Sorting reorders the rows already read without
    // going back to the disk.
    if (std::equal(b, b + 4, ColumnBorder)) {
        if (ListBoxHeader->SortColumn != SortColumn || ListBoxHeader->SortFlag != SortDescending) {
            SortColumn = ListBoxHeader->SortColumn;
            SortDescending = ListBoxHeader->SortFlag;
            SortShellItems(m_rows, SortColumn, SortDescending);
            fillList();
        }
    } else {
        std::copy(b, b + 4, ColumnBorder);
        ZorFileList->viewport()->update();
    }
}

void TLoadDlg::ZorFileListClick()
{
    TMyShellItem* row = selectedRow();
    if (!row)
        return;
    if (row->Kind == ShellFolder) {
        FileLabel->clear();
        TypeLabel->clear();
        CommentLabel->clear();
        umbenennenMenu->setEnabled(true);
        DeleteMenu->setEnabled(true);
    } else {
        ShowPreview();
    }
}

void TLoadDlg::ShowPreview()
{
    TMyShellItem* row = selectedRow();
    if (!row)
        return;
    // The file may have gone since the folder was listed; the rows are not updated by themselves.
    if (!FileIsPresent(row->Path)) {
        message(TextErrorCaption, TextNotFound);
        return;
    }
    FileName = row->Name;
    const TShellPreview p = ShellPreviewOf(row->Path, m_prefix);
    FileLabel->setText(QString::fromStdString(p.FileLabel));
    TypeLabel->setText(QString::fromStdString(p.TypeLabel));
    CommentLabel->setText(QString::fromStdString(p.Comment));
    // Rename and delete are offered only for kinds the preview knows, while ZorFileListClick
    // allows them for every folder.
    umbenennenMenu->setEnabled(p.Known);
    DeleteMenu->setEnabled(p.Known);
}

void TLoadDlg::ZorFileListDblClick()
{
    TMyShellItem* row = selectedRow();
    if (!row)
        return;
    if (row->Kind != ShellFolder)
        OkBtnClick();
    else if (IsDirectory(row->Path))
        ShowFolder(row->Path);
}

void TLoadDlg::ZorFileListKeyUp(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    OkBtnClick();
}

void TLoadDlg::FormKeyPress(char32_t& ch)
{
    // 27 is Escape; setting ch to 0 uses the key up.
    if (ch == 27) {
        ch = 0;
        Close();
    }
}

void TLoadDlg::OkBtnClick()
{
    TMyShellItem* row = selectedRow();
    if (!row) {
        SetModalResult(plat::mrAbort);
        return;
    }
    // Columns and sorting are stored before the file is checked, so they are kept even if the file
    // turns out to be missing.
    if (MainSettings) {
        MainSettings->SetInteger(SettingBorder1, ColumnBorder[0]);
        MainSettings->SetInteger(SettingBorder1 + 1, ColumnBorder[1] - ColumnBorder[0]);
        MainSettings->SetInteger(SettingBorder1 + 2, ColumnBorder[2] - ColumnBorder[1]);
        MainSettings->SetInteger(SettingBorder1 + 3, ColumnBorder[3] - ColumnBorder[2]);
        MainSettings->SetBoolean(SettingDescending, SortDescending);
        MainSettings->SetInteger(SettingColumn, SortColumn);
    }
    if (!FileIsPresent(row->Path)) {
        message(TextErrorCaption, TextNotFound);
        SetModalResult(plat::mrAbort);
        return;
    }
    FileName = row->Name;
    Folder = m_listed;
    // The setting gets the path without a closing slash; the member then gets one, so that Folder
    // + FileName is a full path. "/music" becomes "/music/", while the root "/" is left as it is.
    if (MainSettings)
        MainSettings->SetString(SettingLastFolder, Folder);
    if (Folder.empty() || Folder.back() != '/')
        Folder += '/';
    // Kinds 11 and 19 must also have a header that ReadSmfHeader accepts. For any other kind not
    // listed here no result is set, and the dialog stays open.
    switch (FileKindOfName(FileName)) {
    case 1:
    case 4:
    case 10:
    case 13:
    case 20:
    case 22: SetModalResult(plat::mrOk); break;
    case 11:
    case 19: {
        TSmfHeaderInfo info;
        if (ReadSmfHeader(row->Path, info))
            SetModalResult(plat::mrOk);
        break;
    }
    default: break;
    }
}

// Meant for use after OK, when Folder ends in a slash. Kinds 11 and 19 both count as 19 if the
// header can be read, so the caller has one case for them; without a readable header the kind
// found by name is returned.
int TLoadDlg::SelectedFileType() const
{
    const int kind = FileKindOfName(FileName);
    TSmfHeaderInfo info;
    if ((kind == 11 || kind == 19) && ReadSmfHeader(Folder + FileName, info))
        return 19;
    return kind;
}

void TLoadDlg::HelpBtnClick() { (void)ShowHelpTopic("?1.5.2,a1,a1.5"); }

// Assigns the folder now listed to favourite n and refreshes its texts. Which favourite is
// pressed, and which is stored as last used, does not change.
void TLoadDlg::FavoritNrClick(int n)
{
    if (n < 1 || n > 6 || m_listed.empty())
        return;
    if (MainSettings)
        MainSettings->SetString(FavouriteSetting(n), m_listed);
    setFavouriteButton(n);
}

void TLoadDlg::neuerOrdnerClick()
{
    if (m_listed.empty())
        return;
    std::string name = "New";
    if (!AskName(TRenameDlg::ModeNewFolder, GetLangText(TextNewFolder, "_newDir"), name))
        return;
    if (!IsPlainEntryName(name)) {
        message(TextErrorCaption, TextBadName);
        return;
    }
    const std::string path = m_listed + "/" + name;
    std::error_code ec;
    // A name already in use, by a file or a folder, ends the command quietly. An error in this
    // test counts as "not there", and create_directory then fails and brings up the message.
    if (std::filesystem::exists(path, ec))
        return;
    if (!std::filesystem::create_directory(path, ec)) {
        message(TextErrorCaption, TextBadName);
        return;
    }
    // The new folder becomes the listed one, so the user is inside it at once.
    ShowFolder(path);
}

void TLoadDlg::umbenennenMenuClick()
{
    TMyShellItem* row = selectedRow();
    if (!row)
        return;
    const bool folder = row->Kind == ShellFolder;
    std::string name = row->Name;
    if (!AskName(folder ? TRenameDlg::ModeRenameFolder : TRenameDlg::ModeRenameFile,
                 GetLangText(TextColumnName, "..") + ":", name))
        return;
    if (!IsPlainEntryName(name)) {
        message(TextErrorCaption, TextBadName);
        return;
    }
    const std::string newName = folder ? name : RenamedFileName(row->Name, name);
    const std::string target = m_listed + "/" + newName;
    std::error_code ec;
    // An existing entry is never replaced.
    if (newName != row->Name && std::filesystem::exists(target, ec)) {
        message(TextErrorCaption, TextBadName);
        return;
    }
    // The form with an error code does not throw; a refused rename ends in the message, with the
    // list still as it was.
    std::filesystem::rename(row->Path, target, ec);
    if (ec) {
        message(TextErrorCaption, TextBadName);
        return;
    }
    // A renamed folder is opened under its new name, whereas a renamed file stays in the same list
    // and is selected again.
    if (folder) {
        ShowFolder(target);
    } else {
        refreshRows();
        selectRowNamed(newName);
    }
}

void TLoadDlg::DeleteMenuClick()
{
    TMyShellItem* row = selectedRow();
    if (!row)
        return;
    // A copy, because the path is needed after the question has been answered, and the row itself
    // does not outlast refreshRows.
    const std::string path = row->Path;
    if (Ask(GetLangTextE(txt::Info), GetLangTextE(TextDeleteQuestion) + "\n" + path, 4) != plat::mrOk)
        return;
    // The trash lies in the user's data folder, which a fresh home may lack.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const bool moved = QFile::moveToTrash(QString::fromStdString(path));
    // Read again whether or not the move worked, and before the message, so the list behind the
    // box already shows the actual state.
    refreshRows();
    message(txt::Info, moved ? TextDeleted : TextNotDeleted);
}
