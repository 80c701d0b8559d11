#include "editing/u_UndoReplay.h"

#include <array>
#include <utility>

#include "song/u_Undo.h"

namespace {

std::array<TUndoApplier, LastUndoKind + 1>& appliers()
{
    static std::array<TUndoApplier, LastUndoKind + 1> table;
    return table;
}

TUndoBarRangeQuery& barRangeQuery()
{
    static TUndoBarRangeQuery query;
    return query;
}

} // namespace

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
        out.Flags = (out.Flags & redraw::Nothing) ? r : (out.Flags | r);
    }
    record.ReverseSaved();
    return out;
}
