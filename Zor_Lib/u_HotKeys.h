#pragma once
// THotKeys: the hot-key table of the editors. 48 slots of Windows
// virtual-key codes (the codes the settings store keeps; platform/plat_Keys
// turns Qt keys into them), read from the main settings store with their
// defaults, and their captions from the language table (texts 9900 to
// 9948). The options dialog edits a copy and swaps it in on OK.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------- hot keys

inline constexpr int HotKeySlots = 48;
// IndexOfKey's answer when no slot holds the key.
inline constexpr int NoHotKeySlot = 48;

class THotKeys {
public:
    // Create: loaded from the main settings (THotKeys::Load).
    THotKeys();
    // CreateCopy: the captions loaded, the 48 slots copied.
    [[nodiscard]] static std::unique_ptr<THotKeys> CreateCopy(const THotKeys& source);

    // Each listed slot from its settings id (the item is added with the
    // default when absent); a stored value outside 0..65535 takes the
    // default. Without a main settings store every slot takes its default.
    void Load();
    // Each listed slot to its default; the five unlisted slots stay.
    void SetDefaults();
    // Texts 9900 to 9948 (default ".E.").
    void LoadCaptions();
    // Slots 0-47; another slot raises the project error.
    [[nodiscard]] std::uint16_t GetKey(int slot) const;
    // Another slot than 0-47 is ignored.
    void SetKey(std::uint16_t key, int slot);
    // The first of slots 0 to 46 holding the key; NoHotKeySlot when none.
    [[nodiscard]] int IndexOfKey(std::uint16_t key) const;
    // The last slot the options page lists.
    [[nodiscard]] static int LastIndex() { return 46; }
    // Reloads the captions, then the slot's caption (text 9932 for the
    // unlisted slots) and the name of its key.
    void GetKeyText(int slot, std::string& caption, std::string& keyName);

    std::array<std::uint16_t, HotKeySlots> Keys{};
    // Texts 9900 + i.
    std::array<std::string, 49> Captions;
};

// "None", "Tab", "Enter", "Shift", "Ctrl", "Alt", "Escape", "Space", "PgUp",
// "PgDn", "End", "Home", the arrows, "Insert", "Delete" and "F1" to "F12";
// any other code the one character with that code (Windows-1252 below 256).
[[nodiscard]] std::string HotKeyName(std::uint16_t key);

// The hint suffix naming the keys of the program's table at the slots:
// the opening (" (Hotkey: " when spaced, else " (Hotkey:"), the key names
// joined by blanks and ")". Empty while the table does not exist.
[[nodiscard]] std::string HotKeyHintSuffix(const std::vector<int>& slots, bool spaced);

// The program's hot-key table; empty until EnsureHotKeys.
extern std::unique_ptr<THotKeys> HotKeys;
// Creates the table when the main settings are open and it does not exist.
void EnsureHotKeys();

