/*
 * Defines the start-up globals, gives them their start state and releases them again.
 * InitStartVars has to run before a window uses the clipboards or replays an undo record, because
 * it makes the former and registers the appliers for the latter. FinalizeStartVars comes after the
 * windows and the engine have gone, and before the basic globals are finalized.
 */
#include "shell/u_StartVar.h"

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "accompaniment/u_AccompanimentActions.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_ScoreAction.h"
#include "editing/u_do_SelectedNotes.h"
#include "layout/u_HelpLines.h"
#include "layout/u_MarkedList.h"
#include "model/u_MacroLibrary.h"
#include "model/u_NotenMap.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"
#include "styles/u_Chorddat.h"
#include "styles/u_styles.h"

// ---------------------------------------------------------------- globals

TPrintRange PrintRange;
// The header only forward-declares these types; the includes above complete them, which the
// deletion inside reset needs. The pointers are null until InitStartVars runs.
std::unique_ptr<TPartClip> PartClipboard;
std::unique_ptr<TTapeClip> TapeClipboard;
std::unique_ptr<TTapeClip> TapeClipboard2;
std::unique_ptr<TBandClip> BandClipboard;
std::vector<std::string> ScoreTextClipboard;
std::unique_ptr<TTrackHeader> TrackClipboard;
std::unique_ptr<TInPartClip> InPartClipboard;
TPrintInfos NewSongPrintInfos("Noname");
TPrintInfos LayoutPrintInfos("Noname");
TPrintInfos SparePrintInfos("");
bool NewsPageDue = true;
std::unique_ptr<TStyleObject> StyleObject;
std::unique_ptr<TZorList<TVentilMap>> VentilMaps;
std::unique_ptr<TZorList<TFreeTextObject>> FreeTextPresets;
std::unique_ptr<TZorList<TGitiStyle>> GuitarStyles;
std::unique_ptr<TZorList<TStyleDir>> StyleList;
std::unique_ptr<TZorList<TStyleDir>> FavouriteList;
bool FreeTextChanged = false;

// Sets each value again instead of relying on the initializers above, so a second run in the same
// process starts without leftovers of the first.
void InitStartVars()
{
    HotKeys.reset();
    PrintRange = TPrintRange();
    PartClipboard = std::make_unique<TPartClip>();
    TapeClipboard = std::make_unique<TTapeClip>(SongTrackCount);
    TapeClipboard2 = std::make_unique<TTapeClip>(SongTrackCount);
    BandClipboard = std::make_unique<TBandClip>();
    ScoreTextClipboard.clear();
    // Unlike the four clipboards made above, these two stay null until something is copied, so
    // readers must test them.
    TrackClipboard.reset();
    InPartClipboard.reset();
    NewSongPrintInfos = TPrintInfos("Noname");
    LayoutPrintInfos = TPrintInfos("Noname");
    SparePrintInfos = TPrintInfos("");
    NewsPageDue = true;
    StyleObject.reset();
    VentilMaps.reset();
    FreeTextPresets.reset();
    GuitarStyles.reset();
    StyleList.reset();
    FavouriteList.reset();
    FreeTextChanged = false;
    HelpLineLibrary.reset();
    RegisterEventUndoAppliers();
    // Score items, print-section items and note shifts; also the bar range
    // the song window asks of each replayed record.
    RegisterScoreUndoAppliers();
    RegisterSelectedNoteAppliers();
    // Band items (kind 13) and the actions of the song tools.
    InstallAccompaniment();
}

// Picks the overload that takes a record, declared in an included header, so this is no recursion.
void LoadTrackDefaults() { LoadTrackDefaults(NewSongPrintInfos); }

// Also runs in a later instance that stopped at the instance guard, before InitStartVars;
// resetting a null pointer does nothing there. The print range and the print-settings records are
// plain values and stay as they are.
void FinalizeStartVars()
{
    PartClipboard.reset();
    TapeClipboard.reset();
    TapeClipboard2.reset();
    BandClipboard.reset();
    ScoreTextClipboard.clear();
    TrackClipboard.reset();
    InPartClipboard.reset();
    HotKeys.reset();
    StyleObject.reset();
    VentilMaps.reset();
    FreeTextPresets.reset();
    GuitarStyles.reset();
    StyleList.reset();
    FavouriteList.reset();
    FreeTextChanged = false;
    HelpLineLibrary.reset();
    FreeProgramNoteMaps();
    FreeMacroLibrary();
}
