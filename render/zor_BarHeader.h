#pragma once
// TBarHeader: the small picture of a staff's bar header that the score and
// bar options dialogs draw in the items of their owner-drawn lists: staff
// lines, the clef of the staff kind, the key signature, the time signature
// (digits, or the alla-breve or common-time sign), optionally the key's
// name, and the start line and bracket that join the staffs of a system.
// It draws straight on the item's plain canvas, not through the score's
// drawing back-end. A dialog makes one per item it draws: SetCanvas,
// SetFlags, then SetContent, which draws.
//
// Measures are designed at scale 1.0; vertical measures and font sizes are
// divided by ScaleY, the clef and key-signature offsets by ScaleX, and
// rounded. Music signs are "Orv6" characters placed top-aligned as the
// original face put them (baseline 1.94 ems of the original 12-point face,
// divided by ScaleY, below the top); Bravura is sized to the staff's
// spacing of 6 / ScaleY pixels (em 24 / ScaleY pixels).
//
// The staff's top line lies 28 below the picture's top; two-staff kinds (1,
// 9, 10, 15) move the picture up by 16 and put the second staff 64 below
// the picture's top. The staff runs from the picture's start (X0, plus 12
// unless NoIndent) to X0 + 90 with the key name or X0 + 570 without, 47
// further with the time signature.

#include <cstdint>

namespace plat {
class Canvas;
}

class TBarHeader {
public:
    TBarHeader() = default;

    std::uint8_t KeyCode = 0;       // 0 to 18; 16 and above are drawn as C
    int StaffKind = 0;              // the print track's staff kind
    int MeterIndex = 0;             // index of the meter table
    int MeterNum = 0;
    int MeterDen = 0;
    std::uint8_t ShowMeter = 0;
    std::uint8_t ShowKeyName = 1;
    std::uint8_t Reserved = 1;      // kept for the caller, not drawn
    int LineCount = 5;              // 1 to 5 staff lines (others draw 5)
    int X0 = 0;
    int Y0 = 0;
    int Bottom = 0;                 // bottom of the list item (joining lines)
    plat::Canvas* Canvas = nullptr; // not owned
    double ScaleY = 2.0;
    double ScaleX = 2.0;
    std::uint8_t StartLine = 0;
    std::uint8_t NoIndent = 0;
    std::uint8_t StartFromTop = 0;
    std::uint8_t StartToBottom = 0;
    std::uint8_t BracketFromTop = 0;
    std::uint8_t BracketToBottom = 0;
    int MeterSymbol = 0;            // 0 digits, 1 alla breve, 2 common time

    // A scale kind of 2 gives the scale 1.0, 3 gives 2.0, any other 1.5.
    void SetCanvas(plat::Canvas* Canvas, int X0, int Y0, int Bottom, int ScaleKindX, int ScaleKindY);
    void SetFlags(std::uint8_t StartLine, std::uint8_t NoIndent, std::uint8_t StartFromTop, std::uint8_t StartToBottom,
                  std::uint8_t BracketFromTop, std::uint8_t BracketToBottom);
    // Stores the content, looks the meter up in the meter table (an index
    // outside 0 to 24 raises zor::ZorError) and draws.
    void SetContent(std::uint8_t KeyCode, std::uint8_t Reserved, int StaffKind, int LineCount, int MeterIndex,
                    std::uint8_t ShowKeyName, std::uint8_t ShowMeter, int MeterSymbol);
    // Draws on the canvas; nothing without one.
    void Draw();
};
