// The part action of taking a recording: a part about to receive the
// recorded events is recorded whole first.
#include "editing/u_do_PartTrackAction.h"

#include "Zor_Lib/zor_checked.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

bool PartTrackAction_RecordReplacement(TUndoBasisObject& record, TTapeSong& song, int track, const TPart& part)
{
    int index = -1;
    if (PartTrackAction_FindPart(song, track, part.StartTick, &index) != &part)
        return false;
    auto removed = PartTrackAction_NewItem(parttext::Removed, partcode::Removed);
    removed->AddPart(track, 0, part.Name, TPart::CreateCopy(part), part.StartTick, index, -1);
    record.Saved.Add(std::move(removed));
    auto inserted = PartTrackAction_NewItem(parttext::Inserted, partcode::Inserted);
    inserted->AddPart(track, 0, part.Name, nullptr, part.StartTick, index, -1);
    record.Saved.Add(std::move(inserted));
    return true;
}

