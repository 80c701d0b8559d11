#pragma once
// Keys as the program stores them: Windows virtual-key codes (the hot-key
// table and its settings keep them). Qt key events are turned into these
// codes here, so the rest of the program compares codes only.
//
// No Qt include: callers pass the event's key() and whether the keypad
// modifier was set.

#include <cstdint>

namespace plat {

// The virtual-key code of a Qt key (a Qt::Key value): letters and digits
// keep their upper-case ASCII codes, the named keys take theirs (Backspace
// 8, Tab 9, Enter 13, Shift 16, Ctrl 17, Alt 18, Pause 19, Caps Lock 20,
// Escape 27, Space 32, PgUp 33 ... Down 40, Print 44, Insert 45, Delete
// 46, F1-F24 112-135, Num Lock 144, Scroll Lock 145, the punctuation keys
// of a US keyboard 186-192 and 219-222); digits and operators from the
// keypad give 96-111. 0 for a key without a code.
[[nodiscard]] std::uint16_t VirtualKeyOfQtKey(int qtKey, bool keypad = false);

// The virtual-key code of the key pressed, as it stands without Shift: the
// digit row and the comma, minus and period keys are found by their place
// (the X11 key codes of a standard keyboard) when the scan code is known,
// else by the US keyboard's shifted characters ("!" is the key 1, "<" the
// comma key ...); any other key as VirtualKeyOfQtKey.
[[nodiscard]] std::uint16_t UnshiftedVirtualKey(int qtKey, std::uint32_t nativeScanCode);

} // namespace plat
