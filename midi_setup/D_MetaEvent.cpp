/*
 * Edits a library of meta event templates in place. The left list chooses m_current, the middle
 * list shows its parameters, and the controls below and on the right change the selected parameter
 * or the type. Handlers that change type, parameter name or value write straight into m_current
 * and then call BuildHexText so that its text follows. Both lists hold empty items painted from
 * the model, so they must be refilled or repainted after a change. The first FixedElements
 * parameters cannot be selected, edited or dragged. m_quiet mutes signals while code sets
 * controls.
 */
#include "midi_setup/D_MetaEvent.h"

#include <algorithm>

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_LibInstrName.h"
#include "midi_setup/u_LibListDraw.h"
#include "midi_setup/u_DeviceForms.h"
#include "model/u_MetaLib.h"

namespace {

// The user type is the ninth radio button, one past the last entry of MetaDlgTypes.
constexpr int MetaDlgRowHeight = 19, MetaDlgUserType = 8;
// The position in this table is the index of the radio button, so button 7 stands for type 127.
constexpr int MetaDlgTypes[] = {1, 2, 3, 4, 5, 6, 7, 127};
constexpr const char* MetaDlgHelpTopic = "?11.8,a11,a11.8";

TQx_ZorGroupBox* metaDlgGroup(QWidget* parent, int l, int t, int w, int h, int text)
{
    return LibraryGroup(parent, l, t, w, h, GetLangTextE(text));
}

TQx_SpeedBttn* metaDlgButton(QWidget* parent, int l, int t, const char* text)
{
    auto* b = new TQx_SpeedBttn(parent);
    b->setGeometry(l, t, 60, 22);
    b->SetCaption(text);
    return b;
}

// The hexadecimal and the decimal control are built alike and differ only in the number base and
// their position.
TScrollComponent* metaDlgSlider(QWidget* parent, int t, TNumberBase base)
{
    auto* s = new TScrollComponent(parent);
    s->setGeometry(100, t, 200, 24);
    s->SetMaxValue(255);
    s->SetNilValue(257);
    s->SetNumBase(base);
    return s;
}

// Gives the character for a byte as UTF-8, or an empty string outside the two accepted ranges. So
// 65 gives "A", while 32 and 127 give nothing.
std::string metaDlgChar(int v)
{
    if ((v >= 33 && v <= 126) || (v >= 161 && v <= 254))
        return AnsiToUtf8(std::string(1, static_cast<char>(v)));
    return {};
}

} // namespace

TMetaEventDlg::TMetaEventDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(660, 450);
    SetColor(plat::clFormColor);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    SetCaption("MetaEvent Dialog");
    auto* box11 = metaDlgGroup(this, 8, 8, 220, 390, 8450);
    InsMetaEvent = metaDlgButton(box11, 10, 20, "+");
    ChgMetaEvent = metaDlgButton(box11, 76, 20, "...");
    DelMetaEvent = metaDlgButton(box11, 142, 20, "-");
    InsMetaEvent->OnClick = [this](QObject*) { InsMetaEventClick(); };
    ChgMetaEvent->OnClick = [this](QObject*) { ChgMetaEventClick(); };
    DelMetaEvent->OnClick = [this](QObject*) { DelMetaEventClick(); };
    MetaEventListBox = new TZorScrollListBox(box11);
    MetaEventListBox->setGeometry(10, 48, 200, 330);
    MetaEventListBox->setItemDelegate(new TZorListDrawDelegate(
        MetaEventListBox, MetaDlgRowHeight,
        [this](plat::Canvas& c, const plat::TRect& r, int row, bool sel) { drawTemplate(c, r, row, sel); }));
    // Code that selects a template raises m_quiet and then calls the handler itself, so that it
    // runs once.
    QObject::connect(MetaEventListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_quiet == 0)
            MetaEventListBoxClick(row);
    });
    QObject::connect(MetaEventListBox, &QListWidget::itemDoubleClicked, this, [this] { ChgMetaEventClick(); });
    // Runs during a drag. The first call remembers the row where the drag began; MoveItems changes
    // only the list, and the library waits for the mouse release.
    MetaEventListBox->OnItemMoved = [this](QObject*) {
        if (m_dragList != MetaEventListBox) {
            m_dragList = MetaEventListBox;
            m_dragFrom = MetaEventListBox->GetFromItem();
        }
        MetaEventListBox->MoveItems();
    };
    // Ends a drag by exchanging the two templates, not by shifting those between them: dragging
    // row 0 to row 2 turns A, B, C into C, B, A.
    MetaEventListBox->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        if (m_dragList != MetaEventListBox || !m_library)
            return;
        const int a = m_dragFrom, b = MetaEventListBox->currentRow();
        // Cleared before the checks, so that a later click without a drag does not exchange
        // anything.
        m_dragList = nullptr;
        if (a < 0 || b < 0 || a == b || a >= m_library->Count() || b >= m_library->Count())
            return;
        // Ownership goes round in three steps, with slot a empty in between. The objects are not
        // copied, so m_current stays valid.
        std::unique_ptr<TMetaEvent> ta = m_library->PutItem(a, nullptr);
        std::unique_ptr<TMetaEvent> tb = m_library->PutItem(b, std::move(ta));
        (void)m_library->PutItem(a, std::move(tb));
        MetaEventListBox->viewport()->update();
    };

    auto* box12 = metaDlgGroup(this, 236, 8, 200, 240, 8451);
    InsMetaInhalt = metaDlgButton(box12, 10, 20, "+");
    DelMetaInhalt = metaDlgButton(box12, 76, 20, "-");
    InsMetaInhalt->OnClick = [this](QObject*) { InsMetaInhaltClick(); };
    DelMetaInhalt->OnClick = [this](QObject*) { DelMetaInhaltClick(); };
    MetaInfoBox = new TZorScrollListBox(box12);
    MetaInfoBox->setGeometry(10, 48, 180, 180);
    MetaInfoBox->setItemDelegate(new TZorListDrawDelegate(
        MetaInfoBox, MetaDlgRowHeight,
        [this](plat::Canvas& c, const plat::TRect& r, int row, bool sel) { drawElement(c, r, row, sel); }));
    // An item view receives its mouse presses on the viewport, so the filter has to sit there and
    // not on the list.
    MetaInfoBox->viewport()->installEventFilter(this);
    QObject::connect(MetaInfoBox, &QListWidget::currentRowChanged, this, [this](int row) {
        // While the mouse button is down the row may still change through a drag, so the reaction
        // waits for MetaInfoBoxMouseUp. Changes made by keyboard are handled at once.
        if (m_quiet == 0 && !m_elementPressed)
            MetaInfoBoxClick(row);
    });
    MetaInfoBox->OnItemMoved = [this](QObject*) {
        // Once a drag is under way its remembered start row counts, because the moved item has
        // already left that row in the list.
        const int from = m_dragList == MetaInfoBox ? m_dragFrom : MetaInfoBox->GetFromItem();
        const int to = MetaInfoBox->GetToItem();
        // A move from or to a fixed row is not carried out. Clearing m_warnArmed makes
        // MetaInfoBoxMouseUp show the notice after the release.
        if (from < FixedElements || to < FixedElements) {
            m_warnArmed = false; // the fixed elements stay
            return;
        }
        if (m_dragList != MetaInfoBox) {
            m_dragList = MetaInfoBox;
            m_dragFrom = from;
        }
        MetaInfoBox->MoveItems();
    };
    MetaInfoBox->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        MetaInfoBoxMouseUp();
    };

    auto* box14 = metaDlgGroup(this, 236, 256, 416, 142, 8452);
    auto label = [](QWidget* p, int t, const std::string& text) {
        auto* q = new QLabel(QString::fromStdString(text), p);
        q->setGeometry(10, t, 86, 17);
        return q;
    };
    label(box14, 24, GetLangTextE(8453) + ":");
    MetaNameEdit = new QLineEdit(box14);
    MetaNameEdit->setGeometry(100, 22, 200, 22);
    // The textEdited signal comes from typing only. Text set by showElement therefore does not run
    // back into the parameter.
    QObject::connect(MetaNameEdit, &QLineEdit::textEdited, this, [this] { MetaNameEditChange(); });
    label(box14, 54, GetLangTextE(8454) + ":");
    MetaInfoScroller = metaDlgSlider(box14, 52, nb_hex);
    label(box14, 84, GetLangTextE(8455) + ":");
    DezScroller = metaDlgSlider(box14, 82, nb_zero);
    // Values are taken over on release, not during the movement; the flag tells ValueMouseUp which
    // of the two controls to read.
    MetaInfoScroller->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        ValueMouseUp(false);
    };
    DezScroller->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ValueMouseUp(true); };
    label(box14, 114, GetLangTextE(8456) + ":");
    LabelAscii = new QLabel(box14);
    LabelAscii->setGeometry(100, 114, 60, 17);

    auto* box13 = metaDlgGroup(this, 444, 8, 208, 240, 8457);
    for (int i = 0; i < 9; ++i) {
        auto* r = new TQx_RadioBttn(box13);
        r->setGeometry(10, 20 + i * 20, 190, 17);
        r->SetGroupIndex(1);
        r->SetCaption(i == 1 ? "\xc2\xa9 " + GetLangTextE(8459) : i < 8 ? GetLangTextE(8458 + i) : std::string("User"));
        // Switching buttons changes two of them, so only the one that becomes checked acts.
        // ShowType raises m_quiet to set a button without changing the template.
        r->OnChange = [this, r, i](QObject*) {
            if (r->Checked && m_quiet == 0)
                TypeRadioClick(i);
        };
        MetaInfoTyp[static_cast<std::size_t>(i)] = r;
    }
    MetaInfoTyp[MetaDlgUserType]->SetChecked(true);
    MetaTypeScroller = new TScrollComponent(box13);
    MetaTypeScroller->setGeometry(10, 204, 180, 24);
    MetaTypeScroller->SetMaxValue(127);
    MetaTypeScroller->SetNumBase(nb_hex);
    MetaTypeScroller->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        MetaTypeScrollerMouseUp();
    };

    auto button = [this](int l, int text, int result) {
        auto* b = new TQx_BitBttn(this);
        b->setGeometry(l, 412, 95, 27);
        b->SetCaption(GetLangTextE(text));
        b->ModalResult = result;
        return b;
    };
    OKBtn = button(352, 7100, plat::mrOk);
    CancelBtn = button(454, 7101, plat::mrCancel);
    CancelBtn->Cancel = true;
    HelpBtn = button(556, 7106, plat::mrNone);
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(MetaDlgHelpTopic); };
    RunNameDialog = [](TInsNameDlg& d) { return d.ShowModal(); };
    Tell = [this](int caption, int text) { (void)ShowMessageDlgById(this, caption, text, 0); };
}

TMetaEventDlg::~TMetaEventDlg() = default;

// The lists are filled when the dialog is shown, so the library has to be set before that.
void TMetaEventDlg::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    FormShow();
}

void TMetaEventDlg::fillTemplates()
{
    ++m_quiet;
    MetaEventListBox->clear();
    for (int i = 0; m_library && i < m_library->Count(); ++i)
        MetaEventListBox->addItem(QString());
    --m_quiet;
}

// Starts afresh: an earlier m_current may no longer exist, so it is reset before the first
// template is chosen. Without templates, ShowElements clears and disables the parameter controls.
void TMetaEventDlg::FormShow()
{
    fillTemplates();
    m_current = nullptr;
    if (m_library && !m_library->Empty()) {
        ++m_quiet;
        MetaEventListBox->setCurrentRow(0);
        --m_quiet;
        MetaEventListBoxClick(0);
    } else {
        ShowElements(FixedElements);
    }
}

void TMetaEventDlg::FormKeyPress(char32_t& ch)
{
    (void)EndModalByKey(ch, plat::mrOk, plat::mrAbort);
}

// The filter sees the press before the list does, so the flag is already set when the row changes.
// The event itself is passed on.
bool TMetaEventDlg::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress && o == MetaInfoBox->viewport())
        m_elementPressed = true;
    return plat::Form::eventFilter(o, e);
}

// Makes a template current. The library keeps ownership of it, so m_current must be replaced
// whenever that template is deleted.
void TMetaEventDlg::MetaEventListBoxClick(int Row)
{
    if (!m_library || Row < 0 || Row >= m_library->Count())
        return;
    m_current = m_library->Items(Row);
    ShowElements(FixedElements);
    ShowType();
}

// Compares names without regard to ASCII case, so "Tempo" counts as taken when "tempo" exists.
// FirstFreeName supplies the candidates and this test accepts or rejects them.
std::string TMetaEventDlg::UniqueName(const std::string& Name) const
{
    return FirstFreeName(Name, [this](const std::string& n) {
        const std::string l = AsciiLowerCase(n);
        for (int i = 0; m_library && i < m_library->Count(); ++i)
            if (AsciiLowerCase(m_library->Items(i)->Name) == l)
                return true;
        return false;
    });
}

void TMetaEventDlg::InsMetaEventClick()
{
    if (!m_library)
        return;
    TInsNameDlg d(this);
    d.SetMode(TInsNameDlg::ModeRename);
    d.ShowSymbols = false;
    // Suggests the base text with the next number, for example 5 when there are four templates.
    d.SetName(GetLangTextE(8467) + std::to_string(m_library->Count() + 1));
    if (RunNameDialog(d) != plat::mrOk)
        return;
    m_current = m_library->Add(std::make_unique<TMetaEvent>(UniqueName(d.Name()), 0, NewMetaTemplateParams));
    // The list is rebuilt and the last row selected, because the new template stands at the end of
    // the library.
    fillTemplates();
    ++m_quiet;
    MetaEventListBox->setCurrentRow(m_library->Count() - 1);
    --m_quiet;
    MetaEventListBoxClick(m_library->Count() - 1);
}

void TMetaEventDlg::ChgMetaEventClick()
{
    if (!m_current)
        return;
    TInsNameDlg d(this);
    d.SetMode(TInsNameDlg::ModeRename);
    d.ShowSymbols = false;
    d.SetName(m_current->Name);
    if (RunNameDialog(d) != plat::mrOk)
        return;
    // The template's own name counts as taken.
    m_current->Name = UniqueName(d.Name());
    MetaEventListBox->viewport()->update();
}

void TMetaEventDlg::DelMetaEventClick()
{
    const int row = MetaEventListBox->currentRow();
    if (!m_library || row < 0 || row >= m_library->Count())
        return;
    m_library->DeleteAndFree(row);
    fillTemplates();
    // The next template moves up into the free row. If the last of three was deleted, min(2, 1)
    // selects row 1; in an empty library the result is -1 and the parameter list is cleared.
    const int next = std::min(row, m_library->Count() - 1);
    m_current = nullptr;
    if (next >= 0) {
        ++m_quiet;
        MetaEventListBox->setCurrentRow(next);
        --m_quiet;
        MetaEventListBoxClick(next);
    } else {
        ++m_quiet;
        MetaInfoBox->clear();
        --m_quiet;
    }
}

// Sets the radio buttons and the type control from the template. Type 127 is found at index 7;
// type 9 is not in the table, so the user button is checked and the control shows 9.
void TMetaEventDlg::ShowType()
{
    ++m_quiet;
    MetaTypeScroller->SetValue(0);
    const int type = m_current ? m_current->MetaType : 0;
    const auto it = std::find(std::begin(MetaDlgTypes), std::end(MetaDlgTypes), type);
    const int index = it != std::end(MetaDlgTypes) ? static_cast<int>(it - std::begin(MetaDlgTypes)) : MetaDlgUserType;
    MetaInfoTyp[static_cast<std::size_t>(index)]->SetChecked(true);
    if (index == MetaDlgUserType && type != 0)
        MetaTypeScroller->SetValue(type);
    MetaTypeScroller->setEnabled(index == MetaDlgUserType);
    --m_quiet;
}

// Takes the type over from the table, or for the user button keeps the present number and lets it
// be changed with the control. Index 7, for instance, sets type 127.
void TMetaEventDlg::TypeRadioClick(int Index)
{
    if (!m_current)
        return;
    if (Index == MetaDlgUserType) {
        MetaTypeScroller->setEnabled(true);
        m_current->SetType(m_current->MetaType);
    } else {
        MetaTypeScroller->setEnabled(false);
        m_current->SetType(MetaDlgTypes[Index]);
    }
    m_current->BuildHexText();
    ShowElements(FixedElements);
}

// The radio buttons are not updated here, so the user button stays checked even if the chosen
// number is in the table; ShowType finds the matching button when the template is next selected.
void TMetaEventDlg::MetaTypeScrollerMouseUp()
{
    if (!m_current)
        return;
    m_current->SetType(std::clamp(MetaTypeScroller->GetValue(), 0, 127));
    m_current->BuildHexText();
    MetaInfoBox->viewport()->update();
}

// Rebuilds the parameter list and selects Row, moved into the editable range if necessary. With no
// parameters beyond the fixed ones, the controls are emptied and disabled.
void TMetaEventDlg::ShowElements(int Row)
{
    ++m_quiet;
    MetaInfoBox->clear();
    const int count = m_current ? m_current->Params.Count() : 0;
    for (int i = 0; i < count; ++i)
        MetaInfoBox->addItem(QString());
    MetaInfoScroller->SetValue(0);
    DezScroller->SetValue(0);
    LabelAscii->clear();
    const bool editable = count > FixedElements;
    if (editable) {
        // The check above guarantees that count - 1 is at least FixedElements; std::clamp needs
        // its bounds in that order.
        const int row = std::clamp(Row, FixedElements, count - 1);
        MetaInfoBox->setCurrentRow(row);
        showElement(row);
    } else {
        MetaInfoBox->setCurrentRow(-1);
        MetaNameEdit->clear();
    }
    MetaNameEdit->setEnabled(editable);
    MetaInfoScroller->setEnabled(editable);
    DezScroller->setEnabled(editable);
    --m_quiet;
}

void TMetaEventDlg::showElement(int row)
{
    if (!m_current || row < 0 || row >= m_current->Params.Count())
        return;
    const TExtendetInfo& p = *m_current->Params[row];
    MetaNameEdit->setText(QString::fromStdString(p.Name));
    MetaInfoScroller->SetValue(p.Value);
    DezScroller->SetValue(p.Value);
    LabelAscii->setText(QString::fromStdString(metaDlgChar(p.Value)));
    MetaNameEdit->setEnabled(true);
    MetaInfoScroller->setEnabled(true);
    DezScroller->setEnabled(true);
}

// A click on a fixed row is redirected to the first editable one. If there is none, the selection
// is removed.
void TMetaEventDlg::MetaInfoBoxClick(int Row)
{
    const int count = m_current ? m_current->Params.Count() : 0;
    if (count <= FixedElements) {
        ++m_quiet;
        MetaInfoBox->setCurrentRow(-1);
        --m_quiet;
        return;
    }
    const int row = std::max(Row, FixedElements);
    if (row != Row) {
        ++m_quiet;
        MetaInfoBox->setCurrentRow(row);
        --m_quiet;
    }
    showElement(row);
}

void TMetaEventDlg::MetaNameEditChange()
{
    const int row = MetaInfoBox->currentRow();
    if (!m_current || row < FixedElements || row >= m_current->Params.Count())
        return;
    m_current->Params[row]->Name = MetaNameEdit->text().toStdString();
    m_current->BuildHexText();
    MetaInfoBox->viewport()->update();
}

// Stores the value of the control that was released. ShowElements then reloads both controls and
// the character, so that they agree again.
void TMetaEventDlg::ValueMouseUp(bool Decimal)
{
    const int row = MetaInfoBox->currentRow();
    if (!m_current || row < FixedElements || row >= m_current->Params.Count())
        return;
    // The controls reach 256; a stored value stays a byte.
    const int v = std::clamp((Decimal ? DezScroller : MetaInfoScroller)->GetValue(), 0, 255);
    m_current->Params[row]->Value = static_cast<std::uint8_t>(v);
    m_current->BuildHexText();
    ShowElements(row);
}

void TMetaEventDlg::InsMetaInhaltClick()
{
    if (!m_current)
        return;
    TInsNameDlg d(this);
    d.SetMode(TInsNameDlg::ModeRename);
    d.ShowSymbols = false;
    d.SetName(GetLangTextE(8468));
    if (RunNameDialog(d) != plat::mrOk)
        return;
    // InsertParam decides the final place and returns it, so that the new parameter is the one
    // selected afterwards.
    const int at = m_current->InsertParam(MetaInfoBox->currentRow(), std::make_unique<TExtendetInfo>(d.Name(), 0, true, "00"));
    m_current->BuildHexText();
    ShowElements(at);
}

void TMetaEventDlg::DelMetaInhaltClick()
{
    const int row = MetaInfoBox->currentRow();
    if (!m_current || row < 0)
        return;
    // The returned row is only a proposal; ShowElements brings it into the editable range or
    // selects nothing.
    const int next = m_current->DeleteParam(row);
    m_current->BuildHexText();
    ShowElements(next);
}

// Finishes a mouse action on the parameter list in one of three ways: the notice about fixed rows,
// the exchange after a drag, or the selection that was held back while the button was down.
void TMetaEventDlg::MetaInfoBoxMouseUp()
{
    m_elementPressed = false;
    if (!m_warnArmed) {
        m_dragList = nullptr;
        Tell(12150, 7790);
        m_warnArmed = true;
        // Filling the list again discards whatever the drag had already moved in it, since the
        // parameters themselves were not changed.
        ShowElements(FixedElements);
        return;
    }
    if (m_dragList == MetaInfoBox && m_current) {
        const int a = m_dragFrom, b = MetaInfoBox->currentRow();
        m_dragList = nullptr;
        const int count = m_current->Params.Count();
        // Both ends must be editable and different; otherwise the release is treated as a plain
        // click.
        if (a >= FixedElements && b >= FixedElements && a != b && a < count && b < count) {
            std::unique_ptr<TExtendetInfo> pa = m_current->Params.PutItem(a, nullptr);
            std::unique_ptr<TExtendetInfo> pb = m_current->Params.PutItem(b, std::move(pa));
            (void)m_current->Params.PutItem(a, std::move(pb));
            m_current->BuildHexText();
            // Keeps the selection on the dragged parameter, which now stands at row b.
            ShowElements(b);
            return;
        }
    }
    MetaInfoBoxClick(MetaInfoBox->currentRow());
}

void TMetaEventDlg::drawTemplate(plat::Canvas& c, const plat::TRect& r, int row, bool sel) const
{
    if (!m_library || row < 0 || row >= m_library->Count())
        return;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = sel ? plat::clGray : plat::clFormColor;
    c.FillRect(r);
    c.SetBkMode(plat::TRANSPARENT);
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    c.Font.Color = plat::clBlack;
    c.TextOut(r.Left + 25, r.Top + 2, m_library->Items(row)->Name);
    DrawLine1(c, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1, plat::clBlack);
}

void TMetaEventDlg::drawElement(plat::Canvas& c, const plat::TRect& r, int row, bool sel) const
{
    if (!m_current || row < 0 || row >= m_current->Params.Count())
        return;
    const TExtendetInfo& p = *m_current->Params[row];
    // The fixed rows keep their black value even when selected.
    DrawByteItem(c, r, sel && row >= FixedElements, row < FixedElements, p.Value, p.Name);
}
