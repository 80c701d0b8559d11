// The part actions of taking a recording: a new part (on a track set up
// when unused), the replacement of a part by a copy holding the recorded
// events, and the header snapshot they record first.
#include "editing/u_do_PartTrackAction.h"

#include "Zor_Lib/zor_checked.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

namespace {

constexpr int TextTrackSettings = 13271;
constexpr std::uint8_t TrackSettingsChanged = 4;
constexpr int TextPartInserted = 13280, TextPartRemoved = 13281;
constexpr std::uint8_t NewTrackType = 2;
constexpr std::uint8_t NewTrackVolume = 100;

void setUpUnusedTrack(TUndoBasisObject& record, TTapeSong& song, int track)
{
    PartTrackAction_RecordTrackHeader(&record, song, track);
    TTrackHeader& t = song.Track(track);
    t.Name = "Track " + std::to_string(track);
    t.ShowInMainScore = true;
    t.Instrument = TInstrDef::CreateDefault();
    int channel = song.FindFreeChannel();
    if (const TInstrLib* lib = song.PlayParams.Library)
        channel = lib->FirstFreeChannel(*t.Instrument, channel);
    t.Channel = static_cast<std::uint8_t>(std::clamp(channel, 0, 15));
    t.Volume = NewTrackVolume;
    t.CurrentVolume = NewTrackVolume;
    t.Condition = 0;
    t.Type = NewTrackType;
}

void addMessages(const TMidiCounterColl& from, TMidiCounterColl& to)
{
    for (const auto& e : from)
        for (const TMidiMsg& m : e->Messages)
            to.AddMsg(e->Tick, m.Status, m.Data1, m.Data2, m.Flags, m.Attributes.get());
}

} // namespace

void PartTrackAction_RecordTrackHeader(TUndoBasisObject* record, TTapeSong& song, int track)
{
    if (!record)
        return;
    const TTrackHeader& t = song.Track(track);
    auto item = std::make_unique<TUndoTrackObject>(TextTrackSettings, TrackSettingsChanged, ukind::Track);
    item->AddTrack(track, t.Name, t.ShowInMainScore ? 1 : 0, t.Instrument.get(), t.Channel, t.Volume, t.Condition,
                   t.KeyTyp, t.Type, -1);
    record->Saved.Add(std::move(item));
}

TPart* PartTrackAction_InsertPartIntoTrack(TUndoBasisObject& record, TTapeSong& song, std::int32_t firstTick,
                                           const std::string& name, std::int32_t bars, std::int32_t firstBar,
                                           int track, std::int32_t lastTick)
{
    if (track < 1 || track > SongTrackCount || lastTick < firstTick || bars < 1)
        return nullptr;
    if (song.Track(track).IsUnused())
        setUpUnusedTrack(record, song, track);
    auto part = std::make_unique<TPart>(name, firstTick, lastTick, ptype::Normal, song.BeatStyle, bars, firstBar);
    part->Selected = true;
    TPart* placed = PartTrackAction_AddPart(song, track, std::move(part));
    auto item = PartTrackAction_NewItem(TextPartInserted, partcode::Inserted);
    item->AddPart(track, 0, name, nullptr, firstTick, song.Track(track).Parts.IndexOf(placed), -1);
    record.Saved.Add(std::move(item));
    return placed;
}

bool PartTrackAction_RecordReplacement(TUndoBasisObject& record, TTapeSong& song, int track, const TPart& part)
{
    int index = -1;
    if (PartTrackAction_FindPart(song, track, part.StartTick, &index) != &part)
        return false;
    auto removed = PartTrackAction_NewItem(TextPartRemoved, partcode::Removed);
    removed->AddPart(track, 0, part.Name, TPart::CreateCopy(part), part.StartTick, index, -1);
    record.Saved.Add(std::move(removed));
    auto inserted = PartTrackAction_NewItem(TextPartInserted, partcode::Inserted);
    inserted->AddPart(track, 0, part.Name, nullptr, part.StartTick, index, -1);
    record.Saved.Add(std::move(inserted));
    return true;
}

void PartTrackAction_ReplacePart(TUndoBasisObject& record, TTapeSong& song, int track,
                                 const TSysexCounterColl* sysex, const TMidiCounterColl* ctrls,
                                 const TMidiCounterColl* notes, TPart& part)
{
    if (!PartTrackAction_RecordReplacement(record, song, track, part))
        return;
    if (ctrls)
        addMessages(*ctrls, part.CtrlList);
    if (notes) {
        addMessages(*notes, part.NoteList);
        const int q = song.ppQTickerRes;
        const std::int32_t end = zor::checkedSub(zor::checkedSub(part.EndTick, part.StartTick), q / 32);
        part.NoteList.CleanupChannelNotes(0, 0, end, q);
    }
    if (sysex)
        for (const auto& e : *sysex)
            part.SysexList.AddSysex(e->Tick, std::make_unique<TSysexMsg>(e->Message->Data.data(), e->Message->Size()), false);
    song.Modified = true;
}
