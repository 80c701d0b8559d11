// Score-wide and print-track symbols and texts of a score layout: the entry
// items, pasting, range deletion and layout time shifts.
#include <algorithm>
#include <vector>

#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_MarkedObj.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "model/u_NotenAttribute.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "song/u_TapeO.h"

namespace {

using TPlacedSymbol = TUndoPlacedCopy<TGraficCharCounter>;
using TPlacedText = TUndoPlacedCopy<TStrCounter>;

// A missing print-track list is passed on as null, so the callers test one pointer for both a
// layout without print tracks and a print track that is not there.
TPrintTrackObject* scorePrintTrack(TTapeSong& song, int layoutIndex, int printTrackIndex)
{
    TPrintTrackList* printTracks = ScoreAction_PrintTracks(ScoreAction_Layout(song, layoutIndex));
    return printTracks ? printTracks->GetAt(printTrackIndex) : nullptr;
}

// The symbol list an entry item names: the layout's score-wide symbols or
// a print track's.
TGraficCollection* entrySymbols(TTapeSong& song, int layoutIndex, int printTrackIndex)
{
    // Undo entries store only the layout and print-track numbers. Undo and redo therefore look the
    // list up afresh through this function and hold no pointer to it in between. The -1 here is
    // the same -1 an entry carries in TrackNr for a score-wide symbol.
    if (printTrackIndex == -1) {
        TScoreData* layout = ScoreAction_Layout(song, layoutIndex);
        return layout ? &layout->GlobalGrafics : nullptr;
    }
    TPrintTrackObject* t = scorePrintTrack(song, layoutIndex, printTrackIndex);
    return t ? &t->TrackGraficList : nullptr;
}

// Texts have no score-wide list, so unlike entrySymbols this gives -1 no special meaning and
// passes the index straight to the print-track lookup.
TStrCounterColl* entryTexts(TTapeSong& song, int layoutIndex, int printTrackIndex)
{
    TPrintTrackObject* t = scorePrintTrack(song, layoutIndex, printTrackIndex);
    return t ? &t->FreeTrackTextList : nullptr;
}

// The fields filled here are the address the appliers read back: the layout from Value1, the print
// track from TrackNr and the voice from Third. Value2 is left alone; a text move stores its tick
// delta there afterwards.
std::unique_ptr<TUndoNotenObject> newEntry(int textNumber, std::uint8_t entryKind, int layoutIndex,
                                           int printTrackIndex, int voice)
{
    auto e = std::make_unique<TUndoNotenObject>(textNumber, scoresub::Symbols, ukind::Layout);
    e->SubKind = entryKind;
    e->TrackNr = printTrackIndex;
    e->Third = voice;
    e->Value1 = layoutIndex;
    return e;
}

std::unique_ptr<TUndoNotenObject> newGroup(int textNumber)
{
    return std::make_unique<TUndoNotenObject>(textNumber, scoresub::Group, ukind::Layout);
}

// The shape made here, a group whose first saved item is the symbol entry, is what
// ScoreAction_SpreadBarSymbolsFrom expects to find as the first item of a record.
std::unique_ptr<TUndoNotenObject> groupOf(int textNumber, std::unique_ptr<TUndoNotenObject> entry)
{
    auto g = newGroup(textNumber);
    g->Saved.Add(std::move(entry));
    return g;
}

// ---- texts, placed exactly

// The event a text change edits: the one at the index when it lies at the
// text's tick, else the first of the tick with the text's xDelta; -1 when
// none.
int editedLineText(const TStrCounterColl& list, const TStrCounter& text, int index)
{
    if (index >= 0 && index < list.Count() && list[index]->Tick == text.Tick)
        return index;
    int i = -1;
    // FindFirstFrom leaves the index of the event it found in i, and the loop steps on from there.
    // It can stop at the first other tick because the list is kept in tick order.
    for (const TStrCounter* e = list.FindFirstFrom(text.Tick, i); e && e->Tick == text.Tick;
         e = ++i < list.Count() ? list[i] : nullptr)
        if (e->xDelta == text.xDelta)
            return i;
    return -1;
}

// Equal ticks are accepted on both sides, so a text can return to its exact place among others of
// its tick. With ticks 0, 480, 480, 960 a text at 480 fits at index 1, 2 or 3, but not at 0 or 4.
// An index equal to the count means appending, and in an empty list only 0 fits.
bool textFitsAt(const TStrCounterColl& list, int index, std::int32_t tick)
{
    return index >= 0 && index <= list.Count() && (index == 0 || list[index - 1]->Tick <= tick) &&
           (index == list.Count() || list[index]->Tick >= tick);
}

// A whole copy of the text at the index when the ticks' order allows it,
// else behind the texts of its tick; the index it took.
int putLineText(TStrCounterColl& list, std::unique_ptr<TStrCounter> text, int index)
{
    if (textFitsAt(list, index, text->Tick)) {
        list.Insert(index, std::move(text));
        return index;
    }
    // Callers that have no place in mind pass -1, which fits nowhere and so leads here. The sorted
    // insert answers a pointer, so the index has to be looked up afterwards.
    const TStrCounter* in = list.InsertSorted(std::move(text));
    return list.IndexOf(in);
}

// ---- the entry applier

std::uint32_t applySymbols(TTapeSong& song, TUndoNotenObject& item, bool undo)
{
    TGraficCollection* list = entrySymbols(song, item.Value1, item.TrackNr);
    if (!list)
        return redraw::ScoreChanged;
    // Undo turns the direction round: undoing an insertion deletes and undoing a deletion inserts.
    // A SymbolChanged entry does not use this flag, since its exchange is the same step both ways.
    const bool insert = (item.SubKind == scoreentry::SymbolsInserted) != undo;
    const int n = item.Saved.Count();
    std::uint8_t lastCode = 0;
    for (int k = 0; k < n; ++k) {
        // Undo walks the saved items from last to first, because each index was noted when the
        // earlier items had already been applied. If symbols were deleted at index 5 and then at
        // 3, undo puts back 3 first and then 5; the other way round, index 5 would be counted in a
        // list still lacking the symbol at 3.
        auto* e = dynamic_cast<TPlacedSymbol*>(item.Saved[undo ? n - 1 - k : k]);
        if (!e)
            continue;
        lastCode = e->Item->Char;
        if (item.SubKind == scoreentry::SymbolChanged)
            (void)DoChangeGraficChar(song, *list, *e->Item, e->Index);
        else if (insert)
            (void)DoInsertGraficChar(song, *list, *e->Item, e->Index);
        else
            (void)DoDeleteGraficChar(song, *list, *e->Item, &e->Index);
    }
    // For a symbol on a print track these four codes ask for the ScoreViews redraw in place of
    // ScoreChanged. Score-wide entries, with TrackNr -1, answer ScoreChanged whatever the code.
    if (item.TrackNr != -1 && (lastCode == 110 || lastCode == 111 || lastCode == 114 || lastCode == 240))
        return redraw::ScoreViews;
    return redraw::ScoreChanged;
}

// The type of each saved item chooses the treatment: moved texts, exchanged texts, or placed
// copies that are inserted or deleted. SubKind is consulted only for placed copies. An item whose
// text can't be found is skipped and does not mark the song as modified.
std::uint32_t applyTexts(TTapeSong& song, TUndoNotenObject& item, bool undo)
{
    TStrCounterColl* list = entryTexts(song, item.Value1, item.TrackNr);
    if (!list)
        return redraw::ScoreChanged;
    const int n = item.Saved.Count();
    for (int k = 0; k < n; ++k) {
        TUndoItem* e = item.Saved[undo ? n - 1 - k : k];
        if (auto* m = dynamic_cast<TMovedLineText*>(e)) {
            // The text stands moved on undo, as it was on redo.
            TStrCounter key(*m->Text);
            if (undo)
                key.Tick = zor::checkedAdd(key.Tick, item.Value2);
            // The item's own copy keeps the tick from before the move, so on undo the text is
            // sought at that tick plus Value2. A text moved from 960 by 480 is looked for at 1440
            // with After as the hint, and then goes back to 960 at Before.
            const int at = ScoreAction_FindText(*list, key.Tick, key.Text, key.xDelta, 0, undo ? m->After : m->Before);
            if (at < 0)
                continue;
            // The text leaves the list before its tick changes, so the list stays in tick order.
            // The index it then goes to is counted in a list that no longer holds it.
            std::unique_ptr<TStrCounter> t = list->Extract(at);
            t->Tick = undo ? m->Text->Tick : zor::checkedAdd(m->Text->Tick, item.Value2);
            // The index really taken may differ from the one asked for when the tick order forbids
            // that place. It is written back so that the next step in the other direction has the
            // right hint.
            const int took = putLineText(*list, std::move(t), undo ? m->Before : m->After);
            (undo ? m->Before : m->After) = took;
            song.Modified = true;
            continue;
        }
        if (auto* x = dynamic_cast<TChangedLineText*>(e)) {
            // Found by the text it bears now, so of several texts at one
            // tick the edited one takes the other text.
            const int at = ScoreAction_FindText(*list, x->Event->Tick, x->Event->Text, x->Event->xDelta, 0, x->Index);
            if (at < 0)
                continue;
            TStrCounter& event = *(*list)[at];
            // The exchange is its own reverse, so undo and redo both run it. With "la" in the
            // event and "lo" in Other, the event then bears "lo" and Other keeps "la". The item's
            // Event copy must take "lo" as well, because the next lookup searches by that text.
            std::swap(event.Text, x->Other);
            event.UpdateMacro();
            x->Event->Text = event.Text;
            x->Index = at;
            song.Modified = true;
            continue;
        }
        auto* c = dynamic_cast<TPlacedText*>(e);
        if (!c)
            continue;
        const bool insert = (item.SubKind == scoreentry::TextsInserted) != undo;
        if (insert) {
            // The list gets a fresh copy and the entry keeps its own, so the entry can still find,
            // delete and insert the text in later undo and redo steps.
            c->Index = putLineText(*list, TStrCounter::CreateCopy(*c->Item), c->Index);
        } else {
            const int at = ScoreAction_FindText(*list, c->Item->Tick, c->Item->Text, c->Item->xDelta, 0, c->Index);
            if (at < 0)
                continue;
            c->Index = at;
            list->DeleteAndFree(at);
        }
        song.Modified = true;
    }
    return redraw::ScoreChanged;
}

// The item holds the lists as they were on the other side of the shift, and swapping exchanges the
// two states whole. A list the item does not carry is left untouched on the print track.
void exchangeTrackLists(TPrintTrackObject& t, TUndoLayoutTimeItem& item)
{
    if (item.Symbols)
        std::swap(t.TrackGraficList, *item.Symbols);
    if (item.Texts)
        std::swap(t.FreeTrackTextList, *item.Texts);
}

// Deletes the stored symbol that the delete step finds for the symbol (by
// tick, code and yPos) and answers a whole copy of it, with its index: the
// stored one may differ from the given one in other values.
std::unique_ptr<TGraficCharCounter> deleteStoredSymbol(TTapeSong& song, TGraficCollection& list,
                                                       const TGraficCharCounter& symbol, int& index)
{
    const int i = FindGraficChar(list, symbol);
    if (i < 0)
        return nullptr;
    // The caller's index is written only on success, so after a null answer it still has its
    // former value and the song is unchanged.
    index = i;
    song.Modified = true;
    return list.Extract(i);
}

// The range takes in the start and leaves out the end, so adjoining ranges never claim the same
// symbol. From 960 to 1920, a symbol at 960 goes and one at 1920 stays.
bool removableSymbol(const TGraficCharCounter& s, std::int32_t start, std::int32_t end)
{
    return s.Tick >= start && s.Tick < end;
}

} // namespace

// Text must carry the tick from before the move, since applyTexts works out both positions from it
// and the entry's Value2. Before is the index the text stood at; the index after the move is
// filled in by applyTexts when it carries out the move.
TMovedLineText::TMovedLineText(std::unique_ptr<TStrCounter> text, int before) : Text(std::move(text)), Before(before)
{
}
TMovedLineText::~TMovedLineText() = default;

// At creation the event copy must bear the text that stands in the list and Other the text to
// come. The first apply then finds the event by its present text and exchanges the two.
TChangedLineText::TChangedLineText(std::unique_ptr<TStrCounter> event, std::string other, int index)
    : Event(std::move(event)), Other(std::move(other)), Index(index)
{
}
TChangedLineText::~TChangedLineText() = default;

// Tick, text and xDelta must all agree. A verse above 0 narrows the search further; suffix codes
// are clamped to 1 through LyricLines first, so a code of 0 counts as verse 1. A verse of 0 or
// less accepts every verse.
int ScoreAction_FindText(const TStrCounterColl& list, std::int32_t tick, const std::string& text, std::int32_t xDelta,
                         int verse, int hint)
{
    auto same = [&](const TStrCounter& e) {
        return e.Tick == tick && e.Text == text && e.xDelta == xDelta &&
               (verse <= 0 || std::clamp(e.GetSuffixCode(), 1, LyricLines) == verse);
    };
    // The hint is tried first because several texts may agree in all compared values. Without it
    // the first of them would be taken, even when the caller means a later one.
    if (hint >= 0 && hint < list.Count() && same(*list[hint]))
        return hint;
    int i = -1;
    for (const TStrCounter* e = list.FindFirstFrom(tick, i); e && e->Tick == tick;
         e = ++i < list.Count() ? list[i] : nullptr)
        if (same(*e))
            return i;
    return -1;
}

// The subKind given here is what ScoreAction_ApplyTimeItem tests as Code to decide between the
// score-wide symbols and the lists of one print track.
TUndoLayoutTimeItem::TUndoLayoutTimeItem(int textNumber, std::uint8_t subKind)
    : TUndoBasisObject(textNumber, subKind, ukind::Layout)
{
}
TUndoLayoutTimeItem::~TUndoLayoutTimeItem() = default;

// The kinds are tested as two ranges, so the symbol kinds and the text kinds must each keep
// consecutive values in their enumeration. A kind placed outside both ranges would change nothing
// and still answer ScoreChanged.
std::uint32_t ScoreAction_ApplyEntryItem(TTapeSong& song, TUndoNotenObject& item, bool undo)
{
    if (item.SubKind >= scoreentry::SymbolsInserted && item.SubKind <= scoreentry::SymbolChanged) {
        // A symbol entry with both a track and a voice is a part symbol. Its TrackNr names a song
        // track and not a print track, so it must not reach applySymbols, which would look it up
        // in the layout.
        if (item.TrackNr != -1 && item.Third != -1)
            return DoGraficCharUndo(song, item, undo);
        return applySymbols(song, item, undo);
    }
    if (item.SubKind >= scoreentry::TextsInserted && item.SubKind <= scoreentry::TextMoved)
        return applyTexts(song, item, undo);
    return redraw::ScoreChanged;
}

// There is no undo flag because each call swaps the stored lists with the live ones: the first
// call brings back the old state, the next one the new state. The calls must therefore alternate
// strictly between undo and redo.
void ScoreAction_ApplyTimeItem(TTapeSong& song, TUndoLayoutTimeItem& item)
{
    TScoreData* layout = ScoreAction_Layout(song, item.LayoutIndex);
    if (!layout)
        return;
    if (item.Code == scoresub::TimeShift) {
        if (item.Symbols)
            std::swap(layout->GlobalGrafics, *item.Symbols);
    } else if (TPrintTrackObject* t = scorePrintTrack(song, item.LayoutIndex, item.PrintTrack)) {
        exchangeTrackLists(*t, item);
    }
    song.Modified = true;
}

// ---------------------------------------------------------------- single objects

std::unique_ptr<TUndoNotenObject> ScoreAction_ChangeSymbol(TTapeSong& song, std::uint8_t entryKind,
                                                           int layoutIndex, const TBarInfoAttribut* barInfo,
                                                           TGraficCharCounter& symbol)
{
    // The whole function works on the score-wide list, as the -1 shows. A null answer means that
    // there is nothing to record, so callers must test the result before adding it to a record.
    TGraficCollection* list = entrySymbols(song, layoutIndex, -1);
    if (!list)
        return nullptr;
    if (entryKind == scoreentry::SymbolChanged) {
        // The exchange swaps the bar info of the stored symbol with the
        // copy's only when both have it cached; the dialog's set values go
        // into the copy first, so the stored symbol takes them and the copy
        // keeps the values from before.
        int at = -1;
        if (list->FindSymbol(symbol.Tick, SymbolCodeText(symbol.Char), symbol.yPos, at) == 1)
            (*list)[at]->CacheBarInfo();
        symbol.CacheBarInfo();
        // The merge has to come before the copy is made further down, so that the copy carries the
        // merged values into the exchange. It alters the caller's symbol too, which is why that
        // parameter is not const.
        if (barInfo && symbol.BarInfo)
            MergeBarInfo(*symbol.BarInfo, *barInfo);
    }
    auto entry = newEntry(13240, entryKind, layoutIndex, -1, -1);
    int index = -1;
    switch (entryKind) {
    case scoreentry::SymbolsInserted:
        index = list->IndexOf(DoInsertGraficChar(song, *list, symbol));
        break;
    case scoreentry::SymbolsDeleted: {
        auto stored = deleteStoredSymbol(song, *list, symbol, index);
        if (!stored)
            return nullptr;
        // The saved item is the symbol taken out of the list, not a copy of the caller's. Undo
        // thus restores values in which the two may differ, and this case returns early to avoid
        // the copying below.
        entry->Saved.Add(std::make_unique<TPlacedSymbol>(std::move(stored), index));
        return groupOf(13240, std::move(entry));
    }
    case scoreentry::SymbolChanged:
        // The saved copy holds the values the symbol takes; the exchange
        // leaves the values it had in the copy.
        break;
    default:
        return nullptr;
    }
    auto copy = std::make_unique<TPlacedSymbol>(TGraficCharCounter::CreateCopy(symbol), index);
    // For a change the exchange runs on the copy that will be saved, so after it the copy holds
    // the old values, ready for undo. The index stays -1, since a change moves nothing.
    if (entryKind == scoreentry::SymbolChanged && !DoChangeGraficChar(song, *list, *copy->Item))
        return nullptr;
    entry->Saved.Add(std::move(copy));
    return groupOf(13240, std::move(entry));
}

std::unique_ptr<TUndoNotenObject> ScoreAction_ChangeTrackSymbol(TTapeSong& song, std::uint8_t entryKind,
                                                                int layoutIndex, const TGraficCharCounter& symbol,
                                                                int printTrackIndex)
{
    // The negative index is caught here because entrySymbols would read -1 as the score-wide list,
    // and the change would land on the wrong symbols.
    TGraficCollection* list = printTrackIndex < 0 ? nullptr : entrySymbols(song, layoutIndex, printTrackIndex);
    if (!list)
        return nullptr;
    int index = -1;
    auto entry = newEntry(entryKind == scoreentry::SymbolsInserted ? 13244 : 13246, entryKind, layoutIndex,
                          printTrackIndex, -1);
    if (entryKind == scoreentry::SymbolsInserted) {
        index = list->IndexOf(DoInsertGraficChar(song, *list, symbol));
        entry->Saved.Add(std::make_unique<TPlacedSymbol>(TGraficCharCounter::CreateCopy(symbol), index));
    } else if (entryKind == scoreentry::SymbolsDeleted) {
        auto stored = deleteStoredSymbol(song, *list, symbol, index);
        if (!stored)
            return nullptr;
        entry->Saved.Add(std::make_unique<TPlacedSymbol>(std::move(stored), index));
    } else {
        return nullptr;
    }
    return groupOf(13240, std::move(entry));
}

// Insertions and deletions act on the list directly, while a change or a move first builds its
// entry and then runs it once through the applier, so the first run and a later redo share the
// same code. Only a move uses delta, and only a change uses textIndex.
std::unique_ptr<TUndoNotenObject> ScoreAction_ChangeLyricEntry(TTapeSong& song, std::uint8_t entryKind,
                                                               int layoutIndex, std::int32_t delta,
                                                               const TStrCounter& text, int printTrackIndex,
                                                               int textIndex)
{
    TStrCounterColl* list = entryTexts(song, layoutIndex, printTrackIndex);
    if (!list)
        return nullptr;
    const int textNumber = entryKind == scoreentry::TextsInserted ? 13244
                           : entryKind == scoreentry::TextMoved  ? 13245
                                                                 : 13246;
    auto entry = newEntry(textNumber, entryKind, layoutIndex, printTrackIndex, -1);
    switch (entryKind) {
    case scoreentry::TextsInserted: {
        const int at = putLineText(*list, TStrCounter::CreateCopy(text), -1);
        entry->Saved.Add(std::make_unique<TPlacedText>(TStrCounter::CreateCopy(text), at));
        break;
    }
    case scoreentry::TextsDeleted: {
        const int at = ScoreAction_FindText(*list, text.Tick, text.Text, text.xDelta, 0, -1);
        if (at < 0)
            return nullptr;
        // The copy is made from the stored text, not from the one passed in, and before the
        // deletion. The lookup compares only tick, text and xDelta, so the stored text may hold
        // other values that undo has to bring back.
        entry->Saved.Add(std::make_unique<TPlacedText>(TStrCounter::CreateCopy(*(*list)[at]), at));
        list->DeleteAndFree(at);
        break;
    }
    case scoreentry::TextChanged: {
        const int at = editedLineText(*list, text, textIndex);
        if (at < 0)
            return nullptr;
        entry->Saved.Add(std::make_unique<TChangedLineText>(TStrCounter::CreateCopy(*(*list)[at]), text.Text, at));
        // The event still bears its text: exchanging once gives it the new
        // one and keeps the old one in the item.
        (void)ScoreAction_ApplyEntryItem(song, *entry, false);
        break;
    }
    case scoreentry::TextMoved: {
        const int at = ScoreAction_FindText(*list, text.Tick, text.Text, text.xDelta, 0, -1);
        // A move that would take the text before tick 0 is refused before anything is changed. A
        // text at 480 can move by -480 but not by -481.
        if (at < 0 || zor::checkedAdd(text.Tick, delta) < 0)
            return nullptr;
        // The delta must be in the entry before it is applied, because applyTexts adds Value2 to
        // the text's tick.
        entry->Value2 = delta;
        entry->Saved.Add(std::make_unique<TMovedLineText>(TStrCounter::CreateCopy(*(*list)[at]), at));
        (void)ScoreAction_ApplyEntryItem(song, *entry, false);
        break;
    }
    default:
        return nullptr;
    }
    song.Modified = true;
    return groupOf(13240, std::move(entry));
}

// This only builds the entry and leaves the song alone; the change itself has to be carried out
// elsewhere. The answer is the bare entry, not wrapped in a group as the results of
// ScoreAction_ChangeSymbol are.
std::unique_ptr<TUndoNotenObject> ScoreAction_NewSymbolUndo(std::uint8_t entryKind, int layoutIndex,
                                                            const TGraficCharCounter& symbol, int voice,
                                                            int printTrackIndex, int index)
{
    auto entry = newEntry(13240, entryKind, layoutIndex, printTrackIndex, voice);
    // With both set the symbol is a part symbol: the print-track index names
    // the song track and the voice the part, where the part-symbol applier
    // looks for them.
    if (printTrackIndex != -1 && voice != -1)
        entry->PartIndex = voice;
    entry->Saved.Add(std::make_unique<TPlacedSymbol>(TGraficCharCounter::CreateCopy(symbol), index));
    return entry;
}

// ---------------------------------------------------------------- bar symbols

void ScoreAction_SpreadBarSymbols(TTapeSong& song, TUndoBasisObject& record, TGraficCollection& list,
                                  const TGraficCharCounter& symbol, int index)
{
    // The last symbol has nothing behind it to spread to. Otherwise the search begins one place
    // further on, so the symbol itself is never among those removed.
    if (index < 0 || index >= list.Count() - 1)
        return;
    ScoreAction_SpreadBarSymbolsFrom(song, record, list, symbol, index + 1);
}

void ScoreAction_SpreadBarSymbolsFrom(TTapeSong& song, TUndoBasisObject& record, TGraficCollection& list,
                                      const TGraficCharCounter& symbol, int first)
{
    if (first < 0 || first >= list.Count() || !song.TaktArtList || record.Saved.Empty())
        return;
    // The copies go into the record's first item, a score group holding
    // the change of the symbol that asked for the spread, as one deletion
    // on the layout that change names.
    auto* group = dynamic_cast<TUndoNotenObject*>(record.Saved[0]);
    if (!group || group->Kind != ukind::Layout || group->Code != scoresub::Group || group->Saved.Empty())
        return;
    const auto* named = dynamic_cast<const TUndoNotenObject*>(group->Saved[0]);
    // Comparing list addresses makes sure that the change already in the record concerns this very
    // list. Otherwise the deletions would be recorded under a layout they did not come from.
    if (!named || named->Code != scoresub::Symbols || named->TrackNr != -1 ||
        entrySymbols(song, named->Value1, -1) != &list)
        return;
    const TTaktArtListe& meter = *song.TaktArtList;
    std::int32_t bar = 1, start = 0;
    meter.TickToBar(symbol.Tick, bar, start);
    // The symbol counts for the nearer bar line. In a bar from 1920 to 3840, a symbol at 3000 is
    // 840 before the next bar and 1080 after the start of its own, so the next bar is taken. At
    // exactly half way, 2880, it stays with its own bar.
    if (zor::checkedSub(meter.BarToTick(zor::checkedAdd(bar, 1)), symbol.Tick) < zor::checkedSub(symbol.Tick, start))
        bar = zor::checkedAdd(bar, 1);
    // The search reaches up to the start of the second bar after the symbol's, and each symbol
    // with code 111 extends it by one bar. From bar 5 the limit is bar 7; one find moves it to bar
    // 8, a second to bar 9. The run ends at the first symbol at or past the limit, so a long
    // enough gap stops the spread.
    std::int32_t limitBar = zor::checkedAdd(bar, 2);
    std::int32_t limit = meter.BarToTick(limitBar);
    std::vector<int> taken;
    for (int i = first; i < list.Count(); ++i) {
        const TGraficCharCounter& s = *list[i];
        if (s.Tick >= limit)
            break;
        if (s.Char != 111)
            continue;
        // Only the indexes are collected here. Extracting during the walk would shift the symbols
        // behind each find and make the loop pass over some of them.
        taken.push_back(i);
        limitBar = zor::checkedAdd(limitBar, 1);
        limit = meter.BarToTick(limitBar);
    }
    if (taken.empty())
        return;
    // From the last to the first: each copy keeps the index it held, and
    // undo, walking the copies backwards, puts them back in order.
    auto entry = newEntry(13240, scoreentry::SymbolsDeleted, named->Value1, -1, -1);
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        entry->Saved.Add(std::make_unique<TPlacedSymbol>(list.Extract(*it), *it));
    // The deletion joins the group of the change that caused it, so both belong to the same undo
    // record.
    group->Saved.Add(std::move(entry));
    song.Modified = true;
}

// ---------------------------------------------------------------- paste

void ScoreAction_PasteClipRepeated(TUndoBasisObject& record, TTapeSong& song, int layoutIndex, int n,
                                   std::int32_t step, std::int32_t start, int printTrackIndex,
                                   const TTapeClip& clip)
{
    TGraficCollection* symbols = entrySymbols(song, layoutIndex, printTrackIndex);
    TStrCounterColl* texts = entryTexts(song, layoutIndex, printTrackIndex);
    // A clip of one staff (copied from a single staff) holds that staff at
    // its first place whatever staff it came from: it goes to the staff
    // pasted on. A clip of every staff keeps the staves in layout order.
    const int sourceIndex = clip.PrintTrackClips.Count() == 1 ? 0 : printTrackIndex;
    // A negative print track is refused although entrySymbols would accept -1, since this paste is
    // meant for one print track and must not fall through to the score-wide symbols.
    if (!symbols || !texts || printTrackIndex < 0 || sourceIndex >= clip.PrintTrackClips.Count())
        return;
    const TPrintTrackClip& source = *clip.PrintTrackClips[sourceIndex];
    auto group = newGroup(13243);
    auto symbolEntry = newEntry(13243, scoreentry::SymbolsInserted, layoutIndex, printTrackIndex, -1);
    auto textEntry = newEntry(13244, scoreentry::TextsInserted, layoutIndex, printTrackIndex, -1);
    for (int k = 0; k < n; ++k) {
        // The ticks in the clip are offsets from the paste position. With start 1920, step 960 and
        // n 3, the copies begin at 1920, 2880 and 3840.
        const std::int32_t at = zor::checkedAdd(start, zor::checkedMul(k, step));
        for (const auto& s : source.Symbols) {
            auto copy = TGraficCharCounter::CreateCopy(*s);
            copy->Tick = zor::checkedAdd(at, s->Tick);
            const int index = symbols->IndexOf(DoInsertGraficChar(song, *symbols, *copy));
            // The index is valid for the moment of insertion; a later repeat may push the symbol
            // further back. Undo removes the last one first, so the list has returned to that
            // state when the symbol's turn comes.
            symbolEntry->Saved.Add(std::make_unique<TPlacedSymbol>(std::move(copy), index));
        }
        for (const auto& t : source.Texts) {
            auto copy = TStrCounter::CreateCopy(*t);
            copy->Tick = zor::checkedAdd(at, t->Tick);
            // Two copies are needed: one becomes part of the list, the other stays in the undo
            // entry.
            const int index = putLineText(*texts, TStrCounter::CreateCopy(*copy), -1);
            textEntry->Saved.Add(std::make_unique<TPlacedText>(std::move(copy), index));
            song.Modified = true;
        }
    }
    if (!symbolEntry->Saved.Empty())
        group->Saved.Add(std::move(symbolEntry));
    if (!textEntry->Saved.Empty())
        group->Saved.Add(std::move(textEntry));
    // Entries and groups without content are left out, so pasting an empty clip adds nothing to
    // the record.
    if (!group->Saved.Empty())
        record.Saved.Add(std::move(group));
}

void ScoreAction_PasteClipSymbols(TUndoBasisObject& record, TTapeSong& song, int layoutIndex, int n,
                                  std::int32_t step, std::int32_t start, const TTapeClip& clip)
{
    // This is the score-wide counterpart of ScoreAction_PasteClipRepeated, with the same repeat
    // arithmetic. It reads the clip's global symbols and leaves its print tracks alone.
    TGraficCollection* symbols = entrySymbols(song, layoutIndex, -1);
    if (!symbols)
        return;
    auto entry = newEntry(13243, scoreentry::SymbolsInserted, layoutIndex, -1, -1);
    for (int k = 0; k < n; ++k) {
        const std::int32_t at = zor::checkedAdd(start, zor::checkedMul(k, step));
        for (const auto& s : clip.GlobalGrafics) {
            auto copy = TGraficCharCounter::CreateCopy(*s);
            copy->Tick = zor::checkedAdd(at, s->Tick);
            const int index = symbols->IndexOf(DoInsertGraficChar(song, *symbols, *copy));
            entry->Saved.Add(std::make_unique<TPlacedSymbol>(std::move(copy), index));
        }
    }
    if (!entry->Saved.Empty())
        record.Saved.Add(groupOf(13243, std::move(entry)));
}

// ---------------------------------------------------------------- marked objects

namespace {

// The snap of a marked object's drop: no change without a grid or a delta.
std::int32_t snappedDelta(std::int32_t value, std::int32_t delta, std::int32_t grid)
{
    // Both values pass through unchanged when there is nothing to snap, so ScoreAction_GridDelta
    // is called only with a positive grid and a real movement.
    return grid <= 0 || delta == 0 ? delta : ScoreAction_GridDelta(value, delta, grid);
}

} // namespace

void ScoreAction_CopyMoveSymbols(TUndoBasisObject& record, TTapeSong& song, int layoutIndex, std::int32_t grid,
                                 std::int32_t verticalDelta, std::int32_t tickOrHorizontalDelta, bool copy,
                                 bool snap, const std::vector<TMarkedStringObj*>& marked)
{
    TScoreData* layout = ScoreAction_Layout(song, layoutIndex);
    if (!layout || !layout->PrintSection || !layout->PrintSection->PrintTracks)
        return;
    auto group = newGroup(13254);
    for (TMarkedStringObj* e : marked) {
        if (!e || e->Kind != mk::TrackSymbol)
            continue;
        const int pt = layout->FindPrintTrack(e->TrackNo);
        TGraficCollection* list = entrySymbols(song, layoutIndex, pt);
        // One parameter serves two purposes. Without snap it is a tick delta and the symbol moves
        // in time; with snap the tick stays and the value becomes a horizontal offset added to
        // xDelta further down.
        const std::int32_t dt = snap ? 0 : tickOrHorizontalDelta;
        // The test for a negative print track is essential, because entrySymbols answers the
        // score-wide list for -1 and a null test alone would let that through.
        if (!list || pt < 0 || zor::checkedAdd(e->Tick, dt) < 0)
            continue;
        int at = -1;
        if (list->FindSymbol(e->Tick, e->Infos.Text, e->Infos.Info, at) != 1)
            continue;
        const TGraficCharCounter& found = *(*list)[at];
        // Symbols with codes 110 through 115 stay where they are, even when marked.
        if (found.Char >= 110 && found.Char <= 115)
            continue;
        const std::int32_t dy = snap ? snappedDelta(found.yPos, verticalDelta, grid) : verticalDelta;
        const std::int32_t dx = snap ? snappedDelta(found.xDelta, tickOrHorizontalDelta, grid) : 0;
        // The moved copy is made before the deletion below, as found refers to an element of the
        // list and must not be used once that element is gone.
        auto moved = TGraficCharCounter::CreateCopy(found);
        moved->Tick = zor::checkedAdd(found.Tick, dt);
        moved->yPos = zor::checkedAdd(found.yPos, dy);
        moved->xDelta = zor::checkedAdd(found.xDelta, dx);
        moved->Selected = 0;
        if (!copy) {
            auto del = newEntry(13255, scoreentry::SymbolsDeleted, layoutIndex, pt, -1);
            auto saved = TGraficCharCounter::CreateCopy(found);
            int place = at;
            (void)DoDeleteGraficChar(song, *list, *saved, &place);
            del->Saved.Add(std::make_unique<TPlacedSymbol>(std::move(saved), place));
            group->Saved.Add(std::move(del));
        }
        auto ins = newEntry(13255, scoreentry::SymbolsInserted, layoutIndex, pt, -1);
        TGraficCharCounter* in = DoInsertGraficChar(song, *list, *moved);
        // The marked object follows the symbol to its new place. Its tick and Infos.Info, which
        // holds yPos, are the values the lookup above searches by, so without this update a second
        // move of the same selection would not find the symbol. When copying, the mark passes to
        // the copy.
        e->Tick = in->Tick;
        e->Infos.Tick = in->Tick;
        e->Infos.Info = in->yPos;
        e->Infos.NoteList = list;
        e->Infos.Target = nullptr;
        ins->Saved.Add(std::make_unique<TPlacedSymbol>(std::move(moved), list->IndexOf(in)));
        group->Saved.Add(std::move(ins));
    }
    if (!group->Saved.Empty())
        record.Saved.Add(std::move(group));
}

// Time and horizontal offset are separate parameters here, unlike in ScoreAction_CopyMoveSymbols,
// and both apply with or without snap. The grid affects only the vertical delta.
void ScoreAction_CopyMoveLyrics(TUndoBasisObject& record, TTapeSong& song, int layoutIndex, std::int32_t grid,
                                std::int32_t verticalDelta, std::int32_t tickDelta, bool copy, bool snap,
                                const std::vector<TMarkedStringObj*>& marked, std::int32_t horizontalDelta)
{
    TScoreData* layout = ScoreAction_Layout(song, layoutIndex);
    if (!layout || !layout->PrintSection || !layout->PrintSection->PrintTracks)
        return;
    auto group = newGroup(13245);
    for (TMarkedStringObj* e : marked) {
        if (!e || (e->Kind != mk::TrackText && e->Kind != mk::MacroSymbol))
            continue;
        const int pt = layout->FindPrintTrack(e->TrackNo);
        TStrCounterColl* list = entryTexts(song, layoutIndex, pt);
        if (!list || zor::checkedAdd(e->Tick, tickDelta) < 0)
            continue;
        TStrCounter key(e->Tick, e->Infos.Text, 0, e->Infos.OffsetX, 0);
        const int at = ScoreAction_FindText(*list, key.Tick, key.Text, key.xDelta, 0, -1);
        if (at < 0)
            continue;
        const TStrCounter& found = *(*list)[at];
        const std::int32_t dy = snap ? snappedDelta(found.Pos, verticalDelta, grid) : verticalDelta;
        // The copy has to exist before the deletion below, which destroys the text that found
        // refers to. The position is taken from the stored text, as the marked object supplies
        // only the tick, text and xDelta to search by.
        auto moved = TStrCounter::CreateCopy(found);
        moved->Tick = zor::checkedAdd(found.Tick, tickDelta);
        moved->Pos = zor::checkedAdd(found.Pos, dy);
        moved->xDelta = zor::checkedAdd(found.xDelta, horizontalDelta);
        moved->Marked = false;
        if (!copy) {
            auto del = newEntry(13246, scoreentry::TextsDeleted, layoutIndex, pt, -1);
            del->Saved.Add(std::make_unique<TPlacedText>(TStrCounter::CreateCopy(found), at));
            list->DeleteAndFree(at);
            group->Saved.Add(std::move(del));
        }
        auto ins = newEntry(13246, scoreentry::TextsInserted, layoutIndex, pt, -1);
        const int index = putLineText(*list, TStrCounter::CreateCopy(*moved), -1);
        // The tick and OffsetX are what the next lookup uses as tick and xDelta, so they must
        // follow the text for the selection to stay usable.
        e->Tick = moved->Tick;
        e->Infos.Tick = moved->Tick;
        e->Infos.OffsetX = moved->xDelta;
        e->Infos.NoteList = list;
        e->Infos.Target = nullptr;
        ins->Saved.Add(std::make_unique<TPlacedText>(std::move(moved), index));
        group->Saved.Add(std::move(ins));
        song.Modified = true;
    }
    if (!group->Saved.Empty())
        record.Saved.Add(std::move(group));
}

// ---------------------------------------------------------------- ranges

void ScoreAction_DeleteTrackRange(TUndoBasisObject& record, TTapeSong& song, std::int32_t start,
                                  std::int32_t ticks)
{
    const std::int32_t end = zor::checkedAdd(start, ticks);
    for (int l = 0; l < song.ArrangeList.Count(); ++l) {
        TPrintTrackList* printTracks = ScoreAction_PrintTracks(ScoreAction_Layout(song, l));
        if (!printTracks)
            continue;
        for (int p = 0; p < printTracks->Count(); ++p) {
            TPrintTrackObject* t = (*printTracks)[p];
            // The loop runs backwards because each hit shortens the list; the indexes still to be
            // visited lie before the removed place and stay valid.
            for (int i = t->TrackGraficList.Count() - 1; i >= 0; --i) {
                const TGraficCharCounter& s = *t->TrackGraficList[i];
                if (!removableSymbol(s, start, end))
                    continue;
                // The call below removes the very symbol that s refers to, so it is given a
                // separate copy that outlives the deletion.
                const auto copy = TGraficCharCounter::CreateCopy(s);
                if (auto g = ScoreAction_ChangeTrackSymbol(song, scoreentry::SymbolsDeleted, l, *copy, p))
                    record.Saved.Add(std::move(g));
            }
            for (int i = t->FreeTrackTextList.Count() - 1; i >= 0; --i) {
                const TStrCounter& s = *t->FreeTrackTextList[i];
                if (s.Tick < start || s.Tick >= end)
                    continue;
                const auto copy = TStrCounter::CreateCopy(s);
                if (auto g = ScoreAction_ChangeLyricEntry(song, scoreentry::TextsDeleted, l, 0, *copy, p))
                    record.Saved.Add(std::move(g));
            }
        }
    }
}

// The end tick comes before the start tick in the parameters; both have the same type, so the
// compiler won't notice them swapped. Each symbol gets its own entry, and going from last to first
// keeps the recorded index equal to its place at the moment of removal.
void ScoreAction_DeleteScoreSymbolsRange(TUndoNotenObject& group, TTapeSong& song, std::int32_t endTick,
                                         std::int32_t startTick, int layoutIndex)
{
    TGraficCollection* list = entrySymbols(song, layoutIndex, -1);
    if (!list)
        return;
    for (int i = list->Count() - 1; i >= 0; --i) {
        if (!removableSymbol(*(*list)[i], startTick, endTick))
            continue;
        auto entry = newEntry(13256, scoreentry::SymbolsDeleted, layoutIndex, -1, -1);
        entry->Saved.Add(std::make_unique<TPlacedSymbol>(list->Extract(i), i));
        group.Saved.Add(std::move(entry));
        song.Modified = true;
    }
}

// A layoutIndex of -1 covers all layouts. Each layout that loses symbols adds a group of its own
// to the record, and layouts without a hit add nothing.
void GlobalAction_DeleteScoreSymbols(TTapeSong& song, TUndoBasisObject& record, std::int32_t startTick,
                                     int layoutIndex, std::int32_t endTick)
{
    for (int l = 0; l < song.ArrangeList.Count(); ++l) {
        if (layoutIndex != -1 && l != layoutIndex)
            continue;
        TScoreData* layout = ScoreAction_Layout(song, l);
        if (!layout || layout->GlobalGrafics.Empty())
            continue;
        auto group = std::make_unique<TUndoNotenObject>(13212, scoresub::Symbols, ukind::Layout);
        ScoreAction_DeleteScoreSymbolsRange(*group, song, endTick, startTick, l);
        if (!group->Saved.Empty())
            record.Saved.Add(std::move(group));
    }
}

// ---------------------------------------------------------------- time

namespace {

// Removed time: the symbols at or after the end of the span move back by
// the ticks, those inside the span to the position (never before it).
void removeScoreWideTime(TGraficCollection& list, std::int32_t position, std::int32_t ticks)
{
    // With position 1920 and 960 ticks removed, a symbol at 3840 moves to 2880, while one at 2400
    // would land at 1440 and is held at 1920. Symbols before the position stay, so the list
    // remains in tick order.
    for (const auto& s : list)
        if (s->Tick >= position)
            s->Tick = std::max(position, zor::checkedSub(s->Tick, ticks));
}

void insertScoreWideTime(TGraficCollection& list, std::int32_t position, std::int32_t ticks)
{
    // A symbol exactly at the position moves as well, so the inserted time opens in front of it.
    for (const auto& s : list)
        if (s->Tick >= position)
            s->Tick = zor::checkedAdd(s->Tick, ticks);
}

// Without a meter list every tick counts as bar 1.
int barOfTick(const TTapeSong& song, std::int32_t tick)
{
    std::int32_t bar = 1, start = 0;
    if (song.TaktArtList)
        song.TaktArtList->TickToBar(tick, bar, start);
    return bar;
}

} // namespace

namespace {

// Inserted (or removed) time of one layout or of all (-1); see the
// declarations.
void shiftLayoutTime(TTapeSong& song, std::int32_t position, std::int32_t ticks, int layoutIndex, bool insert)
{
    for (int l = 0; l < song.ArrangeList.Count(); ++l) {
        if (layoutIndex != -1 && l != layoutIndex)
            continue;
        TScoreData* layout = ScoreAction_Layout(song, l);
        if (!layout)
            continue;
        if (insert)
            insertScoreWideTime(layout->GlobalGrafics, position, ticks);
        else
            removeScoreWideTime(layout->GlobalGrafics, position, ticks);
        // A shift of a single layout ends with its score-wide symbols. The bar fields and print
        // tracks move only when all layouts are shifted together.
        if (layoutIndex != -1)
            continue;
        // The bars are worked out from the meter as it stands now, so changing the meter before
        // this call can change which bars are affected. With bars of 1920 ticks, position 1920 and
        // 3840 ticks give bars 2 and 4, the latter being the bar in which the span's end falls.
        const int firstBar = barOfTick(song, position);
        const int lastBar = barOfTick(song, zor::checkedAdd(position, ticks));
        TPrintTrackList* printTracks = ScoreAction_PrintTracks(layout);
        if (insert) {
            layout->Fields.InsertBars(firstBar, lastBar);
            if (printTracks)
                printTracks->ShiftTicks(position, ticks);
        } else {
            if (printTracks)
                printTracks->ShiftTicks(position, zor::checkedSub(0, ticks));
            layout->Fields.DeleteBars(firstBar, lastBar);
        }
    }
    song.Modified = true;
}

} // namespace

// This shifts at once and records nothing. A caller that needs undo for one layout goes through
// ScoreAction_InsertTime, which saves the symbols first.
void ScoreAction_InsertLayoutTime(TTapeSong& song, std::int32_t position, std::int32_t ticks, int layoutIndex)
{
    shiftLayoutTime(song, position, ticks, layoutIndex, true);
}

void ScoreAction_RemoveLayoutTime(TTapeSong& song, std::int32_t position, std::int32_t ticks, int layoutIndex)
{
    shiftLayoutTime(song, position, ticks, layoutIndex, false);
}

namespace {

void layoutTimeStep(TUndoBasisObject& record, TTapeSong& song, std::int32_t ticks, std::int32_t position,
                    int layoutIndex, bool insert)
{
    TScoreData* layout = ScoreAction_Layout(song, layoutIndex);
    // Without score-wide symbols a shift of one layout has nothing to move, so no item is
    // recorded.
    if (!layout || layout->GlobalGrafics.Empty())
        return;
    auto item = std::make_unique<TUndoLayoutTimeItem>(insert ? 13263 : 13264, scoresub::TimeShift);
    item->LayoutIndex = layoutIndex;
    item->Position = position;
    item->Amount = insert ? ticks : zor::checkedSub(0, ticks);
    // The whole list is saved before the shift because removal can't be reversed by arithmetic.
    // With 960 ticks removed at 1920, symbols at 2000 and 2400 both end up at 1920, and adding the
    // ticks back would not part them again. The symbols are all that a shift of one layout alters,
    // so this copy is enough for undo.
    item->Symbols = TGraficCollection::CreateCopy(layout->GlobalGrafics);
    if (insert)
        ScoreAction_InsertLayoutTime(song, position, ticks, layoutIndex);
    else
        ScoreAction_RemoveLayoutTime(song, position, ticks, layoutIndex);
    record.Saved.Add(std::move(item));
}

} // namespace

// Here the ticks come before the position, while ScoreAction_InsertLayoutTime takes the position
// first. Both are plain 32-bit values, so a mix-up compiles without complaint.
void ScoreAction_InsertTime(TUndoBasisObject& record, TTapeSong& song, std::int32_t ticks, std::int32_t position,
                            int layoutIndex)
{
    layoutTimeStep(record, song, ticks, position, layoutIndex, true);
}

void ScoreAction_RemoveTime(TUndoBasisObject& record, TTapeSong& song, std::int32_t ticks, std::int32_t position,
                            int layoutIndex)
{
    layoutTimeStep(record, song, ticks, position, layoutIndex, false);
}

// Symbols and texts of the print track both shift, whatever the name suggests. The amount is
// signed, and a negative one moves them back.
void ScoreAction_ShiftTrackTexts(TUndoBasisObject& record, TTapeSong& song, int layoutIndex, std::int32_t amount,
                                 std::int32_t position, int printTrackIndex)
{
    TPrintTrackObject* t = scorePrintTrack(song, layoutIndex, printTrackIndex);
    if (!t)
        return;
    auto item = std::make_unique<TUndoLayoutTimeItem>(13263, scoresub::PrintTrackShift);
    item->LayoutIndex = layoutIndex;
    item->PrintTrack = printTrackIndex;
    item->Position = position;
    item->Amount = amount;
    // Both lists are copied before either one shifts, since ScoreAction_ApplyTimeItem restores
    // them by swapping and does not calculate with Position or Amount.
    item->Symbols = TGraficCollection::CreateCopy(t->TrackGraficList);
    item->Texts = TStrCounterColl::CreateCopy(t->FreeTrackTextList);
    t->TrackGraficList.ShiftTicksFrom(position, amount);
    t->FreeTrackTextList.ShiftTicksFrom(position, amount);
    song.Modified = true;
    record.Saved.Add(std::move(item));
}
