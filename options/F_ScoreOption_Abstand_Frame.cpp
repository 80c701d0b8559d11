/*
 * Shows the spacing table as a list of value and name, lets the user edit the widths and stores
 * them with the density choice. Data passes through three places: the settings, the shared
 * TSpacingState from spacingState(), and the page's own Values, from which the list is drawn.
 * Loading and the presets go from the settings through the shared table into Values; saving goes
 * back the same way, for the widths only. touchTable() has to run before the page changes the
 * shared table, because the destructor restores from its snapshot. m_showing marks changes made by
 * the page itself, so that the list and edit handlers ignore them.
 */
#include "options/F_ScoreOption_Abstand_Frame.h"

#include <string>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_Spacing.h"
#include "options/u_OptionPageWidgets.h"
#include "platform/plat_Form.h"
#include "platform/plat_PainterCanvas.h"

namespace {

// Setting that holds the density as the index of the ticked radio button, 0 to 3, in the order
// Eng, Standard, Weite, User.
constexpr int AbstandDensityId = 2500;
// The position is the entry number used by Values and the list. Entries 0 to 30 name the items of
// TSpacingState::widths, ending with "HeadShift"; entries 31 to 36 name the fields that
// abstandDistance returns, so "ShortHeaderLength" shows FirstNoteRoom.
constexpr std::array<const char*, TScoreOption_Abstand_Frame::EntryCount> AbstandNames{
    "Dot 1",        "1",           "DoubleDot 2",       "Dot 2",           "2",
    "DoubleDot 4",  "Dot 4",       "Triplet 2",         "4",               "5_4",
    "Dot 8",        "Triplet 4",   "7_4",               "8",               "9_4",
    "10_4",         "Dot 16",      "11_4",              "Triplet 8",       "16",
    "Dot 32",       "Triplet 16",  "32",                "64",              "128",
    "MultiRest",    "minPreSign1", "minPreSign2",       "minPreSign3",     "Smallest Point",
    "HeadShift",    "ShortHeaderLength", "KeyChangeLength", "BarChangeLength", "ShortFooderLength",
    "LongFooderLength", "TuneChangeLength"};

// The value before the ";" at 2 pixels, "= " and the name at 40, a black
// line along the bottom; grey text when the list is disabled.
class AbstandListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const bool enabled = (option.state & QStyle::State_Enabled) != 0;
        p->fillRect(r, selected ? plat::toQColor(0x6A6D6E) : QColor(Qt::white));
        p->setPen(Qt::black);
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        // The pen is changed only after the line is drawn, so the line stays black whatever colour
        // the text gets.
        p->setPen(selected ? QColor(Qt::white) : enabled ? QColor(Qt::black) : plat::toQColor(0x8B9598));
        const QString text = index.data().toString();
        // For "12;Dot 8" the cut is 2, which gives "12" on the left and "= Dot 8" on the right. A
        // text without ";" would give -1 and be drawn whole in both places.
        const int cut = text.indexOf(';');
        const int base = r.bottom() - 4;
        p->drawText(r.left() + 2, base, text.left(cut));
        p->drawText(r.left() + 40, base, QStringLiteral("= ") + text.mid(cut + 1));
    }
    // Keeps the default width but fixes the row height at 18 pixels, leaving room for the text and
    // the line below it.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 18};
    }
};

// Gives the six distances, which are separate fields, an index like that of the widths. i runs
// from 0 to 5 and is not checked; the result is a reference, so the destructor can also write
// through it.
std::int32_t& abstandDistance(TSpacingState& s, int i)
{
    std::int32_t* fields[6] = {&s.FirstNoteRoom, &s.ClefWidth, &s.MeterWidth, &s.EndRoomDefault, &s.reserved2604,
                               &s.reserved2605};
    return *fields[i];
}

} // namespace

// An entry outside 0 to 36 makes at() throw std::out_of_range.
const char* TScoreOption_Abstand_Frame::EntryName(int entry)
{
    return AbstandNames.at(static_cast<std::size_t>(entry));
}

TScoreOption_Abstand_Frame::TScoreOption_Abstand_Frame(QWidget* parent) : TOptionFrame(parent)
{
    resize(520, 420);
    SpaceGroupBox = optw::Group(this, 8, 8, 504, 404);
    EngRadioButton = optw::Radio(SpaceGroupBox, 10, 22, 110, 1);
    StandardRadioButton = optw::Radio(SpaceGroupBox, 130, 22, 110, 1);
    WeiteRadioButton = optw::Radio(SpaceGroupBox, 250, 22, 110, 1);
    UserRadioButton = optw::Radio(SpaceGroupBox, 370, 22, 120, 1);
    // Ticked before the handlers are set and before the list exists: EngRadioButtonClick reads
    // AbstandListBox, which is not created until further down.
    EngRadioButton->SetChecked(true);
    EngRadioButton->OnChange = [this](QObject*) { EngRadioButtonClick(); };
    StandardRadioButton->OnChange = [this](QObject*) { StandardRadioButtonClick(); };
    WeiteRadioButton->OnChange = [this](QObject*) { WeiteRadioButtonClick(); };
    UserRadioButton->OnChange = [this](QObject*) { UserRadioButtonClick(); };
    AbstandListBox = new QListWidget(SpaceGroupBox);
    AbstandListBox->setGeometry(10, 48, 300, 346);
    AbstandListBox->setItemDelegate(new AbstandListDelegate(AbstandListBox));
    AbstandListBox->setEnabled(false);
    QObject::connect(AbstandListBox, &QListWidget::currentRowChanged, this, [this] { AbstandListBoxClick(); });
    WertLabel = optw::Label(SpaceGroupBox, 320, 50, 170);
    Abstandwert = optw::Edit(SpaceGroupBox, 320, 70, 60);
    QObject::connect(Abstandwert, &QLineEdit::textChanged, this, [this] { AbstandwertChange(); });
    WerteGroupBox = optw::Group(SpaceGroupBox, 320, 110, 170, 120);
    ReloadEng = optw::Button(WerteGroupBox, 10, 22, 150);
    ReloadNormal = optw::Button(WerteGroupBox, 10, 52, 150);
    ReloadWeit = optw::Button(WerteGroupBox, 10, 82, 150);
    QObject::connect(ReloadEng, &QPushButton::clicked, this, [this] { ReloadEngClick(); });
    QObject::connect(ReloadNormal, &QPushButton::clicked, this, [this] { ReloadNormalClick(); });
    QObject::connect(ReloadWeit, &QPushButton::clicked, this, [this] { ReloadWeitClick(); });
    // Matches the ticked Eng button: the list and the reload buttons are usable only with the User
    // density. It also needs the three buttons to exist.
    enableList(false);
    ApplyTexts();
}

TScoreOption_Abstand_Frame::~TScoreOption_Abstand_Frame()
{
    // What the page loaded or reloaded into the program's table is dropped:
    // the table follows the live settings again (after OK they hold what
    // the page stored).
    if (m_tableBefore) {
        TSpacingState& s = spacingState();
        // The snapshot goes back first, so the table has its earlier contents even when there are
        // no live settings to read.
        s.widths = m_tableBefore->widths;
        for (int i = 0; i < EntryCount - FirstDistance; ++i)
            abstandDistance(s, i) = abstandDistance(*m_tableBefore, i);
        // Read through a copy: the live store gets no items added.
        if (MainSettings)
            ReadSpacingSettings(*TConfigFile::CreateCopy(*MainSettings));
    }
}

void TScoreOption_Abstand_Frame::ApplyTexts()
{
    SpaceGroupBox->BorderColor = plat::clGroupBorder;
    WertLabel->setText(QString::fromStdString(optw::Text(1804)));
    optw::Caption(WerteGroupBox, 1805);
    ReloadEng->setText(QString::fromStdString(optw::Text(1800)));
    EngRadioButton->SetCaption(optw::Text(1800));
    ReloadNormal->setText(QString::fromStdString(optw::Text(1801)));
    StandardRadioButton->SetCaption(optw::Text(1801));
    ReloadWeit->setText(QString::fromStdString(optw::Text(1802)));
    WeiteRadioButton->SetCaption(optw::Text(1802));
    UserRadioButton->SetCaption(optw::Text(1803));
}

// Takes the snapshot on the first call only. A later call must not replace it, because by then the
// table may hold values the page put there.
void TScoreOption_Abstand_Frame::touchTable()
{
    if (!m_tableBefore)
        m_tableBefore = std::make_unique<TSpacingState>(spacingState());
}

// Overwrites all of Values, so widths edited but not yet saved are lost. The list keeps its old
// texts until FillList runs.
void TScoreOption_Abstand_Frame::copyFromTable()
{
    TSpacingState& s = spacingState();
    for (int i = 0; i < FirstDistance; ++i)
        Values[static_cast<std::size_t>(i)] = s.widths[static_cast<std::size_t>(i)];
    for (int i = 0; i < EntryCount - FirstDistance; ++i)
        Values[static_cast<std::size_t>(FirstDistance + i)] = abstandDistance(s, i);
}

void TScoreOption_Abstand_Frame::enableList(bool on)
{
    AbstandListBox->setEnabled(on);
    ReloadEng->setEnabled(on);
    ReloadNormal->setEnabled(on);
    ReloadWeit->setEnabled(on);
}

// Keeps a pointer to config for the presets, so config has to outlive later reload clicks. Without
// withDensity the radio buttons and the enabled state of the list stay as they are.
void TScoreOption_Abstand_Frame::LoadFromConfig(TConfigFile& config, bool withDensity)
{
    ScoreMode = false;
    Config = &config;
    touchTable();
    ReadSpacingSettings(config);
    copyFromTable();
    FillList();
    if (withDensity) {
        const int code = config.GetInteger(AbstandDensityId, 1);
        TQx_RadioBttn* radios[4] = {EngRadioButton, StandardRadioButton, WeiteRadioButton, UserRadioButton};
        // A stored code outside 0 to 3 leaves the current choice ticked; 3 ticks User and so
        // enables the list below.
        if (code >= 0 && code <= 3)
            radios[code]->SetChecked(true);
        enableList(UserRadioButton->Checked);
    }
}

void TScoreOption_Abstand_Frame::SaveToConfig(TConfigFile& config, bool withDensity)
{
    if (withDensity) {
        const TQx_RadioBttn* radios[4] = {EngRadioButton, StandardRadioButton, WeiteRadioButton, UserRadioButton};
        for (int i = 0; i < 4; ++i)
            if (radios[i]->Checked)
                config.SetInteger(AbstandDensityId, i);
    }
    SaveTableToConfig(config);
}

// Copies the edited widths into the shared table, from which the settings are then written. The
// distances in the table are not touched. The cast to 8 bits loses nothing for edited widths,
// whose upper limit is 250.
void TScoreOption_Abstand_Frame::SaveTableToConfig(TConfigFile& config)
{
    touchTable();
    TSpacingState& s = spacingState();
    for (int i = 0; i < FirstDistance; ++i)
        s.widths[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(Values[static_cast<std::size_t>(i)]);
    SaveSpacingSettings(config);
}

// Loads a built-in table into the shared table and takes it over into Values. Before the first
// LoadFromConfig there is no Config and nothing happens. The callers refill the list themselves.
void TScoreOption_Abstand_Frame::ReloadPreset(int kind)
{
    if (!Config)
        return;
    touchTable();
    LoadSpacingSettings(kind, *Config);
    copyFromTable();
}

void TScoreOption_Abstand_Frame::FillList()
{
    const int row = AbstandListBox->currentRow();
    // Clearing the list changes its current row, which would otherwise run AbstandListBoxClick in
    // the middle of the refill.
    m_showing = true;
    AbstandListBox->clear();
    for (int i = 0; i < EntryCount; ++i)
        AbstandListBox->addItem(
            QString::fromStdString(std::to_string(Values[static_cast<std::size_t>(i)]) + ";" + EntryName(i)));
    m_showing = false;
    // Done with m_showing off on purpose: selecting the row again runs AbstandListBoxClick, which
    // puts the new value into the edit.
    if (row >= 0)
        AbstandListBox->setCurrentRow(row);
}

void TScoreOption_Abstand_Frame::ReloadEngClick()
{
    ReloadPreset(spk::Narrow);
    FillList();
}
void TScoreOption_Abstand_Frame::ReloadNormalClick()
{
    ReloadPreset(spk::Standard);
    FillList();
}
void TScoreOption_Abstand_Frame::ReloadWeitClick()
{
    ReloadPreset(spk::Wide);
    FillList();
}

void TScoreOption_Abstand_Frame::AbstandListBoxClick()
{
    if (m_showing)
        return;
    const int row = AbstandListBox->currentRow();
    // Filling the edit from here must not count as typing, so AbstandwertChange is held off until
    // the flag is cleared.
    m_showing = true;
    if (row < 0) {
        Abstandwert->clear();
        Abstandwert->setReadOnly(false);
    } else {
        // The distances are shown as they are: this page does not store them.
        Abstandwert->setReadOnly(row >= FirstDistance);
        Abstandwert->setText(QString::number(Values[static_cast<std::size_t>(row)]));
    }
    m_showing = false;
    // Passes the width just shown through the same range check as typed text, so selecting a row
    // can already correct its value. Distances are left out.
    if (row >= 0 && row < FirstDistance)
        AbstandwertChange();
}

void TScoreOption_Abstand_Frame::AbstandwertChange()
{
    const int row = AbstandListBox->currentRow();
    if (m_showing || row < 0 || row >= FirstDistance)
        return;
    const std::string text = Abstandwert->text().toStdString();
    if (text.empty())
        return; // an emptied edit changes nothing
    // Four or more characters pass 3, shorter texts 2: "125" gives 2 and "1250" gives 3.
    const int position = text.size() > 3 ? 3 : 2;
    int value = 0;
    try {
        value = StepEditValue(text, 1, 250, position, 0);
    } catch (const std::exception&) {
        // A text that cannot be converted falls back to the width held so far, which is then
        // written back into the edit.
        value = Values[static_cast<std::size_t>(row)];
    }
    Values[static_cast<std::size_t>(row)] = value;
    // Setting the edit's text below would call this handler again; the flag makes that nested call
    // return at once.
    m_showing = true;
    AbstandListBox->item(row)->setText(QString::fromStdString(std::to_string(value) + ";" + EntryName(row)));
    const QString shown = QString::number(value);
    if (Abstandwert->text() != shown)
        Abstandwert->setText(shown);
    Abstandwert->setCursorPosition(static_cast<int>(shown.size()));
    m_showing = false;
}

void TScoreOption_Abstand_Frame::UserRadioButtonClick() { enableList(true); }
// Also serves the Standard and Weite buttons: with any of these three densities the table cannot
// be edited, so the list and the reload buttons are switched off.
void TScoreOption_Abstand_Frame::EngRadioButtonClick()
{
    if (AbstandListBox->isEnabled())
        enableList(false);
}
void TScoreOption_Abstand_Frame::StandardRadioButtonClick() { EngRadioButtonClick(); }
void TScoreOption_Abstand_Frame::WeiteRadioButtonClick() { EngRadioButtonClick(); }
