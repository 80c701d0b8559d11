#pragma once
// TKeyboardLayoutDLG: the on-screen keyboard, a floating tool window through
// which notes are entered from the computer keyboard. While it is open the
// song window hands it every key: a note key latches its note, and the
// song window's step entry takes the latched notes as one chord.
//
// The keys of the home row carry one octave from middle C in piano order
// ("A" C4, "W" C#4, "S" D4, ... "K" C5); a latched note is released by its
// key again or by Escape, which releases them all.
//
// MakeKeyboardWindow gives the song window the window behind its
// TKeyboardWindow interface (a TToolWindowHolder).

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "editing/D_ToolFormBase.h"
#include "editing/u_SongPanes.h"

class QLabel;

class TKeyboardLayoutDLG : public TToolFormBaseDlg {
public:
    static constexpr int DesignWidth = 840, DesignHeight = 425;

    explicit TKeyboardLayoutDLG(QWidget* Owner = nullptr);

    // Virtual-key codes.
    void KeyDown(std::uint16_t key);
    void KeyUp(std::uint16_t key);
    void SelectLayout(int index) { m_layout = index; }
    [[nodiscard]] int Layout() const { return m_layout; }
    // The latched notes, lowest first.
    [[nodiscard]] std::vector<std::uint8_t> GetHeldNotes() const;
    // The note a key carries, 0 for none.
    [[nodiscard]] static std::uint8_t NoteOfKey(std::uint16_t key);

    QLabel* HilfsLabel;

private:
    std::set<std::uint8_t> m_latched;
    int m_layout = 0;
};

[[nodiscard]] std::unique_ptr<TKeyboardWindow> MakeKeyboardWindow(QWidget* owner, std::function<void()> closedByUser);
