// Guitar chord grips: objects, library stream, grip codes, pitches, diagram
// drawing and the grip table lookup.
#include "model/zor_GuitarLib.h"

#include <exception>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"

namespace {

// The smallest grip record: tag, a filer string's type and length bytes,
// four bytes, the marks.
constexpr std::uint64_t MinGripBytes = 2 + 2 + 4 + GripFretsMax;
constexpr int GripNameWidth = 11;

// MIDI pitch of fret row 0 of strings 2 to 7 (row 1, the open string,
// sounds E 40, A 45, D 50, G 55, B 59, E 64).
constexpr std::array<int, 6> StringBase = {39, 44, 49, 54, 58, 63};

// Entry 0 is empty so that the index equals the low nibble of a grip's position, and the size of
// 14 sets the highest numeral at XIII.
constexpr std::array<const char*, 14> RomanNumerals = {"",  "I",  "II",  "III", "IV",  "V",   "VI",
                                                       "VII", "VIII", "IX", "X", "XI", "XII", "XIII"};

// Mute and barre marks do not count as sounding, so a string that carries nothing else keeps the
// pitch -1.
bool soundingMark(std::uint8_t m) { return m == gripmark::Finger1 || m == gripmark::Finger2 || m == gripmark::Finger3; }

int scaled(double v) { return static_cast<int>(zor::checkedRound(v)); }

} // namespace

// ---------------------------------------------------------------- grips

TGitiObject::TGitiObject(std::uint8_t code, std::uint8_t root, std::uint8_t chordType)
    : Root(root), ChordType(chordType), Code(code)
{
}

std::unique_ptr<TGitiObject> TGitiObject::CreateCopy() const { return std::make_unique<TGitiObject>(*this); }

// The stream has no field names, so the reads must stay in the order tag, name, root, family,
// frame code, position, marks.
std::unique_ptr<TGitiObject> TGitiObject::CreateFromReader(TReader& r)
{
    (void)r.ReadU16();
    auto g = std::make_unique<TGitiObject>(GripFrameGuitar, 0, 0);
    // The string form depends on the reader's loaded object versions, which must therefore be in
    // place before the first grip is read.
    g->Name = ReadVersionedFixedString(r, LoadedStringForm(r), GripNameWidth);
    g->Root = r.ReadU8();
    g->ChordType = r.ReadU8();
    g->Code = r.ReadU8();
    g->Position = r.ReadU8();
    // All 31 bytes are read even when a NUL comes early, because the next grip starts right after
    // them. A field without a NUL is taken whole: ten groups of three and one spare byte.
    std::array<char, GripFretsMax> frets{};
    r.Read(frets.data(), frets.size());
    std::size_t n = 0;
    while (n < frets.size() && frets[n] != '\0')
        ++n;
    g->Frets.assign(frets.data(), n);
    return g;
}

std::unique_ptr<TGitiLibrary> TGitiLibrary::CreateFromReader(TReader& r)
{
    (void)r.ReadU16();
    auto lib = std::make_unique<TGitiLibrary>();
    // The smallest record is 2 + 2 + 4 + 31 = 39 bytes, against which a grip count too large for
    // the stream can be told.
    lib->Grips.ReadItems(r, MinGripBytes);
    return lib;
}

// Every failure inside is thrown as an exception and ends in the one handler below, so callers see
// a null result and never an EReadError.
std::unique_ptr<TGitiLibrary> ReadGripLibraryFile(const std::string& path, std::string* error)
{
    try {
        if (!FileIsPresent(path))
            throw EReadError("file not found");
        std::unique_ptr<TGitiLibrary> lib;
        const bool read = ReadDocumentFile(path, [&](TReader& r, const TFileHeader& header) {
            // A grip library of header version 1 names no object versions:
            // the built-in ones stay in force (names as filer strings).
            if (header.Version == 1)
                r.LoadedObjectVersions = DefaultCurrentObjectVersions();
            lib = TGitiLibrary::CreateFromReader(r);
        });
        if (!read)
            throw EReadError("no file header");
        // Success empties the message, so a text left from an earlier call cannot pass for a new
        // failure.
        if (error)
            error->clear();
        return lib;
    } catch (const std::exception& e) {
        if (error)
            *error = "Grip library \"" + path + "\": " + e.what();
        return nullptr;
    }
}

// ---------------------------------------------------------------- table

TGripTable::TGripTable(const TGitiLibrary& library)
{
    for (auto& c : m_cells)
        c.Reserve(11);
    // Root and family are unsigned, so the upper bounds are enough. The grips are copied, which
    // lets the library be freed afterwards, and their order must stay, since ChordTableLookup uses
    // the variant as an index into the cell's list.
    for (const auto& g : library.Grips)
        if (g->Root < GripRoots && g->ChordType < GripFamilies)
            cell(g->Root, g->ChordType).Add(g->CreateCopy());
}

TZorList<TGitiObject>& TGripTable::cell(int root, int family)
{
    // The family is checked by itself because a wrong one could still give a valid index: root 0
    // with family 13 would land on 13, the cell of root 1 and family 0.
    zor::checkIndex(static_cast<std::int64_t>(family), GripFamilies);
    return zor::checkedAt(m_cells, root * GripFamilies + family);
}

bool LoadGripTable(const std::string& path, TGripTable& table)
{
    if (const auto lib = ReadGripLibraryFile(path)) {
        table = TGripTable(*lib);
        return true;
    }
    // The table is emptied first, so each cell holds exactly the four placeholders. Variants 0 to
    // 3 then find a grip directly, and variant 4 falls back to the first one in ChordTableLookup.
    table = TGripTable();
    for (int root = 0; root < GripRoots; ++root)
        for (int family = 0; family < GripFamilies; ++family)
            for (int k = 0; k < 4; ++k)
                table.Cell(root, family)
                    .Add(std::make_unique<TGitiObject>(GripFrameGuitar, static_cast<std::uint8_t>(root),
                                                       static_cast<std::uint8_t>(family)));
    return false;
}

// The table owns its grips, so pointers obtained from ChordTableLookup must not be used after this
// or after another LoadGripTable.
void FreeGripTable(TGripTable& table) { table = TGripTable(); }

// ---------------------------------------------------------------- grip codes

std::string GripTextAfterAt(std::string_view text)
{
    bool hasAt = false;
    return TextAfterAt(text, hasAt);
}

// Marks are addressed by byte offset, which works only after this conversion: mark 229 is one byte
// here but two bytes in UTF-8.
std::string GripBytes(std::string_view gripCode) { return Utf8ToAnsi(std::string(gripCode)); }

std::uint8_t GripTextCode(std::string_view text)
{
    // Only a wholly empty text means the default frame. A text without "@" has an empty grip code
    // and gives 0 below.
    if (text.empty())
        return GripFrameGuitar;
    const std::string code = GripBytes(GripTextAfterAt(text));
    if (Utf8CharCount(text) < 4 || code.size() < 4)
        return 0;
    return static_cast<std::uint8_t>(code[0]);
}

// The result has no leading "@"; a caller that builds a chord text has to put it in front, as
// DrawGuitarChordOnCanvas does.
std::string GripCodeText(const TGitiObject& grip)
{
    std::string bytes;
    bytes += static_cast<char>(grip.Code);
    bytes += static_cast<char>(grip.Position);
    bytes += grip.Frets;
    return AnsiToUtf8(bytes);
}

std::array<int, 6> GripStringPitches(const TGitiObject& grip)
{
    std::array<int, 6> pitch;
    pitch.fill(-1);
    const std::string& f = grip.Frets;
    // The bound i + 2 skips an incomplete group at the end, such as the 31st byte of a full field.
    // When two sounding marks name the same string, the later one wins.
    for (std::size_t i = 0; i + 2 < f.size(); i += 3) {
        const int string = static_cast<std::uint8_t>(f[i]);
        const int row = static_cast<std::uint8_t>(f[i + 1]);
        if (string < 2 || string > 7 || !soundingMark(static_cast<std::uint8_t>(f[i + 2])))
            continue;
        // String 3 at row 3 gives 44 + 3 = 47, two semitones above its open A at 45.
        pitch[static_cast<std::size_t>(string - 2)] = row + StringBase[static_cast<std::size_t>(string - 2)];
    }
    // The shift moves all sounding strings, open ones included. Position 37 has low nibble 5 and
    // high nibble 2 and raises them by 5 - 1 - 2 = 2; strings at -1 must be passed over or they
    // would turn into pitches.
    const int low = grip.Position & 15, high = grip.Position >> 4;
    if (low >= 2)
        for (int& p : pitch)
            if (p != -1)
                p += low - 1 - high;
    return pitch;
}

// ---------------------------------------------------------------- drawing

void DrawGuitarChord(TZor_Canvas& canvas, int x, int y, double z, std::uint32_t colour, std::string_view frets,
                     std::uint8_t position, std::uint8_t code, std::string_view gripText)
{
    std::string marks(frets);
    // The code is converted to bytes before its length is tested. With three bytes or fewer the
    // code, position and marks of the arguments stay in force together.
    const std::string grip = GripBytes(GripTextAfterAt(gripText));
    if (grip.size() > 3) {
        code = static_cast<std::uint8_t>(grip[0]);
        position = static_cast<std::uint8_t>(grip[1]);
        marks = grip.substr(2);
    }
    // The marks are drawn as text on top of the frame, so their background must not be filled.
    canvas.SetBkMode(plat::TRANSPARENT);
    canvas.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
    canvas.SetFont("Orv6", scaled(42 * z), colour, 0);
    // Frame codes 37 and 38 are drawn as their own characters, 35 and 223 share "#", and any other
    // code, 0 included, falls back to "$".
    std::string frame = "$";
    if (code == 35 || code == 223)
        frame = "#";
    else if (code == 37 || code == 38)
        frame = std::string(1, static_cast<char>(code));
    canvas.TextOut(x, y, frame);

    for (std::size_t i = 0; i + 2 < marks.size(); i += 3) {
        const int string = static_cast<std::uint8_t>(marks[i]);
        const int row = static_cast<std::uint8_t>(marks[i + 1]);
        const std::uint8_t mark = static_cast<std::uint8_t>(marks[i + 2]);
        if (string < 2 || string > 7)
            continue;
        // Strings stand 15.7 units apart and rows 22, measured from the frame's text origin.
        // String 2 at row 1 lies at -4.6 and -99 units, string 7 at 73.9; each offset is rounded
        // after scaling, so errors do not add up from string to string.
        const int gx = x + scaled(((string - 1) * 15.7 - 20.3) * z);
        const int gy = y + scaled((row * 22 - 121) * z);
        switch (mark) {
        case gripmark::Finger1: canvas.TextOut(gx, gy, "'"); break;
        case gripmark::Finger2: canvas.TextOut(gx, gy, "("); break;
        case gripmark::Mute: canvas.TextOut(gx, gy, ")"); break;
        case gripmark::Finger3: canvas.TextOut(gx, gy, "*"); break;
        default:
            // Marks outside the barre range draw nothing.
            if (mark >= gripmark::BarreFirst && mark <= gripmark::BarreLast) {
                // An arch over the strings: flat in the middle third, 4z
                // thick there, its rising ends meeting at the fret line.
                const int span = mark - gripmark::BarreFirst + 1;
                // A step of 16 units is close to the string spacing, so mark 241 with span 5,
                // placed on string 2, ends near string 7. The six points run over the outer edge
                // and back along the inner one; at zoom 1 and span 3 the width is 48 and each
                // third 16.
                const int x1 = gx + scaled(5 * z);
                const int x2 = x1 + scaled(16 * span * z);
                const int third = (x2 - x1) / 3;
                const int top = gy - scaled(6 * z);
                const int inner = top + scaled(4 * z);
                canvas.Polygon({{x1, gy}, {x1 + third, top}, {x2 - third, top}, {x2, gy}, {x2 - third, inner},
                                {x1 + third, inner}});
            }
            break;
        }
    }

    if (position > 1) {
        // Position 37 draws "V" at 78 - 2 * 22 = 34 units above y. Low nibbles 0, 14 and 15 draw
        // no numeral, while 17 draws "I" although GripStringPitches shifts nothing for it.
        const int low = position & 15, high = position >> 4;
        if (low >= 1 && low < static_cast<int>(RomanNumerals.size())) {
            canvas.SetFont("Times New Roman", scaled(12 * z), colour, 0);
            canvas.SetTextAlign(plat::TA_RIGHT | plat::TA_BASELINE);
            canvas.TextOut(x - scaled(8 * z), y - scaled(78 * z) + scaled(22 * high * z),
                           RomanNumerals[static_cast<std::size_t>(low)]);
        }
    }
}

void DrawGuitarChordOnCanvas(plat::Canvas& canvas, int x, int y, double zoom, std::string_view gripCode)
{
    TScreen_Canvas screen(canvas);
    // DrawGuitarChord looks for the code after an "@", so one is added. If the code is too short,
    // the arguments below leave a bare "#" frame without marks or numeral.
    const std::string code = std::string("@") + std::string(gripCode);
    DrawGuitarChord(screen, x, y, zoom, plat::clBlack, {}, 1, GripFrameGuitar, code);
}

// ---------------------------------------------------------------- grip choice

TGripCell GripCellOfChord(const RChordRec& c)
{
    // The tests run in a fixed order and the first hit decides, so their order is the rule of
    // precedence when a chord has several properties. Row is set once and kept by every result.
    TGripCell cell;
    // "Cb" and a sharpened "H" stand in the rows of their pitch.
    cell.Row = ((c.Root % 12) + 12) % 12;
    // The step counts only when a bass is written; the stored bass number alone does not select a
    // column.
    const bool bass = !c.BassText.empty();
    const std::int32_t bassStep = IntervalMod12(c.Root, c.Bass);
    auto set = [&](int column, int variant) {
        cell.Column = column;
        cell.Variant = variant;
        return cell;
    };
    if (!c.Minor) {
        // These come before the sevenths and sixths, and Five goes ahead of Sus4. Ninths and other
        // additions are ignored here.
        if (c.Five || c.Sus4)
            return set(c.Five ? 6 : 5, c.Seventh ? 1 : 0);
        if (!c.Seventh) {
            if (c.Sixth)
                return set(1, c.Ninth ? 1 : 0);
            if (c.MajorSeventh)
                return set(4, c.Ninth ? 1 : c.Eleventh ? 2 : 0);
            if (c.Ninth)
                return set(1, 1);
            // A written bass is reached only without seventh, sixth, major seventh and ninth, so a
            // seventh chord over a bass gets the grip of the plain seventh chord.
            if (bass) {
                switch (bassStep) {
                case 4: return set(7, 4);
                case 7: return set(7, 3);
                case 9: return set(7, 2);
                case 10: return set(7, 1);
                default: return set(7, 0);
                }
            }
            return set(0, 0);
        }
        if (c.Ninth)
            return set(3, c.NinthAlt < 0 ? 1 : c.NinthAlt > 0 ? 2 : 0);
        if (c.Eleventh)
            return set(3, 3);
        if (c.Thirteenth)
            return set(3, 4);
        return set(2, 0);
    }
    if (c.Diminished)
        return set(11, c.Seventh ? 1 : 0);
    if (!c.Seventh) {
        if (c.Sixth)
            return set(9, 0);
        if (c.MajorSeventh)
            return set(9, 1);
        // In minor the bass goes ahead of the ninth, the reverse of major. Steps not listed fall
        // back to the plain minor cell, whereas major keeps them in column 7.
        if (bass) {
            switch (bassStep) {
            case 7: return set(12, 4);
            case 9: return set(12, 2);
            case 10: return set(12, 1);
            case 11: return set(12, 0);
            default: return set(8, 0);
            }
        }
        if (c.Ninth)
            return set(9, 2);
        return set(8, 0);
    }
    if (c.Five)
        return set(10, 2);
    return set(10, c.Ninth ? 1 : 0);
}

const TGitiObject* ChordTableLookup(const RChordRec& chord, const TGripTable& table)
{
    TGripCell cell = GripCellOfChord(chord);
    if (cell.Row < 0 || cell.Row >= GripRoots)
        cell.Row = 0;
    if (cell.Column < 0 || cell.Column >= GripFamilies)
        cell.Column = 0;
    // The name search goes through the columns in order and stops at the first match, so a grip
    // with the exact chord name wins over the computed column and variant.
    const std::string name = AsciiUpperCase(chord.Text);
    for (int column = 0; column < GripFamilies; ++column)
        for (const auto& g : table.Cell(cell.Row, column))
            if (AsciiUpperCase(g->Name) == name)
                return g.get();
    const auto& list = table.Cell(cell.Row, cell.Column);
    // This must come before the variant is corrected, since index 0 does not exist in an empty
    // list either.
    if (list.Empty())
        return nullptr;
    // A cell with four grips answers variant 4 with its first grip. The returned pointer still
    // belongs to the table.
    if (cell.Variant < 0 || cell.Variant >= list.Count())
        cell.Variant = 0;
    return list.Items(cell.Variant);
}
