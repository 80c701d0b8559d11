// TSongControl: the states and captions of the main window's Edit and Tools
// items, which serve whichever pane of the song window is active.
#include "editing/u_SongControl.h"

#include <string>

#include "Zor_Lib/u_global.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"

namespace {

// The captions the items return to: the texts the main window gives them.
struct TSongMenuText {
    // Number selects the language text; Default is handed to GetLangText along with it.
    int Number;
    const char* Default;
};
constexpr TSongMenuText SongMenuPaste{1106, "Zwischenablage einfügen"};
constexpr TSongMenuText SongMenuInsertEmpty{1108, "leer Takte einfügen"};
constexpr TSongMenuText SongMenuDeleteBars{1107, "Takte löschen"};
constexpr TSongMenuText SongMenuInsertRange{1110, "Bereich in Part einfügen"};
constexpr TSongMenuText SongMenuDeleteRange{1111, "Bereich in Part löschen"};
constexpr TSongMenuText SongMenuHarmoniser{1133, "Harmoniser"};

// Adds the dots here, so the language texts must not bring their own.
std::string songMenuCaption(const TSongMenuText& t) { return GetLangText(t.Number, t.Default) + "..."; }

// Bar modes of UpdateBarMenus.
namespace barmode {
// The mode decides which captions, which clipboard and which items apply; None only disables.
constexpr int None = 0, Song = 1, Part = 2, Score = 3;
}

// Both overloads accept null, so a missing clipboard counts as an empty one and the paste item
// stays disabled.
bool clipHolds(const TTapeClip* clip) { return clip && clip->HasContent(); }
bool clipHolds(const TPartClip* clip) { return clip && clip->EventCount() > 0; }

} // namespace

// Fills the caption cache that UpdateBarMenus and UpdateToolMenuCaptions load on first use.
// Calling it again rereads every text.
void TSongControl::LoadTexts()
{
    TMenuTexts& t = m_menuTexts;
    t.Paste = songMenuCaption(SongMenuPaste);
    t.InsertEmpty = songMenuCaption(SongMenuInsertEmpty);
    t.DeleteBars = songMenuCaption(SongMenuDeleteBars);
    t.InsertRange = songMenuCaption(SongMenuInsertRange);
    t.DeleteRange = songMenuCaption(SongMenuDeleteRange);
    t.PastePart = GetLangTextE(1118) + "...";
    t.InsertEmptyPart = GetLangTextE(1119) + "...";
    t.DeleteBarsPart = GetLangTextE(1120) + "...";
    t.InsertRangePart = GetLangTextE(1112) + "...";
    t.DeleteRangePart = GetLangTextE(1113) + "...";
    t.Harmoniser = songMenuCaption(SongMenuHarmoniser);
    // The extract texts get no dots, unlike the menu captions above.
    t.ExtractQuestion = GetLangTextE(1190);
    t.ExtractCaption = GetLangTextE(1191);
    m_menuTextsLoaded = true;
}

// The return value and hasSelection answer different questions: hasSelection says that bars are
// selected, the return value that the selection can serve the song-wide bar commands. A selection
// of kind 2 in a standalone score with layout index 0 sets severalTracks but returns false.
bool TSongControl::GetBarSelection(bool& hasSelection, bool& severalTracks) const
{
    std::int32_t first = -1, last = -1;
    int kind = 0, staff = -1;
    bool result = false;
    severalTracks = false;
    // A standalone score must also show layout -1 and have a staff; the embedded score only needs
    // kind above 1. With a tape whose active pane is another one, nothing is asked and all answers
    // are false.
    if (!m_tape && m_score) {
        m_score->GetSelectedBarRange(first, last, kind, staff);
        severalTracks = kind > 1;
        result = m_score->GetCurrentLayoutIndex() == -1 && staff != -1 && kind > 1;
    } else if (m_tape && m_tape->GetActivePane() == panecode::EmbeddedScore) {
        m_tape->GetScoreBarSelection(first, last, kind, staff);
        severalTracks = kind > 1;
        result = kind > 1;
    }
    hasSelection = first != -1;
    return result;
}

void TSongControl::UpdateMenusForPane(int paneCode)
{
    // Enabled first for every pane, because the band case switches them off and they must come
    // back when the pane changes.
    m_host.SetItemEnabled("TonartInsert", true);
    m_host.SetItemEnabled("TonartDelete", true);
    switch (paneCode) {
    case panecode::Sequencer:
    case panecode::Global: UpdateBarMenus(barmode::Song); break;
    case panecode::PartEditor: UpdateBarMenus(barmode::Part); break;
    case panecode::Band:
        // Must run before the three items are disabled, since song mode enables
        // ChangeBarStyleMenu.
        UpdateBarMenus(barmode::Song);
        m_host.SetItemEnabled("TonartInsert", false);
        m_host.SetItemEnabled("TonartDelete", false);
        m_host.SetItemEnabled("ChangeBarStyleMenu", false);
        break;
    case 4:
    case panecode::EmbeddedScore: {
        bool hasSelection = false, several = false;
        // A selection across several tracks uses the song's bar clipboard, any other the score's.
        UpdateBarMenus(GetBarSelection(hasSelection, several) ? barmode::Song : barmode::Score);
        // Pasting needs a target as well as a filled clipboard. This only takes the item away and
        // never enables it.
        if (!hasSelection && m_host.IsItemEnabled("InsertMenu"))
            m_host.SetItemEnabled("InsertMenu", false);
        // Comes after UpdateBarMenus and has the last word on the style item.
        UpdateBarStyleMenu();
        break;
    }
    default: UpdateBarMenus(barmode::None); break;
    }
}

void TSongControl::UpdateBarMenus(int mode)
{
    if (!m_menuTextsLoaded)
        LoadTexts();
    const TMenuTexts& t = m_menuTexts;
    // All five go off first, and a mode turns on what it supports; None therefore ends with them
    // disabled. InsertMenu is not in the list, so in mode None it keeps its earlier state.
    for (const char* name :
         {"InsertEmptyBarsMenu", "DeleteBarsMenu", "ChangeBarStyleMenu", "InsertBeatsMenu", "DeleteBeatsMenu"})
        m_host.SetItemEnabled(name, false);
    auto set = [this](const char* name, const std::string& caption, bool enabled) {
        m_host.SetItemCaption(name, caption);
        m_host.SetItemEnabled(name, enabled);
    };
    switch (mode) {
    case barmode::Song:
        set("InsertEmptyBarsMenu", t.InsertEmpty, true);
        set("DeleteBarsMenu", t.DeleteBars, true);
        m_host.SetItemEnabled("ChangeBarStyleMenu", true);
        set("InsertMenu", t.Paste, clipHolds(m_env.SongBarClip));
        set("InsertBeatsMenu", t.InsertRange, true);
        set("DeleteBeatsMenu", t.DeleteRange, true);
        break;
    case barmode::Part:
        set("InsertEmptyBarsMenu", t.InsertEmptyPart, true);
        set("DeleteBarsMenu", t.DeleteBarsPart, true);
        set("InsertBeatsMenu", t.InsertRangePart, true);
        set("DeleteBeatsMenu", t.DeleteRangePart, true);
        set("InsertMenu", t.PastePart, clipHolds(m_env.PartClip));
        break;
    // The beat items get the song captions back but stay disabled, and the style item stays off
    // from the loop above.
    case barmode::Score:
        set("InsertEmptyBarsMenu", t.InsertEmpty, true);
        set("DeleteBarsMenu", t.DeleteBars, true);
        set("InsertBeatsMenu", t.InsertRange, false);
        set("DeleteBeatsMenu", t.DeleteRange, false);
        set("InsertMenu", t.Paste, clipHolds(m_env.ScoreBarClip));
        break;
    default: break;
    }
}

void TSongControl::UpdateToolMenus()
{
    bool hasSelection = false, several = false;
    // For a song-wide selection only the paste and CASMEditor items are set; the generator items
    // keep their state.
    if (GetBarSelection(hasSelection, several)) {
        m_host.SetItemEnabled("InsertMenu", clipHolds(m_env.SongBarClip) && hasSelection);
        m_host.SetItemEnabled("CASMEditor", m_song && m_song->CtabList);
        return;
    }
    // Without a selection the paste item is left as it is.
    if (hasSelection)
        m_host.SetItemEnabled("InsertMenu", clipHolds(m_env.ScoreBarClip) || several);
    for (const char* name : {"VentilZuggenerator", "Harmoniser", "Guitarchords", "HarmonikaBassgenarator",
                             "HarmonikaBegleitGenerator", "HarmonikaZugDruckGenerator"})
        m_host.SetItemEnabled(name, hasSelection);
    m_host.SetItemEnabled("CASMEditor", false);
}

void TSongControl::UpdateBarStyleMenu()
{
    // Off unless proved otherwise, so each early way out leaves it disabled. It needs a standalone
    // score with layout -1 and a bar selection of kind above 1.
    m_host.SetItemEnabled("ChangeBarStyleMenu", false);
    if (!m_score)
        return;
    std::int32_t first = -1, last = -1;
    int kind = 0, staff = -1;
    m_score->GetSelectedBarRange(first, last, kind, staff);
    if (first != -1 && kind > 1 && m_score->GetCurrentLayoutIndex() == -1)
        m_host.SetItemEnabled("ChangeBarStyleMenu", true);
}

void TSongControl::UpdateExportMenus(int viewKind)
{
    m_host.SetItemEnabled("ExportPDF", viewKind == ScorePageView);
    m_host.SetItemEnabled("Export_Wyb_Player", viewKind == ScorePageView);
}

void TSongControl::PartSelectionChanged()
{
    // Only the tape view puts the current part into the caption, so nothing needs refreshing
    // without it.
    if (m_tape && m_song)
        UpdateToolMenuCaptions();
}

void TSongControl::UpdateToolMenuCaptions()
{
    if (!m_menuTextsLoaded)
        LoadTexts();
    // The item always starts from its own caption: a caption of several
    // words keeps all of them, and the previous part's suffix goes.
    std::string caption = m_menuTexts.Harmoniser;
    const bool chords = m_song && m_song->ChordList.Count() > 0;
    if (m_tape) {
        // CountSelectedParts requires this argument; only its count is used here.
        TPart* last = nullptr;
        m_host.SetItemEnabled("VentilZuggenerator", m_song && m_song->CountSelectedParts(last) > 0);
        // These three are off whenever a tape is shown; UpdateToolMenus sets them from a bar
        // selection.
        for (const char* name : {"HarmonikaBassgenarator", "HarmonikaBegleitGenerator", "HarmonikaZugDruckGenerator"})
            m_host.SetItemEnabled(name, false);
        const TPart* part = m_song ? TSongViewRecord::CurrentPart(*m_song) : nullptr;
        if (part && chords) {
            // For track 3 and a part named Lead, a base caption of "Harmoniser..." becomes
            // "Harmoniser... 3/Lead".
            caption += " " + std::to_string(TSongViewRecord::CurrentTrack(*m_song)) + "/" + part->Name;
            m_host.SetItemEnabled("Harmoniser", true);
            m_host.SetItemEnabled("Guitarchords", true);
        } else {
            m_host.SetItemEnabled("Harmoniser", false);
        }
    } else if (m_score) {
        m_host.SetItemEnabled("Guitarchords", chords);
        m_host.SetItemEnabled("Harmoniser", chords);
    }
    // Set in every case, so a suffix disappears once no part or no chords are there.
    m_host.SetItemCaption("Harmoniser", caption);
}
