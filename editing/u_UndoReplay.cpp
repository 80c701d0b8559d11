/*
 * Keeps one table of appliers indexed by item kind and replays undo records through it. For each
 * saved item the loop looks up an applier, lets it change the target song and merges the redraw
 * bits it answers. The table and the bar range query are shared by the whole process, so they must
 * be filled before the first replay that needs them. After the items, the record is reversed for
 * the opposite direction and marked entries whose messages are gone are dropped.
 */
#include "editing/u_UndoReplay.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "model/u_PartList.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

std::array<TUndoApplier, LastUndoKind + 1>& appliers()
{
    // Built on the first call, so units may register during their own static initialisation in
    // whatever order. Slot 0 exists only to let the kind serve as index.
    static std::array<TUndoApplier, LastUndoKind + 1> table;
    return table;
}

TUndoBarRangeQuery& barRangeQuery()
{
    static TUndoBarRangeQuery query;
    return query;
}

// The addresses of every message in the song's parts, sorted.
std::vector<const TMidiMsg*> songMessages(const TTapeSong& song)
{
    std::vector<const TMidiMsg*> all;
    auto add = [&](const TMidiCounterColl& list) {
        for (const auto& e : list)
            for (const TMidiMsg& m : e->Messages)
                all.push_back(&m);
    };
    for (int t = 1; t <= SongTrackCount; ++t)
        for (const auto& p : song.Track(t).Parts) {
            add(p->NoteList);
            add(p->CtrlList);
        }
    add(song.GlobalCtrlColl);
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace

void DropGoneMarkedEvents(TTapeSong& song)
{
    TMarkedList& marked = song.MarkedList;
    if (marked.Empty())
        return;
    const std::vector<const TMidiMsg*> all = songMessages(song);
    // Only addresses are compared: a marked message may already be freed, so it must not be
    // dereferenced here.
    auto gone = [&](const TMidiMsg* m) { return m && !std::binary_search(all.begin(), all.end(), m); };
    // Runs from the back, so a deletion does not shift the entries still to be checked.
    for (int i = marked.Count() - 1; i >= 0; --i)
        if (const auto* e = dynamic_cast<const TMarkedMidiObj*>(marked[i]); e && (gone(e->Message) || gone(e->OffMessage)))
            marked.DeleteAndFree(i); // freed without unmarking: the message is no longer there
}

void RegisterUndoApplier(std::uint8_t kind, TUndoApplier applier)
{
    if (kind >= 1 && kind <= LastUndoKind)
        appliers()[kind] = std::move(applier);
}

const TUndoApplier* FindUndoApplier(std::uint8_t kind)
{
    if (kind < 1 || kind > LastUndoKind)
        return nullptr;
    const TUndoApplier& a = appliers()[kind];
    return a ? &a : nullptr;
}

void SetUndoBarRangeQuery(TUndoBarRangeQuery query) { barRangeQuery() = std::move(query); }

TUndoBarRange ScoreAction_GetUndoBarRange(const TTapeSong& song, const TUndoBasisObject& record)
{
    if (const TUndoBarRangeQuery& q = barRangeQuery())
        return q(song, record);
    return {1, 0, 0};
}

TReplayResult ReplayUndoRecord(TTapeSong& windowSong, TTapeSong& target, TUndoBasisObject& record, bool undo,
                               const std::function<const TUndoApplier*(std::uint8_t)>& local)
{
    TReplayResult out;
    if (record.Saved.Empty())
        return out;
    out.BarRange = ScoreAction_GetUndoBarRange(windowSong, record);
    for (int i = record.Saved.Count() - 1; i >= 0; --i) {
        auto* item = dynamic_cast<TUndoBasisObject*>(record.Saved[i]);
        if (!item)
            continue;
        const TUndoApplier* applier = local ? local(item->Kind) : nullptr;
        if (!applier)
            applier = FindUndoApplier(item->Kind);
        if (!applier)
            continue;
        TUndoApplyArgs args{target, *item, undo, false, out.LayoutIndex};
        const std::uint32_t r = (*applier)(args);
        if (r & redraw::Nothing)
            continue;
        // Flags starts as Nothing (0x1). Answers 0x10, 0x1 and 0x20 give 0x10, then no change,
        // then 0x30.
        out.Flags = (out.Flags & redraw::Nothing) ? r : (out.Flags | r);
    }
    // Items made in the order A, B, C are undone as C, B, A. Stored reversed, the same backward
    // walk then redoes A, B, C.
    record.ReverseSaved();
    DropGoneMarkedEvents(target);
    return out;
}
