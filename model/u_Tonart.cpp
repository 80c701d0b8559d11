/*
 * Keeps the key changes of a piece as a list of entries with bar, tick and key code, and converts
 * codes to accidentals or transposes them through small tables. The first entry is the opening
 * key, and the searches and shifts that start at index 1 leave it alone. SetKeyAtBar keeps bar
 * order and removes equal neighbours, and text input goes through it; binary loading and CopyRange
 * append entries as they come. Bar and tick are stored side by side and never derived from each
 * other, so callers must pass matching pairs.
 */
#include "model/u_Tonart.h"

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_NotationTables.h"

namespace {

// Indexed by key code; sharps are positive, flats negative. Code 3 has two sharps, code 2 five
// flats.
constexpr std::int8_t kAccidentals[16] = {0, 7, -5, 2, -3, 4, -1, 6, -6, 1, -4, 3, -2, 5, 5, -7};
// Must stay in step with kAccidentals. Enharmonic keys share a pitch class: codes 1 and 2 are both
// 1, codes 7 and 8 both 6.
constexpr std::uint8_t kPitchClass[16] = {0, 1, 1, 2, 3, 4, 5, 6, 6, 7, 8, 9, 10, 11, 11, 11};

} // namespace

// Codes outside the table count as having no accidentals, like code 0.
std::int8_t KeySignatureAccidentals(std::int32_t code)
{
    return code >= 0 && code <= 15 ? kAccidentals[code] : 0;
}

// Takes the first match in the table. Each count from -7 to 7 occurs there, so the result 0 means
// either no accidentals or a count out of range.
std::uint8_t KeyCodeOfAccidentals(std::int32_t accidentals)
{
    if (accidentals < -7 || accidentals > 7)
        return 0;
    for (std::uint8_t c = 0; c < 16; ++c)
        if (kAccidentals[c] == accidentals)
            return c; // +5: 13 comes before 14
    return 0;
}

// The listed codes are exactly those with negative entries in kAccidentals; a change there must be
// repeated here. Code 0 and unknown codes count as sharp.
bool IsSharpKey(std::int32_t code)
{
    switch (code) {
    case 2: case 4: case 6: case 8: case 10: case 12: case 15:
        return false;
    default:
        return true;
    }
}

std::uint8_t TransposeKey(std::int32_t code, std::int32_t semitones, bool secondSpelling)
{
    if (code > 255)
        zor::throwOverflow("key code");
    // Returns before the tables so that the spelling survives: code 1 stays 1, while a shift of 12
    // semitones would turn it into 2.
    if (semitones == 0)
        return static_cast<std::uint8_t>(code);
    // Any shift is reduced to 0-11, also far below -24 semitones.
    const int s = ((semitones % 12) + 12) % 12;
    // An unknown code is transposed as if it were pitch class 0. From code 0, a shift of -3 gives
    // s = 9 and d = 9, and the table yields code 11, with three sharps.
    const int pc = code >= 0 && code <= 15 ? kPitchClass[code] : 0;
    const int d = (pc + s) % 12;
    static constexpr std::uint8_t plain[12] = {0, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13};
    // Pitch classes 1 and 6 switch between flat and sharp spelling: 1 gives seven sharps in place
    // of five flats, 6 gives six flats in place of six sharps. For 11 the code changes from 13 to
    // 14, both with five sharps.
    if (secondSpelling) {
        if (d == 1)
            return 1;
        if (d == 6)
            return 8;
        if (d == 11)
            return 14;
    }
    return plain[d];
}

// ---------------------------------------------------------------- entry

TTonartObj::TTonartObj(std::int32_t bar, std::int32_t tick, std::uint8_t code)
    : BarNr(bar)
    , Tick(tick)
    , Tonart(code)
{
}

std::unique_ptr<TTonartObj> TTonartObj::CreateCopy(const TTonartObj& source)
{
    return std::make_unique<TTonartObj>(source);
}

std::unique_ptr<TTonartObj> TTonartObj::CreateFromReader(TReader& r)
{
    (void)r.ReadU16(); // record tag 263
    const std::int32_t bar = ReadIntOfSize(r);
    std::uint8_t code = r.ReadU8();
    const std::int32_t tick = r.ReadI32();
    // Entries stored with object version 0 use an older numbering, so the code is converted before
    // the entry is built.
    if (r.LoadedObjectVersions[ovi::TonartObj] == 0)
        code = UpgradeKeyCode(code);
    return std::make_unique<TTonartObj>(bar, tick, code);
}

// The binary order is bar, code, tick, as CreateFromReader expects. For a version-2 stream code 5
// goes out as 4, and codes 1 and 2 both go out as 1.
void TTonartObj::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::TonartObj);
    WriteVersionedInt(w, BarNr);
    // Version-2 streams have no C sharp: the codes from 2 on sit one lower.
    w.WriteU8(w.StreamVersion == 2 && Tonart >= 2 ? static_cast<std::uint8_t>(Tonart - 1) : Tonart);
    w.WriteI32(Tick);
}

void TTonartObj::WriteToText(std::vector<std::string>& lines, const std::string& prefix) const
{
    lines.push_back(prefix + "<TonartObj>");
    lines.push_back(prefix + " Tick=" + std::to_string(Tick));
    lines.push_back(prefix + " BarNr=" + std::to_string(BarNr));
    lines.push_back(prefix + " Tonart=" + std::to_string(Tonart));
    lines.push_back(prefix + "</TonartObj>");
}

// Starts on the opening tag and stops on the closing one; without it, index ends at the number of
// lines. Values whose key does not occur stay as they were.
void TTonartObj::ReadFromText(const std::vector<std::string>& lines, int& index)
{
    const int n = static_cast<int>(lines.size());
    for (++index; index < n; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        if (line.find("</TonartObj>") != std::string::npos)
            return;
        std::string v;
        if (ValueAfterKey(line, " BarNr=", v))
            BarNr = TextToInt(v);
        if (ValueAfterKey(line, " Tonart=", v)) {
            const std::int32_t code = TextToInt(v);
            // Tested before the cast, since 256 would otherwise wrap to key code 0.
            if (code < 0 || code > 255)
                throw EConvertError("Key code " + v + " is out of range");
            Tonart = static_cast<std::uint8_t>(code);
        }
        if (ValueAfterKey(line, " Tick=", v))
            Tick = TextToInt(v);
    }
}

// ---------------------------------------------------------------- map

TTonartListe::TTonartListe() { Add(std::make_unique<TTonartObj>(1, 0, 0)); }

std::unique_ptr<TTonartListe> TTonartListe::CreateCopy(const TTonartListe& source)
{
    auto map = std::make_unique<TTonartListe>();
    // The constructor has already added an opening entry at bar 1; without clearing it the copy
    // would have one entry too many.
    map->ClearAndFree();
    for (const auto& e : source)
        map->Add(TTonartObj::CreateCopy(*e));
    return map;
}

// Rounds each tick on its own and leaves the bar numbers as they are, so it suits a change of tick
// resolution and not a move in time.
void TTonartListe::ScaleTicks(double factor)
{
    for (const auto& e : *this)
        e->Tick = zor::checkedCast<std::int32_t>(zor::checkedRound(e->Tick * factor));
}

std::uint8_t TTonartListe::GetFirstKey() const { return Empty() ? 0 : First()->Tonart; }

void TTonartListe::SetFirstKey(std::uint8_t code)
{
    if (!Empty())
        First()->Tonart = code;
}

// The opening entry is not counted: a tick matching only that one gives false.
bool TTonartListe::HasEntryAtTick(std::int32_t tick) const
{
    for (int i = 1; i < Count(); ++i)
        if (Items(i)->Tick == tick)
            return true;
    return false;
}

// Null means that no change after the opening key applies at this bar. The search takes the last
// match in list order, and the list keeps ownership of the result.
TTonartObj* TTonartListe::FindAtBar(std::int32_t bar) const
{
    TTonartObj* found = nullptr;
    for (int i = 1; i < Count(); ++i)
        if (Items(i)->BarNr <= bar)
            found = Items(i);
    return found;
}

// Replaces the code of the entry at this bar, or inserts a new entry in bar order. An existing
// entry keeps its tick; the one passed in is used only for an insertion.
void TTonartListe::SetKeyAtBar(std::int32_t bar, std::int32_t tick, std::uint8_t code)
{
    int e = -1;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->BarNr == bar) {
            e = i;
            break;
        }
    if (e >= 0) {
        Items(e)->Tonart = code;
    } else {
        // Starts as the position after the last entry, which stands when no later bar is found.
        e = Count();
        for (int i = 0; i < Count(); ++i)
            if (Items(i)->BarNr > bar) {
                e = i;
                break;
            }
        Insert(e, std::make_unique<TTonartObj>(bar, tick, code));
    }
    // No two neighbours keep the same key.
    if (e + 1 < Count() && Items(e + 1)->Tonart == Items(e)->Tonart)
        DeleteAndFree(e + 1);
    // The following entry goes first, so e stays valid for this test. With code 0 at bar 1, 3 at
    // bar 5 and 0 at bar 9, setting bar 5 to 0 removes bar 9 and then bar 5, leaving only bar 1.
    if (e > 0 && Items(e - 1)->Tonart == Items(e)->Tonart)
        DeleteAndFree(e);
}

// An entry exactly at the tick moves too: from 3840 by 1920 ticks and one bar, an entry at 3840
// goes to 5760.
void TTonartListe::ShiftFrom(std::int32_t tick, std::int32_t tickDelta, std::int32_t barDelta)
{
    for (int i = 1; i < Count(); ++i) {
        TTonartObj* e = Items(i);
        if (e->Tick >= tick) {
            e->Tick = zor::checkedAdd(e->Tick, tickDelta);
            e->BarNr = zor::checkedAdd(e->BarNr, barDelta);
        }
    }
}

// Strictly after the tick, unlike ShiftFrom: back by 1920 from 3840, an entry at 5760 returns to
// 3840, while one already at 3840 stays.
void TTonartListe::ShiftBack(std::int32_t tick, std::int32_t tickDelta, std::int32_t barDelta)
{
    for (int i = 1; i < Count(); ++i) {
        TTonartObj* e = Items(i);
        if (e->Tick > tick) {
            e->Tick = zor::checkedSub(e->Tick, tickDelta);
            e->BarNr = zor::checkedSub(e->BarNr, barDelta);
        }
    }
}

// Matches by tick alone, so another entry at the same tick is found just as well. The opening
// entry is included.
int TTonartListe::IndexOfTick(const TTonartObj& entry) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Tick == entry.Tick)
            return i;
    return -1;
}

// Half-open range. Ticks become relative to from, but bar numbers are copied unchanged. A key
// already in force at from is not carried over unless an entry sits there.
void TTonartListe::CopyRange(std::int32_t from, std::int32_t to, TTonartListe& target) const
{
    for (const auto& e : *this)
        if (from <= e->Tick && e->Tick < to)
            target.Add(std::make_unique<TTonartObj>(e->BarNr, zor::checkedSub(e->Tick, from), e->Tonart));
}

// Half-open range as in CopyRange. Entries are changed in place, and neighbours that end up with
// equal keys are both kept.
void TTonartListe::TransposeRange(std::int32_t semitones, std::int32_t from, std::int32_t to)
{
    for (const auto& e : *this)
        if (from <= e->Tick && e->Tick < to)
            e->Tonart = TransposeKey(e->Tonart, semitones, false);
}

std::unique_ptr<TTonartListe> TTonartListe::CreateFromReader(TReader& r)
{
    auto map = std::make_unique<TTonartListe>();
    map->ClearAndFree();
    map->ReadHeader(r);
    // Tag, code, tick and bar number make 9 bytes with 2-byte integers, otherwise 11. The total is
    // asked for before the entries are built.
    const std::uint64_t record = 2 + 1 + 4 + (r.IntSize == 2 ? 2u : 4u);
    r.Require(record * static_cast<std::uint64_t>(map->StoredCount));
    for (int i = 0; i < map->StoredCount; ++i)
        map->Add(TTonartObj::CreateFromReader(r));
    return map;
}

void TTonartListe::WriteToWriter(TWriter& w) const
{
    WriteItems(w);
}

void TTonartListe::WriteToText(std::vector<std::string>& lines, const std::string& prefix) const
{
    for (const auto& e : *this)
        e->WriteToText(lines, prefix);
}

void TTonartListe::ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag)
{
    // Applied to a copy, taken over only when the end tag is reached: a text
    // cut short leaves the map and the index as they were.
    std::unique_ptr<TTonartListe> work = CreateCopy(*this);
    // One entry serves all blocks, so a key that a block leaves out keeps the value read before;
    // WriteToText writes all three each time.
    TTonartObj reading(1, 0, 0);
    const int n = static_cast<int>(lines.size());
    for (int i = index + 1; i < n; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        if (line.find(endTag) != std::string::npos) {
            std::swap(Raw(), work->Raw());
            index = i;
            return;
        }
        if (line.find("<TonartObj>") == std::string::npos)
            continue;
        reading.ReadFromText(lines, i);
        if (i >= n)
            break; // the entry's own end tag is missing
        // Laid over the entries the map already has: a block for a known bar replaces its key, and
        // bars without a block keep theirs. Equal neighbours in the text collapse here.
        work->SetKeyAtBar(reading.BarNr, reading.Tick, reading.Tonart);
    }
    throw EReadError("The key map has no end tag " + endTag);
}

// The first entry's key holds even for bars before it, so a map with entries always answers with
// one of its own keys. An empty map gives 0.
std::uint8_t KeyAtBar(const TTonartListe& list, std::int32_t bar)
{
    if (list.Empty())
        return 0;
    std::uint8_t code = list.First()->Tonart;
    for (const auto& e : list)
        if (e->BarNr <= bar)
            code = e->Tonart;
    return code;
}
