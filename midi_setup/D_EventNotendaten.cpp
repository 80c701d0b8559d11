// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "model/u_Counter.h"
#include "model/u_MidiMsg.h"
#include "model/u_TaktArt.h"
#include "model/zor_GuitarLib.h"

#include "midi_setup/D_EventNotendaten.h"
#include "accordion/D_ChordWahl.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTimer>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_Guit.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/F_HexUnit.h"
#include "midi_setup/u_LibListDraw.h"
#include "model/u_Instrument.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_Control.h"

using zor::checkedAdd;
using zor::checkedMul;
using zor::checkedSub;

namespace {

constexpr plat::TColor DialogColor = 0xD8DEE0;
constexpr int TextCaption = 7950, TextPosition = 7951, TextBend = 7952, TextText = 7953, TextTempo = 7954,
              TextSysex = 7957, TextSaveSysex = 7959, TextSaveSysexHint = 7978, TextMetaType = 7983,
              TextPressType = 7960, TextKey = 7961, TextVelocity = 7962, TextBadHex = 7975, TextLength = 7979,
              TextEventDevice = 7980, TextInstrument = 7981, TextEventChange = 7982, TextVelocityOff = 7984;
constexpr int CaptionNote = 7963, CaptionChord = 7964, CaptionText = 7965, CaptionSysex = 7966, CaptionBend = 7967,
              CaptionProgram = 7968, CaptionTempo = 7969, CaptionMeta = 7970, CaptionController = 7971,
              CaptionKeyPressure = 7972, CaptionChannelPressure = 7973, CaptionKeySignature = 7974;
// The largest number a position field takes, and its digits.
constexpr std::int32_t LargestField = 65535;
constexpr int FieldDigits = 5;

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

QLineEdit* positionEdit(QWidget* parent, const char* name, int l, int w)
{
    QLineEdit* e = edit(parent, name, l, 8, w);
    // Five digits hold 65535 but also admit 99999, which fieldNumber then caps.
    e->setMaxLength(FieldDigits);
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

std::string labelled(int text) { return GetLangTextE(text) + ":"; }

} // namespace

TEventDlg::TEventDlg(QWidget* Owner) : plat::Form(Owner)
{
    // The constructor builds every page once. Each Edit method later selects a page through begin
    // and fills its controls, and the matching Get method reads them back.
    SetClientSize(400, 330);
    SetColor(DialogColor);
    KeyPreview = true;
    SetCaption(GetLangTextE(TextCaption));

    eventLabel(this, 12, 10, 80, labelled(TextPosition));
    BarEdit = positionEdit(this, "BarEdit", 96, 50);
    BeatEdit = positionEdit(this, "BeatEdit", 150, 40);
    TickEdit = positionEdit(this, "TickEdit", 194, 50);
    // Only the bar field refuses other characters while typing. The beat and tick fields accept
    // them, and fieldNumber skips them when reading.
    BarEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), BarEdit));
    BarLabel = eventLabel(this, 12, 34, 180, "");
    TickLabel = eventLabel(this, 200, 34, 180, "");
    // editingFinished is emitted for user input, not for setText, so the fields that setPosition
    // rewrites do not call NormalisePosition again.
    for (QLineEdit* e : {BarEdit, BeatEdit, TickEdit})
        QObject::connect(e, &QLineEdit::editingFinished, this, [this] { NormalisePosition(); });

    PageControl = new QStackedWidget(this);
    PageControl->setGeometry(0, 58, 400, 220);
    // The order of the page calls fixes the stack indexes. begin uses the numeric value of
    // TEventPage as that index, so a page inserted or moved here needs the same change in the enum
    // and in the topic list of helpClick.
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
    GripPicture = new TGripPicture(text, m_grip, 18, 62, 0.5);
    GripPicture->setObjectName("GripPicture");
    GripPicture->setGeometry(12, 56, 60, 70);
    GripChangeBtn = eventButton(text, 80, 56, 100, GetLangTextE(TextEventChange) + "...", plat::mrNone);
    GripChangeBtn->OnClick = [this](QObject*) { ChangeGripClick(); };
    GripDeleteBtn = eventButton(text, 80, 86, 100, "X", plat::mrNone);
    GripDeleteBtn->OnClick = [this](QObject*) { DeleteGripClick(); };
    HexMemo = edit(text, "HexMemo", 12, 150, 300);
    HexInsertBtn = eventButton(text, 318, 148, 70, GetLangTextE(txt::Ok), plat::mrNone);
    HexInsertBtn->OnClick = [this](QObject*) { (void)CheckHexMemo(); };
    // textChanged also fires for setText, so the memo follows both typing and the text that
    // CheckHexMemo writes back.
    QObject::connect(TextEdit, &QLineEdit::textChanged, this, [this] { showHexMemo(); });
    // Typed into the memo: upper-cased, only hex digits and blanks.
    QObject::connect(HexMemo, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // textEdited reports user input only, so the setText below does not bring control back
        // into this handler.
        QString kept;
        for (const QChar c : typed.toUpper())
            if (c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))
                kept += c;
        if (kept != typed) {
            // Moves the cursor back by the number of characters dropped. Typing g after 4 gives
            // "4G" with the cursor at 2; one character is dropped, so it ends at 1. Typing a after
            // 4 only changes the case, and the cursor stays at 2.
            const int at = HexMemo->cursorPosition() - (typed.size() - kept.size());
            HexMemo->setText(kept);
            HexMemo->setCursorPosition(std::max(at, 0));
        }
    });

    QWidget* sysex = page("SysexSheet");
    eventLabel(sysex, 12, 0, 200, labelled(TextSysex));
    SysexListBox = list(sysex, "SysexListBox", 12, 150, 376, 60);
    QObject::connect(SysexListBox, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem* i) { SysexListDoubleClick(SysexListBox->row(i)); });
    SaveSysexBtn = eventButton(sysex, 288, 124, 100, GetLangTextE(TextSaveSysex), plat::mrNone);
    SaveSysexBtn->setToolTip(QString::fromStdString(GetLangTextE(TextSaveSysexHint)));
    SaveSysexBtn->OnClick = [this](QObject*) { SaveSysexClick(); };
    QWidget* bend = page("PitchBendSheet");
    eventLabel(bend, 12, 8, 200, labelled(TextBend));
    PitchScroller = scroller(bend, "PitchScroller", 12, 26, -8192, 8191);

    QWidget* program = page("PrgChnSheet");
    eventLabel(program, 12, 8, 100, labelled(TextEventDevice));
    DeviceEdit = edit(program, "DeviceEdit", 120, 6, 200);
    DeviceEdit->setReadOnly(true);
    eventLabel(program, 12, 34, 100, labelled(TextInstrument));
    InstrumentLabel = eventLabel(program, 120, 34, 170, "");
    ProgramChangeBtn = eventButton(program, 296, 30, 92, GetLangTextE(TextEventChange) + "...", plat::mrNone);
    ProgramChangeBtn->OnClick = [this](QObject*) { ChangeProgramClick(); };
    ProgramScroller = scroller(program, "ProgramScroller", 12, 60, 0, 127);
    eventLabel(program, 12, 92, 100, "Bank:");
    BankEdit = edit(program, "BankEdit", 120, 90, 80);

    QWidget* tempo = page("TempoSheet");
    eventLabel(tempo, 12, 8, 100, labelled(TextTempo));
    TempoScroller = scroller(tempo, "TempoScroller", 12, 26, 30, 240);

    QWidget* meta = page("MetaEventSheet");
    eventLabel(meta, 12, 130, 200, labelled(TextMetaType));
    MetaListBox = list(meta, "MetaListBox", 12, 148, 376, 62);
    QObject::connect(MetaListBox, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* i) { MetaTemplateClick(MetaListBox->row(i), false); });
    QObject::connect(MetaListBox, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem* i) { MetaTemplateClick(MetaListBox->row(i), true); });

    QWidget* ctrl = page("CtrlSheet");
    CtrlNameLabel = eventLabel(ctrl, 12, 8, 260, "");
    CtrlListBox = list(ctrl, "CtrlListBox", 12, 26, 376, 80);
    CtrlListBox->setItemDelegate(new TZorListDrawDelegate(
        CtrlListBox, 18, [this](plat::Canvas& c, const plat::TRect& r, int row, bool selected) {
            // trackDevice is asked at each painting, so the list follows the device of the event
            // being edited at that time.
            DrawControllerOfKindItem(c, r, selected ? 1U : 0U, famkind::Controllers, trackDevice(), row);
        }));
    QObject::connect(CtrlListBox, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* i) { ControllerListClick(CtrlListBox->row(i)); });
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
    KeyTuneGroup = new TTuneGroup(key);
    KeyTuneGroup->setGeometry(12, 60, 200, 100);
    // Takes the clamped scroller value through GetKeySignature. It runs on value changes as well
    // as on release of the mouse.
    const auto keyMoved = [this] {
        KeyTuneGroup->SetAllValues(GetKeySignature(), true, 0, 5, 0, true, false);
        KeyTuneGroup->Invalidate();
    };
    KeyScroller->LEDValueChanged = [keyMoved](QObject*) { keyMoved(); };
    KeyScroller->OnMouseUp = [keyMoved](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { keyMoved(); };

    OkBtn = eventButton(this, 12, 290, 100, GetLangTextE(7100), plat::mrOk);
    CancelBtn = eventButton(this, 120, 290, 100, GetLangTextE(7101), plat::mrAbort);
    HelpBtn = eventButton(this, 288, 290, 100, GetLangTextE(7106), plat::mrNone);
    HelpBtn->OnClick = [this](QObject*) { helpClick(); };
}

TEventDlg::~TEventDlg() = default;

// Reads the digits of a field and skips everything else: "12a3" gives 123, "-5" gives 5 and an
// empty field 0. Capping after each digit also prevents overflow, since v * 10 + 9 never exceeds
// 655359.
std::int32_t TEventDlg::fieldNumber(const QLineEdit& Edit)
{
    std::int32_t v = 0;
    for (const QChar c : Edit.text())
        if (c.isDigit())
            v = std::min<std::int32_t>(v * 10 + c.digitValue(), LargestField);
    return v;
}

// ---------------------------------------------------------------- position

void TEventDlg::begin(TEventPage page, int caption, const TTaktArtListe& meter, std::int32_t rangeStart,
                      std::int32_t rangeEnd)
{
    // Common start of the Edit methods shown here. It has to run before setPosition, which
    // converts the tick with the meter stored here, and it clears what an earlier event left
    // behind.
    m_page = page;
    PageControl->setCurrentIndex(static_cast<int>(page));
    SetCaption(GetLangTextE(caption));
    // Only the address is kept, so the meter list must live as long as positions are shown or
    // read.
    m_meter = &meter;
    m_rangeStart = rangeStart;
    // std::clamp in NormalisePosition requires that the lower bound does not exceed the upper one.
    // A range of 100 to 50 therefore shrinks to the single tick 100.
    m_rangeEnd = std::max(rangeStart, rangeEnd);
    m_heldData.reset();
    // Keeps a warning meant for an earlier event from appearing the next time the dialog is shown.
    m_warnTooLong = false;
    // The hex editor may be absent. When present it belongs to the SysEx and meta pages and is
    // hidden on the others.
    if (HexForm) {
        HexForm->setVisible(page == TEventPage::Sysex || page == TEventPage::Meta);
        HexForm->setEnabled(true);
    }
    // EditKeySignature disables the beat and tick fields, so the next event has to get them back.
    for (QLineEdit* e : {BarEdit, BeatEdit, TickEdit})
        e->setEnabled(true);
}

void TEventDlg::setPosition(std::int32_t tick)
{
    // The tick is stored and shown as given, without clamping; the range is applied in
    // NormalisePosition. Without a meter the bar, beat and tick fields show 0.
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
    // Bars and beats count from 1, so an empty bar field means bar 1.
    const std::int32_t bar = std::max<std::int32_t>(fieldNumber(*BarEdit), 1);
    std::uint16_t style = 0;
    std::int32_t start = 0;
    // Remains the result when the meter knows no such bar.
    std::int32_t tick = m_rangeStart;
    if (m_meter->GetBarStart(bar, style, start)) {
        // A beat beyond the bar becomes its last one: 9 in a 3/4 bar gives 3.
        const std::int32_t beat = std::clamp<std::int32_t>(fieldNumber(*BeatEdit), 1, MeterNumerator(style));
        const std::int32_t unit = m_meter->BeatUnit(MeterDenominator(style));
        // A bar starting at 1920 with a beat unit of 480, beat 3 and tick 120 gives 1920 + 960 +
        // 120 = 3000. The tick field is not held to one beat: 600 in beat 1 moves 120 ticks into
        // beat 2, and setPosition rewrites the fields accordingly.
        tick = checkedAdd(checkedAdd(start, checkedMul(unit, checkedSub(beat, 1))), fieldNumber(*TickEdit));
    }
    setPosition(std::clamp(tick, m_rangeStart, m_rangeEnd));
}

std::int32_t TEventDlg::GetTick()
{
    // Reads the fields once more, so that an entry counts even if its editingFinished has not been
    // emitted yet. As a side effect the fields show the corrected position.
    NormalisePosition();
    return m_position;
}

// ---------------------------------------------------------------- notes

void TEventDlg::EditNote(const TTaktArtListe& Meter, std::int32_t RangeStart, int VelocityOff, int Velocity, int Key,
                         std::int32_t Length, std::int32_t Tick, std::int32_t RangeEnd)
{
    begin(TEventPage::Note, CaptionNote, Meter, RangeStart, RangeEnd);
    // Key, Velocity and VelocityOff are all int and arrive in the reverse order, so a swapped call
    // compiles without complaint.
    ScrollComponent1->SetValue(Key);
    ScrollComponent2->SetValue(Velocity);
    ScrollComponent3->SetValue(VelocityOff);
    EditNotenLength->setText(QString::number(Length));
    setPosition(Tick);
}

void TEventDlg::GetNoteData(std::int32_t& Tick, std::int32_t& Length, int& VelocityOff, int& Velocity, int& Key)
{
    Tick = GetTick();
    Length = fieldNumber(*EditNotenLength);
    VelocityOff = std::clamp(ScrollComponent3->GetValue(), 0, 127);
    // The lower limit is 1 because in MIDI a note-on with velocity 0 means note-off.
    Velocity = std::clamp(ScrollComponent2->GetValue(), 1, 127);
    Key = std::clamp(ScrollComponent1->GetValue(), 0, 127);
}

// ---------------------------------------------------------------- texts and chords

void TEventDlg::setTextPage(const std::string& text, bool grip, bool memo)
{
    TextEdit->setText(QString::fromStdString(text));
    // setText emits textChanged only if the text differs. The direct call also refreshes the memo
    // when the same text is opened again after the memo had been edited.
    showHexMemo();
    for (QWidget* w : {static_cast<QWidget*>(GripPicture), static_cast<QWidget*>(GripChangeBtn),
                       static_cast<QWidget*>(GripDeleteBtn)})
        w->setVisible(grip);
    // ChooseGrip is tested at each opening, as it can be set after construction. Without it a grip
    // can be deleted but not chosen.
    GripChangeBtn->setEnabled(static_cast<bool>(ChooseGrip));
    HexMemo->setVisible(memo);
    HexInsertBtn->setVisible(memo);
    GripPicture->Invalidate();
}

void TEventDlg::EditChord(const TTaktArtListe& Meter, std::int32_t RangeStart, const std::string& Text,
                          std::int32_t Tick, std::int32_t RangeEnd)
{
    begin(TEventPage::TextChord, CaptionChord, Meter, RangeStart, RangeEnd);
    // The first @ separates the chord text from its grip: "Am7@x" gives "Am7" and "x". Without
    // one, substr(0, npos) takes the whole text and the grip is empty.
    const std::size_t at = Text.find('@');
    m_grip = at == std::string::npos ? std::string() : Text.substr(at + 1);
    setTextPage(Text.substr(0, at), true, true);
    setPosition(Tick);
}

void TEventDlg::EditText(const TTaktArtListe& Meter, std::int32_t RangeStart, const std::string& Text,
                         std::int32_t Tick, std::int32_t RangeEnd)
{
    begin(TEventPage::TextChord, CaptionText, Meter, RangeStart, RangeEnd);
    // A grip left from an earlier chord would otherwise be appended by GetChordWithGrip.
    m_grip.clear();
    setTextPage(Text, false, true);
    setPosition(Tick);
}

void TEventDlg::EditMarker(const TTaktArtListe& Meter, std::int32_t RangeStart, const std::string& Text,
                           std::int32_t Tick, std::int32_t RangeEnd)
{
    begin(TEventPage::TextChord, CaptionMeta, Meter, RangeStart, RangeEnd);
    m_grip.clear();
    // Markers are edited without the hex memo, and hiding it also makes FormCloseQuery skip the
    // memo check.
    setTextPage(Text, false, false);
    setPosition(Tick);
}

void TEventDlg::ChangeGripClick()
{
    std::string grip;
    // The chooser writes to a local string, so a cancelled choice leaves m_grip as it was.
    if (!ChooseGrip || !ChooseGrip(this, TextEdit->text().toStdString(), grip))
        return;
    m_grip = grip;
    GripPicture->Invalidate();
}

void TEventDlg::DeleteGripClick()
{
    m_grip.clear();
    GripPicture->Invalidate();
}

void TEventDlg::GetChordText(std::string& Text, std::int32_t& Tick)
{
    Text = TextEdit->text().toStdString();
    Tick = GetTick();
}

void TEventDlg::GetChordWithGrip(std::string& Text, std::int32_t& Tick)
{
    GetChordText(Text, Tick);
    // Reverses the split made in EditChord. An empty grip adds no @, so a plain chord comes back
    // unchanged.
    if (!m_grip.empty())
        Text += "@" + m_grip;
}

std::unique_ptr<TMetaStrCounter> TEventDlg::GetMarkerEvent()
{
    // Stored as the file's bytes, held to what a meta event carries.
    auto marker = std::make_unique<TMetaStrCounter>(GetTick());
    // 6 is the marker type among the meta events of a Standard MIDI File.
    marker->Type = 6;
    marker->SetText(TextEdit->text().toStdString());
    return marker;
}

void TEventDlg::showHexMemo()
{
    // The memo shows the bytes of the ANSI form, not of the UTF-8 string that Qt delivers. For
    // "AB" these are 41 and 42.
    const std::string ansi = Utf8ToAnsi(TextEdit->text().toStdString());
    HexMemo->setText(QString::fromStdString(BytesToHexText({ansi.begin(), ansi.end()})));
}

bool TEventDlg::CheckHexMemo()
{
    // Parses the memo into bytes, each written as a group of exactly two hex digits, and takes
    // them over as text only if the whole memo is valid. An empty memo is valid and stands for no
    // bytes.
    std::string text = HexMemo->text().toUpper().toStdString();
    // The closing blank guarantees that the find below meets a group end, so end is never npos. It
    // is added after the last character, so positions still match those in the memo.
    if (text.empty() || text.back() != ' ')
        text += ' ';
    std::vector<std::uint8_t> bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') { // blanks between the groups
            ++i;
            continue;
        }
        std::size_t end = text.find(' ', i);
        const int hi = HexDigitValue(text[i]);
        // The length is tested before the second digit is read, so "4" and "414" are both
        // rejected.
        const int lo = end - i == 2 ? HexDigitValue(text[i + 1]) : -1;
        if (hi < 0 || lo < 0) {
            ShowMessageDlgById(this, 12150, TextBadHex, 0);
            HexMemo->setFocus();
            // Selects the faulty group for correction: in "41 4 42" that is the one character at
            // position 3.
            HexMemo->setSelection(static_cast<int>(i), static_cast<int>(end - i));
            return false;
        }
        // The digits 4 and 1 give 4 * 16 + 1 = 65, the letter A.
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        i = end;
    }
    // Only an edited memo replaces the text: characters outside the code
    // page stay as typed.
    const std::string ansi = Utf8ToAnsi(TextEdit->text().toStdString());
    // Copying to unsigned bytes makes values above 127 compare correctly even where char is
    // signed. When the text is replaced, textChanged rewrites the memo from it.
    if (bytes != std::vector<std::uint8_t>(ansi.begin(), ansi.end()))
        TextEdit->setText(QString::fromStdString(AnsiToUtf8(std::string(bytes.begin(), bytes.end()))));
    return true;
}

// ---------------------------------------------------------------- pitch bend, tempo, pressure, key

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
    // The range is that of the 14-bit pitch bend of MIDI, counted from its centre.
    Value = std::clamp(PitchScroller->GetValue(), -8192, 8191);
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
    // These limits repeat those of TempoScroller in the constructor; change both together.
    Tempo = std::clamp(TempoScroller->GetValue(), 30, 240);
}

void TEventDlg::EditPressure(const TTaktArtListe& Meter, std::int32_t RangeStart, int Data2, int Data1, int Status,
                             std::int32_t Tick, std::int32_t RangeEnd)
{
    // 160 is the MIDI status of key pressure, which carries a key and a pressure. Any other status
    // is handled as channel pressure.
    const bool key = Status == 160;
    begin(TEventPage::Pressure, key ? CaptionKeyPressure : CaptionChannelPressure, Meter, RangeStart, RangeEnd);
    // Kept for GetPressure, which needs it to decide whether the second value counts.
    m_pressStatus = Status;
    PressTypeLabel->setText(QString::fromStdString(GetLangTextE(key ? CaptionKeyPressure : CaptionChannelPressure)));
    // For channel pressure the first data byte is the pressure itself, so the first scroller
    // changes its label and the second one is hidden.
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
    // Channel pressure has a single data byte, so the second value is reported as 0 whatever the
    // hidden scroller holds.
    Data2 = m_pressStatus == 160 ? std::clamp(PressScroller2->GetValue(), 0, 127) : 0;
}

void TEventDlg::EditKeySignature(const TTaktArtListe& Meter, std::int32_t RangeStart, int Key, std::int32_t Tick,
                                 std::int32_t RangeEnd)
{
    begin(TEventPage::Key, CaptionKeySignature, Meter, RangeStart, RangeEnd);
    KeyScroller->SetValue(Key);
    KeyTuneGroup->SetAllValues(GetKeySignature(), true, 0, 5, 0, true, false);
    KeyTuneGroup->Invalidate();
    // A negative tick is shown as the start of the song.
    setPosition(Tick < 0 ? 0 : Tick);
    // Has to follow begin, which enables all three fields. Only the bar can then be edited, but
    // NormalisePosition still reads the disabled beat and tick fields.
    BeatEdit->setEnabled(false);
    TickEdit->setEnabled(false);
}

int TEventDlg::GetKeySignature() const { return std::clamp(KeyScroller->GetValue(), 0, 14); }

// ---------------------------------------------------------------- showing, closing, keys, help

void TEventDlg::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    if (m_page == TEventPage::TextChord)
        TextEdit->setFocus();
    if (m_warnTooLong) {
        // Cleared before the timer is set, so the warning appears once, not at every later
        // showing.
        m_warnTooLong = false;
        // A zero timer runs when control returns to the event loop, so the warning does not
        // interrupt this show event. With this as context it is dropped if the dialog is destroyed
        // first.
        QTimer::singleShot(0, this, [this] { warnTooLong(); });
    }
}

bool TEventDlg::FormCloseQuery()
{
    // The memo matters only when a text page that shows it is confirmed. OK then also takes over
    // memo edits that were not inserted with the button, and a faulty group gives false.
    if (ModalResult() != plat::mrOk || m_page != TEventPage::TextChord || !HexMemo->isVisibleTo(this))
        return true;
    return CheckHexMemo();
}

void TEventDlg::FormKeyPress(char32_t& ch)
{
    // Enter confirms and Escape (27) cancels, whichever control has the focus. Setting ch to 0
    // marks the key as used.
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
    // Indexed by the page value, so the ten topics must stand in the order in which the
    // constructor adds its pages.
    static constexpr const char* Topics[] = {"?7.10.3_0,a7,a7.10", "?7.10.3_7,a7,a7.10", "?7.10.3_6,a7,a7.10",
                                             "?7.10.3_3,a7,a7.10", "?7.10.3_2,a7,a7.10", "?7.10.3_9,a7,a7.10",
                                             "?7.10.3_8,a7,a7.10", "?7.10.3_1,a7,a7.10", "?7.10.3_4,a7,a7.10",
                                             "?7.11.2,a7,a7.11"};
    (void)ShowHelpTopic(Topics[static_cast<int>(m_page)]);
}
