/*
 * Edits the controller messages of parts and builds the undo items for it while doing so. The
 * functions look up the stored message by tick and bytes, make the change, and add an element only
 * when the change succeeded, so an item describes what really happened. Elements and items are
 * appended in the order of the changes, because the replay walks them backwards. Ticks in elements
 * are relative to the part, while range, paste and function calls bring absolute ticks that are
 * converted first. Items that stay empty are not put into a record.
 */
#include "editing/u_do_CtrlAction.h"

#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_EventUndo.h"
#include "layout/u_MarkedList.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace {

// A saved element; the place a deleted message held within its tick.
void saveCtrl(TUndoBasisObject& item, const TCtrlMsg& msg, int index = -1)
{
    // The element owns its own copy of the message. Index -1 means no place is recorded, as for
    // inserted and changed messages.
    item.Saved.Add(std::make_unique<TUndoPlacedCopy<TCtrlMsg>>(std::make_unique<TCtrlMsg>(msg), index));
}

TCtrlMsg element(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::int32_t tick, std::uint8_t op)
{
    return TCtrlMsg(status, data1, data2, 255, 255, tick, op);
}

// Finds, saves and deletes one stored message.
bool deleteSaved(TTapeSong& song, TPart& part, TUndoBasisObject& item, const TCtrlMsg& stored)
{
    int at = -1;
    if (!DoDeleteCtrlMsg(song, part, stored, &at))
        return false;
    // The stored message is gone by now, so the element is built from the caller's description.
    // That must therefore be a copy which the deletion cannot free.
    saveCtrl(item, element(stored.Status, stored.Data1, stored.Data2, stored.Tick, uop::Deleted), at);
    return true;
}

void deleteRange(TTapeSong& song, TPart& part, std::int32_t from, std::int32_t to, TUndoBasisObject& item)
{
    // The range is collected completely before the first deletion, so that removing messages does
    // not disturb the search.
    std::unique_ptr<TZorList<TCtrlMsg>> found;
    if (part.GetControllersInRange(from, to, found) == 0)
        return;
    for (int i = 0; i < found->Count(); ++i)
        deleteSaved(song, part, item, *(*found)[i]);
}

} // namespace

// Only the first and last request are read for the range, so the list must be in tick order. The
// requests between them do not limit what is deleted: messages of the run that no request names go
// too.
std::unique_ptr<TUndoNotenObject> BuildCtrlDeleteUndo(TTapeSong& song, const TCtrlRequests& requests,
                                                      bool byController, TPart& part, int track)
{
    if (requests.Empty())
        return nullptr;
    const TCtrlMsg& first = *requests.First();
    const TCtrlMsg& last = *requests.Last();
    auto item = NewEventItem(ctrlaction::Deleted, uop::Deleted, ukind::Ctrls, track, PartIndexInTrack(song, track, &part));
    for (;;) {
        // Searches again from the first tick on each pass, since the previous deletion changed the
        // list. The loop ends when nothing matches or the match lies after the last request.
        TMsgFind f = part.CtrlList.FindNextMsg(first.Status, byController ? first.Data1 : -1, -1, first.Tick);
        if (!f || f.Tick > last.Tick)
            break;
        // Stopping is necessary here: the next search would find the same undeleted message again
        // and the loop would not end.
        if (!deleteSaved(song, part, *item, TCtrlMsg(f.Msg->Status, f.Msg->Data1, f.Msg->Data2, 255, 255, f.Tick, 0)))
            break;
    }
    return item->Saved.Empty() ? nullptr : std::move(item);
}

// Handles the requests one by one in list order, looking up each one's message at its tick and
// then deleting, changing or inserting. A delete or change whose message is not found leaves no
// element. Unlike the other builders here, this one can answer a record with nothing in it, so a
// caller has to look at Saved as well as at the pointer.
std::unique_ptr<TUndoBasisObject> BuildCtrlEditUndo(TTapeSong& song, int viewCode, int operation,
                                                    const TCtrlRequests& requests, bool byController, TPart& part,
                                                    int track)
{
    const int partIndex = PartIndexInTrack(song, track, &part);
    if (partIndex < 0)
        return nullptr;
    const int action = operation == ctrlaction::Delete   ? ctrlaction::Deleted
                       : operation == ctrlaction::Change ? ctrlaction::Changed
                       : operation == ctrlaction::Move   ? ctrlaction::Moved
                                                         : ctrlaction::Edit;
    auto record = std::make_unique<TUndoBasisObject>(action, static_cast<std::uint8_t>(operation), ukind::Compound);
    if (viewCode == ctrlaction::EventListView && requests.Count() > 1 &&
        (operation == ctrlaction::Insert || operation == ctrlaction::Delete)) {
        // The deletion is stored before the insertions made below. Undo walks backwards, so it
        // takes out the new messages first and then restores the old run.
        if (auto del = BuildCtrlDeleteUndo(song, requests, byController, part, track))
            record->Saved.Add(std::move(del));
        if (operation == ctrlaction::Delete)
            return record;
    }
    auto item = NewEventItem(ctrlaction::Edit, uop::Inserted, ukind::Ctrls, track, partIndex);
    bool deleted = false;
    std::int32_t deletedTick = 0;
    for (int i = 0; i < requests.Count(); ++i) {
        TCtrlMsg r = *requests[i];
        // Works on a copy, as the list is const. Requests without a mode take that of the
        // operation, except in a move, where each must say itself whether it deletes or inserts.
        if (r.Mode == 0 && operation >= ctrlaction::Insert && operation <= ctrlaction::Change)
            r.Mode = static_cast<std::uint8_t>(operation);
        const bool change = r.Mode == uop::Changed;
        // An unset old pair of a control change still names its controller.
        const int d1 = change ? (r.Spare1 != 255 ? r.Spare1 : r.Status == 176 ? r.Data1 : -1) : r.Data1;
        // With status 176, data 1 = 7 and an unset second pair, a change looks for controller 7
        // with whatever value it has. If the second pair is 7 and 64, only the message with value
        // 64 will do.
        const int d2 = change ? (r.Spare2 == 255 ? -1 : r.Spare2) : r.Data2;
        TMsgFind f = FindMsgAtTick(part.CtrlList, r.Tick, r.Status, d1, d2);
        if (f && r.Mode == uop::Deleted) {
            if (deleteSaved(song, part, *item, TCtrlMsg(r.Status, f.Msg->Data1, f.Msg->Data2, 255, 255, r.Tick, 0))) {
                deleted = true;
                // Kept for a later insert request of the same move, which needs the old tick to
                // find the marked events.
                deletedTick = r.Tick;
            }
        } else if (f && (r.Mode == uop::Inserted || change)) {
            // The stored bytes are what undo writes back; the request's are
            // what the song holds afterwards.
            TCtrlMsg e(r.Status, f.Msg->Data1, f.Msg->Data2, r.Data1, r.Data2, r.Tick, uop::Changed);
            // Changing controller 7 from 64 to 100 gives the element 7, 64 / 7, 100 and the
            // request 7, 100 / 7, 64. Both take the old bytes before the call below can overwrite
            // them.
            TCtrlMsg request(r.Status, r.Data1, r.Data2, f.Msg->Data1, f.Msg->Data2, r.Tick, 0);
            bool done = false;
            if (byController) {
                done = DoChangeCtrlChange(song, track, &part, request, request.Data2, false);
            } else {
                // This path is given an absolute tick, whereas the element above keeps the
                // relative one.
                request.Tick = checkedAdd(r.Tick, part.StartTick);
                std::uint8_t a = r.Data1, b = r.Data2;
                done = DoChangeChannelMsg(song, track, partIndex, b, a, r.Status, request.Tick, &request);
            }
            if (done)
                saveCtrl(*item, e);
        } else if (!f && r.Mode == uop::Inserted) {
            // An insert that meets an identical message at its tick was treated as a change above,
            // so no duplicate is added here.
            TCtrlMsg e = element(r.Status, r.Data1, r.Data2, r.Tick, uop::Inserted);
            TMidiMsg* m = DoInsertCtrlMsg(song, part, e, CtrlSearchKey(e));
            if (!m)
                continue;
            saveCtrl(*item, e);
            // The delete request has to precede the insert. With several deletions, the marks of
            // the latest deleted tick are the ones moved.
            if (operation == ctrlaction::Move && deleted)
                RelinkMarkedEvents(song.MarkedList, deletedTick, m);
        }
    }
    if (!item->Saved.Empty())
        record->Saved.Add(std::move(item));
    return record;
}

std::unique_ptr<TUndoNotenObject> DeleteRangeCtrls(TTapeSong& song, int track, TPart& part, std::int32_t length,
                                                   std::int32_t start)
{
    // For a part starting at 1920, a start of 2400 and a length of 480 become the relative range
    // 480 to 960.
    const std::int32_t from = checkedSub(start, part.StartTick);
    auto item = NewEventItem(ctrlaction::RangeDeleted, uop::Deleted, ukind::Ctrls, track, PartIndexInTrack(song, track, &part));
    deleteRange(song, part, from, checkedAdd(from, length), *item);
    return item->Saved.Empty() ? nullptr : std::move(item);
}

// Works in two passes per track: first the old messages are removed from the overlapping parts,
// then the new ones are inserted, so that the deletion cannot catch what was just added. Each list
// must be in tick order, because its first and last request give the range. Lists that are null,
// empty or for a track outside 1 to SongTrackCount are skipped.
std::unique_ptr<TUndoBasisObject> BuildCtrlFunctionUndo(TTapeSong& song,
                                                        std::vector<std::unique_ptr<TTrackCtrlRequests>>& lists)
{
    auto record = std::make_unique<TUndoBasisObject>(ctrlaction::Function, 0, ukind::Compound);
    for (auto& list : lists) {
        if (!list || list->Requests.Empty() || list->Track < 1 || list->Track > SongTrackCount)
            continue;
        const int track = list->Track;
        const std::int32_t first = list->Requests.First()->Tick;
        const std::int32_t last = list->Requests.Last()->Tick;
        TPartList& parts = song.Track(track).Parts;
        for (int p = 0; p < parts.Count(); ++p) {
            TPart& part = *parts[p];
            // The end of a part is exclusive and the end of the list inclusive. A list starting at
            // 1920 leaves a part from 0 to 1920 alone, but one ending at 1920 still reaches a part
            // that starts there.
            if (part.StartTick > last || first >= part.EndTick)
                continue;
            auto del = NewEventItem(ctrlaction::RangeDeleted, uop::Deleted, ukind::Ctrls, track, p);
            // The range may reach beyond the part: for a list from 1440 to 2400 and a part
            // starting at 1920 it is -480 to 480.
            deleteRange(song, part, checkedSub(first, part.StartTick), checkedSub(last, part.StartTick), *del);
            if (!del->Saved.Empty())
                record->Saved.Add(std::move(del));
        }
        for (int p = 0; p < parts.Count(); ++p) {
            TPart& part = *parts[p];
            auto ins = NewEventItem(ctrlaction::Edit, uop::Inserted, ukind::Ctrls, track, p);
            for (int i = 0; i < list->Requests.Count(); ++i) {
                TCtrlMsg& r = *list->Requests[i];
                // A request on the border of two adjoining parts goes into the later one only. One
                // that lies in no part is not inserted.
                if (r.Tick < part.StartTick || r.Tick >= part.EndTick)
                    continue;
                r.Tick = checkedSub(r.Tick, part.StartTick);
                TCtrlMsg e = element(r.Status, r.Data1, r.Data2, r.Tick, uop::Inserted);
                if (DoInsertCtrlMsg(song, part, e, e.Data1))
                    saveCtrl(*ins, e);
                // The absolute tick is restored whether or not the insert succeeded, because the
                // next part compares against it.
                r.Tick = checkedAdd(r.Tick, part.StartTick);
            }
            if (!ins->Saved.Empty())
                record->Saved.Add(std::move(ins));
        }
    }
    return record->Saved.Empty() ? nullptr : std::move(record);
}

void PasteClipCtrls(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track, std::int32_t target,
                    const TPartClip& clip, TPart& part)
{
    // Clip ticks count from the paste point. With a target of 3840 and a part starting at 1920, a
    // clip event at 240 lands at the relative tick 2160.
    const std::int32_t offset = checkedSub(target, part.StartTick);
    auto item = NewEventItem(ctrlaction::Edit, uop::Inserted, ukind::Ctrls, track, PartIndexInTrack(song, track, &part));
    for (const auto& e : clip.CtrlList)
        for (const TMidiMsg& m : e->Messages) {
            TCtrlMsg c = element(m.Status, m.Data1, m.Data2, checkedAdd(offset, e->Tick), uop::Inserted);
            // Messages that would fall before the start of the part are left out.
            if (c.Tick >= 0 && DoInsertCtrlMsg(song, part, c, c.Data1))
                saveCtrl(*item, c);
        }
    if (item->Saved.Empty())
        return;
    // The record is created only once something was inserted, so a caller's null pointer stays
    // null after a paste without effect.
    if (!record)
        record = std::make_unique<TUndoBasisObject>(ctrlaction::Edit, 0, ukind::Compound);
    record->Saved.Add(std::move(item));
}

void DoChangeCtrlValue(TUndoBasisObject& record, TTapeSong& song, int track, int newValue, int oldValue,
                       int controller, int status, std::int32_t tick, int partIndex, TPart& part)
{
    TMsgFind f = FindMsgAtTick(part.CtrlList, tick, status, controller, oldValue);
    // The old value may be given again as the new one: the duplicate check is then bypassed, as it
    // would find the message itself.
    if (!f || newValue < 0 || newValue > 127 ||
        (newValue != oldValue && FindMsgAtTick(part.CtrlList, tick, status, controller, newValue)))
        return;
    auto item = NewEventItem(ctrlaction::Edit, uop::Inserted, ukind::Ctrls, track, partIndex);
    // The second pair holds the new bytes: undo finds the message by them,
    // not by its controller alone, as a tick may hold two changes of one
    // controller (no other keeps the new value: that was refused above).
    const auto c = static_cast<std::uint8_t>(controller);
    saveCtrl(*item, TCtrlMsg(static_cast<std::uint8_t>(status), c, static_cast<std::uint8_t>(oldValue), c,
                             static_cast<std::uint8_t>(newValue), tick, uop::Changed));
    // Written in place, so the message keeps its address and marked entries pointing to it remain
    // valid.
    f.Msg->Data2 = static_cast<std::uint8_t>(newValue);
    song.Modified = true;
    // Sent only: the value is not written into other events.
    if (song.PlayParams.Library && track >= 1 && track <= SongTrackCount)
        song.Track(track).SendControlChange(*song.PlayParams.Library, checkedAdd(tick, part.StartTick), false,
                                            static_cast<std::uint8_t>(newValue), controller);
    record.Saved.Add(std::move(item));
}
