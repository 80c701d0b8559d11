// The SysEx page of the device editor: the messages of the first SysEx
// family, their send occasions and their bytes (constant or variable, with
// a name and a range). The bytes are what a message is: its hex text is
// rebuilt from them after every byte edit, so that sending and saving use
// the bytes shown.
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"

#include "midi_setup/D_MidiOut.h"

#include <QLabel>
#include <QLineEdit>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_LibInstrName.h"
#include "midi_setup/u_LibListDraw.h"

namespace {

// Fills the page's controls from m_sysex, the message chosen in m_sysexFam, and carries edits back
// into it. A chosen row goes through SelectSysexAt and ShowSysex to the byte list, the name and
// the send boxes; a byte edit changes Params at the current row and then calls syncSysexData.
// While code sets the boxes and radio buttons, m_quiet is raised, so their handlers do not take
// that for user input. m_sysex is a plain pointer into the family's list and has to be cleared or
// chosen anew before the entry it points to goes away.
constexpr int SysexPageRowHeight = 19;

} // namespace

void T_MIDIOutDlg::buildSysexPage(QWidget* page)
{
    auto* box = new TQx_ZorGroupBox(page);
    box->setGeometry(8, 8, 240, 400);
    box->BorderColor = plat::clGroupBorder;
    box->SetCaption(GetLangTextE(7754));
    SysexListBox = new TZorScrollListBox(box);
    SysexListBox->setGeometry(10, 22, 220, 220);
    // Rows are painted from m_sysexFam at draw time, so after a name change a repaint of the
    // viewport is enough. The row check covers a repaint at a moment when the list and the family
    // differ in length.
    SysexListBox->setItemDelegate(new TZorListDrawDelegate(
        SysexListBox, SysexPageRowHeight, [this](plat::Canvas& c, const plat::TRect& r, int row, bool sel) {
            if (m_sysexFam && row >= 0 && row < m_sysexFam->FamEntries->Count())
                DrawEntryNameItem(c, r, sel ? 1U : 0U, plat::clBlack, sel ? plat::clGray : plat::clFormColor,
                                  m_sysexFam, m_device, row);
        }));
    QObject::connect(SysexListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_quiet == 0)
            SelectSysexAt(row);
    });
    // The rename can change the name or be given up, so the fields are filled again from the
    // current row; ShowSysex ignores row -1.
    QObject::connect(SysexListBox, &QListWidget::itemDoubleClicked, this, [this] {
        ChangeSysexBttnClick();
        ShowSysex(SysexListBox->currentRow());
    });
    SysexListBox->OnItemMoved = [this](QObject*) { SysexListBoxItemMoved(); };
    SysexListBox->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { exchangeEntries(m_sysexFam, SysexListBox); };
    auto* l = new QLabel(QString::fromStdString(GetLangTextE(8613) + ":"), box);
    l->setGeometry(10, 248, 200, 17);
    SysexEdit = new QLineEdit(box);
    SysexEdit->setGeometry(10, 266, 220, 22);
    // textEdited reports typing only, not setText, so ShowSysex can fill the field without writing
    // back. The name is stored as typed here; it is made unique when the field is left, in
    // SysexEditExit.
    QObject::connect(SysexEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_sysex) {
            m_sysex->SysexName = t.toStdString();
            SysexListBox->viewport()->update();
        }
    });
    QObject::connect(SysexEdit, &QLineEdit::editingFinished, this, [this] { SysexEditExit(); });
    auto button = [](QWidget* parent, int x, int y, int w, const std::string& text) {
        auto* b = new TQx_BitBttn(parent);
        b->setGeometry(x, y, w, 25);
        b->SetCaption(text);
        return b;
    };
    InsSysexBttn = button(box, 10, 296, 52, "+");
    ChangeSysexBttn = button(box, 66, 296, 52, "...");
    DelSysexBttn = button(box, 122, 296, 52, "-");
    DeleteAllSysexBttn = button(box, 178, 296, 52, "--");
    InsSysexBttn->OnClick = [this](QObject*) { InsSysexBttnClick(); };
    ChangeSysexBttn->OnClick = [this](QObject*) { ChangeSysexBttnClick(); };
    DelSysexBttn->OnClick = [this](QObject*) { DelSysexBttnClick(); };
    DeleteAllSysexBttn->OnClick = [this](QObject*) { DeleteAllSysexBttnClick(); };
    SysexLoadButton = button(box, 10, 330, 105, "TXT <");
    SysexSaveButton = button(box, 125, 330, 105, "TXT >");
    SysexLoadButton->OnClick = [this](QObject*) { LoadFromTxtBttnClick(); };
    SysexSaveButton->OnClick = [this](QObject*) { SaveToTxtBttnClick(); };

    auto* send = new TQx_ZorGroupBox(page);
    send->setGeometry(256, 8, 220, 140);
    send->BorderColor = plat::clGroupBorder;
    send->SetCaption(GetLangTextE(7755));
    // Box i stands for bit i of SysexFlag. The third box, for example, has i = 2, text 7758 and
    // the bit of value 4.
    for (int i = 0; i < 4; ++i) {
        auto* c = new TQx_CheckBox(send);
        c->setGeometry(10, 22 + i * 20, 200, 17);
        c->SetCaption(GetLangTextE(7756 + i));
        c->OnChange = [this, i](QObject*) { SendFlagClick(i); };
        SendChecks[static_cast<std::size_t>(i)] = c;
    }
    SendSysexBtn = button(send, 10, 106, 200, GetLangTextE(7755));
    SendSysexBtn->OnClick = [this](QObject*) { SendSysexBtnClick(); };

    auto* content = new TQx_ZorGroupBox(page);
    content->setGeometry(484, 8, 240, 400);
    content->BorderColor = plat::clGroupBorder;
    content->SetCaption(GetLangTextE(7760));
    SysexInfoBox = new TZorScrollListBox(content);
    SysexInfoBox->setGeometry(10, 22, 220, 150);
    SysexInfoBox->setItemDelegate(new TZorListDrawDelegate(
        SysexInfoBox, SysexPageRowHeight,
        [this](plat::Canvas& c, const plat::TRect& r, int row, bool sel) { drawSysexByte(c, r, row, sel); }));
    // A click is taken at the mouse-up (SysexInfoBoxMouseUp), so that a drag
    // may start on the first or the last byte; the keys select at once.
    QObject::connect(SysexInfoBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_quiet == 0 && !m_byteListPressed)
            SysexInfoBoxClick(row);
    });
    SysexInfoBox->OnItemMoved = [this](QObject*) { SysexInfoBoxItemMoved(); };
    // Qt delivers the mouse events of an item view to its viewport, so the filter has to sit there
    // and not on the list itself.
    SysexInfoBox->viewport()->installEventFilter(this);
    SysexInfoBox->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        SysexInfoBoxMouseUp();
    };
    InsHexMdg = button(content, 10, 176, 105, "+");
    DelHexMdg = button(content, 125, 176, 105, "-");
    InsHexMdg->OnClick = [this](QObject*) { InsHexMdgClick(); };
    DelHexMdg->OnClick = [this](QObject*) { DelHexMdgClick(); };
    auto* l2 = new QLabel(QString::fromStdString(GetLangTextE(8601) + ":"), content);
    l2->setGeometry(10, 206, 200, 17);
    SysexNameEdit = new QLineEdit(content);
    SysexNameEdit->setGeometry(10, 224, 220, 22);
    QObject::connect(SysexNameEdit, &QLineEdit::textEdited, this, [this] { SysexNameEditChange(); });
    // The code tells SetSysexByteKind what was chosen: 0 constant, 1 variable, 2 and 3 the two
    // ranges. Kind and range are separate groups, so choosing one leaves the other alone. The
    // Checked test drops the change of a button that goes off, so one choice is handled once.
    auto radio = [this](QWidget* parent, int t, const std::string& text, int group, int code) {
        auto* r = new TQx_RadioBttn(parent);
        r->setGeometry(10, t, 200, 17);
        r->SetGroupIndex(group);
        r->SetCaption(text);
        r->OnChange = [this, r, code](QObject*) {
            if (r->Checked && m_quiet == 0)
                SetSysexByteKind(code);
        };
        return r;
    };
    SysexKonstant = radio(content, 254, GetLangTextE(7762), 1, 0);
    SysexVariabel = radio(content, 274, GetLangTextE(7763), 1, 1);
    SysexScroller = new TScrollComponent(content);
    SysexScroller->setGeometry(10, 298, 200, 24);
    SysexScroller->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        SysexScrollerMouseUp();
    };
    cr127 = radio(content, 330, "+ 128", 2, 2);
    Plusminus64 = radio(content, 350, "+/- 64", 2, 3);
}

void T_MIDIOutDlg::drawSysexByte(plat::Canvas& c, const plat::TRect& r, int row, bool sel) const
{
    if (!m_sysex || row < 0 || row >= m_sysex->Params->Count())
        return;
    const TExtendetInfo& b = *m_sysex->Params->Items(row);
    DrawByteItem(c, r, sel, row == 0 || row == m_sysex->Params->Count() - 1, b.Value, b.Name);
}

// Has to follow each change to the value, kind, range, order or number of the bytes, or SysexData
// would still hold the former message.
void T_MIDIOutDlg::syncSysexData()
{
    if (m_sysex)
        m_sysex->SysexData = m_sysex->Params->HexText();
}

// A row outside the list means that no message is current: m_sysex becomes null and the byte list
// and the name are emptied. An import that leaves no entries ends here too, since row 0 is not
// below a count of 0.
void T_MIDIOutDlg::SelectSysexAt(int Line)
{
    if (!m_sysexFam || Line < 0 || Line >= m_sysexFam->FamEntries->Count()) {
        m_sysex = nullptr;
        fillRows(SysexInfoBox, 0);
        SysexEdit->clear();
        return;
    }
    selectRow(SysexListBox, Line);
    ShowSysex(Line);
}

// Unlike SelectSysexAt, a row outside the list leaves the current message as it is. The family
// stores general entries, hence the cast; an entry of another type leaves m_sysex null, which the
// edit handlers test for.
void T_MIDIOutDlg::ShowSysex(int Index)
{
    if (!m_sysexFam || Index < 0 || Index >= m_sysexFam->FamEntries->Count())
        return;
    m_sysex = dynamic_cast<TSysex*>(m_sysexFam->FamEntries->Items(Index));
    if (!m_sysex)
        return;
    // Starts on byte 1, the first one after F0 that can be edited.
    ShowSysexBytes(1);
    SysexEdit->setText(QString::fromStdString(m_sysex->SysexName));
    ShowSysexFlags();
}

void T_MIDIOutDlg::ShowSysexFlags()
{
    ++m_quiet;
    for (int i = 0; i < 4; ++i)
        SendChecks[static_cast<std::size_t>(i)]->SetChecked(m_sysex && ((m_sysex->SysexFlag >> i) & 1));
    --m_quiet;
}

void T_MIDIOutDlg::ShowSysexBytes(int Line)
{
    const int count = m_sysex ? m_sysex->Params->Count() : 0;
    fillRows(SysexInfoBox, count);
    // Two bytes are only the frame F0 F7, so a byte can be edited from a count of 3 on. Otherwise
    // no row is chosen and the name field is locked.
    if (count >= 3 && Line >= 0 && Line < count) {
        selectRow(SysexInfoBox, Line);
        ShowSysexByte(Line);
    } else {
        SysexNameEdit->setEnabled(false);
        SysexScroller->SetValue(0);
    }
}

void T_MIDIOutDlg::ShowSysexByte(int Line)
{
    if (!m_sysex || Line < 0 || Line >= m_sysex->Params->Count())
        return;
    const TExtendetInfo& b = *m_sysex->Params->Items(Line);
    // The radio handlers must stay silent here. SetSysexByteKind ends in ShowSysexBytes, which
    // comes back to this method, so an unguarded SetChecked could store half-filled controls and
    // run in a circle.
    ++m_quiet;
    SysexNameEdit->setEnabled(true);
    SysexNameEdit->setText(QString::fromStdString(b.Name));
    SysexKonstant->SetChecked(b.IsHex);
    SysexVariabel->SetChecked(!b.IsHex);
    // Only a constant byte has a value to set by hand, so the scroller is locked for a variable
    // one.
    SysexScroller->setEnabled(b.IsHex);
    SysexScroller->SetValue(b.Value);
    // Range 1 is the + 128 choice; any other number shows as +/- 64, which is stored as 5.
    cr127->SetChecked(b.Range == 1);
    Plusminus64->SetChecked(b.Range != 1);
    --m_quiet;
}

void T_MIDIOutDlg::SysexInfoBoxClick(int Line)
{
    if (!m_sysex) {
        fillRows(SysexInfoBox, 0);
        return;
    }
    const int count = m_sysex->Params->Count();
    // This return also protects the clamp below: with 2 bytes its limits would be 1 and 0, and
    // std::clamp is undefined when the lower limit exceeds the upper one.
    if (count < 3) {
        selectRow(SysexInfoBox, -1);
        return;
    }
    // Moves a click on an end byte to its neighbour. With 6 bytes, row 0 becomes 1 and row 5
    // becomes 4; row -1, no selection, becomes 1 as well.
    const int line = std::clamp(Line, 1, count - 2);
    if (line != Line)
        selectRow(SysexInfoBox, line);
    ShowSysexByte(line);
}

// Copies value, kind and range from the controls in one go, so the controls must show this very
// byte when it is called.
void T_MIDIOutDlg::StoreSysexByte(int Line)
{
    if (!m_sysex || Line < 0 || Line >= m_sysex->Params->Count())
        return;
    TExtendetInfo& b = *m_sysex->Params->Items(Line);
    // Bytes between F0 and F7 carry seven bits in MIDI; 128 or more would be read as a status
    // byte.
    b.Value = static_cast<std::uint8_t>(std::clamp(SysexScroller->GetValue(), 0, 127));
    b.IsHex = SysexKonstant->Checked;
    b.Range = cr127->Checked ? 1 : 5;
    syncSysexData();
}

void T_MIDIOutDlg::SysexScrollerMouseUp()
{
    const int line = SysexInfoBox->currentRow();
    // Keeps the frame bytes out: with 5 bytes, rows 1 to 3 pass. A missing selection, row -1,
    // fails the same test.
    if (!m_sysex || line < 1 || line >= m_sysex->Params->Count() - 1)
        return;
    StoreSysexByte(line);
    SysexInfoBox->viewport()->update();
    modified();
}

void T_MIDIOutDlg::SetSysexByteKind(int Code)
{
    const int line = SysexInfoBox->currentRow();
    if (!m_sysex || line < 1 || line >= m_sysex->Params->Count() - 1)
        return;
    TExtendetInfo& b = *m_sysex->Params->Items(line);
    switch (Code) {
    case 0: b.IsHex = true; break;
    case 1:
        b.IsHex = false;
        // Also takes over the value and range that the controls show at this moment.
        StoreSysexByte(line);
        break;
    case 2: b.Range = 1; break;
    default: b.Range = 5; break;
    }
    syncSysexData();
    ShowSysexBytes(line);
    modified();
}

// Stores the name at each keystroke and repaints the row. Unlike the other byte edits, it leaves
// SysexData as it is.
void T_MIDIOutDlg::SysexNameEditChange()
{
    const int line = SysexInfoBox->currentRow();
    if (!m_sysex || line < 1 || line >= m_sysex->Params->Count() - 1)
        return;
    m_sysex->Params->Items(line)->Name = SysexNameEdit->text().toStdString();
    SysexInfoBox->viewport()->update();
    modified();
}

void T_MIDIOutDlg::SysexInfoBoxItemMoved()
{
    if (!m_sysex)
        return;
    // A drag already being followed in this list keeps its first row; only otherwise does the
    // list's own start row count.
    const int from = m_dragList == SysexInfoBox ? m_dragFrom : SysexInfoBox->GetFromItem();
    const int to = SysexInfoBox->GetToItem();
    const int last = m_sysex->Params->Count() - 1;
    // With 6 bytes, last is 5, so moves within rows 1 to 4 pass. A refused move clears
    // m_moveWarningArmed, and the message waits for the mouse-up, so that no dialog opens in the
    // middle of a drag.
    if (from <= 0 || to <= 0 || from >= last || to >= last) {
        // F0 and F7 stay where they are.
        m_moveWarningArmed = false;
        return;
    }
    dragPassed(SysexInfoBox);
}

// Ends a press in one of three ways: a refused move brings the message and resets the list, a
// press without a valid drop counts as a plain click, and a drop exchanges two bytes.
void T_MIDIOutDlg::SysexInfoBoxMouseUp()
{
    m_byteListPressed = false;
    if (!m_moveWarningArmed) {
        // The drag is forgotten before the message opens, so that nothing of the refused move is
        // left for the next mouse-up.
        m_dragList = nullptr;
        m_dragFrom = -1;
        askMessage(7790, 0);
        m_moveWarningArmed = true;
        ShowSysexBytes(1);
        return;
    }
    int a = 0, b = 0;
    if (!m_sysex || !dragDropped(SysexInfoBox, a, b) || a >= m_sysex->Params->Count() ||
        b >= m_sysex->Params->Count()) {
        SysexInfoBoxClick(SysexInfoBox->currentRow());
        return;
    }
    // Swaps two bytes without freeing either. Say row 2 holds 43 and row 4 holds 10: the first
    // call takes 43 out and leaves null in row 2, the second puts 43 into row 4 and hands back 10,
    // the third puts 10 into row 2. Until then row 2 is null, so nothing may draw or read the
    // bytes in between.
    std::unique_ptr<TExtendetInfo> pa = m_sysex->Params->PutItem(a, nullptr);
    std::unique_ptr<TExtendetInfo> pb = m_sysex->Params->PutItem(b, std::move(pa));
    (void)m_sysex->Params->PutItem(a, std::move(pb));
    syncSysexData();
    ShowSysexBytes(b);
    modified();
}

void T_MIDIOutDlg::SysexEditExit()
{
    if (!m_sysex)
        return;
    // Leaving the field without typing must not mark the device as changed; setText resets
    // isModified, so it is true only after user input.
    if (SysexEdit->isModified())
        modified();
    const std::string name = SysexEdit->text().toStdString();
    // Gives up the message's own name for a moment, so that the search for a unique name does not
    // meet the message itself. Without it, leaving the field with "Reset" unchanged could count as
    // a clash.
    m_sysex->SysexName = name + "-";
    m_sysex->SysexName = UniqueSysexName(name);
    SysexEdit->setText(QString::fromStdString(m_sysex->SysexName));
    SysexEdit->setModified(false);
    SysexListBox->viewport()->update();
}

void T_MIDIOutDlg::SendFlagClick(int Bit)
{
    if (!m_sysex || m_quiet != 0)
        return;
    modified();
    SetBit16(m_sysex->SysexFlag, Bit, SendChecks[static_cast<std::size_t>(Bit)]->Checked);
}

void T_MIDIOutDlg::SendSysexBtnClick()
{
    if (m_sysex && m_device)
        (void)m_device->SendSysex(*m_sysex);
}

void T_MIDIOutDlg::InsSysexBttnClick()
{
    if (!m_device || !m_sysexFam)
        return;
    TInsNameDlg d(this);
    // The proposal counts on from the list length: with 4 messages it is Sysex-5. That name may be
    // taken after deletions, which UniqueSysexName settles below.
    prepareNameDialog(d, TInsNameDlg::ModeSysex, "Sysex-" + std::to_string(m_sysexFam->FamEntries->Count() + 1), false);
    d.GMBasis->setEnabled(false);
    d.ShowCopyChoice = true;
    std::vector<std::string> names;
    for (const auto& e : *m_sysexFam->FamEntries)
        names.push_back(e->EntryName());
    d.SetGroups(names);
    if (RunNameDialog(d) != plat::mrOk)
        return;
    std::unique_ptr<TSysex> message;
    if (d.Choice() == 2) {
        const std::string source = d.GroupText();
        const TInstrFamily::TFound found = m_sysexFam->FindInstrument(source);
        const auto* s = dynamic_cast<const TSysex*>(found.Entry);
        // The source is found by its name, so an empty choice or an entry that is not a TSysex
        // ends here, before anything has been changed.
        if (source.empty() || !s) {
            askMessage(7787, 0);
            return;
        }
        message = s->CreateCopy();
    } else {
        // A new message is the bare frame; it has no byte to edit until InsHexMdgClick adds one.
        message = std::make_unique<TSysex>(d.Name(), "F0 F7");
    }
    modified();
    // Also replaces the name that a copy brought along from its source.
    message->SysexName = UniqueSysexName(d.Name());
    m_sysexFam->FamEntries->Add(std::move(message));
    fillRows(SysexListBox, m_sysexFam->FamEntries->Count());
    SelectSysexAt(m_sysexFam->FamEntries->Count() - 1);
}

void T_MIDIOutDlg::ChangeSysexBttnClick()
{
    // Entries with a GM name are locked against renaming only when gmDevice() holds; on other
    // devices the same name can be changed.
    if (m_sysex && gmDevice() && IsGMEntryName(m_sysex->SysexName, famkind::Sysex)) {
        askMessage(7784, 0);
        return;
    }
    RenameItem(KindSysex);
}

void T_MIDIOutDlg::DelSysexBttnClick()
{
    if (m_sysex && gmDevice() && IsGMEntryName(m_sysex->SysexName, famkind::Sysex)) {
        askMessage(7791, 0);
        return;
    }
    DeleteItem(KindSysex);
}

void T_MIDIOutDlg::DeleteAllSysexBttnClick()
{
    fillRows(SysexListBox, 0);
    fillRows(SysexInfoBox, 0);
    // Has to be null before ClearAndFree destroys the entry it points to. Both lists are emptied
    // first, so no row asks for a freed entry.
    m_sysex = nullptr;
    if (m_sysexFam)
        m_sysexFam->FamEntries->ClearAndFree();
    modified();
}

void T_MIDIOutDlg::InsHexMdgClick()
{
    if (!m_sysex || SysexListBox->currentRow() < 0)
        return;
    TInsNameDlg d(this);
    prepareNameDialog(d, TInsNameDlg::ModeSysexByte, "Newinfo", true);
    if (RunNameDialog(d) != plat::mrOk)
        return;
    modified();
    auto b = std::make_unique<TExtendetInfo>(d.Name(), 1, true, "00");
    // The message takes the byte over and decides its place; the returned index, not the row asked
    // for, is the one to show.
    const int at = m_sysex->InsertByte(SysexInfoBox->currentRow(), std::move(b));
    syncSysexData();
    ShowSysexBytes(at);
}

void T_MIDIOutDlg::DelHexMdgClick()
{
    const int line = SysexInfoBox->currentRow();
    if (!m_sysex || line < 0)
        return;
    // DeleteByte returns the row to show next, since the old one may lie past the end by now.
    const int next = m_sysex->DeleteByte(line);
    syncSysexData();
    ShowSysexBytes(next);
    modified();
}

void T_MIDIOutDlg::SysexListBoxItemMoved() { dragPassed(SysexListBox); }
