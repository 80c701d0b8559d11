#include "score_editor/D_KeyboardLayout.h"

#include <QLabel>

namespace {

constexpr std::uint16_t KeyEscape = 27;

// The home-row keys and the black keys above them, one octave from C4.
struct TNoteKey {
    std::uint16_t Key;
    std::uint8_t Note;
};
constexpr TNoteKey NoteKeys[] = {
    {'A', 60}, {'W', 61}, {'S', 62}, {'E', 63}, {'D', 64}, {'F', 65}, {'T', 66}, {'G', 67},
    {'Z', 68}, {'H', 69}, {'U', 70}, {'J', 71}, {'K', 72},
};

class TKeyboardHolder : public TToolWindowHolder<TKeyboardWindow, TKeyboardLayoutDLG> {
public:
    using TToolWindowHolder::TToolWindowHolder;
    void KeyDown(std::uint16_t key, int) override
    {
        if (window())
            window()->KeyDown(key);
    }
    void KeyUp(std::uint16_t key, int) override
    {
        if (window())
            window()->KeyUp(key);
    }
    void SelectLayout(int index) override
    {
        if (window())
            window()->SelectLayout(index);
    }
    std::vector<std::uint8_t> HeldKeys() const override
    {
        return window() ? window()->GetHeldNotes() : std::vector<std::uint8_t>{};
    }
};

} // namespace

TKeyboardLayoutDLG::TKeyboardLayoutDLG(QWidget* Owner) : TToolFormBaseDlg(Owner)
{
    setObjectName(QStringLiteral("TKeyboardLayoutDLG"));
    SetCaption("Keyboard");
    resize(DesignWidth, DesignHeight);
    HilfsLabel = new QLabel(this);
    HilfsLabel->setObjectName(QStringLiteral("HilfsLabel"));
    HilfsLabel->setGeometry(10, 30, DesignWidth - 20, 20);
}

std::uint8_t TKeyboardLayoutDLG::NoteOfKey(std::uint16_t key)
{
    for (const TNoteKey& k : NoteKeys)
        if (k.Key == key)
            return k.Note;
    return 0;
}

void TKeyboardLayoutDLG::KeyDown(std::uint16_t key)
{
    if (key == KeyEscape) {
        m_latched.clear();
        HilfsLabel->clear();
        return;
    }
    const std::uint8_t note = NoteOfKey(key);
    if (note == 0)
        return;
    if (!m_latched.erase(note))
        m_latched.insert(note);
    HilfsLabel->setText(QString::number(note));
}

void TKeyboardLayoutDLG::KeyUp(std::uint16_t key) { (void)key; }

std::vector<std::uint8_t> TKeyboardLayoutDLG::GetHeldNotes() const { return {m_latched.begin(), m_latched.end()}; }

std::unique_ptr<TKeyboardWindow> MakeKeyboardWindow(QWidget* owner, std::function<void()> closedByUser)
{
    return std::make_unique<TKeyboardHolder>(owner, std::move(closedByUser));
}
