// The wizard's track page and song page, and storing the template.
#include "shell/D_SongWizzard.h"

#include <algorithm>
#include <cmath>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Guit.h"
#include "Zor_Lib/zor_prt.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/D_NotenMapWahl.h"
#include "model/u_NotenMap.h"
#include "midi_setup/D_PrgChgWahl.h"
#include "midi_setup/F_Channel.h"
#include "model/u_InstrLib.h"
#include "model/u_NotationTables.h"
#include "model/u_TrackHeader.h"
#include "song/u_LayoutTemplate.h"

namespace {

// Setting that holds the accordion layout chosen last. KeyToolBttnBttnChecked preselects its
// dialog from it and writes it back on OK.
constexpr int SettingAccordionLayout = 1316;
// Upper limit on tracks. LoadTemplateValues clamps the instrument count to it, UpdateTrackButtons
// disables the insert button once it is reached, and Page2InsBtnClick checks it again before
// inserting.
constexpr int MaxTracks = 48;
// Parallel to the entries of PpqComboBox: StoreTemplateValues uses the combo's index here, so both
// lists must keep the same length and order. Index 2, shown as "384", stores 384.
constexpr int TicksChoices[8] = {96, 192, 384, 480, 768, 960, 1536, 1920};

// The label is created without text. It only carries its text number as a dynamic property, so
// whatever fills in the texts can find the number on the widget itself and no field is needed for
// the label.
QLabel* numberedLabel(QWidget* parent, int x, int y, int w, int textNumber)
{
    auto* l = new QLabel(parent);
    l->setGeometry(x, y, w, 17);
    l->setProperty("textNumber", textNumber);
    return l;
}

QSlider* slider(QWidget* parent, int x, int y, int w, int lo, int hi)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setGeometry(x, y, w, 20);
    s->setRange(lo, hi);
    return s;
}

QLineEdit* edit(QWidget* parent, int x, int y, int w)
{
    auto* e = new QLineEdit(parent);
    e->setGeometry(x, y, w, 21);
    return e;
}

// Works for widget types that can be built from a parent alone. The parent owns the result, as Qt
// does with child widgets, so nothing here is deleted by hand.
template <typename T>
T* control(QWidget* parent, int x, int y, int w, int h = 19)
{
    auto* c = new T(parent);
    c->setGeometry(x, y, w, h);
    return c;
}

} // namespace

// ---------------------------------------------------------------- building

void TSongWizardDlg::buildTrackPage()
{
    // Builds the track list with its buttons on the left and two tabs on the right. Signals are
    // wired while the controls are still empty, so the handlers must cope with there being no
    // template and no current track; currentTrack returns null in that case.
    QWidget* p = Pages[1];
    TrackListLabel = new QLabel(p);
    TrackListLabel->setGeometry(10, 6, 150, 17);
    TrackListBox = control<QListWidget>(p, 10, 24, 150, 300);
    // The track shown follows the current row, whether clicked or moved
    // with the keys.
    connect(TrackListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing the list or losing the selection reports row -1, which is no track to show.
        if (row >= 0)
            TrackListBoxClick();
    });
    // Each button starts disabled; UpdateTrackButtons enables it once the track count and the
    // selected row allow its action. The wrapper drops the sender argument that OnClick passes.
    auto button = [p](int y, std::function<void()> click) {
        auto* b = control<TQx_BitBttn>(p, 10, y, 150, 25);
        b->OnClick = [click](QObject*) { click(); };
        b->setEnabled(false);
        return b;
    };
    Page2InsBtn = button(330, [this] { Page2InsBtnClick(); });
    Page2DelBtn = button(358, [this] { Page2DelBtnClick(); });
    Page2UpBtn = button(386, [this] { Page2UpBtnClick(); });
    Page2DownBtn = button(414 - 28 + 28, [this] { Page2DownBtnClick(); });
    Page2DownBtn->move(10, 386);
    Page2UpBtn->resize(72, 25);
    Page2DownBtn->setGeometry(88, 386, 72, 25);

    TrackPageControl = control<QTabWidget>(p, 170, 6, 295, 405);
    // Created without a parent: addTab hands both sheets over to the tab widget, which then owns
    // them.
    auto* general = new QWidget;
    auto* instrument = new QWidget;
    TrackPageControl->addTab(general, QString());
    TrackPageControl->addTab(instrument, QString());
    numberedLabel(general, 8, 8, 260, 8260);
    TrackEdit = edit(general, 8, 26, 270);
    connect(TrackEdit, &QLineEdit::textEdited, this, [this] { TrackEditChange(); });
    numberedLabel(general, 8, 54, 260, 8261);
    // Sixteen buttons, seven to a row: i = 8 lands in column 1 of row 1, at x 42 and y 98. Buttons
    // are numbered from 1 in the caption and in the handler, while the array counts from 0;
    // ShowTrack allows for the same shift.
    for (int i = 0; i < 16; ++i) {
        auto* b = control<TQx_SpeedBttn>(general, 8 + (i % 7) * 34, 72 + (i / 7) * 26, 32, 24);
        b->SetCaption(std::to_string(i + 1));
        b->SetGroupIndex(2);
        b->OnClick = [this, i](QObject*) { KeyToolBttnBttnChecked(i + 1); };
        KeyToolBttn[i] = b;
    }
    numberedLabel(general, 8, 152, 260, 8262);
    CheckStrophen = control<TQx_CheckBox>(general, 8, 170, 90);
    CheckChords = control<TQx_CheckBox>(general, 100, 170, 90);
    CheckGruppierung = control<TQx_CheckBox>(general, 192, 170, 95);
    CheckStrophen->OnChange = [this](QObject*) { CheckStrophenClick(); };
    CheckChords->OnChange = [this](QObject*) { CheckChordsClick(); };
    CheckGruppierung->OnChange = [this](QObject*) { CheckGruppierungClick(); };
    numberedLabel(general, 8, 192, 100, 8263);
    NormalSizeCheck = control<TQx_RadioBttn>(general, 110, 192, 80);
    KleinerSizeCheck = control<TQx_RadioBttn>(general, 192, 192, 90);
    NormalSizeCheck->OnChange = [this](QObject*) { NormalSizeCheckClick(); };
    KleinerSizeCheck->OnChange = [this](QObject*) { KleinerSizeCheckClick(); };
    numberedLabel(general, 8, 222, 60, 8264);

    numberedLabel(instrument, 8, 8, 260, 8265);
    InstrumentLabel = control<QLabel>(instrument, 8, 26, 270, 17);
    FamilyLabel = control<QLabel>(instrument, 8, 44, 270, 17);
    DeviceLabel = control<QLabel>(instrument, 8, 62, 270, 17);
    BitBtn4 = control<TQx_BitBttn>(instrument, 8, 82, 150, 25);
    BitBtn4->OnClick = [this](QObject*) { BitBtn4Click(); };
    numberedLabel(instrument, 8, 114, 100, 8266);
    // The range 0 to 127 is that of a MIDI controller value; the same holds for the pan and reverb
    // sliders.
    VolScroller = slider(instrument, 110, 114, 170, 0, 127);
    numberedLabel(instrument, 8, 140, 100, 8267);
    PanpotScroller = slider(instrument, 110, 140, 170, 0, 127);
    numberedLabel(instrument, 8, 166, 100, 8268);
    ReverbScroller = slider(instrument, 110, 166, 170, 0, 127);
    // Every change counts: a drag, the keys, the wheel and a click on the
    // groove (the last three release no handle).
    connect(VolScroller, &QSlider::valueChanged, this, [this](int v) {
        // valueChanged also fires when ShowTrack sets the slider, so m_loading keeps the display
        // of a track from being taken as an entry by the user.
        if (TLayoutTrackObject* t = currentTrack(); t && !m_loading)
            t->SetVolume(v);
    });
    connect(PanpotScroller, &QSlider::valueChanged, this, [this](int v) {
        if (TLayoutTrackObject* t = currentTrack(); t && !m_loading)
            t->SetPan(v);
    });
    connect(ReverbScroller, &QSlider::valueChanged, this, [this](int v) {
        if (TLayoutTrackObject* t = currentTrack(); t && !m_loading)
            t->SetReverb(v);
    });
    numberedLabel(instrument, 8, 192, 260, 8269);
    TransposeList = control<QListWidget>(instrument, 8, 210, 270, 150);
    std::vector<std::string> transpositions;
    FillTranspositions(transpositions);
    for (const std::string& s : transpositions)
        TransposeList->addItem(QString::fromStdString(s));
    // The current row, whether clicked or moved with the keys.
    connect(TransposeList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row 24 stands for no transposition, so row 26 stores 2 and row 0 stores -24. ShowTrack
        // adds the same 24 on the way back; both must change together if the list does.
        if (TLayoutTrackObject* t = currentTrack(); t && !m_loading && row >= 0)
            t->Transpose = row - 24;
    });
}

void TSongWizardDlg::buildSongPage()
{
    // Builds the three tabs for song values, paper and resolution. Most entries here stay in the
    // controls until StoreTemplateValues collects them; key, meter, alla breve and font are
    // written to the template at once by their handlers.
    QWidget* p = Pages[2];
    SongPageControl = control<QTabWidget>(p, 6, 6, 460, 405);
    auto* general = new QWidget;
    auto* page = new QWidget;
    auto* advanced = new QWidget;
    SongPageControl->addTab(general, QString());
    SongPageControl->addTab(page, QString());
    SongPageControl->addTab(advanced, QString());

    numberedLabel(general, 8, 8, 200, 8270);
    TitelEdit = edit(general, 8, 26, 300);
    numberedLabel(general, 8, 54, 100, 8274);
    TempoScroller = slider(general, 110, 54, 200, 30, 240);
    numberedLabel(general, 8, 80, 100, 8273);
    TonartComboBox = control<TQx_ComboBox>(general, 110, 78, 120, 21);
    // The template stores the key as an index into this list, 0 to 15, so the order is part of the
    // data. Enharmonic and alternative names are entries of their own: "H" is 13 and "B" is 14,
    // both with five sharps.
    TonartComboBox->SetItems({"C", "C# (7#)", "Db (5b)", "D   (2#)", "Eb  (3b) ", "E    (4#)", "F    (1b)",
                              "F#  (6#)", "Gb  (6b)", "G    (1#)", "Ab  (4b)", "A    (3#)", "Bb  (2b)", "H   (5#)",
                              "B    (5#)", "Cb  (7b)"});
    TonartComboBox->OnChange = [this](QObject*) { TonartComboBoxChange(); };
    numberedLabel(general, 8, 106, 100, 8272);
    TaktartComboBox = control<TQx_ComboBox>(general, 110, 104, 120, 21);
    // The order must match the meter table that GetMeterTableEntry reads by the same index: halves
    // at 0 to 2, quarters 1/4 to 11/4 at 3 to 13, eighths 2/8 to 12/8 at 14 to 24. So 2/2 is index
    // 0 and 4/4 is index 6, the two meters that allow alla breve.
    std::vector<std::string> meters = {"2/2", "3/2", "4/2"};
    for (int n = 1; n <= 11; ++n)
        meters.push_back(std::to_string(n) + "/4");
    for (int n = 2; n <= 12; ++n)
        meters.push_back(std::to_string(n) + "/8");
    TaktartComboBox->SetItems(meters);
    TaktartComboBox->OnChange = [this](QObject*) { TaktartComboBoxChange(); };
    numberedLabel(general, 240, 106, 100, 8322);
    TaktaufteilungsBox = control<QListWidget>(general, 240, 124, 100, 70);
    TaktaufteilungsBox->setEnabled(false);
    // itemClicked reports clicks by the user only. TaktartComboBoxChange selects row 0 from code,
    // which raises no click, and therefore sets the preview's grouping itself.
    connect(TaktaufteilungsBox, &QListWidget::itemClicked, this, [this] { TaktaufteilungsBoxClick(); });
    AllaBreveCheck = control<TQx_CheckBox>(general, 110, 130, 120);
    AllaBreveCheck->setEnabled(false);
    AllaBreveCheck->OnChange = [this](QObject*) { AllaBreveCheckChange(); };
    SignaturePreview = control<TTuneGroup>(general, 350, 54, 95, 80);
    numberedLabel(general, 8, 158, 100, 8275);
    BarsSpinEdit = control<TQx_SpinEdit>(general, 110, 156, 80, 21);
    BarsSpinEdit->SetMinValue(1);
    BarsSpinEdit->SetMaxValue(1000);
    BarsSpinEdit->SetIncrement(1);
    numberedLabel(general, 8, 206, 200, 8277);
    for (int i = 0; i < 4; ++i) {
        WidthRadio[i] = control<TQx_RadioBttn>(general, 8 + i * 110, 224, 105);
        WidthRadio[i]->SetGroupIndex(1);
    }
    numberedLabel(general, 8, 254, 100, 8278);
    SizeScroller = slider(general, 110, 254, 200, 40, 200);
    SwingCheck = control<TQx_CheckBox>(general, 8, 282, 200);

    numberedLabel(page, 8, 8, 100, 8283);
    PageComboBox = control<TQx_ComboBox>(page, 110, 6, 120, 21);
    // The index is the format number that PaperFormatSize takes and the template keeps as
    // PaperKind; 0 is the free format, whose size comes from the two edits.
    PageComboBox->SetItems({"freie Masse", "A5", "A4", "A3", "US-letter", "US-legal"});
    PageComboBox->OnChange = [this](QObject*) { PageComboBoxChange(); };
    PortraitRadioButton = control<TQx_RadioBttn>(page, 240, 6, 100);
    LandscapeRadioButton = control<TQx_RadioBttn>(page, 340, 6, 100);
    PortraitRadioButton->SetGroupIndex(2);
    LandscapeRadioButton->SetGroupIndex(2);
    PortraitRadioButton->OnChange = [this](QObject*) { PortraitRadioButtonClick(); };
    LandscapeRadioButton->OnChange = [this](QObject*) { LandscapeRadioButtonClick(); };
    numberedLabel(page, 8, 36, 100, 8286);
    PageWidthEdit = edit(page, 110, 34, 70);
    numberedLabel(page, 200, 36, 100, 8287);
    PageHeightEdit = edit(page, 300, 34, 70);
    numberedLabel(page, 8, 70, 200, 8288);
    const int marginTexts[4] = {8289, 8290, 8291, 8292};
    // Pointers to the member fields, so that one loop can create the edits and fill the fields;
    // the order must match that of marginTexts.
    QLineEdit** margins[4] = {&MarginTopEdit, &MarginBottomEdit, &MarginLeftEdit, &MarginRightEdit};
    for (int i = 0; i < 4; ++i) {
        numberedLabel(page, 8 + (i % 2) * 200, 90 + (i / 2) * 26, 100, marginTexts[i]);
        *margins[i] = edit(page, 110 + (i % 2) * 200, 88 + (i / 2) * 26, 70);
    }
    numberedLabel(page, 8, 150, 200, 8293);
    const int distanceTexts[3] = {8294, 8295, 8296};
    QLineEdit** distances[3] = {&HeadlineEdit, &FootlineEdit, &HeadlineNextEdit};
    for (int i = 0; i < 3; ++i) {
        numberedLabel(page, 8, 170 + i * 26, 200, distanceTexts[i]);
        *distances[i] = edit(page, 210, 168 + i * 26, 70);
    }
    // The edits must exist by now, because the list copies their pointers. This connection also
    // has to come before the two for the free size below: Qt calls slots in the order they were
    // connected, so those read text that has already been filtered.
    for (QLineEdit* e : {PageWidthEdit, PageHeightEdit, MarginTopEdit, MarginBottomEdit, MarginLeftEdit,
                         MarginRightEdit, HeadlineEdit, FootlineEdit, HeadlineNextEdit})
        connect(e, &QLineEdit::textEdited, this, [this, e] { filterRealText(e); });
    // Typing a free size updates the remembered upright size. In landscape the shown width is the
    // upright height, so typing 300 there sets m_freeHeight to 300 mm. With a preset format the
    // remembered size is left alone and returns when the free format is chosen again.
    connect(PageWidthEdit, &QLineEdit::textEdited, this, [this] {
        if (PageComboBox->ItemIndex == 0)
            (PortraitRadioButton->Checked ? m_freeWidth : m_freeHeight) =
                MmToUnits(ParseMmText(PageWidthEdit->text().toStdString(), "210"));
    });
    connect(PageHeightEdit, &QLineEdit::textEdited, this, [this] {
        if (PageComboBox->ItemIndex == 0)
            (PortraitRadioButton->Checked ? m_freeHeight : m_freeWidth) =
                MmToUnits(ParseMmText(PageHeightEdit->text().toStdString(), "297"));
    });
    numberedLabel(page, 8, 260, 200, 8299);
    FontLabel = control<QLabel>(page, 8, 280, 250, 20);
    FontBttn = control<TQx_BitBttn>(page, 270, 278, 120, 25);
    FontBttn->OnClick = [this](QObject*) { FontBttnClick(); };

    PpqComboBox = control<TQx_ComboBox>(advanced, 8, 8, 120, 21);
    PpqComboBox->SetItems({"96 ", "192", "384", "480", "768", "960", "1536", "1920"});
    PpqComboBox->SetItemIndex(0);
}

// ---------------------------------------------------------------- template values

void TSongWizardDlg::LoadTemplateValues()
{
    // Copies the template into the controls of the song page and takes over the instrument count.
    // The tracks are not shown here; ShowTrack does that for one track at a time.
    if (!m_layout)
        return;
    m_loading = true;
    const TLayout& t = *m_layout;
    // A template with a track count of 0 starts with one instrument, and one with 60 starts with
    // 48.
    m_instrumentCount = std::clamp(t.TrackCount, 1, MaxTracks);
    TitelEdit->setText(QString::fromStdString(t.Title));
    const int meter = MeterDefaultIndex(t.MeterNumerator, t.MeterDenominator);
    TaktartComboBox->SetItemIndex(meter);
    std::vector<std::string> groupings;
    TaktaufteilungsBox->clear();
    if (FillBeatGroupings(groupings, meter))
        for (const std::string& g : groupings)
            TaktaufteilungsBox->addItem(QString::fromStdString(g));
    TonartComboBox->SetItemIndex(std::clamp(t.Key, 0, 15));
    // Indexes 0 and 6 are 2/2 and 4/4; TaktartComboBoxChange applies the same rule when the meter
    // is changed by hand.
    AllaBreveCheck->setEnabled(meter == 0 || meter == 6);
    AllaBreveCheck->SetChecked(t.AllaBreve != 0);
    SignaturePreview->SetAllValues(std::clamp(t.Key, 0, 15), false, 0, 5, meter, true, true);
    // The slider limits what it is given to its range of 30 to 240: a template tempo of 20 shows
    // as 30, and StoreTemplateValues then stores 30. The scale slider does the same with 40 to
    // 200.
    TempoScroller->setValue(t.Tempo);
    for (int i = 0; i < 4; ++i)
        WidthRadio[i]->SetChecked(false);
    // A stored value above 3 has no button and falls back to the second one.
    WidthRadio[t.Compactness <= 3 ? t.Compactness : 1]->SetChecked(true);
    SwingCheck->SetChecked(t.Swing);
    SizeScroller->setValue(t.Scale);
    (t.Portrait ? PortraitRadioButton : LandscapeRadioButton)->SetChecked(true);
    PageComboBox->SetItemIndex(std::clamp(t.PaperKind, 0, 5));
    // Must follow the orientation and format controls, since ShowPaperSize reads both to decide
    // which size to show, which way round, and whether the edits can be changed.
    ShowPaperSize();
    const std::pair<QLineEdit*, int> lengths[] = {{MarginTopEdit, t.TopMargin},   {MarginBottomEdit, t.BottomMargin},
                                                  {MarginLeftEdit, t.LeftMargin}, {MarginRightEdit, t.RightMargin},
                                                  {HeadlineEdit, t.HeaderDist},   {FootlineEdit, t.FooterDist},
                                                  {HeadlineNextEdit, t.NextHeaderDist}};
    for (const auto& [e, units] : lengths)
        e->setText(QString::fromStdString(UnitsToMmText(units)));
    ShowFont();
    m_loading = false;
}

void TSongWizardDlg::ShowFont()
{
    // Needs a bound template and does not check for one; LoadTemplateValues and FontBttnClick test
    // m_layout before they call. The label shows the font's name in that font with its bold and
    // italic, but keeps its own size.
    const TLayout& t = *m_layout;
    QFont f = FontLabel->font();
    f.setFamily(QString::fromStdString(t.FontName));
    f.setBold(t.FontBold);
    f.setItalic(t.FontItalic);
    FontLabel->setFont(f);
    FontLabel->setText(QString::fromStdString(t.FontName));
}

void TSongWizardDlg::StoreTemplateValues()
{
    // The counterpart of LoadTemplateValues: reads the song page back into the template. Tracks
    // are not touched, because the track page writes each change directly into its track.
    if (!m_layout)
        return;
    TLayout& t = *m_layout;
    t.Title = TitelEdit->text().toStdString();
    // A combo box with nothing selected has index -1; the lower bound turns that into the first
    // entry here and for the meter and paper format.
    t.Key = std::max(0, TonartComboBox->ItemIndex);
    GetMeterTableEntry(std::clamp(TaktartComboBox->ItemIndex, 0, 24), t.MeterNumerator, t.MeterDenominator);
    t.AllaBreve = AllaBreveCheck->Checked ? 1 : 0;
    // A disabled box means the meter offers no choice of grouping, so 0 is stored whatever row the
    // box reports.
    t.BeatGrouping = TaktaufteilungsBox->isEnabled() ? std::max(0, TaktaufteilungsBox->currentRow()) : 0;
    t.Tempo = TempoScroller->value();
    t.Scale = SizeScroller->value();
    t.TrackCount = m_instrumentCount;
    // The spin edit holds a real number, so it is rounded to whole bars rather than cut off.
    t.Bars = static_cast<std::int32_t>(std::lround(BarsSpinEdit->Value));
    // If no button is checked, the template keeps the compactness it had.
    for (int i = 0; i < 4; ++i)
        if (WidthRadio[i]->Checked)
            t.Compactness = static_cast<std::uint8_t>(i);
    t.Swing = SwingCheck->Checked;
    t.Portrait = PortraitRadioButton->Checked;
    int w = 4960, h = 7016;
    // Both branches first produce an upright size, which the two lines after them turn for
    // landscape. For a free landscape page shown as 297 by 210, a is 297 mm and b 210 mm, so w
    // becomes 210 and h 297; PageWidth then takes h and is 297 again, just as shown.
    if (PageComboBox->ItemIndex == 0) {
        const int a = MmToUnits(ParseMmText(PageWidthEdit->text().toStdString(), "297"));
        const int b = MmToUnits(ParseMmText(PageHeightEdit->text().toStdString(), "210"));
        w = t.Portrait ? a : b;
        h = t.Portrait ? b : a;
    } else if (!PaperFormatSize(PageComboBox->ItemIndex, w, h)) {
        (void)PaperFormatSize(2, w, h);
    }
    t.PageWidth = t.Portrait ? w : h;
    t.PageHeight = t.Portrait ? h : w;
    t.PaperKind = std::max(0, PageComboBox->ItemIndex);
    auto mm = [](QLineEdit* e) { return MmToUnits(ParseMmText(e->text().toStdString(), "100")); };
    t.TopMargin = mm(MarginTopEdit);
    t.BottomMargin = mm(MarginBottomEdit);
    t.LeftMargin = mm(MarginLeftEdit);
    t.RightMargin = mm(MarginRightEdit);
    t.HeaderDist = mm(HeadlineEdit);
    t.FooterDist = mm(FootlineEdit);
    t.NextHeaderDist = mm(HeadlineNextEdit);
    const int ppq = PpqComboBox->ItemIndex;
    // With no entry selected the resolution falls back to 96, the first choice.
    t.Resolution = ppq >= 0 && ppq < 8 ? TicksChoices[ppq] : 96;
}

// ---------------------------------------------------------------- track page

TLayoutTrackObject* TSongWizardDlg::currentTrack() const
{
    // m_current is only an index and can outlive the track it meant, for instance after a
    // deletion, so it is checked against the track list on each call. Callers must accept null and
    // should not keep the pointer across a change to the list.
    return m_layout && m_current >= 0 && m_current < m_layout->Tracks.Count() ? m_layout->Tracks[m_current] : nullptr;
}

void TSongWizardDlg::fillTrackList()
{
    // Refilling is no choice of the user's: the shown track stays (a name
    // being typed keeps its edit).
    const QSignalBlocker quiet(TrackListBox);
    // Read before clearing, which resets the current row. If the old row no longer exists, as
    // after deleting the last track, nothing is selected and the caller has to choose a row.
    const int row = TrackListBox->currentRow();
    TrackListBox->clear();
    if (!m_layout)
        return;
    for (int i = 0; i < m_layout->Tracks.Count(); ++i)
        TrackListBox->addItem(QString::fromStdString(m_layout->Tracks[i]->Name));
    if (row >= 0 && row < TrackListBox->count())
        TrackListBox->setCurrentRow(row);
}

void TSongWizardDlg::UpdateTrackButtons()
{
    // Up and down stay enabled on the first and last row too; their handlers ignore a move past
    // either end.
    const int count = m_layout ? m_layout->Tracks.Count() : 0;
    const bool selected = TrackListBox->currentRow() >= 0;
    const bool several = count != 1 && selected;
    Page2DelBtn->setEnabled(several);
    Page2UpBtn->setEnabled(several);
    Page2DownBtn->setEnabled(several);
    Page2InsBtn->setEnabled(count < MaxTracks);
}

void TSongWizardDlg::FillPreviewTracks()
{
    // Passes the whole track list to the preview again, in order, after any change. The first
    // track has a call of its own, which also passes the scale; that is the template's value, not
    // the present position of the size slider.
    if (!m_layout)
        return;
    for (int i = 0; i < m_layout->Tracks.Count(); ++i) {
        const TLayoutTrackObject& t = *m_layout->Tracks[i];
        if (i == 0)
            PagePreview->InsertFirstTrack(t.Name, t.StaffKind, t.Value5, t.GroupWithNext, m_layout->Scale);
        else
            PagePreview->InsertNextTrack(t.Name, t.StaffKind, t.Value5, t.GroupWithNext);
    }
    PagePreview->update();
}

void TSongWizardDlg::TrackListBoxClick()
{
    // The row becomes the current track before anything is shown, because ShowTrack finds its
    // track through m_current. The buttons depend on the selection and come last.
    m_current = TrackListBox->currentRow();
    ShowTrack();
    UpdateTrackButtons();
}

void TSongWizardDlg::ShowTrack()
{
    TLayoutTrackObject* t = currentTrack();
    if (!t)
        return;
    // Setting sliders and the transposition list raises their change signals. Without this flag a
    // Transpose of 30, shown on row 48 as the nearest available, would be written back to the
    // track as 24.
    m_loading = true;
    TrackEdit->setText(QString::fromStdString(t->Name));
    // KeyTypeToButton gives a button number counted from 1, hence the i + 1 in the comparison.
    // Each of the sixteen buttons is set, so the one for the track shown before is released.
    const int button = KeyTypeToButton(t->StaffKind);
    for (int i = 0; i < 16; ++i)
        KeyToolBttn[i]->SetDown(i + 1 == button);
    CheckStrophen->SetChecked(t->ShowKaraoke);
    CheckChords->SetChecked(t->ShowChords);
    // The last track has no following track to be grouped with, so its flag is cleared in the
    // template as well as in the check box. Showing a track can therefore change it.
    const bool last = m_current == m_layout->Tracks.Count() - 1;
    if (last) {
        t->GroupWithNext = false;
        CheckGruppierung->SetChecked(false);
        CheckGruppierung->setEnabled(false);
    } else {
        CheckGruppierung->setEnabled(true);
        CheckGruppierung->SetChecked(t->GroupWithNext);
    }
    (t->NormalNotes ? NormalSizeCheck : KleinerSizeCheck)->SetChecked(true);
    ShowTrackInstrument();
    VolScroller->setValue(t->Volume);
    PanpotScroller->setValue(t->Pan);
    ReverbScroller->setValue(t->Reverb);
    // Scrolls to three rows above the selection first, so that the current transposition appears
    // with some neighbours: for 0 it scrolls to row 21 and selects row 24. Both rows are kept
    // within 0 to 48.
    TransposeList->scrollToItem(TransposeList->item(std::clamp(t->Transpose + 21, 0, 48)));
    TransposeList->setCurrentRow(std::clamp(t->Transpose + 24, 0, 48));
    // The name edit lies on the first tab. Taking the focus only while that tab is open lets the
    // user type a name at once without disturbing work on the instrument tab.
    if (TrackPageControl->currentIndex() == 0) {
        TrackEdit->setFocus();
        TrackEdit->selectAll();
    }
    m_loading = false;
}

void TSongWizardDlg::ShowTrackInstrument()
{
    TLayoutTrackObject* t = currentTrack();
    if (!t || !t->Instrument)
        return;
    // A drum family names its kit, no instrument.
    InstrumentLabel->setText(t->FamilyType == famkind::Drums ? QString()
                                                              : QString::fromStdString(t->Instrument->InstrName));
    FamilyLabel->setText(QString::fromStdString(t->Instrument->FamilyName));
    DeviceLabel->setText(QString::fromStdString(t->Instrument->DeviceName));
    // With a library the track's channel is replaced by what FirstFreeChannel gives for this
    // instrument, so showing the instrument can change the track. The picker's mask is set before
    // its channel, so the selection meets the channels that belong to this device. Without a
    // library the stored channel is shown as it is.
    if (m_library) {
        t->SetChannel(m_library->FirstFreeChannel(*t->Instrument, t->Channel));
        ChannelPicker->EnableChannels(m_library->GetChannelMask(*t->Instrument));
    }
    ChannelPicker->SetChannel(t->Channel);
}

void TSongWizardDlg::TrackEditChange()
{
    TLayoutTrackObject* t = currentTrack();
    if (!t || m_loading)
        return;
    // The name goes into the track first, because both the list and the preview are rebuilt from
    // the template.
    t->Name = TrackEdit->text().toStdString();
    fillTrackList();
    FillPreviewTracks();
}

void TSongWizardDlg::KeyToolBttnBttnChecked(int Button)
{
    TLayoutTrackObject* t = currentTrack();
    if (!t)
        return;
    // Stores the staff kind for the button and, for kinds 8 and 12, asks which map or layout to
    // use. The kind is already set when the dialog opens, so Cancel keeps the new kind and leaves
    // MapIndex and Value5 as they were.
    const int kind = ButtonToKeyType(Button);
    t->StaffKind = static_cast<std::uint8_t>(kind);
    if (kind == 8 || kind == 12) {
        TNotenMapWahlDlg d(this);
        const bool accordion = kind == 12;
        // A drum map staff lists the drum maps, a map staff the layouts. The
        // track keeps a map's place in the whole note map list; the choice
        // counts the drum maps alone.
        const TNotenMapList* maps = ProgramNoteMaps();
        const TNotenMap* current = maps && !accordion ? maps->Get(t->MapIndex) : nullptr;
        // Turns the place in the whole list into a place among the drum maps. With drum, other,
        // drum, drum and a MapIndex of 3, two drum maps come before it, so the dialog preselects
        // 2. If no current map is found, it starts at 0.
        int drumPlace = 0;
        for (int i = 0; current && i < t->MapIndex; ++i)
            drumPlace += maps->Items(i)->DrumSound ? 1 : 0;
        d.Prepare(accordion ? MainSettingInt(SettingAccordionLayout, 0) : drumPlace, !accordion, false);
        if (d.ShowModal() == plat::mrOk) {
            // The way back from the dialog's count to the place in the whole list. For an
            // accordion, or when no drum map is found, chosen is null and the dialog's index is
            // stored unchanged.
            const TNotenMap* chosen = maps && !accordion ? maps->GetNthOfKind(d.SelectedIndex(), true) : nullptr;
            t->MapIndex = chosen ? maps->IndexOf(chosen) : d.SelectedIndex();
            t->Value5 = d.SelectedMapLines();
            // The accordion layout is also kept as a program setting, so the next accordion staff
            // starts with the same choice.
            if (accordion && MainSettings)
                MainSettings->SetInteger(SettingAccordionLayout, d.SelectedIndex());
        }
    } else {
        // Other staff kinds use no map, so an index left from an earlier choice is dropped.
        t->MapIndex = 0;
    }
    FillPreviewTracks();
}

void TSongWizardDlg::CheckStrophenClick()
{
    if (TLayoutTrackObject* t = currentTrack())
        t->ShowKaraoke = CheckStrophen->Checked;
    FillPreviewTracks();
}

void TSongWizardDlg::CheckChordsClick()
{
    if (TLayoutTrackObject* t = currentTrack())
        t->ShowChords = CheckChords->Checked;
    FillPreviewTracks();
}

void TSongWizardDlg::CheckGruppierungClick()
{
    if (TLayoutTrackObject* t = currentTrack())
        t->GroupWithNext = CheckGruppierung->Checked;
    FillPreviewTracks();
}

void TSongWizardDlg::NormalSizeCheckClick()
{
    if (TLayoutTrackObject* t = currentTrack())
        t->NormalNotes = true;
    FillPreviewTracks();
}

void TSongWizardDlg::KleinerSizeCheckClick()
{
    if (TLayoutTrackObject* t = currentTrack())
        t->NormalNotes = false;
    FillPreviewTracks();
}

void TSongWizardDlg::ChannelChanged()
{
    if (TLayoutTrackObject* t = currentTrack())
        t->SetChannel(ChannelPicker->GetChannel());
}

void TSongWizardDlg::BitBtn4Click()
{
    TLayoutTrackObject* t = currentTrack();
    // The row is passed to the dialog as the track's index, so a selected row is needed besides a
    // track with an instrument.
    if (!t || !t->Instrument || TrackListBox->currentRow() < 0)
        return;
    TPrgChgWahlDlg d(this);
    d.SetLibrary(m_library);
    d.SetTrack(t->Name, *t->Instrument, TrackListBox->currentRow(), t->Channel);
    if (d.ShowModal() == plat::mrOk) {
        const TPrgChgSelection s = d.GetSelection();
        // A selection counts only with both a device and a family. The instrument may be missing,
        // in which case its name is stored empty. The names are copied into the track's own
        // instrument while the dialog still exists.
        if (s.Device && s.Family) {
            t->Instrument->DeviceName = s.Device->DevName;
            t->Instrument->FamilyName = s.Family->FamName;
            t->Instrument->InstrName = s.Instrument ? s.Instrument->EntryName() : std::string();
            t->FamilyType = s.Family->FamType;
        }
    }
    // Runs after Cancel too. After a new choice it matters for more than the labels, since it also
    // fits the channel and the picker to the new device.
    ShowTrackInstrument();
}

void TSongWizardDlg::Page2InsBtnClick()
{
    if (!m_layout || m_layout->Tracks.Count() >= MaxTracks)
        return;
    const int row = TrackListBox->currentRow();
    // The new track goes below the selected one, or to the end when none is selected: with row 1
    // selected it is inserted at 2.
    const int at = row >= 0 ? row + 1 : m_layout->Tracks.Count();
    auto track = std::make_unique<TLayoutTrackObject>(at + 1, "New");
    track->GroupWithNext = false;
    m_layout->Tracks.Insert(at, std::move(track));
    fillTrackList();
    TrackListBox->setCurrentRow(at);
    TrackListBoxClick();
    FillPreviewTracks();
}

void TSongWizardDlg::Page2DelBtnClick()
{
    const int row = TrackListBox->currentRow();
    // The last remaining track cannot be deleted, so a list that has tracks never becomes empty
    // from here.
    if (!m_layout || row < 0 || m_layout->Tracks.Count() <= 1)
        return;
    m_layout->Tracks.DeleteAndFree(row);
    fillTrackList();
    TrackListBox->setCurrentRow(std::min(row, m_layout->Tracks.Count() - 1));
    // Called directly because setCurrentRow may signal nothing. Deleting row 1 of three leaves
    // fillTrackList on row 1 already, yet that row now holds a different track, and only this call
    // shows it.
    TrackListBoxClick();
    FillPreviewTracks();
}

void TSongWizardDlg::Page2UpBtnClick()
{
    const int row = TrackListBox->currentRow();
    if (!m_layout || row <= 0)
        return;
    // The selection moves along with the track, so pressing the button repeatedly carries the same
    // track further up. Page2DownBtnClick does the same the other way.
    m_layout->Tracks.Exchange(row, row - 1);
    fillTrackList();
    TrackListBox->setCurrentRow(row - 1);
    TrackListBoxClick();
    FillPreviewTracks();
}

void TSongWizardDlg::Page2DownBtnClick()
{
    const int row = TrackListBox->currentRow();
    if (!m_layout || row < 0 || row >= m_layout->Tracks.Count() - 1)
        return;
    m_layout->Tracks.Exchange(row, row + 1);
    fillTrackList();
    TrackListBox->setCurrentRow(row + 1);
    TrackListBoxClick();
    FillPreviewTracks();
}

// ---------------------------------------------------------------- song page

void TSongWizardDlg::TaktartComboBoxChange()
{
    // Writes the meter to the template at once and brings everything that depends on it into line:
    // the preview, the list of groupings and the alla breve box.
    const int meter = std::clamp(TaktartComboBox->ItemIndex, 0, 24);
    std::uint8_t num = 4, den = 4;
    GetMeterTableEntry(meter, num, den);
    if (m_layout) {
        m_layout->MeterNumerator = num;
        m_layout->MeterDenominator = den;
    }
    SignaturePreview->SetAllValues(std::max(0, TonartComboBox->ItemIndex), false, 0, 5, meter, true, true);
    std::vector<std::string> groupings;
    TaktaufteilungsBox->clear();
    if (FillBeatGroupings(groupings, meter)) {
        for (const std::string& g : groupings)
            TaktaufteilungsBox->addItem(QString::fromStdString(g));
        TaktaufteilungsBox->setEnabled(true);
        // A new meter starts with its first grouping, since a row chosen for the old meter means
        // nothing in the new list. The preview is given the same grouping directly.
        TaktaufteilungsBox->setCurrentRow(0);
        SignaturePreview->SetTaktAufteilung(BeatGroupingText(num, 0));
    } else {
        TaktaufteilungsBox->setEnabled(false);
        SignaturePreview->SetTaktAufteilung("");
    }
    const bool allaBreve = meter == 0 || meter == 6;
    AllaBreveCheck->setEnabled(allaBreve);
    // Alla breve must not survive a change from 4/4 to, say, 3/4. The template is cleared here
    // explicitly rather than relying on the check box to report its change.
    if (!allaBreve) {
        AllaBreveCheck->SetChecked(false);
        if (m_layout)
            m_layout->AllaBreve = 0;
    }
}

void TSongWizardDlg::TaktaufteilungsBoxClick()
{
    // Changes the preview only; the chosen row reaches the template when StoreTemplateValues runs.
    std::uint8_t num = 4, den = 4;
    GetMeterTableEntry(std::clamp(TaktartComboBox->ItemIndex, 0, 24), num, den);
    SignaturePreview->SetTaktAufteilung(BeatGroupingText(num, std::max(0, TaktaufteilungsBox->currentRow())));
}

void TSongWizardDlg::TonartComboBoxChange()
{
    // Only the key changes, but SetAllValues takes key and meter together, so the present meter is
    // passed along.
    if (m_layout)
        m_layout->Key = std::max(0, TonartComboBox->ItemIndex);
    SignaturePreview->SetAllValues(std::max(0, TonartComboBox->ItemIndex), false, 0, 5,
                                   std::clamp(TaktartComboBox->ItemIndex, 0, 24), true, true);
}

void TSongWizardDlg::AllaBreveCheckChange()
{
    if (m_layout)
        m_layout->AllaBreve = AllaBreveCheck->Checked ? 1 : 0;
    SignaturePreview->SetAllaBreve(AllaBreveCheck->Checked, 0);
}

void TSongWizardDlg::filterRealText(QLineEdit* e)
{
    // Runs after each edit by the user. "12x" is cut to "12" with a beep, while a mere change of
    // decimal separator is replaced silently. setText does not raise textEdited, so correcting the
    // text here does not call this method again.
    const std::string text = e->text().toStdString();
    if (text.empty())
        return;
    const std::string normal = NormalizeDecimalSeparator(text);
    std::string clean = CleanRealText(normal);
    // Nothing of a number was typed (a letter in an empty edit): the edit
    // empties rather than showing the "0" the cleaning gives.
    if (clean == "0" && normal.find('0') == std::string::npos)
        clean.clear();
    if (clean.size() < normal.size()) {
        Beep();
        e->setText(QString::fromStdString(clean));
        e->setCursorPosition(static_cast<int>(e->text().size()));
    } else if (normal != text) {
        e->setText(QString::fromStdString(normal));
        e->setCursorPosition(static_cast<int>(e->text().size()));
    }
}

void TSongWizardDlg::ShowPaperSize()
{
    // Starts from the remembered free size, which a preset format replaces. Preset sizes are
    // upright as well, so one exchange for landscape serves both: A4 shows as 210 by 297, or 297
    // by 210 in landscape.
    int w = m_freeWidth, h = m_freeHeight;
    const bool preset = PaperFormatSize(PageComboBox->ItemIndex, w, h);
    for (QLineEdit* e : {PageWidthEdit, PageHeightEdit}) {
        // A preset size cannot be typed over; the edits take the form's colour to show it.
        e->setEnabled(!preset);
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, preset ? plat::toQColor(plat::clFormColor) : QColor(Qt::white));
        e->setPalette(pal);
    }
    if (!PortraitRadioButton->Checked)
        std::swap(w, h);
    PageWidthEdit->setText(QString::fromStdString(UnitsToMmText(w)));
    PageHeightEdit->setText(QString::fromStdString(UnitsToMmText(h)));
}

void TSongWizardDlg::PageComboBoxChange() { ShowPaperSize(); }

// The free size is kept upright; ShowPaperSize shows it exchanged in
// landscape, so a change of orientation exchanges the shown width and height
// exactly once.
void TSongWizardDlg::PortraitRadioButtonClick() { ShowPaperSize(); }

void TSongWizardDlg::LandscapeRadioButtonClick() { ShowPaperSize(); }

void TSongWizardDlg::FontBttnClick()
{
    // Does nothing unless a template is bound and AskFont has been set, as calling an empty
    // std::function would throw.
    if (!m_layout || !AskFont)
        return;
    // The dialog works on copies, so Cancel leaves the template's font untouched.
    std::string name = m_layout->FontName;
    bool bold = m_layout->FontBold, italic = m_layout->FontItalic;
    if (!AskFont(name, bold, italic))
        return;
    m_layout->FontName = name;
    m_layout->FontBold = bold;
    m_layout->FontItalic = italic;
    // Only the font changes: the other controls hold what was entered since
    // the template was loaded.
    ShowFont();
}
