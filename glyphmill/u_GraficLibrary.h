#pragma once
// The graphic macro library, one model for both programs: groups of named
// macros (symbols), each macro a list of drawing elements (text, line,
// polyline, rect, form, circle, bow) inside a box of Width x Height macro
// units. Element y grows upwards from the lower-left corner of the box.
//
// Sources:
//   u_GraficLibrary.cpp          classes, copies, colour texts, value readers
//   u_GraficLibrary_file.cpp     the library file "Macros.ini" (blocks)
//   u_GraficLibrary_compact.cpp  the one-line form "name@[m;...]"
//   u_GraficLibrary_draw.cpp     drawing on a TZor_Canvas
//
// The two programs read and write with the same rules except for a few
// points (new-element brush colour, the form element's brush field in the
// one-line form); SetMacroProgram() selects them once at start-up.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"

class TZor_Canvas;

enum class TMacroProgram { Tessil, Glyphmill };
void SetMacroProgram(TMacroProgram program);
[[nodiscard]] TMacroProgram GetMacroProgram();

// A platform colour value: $00BBGGRR for plain colours, or a named constant
// (clNone, clDefault, the system colours from $80000000 on).
using TMacroColor = std::int32_t;

// Colour texts of the library file: ColorToText and TextToColor (Zor_tool).

// Element kinds (the kind byte).
namespace gk {
inline constexpr std::uint8_t None = 0, Text = 1, Line = 2, Polyline = 3, Rect = 4, Form = 5, Circle = 6,
                              Bow = 7;
}
// Names of the kinds as the element list shows them ("none", "Text", ...).
[[nodiscard]] const char* GraficKindName(std::uint8_t kind);
// Names of the play functions 0 to 12 ("none", "RepeatStart", ...).
[[nodiscard]] const char* PlayFunctionName(int value);

inline constexpr int MacroMaxPoints = 31;
inline constexpr int MacroPlayFunctionMax = 12;

struct TMacroPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const TMacroPoint&) const = default;
};

// Problems met while reading a library file: the readers skip a value they
// cannot take and read on; the first offending line is kept for the message.
struct TMacroReadErrors {
    int Count = 0;
    int FirstLine = -1; // 0-based line index
    void Add(int line)
    {
        if (Count++ == 0)
            FirstLine = line;
    }
};

class TGraficItem {
public:
    // An element of kind 0 with the defaults; the caller sets Kind.
    TGraficItem();
    [[nodiscard]] static std::unique_ptr<TGraficItem> CreateCopy(const TGraficItem& source);

    std::uint8_t Kind = gk::None;
    std::array<TMacroPoint, MacroMaxPoints> Points{};
    std::string Caption;
    std::string FontName;
    std::int32_t FontSize = 20;
    std::int32_t FontStyle = 0; // 1 bold, 2 italic; 4 underline and 8 strike-out are drawn, not written
    TMacroColor Color = 0;      // text colour of a text element, pen colour of the others
    std::int32_t PointCount = 0;
    std::int32_t YCount = 0;
    std::int32_t LineWidth = 1;
    std::string LineEnd;
    std::string LineStyle;
    TMacroColor BrushColor; // $AAAAAA in the editor, $FFFFFF in the main program
    std::int32_t BrushClear = 1;

    // Library file block ("    <line>" ... "    <>").
    void WriteLines(std::vector<std::string>& lines) const;
    // Reads from the current line (the tag line) up to "<>"; leaves the index
    // on the line that ended the block (or at the end of the list).
    void ReadLines(const std::vector<std::string>& lines, int& index, TMacroReadErrors* errors = nullptr);
    // One stripped line of an element block; false when a value could not be
    // read (it is then not taken).
    bool ParseLine(const std::string& line);

    // One-line form: appends "<l;x=..;...>" (kind 0 appends nothing).
    void ToCompactText(std::string& text) const;
    // Reads one element from the front of the text and removes what it read.
    void CreateFromCompactText(std::string& text);

    // Drawing in the editor: a point (x, y) lands at
    // (originX + z(x), originY - z(y)), z(v) = round(v * zoom).
    void Draw(TZor_Canvas& canvas, int originX, int originY, double zoom) const;
    // Drawing in the main program: the same mapping; selected draws in blue.
    void DrawOnZorCanvas(TZor_Canvas& canvas, int xOffset, int yBase, double scale, bool selected) const;

private:
    void storeX(std::int32_t v);
    void storeY(std::int32_t v);
};

class TMacroObject : public TZorList<TGraficItem> {
public:
    explicit TMacroObject(std::string name);
    // Copies Name to TextSplit and every element; Changed stays false.
    [[nodiscard]] static std::unique_ptr<TMacroObject> CreateCopy(const TMacroObject& source);

    std::string Name;
    std::int32_t Width = 20;
    std::int32_t Height = 20;
    std::int32_t MouseAnchor = 0; // 0 left, 1 centre, 2 right
    std::uint8_t PlayFunction = 0;
    bool FrameOn = false;
    std::int32_t FrameWidth = 1;
    TMacroColor FrameColor = 0;
    bool TextSplit = false;
    bool Changed = false; // the editor's working-copy flag; never stored or copied

    void WriteLines(std::vector<std::string>& lines) const;
    // Reads from the current line (the first line after the header) up to
    // "[]"; leaves the index on the line that ended the block.
    void ReadLines(const std::vector<std::string>& lines, int& index, TMacroReadErrors* errors = nullptr);

    // The one-line form "name@[m;mw=..;mh=..;<...>...]".
    [[nodiscard]] std::string ToCompactText() const;
    // Reads the one-line form. A text without "@[m;" gives an unnamed macro
    // whose fields are all zero. Broken text never stops the reader; it keeps
    // what it could read.
    [[nodiscard]] static std::unique_ptr<TMacroObject> CreateFromCompactText(const std::string& text);

    // Editor drawing: box and ruler when asked, then every element.
    void Draw(TZor_Canvas& canvas, int x, bool withRuler, double zoom, int bottom, int right, int top) const;
    // Scale of the small picture in a list entry (left, top, right, bottom):
    // the entry's height less 22 over the macro's height (0.5 for a height
    // below 1), smaller when the width would not leave 60 pixels.
    [[nodiscard]] double ThumbnailScale(int left, int top, int right, int bottom) const;
    // The small picture: no ruler, from left + 10, 18 pixels above the bottom.
    void DrawThumbnail(TZor_Canvas& canvas, int left, int top, int right, int bottom) const;
    // Main program: every element at the given offset and base line.
    void DrawItemsOnZorCanvas(TZor_Canvas& canvas, int xOffset, int yBase, double scale, bool selected) const;
    // Main program's macro picker: with frame, ruler and box from x0 on; the
    // elements unselected.
    void DrawPicker(TZor_Canvas& canvas, int x0, int height, int right, int bottom, double scale,
                    bool withFrame) const;
};

class TMacroGroup : public TZorList<TMacroObject> {
public:
    explicit TMacroGroup(std::string name);
    [[nodiscard]] static std::unique_ptr<TMacroGroup> CreateCopy(const TMacroGroup& source);

    std::string Name;

    void WriteLines(std::vector<std::string>& lines) const;
    // Reads macro blocks from the current line up to "{}"; leaves the index on
    // the line that ended the block.
    void ReadLines(const std::vector<std::string>& lines, int& index, TMacroReadErrors* errors = nullptr);
};

class TGraficLibrary : public TZorList<TMacroGroup> {
public:
    explicit TGraficLibrary(std::string fileName = {});
    [[nodiscard]] static std::unique_ptr<TGraficLibrary> CreateCopy(const TGraficLibrary& source);

    std::string FileName;
    bool Modified = false;

    // Clears the library, keeps the path and reads the file when it exists.
    // Lines that cannot be taken are skipped; the result tells about them.
    TMacroReadErrors Load(const std::string& path);
    // Reads the library from lines already in memory (UTF-8).
    TMacroReadErrors ReadFromLines(const std::vector<std::string>& lines);
    // The whole library as lines (UTF-8).
    [[nodiscard]] std::vector<std::string> WriteToLines() const;
    // Writes FileName in one piece (a temporary file renamed over it), lines
    // ending in CR LF, Windows-1252. False when it could not be written or a
    // text holds a character Windows-1252 cannot keep (nothing is written
    // then); the old file stays as it was.
    [[nodiscard]] bool Save() const;

    // The macro at the indexes, or nullptr when either is outside its list.
    [[nodiscard]] TMacroObject* GetMacro(int groupIndex, int macroIndex) const;
};

// The one-line form has no escape: a caption or font name holding ";" would
// end its field early. The editor refuses such texts with this test.
[[nodiscard]] bool IsCompactSafeText(const std::string& text);

// True when the file exists, has a first line and that line contains
// "<!macro version=".
[[nodiscard]] bool IsMacroLibraryFile(const std::string& path);

// Value readers of the text forms (the text after the first "=").
namespace macrotext {
// The digits of the text, with a "-" kept when it is the first character.
[[nodiscard]] std::string CleanInteger(const std::string& value);
// Digits only (a leading "-" kept); empty reads 0. False when out of range.
[[nodiscard]] bool ReadInt(const std::string& value, std::int32_t& out);
[[nodiscard]] bool ReadBool(const std::string& value);
[[nodiscard]] std::string AfterEquals(const std::string& line);
[[nodiscard]] std::string StripLeadingBlanks(const std::string& s);
} // namespace macrotext
