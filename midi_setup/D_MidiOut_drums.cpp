// The drum page of the device editor: drum sets (program and bank of their
// first entry) and their sounds (key, style volume, colour), completed to
// one entry per key.
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"

#include "midi_setup/D_MidiOut.h"

#include <QLabel>
#include <QLineEdit>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_LibInstrName.h"
#include "midi_setup/u_LibListDraw.h"
#include "model/u_EngineLink.h"

namespace {

constexpr int DrumPageRowHeight = 19, DrumPagePreviewMs = 1000, DrumPageKeys = 128;

struct TDrumPageColours {
    plat::TColor Background, Text;
};
// Indexed by TInstrument::Flag, in the order of the four ColorBttns. A Flag above 3 falls back to
// entry 0 where the table is read.
constexpr TDrumPageColours DrumPageColours[] = {
    {0xD8DEE0, plat::clBlack}, {0xABB4B8, plat::clBlack}, {0x6F7273, plat::clWhite}, {0x3A3C3D, plat::clWhite}};

TScrollComponent* drumPageSlider(QWidget* parent, int l, int t, int minValue, int maxValue, const std::string& label,
                                 QLabel** labelOut = nullptr)
{
    auto* q = new QLabel(QString::fromStdString(label), parent);
    q->setGeometry(l, t - 18, 200, 17);
    if (labelOut)
        *labelOut = q;
    auto* s = new TScrollComponent(parent);
    s->setGeometry(l, t, 200, 24);
    s->SetMinValue(minValue);
    s->SetMaxValue(maxValue);
    if (maxValue > 999)
        s->SetLEDDigits(5);
    return s;
}

TQx_BitBttn* drumPageButton(QWidget* parent, int l, int t, int w, const std::string& text)
{
    auto* b = new TQx_BitBttn(parent);
    b->setGeometry(l, t, w, 25);
    b->SetCaption(text);
    return b;
}

} // namespace

// Text fields write into the current set or sound while the user types, sliders on mouse release;
// the exit handlers then settle the names. The two row handlers stay silent while m_quiet is
// raised.
void T_MIDIOutDlg::buildDrumPage(QWidget* page)
{
    auto* setBox = new TQx_ZorGroupBox(page);
    setBox->setObjectName(QStringLiteral("GroupBox1"));
    setBox->setGeometry(8, 8, 240, 400);
    setBox->BorderColor = plat::clGroupBorder;
    setBox->SetCaption(GetLangTextE(7725));
    DrumListBox = new TZorScrollListBox(setBox);
    DrumListBox->setGeometry(10, 22, 220, 250);
    DrumListBox->setItemDelegate(new TZorListDrawDelegate(
        DrumListBox, DrumPageRowHeight,
        [this](plat::Canvas& c, const plat::TRect& r, int row, bool sel) { drawFamilyRow(c, r, row, sel, 2); }));
    QObject::connect(DrumListBox, &QListWidget::currentRowChanged, this, [this](int) {
        if (m_quiet == 0)
            DrumListBoxClick();
    });
    QObject::connect(DrumListBox, &QListWidget::itemDoubleClicked, this, [this] { ChangeDrumFamilyBttnClick(); });
    DrumListBox->OnItemMoved = [this](QObject*) { DrumListBoxItemMoved(); };
    DrumListBox->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { exchangeFamilies(famkind::Drums, DrumListBox); };
    auto* l1 = new QLabel(QString::fromStdString(GetLangTextE(8612) + ":"), setBox);
    l1->setGeometry(10, 278, 200, 17);
    DrumNameEdit = new QLineEdit(setBox);
    DrumNameEdit->setGeometry(10, 296, 220, 22);
    QObject::connect(DrumNameEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_drumSet) {
            m_drumSet->FamName = t.toStdString();
            DrumListBox->viewport()->update();
        }
    });
    QObject::connect(DrumNameEdit, &QLineEdit::editingFinished, this, [this] { DrumNameEditExit(); });
    InsDrumFamilyBttn = drumPageButton(setBox, 10, 326, 70, "+");
    ChangeDrumFamilyBttn = drumPageButton(setBox, 85, 326, 70, "...");
    DelDrumFamilyBttn = drumPageButton(setBox, 160, 326, 70, "-");
    InsDrumFamilyBttn->OnClick = [this](QObject*) { InsDrumFamilyBttnClick(); };
    ChangeDrumFamilyBttn->OnClick = [this](QObject*) { ChangeDrumFamilyBttnClick(); };
    DelDrumFamilyBttn->OnClick = [this](QObject*) { DelDrumFamilyBttnClick(); };

    auto* soundBox = new TQx_ZorGroupBox(page);
    soundBox->setObjectName(QStringLiteral("GroupBox5"));
    soundBox->setGeometry(256, 8, 240, 400);
    soundBox->BorderColor = plat::clGroupBorder;
    soundBox->SetCaption(GetLangTextE(7734));
    DrumInstrumentListBox = new TZorScrollListBox(soundBox);
    DrumInstrumentListBox->setGeometry(10, 22, 220, 250);
    DrumInstrumentListBox->setItemDelegate(new TZorListDrawDelegate(
        DrumInstrumentListBox, DrumPageRowHeight, [this](plat::Canvas& c, const plat::TRect& r, int row, bool sel) {
            // A repaint could meet a list that is longer than the set, as between DeleteEntry and
            // fillRows in DelDrumInstrBttnClick; such rows are left undrawn.
            if (!m_drumSet || row < 0 || row >= m_drumSet->FamEntries->Count())
                return;
            const auto* s = dynamic_cast<const TInstrument*>(m_drumSet->FamEntries->Items(row));
            const int colour = s && s->Flag <= 3 ? s->Flag : 0;
            DrawEntryNameItem(c, r, sel ? 1U : 0U, sel ? plat::clRed : DrumPageColours[colour].Text,
                              DrumPageColours[colour].Background, m_drumSet, m_device, row);
        }));
    QObject::connect(DrumInstrumentListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_quiet == 0)
            ShowDrumSound(row);
    });
    DrumInstrumentListBox->OnItemMoved = [this](QObject*) { DrumInstrumentListBoxItemMoved(); };
    DrumInstrumentListBox->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { exchangeEntries(m_drumSet, DrumInstrumentListBox); };
    auto* l2 = new QLabel(QString::fromStdString(GetLangTextE(7799) + ":"), soundBox);
    l2->setGeometry(10, 278, 200, 17);
    DrumInstrNameEdit = new QLineEdit(soundBox);
    DrumInstrNameEdit->setGeometry(10, 296, 220, 22);
    QObject::connect(DrumInstrNameEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_drumSound) {
            m_drumSound->Name = t.toStdString();
            DrumInstrumentListBox->viewport()->update();
        }
    });
    QObject::connect(DrumInstrNameEdit, &QLineEdit::editingFinished, this, [this] { DrumInstrNameEditExit(); });
    InsDrumInstrBttn = drumPageButton(soundBox, 10, 326, 105, "+");
    DelDrumInstrBttn = drumPageButton(soundBox, 125, 326, 105, "-");
    InsDrumInstrBttn->OnClick = [this](QObject*) { InsDrumInstrBttnClick(); };
    DelDrumInstrBttn->OnClick = [this](QObject*) { DelDrumInstrBttnClick(); };

    auto up = [](std::function<void()> f) {
        return [f = std::move(f)](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { f(); };
    };
    KeyNrScroller = drumPageSlider(page, 504, 30, 0, 127, GetLangTextE(7735) + ":");
    KeyNrScroller->OnMouseUp = up([this] { KeyNrScrollerMouseUp(); });
    DrumPrgNrScroller = drumPageSlider(page, 504, 76, 0, 127, GetLangTextE(7737) + ":");
    DrumPrgNrScroller->OnMouseUp = up([this] { DrumPrgNrScrollerMouseUp(); });
    BankMSBDrumScroller = drumPageSlider(page, 504, 122, 0, 127, GetLangTextE(7736) + ": " + GetLangTextE(7729),
                                         &BankMSBDrumLabel);
    BankLSBDrumScroller = drumPageSlider(page, 504, 168, 0, 127, GetLangTextE(7730), &BankLSBDrumLabel);
    DrumLongScroller = drumPageSlider(page, 504, 200, 0, 16384, "");
    BankMSBDrumScroller->OnMouseUp = up([this] { StoreDrumBankMSBLSB(); });
    BankLSBDrumScroller->OnMouseUp = up([this] { StoreDrumBankMSBLSB(); });
    DrumLongScroller->OnMouseUp = up([this] { StoreDrumBankLong(); });
    DrumStyleVolScroller = drumPageSlider(page, 504, 246, -20, 20, GetLangTextE(7738) + ":");
    DrumStyleVolScroller->OnMouseUp = up([this] { DrumStyleVolScrollerMouseUp(); });
    auto* l3 = new QLabel(QString::fromStdString(GetLangTextE(8610) + ":"), page);
    l3->setGeometry(504, 276, 200, 17);
    const char* names[] = {"std", "mid1", "mid2", "dark"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new TQx_SpeedBttn(page);
        b->setGeometry(504 + i * 52, 294, 50, 22);
        b->SetGroupIndex(7);
        b->SetCaption(names[i]);
        b->OnClick = [this, i](QObject*) { ColorBttnClick(i); };
        ColorBttns[static_cast<std::size_t>(i)] = b;
    }
    DrumLoadSpeed = drumPageButton(page, 504, 330, 100, "TXT <");
    DrumSaveSpeed = drumPageButton(page, 610, 330, 100, "TXT >");
    DrumLoadSpeed->OnClick = [this](QObject*) { LoadFromTxtBttnClick(); };
    DrumSaveSpeed->OnClick = [this](QObject*) { SaveToTxtBttnClick(); };
}

// Completes a set so that each key from 0 to 127 has an entry. For a set holding key 36 alone,
// keys 0 to 35 go in at rows 0 to 35 and push it to row 36, then 37 to 127 follow at the end. An
// empty set stays empty, so callers must add an entry first.
void T_MIDIOutDlg::FillPlaceholderKeys(TInstrFamily& DrumSet) const
{
    if (DrumSet.FamEntries->Empty())
        return;
    // Read before the loop: the program of a set is that of its first entry, and a new key 0 at
    // row 0 takes over that place.
    const int program = DrumSet.FirstPatch();
    for (int key = 0; key < DrumPageKeys; ++key) {
        if (DrumSet.FindInstrumentByKey(key))
            continue;
        auto e = std::make_unique<TInstrument>("Key " + std::to_string(key), 0, static_cast<std::uint8_t>(key), 0, 0);
        if (key == 0)
            e->PatchNr = static_cast<std::uint8_t>(program & 255);
        DrumSet.FamEntries->Insert(std::min(key, DrumSet.FamEntries->Count()), std::move(e));
    }
}

// Finds the first real sound among the first 128 entries, for FillDrumSoundList to open at. A name
// with Key anywhere in it counts as a filler, as FillPlaceholderKeys names them; -1 means that no
// other name was found.
int T_MIDIOutDlg::FirstNamedDrumIndex(const TInstrFamily& DrumSet) const
{
    const int n = std::min(DrumSet.FamEntries->Count(), DrumPageKeys);
    for (int i = 0; i < n; ++i)
        if (DrumSet.FamEntries->Items(i)->EntryName().find("Key") == std::string::npos)
            return i;
    return -1;
}

// SelectDrumSet must come before the send, as it moves m_drumSet to the clicked row; the other way
// round the device would get the former set.
void T_MIDIOutDlg::DrumListBoxClick()
{
    SelectFirstItems();
    SelectDrumSet();
    if (m_device && m_drumSet)
        m_device->SendInstrument(m_drumSet, nullptr, m_device->FirstDrumChannel());
}

// Turns the list row into the set, which relies on rows and m_drumSets having the same order. No
// row (-1) gives a null set; the sound list is then emptied and the name field cleared.
void T_MIDIOutDlg::SelectDrumSet()
{
    const int row = DrumListBox->currentRow();
    m_drumSet = row >= 0 && row < static_cast<int>(m_drumSets.size()) ? m_drumSets[static_cast<std::size_t>(row)]
                                                                      : nullptr;
    FillDrumSoundList();
    DrumNameEdit->setText(m_drumSet ? QString::fromStdString(m_drumSet->FamName) : QString());
    // On a GM device the set named GM Drumset is locked, here and in the change and delete
    // buttons. The lock goes by the name alone.
    DrumNameEdit->setEnabled(!(m_drumSet && gmDevice() && m_drumSet->FamName == "GM Drumset"));
}

// Opens the list at the first named sound and not at row 0, which in a completed set may be a
// filler: with fillers in rows 0 to 34 and a sound in row 35, row 35 is selected and scrolled to
// the top. With fillers alone, row 0 is taken.
void T_MIDIOutDlg::FillDrumSoundList()
{
    fillRows(DrumInstrumentListBox, m_drumSet ? m_drumSet->FamEntries->Count() : 0);
    m_drumSound = nullptr;
    if (DrumInstrumentListBox->count() == 0) {
        // ShowDrumSound, which otherwise clears the guard, is not reached for an empty set.
        m_previewGuard = false;
        return;
    }
    const int first = std::max(FirstNamedDrumIndex(*m_drumSet), 0);
    selectRow(DrumInstrumentListBox, first);
    ShowDrumSound(first);
    if (first > 0)
        DrumInstrumentListBox->scrollToItem(DrumInstrumentListBox->item(first), QAbstractItemView::PositionAtTop);
}

// Makes the entry at Index the current sound, loads the fields from it and plays it. Key, volume
// and colour come from the sound, program and bank from the whole set. m_previewGuard suppresses
// one preview: it is cleared on every way out, so a silent call needs it set again beforehand.
// m_device must be set when the set has entries.
void T_MIDIOutDlg::ShowDrumSound(int Index)
{
    if (!m_drumSet || Index < 0 || Index >= m_drumSet->FamEntries->Count()) {
        m_drumSound = nullptr;
        m_previewGuard = false;
        return;
    }
    m_drumSound = dynamic_cast<TInstrument*>(m_drumSet->FamEntries->Items(Index));
    if (!m_drumSound) {
        m_previewGuard = false;
        return;
    }
    DrumInstrNameEdit->setText(QString::fromStdString(m_drumSound->Name));
    DrumInstrNameEdit->setEnabled(!(gmDevice() && IsGMEntryName(m_drumSound->Name, famkind::Drums)));
    KeyNrScroller->SetValue(m_drumSound->KeyNr);
    const int program = m_drumSet->FirstPatch();
    // A program of 255 lies outside the slider's range and is shown as 0; showing it does not
    // change the set.
    DrumPrgNrScroller->SetValue(program == 255 ? 0 : program);
    const int bank = m_drumSet->FirstBank();
    // The bank is split as MSB * 128 + LSB: 130 shows as 1 and 2 on the pair and as 130 on the
    // long slider.
    BankMSBDrumScroller->SetValue(bank == 255 ? 0 : (bank >> 7) & 127);
    BankLSBDrumScroller->SetValue(bank == 255 ? 0 : bank & 127);
    DrumLongScroller->SetValue(bank == 255 ? 0 : bank);
    // Vol is an unsigned byte that holds a signed value; without the inner cast a stored 251 would
    // reach the slider as 251 instead of -5.
    DrumStyleVolScroller->SetValue(static_cast<std::int8_t>(m_drumSound->Vol));
    if (!m_previewGuard)
        sendAndPreview(m_drumSet, nullptr, m_device->FirstDrumChannel(), m_drumSound->KeyNr, DrumPagePreviewMs);
    const int colour = m_drumSound->Flag <= 3 ? m_drumSound->Flag : 0;
    ColorBttns[static_cast<std::size_t>(colour)]->SetDown(true);
    m_previewGuard = false;
}

void T_MIDIOutDlg::DrumNameEditExit()
{
    if (!m_drumSet || !m_device)
        return;
    if (DrumNameEdit->isModified())
        modified();
    const std::string name = DrumNameEdit->text().toStdString();
    // Takes the set's own name out of the way: typing has already stored it in the set, so without
    // the suffix UniqueFamilyName could find Rock taken by the set itself. With Rock- stored
    // meanwhile, Rock stays free unless another family has it.
    m_drumSet->FamName = name + "-";
    m_drumSet->FamName = m_device->UniqueFamilyName(name);
    DrumNameEdit->setText(QString::fromStdString(m_drumSet->FamName));
    DrumListBox->viewport()->update();
}

void T_MIDIOutDlg::DrumInstrNameEditExit()
{
    if (!m_drumSound)
        return;
    // Read first, because ShowDrumSound refills the field and so clears the edit flag. That call
    // also plays the sound again unless the guard is set.
    const bool changed = DrumInstrNameEdit->isModified();
    m_drumSound->Name = UniqueDrumName(DrumInstrNameEdit->text().toStdString(), true);
    ShowDrumSound(DrumInstrumentListBox->currentRow());
    DrumInstrumentListBox->viewport()->update();
    if (changed)
        modified();
    DrumInstrNameEdit->setModified(false);
}

// Makes a set from one of three sources: the GM set, a copy of an existing one, or a fresh one.
// The result then gets a unique name and its missing keys, and goes into the device and the list
// by the same steps.
void T_MIDIOutDlg::InsDrumFamilyBttnClick()
{
    if (!m_device)
        return;
    TInsNameDlg d(this);
    prepareNameDialog(d, TInsNameDlg::ModeDrumSet, "Drumset" + std::to_string(m_drumSets.size() + 1), false);
    d.ShowSymbols = true;
    d.DrumSymbols = true;
    d.SymbolIndex = 0;
    d.ShowCopyChoice = true;
    std::vector<std::string> names;
    for (const TInstrFamily* f : m_drumSets)
        names.push_back(f->FamName);
    d.SetGroups(names);
    if (RunNameDialog(d) != plat::mrOk)
        return;
    modified();
    // A device without a drum set gets its first one at the end.
    TInstrFamily* after = m_drumSet;
    std::unique_ptr<TInstrFamily> set;
    switch (d.Choice()) {
    case 1: {
        // A temporary device serves to build the GM set. Extract passes ownership of it to set, so
        // it outlives gm, which is destroyed at the end of the block.
        TOutDevice gm("GM", 0, devtype::Plain, true);
        gm.AddGMDrumFamily();
        set = gm.Families->Extract(0);
        set->FamSymId = d.SymbolIndex;
        break;
    }
    case 2: {
        // The dialog returns the chosen set by name, not by index. Without a choice, or if no set
        // has that name, a message appears and no set is added.
        const std::string source = d.GroupText();
        const auto it = std::find_if(m_drumSets.begin(), m_drumSets.end(),
                                     [&](const TInstrFamily* f) { return !source.empty() && f->FamName == source; });
        if (it == m_drumSets.end()) {
            askMessage(7787, 0);
            return;
        }
        set = (*it)->CreateCopy();
        break;
    }
    default:
        set = std::make_unique<TInstrFamily>(d.Name(), famkind::Drums, d.SymbolIndex);
        // FillPlaceholderKeys leaves an empty set alone, so the fresh set needs this one entry to
        // be completed.
        set->AddEntry("Key 0");
        after = nullptr;
        break;
    }
    set->FamName = m_device->UniqueFamilyName(d.Name());
    FillPlaceholderKeys(*set);
    // The raw pointer is kept because set is empty after the move; it finds the new row, which
    // need not be the last one.
    TInstrFamily* made = set.get();
    appendFamily(std::move(set), famkind::Drums, after);
    fillRows(DrumListBox, static_cast<int>(m_drumSets.size()));
    const auto pos = std::find(m_drumSets.begin(), m_drumSets.end(), made) - m_drumSets.begin();
    selectRow(DrumListBox, static_cast<int>(pos));
    SelectDrumSet();
}

void T_MIDIOutDlg::ChangeDrumFamilyBttnClick()
{
    if (m_drumSet && gmDevice() && m_drumSet->FamName == "GM Drumset") {
        askMessage(7784, 0);
        return;
    }
    RenameItem(KindDrumSet);
}

void T_MIDIOutDlg::DelDrumFamilyBttnClick()
{
    if (m_drumSet && gmDevice() && m_drumSet->FamName == "GM Drumset") {
        askMessage(7791, 0);
        return;
    }
    DeleteItem(KindDrumSet);
}

void T_MIDIOutDlg::InsDrumInstrBttnClick()
{
    if (!m_device || !m_drumSet)
        return;
    TInsNameDlg d(this);
    prepareNameDialog(d, TInsNameDlg::ModeEntry, "Drum-" + std::to_string(m_drumSet->FamEntries->Count() + 1), true);
    if (RunNameDialog(d) != plat::mrOk)
        return;
    const std::string name = UniqueDrumName(d.Name(), false);
    // With a sound selected the new entry starts from a copy of it under the new name; without one
    // it starts as a plain entry. The row to select comes from the result, as the set decides
    // where the entry goes.
    const TInstrFamily::TFound added =
        m_drumSound ? m_drumSet->AddEntryCopy(name, *m_drumSound) : m_drumSet->AddEntry(name);
    fillRows(DrumInstrumentListBox, m_drumSet->FamEntries->Count());
    selectRow(DrumInstrumentListBox, added.Index);
    m_drumSound = dynamic_cast<TInstrument*>(added.Entry);
    DrumInstrNameEdit->setText(QString::fromStdString(name));
    DrumInstrNameEdit->setEnabled(true);
    modified();
}

void T_MIDIOutDlg::DelDrumInstrBttnClick()
{
    if (!m_drumSound || !m_drumSet)
        return;
    if (gmDevice() && IsGMEntryName(m_drumSound->Name, famkind::Drums)) {
        askMessage(7791, 0);
        return;
    }
    const std::string text = GetLangTextE(7788);
    const auto x = text.find("xxx");
    // The sound's name replaces the marker xxx, with a space after it: "Remove xxx?" gives "Remove
    // Kick ?" for Kick. A text without the marker gets the name at its end.
    const std::string message = x == std::string::npos ? text + " " + m_drumSound->Name
                                                        : text.substr(0, x) + m_drumSound->Name + " " + text.substr(x + 3);
    if (Ask(12150, message, 1) != plat::mrOk)
        return;
    const int next = m_drumSet->DeleteEntry(m_drumSound);
    // The entry has left the set, so the old pointer must not be used any more. If no row remains
    // it stays null and the sound's controls do nothing.
    m_drumSound = nullptr;
    fillRows(DrumInstrumentListBox, m_drumSet->FamEntries->Count());
    selectRow(DrumInstrumentListBox, next);
    if (next >= 0 && next < m_drumSet->FamEntries->Count())
        ShowDrumSound(next);
    modified();
}

void T_MIDIOutDlg::KeyNrScrollerMouseUp()
{
    if (!m_drumSound)
        return;
    // The entry keeps its row when its key changes, so the list need not be in key order
    // afterwards.
    m_drumSound->KeyNr = static_cast<std::uint8_t>(KeyNrScroller->GetValue() & 127);
    if (m_device && m_drumSet)
        sendAndPreview(m_drumSet, nullptr, m_device->FirstDrumChannel(), m_drumSound->KeyNr, DrumPagePreviewMs);
    modified();
}

// The program belongs to the whole set and is stored in its first entry, which is why an empty set
// is refused.
void T_MIDIOutDlg::DrumPrgNrScrollerMouseUp()
{
    if (!m_drumSet || m_drumSet->FamEntries->Empty())
        return;
    m_drumSet->SetFirstPatch(static_cast<std::uint8_t>(DrumPrgNrScroller->GetValue() & 127));
    modified();
}

void T_MIDIOutDlg::StoreDrumBankMSBLSB()
{
    if (!m_drumSet || m_drumSet->FamEntries->Empty())
        return;
    // A hidden slider counts as 0, so a leftover value in it cannot get into the bank. MSB 1 and
    // LSB 2 give 128 + 2 = 130, or 128 if the LSB slider is hidden. isHidden is asked and not
    // isVisible, which is also false while a parent is hidden.
    const int msb = !BankMSBDrumScroller->isHidden() ? (BankMSBDrumScroller->GetValue() & 127) * 128 : 0;
    const int lsb = !BankLSBDrumScroller->isHidden() ? BankLSBDrumScroller->GetValue() & 127 : 0;
    m_drumSet->SetFirstBank(static_cast<std::uint16_t>(msb + lsb));
    modified();
}

void T_MIDIOutDlg::StoreDrumBankLong()
{
    if (!m_drumSet || m_drumSet->FamEntries->Empty())
        return;
    // The slider goes up to 16384, one more than 14 bits hold; that top position is stored as
    // 16383.
    m_drumSet->SetFirstBank(static_cast<std::uint16_t>(std::clamp(DrumLongScroller->GetValue(), 0, 16383)));
    modified();
}

void T_MIDIOutDlg::DrumStyleVolScrollerMouseUp()
{
    if (!m_drumSound)
        return;
    // Stores the signed value in the unsigned byte: -5 becomes 251, and ShowDrumSound casts it
    // back.
    m_drumSound->Vol = static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(DrumStyleVolScroller->GetValue(), -20, 20)));
    modified();
}

// Colour is 0 to 3, the index of the button and of DrumPageColours. The repaint is needed because
// the row takes its background from Flag.
void T_MIDIOutDlg::ColorBttnClick(int Colour)
{
    if (!m_drumSound)
        return;
    m_drumSound->Flag = static_cast<std::uint8_t>(Colour);
    DrumInstrumentListBox->viewport()->update();
    modified();
}

void T_MIDIOutDlg::DrumListBoxItemMoved() { dragPassed(DrumListBox); }

// The sounds in the set keep their places until the mouse is released and exchangeEntries runs.
void T_MIDIOutDlg::DrumInstrumentListBoxItemMoved() { dragPassed(DrumInstrumentListBox); }
