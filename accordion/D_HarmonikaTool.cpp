/*
 * Lets the user pick a range of bars and an accordion layout and, in mode 0, shows whether that
 * range already holds events. The constructor builds the controls of the three modes, and SetMode
 * then shows, moves and captions what its mode needs. SetMode and SetSong have to run before
 * Prepare, which uses the accompaniment word from the first and the meter callback from the
 * second. Showing the dialog, clicking a range button or changing the layout row runs checkRange,
 * and GetChoice finally hands the choice to the caller.
 */
#include "accordion/D_HarmonikaTool.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/zor_Harmonica.h"
#include "model/u_StrCounter.h"
#include "model/u_TaktArt.h"
#include "platform/plat_PainterCanvas.h"

namespace {

constexpr int SettingToolSection = 1395;
constexpr const char* HarmonicaToolHelpTopic = "?2.8.6,a2,a2.8";
constexpr const char* HarmonicaToolNoLibrary = "------";
constexpr plat::TColor HarmonicaToolWarningColor = 0x0000C1, HarmonicaToolClearColor = 0x008000;

TQx_ZorGroupBox* harmonicaToolBox(QWidget* parent, int left, int top, int width, int height, int text)
{
    auto* b = new TQx_ZorGroupBox(parent);
    b->setGeometry(left, top, width, height);
    b->BorderColor = plat::clGroupBorder;
    b->SetCaption(GetLangTextE(text));
    return b;
}

TQx_RadioBttn* harmonicaToolRadio(QWidget* parent, int top, int group, int text)
{
    auto* r = new TQx_RadioBttn(parent);
    r->setGeometry(12, top, 220, 18);
    r->SetGroupIndex(group);
    r->SetCaption(GetLangTextE(text));
    return r;
}

void harmonicaToolMemoColor(QPlainTextEdit* memo, plat::TColor color)
{
    // The palette is copied, changed in its Text role alone and set again, so the memo keeps its
    // other colours.
    QPalette p = memo->palette();
    p.setColor(QPalette::Text, plat::toQColor(color));
    memo->setPalette(p);
}

} // namespace

std::string AccompanimentKindText(int numerator)
{
    // The lower bound keeps out 0, which also divides by 3, and the upper bound keeps out 15 and
    // above. So 9 gives the 3/8 text, while 4 and 15 give the 4/4 text.
    return numerator % 3 == 0 && numerator >= 3 && numerator <= 12 ? " (3/8, 6/8...)" : " (4/4, 4/8...)";
}

THarmonicaToolDlg::THarmonicaToolDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(520, 300);
    Position = plat::FormPosition::MainFormCenter;
    SetColor(plat::clFormColor);

    BereichBox = harmonicaToolBox(this, 8, 8, 250, 120, 9276);
    TrackLabel = new QLabel(QString::fromStdString(GetLangTextE(9272)), BereichBox);
    TrackLabel->setGeometry(12, 22, 230, 18);
    BarLabel = new QLabel(QString::fromStdString(GetLangTextE(9273)), BereichBox);
    BarLabel->setGeometry(12, 44, 230, 18);
    AbschnittRadioButton = harmonicaToolRadio(BereichBox, 70, 1, 9271);
    AllesRadioButton = harmonicaToolRadio(BereichBox, 94, 1, 9274);

    ActHarmonicaLayout = harmonicaToolBox(this, 8, 136, 250, 118, 9275);
    MapTypeCombo = new QListWidget(ActHarmonicaLayout);
    MapTypeCombo->setGeometry(12, 22, 226, 88);

    // InfoMemo and GeneratorTypeBox take the same rectangle at 266, 8. Both start hidden, and
    // SetMode shows the memo in mode 0 and the box in mode 2, so a new mode must not show both in
    // this place.
    InfoMemo = new QPlainTextEdit(this);
    InfoMemo->setGeometry(266, 8, 246, 120);
    InfoMemo->setReadOnly(true);
    InfoMemo->hide();
    WarningMemo = new QPlainTextEdit(this);
    WarningMemo->setGeometry(266, 136, 246, 118);
    WarningMemo->setReadOnly(true);
    WarningMemo->hide();

    GeneratorTypeBox = harmonicaToolBox(this, 266, 8, 246, 120, 9281);
    Begleittyp_Label = new QLabel(GeneratorTypeBox);
    Begleittyp_Label->setGeometry(12, 22, 226, 18);
    Wechselbass_Check = harmonicaToolRadio(GeneratorTypeBox, 48, 2, 9282);
    Gleichbass_Check = harmonicaToolRadio(GeneratorTypeBox, 72, 2, 9283);
    Wechselbass_Check->SetChecked(true);
    GeneratorTypeBox->hide();

    OKBtn = CreateDialogButton(this, 212, 264, plat::mrOk, 7111);
    CancelBtn = CreateDialogButton(this, 312, 264, plat::mrCancel, 7101);
    HelpBtn = CreateDialogButton(this, 412, 264, plat::mrNone, 7106);
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(HarmonicaToolHelpTopic); };

    // Without a stored choice the section is preselected; GetChoice writes the setting back.
    const bool section = MainSettingBool(SettingToolSection, true);
    AbschnittRadioButton->SetChecked(section);
    AllesRadioButton->SetChecked(!section);
    for (TQx_RadioBttn* r : {AbschnittRadioButton, AllesRadioButton})
        r->OnClick = [this](QObject*) { checkRange(); };
    QObject::connect(MapTypeCombo, &QListWidget::currentRowChanged, this, [this](int) { checkRange(); });
}

THarmonicaToolDlg::~THarmonicaToolDlg() = default;

// Call it once, after construction: mode 2 moves its boxes relative to where they stand, so a
// second call would shift them again.
void THarmonicaToolDlg::SetMode(int mode)
{
    m_mode = mode;
    SetClientSize(OKBtn->x() + OKBtn->width() + 18, height());
    switch (mode) {
    case 0:
        SetCaption(GetLangTextE(9277));
        InfoMemo->setPlainText(QString::fromStdString(GetLangTextE(9278)));
        m_warning = GetLangTextE(9279);
        m_allClear = GetLangTextE(9280);
        WarningMemo->setPlainText(QString::fromStdString(m_allClear));
        harmonicaToolMemoColor(WarningMemo, HarmonicaToolClearColor);
        InfoMemo->show();
        WarningMemo->show();
        break;
    case 1:
        SetCaption(GetLangTextE(9270));
        // Mode 1 stacks the layout box under the range box: 8 + 120 + 6 puts it at 134, and the
        // buttons follow at 134 + 118 + 6 = 258. The client height adds 14 instead of 6, which
        // leaves 8 pixels below the buttons.
        ActHarmonicaLayout->move(ActHarmonicaLayout->x(), BereichBox->y() + BereichBox->height() + 6);
        SetClientSize(width(), ActHarmonicaLayout->y() + ActHarmonicaLayout->height() + 14 + OKBtn->height());
        OKBtn->move(OKBtn->x(), ActHarmonicaLayout->y() + ActHarmonicaLayout->height() + 6);
        CancelBtn->move(CancelBtn->x(), OKBtn->y());
        HelpBtn->move(HelpBtn->x(), OKBtn->y());
        break;
    case 2:
        // The generator box takes the left place first, because its new x is read from BereichBox
        // before that box moves. BereichBox then lands at 8 + 246 + 8 = 262.
        GeneratorTypeBox->move(BereichBox->x(), GeneratorTypeBox->y());
        BereichBox->move(GeneratorTypeBox->x() + GeneratorTypeBox->width() + 8, BereichBox->y());
        GeneratorTypeBox->show();
        SetCaption(GetLangTextE(9285));
        m_accompaniment = GetLangTextE(9284);
        break;
    default:
        break;
    }
}

void THarmonicaToolDlg::SetSong(THarmonicaToolSong song, int track)
{
    m_song = std::move(song);
    m_track = track;
}

// The library is kept as a pointer and read again by checkRange and GetChoice, so it must outlive
// the use of the dialog.
void THarmonicaToolDlg::FillLayouts(const THarmonicaLibrary* library, int index)
{
    m_library = library;
    // Clearing and filling the list would emit currentRowChanged and run checkRange on a
    // half-filled list; the blocker holds until the method returns.
    const QSignalBlocker block(MapTypeCombo);
    MapTypeCombo->clear();
    if (!library) {
        MapTypeCombo->addItem(QString::fromLatin1(HarmonicaToolNoLibrary));
        return;
    }
    for (int i = 0; i < library->Count(); ++i)
        MapTypeCombo->addItem(QString::fromStdString((*library)[i]->Name));
    if (library->Count() > 0)
        MapTypeCombo->setCurrentRow(index < 0 || index >= library->Count() ? 0 : index);
}

// The last bar comes before the first in the parameters, and both are integers, so swapped
// arguments still compile. Bars 4 to 7 on print track 0 are shown as "5 - 8" and "1/" with the
// track name. The score is kept as a pointer and read later.
void THarmonicaToolDlg::Prepare(const THarmonicaToolScore* score, int printTrack, std::int32_t lastBar, std::int32_t firstBar,
                                const std::string& trackName)
{
    m_score = score;
    m_firstBar = firstBar;
    m_lastBar = lastBar;
    TrackLabel->setText(QString::fromStdString(GetLangTextE(9272) + ": " + std::to_string(printTrack + 1) + "/" +
                                               trackName));
    BarLabel->setText(QString::fromStdString(GetLangTextE(9273) + ": " + std::to_string(firstBar + 1) + " - " +
                                             std::to_string(lastBar + 1)));
    if (!m_song.MeterAt)
        return;
    // A style of 0 leaves the accompaniment label as it is.
    const std::uint16_t style = m_song.MeterAt(firstBar);
    if (style == 0)
        return;
    Begleittyp_Label->setText(QString::fromStdString(MeterText(style) + "-" + m_accompaniment +
                                                     AccompanimentKindText(MeterNumerator(style))));
}

void THarmonicaToolDlg::GetChoice(int& layout, std::int32_t& firstBar, std::int32_t& lastBar)
{
    // For the section the two bar references are not written, so the caller must have filled them
    // beforehand. Without a score the setting is not touched either.
    if (m_score) {
        const bool whole = AllesRadioButton->Checked;
        if (whole) {
            firstBar = m_score->FirstBar;
            lastBar = m_score->EndBar;
        }
        SetMainSettingBool(SettingToolSection, !whole);
    }
    // The "------" row also has a row number, so the library is tested before the row may count as
    // a layout.
    const bool library = m_library && m_library->Count() > 0;
    layout = library ? MapTypeCombo->currentRow() : -1;
}

void THarmonicaToolDlg::showEvent(QShowEvent* event)
{
    // The setters do not check the range themselves, so the first result is worked out here, once
    // they have supplied their data.
    plat::Form::showEvent(event);
    checkRange();
}

// Asks the song's callback about the chosen range and keeps the answer for RangeOccupied. If the
// callback, the library, a song track of at least 1 or the layout is missing, it returns early and
// the previous answer and memo text stay.
void THarmonicaToolDlg::checkRange()
{
    if (!m_song.RangeOccupied || !m_library || m_track < 1)
        return;
    const THarmonicaLayout* layout = m_library->GetLayout(MapTypeCombo->currentRow());
    if (!layout)
        return;
    // The section's bars are the default, and they also serve when the whole track is chosen but
    // no score was given.
    std::int32_t first = m_firstBar, last = m_lastBar;
    if (AllesRadioButton->Checked && m_score) {
        first = m_score->FirstBar;
        last = m_score->EndBar;
    }
    m_occupied = m_song.RangeOccupied(*layout, first, last);
    WarningMemo->setPlainText(QString::fromStdString(m_occupied ? m_warning : m_allClear));
    harmonicaToolMemoColor(WarningMemo, m_occupied ? HarmonicaToolWarningColor : HarmonicaToolClearColor);
}
