#pragma once
// Controller actions: they change the channel messages of a part's
// controller list (control changes, program changes, poly and channel
// pressure, pitch bend; stored without channel) at once and leave
// controller items (kind 5) whose elements carry their own operation: the
// edit of a list of requests from the controller lanes and the event list,
// the deletion of a tick range, the paste of a clip, the controller
// function over several tracks and the change of one stored value.
//
// Requests are TCtrlMsg: status, data 1, data 2, a second pair Spare1 and
// Spare2 (255 unset) and a tick; in a change request the second pair names
// the message as it stands and the first gives its new bytes.

#include <cstdint>
#include <memory>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "model/u_MidiMsg.h"

class TTapeSong;
class TPart;
class TPartClip;
class TUndoBasisObject;
class TUndoNotenObject;

namespace ctrlaction {
inline constexpr int Edit = 13340, Deleted = 13341, Changed = 13342, Moved = 13343, Function = 13344,
                     RangeDeleted = 13351;
// Operations of BuildCtrlEditUndo.
inline constexpr int Insert = 1, Delete = 2, Change = 3, Move = 4;
// The pane code of the event list, whose multi-message inserts and deletes
// first clear the run the list covers.
inline constexpr int EventListView = 11;
}

using TCtrlRequests = TZorList<TCtrlMsg>;

// Applies the requests (ticks relative to the part) and answers the record
// (action by operation: 2 13341, 3 13342, 4 13343, else 13340); nullptr when
// the part is not in the track. byController: runs by controller, and
// changes made in the part only (no send). A move re-points the marked
// events of the old tick to the new message.
[[nodiscard]] std::unique_ptr<TUndoBasisObject> BuildCtrlEditUndo(TTapeSong& song, int viewCode, int operation,
                                                                  const TCtrlRequests& requests, bool byController,
                                                                  TPart& part, int track);
// Deletes the run of messages from the first request's tick to the last's
// with the first request's status (and controller with byController).
[[nodiscard]] std::unique_ptr<TUndoNotenObject> BuildCtrlDeleteUndo(TTapeSong& song, const TCtrlRequests& requests,
                                                                    bool byController, TPart& part, int track);
// The messages of [start, start + length] (start absolute, both ends
// included); nullptr when none.
[[nodiscard]] std::unique_ptr<TUndoNotenObject> DeleteRangeCtrls(TTapeSong& song, int track, TPart& part,
                                                                 std::int32_t length, std::int32_t start);
// Per track (absolute ticks): the range each list spans is emptied in the
// overlapping parts and filled with the list's messages. Nullptr when
// nothing changed.
struct TTrackCtrlRequests {
    int Track = 0;
    TCtrlRequests Requests;
};
[[nodiscard]] std::unique_ptr<TUndoBasisObject> BuildCtrlFunctionUndo(
    TTapeSong& song, std::vector<std::unique_ptr<TTrackCtrlRequests>>& lists);
// Inserts the clip's controller messages at the (absolute) target tick;
// one item (action 13340) when any was inserted.
void PasteClipCtrls(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track, std::int32_t target,
                    const TPartClip& clip, TPart& part);
// The control change of the controller with the old value at the tick
// (relative) takes the new value, which is sent on the track; one item when
// it was found, its element keeping the old bytes and the new ones, so that
// undo and redo find the very message among others of the controller at the
// tick. Refused when another change of the controller at the tick already
// holds the new value.
void DoChangeCtrlValue(TUndoBasisObject& record, TTapeSong& song, int track, int newValue, int oldValue,
                       int controller, int status, std::int32_t tick, int partIndex, TPart& part);
