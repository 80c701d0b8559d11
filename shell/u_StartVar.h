#pragma once
// Start-up globals shared by several subsystems (the hot-key table is
// Zor_Lib/u_HotKeys; InitStartVars and FinalizeStartVars reset it).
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
#include "Zor_Lib/u_HotKeys.h"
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
class TStyleDir;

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
// The style directory ("Styles.ini") and the favourites ("Favoriten.ini").
extern std::unique_ptr<TZorList<TStyleDir>> StyleList;
extern std::unique_ptr<TZorList<TStyleDir>> FavouriteList;
// Set when a free-text preset was added or changed: the presets are written
// back at close only then.
extern bool FreeTextChanged;

// Once before any window: the globals to their start state (clipboards
// made, libraries empty, hot-key table empty).
void InitStartVars();
// Settings 1630 (85), 1631 (140), 1632 (160), 1608 (100), 1633 (25), 1634
// (100), 1671, 1670 (true) and 1672 (false) into NewSongPrintInfos.
void LoadTrackDefaults();
// Frees the clipboards, the text lines, the hot-key table and every library
// the references hold.
void FinalizeStartVars();
