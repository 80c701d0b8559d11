// Track actions and the track undo item (kind 2): header snapshots, set-up
// and reset of a header, deletion, copies and imports of tracks, and the
// replay of the item.
#include "editing/u_do_PartTrackAction.h"

#include <algorithm>
#include <utility>

#include "Zor_Lib/zor_checked.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_TextAction.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "editing/u_do_ScoreAction.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_GlobalUndo.h"
#include "layout/u_BarNotes.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_NotenMap.h"
#include "model/u_StrCounterColl.h"
#include "model/u_InstrDef.h"
#include "model/u_Part.h"
#include "model/u_PartList.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

namespace {

// The parts of a track on the other side of an import.
class TTrackPartsState : public TUndoItem {
public:
    // The list starts empty. PartTrackAction_RecordTrackImport fills it with the parts before an
    // import, while the replay adds an empty one to an item that has none.
    explicit TTrackPartsState(int track) : TrackNr(track) {}
    int TrackNr = 0;
    TPartList Parts;
};

// A copy of every field of the header (no parts): the header's own copy
// leaves out what a copied track must not take over (the main-score switch,
// the marks, the volume changes), which the exchange must keep.
std::unique_ptr<TTrackHeader> headerSettingsCopy(const TTrackHeader& h)
{
    // CopySettings runs first and the assignments after it, so they have the last word on each
    // field they name. A new header field that must survive undo has to be carried by one or the
    // other. Parts are left out because exchangeHeader keeps them in the song.
    auto copy = std::make_unique<TTrackHeader>(h.Number);
    copy->CopySettings(h);
    copy->TabArray = h.TabArray;
    copy->TabIdx = h.TabIdx;
    copy->Voices = h.Voices;
    copy->VolumeChange = h.VolumeChange;
    copy->VolumeChange2 = h.VolumeChange2;
    copy->Reserved1 = h.Reserved1;
    copy->Reserved2 = h.Reserved2;
    copy->Levels = h.Levels;
    copy->Mark = h.Mark;
    copy->Tag = h.Tag;
    copy->MixerStates = h.MixerStates;
    copy->ShowNoteType = h.ShowNoteType;
    copy->FromLastLine = h.FromLastLine;
    copy->ToNextLine = h.ToNextLine;
    copy->SmallNoten = h.SmallNoten;
    copy->ShowSingleNoten = h.ShowSingleNoten;
    return copy;
}

// The one place where a header is turned into snapshot values. Recording and replay both go
// through it, so the two sides of an exchange are always built the same way.
TTrackInfos* addTrackSnapshot(TUndoTrackObject& item, const TTrackHeader& h, int track)
{
    TTrackInfos* t = item.AddTrack(track, h.Name, h.ShowInMainScore ? 1 : 0, h.Instrument.get(), h.Channel,
                                   h.Volume, h.Condition, h.KeyTyp, h.Type, -1);
    return t;
}

// A new track item of the code with the snapshot and the whole header of
// the track as it is now.
std::unique_ptr<TUndoTrackObject> newTrackItem(TTapeSong& song, int track, int text, std::uint8_t code)
{
    // Has to run before the track is changed, since both the snapshot and the header copy are
    // taken from the song's present state. The replay prefers the header copy and uses the
    // snapshot values when there is none.
    auto item = std::make_unique<TUndoTrackObject>(text, code, ukind::Track);
    const TTrackHeader& h = song.Track(track);
    addTrackSnapshot(*item, h, track);
    item->Saved.Add(std::make_unique<TTrackHeaderState>(track, headerSettingsCopy(h)));
    return item;
}

// Finds a saved state by its type and its track together, as one item can hold a header state and
// a parts state for the same track side by side. The item keeps ownership; nullptr when it holds
// no such state.
template <class T>
T* savedTrackState(TUndoBasisObject& item, int track)
{
    for (const auto& s : item.Saved)
        if (auto* st = dynamic_cast<T*>(s.get()); st && st->TrackNr == track)
            return st;
    return nullptr;
}

// The song's header of the track and the saved one change places; the
// parts stay in the song.
void exchangeHeader(TTapeSong& song, TTrackHeaderState& state)
{
    // Tracks count from 1, the array from 0. The parts are swapped first and the headers second,
    // so the part list crosses over and comes back: song header A with parts P and saved header B
    // end as B with P in the song and A in the state. A second call restores the first situation.
    // The header objects themselves change owner, so a reference to the song's header taken before
    // the call names the saved one afterwards.
    std::unique_ptr<TTrackHeader>& slot = song.Tracks[static_cast<std::size_t>(state.TrackNr - 1)];
    std::swap(slot->Parts, state.Header->Parts);
    std::swap(slot, state.Header);
    song.Modified = true;
}

// The snapshot's values into the track (the replay of items made without
// the whole header).
void applyTrackSnapshot(TTapeSong& song, const TTrackInfos& t)
{
    // Covers only the fields a snapshot holds; the header's other settings stay as they are. The
    // instrument is built anew from its device, family and instrument names. A condition with the
    // None bit also sets the value of each mixer state to 255.
    TTrackHeader& h = song.Track(t.TrackNr);
    h.Name = t.Name;
    h.Instrument = std::make_unique<TInstrDef>(t.DeviceName, t.FamilyName, t.InstrName);
    h.KeyTyp = t.KeyTyp;
    h.Volume = static_cast<std::uint8_t>(t.Volume);
    h.Condition = t.Condition;
    h.Type = t.Type;
    h.Channel = static_cast<std::uint8_t>(t.Channel);
    h.ShowInMainScore = t.InMainScore != 0;
    if (t.Condition & ntc::None)
        for (TMixerCtrlState& m : h.MixerStates)
            m.Value = 255;
    song.Modified = true;
}

// Goes through a scratch item so that the values come out exactly as a recorded snapshot would
// have them. The track number is read from t and left alone, as is whatever else t holds beyond
// the fields assigned here.
void takeSnapshotInto(TTapeSong& song, TTrackInfos& t)
{
    const TTrackHeader& h = song.Track(t.TrackNr);
    TUndoTrackObject scratch(0, 0, ukind::Track);
    const TTrackInfos* now = addTrackSnapshot(scratch, h, t.TrackNr);
    t.Name = now->Name;
    t.DeviceName = now->DeviceName;
    t.FamilyName = now->FamilyName;
    t.InstrName = now->InstrName;
    t.KeyTyp = now->KeyTyp;
    t.Volume = now->Volume;
    t.Condition = now->Condition;
    t.Type = now->Type;
    t.Channel = now->Channel;
    t.InMainScore = now->InMainScore;
}

} // namespace

// Takes over the header; exchangeHeader later trades it against the song's.
TTrackHeaderState::TTrackHeaderState(int track, std::unique_ptr<TTrackHeader> header)
    : TrackNr(track), Header(std::move(header))
{
}

// Destroying the held header needs the complete TTrackHeader type, which this file includes.
TTrackHeaderState::~TTrackHeaderState() = default;

// Call it before the header is changed: it stores the present state and alters nothing in the
// song. The replay then exchanges that state with whatever the track has become. Without a record
// or with a track out of range nothing happens.
void PartTrackAction_RecordTrackHeader(TUndoBasisObject* record, TTapeSong& song, int track, int textNumber)
{
    if (!record || !IsSongTrack(track))
        return;
    record->Saved.Add(newTrackItem(song, track, textNumber, trackcode::Changed));
}

// Makes no undo entry; a caller that wants one runs PartTrackAction_RecordTrackHeader first. The
// channel keeps its low four bits, so 16 becomes 0, and the volume is held to 0 to 127, so 200
// becomes 127. The header's own program number is handed back to Setup, as the caller gives none.
void PartTrackAction_SetTrackHeader(TTapeSong& song, int track, const std::string& name, bool shown,
                                    const TInstrDef* instrument, int channel, int volume, std::uint8_t condition,
                                    std::uint8_t type)
{
    if (!IsSongTrack(track))
        return;
    song.Modified = true;
    TTrackHeader& h = song.Track(track);
    h.Setup(name, type, static_cast<std::uint8_t>(channel & 0x0F), condition,
            static_cast<std::uint8_t>(std::clamp(volume, 0, 127)), h.Program, instrument, shown);
}

// Clears the header only: the parts stay, no undo entry is made and the program number is passed
// on unchanged. PartTrackAction_DeleteTrack therefore takes out the parts and records the header
// before it comes here.
void PartTrackAction_ResetTrackHeader(TTapeSong& song, int track)
{
    if (!IsSongTrack(track))
        return;
    song.Modified = true;
    TTrackHeader& h = song.Track(track);
    h.Setup("", 2, 0, ntc::None, 0, h.Program, nullptr, false);
    h.Mark = false;
}

// The order matters: the parts leave with their own undo item, then the header is recorded as it
// still stands, and only then is it reset. Recording after the reset would save the empty header.
// The range goes from tick 0 to the sentinel, with the end given before the start.
void PartTrackAction_DeleteTrack(TUndoBasisObject& record, TTapeSong& song, int track)
{
    if (!IsSongTrack(track))
        return;
    PartTrackAction_RemoveTrackPartsInRange(record, song, track, TickSentinel, 0);
    record.Saved.Add(newTrackItem(song, track, parttext::TrackDeleted, trackcode::Deleted));
    PartTrackAction_ResetTrackHeader(song, track);
}

// Copies the settings and then each part of the source. The target's own parts are not removed
// here. A track is refused as its own source, because the loop would then add to the list it is
// walking.
std::unique_ptr<TUndoBasisObject> PartTrackAction_CopyTrackHeader(TTapeSong& song, int target,
                                                                 const TTrackHeader& source)
{
    if (!IsSongTrack(target) || &song.Track(target) == &source)
        return nullptr;
    auto record = std::make_unique<TUndoBasisObject>(parttext::TrackCopied, 0, ukind::Compound);
    // Recorded before CopySettings overwrites the target's header.
    record->Saved.Add(newTrackItem(song, target, parttext::TrackCopied, trackcode::Changed));
    song.Modified = true;
    song.Track(target).CopySettings(source);
    for (const auto& p : source.Parts) {
        // The undo entry takes name and start from the part as placed in the target, not from the
        // source, so that it names what the song really holds.
        TPart* placed = PartTrackAction_AddPart(song, target, TPart::CreateCopy(*p));
        auto item = PartTrackAction_NewItem(parttext::TrackCopied, partcode::Copied);
        item->AddPart(target, 0, placed->Name, nullptr, placed->StartTick, 0, 0);
        record->Saved.Add(std::move(item));
    }
    return record;
}

// Runs before the import, while header and parts are still the old ones. Both are saved in one
// item, where the replay finds them by type and exchanges them together.
void PartTrackAction_RecordTrackImport(TUndoBasisObject& record, TTapeSong& song, int track)
{
    if (!IsSongTrack(track))
        return;
    auto item = newTrackItem(song, track, parttext::TrackImported, trackcode::Imported);
    // The parts as they were; the import brings its own.
    auto parts = std::make_unique<TTrackPartsState>(track);
    parts->Parts = TPartList(song.Track(track).Parts);
    item->Saved.Add(std::move(parts));
    record.Saved.Add(std::move(item));
}

namespace {

// The index is the message's place in the controller list, kept where undo must put it back in the
// same position; -1 means that no place is recorded.
void saveInstrumentCtrl(TUndoBasisObject& item, const TCtrlMsg& msg, int index = -1)
{
    item.Saved.Add(std::make_unique<TUndoPlacedCopy<TCtrlMsg>>(std::make_unique<TCtrlMsg>(msg), index));
}

} // namespace

// Works on the track's first part only and on the patch messages found at its beginning, with a
// limit of four quarter notes (at 96 ticks per quarter, 384 ticks). Without a program change there
// nothing is altered. Old bank selects are removed, the new bank is inserted and the program
// change is rewritten, all in one undo item.
void PartTrackAction_SetTrackInstrument(TUndoBasisObject& record, TTapeSong& song, int track,
                                        const TResolvedInstr& instrument)
{
    if (!IsSongTrack(track) || song.Track(track).Parts.Empty())
        return;
    TPart& part = *song.Track(track).Parts[0];
    const TPatchMsgs patch = FindPatchMsgsBefore(part.CtrlList, zor::checkedMul(4, song.ppQTickerRes));
    if (!patch.Program)
        return;
    auto item = NewEventItem(13342, uop::Changed, ukind::Ctrls, track, 0);
    // Program -1 leaves the program change as it is, and bank 255 means that no bank select is
    // written. A single instrument's bank 0 is turned into 255, whereas a drum family's first bank
    // is taken as it is. If neither case applies, the old bank selects still go.
    int program = -1, bank = 255;
    if (instrument.Family && instrument.Family->FamType == famkind::Drums) {
        program = instrument.Family->FirstPatch();
        bank = instrument.Family->FirstBank();
    } else if (const auto* entry = dynamic_cast<const TInstrument*>(instrument.Entry)) {
        program = entry->PatchNr;
        bank = entry->BankNr == 0 ? 255 : entry->BankNr;
    }
    // Tick and bytes are copied out first, because the find result points at messages of the list
    // that the steps below alter.
    const std::int32_t programTick = patch.Program.Tick;
    const std::uint8_t oldProgram = patch.Program.Msg->Data1, programData2 = patch.Program.Msg->Data2;
    // The bank selects before the program change go.
    std::int32_t bankTick[2] = {-1, -1};
    const TMsgFind* banks[2] = {&patch.Bank0, &patch.Bank32};
    // Both bank selects are copied before the first is deleted, so that no deletion can upset the
    // other find result.
    std::vector<TCtrlMsg> gone;
    for (int k = 0; k < 2; ++k)
        if (*banks[k]) {
            bankTick[k] = banks[k]->Tick;
            gone.emplace_back(176, banks[k]->Msg->Data1, banks[k]->Msg->Data2, 255, 255, banks[k]->Tick,
                              uop::Deleted);
        }
    // Only messages that were really deleted are recorded, each with the place it had in the list.
    for (const TCtrlMsg& m : gone) {
        int at = -1;
        if (DoDeleteCtrlMsg(song, part, m, &at))
            saveInstrumentCtrl(*item, m, at);
    }
    // The new bank on the device's bank select controller.
    const TController* select = nullptr;
    // Without a device, or with one that has no controller of this name, select stays null and no
    // new bank is written.
    if (instrument.Device)
        select = dynamic_cast<const TController*>(
            instrument.Device->FindController(famkind::Controllers, "Bank Select").Entry);
    if (bank != 255 && bank >= 0 && select) {
        std::vector<TCtrlMsg> put;
        // A new bank select goes to the tick of the one it replaces, or to the program change's
        // tick when there was none.
        const std::int32_t highTick = bankTick[0] >= 0 ? bankTick[0] : programTick;
        if (select->CtrlType == 2) {
            // The second controller's number comes from the low seven bits of CtrlRPN, or lies 32
            // above the first when those are 0: controller 0 pairs with 32. The bank number is
            // split into seven-bit halves, so bank 130 is sent as low 2 and high 1.
            const int low = (select->CtrlRPN & 0x7F) != 0 ? (select->CtrlRPN & 0x7F) : select->CtrlNr + 32;
            const std::int32_t lowTick = bankTick[1] >= 0 ? bankTick[1] : programTick;
            put.emplace_back(176, static_cast<std::uint8_t>(low & 0x7F), static_cast<std::uint8_t>(bank & 0x7F), 255,
                             255, lowTick, uop::Inserted);
            put.emplace_back(176, select->CtrlNr, static_cast<std::uint8_t>((bank >> 7) & 0x7F), 255, 255, highTick,
                             uop::Inserted);
        } else {
            put.emplace_back(176, select->CtrlNr, static_cast<std::uint8_t>((bank >> 7) & 0x7F), 255, 255, highTick,
                             uop::Inserted);
        }
        for (const TCtrlMsg& m : put)
            if (DoInsertCtrlMsg(song, part, m, m.Data1))
                saveInstrumentCtrl(*item, m);
    }
    // A number outside 0 to 127, or the one already there, leaves the message alone and adds
    // nothing to the item.
    if (program >= 0 && program < 128 && program != oldProgram) {
        // The change the controller item's replay makes; the element names
        // the message as it stands (second pair) and keeps the bytes it had.
        const std::int32_t absolute = zor::checkedAdd(programTick, part.StartTick);
        // The change is asked for with the song's tick, while the element saved below keeps the
        // tick relative to the part: with a part starting at 960 and a program change at its tick
        // 0, that is 960 here and 0 there.
        const TCtrlMsg stands(192, static_cast<std::uint8_t>(program), programData2, oldProgram, programData2,
                              absolute, uop::Changed);
        std::uint8_t d1 = static_cast<std::uint8_t>(program), d2 = programData2;
        // Its place at the tick, which undo gives it back (the new number
        // moves it among the tick's messages).
        const TMsgFind at = part.CtrlList.FindMsgPosition(programTick, TMidiMsg(192, oldProgram, programData2));
        if (DoChangeChannelMsg(song, track, 0, d2, d1, 192, absolute, &stands))
            saveInstrumentCtrl(*item,
                               TCtrlMsg(192, oldProgram, programData2, static_cast<std::uint8_t>(program), programData2,
                                        programTick, uop::Changed),
                               at ? at.Index : -1);
    }
    // An item without elements is dropped, so that undo has no step that does nothing.
    if (!item->Saved.Empty())
        record.Saved.Add(std::move(item));
}

// Writes the map's names for the notes of the source track as texts into the parts of the target
// track. Both bars count from 1 and belong to the range. The texts are gathered per target part
// and pasted at the end, and only that pasting can be undone. Without a map or a layout nothing is
// done.
void PartTrackAction_ApplyNoteMap(TUndoBasisObject& record, TTapeSong& song, int layoutIndex, std::int32_t lastBar,
                                  std::int32_t firstBar, int sourceTrack, int targetTrack)
{
    const TNotenMapList* maps = ProgramNoteMaps();
    const TNotenMap* map = maps ? maps->FindOtherProductMap() : nullptr;
    TScoreData* layout = ScoreAction_Layout(song, layoutIndex);
    if (!map || !layout || !IsSongTrack(sourceTrack) || !IsSongTrack(targetTrack) || firstBar < 1 ||
        lastBar < firstBar)
        return;
    // The print settings switch to the map (no undo item).
    if (TPrintTrackObject* p = layout->PrintTracks().Find(targetTrack)) {
        // The print track gets its own copy of the map, along with the map's index, type and line
        // count, which have to agree with it.
        p->NoteMap = TNotenMap::CreateCopy(*map);
        p->MapIndex = maps->IndexOf(map);
        p->MapTyp = map->Type;
        p->nMapLine = map->nLines;
        p->Lindfor = true;
    }
    layout->PrintSection->SLFontNameArray[0] = "Arial Black";
    song.Modified = true;
    const std::int32_t from = song.TaktArtList->BarToTick(firstBar);
    // The end is the first tick of the bar after the last one and is itself outside: bars 3 to 4
    // run up to, but not including, the start of bar 5.
    const std::int32_t to = song.TaktArtList->BarToTick(zor::checkedAdd(lastBar, 1));
    TTrackHeader& target = song.Track(targetTrack);
    // The texts of each target part, ticks relative to it.
    std::vector<std::pair<TPart*, std::unique_ptr<TStrCounterColl>>> texts;
    for (const auto& part : song.Track(sourceTrack).Parts)
        for (const auto& e : part->NoteList) {
            const std::int32_t tick = zor::checkedAdd(part->StartTick, e->Tick);
            if (tick < from || tick >= to)
                continue;
            // The keys are sorted upwards before the cut to six, so a chord of eight notes loses
            // its two highest. The cut comes before the lookup, so a key the map does not know
            // still takes one of the six places.
            std::vector<int> keys;
            for (const TMidiMsg& m : e->Messages)
                if (GetMsgKind(m) == 144)
                    keys.push_back(m.Data1);
            std::sort(keys.begin(), keys.end());
            if (keys.size() > 6)
                keys.resize(6);
            // Each name is followed by a blank, the last one too: the names A and B give "A B ".
            // Keys without an entry add nothing, and an event left with no text is passed over.
            std::string text;
            for (int k : keys)
                if (const TMapValue* v = map->FindKey(k))
                    text += v->Name + " ";
            // The target part is found by the bar of the note, not by the source part. Where the
            // target track has no part at that bar, the text is dropped.
            TPart* into = target.FindPartByBar(song.TaktArtList->BarOfTick(tick));
            if (text.empty() || !into)
                continue;
            auto at = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.first == into; });
            if (at == texts.end()) {
                texts.emplace_back(into, std::make_unique<TStrCounterColl>());
                // The iterator is taken afresh, since adding to the vector may have moved its
                // elements.
                at = texts.end() - 1;
            }
            // Converts from the source part's ticks to the target part's: a note at 240 in a part
            // starting at 960 sounds at 1200, which is 720 in a target part starting at 480.
            at->second->AddText(zor::checkedSub(tick, into->StartTick), 1, 0, text);
        }
    // Each target part gets one paste with all its texts, whose undo items then move into the
    // record.
    for (auto& [part, list] : texts) {
        std::unique_ptr<TUndoBasisObject> r;
        PasteClipTexts(r, song, targetTrack, 1, part->StartTick, *list, *part);
        moveRecordItems(record, r);
    }
}

// Deletes the given verse and those above it within the bars, both bars included. Each verse of
// each part makes its own undo item.
void PartTrackAction_DeletePartLyrics(TUndoBasisObject& record, TTapeSong& song, int track, std::int32_t lastBar,
                                      std::int32_t firstBar, int verse)
{
    if (!IsSongTrack(track) || firstBar < 1 || lastBar < firstBar)
        return;
    const std::int32_t from = song.TaktArtList->BarToTick(firstBar);
    const std::int32_t to = song.TaktArtList->BarToTick(zor::checkedAdd(lastBar, 1));
    for (const auto& p : song.Track(track).Parts) {
        // The verses at or above the given one that the part holds.
        std::vector<int> codes;
        // The codes are collected before anything is deleted, because the deletion changes the
        // list walked here. With verse 2 and codes 1, 3, 2, 3 the result is 3, 2. Codes below 1
        // are left out even when the given verse is 0 or less. The whole part is looked through,
        // so a code may have no text within the range.
        for (const auto& l : p->LyricsList)
            if (l->Code >= verse && l->Code >= 1 && std::find(codes.begin(), codes.end(), l->Code) == codes.end())
                codes.push_back(l->Code);
        for (int code : codes)
            if (auto item = DeleteRangeTexts(song, track, *p, code, zor::checkedSub(to, from), from))
                record.Saved.Add(std::move(item));
    }
}

namespace {

// The semitones a valve table reads the notated key by: rows table 0 to 2,
// columns staff kind 0 to 5; 0 for other tables and kinds.
std::int32_t valveTableShift(int table, int staffKind)
{
    // For example, table 1 with staff kind 4 gives -24, two octaves down.
    static constexpr std::int32_t shifts[3][6] = {
        {0, 0, 12, 12, -12, 0},
        {-12, 0, 2, 0, -24, 12},
        {-12, 0, 0, 0, -24, 12},
    };
    if (table < 0 || table > 2 || staffKind < 0 || staffKind > 5)
        return 0;
    return shifts[table][staffKind];
}

// A note head the fingering is written for: sounding, struck in its bar
// (not continued by a tie nor begun in an earlier bar).
bool takesFingering(const TNoteItem& item)
{
    return (item.Flags & nif::Sounding) != 0 && (item.Flags & (nif::Continuation | nif::BeforeBar)) == 0;
}

} // namespace

// Reads the note heads from the laid-out pages rather than from the parts, so it writes only for
// notes the layout holds. The line offset picks the destination: 0 gathers the texts as lyrics of
// the song, a higher value as verses of the track's parts, starting at that verse. A track without
// print settings in the layout is left alone.
void PartTrackAction_WriteValveTexts(TUndoBasisObject& record, TTapeSong& song, int track, std::int32_t lastBar,
                                     std::int32_t firstBar, int tableIndex, int lineOffset, int layoutIndex,
                                     const TZorList<TVentilMap>* tables)
{
    if (!tables || tableIndex < 0 || tableIndex >= tables->Count() || !IsSongTrack(track) || firstBar < 1 ||
        lastBar < firstBar || lineOffset < 0)
        return;
    TScoreData* layout = ScoreAction_Layout(song, layoutIndex);
    TPrintTrackObject* print = layout ? layout->PrintTracks().Find(track) : nullptr;
    if (!print)
        return;
    const TVentilMap& table = *(*tables)[tableIndex];
    // The print settings show the texts (no undo item).
    song.Modified = true;
    // Only tables from index 4 on turn a display switch on. Verses in parts and lyrics of the song
    // have separate switches, hence the two branches.
    if (tableIndex > 3) {
        if (lineOffset != 0) {
            print->Strophen = true;
        } else {
            layout->PrintSection->K = layout->PrintSection->FSet;
            print->Lyrics = true;
        }
    }
    // The print transposition and the table's shift add up: a transposition of 2 with table 0 and
    // staff kind 2 gives 2 + 12 = 14, so key 60 is looked up as 74.
    const std::int32_t shift = zor::checkedAdd(print->Transpose, valveTableShift(tableIndex, print->KeyType));
    const std::int32_t from = song.TaktArtList->BarToTick(firstBar);
    const std::int32_t to = song.TaktArtList->BarToTick(zor::checkedAdd(lastBar, 1));
    TTrackHeader& header = song.Track(track);
    // The texts of each part (ticks relative to it), or the song's lyrics.
    std::vector<std::pair<TPart*, std::unique_ptr<TStrCounterColl>>> texts;
    TStrCounterColl lyrics;
    // Gathers a text without touching the song yet. Lyrics of the song keep the song's tick and
    // drop the verse number; part verses get a tick relative to the part at that bar, and are
    // skipped where the track has none.
    auto write = [&](std::int32_t tick, int verse, const std::string& text) {
        if (lineOffset == 0) {
            lyrics.AddText(tick, 0, 0, text);
            return;
        }
        TPart* into = header.FindPartByBar(song.TaktArtList->BarOfTick(tick));
        if (!into)
            return;
        auto at = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.first == into; });
        if (at == texts.end()) {
            texts.emplace_back(into, std::make_unique<TStrCounterColl>());
            // Taken afresh, as the insertion may have moved the elements.
            at = texts.end() - 1;
        }
        at->second->AddText(zor::checkedSub(tick, into->StartTick), verse, 0, text);
    };
    for (const auto& page : layout->Pages)
        for (const auto& line : page->Lines)
            for (const auto& staff : line->Staffs) {
                if (staff->TrackNumber != track)
                    continue;
                for (const TVoiceLayer& layer : staff->Layers)
                    for (const auto& bar : layer.Notes) {
                        // Passes over bars lying wholly outside the range; the end tick is
                        // exclusive, so a bar that starts on it is left out.
                        if (bar->BarStart >= to || bar->BarEnd <= from)
                            continue;
                        // i: the head's place in its chord as the list holds
                        // the chord (from the top note down).
                        std::int32_t chordTick = -1;
                        // The count begins anew in each bar of each voice layer, so two voices at
                        // the same tick both start from 0.
                        int i = 0;
                        for (const auto& item : *bar) {
                            if (!takesFingering(*item))
                                continue;
                            // Heads at ticks 480, 480, 480, 960 get 0, 1, 2, 0. Heads that take no
                            // fingering were skipped above and do not use up a number.
                            i = item->Tick == chordTick ? i + 1 : 0;
                            chordTick = item->Tick;
                            // Six verses at most (compared so that no
                            // offset overflows).
                            if (i >= 6 - lineOffset)
                                continue;
                            // With an offset of 4 only i = 0 and 1 come this far, as verses 4 and
                            // 5; with 6 or more none does. The shifted key is held to the MIDI
                            // range, so 120 + 14 is looked up as 127.
                            const std::int32_t key =
                                std::clamp<std::int32_t>(zor::checkedAdd(static_cast<std::int32_t>(item->Key), shift), 0, 127);
                            // Chords are grouped by the head's layout tick, but the text is placed
                            // at its source tick.
                            write(item->SourceTick, i + lineOffset, table.GetFingering(key));
                        }
                    }
            }
    // Pasting waits until the walk over the pages is finished, one paste for each part.
    for (auto& [part, list] : texts) {
        std::unique_ptr<TUndoBasisObject> r;
        PasteClipTexts(r, song, track, -1, part->StartTick, *list, *part, true);
        moveRecordItems(record, r);
    }
    // Also called when the texts went into parts; the list is then empty.
    GlobalAction_PasteTexts(record, song, lyrics, gsub::LyricsInserted, 1, 0, 0);
}

// Undo and redo are mostly the same step: the song's state and the saved one change places, so the
// item holds the other side after each call. The direction matters only for a deletion recorded
// without its whole header. Tracks are handled from the last entry to the first, and those out of
// range are skipped.
std::uint32_t PartTrackAction_ApplyTrackUndo(TTapeSong& song, TUndoTrackObject& item, bool playing, bool undo)
{
    (void)playing;
    const std::uint8_t code = item.Code;
    for (int i = item.Tracks.Count() - 1; i >= 0; --i) {
        TTrackInfos& t = *item.Tracks[i];
        const int track = t.TrackNr;
        if (!IsSongTrack(track))
            continue;
        // Null for items that carry only the snapshot values; each case below has its own fallback
        // for that.
        TTrackHeaderState* state = savedTrackState<TTrackHeaderState>(item, track);
        switch (code) {
        case trackcode::Deleted:
            // With a saved header one exchange serves both directions: undo brings the old header
            // back and keeps the reset one for redo. The parts are not handled here, as
            // PartTrackAction_DeleteTrack records them in an item of their own.
            if (state)
                exchangeHeader(song, *state);
            else if (undo)
                applyTrackSnapshot(song, t);
            else
                PartTrackAction_ResetTrackHeader(song, track);
            break;
        case trackcode::Changed: {
            // The present values are read before the header is replaced, and starting from a copy
            // of t keeps the track number and any field the snapshot does not set.
            TTrackInfos now = t;
            takeSnapshotInto(song, now);
            if (state)
                exchangeHeader(song, *state);
            else
                applyTrackSnapshot(song, t);
            // Stored last, because applyTrackSnapshot still needs the old values. For a track
            // renamed from A to B, undo puts A into the song and leaves B here for redo.
            t = now;
            break;
        }
        case trackcode::Imported: {
            // Undo puts back the track as it was before the import and keeps
            // the imported header and parts; redo puts those back. Both are
            // one exchange. An item made without the state before the import
            // stands for an unused track.
            TTrackInfos now = t;
            // Must come before the exchange, while the song still has the values the next replay
            // has to bring back.
            takeSnapshotInto(song, now);
            if (!state) {
                // The blank header is stored in the item, so the exchange below puts it into the
                // song and keeps the other one in its place for the next replay.
                auto reset = std::make_unique<TTrackHeader>(static_cast<std::uint8_t>(track));
                reset->Setup("", 2, 0, ntc::None, 0, 0, nullptr, false);
                state = static_cast<TTrackHeaderState*>(
                    item.Saved.Add(std::make_unique<TTrackHeaderState>(track, std::move(reset))));
            }
            auto* parts = savedTrackState<TTrackPartsState>(item, track);
            // An empty list stands for a track that had no parts; after the exchange it holds the
            // parts the song gave up.
            if (!parts)
                parts = static_cast<TTrackPartsState*>(item.Saved.Add(std::make_unique<TTrackPartsState>(track)));
            // The header exchange leaves the parts in the song, so they need a swap of their own,
            // made through the header that now stands in the track.
            exchangeHeader(song, *state);
            std::swap(song.Track(track).Parts, parts->Parts);
            t = now;
            break;
        }
        default:
            break;
        }
    }
    // The codes handled above share one result; an item with another code has changed nothing and
    // gets the other value.
    if (code == trackcode::Deleted || code == trackcode::Changed || code == trackcode::Imported)
        return 0x31A0;
    return 0x30A0;
}
