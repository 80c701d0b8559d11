/*
 * Builds, copies, loads, saves and searches note maps. A map holds its data twice: as a list of
 * entries and as a flat key table with two bytes for each key from 0 to 127, the first for the
 * line and the second for the head. RebuildKeyTable derives the table from the entries, and
 * CreateFromKeyTable goes the other way. The binary form stores both, while the text form stores
 * the entries and rebuilds the table after reading. One range test decides which entries may enter
 * the table or be saved, so a change to it affects both formats.
 */
#include "model/u_NotenMap.h"

#include <algorithm>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_Strings.h"

namespace {

// Key becomes an index, up to 2 * 127 + 1 = 255, while MapKey and Value must each fit one byte of
// the key table. Color, NColor and Voice are not part of the table and are not tested.
bool entryInRange(const TMapValue& e)
{
    return e.Key >= 0 && e.Key <= 127 && e.MapKey >= 0 && e.MapKey <= 255 && e.Value >= 0 && e.Value <= 255;
}

bool contains(const std::string& line, const char* key) { return line.find(key) != std::string::npos; }

// One key of a map entry's line; the line holds the key.
void readItemKey(TMapValue& item, std::string_view line, std::string_view key)
{
    // Stores what the line says without a range test; RebuildKeyTable judges the entry later. A
    // key that isn't listed leaves the item unchanged.
    if (key == " Key=")
        item.Key = ReadIntAfterKey(line, key);
    else if (key == " MapKey=")
        item.MapKey = ReadIntAfterKey(line, key);
    else if (key == " Name=")
        item.Name = ReadTextAfterKey(line, key);
    else if (key == " Value=")
        item.Value = ReadIntAfterKey(line, key);
    else if (key == " Color=")
        item.Color = ReadIntAfterKey(line, key);
    else if (key == " NColor=")
        item.NColor = ReadIntAfterKey(line, key);
    else if (key == " Voice=")
        item.Voice = static_cast<std::uint8_t>(ReadIntAfterKey(line, key));
}

} // namespace

// ---------------------------------------------------------------- entries

std::unique_ptr<TMapValue> TMapValue::Create(const std::string& keyText, const std::string& mapKeyText,
                                             const std::string& valueText, const std::string& name,
                                             std::int32_t color, std::int32_t nColor, std::uint8_t voice)
{
    // The numbers are taken over unchecked, so an entry made here may lie outside the range that
    // the key table and the writers accept.
    auto v = std::make_unique<TMapValue>();
    v->Key = TextToInt(keyText);
    v->MapKey = TextToInt(mapKeyText);
    v->Value = TextToInt(valueText);
    v->Name = name;
    v->Color = color;
    v->NColor = nColor;
    v->Voice = voice;
    return v;
}

std::unique_ptr<TMapValue> TMapValue::CreateCopy(const TMapValue& source) { return std::make_unique<TMapValue>(source); }

std::unique_ptr<TMapValue> TMapValue::CreateFromReader(TReader& r)
{
    auto v = std::make_unique<TMapValue>();
    (void)r.ReadU16(); // record tag 481
    // The integers carry their own size, matching WriteVersionedInt, so a record has no fixed
    // length and must be read strictly in this order.
    v->Key = ReadIntOfSize(r);
    v->MapKey = ReadIntOfSize(r);
    v->Value = ReadIntOfSize(r);
    v->Color = ReadIntOfSize(r);
    v->NColor = ReadIntOfSize(r);
    v->Name = r.ReadString();
    v->Voice = r.ReadU8();
    // Checked once the whole record is read. WriteToWriter of the map leaves such entries out, so
    // its own output passes this test.
    if (!entryInRange(*v))
        throw EReadError("Note map entry of key " + std::to_string(v->Key) + " is out of range");
    return v;
}

void TMapValue::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::MapValue);
    WriteVersionedInt(w, Key);
    WriteVersionedInt(w, MapKey);
    WriteVersionedInt(w, Value);
    WriteVersionedInt(w, Color);
    WriteVersionedInt(w, NColor);
    w.WriteString(Name);
    w.WriteU8(Voice);
}

std::unique_ptr<TMapList> TMapList::CreateCopy(const TMapList& source)
{
    // Each entry is duplicated, so the copy and the source can be changed or freed independently.
    auto l = std::make_unique<TMapList>();
    for (const auto& e : source)
        l->Add(TMapValue::CreateCopy(*e));
    return l;
}

// ---------------------------------------------------------------- map

TNotenMap::TNotenMap() { KeyTable.fill(0); }

// Creates a map without entries, and its key table is still the zeros from the constructor. Zero
// is not the mark for an unmapped key, so RebuildKeyTable is needed before the table can tell
// mapped keys from unmapped ones.
std::unique_ptr<TNotenMap> TNotenMap::Create(const std::string& name, const std::string& typeText, std::int32_t lines,
                                             int sign, int steam, int text, int poly, int drumSound, int shortNeck)
{
    auto m = std::make_unique<TNotenMap>();
    m->MapName = name;
    const std::string t = AsciiLowerCase(typeText);
    // Letter case doesn't matter: "ColorDrum" and "DRUM" both give MapKindDrum. Any text that
    // isn't recognised gives MapKindPlain.
    m->Type = (t == "drum" || t == "colordrum") ? MapKindDrum : t == "colornote" ? MapKindColorNote : MapKindPlain;
    m->nLines = lines;
    m->NoSign = sign == 1;
    m->SteamHoriz = steam == 1;
    m->NoteText = text == 1;
    m->PolyOn = poly == 1;
    // This switch runs opposite to its neighbours: 1 turns DrumSound off, and any other number
    // turns it on.
    m->DrumSound = drumSound != 1;
    m->ShortNeck = shortNeck == 1;
    return m;
}

std::unique_ptr<TNotenMap> TNotenMap::CreateCopy(const TNotenMap& source)
{
    auto m = std::make_unique<TNotenMap>();
    m->MapName = source.MapName;
    m->Type = source.Type;
    for (const auto& e : source.Maps)
        m->Maps.Add(TMapValue::CreateCopy(*e));
    // The table is copied and not rebuilt, so one that differs from the entries stays as it was in
    // the source.
    m->KeyTable = source.KeyTable;
    m->nLines = source.nLines;
    m->NoSign = source.NoSign;
    m->SteamHoriz = source.SteamHoriz;
    m->NoteText = source.NoteText;
    m->PolyOn = source.PolyOn;
    m->DrumSound = source.DrumSound;
    m->ShortNeck = source.ShortNeck;
    return m;
}

std::unique_ptr<TNotenMap> TNotenMap::CreateFromKeyTable(const TMapKeyTable& keyTable, std::int32_t lines, bool noSign)
{
    auto m = std::make_unique<TNotenMap>();
    m->MapName = "DrumMap";
    m->Type = MapKindDrum;
    m->KeyTable = keyTable;
    // Makes one entry per mapped key, in ascending order. If bytes 72 and 73 of the table are 60
    // and 2, key 36 gets MapKey 60, Value 2 and the name "60".
    for (int key = 0; key < 128; ++key) {
        const std::uint8_t line = keyTable[static_cast<std::size_t>(2 * key)];
        if (line == NoMapLine)
            continue;
        auto e = std::make_unique<TMapValue>();
        e->Key = key;
        e->MapKey = line;
        e->Value = keyTable[static_cast<std::size_t>(2 * key + 1)];
        e->Name = std::to_string(line);
        m->Maps.Add(std::move(e));
    }
    m->nLines = lines;
    m->DrumSound = true;
    m->NoSign = noSign;
    return m;
}

// Leaves the entries in Maps alone; ReadFromText frees them in a separate step. The 5 for nLines
// must match the value WriteToText omits.
void TNotenMap::Clear()
{
    MapName.clear();
    Type = 0;
    nLines = 5;
    NoSign = SteamHoriz = NoteText = PolyOn = DrumSound = ShortNeck = false;
    KeyTable.fill(0);
}

void TNotenMap::RebuildKeyTable(bool skipBad)
{
    // Built in a local table and assigned at the end, so an exception for a bad entry leaves the
    // old KeyTable intact. Keys without an entry are left with NoMapLine and 0.
    TMapKeyTable t;
    for (int key = 0; key < 128; ++key) {
        t[static_cast<std::size_t>(2 * key)] = NoMapLine;
        t[static_cast<std::size_t>(2 * key + 1)] = 0;
    }
    for (const auto& e : Maps) {
        if (!entryInRange(*e)) {
            if (skipBad)
                continue;
            throw zor::ZorError("Note map \"" + MapName + "\": entry of key " + std::to_string(e->Key) +
                                " is out of range");
        }
        // If two entries share a key, the later one overwrites the earlier. The range test above
        // keeps the index inside the table and the casts free of loss.
        t[static_cast<std::size_t>(2 * e->Key)] = static_cast<std::uint8_t>(e->MapKey);
        t[static_cast<std::size_t>(2 * e->Key + 1)] = static_cast<std::uint8_t>(e->Value);
    }
    KeyTable = t;
}

TMapValue* TNotenMap::FindKey(std::int32_t key) const
{
    if (key < 0 || key > 127)
        return nullptr;
    // Returns the first entry with this key, whereas the key table holds the last one when a key
    // occurs twice. The list keeps ownership of the result.
    for (const auto& e : Maps)
        if (e->Key == key)
            return e.get();
    return nullptr;
}

// Both writers depend on this count: one puts it in the list header, the other drops the whole
// MapList block when it is 0.
int TNotenMap::entriesInRange() const
{
    int n = 0;
    for (const auto& e : Maps)
        if (entryInRange(*e))
            ++n;
    return n;
}

// Searches the table, not the entries, from key 0 upward, so the lowest key wins when several
// share a line. NoMapLine as the result means that no key has the line.
std::int32_t TNotenMap::FindKeyOfLine(std::int32_t line) const
{
    for (int key = 0; key < 128; ++key)
        if (KeyTable[static_cast<std::size_t>(2 * key)] == line)
            return key;
    return NoMapLine;
}

std::unique_ptr<TNotenMap> TNotenMap::CreateFromReader(TReader& r)
{
    auto m = std::make_unique<TNotenMap>();
    (void)r.ReadU16(); // record tag 480
    m->MapName = r.ReadString();
    m->Type = r.ReadU8();
    // An entry takes at least its tag, five 2-byte integers, an empty string
    // and the voice byte.
    m->Maps.ReadItems(r, 2 + 5 * 2 + 1 + 1);
    // The stored table is taken as it is and not rebuilt, so it may differ from the entries read
    // just before.
    r.Read(m->KeyTable.data(), m->KeyTable.size());
    m->nLines = ReadIntOfSize(r);
    m->NoSign = r.ReadBoolean();
    m->SteamHoriz = r.ReadBoolean();
    m->NoteText = r.ReadBoolean();
    m->PolyOn = r.ReadBoolean();
    m->DrumSound = r.ReadBoolean();
    m->ShortNeck = r.ReadBoolean();
    return m;
}

void TNotenMap::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::NotenMap);
    w.WriteString(MapName);
    w.WriteU8(Type);
    // Entries the key table cannot hold (a map file may carry them) are left
    // out: the readers of a layout refuse them.
    WriteZorListHeader(w, static_cast<std::size_t>(entriesInRange()));
    for (const auto& e : Maps)
        if (entryInRange(*e))
            e->WriteToWriter(w);
    // Written in full whatever the entries are, so the reader gets a fixed number of bytes here.
    w.Write(KeyTable.data(), KeyTable.size());
    WriteVersionedInt(w, nLines);
    w.WriteBoolean(NoSign);
    w.WriteBoolean(SteamHoriz);
    w.WriteBoolean(NoteText);
    w.WriteBoolean(PolyOn);
    w.WriteBoolean(DrumSound);
    w.WriteBoolean(ShortNeck);
}

// Values equal to their default get no line, which works because ReadFromText starts from Clear.
// The key table is not written either, as it is derived again on reading.
void TNotenMap::WriteToText(std::vector<std::string>& lines, const std::string& ind) const
{
    auto flag = [&](bool on, const char* key) {
        if (on)
            lines.push_back(ind + key + "TRUE");
    };
    if (!MapName.empty())
        lines.push_back(ind + " MapName=" + QuoteText(MapName));
    if (nLines != 5)
        lines.push_back(ind + " nLines=" + std::to_string(nLines));
    flag(NoSign, " NoSign=");
    flag(SteamHoriz, " SteamHoriz=");
    flag(NoteText, " NoteText=");
    flag(PolyOn, " PolyOn=");
    flag(DrumSound, " DrumSound=");
    flag(ShortNeck, " ShortNeck=");
    if (Type != 0)
        lines.push_back(ind + " Type=" + std::to_string(Type));
    if (entriesInRange() == 0)
        return;
    const std::string in = ind + " ";
    const std::string itemOpen = in + "<Item>", itemClose = in + "</Item>";
    lines.push_back(ind + "<MapList>");
    for (const auto& e : Maps) {
        if (!entryInRange(*e))
            continue; // as in the binary form
        lines.push_back(itemOpen);
        // An entry on key 60 gets no Key line, and the same goes for MapKey. Both must therefore
        // be 60 in a newly constructed TMapValue, or such entries would come back with another
        // key.
        if (e->Key != 60)
            AddKeyValueLine(lines, in, " Key=", e->Key);
        if (e->MapKey != 60)
            AddKeyValueLine(lines, in, " MapKey=", e->MapKey);
        if (e->Value != 0)
            AddKeyValueLine(lines, in, " Value=", e->Value);
        if (e->Color != 0)
            AddKeyValueLine(lines, in, " Color=", e->Color);
        if (e->NColor != 0)
            AddKeyValueLine(lines, in, " NColor=", e->NColor);
        if (!e->Name.empty())
            lines.push_back(KeyTextLine(in, " Name=", QuoteText(e->Name)));
        if (e->Voice != 0)
            AddKeyValueLine(lines, in, " Voice=", e->Voice);
        lines.push_back(itemClose);
    }
    lines.push_back(ind + "</MapList>");
}

void TNotenMap::ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endMarker)
{
    // Old values have to go first, since a missing line stands for the default and would otherwise
    // leave the previous setting in place.
    Clear();
    Maps.ClearAndFree();
    const int n = static_cast<int>(lines.size());
    // Starts behind the opening line and stops on the line with endMarker. Without a marker it
    // runs to the end of the lines and index becomes n; no exception is raised for that.
    for (++index; index < n; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        if (line.find(endMarker) != std::string::npos)
            break;
        if (contains(line, "<MapList>")) {
            TMapValue* item = nullptr;
            // Shares index with the outer loop. It breaks on the closing line of the list, and the
            // outer loop then steps past it.
            for (++index; index < n; ++index) {
                const std::string& l = lines[static_cast<std::size_t>(index)];
                // A line with one key and no tag sets that key alone.
                if (const std::string_view key = SoleKeyOfLine(l); !key.empty()) {
                    // The key is a view into l, so the pointer difference is its offset in the
                    // line. Reading starts there: for a key at offset 4 the first four characters
                    // are cut off.
                    if (item)
                        readItemKey(*item, std::string_view(l).substr(static_cast<std::size_t>(key.data() - l.data())),
                                    key);
                    continue;
                }
                if (contains(l, "</MapList>"))
                    break;
                if (contains(l, "<Item>")) {
                    // Maps owns the new entry; item is a plain pointer that says where the
                    // following key lines go.
                    item = Maps.Add(std::make_unique<TMapValue>());
                    continue;
                }
                if (contains(l, "</Item>")) {
                    // Key lines between two items are ignored, because there is no entry to
                    // receive them.
                    item = nullptr;
                    continue;
                }
                if (!item)
                    continue;
                // Every key the line holds is taken, in this order.
                for (const std::string_view key :
                     {" Key=", " MapKey=", " Name=", " Value=", " Color=", " NColor=", " Voice="})
                    if (ContainsText(l, key))
                        readItemKey(*item, l, key);
            }
            // The lines ran out inside the list. Leaving here keeps index at n, where another pass
            // of the outer loop would raise it to n + 1.
            if (index >= n)
                break;
            continue;
        }
        // These tests are separate and not an else chain, so one line may set several values.
        if (ContainsText(line, " MapName="))
            MapName = ReadTextAfterKey(line, " MapName=");
        if (ContainsText(line, " nLines="))
            nLines = ReadIntAfterKey(line, " nLines=");
        if (ContainsText(line, " NoSign="))
            NoSign = ReadBoolAfterKey(line, " NoSign=");
        if (ContainsText(line, " SteamHoriz="))
            SteamHoriz = ReadBoolAfterKey(line, " SteamHoriz=");
        if (ContainsText(line, " NoteText="))
            NoteText = ReadBoolAfterKey(line, " NoteText=");
        if (ContainsText(line, " PolyOn="))
            PolyOn = ReadBoolAfterKey(line, " PolyOn=");
        if (ContainsText(line, " DrumSound="))
            DrumSound = ReadBoolAfterKey(line, " DrumSound=");
        if (ContainsText(line, " ShortNeck="))
            ShortNeck = ReadBoolAfterKey(line, " ShortNeck=");
        if (ContainsText(line, " Type="))
            Type = static_cast<std::uint8_t>(ReadIntAfterKey(line, " Type="));
    }
    // Must come after the loop, when all entries are complete. It also runs for a map without a
    // MapList, whose table then marks every key as unmapped.
    RebuildKeyTable();
}

std::uint8_t KeyTableLine(const TMapKeyTable& table, std::int32_t key)
{
    // The range test guards the index, so callers may pass any number; a key outside 0 to 127
    // counts as unmapped.
    return (key < 0 || key > 127) ? NoMapLine : table[static_cast<std::size_t>(2 * key)];
}

std::uint8_t KeyTableHead(const TMapKeyTable& table, std::int32_t key)
{
    // The head is the second byte of the pair, for key 36 byte 73. The 0 for a key out of range
    // equals what RebuildKeyTable stores for an unmapped key.
    return (key < 0 || key > 127) ? 0 : table[static_cast<std::size_t>(2 * key + 1)];
}

// ---------------------------------------------------------------- list

std::unique_ptr<TNotenMapList> TNotenMapList::CreateCopy(const TNotenMapList& source)
{
    auto l = std::make_unique<TNotenMapList>();
    for (const auto& m : source)
        l->Add(TNotenMap::CreateCopy(*m));
    // These sections belong to the list and not to a single map, so copying the maps doesn't bring
    // them along.
    l->KeptSections = source.KeptSections;
    return l;
}

void TNotenMapList::RebuildKeyTables()
{
    // Maps for which KeepsTableFromEntries is false keep the table they have, even if it differs
    // from their entries.
    for (const auto& m : *this)
        if (m->KeepsTableFromEntries())
            m->RebuildKeyTable();
}

std::uint8_t TNotenMapList::GetKind(int index) const
{
    const TNotenMap* m = Get(index);
    // An index outside the list gives 1 and not 0, so a caller can't tell it from a map whose Type
    // is 1.
    return m ? m->Type : 1;
}

// A bad index gives nullptr instead of an error, and GetKind relies on that. The list still owns
// the map returned.
TNotenMap* TNotenMapList::Get(int index) const { return (index < 0 || index >= Count()) ? nullptr : Items(index); }

TNotenMap* TNotenMapList::GetNthOfKind(int n, bool drum) const
{
    if (n < 0 || n >= Count())
        return nullptr;
    // Selects by the DrumSound flag, not by Type. seen grows only on maps that match, because the
    // right side of the condition is skipped for the rest. With flags true, false, true, asking
    // for n = 1 with drum set returns the third map.
    int seen = 0;
    for (const auto& m : *this)
        if (m->DrumSound == drum && seen++ == n)
            return m.get();
    return nullptr;
}

// Matches part of the name with case taken into account, and the first hit in list order is
// returned.
TNotenMap* TNotenMapList::FindOtherProductMap() const
{
    for (const auto& m : *this)
        if (contains(m->MapName, "Lindfor"))
            return m.get();
    return nullptr;
}
