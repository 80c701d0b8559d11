#pragma once
// Guitar (and ukulele) chord grips: the grip objects and the read-only grip
// library files ("GitLib.glb", "Ukulele.glb"), the grip code a chord text
// carries after its first "@", the pitches a grip sounds, the drawing of a
// chord diagram through TZor_Canvas, and the choice of a grip for a parsed
// chord symbol from the 12 roots x 13 families grip table.
//
// A grip's frame code, position and finger marks are bytes (marks 229 to
// 241). In a chord text, which is UTF-8 in memory, they stand as the
// Windows-1252 characters of those bytes, exactly as the song files hold
// them; GripCodeText and GripBytes convert between the two.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Zor_Lib/Zor_tool.h"
#include "model/u_ChordSymbol.h"

class TReader;
class TZor_Canvas;
namespace plat {
class Canvas;
}

// Finger marks of a grip's fret groups.
namespace gripmark {
inline constexpr std::uint8_t Finger1 = 229, Finger2 = 230, Mute = 231, Finger3 = 232, BarreFirst = 237,
                              BarreLast = 241;
}
inline constexpr std::uint8_t GripFrameGuitar = 35;
inline constexpr int GripFretsMax = 31;
inline constexpr int GripRoots = 12, GripFamilies = 13;

class TGitiObject {
public:
    // A new grip: name " ", position 1, no marks.
    TGitiObject(std::uint8_t code, std::uint8_t root, std::uint8_t chordType);
    [[nodiscard]] std::unique_ptr<TGitiObject> CreateCopy() const;
    // One grip of the library stream (tag, name by the string form of the
    // loaded object versions, four bytes, 31 bytes of marks).
    [[nodiscard]] static std::unique_ptr<TGitiObject> CreateFromReader(TReader& r);

    std::string Name = " ";
    std::uint8_t Root = 0;      // row of the grip table, 0 C .. 11 H
    std::uint8_t ChordType = 0; // column of the grip table, 0 to 12
    std::uint8_t Code = GripFrameGuitar; // diagram frame code
    // Low nibble: fret position shown as a roman numeral (above 1); high
    // nibble: the diagram row of that numeral.
    std::uint8_t Position = 1;
    // Finger marks, three bytes each: string (2-7, lowest string first),
    // fret row (1 = open string), mark. Up to the first NUL.
    std::string Frets;
};

class TGitiLibrary {
public:
    TGitiLibrary() = default;
    // The library stream: a word, the list header, the grips. A damaged
    // stream or a count beyond it raises EReadError.
    [[nodiscard]] static std::unique_ptr<TGitiLibrary> CreateFromReader(TReader& r);

    TZorList<TGitiObject> Grips;
};

// Reads a grip library file: the document header (its object versions
// become the reader's loaded ones), then the library. Null with a message
// in error (when given) for a missing or damaged file.
[[nodiscard]] std::unique_ptr<TGitiLibrary> ReadGripLibraryFile(const std::string& path,
                                                                std::string* error = nullptr);

// The grip table: a list of grips per root and family.
class TGripTable {
public:
    // Copies of the library's grips in library order, each in the cell of
    // its root and family; grips outside the table are left out.
    explicit TGripTable(const TGitiLibrary& library);
    TGripTable() = default;
    [[nodiscard]] TZorList<TGitiObject>& Cell(int root, int family) { return cell(root, family); }
    [[nodiscard]] const TZorList<TGitiObject>& Cell(int root, int family) const
    {
        return const_cast<TGripTable*>(this)->cell(root, family);
    }

private:
    TZorList<TGitiObject>& cell(int root, int family);
    std::array<TZorList<TGitiObject>, GripRoots * GripFamilies> m_cells;
};

// Fills the table from a grip library file and answers true. A missing,
// damaged or cut file answers false and gives every one of the 156 cells
// four placeholder grips (name " ", the cell's root and family, frame '#',
// position 1, no marks). Whatever the table held is replaced.
bool LoadGripTable(const std::string& path, TGripTable& table);
// Frees every cell's grips.
void FreeGripTable(TGripTable& table);

// The grip code of a chord text: the part after the first "@", empty
// without one.
[[nodiscard]] std::string GripTextAfterAt(std::string_view text);
// 35 ("#") for an empty text; 0 when the text or its grip code is shorter
// than 4 characters; else the frame code (the first byte of the grip code).
[[nodiscard]] std::uint8_t GripTextCode(std::string_view text);
// The grip code a chord text carries: frame code, position, marks (UTF-8).
[[nodiscard]] std::string GripCodeText(const TGitiObject& grip);
// The bytes of a grip code in a chord text.
[[nodiscard]] std::string GripBytes(std::string_view gripCode);

// The MIDI pitch of each of the six strings (lowest first), -1 for a
// string that does not sound.
[[nodiscard]] std::array<int, 6> GripStringPitches(const TGitiObject& grip);

// Draws a chord diagram: frame, finger marks, barres and the position
// numeral. A grip text (a chord text or its grip code) whose part after
// "@" is longer than 3 characters gives the frame code, position and marks
// instead of the arguments. The barre is filled with the canvas's current
// brush and pen.
void DrawGuitarChord(TZor_Canvas& canvas, int x, int y, double zoom, std::uint32_t colour, std::string_view frets,
                     std::uint8_t position, std::uint8_t code, std::string_view gripText);
// The same from a grip code on a plain platform canvas (in black).
void DrawGuitarChordOnCanvas(plat::Canvas& canvas, int x, int y, double zoom, std::string_view gripCode);

struct TGripCell {
    int Row = 0, Column = 0, Variant = 0;
};
// The cell of a parsed chord in the grip table and the variant within it.
[[nodiscard]] TGripCell GripCellOfChord(const RChordRec& chord);
// The grip for a parsed chord: a grip of the chord's row whose name equals
// the chord's text (any column, letter case ignored), else the cell's
// variant (the first grip when there are fewer); null for an empty cell.
[[nodiscard]] const TGitiObject* ChordTableLookup(const RChordRec& chord, const TGripTable& table);
