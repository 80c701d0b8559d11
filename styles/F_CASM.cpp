/*
 * Shows Yamaha channel tables as text rows and edits one of them at a time in a modal form.
 * SetCtabList takes the list, StartEdit copies one entry into m_work, the control handlers write
 * into that copy, and CtabSaveBttnClick puts its bytes back before EndEdit drops it. The blocks of
 * a "Ctb2" table share one set of rule controls, so showRules loads them again when the table, the
 * tab or the NTR value changes. Code that fills controls sets m_filling, which makes the handlers
 * ignore the signals this causes. ConvertList changes the list entries directly.
 */
#include "styles/F_CASM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "styles/D_CASM_Mute.h"
#include "styles/D_CtabChange.h"
#include "styles/u_CASM.h"

namespace {

// Byte offsets of a table (file order).
constexpr int CasmEditable = 10, CasmNoteMute = 11, CasmChordMute = 13, CasmRoot = 18, CasmType = 19;
// Bytes 20 and 21 have two meanings: NTR and NTT in a "Ctab", the two middle-range notes in a
// "Ctb2". The table's kind must be known before they are read or written.
constexpr int CasmCtabRules = 20, CasmMidLow = 20, CasmMidHigh = 21, CasmLowBlock = 22, CasmFurther = 40;
// These count from the start of a rule block, not of the table: with the high block at 34, its RTR
// is byte 34 + 5 = 39.
constexpr int CasmRuleNtr = 0, CasmRuleNtt = 1, CasmRuleKey = 2, CasmRuleLow = 3, CasmRuleHigh = 4, CasmRuleRtr = 5;
// This bit sits in the first chord-mute byte (13), so code that tests or writes that byte has to
// treat it apart from the mute bits.
constexpr std::uint8_t CasmAutostartBit = 4;

// A string_view need not end in a zero, so the length goes along with the pointer.
QString casmText(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

// Keeps the order of the array, because the edit handlers store a combo box index as the table
// byte.
template <std::size_t N>
QStringList casmItems(const std::array<std::string_view, N>& names)
{
    QStringList l;
    for (auto n : names)
        l << casmText(n);
    return l;
}

// A value outside 0 to 2 is returned as its number, so the row still shows what the byte holds.
std::string casmNtrText(int ntr)
{
    static constexpr const char* names[] = {"Trans", "Fixed", "Guitar"};
    return ntr >= 0 && ntr <= 2 ? names[ntr] : std::to_string(ntr);
}

// An index without a name gives the number as text instead of reading past the array.
template <std::size_t N>
std::string casmPick(const std::array<std::string_view, N>& names, int i)
{
    return i >= 0 && static_cast<std::size_t>(i) < N ? std::string(names[static_cast<std::size_t>(i)]) : std::to_string(i);
}

} // namespace

// Octaves count from -2, with the minus sign set before the note name. For 43, 43 / 12 = 3 gives
// octave 1 and 43 % 12 = 7 picks the name, so the text ends in "1=43".
std::string TCASMForm::NoteText(int n)
{
    // The second modulo keeps the index within 0 to 11 for a negative n too, where % alone gives a
    // negative remainder: -1 becomes 11.
    const std::string name(StyleNoteNames[static_cast<std::size_t>(((n % 12) + 12) % 12)]);
    const int o = n / 12;
    if (o >= 2)
        return name + std::to_string(o - 2) + "=" + std::to_string(n);
    return "-" + name + (o == 1 ? "1=" : "2=") + std::to_string(n);
}

// Builds twenty columns: six common ones, nine for the rules, five for mutes and flags. Both
// branches must add exactly nine, or the last five shift.
std::vector<std::string> TCASMForm::RowColumns(const TCtab_Data& t, std::uint8_t listKind)
{
    const auto& b = t.Bytes;
    std::vector<std::string> c;
    c.push_back(std::string(StyleSectionNames[std::min<std::size_t>(t.Section, UnknownSection)]));
    // Channels are stored from 0 and shown from 1.
    c.push_back(std::to_string(b[0] + 1));
    c.push_back(std::to_string(b[9] + 1));
    // Name() returns all eight bytes, zeros included, so the text is cut at the first zero.
    std::string name = t.Name();
    if (const auto z = name.find('\0'); z != std::string::npos)
        name.resize(z);
    c.push_back(name);
    c.push_back(casmPick(StyleNoteNames, b[CasmRoot]));
    c.push_back(casmPick(StyleChordTypeNames, b[CasmType]));
    // A mixed list shows each table by its own kind.
    const bool ctb2 = listKind == 255 ? t.Kind == 1 : listKind != 0;
    if (ctb2) {
        // The low block alone stands for the table here; different rules in the middle and high
        // blocks do not show in the row.
        const int ntr = b[CasmLowBlock + CasmRuleNtr], ntt = b[CasmLowBlock + CasmRuleNtt];
        // Bit 7 marks bass, so 129 becomes "B-" and the name of 129 - 128 = 1. With NTR 2 the
        // values 0 to 2 have guitar names of their own.
        std::string nttText = (ntt & 0x80) ? "B-" + casmPick(StyleNttNamesExt, ntt - 128)
                              : (ntr == 2 && ntt <= 2) ? std::string(StyleNttGuitarNames[static_cast<std::size_t>(ntt)])
                                                       : casmPick(StyleNttNamesExt, ntt);
        c.push_back(casmNtrText(ntr));
        // The limit of eight characters includes the "B-" prefix.
        c.push_back(nttText.substr(0, 8));
        c.push_back(casmPick(StyleRetriggerNames, b[CasmLowBlock + CasmRuleRtr]));
        c.push_back(casmPick(StyleNoteNames, b[CasmLowBlock + CasmRuleKey]));
        c.push_back(NoteText(b[CasmLowBlock + CasmRuleLow]));
        c.push_back(NoteText(b[CasmLowBlock + CasmRuleHigh]));
        // A middle range from 0 to 127 counts as not set. ConvertList writes these two values, so
        // a freshly converted table shows "-" in both columns.
        c.push_back(b[CasmMidLow] != 0 ? "is set" : "-");
        c.push_back(b[CasmMidHigh] == 127 ? "-" : "is set");
        std::string further;
        // Joins the six further bytes into one column; a freshly converted table gives
        // "0-0-0-0-128-0".
        for (int i = 0; i < 6; ++i)
            further += (i ? "-" : "") + std::to_string(b[static_cast<std::size_t>(CasmFurther + i)]);
        c.push_back(further);
    } else {
        c.push_back(casmNtrText(b[CasmCtabRules + CasmRuleNtr]));
        c.push_back(casmPick(StyleNttNames, b[CasmCtabRules + CasmRuleNtt]));
        c.push_back(casmPick(StyleRetriggerNames, b[CasmCtabRules + CasmRuleRtr]));
        c.push_back(casmPick(StyleNoteNames, b[CasmCtabRules + CasmRuleKey]));
        c.push_back(NoteText(b[CasmCtabRules + CasmRuleLow]));
        c.push_back(NoteText(b[CasmCtabRules + CasmRuleHigh]));
        // Placeholders for the middle range and the further bytes, which a "Ctab" does not have.
        c.insert(c.end(), {"-", "-", "-"});
    }
    // 15 and 255 together are twelve set bits, one for each note of the octave; a cleared bit
    // among them makes the column "Yes".
    c.push_back(b[CasmNoteMute] == 15 && b[CasmNoteMute + 1] == 255 ? "No" : "Yes");
    // 3 and 7 differ only in the autostart bit (3 + 4 = 7), so autostart alone does not count as a
    // chord mute.
    const bool chordOpen = (b[CasmChordMute] == 3 || b[CasmChordMute] == 7) && b[CasmChordMute + 1] == 255 &&
                           b[CasmChordMute + 2] == 255 && b[CasmChordMute + 3] == 255 && b[CasmChordMute + 4] == 255;
    c.push_back(chordOpen ? "No" : "Yes");
    c.push_back("0");
    c.push_back((b[CasmChordMute] & CasmAutostartBit) ? "Yes" : "No");
    // Byte 10 is stored inverted: 0 means editable.
    c.push_back(b[CasmEditable] != 0 ? "No" : "Yes");
    return c;
}

// Works in place and leaves the 20 common bytes alone. Going from "Ctb2" to "Ctab" and back does
// not restore a table: only the low block survives, with its NTT reduced, and the middle range and
// further bytes come back as defaults.
void TCASMForm::ConvertList(TCASM_CtabList& list)
{
    const bool toCtb2 = list.Kind == 0;
    // The new mark is set before the loop because each table's kind is compared with it.
    list.Kind = toCtb2 ? 1 : 0;
    for (int i = 0; i < list.Count(); ++i) {
        TCtab_Data& t = *list.Items(i);
        auto& b = t.Bytes;
        // Tables of a mixed list that are already of the target kind stay.
        if (t.Kind == list.Kind)
            continue;
        if (toCtb2) {
            // The rules are taken out first, since the low block starts at 22 and overlaps the old
            // rule bytes 20-25.
            std::array<std::uint8_t, 6> r{};
            std::copy_n(b.begin() + CasmCtabRules, 6, r.begin());
            // 129 is the bass bit 128 plus NTT 1.
            if (r[CasmRuleNtt] == 3)
                r[CasmRuleNtt] = 129; // bass with melody
            b[CasmMidLow] = 0;
            b[CasmMidHigh] = 127;
            // All three blocks get the same rules, so the table treats its ranges alike until one
            // block is edited.
            for (int block = 0; block < 3; ++block)
                std::copy(r.begin(), r.end(), b.begin() + CasmLowBlock + 6 * block);
            // The fifth value goes to byte 44 and is 128, one more than a MIDI note can be;
            // showRules raises the spin box maximum for it.
            const std::uint8_t further[6] = {0, 0, 0, 0, 128, 0};
            std::copy(std::begin(further), std::end(further), b.begin() + CasmFurther);
            // CtabEqual compares byte 46 of a "Ctb2" although WriteChunk writes a fixed 0 in its
            // place, so a leftover value here would keep otherwise equal tables from merging.
            b[46] = 0;
            t.Kind = 1;
        } else {
            std::array<std::uint8_t, 6> r{};
            std::copy_n(b.begin() + CasmLowBlock, 6, r.begin());
            const int ntt = r[CasmRuleNtt];
            // The "Ctab" side offers no guitar value, so such a table becomes NTR 0 with NTT 1,
            // whatever its guitar NTT was.
            if (r[CasmRuleNtr] == 2) {
                r[CasmRuleNtr] = 0;
                r[CasmRuleNtt] = 1;
            } else {
                // Any bass value becomes 3, so 129 and 133 end up the same; without bass, 5 and
                // above become 5, 3 and 4 become 4, and 0 to 2 stay.
                r[CasmRuleNtt] = static_cast<std::uint8_t>((ntt & 0x80) ? 3 : ntt > 4 ? 5 : (ntt == 3 || ntt == 4) ? 4 : ntt);
            }
            // This overwrites the middle-range notes in 20 and 21. Bytes from 26 on keep old
            // values, which do not count for a "Ctab".
            std::copy(r.begin(), r.end(), b.begin() + CasmCtabRules);
            t.Kind = 0;
        }
    }
}

// Creates the controls as children of the form, so Qt deletes them with it, and connects them
// afterwards. setEditEnabled comes last because it needs the controls to exist; the form then
// waits for a list.
TCASMForm::TCASMForm(QWidget* Owner) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("CASMForm"));
    SetClientSize(900, 560);
    Position = plat::FormPosition::MainFormCenter;
    SetColor(plat::clFormColor);
    SetCaption(GetLangTextE(12850));
    auto named = [](QWidget* w, const char* name, int x, int y, int wd, int h) {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(x, y, wd, h);
    };
    CASMListBox = new QListWidget(this);
    named(CASMListBox, "CASMListBox", 8, 8, 884, 240);
    CASMListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QObject::connect(CASMListBox, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem* it) { StartEdit(CASMListBox->row(it)); });
    auto combo = [&](const char* name, int x, int y, int w = 110) {
        auto* c = new QComboBox(this);
        named(c, name, x, y, w, 24);
        return c;
    };
    auto spin = [&](const char* name, int x, int y, int max = 127) {
        auto* s = new QSpinBox(this);
        named(s, name, x, y, 70, 24);
        s->setRange(0, max);
        return s;
    };
    auto check = [&](const char* name, const char* text, int x, int y) {
        auto* c = new QCheckBox(QString::fromLatin1(text), this);
        named(c, name, x, y, 110, 22);
        return c;
    };
    auto button = [&](const char* name, const std::string& text, int x, int y, int w = 120) {
        auto* b = new QPushButton(QString::fromStdString(text), this);
        named(b, name, x, y, w, 26);
        return b;
    };
    SektionName = new QLabel(this);
    named(SektionName, "SektionName", 8, 256, 110, 24);
    NameEdit = new QLineEdit(this);
    named(NameEdit, "NameEdit", 124, 256, 110, 24);
    // The name has eight bytes in the table, 1 to 8.
    NameEdit->setMaxLength(8);
    SourceChnCombo = combo("SourceChnCombo", 240, 256, 60);
    OutChnBox = combo("OutChnBox", 306, 256, 60);
    // The item index is the stored channel, so "1" stands for 0 and "16" for 15.
    for (int i = 1; i <= 16; ++i) {
        SourceChnCombo->addItem(QString::number(i));
        OutChnBox->addItem(QString::number(i));
    }
    ChordRootCombo = combo("ChordRootCombo", 372, 256, 70);
    ChordRootCombo->addItems(casmItems(StyleNoteNames));
    ChordTypeCombo = combo("ChordTypeCombo", 448, 256);
    ChordTypeCombo->addItems(casmItems(StyleChordTypeNames));
    AutostartCheckBox = check("AutostartCheckBox", "Autostart", 564, 256);
    EditableCheckBox = check("EditableCheckBox", "Editable", 680, 256);
    CnttSpin = spin("CnttSpin", 796, 256);
    NoteMuteBttn = button("NoteMuteBttn", "NoteMute...", 8, 290);
    ChordBttn = button("ChordBttn", "ChordMute...", 134, 290);
    CtabSaveBttn = button("CtabSaveBttn", GetLangTextE(12851), 260, 290);
    CtabAbortBttn = button("CtabAbortBttn", GetLangTextE(12858), 386, 290);
    ChangeCtabBttn = button("ChangeCtabBttn", "change Ctab Type", 512, 290, 140);
    CtabPanel = new QLabel(this);
    named(CtabPanel, "CtabPanel", 660, 290, 60, 26);
    TotalLabel = new QLabel(this);
    named(TotalLabel, "TotalLabel", 726, 290, 170, 26);

    CtabTabControl = new QTabBar(this);
    named(CtabTabControl, "CtabTabControl", 8, 324, 400, 26);
    // The tab order is part of the logic: tabs 0 to 2 select the block at 22 + 6 * index, and the
    // handlers know the extension by its index 3.
    for (const char* t : {"Ctb2 lo", "Ctb2 mid", "Ctb2 hi", "Extension"})
        CtabTabControl->addTab(QString::fromLatin1(t));
    NTRComboBox = combo("NTRComboBox", 8, 360);
    NTTComboBox = combo("NTTComboBox", 124, 360);
    RTRComboBox = combo("RTRComboBox", 240, 360);
    RTRComboBox->addItems(casmItems(StyleRetriggerNames));
    HighestKeyComboBox = combo("HighestKeyComboBox", 356, 360, 70);
    HighestKeyComboBox->addItems(casmItems(StyleNoteNames));
    BassOnCheckBox = check("BassOnCheckBox", "Bass", 432, 360);
    LowLimitSpin = spin("LowLimitSpin", 548, 360);
    HighLimitSpin = spin("HighLimitSpin", 624, 360);
    Byte40Spin = spin("Byte40Spin", 8, 394);
    Byte41Spin = spin("Byte41Spin", 84, 394);
    Byte42Spin = spin("Byte42Spin", 160, 394);
    Byte43Spin = spin("Byte43Spin", 236, 394);
    Ctb2LoSpin = spin("Ctb2LoSpin", 548, 324);
    Ctb2HiSpin = spin("Ctb2HiSpin", 624, 324);
    CloseBttn = button("CloseBttn", GetLangTextE(12857), 640, 520);
    AbortBttn = button("AbortBttn", GetLangTextE(12858), 770, 520);
    // Both closing buttons only set the modal result. An edit still open at that moment is not
    // copied into the list.
    QObject::connect(CloseBttn, &QPushButton::clicked, this, [this] { SetModalResult(plat::mrOk); });
    QObject::connect(AbortBttn, &QPushButton::clicked, this, [this] { SetModalResult(plat::mrAbort); });
    QObject::connect(CtabSaveBttn, &QPushButton::clicked, this, [this] { CtabSaveBttnClick(); });
    QObject::connect(CtabAbortBttn, &QPushButton::clicked, this, [this] { EndEdit(); });
    QObject::connect(ChangeCtabBttn, &QPushButton::clicked, this, [this] { ChangeCtabBttnClick(); });
    QObject::connect(NoteMuteBttn, &QPushButton::clicked, this, [this] { MuteBttnClick(false); });
    QObject::connect(ChordBttn, &QPushButton::clicked, this, [this] { MuteBttnClick(true); });

    // Edits write the working copy.
    auto edit = [this](auto fn) {
        // Lets a handler run only when a working copy exists and no code is filling the controls.
        // Without the m_filling test, clearing or refilling a combo box would write its passing
        // index into the table.
        return [this, fn](auto... args) {
            if (!m_filling && m_work)
                fn(args...);
        };
    };
    // textEdited fires for typing but not for setText, so loading a name does not come back here.
    QObject::connect(NameEdit, &QLineEdit::textEdited, this, edit([this](const QString& s) {
                         const QByteArray a = s.toLatin1();
                         for (int i = 0; i < a.size() && i < 8; ++i)
                             m_work->Bytes[static_cast<std::size_t>(1 + i)] = static_cast<std::uint8_t>(a[i]);
                     }));
    // For combo boxes whose index is the byte itself. The index -1 of an empty box is skipped, as
    // the cast would store it as 255.
    auto byteCombo = [&](QComboBox* c, int at) {
        QObject::connect(c, &QComboBox::currentIndexChanged, this, edit([this, at](int i) {
                             if (i >= 0)
                                 m_work->Bytes[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(i);
                         }));
    };
    byteCombo(SourceChnCombo, 0);
    byteCombo(OutChnBox, 9);
    byteCombo(ChordRootCombo, CasmRoot);
    byteCombo(ChordTypeCombo, CasmType);
    // The box shows the opposite of byte 10. The autostart box gets no handler; CtabSaveBttnClick
    // reads it.
    QObject::connect(EditableCheckBox, &QCheckBox::toggled, this,
                     edit([this](bool on) { m_work->Bytes[CasmEditable] = on ? 0 : 1; }));
    QObject::connect(CnttSpin, &QSpinBox::valueChanged, this,
                     edit([this](int v) { m_work->Cntt = static_cast<std::uint8_t>(v); }));
    QObject::connect(Ctb2LoSpin, &QSpinBox::valueChanged, this,
                     edit([this](int v) { m_work->Bytes[CasmMidLow] = static_cast<std::uint8_t>(v); }));
    QObject::connect(Ctb2HiSpin, &QSpinBox::valueChanged, this,
                     edit([this](int v) { m_work->Bytes[CasmMidHigh] = static_cast<std::uint8_t>(v); }));
    // The byte is written first because showRules reads it to choose the NTT items. Changing from
    // "Trans" with NTT 5 to "Guitar" therefore also sets NTT to 0, since the guitar list ends at
    // 2.
    QObject::connect(NTRComboBox, &QComboBox::currentIndexChanged, this, edit([this](int i) {
                         writeRule(CasmRuleNtr, std::max(i, 0));
                         showRules(); // "Guitar" has its own NTT items
                     }));
    // The NTT byte of a "Ctb2" block comes from two controls, so a change of either one writes it
    // anew: index 1 with bass checked gives 129, without bass 1. For a "Ctab" the bass box is
    // ignored.
    auto nttWrite = [this] {
        const bool block = editKind() == 1 && CtabTabControl->currentIndex() < 3;
        const int i = std::max(NTTComboBox->currentIndex(), 0);
        writeRule(CasmRuleNtt, block && BassOnCheckBox->isChecked() ? i + 128 : i);
    };
    QObject::connect(NTTComboBox, &QComboBox::currentIndexChanged, this, edit([nttWrite](int) { nttWrite(); }));
    QObject::connect(BassOnCheckBox, &QCheckBox::toggled, this, edit([nttWrite](bool) { nttWrite(); }));
    QObject::connect(RTRComboBox, &QComboBox::currentIndexChanged, this,
                     edit([this](int i) { writeRule(CasmRuleRtr, std::max(i, 0)); }));
    QObject::connect(HighestKeyComboBox, &QComboBox::currentIndexChanged, this,
                     edit([this](int i) { writeRule(CasmRuleKey, std::max(i, 0)); }));
    // On the extension tab the two limit boxes serve other bytes: this one 45, the high one 44.
    // The tab has to be tested here, because writeRule would put the value into the high block.
    QObject::connect(LowLimitSpin, &QSpinBox::valueChanged, this, edit([this](int v) {
                         if (editKind() == 1 && CtabTabControl->currentIndex() == 3)
                             m_work->Bytes[CasmFurther + 5] = static_cast<std::uint8_t>(v);
                         else
                             writeRule(CasmRuleLow, v);
                     }));
    QObject::connect(HighLimitSpin, &QSpinBox::valueChanged, this, edit([this](int v) {
                         if (editKind() == 1 && CtabTabControl->currentIndex() == 3)
                             m_work->Bytes[CasmFurther + 4] = static_cast<std::uint8_t>(v);
                         else
                             writeRule(CasmRuleHigh, v);
                     }));
    int further = 0;
    // Each handler captures its own byte number by value, as the counter moves on; the four boxes
    // end up with bytes 40 to 43.
    for (QSpinBox* s : {Byte40Spin, Byte41Spin, Byte42Spin, Byte43Spin}) {
        const int at = CasmFurther + further++;
        QObject::connect(s, &QSpinBox::valueChanged, this,
                         edit([this, at](int v) { m_work->Bytes[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(v); }));
    }
    // Not wrapped in edit(), since a tab change writes no input but loads another block; showRules
    // guards its own filling.
    QObject::connect(CtabTabControl, &QTabBar::currentChanged, this, [this](int) {
        if (m_work)
            showRules();
    });
    setEditEnabled(false);
}

// Defined here because the header only declares TCtab_Data, and the unique_ptr needs the complete
// type to delete it.
TCASMForm::~TCASMForm() = default;

// In a mixed list the open table decides; without an open table the answer is 1, so the "Ctb2"
// controls apply. A list mark of 127 counts as "Ctab".
std::uint8_t TCASMForm::editKind() const
{
    if (!m_list)
        return 0;
    if (m_list->Kind == 255)
        return m_work ? m_work->Kind : 1;
    return m_list->Kind == 1 ? 1 : 0;
}

// Tab 1 gives 22 + 6 = 28. The clamp maps the extension tab to the high block, so callers that can
// run on that tab must test for it first.
int TCASMForm::ruleOffset() const
{
    if (editKind() != 1)
        return CasmCtabRules;
    return CasmLowBlock + 6 * std::clamp(CtabTabControl->currentIndex(), 0, 2);
}

// Requires an open working copy and does not test for one; the handlers that call it do so through
// edit(). The value is cut to one byte.
void TCASMForm::writeRule(int field, int value)
{
    m_work->Bytes[static_cast<std::size_t>(ruleOffset() + field)] = static_cast<std::uint8_t>(value);
}

// clear() and addItems() move the current index and send signals, hence m_filling. Its former
// value is restored rather than false, because StartEdit calls this in the middle of its own
// filling.
void TCASMForm::fillCombos(std::uint8_t kind)
{
    const bool was = m_filling;
    m_filling = true;
    NTRComboBox->clear();
    NTTComboBox->clear();
    if (kind == 0) {
        CtabPanel->setText(QStringLiteral("Ctab"));
        NTRComboBox->addItems({QStringLiteral("Trans"), QStringLiteral("Fixed")});
        NTTComboBox->addItems(casmItems(StyleNttNames));
    } else {
        CtabPanel->setText(QStringLiteral("Ctb2"));
        NTRComboBox->addItems({QStringLiteral("Trans"), QStringLiteral("Fixed"), QStringLiteral("Guitar")});
        NTTComboBox->addItems(casmItems(StyleNttNamesExt));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{CtabTabControl, Ctb2LoSpin, Ctb2HiSpin, BassOnCheckBox})
        w->setVisible(kind != 0);
    m_filling = was;
}

// Rows follow the list order, since StartEdit uses the row number as the index of the table.
void TCASMForm::fillRows()
{
    CASMListBox->clear();
    if (!m_list)
        return;
    for (int i = 0; i < m_list->Count(); ++i) {
        QStringList cols;
        for (const std::string& s : RowColumns(*m_list->Items(i), m_list->Kind))
            cols << QString::fromStdString(s);
        CASMListBox->addItem(cols.join(QStringLiteral(" | ")));
    }
}

// Any open edit belongs to the former list and is dropped. Null is accepted and leaves no rows and
// a total of 0.
void TCASMForm::SetCtabList(TCASM_CtabList* list)
{
    m_list = list;
    fillCombos(list && list->Kind == 0 ? 0 : 1);
    EndEdit();
    fillRows();
    const int n = list ? list->Count() : 0;
    if (list && list->Kind == 255) {
        TotalLabel->setStyleSheet(QStringLiteral("color: red;"));
        TotalLabel->setText(QStringLiteral("Ctab Error: different Ctab types in this style"));
    } else {
        TotalLabel->setStyleSheet(QString());
        TotalLabel->setText(QString("Total %1 Ctabs").arg(n));
    }
}

// The edit controls and the list are enabled in turn. While a table is open, no other can be
// opened and the list cannot be converted from the form, so m_index keeps pointing at the right
// entry.
void TCASMForm::setEditEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             NameEdit, SourceChnCombo, OutChnBox, ChordRootCombo, ChordTypeCombo, AutostartCheckBox, EditableCheckBox,
             CnttSpin, NoteMuteBttn, ChordBttn, CtabSaveBttn, CtabAbortBttn, NTRComboBox, NTTComboBox, RTRComboBox,
             HighestKeyComboBox, BassOnCheckBox, LowLimitSpin, HighLimitSpin, Byte40Spin, Byte41Spin, Byte42Spin,
             Byte43Spin, CtabTabControl, Ctb2LoSpin, Ctb2HiSpin})
        w->setEnabled(on);
    CASMListBox->setEnabled(!on);
    ChangeCtabBttn->setEnabled(!on);
}

// An invalid row is ignored and leaves an edit that is already open as it is. The controls are
// filled under m_filling; showRules follows for the part that depends on the tab, which stays
// where it was last.
void TCASMForm::StartEdit(int row)
{
    if (!m_list || row < 0 || row >= m_list->Count())
        return;
    m_index = row;
    m_work = TCtab_Data::CreateCopy(*m_list->Items(row));
    m_filling = true;
    fillCombos(editKind());
    const auto& b = m_work->Bytes;
    SektionName->setText(casmText(StyleSectionNames[std::min<std::size_t>(m_work->Section, UnknownSection)]));
    std::string name = m_work->Name();
    if (const auto z = name.find('\0'); z != std::string::npos)
        name.resize(z);
    NameEdit->setText(QString::fromLatin1(name.data(), static_cast<int>(name.size())));
    // The mask keeps the index within the sixteen items. It affects only the display: the byte
    // changes when another channel is picked.
    SourceChnCombo->setCurrentIndex(b[0] & 15);
    OutChnBox->setCurrentIndex(b[9] & 15);
    // A root or chord type without an item shows the first one, while the byte keeps its value
    // until the user chooses.
    ChordRootCombo->setCurrentIndex(b[CasmRoot] < 12 ? b[CasmRoot] : 0);
    ChordTypeCombo->setCurrentIndex(b[CasmType] < 34 ? b[CasmType] : 0);
    AutostartCheckBox->setChecked(b[CasmChordMute] & CasmAutostartBit);
    EditableCheckBox->setChecked(b[CasmEditable] == 0);
    CnttSpin->setValue(m_work->Cntt);
    m_filling = false;
    showRules();
    setEditEnabled(true);
}

// Loads the controls for the current tab from the working copy. It also writes: NTR, NTT and RTR
// values without an item are replaced in the copy, so opening and saving a table can change them
// even without input.
void TCASMForm::showRules()
{
    if (!m_work)
        return;
    const bool was = m_filling;
    m_filling = true;
    auto& b = m_work->Bytes;
    const bool ctb2 = editKind() == 1;
    const bool extension = ctb2 && CtabTabControl->currentIndex() == 3;
    for (QWidget* w : std::initializer_list<QWidget*>{NTRComboBox, NTTComboBox, BassOnCheckBox, RTRComboBox,
                                                      HighestKeyComboBox})
        w->setVisible(!extension && (w != BassOnCheckBox || ctb2));
    for (QSpinBox* s : {Byte40Spin, Byte41Spin, Byte42Spin, Byte43Spin})
        s->setVisible(extension);
    // The maximum must be set before the value, as a spin box clamps to its range and 128 would be
    // shown as 127.
    HighLimitSpin->setMaximum(extension ? 128 : 127);
    if (extension) {
        Byte40Spin->setValue(b[CasmFurther]);
        Byte41Spin->setValue(b[CasmFurther + 1]);
        Byte42Spin->setValue(b[CasmFurther + 2]);
        Byte43Spin->setValue(b[CasmFurther + 3]);
        HighLimitSpin->setValue(b[CasmFurther + 4]);
        LowLimitSpin->setValue(b[CasmFurther + 5]);
        m_filling = was;
        return;
    }
    const int at = ruleOffset();
    // Returns a reference, so the corrections below go straight into the working copy.
    auto rule = [&](int f) -> std::uint8_t& { return b[static_cast<std::size_t>(at + f)]; };
    // Values the combo boxes cannot show are shown, and kept, as 0.
    if (!ctb2) {
        if (rule(CasmRuleNtr) > 1)
            rule(CasmRuleNtr) = 0;
        if (rule(CasmRuleNtt) > 5)
            rule(CasmRuleNtt) = 0;
        NTRComboBox->setCurrentIndex(rule(CasmRuleNtr));
        NTTComboBox->setCurrentIndex(rule(CasmRuleNtt));
    } else {
        Ctb2LoSpin->setValue(b[CasmMidLow]);
        Ctb2HiSpin->setValue(b[CasmMidHigh]);
        // The box may still show the state of another block; it is set again below only if bit 7
        // is on.
        BassOnCheckBox->setChecked(false);
        if (rule(CasmRuleNtr) > 2)
            rule(CasmRuleNtr) = 0;
        NTRComboBox->setCurrentIndex(rule(CasmRuleNtr));
        // The guitar names and the extended names share one combo box, so the items must be
        // changed before an index is set.
        NTTComboBox->clear();
        if (rule(CasmRuleNtr) == 2) {
            NTTComboBox->addItems(casmItems(StyleNttGuitarNames));
            if (rule(CasmRuleNtt) > 2)
                rule(CasmRuleNtt) = 0;
            NTTComboBox->setCurrentIndex(rule(CasmRuleNtt));
        } else {
            NTTComboBox->addItems(casmItems(StyleNttNamesExt));
            // Bass values run from 128 to 138 for the items 0 to 10: 130 checks the box and
            // selects item 2, while 139 is replaced by 128.
            if (rule(CasmRuleNtt) & 0x80) {
                if (rule(CasmRuleNtt) > 138)
                    rule(CasmRuleNtt) = 128;
                BassOnCheckBox->setChecked(true);
                NTTComboBox->setCurrentIndex(rule(CasmRuleNtt) - 128);
            } else {
                if (rule(CasmRuleNtt) > 10)
                    rule(CasmRuleNtt) = 0;
                NTTComboBox->setCurrentIndex(rule(CasmRuleNtt));
            }
        }
    }
    if (rule(CasmRuleRtr) > 5)
        rule(CasmRuleRtr) = 0;
    RTRComboBox->setCurrentIndex(rule(CasmRuleRtr));
    // A key above 11 shows the first item, but unlike the rules above the byte itself stays.
    HighestKeyComboBox->setCurrentIndex(rule(CasmRuleKey) < 12 ? rule(CasmRuleKey) : 0);
    HighLimitSpin->setValue(rule(CasmRuleHigh));
    LowLimitSpin->setValue(rule(CasmRuleLow));
    m_filling = was;
}

// Leaves no table open and gives the list back to the user. Saving, aborting and setting a list
// all end here.
void TCASMForm::EndEdit()
{
    m_work.reset();
    m_index = -1;
    m_filling = true;
    NameEdit->clear();
    SektionName->clear();
    m_filling = false;
    setEditEnabled(false);
}

// Writes the bytes only; section and kind of the entry stay as they were. Does nothing when no
// table is open or the index no longer fits the list.
void TCASMForm::CtabSaveBttnClick()
{
    if (!m_work || !m_list || m_index < 0 || m_index >= m_list->Count())
        return;
    TCtab_Data& entry = *m_list->Items(m_index);
    // Every byte of the table's own kind; Cntt takes part in merging
    // groups and is not saved from here.
    entry.Bytes = m_work->Bytes;
    // The bit shares byte 13 with the chord mutes, so it is set after the whole copy and the check
    // box decides, whatever the bit was in the working copy.
    if (AutostartCheckBox->isChecked())
        entry.Bytes[CasmChordMute] |= CasmAutostartBit;
    else
        entry.Bytes[CasmChordMute] &= static_cast<std::uint8_t>(~CasmAutostartBit);
    fillRows();
    EndEdit();
}

// Conversion changes the list at once, without a working copy. Setting the same list again
// rebuilds combo boxes, rows and total for the new kind.
void TCASMForm::ChangeCtabBttnClick()
{
    if (!m_list)
        return;
    TCtabChangeDlg d(this, m_list->Kind);
    if (d.ShowModal() != plat::mrOk)
        return;
    ConvertList(*m_list);
    CtabTabControl->setCurrentIndex(0);
    SetCtabList(m_list);
}

// The dialog gets the working copy, not the list entry, and its result is not looked at here.
void TCASMForm::MuteBttnClick(bool chord)
{
    if (!m_work)
        return;
    TCASMMuteFrom d(this, *m_work, chord ? TCASMMuteFrom::ChordMute : TCASMMuteFrom::NoteMute);
    d.ShowModal();
}
