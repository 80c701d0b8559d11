/*
 * Edits note maps and their entries through two lists, with CurrentMap and CurrentEntry as the
 * state the handlers write through. ShowPage fills the map list, MapListBoxClick picks a map and
 * fills the entry list, and KeyListBoxClick picks an entry and loads its controls. Entry changes
 * and names go into the data at once, while the six map switches wait in their check boxes for
 * StoreMapSwitches. Rows and list indices run in step, so adding or deleting has to change both
 * the widget and the data.
 */
#include "options/F_Option_DrumMap_Frame.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QToolButton>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_Device.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrLib.h"
#include "model/u_NotenMap.h"

namespace {

// Head kind by button (from 1).
constexpr std::array<int, 14> DrumMapHeadValues{0, 7, 2, 1, 5, 6, 3, 4, 8, 9, 10, 11, 12, 13};

QLabel* drumMapLabel(QWidget* parent, int x, int y, int w)
{
    auto* l = new QLabel(parent);
    l->setGeometry(x, y, w, 20);
    return l;
}

TQx_CheckBox* drumMapCheck(QWidget* parent, int x, int y)
{
    auto* c = new TQx_CheckBox(parent);
    c->setGeometry(x, y, 200, 20);
    return c;
}

} // namespace

TOption_DrumMap_Frame::TOption_DrumMap_Frame(QWidget* parent) : TOptionFrame(parent)
{
    DrumListBox = drumMapLabel(this, 8, 4, 240);
    MapListBox = new QListWidget(this);
    MapListBox->setObjectName(QStringLiteral("MapListBox"));
    MapListBox->setGeometry(8, 26, 240, 120);
    // itemClicked comes from the user's mouse only, so the setCurrentRow calls in the click
    // handlers do not call them again.
    QObject::connect(MapListBox, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* item) { MapListBoxClick(MapListBox->row(item)); });
    MapNameLabel = drumMapLabel(this, 8, 150, 60);
    MapEdit = new QLineEdit(this);
    MapEdit->setGeometry(70, 150, 178, 22);
    // textEdited, unlike textChanged, is not sent by setText, so loading a name into the edit does
    // not write it back to the map.
    QObject::connect(MapEdit, &QLineEdit::textEdited, this, [this] { MapEditChange(); });
    NeuMapBttn = CreateDialogButton(this, 8, 178, plat::mrNone, 1727);
    NeuMapBttn->OnClick = [this](QObject*) { NeuMapBttnClick(); };
    DelMapBttn = CreateDialogButton(this, 108, 178, plat::mrNone, 1728);
    DelMapBttn->OnClick = [this](QObject*) { DeleteCurrent(false); };
    VorzeichenCheck = drumMapCheck(this, 260, 26);
    BalkenHorizCheckBox = drumMapCheck(this, 260, 48);
    NotenbeschriftungCheckBox = drumMapCheck(this, 260, 70);
    PolyCheckBox = drumMapCheck(this, 260, 92);
    PolyCheckBox->OnChange = [this](QObject*) { PolyCheckBoxClick(); };
    DrumSoundCheck = drumMapCheck(this, 260, 114);
    DrumShortNeck = drumMapCheck(this, 260, 136);
    AnzahlLinienLabel = drumMapLabel(this, 260, 160, 120);
    LinienSpin = new TQx_SpinEdit(this);
    LinienSpin->setGeometry(390, 160, 50, 22);
    LinienSpin->SetMinValue(1);
    LinienSpin->SetMaxValue(5);
    LinienSpin->OnChange = [this](QObject*) { LinienSpinChange(); };

    MapBox = drumMapLabel(this, 8, 214, 240);
    KeyListBox = new QListWidget(this);
    KeyListBox->setObjectName(QStringLiteral("KeyListBox"));
    KeyListBox->setGeometry(8, 236, 240, 120);
    QObject::connect(KeyListBox, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* item) { KeyListBoxClick(KeyListBox->row(item)); });
    KeyNameLabel = drumMapLabel(this, 8, 360, 60);
    KeyEdit = new QLineEdit(this);
    KeyEdit->setGeometry(70, 360, 178, 22);
    QObject::connect(KeyEdit, &QLineEdit::textEdited, this, [this] { KeyEditChange(); });
    NeuKeyBttn = CreateDialogButton(this, 8, 388, plat::mrNone, 1727);
    NeuKeyBttn->OnClick = [this](QObject*) { NeuKeyBttnClick(); };
    DelKeyBttn = CreateDialogButton(this, 108, 388, plat::mrNone, 1728);
    DelKeyBttn->OnClick = [this](QObject*) { DeleteCurrent(true); };
    KeyNumLabel = drumMapLabel(this, 260, 236, 120);
    KeyScroller = new QSlider(Qt::Horizontal, this);
    KeyScroller->setGeometry(260, 258, 250, 20);
    KeyScroller->setRange(0, 127);
    // The key is taken when the slider is let go, so a drag plays one test note and not one for
    // each step.
    QObject::connect(KeyScroller, &QSlider::sliderReleased, this, [this] { KeyScrollerMouseUp(); });
    HeightLabel = drumMapLabel(this, 260, 284, 120);
    KeyPosSpin = new TQx_SpinEdit(this);
    KeyPosSpin->setGeometry(390, 284, 60, 22);
    KeyPosSpin->SetMinValue(0);
    KeyPosSpin->SetMaxValue(127);
    KeyPosSpin->OnChange = [this](QObject*) { KeyPosSpinChange(); };
    HeadLabel = drumMapLabel(this, 260, 310, 120);
    for (int b = 0; b < 14; ++b) {
        auto* t = new QToolButton(this);
        t->setCheckable(true);
        t->setText(QString::number(b + 1));
        // Two rows of seven: index 9 is at column 2 of row 1, so x = 260 + 2 * 26 = 312 and y =
        // 332 + 26 = 358.
        t->setGeometry(260 + (b % 7) * 26, 332 + (b / 7) * 26, 24, 24);
        // The handler counts buttons from 1, the array from 0.
        QObject::connect(t, &QToolButton::clicked, this, [this, b] { KopfToolBttnBttnChecked(b + 1); });
        KopfToolBttn[static_cast<std::size_t>(b)] = t;
    }
    FirstVoiceRadioButton = new TQx_RadioBttn(this);
    FirstVoiceRadioButton->setGeometry(260, 388, 120, 20);
    FirstVoiceRadioButton->OnChange = [this](QObject*) { VoiceButtonClick(0); };
    SecondVoiceRadioButton = new TQx_RadioBttn(this);
    SecondVoiceRadioButton->setGeometry(390, 388, 120, 20);
    SecondVoiceRadioButton->OnChange = [this](QObject*) { VoiceButtonClick(1); };
    // The voice buttons stay hidden until showVoices finds the poly check ticked.
    FirstVoiceRadioButton->hide();
    SecondVoiceRadioButton->hide();
}

void TOption_DrumMap_Frame::ApplyTexts()
{
    auto text = [](int n) { return QString::fromStdString(GetLangTextE(n)); };
    auto colon = [](int n) { return QString::fromStdString(GetLangTextE(n) + ":"); };
    DrumListBox->setText(text(1720));
    MapNameLabel->setText(colon(1721));
    KeyNameLabel->setText(colon(1721));
    VorzeichenCheck->SetCaption(GetLangTextE(1722));
    BalkenHorizCheckBox->SetCaption(GetLangTextE(1723));
    AnzahlLinienLabel->setText(text(1724));
    NotenbeschriftungCheckBox->SetCaption(GetLangTextE(1725));
    PolyCheckBox->SetCaption(GetLangTextE(1726));
    for (TQx_BitBttn* b : {NeuMapBttn, NeuKeyBttn})
        b->SetCaption(GetLangTextE(1727));
    for (TQx_BitBttn* b : {DelMapBttn, DelKeyBttn})
        b->SetCaption(GetLangTextE(1728));
    DrumSoundCheck->SetCaption(GetLangTextE(1729));
    MapBox->setText(text(1730));
    KeyNumLabel->setText(colon(1733));
    HeightLabel->setText(colon(1734));
    HeadLabel->setText(colon(1735));
    FirstVoiceRadioButton->SetCaption(GetLangTextE(1736));
    SecondVoiceRadioButton->SetCaption(GetLangTextE(1737));
    DrumShortNeck->SetCaption(GetLangTextE(1738));
}

std::string TOption_DrumMap_Frame::MapRowText(const std::string& name)
{
    const auto semicolon = name.find(';');
    // "A;Rock" gives "Rock", a name without a semicolon is shown whole, and one that ends at its
    // first semicolon gives an empty row.
    return semicolon == std::string::npos ? name : name.substr(semicolon + 1);
}

int TOption_DrumMap_Frame::HeadValueOfButton(int button)
{
    // Button 2 gives kind 7. A number outside 1 to 14 gives kind 0, the same as button 1.
    return button >= 1 && button <= 14 ? DrumMapHeadValues[static_cast<std::size_t>(button - 1)] : 0;
}

int TOption_DrumMap_Frame::HeadButtonOfValue(int value)
{
    // The table holds each kind from 0 to 13 once, so this search undoes HeadValueOfButton: kind 7
    // is found at index 1 and gives button 2. An unknown kind falls back to button 1.
    for (std::size_t i = 0; i < DrumMapHeadValues.size(); ++i)
        if (DrumMapHeadValues[i] == value)
            return static_cast<int>(i) + 1;
    return 1;
}

void TOption_DrumMap_Frame::ShowPage()
{
    // Cleared before the lists are filled, because MapListBoxClick starts by storing the switches.
    // With the old pointer still set, it would write the check boxes into the map of the previous
    // showing.
    CurrentMap = nullptr;
    CurrentEntry = nullptr;
    MapListBox->clear();
    KeyListBox->clear();
    if (Maps)
        for (int i = 0; i < Maps->Count(); ++i)
            MapListBox->addItem(QString::fromStdString(MapRowText(Maps->Items(i)->MapName)));
    if (MapListBox->count() > 0) {
        MapListBox->setCurrentRow(0);
        MapListBoxClick(0);
    } else {
        MapEdit->clear();
        KeyEdit->clear();
    }
}

void TOption_DrumMap_Frame::StoreMapSwitches()
{
    // With no map chosen the check boxes describe nothing that could be stored.
    if (!CurrentMap)
        return;
    CurrentMap->NoSign = VorzeichenCheck->Checked;
    CurrentMap->NoteText = NotenbeschriftungCheckBox->Checked;
    CurrentMap->SteamHoriz = BalkenHorizCheckBox->Checked;
    CurrentMap->PolyOn = PolyCheckBox->Checked;
    CurrentMap->DrumSound = DrumSoundCheck->Checked;
    CurrentMap->ShortNeck = DrumShortNeck->Checked;
    CurrentMap->nLines = static_cast<std::int32_t>(LinienSpin->Value);
}

void TOption_DrumMap_Frame::showSwitches()
{
    // Needs a CurrentMap; MapListBoxClick calls this only after setting one.
    VorzeichenCheck->SetChecked(CurrentMap->NoSign);
    NotenbeschriftungCheckBox->SetChecked(CurrentMap->NoteText);
    BalkenHorizCheckBox->SetChecked(CurrentMap->SteamHoriz);
    PolyCheckBox->SetChecked(CurrentMap->PolyOn);
    DrumSoundCheck->SetChecked(CurrentMap->DrumSound);
    DrumShortNeck->SetChecked(CurrentMap->ShortNeck);
    LinienSpin->SetValue(CurrentMap->nLines);
}

void TOption_DrumMap_Frame::MapListBoxClick(int row)
{
    // Must come before CurrentMap changes, or the switches of the map being left would land in the
    // new one.
    StoreMapSwitches();
    if (!Maps || row < 0 || row >= Maps->Count()) {
        MapEdit->clear();
        KeyListBox->clear();
        CurrentMap = nullptr;
        CurrentEntry = nullptr;
        return;
    }
    CurrentMap = Maps->Items(row);
    MapListBox->setCurrentRow(row);
    // The edit holds the full name, including the part before the semicolon that the row leaves
    // out.
    MapEdit->setText(QString::fromStdString(CurrentMap->MapName));
    showSwitches();
    // The old entry belongs to the map just left. If the new map has no entries, FillKeyList
    // chooses none, and a kept pointer would send later edits into the other map.
    CurrentEntry = nullptr;
    FillKeyList();
}

void TOption_DrumMap_Frame::FillKeyList()
{
    if (!CurrentMap)
        return;
    KeyListBox->clear();
    for (int i = 0; i < CurrentMap->Maps.Count(); ++i)
        KeyListBox->addItem(QString::fromStdString(CurrentMap->Maps.Items(i)->Name));
    // The first entry is chosen at once, so picking a map also plays that entry's key.
    if (KeyListBox->count() > 0)
        KeyListBoxClick(0);
    else
        KeyEdit->clear();
}

void TOption_DrumMap_Frame::showVoices()
{
    // Follows the check box and not PolyOn, since a fresh tick is not yet stored in the map.
    const bool poly = PolyCheckBox->Checked;
    FirstVoiceRadioButton->setVisible(poly);
    SecondVoiceRadioButton->setVisible(poly);
    if (poly && CurrentEntry) {
        // Voice 0 is the first voice; any other value shows as the second.
        FirstVoiceRadioButton->SetChecked(CurrentEntry->Voice == 0);
        SecondVoiceRadioButton->SetChecked(CurrentEntry->Voice != 0);
    }
}

void TOption_DrumMap_Frame::KeyListBoxClick(int row)
{
    if (!CurrentMap || row < 0 || row >= CurrentMap->Maps.Count()) {
        KeyEdit->clear();
        return;
    }
    // Set before the controls are loaded: KeyPosSpinChange writes through CurrentEntry, so a
    // change signalled during loading must find the new entry there and not the one just left.
    CurrentEntry = CurrentMap->Maps.Items(row);
    KeyListBox->setCurrentRow(row);
    KeyEdit->setText(QString::fromStdString(CurrentEntry->Name));
    {
        const QSignalBlocker block(KeyScroller);
        KeyScroller->setValue(CurrentEntry->Key);
    }
    KeyPosSpin->SetValue(CurrentEntry->MapKey);
    showVoices();
    const int button = HeadButtonOfValue(CurrentEntry->Value);
    for (int b = 0; b < 14; ++b)
        KopfToolBttn[static_cast<std::size_t>(b)]->setChecked(b + 1 == button);
    PlayTestNote(CurrentEntry->Key);
}

void TOption_DrumMap_Frame::PlayTestNote(int key)
{
    // Without a library, a default device, a map or an engine the page still works, but silently.
    const TOutDevice* device = Library ? Library->GetDefaultOutDevice() : nullptr;
    TEngineLink* engine = EngineLink();
    if (!device || !CurrentMap || !engine)
        return;
    // The map's stored DrumSound decides, so a fresh tick counts only after StoreMapSwitches. The
    // channel stays an int until it is checked, because -1 cast to an unsigned byte would become
    // 255.
    const int channel = CurrentMap->DrumSound ? device->FirstDrumChannel() : device->FirstInstrumentChannel();
    // A device without a channel of that kind plays nothing.
    if (channel < 0 || channel > 15)
        return;
    engine->PlayNote(device->DevPort, static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(key), 64, 64,
                     1000);
}

void TOption_DrumMap_Frame::MapEditChange()
{
    if (!CurrentMap)
        return;
    // The full text is stored at each keystroke, while the row shows it through MapRowText: after
    // typing "A;B" the row reads "B".
    CurrentMap->MapName = MapEdit->text().toStdString();
    if (QListWidgetItem* item = MapListBox->currentItem())
        item->setText(QString::fromStdString(MapRowText(CurrentMap->MapName)));
}

void TOption_DrumMap_Frame::KeyEditChange()
{
    if (!CurrentEntry)
        return;
    CurrentEntry->Name = KeyEdit->text().toStdString();
    if (QListWidgetItem* item = KeyListBox->currentItem())
        item->setText(QString::fromStdString(CurrentEntry->Name));
}

void TOption_DrumMap_Frame::LinienSpinChange()
{
    if (!CurrentMap)
        return;
    CurrentMap->nLines = static_cast<std::int32_t>(LinienSpin->Value);
    // Written back so that the spin shows the whole number the map holds.
    LinienSpin->SetValue(CurrentMap->nLines);
}

// Only the display changes here; PolyOn follows in StoreMapSwitches.
void TOption_DrumMap_Frame::PolyCheckBoxClick() { showVoices(); }

void TOption_DrumMap_Frame::NeuMapBttnClick()
{
    if (!Maps)
        return;
    // The switches of the map shown are kept before the new map is made,
    // as choosing another map keeps them.
    StoreMapSwitches();
    std::unique_ptr<TNotenMap> map;
    if (CurrentMap) {
        const std::string question = InsertAtMarker(GetLangTextE(1740), "<" + CurrentMap->MapName + ">");
        // Result 1 copies the map shown. Any other answer does not cancel: it leaves map empty,
        // and a "Noname" map is made below.
        if (ShowMessageDlg(this, GetLangTextE(txt::Info), question, 4) == 1) {
            // The switches were stored above, so the copy carries them as last ticked. "Drums"
            // becomes "Drums2".
            map = TNotenMap::CreateCopy(*CurrentMap);
            map->MapName += "2";
        }
    }
    if (!map)
        map = TNotenMap::Create("Noname", "COLORDRUM", 5, 1, 1, 0, 0, 0, 0);
    // The row text is taken before the move, after which map is null.
    MapListBox->addItem(QString::fromStdString(MapRowText(map->MapName)));
    Maps->Add(std::move(map));
    // The switches are already stored; with no CurrentMap, the store at the start of
    // MapListBoxClick does nothing.
    CurrentMap = nullptr;
    CurrentEntry = nullptr;
    // Relies on Add appending, as the new row was also put last.
    MapListBoxClick(Maps->Count() - 1);
}

void TOption_DrumMap_Frame::NeuKeyBttnClick()
{
    if (!CurrentMap)
        return;
    // With no entry chosen, the last one serves as the pattern for the new one.
    if (!CurrentEntry && CurrentMap->Maps.Count() > 0)
        CurrentEntry = CurrentMap->Maps.Items(CurrentMap->Maps.Count() - 1);
    std::unique_ptr<TMapValue> entry;
    if (CurrentEntry) {
        entry = TMapValue::CreateCopy(*CurrentEntry);
        // Key and position each go up by one and stop at 127 separately: 38 and 60 give 39 and 61,
        // while 127 and 60 give 127 and 61.
        if (entry->Key < 127)
            ++entry->Key;
        if (entry->MapKey < 127)
            ++entry->MapKey;
    } else {
        entry = std::make_unique<TMapValue>();
        // Start values for the first entry of an empty map; head kind 0 is the one on button 1.
        entry->Key = 36;
        entry->MapKey = 62;
        entry->Value = 0;
        entry->Color = 0;
        entry->NColor = 0xFFFFFF;
        entry->Voice = 0;
    }
    entry->Name = "new";
    KeyListBox->addItem(QString::fromStdString(entry->Name));
    CurrentMap->Maps.Add(std::move(entry));
    KeyListBoxClick(CurrentMap->Maps.Count() - 1);
    // KeyListBoxClick has made the new entry current, so typing now replaces "new" in that entry
    // and its row.
    KeyEdit->setFocus();
}

void TOption_DrumMap_Frame::DeleteCurrent(bool entry)
{
    // With nothing to delete the user hears a beep and no question is asked.
    if ((entry && (!CurrentMap || !CurrentEntry)) || (!entry && !CurrentMap)) {
        QApplication::beep();
        return;
    }
    const std::string templ = GetLangTextE(1741);
    // An entry is named in angle brackets, a map by its full name and a space.
    const std::string name = entry ? "<" + CurrentEntry->Name + ">" : CurrentMap->MapName + " ";
    const std::string message = TextBeforeMarker(templ) + name + TextAfterMarker(templ);
    if (ShowMessageDlg(this, GetLangTextE(txt::Info), message, 1) != 1)
        return;
    if (entry) {
        // The position is searched by pointer, so the object deleted is the one the handlers write
        // to, whichever row the list widget marks.
        int index = -1;
        for (int i = 0; i < CurrentMap->Maps.Count(); ++i)
            if (CurrentMap->Maps.Items(i) == CurrentEntry)
                index = i;
        if (index < 0)
            return;
        // CurrentEntry points to freed memory from here until it is cleared below, so nothing in
        // between may use it. takeItem hands the row over to the caller, hence the delete.
        CurrentMap->Maps.DeleteAndFree(index);
        delete KeyListBox->takeItem(index);
        CurrentEntry = nullptr;
        const int count = CurrentMap->Maps.Count();
        // The entry that moved up is chosen next: deleting index 2 of 5 gives min(2, 3) = 2.
        // Deleting the last, index 4, gives min(4, 3) = 3, the one before it.
        if (count > 0)
            KeyListBoxClick(std::min(index, count - 1));
        else
            KeyEdit->clear();
        return;
    }
    int index = -1;
    for (int i = 0; i < Maps->Count(); ++i)
        if (Maps->Items(i) == CurrentMap)
            index = i;
    if (index < 0)
        return;
    Maps->DeleteAndFree(index);
    delete MapListBox->takeItem(index);
    // CurrentEntry belonged to the deleted map, so both pointers go. No neighbour is chosen here,
    // and the edit handlers do nothing until a map is clicked or made.
    CurrentMap = nullptr;
    CurrentEntry = nullptr;
    KeyListBox->clear();
}

void TOption_DrumMap_Frame::KeyScrollerMouseUp()
{
    if (!CurrentEntry)
        return;
    CurrentEntry->Key = KeyScroller->value();
    PlayTestNote(CurrentEntry->Key);
}

void TOption_DrumMap_Frame::KeyPosSpinChange()
{
    // No test note is played, as the sound depends on Key and not on MapKey.
    if (CurrentEntry)
        CurrentEntry->MapKey = static_cast<std::int32_t>(KeyPosSpin->Value);
}

void TOption_DrumMap_Frame::KopfToolBttnBttnChecked(int button)
{
    // The buttons are separately checkable, so this loop makes the choice exclusive. It also ticks
    // a button again that Qt has just unticked because it was clicked while checked.
    for (int b = 0; b < 14; ++b)
        KopfToolBttn[static_cast<std::size_t>(b)]->setChecked(b + 1 == button);
    if (CurrentEntry)
        CurrentEntry->Value = HeadValueOfButton(button);
}

void TOption_DrumMap_Frame::VoiceButtonClick(int voice)
{
    if (CurrentMap && CurrentEntry)
        CurrentEntry->Voice = static_cast<std::uint8_t>(voice);
}
