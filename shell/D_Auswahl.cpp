/*
 * Builds and runs the start window: the constructor creates the controls, fills texts and lists,
 * and wires the clicks to small handlers, several of which just post a numbered command to the
 * target object. Recent files flow from FileHistory through FillLists into text rows, which a
 * delegate takes apart again and paints; the path of the chosen row is kept in the tooltip of
 * LastBttn. News goes from a fetcher into a cache file and from there to the page. Row numbers of
 * both lists serve as indexes into their sources, so the rows must keep the order of those
 * sources.
 */
#include "shell/D_Auswahl.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBrowser>
#include <QWheelEvent>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Form.h"
#include "platform/plat_Message.h"
#include "shell/u_StartVar.h"
#include "song/u_TapeO.h"

namespace {

// Both are read for each painted row: the first is a switch, off by default, the second a length
// with a default of 60.
constexpr int AuswahlShortenSetting = 1230, AuswahlShortenLength = 1029;
constexpr int AuswahlMissingOne = 12231, AuswahlMissingMore = 12232;
constexpr int AuswahlQuestionCaption = 12152;
constexpr int AuswahlLastSelectedText = 8481;
constexpr const char* AuswahlNoFile = "No File Found";
// The heights in ArrangeControls (h - 227 and h - 355) are fitted to this top edge, so they have
// to change together with it.
constexpr int AuswahlTopOfGroups = 190;
constexpr const char* AuswahlVersionText = "7.0";

// The lowest byte is red, then green, then blue, the reverse of the usual RRGGBB order. The value
// 191 gives red 191, green 0 and blue 0.
QColor auswahlColour(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

std::string auswahlUpperAscii(std::string s)
{
    // Changes nothing but the bytes a to z, so the bytes of multi-byte UTF-8 characters pass
    // through unaltered.
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string auswahlReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file, so the
    // callers test FileIsPresent first. Binary mode keeps line ends as stored.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// ---------------------------------------------------------------- news

TNewsFetcher& NewsFetcher()
{
    // Created on the first call and kept for the run. Returning a reference lets a caller assign
    // another fetcher, which then serves later fetches.
    static TNewsFetcher fetcher = DefaultNewsFetcher();
    return fetcher;
}

TNewsFetcher DefaultNewsFetcher()
{
    return [](const std::string& url, std::function<void(const TNewsAnswer&)> done) {
        // One manager is shared by all fetches and made on the first one, when qApp must already
        // exist; as its child it is deleted with the application.
        static QNetworkAccessManager* manager = nullptr;
        if (!manager)
            manager = new QNetworkAccessManager(qApp);
        QNetworkRequest request{QUrl(QString::fromStdString(url))};
        // Milliseconds. The transfer is aborted when no bytes move for that long; the reply then
        // finishes with an error, so done is still called.
        request.setTransferTimeout(10000);
        // No redirect may leave https (TLS is verified by default).
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* reply = manager->get(request);
        // The lambda takes over done because the fetch outlives this call. The finished signal
        // comes for failures too, so one path serves both outcomes.
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
            TNewsAnswer a;
            // Without an HTTP answer the attribute is empty and toInt gives 0, which fails the
            // range test below.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
            // All three must hold: no network error, a 2xx status and a text type. A 200 answer of
            // type image/png therefore leaves Ok false and Body empty.
            if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300 &&
                type.startsWith(QStringLiteral("text/"))) {
                a.Ok = true;
                a.Body = reply->readAll().toStdString();
            }
            // The deletion waits for the event loop. A direct delete would destroy the reply
            // inside its own signal, together with the lambda that is still running.
            reply->deleteLater();
            done(a);
        });
    };
}

std::string NewsAddress()
{
    // ShowNews appends the page suffix, so an address in the settings has to be given without it.
    // The built-in address serves when there are no settings or no entry.
    return MainSettings ? MainSettings->GetString(SettingNewsAddress, "https://www.korvane.example/news7")
                        : std::string("https://www.korvane.example/news7");
}

// Nothing is put between folder and name, so SettingsFolder must already end with a separator.
std::string NewsCacheFile() { return SettingsFolder + "news7" + NewsPageSuffix(); }

// ---------------------------------------------------------------- rows

std::string ShortenedRecentPath(const std::string& path, int n)
{
    if (static_cast<int>(path.size()) <= n)
        return path;
    const std::size_t slash = path.find_last_of("/\\");
    // f counts the characters up to and including the last separator of either kind: C:\Songs\a.x
    // gives f = 9 and a name length of 3. Without a separator f is 0 and the path is returned
    // whole by the test below.
    const int f = slash == std::string::npos ? 0 : static_cast<int>(slash) + 1;
    const int name = static_cast<int>(path.size()) - f;
    if (f <= 4)
        return path;
    const int d = name + f - n - 3;
    if (d <= 3 || d >= f - 4)
        return path;
    const std::string folder = path.substr(0, static_cast<std::size_t>(f));
    return folder.substr(0, 6) + "..." + folder.substr(static_cast<std::size_t>(d + 6)) + path.substr(static_cast<std::size_t>(f));
}

bool RecentNameMatches(const std::string& path, const std::string& search)
{
    // An empty text is found in every string, so without this test each row would carry the mark.
    if (search.empty())
        return false;
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = auswahlUpperAscii(slash == std::string::npos ? path : path.substr(slash + 1));
    // Only the name is converted here; the search must arrive in upper case, as SearchEditKeyUp
    // stores it. With position 0, rfind can match nowhere but at the start: AB marks abba.x but
    // not cab.x, while BBA marks abba.x through find.
    return search.size() > 2 ? name.find(search) != std::string::npos : name.rfind(search, 0) == 0;
}

// Draws a recent-file row: date, state and path on one baseline, dark red
// for a missing file, grey for one not checked, the search mark in silver.
class TAuswahlRecentDelegate : public QStyledItemDelegate {
public:
    // The form is kept by reference and asked for its search text at every paint, so a new search
    // needs just a repaint and no new rows.
    TAuswahlRecentDelegate(QObject* parent, const TAuswahlForm& form) : QStyledItemDelegate(parent), m_form(form) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString row = index.data().toString();
        const QStringList parts = row.split(QLatin1Char('%'));
        const QString date = parts.value(0), state = parts.value(1);
        // FillLists writes date%state%path, and a path may itself contain percent signs, so
        // everything from the third part on is joined again: D%S%C:/50%.x gives C:/50%.x.
        std::string path = parts.mid(2).join(QLatin1Char('%')).toStdString();
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, (option.state & QStyle::State_Selected) ? auswahlColour(plat::clGroupBorder)
                                                               : option.palette.base().color());
        QColor ink = Qt::black;
        // The colour follows the state text, not the state number, so a changed text keeps its
        // colour only if it still holds these marks.
        if (state.contains(QStringLiteral("!!")))
            ink = auswahlColour(191);
        else if (state.contains(QStringLiteral("..")))
            ink = Qt::gray;
        const int base = r.bottom() - 2;
        p->setPen(ink);
        p->drawText(r.left(), base, date);
        p->drawText(r.left() + 70, base, state);
        // Filled before the path is drawn, so that the text lies on top of the mark.
        if (RecentNameMatches(path, m_form.SearchText()))
            p->fillRect(QRect(300, r.top(), 20, r.height()), QColor(0xC0, 0xC0, 0xC0));
        if (MainSettingBool(AuswahlShortenSetting, false))
            path = ShortenedRecentPath(path, MainSettingInt(AuswahlShortenLength, 60));
        p->drawText(r.left() + 200, base, QString::fromStdString(path));
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 18);
    }

private:
    const TAuswahlForm& m_form;
};

// ---------------------------------------------------------------- form

TAuswahlForm::TAuswahlForm(QWidget* parent, QObject* target) : QWidget(parent), m_target(target)
{
    setObjectName(QStringLiteral("TAuswahlForm"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, auswahlColour(plat::clFormColor));
    setPalette(pal);
    PanelLeft = new QWidget(this);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    PanelRight = new QWidget(this);
    PanelRight->setObjectName(QStringLiteral("PanelRight"));
    PanelMid = new QWidget(this);
    PanelMid->setObjectName(QStringLiteral("PanelMid"));
    // Uses PanelMid as parent, so the panels have to exist before the first call. The places given
    // here are final, as ArrangeControls does not move these buttons.
    auto button = [this](const char* name, int left, void (TAuswahlForm::*click)()) {
        auto* b = new QPushButton(PanelMid);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(left, 20, 100, 100);
        QObject::connect(b, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
        return b;
    };
    auto label = [this](const char* name, int left, int top) {
        auto* l = new QLabel(PanelMid);
        l->setObjectName(QString::fromLatin1(name));
        l->move(left, top);
        return l;
    };
    NeuBttn = button("NeuBttn", 12, &TAuswahlForm::NeuBttnClick);
    LoadBttn = button("LoadBttn", 132, &TAuswahlForm::LoadBttnClick);
    LastBttn = button("LastBttn", 252, &TAuswahlForm::LastBttnClick);
    LayoutBttn = button("LayoutBttn", 372, &TAuswahlForm::LayoutBttnClick);
    NeuLabel = label("NeuLabel", 12, 124);
    LoadLabel = label("LoadLabel", 132, 124);
    LastLabel = label("LastLabel", 252, 124);
    LayoutLabel = label("LayoutLabel", 372, 124);
    VersionLabel = label("VersionLabel", 500, 20);
    SearchLabel = label("SearchLabel", 500, 150);
    SearchEdit = new QLineEdit(PanelMid);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setGeometry(580, 148, 160, 22);
    // Lets eventFilter see the key releases that drive the search.
    SearchEdit->installEventFilter(this);
    ScanForTSNBttn = new QPushButton(PanelMid);
    ScanForTSNBttn->setObjectName(QStringLiteral("ScanForTSNBttn"));
    ScanForTSNBttn->setGeometry(750, 146, 180, 26);
    // Stays hidden until ShowNews runs.
    ScanForTSNBttn->hide();
    QObject::connect(ScanForTSNBttn, &QPushButton::clicked, this, [this] { ScanForTSNBttnClick(); });

    auto group = [this](const char* name) {
        auto* g = new TQx_ZorGroupBox(PanelMid);
        g->setObjectName(QString::fromLatin1(name));
        g->BorderColor = plat::clGroupBorder;
        return g;
    };
    LastFileGroupBox = group("LastFileGroupBox");
    LastDateLabel = new QLabel(LastFileGroupBox);
    LastDateLabel->setObjectName(QStringLiteral("LastDateLabel"));
    LastDateLabel->move(8, 18);
    FileDateLabel = new QLabel(LastFileGroupBox);
    FileDateLabel->setObjectName(QStringLiteral("FileDateLabel"));
    FileDateLabel->move(78, 18);
    FileNameLabel = new QLabel(LastFileGroupBox);
    FileNameLabel->setObjectName(QStringLiteral("FileNameLabel"));
    FileNameLabel->move(208, 18);
    LastFileListBox = new QListWidget(LastFileGroupBox);
    LastFileListBox->setObjectName(QStringLiteral("LastFileListBox"));
    LastFileListBox->setItemDelegate(new TAuswahlRecentDelegate(LastFileListBox, *this));
    LastFileListBox->setUniformItemSizes(true);
    LastFileListBox->installEventFilter(this);
    // Watches the selection rather than clicks, so moving through the list with the arrow keys
    // updates the last-file button as well.
    QObject::connect(LastFileListBox, &QListWidget::itemSelectionChanged, this, [this] { LastFileListBoxClick(); });
    QObject::connect(LastFileListBox, &QListWidget::itemDoubleClicked, this, [this] { LastFileListBoxDblClick(); });
    CheckAllFiles = new QPushButton(PanelMid);
    CheckAllFiles->setObjectName(QStringLiteral("CheckAllFiles"));
    QObject::connect(CheckAllFiles, &QPushButton::clicked, this, [this] { CheckAllFilesClick(); });
    DeleteFilesBttn = new QPushButton(PanelMid);
    DeleteFilesBttn->setObjectName(QStringLiteral("DeleteFilesBttn"));
    DeleteFilesBttn->hide();
    QObject::connect(DeleteFilesBttn, &QPushButton::clicked, this, [this] { DeleteFilesBttnClick(); });

    OpenSongGroupBox = group("OpenSongGroupBox");
    OpenSongListBox = new QListWidget(OpenSongGroupBox);
    OpenSongListBox->setObjectName(QStringLiteral("OpenSongListBox"));
    QObject::connect(OpenSongListBox, &QListWidget::itemClicked, this, [this] { LastFileListBoxClick(); });
    QObject::connect(OpenSongListBox, &QListWidget::itemDoubleClicked, this, [this] { OpenSongListBoxDblClick(); });
    InfoGroupBox = group("InfoGroupBox");
    InfoListBox = new QTextBrowser(InfoGroupBox);
    InfoListBox->setObjectName(QStringLiteral("InfoListBox"));
    // Links neither open nor navigate; the page is text only.
    InfoListBox->setOpenLinks(false);
    InfoListBox->setOpenExternalLinks(false);

    // A replacement has to be callable, because DeleteFilesBttnClick calls Ask without testing it.
    Ask = [this](const std::string& caption, const std::string& text, int kind) {
        return ShowMessageDlg(this, caption, text, static_cast<std::uint8_t>(kind));
    };
    // Both calls touch nearly every control, so they come after the last one is created. FillLists
    // also sets m_missing, which decides below whether the delete button shows.
    ApplyTexts();
    FillLists();
    m_search.clear();
    DeleteFilesBttn->setVisible(m_missing > 0);
    // Stays off until SetLastFile or a selected row supplies a path.
    LastBttn->setEnabled(false);
}

TAuswahlForm::~TAuswahlForm() = default;

void TAuswahlForm::post(int code, std::intptr_t lParam)
{
    // Without a target the command is dropped silently.
    if (m_target)
        plat::postMessage(m_target, StartCommandMessage, code, lParam);
}

void TAuswahlForm::ApplyTexts()
{
    auto upper = [](const std::string& s) { return QString::fromStdString(s).toUpper(); };
    setWindowTitle(QString::fromStdString(GetLangTextE(8480)));
    VersionLabel->setText(QString::fromStdString(GetLangTextE(8482) + ": " + AuswahlVersionText));
    NeuLabel->setText(upper(GetLangTextE(8475) + "..."));
    LoadLabel->setText(upper(GetLangTextE(8476) + "..."));
    LastLabel->setText(upper(GetLangTextE(8477)));
    LayoutLabel->setText(upper(GetLangTextE(8478) + "..."));
    SearchLabel->setText(upper(GetLangTextE(8498)));
    LastFileGroupBox->SetCaption(GetLangTextE(8491));
    OpenSongGroupBox->SetCaption(GetLangTextE(8479));
    LastDateLabel->setText(QString::fromStdString(GetLangTextE(8492)));
    FileDateLabel->setText(QString::fromStdString(GetLangTextE(8493)));
    FileNameLabel->setText(QString::fromStdString(GetLangTextE(8494)));
    InfoGroupBox->SetCaption(GetLangTextE(8495));
    CheckAllFiles->setText(QString::fromStdString(GetLangTextE(8497)));
    DeleteFilesBttn->setText(QString::fromStdString(GetLangTextE(8496)));
    ScanForTSNBttn->setText(QString::fromStdString(GetLangTextE(8499) + "..."));
    // Each label centred under its button.
    const std::pair<QLabel*, QPushButton*> pairs[] = {
        {NeuLabel, NeuBttn}, {LoadLabel, LoadBttn}, {LastLabel, LastBttn}, {LayoutLabel, LayoutBttn}};
    for (const auto& [l, b] : pairs) {
        l->adjustSize();
        // The width has to be settled by adjustSize first. A label 60 pixels wide under the button
        // at 12 goes to 12 + 50 - 30 + 5 = 37.
        const int left = b->x() + b->width() / 2 - l->width() / 2 + 5 + (l == LastLabel ? 1 : 0);
        l->move(left, l->y());
    }
    for (QLabel* l : {VersionLabel, SearchLabel, LastDateLabel, FileDateLabel, FileNameLabel})
        l->adjustSize();
}

// Rebuilds both lists from their sources and counts the missing files anew. It does not touch the
// visibility of DeleteFilesBttn, which has to be set from m_missing afterwards.
void TAuswahlForm::FillLists()
{
    m_missing = 0;
    LastFileListBox->clear();
    if (FileHistory)
        for (int i = 0; i < FileHistory->Count(); ++i) {
            const TFileItem& item = *FileHistory->Items(i);
            std::string state = item.StateText;
            // Tested before the limit, so a missing file far down the list is still counted and
            // shown as missing rather than as not checked.
            if (item.State == 2) {
                ++m_missing;
                state = RecentFileMissingText;
            } else if (i >= FileHistoryLimit || item.State == 3) {
                state = RecentFileNotCheckedText;
            }
            // Every entry gets a row, none is skipped, because LastFileListBoxClick uses the row
            // number as the index into FileHistory.
            LastFileListBox->addItem(QString::fromStdString(item.LastOpenDate + "%" + state + "%" + item.FileName));
        }
    OpenSongListBox->clear();
    // OpenSongListBoxDblClick sends the row number as lParam, so the rows must follow the order of
    // OpenSongs().
    for (const auto& s : OpenSongs())
        OpenSongListBox->addItem(QString::fromStdString(s->SongName));
}

void TAuswahlForm::ArrangeControls()
{
    const int w = width(), h = height();
    int a = w - 2;
    int side = 1;
    // From 1024 pixels on, the middle is at most 1248 wide and the rest is shared by the side
    // panels: w = 1400 gives side = 76, while w = 1100 gives a = 1098 and side = 1.
    if (w >= 1024) {
        a = std::min(w - 2, 1248);
        side = (w - a) / 2;
    }
    PanelLeft->setGeometry(0, 0, side, h);
    PanelRight->setGeometry(w - side, 0, side, h);
    PanelMid->setGeometry(side, 0, std::max(0, w - 2 * side), h);
    // Takes off the left margin of 8 and the gap of 15. With a = 1248 this leaves 1225, so the
    // left column is 637 wide, the right one starts at 660 and is 573 wide.
    a -= 23;
    const int left = 8;
    const int lastW = static_cast<int>(std::lround(a * 0.52));
    // The difference is always 128: the open songs get 122 pixels and a gap of 6, the news group
    // takes the rest. Both columns end at h - 37, just above the row of buttons at h - 33.
    const int lastH = h - 227, infoH = h - 355;
    LastFileGroupBox->setGeometry(left, AuswahlTopOfGroups, lastW, lastH);
    // The inner boxes are held at zero or more, as a small window would make these differences
    // negative.
    LastFileListBox->setGeometry(8, 38, std::max(0, lastW - 16), std::max(0, lastH - 38 - 4));
    CheckAllFiles->setGeometry(left, h - 33, 200, 26);
    DeleteFilesBttn->adjustSize();
    // Aligns the right edge with that of the recent-file group, which needs the width that
    // adjustSize has just fitted to the caption.
    DeleteFilesBttn->move(lastW - DeleteFilesBttn->width() + 8, h - 33);
    const int openLeft = left + lastW + 15;
    const int openW = std::max(0, a - lastW - 15);
    OpenSongGroupBox->setGeometry(openLeft, AuswahlTopOfGroups, openW, lastH - infoH - 6);
    OpenSongListBox->setGeometry(8, 20, std::max(0, openW - 16), std::max(0, lastH - infoH - 30));
    InfoGroupBox->setGeometry(openLeft, AuswahlTopOfGroups + lastH - infoH, openW, infoH);
    InfoListBox->setGeometry(8, 38, std::max(0, openW - 16), std::max(0, infoH - 38 - 4));
}

void TAuswahlForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    ArrangeControls();
}

void TAuswahlForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ArrangeControls();
    // Guards against a second run when this window is hidden and shown again; NewsPageDue
    // separately limits the fetch across windows.
    if (!m_shown) {
        m_shown = true;
        ShowNews();
    }
}

void TAuswahlForm::SetLastFile(bool enabled, const std::string& path)
{
    LastBttn->setEnabled(enabled);
    // Disabling leaves the earlier path in the tooltip, so LastFilePath can still return it.
    if (enabled)
        LastBttn->setToolTip(QString::fromStdString(path));
}

// The tooltip is the only place where this window keeps the path, so changing it for display also
// changes this result.
std::string TAuswahlForm::LastFilePath() const { return LastBttn->toolTip().toStdString(); }

// ---------------------------------------------------------------- commands

void TAuswahlForm::NeuBttnClick() { post(0); }
void TAuswahlForm::LoadBttnClick() { post(1); }
void TAuswahlForm::LastBttnClick() { post(2); }
void TAuswahlForm::LayoutBttnClick() { post(3); }
// Sends the same command as LastBttn, without a path; the selection change has already put the
// path into the tooltip.
void TAuswahlForm::LastFileListBoxDblClick() { post(2); }

void TAuswahlForm::OpenSongListBoxDblClick()
{
    const int row = OpenSongListBox->currentRow();
    if (row >= 0)
        post(5, row);
}

void TAuswahlForm::LastFileListBoxClick()
{
    const int row = LastFileListBox->currentRow();
    // A row can be current without being selected, for instance after the selection was cleared,
    // so both are tested. Button and path are then reset together.
    if (row < 0 || !LastFileListBox->currentItem() || !LastFileListBox->currentItem()->isSelected()) {
        LastBttn->setEnabled(false);
        LastBttn->setToolTip(QString());
        return;
    }
    const std::string path = FileHistory ? FileHistory->GetFileName(row) : std::string();
    LastBttn->setEnabled(true);
    LastBttn->setToolTip(QString::fromStdString(path));
    LastLabel->setText(QString::fromStdString(GetLangTextE(AuswahlLastSelectedText)).toUpper());
    LastFileListBox->setToolTip(QString::fromStdString(path));
}

void TAuswahlForm::DeleteFilesBttnClick()
{
    // m_missing dates from the last FillLists, so the question names the number the list shows.
    if (m_missing <= 0 || !FileHistory)
        return;
    const std::string text =
        std::to_string(m_missing) + " " + GetLangTextE(m_missing == 1 ? AuswahlMissingOne : AuswahlMissingMore);
    if (Ask(GetLangTextE(AuswahlQuestionCaption), text, 4) != plat::mrOk)
        return;
    // Runs backwards because a removal moves the later entries down: with missing files at 1 and
    // 2, removing 1 first would put the other at 1, and a forward loop would step over it.
    for (int i = FileHistory->Count() - 1; i >= 0; --i)
        if (FileHistory->Items(i)->State == 2)
            FileHistory->DeleteAndFree(i);
    FillLists();
    DeleteFilesBttn->setVisible(m_missing > 0);
}

void TAuswahlForm::CheckAllFilesClick()
{
    // The states have to be renewed before FillLists, which copies them into the rows and counts
    // the missing files.
    if (FileHistory)
        FileHistory->RefreshStates();
    FillLists();
    DeleteFilesBttn->setVisible(m_missing > 0);
    ArrangeControls();
}

void TAuswahlForm::SearchEditKeyUp()
{
    m_search = SearchEdit->text().toUpper().toStdString();
    // The rows stay as they are and are just painted again with the new marks. Items are drawn on
    // the viewport, so that is the widget to update.
    LastFileListBox->viewport()->update();
}

void TAuswahlForm::ScanForTSNBttnClick()
{
    // RunDiskSearch may be unset, in which case the button does nothing. The lists are rebuilt
    // only if the search reports new files.
    if (RunDiskSearch && RunDiskSearch())
        FillLists();
}

void TAuswahlForm::KeyDown(std::uint16_t key, int /*shift*/)
{
    // Leaves out control keys such as Backspace (8), Enter (13) and Escape (27), and the arrow
    // keys 37 to 40. If the field has the focus it receives typing itself, and adding the key here
    // would double it.
    if ((key >= 1 && key <= 27) || (key >= 37 && key <= 40) || SearchEdit->hasFocus())
        return;
    SearchEdit->setFocus();
    SearchEdit->setText(SearchEdit->text() + QChar(key));
    SearchEdit->setCursorPosition(static_cast<int>(SearchEdit->text().size()));
    // Text set by code causes no key release, so the search is updated directly. Key 65 on an
    // empty field gives A and marks the names that start with it.
    SearchEditKeyUp();
}

void TAuswahlForm::MouseWheel(int delta, const QPoint& global)
{
    const auto over = [&global](const QWidget* w) {
        return w->isVisible() && w->rect().contains(w->mapFromGlobal(global));
    };
    if (over(LastFileListBox)) {
        QScrollBar* bar = LastFileListBox->verticalScrollBar();
        // Only the sign of delta counts: 120 moves up one row, -120 down one row, however large
        // the turn. Zero counts as down.
        const int top = bar->value() + (delta <= 0 ? 1 : -1);
        bar->setValue(std::clamp(top, 0, std::max(0, LastFileListBox->count() - 1)));
    } else if (over(InfoListBox)) {
        QScrollBar* bar = InfoListBox->verticalScrollBar();
        bar->setValue(bar->value() + (delta <= 0 ? 20 : -20));
    }
}

bool TAuswahlForm::eventFilter(QObject* watched, QEvent* e)
{
    // Acting on the release means that the field has already taken in the typed character when its
    // text is read.
    if (watched == SearchEdit && e->type() == QEvent::KeyRelease)
        SearchEditKeyUp();
    if (watched == LastFileListBox && e->type() == QEvent::KeyRelease) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier &&
            LastFileListBox->currentRow() >= 0)
            LastFileListBoxDblClick();
    }
    // Watched events are passed on and not swallowed, so field and list still handle their keys as
    // usual.
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------- news page

void TAuswahlForm::ShowNews()
{
    ScanForTSNBttn->show();
    if (!NewsPageDue) {
        showCachedNews();
        return;
    }
    // One fetch a run; the window keeps working while it runs, and the last
    // run's page shows until the answer is in.
    NewsPageDue = false;
    showCachedNews();
    // The answer may come after the window was destroyed; the QPointer then turns null, where a
    // captured this would dangle.
    QPointer<TAuswahlForm> self(this);
    NewsFetcher()(NewsAddress() + NewsPageSuffix(), [self](const TNewsAnswer& answer) {
        TAuswahlForm* form = self.data();
        if (form)
            form->takeNews(answer);
        else {
            // The window is gone: the page is still cached for the next one.
            TAuswahlForm::CacheNews(answer);
        }
    });
}

// Static, so that it works without a window. A failed fetch also replaces the cached page, and a
// good page from an earlier run is then gone.
void TAuswahlForm::CacheNews(const TNewsAnswer& answer)
{
    std::string text = answer.Body;
    if (!answer.Ok) {
        const std::string local = ProgramFolder + "localnews" + NewsPageSuffix();
        text = FileIsPresent(local) ? auswahlReadFile(local) : std::string(AuswahlNoFile);
    }
    // Truncating keeps no tail of a longer earlier page. If the file cannot be opened, nothing is
    // reported and the next display uses whatever is there.
    std::ofstream out(NewsCacheFile(), std::ios::binary | std::ios::trunc);
    if (out)
        out << text;
}

void TAuswahlForm::takeNews(const TNewsAnswer& answer)
{
    // The order matters, because showCachedNews gets the page from the file and not from the
    // answer.
    CacheNews(answer);
    showCachedNews();
}

void TAuswahlForm::showCachedNews()
{
    const std::string path = NewsCacheFile();
    // Without a cache file the page keeps its present content.
    if (!FileIsPresent(path))
        return;
    // Shown as rich text: no scripts run and nothing is loaded from the
    // page's links or pictures.
    InfoListBox->setHtml(QString::fromUtf8(auswahlReadFile(path).c_str()));
}
