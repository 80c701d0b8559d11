/*
 * Checks the translation of a Qt key and a keypad flag into a virtual-key code. The first test
 * feeds both values in from a table, including keys that have no code and must give 0. The second
 * takes them from QKeyEvent objects, the way an event handler would get them.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "platform/plat_Keys.h"

namespace {
namespace test_plat_keys {

// Key events turned into the virtual-key codes the hot-key table stores.

TEST(PlatKeys, QtKeysGiveVirtualKeyCodes)
{
    struct Case {
        int key;
        // The flag separates keys that share one Qt code: Key_9 gives 57 from the main row and 105
        // from the keypad, Key_Minus 189 or 109. Key_Left gives 37 either way.
        bool keypad;
        std::uint16_t code;
    } cases[] = {
        {Qt::Key_A, false, 65},        {Qt::Key_M, false, 77},          {Qt::Key_Z, false, 90},
        {Qt::Key_0, false, 48},        {Qt::Key_9, false, 57},          {Qt::Key_Space, false, 32},
        {Qt::Key_F1, false, 112},      {Qt::Key_F12, false, 123},       {Qt::Key_F24, false, 135},
        {Qt::Key_Return, false, 13},   {Qt::Key_Enter, true, 13},       {Qt::Key_Escape, false, 27},
        {Qt::Key_Tab, false, 9},       {Qt::Key_Backspace, false, 8},   {Qt::Key_Shift, false, 16},
        {Qt::Key_Control, false, 17},  {Qt::Key_Alt, false, 18},        {Qt::Key_PageUp, false, 33},
        {Qt::Key_PageDown, false, 34}, {Qt::Key_End, false, 35},        {Qt::Key_Home, false, 36},
        {Qt::Key_Left, false, 37},     {Qt::Key_Up, false, 38},         {Qt::Key_Right, false, 39},
        {Qt::Key_Down, false, 40},     {Qt::Key_Insert, false, 45},     {Qt::Key_Delete, false, 46},
        {Qt::Key_Left, true, 37},      {Qt::Key_0, true, 96},           {Qt::Key_9, true, 105},
        {Qt::Key_Asterisk, true, 106}, {Qt::Key_Plus, true, 107},       {Qt::Key_Minus, true, 109},
        {Qt::Key_Period, true, 110},   {Qt::Key_Slash, true, 111},      {Qt::Key_Minus, false, 189},
        {Qt::Key_Comma, false, 188},   {Qt::Key_BracketLeft, false, 219}, {Qt::Key_Apostrophe, false, 222},
        {Qt::Key_Adiaeresis, false, 0}, {Qt::Key_VolumeUp, false, 0},   {0, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::VirtualKeyOfQtKey(c.key, c.keypad), c.code) << c.key << " " << c.keypad;
}

TEST(PlatKeys, KeypadFlagComesFromTheEvent)
{
    // Both events carry the same key and text; only the modifier differs. The digit 5 therefore
    // becomes 48 + 5 = 53 here and 96 + 5 = 101 on the keypad.
    QKeyEvent main(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
    QKeyEvent pad(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, "5");
    EXPECT_EQ(plat::VirtualKeyOfQtKey(main.key(), main.modifiers().testFlag(Qt::KeypadModifier)), 53);
    EXPECT_EQ(plat::VirtualKeyOfQtKey(pad.key(), pad.modifiers().testFlag(Qt::KeypadModifier)), 101);
}

} // namespace test_plat_keys
} // namespace
