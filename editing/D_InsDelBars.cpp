/*
 * Asks for a stretch of bars or ticks and the options for inserting, deleting, cutting, copying or
 * pasting it, or for changing its meter. One integer code picks the texts, the look, the visible
 * option boxes and how the result is worked out. The constructor builds the controls and ends in
 * FormCreate; Setup must follow, as it stores the song, part and code, derives start and count,
 * and then shows, labels and stacks what the code needs. Edits of the count or meter run
 * TaktArtComboBoxChange, which switches OK on or off. OkBtnClick writes the visible options to the
 * main settings. Results are read through GetRange for bar codes, GetTimeRange for range codes,
 * and LyricMode, which reads a setting stored on OK.
 */
#include "editing/D_InsDelBars.h"

#include <algorithm>
#include <array>
#include <charconv>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_NotationTables.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

void TBarsBand::Paint()
{
    plat::Canvas& c = GetCanvas();
    c.Brush.Color = Color();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.FillRect({0, 0, width(), height()});
}

// Fills the ground with the parent's brush colour, then draws one of two white line pictures: a
// circle with an inner ellipse and a horizontal line, or horizontal lines between two uprights.
// For the 32 pixel widget the circle spans 2 to 30 and the inner ellipse 11 to 21.
void TBarsLookPicture::Paint()
{
    plat::Canvas& c = GetCanvas();
    c.Brush.Color = ParentBrushColor();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.FillRect({0, 0, width(), height()});
    c.Pen.Color = plat::clWhite;
    c.Pen.Width = 2;
    c.Brush.Style = plat::TBrushStyle::bsClear;
    // The cap of 24 ends the uprights of the second picture shortly below its lowest line at y =
    // 18, although the widget itself is 32 high.
    const int w = width(), h = std::min(height(), 24);
    if (m_global) {
        c.Ellipse(2, 2, w - 2, w - 2);
        c.Ellipse(w / 2 - 5, 2, w / 2 + 5, w - 2);
        c.MoveTo(2, w / 2);
        c.LineTo(w - 2, w / 2);
    } else {
        // The steps 6, 9, 12, 15 and 18 give five lines.
        for (int y = 6; y <= 18; y += 3) {
            c.MoveTo(4, y);
            c.LineTo(w - 4, y);
        }
        c.MoveTo(8, 2);
        c.LineTo(8, h);
        c.MoveTo(w - 8, 2);
        c.LineTo(w - 8, h);
    }
}

namespace {

// Language texts of the dialog.
namespace bt {
// LoadTexts reads LyricItem0 and the LyricChoices - 1 numbers after it (8909 to 8916) as one run,
// so that block must stay contiguous.
constexpr int Default = 8000, From = 8001, Meter = 8003, WholeSong = 8004, Before = 8005, CountMeter = 8006,
              CountDelete = 8007, RangeFrom = 8010, CountInsertRange = 8012, CountDeleteRange = 8014,
              CountCut = 8016, CountCopy = 8018, CountPaste = 8022, PasteAt = 8024, NotWhole1 = 8025,
              NotWhole2 = 8026, SameMeter = 8027, MeterOk = 8028, WholeSongOk = 8029, CountZero = 8030,
              Triplet = 8046, Quarter = 8047, Eighth = 8048, Sixteenth = 8049, ThirtySecond = 8900,
              UnitLabel = 8901, ScoreBox = 8902, ScoreMidi = 8903, ScoreSymbol = 8904, ScoreChord = 8905,
              Lyrics = 8906, ScoreGlobal = 8907, ScoreFreeText = 8908, LyricItem0 = 8909, InsertBox = 8917,
              InsMode1 = 8918, InsMode2 = 8919, InsMode3 = 8920, InsLyrics = 8921, SeqBox = 8927,
              SeqPart = 8928, SeqChord = 8929, SeqMeta = 8930, SetAll = 8931, Sysex = 8932, SeqTempo = 8933,
              SeqKey = 8934, PartBox = 8935, Verses = 8936, CountInsert = 8937, Ok = 7100, Cancel = 7101,
              Help = 7106;
}

// The lyric choices of the copy options: all texts, karaoke, verses 1 to 6.
constexpr int LyricChoices = 8;
// The lyric modes of a paste: karaoke, verses 1 to 5.
constexpr int PasteLyricChoices = 6;

constexpr plat::TColor GlobalBand = 0x808CE8;
constexpr plat::TColor LocalBand = 0xB4B4B4;
constexpr plat::TColor ValidColor = 0x008000;
constexpr plat::TColor InvalidColor = 0x0000FF;

// Left is BandWidth plus a margin of 8, and the constructor adds 8 again on the right: 48 + 300 +
// 8 gives a client width of 356. Gap is the vertical space stackBoxes puts between boxes.
constexpr int BandWidth = 40, Left = 48, BoxWidth = 300, Gap = 6;

// Texts per code: caption, "from" label, count label; count shown (0 the
// count, 1 one repetition, 2 the stored range count).
struct TCodeTexts {
    int Caption, From, CountLabel, Shown;
};
// An unknown code falls back to the general caption with the "from" and insert count labels and a
// plain count, so the dialog still opens with usable texts.
TCodeTexts codeTexts(int code)
{
    switch (code) {
    case 1: return {8043, bt::Before, bt::CountInsert, 0};
    case 2: return {8045, bt::From, bt::CountDelete, 0};
    case 3: return {8044, bt::From, bt::CountMeter, 0};
    case 4: return {8017, bt::From, bt::CountCopy, 0};
    case 5: return {8015, bt::From, bt::CountCut, 0};
    case 6: return {8021, bt::PasteAt, bt::CountPaste, 1};
    case 7: return {8008, bt::Before, bt::CountInsert, 0};
    case 8: return {8009, bt::From, bt::CountDelete, 0};
    case 9: return {8011, bt::RangeFrom, bt::CountInsertRange, 2};
    case 10: return {8013, bt::RangeFrom, bt::CountDeleteRange, 2};
    case 11: return {8020, bt::From, bt::CountCopy, 0};
    case 12: return {8019, bt::From, bt::CountCut, 0};
    case 13: return {8023, bt::PasteAt, bt::CountPaste, 1};
    case 14: return {8034, bt::Before, bt::CountInsert, 0};
    case 15: return {8035, bt::From, bt::CountDelete, 0};
    case 16: return {8032, bt::RangeFrom, bt::CountInsertRange, 2};
    case 17: return {8033, bt::RangeFrom, bt::CountDeleteRange, 2};
    case 18: return {8036, bt::From, bt::CountCopy, 0};
    case 19: return {8037, bt::From, bt::CountCut, 0};
    case 20: return {8038, bt::PasteAt, bt::CountPaste, 1};
    case 21: return {8031, bt::From, bt::CountInsert, 0};
    case 22: return {8039, bt::From, bt::CountDelete, 0};
    case 23: return {8040, bt::From, bt::CountCopy, 0};
    case 24: return {8041, bt::From, bt::CountCut, 0};
    case 25: return {8042, bt::PasteAt, bt::CountPaste, 1};
    default: return {bt::Default, bt::From, bt::CountInsert, 0};
    }
}

// Range codes work in ticks from an exact start position, with a note value as the unit. For them
// the meter combo is filled with units, GetRange returns false and GetTimeRange gives the result.
bool isRangeCode(int code) { return code == 9 || code == 10 || code == 16 || code == 17; }
// For a paste the count is the number of repetitions, so GetRange reports a length of 0.
bool isPasteCode(int code) { return code == 6 || code == 13 || code == 20 || code == 25; }
// These codes take the bar length from the meter chosen in the combo; the other bar codes take the
// meter in force at the start bar.
bool showsMeter(int code) { return code == 1 || code == 3 || code == 21; }
bool isScoreCode(int code) { return code == 18 || code == 19 || code == 23 || code == 24; }

// Which codes look "global" (song-wide) and which "local"; 1, 2 and 3 keep
// the designed look, which is the global one.
bool isLocalCode(int code) { return (code >= 7 && code <= 15) || (code >= 18 && code <= 20); }

// The tests run from single codes to groups; what none of them catches, such as 11 to 13, 18 to 20
// and 23 to 25, gets the last topic.
const char* helpTopic(int code)
{
    if (code == 1)
        return "?7.11.5,a7,a7.11";
    if (code == 3)
        return "?7.11.6,a7,a7.11";
    if (code == 2 || (code >= 7 && code <= 10) || code == 16 || code == 17)
        return "?7.11.7,a7,a7.11";
    if (code >= 4 && code <= 6)
        return "?3.3.16,a7,a7.11";
    if (code == 14 || code == 15 || code == 21 || code == 22)
        return "?2.8.2,a2,a2.8";
    return "?3.3.15,a3,a3.3";
}

// Without main settings the default passes through unchanged, so the lists can be filled before
// any settings exist.
TConfigFlags settingFlags(std::int32_t id, const TConfigFlags& def)
{
    return MainSettings ? MainSettings->GetBoolArray(id, def) : def;
}

// A stored combo item: applied when it lies in the list, else item 0.
void setComboItem(TQx_ComboBox* box, std::int32_t item)
{
    box->SetItemIndex(item >= 0 && item < static_cast<std::int32_t>(box->Items.size()) ? item : 0);
}

// The Qt parent owns the new control and deletes it with itself, so the raw pointers kept by the
// dialog are not deleted by hand. The same goes for the other make helpers.
TQx_CheckBox* makeCheck(QWidget* parent, int top)
{
    auto* b = new TQx_CheckBox(parent);
    b->setGeometry(10, top, 180, 18);
    return b;
}

TQx_TextBttn* makeButton(QWidget* parent, int left, int top, int width, int result)
{
    auto* b = new TQx_TextBttn(parent);
    b->setGeometry(left, top, width, 25);
    b->ModalResult = result;
    return b;
}

TQx_ComboBox* makeCombo(QWidget* parent, int left, int top, int width)
{
    auto* c = new TQx_ComboBox(parent);
    c->setGeometry(left, top, width, 21);
    return c;
}

// The top of 0 is provisional: stackBoxes moves a box into place when it is shown.
TQx_ZorGroupBox* makeBox(QWidget* parent, int height)
{
    auto* b = new TQx_ZorGroupBox(parent);
    b->setGeometry(Left, 0, BoxWidth, height);
    b->SetColor(plat::clFormColor);
    b->BorderColor = plat::clGroupBorder;
    return b;
}

// The high four bits choose the kind, while the whole status stays in front as the number. So 224
// and 227 give "224-PitchBend" and "227-PitchBend", and both keep entries of their own in the
// list.
std::string controllerKindText(int status, const TOutDevice* device)
{
    const std::string number = std::to_string(status);
    switch (status & 0xF0) {
    case 0xE0: return number + "-PitchBend";
    case 0xA0: return number + "-KeyPressure";
    case 0xD0: return number + "-ChannelPressure";
    case 0xC0: return number + "-ProgramChange";
    case 0xB0: return number + "-" + ControllerName(device, status);
    default: return number + "-unknown";
    }
}

// The number is kept in the item's user data because the row says nothing about it: the lists hold
// just the statuses or keys that occur. storeListFlags reads it back. Passing the list as the
// parent both appends the item and hands over its ownership.
void addCheckItem(QListWidget* list, const std::string& text, int number, bool checked)
{
    auto* item = new QListWidgetItem(QString::fromStdString(text), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, number);
}

// Updates the flags of the list's items (by their numbers); others keep.
void storeListFlags(const QListWidget* list, std::int32_t id)
{
    // Starts from the stored flags, with true where nothing is stored yet, because the list shows
    // a part of the 256 numbers. If it shows 176 and 224, those two are overwritten and the other
    // 254 keep their values for the next part.
    TConfigFlags all{};
    all.fill(true);
    TConfigFlags flags = settingFlags(id, all);
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* it = list->item(i);
        const int n = it->data(Qt::UserRole).toInt();
        if (n >= 0 && n < 256)
            flags[static_cast<std::size_t>(n)] = it->checkState() == Qt::Checked;
    }
    if (MainSettings)
        MainSettings->SetBoolArray(id, flags);
}

// Toggles the whole list by its first item: if that one is checked, every item is unchecked,
// otherwise every item is checked. A mixed list therefore becomes uniform on the first click.
void setAllItems(QListWidget* list)
{
    // An empty list has no item 0 to read the new state from.
    if (list->count() == 0)
        return;
    const Qt::CheckState v = list->item(0)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(v);
}

} // namespace

// Builds the controls for every code at once; Setup later shows the ones its code needs. Handlers
// are connected after the controls exist, and FormCreate comes last because it writes texts,
// colours and visibility to nearly all of them.
TDeleteInsertBarsDlg::TDeleteInsertBarsDlg(QWidget* Owner) : plat::Form(Owner)
{
    // The height of 200 is a placeholder which stackBoxes replaces. The width stays, since
    // stackBoxes passes the current width on.
    SetClientSize(Left + BoxWidth + 8, 200);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    SetCaption("Takte einfügen");

    Background_Field = new TBarsBand(this);
    Background_Field->setGeometry(0, 0, BandWidth, 200);
    // Both pictures lie on the same spot of the band; applyLook keeps exactly one of them visible.
    Global_Text = new TBarsLookPicture(Background_Field, true);
    Global_Text->setGeometry(4, 8, 32, 32);
    Local_Text = new TBarsLookPicture(Background_Field, false);
    Local_Text->setGeometry(4, 8, 32, 32);

    MainPanel = new TQx_ZorPanel(this);
    MainPanel->setGeometry(Left, 8, BoxWidth, 150);
    VorTaktLabel = new QLabel(QStringLiteral("_ab Takt"), MainPanel);
    VorTaktLabel->setGeometry(10, 12, 130, 17);
    VonPanel = new TQx_ZorPanel(MainPanel);
    VonPanel->setGeometry(146, 8, 140, 24);
    TaktNrLabel = new QLabel(VonPanel);
    TaktNrLabel->setGeometry(8, 3, 124, 17);
    InsertLabel = new QLabel(QStringLiteral("_Anzahl"), MainPanel);
    InsertLabel->setGeometry(10, 44, 130, 17);
    nTakteEdit = new QLineEdit(QStringLiteral("2"), MainPanel);
    nTakteEdit->setGeometry(146, 40, 70, 22);
    TaktartLabel = new QLabel(QStringLiteral("_Taktart"), MainPanel);
    TaktartLabel->setGeometry(10, 74, 130, 17);
    TaktArtComboBox = makeCombo(MainPanel, 146, 72, 140);
    SongChangeCheckBox = new TQx_CheckBox(MainPanel);
    SongChangeCheckBox->setGeometry(10, 100, 200, 18);
    InfoPanel = new QLabel(MainPanel);
    InfoPanel->setGeometry(10, 122, 280, 20);
    InfoPanel->setAutoFillBackground(true);

    ScoreOptionBox = makeBox(this, 196);
    Score_CopyMidi = makeCheck(ScoreOptionBox, 20);
    Score_CopySymbol = makeCheck(ScoreOptionBox, 42);
    Score_CopyChord = makeCheck(ScoreOptionBox, 64);
    Score_CopyLyric = makeCheck(ScoreOptionBox, 86);
    Score_CopyLyricBox = makeCombo(ScoreOptionBox, 196, 84, 96);
    Score_CopyGlobal = makeCheck(ScoreOptionBox, 108);
    Score_CopyFreeText = makeCheck(ScoreOptionBox, 130);
    Score_SetAllBttn = makeButton(ScoreOptionBox, 10, 160, 120, plat::mrNone);

    SequenzerOptionBox = makeBox(this, 218);
    Seq_CopyPart = makeCheck(SequenzerOptionBox, 20);
    Seq_CopyKaraoke = makeCheck(SequenzerOptionBox, 42);
    Seq_CopyLyricBox = makeCombo(SequenzerOptionBox, 196, 40, 96);
    Seq_CopyChord = makeCheck(SequenzerOptionBox, 64);
    Seq_CopyMeta = makeCheck(SequenzerOptionBox, 86);
    Seq_CopySysex = makeCheck(SequenzerOptionBox, 108);
    Seq_CopyTempo = makeCheck(SequenzerOptionBox, 130);
    Seq_CopyKey = makeCheck(SequenzerOptionBox, 152);
    Seq_SetAllBttn = makeButton(SequenzerOptionBox, 10, 182, 120, plat::mrNone);

    InsertOptionBox = makeBox(this, 136);
    Ins_Mode1Bttn = new TQx_RadioBttn(InsertOptionBox);
    Ins_Mode2Bttn = new TQx_RadioBttn(InsertOptionBox);
    Ins_Mode3Bttn = new TQx_RadioBttn(InsertOptionBox);
    int y = 20;
    // The shared group index ties the three modes together as one choice, and they stand at y =
    // 20, 42 and 64.
    for (TQx_RadioBttn* r : {Ins_Mode1Bttn, Ins_Mode2Bttn, Ins_Mode3Bttn}) {
        r->setGeometry(10, y, 280, 18);
        r->SetGroupIndex(1);
        y += 22;
    }
    // The row is narrowed from the helper's 180 to 170 pixels, so that it ends at 180 and stays
    // clear of the combo, which starts at 186.
    Ins_ModeLyricsCheck = makeCheck(InsertOptionBox, 90);
    Ins_ModeLyricsCheck->setGeometry(10, 90, 170, 18);
    Ins_ModeLyricsCombo = makeCombo(InsertOptionBox, 186, 88, 106);

    PartOptionBox = makeBox(this, 300);
    Part_NoteCheck = makeCheck(PartOptionBox, 20);
    Part_SysexCheck = makeCheck(PartOptionBox, 42);
    Part_StrophenCheck = makeCheck(PartOptionBox, 64);
    Part_CtrlListBox = new QListWidget(PartOptionBox);
    Part_CtrlListBox->setGeometry(10, 90, 136, 168);
    Part_DrumKeyListBox = new QListWidget(PartOptionBox);
    Part_DrumKeyListBox->setGeometry(154, 90, 136, 168);
    Part_CtrlSetAllBttn = makeButton(PartOptionBox, 10, 266, 136, plat::mrNone);
    Part_DrumKeySetAllBttn = makeButton(PartOptionBox, 154, 266, 136, plat::mrNone);

    // The x positions set here are final, as stackBoxes changes y alone. The three buttons start
    // at 48, 151 and 254, and the last ends at 348, flush with the right edge of the boxes.
    OkBtn = makeButton(this, Left, 0, 94, plat::mrOk);
    CancelBtn = makeButton(this, Left + 103, 0, 94, plat::mrAbort);
    HelpBtn = makeButton(this, Left + 206, 0, 94, plat::mrNone);
    OkBtn->SetDefault(true);
    CancelBtn->Cancel = true;

    OkBtn->OnClick = [this](QObject*) { OkBtnClick(); };
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };
    TaktArtComboBox->OnChange = [this](QObject*) { TaktArtComboBoxChange(); };
    SongChangeCheckBox->OnChange = [this](QObject*) { SongChangeCheckBoxClick(); };
    // Editing the count runs the same check, so OK comes back once the
    // count is above 0 again.
    QObject::connect(nTakteEdit, &QLineEdit::textEdited, this, [this] { TaktArtComboBoxChange(); });
    Ins_ModeLyricsCheck->OnChange = [this](QObject*) { Ins_ModeLyricsCheckChange(); };
    Score_CopyLyric->OnChange = [this](QObject*) { Score_CopyLyricChange(); };
    Score_SetAllBttn->OnClick = [this](QObject*) { Score_SetAllBttnClick(); };
    Seq_SetAllBttn->OnClick = [this](QObject*) { Seq_SetAllBttnChange(); };
    Part_CtrlSetAllBttn->OnClick = [this](QObject*) { Part_CtrlSetAllBttnChange(); };
    Part_DrumKeySetAllBttn->OnClick = [this](QObject*) { Part_DrumKeySetAllBttnChange(); };
    FormCreate();
}

TDeleteInsertBarsDlg::~TDeleteInsertBarsDlg() = default;

// Brings the dialog into a neutral state before any code is known. Track -1 lies outside the range
// that loadPartOptions accepts, so no part contents are read until Setup gives a real track.
void TDeleteInsertBarsDlg::FormCreate()
{
    m_part = nullptr;
    m_track = -1;
    LoadTexts();
    SetColor(plat::clFormColor);
    MainPanel->SetColor(plat::clFormColor);
    MainPanel->BorderColor = plat::clGroupBorder;
    VonPanel->SetColor(plat::clFormColor);
    VonPanel->BorderColor = plat::clGroupBorder;
    // The palette is copied, changed and set again, since a widget's own palette is read-only. The
    // window colour shows because the label fills its background.
    QPalette p = InfoPanel->palette();
    p.setColor(QPalette::Window, plat::toQColor(plat::clFormColor));
    InfoPanel->setPalette(p);
    // The designed look: the song-wide band, every option box hidden.
    Background_Field->SetColor(GlobalBand);
    Local_Text->hide();
    SongChangeCheckBox->hide();
    InfoPanel->hide();
    for (QWidget* w : {static_cast<QWidget*>(ScoreOptionBox), static_cast<QWidget*>(SequenzerOptionBox),
                       static_cast<QWidget*>(InsertOptionBox), static_cast<QWidget*>(PartOptionBox)})
        w->hide();
    fillMeterCombo();
    // Must follow the hiding above: stackBoxes reserves room for each box that is not hidden.
    stackBoxes();
}

std::string TDeleteInsertBarsDlg::text(int number) const { return GetLangTextE(number); }

// Sets the texts that do not depend on the code. Setup overwrites the caption and the start and
// count labels through applyTexts, and the combo label in showControlsForCode.
void TDeleteInsertBarsDlg::LoadTexts()
{
    SetCaption(text(bt::Default));
    VorTaktLabel->setText(QString::fromStdString(text(bt::From)));
    InsertLabel->setText(QString::fromStdString(text(bt::CountInsert)));
    TaktartLabel->setText(QString::fromStdString(text(bt::Meter)));
    SongChangeCheckBox->SetCaption(text(bt::WholeSong));
    ScoreOptionBox->SetCaption(text(bt::ScoreBox));
    Score_CopyMidi->SetCaption(text(bt::ScoreMidi));
    Score_CopySymbol->SetCaption(text(bt::ScoreSymbol));
    Score_CopyChord->SetCaption(text(bt::ScoreChord));
    Score_CopyLyric->SetCaption(text(bt::Lyrics));
    Score_CopyGlobal->SetCaption(text(bt::ScoreGlobal));
    Score_CopyFreeText->SetCaption(text(bt::ScoreFreeText));
    std::vector<std::string> lyricItems;
    for (int i = 0; i < LyricChoices; ++i)
        lyricItems.push_back(text(bt::LyricItem0 + i));
    Score_CopyLyricBox->SetItems(lyricItems);
    Seq_CopyLyricBox->SetItems(lyricItems);
    // Leaves out item 0, "all texts", because a paste needs one target. Index 0 of this combo is
    // therefore karaoke and index 1 verse 1, one lower than in the two copy combos; the stored
    // numbers cannot be exchanged between them.
    Ins_ModeLyricsCombo->SetItems(
        std::vector<std::string>(lyricItems.begin() + 1, lyricItems.begin() + 1 + PasteLyricChoices));
    Score_SetAllBttn->SetCaption(text(bt::SetAll));
    SequenzerOptionBox->SetCaption(text(bt::SeqBox));
    Seq_CopyPart->SetCaption(text(bt::SeqPart));
    Seq_CopyKaraoke->SetCaption(text(bt::Lyrics));
    Seq_CopyChord->SetCaption(text(bt::SeqChord));
    Seq_CopyMeta->SetCaption(text(bt::SeqMeta));
    Seq_CopySysex->SetCaption(text(bt::Sysex));
    Seq_CopyTempo->SetCaption(text(bt::SeqTempo));
    Seq_CopyKey->SetCaption(text(bt::SeqKey));
    Seq_SetAllBttn->SetCaption(text(bt::SetAll));
    InsertOptionBox->SetCaption(text(bt::InsertBox));
    Ins_Mode1Bttn->SetCaption(text(bt::InsMode1));
    Ins_Mode2Bttn->SetCaption(text(bt::InsMode2));
    Ins_Mode3Bttn->SetCaption(text(bt::InsMode3));
    Ins_ModeLyricsCheck->SetCaption(text(bt::InsLyrics));
    PartOptionBox->SetCaption(text(bt::PartBox));
    Part_NoteCheck->SetCaption("MidiOn & MidiOff");
    Part_SysexCheck->SetCaption(text(bt::Sysex));
    Part_StrophenCheck->SetCaption(text(bt::Verses));
    Part_CtrlSetAllBttn->SetCaption(text(bt::SetAll));
    Part_DrumKeySetAllBttn->SetCaption(text(bt::SetAll));
    OkBtn->SetCaption(text(bt::Ok));
    CancelBtn->SetCaption(text(bt::Cancel));
    HelpBtn->SetCaption(text(bt::Help));
}

// The items follow the order of the meter table, since GetChosenBarLength uses the item index to
// look the meter up again. The 25 here and its bound there must agree. Index -1 leaves no meter
// chosen.
void TDeleteInsertBarsDlg::fillMeterCombo()
{
    std::vector<std::string> items;
    for (int i = 0; i < 25; ++i) {
        std::uint8_t n = 0, d = 0;
        GetMeterTableEntry(i, n, d);
        items.push_back(std::to_string(n) + "/" + std::to_string(d));
    }
    TaktArtComboBox->SetItems(items);
    TaktArtComboBox->SetItemIndex(-1);
}

// Reuses the meter combo for note values. The order of the seven items has to match the units
// array in GetTimeRange, which turns the index into ticks; "Ticker" at index 6 stands for single
// ticks. The last unit used is restored from setting 1237.
void TDeleteInsertBarsDlg::fillUnitCombo()
{
    const std::string triplet = " " + text(bt::Triplet);
    TaktArtComboBox->SetItems({text(bt::Quarter), text(bt::Quarter) + triplet, text(bt::Eighth),
                               text(bt::Eighth) + triplet, text(bt::Sixteenth), text(bt::ThirtySecond), "Ticker"});
    setComboItem(TaktArtComboBox, MainSettingInt(1237, 0));
}

// Returns the meter in force at the start bar and hands back that bar's first tick. Without a song
// or meter list the answer is 4/4 at tick 0.
std::uint16_t TDeleteInsertBarsDlg::styleAtStartBar(std::int32_t& barStart) const
{
    std::uint16_t style = MakeMeterStyle(4, 4);
    barStart = 0;
    if (m_song && m_song->TaktArtList)
        m_song->TaktArtList->GetBarStart(m_startBar, style, barStart);
    return style;
}

// Measures the real bars as the distance between two bar starts, so a meter change inside the
// range is counted correctly. From bar 5 with a count of 2 it is the start of bar 7 minus the
// start of bar 5. The checked arithmetic throws when the count leaves the tick range;
// TaktArtComboBoxChange catches that while the user types.
std::int32_t TDeleteInsertBarsDlg::barsRangeLength(std::int32_t count) const
{
    std::int32_t barStart = 0;
    (void)styleAtStartBar(barStart);
    if (!m_song || !m_song->TaktArtList)
        return 0;
    return zor::checkedSub(m_song->TaktArtList->BarToTick(zor::checkedAdd(m_startBar, count)), barStart);
}

// Derives start and count before any control is touched, because showControlsForCode reads the
// start bar for the preselected meter and loadPartOptions reads the count back from the edit
// field. A tick of -1 means "not given", and the play position takes its place.
void TDeleteInsertBarsDlg::Setup(TTapeSong* song, std::int32_t playTick, int code, int track, TPart* part,
                                 std::int32_t endTick, std::int32_t startTick)
{
    m_code = code;
    m_song = song;
    m_part = part;
    m_track = track;
    const TTaktArtListe* meter = song ? song->TaktArtList.get() : nullptr;
    std::int32_t count = 2;
    if (isRangeCode(code)) {
        std::int32_t start = startTick == -1 ? playTick : startTick;
        std::int32_t end = endTick == -1 ? playTick : endTick;
        if (part) {
            // With a part, the start is raised to the part's first tick and the end lowered to its
            // last. When start and end coincide there is a mere position, and its end is left
            // alone.
            start = std::max(start, part->StartTick);
            if (start != end)
                end = std::min(end, part->EndTick);
        }
        m_startTick = start;
        m_endTick = end;
        m_startLabel = meter ? meter->FormatTick(start) : std::to_string(start);
        if (meter) {
            std::int32_t beat = 0, inBeat = 0;
            // The start bar is needed for range codes too: the meter lookup and the bar shown in
            // the label depend on it, though the result itself is counted in ticks.
            meter->TickToBarBeatTick(start, m_startBar, beat, inBeat);
        }
    } else {
        m_startTick = startTick;
        m_endTick = endTick;
        if (meter) {
            std::int32_t snapped = 0;
            // Without a given range the play position is snapped to a bar and the count stays at
            // 2. With a range both ends are snapped and the count is their distance: a start at
            // bar 5 and an end at bar 8 give 3.
            if (startTick == -1) {
                meter->SnapTick(playTick, true, m_startBar, snapped);
            } else {
                meter->SnapTick(startTick, true, m_startBar, snapped);
                std::int32_t endBar = m_startBar;
                meter->SnapTick(endTick, true, endBar, snapped);
                count = zor::checkedSub(endBar, m_startBar);
            }
        }
        if ((code == barscode::InsertPartBars || code == barscode::DeletePartBars) && part) {
            // StartTaktNr counts the bars before the part, hence the + 1. With StartTaktNr 8 and
            // TaktNum 4 the part covers bars 9 to 12. A start at bar 14 is drawn back to 11, so
            // that two bars still fit; in a one-bar part it becomes that bar.
            const std::int32_t first = zor::checkedAdd(part->StartTaktNr, 1);
            const std::int32_t last = zor::checkedAdd(part->StartTaktNr, part->TaktNum);
            m_startBar = std::max(m_startBar, first);
            if (m_startBar > last)
                m_startBar = std::max(first, zor::checkedSub(last, 1));
            // Cuts the count at the end of the part: in bars 9 to 12 a start at 12 with a count of
            // 2 would reach 14, past the limit of 13, so the count becomes 1.
            if (zor::checkedAdd(m_startBar, count) > zor::checkedAdd(last, 1))
                count = zor::checkedSub(zor::checkedAdd(last, 1), m_startBar);
        }
        m_startLabel = std::to_string(m_startBar);
    }
    const TCodeTexts t = codeTexts(code);
    // A paste starts with one repetition, whatever length the marked range has.
    if (t.Shown == 1)
        count = 1;
    // Range codes show the count last confirmed through GetTimeRange instead of the one worked out
    // above. Setting the text from code does not emit textEdited, so the check that switches OK is
    // not run by it.
    if (t.Shown == 2)
        nTakteEdit->setText(QString::number(MainSettingInt(1238, 1)));
    else
        nTakteEdit->setText(QString::number(count));
    // The order matters: stackBoxes lays out by the visibility that showControlsForCode decides,
    // so it has to come last.
    showControlsForCode();
    applyTexts();
    applyLook();
    stackBoxes();
}

// Sets visibility and contents for the current code and loads the stored options of the boxes it
// shows. It can run repeatedly, as each control is set afresh and not assumed to be in its first
// state.
void TDeleteInsertBarsDlg::showControlsForCode()
{
    const bool range = isRangeCode(m_code);
    // One combo serves two purposes, meter or note value, so both it and its label are refilled on
    // each call.
    const bool meterShown = showsMeter(m_code) || range;
    TaktartLabel->setVisible(meterShown);
    TaktArtComboBox->setVisible(meterShown);
    if (range) {
        fillUnitCombo();
        TaktartLabel->setText(QString::fromStdString(text(bt::UnitLabel)));
    } else {
        fillMeterCombo();
        TaktartLabel->setText(QString::fromStdString(text(bt::Meter)));
        if (showsMeter(m_code)) {
            std::int32_t barStart = 0;
            const std::uint16_t style = styleAtStartBar(barStart);
            // The table entry is read back and compared because the index alone does not prove a
            // match. With -1 selected GetChosenBarLength returns -1 until the user picks a meter.
            const int index = MeterDefaultIndex(MeterNumerator(style), MeterDenominator(style));
            std::uint8_t n = 0, d = 0;
            GetMeterTableEntry(index, n, d);
            // Only a meter of the table is preselected.
            TaktArtComboBox->SetItemIndex(n == MeterNumerator(style) && d == MeterDenominator(style) ? index : -1);
        }
    }
    // The choice is offered for a meter change from bar 1. It is remembered in a flag because a
    // child widget does not count as visible while its window is closed, and wholeSongChecked may
    // be asked then.
    m_songBoxShown = m_code == barscode::ChangeMeter && m_startBar == 1;
    SongChangeCheckBox->setVisible(m_songBoxShown);
    SongChangeCheckBox->SetChecked(false);
    InfoPanel->setVisible(m_code == barscode::ChangeMeter);
    InfoPanel->clear();
    // A meter change opens with OK off: what is preselected is the meter already in force, which
    // the check would refuse. The first change of meter or count runs the check.
    OkBtn->setEnabled(m_code != barscode::ChangeMeter);

    SequenzerOptionBox->setVisible(m_code == 4 || m_code == 5);
    ScoreOptionBox->setVisible(isScoreCode(m_code));
    PartOptionBox->setVisible(m_code == 11 || m_code == 12);
    InsertOptionBox->setVisible(isPasteCode(m_code));
    if (isScoreCode(m_code))
        loadScoreOptions();
    if (m_code == 4 || m_code == 5)
        loadSequencerOptions();
    if (isPasteCode(m_code))
        loadInsertOptions();
    if (m_code == 11 || m_code == 12)
        loadPartOptions();
}

// Codes 18 and 19 keep their score options in a block from 7140, codes 23 and 24 in one from 7100.
// Loading and storing use the same offsets 0 to 6, so a new option has to be added in both places.
int TDeleteInsertBarsDlg::scoreBase() const { return m_code == 18 || m_code == 19 ? 7140 : 7100; }

// The two blocks differ in their first defaults: for 7140 chord names are off and lyric item 2,
// verse 1, is chosen; for 7100 chord names are on and item 0, all texts, is chosen.
void TDeleteInsertBarsDlg::loadScoreOptions()
{
    const bool staff = scoreBase() == 7140;
    const int b = scoreBase();
    Score_CopyMidi->SetChecked(MainSettingBool(b, true));
    Score_CopySymbol->SetChecked(MainSettingBool(b + 1, true));
    Score_CopyChord->SetChecked(MainSettingBool(b + 2, !staff));
    Score_CopyLyric->SetChecked(MainSettingBool(b + 3, true));
    setComboItem(Score_CopyLyricBox, MainSettingInt(b + 4, staff ? 2 : 0));
    Score_CopyGlobal->SetChecked(MainSettingBool(b + 5, true));
    // The check box keeps its stored value while it is disabled, and OkBtnClick writes that value
    // back.
    Score_CopyGlobal->SetEnabled(!staff);
    Score_CopyFreeText->SetChecked(MainSettingBool(b + 6, true));
    Score_CopyLyricChange();
}

void TDeleteInsertBarsDlg::loadSequencerOptions()
{
    // The position in this array is the setting number: index 0 is 7110 and Seq_CopyTempo at index
    // 5 is 7115. OkBtnClick holds the same array, and reordering one alone would swap stored
    // options.
    TQx_CheckBox* boxes[] = {Seq_CopyPart, Seq_CopyKaraoke, Seq_CopyChord, Seq_CopyMeta,
                             Seq_CopySysex, Seq_CopyTempo,   Seq_CopyKey};
    for (int i = 0; i < 7; ++i)
        boxes[i]->SetChecked(MainSettingBool(7110 + i, true));
    // Setting 7104 is also the lyric choice of the score options in the 7100 block, so a choice
    // made in one of the two dialogs appears in the other.
    setComboItem(Seq_CopyLyricBox, MainSettingInt(7104, 0));
}

void TDeleteInsertBarsDlg::loadInsertOptions()
{
    const std::int32_t mode = MainSettingInt(7120, 0);
    TQx_RadioBttn* modes[] = {Ins_Mode1Bttn, Ins_Mode2Bttn, Ins_Mode3Bttn};
    for (int i = 0; i < 3; ++i)
        modes[i]->SetChecked(false);
    // A stored mode outside 0 to 2 selects the first one, so the array is not read out of bounds
    // and one button is always checked.
    modes[mode >= 0 && mode < 3 ? mode : 0]->SetChecked(true);
    Ins_ModeLyricsCheck->SetChecked(MainSettingBool(7121, true));
    setComboItem(Ins_ModeLyricsCombo, MainSettingInt(7122, 0));
    // Code 20 turns pasted texts into lyrics only when the clipboard holds
    // exactly one kind of them; the other paste codes never do.
    const bool lyrics = m_code == barscode::PasteStaffBars && ScoreClip && ScoreClip->CountTextCodes() == 1;
    Ins_ModeLyricsCheck->SetEnabled(lyrics);
    // Runs after the box has been enabled or disabled, since the combo's state depends on both
    // that and the tick.
    Ins_ModeLyricsCheckChange();
}

// Lists the controllers and, for track type 1, the drum keys that occur in the chosen bars of the
// part. The lists are filled when Setup runs, for the count standing in the edit field at that
// moment. Without a song, a part or a valid track they stay empty.
void TDeleteInsertBarsDlg::loadPartOptions()
{
    Part_NoteCheck->SetChecked(MainSettingBool(7130, true));
    Part_SysexCheck->SetChecked(MainSettingBool(7131, true));
    Part_StrophenCheck->SetChecked(MainSettingBool(7132, true));
    Part_CtrlListBox->clear();
    Part_DrumKeyListBox->clear();
    m_drumKeysShown = false;
    if (m_song && m_part && m_track >= 1 && m_track <= SongTrackCount) {
        const TTrackHeader& header = m_song->Track(m_track);
        std::int32_t barStart = 0;
        (void)styleAtStartBar(barStart);
        // The end tick is the start of the bar after the last chosen one: start plus the measured
        // length of the counted bars.
        const std::int32_t to = zor::checkedAdd(barStart, barsRangeLength(GetCount()));
        TResolvedInstr found;
        // A result of 2 or less counts as found. The device and family in the result are used
        // under this condition alone; otherwise no controllers are listed and drum keys appear
        // without a name, as in "36-".
        const bool resolved =
            Library && header.Instrument && Library->ResolveInstrDef(*header.Instrument, found) <= 2;
        std::array<bool, 256> present{};
        m_part->MarkControllerStatuses(present, barStart, to);
        // The statuses present serve as the default, so with nothing stored yet each listed
        // controller starts checked.
        const TConfigFlags ctrlFlags = settingFlags(7133, present);
        if (resolved)
            for (int s = 0; s < 256; ++s)
                if (present[static_cast<std::size_t>(s)])
                    addCheckItem(Part_CtrlListBox, controllerKindText(s, found.Device), s,
                                 ctrlFlags[static_cast<std::size_t>(s)]);
        if (header.Type == 1) {
            m_drumKeysShown = true;
            // NotesAt marks the keys sounding in the range, and a key that is not marked gets no
            // entry.
            std::array<bool, 128> keys{};
            (void)m_part->NotesAt(1, keys, to, barStart);
            TConfigFlags all{};
            all.fill(true);
            const TConfigFlags keyFlags = settingFlags(7134, all);
            for (int k = 0; k < 128; ++k) {
                if (!keys[static_cast<std::size_t>(k)])
                    continue;
                std::string name;
                if (resolved && found.Family)
                    if (const TInstrObj* sound = found.Family->FindInstrumentByKey(k))
                        name = sound->EntryName();
                addCheckItem(Part_DrumKeyListBox, std::to_string(k) + "-" + name, k,
                             keyFlags[static_cast<std::size_t>(k)]);
            }
        }
    }
    // The flag is kept as a member because OkBtnClick needs it too: it stores drum key flags just
    // when the list was offered.
    Part_DrumKeyListBox->setVisible(m_drumKeysShown);
    Part_DrumKeySetAllBttn->setVisible(m_drumKeysShown);
}

void TDeleteInsertBarsDlg::applyTexts()
{
    const TCodeTexts t = codeTexts(m_code);
    SetCaption(text(t.Caption));
    VorTaktLabel->setText(QString::fromStdString(text(t.From)));
    InsertLabel->setText(QString::fromStdString(text(t.CountLabel)));
    TaktNrLabel->setText(QString::fromStdString(m_startLabel));
}

// The band colour and the picture follow one flag. Codes 4 to 6, 16, 17 and 21 to 25 come out as
// global besides 1 to 3, since isLocalCode does not take them in.
void TDeleteInsertBarsDlg::applyLook()
{
    if (m_code >= 1 && m_code <= 3)
        m_global = true;
    else
        m_global = !isLocalCode(m_code);
    Background_Field->SetColor(m_global ? GlobalBand : LocalBand);
    Global_Text->setVisible(m_global);
    Local_Text->setVisible(!m_global);
    Background_Field->Invalidate();
}

plat::TColor TDeleteInsertBarsDlg::BandColor() const { return Background_Field->Color(); }

// Places the visible boxes under the main panel, then the buttons, and fits band and form to the
// result. For a paste the panel ends at 158, the insert box lies from 164 to 300, the buttons
// stand at 306 and the form is 306 + 25 + 6 = 337 high. Call it after each change of visibility.
void TDeleteInsertBarsDlg::stackBoxes()
{
    // QRect's bottom is the last row inside the rectangle, so the + 1 gives the first free row.
    int y = MainPanel->geometry().bottom() + 1;
    for (QWidget* box : {static_cast<QWidget*>(ScoreOptionBox), static_cast<QWidget*>(SequenzerOptionBox),
                         static_cast<QWidget*>(PartOptionBox), static_cast<QWidget*>(InsertOptionBox)}) {
        // isHidden tells whether the box itself was hidden. isVisible would be false for each box
        // while the dialog is not yet open, and nothing would be stacked.
        if (box->isHidden())
            continue;
        y += Gap;
        box->move(Left, y);
        y += box->height();
    }
    y += Gap;
    for (TQx_TextBttn* b : {OkBtn, CancelBtn, HelpBtn})
        b->move(b->x(), y);
    const int height = y + OkBtn->height() + Gap;
    Background_Field->setGeometry(0, 0, BandWidth, height);
    SetClientSize(width(), height);
}

// Replaces the bar in front of the first colon and keeps the rest: "5:2" with bar 7 becomes "7:2".
// This touches the label alone; m_startBar and the ranges worked out from it stay as Setup left
// them.
void TDeleteInsertBarsDlg::SetBarNumber(std::int32_t bar)
{
    const std::size_t colon = m_startLabel.find(':');
    m_startLabel = std::to_string(bar) + (colon == std::string::npos ? std::string() : m_startLabel.substr(colon));
    TaktNrLabel->setText(QString::fromStdString(m_startLabel));
}

// Collects the digits and a leading minus and skips other characters, so "3 x4" reads as 34. An
// empty field, a lone minus or a number too large for 32 bits gives 0. Negative values do come
// back, so callers have to test for <= 0 and not just for 0.
std::int32_t TDeleteInsertBarsDlg::GetCount() const
{
    std::string digits;
    for (const QChar ch : nTakteEdit->text()) {
        const char16_t u = ch.unicode();
        if ((u >= '0' && u <= '9') || (u == '-' && digits.empty()))
            digits.push_back(static_cast<char>(u));
    }
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return 0;
    return value;
}

// Returns the ticks of one bar of the chosen meter and fills in its name and parts, or returns -1
// and leaves them untouched. At 96 ticks per quarter 6/8 gives 6 * 48 = 288.
std::int32_t TDeleteInsertBarsDlg::GetChosenBarLength(std::string& text, std::uint8_t& numerator,
                                                      std::uint8_t& denominator) const
{
    const int index = TaktArtComboBox->ItemIndex;
    // For range codes the combo holds note values, and its index would pick an unrelated meter.
    if (isRangeCode(m_code) || index < 0 || index >= 25)
        return -1;
    GetMeterTableEntry(index, numerator, denominator);
    text = TaktArtComboBox->Items[static_cast<std::size_t>(index)];
    const std::int32_t unit = denominator == 2 ? TickerRes.Half : denominator == 8 ? TickerRes.Eighth : TickerRes.Quarter;
    return zor::checkedMul<std::int32_t>(numerator, unit);
}

bool TDeleteInsertBarsDlg::wholeSongChecked() const { return m_songBoxShown && SongChangeCheckBox->Checked; }

// Two answers have to be told apart: false means a range code, which GetTimeRange serves, while
// true with StartTick -1 means that no meter is chosen and the other values are not usable.
bool TDeleteInsertBarsDlg::GetRange(TBarsRange& r) const
{
    if (isRangeCode(m_code))
        return false;
    std::int32_t barStart = 0;
    const std::uint16_t style = styleAtStartBar(barStart);
    const std::int32_t count = GetCount();
    r.StartBar = m_startBar;
    if (showsMeter(m_code)) {
        std::string name;
        std::uint8_t n = 0, d = 0;
        const std::int32_t barLength = GetChosenBarLength(name, n, d);
        if (barLength <= 0) {
            r.StartTick = -1;
            return true;
        }
        r.Numerator = n;
        r.Denominator = d;
        // The whole song is marked by the constant WholeSong in both Length and Count. It is not a
        // number of ticks or bars, so test for it before calculating.
        if (wholeSongChecked()) {
            r.StartTick = 0;
            r.Length = WholeSong;
            r.Count = WholeSong;
            r.StartBar = 1;
            return true;
        }
        r.StartTick = barStart;
        if (m_code == barscode::ChangeMeter) {
            // A meter change keeps the stretch of time and divides it anew: three bars of 4/4 are
            // 1152 ticks at 96 per quarter, which makes Count four bars of 3/4 at 288. The
            // division leaves no remainder when the check in TaktArtComboBoxChange has passed.
            r.Length = barsRangeLength(count);
            r.Count = r.Length / barLength;
        } else {
            // Inserted bars do not exist yet, so their length comes from the chosen meter and not
            // from the song's bars.
            r.Length = zor::checkedMul(count, barLength);
            r.Count = count;
        }
        return true;
    }
    r.StartTick = barStart;
    r.Numerator = MeterNumerator(style);
    r.Denominator = MeterDenominator(style);
    r.Count = count;
    if (isPasteCode(m_code)) {
        r.Length = 0;
    } else if (m_code == 7 || m_code == 8 || m_code == 11 || m_code == 12) {
        // These codes multiply the bar of the start meter and do not follow later meter changes:
        // with a whole note of 384 ticks, 3/4 gives 384 * 3 / 4 = 288 per bar. A denominator of 0
        // gives length 0 instead of a division by zero.
        const std::int32_t bar = r.Denominator ? TickerRes.Whole * r.Numerator / r.Denominator : 0;
        r.Length = zor::checkedMul(count, bar);
    } else {
        // What is left, such as deleting, copying or cutting across the song, must cover existing
        // bars exactly and so measures them one by one through their meters.
        r.Length = barsRangeLength(count);
    }
    return true;
}

// Gives the exact start tick and the count times the chosen unit, so three eighths at 96 ticks per
// quarter are 144. Although const, it stores unit and count in settings 1237 and 1238, from which
// the next range dialog starts.
void TDeleteInsertBarsDlg::GetTimeRange(std::int32_t& start, std::int32_t& length) const
{
    const int unit = TaktArtComboBox->ItemIndex;
    const std::int32_t count = GetCount();
    const std::int32_t units[] = {TickerRes.Quarter,      TickerRes.QuarterTriplet, TickerRes.Eighth,
                                  TickerRes.EighthTriplet, TickerRes.Sixteenth,     TickerRes.ThirtySecond,
                                  1};
    // Without a valid unit start becomes -1 and length is not set, so check start first.
    if (unit < 0 || unit >= 7) {
        start = -1;
        return;
    }
    start = m_startTick;
    length = zor::checkedMul(count, units[unit]);
    SetMainSettingInt(1237, unit);
    SetMainSettingInt(1238, count);
}

// Sets message, colour and OK together, so the button cannot contradict the text shown.
void TDeleteInsertBarsDlg::setInfo(const std::string& message, bool valid)
{
    InfoPanel->setText(QString::fromStdString(message));
    // Every code shows why OK is off; the panel stays for code 3 only.
    InfoPanel->setVisible(!valid || m_code == barscode::ChangeMeter);
    QPalette p = InfoPanel->palette();
    p.setColor(QPalette::WindowText, plat::toQColor(valid ? ValidColor : InvalidColor));
    InfoPanel->setPalette(p);
    OkBtn->setEnabled(valid);
}

// Decides whether OK may be pressed, on each edit of count or meter and on the whole-song box. The
// count is tested first because it applies to every code; the tests on meter and length concern
// the meter change alone.
void TDeleteInsertBarsDlg::TaktArtComboBoxChange()
{
    const std::int32_t count = GetCount();
    if (count <= 0) {
        setInfo(text(bt::CountZero), false);
        return;
    }
    if (m_code != barscode::ChangeMeter) {
        OkBtn->setEnabled(true);
        InfoPanel->clear();
        InfoPanel->hide();
        return;
    }
    // With the whole song there is no stretch of bars to divide, so the test for whole bars is
    // passed over.
    if (wholeSongChecked()) {
        setInfo(text(bt::WholeSongOk), true);
        return;
    }
    std::string name;
    std::uint8_t n = 0, d = 0;
    const std::int32_t barLength = GetChosenBarLength(name, n, d);
    // No meter chosen yet is not reported as an error: the panel is just cleared and OK stays off.
    if (barLength <= 0) {
        InfoPanel->clear();
        OkBtn->setEnabled(false);
        return;
    }
    std::int32_t length = 0;
    try {
        length = barsRangeLength(count);
    } catch (const zor::ZorError&) {
        // A count that reaches beyond the tick range is no range at all.
        setInfo(text(bt::CountZero), false);
        return;
    }
    std::int32_t barStart = 0;
    const std::uint16_t style = styleAtStartBar(barStart);
    // The new bars must fill the stretch exactly. Two bars of 4/4 are 768 ticks, and 768 % 288
    // leaves 192, so 3/4 is refused; three bars are 1152 and leave 0. After that the meter must
    // differ from the one at the start bar.
    if (length % barLength != 0)
        setInfo(text(bt::NotWhole1) + " " + name + " " + text(bt::NotWhole2), false);
    else if (MakeMeterStyle(n, d) == style)
        setInfo(text(bt::SameMeter), false);
    else
        setInfo(text(bt::MeterOk), true);
}

// Returns -1 when pasted texts are not to become lyrics, else 0 for karaoke or the verse number
// from 1. It reads the stored setting, not the combo, so a fresh choice counts after OkBtnClick
// has saved it.
int TDeleteInsertBarsDlg::LyricMode() const
{
    if (!Ins_ModeLyricsCheck->isEnabled() || !Ins_ModeLyricsCheck->Checked)
        return -1;
    return MainSettingInt(7122, 0);
}

void TDeleteInsertBarsDlg::Ins_ModeLyricsCheckChange()
{
    Ins_ModeLyricsCombo->SetEnabled(Ins_ModeLyricsCheck->isEnabled() && Ins_ModeLyricsCheck->Checked);
}

void TDeleteInsertBarsDlg::Score_CopyLyricChange() { Score_CopyLyricBox->SetEnabled(Score_CopyLyric->Checked); }

// The first box decides for all: if it is checked everything is switched off, otherwise on.
// Switching on also resets the lyric choice to item 0, all texts, so that nothing is left out.
void TDeleteInsertBarsDlg::Score_SetAllBttnClick()
{
    TQx_CheckBox* boxes[] = {Score_CopyMidi,   Score_CopySymbol, Score_CopyChord,
                             Score_CopyLyric, Score_CopyGlobal, Score_CopyFreeText};
    const bool v = !Score_CopyMidi->Checked;
    for (TQx_CheckBox* b : boxes)
        b->SetChecked(v);
    if (Score_CopyLyric->Checked)
        Score_CopyLyricBox->SetItemIndex(0);
    // Brings the lyric combo in line with the new tick.
    Score_CopyLyricChange();
}

void TDeleteInsertBarsDlg::Seq_SetAllBttnChange()
{
    TQx_CheckBox* boxes[] = {Seq_CopyPart, Seq_CopyKaraoke, Seq_CopyChord, Seq_CopyMeta,
                             Seq_CopySysex, Seq_CopyTempo,   Seq_CopyKey};
    const bool v = !Seq_CopyPart->Checked;
    for (TQx_CheckBox* b : boxes)
        b->SetChecked(v);
}

void TDeleteInsertBarsDlg::Part_CtrlSetAllBttnChange() { setAllItems(Part_CtrlListBox); }

void TDeleteInsertBarsDlg::Part_DrumKeySetAllBttnChange() { setAllItems(Part_DrumKeyListBox); }

// Stores the options of the boxes that the current code shows. Hidden boxes may hold values from
// an earlier Setup or none at all, and writing them would overwrite good settings.
void TDeleteInsertBarsDlg::OkBtnClick()
{
    if (!ScoreOptionBox->isHidden()) {
        const int b = scoreBase();
        SetMainSettingBool(b, Score_CopyMidi->Checked);
        SetMainSettingBool(b + 1, Score_CopySymbol->Checked);
        SetMainSettingBool(b + 2, Score_CopyChord->Checked);
        SetMainSettingBool(b + 3, Score_CopyLyric->Checked);
        SetMainSettingInt(b + 4, Score_CopyLyricBox->ItemIndex);
        SetMainSettingBool(b + 5, Score_CopyGlobal->Checked);
        SetMainSettingBool(b + 6, Score_CopyFreeText->Checked);
    }
    if (!SequenzerOptionBox->isHidden()) {
        TQx_CheckBox* boxes[] = {Seq_CopyPart, Seq_CopyKaraoke, Seq_CopyChord, Seq_CopyMeta,
                                 Seq_CopySysex, Seq_CopyTempo,   Seq_CopyKey};
        // Uses the same order as loadSequencerOptions, where index i belongs to setting 7110 + i.
        for (int i = 0; i < 7; ++i)
            SetMainSettingBool(7110 + i, boxes[i]->Checked);
        SetMainSettingInt(7104, Seq_CopyLyricBox->ItemIndex);
    }
    if (!InsertOptionBox->isHidden()) {
        // Mode numbers 0 to 2 follow the button order that loadInsertOptions uses; no checked
        // button counts as 0.
        SetMainSettingInt(7120, Ins_Mode2Bttn->Checked ? 1 : Ins_Mode3Bttn->Checked ? 2 : 0);
        // The lyrics choice only counts where the box could be used; a box
        // unticked there is stored too, so it can be switched off.
        if (Ins_ModeLyricsCheck->isEnabled()) {
            SetMainSettingBool(7121, Ins_ModeLyricsCheck->Checked);
            if (Ins_ModeLyricsCheck->Checked)
                SetMainSettingInt(7122, Ins_ModeLyricsCombo->ItemIndex);
        }
    }
    if (!PartOptionBox->isHidden()) {
        SetMainSettingBool(7130, Part_NoteCheck->Checked);
        SetMainSettingBool(7131, Part_SysexCheck->Checked);
        SetMainSettingBool(7132, Part_StrophenCheck->Checked);
        storeListFlags(Part_CtrlListBox, 7133);
        if (m_drumKeysShown)
            storeListFlags(Part_DrumKeyListBox, 7134);
    }
}

void TDeleteInsertBarsDlg::HelpBtnClick() { (void)ShowHelpTopic(helpTopic(m_code)); }

// Escape closes the dialog with the same result as the cancel button. Setting the character to 0
// marks it as used up, and KeyPreview in the constructor lets the form see keys before the focused
// control.
void TDeleteInsertBarsDlg::FormKeyPress(char32_t& ch)
{
    if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrAbort);
    }
}
