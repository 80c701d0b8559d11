/*
 * Combines a fixed slot table with the main settings and the language table to give each slot its
 * key and caption. A slot's position in SlotDefs is also its index into Keys, and its settings id
 * decides whether loading and resetting touch it. EnsureHotKeys builds the program-wide table once
 * the main settings are open; until then hints come out empty. Keys are filled on construction,
 * captions only by LoadCaptions, which fetches them in the current language. Changes made with
 * SetKey stay in memory.
 */
#include "Zor_Lib/u_HotKeys.h"

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"

namespace {

// One slot of the table: its settings id (0: neither read nor given a
// default), its default key and the language text of its caption.
struct TSlotDef {
    std::int32_t Id;
    std::uint16_t Default;
    // A text number, not an index: GetKeyText subtracts FirstCaption from it, so 9933 leads to
    // Captions[33].
    int Caption;
};

constexpr int UnlistedCaption = 9932;

// The row order fixes the slot numbers that callers pass, so a row moved or inserted shifts the
// slots after it. Captions do not follow that order: slot 2 uses text 9933.
constexpr std::array<TSlotDef, HotKeySlots> SlotDefs{{
    {2000, 32, 9900},  {2001, 87, 9901},  {2107, 82, 9933},  {2103, 112, 9902}, {2104, 113, 9903},
    {2105, 114, 9904}, {2106, 115, 9905}, {2005, 45, 9908},  {2101, 83, 9909},  {2114, 65, 9942},
    {2006, 46, 9910},  {2100, 81, 9906},  {2102, 66, 9907},  {2117, 77, 9943},  {2007, 49, 9911},
    {2008, 0, 9912},   {2009, 50, 9913},  {2010, 0, 9914},   {2011, 52, 9915},  {2012, 0, 9916},
    {2013, 56, 9917},  {2014, 0, 9918},   {2015, 54, 9919},  {2016, 51, 9920},  {2115, 90, 9939},
    {2116, 85, 9938},  {2018, 68, 9922},  {2019, 84, 9923},  {2020, 38, 9924},  {2021, 40, 9925},
    {2022, 39, 9926},  {2023, 37, 9927},  {0, 0, UnlistedCaption}, {2033, 67, 9948}, {0, 0, UnlistedCaption},
    {0, 0, UnlistedCaption}, {2024, 120, 9928}, {2025, 121, 9929}, {2026, 122, 9930}, {2027, 123, 9931},
    {2108, 80, 9934},  {2109, 77, 9935},  {2110, 119, 9936}, {2111, 118, 9937}, {2112, 33, 9940},
    {2113, 34, 9941},  {0, 0, UnlistedCaption}, {0, 0, UnlistedCaption},
}};

constexpr int FirstCaption = 9900;

bool isSlot(int slot) { return slot >= 0 && slot < HotKeySlots; }

} // namespace

// ---------------------------------------------------------------- hot keys

THotKeys::THotKeys() { Load(); }

std::unique_ptr<THotKeys> THotKeys::CreateCopy(const THotKeys& source)
{
    auto copy = std::make_unique<THotKeys>(source);
    copy->LoadCaptions();
    return copy;
}

void THotKeys::Load()
{
    for (std::size_t i = 0; i < SlotDefs.size(); ++i) {
        const TSlotDef& d = SlotDefs[i];
        if (d.Id == 0)
            continue;
        // A value a 16-bit key code cannot hold (a damaged or hand-edited
        // file) takes the default instead of failing the start.
        Keys[i] = MainSettings ? static_cast<std::uint16_t>(MainSettings->GetIntegerInRange(d.Id, d.Default, 0, 65535))
                               : d.Default;
    }
}

void THotKeys::SetDefaults()
{
    for (std::size_t i = 0; i < SlotDefs.size(); ++i)
        if (SlotDefs[i].Id != 0)
            Keys[i] = SlotDefs[i].Default;
}

void THotKeys::LoadCaptions()
{
    for (std::size_t i = 0; i < Captions.size(); ++i)
        Captions[i] = GetLangTextE(FirstCaption + static_cast<int>(i));
}

std::uint16_t THotKeys::GetKey(int slot) const
{
    return zor::checkedAt(Keys, slot);
}

void THotKeys::SetKey(std::uint16_t key, int slot)
{
    if (isSlot(slot))
        Keys[static_cast<std::size_t>(slot)] = key;
}

int THotKeys::IndexOfKey(std::uint16_t key) const
{
    // The lowest slot wins when several hold the key: with the defaults, 77 sits in slots 13 and
    // 41 and gives 13. Key 0 is matched like any other code, so it finds the first slot without a
    // key.
    for (int i = 0; i <= LastIndex(); ++i)
        if (Keys[static_cast<std::size_t>(i)] == key)
            return i;
    return NoHotKeySlot;
}

void THotKeys::GetKeyText(int slot, std::string& caption, std::string& keyName)
{
    // GetKey comes first because it raises for a slot outside the table, before the unchecked
    // indexing below and before either output changes.
    const std::uint16_t key = GetKey(slot);
    LoadCaptions();
    caption = Captions[static_cast<std::size_t>(SlotDefs[static_cast<std::size_t>(slot)].Caption - FirstCaption)];
    keyName = HotKeyName(key);
}

std::string HotKeyName(std::uint16_t key)
{
    switch (key) {
    case 0: return "None";
    case 9: return "Tab";
    case 13: return "Enter";
    case 16: return "Shift";
    case 17: return "Ctrl";
    case 18: return "Alt";
    case 27: return "Escape";
    case 32: return "Space";
    case 33: return "PgUp";
    case 34: return "PgDn";
    case 35: return "End";
    case 36: return "Home";
    case 37: return "Left";
    case 38: return "Up";
    case 39: return "Right";
    case 40: return "Down";
    case 45: return "Insert";
    case 46: return "Delete";
    default: break;
    }
    // 112 gives F1 and 123 gives F12.
    if (key >= 112 && key <= 123)
        return "F" + std::to_string(key - 111);
    if (key < 256)
        return AnsiToUtf8(std::string(1, static_cast<char>(key)));
    std::string s;
    AppendUtf8(s, key);
    return s;
}

std::unique_ptr<THotKeys> HotKeys;

std::string HotKeyHintSuffix(const std::vector<int>& slots, bool spaced)
{
    if (!HotKeys)
        return {};
    std::string keys;
    // Slots holding 32 and 87 give "Space W"; the blank goes in only once keys holds a name.
    for (const int slot : slots)
        keys += (keys.empty() ? "" : " ") + HotKeyName(HotKeys->GetKey(slot));
    return (spaced ? " (Hotkey: " : " (Hotkey:") + keys + ")";
}

void EnsureHotKeys()
{
    if (!HotKeys && MainSettings)
        HotKeys = std::make_unique<THotKeys>();
}

