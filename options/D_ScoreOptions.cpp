/*
 * Edits the layout of a score through pages that work on Data and Tracks. LoadFromScore has to
 * fill both before the dialog is shown, and ApplyToScore hands the result back after OK. Choosing
 * a page in the list sets StartPage and runs ShowScorePage, which stores the page being left,
 * hides the frames and prepares the chosen one. StartPage is the page wanted, m_shownPage the page
 * whose frame may still hold unsaved input. The preset menu saves from the same Data, so the shown
 * page is stored before that menu opens.
 */
#include "options/D_ScoreOptions.h"

#include <algorithm>

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/u_global_gui.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/D_Rename.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "model/u_NotationTables.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "model/u_TrackHeader.h"
#include "options/D_Optionen.h"
#include "options/F_OptionFrame.h"
#include "options/F_ScoreOption_Arrainge_Frame.h"
#include "options/F_ScoreOption_Noten_Frame.h"
#include "options/F_ScoreOption_Page_Frame.h"
#include "options/F_ScoreOption_Schriften_Frame.h"
#include "options/F_ScoreOption_Spur_Frame.h"
#include "options/F_ScoreOption_Titel_Frame.h"
#include "options/F_ScoreOption_Transponieren_Frame.h"
#include "pictarn/pictarn.h"
#include "platform/plat_Control.h"
#include "platform/plat_PainterCanvas.h"
#include "render/zor_BarHeader.h"
#include "song/u_TapeO.h"

// The dialog created last; the constructor sets it and the destructor clears it.
TScoreOptionsDlg* ScoreOptionsDlg = nullptr;

namespace {

// The page table: list text and title text by page index.
struct TScoreOptionsPage {
    // Both are ids for GetLangTextE. They differ on the fourth page, whose list entry is 1474
    // while its title repeats the dialog caption, 1465.
    int ListText;
    int TitleText;
    const char* Help;
};
// The position in this table is the page index. The list rows, the ScoreOptSymb pictures and
// FrameOfPage use the same index, so a page that moves here has to move there too.
constexpr std::array<TScoreOptionsPage, TScoreOptionsDlg::PageCount> ScoreOptionsPages{{
    {1476, 1476, "?3.3.9,a3,a3.3"},
    {1478, 1478, "?5.5,a5,a5.5"},
    {1468, 1468, "?3.3.4,a3,a3.3"},
    {1474, 1465, "?3.3.2,a3,a3.3"},
    {1477, 1477, "?3.3.6,a3,a3.3"},
    {1467, 1467, "?3.3.5,a3,a3.3"},
}};

constexpr int ScoreOptionsListWidth = 150, ScoreOptionsItemHeight = 80, ScoreOptionsPageWidth = 540,
              ScoreOptionsPageHeight = 480, ScoreOptionsCellWidth = 42, ScoreOptionsCellHeight = 43;
constexpr plat::TColor ScoreOptionsSelectedBrush = 0x6A6D6E;

// A track list entry's name: 13 characters or more are cut to 11 and "..".
std::string shortTrackName(const std::string& name)
{
    // Counts characters and not bytes, so an umlaut counts once. A name of 12 characters stays
    // whole; one of 20 becomes 11 plus two dots, so the result has at most 13.
    if (Utf8CharCount(name) < 13)
        return name;
    return LeftCharacters(name, 11) + "..";
}

} // namespace

TScoreOptionsPageList::TScoreOptionsPageList(TScoreOptionsDlg& dlg, QWidget* parent)
    : plat::CustomControl(parent), m_dlg(dlg)
{
    setObjectName(QStringLiteral("PageListBox"));
    setFocusPolicy(Qt::StrongFocus);
    SetColor(plat::clWhite);
}

// Moves the highlight only; the page itself is switched by PageListBoxClick, which calls this.
void TScoreOptionsPageList::SetItemIndex(int index)
{
    ItemIndex = index;
    Invalidate();
}

void TScoreOptionsPageList::Paint()
{
    plat::Canvas& c = GetCanvas();
    c.Brush.Color = plat::clWhite;
    c.FillRect({0, 0, width(), height()});
    for (int i = 0; i < TScoreOptionsDlg::PageCount; ++i)
        drawItem(c, i, {0, i * ScoreOptionsItemHeight, width(), (i + 1) * ScoreOptionsItemHeight});
}

void TScoreOptionsPageList::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers, int, int y)
{
    if (b != Qt::LeftButton)
        return;
    // Rows are 80 high: y = 170 gives 170 / 80 = row 2. The range check drops clicks below the
    // last row.
    const int index = y / ScoreOptionsItemHeight;
    if (index >= 0 && index < TScoreOptionsDlg::PageCount)
        m_dlg.PageListBoxClick(index);
}

// Arrow keys take the same path as a click, so the page being left is stored here too. Up on the
// first row gives -1 and Down on the last gives PageCount; both leave the page and the key
// untouched.
void TScoreOptionsPageList::KeyDown(int& key, Qt::KeyboardModifiers)
{
    const int step = key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : 0;
    const int index = ItemIndex + step;
    if (step != 0 && index >= 0 && index < TScoreOptionsDlg::PageCount) {
        // Zeroed to mark the key as used.
        key = 0;
        m_dlg.PageListBoxClick(index);
    }
}

// PageListBoxDrawItem.
void TScoreOptionsPageList::drawItem(plat::Canvas& c, int index, const plat::TRect& r)
{
    const bool selected = index == ItemIndex;
    c.Brush.Color = selected ? ScoreOptionsSelectedBrush : plat::clWhite;
    c.FillRect(r);
    c.Font.Color = selected ? plat::clWhite : plat::clBlack;
    // A clear brush keeps the text from painting a box over the row colour; it is set back to
    // solid before the picture is drawn.
    c.Brush.Style = plat::TBrushStyle::bsClear;
    const std::string& text = Items[static_cast<std::size_t>(index)];
    // A slash in the translated text is a line break: the parts go to 25 and 40 below the row's
    // top and the slash itself is dropped. Text without one sits between them at 32.
    if (const auto slash = text.find('/'); slash != std::string::npos) {
        c.TextOut(r.Left + 52, r.Top + 25, text.substr(0, slash));
        c.TextOut(r.Left + 52, r.Top + 40, text.substr(slash + 1));
    } else {
        c.TextOut(r.Left + 52, r.Top + 32, text);
    }
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    const plat::Bitmap& strip = m_dlg.ListImages;
    if (strip.Height() >= (index + 1) * ScoreOptionsCellHeight) {
        plat::Bitmap cell(ScoreOptionsCellWidth, ScoreOptionsCellHeight);
        for (int y = 0; y < ScoreOptionsCellHeight; ++y)
            for (int x = 0; x < ScoreOptionsCellWidth; ++x)
                cell.SetPixel(x, y, strip.GetPixel(x, index * ScoreOptionsCellHeight + y));
        cell.Transparent = true;
        cell.TransparentColorSet = true;
        // Silver pixels of the picture let the row's background show through, white or selected.
        cell.TransparentColorValue = plat::clSilver;
        c.Draw(r.Left + 6, r.Top + 6, cell);
    }
}

TScoreOptionsDlg::TScoreOptionsDlg(QWidget* Owner) : plat::Form(Owner)
{
    // Width 150 + 540 + 24 = 714: list and page with margins of 8 at the left, between them and at
    // the right. Height 480 + 28 + 60 = 568: the main panel ends at 516, and the button panel runs
    // from 524 to the bottom edge.
    SetClientSize(ScoreOptionsListWidth + ScoreOptionsPageWidth + 24, ScoreOptionsPageHeight + 28 + 60);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    SetColor(plat::clFormColor);

    PageListBox = new TScoreOptionsPageList(*this, this);
    PageListBox->setGeometry(8, 8, ScoreOptionsListWidth, ScoreOptionsItemHeight * PageCount);
    MainPanel = new QWidget(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setGeometry(ScoreOptionsListWidth + 16, 8, ScoreOptionsPageWidth, ScoreOptionsPageHeight + 28);
    PageTitel = new QLabel(MainPanel);
    PageTitel->setGeometry(8, 2, ScoreOptionsPageWidth - 16, 22);
    QFont titleFont = PageTitel->font();
    titleFont.setBold(true);
    PageTitel->setFont(titleFont);

    Panel1 = new QWidget(this);
    Panel1->setGeometry(0, ScoreOptionsPageHeight + 44, width(), 44);
    SaveLayoutOptionsBtn = CreateDialogButton(Panel1, 8, 8, plat::mrNone, 1471);
    OkBtn = CreateDialogButton(Panel1, width() - 303, 8, plat::mrNone, txt::Ok);
    CancelBtn = CreateDialogButton(Panel1, width() - 203, 8, plat::mrCancel, txt::Cancel);
    HelpBtn = CreateDialogButton(Panel1, width() - 103, 8, plat::mrNone, txt::Help);
    // OkBtnClick has to come first: it stores the shown page and sets ClosingByOk, which
    // FormCloseQuery reads when the dialog is about to close.
    OkBtn->OnClick = [this](QObject*) {
        OkBtnClick();
        SetModalResult(plat::mrOk);
    };
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };
    SaveLayoutOptionsBtn->OnClick = [this](QObject*) { SaveLayoutOptionsBtnClick(); };
    SaveMenu = new QMenu(this);
    SaveMenu->setObjectName(QStringLiteral("SaveMenu"));

    // The frames placed directly on the main panel share this rectangle below the title line, so
    // ShowScorePage must hide the others before it shows one.
    const QRect page(0, 28, ScoreOptionsPageWidth, ScoreOptionsPageHeight);
    ScoreOption_Arrange_Frame = makeOptionFrame<TScoreOption_Arrange_Frame>(MainPanel, page);
    ScoreOption_Transp_Frame = makeOptionFrame<TScoreOption_Transp_Frame>(MainPanel, page);
    ScoreOption_Spur_Frame = makeOptionFrame<TScoreOption_Spur_Frame>(MainPanel, page);
    ScoreOption_Noten_Frame = makeOptionFrame<TScoreOption_Noten_Frame>(MainPanel, page);
    TitlesScrollBox = new QScrollArea(MainPanel);
    TitlesScrollBox->setObjectName(QStringLiteral("TitlesScrollBox"));
    TitlesScrollBox->setGeometry(page);
    TitlesScrollBox->setFrameShape(QFrame::NoFrame);
    TitlesScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always visible, so that the content width worked out below from the bar's width holds for
    // every content height.
    TitlesScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The content keeps the size that showTitlesWithFonts gives it; a resizable widget would be
    // fitted to the view by the scroll area instead.
    TitlesScrollBox->setWidgetResizable(false);
    auto* titlesContent = new QWidget;
    titlesContent->setAutoFillBackground(true);
    QPalette titlesPalette = titlesContent->palette();
    titlesPalette.setColor(QPalette::Window, plat::toQColor(plat::clFormColor));
    titlesContent->setPalette(titlesPalette);
    const int titlesWidth = ScoreOptionsPageWidth - TitlesScrollBox->verticalScrollBar()->sizeHint().width();
    titlesContent->resize(titlesWidth, ScoreOptionsPageHeight);
    // The scroll area takes ownership of the content widget, and with it of the two frames created
    // on it.
    TitlesScrollBox->setWidget(titlesContent);
    TitlesScrollBox->hide();
    ScoreOption_Titel_Frame =
        makeOptionFrame<TScoreOption_Titel_Frame>(titlesContent, QRect(0, 0, titlesWidth, ScoreOptionsPageHeight));
    ScoreOption_Schriften_Frame =
        makeOptionFrame<TScoreOption_Schriften_Frame>(titlesContent, QRect(0, 0, titlesWidth, ScoreOptionsPageHeight));
    ScoreOption_Page_Frame = makeOptionFrame<TScoreOption_Page_Frame>(MainPanel, page);

    // The picture strip: the six page pictures stacked.
    ListImages.SetSize(ScoreOptionsCellWidth, ScoreOptionsCellHeight * PageCount);
    // A picture that cannot be loaded leaves its cell of the strip as it was, and the other pages
    // keep their places. Larger pictures are cut to 42 by 43.
    for (int i = 0; i < PageCount; ++i) {
        plat::Bitmap cell;
        if (pictarn::LoadBitmap("ScoreOptSymb" + std::to_string(i), cell))
            for (int y = 0; y < std::min(cell.Height(), ScoreOptionsCellHeight); ++y)
                for (int x = 0; x < std::min(cell.Width(), ScoreOptionsCellWidth); ++x)
                    ListImages.SetPixel(x, i * ScoreOptionsCellHeight + y, cell.GetPixel(x, y));
    }
    ScoreOptionsDlg = this;
}

TScoreOptionsDlg::~TScoreOptionsDlg()
{
    // A dialog created later may have taken over the pointer; it must survive the end of this one.
    if (ScoreOptionsDlg == this)
        ScoreOptionsDlg = nullptr;
}

// Takes over the view settings first, then stops if song or score data is null, so that Data,
// Tracks and the layout name keep their former content. A start page outside the table is moved to
// its nearest end. The song and score pointers are kept and not owned, so both objects must
// outlive their use by the dialog.
void TScoreOptionsDlg::LoadFromScore(TTapeSong* song, const std::string& layoutName, TScoreData* scoreData,
                                     std::int32_t scorePartNo, int startPage, bool loadStaffDefaults, bool reduced,
                                     bool lineView)
{
    Song = song;
    ScoreData = scoreData;
    StartPage = std::clamp(startPage, 0, PageCount - 1);
    ScorePartNo = scorePartNo;
    Reduced = reduced;
    LineView = lineView;
    MainScore = scorePartNo == 0;
    if (!song || !scoreData)
        return;
    LayoutName = layoutName;
    // Without this flag StaffSwitches and StaffDistances stay as they are. Each number in the
    // lists fills the array place with the same position, so the order matters.
    if (loadStaffDefaults) {
        const std::array<int, 6> switches{1670, 1671, 1672, 1673, 1675, 1676};
        for (std::size_t i = 0; i < switches.size(); ++i)
            StaffSwitches[i] = MainSettingBool(switches[i], false);
        const std::array<std::pair<int, int>, 5> distances{{{1630, 85}, {1631, 140}, {1632, 160}, {1633, 45},
                                                            {1634, 120}}};
        for (std::size_t i = 0; i < distances.size(); ++i)
            StaffDistances[i] = MainSettingInt(distances[i].first, distances[i].second);
    }
    Data.LoadFromScore(*scoreData, song->TuneList.GetFirstKey(), scorePartNo);
    Tracks.Fill(*song, InstrLibrary);
}

// Expects the last page to be stored already, as OkBtnClick does; input still in a frame would be
// missing. The returned code is that of Data.ApplyToScore. Without a song the key held in Data
// stands in for the song's first key, and tracksChanged comes back false.
int TScoreOptionsDlg::ApplyToScore(TTapeSong* song, std::string& layoutName, TScoreData& scoreData,
                                   bool& tracksChanged)
{
    const std::uint8_t firstKey = song ? song->TuneList.GetFirstKey() : Data.KeyCode;
    const int code = Data.ApplyToScore(firstKey, scoreData, Voices);
    // The arrangement page holds the layout's name (empty: not filled).
    const std::string edited = ScoreOption_Arrange_Frame->PartiturNameEdit->text().toStdString();
    // An emptied name field cannot erase the name: the one from LoadFromScore stays and is handed
    // back.
    if (!edited.empty())
        LayoutName = edited;
    layoutName = LayoutName;
    tracksChanged = song ? Tracks.MarkChanged(*song, InstrLibrary) : false;
    return code;
}

// Draws one row of a track list: texts at the left, then a bar-header preview. The index counts
// either in the track table or in the print section's tracks, and each source fills the same local
// values for the common drawing code below. The background is painted first, so a row without a
// valid track ends up blank instead of keeping old pixels.
void TScoreOptionsDlg::DrawTrackItem(int index, bool fromTrackTable, plat::Canvas& canvas, const plat::TRect& rect,
                                     bool twoLines, bool selected) const
{
    canvas.Brush.Color = selected ? plat::clFormColor : plat::clWhite;
    canvas.Brush.Style = plat::TBrushStyle::bsSolid;
    canvas.FillRect(rect);
    canvas.Font.Color = plat::clBlack;
    canvas.Font.Style = 0;

    std::int32_t number = 0;
    std::string name;
    int entry = -1;
    std::uint8_t key = 0;
    int staffKind = 0;
    int lines = 5;
    int scaleKind = 1;
    const TPrintTrackObject* printTrack = nullptr;
    int printCount = 0;
    if (fromTrackTable) {
        if (!Song || index < 0 || index >= Tracks.Count())
            return;
        const TScoreTrackEntry& e = Tracks.Entries[static_cast<std::size_t>(index)];
        number = e.TrackNr;
        name = e.Name;
        entry = index;
        // The track table has no transposition of its own here, so its rows show the key held in
        // Data unchanged.
        key = Data.KeyCode;
        staffKind = e.KeyType;
        if ((e.Condition & ntc::DeleteTrack) != 0)
            canvas.Font.Color = plat::clRed;
    } else {
        if (!ScoreData || !Data.PrintSection || !Data.PrintSection->PrintTracks)
            return;
        printCount = Data.PrintSection->PrintTracks->Count();
        printTrack = Data.PrintSection->PrintTracks->GetAt(index);
        if (!printTrack)
            return;
        number = printTrack->TrackNr;
        name = printTrack->TrackTitle;
        // The print track knows only its track number; channel and hide flags come from the
        // matching row of the track table. Without such a row nothing more is drawn.
        entry = IndexOfTrack(number);
        if (entry < 0)
            return;
        // NoSign overrides transposition and gives key 0; otherwise the key follows the track's
        // own transposition.
        key = printTrack->NoSign ? std::uint8_t{0}
                                 : TransposeKey(Data.KeyCode, printTrack->Transpose, printTrack->Enharm);
        staffKind = printTrack->KeyType;
        // Staff kinds 9 to 11 bring their own line count in the first element of TabArray; the
        // other kinds keep the 5 lines set above.
        if (staffKind >= 9 && staffKind <= 11)
            lines = printTrack->TabArray[0];
        scaleKind = printTrack->SmallNote ? 3 : 1;
    }

    canvas.Font.Name = "MS Sans Serif";
    canvas.Font.SetSize(8);
    canvas.Brush.Style = plat::TBrushStyle::bsClear;
    if (twoLines) {
        canvas.TextOut(rect.Left + 2, rect.Top + 10, StaffLabel + ": " + std::to_string(number));
        canvas.TextOut(rect.Left + 2, rect.Top + 24, shortTrackName(name));
        if (entry >= 0) {
            const TScoreTrackEntry& e = Tracks.Entries[static_cast<std::size_t>(entry)];
            // The channel is stored from 0 and shown from 1: a stored 9 appears as 10.
            canvas.TextOut(rect.Left + 62, rect.Top + 24, std::to_string(e.MidiChannel + 1));
            // Either flag is enough for the "x"; a track shown normally gets the "o".
            const bool hidden = (e.Condition & (ntc::Hide | ntc::SoloHide)) != 0;
            canvas.TextOut(rect.Left + 62, rect.Top + 10, hidden ? "x" : "o");
        }
    } else {
        canvas.TextOut(rect.Left + 2, rect.Top + 18, shortTrackName(name));
    }
    canvas.Brush.Style = plat::TBrushStyle::bsSolid;

    // The bar-header preview: clef, key, the first bar's meter.
    int meterIndex = 6;
    // Only the first meter of the song counts. Without a song or an entry in its list the preview
    // keeps index 6.
    if (Song && Song->TaktArtList && Song->TaktArtList->Count() > 0) {
        const TTaktArtFeld& first = *Song->TaktArtList->Items(0);
        meterIndex = MeterDefaultIndex(first.Numerator(), first.Denominator());
    }
    int meterSymbol = 0;
    // Gives 0 without alla breve, 2 for kind 1 and 1 for the other kinds.
    if (Data.PrintSection && Data.PrintSection->AllaBreve)
        meterSymbol = Data.PrintSection->AllaBreveKind == 1 ? 2 : 1;
    TBarHeader header;
    header.SetCanvas(&canvas, 70, rect.Top, rect.Bottom, 2, scaleKind);
    // Links to neighbouring staves need a neighbour: of three print tracks, index 0 gets none from
    // above and index 2 none downwards, whatever their FromLast and ToNext say. Rows of the track
    // table show no links at all.
    const bool before = printTrack ? index > 0 : false;
    const bool after = printTrack ? index < printCount - 1 : false;
    header.SetFlags(1, 0, static_cast<std::uint8_t>(printTrack && printTrack->FromLast && before),
                    static_cast<std::uint8_t>(printTrack && printTrack->ToNext && after), 0, 0);
    header.SetContent(key, 1, staffKind, lines, std::clamp(meterIndex, 0, 24), 1, 1, meterSymbol);
}

void TScoreOptionsDlg::ClampNumberEdit(QLineEdit* edit, int min, int max)
{
    TOptionenDialog::ClampNumberEdit(edit, min, max);
}

// The titles page answers with its titles frame only; the fonts frame below it is reached through
// Frames or its own pointer. An index outside the pages gives nullptr.
TOptionFrame* TScoreOptionsDlg::FrameOfPage(int index) const
{
    switch (index) {
    case PageArrange: return ScoreOption_Arrange_Frame;
    case PageKey: return ScoreOption_Transp_Frame;
    case PageStaff: return ScoreOption_Spur_Frame;
    case PageNotes: return ScoreOption_Noten_Frame;
    case PageTitles: return ScoreOption_Titel_Frame;
    case PagePage: return ScoreOption_Page_Frame;
    default: return nullptr;
    }
}

// Seven frames for six pages, as titles and fonts share one. ShowScorePage hides and FormShow
// relabels what is listed here, so a frame left out would stay on screen and keep its old texts.
std::array<TOptionFrame*, 7> TScoreOptionsDlg::Frames() const
{
    return {ScoreOption_Arrange_Frame, ScoreOption_Transp_Frame, ScoreOption_Spur_Frame, ScoreOption_Noten_Frame,
            ScoreOption_Titel_Frame,   ScoreOption_Schriften_Frame, ScoreOption_Page_Frame};
}

// Goes by m_shownPage and not by StartPage, because PageListBoxClick has already set StartPage to
// the next page when this runs.
void TScoreOptionsDlg::StoreCurrentPage()
{
    // Pages that write at once (arrangement, key, fonts) store nothing.
    switch (m_shownPage) {
    case PageStaff: ScoreOption_Spur_Frame->SaveToScore(Data); break;
    case PageNotes: ScoreOption_Noten_Frame->SaveToScore(Data); break;
    case PageTitles: ScoreOption_Titel_Frame->SaveToScore(Data); break;
    case PagePage: ScoreOption_Page_Frame->SaveToScore(Data); break;
    default: break;
    }
}

// Carries the track selection to the key or staff page. With StartTrack at -1 the frame keeps its
// own selection. An index the frame does not have, such as 5 with 3 staves, clears the selection;
// StartTrack is then forgotten too, unless the user comes from the arrangement page.
void TScoreOptionsDlg::selectTrackOn(TOptionFrame* frame, bool leftArrangement)
{
    if (StartTrack == -1)
        return;
    if (StartTrack >= 0 && StartTrack < frame->StaffCount()) {
        frame->SelectStaff(StartTrack);
    } else {
        frame->SelectStaff(-1);
        if (!leftArrangement)
            StartTrack = -1;
    }
}

void TScoreOptionsDlg::showTitlesWithFonts()
{
    // The fonts frame below the titles group (its top 36 below the group's
    // bottom, its height the fonts group's); the scrolling box holds both.
    loadReduceShow(ScoreOption_Titel_Frame);
    // Measured after the titles frame was loaded and reduced. A group at y = 8 with a height of
    // 300 puts the fonts frame at 8 + 300 + 36 = 344.
    const QRect group = ScoreOption_Titel_Frame->TitelGroupBox->geometry();
    const int fontsTop = group.y() + group.height() + 36;
    // QRect::bottom is the last line inside the rectangle, one less than y plus height, hence the
    // 1.
    const int fontsHeight = ScoreOption_Schriften_Frame->SchriftenGroupBox->geometry().bottom() + 1;
    QWidget* content = TitlesScrollBox->widget();
    ScoreOption_Titel_Frame->setGeometry(0, 0, content->width(), fontsTop);
    ScoreOption_Schriften_Frame->setGeometry(0, fontsTop, content->width(), fontsHeight);
    // The scroll area does not resize its content, so the range to scroll depends on this height
    // covering both frames.
    content->resize(content->width(), fontsTop + fontsHeight);
    TitlesScrollBox->verticalScrollBar()->setValue(0);
    TitlesScrollBox->show();
    loadReduceShow(ScoreOption_Schriften_Frame);
}

// Loading comes before HideDetails and both before the frame becomes visible, so the user sees it
// only in its final state.
void TScoreOptionsDlg::loadReduceShow(TOptionFrame* frame)
{
    frame->LoadFromScore(Data);
    if (Reduced)
        frame->HideDetails();
    frame->show();
}

void TScoreOptionsDlg::ShowScorePage()
{
    // Every shown frame is hidden; the titles, page, notes and staff frames
    // are stored first.
    const bool leftArrangement = ScoreOption_Arrange_Frame->isVisibleTo(MainPanel);
    // m_shownPage is negative until a page has been shown, so the first call has nothing to store.
    // Storing must come before the new frame is loaded, since that one is filled from Data.
    if (m_shownPage >= 0)
        StoreCurrentPage();
    for (TOptionFrame* f : Frames())
        f->hide();
    TitlesScrollBox->hide();
    const int page = std::clamp(StartPage, 0, PageCount - 1);
    PageTitel->setText(QString::fromStdString(GetLangTextE(ScoreOptionsPages[static_cast<std::size_t>(page)].TitleText)));
    // Changed only after the store above, which still needs the old value.
    m_shownPage = page;
    switch (page) {
    case PageArrange:
        ScoreOption_Arrange_Frame->show();
        if (Reduced)
            ScoreOption_Arrange_Frame->HideDetails();
        // Repeats the click for a row that is still selected; with no current row the list is left
        // alone.
        if (ScoreOption_Arrange_Frame->ArrangeSpurListe->currentRow() >= 0)
            ScoreOption_Arrange_Frame->ArrangeSpurListeClick();
        break;
    case PageKey:
    case PageStaff: {
        TOptionFrame* f = FrameOfPage(page);
        if (Reduced)
            f->HideDetails();
        f->show();
        f->LoadFromScore(Data);
        // Comes after loading, because the selection is checked against the frame's StaffCount.
        selectTrackOn(f, leftArrangement);
        break;
    }
    case PageNotes: loadReduceShow(ScoreOption_Noten_Frame); break;
    case PageTitles:
        showTitlesWithFonts();
        break;
    case PagePage: loadReduceShow(ScoreOption_Page_Frame); break;
    default: break;
    }
}

// StartPage has to be set before ShowScorePage, which reads it. A click on the page already shown
// also stores and reloads it. An index outside the pages changes nothing.
void TScoreOptionsDlg::PageListBoxClick(int index)
{
    if (index < 0 || index >= PageCount)
        return;
    PageListBox->SetItemIndex(index);
    StartPage = index;
    ShowScorePage();
}

// Fetches the texts on each show instead of once in the constructor, so a language switched in
// between takes effect. StaffLabel is set before the page appears because DrawTrackItem prints it.
void TScoreOptionsDlg::FormShow()
{
    SetCaption(GetLangTextE(1465));
    for (TOptionFrame* f : Frames())
        f->ApplyTexts();
    OkBtn->SetCaption(GetLangTextE(txt::Ok));
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
    HelpBtn->SetCaption(GetLangTextE(txt::Help));
    SaveLayoutOptionsBtn->SetCaption(GetLangTextE(1471));
    for (int i = 0; i < PageCount; ++i)
        PageListBox->Items[static_cast<std::size_t>(i)] =
            GetLangTextE(ScoreOptionsPages[static_cast<std::size_t>(i)].ListText);
    StaffLabel = GetLangTextE(1475);
    PageListBox->SetItemIndex(StartPage);
    ShowScorePage();
    PageListBox->setFocus();
}

void TScoreOptionsDlg::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    FormShow();
}

// Does not close the dialog; the OK button and the Enter key set the modal result afterwards.
void TScoreOptionsDlg::OkBtnClick()
{
    ClosingByOk = true;
    StoreCurrentPage();
}

// Refuses an OK while the print section is missing or has no tracks. Leaving the dialog in another
// way is not checked.
bool TScoreOptionsDlg::FormCloseQuery()
{
    const bool byOk = ClosingByOk;
    // Cleared before the check, so that after a refused OK a following Cancel is not taken for an
    // OK and refused as well.
    ClosingByOk = false;
    if (byOk && (!Data.PrintSection || !Data.PrintSection->PrintTracks ||
                 Data.PrintSection->PrintTracks->Count() == 0)) {
        (void)ShowMessageDlgById(this, txt::Info, 12227, 0);
        return false;
    }
    return true;
}

// Enter (13) follows the same steps as the OK button. Escape (27) ends with mrAbort, not with the
// mrCancel of the Cancel button. Both zero the character to mark it as used.
void TScoreOptionsDlg::FormKeyPress(char32_t& ch)
{
    if (ch == 13) {
        ch = 0;
        OkBtnClick();
        SetModalResult(plat::mrOk);
    } else if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrAbort);
    }
}

void TScoreOptionsDlg::HelpBtnClick()
{
    const int page = std::clamp(StartPage, 0, PageCount - 1);
    (void)ShowHelpTopic(ScoreOptionsPages[static_cast<std::size_t>(page)].Help);
}

// ---------------------------------------------------------------- presets

namespace {

// The list fills the target by position, so the order must match the fields of TLayoutPageValues;
// swapped numbers could go unnoticed by the compiler.
TLayoutPageValues presetPageValues(const TScorePageValues& v)
{
    return {v.PT, v.PWith, v.PHeight, v.Layout, v.Portrait, v.TM, v.BM, v.LM, v.RM};
}

} // namespace

// Reads the list anew on each call. A position in it is the index passed on for saving, renaming
// and deleting.
std::vector<std::string> TScoreOptionsDlg::presetNames() const
{
    std::vector<std::string> names;
    (void)ListScoreLayouts(names); // without the file the standard preset alone
    return names;
}

// Passes a success on silently and shows the file name and reason of a failure, so callers need no
// message of their own.
bool TScoreOptionsDlg::reportStatus(const TLayoutFileStatus& status)
{
    if (status.Ok)
        return true;
    (void)ShowMessageDlg(this, GetLangTextE(txt::Info), status.FileName + "#" + status.Reason, 0);
    return false;
}

// Rebuilt each time the menu opens, so it shows the presets as they are then. The actions capture
// only their index; the handlers read the names again and check the index against them.
void TScoreOptionsDlg::BuildSaveMenu()
{
    SaveMenu->clear();
    RenameSubMenu = nullptr;
    DeleteSubMenu = nullptr;
    const std::vector<std::string> names = presetNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        QAction* a = SaveMenu->addAction(QString::fromStdString(names[i]));
        QObject::connect(a, &QAction::triggered, this, [this, i] { Save_LayoutMenuClick(static_cast<int>(i)); });
    }
    SaveMenu->addSeparator();
    QAction* fresh = SaveMenu->addAction(QString::fromStdString(GetLangTextE(1462) + "..."));
    QObject::connect(fresh, &QAction::triggered, this, [this] { NewSave_LayoutMenuClick(); });
    RenameSubMenu = SaveMenu->addMenu(QString::fromStdString(GetLangTextE(1463)));
    RenameSubMenu->setObjectName(QStringLiteral("RenameSubMenu"));
    DeleteSubMenu = SaveMenu->addMenu(QString::fromStdString(GetLangTextE(1464)));
    DeleteSubMenu->setObjectName(QStringLiteral("DeleteSubMenu"));
    for (std::size_t i = 0; i < names.size(); ++i) {
        QAction* r = RenameSubMenu->addAction(QString::fromStdString(names[i] + "..."));
        QAction* d = DeleteSubMenu->addAction(QString::fromStdString(names[i] + "..."));
        // The first preset can be neither renamed nor deleted.
        r->setEnabled(i > 0);
        d->setEnabled(i > 0);
        QObject::connect(r, &QAction::triggered, this, [this, i] { Rename_LayoutMenuClick(static_cast<int>(i)); });
        QObject::connect(d, &QAction::triggered, this, [this, i] { Delete_LayoutMenuClick(static_cast<int>(i)); });
    }
}

// Stores first, so that a preset receives what the shown page displays. The popup does not wait
// for a choice; the handlers run later.
void TScoreOptionsDlg::SaveLayoutOptionsBtnClick()
{
    StoreCurrentPage();
    BuildSaveMenu();
    // The button's position is relative to Panel1, so the panel's y is added; its x is 0 and can
    // be left out.
    const QPoint at(SaveLayoutOptionsBtn->x() + 20, Panel1->y() + SaveLayoutOptionsBtn->y() + 20);
    SaveMenu->popup(mapToGlobal(at));
}

void TScoreOptionsDlg::Save_LayoutMenuClick(int index)
{
    const std::vector<std::string> names = presetNames();
    if (index < 0 || index >= static_cast<int>(names.size()) || !Data.PrintSection)
        return;
    const std::string question =
        InsertAtMarker(GetLangTextE(12228), "<" + names[static_cast<std::size_t>(index)] + ">");
    // Only the answer 1 goes on to overwrite the preset; any other leaves it alone.
    if (ShowMessageDlg(this, GetLangTextE(12152), question, 4) != 1)
        return;
    (void)reportStatus(SaveScoreLayout(names[static_cast<std::size_t>(index)], false, index, *Data.PrintSection,
                                       presetPageValues(Data.PageValues)));
}

// Differs from overwriting in its arguments: true and index -1 take the place of an existing
// entry. Nothing is saved unless the name dialog ends with OK.
void TScoreOptionsDlg::NewSave_LayoutMenuClick()
{
    if (!Data.PrintSection)
        return;
    TRenameDlg dlg(this);
    dlg.Setup(TRenameDlg::ModeNewLayout, "");
    dlg.SetName("");
    PlaceFormAtCursor(dlg);
    if (dlg.ShowModal() != plat::mrOk)
        return;
    (void)reportStatus(SaveScoreLayout(dlg.Name(), true, -1, *Data.PrintSection, presetPageValues(Data.PageValues)));
}

void TScoreOptionsDlg::Rename_LayoutMenuClick(int index)
{
    if (!RenameSubMenu)
        return;
    // Used as a mark as well: once it is null, a further call returns at once until BuildSaveMenu
    // creates the submenu again.
    RenameSubMenu = nullptr;
    const std::vector<std::string> names = presetNames();
    // Index 0, the first preset, is refused here as well as by its disabled menu entry.
    if (index <= 0 || index >= static_cast<int>(names.size()))
        return;
    TRenameDlg dlg(this);
    dlg.Setup(TRenameDlg::ModeRenameLayout, "");
    dlg.SetName(names[static_cast<std::size_t>(index)]);
    PlaceFormAtCursor(dlg);
    if (dlg.ShowModal() != plat::mrOk)
        return;
    (void)reportStatus(RenameScoreLayout(dlg.Name(), index));
}

// Works once per built menu, like renaming. With a single preset a message appears instead of the
// question; with three, only the indexes 1 and 2 get as far as the question.
void TScoreOptionsDlg::Delete_LayoutMenuClick(int index)
{
    if (!DeleteSubMenu)
        return;
    DeleteSubMenu = nullptr;
    const std::vector<std::string> names = presetNames();
    if (names.size() < 2) {
        (void)ShowMessageDlgById(this, txt::Info, 12230, 0);
        return;
    }
    if (index <= 0 || index >= static_cast<int>(names.size()))
        return;
    const std::string question =
        InsertAtMarker(GetLangTextE(12229), "<" + names[static_cast<std::size_t>(index)] + ">");
    if (ShowMessageDlg(this, GetLangTextE(12152), question, 4) != 1)
        return;
    (void)reportStatus(DeleteScoreLayout(index));
}
