/*
 * Reads keyboard layouts from text lines, gives their keys notes and colours, and draws and
 * hit-tests them. Loading builds keys into layouts and fills the hot-key table; ColourKeys then
 * spreads piano or accordion notes, and SetHotkeyTable has to follow it, because ColourKeys resets
 * every colour. A key's Colour is both its paint and its only record of being pressed or latched,
 * so drawing in a state other than Plain can change what GetPressedNotes reads later. Searches by
 * code or point take the first match in list order.
 */
#include "score_editor/u_Keyboard.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "accordion/zor_Harmonica.h"

namespace {

constexpr plat::TColor KeyOutline = 11776947, KeyLabelRed = 0x0000FF;
constexpr int KeyLabelHeight = 18, KeyGlyphSize = 24, KeyEnterShape = 41;
constexpr std::uint8_t KeyLatchedVelocity = 105;
constexpr const char* KeyChordFont = "Orv5a Chords";

// The hot-key statements in function order.
constexpr const char* HotKeyStatements[KeyboardHotKeys] = {
    "hotkey.noteganze=", "hotkey.notehalbe=", "hotkey.note4tel=", "hotkey.note8tel=", "hotkey.note16tel=",
    "hotkey.note32tel=", "hotkey.punktiert=", "hotkey.triole=", "hotkey.zugdruck=", "hotkey.gotoback=",
    "hotkey.gotonext=", "hotkey.gotobarstart=", "hotkey.selectdeselect=", "hotkey.playfromcurser=",
    "hotkey.delete=", "hotkey.undo=", "hotkey.cleanup=", "hotkey.octavedown=", "hotkey.octaveup=",
};

std::string lowerCase(std::string s)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a signed char gives for characters above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The text after the first "=".
std::string valueText(const std::string& line)
{
    const std::size_t at = line.find('=');
    return at == std::string::npos ? std::string() : line.substr(at + 1);
}

// The digits of the value (a leading minus kept, none is 0) times the
// scale; false when the number does not fit.
bool scaledValue(const std::string& line, std::int32_t scale, std::int32_t& out)
{
    // Characters other than digits and a minus before the first digit are skipped, so "key.row= 2"
    // with scale 40 gives 80. On failure out keeps its old value, which lets callers leave a field
    // unchanged.
    const std::string text = valueText(line);
    bool negative = false, digitSeen = false;
    std::int64_t v = 0;
    for (char c : text) {
        if (c == '-' && !digitSeen && !negative) {
            negative = true;
        } else if (c >= '0' && c <= '9') {
            digitSeen = true;
            v = v * 10 + (c - '0');
            // Checked after every digit, so a long run of digits cannot overflow the 64-bit
            // accumulator.
            if (v > std::numeric_limits<std::int32_t>::max())
                return false;
        }
    }
    if (negative)
        v = -v;
    // v is within 32 bits here, so the 64-bit product with a 32-bit scale cannot overflow before
    // the range check.
    const std::int64_t scaled = v * scale;
    if (scaled > std::numeric_limits<std::int32_t>::max() || scaled < std::numeric_limits<std::int32_t>::min())
        return false;
    out = static_cast<std::int32_t>(scaled);
    return true;
}

// Latched colours count as note colours too, so new piano notes also reach keys that are held at
// that moment.
bool isNoteColour(plat::TColor c)
{
    return c == keycolour::White || c == keycolour::Black || c == keycolour::WhiteLatched ||
           c == keycolour::BlackLatched;
}

// The keys of the row at the height, in list order.
std::vector<TKeyObj*> keysOfRow(const TKeyboardObj& layout, int row)
{
    // The order is that of the key blocks in the file, not of their X values; the note assignment
    // counts along this order. The pointers stay owned by the layout.
    std::vector<TKeyObj*> keys;
    for (const auto& k : layout)
        if (k->Row == row)
            keys.push_back(k.get());
    return keys;
}

// Offsets of the piano notes: lower key n (1-12) and upper key n (0 none).
constexpr int LowerPianoOffsets[12] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19};
// -1 marks the places where a piano has no black key. From base 60 the upper keys 1, 2 and 4 get
// 61, 63 and 66, while key 3 gets nothing.
constexpr int UpperPianoOffsets[12] = {1, 3, -1, 6, 8, 10, -1, 13, 15, -1, 18, 20};

// x and y are the key's top left corner, and the arrow is centred 14 pixels in from both. The
// caller has already cleared the brush, so only the outline shows.
void drawArrow(TZor_Canvas& c, int x, int y, const std::string& name)
{
    // Outlines of the arrow keys: a shaft and a head.
    const int cx = x + 14, cy = y + 14;
    if (name == "keyup" || name == "shift") {
        c.Polygon({{cx, cy - 8}, {cx - 6, cy}, {cx - 2, cy}, {cx - 2, cy + 8}, {cx + 2, cy + 8}, {cx + 2, cy},
                   {cx + 6, cy}});
    } else if (name == "keydown") {
        c.Polygon({{cx, cy + 8}, {cx - 6, cy}, {cx - 2, cy}, {cx - 2, cy - 8}, {cx + 2, cy - 8}, {cx + 2, cy},
                   {cx + 6, cy}});
    } else if (name == "keyright") {
        c.Polygon({{cx + 8, cy}, {cx, cy - 6}, {cx, cy - 2}, {cx - 8, cy - 2}, {cx - 8, cy + 2}, {cx, cy + 2},
                   {cx, cy + 6}});
    } else {
        // keyleft, backspace and enter point left.
        c.Polygon({{cx - 8, cy}, {cx, cy - 6}, {cx, cy - 2}, {cx + 8, cy - 2}, {cx + 8, cy + 2}, {cx, cy + 2},
                   {cx, cy + 6}});
    }
}

const char* noteGlyphOfName(const std::string& name)
{
    // The second strings are characters to print in KeyChordFont; in another font they would show
    // as plain punctuation.
    static constexpr std::pair<const char*, const char*> glyphs[] = {
        {"ganze", "_"}, {"halbe", "]"}, {"4-tel", "["}, {"8-tel", "?"}, {"16-tel", "<"}, {"32-tel", ";"},
    };
    for (const auto& [n, g] : glyphs)
        if (name == n)
            return g;
    // Null sends the caller on to its last branch, which prints the text as it stands.
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- drawing

void DrawKeyboardKey(TKeyObj& key, TZor_Canvas& canvas, int offset, bool piano, TKeyDrawState state)
{
    using namespace keycolour;
    // The change is stored in the key before painting. Pressed toggles note keys: White becomes
    // WhiteLatched and the next press makes it White again. A key already in PlainPressed or
    // HotPressed matches no branch, so repeated presses leave it as it is.
    switch (state) {
    case TKeyDrawState::Pressed:
        if (key.Colour == Plain)
            key.Colour = PlainPressed;
        else if (key.Colour == Hot)
            key.Colour = HotPressed;
        else if (key.Colour == White)
            key.Colour = WhiteLatched;
        else if (key.Colour == WhiteLatched)
            key.Colour = White;
        else if (key.Colour == Black)
            key.Colour = BlackLatched;
        else if (key.Colour == BlackLatched)
            key.Colour = Black;
        break;
    // Latched note keys are left alone here, so a note stays held after its key goes up.
    case TKeyDrawState::Released:
        if (key.Colour == PlainPressed)
            key.Colour = Plain;
        else if (key.Colour == HotPressed)
            key.Colour = Hot;
        break;
    // Unlike Released, this also drops the latch of note keys.
    case TKeyDrawState::Restored:
        if (key.Colour == PlainPressed)
            key.Colour = Plain;
        else if (key.Colour == HotPressed)
            key.Colour = Hot;
        else if (key.Colour == WhiteLatched)
            key.Colour = White;
        else if (key.Colour == BlackLatched)
            key.Colour = Black;
        break;
    case TKeyDrawState::Plain: break;
    }
    // Rows count upward from the base line while canvas y grows downward. A key with Row 40 and
    // Height 40 has its bottom at 200 and its top at 160.
    const int left = offset + key.X, bottom = KeyboardBaseLine - key.Row;
    const int top = bottom - key.Height, right = left + key.Width;
    canvas.SetPen(1, plat::TPenStyle::psSolid, KeyOutline);
    canvas.SetBrush(plat::TBrushStyle::bsSolid, key.Colour);
    // The limit of 41 lies just above one row of 40 pixels, so a key must span more than a single
    // row, and be wide as well, to get this shape.
    if (key.Height >= KeyEnterShape && key.Width >= KeyEnterShape) {
        // The Enter shape: the upper 40 pixels reach 10 pixels further left.
        canvas.Polygon({{left - 10, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top + 40},
                        {left - 10, top + 40}});
    } else {
        canvas.Polygon({{left + 2, top}, {right - 2, top}, {right, top + 2}, {right, bottom - 2}, {right - 2, bottom},
                        {left + 2, bottom}, {left, bottom - 2}, {left, top + 2}});
    }
    canvas.SetBrushStyle(plat::TBrushStyle::bsClear);
    canvas.SetFont("Arial", KeyLabelHeight, 0, 0);
    const std::string& text = key.Text;
    const std::string name = lowerCase(text);
    if (text.size() == 1) {
        // Red marks an accordion button that sounds the same note in both bellows directions.
        // Piano keys have equal notes by design, so they are excluded.
        const bool red = !piano && key.FirstNote != 0 && key.FirstNote == key.SecondNote;
        canvas.SetFontColor(red ? KeyLabelRed : 0);
        canvas.TextOut(left + 3, top + 2, text);
    } else if (const std::size_t slash = text.find('\\'); slash != std::string::npos && text.size() >= 3) {
        // A text such as "7\/" is a double label: the first character goes on top and whatever
        // follows the backslash one label height below. A lone backslash has size 1 and was
        // handled above.
        canvas.TextOut(left + 3, top + 2, text.substr(0, 1));
        canvas.TextOut(left + 3, top + 2 + KeyLabelHeight, text.substr(slash + 1));
    } else if (name == "enter" || name == "backspace" || name == "keyup" || name == "shift" || name == "keyleft" ||
               name == "keyright" || name == "keydown") {
        canvas.SetPen(1, plat::TPenStyle::psSolid, 0);
        drawArrow(canvas, left, top, name);
    } else if (const char* glyph = noteGlyphOfName(name)) {
        canvas.SetFont(KeyChordFont, KeyGlyphSize, 0, 0);
        canvas.TextOut(left + 3, top, glyph);
    } else {
        canvas.TextOut(left + 3, top + 2, text);
    }
}

// ---------------------------------------------------------------- one layout

void TKeyboardObj::SetHotkeyTable(const THotKeyTable& table)
{
    // Any earlier colour is replaced, including that of a note key, which then no longer latches;
    // its notes are not touched. Code 0 is excluded because it is the default of both keys and
    // entries, and would match every key without a code.
    for (const auto& k : *this)
        for (const THotKeyEntry& e : table)
            if (e.Function != 0 && e.KeyCode != 0 && e.KeyCode == k->KeyCode)
                k->Colour = keycolour::Hot;
}

void TKeyboardObj::AssignPianoNotes()
{
    // Keys beyond the twelfth are ignored, and both directions get the same note, as a piano has
    // no bellows.
    const auto place = [&](int row, const int (&offsets)[12]) {
        const std::vector<TKeyObj*> keys = keysOfRow(*this, row);
        for (std::size_t n = 0; n < keys.size() && n < 12; ++n)
            if (offsets[n] >= 0 && isNoteColour(keys[n]->Colour))
                keys[n]->FirstNote = keys[n]->SecondNote = static_cast<std::uint8_t>(BaseNote + offsets[n]);
    };
    place(40, LowerPianoOffsets);
    place(80, UpperPianoOffsets);
}

void TKeyboardObj::ColourKeys(const THarmonicaLayout* accordion)
{
    // Starts from a blank layout, so notes of an earlier instrument, latches and hot-key colours
    // are all lost here.
    for (const auto& k : *this) {
        k->Colour = keycolour::Plain;
        k->FirstNote = k->SecondNote = 0;
    }
    Piano = false;
    if (!accordion) {
        const std::vector<TKeyObj*> lower = keysOfRow(*this, 40), upper = keysOfRow(*this, 80);
        for (std::size_t n = 0; n < lower.size() && n < 12; ++n)
            lower[n]->Colour = keycolour::White;
        for (std::size_t n = 0; n < upper.size() && n < 12; ++n)
            if (UpperPianoOffsets[n] >= 0)
                upper[n]->Colour = keycolour::Black;
        // AssignPianoNotes accepts only note colours, so the keys must be coloured before it is
        // called.
        Piano = true;
        AssignPianoNotes();
        return;
    }
    const int rows = std::min(4, accordion->nDiskantRow);
    for (int r = 1; r <= rows; ++r) {
        // The row's offset gives two starting points: k in the list of keys and p in the
        // accordion's note table. In row 2 with offset 2 both are 3, so button 1 uses key 4 and
        // table position 4.
        const int o = accordion->ReiheVersatz[static_cast<std::size_t>(r)];
        int k = 0, p = 0;
        switch (r) {
        case 1: k = 6 - o, p = 7 - o; break;
        case 2: k = p = 5 - o; break;
        case 3: k = p = 6 - o; break;
        default: k = 6 - o, p = 5 - o; break;
        }
        // A large offset would make the starts negative. With these limits the first key index is
        // at least 1 and the first table position at least 2.
        k = std::max(k, 0);
        p = std::max(p, 1);
        const std::vector<TKeyObj*> row = keysOfRow(*this, 40 * r);
        const std::vector<TKeyObj*> spare = keysOfRow(*this, 0);
        const int buttons = accordion->ReiheTasten[static_cast<std::size_t>(r)];
        for (int j = 1; j <= buttons; ++j) {
            const int position = p + j;
            // Positions past HarmTrebleKeys are not read from the note tables, and as they only
            // grow, the row can end here.
            if (position > HarmTrebleKeys)
                break;
            const int index = k + j;
            TKeyObj* key = nullptr;
            // The lowest row has room for 12 buttons; index 13 moves to the seventh key of the row
            // at height 0, if there is one.
            if (r == 1 && index > 12)
                key = spare.size() >= 7 ? spare[6] : nullptr;
            else if (index >= 1 && index <= static_cast<int>(row.size()))
                key = row[static_cast<std::size_t>(index - 1)];
            if (!key)
                continue;
            const auto rr = static_cast<std::size_t>(r), pp = static_cast<std::size_t>(position);
            // The limits keep the notes in the MIDI range and within a byte. FirstNote answers
            // direction 1 and SecondNote every other direction.
            key->FirstNote = static_cast<std::uint8_t>(std::clamp(accordion->Druck[rr][pp], 0, 127));
            key->SecondNote = static_cast<std::uint8_t>(std::clamp(accordion->Zug[rr][pp], 0, 127));
            key->Colour = keycolour::White;
        }
    }
}

void TKeyboardObj::ShiftOctave(int delta)
{
    // The highest piano offset is 20, so a top base of 106 gives note 126, still within the MIDI
    // range. Accordion notes do not depend on BaseNote and stay as they are.
    BaseNote = std::clamp(BaseNote + delta, 0, KeyboardTopNote);
    if (Piano)
        AssignPianoNotes();
}

int TKeyboardObj::GetPressedNotes(std::vector<TKeyNoteEntry>& buffer, int direction) const
{
    // Entries are appended without clearing the buffer, and the result counts only the new ones.
    int count = 0;
    for (const auto& k : *this) {
        if ((k->Colour != keycolour::WhiteLatched && k->Colour != keycolour::BlackLatched) || k->FirstNote == 0)
            continue;
        const std::uint8_t note = direction == 1 ? k->FirstNote : k->SecondNote;
        // Turns the pixel height into a row number: 0 and 40 give 0, 80 gives 1, 120 gives 2 and
        // anything higher 3.
        const std::uint8_t row = k->Row <= 40 ? 0 : k->Row <= 80 ? 1 : k->Row <= 120 ? 2 : 3;
        buffer.push_back({note, KeyLatchedVelocity, static_cast<std::uint8_t>(direction), row});
        ++count;
    }
    return count;
}

TKeyObj* TKeyboardObj::KeyOfCode(std::int32_t code) const
{
    for (const auto& k : *this)
        if (k->KeyCode == code)
            return k.get();
    return nullptr;
}

std::uint8_t FindKeyNote(const TKeyboardObj& layout, std::int32_t code, int direction)
{
    // Passes over keys without a note, so with duplicate codes a later key can answer where
    // KeyOfCode would return the first.
    for (const auto& k : layout)
        if (k->KeyCode == code && k->FirstNote != 0)
            return direction == 1 ? k->FirstNote : k->SecondNote;
    return 0;
}

void TKeyboardObj::Draw(TZor_Canvas& canvas, int offset)
{
    for (const auto& k : *this)
        DrawKeyboardKey(*k, canvas, offset, Piano, TKeyDrawState::Plain);
}

void TKeyboardObj::DrawKeyDown(TZor_Canvas& canvas, int offset, std::int32_t code)
{
    if (TKeyObj* k = KeyOfCode(code))
        DrawKeyboardKey(*k, canvas, offset, Piano, TKeyDrawState::Pressed);
}

void TKeyboardObj::DrawKeyUp(TZor_Canvas& canvas, int offset, std::int32_t code)
{
    // Undoes the pressed look of plain and hot keys; a latched note key is just painted again.
    if (TKeyObj* k = KeyOfCode(code))
        DrawKeyboardKey(*k, canvas, offset, Piano, TKeyDrawState::Released);
}

void TKeyboardObj::DrawPressedKeys(TZor_Canvas& canvas, int offset)
{
    // This unlatches the keys as it redraws them, so GetPressedNotes has to be called before it,
    // not after.
    for (const auto& k : *this)
        if (k->Colour == keycolour::WhiteLatched || k->Colour == keycolour::BlackLatched)
            DrawKeyboardKey(*k, canvas, offset, Piano, TKeyDrawState::Restored);
}

TKeyObj* TKeyboardObj::KeyAtPoint(int x, int y)
{
    // The right and upper edges are excluded, so adjoining keys never both match. The extra 10
    // pixels of the Enter shape are not part of the area. A miss leaves CurrentKey unchanged.
    for (const auto& k : *this)
        if (x >= k->X && x < k->X + k->Width && y >= k->Row && y < k->Row + k->Height) {
            CurrentKey = k.get();
            return CurrentKey;
        }
    return nullptr;
}

TKeyObj* TKeyboardObj::KeyAtPointForEdit(TZor_Canvas& canvas, int offset, int x, int y)
{
    TKeyObj* k = KeyAtPoint(x, y);
    // On a note key each call toggles the latch, so a second click on it releases the note.
    if (k)
        DrawKeyboardKey(*k, canvas, offset, Piano, TKeyDrawState::Pressed);
    return k;
}

void TKeyboardObj::DrawHover(TZor_Canvas& canvas, int offset, int x, int y)
{
    if (!CurrentKey)
        return;
    // Saved first because KeyAtPoint overwrites CurrentKey when it finds a key.
    TKeyObj* old = CurrentKey;
    TKeyObj* under = KeyAtPoint(x, y);
    if (!under || under == old) {
        CurrentKey = old;
        return;
    }
    // The pressed state moves along with the pointer: the key entered is toggled and the key left
    // loses its press or latch. Nothing is redrawn while the pointer stays on one key or between
    // keys.
    DrawKeyboardKey(*under, canvas, offset, Piano, TKeyDrawState::Pressed);
    DrawKeyboardKey(*old, canvas, offset, Piano, TKeyDrawState::Restored);
    CurrentKey = under;
}

void TKeyboardObj::DrawCurrentKey(TZor_Canvas& canvas, int offset)
{
    if (CurrentKey)
        DrawKeyboardKey(*CurrentKey, canvas, offset, Piano, TKeyDrawState::Released);
}

// ---------------------------------------------------------------- the file

void TKeyboardList::LoadFromFile(const std::string& fileName)
{
    FileName = fileName;
    // Old content goes before reading starts, so a file that cannot be read leaves an empty list
    // and a table in which GetHotkey finds nothing.
    ClearAndFree();
    HotKeys = {};
    std::vector<std::string> lines;
    try {
        if (!LoadTextLines(fileName, lines, TLineCoding::Ansi))
            return;
    } catch (const std::exception&) {
        return;
    }
    LoadFromLines(lines);
}

void TKeyboardList::LoadFromLines(const std::vector<std::string>& lines)
{
    // Functions are numbered from 1 in the order of HotKeyStatements, since 0 means none. The
    // codes stay as they were until a statement sets them.
    for (int n = 0; n < KeyboardHotKeys; ++n)
        HotKeys[static_cast<std::size_t>(n)].Function = static_cast<std::uint8_t>(n + 1);
    std::unique_ptr<TKeyboardObj> layout;
    std::unique_ptr<TKeyObj> key;
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        if (line.rfind("[Keyboard", 0) == 0) {
            // A second header before the closing "[]" continues the open layout instead of
            // starting another.
            if (!layout)
                layout = std::make_unique<TKeyboardObj>();
            continue;
        }
        if (line.rfind("[]", 0) == 0) {
            // Only here does a layout enter the list; one still open when the lines end is
            // discarded, as is a key without its closing line.
            if (layout)
                Add(std::move(layout));
            key.reset();
            continue;
        }
        if (line.rfind("[", 0) == 0)
            continue;
        // Must be tested before "  {", which is also a prefix of this closing mark.
        if (layout && line.rfind("  {}", 0) == 0) {
            if (key) {
                // The layout grows to the outermost edges of its keys: X 300 and Width 50 make it
                // at least 350 wide. Keys count only once closed, when their fields are complete.
                layout->Width = std::max(layout->Width, zor::checkedAdd(key->X, key->Width));
                layout->Height = std::max(layout->Height, zor::checkedAdd(key->Row, key->Height));
                layout->Add(std::move(key));
            }
            continue;
        }
        if (layout && line.rfind("  {", 0) == 0) {
            if (!key)
                key = std::make_unique<TKeyObj>();
            continue;
        }
        if (line.find("<-- ") != std::string::npos)
            continue;
        const std::string lower = lowerCase(line);
        // Looks anywhere in the lowercased line, so indentation and letter case do not matter.
        // Values are still taken from the original line, which keeps the case of names and key
        // texts.
        const auto has = [&](const char* k) { return lower.find(k) != std::string::npos; };
        std::int32_t v = 0;
        if (layout) {
            if (has("keyboard.type=")) {
                if (scaledValue(line, 1, v))
                    layout->Kind = v == 1 ? 1 : v == 2 ? 2 : 0;
                continue;
            }
            if (has("keyboard.orientation=right"))
                continue;
            if (has("keyboard.name=")) {
                layout->Name = valueText(line);
                continue;
            }
        }
        if (key) {
            struct TKeyStatement {
                const char* Key;
                std::int32_t Scale;
                std::int32_t TKeyObj::*Field;
            };
            // The file counts in key units and the scales turn them into pixels: "key.row=2"
            // becomes 80 and "key.length=4" becomes 40. ColourKeys finds rows by these multiples
            // of 40.
            static constexpr TKeyStatement statements[] = {
                {"key.row=", 40, &TKeyObj::Row},         {"key.xpos=", 10, &TKeyObj::X},
                {"key.length=", 10, &TKeyObj::Width},    {"key.height=", 40, &TKeyObj::Height},
                {"key.keycode=", 1, &TKeyObj::KeyCode},
            };
            bool taken = false;
            for (const TKeyStatement& s : statements)
                if (has(s.Key)) {
                    if (scaledValue(line, s.Scale, v))
                        (*key).*(s.Field) = v;
                    // Set even when the number was rejected, so a bad value keeps the field's old
                    // content and the line is not tried as anything else.
                    taken = true;
                    break;
                }
            if (taken)
                continue;
            if (has("key.text=")) {
                key->Text = valueText(line);
                continue;
            }
        }
        // Reached by any line not used above, so hot keys may stand inside or outside a layout. A
        // repeated statement overwrites the earlier code.
        for (int n = 0; n < KeyboardHotKeys; ++n)
            if (has(lowerCase(HotKeyStatements[n]).c_str())) {
                if (scaledValue(line, 1, v))
                    HotKeys[static_cast<std::size_t>(n)].KeyCode = v;
                break;
            }
    }
}

TKeyboardObj* TKeyboardList::IndexOfKind(int n, bool keyboards) const
{
    int seen = 0;
    // With keyboards true this picks kinds other than 2, with false only kind 2. For kinds 0, 2, 1
    // the call (1, true) returns the third layout.
    for (const auto& l : *this)
        if ((l->Kind == 2) != keyboards) {
            if (seen == n)
                return l.get();
            ++seen;
        }
    return nullptr;
}

int TKeyboardList::CountOfKind(bool keyboards) const
{
    // Uses the same test as IndexOfKind, so every n from 0 to below this count gives a layout
    // there.
    int count = 0;
    for (const auto& l : *this)
        if ((l->Kind == 2) != keyboards)
            ++count;
    return count;
}

int TKeyboardList::GetHotkey(std::int32_t code) const
{
    // Entries that were never assigned hold code 0, so without this a key without a code would
    // trigger the first of them.
    if (code == 0)
        return 0;
    for (const THotKeyEntry& e : HotKeys)
        if (e.Function != 0 && e.KeyCode == code)
            return e.Function;
    return 0;
}
