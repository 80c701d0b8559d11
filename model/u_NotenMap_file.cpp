// The map file "MidiMap.ini" of the data folder and its built-in default.
//
// One section per map: "[name]", "type=", "nLines=", six flag lines, then
// one line per entry "key=line,head,colour,second colour,name,voice". The
// reading state (type, line count, flags) is not reset at a section header:
// a section without its own lines takes those of the section before.

#include "model/u_NotenMap.h"

#include <cctype>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"
#include "model/u_InstrLib.h"

namespace {

// Turns the text of the map file into a list of maps and back, and owns the one list the program
// shares. Loading goes line by line: settings are gathered, the first entry line of a section
// makes its map from them, entryOfLine converts the entry lines, and the key tables follow once
// the whole file is read. Saving runs appendMap over the maps and puts the sections that gave no
// map back at the places noted on loading. Pointers from ProgramNoteMaps end with
// FreeProgramNoteMaps and with the next load into this list.
std::unique_ptr<TNotenMapList> g_programMaps;

// A number of the file: one that does not convert reads as 0, so a damaged
// line cannot stop the program's start.
std::int32_t fileInt(const std::string& text)
{
    try {
        return TextToInt(TrimBlanks(text));
    } catch (const EConvertError&) {
        return 0;
    }
}

// The text before the next ","; the whole rest when there is none.
std::string nextValue(std::string& rest)
{
    // The field is cut off the front of rest, so calls in a row walk through the line: "62,0,Bass"
    // gives "62" and leaves "0,Bass". The last field empties rest, and a further call gives an
    // empty text.
    const std::size_t p = rest.find(',');
    std::string v;
    if (p == std::string::npos) {
        v = rest;
        rest.clear();
    } else {
        v = rest.substr(0, p);
        rest.erase(0, p + 1);
    }
    return v;
}

// The text before the next ","; "0" (rest unchanged) when there is none.
std::string nextCommaValue(std::string& rest)
{
    // No comma means that rest is already the last field, the name, which must stay for the
    // caller. "35=62,0,Bass" thus gets 0 for both colours and still keeps the name "Bass".
    const std::size_t p = rest.find(',');
    if (p == std::string::npos)
        return "0";
    std::string v = rest.substr(0, p);
    rest.erase(0, p + 1);
    return v;
}

// The flag character at a position, "1" for anything but "0" and "1".
int flagAt(const std::string& line, std::size_t pos)
{
    // A line that ends before the position also counts as 1. The position is the length of the key
    // with its "=", such as 5 for "Sign=".
    return (pos < line.size() && line[pos] == '0') ? 0 : 1;
}

// The kind of the map decides how much of the line counts: a plain map takes only the key from it
// and names the entry after the section.
std::unique_ptr<TMapValue> entryOfLine(const std::string& line, const TNotenMap& map, const std::string& section)
{
    auto e = std::make_unique<TMapValue>();
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
        e->Key = e->MapKey = 0;
        e->Name = "-error-" + line;
        return e;
    }
    e->Key = fileInt(line.substr(0, eq));
    std::string rest = line.substr(eq + 1);
    switch (map.Type) {
    case MapKindOldDrum:
        e->MapKey = fileInt(nextValue(rest));
        e->Value = fileInt(nextValue(rest));
        e->Name = section;
        e->NColor = MapWhite;
        break;
    case MapKindColorNote:
    case MapKindDrum: {
        e->MapKey = fileInt(nextValue(rest));
        e->Value = fileInt(nextValue(rest));
        e->Color = fileInt(nextCommaValue(rest));
        e->NColor = fileInt(nextCommaValue(rest));
        // Only name and voice are left here: "37=72,4,0,0,Side Stick,9" has given 72, 4, 0 and 0,
        // and "Side Stick,9" splits into the name and voice 9. Without a comma the voice stays 0.
        const std::size_t c = rest.find(',');
        if (c == std::string::npos) {
            e->Name = rest;
        } else {
            e->Name = rest.substr(0, c);
            e->Voice = static_cast<std::uint8_t>(fileInt(rest.substr(c + 1)));
        }
        break;
    }
    default:
        e->MapKey = 0;
        e->Value = 0;
        e->NColor = MapWhite;
        e->Name = section;
        break;
    }
    return e;
}

// Drops trailing empty lines: the writer puts one empty line after every section.
void trimTrailingEmpty(std::vector<std::string>& lines)
{
    // Without this a kept section would grow by one empty line with every load and save. Lines of
    // blanks alone count as empty too.
    while (!lines.empty() && TrimBlanks(lines.back()).empty())
        lines.pop_back();
}

void appendMap(std::vector<std::string>& out, const TNotenMap& m)
{
    out.push_back("[" + m.MapName + "]");
    // Both drum kinds are written as "ColorDrum", so a map of kind 1 comes back as kind 4.
    out.push_back((m.Type == MapKindOldDrum || m.Type == MapKindDrum) ? "type=ColorDrum" : "type=ColorNote");
    out.push_back("nLines=" + std::to_string(m.nLines));
    out.push_back(std::string("Sign=") + (m.NoSign ? "1" : "0"));
    out.push_back(std::string("Steam=") + (m.SteamHoriz ? "1" : "0"));
    out.push_back(std::string("Text=") + (m.NoteText ? "1" : "0"));
    out.push_back(std::string("Poly=") + (m.PolyOn ? "1" : "0"));
    // The file value is the reverse of the field: "0" stands for DrumSound on, matching
    // TNotenMap::Create, which sets it for any value but 1.
    out.push_back(std::string("DrumSound=") + (m.DrumSound ? "0" : "1"));
    out.push_back(std::string("ShortNeck=") + (m.ShortNeck ? "1" : "0"));
    // Both colours are written even when they are 0, because entryOfLine finds the name by
    // counting commas.
    for (const auto& e : m.Maps)
        out.push_back(std::to_string(e->Key) + "=" + std::to_string(e->MapKey) + "," + std::to_string(e->Value) + "," +
                      std::to_string(e->Color) + "," + std::to_string(e->NColor) + "," + e->Name + "," +
                      std::to_string(e->Voice));
    out.emplace_back();
}

// Line and Head become MapKey and Value of the entry.
struct TDrumName {
    int Key, Line, Head;
    const char* Name;
};

// The rows must stay in ascending order of key, without duplicates, since WriteDefaultMidiMap
// walks them with a single cursor. A name must not contain a comma, because the reader ends it
// there.
constexpr TDrumName GMDrums[] = {
    {35, 62, 0, "acoustic Bass Drum"}, {36, 62, 0, "Bass Drum 1"},    {37, 72, 4, "Side Stick"},
    {38, 72, 0, "acoustic Snare"},     {39, 65, 6, "Hand Clap"},      {40, 72, 0, "electric Snare"},
    {41, 65, 0, "low Floor Tom"},      {42, 77, 0, "closed Hi-Hat"},  {43, 69, 0, "high Floor Tom"},
    {44, 64, 1, "Pedal Hi-Hat"},       {45, 74, 0, "low Tom"},        {46, 77, 1, "open Hi-Hat"},
    {47, 77, 0, "low mid Tom"},        {48, 76, 0, "high mid Tom"},   {49, 79, 3, "crash Cymbal 1"},
    {50, 79, 0, "high Tom"},           {51, 79, 1, "ride Cymbal 1"},  {52, 71, 1, "chinese Cymbal"},
    {53, 79, 2, "ride Bell"},          {54, 80, 4, "Tambourine"},     {55, 67, 1, "splash Cymbal"},
    {56, 79, 5, "Cowbell"},            {57, 74, 3, "crash Cymbal"},   {58, 80, 4, "Vibraslap"},
    {59, 74, 1, "ride Cymbal 2"},      {60, 79, 0, "high Bongo"},     {61, 77, 0, "low Bongo"},
    {62, 69, 4, "muted high Conga"},   {63, 69, 0, "open high Conga"}, {64, 65, 0, "low Conga"},
    {65, 76, 0, "high Timbale"},       {66, 74, 0, "low Timbale"},    {67, 67, 0, "high Agogo"},
    {68, 64, 0, "low Agogo"},          {69, 69, 3, "Cabasa"},         {70, 69, 1, "Maracas"},
    {71, 71, 3, "short Whistle"},      {72, 71, 1, "long Whistle"},   {73, 67, 3, "short Cuiro"},
    {74, 67, 1, "long Cuiro"},         {75, 64, 1, "Claves"},         {76, 76, 5, "high Woodblock"},
    {77, 72, 5, "low Woodblock"},      {78, 79, 3, "muted Cuica"},    {79, 79, 1, "open Cuica"},
    {80, 74, 3, "muted Triangle"},     {81, 74, 1, "open Triangle"},  {82, 67, 1, "Shake"},
};

} // namespace

TNotenMapList* ProgramNoteMaps() { return g_programMaps.get(); }

void FreeProgramNoteMaps() { g_programMaps.reset(); }

void LoadMidiMapFile(const std::string& path) { LoadMidiMapFile(path, g_programMaps); }

void LoadMidiMapFile(const std::string& path, std::unique_ptr<TNotenMapList>& holder)
{
    // The holder gets an empty list first, so each early return below leaves one. This frees the
    // old list, so pointers to its maps are no longer valid.
    holder = std::make_unique<TNotenMapList>();
    if (!FileIsPresent(path)) {
        try {
            WriteDefaultMidiMap(path);
        } catch (const zor::ZorError&) {
            return; // a folder that cannot be written: no maps
        }
    }
    TTextLines lines;
    if (!LoadTextLines(path, lines))
        return;

    // The maps are collected in a separate list that is handed over at the end; an exception on
    // the way leaves the holder with the empty list, not with half the maps.
    auto list = std::make_unique<TNotenMapList>();
    // These values apply until a line changes them, across section headers too. They are the
    // settings of a first section that has no lines of its own; drumSound 0 means that DrumSound
    // is on.
    std::string typeText = "noType", nLinesText = "5";
    int sign = 1, steam = 1, text = 0, poly = 0, drumSound = 0, shortNeck = 0;
    std::string section;
    TNotenMap* current = nullptr;
    // Raw lines of the section being read, kept when it gives no map.
    TKeptMapSection pending;
    bool sectionGaveMap = false;
    // Runs at each header and once after the last line. The first run takes up whatever stands
    // before the first header, so those lines are kept as well.
    auto closeSection = [&] {
        trimTrailingEmpty(pending.Lines);
        if (!sectionGaveMap && !pending.Lines.empty()) {
            // The count is the index the next map will get. A section between the first and the
            // second map gets 1 and is written back before map 1.
            pending.Before = list->Count();
            list->KeptSections.push_back(std::move(pending));
        }
        pending = TKeptMapSection();
        sectionGaveMap = false;
    };

    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '[') {
            closeSection();
            section = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
            current = nullptr;
        }
        // Every line is collected before it is interpreted, header included, because only the end
        // of a section shows whether it gave a map. The lines of a section that did are dropped,
        // as appendMap writes them anew.
        pending.Lines.push_back(line);
        if (line.empty() || line[0] == '[')
            continue;
        // Entry lines start with a digit; the keys stand at the start of theirs.
        if (std::isdigit(static_cast<unsigned char>(line[0]))) {
            if (!current) {
                if (AsciiLowerCase(typeText) == "diatonic" || section.empty())
                    continue;
                // The map is made at the first entry line and not at the header, because its
                // settings stand between the two. A setting that follows the first entry affects
                // only later sections.
                current = list->Add(TNotenMap::Create(section, typeText, fileInt(nLinesText), sign, steam, text, poly,
                                                      drumSound, shortNeck));
                sectionGaveMap = true;
            }
            current->Maps.Add(entryOfLine(line, *current, section));
        } else if (line.find("type=") != std::string::npos)
            typeText = line.substr(std::min<std::size_t>(5, line.size()));
        else if (line.find("nLines=") != std::string::npos)
            nLinesText = CleanRealText(line.substr(std::min<std::size_t>(6, line.size())));
        else if (line.find("Sign=") != std::string::npos)
            sign = flagAt(line, 5);
        else if (line.find("Steam=") != std::string::npos)
            steam = flagAt(line, 6);
        else if (line.find("Text=") != std::string::npos)
            text = flagAt(line, 5);
        else if (line.find("Poly=") != std::string::npos)
            poly = flagAt(line, 5);
        else if (line.find("DrumSound=") != std::string::npos)
            drumSound = flagAt(line, 10);
        else if (line.find("ShortNeck=") != std::string::npos)
            shortNeck = flagAt(line, 10);
    }
    closeSection();
    // Entries out of range are skipped in the table but stay in Maps, so saving writes them back.
    for (const auto& m : *list)
        if (m->KeepsTableFromEntries())
            m->RebuildKeyTable(true);
    holder = std::move(list);
}

void SaveMidiMapFile(const std::string& path, const TNotenMapList* list)
{
    if (!list || !FileIsPresent(path))
        return;
    std::vector<std::string> out;
    std::size_t kept = 0;
    auto writeKept = [&](int before) {
        // Before never falls along KeptSections, since it was taken from a growing list, so one
        // cursor is enough and several sections before the same map keep their order.
        while (kept < list->KeptSections.size() && list->KeptSections[kept].Before <= before) {
            for (const auto& l : list->KeptSections[kept].Lines)
                out.push_back(l);
            out.emplace_back();
            ++kept;
        }
    };
    for (int i = 0; i < list->Count(); ++i) {
        writeKept(i);
        appendMap(out, *list->Items(i));
    }
    // The largest int releases all that is left: sections after the last map, and those whose
    // index lies beyond a list that has become shorter.
    writeKept(2147483647);
    SaveTextLines(path, out);
}

void WriteDefaultMidiMap(const std::string& path)
{
    auto m = TNotenMap::Create("GMDrumset", "ColorDrum", 5, 1, 1, 0, 0, 0, 0);
    std::size_t d = 0;
    for (int key = 0; key < 128; ++key) {
        auto e = std::make_unique<TMapValue>();
        e->Key = key;
        // The cursor moves on only when the key matches. Key 35 takes the first row and gives
        // "35=62,0,0,0,acoustic Bass Drum,0"; key 34 has no row and gives "34=80,0,0,0,Key 34,0".
        if (d < std::size(GMDrums) && GMDrums[d].Key == key) {
            e->MapKey = GMDrums[d].Line;
            e->Value = GMDrums[d].Head;
            e->Name = GMDrums[d].Name;
            ++d;
        } else {
            e->MapKey = 80;
            e->Value = 0;
            e->Name = "Key " + std::to_string(key);
        }
        m->Maps.Add(std::move(e));
    }
    std::vector<std::string> out;
    appendMap(out, *m);
    SaveTextLines(path, out);
}
