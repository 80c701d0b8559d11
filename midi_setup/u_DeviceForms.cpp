/*
 * Connects the device dialogs to the engine link and to the mouse of the test keyboard.
 * WireTestPiano reports only positions, so the caller turns an x into a key and passes it to
 * PlayTestKey, then calls ReleaseTestKey with the same lastKey when the mouse is let go. Without
 * an engine link no notes are sent and the port list is empty.
 */
#include "midi_setup/u_DeviceForms.h"

#include <memory>
#include <vector>

#include <QComboBox>

#include "Zor_Lib/u_global_gui.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_EngineLink.h"
#include "platform/plat_Form.h"

namespace {

constexpr std::uint8_t DeviceFormsNoteOn = 0x90, DeviceFormsVelocity = 100;

} // namespace

void FillOutPortCombo(QComboBox& combo, int index)
{
    std::vector<snr::TPortInfo> ports;
    // Each port is numbered with the size of the list before it is added, so the numbers run from
    // 0 in the engine's order.
    if (TEngineLink* link = EngineLink())
        for (const TMidiPortInfo& p : link->Ports().Outputs)
            ports.push_back({p.Name,
                             p.Technology == TMidiPortInfo::MidiPort ? snr::TPortKind::Hardware : snr::TPortKind::Software,
                             static_cast<int>(ports.size())});
    FillMidiOutCombo(combo, index, ports, {});
}

void WireTestPiano(TTestPiano& piano, std::function<void(int)> down, std::function<void(int)> move,
                   std::function<void()> up)
{
    // The three handlers share this flag, and shared ownership keeps it alive as long as one of
    // them exists. A move or release without a preceding left press is therefore ignored.
    auto held = std::make_shared<bool>(false);
    piano.OnMouseDown = [held, down = std::move(down)](QObject*, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int) {
        if (b != Qt::LeftButton)
            return;
        *held = true;
        down(x);
    };
    piano.OnMouseMove = [held, move = std::move(move)](QObject*, Qt::KeyboardModifiers, int x, int) {
        if (*held)
            move(x);
    };
    piano.OnMouseUp = [held, up = std::move(up)](QObject*, Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
        if (b != Qt::LeftButton || !*held)
            return;
        *held = false;
        up();
    };
}

void PlayTestKey(int port, int& lastKey, int key)
{
    if (TEngineLink* link = EngineLink()) {
        // In MIDI a note-on with velocity 0 ends the note. Sending it before the new note stops
        // the previous key when sliding from 60 to 64, and lets a repeated key sound afresh.
        link->SendShort(port, DeviceFormsNoteOn, static_cast<std::uint8_t>(lastKey), 0);
        link->SendShort(port, DeviceFormsNoteOn, static_cast<std::uint8_t>(key), DeviceFormsVelocity);
    }
    // The key is remembered even without an engine link, so the caller's state follows the mouse
    // either way.
    lastKey = key;
}

void ReleaseTestKey(int port, int lastKey)
{
    if (TEngineLink* link = EngineLink())
        link->SendShort(port, DeviceFormsNoteOn, static_cast<std::uint8_t>(lastKey), 0);
}

TQx_ZorGroupBox* LibraryGroup(QWidget* parent, int l, int t, int w, int h, const std::string& caption)
{
    auto* g = new TQx_ZorGroupBox(parent);
    g->setGeometry(l, t, w, h);
    g->BorderColor = plat::clGroupBorder;
    g->SetCaption(caption);
    return g;
}
