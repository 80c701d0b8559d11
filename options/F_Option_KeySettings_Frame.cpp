/*
 * Lists the hot keys and lets the user assign, clear or reset them, working directly on the Keys
 * table. A list row number is also the slot number in that table, so the handlers take the current
 * row as the slot. Assigning takes two clicks with a key press between them: SaveHotKeyBttnClick
 * starts the wait, CaptureKey puts a free key in PendingKey, and the second click stores it.
 * WaitingForKey and PendingKey carry this state, and both buttons change caption and role with it.
 * ShowPage and StandardButtonClick go through endWaiting, which drops an unfinished assignment and
 * refills the list.
 */
#include "options/F_Option_KeySettings_Frame.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "Zor_Lib/u_HotKeys.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Form.h"
#include "platform/plat_PainterCanvas.h"

namespace {

constexpr int KeySettingsShift = 16, KeySettingsSpace = 32;
constexpr int KeySettingsTextColumn = 48;

// An entry "key;caption": the key at the left (red when "None"), the
// caption at a fixed column, the selected entry on the dark band.
class TKeyListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString entry = index.data().toString();
        // The split is at the first semicolon, so later ones stay in the caption. An entry without
        // one is drawn wholly as key, with no caption.
        const qsizetype semi = entry.indexOf(QLatin1Char(';'));
        const QString key = semi < 0 ? entry : entry.left(semi);
        const QString caption = semi < 0 ? QString() : entry.mid(semi + 1);
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QRect r = option.rect;
        // The view goes on using this painter for other items, so pen changes must be undone by
        // the restore at the end.
        p->save();
        p->fillRect(r, selected ? plat::toQColor(plat::clToolBand) : option.palette.base().color());
        p->setPen(Qt::black);
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        // drawText takes the baseline as its y value; staying 2 above the bottom keeps the text
        // off the separator line.
        const int baseline = r.bottom() - 2;
        const QColor textColor = selected ? QColor(Qt::white) : QColor(Qt::black);
        p->setPen(key == QLatin1String("None") ? QColor(Qt::red) : textColor);
        p->drawText(r.left() + 2, baseline, key);
        p->setPen(textColor);
        p->drawText(r.left() + KeySettingsTextColumn, baseline, caption);
        p->restore();
    }
};

void keySettingsColor(QLabel* l, bool red)
{
    l->setStyleSheet(red ? QStringLiteral("color: red") : QStringLiteral("color: black"));
}

} // namespace

TOption_KeySettings_Frame::TOption_KeySettings_Frame(QWidget* parent) : TOptionFrame(parent)
{
    resize(520, 420);
    GroupBox = new TQx_ZorGroupBox(this);
    GroupBox->setGeometry(8, 8, 504, 404);
    auto* panel = new QWidget(GroupBox);
    panel->setGeometry(10, 20, 484, 48);
    TasteLabel = new QLabel(panel);
    TasteLabel->setGeometry(4, 4, 80, 17);
    BeschreibungLabel = new QLabel(panel);
    BeschreibungLabel->setGeometry(4, 26, 476, 17);
    auto button = [this](int left) {
        auto* b = new QPushButton(GroupBox);
        b->setGeometry(left, 74, 156, 25);
        return b;
    };
    SaveHotKeyBttn = button(10);
    NoFuncBttn = button(174);
    StandardButton = button(338);
    KeyListBox = new QListWidget(GroupBox);
    KeyListBox->setGeometry(10, 106, 484, 288);
    // setItemDelegate takes no ownership, so the list is made the delegate's parent and deletes
    // it.
    KeyListBox->setItemDelegate(new TKeyListDelegate(KeyListBox));
    // Follows the current row, so keyboard moves count as well as clicks. It can report -1 when no
    // row is current, which KeyListBoxClick turns away.
    QObject::connect(KeyListBox, &QListWidget::currentRowChanged, this, [this](int) { KeyListBoxClick(); });
    QObject::connect(KeyListBox, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { KeyListBoxDblClick(); });
    QObject::connect(SaveHotKeyBttn, &QPushButton::clicked, this, [this] { SaveHotKeyBttnClick(); });
    QObject::connect(NoFuncBttn, &QPushButton::clicked, this, [this] { NoFuncBttnClick(); });
    QObject::connect(StandardButton, &QPushButton::clicked, this, [this] { StandardButtonClick(); });
    ApplyTexts();
}

void TOption_KeySettings_Frame::ApplyTexts()
{
    GroupBox->BorderColor = plat::clGroupBorder;
    GroupBox->SetCaption(GetLangTextE(1900));
    // These texts are kept in members because the buttons and the prompt switch between them
    // later, without another language lookup.
    InUseText = GetLangTextE(1906);
    PromptText = GetLangTextE(1901);
    AssignWaitingText = GetLangTextE(1907);
    AssignText = GetLangTextE(1902);
    ClearWaitingText = GetLangTextE(1908);
    ClearText = GetLangTextE(1904);
    // The captions follow the present state, so new texts during a wait do not make the buttons
    // look idle.
    SaveHotKeyBttn->setText(QString::fromStdString(WaitingForKey ? AssignWaitingText : AssignText));
    NoFuncBttn->setText(QString::fromStdString(WaitingForKey ? ClearWaitingText : ClearText));
    StandardButton->setText(QString::fromStdString(GetLangTextE(1903)));
}

// Builds the "key;caption" form that the delegate takes apart again. Keys must be set; the callers
// check it first.
std::string TOption_KeySettings_Frame::entryText(int slot) const
{
    std::string caption, keyName;
    Keys->GetKeyText(slot, caption, keyName);
    return keyName + ";" + caption;
}

void TOption_KeySettings_Frame::fillList()
{
    // Read before the clear, which loses the current row.
    const int row = KeyListBox->currentRow();
    // With the signals blocked, neither clearing nor restoring the row runs KeyListBoxClick, so
    // the labels keep their content.
    const QSignalBlocker block(KeyListBox);
    KeyListBox->clear();
    if (!Keys)
        return;
    // LastIndex is itself a valid slot, hence the inclusive bound. Adding the slots in order is
    // what keeps row and slot equal.
    for (int i = 0; i <= THotKeys::LastIndex(); ++i)
        KeyListBox->addItem(QString::fromStdString(entryText(i)));
    if (row >= 0 && row < KeyListBox->count())
        KeyListBox->setCurrentRow(row);
}

void TOption_KeySettings_Frame::setLabels(const std::string& key, const std::string& description, bool red)
{
    TasteLabel->setText(QString::fromStdString(key));
    BeschreibungLabel->setText(QString::fromStdString(description));
    keySettingsColor(TasteLabel, red);
    keySettingsColor(BeschreibungLabel, red);
}

void TOption_KeySettings_Frame::showSlot(int slot, bool red)
{
    std::string caption, keyName;
    Keys->GetKeyText(slot, caption, keyName);
    setLabels(keyName, caption, red);
}

void TOption_KeySettings_Frame::endWaiting()
{
    fillList();
    WaitingForKey = false;
    // -1 stands for no captured key, because 0 is already the value of a slot without a key.
    PendingKey = -1;
    KeyListBox->setEnabled(true);
    SaveHotKeyBttn->setText(QString::fromStdString(AssignText));
    NoFuncBttn->setText(QString::fromStdString(ClearText));
}

void TOption_KeySettings_Frame::ShowPage()
{
    endWaiting();
}

void TOption_KeySettings_Frame::KeyListBoxClick()
{
    const int slot = KeyListBox->currentRow();
    if (!Keys || slot < 0)
        return;
    showSlot(slot, false);
    // Clearing is offered only for a slot that has a key.
    NoFuncBttn->setEnabled(Keys->GetKey(slot) != 0);
}

void TOption_KeySettings_Frame::KeyListBoxDblClick() { SaveHotKeyBttnClick(); }

// The first click starts the wait, the second ends it and stores PendingKey if a key was captured.
// A double click on a row comes here too.
void TOption_KeySettings_Frame::SaveHotKeyBttnClick()
{
    const int slot = KeyListBox->currentRow();
    if (!Keys || slot < 0)
        return;
    TasteLabel->clear();
    if (WaitingForKey || PendingKey != -1) {
        KeyListBox->setEnabled(true);
        if (PendingKey != -1) {
            // PendingKey was filled from a 16-bit key, so the cast loses nothing once -1 is ruled
            // out.
            Keys->SetKey(static_cast<std::uint16_t>(PendingKey), slot);
            KeyListBox->item(slot)->setText(QString::fromStdString(entryText(slot)));
            showSlot(slot, false);
        }
        SaveHotKeyBttn->setText(QString::fromStdString(AssignText));
        NoFuncBttn->setText(QString::fromStdString(ClearText));
        NoFuncBttn->setEnabled(Keys->GetKey(slot) != 0);
        WaitingForKey = false;
        PendingKey = -1;
        return;
    }
    BeschreibungLabel->setText(QString::fromStdString(PromptText));
    keySettingsColor(BeschreibungLabel, true);
    // Capture and storing both read the current row again, so the list is locked to keep the user
    // from moving to another slot meanwhile.
    KeyListBox->setEnabled(false);
    SaveHotKeyBttn->setText(QString::fromStdString(AssignWaitingText));
    NoFuncBttn->setText(QString::fromStdString(ClearWaitingText));
    // During the wait this button cancels, so it must work even for a slot that has no key to
    // clear.
    NoFuncBttn->setEnabled(true);
    WaitingForKey = true;
}

// Takes a key press only during a wait; otherwise, and for key code 16, the key is left unchanged
// for the caller. The wait goes on after a capture, so a later free key replaces the pending one
// until the assign button is clicked.
void TOption_KeySettings_Frame::CaptureKey(std::uint16_t& key)
{
    const int slot = KeyListBox->currentRow();
    if (!WaitingForKey || key == KeySettingsShift || slot < 0 || !Keys)
        return;
    // Only a key that no slot holds becomes pending; for a taken one the in-use text appears in
    // red.
    if (Keys->IndexOfKey(key) == NoHotKeySlot) {
        std::string caption, keyName;
        Keys->GetKeyText(slot, caption, keyName);
        BeschreibungLabel->setText(QString::fromStdString(HotKeyName(key) + " - " + caption));
        keySettingsColor(BeschreibungLabel, false);
        PendingKey = key;
    } else {
        BeschreibungLabel->setText(QString::fromStdString(InUseText));
        keySettingsColor(BeschreibungLabel, true);
    }
    // The caller gets 32 back in place of a key handled here, whether it was free or taken.
    key = KeySettingsSpace;
}

void TOption_KeySettings_Frame::NoFuncBttnClick()
{
    const int slot = KeyListBox->currentRow();
    // During a wait the button only cancels: the pending key is dropped, the table is not touched,
    // and the slot's stored key is shown again.
    if (WaitingForKey) {
        NoFuncBttn->setText(QString::fromStdString(ClearText));
        KeyListBox->setEnabled(true);
        WaitingForKey = false;
        PendingKey = -1;
        SaveHotKeyBttn->setText(QString::fromStdString(AssignText));
        if (Keys && slot >= 0)
            showSlot(slot, false);
        return;
    }
    if (!Keys || slot < 0)
        return;
    // Key 0 marks the slot as having no key, the same value the enabling tests compare with.
    Keys->SetKey(0, slot);
    KeyListBox->item(slot)->setText(QString::fromStdString(entryText(slot)));
    std::string caption, keyName;
    Keys->GetKeyText(slot, caption, keyName);
    // The text is the literal the delegate compares with to paint a key red.
    setLabels("None", caption, true);
    NoFuncBttn->setEnabled(false);
}

void TOption_KeySettings_Frame::StandardButtonClick()
{
    if (!Keys)
        return;
    Keys->SetDefaults();
    // Comes after SetDefaults because it refills the list from the table, where any row may have
    // changed.
    endWaiting();
    keySettingsColor(TasteLabel, false);
    keySettingsColor(BeschreibungLabel, false);
}
