// Valve tables ("Ventil.ini"), free-text presets ("FreeTrackText.ini"),
// guitar styles ("GuitarPicks.ini") and tablature gaps.
#include "model/u_NotenMap.h"

#include <algorithm>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_Strings.h"
#include "model/u_InstrLib.h"
#include "model/u_StrCounter.h"

namespace {

// Builds lists of named objects from the lines of three text files and keeps the gaps of tablature
// lines in order. The three readers share readSections, which makes one object per "[" line and
// hands it the lines with "=" that follow; each class then interprets its own line form. Valve and
// guitar lines carry their value between double quotes, while a preset recognises its lines by key
// names and can also be written back or packed into a code. GetFingering returns this constant by
// reference, so it must not become a local value.
const std::string NoFingering = "-";

// The name of a "[...]" line: without its first and last character.
std::string sectionName(const std::string& line) { return line.size() >= 2 ? line.substr(1, line.size() - 2) : ""; }

// The bracket must be the very first character; a header with a blank before it does not start a
// section.
bool startsSection(const std::string& line) { return !line.empty() && line[0] == '['; }

// The text between the first two double quotes; false without two.
bool quotedText(const std::string& line, std::string& text)
{
    // For 60="123" // C the result is 123. The text is assigned only on success, and it cannot
    // itself contain a double quote.
    const std::size_t a = line.find('"');
    if (a == std::string::npos)
        return false;
    const std::size_t b = line.find('"', a + 1);
    if (b == std::string::npos)
        return false;
    text = line.substr(a + 1, b - a - 1);
    return true;
}

// Each section's lines with "=" go to the object the section made.
template <class T, class Apply>
void readSections(const TTextLines& lines, TZorList<T>& list, Apply apply)
{
    // Objects are added to whatever the list already holds, and a repeated name makes a second
    // object. T needs a constructor that takes the section name.
    T* current = nullptr;
    for (const auto& line : lines) {
        if (startsSection(line)) {
            list.Add(std::make_unique<T>(sectionName(line)));
            current = list.Items(list.Count() - 1);
        } else if (current && line.find('=') != std::string::npos) {
            apply(*current, line);
        }
    }
}

} // namespace

// ---------------------------------------------------------------- valve tables

TVentilMap::TVentilMap(std::string name) : Name(std::move(name)) { Fingerings.fill(NoFingering); }

// The result is a reference into this object or to the shared constant; a later ReadLine for the
// same key changes what it shows.
const std::string& TVentilMap::GetFingering(std::int32_t key) const
{
    return key >= 0 && key < 128 ? Fingerings[static_cast<std::size_t>(key)] : NoFingering;
}

void TVentilMap::ReadLine(const std::string& line)
{
    // The first "=" ends the key, so a fingering may itself be "=", as in 89="=". The table is
    // touched only after all checks, so a refused line leaves the earlier fingering, while a valid
    // repeated key replaces it.
    const std::size_t eq = line.find('=');
    std::string fingering;
    if (eq == std::string::npos || !quotedText(line, fingering))
        return;
    std::int32_t key = 0;
    try {
        key = TextToInt(TrimBlanks(line.substr(0, eq)));
        // A lone "$" is an ordinary fingering, hence the size test. The code form allows what
        // cannot stand between the quotes: "$34" becomes the double quote character.
        if (fingering.size() > 1 && fingering[0] == '$') {
            const std::int32_t code = TextToInt(fingering.substr(1));
            if (code < 1 || code > 255)
                return;
            // The code is one ANSI character, and converting it keeps the fingering valid UTF-8
            // for codes above 127.
            fingering = AnsiToUtf8(std::string(1, static_cast<char>(code)));
        }
    } catch (const EConvertError&) {
        return;
    }
    if (key >= 0 && key < 128)
        Fingerings[static_cast<std::size_t>(key)] = fingering;
}

void ReadVentilLines(const TTextLines& lines, TZorList<TVentilMap>& maps)
{
    readSections(lines, maps, [](TVentilMap& m, const std::string& line) { m.ReadLine(line); });
}

void WriteDefaultVentilFile(const std::string& path)
{
    static constexpr const char* names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "Bb", "H"};
    struct Table {
        const char* header;
        int first;
        std::vector<const char*> entries;
    };
    // The position of a table is the number that TVentilChoice::Kind uses for it, so a new table
    // belongs at the end. The entries belong to consecutive keys from first on; "-" holds the
    // place of a key without fingering.
    std::vector<Table> tables = {
        {"[Trompet Bb]", 54, {"123", "13", "23", "12", "1", "2", "0", "123", "13", "23", "12", "1", "2", "0", "23",
                              "12", "1", "2", "0", "12", "1", "2", "0", "1", "2", "0", "23", "12", "1", "2", "0"}},
        {"[Trombone Violin] Bb-Notiert", 42, {"7", "6", "5", "4", "3", "2", "1", "7", "6", "5", "4", "3", "2", "1",
                                              "5", "4", "3", "2", "1", "4", "3", "2", "1", "3", "2", "1", "3", "2",
                                              "-", "-", "-"}},
        {"[Trombone Bass] C-Notiert", 41, {"6", "5", "4", "3", "2", "1", "7", "6", "5", "4", "3", "2", "1", "5",
                                           "4", "3", "2", "1", "4", "3", "2", "1", "3", "2", "1", "3", "2", "-",
                                           "-", "-", "-", "-"}},
        {"[Notation] C-Notiert", 41, {}},
        {"[C chrom. Mundharmonika] C-Notiert", 60,
         {"1", "a", "!", "A", "2", "$34", "S", "3", "b", "*", "D", "$", "5", "g", "%", "G", "6", "&", "H",
          "7", "j", "/", "J", "(", "9", "l", ")", "L", "0", "=", "B", "o", "n", "O", "N", "P", "p", "M"}},
    };
    // Index 3 is the note name table. The loop must start at that table's first key, 41, or the
    // names would shift against the keys: 41 % 12 is 5, "F", and the last key 91 gives 7, "G".
    for (int key = 41; key <= 91; ++key)
        tables[3].entries.push_back(names[key % 12]);
    TTextLines out;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        out.emplace_back(tables[t].header);
        int key = tables[t].first;
        for (const char* e : tables[t].entries) {
            // The note name after the entry is for the human reader, as ReadLine stops at the
            // second quote. Padding to 8 characters aligns it: 58="1" has 6 and gets two blanks.
            std::string line = std::to_string(key) + "=\"" + e + "\"";
            if (line.size() < 8)
                line.resize(8, ' ');
            out.push_back(line + " // " + names[key % 12]);
            ++key;
        }
        if (t + 1 < tables.size())
            out.emplace_back();
    }
    SaveTextLines(path, out);
}

// ---------------------------------------------------------------- free-text presets

TFreeTextObject::TFreeTextObject(std::string name) : Text(name), Name(std::move(name)) {}

// Colour, frame width, frame colour and TextFunction are not part of the code. ReadLine does not
// touch Code, so call this after changing the fields.
void TFreeTextObject::BuildCode()
{
    Code = MakeFontCodedText(Text, FontOrientation, (Style & ftstyle::Bold) != 0, (Style & ftstyle::Italic) != 0,
                             (Style & ftstyle::Underline) != 0, FrameOn, FontSize, FontName);
}

void TFreeTextObject::ParseCode()
{
    // The limit counts characters, not bytes: five umlauts take ten bytes in UTF-8 and are still
    // too short.
    if (Utf8CharCount(Code) <= 5)
        return;
    const TDecodedText d = DecodeTextCode(Code);
    if (!d.Decoded)
        return;
    // Name and text become equal, so WriteToFile then writes no "Text=" line. The fields that
    // BuildCode leaves out keep their values here.
    Name = Text = d.Text;
    FontOrientation = d.Alignment;
    Style = static_cast<std::uint8_t>((d.Bold ? ftstyle::Bold : 0) | (d.Italic ? ftstyle::Italic : 0) |
                                      (d.Underlined ? ftstyle::Underline : 0));
    FrameOn = d.Framed;
    FontSize = d.Size;
    FontName = d.FontName;
}

void TFreeTextObject::WriteToFile(TTextLines& lines) const
{
    lines.push_back("[" + Name + "]");
    // The constructor sets the text to the name, so a reader restores an equal text without this
    // line.
    if (Text != Name)
        lines.push_back("Text=" + Text);
    lines.push_back("FontName=" + FontName);
    lines.push_back("FontSize=" + RealToFixedText(FontSize, 1));
    lines.push_back("FontColor=" + std::to_string(FontColor));
    // The bold line must come before the other two, because ReadLine replaces the whole style on
    // "FontBold=1" and adds a bit for the others. All three give 1, then 3, then 7; with bold last
    // only 1 would remain.
    if (Style & ftstyle::Bold)
        lines.emplace_back("FontBold=1");
    if (Style & ftstyle::Italic)
        lines.emplace_back("FontItaly=1");
    if (Style & ftstyle::Underline)
        lines.emplace_back("FontUnderlined=1");
    if (FontOrientation == 1 || FontOrientation == 2)
        lines.push_back("FontOrientation=" + std::to_string(FontOrientation));
    // Width and colour of a frame that is off are not stored and read back as the defaults 1 and
    // 0.
    if (FrameOn) {
        lines.emplace_back("FrameOn=1");
        lines.push_back("FrameWidth=" + std::to_string(FrameWidth));
        lines.push_back("FrameColor=" + std::to_string(FrameColor));
    }
    if (TextFunction != 0)
        lines.push_back("TextFunction=" + std::to_string(TextFunction));
    lines.emplace_back();
}

void TFreeTextObject::ReadLine(const std::string& line)
{
    // The key may stand anywhere in the line and the first match in the chain below wins, so
    // "Text=" is tested first: a text such as "FontSize=12" is then not taken for a size.
    // "TextFunction=" does not match it, as no "=" follows "Text" there.
    auto has = [&](const char* key) { return line.find(key) != std::string::npos; };
    std::string value = line;
    value = ReadStringValue(value);
    // A value without a digit does not convert (the cleaning filters would
    // make it 0): the field keeps its value.
    const bool digits = value.find_first_of("0123456789") != std::string::npos;
    auto number = [&](std::int32_t& field) {
        if (!digits)
            return;
        try {
            field = TextToInt(CleanRealText(value));
        } catch (const EConvertError&) {
        }
    };
    // The flag lines can only switch on: a value other than 1, or one that does not convert,
    // leaves the style or frame as it was.
    std::int32_t flag = 0;
    if (has("Text=")) {
        Text = value;
    } else if (has("FontName=")) {
        FontName = value;
    } else if (has("FontSize=")) {
        if (!digits)
            return;
        try {
            FontSize = TextToReal(FormatRealText(value, 1, true));
        } catch (const EConvertError&) {
        }
    } else if (has("FontColor=")) {
        number(FontColor);
    } else if (has("FontBold=")) {
        number(flag);
        if (flag == 1)
            Style = ftstyle::Bold;
    } else if (has("FontItaly=")) {
        number(flag);
        if (flag == 1)
            Style |= ftstyle::Italic;
    } else if (has("FontUnderlined=")) {
        number(flag);
        if (flag == 1)
            Style |= ftstyle::Underline;
    } else if (has("FontOrientation=")) {
        number(FontOrientation);
        // Values outside 0 to 2 fall back to 0, so 3 gives 0.
        if (FontOrientation < 0 || FontOrientation > 2)
            FontOrientation = 0;
    } else if (has("FrameOn=")) {
        number(flag);
        if (flag == 1)
            FrameOn = true;
    } else if (has("FrameWidth=")) {
        number(FrameWidth);
    } else if (has("FrameColor=")) {
        number(FrameColor);
    } else if (has("TextFunction=")) {
        number(TextFunction);
    }
}

void ReadFreeTextLines(const TTextLines& lines, TZorList<TFreeTextObject>& presets)
{
    readSections(lines, presets, [](TFreeTextObject& p, const std::string& line) { p.ReadLine(line); });
}

// ---------------------------------------------------------------- guitar styles

void TGitiStyle::AddPatternLine(const std::string& line)
{
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos)
        return;
    auto p = std::make_unique<TPatternObject>(line.substr(0, eq));
    std::string pattern;
    // A line without two quotes still adds its pattern, unparsed. The name is everything before
    // "=", blanks included.
    if (quotedText(line, pattern))
        p->Parse(pattern);
    Patterns.Add(std::move(p));
}

TPatternObject* TGitiStyle::FindPattern(std::int32_t position, std::int32_t length) const
{
    // The sum is taken in 64 bits because adding 6 to a position near the int32 limit would
    // overflow. Positions 6 and 18 give 12 and 24 and ask for a leading plus; 0 gives 6 and does
    // not, nor does -6, whose sum is 0.
    const std::int64_t p = static_cast<std::int64_t>(position) + 6;
    const bool plus = p != 0 && p % 12 == 0;
    // File order decides, so a short pattern placed before a longer one wins wherever both fit. A
    // plus position never falls back to a pattern without plus, and the caller must expect
    // nullptr.
    for (const auto& pattern : Patterns)
        // A pattern without length would fit anywhere and never move on.
        if (pattern->TotalLength > 0 && pattern->TotalLength <= length && pattern->StartsWithPlus == plus)
            return pattern.get();
    return nullptr;
}

void ReadGuitarStyleLines(const TTextLines& lines, TZorList<TGitiStyle>& styles)
{
    readSections(lines, styles, [](TGitiStyle& s, const std::string& line) { s.AddPatternLine(line); });
}

// ---------------------------------------------------------------- tablature gaps

void TTABList::AddItem(std::int32_t key, std::int32_t from, std::int32_t to)
{
    // The search runs from the back and passes over the gaps of other keys. With 10-20 and 40-50
    // present, 20-25 widens the first gap to 10-25, while 25-30 goes in between them.
    int insertAt = -1;
    for (int i = Count() - 1; i >= 0; --i) {
        TTabItem& item = *Items(i);
        if (item.Key != key)
            continue;
        // Touching gaps merge too: inserting one behind the other would
        // break the order of the key's gaps.
        if (item.From <= to && from <= item.To) {
            item.From = std::min(item.From, from);
            item.To = std::max(item.To, to);
            return;
        }
        if (item.To < from) {
            // All gaps of this key further back were found to start after the new range, so the
            // place right behind this one keeps the order.
            Insert(i + 1, std::make_unique<TTabItem>(key, from, to));
            return;
        }
        // Overwritten on the way to the front, this ends as the index of the key's first gap.
        if (item.From > to)
            insertAt = i;
    }
    // Reached when no gap of the key lies before the new range: 1-5 goes in front of 10-20, and a
    // key without gaps is appended at the end of the list.
    if (insertAt >= 0)
        Insert(insertAt, std::make_unique<TTabItem>(key, from, to));
    else
        Add(std::make_unique<TTabItem>(key, from, to));
}
