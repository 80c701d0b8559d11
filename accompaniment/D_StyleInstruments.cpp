/*
 * Edits the instruments of one style in place: a painted list chooses the row, and the controls
 * below show and change that instrument. A selection in the list calls back into showInstrument,
 * which copies the instrument into the controls, while the control handlers write the other way
 * through CurrentInstrument. SetStyle has to be called first and also switches between the plain
 * layout with a save button and the taller one with generator options. The style is held as a raw
 * pointer, so it must outlive its use here. Changes reach it at once, and OK and Cancel only set
 * the modal result.
 */
#include "accompaniment/D_StyleInstruments.h"

#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_SVG.h"
#include "midi_setup/D_PrgChgWahl.h"
#include "midi_setup/F_Channel.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "styles/u_styles.h"

namespace {

// Generator type list index by instrument kind and back.
constexpr std::uint8_t StyleInstrKindOfType[4] = {stylekind::Drums, stylekind::Bass, stylekind::Chords,
                                                   stylekind::SingleLine};
// Searches the table backwards from kind to list row. A kind outside the table gives -1, which as
// a current row leaves the generator list without a selection.
int styleInstrTypeOfKind(std::uint8_t kind)
{
    for (int i = 0; i < 4; ++i)
        if (StyleInstrKindOfType[i] == kind)
            return i;
    return -1;
}

constexpr int StyleInstrHeight = 325, StyleInstrGeneratorHeight = 427;

} // namespace

TStyleInstrumentRows::TStyleInstrumentRows(QWidget* parent) : plat::CustomControl(parent)
{
    setObjectName(QStringLiteral("SpurListe"));
    SetColor(0xFFFFFF);
}

// The row is not checked here; -1 stands for no selection. OnSelect is called even if the row is
// unchanged, and SetStyle relies on that: row 0 of a new style must refresh the controls although
// row 0 was selected before.
void TStyleInstrumentRows::Select(int row)
{
    m_selected = row;
    Invalidate();
    if (OnSelect)
        OnSelect(row);
}

void TStyleInstrumentRows::Paint()
{
    plat::Canvas& c = GetCanvas();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = 0xFFFFFF;
    // The background is cleared before the style is tested, so a list without a style, or the
    // space below the last row, shows plain white instead of old rows.
    c.FillRect({0, 0, width(), height()});
    if (!m_style)
        return;
    TScreen_Canvas screen(c);
    for (int i = 0; i < m_style->Instruments.Count(); ++i)
        DrawStyleInstrumentRow(screen, *m_style, Layout, {0, i * RowHeight, width(), (i + 1) * RowHeight},
                               i == m_selected, i);
}

void TStyleInstrumentRows::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int y)
{
    // Rows have equal height, so the division gives the index directly. A click below the last
    // instrument is dropped here because Select would accept the number as it is.
    const int row = y / RowHeight;
    if (m_style && row >= 0 && row < m_style->Instruments.Count())
        Select(row);
}

TStyleInstrumentDlg::TStyleInstrumentDlg(QWidget* owner, const TInstrLib* library)
    : plat::Form(owner), m_library(library)
{
    setObjectName(QStringLiteral("StyleInstrumentDlg"));
    setFixedSize(430, StyleInstrHeight);
    SpurListe = new TStyleInstrumentRows(this);
    SpurListe->setGeometry(8, 8, 414, 110);
    // The list already holds the new selection when this runs, so showInstrument can ask it for
    // the row and ignore the argument.
    SpurListe->OnSelect = [this](int) { showInstrument(); };
    auto* nameLabel = new QLabel(QString::fromStdString(GetLangTextE(8400) + ":"), this);
    nameLabel->setGeometry(8, 126, 90, 20);
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setGeometry(100, 126, 200, 22);
    OnOffBtn = new QPushButton(QString::fromStdString(GetLangTextE(8407)), this);
    OnOffBtn->setObjectName(QStringLiteral("OnOffBtn"));
    OnOffBtn->setCheckable(true);
    OnOffBtn->setChecked(true);
    OnOffBtn->setGeometry(310, 126, 112, 22);
    MIDIChannelBttn = new QPushButton(this);
    MIDIChannelBttn->setObjectName(QStringLiteral("MIDIChannelBttn"));
    MIDIChannelBttn->setGeometry(100, 154, 40, 22);
    VolScroller = new QScrollBar(Qt::Horizontal, this);
    VolScroller->setObjectName(QStringLiteral("VolScroller"));
    VolScroller->setRange(0, 127);
    VolScroller->setGeometry(150, 154, 272, 20);
    InstrBttn = new QPushButton(QString::fromStdString(GetLangTextE(8410) + "..."), this);
    InstrBttn->setObjectName(QStringLiteral("InstrBttn"));
    InstrBttn->setGeometry(8, 184, 90, 24);
    InstrumentPanel = new QLabel(this);
    InstrumentPanel->setObjectName(QStringLiteral("InstrumentPanel"));
    InstrumentPanel->setGeometry(100, 184, 322, 18);
    FamilyPanel = new QLabel(this);
    FamilyPanel->setObjectName(QStringLiteral("FamilyPanel"));
    FamilyPanel->setGeometry(100, 204, 322, 18);
    OutDevicePanel = new QLabel(this);
    OutDevicePanel->setObjectName(QStringLiteral("OutDevicePanel"));
    OutDevicePanel->setGeometry(100, 224, 322, 18);
    SpeichernBtn = new QPushButton(QString::fromStdString(GetLangTextE(8411)), this);
    SpeichernBtn->setObjectName(QStringLiteral("SpeichernBtn"));
    SpeichernBtn->setGeometry(8, 250, 200, 24);
    StylegeneratorOptions = new QGroupBox(QString::fromStdString(GetLangTextE(8412)), this);
    StylegeneratorOptions->setObjectName(QStringLiteral("StylegeneratorOptions"));
    // Shares its top edge with the save button, so the two must not be visible together; SetStyle
    // shows exactly one of them.
    StylegeneratorOptions->setGeometry(8, 250, 414, 120);
    GeneratorTypeListBox = new QListWidget(StylegeneratorOptions);
    GeneratorTypeListBox->setObjectName(QStringLiteral("GeneratorTypeListBox"));
    GeneratorTypeListBox->setGeometry(8, 20, 200, 90);
    const char* defaults[] = {"Drum-Generator", "Bass-Generator", "Akkord-Generator", "Einzelton-Generator"};
    // The rows must stay in the order of StyleInstrKindOfType, because the row number is the index
    // into that table: row 1, the bass generator, stores stylekind::Bass.
    for (int i = 0; i < 4; ++i)
        GeneratorTypeListBox->addItem(QString::fromStdString(GetLangText(8418 + i, defaults[i])));
    TransposeScroll = new QScrollBar(Qt::Horizontal, StylegeneratorOptions);
    TransposeScroll->setObjectName(QStringLiteral("TransposeScroll"));
    TransposeScroll->setRange(-24, 24);
    TransposeScroll->setGeometry(216, 40, 190, 20);
    StylegeneratorOptions->hide();
    OKBtn = new QPushButton(QString::fromStdString(GetLangTextE(txt::Ok)), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QString::fromStdString(GetLangTextE(txt::Cancel)), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QString::fromStdString(GetLangTextE(txt::Help)), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    OKBtn->setGeometry(8, StyleInstrHeight - 40, 90, 26);
    CancelBtn->setGeometry(106, StyleInstrHeight - 40, 90, 26);
    HelpBtn->setGeometry(204, StyleInstrHeight - 40, 90, 26);
    ReportError = [this](const std::string& text) { (void)ShowMessageDlg(this, GetLangTextE(txt::Info), text, 0); };

    // textEdited reports only the user's typing, so the setText in showInstrument does not write
    // back into the instrument. The list is repainted because its rows are drawn from the style.
    connect(EditName, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (TStyleInstr* i = CurrentInstrument()) {
            i->Name = t.toStdString();
            SpurListe->Invalidate();
        }
    });
    connect(OnOffBtn, &QPushButton::clicked, this, [this](bool on) {
        if (TStyleInstr* i = CurrentInstrument()) {
            i->Active = on;
            SpurListe->Invalidate();
        }
    });
    // Both scroll bars store their value when the handle is let go, not at each step of the drag.
    connect(VolScroller, &QScrollBar::sliderReleased, this, [this] { VolumeReleased(); });
    connect(TransposeScroll, &QScrollBar::sliderReleased, this, [this] { TransposeReleased(); });
    // This signal also comes from changes made in code, which is why showInstrument blocks it. The
    // range test drops the -1 sent when no row is current and protects the table access.
    connect(GeneratorTypeListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        TStyleInstr* i = CurrentInstrument();
        if (i && row >= 0 && row < 4) {
            i->Kind = StyleInstrKindOfType[row];
            SpurListe->Invalidate();
        }
    });
    connect(MIDIChannelBttn, &QPushButton::clicked, this, [this] {
        TStyleInstr* i = CurrentInstrument();
        if (!i)
            return;
        TMIDIChannel picker(this);
        picker.SetPopup(true);
        // Without a library there is no channel mask to apply, and the picker keeps its own
        // default channels.
        if (m_library)
            picker.EnableChannels(m_library->GetChannelMask(i->Instrument));
        picker.SetChannel(i->Channel);
        picker.move(QCursor::pos());
        if (picker.ShowModal() == plat::mrOk) {
            i->Channel = static_cast<std::uint8_t>(picker.GetChannel());
            showInstrument();
        }
    });
    connect(InstrBttn, &QPushButton::clicked, this, [this] {
        TStyleInstr* i = CurrentInstrument();
        if (!i)
            return;
        TPrgChgWahlDlg dlg(this);
        dlg.SetLibrary(m_library);
        dlg.SetTrack(i->Name, i->Instrument, 0, i->Channel);
        if (dlg.ShowModal() != plat::mrOk)
            return;
        const TPrgChgSelection s = dlg.GetSelection();
        // A selection without a device or family is dropped as a whole, including the channel, so
        // the instrument never gets half of a new assignment. A missing instrument entry is
        // allowed and leaves the old InstrName in place.
        if (!s.Device || !s.Family)
            return;
        i->Instrument.DeviceName = s.Device->DevName;
        i->Instrument.FamilyName = s.Family->FamName;
        if (s.Instrument)
            i->Instrument.InstrName = s.Instrument->EntryName();
        i->Channel = static_cast<std::uint8_t>(dlg.Channel());
        showInstrument();
    });
    connect(SpeichernBtn, &QPushButton::clicked, this, [this] {
        if (!m_style)
            return;
        // A failed save must not leave the click handler as an exception, since Qt does not
        // support throwing through its signal delivery. The message is reported and the dialog
        // stays open with the edits intact.
        try {
            SaveStyleFile(m_style->FileName, *m_style);
        } catch (const std::exception& e) {
            if (ReportError)
                ReportError(e.what());
        }
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] { SetModalResult(plat::mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { SetModalResult(plat::mrCancel); });
    connect(HelpBtn, &QPushButton::clicked, this,
            [this] { (void)ShowHelpTopic(m_generatorOptions ? "?9.2.3,a9,a9.2" : "?9.1.6,a9,a91"); });
}

// The order matters: the style and the options flag must be set, here and in the list, before
// Select at the end, because Select runs showInstrument, which reads them all. The buttons sit 40
// above the bottom edge, at 427 - 40 = 387 with the options and 325 - 40 = 285 without. A null or
// empty style selects -1.
void TStyleInstrumentDlg::SetStyle(TStyleObject* style, bool withGeneratorOptions)
{
    m_style = style;
    m_generatorOptions = withGeneratorOptions;
    SpurListe->SetStyle(style);
    SetCaption("Style: " + (style ? style->Name : std::string()));
    StylegeneratorOptions->setVisible(withGeneratorOptions);
    SpeichernBtn->setVisible(!withGeneratorOptions);
    const int h = withGeneratorOptions ? StyleInstrGeneratorHeight : StyleInstrHeight;
    setFixedSize(width(), h);
    for (QPushButton* b : {OKBtn, CancelBtn, HelpBtn})
        b->move(b->x(), h - 40);
    TransposeScroll->setValue(0);
    SpurListe->Select(style && style->Instruments.Count() > 0 ? 0 : -1);
}

// The row is checked against the style again on each call, so handlers need only test for null.
// The pointer refers to the style's own object, so writing through it changes the style.
TStyleInstr* TStyleInstrumentDlg::CurrentInstrument() const
{
    const int row = SpurListe->Selected();
    if (!m_style || row < 0 || row >= m_style->Instruments.Count())
        return nullptr;
    return m_style->Instruments[row];
}

void TStyleInstrumentDlg::SelectRow(int row) { SpurListe->Select(row); }

void TStyleInstrumentDlg::showInstrument()
{
    const TStyleInstr* i = CurrentInstrument();
    if (!i)
        return;
    EditName->setText(QString::fromStdString(i->Name));
    // Channels are stored from 0, so 9 is MIDI channel 10, the percussion channel of General MIDI;
    // its instrument name is left blank. The channel button adds 1 for display.
    InstrumentPanel->setText(QString::fromStdString(i->Channel == 9 ? " " : " " + i->Instrument.InstrName));
    FamilyPanel->setText(QString::fromStdString(" " + i->Instrument.FamilyName));
    OutDevicePanel->setText(QString::fromStdString(" " + i->Instrument.DeviceName));
    MIDIChannelBttn->setText(QString::number(i->Channel + 1));
    const bool blocked = VolScroller->blockSignals(true);
    VolScroller->setValue(i->Volume);
    VolScroller->blockSignals(blocked);
    OnOffBtn->setChecked(i->Active);
    if (m_generatorOptions) {
        // Blocked so that showing an instrument does not run the handler as if the user had picked
        // a kind. The earlier blocking state is put back instead of a plain false, so an outer
        // block would survive.
        const bool b = GeneratorTypeListBox->blockSignals(true);
        GeneratorTypeListBox->setCurrentRow(styleInstrTypeOfKind(i->Kind));
        GeneratorTypeListBox->blockSignals(b);
        const bool t = TransposeScroll->blockSignals(true);
        // The scroll bar limits what it shows to -24 to 24: an offset of 30 appears as 24, but the
        // stored 30 stays until the handle is released.
        TransposeScroll->setValue(i->PitchOffset);
        TransposeScroll->blockSignals(t);
    }
    SpurListe->Invalidate();
}

void TStyleInstrumentDlg::VolumeReleased()
{
    // The scroll bar's range of 0 to 127 makes the narrowing to eight bits lossless.
    if (TStyleInstr* i = CurrentInstrument())
        i->Volume = static_cast<std::uint8_t>(VolScroller->value());
}

void TStyleInstrumentDlg::TransposeReleased()
{
    if (TStyleInstr* i = CurrentInstrument())
        i->PitchOffset = TransposeScroll->value();
}

// Enter (13) ends the dialog like OK and Escape (27) like Cancel. The key is set to 0 so that the
// caller sees no character left to handle; other keys pass unchanged.
void TStyleInstrumentDlg::FormKeyPress(char32_t& key)
{
    if (key == 13) {
        key = 0;
        SetModalResult(plat::mrOk);
    } else if (key == 27) {
        key = 0;
        SetModalResult(plat::mrCancel);
    }
}
