/*
 * Maps Qt key values to 16-bit key codes by range arithmetic and lookup tables.
 * UnshiftedVirtualKey first tries the position of the key, then the shifted character, and falls
 * back on VirtualKeyOfQtKey for the rest.
 */
#include "platform/plat_Keys.h"

#include <Qt>

namespace plat {

std::uint16_t VirtualKeyOfQtKey(int qtKey, bool keypad)
{
    if (keypad) {
        // Must come before the main-row test, since Qt gives both 7 keys the same value: keypad 7
        // becomes 103, the main one 55.
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return static_cast<std::uint16_t>(96 + (qtKey - Qt::Key_0));
        switch (qtKey) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period:
        case Qt::Key_Comma: return 110;
        case Qt::Key_Slash: return 111;
        default: break; // keypad Enter, arrows ... as the main keys
        }
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<std::uint16_t>(qtKey);
    // Relies on Qt numbering F1 to F24 without gaps: F5 gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(112 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    // Qt reports Shift+Tab as Key_Backtab, so both values give the Tab code.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    case Qt::Key_Slash: return 191;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    default: return 0;
    }
}

std::uint16_t UnshiftedVirtualKey(int qtKey, std::uint32_t nativeScanCode)
{
    // X11 key codes of the digit row 1-9 and 0, the comma and period keys:
    // the same place on every layout, whatever Shift makes of them.
    if (nativeScanCode >= 10 && nativeScanCode <= 18)
        return static_cast<std::uint16_t>('1' + (nativeScanCode - 10));
    // 0 stands after 9 on the row but before 1 in ASCII, so the sum above would give 58, a colon.
    if (nativeScanCode == 19)
        return '0';
    if (nativeScanCode == 59)
        return 188;
    if (nativeScanCode == 60)
        return 190;
    // Reached for every other scan code, 0 included. The shifted characters must be caught here
    // because VirtualKeyOfQtKey returns 0 for them when no keypad flag is given.
    switch (qtKey) {
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Less: return 188;
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Greater: return 190;
    // No keypad flag is passed, so the codes 96 to 111 do not come from this function.
    default: return VirtualKeyOfQtKey(qtKey);
    }
}

} // namespace plat
