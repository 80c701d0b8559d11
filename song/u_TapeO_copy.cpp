// Range copies: stretches of the song into the range clipboards, filtered
// by the copy settings of the ordinary and the score set.
#include "song/u_TapeO.h"

#include <algorithm>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/u_PrintTrack.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace {

// One flag for each byte value, handed to CopyMsgsInRange as its status filter; with all 256 set,
// no status is excluded. Both users keep the result in a static, so it is filled once.
std::array<bool, 256> everyStatus()
{
    std::array<bool, 256> all;
    all.fill(true);
    return all;
}

// Whether the clip holds an event anywhere or a part clip marked filled
// (the meter fields alone do not count).
bool holdsEvents(const TTapeClip& clip)
{
    for (const auto& c : clip.PartClips)
        if (c->Filled || c->EventCount() != 0 || !c->SysexList.Empty())
            return true;
    for (const auto& p : clip.PrintTrackClips)
        if (!p->Symbols.Empty() || !p->Texts.Empty())
            return true;
    return !clip.GlobalCtrls.Empty() || !clip.GlobalGrafics.Empty() || !clip.Texts1.Empty() ||
           !clip.Texts2.Empty() || !clip.MetaTexts.Empty() || !clip.Sysex.Empty() || !clip.Keys.Empty();
}

// Length 0 marks a clip without content, even when the range itself has ticks. Call this after the
// lists are filled, since it decides by what they hold at that moment.
void setClipLength(TTapeClip& clip, std::int32_t from, std::int32_t to)
{
    clip.Length = holdsEvents(clip) ? checkedSub(to, from) : 0;
}

// The meter of [from, to): the fields starting inside, made relative, behind
// a field at tick 0 and bar 1 with the meter in force at the start when that
// began earlier.
void copyMeter(const TTaktArtListe& meter, std::int32_t from, std::int32_t to, TTaktArtListe& target)
{
    target.ClearAndFree();
    const std::int32_t tpq = meter.TicksPerQuarter();
    std::int32_t fromBar = 1, barStart = 0;
    meter.TickToBar(from, fromBar, barStart);
    for (const auto& f : meter) {
        // endC is inclusive and to is exclusive: a field ending on from still gives its last tick,
        // one beginning on to gives nothing.
        if (f->endC < from || f->beginC >= to)
            continue;
        const std::int32_t begin = std::max<std::int32_t>(f->beginC, from);
        const std::int32_t end = std::min<std::int32_t>(f->endC, checkedSub(to, 1));
        // Worked case: 4/4 in bars of 1920 ticks, one field 0 to 11519 from bar 1 on, copied from
        // 3840 to 7680. The start is bar 3, so the field is cut to 3840 to 7679, takes fromBar 3
        // in place of its own first bar, ends in bar 4 and is stored as ticks 0 to 3839, bars 1 to
        // 2.
        const std::int32_t firstBar = f->beginC < from ? fromBar : static_cast<std::int32_t>(f->FirstNum);
        const std::int32_t lastBar = meter.BarOfTick(end);
        target.Add(std::make_unique<TTaktArtFeld>(checkedSub(begin, from), checkedSub(end, from), f->FieldStyle,
                                                  checkedAdd(checkedSub(firstBar, fromBar), 1),
                                                  checkedAdd(checkedSub(lastBar, fromBar), 1), f->Aufteilung, tpq));
    }
    target.Changed();
}

} // namespace

TCopySettings TCopySettings::ForKind(int kind)
{
    const bool score = kind == ScoreCopyKind;
    // Both sets use the same offsets from their base, so a score copy reads its lyric filter from
    // 7144 and other kinds from 7104. The switches default to on; the lyric filter defaults to 2
    // for the score set and 0 otherwise.
    const std::int32_t base = score ? 7140 : 7100;
    TCopySettings s;
    s.Events = MainSettingBool(base, true);
    s.Symbols = MainSettingBool(base + 1, true);
    s.Chords = MainSettingBool(base + 2, true);
    s.Lyrics = MainSettingBool(base + 3, true);
    s.LyricFilter = MainSettingInt(base + 4, score ? 2 : 0);
    s.Texts = MainSettingBool(base + 6, true);
    return s;
}

void TTapeSong::CopyTrackRangeToClip(int track, std::int32_t from, std::int32_t to, TPartClip& clip, bool partial,
                                     int kind) const
{
    const TTrackHeader& t = Track(track);
    const TCopySettings set = TCopySettings::ForKind(kind);
    // With partial false, notes, controllers and sysex are copied whatever the set says, and the
    // lyrics follow the set of kind 0. Symbols obey the set of the given kind in both cases.
    const TCopySettings lyricSet = partial ? set : TCopySettings::ForKind(0);
    const bool events = !partial || set.Events;
    static const std::array<bool, 256> all = everyStatus();
    const std::int32_t length = checkedSub(to, from);
    clip.TrackName = t.Name;
    clip.Instrument = t.Instrument ? t.Instrument->CreateCopy() : nullptr;
    clip.Channel = t.Channel;
    clip.Volume = t.Volume;
    clip.Condition = t.Condition;
    clip.Type = t.Type;
    for (const auto& p : t.Parts) {
        // EndTick is the part's last tick, so a part ending on from still shares one tick with the
        // range.
        if (p->EndTick < from || p->StartTick >= to)
            continue;
        // The stretch in the part's own ticks, [a, b).
        const std::int32_t a = checkedSub(std::max(from, p->StartTick), p->StartTick);
        // Example with the range 1920 to 3840: a part from 960 to 2879 gives a = 960, b = 1920 and
        // shift 0; a part from 2880 to 4799 gives a = 0, b = 960 and shift 960, its distance from
        // the start of the range.
        const std::int32_t b = checkedSub(std::min(to, checkedAdd(p->EndTick, 1)), p->StartTick);
        const std::int32_t shift = std::max<std::int32_t>(0, checkedSub(p->StartTick, from));
        // Each part needs a new stretch: reusing one would insert the events of earlier parts
        // again. Lists that the settings leave out stay empty and add nothing below.
        TPartClip stretch;
        if (events) {
            p->NoteList.CopyNotesInRange(a, b, stretch.NoteList);
            CopyMsgsInRange(p->CtrlList, a, b, all, stretch.CtrlList);
            CopySysexInRange(p->SysexList, a, b, stretch.SysexList);
        }
        if (lyricSet.Lyrics)
            CopyTextEventsInRange(p->LyricsList, a, b, lyricSet.LyricFilter, stretch.LyricsList);
        if (set.Symbols)
            CopySymbolsInRange(p->GraficList, a, b, stretch.GraficList);
        CopyMetaInRange(p->MetaList, a, b, stretch.MetaList);
        clip.NoteList.InsertRepeated(shift, 0, stretch.NoteList, 1);
        clip.CtrlList.InsertRepeated(shift, 0, stretch.CtrlList, 1);
        clip.SysexList.InsertRepeated(shift, 0, stretch.SysexList, 1);
        clip.LyricsList.InsertRepeated(shift, 0, stretch.LyricsList, 1);
        clip.GraficList.InsertRepeated(shift, 0, stretch.GraficList, 1);
        clip.MetaList.InsertRepeated(shift, 0, stretch.MetaList, 1);
        clip.NoteList.CleanupChannelNotes(0, 0, length);
    }
}

// The clip is added even when the settings leave it empty, so that in a score copy the print track
// clips follow the layout's print tracks one for one.
void TTapeSong::fillPrintTrackClip(const TPrintTrackObject& printTrack, std::int32_t from, std::int32_t to,
                                   TTapeClip& clip, const TCopySettings& set) const
{
    auto p = std::make_unique<TPrintTrackClip>();
    if (set.Symbols)
        CopySymbolsInRange(printTrack.TrackGraficList, from, to, p->Symbols);
    if (set.Texts)
        CopyTextEventsInRange(printTrack.FreeTrackTextList, from, to, 0, p->Texts);
    clip.PrintTrackClips.Add(std::move(p));
}

// The bars become the tick range [from, to): three bars from bar 5 run to the start of bar 8.
// Nothing is cleared here, so print track clips go behind those the clip already holds.
void TTapeSong::CopyScoreRangeToClip(std::int32_t firstBar, std::int32_t barCount, TTapeClip& clip,
                                     const TScoreData& layout, int kind) const
{
    const std::int32_t from = TaktArtList->BarToTick(firstBar);
    const std::int32_t to = TaktArtList->BarToTick(checkedAdd(firstBar, barCount));
    const TCopySettings set = TCopySettings::ForKind(kind);
    for (const auto& pt : layout.PrintTracks())
        fillPrintTrackClip(*pt, from, to, clip, set);
    CopySymbolsInRange(layout.GlobalGrafics, from, to, clip.GlobalGrafics);
    setClipLength(clip, from, to);
}

void TTapeSong::CopyLayoutRangeToClip(const TScoreData* layout, int track, std::int32_t from, std::int32_t to,
                                      TTapeClip& clip, const TPrintTrackObject* printTrack, int kind) const
{
    TPartClip& partClip = *clip.PartClips.Items(track - 1);
    CopyTrackRangeToClip(track, from, to, partClip, true, kind);
    const TCopySettings set = TCopySettings::ForKind(kind);
    if (printTrack)
        fillPrintTrackClip(*printTrack, from, to, clip, set);
    if (layout) {
        // The song's karaoke texts go along under lyric filters 0 and 1; the score set's default
        // of 2 keeps them out.
        if (set.Lyrics && (set.LyricFilter == 0 || set.LyricFilter == 1))
            CopyTextEventsInRange(KaraokeList, from, to, 0, clip.Texts1);
        if (set.Chords)
            CopyTextEventsInRange(ChordList, from, to, 0, clip.Texts2);
        if (set.Symbols)
            CopySymbolsInRange(layout->GlobalGrafics, from, to, clip.GlobalGrafics);
    }
    // Filled makes holdsEvents true, so a stretch without a single event still gets its full
    // length. It has to be set before setClipLength runs.
    partClip.Filled = true;
    setClipLength(clip, from, to);
}

void TTapeSong::CopyToTapeClip(std::int32_t firstBar, std::int32_t barCount, TTapeClip& clip, bool partial,
                               int kind) const
{
    clip.Clear();
    const std::int32_t from = TaktArtList->BarToTick(firstBar);
    const std::int32_t to = TaktArtList->BarToTick(checkedAdd(firstBar, barCount));
    if (to <= from) {
        clip.Length = 0;
        return;
    }
    copyMeter(*TaktArtList, from, to, *clip.Meter);
    static const std::array<bool, 256> all = everyStatus();
    if (MainSettingBool(7115, true))
        CopyMsgsInRange(GlobalCtrlColl, from, to, all, clip.GlobalCtrls);
    if (MainSettingBool(7116, true))
        TuneList.CopyRange(from, to, clip.Keys);
    if (MainSettingBool(7113, true))
        CopyMetaInRange(MetaEvents, from, to, clip.MetaTexts);
    if (MainSettingBool(7114, true))
        CopySysexInRange(SysExColl, from, to, clip.Sysex);
    // The lyric filter comes from the set of kind 0 here, whatever kind was asked for.
    if (MainSettingBool(7111, true) && TCopySettings::ForKind(0).LyricFilter < 2)
        CopyTextEventsInRange(KaraokeList, from, to, 0, clip.Texts1);
    if (MainSettingBool(7112, true))
        CopyTextEventsInRange(ChordList, from, to, 0, clip.Texts2);
    if (MainSettingBool(7110, true)) {
        for (int n = 1; n <= SongTrackCount && n <= clip.PartClips.Count(); ++n) {
            const TTrackHeader& t = Track(n);
            if (t.IsUnused() && t.Parts.Empty())
                continue;
            CopyTrackRangeToClip(n, from, to, *clip.PartClips.Items(n - 1), !partial, kind);
        }
    }
    setClipLength(clip, from, to);
}
