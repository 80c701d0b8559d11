#pragma once
// Unit Zor_tool: the owning list, the small drawing, number-text and bit
// helpers, the font setting and the file and folder operations.
// Sources: Zor_tool.cpp (list header), Zor_tool_draw.cpp (drawing),
// Zor_tool_text.cpp (number texts, text and bit operations), Zor_tool_font.cpp
// (font setting), Zor_tool_files.cpp (files and folders).
//
// TZorList: the owning list from which nearly every collection derives.
// It owns its items (removing, clearing and destroying free them) and has a
// fixed three-word header in binary streams:
//   u16 count, u16 count again (capacity to reserve), u16 item version (8).
// Items follow in their own class's stream form.
//
// Extract() and Remove() hand ownership back to the caller (the platform
// list's Delete/Remove that do not free); DeleteAndFree() and ClearAndFree()
// free. Pointers handed out by Items() never own.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_checked.h"
#include "platform/plat_Canvas.h"

struct TZorListHeader {
    int Count = 0;
    int Capacity = 0;
};

// Reads the three header words (the item version is read and dropped).
[[nodiscard]] TZorListHeader ReadZorListHeader(TReader& r);
// Writes count twice and the word 8. A list of more than 65535 items cannot
// be stored in the 16-bit count: raises EWriteError rather than writing a
// file that reads back wrong.
void WriteZorListHeader(TWriter& w, std::size_t count);

template <class T>
class TZorList {
public:
    using value_type = T;

    TZorList() = default;
    virtual ~TZorList() { ClearAndFree(); }
    TZorList(TZorList&&) noexcept = default;
    TZorList& operator=(TZorList&&) noexcept = default;
    TZorList(const TZorList&) = delete;            // copies are deep and explicit
    TZorList& operator=(const TZorList&) = delete;

    // Item count found in the stream header by the last ReadHeader().
    int StoredCount = 0;

    [[nodiscard]] int Count() const { return static_cast<int>(m_items.size()); }
    [[nodiscard]] bool Empty() const { return m_items.empty(); }
    [[nodiscard]] T* Items(int index) const { return zor::checkedAt(m_items, index).get(); }
    [[nodiscard]] T* operator[](int index) const { return Items(index); }
    [[nodiscard]] T* First() const { return Items(0); }
    [[nodiscard]] T* Last() const { return Items(Count() - 1); }

    T* Add(std::unique_ptr<T> item)
    {
        T* p = item.get();
        m_items.push_back(std::move(item));
        return p;
    }
    T* Insert(int index, std::unique_ptr<T> item)
    {
        if (index < 0 || index > Count())
            zor::throwIndex(static_cast<std::size_t>(index), m_items.size());
        T* p = item.get();
        m_items.insert(m_items.begin() + index, std::move(item));
        return p;
    }
    // Replaces the pointer at an index; the old item is handed back, not freed.
    std::unique_ptr<T> PutItem(int index, std::unique_ptr<T> item)
    {
        auto& slot = zor::checkedAt(m_items, index);
        std::swap(slot, item);
        return item;
    }
    // Removes the slot and hands the item back (not freed).
    [[nodiscard]] std::unique_ptr<T> Extract(int index)
    {
        zor::checkIndex(static_cast<std::int64_t>(index), m_items.size());
        std::unique_ptr<T> p = std::move(m_items[static_cast<std::size_t>(index)]);
        m_items.erase(m_items.begin() + index);
        return p;
    }
    // Removes the item's slot and hands it back; nullptr when not held.
    std::unique_ptr<T> Remove(const T* item)
    {
        int i = IndexOf(item);
        return i < 0 ? nullptr : Extract(i);
    }
    void DeleteAndFree(int index) { (void)Extract(index); }
    // Frees every item, last first; the list stays usable.
    void ClearAndFree()
    {
        while (!m_items.empty())
            m_items.pop_back();
    }
    [[nodiscard]] int IndexOf(const T* item) const
    {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].get() == item)
                return static_cast<int>(i);
        return -1;
    }
    void Exchange(int a, int b)
    {
        zor::checkIndex(static_cast<std::int64_t>(a), m_items.size());
        zor::checkIndex(static_cast<std::int64_t>(b), m_items.size());
        std::swap(m_items[static_cast<std::size_t>(a)], m_items[static_cast<std::size_t>(b)]);
    }
    void Move(int from, int to)
    {
        auto p = Extract(from);
        Insert(to, std::move(p));
    }
    // Stable sort by a "less" predicate on item pointers.
    template <class Less>
    void Sort(Less less)
    {
        std::stable_sort(m_items.begin(), m_items.end(),
                         [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) { return less(a.get(), b.get()); });
    }
    void Reserve(int n)
    {
        if (n > 0)
            m_items.reserve(static_cast<std::size_t>(n));
    }

    // Stream header. ReadHeader sets StoredCount and reserves room for the
    // stored items only (the capacity word is a hint of the writer), and no
    // more than the bytes left in the stream can hold, so a damaged header
    // cannot make the list allocate absurdly: many small lists that each
    // claimed a large capacity would.
    void ReadHeader(TReader& r)
    {
        TZorListHeader h = ReadZorListHeader(r);
        StoredCount = h.Count;
        std::int64_t cap = std::min<std::int64_t>({h.Capacity, h.Count, r.Remaining()});
        Reserve(static_cast<int>(std::max<std::int64_t>(cap, 0)));
    }
    void WriteHeader(TWriter& w)
    {
        StoredCount = Count();
        WriteZorListHeader(w, m_items.size());
    }
    // The header and the stored items, each read by T::CreateFromReader; a
    // count of items of at least minItemBytes each that the stream cannot
    // hold is refused before any is read.
    void ReadItems(TReader& r, std::uint64_t minItemBytes)
    {
        ReadHeader(r);
        r.Require(minItemBytes * static_cast<std::uint64_t>(StoredCount));
        for (int i = 0; i < StoredCount; ++i)
            Add(T::CreateFromReader(r));
    }
    // The header and every item by its WriteToWriter.
    void WriteItems(TWriter& w) const
    {
        WriteZorListHeader(w, m_items.size());
        for (const auto& e : m_items)
            e->WriteToWriter(w);
    }

    // Iteration over the raw items (non-owning pointers).
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    [[nodiscard]] std::vector<std::unique_ptr<T>>& Raw() { return m_items; }
    [[nodiscard]] const std::vector<std::unique_ptr<T>>& Raw() const { return m_items; }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

// ================================================================ drawing, number-text, text and bit helpers

// The small drawing, number-text, text and bit operations that controls,
// editors and dialogs share. Drawing operations take the canvas first and
// use its pen, brush and raster operation; boxes are left, top, width,
// height; colours $00BBGGRR.
//
// Sources: Zor_tool_draw.cpp (rectangles, drawing), Zor_tool_text.cpp
// (number texts, other text operations, bits).



namespace plat {
class Bitmap;
}

// ------------------------------------------------ rectangles and hit tests

void SetRectValues(plat::TRect& r, int left, int top, int right, int bottom);
void SetRectValues2(int left, int top, int right, int bottom, plat::TRect& r);
void ClearRect(plat::TRect& r);
// Left <= x <= Right and Top <= y < Bottom.
[[nodiscard]] bool PointInRect(const plat::TRect& r, int x, int y);
[[nodiscard]] bool PointInRect2(const plat::TRect& r, int x, int y);
// x <= px <= x + width and y <= py < y + height.
[[nodiscard]] bool PointInBox(int x, int y, int width, int height, int px, int py);
[[nodiscard]] bool RectsOverlap(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2);
[[nodiscard]] bool IsOutsideSquare(int half, int cx, int cy, int px, int py);

// ------------------------------------------------ lines and boxes

void DrawLine1(plat::Canvas& c, int x1, int y1, int x2, int y2, plat::TColor colour);
// A line in the canvas's pen from (x1, y1) up to, not including, (x2, y2).
void LineBetween(plat::Canvas& c, int x1, int y1, int x2, int y2);
// A one-pixel pen of the colour from the first point through the others
// (each end point excluded, as LineTo draws).
void DrawPolyLine1(plat::Canvas& c, std::initializer_list<plat::TPoint> points, plat::TColor colour);
// Pen of one pixel, solid, copying; solid brush: the state the painting
// routines of the controls start from.
void SetSolidDrawing(plat::Canvas& c);
void DrawLineWidth(plat::Canvas& c, int x1, int y1, int x2, int y2, plat::TColor colour, int width);
void DrawFrame(plat::Canvas& c, int x, int y, int width, int height, plat::TColor colour);
// The same outline inverting (pen width 1, R2_NOT): a second call erases it.
void DrawNotFrame(plat::Canvas& c, int x, int y, int width, int height, plat::TColor colour);
// Solid pen and brush, rectangle (x, y, x + width, y + height); the brush is
// left clear.
void FillBox(plat::Canvas& c, int x, int y, int width, int height, plat::TColor brush, plat::TColor pen, int penWidth);
void DrawCaptionBox(plat::Canvas& c, int x, int y, int width, int height, plat::TColor brush, plat::TColor pen,
                    const std::string& text);
void DrawCrossedBox(plat::Canvas& c, plat::TColor colour, int x, int y, int side);
void DrawPanelBox(plat::Canvas& c, int x, int y, int width, int height, plat::TColor dark, plat::TColor light,
                  plat::TColor fill, bool raised);
// Kinds 1 (top silver, right and bottom white, left gray), 3 (all white),
// 4 (all black), 5 (etched); any other kind fills only.
void DrawBevelBox(plat::Canvas& c, int x, int y, int width, int height, plat::TColor fill, int kind);

// The picture name of a grid background kind: 1..12 "GRIDWHITE" ...
// "DGRIDBLUE", any other kind "GridB".
[[nodiscard]] std::string GridBackgroundName(int kind);
// Where DrawGridBackground finds its pictures (the picture library installs
// it); without one, or for a name it does not know, nothing is drawn.
using TGridPictureSource = std::function<const plat::Bitmap*(const std::string& name)>;
void SetGridPictureSource(TGridPictureSource source);
[[nodiscard]] bool HasGridPictureSource();
// Fills (left, top, right, bottom) with a pattern brush of the kind's
// picture; the canvas's brush is as before afterwards.
void DrawGridBackground(plat::Canvas& c, int left, int top, int right, int bottom, int kind);

// Handles of a selected box (inverting, so a second call erases them).
void DrawSelectionHandles(plat::Canvas& c, int x, int y, int width, int height, int flags);

// Key signatures in the canvas's music font: n accidentals (at most 7
// drawn) from (x, y), accidental i at x + trunc(zoom * 26 * i),
// y + trunc(zoom * k[i]). Sharps "G" when sharp is set, else naturals "H";
// flats "F" when flat is set, else "H".
// The accidental tables: sharps on the treble staff, sharps on the bass
// staff, flats (y offsets 0, -40, -10, -60, -20, -70, -30; 0, 30, -10, 20,
// 50, 10, 40; 0, -30, 10, -20, 20, -10, 30; y grows downwards).
enum class TKeySigTable { Treble, Bass, Flats };
// The place of accidental i (0..6) from the first one's at the zoom:
// trunc(zoom * 26 * i) across, trunc(zoom * dy[i]) down.
[[nodiscard]] plat::TPoint KeySignatureOffset(TKeySigTable table, int i, double zoom);
// The number of accidentals drawn: n kept within 0..7.
[[nodiscard]] int KeySignatureCount(int n);
void DrawKeySignatureTreble(plat::Canvas& c, int x, int y, int n, double zoom, bool sharp);
void DrawKeySignatureBass(plat::Canvas& c, int x, int y, int n, double zoom, bool sharp);
void DrawKeySignatureFlats(plat::Canvas& c, int x, int y, int n, double zoom, bool flat);

// ------------------------------------------------ text width

// The text with its last characters dropped (whole UTF-8 characters) while
// tooWide says it is too wide, keeping at least keep characters. Every
// "cut the text to its room" of the controls and lists goes through it.
[[nodiscard]] std::string DropCharsWhileTooWide(std::string text,
                                                const std::function<bool(const std::string&)>& tooWide,
                                                std::size_t keep = 0);

// The text when it fits the width; otherwise its start up to and including
// the first character that makes it wider than the width, plus the suffix.
[[nodiscard]] std::string ShortenTextToWidth(const plat::Canvas& c, const std::string& text, const std::string& suffix,
                                             int width);

// ------------------------------------------------ number texts

// The decimal separator of number texts (the user's locale; "." unless set).
[[nodiscard]] char DecimalSeparator();
void SetDecimalSeparator(char c);
// Called where an entry is refused (a beep); the interface installs it.
void SetBeepHook(std::function<void()> hook);
[[nodiscard]] bool HasBeepHook();
// Beeps through the installed hook (nothing without one).
void Beep();

// Every character that is not a digit goes, except a "-" in the first
// position; an empty result or a lone "-" gives "0".
[[nodiscard]] std::string KeepDigitsAndSign(std::string_view text);
// The first "," or "." becomes the decimal separator and later ones go;
// other non-digits go except a "-" in the first position; an empty result
// gives "0" (a lone "-" stays, and is no number); one leading "0" in front of
// a digit is dropped ("007" gives "07").
[[nodiscard]] std::string CleanRealText(std::string_view text);
[[nodiscard]] std::string NormalizeDecimalSeparator(const std::string& text);
// Raises EConvertError when the cleaned text keeps a decimal separator.
[[nodiscard]] std::string NormalizeIntText(const std::string& text);
[[nodiscard]] int StrToByteDef(const std::string& text, int def);
[[nodiscard]] std::string FormatRealText(const std::string& text, int decimals, bool isReal);
[[nodiscard]] int StepEditValue(const std::string& text, int minimum, int maximum, int position, int step);
[[nodiscard]] std::string IntToGroupedText(std::int32_t value);
[[nodiscard]] std::string MsToTimeText(std::int64_t milliseconds);
[[nodiscard]] std::string KeepDigits(const std::string& text);
[[nodiscard]] std::string RemoveSpaces(const std::string& text);
// Raises EConvertError for a pair that is not hexadecimal.
[[nodiscard]] std::vector<std::uint8_t> HexTextToBytes(const std::string& text);
[[nodiscard]] std::string BytesToHexText(const std::vector<std::uint8_t>& bytes);
// The value of a hexadecimal digit (either case); -1 for any other character.
[[nodiscard]] int HexDigitValue(char c);
[[nodiscard]] double TanDeg(double degrees);

// ------------------------------------------------ colour texts

// The colour text of the program's text files: the colour's name when it is
// one of the named colours (clSilver, clRed, the special and the system
// colours), else "$" and eight upper-case hexadecimal digits (00BBGGRR).
[[nodiscard]] std::string ColorToText(std::int32_t color);
// A colour name (any case) or a number (decimal, or hexadecimal after "$").
// False for anything else; the value is then untouched.
[[nodiscard]] bool TextToColor(const std::string& text, std::int32_t& color);

// ------------------------------------------------ other text operations

// Text before the separator, the variable keeps what follows it; separator
// absent: empty, variable unchanged.
[[nodiscard]] std::string CutTokenAtString(std::string& text, const std::string& separator);
[[nodiscard]] std::string CutTokenAtChar2(std::string& text, char c);
[[nodiscard]] std::string RemoveFirst(const std::string& text, const std::string& part);
// The text without leading and trailing blanks.
[[nodiscard]] std::string TrimBlanks(std::string_view text);
// The same part of the text, without the copy.
[[nodiscard]] std::string_view TrimBlanksView(std::string_view text);
// The text after the key found anywhere in the line, blanks trimmed; false
// (value unchanged) when the line does not hold the key.
bool ValueAfterKey(const std::string& line, std::string_view key, std::string& value);
// The name itself when it is not taken, else the first free one of
// name-1, name-2, ...
[[nodiscard]] std::string FirstFreeName(const std::string& name,
                                        const std::function<bool(const std::string&)>& taken);
// Characters first .. first + count - 1 (0-based, clipped to the text) into
// the zero-terminated buffer of the given capacity.
void CopyToBuffer(const std::string& text, int first, int count, char* buffer, std::size_t capacity);
void SwapInts(int& a, int& b);
// The German name of a primary language number (7 "Deutsch", ...); other
// numbers leave the text unchanged. Without a number: the user's language.
void LanguageName(std::string& text, int primaryLanguage);
void LanguageName(std::string& text);

// ------------------------------------------------ bits

void SetAllFlagsTrue(bool (&flags)[256]);
[[nodiscard]] bool BitIsSet(std::uint32_t value, int bit);
[[nodiscard]] std::uint32_t SetBit32(std::uint32_t value, int bit, bool on);
void SetBit32Var(std::uint32_t& value, int bit, bool on);
[[nodiscard]] bool BitEquals(std::uint32_t value, int bit, bool flag);
[[nodiscard]] bool BitEquals16(std::uint16_t value, int bit, bool flag);
void SetBit16(std::uint16_t& value, int bit, bool on);
[[nodiscard]] std::uint16_t GetBitField16(std::uint16_t value, int low, int high);
void SetBitField16(std::uint16_t& value, int low, int high, std::uint16_t field);

// ================================================================ font setting

// TFontSetting: the font description of score texts, text attributes, free
// text objects, print-section texts and the drawing code; its binary and
// tagged-text forms, the names and letters of the font styles, and applying
// a setting or a font description to a canvas font.
//
// Sources: Zor_tool_font.cpp.



class TReader;
class TWriter;

namespace plat {
class Canvas;
}

struct TFontSetting {
    std::int32_t ColBack = 0xFFFFFF;   // background colour
    std::int32_t Color = 0;            // text colour
    std::string Name = "Arial";
    std::int32_t Grad = 0;             // angle value, kept for the drawing code
    std::int32_t Size = 8;             // points
    std::int32_t SizeTab = 5;          // tablature size
    plat::TFontStyles Style = 0;       // bit 0 bold, 1 italic, 2 underline, 3 strike-out
    double Zoom = 1.0;                 // factor on Size when applied; not stored
    // The unrounded size that Size truncates (the notation's music faces:
    // 43 x the drawing zoom); 0 none. Not stored and ignored once Size no
    // longer truncates it.
    double ExactSize = 0;
    bool Frame = false;
    std::uint8_t Adjust = 0;

    friend bool operator==(const TFontSetting&, const TFontSetting&) = default;
};

// Binary form: filer string name, then raw little-endian ColBack, Color,
// Grad, Size (4 bytes each), Style (1), SizeTab (4), Frame (1), Adjust (1).
// Reading keeps Zoom; a read that fails (EReadError) leaves the setting
// unchanged.
void WriteFontSetting(TWriter& w, const TFontSetting& s);
void ReadFontSetting(TReader& r, TFontSetting& s);

// Text form: "<Font>", " Name='face'" always, the other keys only when they
// differ from a new record's values, "</Font>", each line after the indent.
void WriteFontSettingText(std::vector<std::string>& lines, const std::string& indent, const TFontSetting& s);
// Resets the setting to a new record's values (Zoom 1.0), then applies every
// key found in the lines after lineIndex up to the first line containing the
// end tag; lineIndex is left on that line (or on the last line when the tag
// is missing). Unknown lines are skipped. Bad numbers raise EConvertError.
void ReadFontSettingText(const std::vector<std::string>& lines, int& lineIndex, const std::string& endTag,
                         TFontSetting& s);

[[nodiscard]] plat::TFontStyles ParseFontStyleNames(const std::string& text);
// "fsBold,", "fsItalic,", "fsUnderline,", "fsStrikeOut," for the set bits.
[[nodiscard]] std::string FontStyleNames(plat::TFontStyles style);
// "B,", "I,", "U," and "S" for the set bits.
[[nodiscard]] std::string FontStyleLetters(plat::TFontStyles style);

// Round half to even, the rounding of every font size computed here.
[[nodiscard]] int RoundHalfEven(double v);

// The sizes a font setting may hold: the font dialogs offer 1 to 60 points,
// which score texts store at six times their value. Sizes read from files
// are kept within this range wherever they become a font.
inline constexpr int MinFontSettingSize = 1;
inline constexpr int MaxFontSettingSize = 360;
// The point size a setting gives: Size kept within the range above, times
// Zoom, rounded halves to even; never below 1 and never beyond what an int
// holds, whatever the zoom.
[[nodiscard]] int FontSettingPoints(const TFontSetting& s);

// The unrounded point size of a setting whose ExactSize stands behind its
// Size (ExactSize x Zoom), else 0.
[[nodiscard]] double FontSettingExactPoints(const TFontSetting& s);

// Canvas font := colour, face, FontSettingPoints, style, ANSI set; the
// exact points of FontSettingExactPoints when there are any.
void ApplyFontSetting(plat::Canvas& c, const TFontSetting& s);
void ApplyFontSetting(plat::TFont& f, const TFontSetting& s);
// Canvas font := colour, face, round(96 / the font's pixels per inch x size)
// points, style, ANSI set: a size meant for a 96-ppi screen keeps its pixel
// height on every target.
void SetCanvasFont(plat::Canvas& c, const std::string& face, int size, plat::TColor colour, plat::TFontStyles style);
// The same with the default character set.
void SetCanvasFontDefaultCharset(plat::Canvas& c, const std::string& face, int size, plat::TColor colour,
                                 plat::TFontStyles style);
// The size SetCanvasFont sets for a font of the given pixels per inch; the
// size is first kept within the font setting's range.
[[nodiscard]] int ScreenSizeForPpi(int size, int pixelsPerInch);

// ================================================================ file and folder operations

// Small file-system operations: path pieces, folder tests, wildcard matching,
// a recursive file search and the file operations of the open dialog
// (copy, move, rename, delete to the desktop's trash). Qt-free.
//
// Paths use "/"; the routines that take the name after the last path
// delimiter use it too.


// Removes the extension: the last "." after the last "/" and what follows;
// unchanged when there is none.
[[nodiscard]] std::string RemoveExtension(const std::string& path);
// The text after the last "/"; the whole text when there is none.
[[nodiscard]] std::string NameAfterLastBackslash(const std::string& path);
// Returns the name after the last "/" and leaves the folder before it
// (without the "/") in path; a path without "/" is returned whole and path
// stays unchanged.
std::string SplitFolderAndName(std::string& path);
[[nodiscard]] bool IsDirectory(const std::string& path);
// The state of a drive: 0 ready (its root folder can be listed, empty or
// not), 1 not ready (the root is there but cannot be listed: no medium, an
// input/output error, no permission), 2 no such drive.
[[nodiscard]] int DriveStateOfFolder(const std::string& root);
// The same by drive letter. The one drive here is the root file system,
// letter "C" (either case); every other letter gives 2.
[[nodiscard]] int DriveState(char driveLetter);

// "*" matches any run of characters (the empty one too), "?" exactly one;
// every other character must be equal (case-sensitive). The whole text must
// be matched.
[[nodiscard]] bool WildcardMatch(const std::string& text, const std::string& mask);
[[nodiscard]] bool WildcardMatchP(const char* text, const char* mask);

// One entry found by CollectFiles: folder + name, and 0 for a file, 1 for a
// folder.
struct TFoundFile {
    std::string Path;
    int Kind = 0;
    friend bool operator==(const TFoundFile&, const TFoundFile&) = default;
};
// Walks the folder (entries in name order): files whose lower-cased name
// matches the lower-cased mask are added; folders are added when addFolders
// is set and either foldersRegardlessOfMask is set or their name matches;
// with recurse the walk descends into every folder (not into links to
// folders, so a link loop cannot make it endless).
void CollectFiles(std::vector<TFoundFile>& list, const std::string& folder, const std::string& mask, bool recurse,
                  bool addFolders, bool foldersRegardlessOfMask);
inline void FindFiles(std::vector<TFoundFile>& list, const std::string& folder, const std::string& mask,
                      bool recurse, bool addFolders, bool foldersRegardlessOfMask)
{
    CollectFiles(list, folder, mask, recurse, addFolders, foldersRegardlessOfMask);
}

// Every occurrence replaced, case-sensitive; an empty pattern changes nothing.
[[nodiscard]] std::string ReplaceAll(const std::string& text, const std::string& pattern,
                                     const std::string& replacement);

// File operations of the shell, by their operation codes.
inline constexpr int FO_MOVE = 1, FO_COPY = 2, FO_DELETE = 3, FO_RENAME = 4;
// Flag: deleted files go to the desktop's trash instead of being removed.
inline constexpr int FOF_ALLOWUNDO = 0x40;
// Applies the operation to every source (target: a folder for copy and move,
// the new name for rename; unused for delete). 0 on success, otherwise the
// error number of the first failure (a source that does not exist is
// ENOENT, for every operation); the sources after a failure are left alone.
int ShellFileOperation(int operation, const std::vector<std::string>& sources, const std::string& target,
                       int flags);
// Moves a file or folder into the desktop's trash (the XDG trash folder of
// the user's data folder) with its information file, whose "Path=" holds the
// original path URL-escaped, so the desktop can restore any name; false when
// that fails.
bool MoveToTrash(const std::string& path);
