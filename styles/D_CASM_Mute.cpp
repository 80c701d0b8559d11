/*
 * Shows the mute bits of one channel table as check boxes and puts the edited boxes back into the
 * same bytes. The constructor picks the note or chord layout from the mode, reads the table's
 * bytes once and ticks a box for each set bit. From then on the boxes hold the editing state: the
 * select buttons change only boxes, through setRange, and the table stays untouched until
 * CloseBttn runs WriteBack just before it sets mrOk. The table is held by reference, so it has to
 * outlive the dialog.
 */
#include "styles/D_CASM_Mute.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "styles/u_CASM.h"

namespace {

// Table bytes of the masks: note mute 11-12, chord mute 13-17.
constexpr int MuteNoteByte1 = 11, MuteChordByte1 = 13;
constexpr int TextMuteOnlyMajor = 15602, TextMuteLabel = 15603;

// Byte index and bit of chord type t (0-33) in the chord-mute bytes.
std::pair<int, int> muteChordBit(int t) { return {MuteChordByte1 + 4 - t / 8, t % 8}; }

} // namespace

TCASMMuteFrom::TCASMMuteFrom(QWidget* Owner, TCtab_Data& table, TMode mode)
    : plat::Form(Owner), m_table(table), m_mode(mode)
{
    setObjectName(QStringLiteral("CASMMuteFrom"));
    SetClientSize(520, 330);
    Position = plat::FormPosition::MainFormCenter;
    SetColor(plat::clFormColor);
    SetCaption(GetLangTextE(mode == NoteMute ? 12856 : 12855));
    const auto& b = table.Bytes;
    for (int k = 1; k <= 34; ++k) {
        auto* c = new QCheckBox(this);
        c->setObjectName(QString("CheckBox%1").arg(k));
        c->setGeometry(8 + ((k - 1) % 4) * 126, 8 + ((k - 1) / 4) * 24, 122, 20);
        CheckBoxes[static_cast<std::size_t>(k - 1)] = c;
        bool on = false;
        if (mode == NoteMute) {
            // All 34 boxes are created in note mode too, so CheckBoxes holds no null entry. Boxes
            // 13 to 34 are hidden and stay unticked; Select All, Deselect All and WriteBack stop
            // at 12.
            if (k > 12) {
                c->hide();
                continue;
            }
            c->setText(QString::fromLatin1(StyleNoteNames[static_cast<std::size_t>(k - 1)].data(),
                                           static_cast<int>(StyleNoteNames[static_cast<std::size_t>(k - 1)].size())));
            on = k <= 8 ? (b[MuteNoteByte1 + 1] >> (k - 1)) & 1 : (b[MuteNoteByte1] >> (k - 9)) & 1;
        } else {
            const auto name = StyleChordTypeNames[static_cast<std::size_t>(k - 1)];
            c->setText(QString::fromLatin1(name.data(), static_cast<int>(name.size())));
            // Box 11 is type 10: 13 + 4 - 10 / 8 gives byte 16, and 10 % 8 gives bit 2.
            const auto [byte, bit] = muteChordBit(k - 1);
            on = (b[static_cast<std::size_t>(byte)] >> bit) & 1;
        }
        c->setChecked(on);
    }
    auto button = [this](const char* name, const std::string& text, int x, int y) {
        auto* p = new QPushButton(QString::fromStdString(text), this);
        p->setObjectName(QString::fromLatin1(name));
        p->setGeometry(x, y, 120, 26);
        return p;
    };
    SelectAllBttn = button("SelectAllBttn", GetLangTextE(12859), 8, 240);
    DeselectAllBttn = button("DeselectAllBttn", GetLangTextE(12860), 134, 240);
    OnlyMajorBttn = button("OnlyMajorBttn", GetLangTextE(TextMuteOnlyMajor), 260, 240);
    OnlyMinerBttn = button("OnlyMinerBttn", GetLangTextE(12861), 386, 240);
    CloseBttn = button("CloseBttn", GetLangTextE(12857), 260, 296);
    AbortBttn = button("AbortBttn", GetLangTextE(12858), 386, 296);
    MuteLabel = new QLabel(QString::fromStdString(GetLangTextE(TextMuteLabel)), this);
    MuteLabel->setObjectName(QStringLiteral("MuteLabel"));
    MuteLabel->setGeometry(8, 270, 500, 20);
    if (mode == NoteMute) {
        OnlyMajorBttn->hide();
        OnlyMinerBttn->hide();
    }
    const int count = mode == NoteMute ? 12 : 34;
    QObject::connect(SelectAllBttn, &QPushButton::clicked, this, [this, count] { setRange(1, count, true); });
    QObject::connect(DeselectAllBttn, &QPushButton::clicked, this, [this, count] { setRange(1, count, false); });
    // The three ranges cover boxes 1 to 34 without a gap, so nothing of an earlier selection
    // remains. OnlyMinerBttn sets the exact inverse.
    QObject::connect(OnlyMajorBttn, &QPushButton::clicked, this, [this] {
        setRange(1, 8, true);
        setRange(9, 19, false);
        setRange(20, 34, true);
    });
    QObject::connect(OnlyMinerBttn, &QPushButton::clicked, this, [this] {
        setRange(1, 8, false);
        setRange(9, 19, true);
        setRange(20, 34, false);
    });
    QObject::connect(CloseBttn, &QPushButton::clicked, this, [this] {
        WriteBack();
        SetModalResult(plat::mrOk);
    });
    QObject::connect(AbortBttn, &QPushButton::clicked, this, [this] { SetModalResult(plat::mrAbort); });
}

void TCASMMuteFrom::setRange(int from, int to, bool on)
{
    for (int k = from; k <= to; ++k)
        CheckBoxes[static_cast<std::size_t>(k - 1)]->setChecked(on);
}

void TCASMMuteFrom::WriteBack()
{
    auto& b = m_table.Bytes;
    auto box = [this](int k) { return CheckBoxes[static_cast<std::size_t>(k - 1)]->isChecked() ? 1 : 0; };
    if (m_mode == NoteMute) {
        // Both bytes are built from zero and replaced whole, so bits 4 to 7 of byte 11 come out as
        // 0. With boxes 1, 3 and 9 ticked, second is 5 and first is 1.
        int second = 0, first = 0;
        for (int k = 1; k <= 8; ++k)
            second |= box(k) << (k - 1);
        for (int k = 9; k <= 12; ++k)
            first |= box(k) << (k - 9);
        b[MuteNoteByte1 + 1] = static_cast<std::uint8_t>(second);
        b[MuteNoteByte1] = static_cast<std::uint8_t>(first);
        return;
    }
    // The box loop below only ORs bits in, so old bits must be cleared first or an unticked box
    // would stay set. Bytes 14 to 17 go to 0 whole; byte 13 holds just two types, and the mask
    // keeps its upper six bits.
    for (int i = 1; i <= 4; ++i)
        b[static_cast<std::size_t>(MuteChordByte1 + i)] = 0;
    b[MuteChordByte1] &= 0xFC;
    for (int k = 1; k <= 34; ++k) {
        const auto [byte, bit] = muteChordBit(k - 1);
        b[static_cast<std::size_t>(byte)] |= static_cast<std::uint8_t>(box(k) << bit);
    }
}
