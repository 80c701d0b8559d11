#pragma once
// Replay of undo records: the appliers of the item kinds, the replay loop
// that hands a record's items to them, and the redraw flags they answer.
//
// A record (a plain TUndoBasisObject) holds items whose kind (1 to 16)
// chooses the applier. Each applier changes the song so that the state saved
// in the item is restored and leaves in the item what is needed to go the
// other way, so one record serves undo and redo. The action units register
// the appliers of their kinds at start-up (RegisterUndoApplier); a kind
// without an applier, kind 0 and kinds above 16 are skipped.
//
// Redraw flags: bit 0 alone means that nothing needs refreshing; every other
// bit asks the panes for one refresh step (TSongControl does them).

#include <cstdint>
#include <functional>

class TTapeSong;
class TUndoBasisObject;

namespace redraw {
inline constexpr std::uint32_t Nothing = 0x1, Rulers = 0x8, ScoreChanged = 0x10, EventList = 0x20,
                               GlobalViews = 0x40, Tracks = 0x80, All = 0x100, AfterNoteUndo = 0x200,
                               AfterCtrlUndo = 0x400, GlobalPane = 0x1000, SongRange = 0x2000,
                               BandEditor = 0x4000, ScoreRefresh1 = 0x10000, ScoreRefresh2 = 0x20000,
                               ScoreRefresh3 = 0x40000, ScoreMenu = 0x80000, ScoreViews = 0x100000;
}

inline constexpr std::uint8_t LastUndoKind = 16;

// What an applier receives. Playing is always false in a replay (replay is
// refused while the song plays); LayoutIndex is the score layout to select
// afterwards (-1 none), written by the score layout kinds.
struct TUndoApplyArgs {
    TTapeSong& Song;
    TUndoBasisObject& Item;
    bool Undo = true;
    bool Playing = false;
    int& LayoutIndex;
};
using TUndoApplier = std::function<std::uint32_t(TUndoApplyArgs& args)>;

// The program's appliers by kind (1 to 16; other kinds are ignored).
void RegisterUndoApplier(std::uint8_t kind, TUndoApplier applier);
[[nodiscard]] const TUndoApplier* FindUndoApplier(std::uint8_t kind);

// The bars a record touches, asked before any of its items is applied:
// 0 nothing known, 1 redraw everything, 2 the bars FirstBar to LastBar.
struct TUndoBarRange {
    int Result = 0;
    std::int32_t FirstBar = 0, LastBar = 0;
};
using TUndoBarRangeQuery = std::function<TUndoBarRange(const TTapeSong& song, const TUndoBasisObject& record)>;
// Installed by the score layout actions; without one the answer is 1, so
// that a replay redraws the whole score rather than too little.
void SetUndoBarRangeQuery(TUndoBarRangeQuery query);
[[nodiscard]] TUndoBarRange ScoreAction_GetUndoBarRange(const TTapeSong& song, const TUndoBasisObject& record);

struct TReplayResult {
    std::uint32_t Flags = redraw::Nothing;
    TUndoBarRange BarRange;
    int LayoutIndex = -1;
};

// Drops the song's marked event entries whose message (or note-off) is no
// longer in any part of the song; the entries are freed without touching the
// messages. The replay calls it after every record.
void DropGoneMarkedEvents(TTapeSong& song);

// Replays a record: when it holds items, asks the bar range (with the
// window's song), then walks the items from the last to the first and hands
// each to the applier of its kind (an applier of `local` first, then the
// registered one), applying them to the target song; a result with bit 0
// set is ignored, the first other result replaces the flags and later ones
// are ORed in. Then the items are reversed, so that the next replay (the
// other direction) walks them the other way.
[[nodiscard]] TReplayResult ReplayUndoRecord(TTapeSong& windowSong, TTapeSong& target, TUndoBasisObject& record,
                                             bool undo,
                                             const std::function<const TUndoApplier*(std::uint8_t)>& local = {});
