// The event list's insert tick, position check, change records and the
// deletion of several rows (declared in u_EventList.h).
#include "sequencer/u_EventList.h"

#include <algorithm>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_CtrlAction.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_NoteAction.h"
#include "editing/u_do_TextAction.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"

using zor::checkedAdd;
using zor::checkedMul;
using zor::checkedSub;

// The first source that applies wins: the current row's own tick, then the start of onlyPart, then
// the play position. A currentRow that is negative or past the last row counts as no row, so an
// empty list falls through to the other two.
std::int32_t DefaultInsertTick(const TEditRows& rows, int currentRow, const TPart* onlyPart,
                               std::int32_t playPosition)
{
    if (currentRow >= 0 && currentRow < static_cast<int>(rows.size()))
        return rows[static_cast<std::size_t>(currentRow)].Tick;
    if (onlyPart)
        return onlyPart->StartTick;
    return playPosition;
}

// Ticks inside a part run from StartTick up to but not including EndTick. A tick at or after the
// end lands a 128th note before it; in a part shorter than that the max holds the result at
// StartTick instead of letting it fall in front of the part.
void ClampTickToPart(std::int32_t& tick, const TPart& part)
{
    if (tick < part.StartTick)
        tick = part.StartTick;
    else if (tick >= part.EndTick)
        tick = std::max(part.StartTick, checkedSub<std::int32_t>(part.EndTick, TickerRes.HundredTwentyEighth));
}

// Turns a typed bar, beat and tick into a song tick. newTick is written on success alone, so after
// a false result the caller still has its old value.
bool CheckRowPosition(const TTaktArtListe& meter, const TEditObj& row, std::int32_t bar, std::int32_t beat,
                      std::int32_t tickInBeat, std::int32_t& newTick)
{
    std::int32_t firstBar = 1, lastBar = LastPositionBar;
    // These kinds belong to the song as a whole, so they may stand in any bar up to
    // LastPositionBar. A row without a part counts as global too, which is what makes reading
    // row.Part below possible.
    const bool global = row.Kind == evkind::Chord || row.Kind == evkind::Lyric || row.Kind == evkind::Key ||
                        row.Kind == evkind::Meta || row.IsTempo() || !row.Part;
    if (!global) {
        // StartTaktNr counts from 0 while typed bars count from 1: a part with StartTaktNr 4 and
        // TaktNum 2 accepts bars 5 and 6.
        firstBar = checkedAdd(row.Part->StartTaktNr, 1);
        lastBar = checkedAdd(row.Part->StartTaktNr, row.Part->TaktNum);
    }
    if (bar < firstBar || bar > lastBar)
        return false;
    std::uint16_t style = 0;
    std::int32_t barStart = 0;
    // The meter list supplies both the bar's first tick and its time signature, so bars after a
    // change of meter are measured correctly. A bar it can't place is refused.
    if (!meter.GetBarStart(bar, style, barStart))
        return false;
    const std::int32_t unit = meter.BeatUnit(MeterDenominator(style));
    if (beat < 1 || beat > MeterNumerator(style) || tickInBeat < 0 || tickInBeat > unit)
        return false;
    // With a bar starting at 3840 and a beat of 480 ticks, beat 3 and tick 10 give 3840 + 960 + 10
    // = 4810.
    newTick = checkedAdd(checkedAdd(barStart, checkedMul(unit, checkedSub(beat, 1))), tickInBeat);
    return true;
}

// ---------------------------------------------------------------- program changes

TBankMsgs BankMsgsInForce(const TPart& part, std::int32_t tick)
{
    // Either half of the bank may be absent on its own. Its fields then keep their defaults, and
    // ProgramChangeRecords tests Msb and Lsb before it reads through them.
    TBankMsgs b;
    const TPatchMsgs p = FindPatchMsgsBefore(part.CtrlList, tick);
    if (p.Bank0) {
        b.Msb = p.Bank0.Msg;
        b.MsbTick = p.Bank0.Tick;
    }
    if (p.Bank32) {
        b.Lsb = p.Bank32.Msg;
        b.LsbTick = p.Bank32.Tick;
    }
    return b;
}

namespace {

// old1 and old2 hold the previous data bytes of a Change record. Inserts and deletes leave them at
// 255, a value no MIDI data byte can have.
void addRecord(TZorList<TCtrlMsg>& records, std::uint8_t status, int data1, int data2, std::int32_t tick,
               std::uint8_t mode, int old1 = 255, int old2 = 255)
{
    records.Add(std::make_unique<TCtrlMsg>(status, static_cast<std::uint8_t>(data1), static_cast<std::uint8_t>(data2),
                                           static_cast<std::uint8_t>(old1), static_cast<std::uint8_t>(old2), tick,
                                           mode));
}

// A bank select before a program change: `before` ticks earlier, at the
// program change when that would fall before the part.
std::int32_t bankTick(std::int32_t tick, std::int32_t before) { return tick < before ? tick : tick - before; }

} // namespace

// Appends the records that turn the old program change and its bank selects into the new ones, and
// returns which action they form: 0 with nothing appended, Change when the tick stays, Move when
// it differs. The records only describe the edit; the part isn't touched here.
int ProgramChangeRecords(const TPart& part, std::int32_t oldTick, const TMidiMsg& program, const TBankMsgs& bank,
                         std::int32_t newTick, int newProgram, int bankValue, int rangeKind,
                         TZorList<TCtrlMsg>& records)
{
    (void)part;
    // The bank number is split into two 7-bit halves: 130 becomes msb 1 and lsb 2.
    const int msb = (bankValue >> 7) & 127, lsb = bankValue & 127;
    // A missing bank select counts as 0, so a part without any compares equal to bank 0.
    const int msbWas = bank.Msb ? bank.Msb->Data2 : 0, lsbWas = bank.Lsb ? bank.Lsb->Data2 : 0;
    // False only when the old and the new bank are both 0; a bank other than 0 gets its records
    // even if its number stays the same.
    const bool bankChange = msb != msbWas || msb != 0 || lsb != lsbWas || lsb != 0;
    if (newTick == oldTick && newProgram == program.Data1 && !bankChange)
        return 0;
    constexpr std::uint8_t pc = 192, cc = 176;
    if (newTick == oldTick) {
        addRecord(records, pc, newProgram, program.Data2, oldTick, ctrlaction::Change, program.Data1, program.Data2);
        if (bankChange) {
            // A select that exists is changed at its own tick, wherever that is. A missing one is
            // inserted ahead of the program change, the MSB 4 ticks and the LSB 2 ticks earlier,
            // so that they are sent in the order MSB, LSB, program.
            if (bank.Msb)
                addRecord(records, cc, 0, msb, bank.MsbTick, ctrlaction::Change, 0, bank.Msb->Data2);
            else if (msb != 0 || lsb != 0)
                addRecord(records, cc, 0, msb, bankTick(oldTick, 4), ctrlaction::Insert);
            if (bank.Lsb)
                addRecord(records, cc, 32, lsb, bank.LsbTick, ctrlaction::Change, 32, bank.Lsb->Data2);
            else if (rangeKind == 3)
                addRecord(records, cc, 32, lsb, bankTick(oldTick, 2), ctrlaction::Insert);
        }
        return ctrlaction::Change;
    }
    // A move is written as deletes at the old ticks followed by inserts at the new ones. The
    // deletes carry the old data bytes and each select's own tick, because the selects need not
    // lie at a fixed distance from the program change.
    addRecord(records, pc, program.Data1, program.Data2, oldTick, ctrlaction::Delete);
    if (bank.Msb)
        addRecord(records, cc, 0, bank.Msb->Data2, bank.MsbTick, ctrlaction::Delete);
    if (bank.Lsb)
        addRecord(records, cc, 32, bank.Lsb->Data2, bank.LsbTick, ctrlaction::Delete);
    addRecord(records, pc, newProgram, 0, newTick, ctrlaction::Insert);
    if (bank.Msb && (msb != 0 || lsb != 0))
        addRecord(records, cc, 0, msb, bankTick(newTick, 4), ctrlaction::Insert);
    // The bank LSB goes along with its program change whenever it was there,
    // whatever the range kind: otherwise the move would lose it.
    if (bank.Lsb)
        addRecord(records, cc, 32, lsb, bankTick(newTick, 2), ctrlaction::Insert);
    return ctrlaction::Move;
}

void NewProgramChangeRecords(std::int32_t tick, int program, int bankValue, int rangeKind,
                             TZorList<TCtrlMsg>& records)
{
    // Bank 0 needs no bank select; the selects go before the program
    // change, never before the part's start.
    addRecord(records, 192, program, 0, tick, ctrlaction::Insert);
    if (bankValue == 0)
        return;
    // For tick 100, bank 130 and range kind 3 the result is MSB 1 at 96, LSB 2 at 98 and the
    // program at 100. At tick 1 both selects land on 0.
    addRecord(records, 176, 0, (bankValue >> 7) & 127, std::max<std::int32_t>(tick - 4, 0), ctrlaction::Insert);
    if (rangeKind == 3)
        addRecord(records, 176, 32, bankValue & 127, std::max<std::int32_t>(tick - 2, 0), ctrlaction::Insert);
}

// ---------------------------------------------------------------- deleting

namespace {

// The items of a record moved into the target.
void takeItems(TUndoBasisObject& target, std::unique_ptr<TUndoBasisObject> record)
{
    // The edit functions may hand back no record at all, which adds nothing to the target.
    if (!record)
        return;
    // Taking from the front keeps the items in the order they were made. Ownership passes to the
    // target, and the emptied record is destroyed on return.
    while (!record->Saved.Empty())
        target.Saved.Add(record->Saved.Extract(0));
}

// Looks for the very same object, not for equal contents, so two events with the same text stay
// distinct. The result is -1 when the song's list doesn't hold it.
int globalMetaIndex(const TTapeSong& song, const TMetaStrCounter* meta)
{
    for (int i = 0; i < song.MetaEvents.Count(); ++i)
        if (song.MetaEvents[i] == meta)
            return i;
    return -1;
}

} // namespace

std::unique_ptr<TUndoBasisObject> DeleteUnpairedNote(TTapeSong& song, const TEditObj& row)
{
    const TMidiMsg* m = row.Msg();
    if (!m || !row.Part)
        return nullptr;
    // The message is taken out first and the undo record built afterwards, so a deletion that
    // finds nothing returns null rather than an empty record.
    auto item = DoDeleteNoteListMsg(song, *row.Part, row.Track, row.PartTick(), *m);
    if (!item)
        return nullptr;
    auto record = std::make_unique<TUndoBasisObject>(noteaction::Deleted, uop::Deleted, ukind::Compound);
    record->Saved.Add(std::move(item));
    return record;
}

// Deletes the selected rows one after another and gathers the items of every deletion in one
// compound record, so they are undone together. The first loop collects the rows and copies their
// messages, the second deletes. rows must not change during the call, since chosen points into it.
std::unique_ptr<TUndoBasisObject> DeleteEventRows(TTapeSong& song, const TEditRows& rows,
                                                 const std::vector<int>& selected)
{
    auto record = std::make_unique<TUndoBasisObject>(eventlisttext::MultiDelete, 0, ukind::Compound);
    // The messages' bytes are read before anything is deleted: a note taken
    // out may take a message another row points to.
    std::vector<TMidiMsg> messages;
    std::vector<const TEditObj*> chosen;
    // Indices outside the list are skipped. Each accepted row adds one entry to chosen and one to
    // messages, with an empty message for rows that have none, so the same index n fits both.
    for (const int i : selected) {
        if (i < 0 || i >= static_cast<int>(rows.size()))
            continue;
        chosen.push_back(&rows[static_cast<std::size_t>(i)]);
        const TMidiMsg* m = chosen.back()->Msg();
        messages.push_back(m ? TMidiMsg(*m) : TMidiMsg());
    }
    for (std::size_t n = 0; n < chosen.size(); ++n) {
        const TEditObj& r = *chosen[n];
        // r.Msg() is only tested against null here; the bytes come from the copy made above.
        const TMidiMsg* m = r.Msg() ? &messages[n] : nullptr;
        // The index serves as a check that the part is still in its track. A row whose part is no
        // longer found there is skipped, while rows without a part go on.
        const int partIndex = r.Part ? PartIndexInTrack(song, r.Track, r.Part) : -1;
        if (r.Part && partIndex < 0)
            continue;
        switch (r.Kind) {
        case evkind::Chord:
            // The edit gets its own copy of the entry, since the deletion may destroy the one the
            // row points to. The same holds for the lyric, sysex, key and meta cases.
            if (TStrCounter* s = r.Text()) {
                TStrCounter none;
                takeItems(*record, GlobalAction_EditChord(song, 2, TStrCounter(*s), none));
            }
            break;
        case evkind::Lyric:
            if (TStrCounter* s = r.Text()) {
                TStrCounter none;
                takeItems(*record, GlobalAction_EditLyrics(song, 2, TStrCounter(*s), nullptr, none));
            }
            break;
        case evkind::Midi:
            if (m) {
                // Status 16 goes to the song's tempo edit with the row's song tick. Other messages
                // need a part and become a single delete request with the tick counted within that
                // part.
                if (m->Status == 16) {
                    takeItems(*record, GlobalAction_EditTempo(song, 2, r.Tick, 0, 0, m->Flags));
                } else if (r.Part) {
                    TCtrlRequests requests;
                    requests.Add(std::make_unique<TCtrlMsg>(m->Status, m->Data1, m->Data2, 255, 255, r.PartTick(),
                                                            ctrlaction::Delete));
                    takeItems(*record, BuildCtrlEditUndo(song, 0, ctrlaction::Delete, requests, false, *r.Part,
                                                         r.Track));
                }
            }
            break;
        case evkind::Sysex:
        case evkind::GlobalSysex:
            if (const TSysexCounter* s = r.Sysex())
                takeItems(*record, BuildSysexUndo(song, 2, 5, -1, std::make_unique<TSysexCounter>(*s), r.Part,
                                                  r.Part ? r.Track : -1));
            break;
        case evkind::Key:
            if (const TTonartObj* k = r.KeyEntry()) {
                const TTonartObj entry(k->BarNr, k->Tick, k->Tonart);
                takeItems(*record, GlobalAction_EditKey(song, 2, entry, entry.Tonart, entry.Tick, entry.BarNr));
            }
            break;
        case evkind::Meta:
            if (const TMetaStrCounter* meta = r.Meta()) {
                const TMetaStrCounter copy(*meta);
                // A part's meta event goes through its part, as the single
                // delete takes it; the song's list never held it.
                if (r.Part)
                    takeItems(*record, BuildMetaTextUndo(song, 2, r.Track, nullptr, copy, *r.Part));
                else
                    takeItems(*record, GlobalAction_EditMetaText(song, 2, copy, globalMetaIndex(song, meta), copy));
            }
            break;
        case evkind::Note:
            if (m && r.Part) {
                auto notes = std::make_unique<TNoteMsgList>();
                TNoteMsg note;
                // The whole note is read back from the part by tick and key, as the row's message
                // alone holds just its beginning. If it isn't found, for example because an
                // earlier row already removed it, the row adds nothing.
                if (ReadStoredNote(*r.Part, r.PartTick(), m->Data1, note)) {
                    notes->Add(std::make_unique<TNoteMsg>(std::move(note)));
                    AppendNoteListUndo(song, *record, uop::Deleted, notes, r.Part, r.Track);
                }
            }
            break;
        case evkind::UnpairedOff:
        case evkind::UnpairedOn:
            // Exactly that message: a note search from it would take the
            // next note of the key instead.
            if (m && r.Part)
                if (auto item = DoDeleteNoteListMsg(song, *r.Part, r.Track, r.PartTick(), *m))
                    record->Saved.Add(std::move(item));
            break;
        default:
            break;
        }
    }
    // Null tells the caller that nothing was deleted and there is nothing to undo.
    if (record->Saved.Empty())
        return nullptr;
    return record;
}
