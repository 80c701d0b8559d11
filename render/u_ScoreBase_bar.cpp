// Interpreting one bar of one voice layer of a staff: the part's MIDI
// events become the bar note list's notes, chords and rests, with the notes
// carried across the bar lines, the rhythm analysis, the bar symbols that
// replace a bar, the chord spelling and the shortened final bar.

#include <algorithm>
#include <array>
#include <bitset>
#include <iterator>

#include "Zor_Lib/Zor_Midi.h"
#include "layout/layout_math.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCollection.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "layout/u_BarNotes.h"
#include "render/u_RhythmAnalysis.h"
#include "render/u_ScoreBase.h"
#include "song/u_TapeO.h"

using namespace layoutmath;

namespace {

bool replacesBar(int code) { return (code >= 110 && code <= 114) || code == 240; }

// A symbol replacing the bar that starts at start and ends before end: one
// of 110-114 or 240 at the start, or a 114 on the bar's last tick.
const TGraficCharCounter* findReplacing(const TGraficCollection& symbols, std::int32_t start, std::int32_t end)
{
    const std::int32_t lastTick = sub(end, 1);
    for (const auto& e : symbols) {
        if (e->Tick > lastTick)
            break;
        if ((e->Tick == start && replacesBar(e->Char)) || (e->Tick == lastTick && e->Char == 114))
            return e.get();
    }
    return nullptr;
}

// Whether the note-on's voice belongs to the layer.
bool inLayer(int voice, int layerCode, bool oneStaff) { return VoiceMatches(voice, layerCode, oneStaff); }

} // namespace

// ================================================================ sounding notes

void TSoundingIndex::Build(const TMidiCounterColl& events)
{
    m_events = &events;
    m_next = 0;
    m_read = false;
    m_firstOpen = 0;
    m_keyOpen.fill(-1);
    m_notes.clear();
    m_longest = 0;
    m_open.clear();
}

void TSoundingIndex::readEntry(const TMidiCounter& e) const
{
    auto close = [&](int o) {
        Note& n = m_notes[static_cast<std::size_t>(o)];
        n.End = e.Tick;
        m_longest = std::max(m_longest, sub(n.End, n.Start));
    };
    // Within a tick the note-offs come first: a key struck again ends its
    // old note before the new one starts.
    for (int pass = 0; pass < 2; ++pass)
        for (const TMidiMsg& m : e.Messages) {
            if (m.Data1 > 127)
                continue;
            const int kind = GetMsgKind(m);
            int& o = m_keyOpen[m.Data1];
            if (pass == 0 && kind == 128 && o >= 0) {
                close(o);
                o = -1;
            } else if (pass == 1 && kind == 144) {
                if (o >= 0)
                    close(o);
                o = static_cast<int>(m_notes.size());
                m_notes.push_back({e.Tick, TickSentinel, &m});
            }
        }
}

void TSoundingIndex::readTo(std::int32_t tick) const
{
    if (m_read || !m_events)
        return;
    const TMidiCounterColl& events = *m_events;
    for (;;) {
        while (m_firstOpen < m_notes.size() && m_notes[m_firstOpen].End != TickSentinel)
            ++m_firstOpen;
        const bool openBefore = m_firstOpen < m_notes.size() && m_notes[m_firstOpen].Start < tick;
        if (m_next >= events.Count())
            break;
        if (events[m_next]->Tick >= tick && !openBefore)
            return;
        readEntry(*events[m_next++]);
    }
    // Notes without note-off sound to the end of the list; the others keep
    // their order.
    std::size_t closed = 0;
    for (const Note& n : m_notes)
        if (n.End == TickSentinel)
            m_open.push_back(n);
        else
            m_notes[closed++] = n;
    m_notes.resize(closed);
    m_read = true;
}

void TSoundingIndex::NotesAt(std::int32_t tick, TNoteMsgList& target) const
{
    // The target's notes are written over in place: the view asks at every
    // bar line of every layer, mostly for as many notes as the time before.
    // Notes a target no longer needs wait in the spare list for the next
    // target that needs more, rather than being freed and made again.
    int used = 0;
    auto add = [&](const Note& n, std::int32_t end) {
        TNoteMsg note(n.On->Data1, n.On->Data2, 0, n.Start, end, n.On->Flags, n.On->Attributes.get(), -1);
        if (used < target.Count())
            *target[used] = std::move(note);
        else if (!m_spare.Empty())
            *target.Add(m_spare.Extract(m_spare.Count() - 1)) = std::move(note);
        else
            target.Add(std::make_unique<TNoteMsg>(std::move(note)));
        ++used;
    };
    readTo(tick);
    const auto first = std::lower_bound(m_notes.begin(), m_notes.end(), tick,
                                        [](const Note& n, std::int32_t t) { return n.Start < t; });
    // A note sounding at the tick starts at most the longest note before it.
    const std::int64_t earliest = static_cast<std::int64_t>(tick) - m_longest;
    auto from = first;
    while (from != m_notes.begin() && std::prev(from)->Start >= earliest)
        --from;
    for (auto it = from; it != first; ++it)
        if (it->End > tick)
            add(*it, it->End);
    for (const Note& n : m_open)
        if (n.Start < tick)
            add(n, 0);
    while (target.Count() > used) {
        std::unique_ptr<TNoteMsg> spare = target.Extract(target.Count() - 1);
        spare->Attributes.reset();
        m_spare.Add(std::move(spare));
    }
}

const TSoundingIndex& TScoreBase::soundingIndex(const TMidiCounterColl& events)
{
    for (std::size_t i = 0; i < m_soundingUsed; ++i)
        if (m_sounding[i].first == &events)
            return *m_sounding[i].second;
    if (m_soundingUsed == m_sounding.size())
        m_sounding.emplace_back(nullptr, std::make_unique<TSoundingIndex>());
    auto& [list, index] = m_sounding[m_soundingUsed++];
    list = &events;
    index->Build(events);
    return *index;
}

void TScoreBase::soundingNotes(const TMidiCounterColl& events, std::int32_t tick, std::int32_t partStart,
                               TNoteMsgList& target)
{
    soundingIndex(events).NotesAt(sub(tick, partStart), target);
    // Kept in song ticks: the next bar may lie in another part.
    for (const auto& c : target) {
        c->Start = add(c->Start, partStart);
        if (c->Second != 0)
            c->Second = add(c->Second, partStart);
    }
}

std::uint8_t TScoreBase::staffPitch(const TLayerPass& pass, const TMidiMsg& msg, std::int32_t tick, std::uint8_t& head,
                                    bool record)
{
    head = 0;
    const std::uint8_t key = msg.Data1;
    const TPrintTrackObject& track = *pass.Track;
    if (pass.Kind == StaffDrumMap) {
        const std::int32_t line = track.MapKeyToLine(key);
        head = static_cast<std::uint8_t>(std::clamp<std::int32_t>(track.MapKeyToHead(key), 0, 255));
        return static_cast<std::uint8_t>(std::clamp<std::int32_t>(line, 0, 254));
    }
    if (pass.Kind != StaffAccordion)
        return key;
    // Accordion tablature: the row and bellows direction stored for this
    // score, or the layout's choice when it takes another row or picks a
    // direction; such a choice is remembered for the accordion step.
    const TNotenAttribut* a = msg.Attributes ? msg.Attributes->FindNotenAttribut(ScoreNumber) : nullptr;
    const int row = a ? a->Tab : 0;
    const int press = a ? a->ChgPress : 0;
    const TAccordionNote n = AccordionNote(TrackAccordionLayout(track), key, row, press);
    head = n.Head;
    if (record && n.Chosen(row, press))
        rememberAccordionChoice(pass.TrackNr, TAccordionChoice{&msg, tick, n.Row, n.Press});
    return n.Pitch == 0 ? key : n.Pitch;
}

std::uint8_t TScoreBase::carriedPitch(const TLayerPass& pass, const TNoteMsg& note, std::uint8_t& head)
{
    head = 0;
    if (!inLayer(note.GetVoice(ScoreNumber), pass.LayerCode, pass.OneStaff))
        return 254;
    // The probe is no message of the song: no choice is remembered for it.
    const TMidiMsg probe(144, note.Key, note.Velocity, note.Flags, note.Attributes.get());
    return staffPitch(pass, probe, sub(note.Start, pass.PartStart), head, false);
}

void TScoreBase::interpretBar(const TLayerPass& pass)
{
    const TPrintSectionData& section = *m_layout->PrintSection;
    TBarNoteObject& notes = *pass.Notes;
    CurrentNoteList = pass.Events;
    ResetBarMarks(*pass.Struct);
    notes.SetUpbeatStart(section);

    if (!applyReplacingSymbol(pass)) {
        if (!layerHasNotes(pass)) {
            // A further voice with nothing to play here shows nothing: its
            // rests would stand below the staff and over the lyrics.
            closeCarriedNotes(pass);
            recordTiedOver(pass);
            return;
        }
        // Room for a bar of eighths at once, which would else be taken in
        // four steps as the items come.
        constexpr int UsualBarItems = 8;
        notes.Reserve(UsualBarItems);
        if (!pass.Carried->Empty()) {
            notes.SetBeatContext(pass.BarStart);
            enterCarriedNotes(pass);
        }
        if (pass.Events) {
            TRhythmBar rb;
            rb.BarInfo = pass.Bar;
            rb.BarStruct = pass.Struct;
            rb.MeterNum = MeterNum;
            rb.MeterDen = MeterDen;
            rb.Swing = Swing;
            rb.Events = pass.Events;
            rb.PartStart = pass.PartStart;
            rb.BarStart = pass.BarStart;
            rb.BarEnd = pass.BarEnd;
            rb.ScoreNr = ScoreNumber;
            rb.LayerCode = pass.LayerCode;
            rb.OneStaff = pass.OneStaff;
            rb.DrumMap = pass.Kind == StaffDrumMap;
            rb.NoteMap = pass.Kind == StaffDrumMap ? pass.Track->NoteMap.get() : nullptr;
            AnalyseBar(rb, SmallestValueTicks());

            const std::int32_t from = sub(pass.BarStart, pass.PartStart);
            const std::int32_t to = sub(pass.BarEnd, pass.PartStart);
            const TMidiCounterColl& ev = *pass.Events;
            const TTickFind f = ev.FindTick(from);
            for (int i = f.Result < 0 ? ev.Count() : f.Index; i < ev.Count() && ev[i]->Tick < to; ++i)
                enterTick(pass, add(ev[i]->Tick, pass.PartStart), *ev[i]);
        }
        closeCarriedNotes(pass);
        notes.CloseAtBarEnd(pass.BeatLength, &section, pass.Track->SingleNote);
        if (!pass.Priming)
            spellColumns(pass);
    }
    recordTiedOver(pass);
    if (!pass.Priming)
        finishBar(pass);
}

bool TScoreBase::layerHasNotes(const TLayerPass& pass)
{
    // The voice of a staff of its own, and the first voice of each staff,
    // always show the bar.
    if (pass.LayerCode == 0 || pass.LayerCode == 4 || pass.LayerCode >= 8)
        return true;
    std::uint8_t head = 0;
    for (const auto& c : *pass.Carried)
        if (carriedPitch(pass, *c, head) != 254)
            return true;
    if (!pass.Events)
        return false;
    const std::int32_t from = sub(pass.BarStart, pass.PartStart);
    const std::int32_t to = sub(pass.BarEnd, pass.PartStart);
    const TMidiCounterColl& ev = *pass.Events;
    const TTickFind f = ev.FindTick(from);
    for (int i = f.Result < 0 ? ev.Count() : f.Index; i < ev.Count() && ev[i]->Tick < to; ++i)
        for (const TMidiMsg& m : ev[i]->Messages)
            if (GetMsgKind(m) == 144 && m.Data1 <= 127 &&
                inLayer(m.GetVoice(ScoreNumber), pass.LayerCode, pass.OneStaff))
                return true;
    return false;
}

const TScoreBase::TTrackVoices& TScoreBase::trackVoices(const TPrintTrackObject& track)
{
    for (const TTrackVoices& t : m_trackVoices)
        if (t.Track == &track)
            return t;
    TTrackVoices& t = m_trackVoices.emplace_back();
    t.Track = &track;
    const auto replaces = [](const TGraficCollection& symbols) {
        return std::any_of(symbols.begin(), symbols.end(),
                           [](const auto& e) { return replacesBar(e->Char) || e->Char == 114; });
    };
    t.Replaced = track.ShowNoteSymb != 0 || replaces(track.TrackGraficList) || (GlobalSymbols && replaces(*GlobalSymbols));
    if (!m_song)
        return t;
    std::bitset<256> seen;
    for (const auto& part : m_song->Track(track.TrackNr).Parts)
        for (const auto& entry : part->NoteList)
            for (const TMidiMsg& m : entry->Messages) {
                if (GetMsgKind(m) != 144 || m.Data1 > 127)
                    continue;
                const int voice = m.GetVoice(ScoreNumber);
                const auto bit = static_cast<std::size_t>(std::clamp(voice, 0, 255));
                if (!seen.test(bit)) {
                    seen.set(bit);
                    t.Voices.push_back(voice);
                }
            }
    return t;
}

bool TScoreBase::layerBuilt(const TPrintTrackObject& track, int layer, int kind)
{
    // Layers 1 and 5 show every bar; without voices no other is in use.
    if (layer == 1 || layer == 5 || track.Voices == 0)
        return true;
    const TTrackVoices& t = trackVoices(track);
    if (t.Replaced)
        return true;
    // The layer's code as the bar interpretation gives it.
    const int code = layer - 1;
    const bool oneStaff = kind != StaffTwoStaves;
    return std::any_of(t.Voices.begin(), t.Voices.end(), [&](int v) { return inLayer(v, code, oneStaff); });
}

bool TScoreBase::applyReplacingSymbol(const TLayerPass& pass)
{
    const TPrintTrackObject& track = *pass.Track;
    const TGraficCharCounter* symbol = findReplacing(track.TrackGraficList, pass.BarStart, pass.BarEnd);
    std::unique_ptr<TGraficCharCounter> temporary;
    if (!symbol && track.ShowNoteSymb != 0) {
        // Notes shown as slashes: the code-115 stand-in. Its tick is nowhere read.
        temporary = std::make_unique<TGraficCharCounter>(add(pass.BarStart, pass.PartStart), 0, 0, 115, 0, 0, 0);
        symbol = temporary.get();
    }
    if (!symbol) {
        const TBarInfoObject* prev = pass.PrevBar ? pass.PrevBar : m_layout->GetPreviousLineEnd(CurrentSystem);
        if (prev) {
            const TGraficCharCounter* p = findReplacing(track.TrackGraficList, prev->StartTick, pass.BarStart);
            if (p && p->Char == 114)
                symbol = p;
        }
    }
    if (!symbol && GlobalSymbols)
        symbol = findReplacing(*GlobalSymbols, pass.BarStart, pass.BarEnd);
    if (!symbol)
        return false;

    TBarInfoObject& bar = *pass.Bar;
    bar.GroupHead = nullptr;
    if (symbol->Char == 110) {
        bar.Fold = 1;
    } else if (symbol->Char == 111) {
        if (TBarInfoObject* prev = pass.PrevBar) {
            bar.Fold = static_cast<std::uint8_t>(std::min(prev->Fold + 1, 255));
            prev->GroupEnd = false;
            bar.GroupHead = bar.Fold == 2 ? prev : prev->GroupHead;
        } else {
            bar.Fold = 1;
        }
    }
    if (track.ShowNoteSymb != 1)
        pass.Notes->AddBarSymbol(symbol->Char, MakeMeterStyle(MeterNum, MeterDen));
    return true;
}

void TScoreBase::enterCarriedNotes(const TLayerPass& pass)
{
    const TPrintSectionData& section = *m_layout->PrintSection;
    const TTickerResolution& r = TickerRes;
    const std::int32_t minValue = SmallestValueTicks();
    TBarNoteObject& notes = *pass.Notes;
    for (const auto& c : *pass.Carried) {
        std::uint8_t head = 0;
        const std::uint8_t pitch = carriedPitch(pass, *c, head);
        if (pitch == 254)
            continue;
        // The note's own events, when the part still holds them.
        const TMidiMsg* on = nullptr;
        if (pass.Events)
            if (const TNoteFind f = pass.Events->FindNoteAt(sub(c->Start, pass.PartStart), c->Key))
                on = f.On.Msg;
        // A carried note is entered open, like a note struck here: its
        // note-off in the bar, a later start of the layer or the bar end
        // closes it, so that it is quantised, split into values and tied on
        // as any other note.
        const std::int32_t end = c->Second;
        if (sub(pass.BarStart, c->Start) <= r.ThirtySecond && notes.QuantiseStart(c->Start) >= pass.BarStart) {
            notes.AddContinuedNote(pitch, pass.BarStart, &section, head, on, nif::Sounding, 0, c->Start);
            continue;
        }
        // When the bar before was just laid out, its ties decide: a piece
        // tied over the bar line goes on here, and a note whose notation
        // ended before the bar line (a later start of the layer cut it) is
        // not shown again.
        if (const std::bitset<256>* tied = tiedOverAt(pass)) {
            if (tied->test(pitch))
                notes.AddContinuedNote(pitch, pass.BarStart, &section, head, on, nif::Carried | nif::BeforeBar, 0,
                                       c->Start);
            continue;
        }
        if (on && end != 0 && sub(end, pass.BarStart) <= minValue) {
            // A short overhang is continued only when the next note follows
            // soon and the overhang is more than a sixty-fourth.
            bool keep = false;
            if (pass.Events) {
                const TMsgFind next = pass.Events->FindNextMsgOfKind(144, -1, add(sub(c->Start, pass.PartStart), 1));
                if (next) {
                    std::int32_t at = add(next.Tick, pass.PartStart);
                    if (minValue > 0)
                        at = add(pass.BarStart, mul(roundDiv(sub(at, pass.BarStart), minValue), minValue));
                    keep = sub(at, pass.BarStart) < r.Eighth && sub(end, pass.BarStart) > r.SixtyFourth;
                }
            }
            if (!keep) {
                if (pass.PrevNotes)
                    for (int i = pass.PrevNotes->Count() - 1; i >= 0; --i) {
                        const TNoteItem& it = *(*pass.PrevNotes)[i];
                        if (it.isNote() && it.Key == pitch && (it.Flags & nif::TiedOn)) {
                            pass.PrevNotes->DropTieOfKey(pitch, it.Tick);
                            break;
                        }
                    }
                continue;
            }
        }
        notes.AddContinuedNote(pitch, pass.BarStart, &section, head, on, nif::Carried | nif::BeforeBar, 0,
                               c->Start);
    }
}

void TScoreBase::enterTick(const TLayerPass& pass, std::int32_t tick, const TMidiCounter& entry)
{
    const TPrintSectionData& section = *m_layout->PrintSection;
    TBarNoteObject& notes = *pass.Notes;
    const bool byMsgKey = pass.Kind == StaffDrumMap || pass.Kind == StaffAccordion;
    const bool single = pass.Track->SingleNote;
    for (const TMidiMsg& m : entry.Messages) {
        const int kind = GetMsgKind(m);
        if ((kind != 144 && kind != 128) || m.Data1 > 127)
            continue;
        const int voice = m.GetVoice(ScoreNumber);
        TNoteItem* open = nullptr;
        bool taken = false;
        if (kind == 128)
            taken = notes.FindOpenNote(tick, m.Data1, byMsgKey, open);
        if (!taken && !inLayer(voice, pass.LayerCode, pass.OneStaff))
            continue;
        std::uint8_t head = 0;
        // An accordion note-off is placed as its note-on was.
        const TMidiMsg& source = kind == 128 && pass.Kind == StaffAccordion && open && open->Msg ? *open->Msg : m;
        const std::uint8_t pitch = kind == 128 && open && pass.Kind == StaffAccordion
                                       ? open->Key
                                       : staffPitch(pass, source, sub(tick, pass.PartStart), head,
                                                    kind == 144 && !pass.Priming);
        if (pitch == 254)
            continue;
        notes.SetBeatContext(tick);
        if (kind == 128)
            notes.EndNotes(tick, true, single, &section, pass.BeatLength, pitch, true, true);
        else
            notes.AddNote(pitch, tick, single, &section, ScoreNumber, pass.BeatLength, head, &m);
    }
}

void TScoreBase::closeCarriedNotes(const TLayerPass& pass)
{
    const TPrintSectionData& section = *m_layout->PrintSection;
    const std::int32_t minValue = SmallestValueTicks();
    TNoteMsgList& carried = *pass.Carried;
    if (!pass.Events) {
        carried.ClearAndFree();
        return;
    }
    soundingNotes(*pass.Events, pass.BarEnd, pass.PartStart, carried);
    if (carried.Empty())
        return;
    TBarNoteObject& notes = *pass.Notes;
    notes.SetBeatContext(sub(pass.BarEnd, 1));
    const TMsgFind next = pass.Events->FindNextMsgOfKind(144, -1, sub(pass.BarEnd, pass.PartStart));
    for (const auto& c : carried) {
        std::uint8_t head = 0;
        const std::uint8_t pitch = carriedPitch(pass, *c, head);
        if (pitch == 254)
            continue;
        const std::int32_t end = c->Second != 0 ? c->Second : pass.BarEnd;
        bool cont = true;
        if (sub(end, pass.BarEnd) <= minValue) {
            if (!next)
                cont = false;
            else {
                std::int32_t at = add(next.Tick, pass.PartStart);
                if (minValue > 0)
                    at = add(pass.BarEnd, mul(roundDiv(sub(at, pass.BarEnd), minValue), minValue));
                cont = sub(at, pass.BarEnd) < TickerRes.Eighth;
            }
        }
        notes.EndNote(pitch, end, cont, pass.Track->SingleNote, &section, pass.BeatLength, nif::Sounding, false);
    }
}

void TScoreBase::spellColumns(const TLayerPass& pass)
{
    TSpellContext ctx;
    ctx.StaffKind = pass.Kind;
    ctx.Track = pass.Track;
    ctx.KeyMap = KeyMap;
    ctx.BarNr = pass.SongBar;
    ctx.FirstBarOfSystem = pass.FirstOfSystem;
    ctx.ScoreNr = ScoreNumber;
    ctx.PartStart = pass.PartStart;
    std::vector<TAccordionChoice> choices;
    SpellBarColumns(ctx, *pass.Notes, ChordColumnRecord(pass.StaffIndex), RunningAccidentals(pass.StaffIndex),
                    pass.Kind == StaffAccordion ? &choices : nullptr);
    for (const TAccordionChoice& c : choices)
        rememberAccordionChoice(pass.TrackNr, c);
}

void TScoreBase::finishBar(const TLayerPass& pass)
{
    const TPrintSectionData& section = *m_layout->PrintSection;
    TBarNoteObject& notes = *pass.Notes;
    if (pass.PrintedNr == LastPrintedBar && section.Schluss) {
        const TTickerResolution& r = TickerRes;
        std::int32_t unit = r.Quarter;
        switch (section.Schlusse) {
        case 0: unit = r.Sixteenth; break;
        case 1: unit = r.EighthTriplet; break;
        case 2: unit = r.Eighth; break;
        default: break;
        }
        const std::int32_t length = sub(pass.BarEnd, pass.BarStart);
        std::int32_t cut = mul(section.Schlussn, unit);
        if (cut > length || cut < 0)
            cut = 0;
        pass.Bar->BarLength = sub(length, cut);
        notes.FillRestsToEnd(true, sub(pass.BarEnd, cut), &section);
    } else {
        notes.FillRestsToEnd(false, pass.BarEnd, &section);
    }
}
