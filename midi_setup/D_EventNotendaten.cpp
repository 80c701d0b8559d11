// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "model/u_Counter.h"
#include "model/u_MetaLib.h"
#include "model/u_MidiMsg.h"
#include "model/u_TaktArt.h"

#include "midi_setup/D_EventNotendaten.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"

using zor::checkedAdd;
using zor::checkedMul;
using zor::checkedSub;

namespace {

constexpr plat::TColor DialogColor = 0xD8DEE0;
constexpr int TextCaption = 7950, TextPosition = 7951, TextBend = 7952, TextText = 7953, TextTempo = 7954,
              TextSysex = 7957, TextPressType = 7960, TextKey = 7961, TextVelocity = 7962,
              TextBadHex = 7975, TextLength = 7979, TextEventDevice = 7980, TextInstrument = 7981, TextMetaType = 7983,
              TextVelocityOff = 7984;
constexpr int CaptionNote = 7963, CaptionChord = 7964, CaptionText = 7965, CaptionSysex = 7966, CaptionBend = 7967,
              CaptionProgram = 7968, CaptionTempo = 7969, CaptionMeta = 7970, CaptionController = 7971,
              CaptionKeyPressure = 7972, CaptionChannelPressure = 7973, CaptionKeySignature = 7974;
// The largest number a position field takes.
constexpr std::int32_t LargestField = 65535;

QLabel* eventLabel(QWidget* parent, int l, int t, int w, const std::string& text)
{
    auto* q = new QLabel(QString::fromStdString(text), parent);
    q->setGeometry(l, t, w, 17);
    return q;
}

QLineEdit* edit(QWidget* parent, const char* name, int l, int t, int w)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(l, t, w, 21);
    return e;
}

TScrollComponent* scroller(QWidget* parent, const char* name, int l, int t, int low, int high)
{
    auto* s = new TScrollComponent(parent);
    s->setObjectName(name);
    s->setGeometry(l, t, 300, 24);
    s->SetMinValue(low);
    s->SetMaxValue(high);
    s->SetLEDDigits(5);
    return s;
}

QListWidget* list(QWidget* parent, const char* name, int l, int t, int w, int h)
{
    auto* q = new QListWidget(parent);
    q->setObjectName(name);
    q->setGeometry(l, t, w, h);
    return q;
}

TQx_BitBttn* eventButton(QWidget* parent, int l, int t, int w, const std::string& text, int result)
{
    auto* b = new TQx_BitBttn(parent);
    b->setGeometry(l, t, w, 25);
    b->SetCaption(text);
    b->ModalResult = result;
    return b;
}

// The number of a field's digits (others dropped), at most LargestField.
std::int32_t fieldDigits(const QLineEdit& e)
{
    std::int32_t v = 0;
    for (const QChar c : e.text())
        if (c.isDigit())
            v = std::min<std::int32_t>(v * 10 + c.digitValue(), LargestField);
    return v;
}

std::string labelled(int text) { return GetLangTextE(text) + ":"; }

} // namespace

TEventDlg::TEventDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(400, 330);
    SetColor(DialogColor);
    KeyPreview = true;
    SetCaption(GetLangTextE(TextCaption));

    eventLabel(this, 12, 10, 80, labelled(TextPosition));
    BarEdit = edit(this, "BarEdit", 96, 8, 50);
    BeatEdit = edit(this, "BeatEdit", 150, 8, 40);
    TickEdit = edit(this, "TickEdit", 194, 8, 50);
    BarLabel = eventLabel(this, 12, 34, 180, "");
    TickLabel = eventLabel(this, 200, 34, 180, "");
    for (QLineEdit* e : {BarEdit, BeatEdit, TickEdit})
        QObject::connect(e, &QLineEdit::editingFinished, this, [this] { NormalisePosition(); });

    PageControl = new QStackedWidget(this);
    PageControl->setGeometry(0, 58, 400, 220);
    const auto page = [this](const char* name) {
        auto* w = new QWidget(PageControl);
        w->setObjectName(name);
        PageControl->addWidget(w);
        return w;
    };
    QWidget* notes = page("NotenSheet");
    eventLabel(notes, 12, 8, 100, labelled(TextKey));
    ScrollComponent1 = scroller(notes, "ScrollComponent1", 12, 26, 0, 127);
    eventLabel(notes, 12, 54, 100, labelled(TextVelocity));
    ScrollComponent2 = scroller(notes, "ScrollComponent2", 12, 72, 1, 127);
    eventLabel(notes, 12, 100, 100, labelled(TextVelocityOff));
    ScrollComponent3 = scroller(notes, "ScrollComponent3", 12, 118, 0, 127);
    eventLabel(notes, 12, 150, 100, labelled(TextLength));
    EditNotenLength = edit(notes, "EditNotenLength", 120, 148, 80);

    QWidget* text = page("TextChordSheet");
    eventLabel(text, 12, 8, 100, labelled(TextText));
    TextEdit = edit(text, "TextEdit", 12, 26, 376);
    GripLabel = eventLabel(text, 12, 56, 200, "");
    GripDeleteBtn = eventButton(text, 220, 52, 80, "X", plat::mrNone);
    GripDeleteBtn->OnClick = [this](QObject*) { DeleteGripClick(); };

    QWidget* sysex = page("SysexSheet");
    eventLabel(sysex, 12, 8, 200, labelled(TextSysex));
    SysexListBox = list(sysex, "SysexListBox", 12, 60, 376, 150);
    QWidget* bend = page("PitchBendSheet");
    eventLabel(bend, 12, 8, 200, labelled(TextBend));
    PitchScroller = scroller(bend, "PitchScroller", 12, 26, -8192, 8191);

    QWidget* program = page("PrgChnSheet");
    eventLabel(program, 12, 8, 100, labelled(TextEventDevice));
    DeviceEdit = edit(program, "DeviceEdit", 120, 6, 200);
    DeviceEdit->setReadOnly(true);
    eventLabel(program, 12, 34, 100, labelled(TextInstrument));
    InstrumentLabel = eventLabel(program, 120, 34, 260, "");
    ProgramScroller = scroller(program, "ProgramScroller", 12, 60, 0, 127);
    eventLabel(program, 12, 92, 100, "Bank:");
    BankEdit = edit(program, "BankEdit", 120, 90, 80);

    QWidget* tempo = page("TempoSheet");
    eventLabel(tempo, 12, 8, 100, labelled(TextTempo));
    TempoScroller = scroller(tempo, "TempoScroller", 12, 26, 30, 240);

    QWidget* meta = page("MetaEventSheet");
    eventLabel(meta, 12, 8, 200, labelled(TextMetaType));
    MetaListBox = list(meta, "MetaListBox", 12, 60, 376, 150);
    QObject::connect(MetaListBox, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* i) { MetaTemplateClick(MetaListBox->row(i), false); });
    QObject::connect(MetaListBox, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem* i) { MetaTemplateClick(MetaListBox->row(i), true); });

    QWidget* ctrl = page("CtrlSheet");
    CtrlNameLabel = eventLabel(ctrl, 12, 8, 260, "");
    CtrlListBox = list(ctrl, "CtrlListBox", 12, 26, 376, 80);
    QObject::connect(CtrlListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        m_controller = row;
        CtrlNameLabel->setText(QString("Controller Nr:%1").arg(row));
    });
    CtrlLabel1 = eventLabel(ctrl, 12, 112, 100, "MSB:");
    CtrlScroller1 = scroller(ctrl, "CtrlScroller1", 12, 130, 0, 127);
    CtrlLabel2 = eventLabel(ctrl, 12, 158, 100, "LSB:");
    CtrlScroller2 = scroller(ctrl, "CtrlScroller2", 12, 176, 0, 127);

    QWidget* press = page("PressSheet");
    PressTypeLabel = eventLabel(press, 12, 8, 260, labelled(TextPressType));
    PressLabel1 = eventLabel(press, 12, 34, 100, "");
    PressScroller1 = scroller(press, "PressScroller1", 12, 52, 0, 127);
    PressLabel2 = eventLabel(press, 12, 84, 100, "");
    PressScroller2 = scroller(press, "PressScroller2", 12, 102, 0, 127);

    QWidget* key = page("TuneSheet");
    KeyScroller = scroller(key, "KeyScroller", 12, 26, 0, 14);

    // The hex editor lies over the SysEx and meta pages.
    HexEdit = edit(this, "HexEdit", 12, 82, 376);
    HexEdit->hide();

    OkBtn = eventButton(this, 12, 290, 100, GetLangTextE(7100), plat::mrOk);
    CancelBtn = eventButton(this, 120, 290, 100, GetLangTextE(7101), plat::mrAbort);
    HelpBtn = eventButton(this, 288, 290, 100, GetLangTextE(7106), plat::mrNone);
    HelpBtn->OnClick = [this](QObject*) { helpClick(); };
}

TEventDlg::~TEventDlg() = default;

// ---------------------------------------------------------------- position

void TEventDlg::begin(TEventPage page, int caption, const TTaktArtListe& meter, std::int32_t rangeStart,
                      std::int32_t rangeEnd)
{
    m_page = page;
    PageControl->setCurrentIndex(static_cast<int>(page));
    SetCaption(GetLangTextE(caption));
    m_meter = &meter;
    m_rangeStart = rangeStart;
    m_rangeEnd = std::max(rangeStart, rangeEnd);
    HexEdit->setVisible(page == TEventPage::Sysex || page == TEventPage::Meta);
    for (QLineEdit* e : {BarEdit, BeatEdit, TickEdit})
        e->setEnabled(true);
}

void TEventDlg::setPosition(std::int32_t tick)
{
    m_position = tick;
    std::int32_t bar = 0, beat = 0, inBeat = 0;
    if (m_meter)
        m_meter->TickToBarBeatTick(tick, bar, beat, inBeat);
    BarLabel->setText(QString("Bar: %1:%2:%3").arg(bar).arg(beat).arg(inBeat));
    TickLabel->setText(QString("Tick: %1").arg(tick));
    BarEdit->setText(QString::number(bar));
    BeatEdit->setText(QString::number(beat));
    TickEdit->setText(QString::number(inBeat));
}

void TEventDlg::NormalisePosition()
{
    if (!m_meter)
        return;
    const std::int32_t bar = std::max<std::int32_t>(fieldDigits(*BarEdit), 1);
    std::uint16_t style = 0;
    std::int32_t start = 0;
    std::int32_t tick = m_rangeStart;
    if (m_meter->GetBarStart(bar, style, start)) {
        const std::int32_t beat = std::clamp<std::int32_t>(fieldDigits(*BeatEdit), 1, MeterNumerator(style));
        const std::int32_t unit = m_meter->BeatUnit(MeterDenominator(style));
        tick = checkedAdd(checkedAdd(start, checkedMul(unit, checkedSub(beat, 1))), fieldDigits(*TickEdit));
    }
    setPosition(std::clamp(tick, m_rangeStart, m_rangeEnd));
}

std::int32_t TEventDlg::GetTick()
{
    NormalisePosition();
    return m_position;
}

// ---------------------------------------------------------------- notes

void TEventDlg::EditNote(const TTaktArtListe& Meter, std::int32_t RangeStart, int VelocityOff, int Velocity, int Key,
                         std::int32_t Length, std::int32_t Tick, std::int32_t RangeEnd)
{
    begin(TEventPage::Note, CaptionNote, Meter, RangeStart, RangeEnd);
    ScrollComponent1->SetValue(Key);
    ScrollComponent2->SetValue(Velocity);
    ScrollComponent3->SetValue(VelocityOff);
    EditNotenLength->setText(QString::number(Length));
    setPosition(Tick);
}

void TEventDlg::GetNoteData(std::int32_t& Tick, std::int32_t& Length, int& VelocityOff, int& Velocity, int& Key)
{
    Tick = GetTick();
    Length = fieldDigits(*EditNotenLength);
    VelocityOff = std::clamp(ScrollComponent3->GetValue(), 0, 127);
    Velocity = std::clamp(ScrollComponent2->GetValue(), 1, 127);
    Key = std::clamp(ScrollComponent1->GetValue(), 0, 127);
}

// ---------------------------------------------------------------- texts and chords

void TEventDlg::EditChord(const TTaktArtListe& Meter, std::int32_t RangeStart, const std::string& Text,
                          std::int32_t Tick, std::int32_t RangeEnd)
{
    begin(TEventPage::TextChord, CaptionChord, Meter, RangeStart, RangeEnd);
    const std::size_t at = Text.find('@');
    TextEdit->setText(QString::fromStdString(Text.substr(0, at)));
    m_grip = at == std::string::npos ? std::string() : Text.substr(at + 1);
    GripLabel->setText(QString::fromStdString(m_grip));
    GripLabel->show();
    GripDeleteBtn->show();
    setPosition(Tick);
}

void TEventDlg::EditText(const TTaktArtListe& Meter, std::int32_t RangeStart, const std::string& Text,
                         std::int32_t Tick, std::int32_t RangeEnd)
{
    begin(TEventPage::TextChord, CaptionText, Meter, RangeStart, RangeEnd);
    TextEdit->setText(QString::fromStdString(Text));
    m_grip.clear();
    GripLabel->hide();
    GripDeleteBtn->hide();
    setPosition(Tick);
}

void TEventDlg::DeleteGripClick()
{
    m_grip.clear();
    GripLabel->clear();
}

void TEventDlg::GetChordText(std::string& Text, std::int32_t& Tick)
{
    Text = TextEdit->text().toStdString();
    Tick = GetTick();
}

void TEventDlg::GetChordWithGrip(std::string& Text, std::int32_t& Tick)
{
    GetChordText(Text, Tick);
    if (!m_grip.empty())
        Text += "@" + m_grip;
}

// ---------------------------------------------------------------- SysEx and meta events

bool TEventDlg::HexBytes(std::vector<std::uint8_t>& Bytes)
{
    const std::string text = HexEdit->text().toUpper().toStdString();
    Bytes.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i >= text.size())
            break;
        std::size_t end = text.find(' ', i);
        if (end == std::string::npos)
            end = text.size();
        const int hi = HexDigitValue(text[i]);
        const int lo = end - i == 2 ? HexDigitValue(text[i + 1]) : -1;
        if (hi < 0 || lo < 0) {
            HexEdit->setSelection(static_cast<int>(i), static_cast<int>(end - i));
            return false;
        }
        Bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        i = end;
    }
    return true;
}

void TEventDlg::EditSysex(const TTaktArtListe& Meter, std::int32_t RangeStart, const TSysexMsg* Message,
                          std::int32_t Tick, int Track, TTapeSong* Song, std::int32_t RangeEnd)
{
    begin(TEventPage::Sysex, CaptionSysex, Meter, RangeStart, RangeEnd);
    m_song = Song;
    m_track = Track;
    HexEdit->setText(QString::fromStdString(Message ? Message->ToText() : std::string("F0 F7")));
    setPosition(Tick);
}

std::unique_ptr<TSysexCounter> TEventDlg::GetSysexEvent()
{
    std::vector<std::uint8_t> bytes;
    if (!HexBytes(bytes))
        bytes.clear();
    if (bytes.empty() || bytes.front() != 0xF0)
        bytes.insert(bytes.begin(), 0xF0);
    if (bytes.back() != 0xF7)
        bytes.push_back(0xF7);
    bytes.resize(std::min<std::size_t>(bytes.size(), 0xFFFF));
    bytes.back() = 0xF7;
    auto message = std::make_unique<TSysexMsg>(bytes.data(), static_cast<std::uint16_t>(bytes.size()));
    return std::make_unique<TSysexCounter>(GetTick(), std::move(message));
}

void TEventDlg::EditMetaEvent(const TTaktArtListe& Meter, std::int32_t RangeStart, const TMetaStrCounter& Meta,
                              TTapeSong* Song, std::int32_t RangeEnd)
{
    begin(TEventPage::Meta, CaptionMeta, Meter, RangeStart, RangeEnd);
    m_song = Song;
    m_metaType = Meta.Type;
    m_templateType = Meta.Type;
    HexEdit->setText(QString::fromStdString(BytesToHexText(Meta.Data)).trimmed());
    MetaListBox->clear();
    if (MetaLibrary)
        for (int i = 0; i < MetaLibrary->Count(); ++i) {
            const TMetaEvent& t = *(*MetaLibrary)[i];
            MetaListBox->addItem(QString::fromStdString(t.Name + " (" + t.HexText + ")"));
        }
    if (MetaListBox->count() > 0) {
        int chosen = MainSettingInt(eventdlgsetting::MetaTemplate, 0);
        if (chosen < 0 || chosen >= MetaListBox->count())
            chosen = 0;
        MetaListBox->setCurrentRow(chosen);
        m_templateType = (*MetaLibrary)[chosen]->MetaType;
    }
    setPosition(checkedAdd(RangeStart, Meta.Tick));
}

void TEventDlg::SelectMetaType(const TMetaStrCounter& Meta)
{
    if (!MetaLibrary)
        return;
    for (int i = 0; i < MetaLibrary->Count() && i < MetaListBox->count(); ++i)
        if ((*MetaLibrary)[i]->MetaType == Meta.Type) {
            MetaListBox->setCurrentRow(i);
            m_templateType = Meta.Type;
            return;
        }
}

void TEventDlg::MetaTemplateClick(int Row, bool Double)
{
    if (!MetaLibrary || Row < 0 || Row >= MetaLibrary->Count())
        return;
    SetMainSettingInt(eventdlgsetting::MetaTemplate, Row);
    const TMetaEvent& t = *(*MetaLibrary)[Row];
    m_templateType = t.MetaType;
    if (Double) {
        std::vector<std::uint8_t> bytes = t.Bytes();
        bytes.erase(bytes.begin(), bytes.begin() + std::min<std::ptrdiff_t>(3, static_cast<std::ptrdiff_t>(bytes.size())));
        HexEdit->setText(QString::fromStdString(BytesToHexText(bytes)).trimmed());
    }
}

std::unique_ptr<TMetaStrCounter> TEventDlg::GetMetaEvent()
{
    std::vector<std::uint8_t> bytes;
    if (!HexBytes(bytes))
        bytes.clear();
    return std::make_unique<TMetaStrCounter>(GetTick(), static_cast<std::int32_t>(bytes.size()), bytes.data(),
                                             m_metaType);
}

// ---------------------------------------------------------------- channel messages, tempo, key

void TEventDlg::EditPitchBend(const TTaktArtListe& Meter, std::int32_t RangeStart, int Value, std::int32_t Tick,
                              std::int32_t RangeEnd)
{
    begin(TEventPage::PitchBend, CaptionBend, Meter, RangeStart, RangeEnd);
    PitchScroller->SetValue(Value);
    setPosition(Tick);
}

void TEventDlg::GetPitchBend(std::int32_t& Tick, int& Value)
{
    Tick = GetTick();
    Value = std::clamp(PitchScroller->GetValue(), -8192, 8191);
}

void TEventDlg::EditProgramChange(const TTaktArtListe& Meter, std::int32_t RangeStart, const TMidiMsg* BankMsb,
                                  const TMidiMsg* BankLsb, int Program, const std::string& DeviceName, int Track,
                                  TTapeSong* Song, std::int32_t Tick, std::int32_t RangeEnd)
{
    begin(TEventPage::Program, CaptionProgram, Meter, RangeStart, RangeEnd);
    m_song = Song;
    m_track = Track;
    m_program = Program;
    m_bank = ((BankMsb ? BankMsb->Data2 : 0) << 7) | (BankLsb ? BankLsb->Data2 : 0);
    m_bankMode = 3;
    DeviceEdit->setText(QString::fromStdString(DeviceName));
    InstrumentLabel->clear();
    ProgramScroller->SetValue(m_program);
    BankEdit->setText(QString::number(m_bank));
    setPosition(Tick);
}

void TEventDlg::GetProgramChange(std::int32_t& Tick, int& Program, int& Bank, int& BankMode)
{
    Tick = GetTick();
    Program = std::clamp(ProgramScroller->GetValue(), 0, 127);
    Bank = std::min(fieldDigits(*BankEdit), 16383);
    BankMode = m_bankMode;
}

void TEventDlg::EditTempo(const TTaktArtListe& Meter, std::int32_t RangeStart, int Tempo, std::int32_t Tick,
                          std::int32_t RangeEnd)
{
    begin(TEventPage::Tempo, CaptionTempo, Meter, RangeStart, RangeEnd);
    TempoScroller->SetValue(Tempo);
    setPosition(Tick);
}

void TEventDlg::GetTempo(std::int32_t& Tick, int& Tempo)
{
    Tick = GetTick();
    Tempo = std::clamp(TempoScroller->GetValue(), 30, 240);
}

void TEventDlg::EditController(const TTaktArtListe& Meter, std::int32_t RangeStart, int Value, int Controller,
                               bool Fixed, int Track, TTapeSong* Song, std::int32_t Tick, std::int32_t RangeEnd)
{
    begin(TEventPage::Controller, CaptionController, Meter, RangeStart, RangeEnd);
    m_song = Song;
    m_track = Track;
    // Without the device's controller definitions the list offers the
    // controller numbers; a number stands alone with one value.
    if (CtrlListBox->count() == 0)
        for (int n = 0; n < 128; ++n)
            CtrlListBox->addItem(QString("Controller Nr:%1").arg(n));
    m_controller = std::clamp(Controller, 0, 127);
    CtrlListBox->setCurrentRow(m_controller);
    CtrlNameLabel->setText(QString("Controller Nr:%1").arg(m_controller));
    CtrlListBox->setEnabled(!Fixed);
    CtrlScroller1->SetMaxValue(127);
    CtrlScroller1->SetValue(Value);
    CtrlScroller2->SetValue(Value);
    CtrlLabel1->show();
    CtrlScroller1->show();
    CtrlLabel2->hide();
    CtrlScroller2->hide();
    setPosition(Tick);
}

void TEventDlg::ResetControllerLsb()
{
    CtrlLabel2->hide();
    CtrlScroller2->hide();
    CtrlScroller1->SetMaxValue(127);
}

void TEventDlg::GetController(std::int32_t& Tick, int& Controller, int& Value, int& Value2, int& Controller2)
{
    Tick = GetTick();
    Value = std::clamp(CtrlScroller1->GetValue(), 0, CtrlScroller1->MaxValue);
    Value2 = CtrlScroller2->isVisibleTo(this) ? std::clamp(CtrlScroller2->GetValue(), 0, 127) : 0;
    Controller = m_controller;
    Controller2 = -1;
}

void TEventDlg::EditPressure(const TTaktArtListe& Meter, std::int32_t RangeStart, int Data2, int Data1, int Status,
                             std::int32_t Tick, std::int32_t RangeEnd)
{
    const bool key = Status == 160;
    begin(TEventPage::Pressure, key ? CaptionKeyPressure : CaptionChannelPressure, Meter, RangeStart, RangeEnd);
    m_pressStatus = Status;
    PressTypeLabel->setText(QString::fromStdString(GetLangTextE(key ? CaptionKeyPressure : CaptionChannelPressure)));
    PressLabel1->setText(QString::fromStdString(labelled(key ? TextKey : TextVelocity)));
    PressLabel2->setText(QString::fromStdString(labelled(TextVelocity)));
    PressScroller1->SetValue(Data1);
    PressScroller2->SetValue(key ? Data2 : 0);
    PressLabel2->setVisible(key);
    PressScroller2->setVisible(key);
    setPosition(Tick);
}

void TEventDlg::GetPressure(std::int32_t& Tick, int& Data1, int& Data2)
{
    Tick = GetTick();
    Data1 = std::clamp(PressScroller1->GetValue(), 0, 127);
    Data2 = m_pressStatus == 160 ? std::clamp(PressScroller2->GetValue(), 0, 127) : 0;
}

void TEventDlg::EditKeySignature(const TTaktArtListe& Meter, std::int32_t RangeStart, int Key, std::int32_t Tick,
                                 std::int32_t RangeEnd)
{
    begin(TEventPage::Key, CaptionKeySignature, Meter, RangeStart, RangeEnd);
    KeyScroller->SetValue(Key);
    setPosition(Tick < 0 ? 0 : Tick);
    BeatEdit->setEnabled(false);
    TickEdit->setEnabled(false);
}

int TEventDlg::GetKeySignature() const { return std::clamp(KeyScroller->GetValue(), 0, 14); }

// ---------------------------------------------------------------- closing, keys, help

bool TEventDlg::FormCloseQuery()
{
    std::vector<std::uint8_t> bytes;
    if (ModalResult() != plat::mrOk || !HexEdit->isVisibleTo(this) || HexBytes(bytes))
        return true;
    // The group at fault is selected.
    const int start = HexEdit->selectionStart(), length = HexEdit->selectedText().size();
    ShowMessageDlgById(this, 12150, TextBadHex, 0);
    HexEdit->setFocus();
    HexEdit->setSelection(start, length);
    return false;
}

void TEventDlg::FormKeyPress(char32_t& ch)
{
    if (ch == U'\r' || ch == U'\n') {
        ch = 0;
        SetModalResult(plat::mrOk);
    } else if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrAbort);
    }
}

void TEventDlg::helpClick() const
{
    static constexpr const char* Topics[] = {"?7.10.3_0,a7,a7.10", "?7.10.3_7,a7,a7.10", "?7.10.3_6,a7,a7.10",
                                             "?7.10.3_3,a7,a7.10", "?7.10.3_2,a7,a7.10", "?7.10.3_9,a7,a7.10",
                                             "?7.10.3_8,a7,a7.10", "?7.10.3_1,a7,a7.10", "?7.10.3_4,a7,a7.10",
                                             "?7.11.2,a7,a7.11"};
    (void)ShowHelpTopic(Topics[static_cast<int>(m_page)]);
}
