#include "editing/u_do_TextAction.h"

#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalUndo.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace {

template <class T>
void savePlaced(TUndoBasisObject& to, const T& event, int index)
{
    to.Saved.Add(std::make_unique<TUndoPlacedCopy<T>>(std::make_unique<T>(event), index));
}

void saveText(TUndoBasisObject& to, const TStrCounter& event, int index)
{
    to.Saved.Add(std::make_unique<TUndoPlacedCopy<TStrCounter>>(TStrCounter::CreateCopy(event), index));
}

// Inserts a text and saves it with the place it took.
void insertText(TTapeSong& song, TPart& part, TUndoBasisObject& to, const TStrCounter& event)
{
    TStrCounter* placed = DoInsertStrCounter(song, part, event);
    saveText(to, *placed, part.LyricsList.IndexOf(placed));
}

bool deleteText(TTapeSong& song, TPart& part, TUndoBasisObject& to, const TStrCounter& event)
{
    int i = -1;
    TStrCounter* stored = nullptr;
    if (part.LyricsList.FindExact(event.Tick, event.Text, event.Code, event.xDelta, i, stored) != 1)
        return false;
    saveText(to, *stored, i);
    DoDeleteStrCounter(song, part, *stored);
    return true;
}

// The element of a SysEx event with the place it holds in its list.
void insertSysex(TTapeSong& song, TPart* part, TUndoBasisObject& to, std::unique_ptr<TSysexCounter> event)
{
    DoInsertSysex(song, part, *event);
    TSysexCounterColl& list = SysexListOf(song, part);
    int at = -1;
    for (int i = list.Count() - 1; i >= 0; --i)
        if (list[i]->Tick == event->Tick && list[i]->Message->SameMsg(*event->Message)) {
            at = i;
            break;
        }
    to.Saved.Add(std::make_unique<TUndoSysexMsg>(at, std::move(event)));
}

bool deleteSysex(TTapeSong& song, TPart* part, TUndoBasisObject& to, const TSysexCounter& event)
{
    auto copy = std::make_unique<TSysexCounter>(event);
    int at = -1;
    if (!DoDeleteSysex(song, part, *copy, &at))
        return false;
    to.Saved.Add(std::make_unique<TUndoSysexMsg>(at, std::move(copy)));
    return true;
}

} // namespace

std::unique_ptr<TUndoNotenObject> BuildPartTextUndo(TTapeSong& song, int operation, int track,
                                                    const TStrCounter* change, const TStrCounter& event, int partIndex)
{
    TPart* part = song.GetPart(track, partIndex);
    if (!part)
        return nullptr;
    switch (operation) {
    case textaction::Insert: {
        auto i = NewEventItem(textaction::Inserted, uop::Inserted, ukind::Texts, track, partIndex);
        insertText(song, *part, *i, event);
        return i;
    }
    case textaction::Delete: {
        auto i = NewEventItem(textaction::Deleted, uop::Deleted, ukind::Texts, track, partIndex);
        return deleteText(song, *part, *i, event) ? std::move(i) : nullptr;
    }
    case textaction::Change: {
        int at = -1;
        TStrCounter* stored = nullptr;
        if (!change || part->LyricsList.FindExact(event.Tick, event.Text, event.Code, event.xDelta, at, stored) != 1)
            return nullptr;
        auto i = NewEventItem(textaction::Changed, uop::Changed, ukind::Texts, track, partIndex);
        i->Saved.Add(std::make_unique<TPlacedStrChange>(*stored, *change, at));
        DoChangeStrCounter(song, *part, *stored, *change, &at);
        return i;
    }
    default:
        return nullptr;
    }
}

std::unique_ptr<TUndoBasisObject> BuildReplaceTextUndo(TTapeSong& song, int track, int partIndex,
                                                       const TStrCounter& newEvent, const TStrCounter& oldEvent)
{
    TPart* part = song.GetPart(track, partIndex);
    if (!part)
        return nullptr;
    auto record = std::make_unique<TUndoBasisObject>(textaction::Replaced, 0, ukind::Compound);
    if (auto del = BuildPartTextUndo(song, textaction::Delete, track, nullptr, oldEvent, partIndex))
        record->Saved.Add(std::move(del));
    if (auto ins = BuildPartTextUndo(song, textaction::Insert, track, nullptr, newEvent, partIndex))
        record->Saved.Add(std::move(ins));
    return record;
}

std::unique_ptr<TUndoNotenObject> DeleteRangeTexts(TTapeSong& song, int track, TPart& part, int code,
                                                   std::int32_t length, std::int32_t start)
{
    const std::int32_t from = checkedSub(start, part.StartTick);
    std::unique_ptr<std::vector<TStrCounter*>> found;
    if (part.GetLyricsInRange(from, checkedAdd(from, length), code < 1 ? 0 : code, found) == 0)
        return nullptr;
    auto i = NewEventItem(textaction::Deleted, uop::Deleted, ukind::Texts, track, PartIndexInTrack(song, track, &part));
    // Copies first: deleting frees the events the list points at.
    std::vector<std::unique_ptr<TStrCounter>> copies;
    for (const TStrCounter* e : *found)
        copies.push_back(TStrCounter::CreateCopy(*e));
    for (const auto& c : copies)
        deleteText(song, part, *i, *c);
    return i->Saved.Empty() ? nullptr : std::move(i);
}

void PasteClipTexts(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track, int verse,
                    std::int32_t target, const TStrCounterColl& texts, TPart& part, bool keepVerses)
{
    if (texts.Empty())
        return;
    auto i = NewEventItem(textaction::Inserted, uop::Inserted, ukind::Texts, track, PartIndexInTrack(song, track, &part));
    const std::int32_t offset = checkedSub(target, part.StartTick);
    for (const auto& t : texts) {
        std::unique_ptr<TStrCounter> copy = TStrCounter::CreateCopy(*t);
        copy->Tick = checkedAdd(offset, t->Tick);
        if (!keepVerses)
            copy->Code = verse < 0 ? 1 : verse;
        if (copy->Tick < 0)
            continue;
        insertText(song, part, *i, *copy);
    }
    if (i->Saved.Empty())
        return;
    if (!record)
        record = std::make_unique<TUndoBasisObject>(textaction::Inserted, 0, ukind::Compound);
    record->Saved.Add(std::move(i));
}

void PasteClipTexts(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track, int verse,
                    std::int32_t target, const TPartClip& clip, TPart& part)
{
    PasteClipTexts(record, song, track, verse, target, clip.LyricsList, part);
}

void PasteKaraokeTexts(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, std::int32_t target,
                       const TTapeClip& clip)
{
    auto global = std::make_unique<TUndoGlobalObject>(textaction::Inserted, gsub::LyricsInserted, ukind::Global);
    for (const auto& t : clip.Texts1) {
        std::unique_ptr<TStrCounter> copy = TStrCounter::CreateCopy(*t);
        copy->Tick = checkedAdd(target, t->Tick);
        copy->Code = 0;
        if (copy->Tick < 0)
            continue;
        const TStrCounter* placed = GlobalAction_AddLyric(song, *copy);
        // Its rank among the entries of its tick, so that redo puts it back
        // there.
        int rank = 0;
        for (const auto& e : song.KaraokeList) {
            if (e.get() == placed)
                break;
            if (e->Tick == placed->Tick)
                ++rank;
        }
        global->Saved.Add(std::make_unique<TSavedTextEntry>(TStrCounter::CreateCopy(*placed), rank));
    }
    if (global->Saved.Empty())
        return;
    if (!record)
        record = std::make_unique<TUndoBasisObject>(textaction::Inserted, 0, ukind::Compound);
    record->Saved.Add(std::move(global));
}

std::unique_ptr<TUndoBasisObject> BuildLyricFlagUndo(TTapeSong& song, const std::vector<const TStrCounter*>& entries,
                                                     int on)
{
    if (entries.empty())
        return nullptr;
    auto record = std::make_unique<TUndoBasisObject>(textaction::Changed, 0, ukind::Compound);
    // Copies first: the exchanges change the entries the list points at.
    std::vector<std::unique_ptr<TStrCounter>> copies;
    for (const TStrCounter* e : entries)
        if (e)
            copies.push_back(TStrCounter::CreateCopy(*e));
    for (const auto& entry : copies) {
        std::unique_ptr<TStrCounter> finder = TStrCounter::CreateCopy(*entry);
        std::unique_ptr<TStrCounter> change = TStrCounter::CreateCopy(*entry);
        change->PressChg = on == 1 ? 1 : 0;
        if (!GlobalAction_SwapLyricText(song, *finder, *change))
            continue;
        // change now holds the entry's former state; finder what it bears.
        auto item = std::make_unique<TUndoGlobalObject>(textaction::Changed, gsub::LyricChanged, ukind::Global);
        item->AddChangedText(*change, *finder);
        record->Saved.Add(std::move(item));
    }
    return record;
}

std::unique_ptr<TUndoBasisObject> BuildMetaTextUndo(TTapeSong& song, int operation, int track,
                                                    const TMetaStrCounter* newEvent, const TMetaStrCounter& event,
                                                    TPart& part)
{
    const int partIndex = PartIndexInTrack(song, track, &part);
    if (partIndex < 0)
        return nullptr;
    auto metaItem = [&](int action, std::uint8_t code) {
        return NewEventItem(action, code, ukind::Metas, track, partIndex);
    };
    auto insertMeta = [&](TUndoBasisObject& to, const TMetaStrCounter& e) {
        int at = -1;
        TMetaStrCounter* placed = part.MetaList.InsertAt(std::make_unique<TMetaStrCounter>(e), at);
        song.Modified = true;
        savePlaced(to, *placed, at);
    };
    auto deleteMeta = [&](TUndoBasisObject& to, const TMetaStrCounter& e) {
        auto copy = std::make_unique<TMetaStrCounter>(e);
        int at = -1;
        if (!DoDeleteMetaStr(song, part, *copy, &at))
            return false;
        savePlaced(to, *copy, at);
        return true;
    };
    int action = 0;
    std::unique_ptr<TUndoBasisObject> record;
    auto add = [&](std::unique_ptr<TUndoNotenObject> i) {
        if (i->Saved.Empty())
            return;
        if (!record)
            record = std::make_unique<TUndoBasisObject>(action, 0, ukind::Compound);
        record->Saved.Add(std::move(i));
    };
    switch (operation) {
    case textaction::Insert: {
        action = textaction::MetaInserted;
        auto i = metaItem(action, uop::Inserted);
        insertMeta(*i, event);
        add(std::move(i));
        break;
    }
    case textaction::Delete: {
        action = textaction::MetaDeleted;
        auto i = metaItem(action, uop::Deleted);
        deleteMeta(*i, event);
        add(std::move(i));
        break;
    }
    case textaction::Change: {
        action = textaction::MetaChanged;
        int at = -1;
        if (!newEvent || !DoChangeMetaStr(song, part, event, *newEvent, &at))
            break;
        // The pair (old, new): the new one as the song holds it now.
        TMetaStrCounter now(event);
        now.Data = newEvent->Data;
        now.Type = newEvent->Type;
        auto i = metaItem(action, uop::Changed);
        // The first of the pair keeps the position of the changed event.
        i->Saved.Add(std::make_unique<TUndoPlacedCopy<TMetaStrCounter>>(std::make_unique<TMetaStrCounter>(event), at));
        i->Saved.Add(std::make_unique<TUndoCopy<TMetaStrCounter>>(std::make_unique<TMetaStrCounter>(now)));
        add(std::move(i));
        break;
    }
    case textaction::Replace: {
        action = textaction::MetaReplaced;
        if (!newEvent)
            break;
        auto del = metaItem(action, uop::Deleted);
        deleteMeta(*del, event);
        add(std::move(del));
        auto ins = metaItem(action, uop::Inserted);
        insertMeta(*ins, *newEvent);
        add(std::move(ins));
        break;
    }
    default:
        break;
    }
    return record;
}

std::unique_ptr<TUndoBasisObject> BuildSysexUndo(TTapeSong& song, int operation, int paneCode, int index,
                                                 std::unique_ptr<TSysexCounter> event, TPart* part, int track)
{
    (void)paneCode;
    if (!event || !event->Message)
        return nullptr;
    const int partIndex = part ? PartIndexInTrack(song, track, part) : -1;
    if (part && partIndex < 0)
        return nullptr;
    const int itemTrack = part ? track : -1;
    auto sysexItem = [&](int action, std::uint8_t code) {
        return NewEventItem(action, code, ukind::Sysex, itemTrack, partIndex);
    };
    TSysexCounterColl& list = SysexListOf(song, part);
    std::unique_ptr<TUndoBasisObject> record;
    auto add = [&](int action, std::unique_ptr<TUndoNotenObject> i) {
        if (!record)
            record = std::make_unique<TUndoBasisObject>(action, 0, ukind::Compound);
        if (!i->Saved.Empty())
            record->Saved.Add(std::move(i));
    };
    switch (operation) {
    case textaction::Insert: {
        auto i = sysexItem(textaction::SysexInserted, uop::Inserted);
        insertSysex(song, part, *i, std::move(event));
        add(textaction::SysexInserted, std::move(i));
        break;
    }
    case textaction::Delete: {
        auto i = sysexItem(textaction::SysexDeleted, uop::Deleted);
        deleteSysex(song, part, *i, *event);
        add(textaction::SysexDeleted, std::move(i));
        break;
    }
    case textaction::Change: {
        auto i = sysexItem(textaction::SysexExchanged, uop::Changed);
        auto element = std::make_unique<TUndoSysexMsg>(index, std::move(event));
        if (DoSwapSysex(song, part, *element, index))
            i->Saved.Add(std::move(element));
        add(textaction::SysexExchanged, std::move(i));
        break;
    }
    case textaction::Replace: {
        if (index < 0 || index >= list.Count())
            return nullptr;
        auto del = sysexItem(textaction::SysexReplaced, uop::Deleted);
        const TSysexCounter old(*list[index]);
        deleteSysex(song, part, *del, old);
        add(textaction::SysexReplaced, std::move(del));
        auto ins = sysexItem(textaction::SysexReplaced, uop::Inserted);
        insertSysex(song, part, *ins, std::move(event));
        add(textaction::SysexReplaced, std::move(ins));
        break;
    }
    default:
        return nullptr;
    }
    return record;
}

std::unique_ptr<TUndoNotenObject> DeleteRangeSysex(TTapeSong& song, int track, TPart& part, std::int32_t length,
                                                   std::int32_t start)
{
    const std::int32_t from = checkedSub(start, part.StartTick);
    std::unique_ptr<std::vector<TSysexCounter*>> found;
    if (part.GetSysexInRange(from, checkedAdd(from, length), found) == 0)
        return nullptr;
    auto i = NewEventItem(textaction::SysexDeleted, uop::Deleted, ukind::Sysex, track, PartIndexInTrack(song, track, &part));
    std::vector<TSysexCounter> copies;
    for (const TSysexCounter* e : *found)
        copies.emplace_back(*e);
    for (const TSysexCounter& c : copies)
        deleteSysex(song, &part, *i, c);
    return i->Saved.Empty() ? nullptr : std::move(i);
}

void PasteClipSysex(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track, std::int32_t target,
                    const TPartClip& clip, TPart& part)
{
    auto i = NewEventItem(textaction::SysexInserted, uop::Inserted, ukind::Sysex, track, PartIndexInTrack(song, track, &part));
    const std::int32_t offset = checkedSub(target, part.StartTick);
    for (const auto& e : clip.SysexList) {
        auto copy = std::make_unique<TSysexCounter>(*e);
        copy->Tick = checkedAdd(offset, e->Tick);
        if (copy->Tick >= 0)
            insertSysex(song, &part, *i, std::move(copy));
    }
    if (i->Saved.Empty())
        return;
    if (!record)
        record = std::make_unique<TUndoBasisObject>(textaction::SysexInserted, 0, ukind::Compound);
    record->Saved.Add(std::move(i));
}
