// Where the reader's events go in the song, closing a track chunk, the
// "CASM" chunk and the steps after the last chunk.
#include <algorithm>
#include <cstring>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"
#include "song/u_SMFLoad.h"
#include "styles/u_CASM.h"

namespace {

// Moves every entry of a tick list by delta.
template <class L>
void shiftEntries(L& list, std::int32_t delta)
{
    // A negative delta turns song ticks into ticks counted from the part's start, a positive one
    // turns them back. The order of the list stays, since the entries move by the same amount.
    for (int i = 0; i < list.Count(); ++i)
        list[i]->Tick = zor::checkedAdd(list[i]->Tick, delta);
}

} // namespace

// Resets the tracks that are in use and names track 1 "RECORD". The slot table and m_nextFree are
// not touched: they still hold their initial values, as a loader imports once.
void TSMFLoader::PrepareSong()
{
    m_slot = 1;
    m_factor = 1.0;
    m_data.clear();
    m_daviv = false;
    for (int n = 1; n <= SongTrackCount; ++n) {
        TTrackHeader& t = m_song->Track(n);
        if (!t.IsUnused())
            t.Setup("", 2, 0, ntc::None, 0, 0, nullptr, true);
    }
    m_song->Track(1).Setup("RECORD", 0, 0, ntc::None, 100, 0, nullptr, true);
}

// Returns the track's first part, making one at tick 0 if there is none. The track's part list
// owns it; m_part merely points to it.
TPart* TSMFLoader::MakeSlotPart(int slot)
{
    TTrackHeader& t = m_song->Track(slot);
    if (t.Parts.Empty()) {
        t.InsertPart(std::make_unique<TPart>(m_instrumentName, 0, 0, ptype::Normal, m_song->BeatStyle, 1, 0));
    } else if (TPart* p = t.Parts[0]; p->StartTick > 0) {
        // A part closed before (the chunks beyond the last track share one
        // track): its events go back to song ticks while it is filled again.
        shiftEntries(p->NoteList, p->StartTick);
        shiftEntries(p->CtrlList, p->StartTick);
        shiftEntries(p->SysexList, p->StartTick);
        // With the start back at 0, a further call finds nothing to shift, so the events are not
        // moved twice. A note stored at 10 in a part starting at 1920 stands at 1930 again by now.
        p->StartTick = 0;
        p->StartTaktNr = 0;
    }
    return t.Parts[0];
}

// Points m_slot and m_part at the track that takes the next event. In format 1, m_slot is left as
// it stands and the first event makes the part; in format 0 the channels are spread over the slots
// from FirstSlot on, one slot per channel. A channel of 255 means the event has none.
void TSMFLoader::SelectTrackForChannel(std::uint8_t channel)
{
    TSlot& cur = m_slots[static_cast<std::size_t>(m_slot)];
    if (Format1()) {
        if (!m_partMade) {
            m_part = MakeSlotPart(m_slot);
            m_partMade = true;
            cur.Channel = channel;
            // Counted when a part is made, so a chunk that makes no part uses up no number. The
            // count stops at LastSlot.
            m_nextFree = std::min(m_nextFree + 1, LastSlot);
        } else if (cur.Channel == 255) {
            // The part was made by an event without a channel, so the first event that has one
            // decides it. Later channels in the same chunk do not change it.
            cur.Channel = channel;
        }
        return;
    }
    if (channel == 255)
        channel = 0;
    // A run of events on one channel ends here without a search.
    if (m_part && cur.Channel == channel)
        return;
    // Slots from m_nextFree on have not been given out yet, so the search stops before it. The
    // part may be missing on a known slot, in which case it is made now.
    for (int s = FirstSlot; s < m_nextFree; ++s)
        if (m_slots[static_cast<std::size_t>(s)].Channel == channel) {
            m_slot = s;
            m_part = m_song->Track(s).Parts.Empty() ? MakeSlotPart(s) : m_song->Track(s).Parts[0];
            return;
        }
    m_slot = m_nextFree;
    m_nextFree = std::min(m_nextFree + 1, LastSlot);
    m_highestSlot = std::max(m_highestSlot, m_slot);
    m_part = MakeSlotPart(m_slot);
    m_slots[static_cast<std::size_t>(m_slot)].Channel = channel;
    if (Progress)
        Progress->AddLine("Track:" + RightAligned(m_slot, 3));
}

// Lets note messages through so that strikes and note-offs of a key alternate. On at 0, on at 480,
// off at 960 and off at 970 are stored as on 0, off 480, on 480, off 960; the last one is dropped.
// The status must come without channel bits, as it is compared with 0x90 directly.
void TSMFLoader::AddNoteEvent(std::int32_t tick, std::uint8_t status, std::uint8_t key, std::uint8_t velocity)
{
    if (!m_part)
        return;
    // A track holds one note of a key at a time. A key struck again while
    // it sounds ends the sounding note there; a note-off of a silent key
    // (a reset, a doubled note-off, the one left over after such a strike)
    // sounds nothing and is not stored, so no note is made of it.
    std::int32_t& since = m_slots[static_cast<std::size_t>(m_slot)].SoundingSince[key & 0x7F];
    if (status == 0x90) {
        // A second strike on the very tick of the first gets no note-off in between, as that note
        // would have no length.
        if (since >= 0 && since < tick)
            StoreNoteEvent(tick, 0x80, key, 0);
        since = tick;
    } else if (since < 0) {
        return;
    } else if (since < tick) {
        // A note-off silences the key if it comes later than the strike. One on the same tick
        // leaves the key marked as sounding, so that a later note-off still gets through.
        since = -1;
    }
    StoreNoteEvent(tick, status, key, velocity);
}

// Stores one note message in m_part, which must not be null here. A message on the tick of the
// last entry is joined to it, a later one goes on the end, and an earlier one has to be sorted in.
void TSMFLoader::StoreNoteEvent(std::int32_t tick, std::uint8_t status, std::uint8_t key, std::uint8_t velocity)
{
    TSlot& s = m_slots[static_cast<std::size_t>(m_slot)];
    TNoteCounterColl& list = m_part->NoteList;
    if (tick == s.LastNoteTick && !list.Empty() && list.Last()->Tick == tick) {
        // One note event per key and tick; a note-on meeting its key's
        // note-off may move that note-off one tick earlier.
        const bool join = list.MoveNoteOff(list.Count() - 1, tick, status, key);
        TMidiCounter* e = list.Last();
        // If the message is not to join and the move left the entry without messages, the entry is
        // taken out, so that no empty one stays in the list.
        if (join)
            e->Messages.InsertMsg(status, key, velocity, 0, nullptr);
        else if (e->Messages.Empty())
            list.eraseEntry(list.Count() - 1);
    } else if (list.Empty() || list.Last()->Tick < tick) {
        list.insertEntry(list.Count(), std::make_unique<TMidiCounter>(tick, status, key, velocity));
    } else {
        // Earlier ticks come up when a second chunk fills a shared part and begins again at its
        // own start.
        list.AddMsg(tick, status, key, velocity);
    }
    s.LastNoteTick = tick;
}

// Takes the same three ways as StoreNoteEvent, but without any rule per key: messages of one tick
// share an entry.
void TSMFLoader::AddControllerEvent(std::int32_t tick, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    if (!m_part)
        return;
    TSlot& s = m_slots[static_cast<std::size_t>(m_slot)];
    TCtrlCounterColl& list = m_part->CtrlList;
    if (!list.Empty() && list.Last()->Tick == tick)
        list.Last()->Messages.InsertMsg(status, data1, data2, 0, nullptr);
    else if (!list.Empty() && tick < list.Last()->Tick)
        list.AddMsg(tick, status, data1, data2);
    else
        list.insertEntry(list.Count(), std::make_unique<TMidiCounter>(tick, status, data1, data2));
    // Keeps the highest tick, whereas LastNoteTick holds the tick stored last, even if that lies
    // earlier.
    s.LastCtrlTick = std::max(s.LastCtrlTick, tick);
}

void TSMFLoader::AddMetaEntry(std::int32_t tick, std::uint8_t type)
{
    // Behind the entries of the same tick, so that the file's order stays
    // and an exported file reads back in the same order.
    TMetaStrCounterColl& meta = m_song->MetaEvents;
    int index = meta.Count();
    // The search runs from the end, which is short for events in time order. With entries at 0,
    // 480, 480 and 960, a new one at 480 goes to index 3. The data comes from m_data, so the block
    // just read must still be there.
    while (index > 0 && meta[index - 1]->Tick > tick)
        --index;
    meta.Insert(index,
                std::make_unique<TMetaStrCounter>(tick, static_cast<std::int32_t>(m_data.size()), m_data.data(), type));
}

// Fits a part to whole bars and changes its events from song ticks to ticks counted from its
// start. The events must therefore stand at song ticks on entry, and a second call needs the shift
// back in MakeSlotPart first. EndTick stays a song tick.
void TSMFLoader::SetPartRange(TPart& part)
{
    const TTaktArtListe& map = *m_song->TaktArtList;
    // The chunk's last tick, or a later entry that an earlier chunk put into
    // the part (the chunks beyond the last track share one part; its events
    // stand at song ticks while it is filled).
    const std::int32_t last = std::max(SongTick(), part.LastEventTick());
    std::int32_t lastBar = 1, barStart = 0;
    map.TickToBar(last, lastBar, barStart);
    std::uint16_t style = 0;
    std::int32_t next = 0;
    map.GetBarStart(zor::checkedAdd(lastBar, 1), style, next);
    // The last tick is inclusive, one before the next bar line.
    part.EndTick = zor::checkedSub(next, 1);
    // TickSentinel stands for "no entry found". Such a part keeps its start at 0 and nothing is
    // shifted.
    std::int32_t first = TickSentinel;
    if (!part.NoteList.Empty())
        first = std::min(first, part.NoteList.First()->Tick);
    if (!part.CtrlList.Empty())
        first = std::min(first, part.CtrlList.First()->Tick);
    if (!part.SysexList.Empty())
        first = std::min(first, part.SysexList.First()->Tick);
    part.StartTick = 0;
    part.StartTaktNr = 0;
    if (first != TickSentinel) {
        std::int32_t bar = 1, snapped = 0;
        map.SnapTick(first, true, bar, snapped);
        // One bar stays free in front of the first event, unless that event is in bar 1 already.
        if (bar > 1)
            --bar;
        std::int32_t start = 0;
        map.GetBarStart(bar, style, start);
        part.StartTick = start;
        part.StartTaktNr = bar - 1;
        shiftEntries(part.NoteList, -start);
        shiftEntries(part.CtrlList, -start);
        shiftEntries(part.SysexList, -start);
    }
    // StartTaktNr counts from 0 and lastBar from 1. A first event in bar 3 and a last one in bar 5
    // give a start at bar 2, StartTaktNr 1 and a length of 5 - 1 = 4 bars, namely 2 to 5.
    part.TaktNum = std::max<std::int32_t>(1, lastBar - part.StartTaktNr);
    part.Condition = ptype::Normal;
    part.Name = "Part";
}

// Format 1 settles its track here, because one chunk fills one track. The single chunk of format 0
// feeds several tracks, so those wait for FinishImport.
void TSMFLoader::CloseTrackChunk()
{
    m_trackOpen = false;
    if (!Format1())
        return;
    TSlot& s = m_slots[static_cast<std::size_t>(m_slot)];
    // 255 marks a value that no event has set.
    if (s.Volume == 255)
        s.Volume = 100;
    if (s.Channel == 255)
        s.Channel = 0;
    TTrackHeader& t = m_song->Track(m_slot);
    // A shared track may hold a part from an earlier chunk. It must then stay visible, even if
    // this chunk made no part of its own.
    const bool hadPart = !t.Parts.Empty();
    // The program can still be 255 here; FinishImport turns that into 0 and sets the track's
    // program again.
    t.Setup("", 2, s.Channel, 0, s.Volume, s.Program, nullptr, true);
    if (m_partMade && m_part) {
        SetPartRange(*m_part);
        t.Condition = 0;
        // Has to follow SetPartRange: the range 0 to EndTick - StartTick is counted from the
        // part's start, as the notes are by then.
        m_part->NoteList.CleanupChannelNotes(0, 0, zor::checkedSub(m_part->EndTick, m_part->StartTick),
                                             m_song->ppQTickerRes);
    } else if (!hadPart) {
        t.Condition = ntc::Hide;
    }
}

// Does for format 0 what CloseTrackChunk does for one format 1 track. The note clean-up follows in
// FinishImport, once the ranges are set.
void TSMFLoader::CloseFormat0Slots()
{
    for (int n = FirstSlot; n < m_nextFree; ++n) {
        TTrackHeader& t = m_song->Track(n);
        if (t.Parts.Empty())
            continue;
        TSlot& s = m_slots[static_cast<std::size_t>(n)];
        if (s.Program == 255)
            s.Program = 0;
        if (s.Volume == 255)
            s.Volume = 100;
        if (s.Channel == 255)
            s.Channel = 0;
        t.Setup("", 2, s.Channel, 0, s.Volume, s.Program, nullptr, true);
        SetPartRange(*t.Parts[0]);
    }
}

// ---------------------------------------------------------------- CASM

void TSMFLoader::ReadCasmChunk(std::uint32_t length)
{
    if (Progress) {
        Progress->AddLine("-------------------");
        Progress->AddLine("CASM (Size=" + std::to_string(length) + ")");
    }
    m_song->StyleMark = true;
    if (!m_song->CtabList)
        m_song->CtabList = std::make_unique<TCASM_CtabList>();
    TCASM_CtabList& list = *m_song->CtabList;
    // A further "CASM" chunk replaces the tables of the one before.
    list.ClearAndFree();
    list.Kind = 127;
    std::int64_t left = length;
    std::string names;
    bool haveNames = false;
    int firstTable = 0;
    // A sub-chunk header takes 8 bytes, so with 8 or fewer left no sub-chunk with content can
    // follow.
    while (left > 8) {
        if (ReadChunkHeader() < 8)
            throw TStop{TSmfEnd::Truncated, "the file ends inside a \"CASM\" sub-chunk header"};
        left -= 8;
        std::uint32_t n = m_chunkLength;
        const int kind = SmfChunkKind(m_chunkId);
        // These two are containers: the loop goes straight on with the sub-chunks inside them.
        // Their own size is not taken from left, or the content would be counted twice.
        if (kind == 2 || kind == 7) {
            if (Progress)
                Progress->AddLine(std::string(kind == 2 ? "  CSEG" : "OTSc") + " (Size=" + std::to_string(n) + ")");
            continue;
        }
        // A size of 50 with 30 bytes left is cut to 30, so that the reading does not leave the
        // "CASM" chunk.
        if (n > left) {
            Note("sub-chunk \"" + LastChunkId() + "\" reaches past the \"CASM\" chunk");
            n = static_cast<std::uint32_t>(left);
        }
        left -= n;
        ReadData(n);
        switch (kind) {
        case 3:
            // The tables read since the previous "Sdec" belong to its names, so they are handed
            // out before names and firstTable change.
            if (haveNames)
                GiveSectionNames(names, firstTable);
            names.assign(m_data.begin(), m_data.end());
            haveNames = true;
            firstTable = list.Count();
            if (Progress)
                Progress->AddLine("      StyleParts: " + names);
            break;
        case 4:
        case 5: {
            const std::uint8_t tableKind = kind == 5 ? 1 : 0;
            // A table shorter than this is skipped with a note; bytes beyond it are not copied.
            const std::size_t need = tableKind == 1 ? Ctb2BodySize : CtabCommonBytes + CtabRuleBytes;
            if (m_data.size() < need) {
                Note("a channel table of " + std::to_string(m_data.size()) + " bytes skipped");
                break;
            }
            auto t = std::make_unique<TCtab_Data>();
            t->Kind = tableKind;
            std::copy_n(m_data.begin(), need, t->Bytes.begin());
            list.Add(std::move(t));
            list.NoteKind(tableKind);
            break;
        }
        // Their data has been read by now, which keeps the position right, and is dropped.
        case 6:
        case 8:
        case 9:
            break;
        default:
            if (Progress)
                Progress->AddLine("Error NoCASMType !!");
            break;
        }
    }
    // No further "Sdec" follows to hand out the last group of tables.
    if (haveNames)
        GiveSectionNames(names, firstTable);
}

// Spreads the tables from firstTable on over a comma-separated list of section names. The first
// name goes on the tables themselves, every further one on a copy. Two tables and three known
// names give six tables. Names after the fifteenth are ignored.
void TSMFLoader::GiveSectionNames(const std::string& names, int firstTable)
{
    TCASM_CtabList& list = *m_song->CtabList;
    // Taken before any copy is added; with a live count the loop would copy its own copies and not
    // end.
    const int end = list.Count();
    std::size_t from = 0;
    for (int k = 0; k < 15 && from <= names.size(); ++k) {
        std::size_t comma = names.find(',', from);
        if (comma == std::string::npos)
            comma = names.size();
        const std::uint8_t section = SectionIndexOf(std::string_view(names).substr(from, comma - from));
        // An unknown name ends the whole list, not just its own turn. If it is the first, the
        // tables keep the section they have.
        if (section == UnknownSection)
            return;
        for (int i = firstTable; i < end; ++i) {
            if (k == 0) {
                list[i]->Section = section;
            } else {
                auto copy = TCtab_Data::CreateCopy(*list[i]);
                copy->Section = section;
                list.Add(std::move(copy));
            }
        }
        from = comma + 1;
    }
}

// ---------------------------------------------------------------- after the last chunk

void TSMFLoader::NameTrackFromInstrument(int number)
{
    TTrackHeader& t = m_song->Track(number);
    // A name that is there already wins, and a track without a part gets none.
    if (!TrimBlanks(t.Name).empty() || t.Parts.Empty())
        return;
    if (!t.Instrument)
        t.Instrument = TInstrDef::CreateDefault();
    if (t.Channel == GmDrumChannel) {
        if (t.Instrument->FamilyName.empty()) {
            t.Instrument = TInstrDef::CreateDefaultDrums();
            t.Instrument->InstrName = t.Instrument->FamilyName;
        }
        t.Name = t.Instrument->FamilyName;
        t.Type = 1;
        return;
    }
    t.Name = t.Instrument->InstrName.empty() ? t.Instrument->FamilyName : t.Instrument->InstrName;
}

// Closes the song after the last chunk. The order matters: format 0 tracks need their ranges
// before the clean-up, and sounds are assigned before names, because the names come from the
// instruments.
void TSMFLoader::FinishImport()
{
    const TOutDevice* device = Library ? Library->GetDefaultOutDevice() : nullptr;
    const int lastUsed = Format1() ? m_highestSlot : m_nextFree - 1;
    if (!Format1()) {
        CloseFormat0Slots();
        for (int n = FirstSlot; n <= LastSlot; ++n) {
            TTrackHeader& t = m_song->Track(n);
            if (t.Parts.Empty())
                continue;
            if (Progress)
                Progress->AddLine("Check Track :" + RightAligned(n, 2));
            TPart& p = *t.Parts[0];
            p.NoteList.CleanupChannelNotes(0, 0, zor::checkedSub(p.EndTick, p.StartTick), m_song->ppQTickerRes);
        }
    }
    for (int n = FirstSlot; n <= lastUsed; ++n) {
        TSlot& s = m_slots[static_cast<std::size_t>(n)];
        if (s.Program == 255)
            s.Program = 0;
        TTrackHeader& t = m_song->Track(n);
        t.Program = s.Program;
        // Without a library or a default device no sound can be looked up, but a drum track still
        // gets the default drums.
        if (Library && device)
            t.SendSetup(*Library, s.Program, *device);
        else if (t.Channel == GmDrumChannel)
            t.Instrument = TInstrDef::CreateDefaultDrums();
        NameTrackFromInstrument(n);
    }
    TStrCounterColl& lyrics = m_song->KaraokeList;
    TStrCounterColl& chords = m_song->ChordList;
    // A karaoke file without lyrics has its words among the chord texts. They move to the lyrics,
    // while entries with an info mark are skipped and vanish when the chords are cleared.
    if (Karaoke && lyrics.Empty()) {
        for (int i = 0; i < chords.Count(); ++i) {
            const TStrCounter& c = *chords[i];
            if (c.Text.find('@') != std::string::npos || c.Text.find("%-") != std::string::npos ||
                c.Text.find("%+") != std::string::npos)
                continue;
            std::string text = c.Text;
            // One separator per text becomes a blank: the first slash or, if there is none, the
            // first backslash.
            std::size_t at = text.find('/');
            if (at == std::string::npos)
                at = text.find('\\');
            if (at != std::string::npos)
                text[at] = ' ';
            lyrics.AddText(c.Tick, 0, 0, text);
        }
        chords.ClearAndFree();
    }
    if (!lyrics.Empty() && Filters.DeleteInfoLyrics) {
        static const char* const marks[] = {"@", "%-", "%+", "DO NOT DUPL", "transmission of", "ALL rights res"};
        // The loop ends at the first entry after tick 0, so a later lyric containing "@" is kept.
        // After a deletion i stays, because the next entry moves into its place; text refers into
        // the deleted entry and must not be used any more.
        for (int i = 0; i < lyrics.Count() && lyrics[i]->Tick == 0;) {
            const std::string& text = lyrics[i]->Text;
            const bool info =
                std::any_of(std::begin(marks), std::end(marks), [&](const char* m) { return text.find(m) != std::string::npos; });
            if (info)
                lyrics.DeleteAndFree(i);
            else
                ++i;
        }
    }
    m_data.clear();
    if (!Format1() && !m_song->SysExColl.Empty()) {
        // A file of SysEx alone: the messages need a part to live in.
        bool anyPart = false;
        for (int n = FirstSlot; n <= LastSlot && !anyPart; ++n)
            anyPart = !m_song->Track(n).Parts.Empty();
        if (!anyPart) {
            TTrackHeader& t = m_song->Track(m_nextFree);
            t.Setup("SysEx", 2, 0, 0, 100, 0, nullptr, true);
            MakeSlotPart(m_nextFree);
            SetPartRange(*t.Parts[0]);
        }
        // Has to come before the collection is emptied, as the messages are in it until then.
        m_song->CreateSysexPart();
        m_song->SysExColl.ClearAndFree();
    }
    // Runs after the first assignment of sounds and so replaces it with the style device's, on
    // tracks 2 to 46 whether used or not.
    if (m_daviv && Library) {
        if (const TOutDevice* style = Library->GetSetupStyleDevice())
            for (int n = FirstSlot; n <= LastSlot; ++n)
                m_song->Track(n).SendSetup(*Library, m_slots[static_cast<std::size_t>(n)].Program == 255
                                                          ? 0
                                                          : m_slots[static_cast<std::size_t>(n)].Program,
                                           *style);
    }
    // Comes last, when tracks, names and lists no longer change.
    m_song->BuildScoreLayout(true);
}
