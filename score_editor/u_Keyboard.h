#pragma once
// Unit u_Keyboard: the on-screen PC keyboards of note entry from the
// computer keyboard. TKeyObj is one key, TKeyboardObj one layout (a list of
// keys), TKeyboardList every layout of "Keyboard.ini" with the table of 19
// hot keys. Keys carry notes in piano order from a base note or after an
// accordion layout; their colour tells their kind and state (plain, white
// or black note key, hot key; pressed or latched). The file is only read: a
// missing file gives an empty list, a bad or overflowing value skips its
// statement. Drawing goes through TZor_Canvas; Qt-free.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "platform/plat_Canvas.h"

class THarmonicaLayout;
class TZor_Canvas;

namespace keycolour {
inline constexpr plat::TColor Plain = 14212832, White = 16448250, Black = 5066061, Hot = 11922943,
                              PlainPressed = 16028465, WhiteLatched = 16028466, BlackLatched = 16028467,
                              HotPressed = 16028468;
}

// The base line of the keyboard image: a key's row is its lower edge above it.
inline constexpr int KeyboardBaseLine = 240;
inline constexpr int KeyboardHotKeys = 19;
inline constexpr int KeyboardTopNote = 106;

struct TKeyObj {
    std::int32_t Row = 0;
    std::int32_t X = 0;
    std::int32_t Width = 4;
    std::int32_t Height = 1;
    std::string Text = "xx";
    std::int32_t KeyCode = 0;
    plat::TColor Colour = keycolour::Plain;
    std::uint8_t FirstNote = 0;  // bellows direction 1
    std::uint8_t SecondNote = 0; // bellows direction 0
};

struct THotKeyEntry {
    std::uint8_t Function = 0; // 0: none
    std::int32_t KeyCode = 0;
};
using THotKeyTable = std::array<THotKeyEntry, KeyboardHotKeys>;

// How a key is drawn: its colour changed first (pressed toggles note keys).
enum class TKeyDrawState { Plain, Pressed, Released, Restored };

// One step-buffer entry: note, velocity, bellows direction, row number.
using TKeyNoteEntry = std::array<std::uint8_t, 4>;

class TKeyboardObj : public TZorList<TKeyObj> {
public:
    std::string Name = "noname";
    std::uint8_t Kind = 0; // 0 or 1 keyboard, 2 number block
    std::int32_t Width = 40, Height = 40;
    TKeyObj* CurrentKey = nullptr;
    std::int32_t BaseNote = 60;
    bool Piano = false;

    void SetHotkeyTable(const THotKeyTable& table);
    void ColourKeys(const THarmonicaLayout* accordion);
    void AssignPianoNotes();
    void ShiftOctave(int delta);
    // The notes of the latched keys for the direction (velocity 105).
    int GetPressedNotes(std::vector<TKeyNoteEntry>& buffer, int direction) const;
    [[nodiscard]] TKeyObj* KeyOfCode(std::int32_t code) const;

    void Draw(TZor_Canvas& canvas, int offset);
    void DrawKeyDown(TZor_Canvas& canvas, int offset, std::int32_t code);
    void DrawKeyUp(TZor_Canvas& canvas, int offset, std::int32_t code);
    void DrawPressedKeys(TZor_Canvas& canvas, int offset);
    // x from the layout's offset, y upward from the base line.
    TKeyObj* KeyAtPoint(int x, int y);
    TKeyObj* KeyAtPointForEdit(TZor_Canvas& canvas, int offset, int x, int y);
    void DrawHover(TZor_Canvas& canvas, int offset, int x, int y);
    void DrawCurrentKey(TZor_Canvas& canvas, int offset);
};

// The note a key code carries for the bellows direction, 0 when none.
[[nodiscard]] std::uint8_t FindKeyNote(const TKeyboardObj& layout, std::int32_t code, int direction);
// A key drawn in a state at the offset; piano: the layout carries piano notes.
void DrawKeyboardKey(TKeyObj& key, TZor_Canvas& canvas, int offset, bool piano, TKeyDrawState state);

class TKeyboardList : public TZorList<TKeyboardObj> {
public:
    std::string FileName;
    THotKeyTable HotKeys{};

    // Clears the hot keys and reads the file when it exists.
    void LoadFromFile(const std::string& fileName);
    // The lines of a file (tests and the reader).
    void LoadFromLines(const std::vector<std::string>& lines);
    // The n-th layout of kind 0 or 1 (keyboards) or of kind 2; none.
    [[nodiscard]] TKeyboardObj* IndexOfKind(int n, bool keyboards) const;
    [[nodiscard]] int CountOfKind(bool keyboards) const;
    // The function number of the first entry with the code; 0 when none.
    [[nodiscard]] int GetHotkey(std::int32_t code) const;
};
