// The instrument page of the device editor: instrument families and their
// instruments (name, program, bank), previews and the test keyboard.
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
#include "midi_setup/u_DeviceForms.h"
#include "midi_setup/u_LibListDraw.h"
#include "model/u_EngineLink.h"

namespace {

// Picking an instrument previews it with InstrPagePreviewMs, while releasing the program slider
// passes the longer InstrPageProgramMs, 1000 against 500. Both use the same key.
constexpr int InstrPageRowHeight = 19, InstrPagePreviewKey = 64, InstrPagePreviewMs = 500, InstrPageProgramMs = 1000;

// The parent passed in takes ownership under Qt's rules, so callers keep the returned pointer only
// to wire or address the button and never delete it. The same holds for the two helpers below.
TQx_BitBttn* instrPageButton(QWidget* parent, int l, int t, int w, const std::string& text)
{
    auto* b = new TQx_BitBttn(parent);
    b->setGeometry(l, t, w, 25);
    b->SetCaption(text);
    return b;
}

TScrollComponent* instrPageSlider(QWidget* parent, int l, int t, int maxValue)
{
    auto* s = new TScrollComponent(parent);
    s->setGeometry(l, t, 200, 24);
    s->SetMaxValue(maxValue);
    // Only sliders with a range above 999 get five digits. On this page that is the combined bank
    // slider, and the sliders ending at 127 keep their default display.
    if (maxValue > 999)
        s->SetLEDDigits(5);
    return s;
}

QLabel* instrPageLabel(QWidget* parent, int l, int t, const std::string& text)
{
    auto* q = new QLabel(QString::fromStdString(text), parent);
    q->setGeometry(l, t, 200, 17);
    return q;
}

} // namespace

// Creates the widgets and wires them to the handlers below. The lambdas capture this and read
// m_family, m_instrument and m_device when they run, so they follow the current selection and need
// no rewiring when it changes.
void T_MIDIOutDlg::buildInstrumentPage(QWidget* page)
{
    auto* famBox = new TQx_ZorGroupBox(page);
    famBox->setObjectName(QStringLiteral("FamilyBox"));
    famBox->setGeometry(8, 8, 240, 400);
    famBox->BorderColor = plat::clGroupBorder;
    famBox->SetCaption(GetLangTextE(7725));
    FamilyListBox = new TZorScrollListBox(famBox);
    FamilyListBox->setGeometry(10, 22, 220, 250);
    // Rows are painted through this callback at repaint time. That is why code which changes a
    // family name calls viewport()->update() instead of editing a list item.
    FamilyListBox->setItemDelegate(new TZorListDrawDelegate(
        FamilyListBox, InstrPageRowHeight,
        [this](plat::Canvas& c, const plat::TRect& r, int row, bool sel) { drawFamilyRow(c, r, row, sel, 1); }));
    // A nonzero m_quiet keeps row changes from reaching the handler, so the list can be refilled
    // or reselected without acting as a user's click.
    QObject::connect(FamilyListBox, &QListWidget::currentRowChanged, this, [this](int) {
        if (m_quiet == 0)
            FamilyListBoxClick();
    });
    QObject::connect(FamilyListBox, &QListWidget::itemDoubleClicked, this, [this] { ChangeFamilyBttnClick(); });
    FamilyListBox->OnItemMoved = [this](QObject*) { FamilyListBoxItemMoved(); };
    FamilyListBox->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { exchangeFamilies(famkind::Instruments, FamilyListBox); };
    instrPageLabel(famBox, 10, 278, GetLangTextE(8611) + ":");
    FamilyNameEdit = new QLineEdit(famBox);
    FamilyNameEdit->setGeometry(10, 296, 220, 22);
    // textEdited fires for typing only, not for setText, so filling the field on a selection
    // change never writes back into the model. Each keystroke stores the raw text so that the list
    // follows along; a unique name is settled only when editing finishes.
    QObject::connect(FamilyNameEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_family) {
            m_family->FamName = t.toStdString();
            FamilyListBox->viewport()->update();
        }
    });
    QObject::connect(FamilyNameEdit, &QLineEdit::editingFinished, this, [this] { FamilyNameEditExit(); });
    InsFamilyBttn = instrPageButton(famBox, 10, 326, 70, "+");
    ChangeFamilyBttn = instrPageButton(famBox, 85, 326, 70, "...");
    DelFamilyBttn = instrPageButton(famBox, 160, 326, 70, "-");
    InsFamilyBttn->OnClick = [this](QObject*) { InsFamilyBttnClick(); };
    ChangeFamilyBttn->OnClick = [this](QObject*) { ChangeFamilyBttnClick(); };
    DelFamilyBttn->OnClick = [this](QObject*) { DelFamilyBttnClick(); };

    auto* instrBox = new TQx_ZorGroupBox(page);
    instrBox->setGeometry(256, 8, 240, 400);
    instrBox->BorderColor = plat::clGroupBorder;
    instrBox->SetCaption(GetLangTextE(7726));
    InstrumentListBox = new TZorScrollListBox(instrBox);
    InstrumentListBox->setGeometry(10, 22, 220, 250);
    // m_family is read on every paint, so the delegate draws the entries of whichever family is
    // selected at that moment.
    InstrumentListBox->setItemDelegate(new TZorListDrawDelegate(
        InstrumentListBox, InstrPageRowHeight, [this](plat::Canvas& c, const plat::TRect& r, int row, bool sel) {
            DrawEntryNameItem(c, r, sel ? 1U : 0U, plat::clBlack, sel ? plat::clGray : plat::clWhite, m_family,
                              m_device, row);
        }));
    QObject::connect(InstrumentListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_quiet == 0)
            ShowInstrument(row);
    });
    InstrumentListBox->OnItemMoved = [this](QObject*) { InstrumentListBoxItemMoved(); };
    InstrumentListBox->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { exchangeEntries(m_family, InstrumentListBox); };
    instrPageLabel(instrBox, 10, 278, GetLangTextE(7798) + ":");
    InstrNameEdit = new QLineEdit(instrBox);
    InstrNameEdit->setGeometry(10, 296, 220, 22);
    QObject::connect(InstrNameEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_instrument) {
            m_instrument->Name = t.toStdString();
            InstrumentListBox->viewport()->update();
        }
    });
    QObject::connect(InstrNameEdit, &QLineEdit::editingFinished, this, [this] { InstrNameEditExit(); });
    InsInstrBttn = instrPageButton(instrBox, 10, 326, 105, "+");
    DelInstrBttn = instrPageButton(instrBox, 125, 326, 105, "-");
    InsInstrBttn->OnClick = [this](QObject*) { InsInstrBttnClick(); };
    DelInstrBttn->OnClick = [this](QObject*) { DelInstrBttnClick(); };

    instrPageLabel(page, 504, 14, GetLangTextE(7727) + ":");
    PrgChgScroller = instrPageSlider(page, 504, 32, 127);
    // The sliders act on mouse release instead of on every value change, so one drag stores one
    // value and, for the program slider, sends one preview.
    PrgChgScroller->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        PrgChgScrollerMouseUp();
    };
    instrPageLabel(page, 504, 66, GetLangTextE(7728) + ":");
    BankMSBLabel = instrPageLabel(page, 504, 84, GetLangTextE(7729));
    BankMSBScroller = instrPageSlider(page, 504, 102, 127);
    BankLSBLabel = instrPageLabel(page, 504, 130, GetLangTextE(7730));
    BankLSBScroller = instrPageSlider(page, 504, 148, 127);
    // Edits the same BankNr as the two sliders above, but as a single number instead of two 7-bit
    // halves.
    BankLongScroller = instrPageSlider(page, 504, 180, 16384);
    BankMSBScroller->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { StoreBankMSBLSB(); };
    BankLSBScroller->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { StoreBankMSBLSB(); };
    BankLongScroller->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { StoreBankLong(); };
    instrPageLabel(page, 504, 216, GetLangTextE(7731) + ":");
    TestPiano1 = new TTestPiano(page);
    TestPiano1->setGeometry(504, 234, 161, 40);
    WireTestPiano(
        *TestPiano1, [this](int x) { TestPianoDown(x); }, [this](int x) { TestPianoMove(x); },
        [this] { TestPianoUp(); });
    LoadFromTxtBttn = instrPageButton(page, 504, 290, 100, "TXT <");
    SaveToTxtBttn = instrPageButton(page, 610, 290, 100, "TXT >");
    LoadFromTxtBttn->OnClick = [this](QObject*) { LoadFromTxtBttnClick(); };
    SaveToTxtBttn->OnClick = [this](QObject*) { SaveToTxtBttnClick(); };
}

// The order matters: SelectInstrumentFamily sets m_family and refills the instrument list, which
// also sets m_instrument. Only then can the selected instrument be sent. For an empty family
// m_instrument stays null and nothing is sent here.
void T_MIDIOutDlg::FamilyListBoxClick()
{
    SelectInstrumentFamily();
    SelectFirstItems();
    if (m_device && m_family && m_instrument)
        m_device->SendInstrument(m_family, m_instrument, m_device->FirstInstrumentChannel());
}

// Translates the list row into m_family. List rows and m_instrFams must therefore keep the same
// order. With no current row (-1) or a row past the end, m_family becomes null, the name field is
// cleared and the instrument list empties.
void T_MIDIOutDlg::SelectInstrumentFamily()
{
    const int row = FamilyListBox->currentRow();
    m_family = row >= 0 && row < static_cast<int>(m_instrFams.size()) ? m_instrFams[static_cast<std::size_t>(row)]
                                                                      : nullptr;
    FamilyNameEdit->setText(m_family ? QString::fromStdString(m_family->FamName) : QString());
    // On a GM device the standard family names are locked against editing. With no family selected
    // the field stays enabled, but typing has no effect because the edit handler checks m_family.
    FamilyNameEdit->setEnabled(!(m_family && gmDevice() && IsGMFamilyName(m_family->FamName, famkind::Instruments)));
    FillInstrumentList();
}

void T_MIDIOutDlg::FillInstrumentList()
{
    fillRows(InstrumentListBox, m_family ? m_family->FamEntries->Count() : 0);
    // The old pointer belongs to the previously shown family, so it is dropped before anything can
    // use it with the new one.
    m_instrument = nullptr;
    if (InstrumentListBox->count() > 0) {
        selectRow(InstrumentListBox, 0);
        ShowInstrument(0);
    } else {
        // ShowInstrument normally clears the guard. It does not run for an empty list, so the
        // guard is cleared here, or it would swallow the preview of the next instrument shown.
        m_previewGuard = false;
    }
}

// Makes the entry at Index current, loads its values into the controls and previews it.
// m_previewGuard works once: when set, it suppresses a single preview, and every way out of this
// method clears it.
void T_MIDIOutDlg::ShowInstrument(int Index)
{
    if (!m_family || Index < 0 || Index >= m_family->FamEntries->Count()) {
        m_instrument = nullptr;
        m_previewGuard = false;
        return;
    }
    // The cast gives null for an entry that is not a TInstrument, and the controls then keep their
    // previous contents.
    m_instrument = dynamic_cast<TInstrument*>(m_family->FamEntries->Items(Index));
    if (!m_instrument) {
        m_previewGuard = false;
        return;
    }
    InstrNameEdit->setText(QString::fromStdString(m_instrument->Name));
    InstrNameEdit->setEnabled(!(gmDevice() && IsGMEntryName(m_instrument->Name, famkind::Instruments)));
    PrgChgScroller->SetValue(m_instrument->PatchNr);
    // BankNr holds two 7-bit halves. For 1000 the upper slider gets 1000 >> 7 = 7, the lower one
    // 1000 & 127 = 104, and the combined slider 7 * 128 + 104 = 1000. Bits above the fourteenth
    // are masked away in all three.
    BankMSBScroller->SetValue((m_instrument->BankNr >> 7) & 127);
    BankLSBScroller->SetValue(m_instrument->BankNr & 127);
    BankLongScroller->SetValue(((m_instrument->BankNr >> 7) & 127) * 128 + (m_instrument->BankNr & 127));
    if (!m_previewGuard)
        sendAndPreview(m_family, m_instrument, m_device->FirstInstrumentChannel(), InstrPagePreviewKey,
                       InstrPagePreviewMs);
    m_previewGuard = false;
}

void T_MIDIOutDlg::FamilyNameEditExit()
{
    if (!m_family || !m_device)
        return;
    // The modified flag must be read before the setText below, which resets it. Leaving the field
    // without typing therefore does not mark the device as changed.
    if (FamilyNameEdit->isModified())
        modified();
    // The family's own name must not count while the free name is sought.
    const std::string name = FamilyNameEdit->text().toStdString();
    // The typed text is already stored in the family by the keystroke handler. For "Strings" the
    // family is parked as "Strings-" while UniqueFamilyName looks for a free form of "Strings".
    m_family->FamName = name + "-";
    m_family->FamName = m_device->UniqueFamilyName(name);
    FamilyNameEdit->setText(QString::fromStdString(m_family->FamName));
    FamilyListBox->viewport()->update();
}

void T_MIDIOutDlg::InstrNameEditExit()
{
    if (!m_instrument)
        return;
    // Remembered up front because ShowInstrument refills the field with setText, which clears the
    // modified flag.
    const bool changed = InstrNameEdit->isModified();
    m_instrument->Name = UniqueInstrumentName(InstrNameEdit->text().toStdString(), true);
    // Showing the row again puts the final name into the field and settles whether it is locked.
    // Unless the guard is set, it also sends and previews the instrument.
    ShowInstrument(InstrumentListBox->currentRow());
    InstrumentListBox->viewport()->update();
    if (changed)
        modified();
    InstrNameEdit->setModified(false);
}

// Adds a family that is either a copy of an existing one (choice 2) or a new one. The family stays
// in a local unique_ptr until its names are settled, so an early return simply discards it.
void T_MIDIOutDlg::InsFamilyBttnClick()
{
    if (!m_device)
        return;
    TInsNameDlg d(this);
    // With three families the suggestion is "Family-4". After deletions that name may already be
    // in use, which UniqueFamilyName resolves further down.
    prepareNameDialog(d, TInsNameDlg::ModeFamily, "Family-" + std::to_string(m_instrFams.size() + 1), false);
    d.GMBasis->setEnabled(false);
    d.ShowCopyChoice = true;
    d.ShowSymbols = true;
    d.SymbolIndex = 0;
    std::vector<std::string> names;
    for (const TInstrFamily* f : m_instrFams)
        names.push_back(f->FamName);
    d.SetGroups(names);
    if (RunNameDialog(d) != plat::mrOk)
        return;
    modified();
    std::unique_ptr<TInstrFamily> family;
    if (d.Choice() == 2) {
        const std::string source = d.GroupText();
        // The source is looked up by the text chosen in the dialog, and the first match wins. An
        // empty text matches nothing, so the user gets a message instead of a copy.
        const auto it = std::find_if(m_instrFams.begin(), m_instrFams.end(),
                                     [&](const TInstrFamily* f) { return !source.empty() && f->FamName == source; });
        if (it == m_instrFams.end()) {
            askMessage(7787, 0);
            return;
        }
        family = (*it)->CreateCopy();
        family->FamName = d.Name();
    } else {
        family = std::make_unique<TInstrFamily>(d.Name(), famkind::Instruments, d.SymbolIndex);
        // A new family starts with one entry, so the instrument list has something to select
        // straight away.
        family->AddEntry("Instrument-1");
    }
    // Both name checks must come before appendFamily, because family is moved from there and may
    // not be used afterwards.
    m_device->MakeEntryNamesUnique(*family);
    family->FamName = m_device->UniqueFamilyName(family->FamName);
    appendFamily(std::move(family), famkind::Instruments, nullptr);
    fillRows(FamilyListBox, static_cast<int>(m_instrFams.size()));
    // Relies on appendFamily having placed the new family last in m_instrFams.
    // SelectInstrumentFamily then loads that row into the page.
    selectRow(FamilyListBox, static_cast<int>(m_instrFams.size()) - 1);
    SelectInstrumentFamily();
}

// Also reached by double-clicking a family, so the GM lock has to be checked here and not only
// through the disabled name field.
void T_MIDIOutDlg::ChangeFamilyBttnClick()
{
    if (m_family && gmDevice() && IsGMFamilyName(m_family->FamName, famkind::Instruments)) {
        askMessage(7784, 0);
        return;
    }
    RenameItem(KindFamily);
}

void T_MIDIOutDlg::DelFamilyBttnClick()
{
    if (m_family && gmDevice() && IsGMFamilyName(m_family->FamName, famkind::Instruments)) {
        askMessage(7791, 0);
        return;
    }
    DeleteItem(KindFamily);
}

void T_MIDIOutDlg::InsInstrBttnClick()
{
    if (!m_device || !m_family)
        return;
    TInsNameDlg d(this);
    prepareNameDialog(d, TInsNameDlg::ModeEntry, "Instrument-" + std::to_string(m_family->FamEntries->Count() + 1),
                      true);
    if (RunNameDialog(d) != plat::mrOk)
        return;
    const std::string name = UniqueInstrumentName(d.Name(), false);
    // With an instrument selected, the new entry starts as a copy of it under the new name;
    // otherwise a plain entry is added.
    const TInstrFamily::TFound added =
        m_instrument ? m_family->AddEntryCopy(name, *m_instrument) : m_family->AddEntry(name);
    auto* entry = dynamic_cast<TInstrument*>(added.Entry);
    // Set after adding, so it replaces whatever KeyNr the new entry came with.
    if (entry)
        entry->KeyNr = 255;
    fillRows(InstrumentListBox, m_family->FamEntries->Count());
    selectRow(InstrumentListBox, added.Index);
    // The new entry is made current directly instead of through ShowInstrument, which would also
    // send and preview it.
    m_instrument = entry;
    InstrNameEdit->setText(QString::fromStdString(name));
    // The previously shown instrument may have had a locked GM name, which leaves the field
    // disabled.
    InstrNameEdit->setEnabled(true);
    modified();
}

void T_MIDIOutDlg::DelInstrBttnClick()
{
    if (!m_instrument || !m_family)
        return;
    if (gmDevice() && IsGMEntryName(m_instrument->Name, famkind::Instruments)) {
        askMessage(7791, 0);
        return;
    }
    const std::string text = GetLangTextE(7788);
    const auto x = text.find("xxx");
    // The name replaces the "xxx" marker: "Delete xxx?" with Flute becomes "Delete Flute?". A text
    // without the marker gets a space and the name at its end.
    const std::string message = x == std::string::npos ? text + " " + m_instrument->Name
                                                        : text.substr(0, x) + m_instrument->Name + text.substr(x + 3);
    if (Ask(12150, message, 1) != plat::mrOk)
        return;
    modified();
    const int next = m_family->DeleteEntry(m_instrument);
    // The entry has been deleted from the family, so the pointer is cleared before the list is
    // refilled and handlers can run. If no valid row follows, it stays null and the edit handlers
    // do nothing.
    m_instrument = nullptr;
    fillRows(InstrumentListBox, m_family->FamEntries->Count());
    selectRow(InstrumentListBox, next);
    if (next >= 0 && next < m_family->FamEntries->Count())
        ShowInstrument(next);
}

void T_MIDIOutDlg::PrgChgScrollerMouseUp()
{
    if (!m_instrument)
        return;
    m_instrument->PatchNr = static_cast<std::uint8_t>(PrgChgScroller->GetValue() & 127);
    // The program number is stored either way; only sending and previewing need a device and a
    // family.
    if (m_device && m_family)
        sendAndPreview(m_family, m_instrument, m_device->FirstInstrumentChannel(), InstrPagePreviewKey,
                       InstrPageProgramMs);
    modified();
}

void T_MIDIOutDlg::StoreBankMSBLSB()
{
    if (!m_instrument)
        return;
    // A hidden slider counts as 0. With 2 and 5 the bank is 2 * 128 + 5 = 261; with the upper
    // slider hidden it is 5. isHidden tells whether the slider itself was hidden, whereas
    // isVisible would also be false while the page is not on screen.
    const int msb = !BankMSBScroller->isHidden() ? (BankMSBScroller->GetValue() & 127) * 128 : 0;
    const int lsb = !BankLSBScroller->isHidden() ? BankLSBScroller->GetValue() & 127 : 0;
    m_instrument->BankNr = static_cast<std::uint16_t>(msb + lsb);
    modified();
}

void T_MIDIOutDlg::StoreBankLong()
{
    if (!m_instrument)
        return;
    // The limit 16383 is 127 * 128 + 127, the largest value that ShowInstrument can split into two
    // 7-bit halves and join again unchanged.
    m_instrument->BankNr = static_cast<std::uint16_t>(std::clamp(BankLongScroller->GetValue(), 0, 16383));
    modified();
}

void T_MIDIOutDlg::FamilyListBoxItemMoved() { dragPassed(FamilyListBox); }

void T_MIDIOutDlg::InstrumentListBoxItemMoved() { dragPassed(InstrumentListBox); }

void T_MIDIOutDlg::TestPianoDown(int X)
{
    if (m_device)
        PlayTestKey(m_device->DevPort, m_lastKey, TestPiano1->KeyAtX(X));
}

void T_MIDIOutDlg::TestPianoMove(int X)
{
    // Moving within one key does nothing, so the note is not struck again at every mouse step;
    // crossing into another key plays that one.
    if (TestPiano1->KeyAtX(X) != m_lastKey)
        TestPianoDown(X);
}

void T_MIDIOutDlg::TestPianoUp()
{
    if (m_device)
        ReleaseTestKey(m_device->DevPort, m_lastKey);
}
