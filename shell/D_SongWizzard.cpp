/*
 * Guides through three pages that set up the layout of a new song, with a sheet preview beside
 * them. The first page only counts instruments in m_instrumentCount; enterTrackPage turns that
 * number into tracks of the layout. The layout belongs to the caller and must be given by
 * SetLayout before Next can leave the first page. Next on the last page stores the controls into
 * the layout and ends with mrOk. BandSongClick and a chosen template file also end with mrOk, and
 * m_bandSong or m_templateFile records which way was taken.
 */
#include "shell/D_SongWizzard.h"

#include <algorithm>
#include <cmath>

#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>
#include <QShowEvent>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_FileDialogs.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Guit.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/F_Channel.h"
#include "song/u_LayoutTemplate.h"

namespace {

constexpr int SettingTemplateFolder = 1058;
// Upper limit for AddInstrumentBtnClick; at this count the add button is disabled.
constexpr int MaxInstruments = 48;
constexpr plat::TColor SheetColor = 0xD8DEE0;

} // namespace

// ---------------------------------------------------------------- helpers

TTabSheet::TTabSheet(QWidget* Owner) : QWidget(Owner), m_color(0xF0F0F0)
{
    // Without this Qt does not fill a plain child widget with its palette's window colour, and
    // SetColor would have no visible effect.
    setAutoFillBackground(true);
}

void TTabSheet::SetColor(plat::TColor Value)
{
    if (Value == m_color)
        return;
    m_color = Value;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, plat::toQColor(Value));
    setPalette(pal);
    update();
}

// Turns the text of an input field into a whole number. Text that is empty or exactly "0" after
// cleaning takes the default instead, so a typed zero cannot override a default that is not zero.
int ParseMmText(const std::string& Text, const std::string& Default)
{
    std::string clean = CleanRealText(Text);
    if (clean == "0" || clean.empty())
        clean = CleanRealText(Default);
    double v = 0;
    try {
        v = TextToReal(clean);
    } catch (const EConvertError&) {
        v = 0; // a lone "-" is no number
    }
    // The clamp comes before the conversion so that a huge input cannot overflow int. lround
    // rounds halves away from zero: 12.5 gives 13, -12.5 gives -13.
    return static_cast<int>(std::lround(std::clamp(v, -1e6, 1e6)));
}

// Format counts from 1, so format 2 gives 4960 by 7016, the same pair FormCreate uses for the free
// size. The sizes are all upright, width before height. Any other number returns false and leaves
// Width and Height as they were, so the caller must check the result.
bool PaperFormatSize(int Format, int& Width, int& Height)
{
    static const int sizes[5][2] = {{3496, 4961}, {4960, 7016}, {7016, 9921}, {5100, 6600}, {5100, 8400}};
    if (Format < 1 || Format > 5)
        return false;
    Width = sizes[Format - 1][0];
    Height = sizes[Format - 1][1];
    return true;
}

// ---------------------------------------------------------------- creation

TSongWizardDlg::TSongWizardDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(720, 470);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;

    PageControl = new QStackedWidget(this);
    PageControl->setGeometry(0, 0, 470, 420);
    // The order of the pages fixes their numbers: showPage, NextBtnClick and BackBtnClick use 0, 1
    // and 2 as index here.
    for (int i = 0; i < 3; ++i) {
        Pages[i] = new TTabSheet(PageControl);
        PageControl->addWidget(Pages[i]);
    }
    PagePreview = new TPrintPaper(this);
    PagePreview->setGeometry(480, 10, 230, 400);

    auto button = [this](QWidget* parent, int x, int y, int w, const char* caption) {
        auto* b = new TQx_BitBttn(parent);
        b->setGeometry(x, y, w, 27);
        b->SetCaption(caption);
        return b;
    };
    BackBtn = button(this, 270, 432, 100, "< _Zurück");
    NextBtn = button(this, 380, 432, 100, "_Weiter >");
    CancelBtn = button(this, 500, 432, 100, "_Abbrechen");
    // Cancel has no click handler of its own; the button carries its modal result instead.
    CancelBtn->ModalResult = plat::mrAbort;
    HelpBtn = button(this, 610, 432, 100, "_Hilfe");
    BackBtn->OnClick = [this](QObject*) { BackBtnClick(); };
    NextBtn->OnClick = [this](QObject*) { NextBtnClick(); };
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };

    buildFirstPage();
    buildTrackPage();
    buildSongPage();

    // Held as a callable member, so the file question can be exchanged without touching
    // LoadLayoutBtnClick. An empty string means that the user cancelled.
    AskTemplateFile = [this](const std::string& folder) {
        std::string path;
        int filterIndex = 1;
        if (!ExecFileDialog(this, GetLangTextE(12900), "Orv-Song Template|*.TSNV|Orv-Song Layout|*.LOT", "tsnv",
                            folder, path, filterIndex, true, false, true, true))
            return std::string();
        return path;
    };
    // The three references are input and output: they preselect the font and are written only
    // after OK, so on false the caller's values are unchanged.
    AskFont = [this](std::string& name, bool& bold, bool& italic) {
        QFont f(QString::fromStdString(name));
        f.setBold(bold);
        f.setItalic(italic);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, f, this);
        if (!ok)
            return false;
        name = chosen.family().toStdString();
        bold = chosen.bold();
        italic = chosen.italic();
        return true;
    };
    // Has to be last, as it uses buttons, tabs and boxes that the three build methods create.
    FormCreate();
}

TSongWizardDlg::~TSongWizardDlg() = default;

void TSongWizardDlg::buildFirstPage()
{
    QWidget* p = Pages[0];
    ExplainMemo = new QLabel(p);
    ExplainMemo->setGeometry(10, 10, 450, 150);
    ExplainMemo->setWordWrap(true);
    ExplainMemo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    TemplateGroup = new TQx_ZorGroupBox(p);
    TemplateGroup->setGeometry(10, 170, 450, 60);
    LoadLayoutBtn = new TQx_BitBttn(TemplateGroup);
    LoadLayoutBtn->setGeometry(10, 22, 250, 27);
    LoadLayoutBtn->OnClick = [this](QObject*) { LoadLayoutBtnClick(); };
    ComposeGroup = new TQx_ZorGroupBox(p);
    ComposeGroup->setGeometry(10, 240, 450, 130);
    auto button = [](QWidget* parent, int y, std::function<void()> click) {
        auto* b = new TQx_BitBttn(parent);
        b->setGeometry(10, y, 250, 27);
        b->OnClick = [click](QObject*) { click(); };
        return b;
    };
    SingelInstrumentBtn = button(ComposeGroup, 22, [this] { SingelInstrumentBtnClick(); });
    AddInstrumentBtn = button(ComposeGroup, 56, [this] { AddInstrumentBtnClick(); });
    DelInstrBtn = button(ComposeGroup, 90, [this] { DelInstrBtnClick(); });
    // The menu is created only after this button; the click reads the member BandSongMenu when it
    // happens, so the order does no harm. The menu opens at the button's lower left corner.
    BandSongBtn = button(p, 380, [this] {
        BandSongMenu->popup(BandSongBtn->mapToGlobal(QPoint(0, BandSongBtn->height())));
    });
    BandSongMenu = new QMenu(this);
    const int meters[6][2] = {{5, 4}, {4, 4}, {3, 4}, {2, 4}, {6, 8}, {3, 8}};
    for (const auto& m : meters) {
        const int n = m[0], d = m[1];
        QAction* a = BandSongMenu->addAction(QString::fromStdString(std::to_string(n) + "/" + std::to_string(d)
                                                                    + " BandSong"));
        // The numbers are captured by value, because the loop's variables are gone when the menu
        // entry is chosen.
        connect(a, &QAction::triggered, this, [this, n, d] { BandSongClick(n, d); });
    }
}

// Second half of the construction, run once when the pages exist. m_current = -1 means that no
// track is shown yet. ApplyTexts comes after the channel picker has been put into its tab and sets
// the captions of all pages.
void TSongWizardDlg::FormCreate()
{
    m_layout = nullptr;
    m_current = -1;
    m_instrumentCount = 1;
    DelInstrBtn->setEnabled(false);
    m_freeWidth = 4960;
    m_freeHeight = 7016;
    ChannelPicker = new TMIDIChannel(this);
    ChannelPicker->EmbedIn(TrackPageControl->widget(0), 70, 212);
    ChannelPicker->SetFlat(false);
    ChannelPicker->OnChange = [this](TMIDIChannel*) { ChannelChanged(); };
    ApplyTexts();
    TaktaufteilungsBox->clear();
    SetColor(SheetColor);
    for (TQx_ZorGroupBox* g : {TemplateGroup, ComposeGroup})
        g->BorderColor = plat::clGroupBorder;
    for (TTabSheet* s : Pages)
        s->SetColor(SheetColor);
}

void TSongWizardDlg::ApplyTexts()
{
    auto text = [](int n) { return GetLangText(n, ".E."); };
    auto colon = [&text](int n) { return QString::fromStdString(text(n) + ":"); };
    SetCaption(text(8240));
    ExplainMemo->setText(QString::fromStdString(text(8241) + "\n\n" + text(8244) + "\n\n" + text(8246)));
    TemplateGroup->SetCaption(text(8248));
    LoadLayoutBtn->SetCaption(" " + text(8249) + "...");
    ComposeGroup->SetCaption(text(8250));
    SingelInstrumentBtn->SetCaption(" " + text(8251));
    AddInstrumentBtn->SetCaption(" " + text(8252));
    DelInstrBtn->SetCaption(" " + text(8253));
    BandSongBtn->SetCaption(text(8319));
    TrackListLabel->setText(colon(8254));
    Page2InsBtn->SetCaption(text(8255));
    Page2DelBtn->SetCaption(text(8256));
    Page2UpBtn->SetCaption(text(8257));
    Page2DownBtn->SetCaption(text(8258));
    TrackPageControl->setTabText(0, QString::fromStdString(text(8259)));
    TrackPageControl->setTabText(1, QString::fromStdString(text(8265)));
    CheckStrophen->SetCaption(text(8314));
    CheckChords->SetCaption(text(8318));
    CheckGruppierung->SetCaption(text(8315));
    NormalSizeCheck->SetCaption(text(8316));
    KleinerSizeCheck->SetCaption(text(8317));
    BitBtn4->SetCaption(text(8265) + "...");
    SongPageControl->setTabText(0, QString::fromStdString(text(8259)));
    SongPageControl->setTabText(1, QString::fromStdString(text(8282)));
    SongPageControl->setTabText(2, QString::fromStdString(text(8323)));
    AllaBreveCheck->SetCaption("Alla breve");
    const int widths[4] = {8309, 8310, 8311, 8312};
    for (int i = 0; i < 4; ++i)
        WidthRadio[i]->SetCaption(text(widths[i]));
    SwingCheck->SetCaption(text(8280));
    PortraitRadioButton->SetCaption(text(8284));
    LandscapeRadioButton->SetCaption(text(8285));
    FontBttn->SetCaption(text(8300) + "...");
    // The labels of the pages, by their text numbers.
    for (QLabel* l : findChildren<QLabel*>()) {
        // A label without this property yields an invalid QVariant and keeps its text, so a label
        // takes part in the translation just by carrying its number.
        const QVariant n = l->property("textNumber");
        if (n.isValid())
            l->setText(colon(n.toInt()));
    }
    // Both captions are kept, since the Next button changes between them: the finish text on the
    // last page, the other one on the pages before it.
    m_nextCaption = GetLangText(7105, ".E.") + " >";
    m_finishCaption = GetLangText(7110, ".E.");
    BackBtn->SetCaption("< " + GetLangText(7109, ".E."));
    NextBtn->SetCaption(m_nextCaption);
    CancelBtn->SetCaption(GetLangText(7101, ".E."));
    HelpBtn->SetCaption(GetLangText(7106, ".E."));
    PagePreview->SingularLabel = text(8320);
    PagePreview->PluralLabel = text(8321);
}

void TSongWizardDlg::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    FormShow();
}

// Each show starts again on the first page with one instrument and no Back button. The layout
// itself is not reset, so the values given by SetLayout stay.
void TSongWizardDlg::FormShow()
{
    NextBtn->SetCaption(m_nextCaption);
    BackBtn->hide();
    m_instrumentCount = 1;
    updateInstrumentButtons();
    showPage(0);
}

void TSongWizardDlg::FormKeyPress(char32_t& ch)
{
    // 27 is the Escape key. The reference is cleared before closing so that the key is not handled
    // a second time.
    if (ch == 27) {
        ch = 0;
        Close();
    }
}

void TSongWizardDlg::HelpBtnClick() { (void)ShowHelpTopic("?7.2,a7,a7.2"); }

// Creates the layout in the caller's pointer if that is empty; Name and the template folder count
// only then, an existing layout is kept as it is. Ownership stays with the caller.
void TSongWizardDlg::SetLayout(std::unique_ptr<TLayout>& Layout, const std::string& Name)
{
    if (!Layout) {
        const std::string folder = MainSettingString(SettingTemplateFolder, UserDataFolder + "Layout");
        Layout = std::make_unique<TLayout>(folder, Name, m_library);
    }
    SetLayout(Layout.get());
}

void TSongWizardDlg::SetLayout(TLayout* Layout)
{
    // Only the bare pointer is kept, so the layout must live as long as the wizard works with it.
    m_layout = Layout;
    LoadTemplateValues();
}

// ---------------------------------------------------------------- pages

void TSongWizardDlg::showPage(int page)
{
    // Next and Back decide by m_page, so it must change together with the visible page.
    m_page = page;
    PageControl->setCurrentIndex(page);
    if (page == 0)
        previewFirstPage();
    else if (page == 1) {
        FillPreviewTracks();
        PagePreview->SetPageModus(2, true);
    } else {
        PagePreview->SetPageModus(3, true);
    }
}

void TSongWizardDlg::previewFirstPage()
{
    // Without a layout there are no margins to show, and the preview keeps its last state.
    if (!m_layout)
        return;
    const TLayout& t = *m_layout;
    PagePreview->SetAllValues(t.Portrait, t.TopMargin, t.BottomMargin, t.LeftMargin, t.RightMargin, t.RightMargin,
                              t.HeaderDist, t.NextHeaderDist, t.FooterDist, 4836, 6916, m_instrumentCount, 1, false,
                              false);
    PagePreview->SetPageModus(1, true);
}

void TSongWizardDlg::NextBtnClick()
{
    if (m_page == 0) {
        // Every step behind the first page works on the layout, so without one Next does nothing.
        if (!m_layout)
            return;
        enterTrackPage();
    } else if (m_page == 1) {
        showPage(2);
        NextBtn->SetCaption(m_finishCaption);
    } else {
        // Stored before the dialog ends, so the layout is up to date when the caller gets mrOk.
        StoreTemplateValues();
        SetModalResult(plat::mrOk);
    }
}

void TSongWizardDlg::BackBtnClick()
{
    if (m_page == 1) {
        showPage(0);
        BackBtn->hide();
    } else if (m_page == 2) {
        // The track page is only shown again, not entered through enterTrackPage, so the track
        // list and the scale are not set up anew on the way back.
        showPage(1);
        NextBtn->SetCaption(m_nextCaption);
        ShowTrack();
        UpdateTrackButtons();
    }
}

// Brings the layout's tracks to the number chosen on the first page and fills the track page from
// them. It writes straight into the layout and does not wait for StoreTemplateValues. It runs on
// each Next from the first page, so grouping and scale are set again after going back there.
void TSongWizardDlg::enterTrackPage()
{
    TLayout& t = *m_layout;
    PageControl->setCurrentIndex(1);
    m_page = 1;
    // Surplus tracks go from the end, so the first ones keep their values: with 5 tracks and 3
    // instruments, index 4 and then index 3 are removed. New tracks are numbered from 1, so the
    // one added to 2 tracks gets 3.
    while (t.Tracks.Count() > m_instrumentCount)
        t.Tracks.DeleteAndFree(t.Tracks.Count() - 1);
    while (t.Tracks.Count() < m_instrumentCount)
        t.Tracks.Add(std::make_unique<TLayoutTrackObject>(t.Tracks.Count() + 1));
    const bool group = MainSettingBool(1635, true);
    for (int i = 0; i < t.Tracks.Count(); ++i)
        t.Tracks[i]->GroupWithNext = group;
    // The last track has none after it to group with. The index needs at least one track, which
    // holds because m_instrumentCount never drops below 1.
    t.Tracks[t.Tracks.Count() - 1]->GroupWithNext = false;
    BarsSpinEdit->SetValue(t.Bars);
    // More instruments need a smaller scale to fit the sheet. One or two leave it alone; three to
    // five only lower it, so 150 becomes 120 but 90 stays; from six on it is replaced by a fixed
    // value, even if it was smaller before.
    const int n = m_instrumentCount;
    if (n >= 3 && n <= 5)
        t.Scale = std::min(t.Scale, 120);
    else if (n >= 6 && n <= 8)
        t.Scale = 100;
    else if (n >= 9 && n <= 14)
        t.Scale = 80;
    else if (n >= 15)
        t.Scale = 70;
    SizeScroller->setValue(t.Scale);
    FillPreviewTracks();
    PagePreview->SetPageModus(2, true);
    fillTrackList();
    if (TrackListBox->count() > 0) {
        TrackListBox->setCurrentRow(0);
        // Choosing a row in code is not a click, so the handler is called directly to bring the
        // first track into the controls.
        TrackListBoxClick();
    }
    UpdateTrackButtons();
    BackBtn->show();
}

// ---------------------------------------------------------------- first page

void TSongWizardDlg::updateInstrumentButtons()
{
    // Has to follow every change of m_instrumentCount: it keeps the buttons inside 1 to 48 and
    // passes the number on to the preview.
    AddInstrumentBtn->setEnabled(m_instrumentCount < MaxInstruments);
    DelInstrBtn->setEnabled(m_instrumentCount > 1);
    PagePreview->SetInstruments(m_instrumentCount, true);
}

void TSongWizardDlg::AddInstrumentBtnClick()
{
    // The limit is applied here too and does not depend on the button being disabled.
    m_instrumentCount = std::min(m_instrumentCount + 1, MaxInstruments);
    updateInstrumentButtons();
}

void TSongWizardDlg::DelInstrBtnClick()
{
    m_instrumentCount = std::max(m_instrumentCount - 1, 1);
    updateInstrumentButtons();
}

void TSongWizardDlg::SingelInstrumentBtnClick()
{
    m_instrumentCount = 1;
    updateInstrumentButtons();
}

// Short way out of the first page: only the meter goes into the layout, the track and song pages
// are skipped and StoreTemplateValues is not called. The menu's numbers are at most 8 and fit the
// byte fields.
void TSongWizardDlg::BandSongClick(int Numerator, int Denominator)
{
    if (!m_layout)
        return;
    m_layout->MeterNumerator = static_cast<std::uint8_t>(Numerator);
    m_layout->MeterDenominator = static_cast<std::uint8_t>(Denominator);
    m_bandSong = true;
    SetModalResult(plat::mrOk);
}

void TSongWizardDlg::LoadLayoutBtnClick()
{
    const std::string folder = MainSettingString(SettingTemplateFolder, UserDataFolder + "Layout");
    const std::string path = AskTemplateFile ? AskTemplateFile(folder) : std::string();
    // A cancelled question and a file that does not exist end the same way: nothing is stored and
    // the wizard stays on its page.
    if (path.empty() || !FileIsPresent(path)) {
        PagePreview->update();
        return;
    }
    // The folder is remembered with its closing slash: "/data/Layout/a.LOT" stores
    // "/data/Layout/". This happens before the kind of the file is looked at, so a file of another
    // kind moves the folder as well.
    const std::size_t slash = path.rfind('/');
    if (MainSettings)
        MainSettings->SetString(SettingTemplateFolder, slash == std::string::npos ? path : path.substr(0, slash + 1));
    switch (FileKindOfName(path)) {
    // Kind 20 ends the wizard at once: just the path and the flag are set, and the layout is not
    // touched.
    case 20:
        m_templateFileName = path;
        m_templateFile = true;
        SetModalResult(plat::mrOk);
        return;
    case 21:
        if (m_layout) {
            // Only the name counts: the template starts again from its
            // defaults under it.
            m_layout->Reset(RemoveExtension(path), m_library);
            LoadTemplateValues();
            // A template may come with a track count of 0, while enterTrackPage needs at least one
            // track. The count is read after Reset, so it is that of the renewed template.
            m_instrumentCount = std::max(1, m_layout->TrackCount);
            updateInstrumentButtons();
        }
        break;
    default: break;
    }
    PagePreview->update();
}
