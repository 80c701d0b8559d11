#pragma once
// Start-up globals shared by several subsystems, and the hot-key table of
// the editors.
//
// THotKeys: 48 slots of Windows virtual-key codes (the codes the settings
// store keeps; platform/plat_Keys turns Qt keys into them), read from the
// main settings store with their defaults, and their captions from the
// language table (texts 9900 to 9948).
//
// The globals: the clipboards (part, two track ranges, band, the score
// editor's text lines; the track-header and in-part clipboards start
// empty), the print range of the print dialog, three default print-settings
// records of new score layouts, the news-page flag and the references of
// the data libraries that the main window's loaders fill later. The note
// map list and the macro library are held by their own units
// (ProgramNoteMaps, GetMacroLibrary); FinalizeStartVars frees them too.
//
// This unit sits on the shell's floor: it gathers globals of the model,
// layout, style and song folders, so only the shell and the programs
// include it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "layout/u_ScoreData.h"

class TPartClip;
class TTapeClip;
class TBandClip;
class TTrackHeader;
class TInPartClip;
class TStyleObject;
class TVentilMap;
class TFreeTextObject;
class TGitiStyle;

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

// The program's hot-key table; empty until EnsureHotKeys.
extern std::unique_ptr<THotKeys> HotKeys;
// Creates the table when the main settings are open and it does not exist.
void EnsureHotKeys();

// ---------------------------------------------------------------- globals

// The print range of the print dialog.
struct TPrintRange {
    bool AllPages = true;
    std::int32_t FirstPage = -1; // -1: not set
    std::int32_t LastPage = -1;
    std::int32_t Copies = 1;
    bool SpareFlag = true;
};
extern TPrintRange PrintRange;

// Clipboards.
extern std::unique_ptr<TPartClip> PartClipboard;
extern std::unique_ptr<TTapeClip> TapeClipboard;  // 64 tracks
extern std::unique_ptr<TTapeClip> TapeClipboard2; // 64 tracks
extern std::unique_ptr<TBandClip> BandClipboard;
extern std::vector<std::string> ScoreTextClipboard;
extern std::unique_ptr<TTrackHeader> TrackClipboard; // empty at start
extern std::unique_ptr<TInPartClip> InPartClipboard; // empty at start

// The default print-settings records of new score layouts; the first is
// the one for new songs (LoadTrackDefaults).
extern TPrintInfos NewSongPrintInfos;
extern TPrintInfos LayoutPrintInfos;
extern TPrintInfos SparePrintInfos;

// The start window fetches its news page once per run while this is set.
extern bool NewsPageDue;

// Data libraries the main window's loaders fill; empty at start. The guide-line
// library is layout/u_HelpLines' HelpLineLibrary, reset and freed here too.
extern std::unique_ptr<TStyleObject> StyleObject;
extern std::unique_ptr<TZorList<TVentilMap>> VentilMaps;
extern std::unique_ptr<TZorList<TFreeTextObject>> FreeTextPresets;
extern std::unique_ptr<TZorList<TGitiStyle>> GuitarStyles;

// Once before any window: the globals to their start state (clipboards
// made, libraries empty, hot-key table empty).
void InitStartVars();
// Settings 1630 (85), 1631 (140), 1632 (160), 1608 (100), 1633 (25), 1634
// (100), 1671, 1670 (true) and 1672 (false) into NewSongPrintInfos.
void LoadTrackDefaults();
// Frees the clipboards, the text lines, the hot-key table and every library
// the references hold.
void FinalizeStartVars();
