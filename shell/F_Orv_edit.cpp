// TOrv: the bar items of the Edit menu and the dialogs they run, the keys
// and wheel turns handed to the song window, the song window's tool windows
// and the remote-command table of incoming MIDI.
#include "shell/F_Orv.h"

#include "shell/D_Auswahl.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "editing/D_InsDelBars.h"
#include "platform/plat_Keys.h"
#include "score_editor/D_FreeGrafic.h"
#include "score_editor/D_KeyboardLayout.h"
#include "shell/u_StartVar.h"

namespace {

constexpr std::uint16_t KeyTab = 9;

// Remote-command entries: step-record keys (settings id, default note).
struct TRemoteKey {
    int Entry, Setting, Default;
};
constexpr TRemoteKey RemoteKeys[] = {{0, 7084, 92}, {2, 7083, 94}, {4, 7080, 95}, {6, 7082, 91}, {5, 7081, 93}};
constexpr int RemoteEntries = 12, EntryAnyNoteOn = 7, EntryAnyNoteOff = 8;

int shiftOf(Qt::KeyboardModifiers m)
{
    int shift = 0;
    if (m & Qt::ShiftModifier)
        shift |= keyshift::Shift;
    if (m & Qt::AltModifier)
        shift |= keyshift::Alt;
    if (m & Qt::ControlModifier)
        shift |= keyshift::Ctrl;
    return shift;
}

// The bars dialog as the song window uses it, run as this window's modal
// dialogs are (a test steps in before it runs).
class TOrvBarsDialog : public TBarsDialog {
public:
    TOrvBarsDialog(std::unique_ptr<TDeleteInsertBarsDlg> dialog, std::function<int(plat::Form&)> run)
        : m_dialog(std::move(dialog)), m_run(std::move(run))
    {
    }
    void Setup(TTapeSong* song, std::int32_t playTick, int code, int track, TPart* part, std::int32_t endTick,
               std::int32_t startTick) override
    {
        m_dialog->Setup(song, playTick, code, track, part, endTick, startTick);
    }
    int Run() override { return m_run(*m_dialog); }
    bool GetRange(TBarsRange& range) const override { return m_dialog->GetRange(range); }
    void GetTimeRange(std::int32_t& start, std::int32_t& length) const override
    {
        m_dialog->GetTimeRange(start, length);
    }
    void SetBarNumber(std::int32_t bar) override { m_dialog->SetBarNumber(bar); }
    int LyricMode() const override { return m_dialog->LyricMode(); }
    int PreparedCode() const override { return m_dialog->PreparedCode(); }

private:
    std::unique_ptr<TDeleteInsertBarsDlg> m_dialog;
    std::function<int(plat::Form&)> m_run;
};

} // namespace

// ---------------------------------------------------------------- the bar items

void TOrv::buildBarItems(QMenu* editMenu)
{
    auto on = [](QAction* a, auto fn) { QObject::connect(a, &QAction::triggered, a, fn); };
    editMenu->addSeparator();
    on(addAction(editMenu, "CopyMenu", "Takte kopieren..."), [this] { CopyMenuClick(); });
    on(addAction(editMenu, "DeleteCopyMenu", "Takte ausschneiden..."), [this] { DeleteCopyMenuClick(); });
    on(addAction(editMenu, "InsertMenu", "Zwischenablage einfügen..."), [this] { InsertMenuClick(); });
    on(addAction(editMenu, "DeleteBarsMenu", "Takte löschen..."), [this] { DeleteBarsMenuClick(); });
    on(addAction(editMenu, "InsertEmptyBarsMenu", "leer Takte einfügen..."), [this] { InsertEmptyBarsMenuClick(); });
    on(addAction(editMenu, "ChangeBarStyleMenu", "Takte umwandeln..."), [this] { ChangeBarStyleMenuClick(); });
    on(addAction(editMenu, "InsertBeatsMenu", "Bereich in Part einfügen..."), [this] { InsertBeatsMenuClick(); });
    on(addAction(editMenu, "DeleteBeatsMenu", "Bereich in Part löschen..."), [this] { DeleteBeatsMenuClick(); });
    // Paste is offered once a copy filled a clipboard.
    m_actions["InsertMenu"]->setEnabled(false);
}

void TOrv::CopyMenuClick()
{
    if (m_songForm)
        m_songForm->Control().CopyBars();
}

void TOrv::DeleteCopyMenuClick()
{
    if (m_songForm)
        m_songForm->Control().CutBars();
}

void TOrv::InsertMenuClick()
{
    if (m_songForm)
        m_songForm->Control().PasteBars();
}

void TOrv::DeleteBarsMenuClick()
{
    if (m_songForm)
        m_songForm->Control().DeleteBars();
}

void TOrv::InsertEmptyBarsMenuClick()
{
    if (m_songForm)
        m_songForm->Control().InsertEmptyBars();
}

void TOrv::ChangeBarStyleMenuClick()
{
    if (m_songForm)
        m_songForm->Control().ChangeBarStyle();
}

void TOrv::InsertBeatsMenuClick()
{
    if (m_songForm)
        m_songForm->Control().InsertRange();
}

void TOrv::DeleteBeatsMenuClick()
{
    if (m_songForm)
        m_songForm->Control().DeleteRange();
}

std::unique_ptr<TBarsDialog> TOrv::CreateBarsDialog(const TTapeClip* scoreClip)
{
    auto dialog = std::make_unique<TDeleteInsertBarsDlg>(this);
    dialog->Library = m_library.get();
    dialog->ScoreClip = scoreClip;
    return std::make_unique<TOrvBarsDialog>(std::move(dialog), [this](plat::Form& f) { return runDialog(f); });
}

// ---------------------------------------------------------------- keys and the wheel

void TOrv::FormKeyDown(std::uint16_t& key, int shift)
{
    if (key == KeyTab && (shift & keyshift::Ctrl))
        return;
    if (m_songForm)
        m_songForm->Control().KeyDown(key, shift);
    else if (TAuswahlForm* start = StartWindow())
        start->KeyDown(key, shift);
}

void TOrv::FormKeyUp(std::uint16_t& key, int shift)
{
    if (key == KeyTab && (shift & keyshift::Ctrl))
        return;
    if (m_songForm)
        m_songForm->Control().FormKeyUp(key, shift);
}

void TOrv::FormMouseWheel(int shift, int delta, int x, int y)
{
    if (TAuswahlForm* start = StartWindow())
        start->MouseWheel(delta, QPoint(x, y));
    if (m_songForm)
        m_songForm->Control().MouseWheel(delta, x, y, shift);
}

bool TOrv::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::Wheel)
        return QWidget::eventFilter(watched, e);
    // Only what happens in this window, not in its dialogs or tool windows.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return QWidget::eventFilter(watched, e);
    if (type == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        const QPoint p = w->globalPosition().toPoint();
        FormMouseWheel(shiftOf(w->modifiers()), w->angleDelta().y(), p.x(), p.y());
        return true;
    }
    auto* k = static_cast<QKeyEvent*>(e);
    // A key that its widget leaves travels on to the widget's parents and
    // passes here again: only where it arrived first does it count.
    const bool again = e == m_lastKey.Event && type == m_lastKey.Type && k->key() == m_lastKey.Key &&
                       k->timestamp() == m_lastKey.Time && m_lastKey.Receiver && m_lastKey.Receiver != widget &&
                       widget->isAncestorOf(m_lastKey.Receiver);
    if (again)
        return QWidget::eventFilter(watched, e);
    m_lastKey = {e, type, k->key(), k->timestamp(), widget};
    std::uint16_t key = plat::VirtualKeyOfQtKey(k->key(), (k->modifiers() & Qt::KeypadModifier) != 0);
    if (key == 0)
        return QWidget::eventFilter(watched, e);
    const int shift = shiftOf(k->modifiers());
    if (type == QEvent::KeyPress)
        FormKeyDown(key, shift);
    else
        FormKeyUp(key, shift);
    return key == 0;
}

int TOrv::HotKeySlot(std::uint16_t key) const { return HotKeys ? HotKeys->IndexOfKey(key) : NoHotKeySlot; }

// ---------------------------------------------------------------- tool windows and remote commands

std::unique_ptr<TKeyboardWindow> TOrv::CreateKeyboard(std::function<void()> closedByUser)
{
    return MakeKeyboardWindow(this, std::move(closedByUser), m_songForm ? &m_songForm->Control() : nullptr);
}

std::unique_ptr<TMacroPicker> TOrv::CreateMacroPicker(std::function<void()> closed)
{
    return MakeMacroPicker(this, std::move(closed), [this](int group, int macro) {
        if (m_songForm)
            m_songForm->Control().InsertMacro(group, macro);
    });
}

void TOrv::connectSongWindow()
{
    if (!m_songForm)
        return;
    TSongControl& c = m_songForm->Control();
    c.SetBarDialogs(this);
    c.SetSongToolDialogs(this);
    c.SetToolWindowFactory(this);
}

void TOrv::fillRemoteCommands()
{
    // Filled in place: the song window keeps a pointer to the table.
    if (!m_remote)
        m_remote = std::make_unique<TMidiCmdInterpreter>(RemoteEntries);
    for (const TRemoteKey& k : RemoteKeys) {
        // A stored key outside a byte (a damaged settings file) gives the
        // entry its default key rather than stopping the start.
        std::int32_t note = MainSettingInt(k.Setting, k.Default);
        if (note < 0 || note > 255)
            note = k.Default;
        (void)m_remote->SetEntry(k.Entry, 0x90, static_cast<std::uint8_t>(note), 255);
    }
    (void)m_remote->SetEntry(EntryAnyNoteOn, 0x90, 255, 255);
    (void)m_remote->SetEntry(EntryAnyNoteOff, 0x80, 255, 255);
}
