// The on-screen PC keyboards of "Keyboard.ini": layouts and keys read from
// their statements, hot keys, piano and accordion notes, octave shifts and
// the latching of note keys.
#include <gtest/gtest.h>

#include "Zor_Lib/zor_SVG.h"
#include "accordion/zor_Harmonica.h"
#include "score_editor/u_Keyboard.h"
#include "tests/score_editor/keyboard_ini.h"

namespace {
namespace test_pc_keyboard {

TKeyboardList read(const std::vector<std::string>& lines)
{
    TKeyboardList list;
    list.LoadFromLines(lines);
    return list;
}

// A layout needs its closing "[]"; a key's row counts 40 pixels a step; a
// comment and an overflowing value are skipped.
TEST(PcKeyboard, LayoutsAndKeysComeFromTheirStatements)
{
    const TKeyboardList list = read({"[Keyboard", "keyboard.type=2", "keyboard.name=Block", "  {", "Key.row=1",
                                     "Key.xpos=3", "key.length=4 <-- width", "key.length=5", "KEY.HEIGHT=1",
                                     "key.keycode=99999999999", "key.keycode=65", "key.text=4\\Left", "  {}", "[]",
                                     "[Keyboard", "  {", "key.row=2", "  {}"});
    ASSERT_EQ(list.Count(), 1);
    const TKeyboardObj& block = *list[0];
    EXPECT_EQ(block.Name, "Block");
    EXPECT_EQ(block.Kind, 2);
    ASSERT_EQ(block.Count(), 1);
    const TKeyObj& key = *block[0];
    EXPECT_EQ(key.Row, 40);
    EXPECT_EQ(key.X, 30);
    EXPECT_EQ(key.Width, 50);
    EXPECT_EQ(key.Height, 40);
    EXPECT_EQ(key.KeyCode, 65);
    EXPECT_EQ(key.Text, "4\\Left");
    EXPECT_EQ(block.Width, 80);
    EXPECT_EQ(block.Height, 80);
    EXPECT_EQ(list.IndexOfKind(0, false), &block);
    EXPECT_EQ(list.IndexOfKind(0, true), nullptr);
}

// The later statement of a function wins; a code of two functions finds
// the lower one; a code of none finds 0.
TEST(PcKeyboard, HotKeysKeepTheLaterCodeAndFindTheLowerFunction)
{
    const TKeyboardList list =
        read({"hotkey.Note4tel=50", "hotkey.Note4tel=51", "hotkey.OctaveUp=52", "hotkey.Note8tel=52"});
    EXPECT_EQ(list.GetHotkey(51), 3);
    EXPECT_EQ(list.GetHotkey(50), 0);
    EXPECT_EQ(list.GetHotkey(52), 4);
    EXPECT_EQ(list.GetHotkey(0), 0);
    EXPECT_EQ(list.HotKeys[18].Function, 19);
}

// Piano notes from the base note; the octave clamp keeps the top note in
// the MIDI range; a white key latches on the first press and unlatches on
// the second, its release leaves it as it is.
TEST(PcKeyboard, PianoNotesShiftAndLatch)
{
    TKeyboardList list = read(keyboardini::Lines());
    ASSERT_EQ(list.Count(), 2);
    TKeyboardObj& pc = *list.IndexOfKind(0, true);
    pc.ColourKeys(nullptr);
    EXPECT_TRUE(pc.Piano);
    EXPECT_EQ(FindKeyNote(pc, 'A', 1), 60);
    EXPECT_EQ(FindKeyNote(pc, 'W', 1), 61);
    EXPECT_EQ(FindKeyNote(pc, 'D', 1), 64);
    EXPECT_EQ(FindKeyNote(pc, 'F', 1), 65);
    EXPECT_EQ(FindKeyNote(pc, 'L', 1), 74);
    EXPECT_EQ(pc.KeyOfCode('W')->Colour, keycolour::Black);
    pc.BaseNote = 100;
    pc.ShiftOctave(12);
    EXPECT_EQ(pc.BaseNote, 106);
    EXPECT_EQ(FindKeyNote(pc, 'A', 1), 106);
    pc.ShiftOctave(-200);
    EXPECT_EQ(pc.BaseNote, 0);
    pc.ShiftOctave(48);

    TRecord_Canvas canvas;
    pc.DrawKeyDown(canvas, 220, 'A');
    EXPECT_EQ(pc.KeyOfCode('A')->Colour, keycolour::WhiteLatched);
    pc.DrawKeyUp(canvas, 220, 'A');
    EXPECT_EQ(pc.KeyOfCode('A')->Colour, keycolour::WhiteLatched);
    pc.DrawKeyDown(canvas, 220, 'W');
    std::vector<TKeyNoteEntry> held;
    ASSERT_EQ(pc.GetPressedNotes(held, 1), 2);
    EXPECT_EQ(held[0], (TKeyNoteEntry{48, 105, 1, 0}));
    EXPECT_EQ(held[1], (TKeyNoteEntry{49, 105, 1, 1}));
    pc.DrawKeyDown(canvas, 220, 'A');
    EXPECT_EQ(pc.KeyOfCode('A')->Colour, keycolour::White);
    EXPECT_FALSE(canvas.Lines().empty());
    // The hot keys of the number block take their colour.
    TKeyboardObj& block = *list.IndexOfKind(0, false);
    block.SetHotkeyTable(list.HotKeys);
    EXPECT_EQ(block.KeyOfCode(keyboardini::Quarter)->Colour, keycolour::Hot);
}

// Accordion buttons land on the keys after the row offsets and carry the
// two notes of their bellows directions.
TEST(PcKeyboard, AnAccordionLayoutGivesTheKeysBothNotes)
{
    TKeyboardList list = read(keyboardini::Lines());
    TKeyboardObj& pc = *list.IndexOfKind(0, true);
    auto layout = std::make_unique<THarmonicaLayout>("Test");
    layout->nDiskantRow = 1;
    layout->ReiheVersatz[1] = 5;
    layout->ReiheTasten[1] = 3;
    for (int p = 1; p <= HarmTrebleKeys; ++p)
        layout->Druck[1][static_cast<std::size_t>(p)] = 50 + p, layout->Zug[1][static_cast<std::size_t>(p)] = 70 + p;
    pc.ColourKeys(layout.get());
    EXPECT_FALSE(pc.Piano);
    // Row 1: first key 6 - 5 = 1, first position 7 - 5 = 2: buttons 1-3 on
    // keys 2-4 (S D F) with positions 3-5.
    EXPECT_EQ(FindKeyNote(pc, 'A', 1), 0);
    EXPECT_EQ(FindKeyNote(pc, 'S', 1), 53);
    EXPECT_EQ(FindKeyNote(pc, 'S', 0), 73);
    EXPECT_EQ(FindKeyNote(pc, 'F', 0), 75);
    EXPECT_EQ(FindKeyNote(pc, 'G', 1), 0);
    EXPECT_EQ(pc.KeyOfCode('S')->Colour, keycolour::White);
    EXPECT_EQ(pc.KeyOfCode('W')->Colour, keycolour::Plain);
}

} // namespace test_pc_keyboard
} // namespace
