/*
 * Flattens a song into the play list the engine runs from. BuildPlayList copies the play range
 * first, then lets the helpers append each playable track's start sounds and part events, and
 * fills the song-wide lists of tempos, meters and texts last. Within a track the events stand part
 * by part, notes before controllers before sysex, and are not sorted by tick here. Sysex bytes sit
 * in one pool shared by all tracks, which events reach by index.
 */
#include "song/u_SongPlayList.h"

#include <algorithm>
#include <array>

#include "Zor_Lib/zor_checked.h"
#include "model/u_Counter.h"
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "song/u_TapeO.h"

namespace {

// Bank select and program change of the track's instrument, and its volume,
// at the tick; left out where the track's first bar sets them itself.
void addStartSounds(const TTapeSong& song, const TTrackHeader& track, const TOutDevice* device,
                    std::int32_t tick, std::vector<snr::TPlayEvent>& out)
{
    const TInstrLib* lib = song.PlayParams.Library;
    // Without a library these stay false, so the volume is still sent, while bank and program need
    // the library and are left out.
    bool reset = false, name = false, volume = false, program = false;
    if (lib && !track.Parts.Empty()) {
        // The tick of bar 2 serves as the length of one bar: with 1920 and a first part at 3840,
        // the limit is 5760.
        const std::int32_t firstBar = song.TaktArtList ? song.TaktArtList->BarToTick(2) : 0;
        track.HasSetupEventsBefore(*lib, zor::checkedAdd(track.Parts[0]->StartTick, firstBar), reset, name, volume,
                                   program);
    }
    if (!program && lib && device && track.Instrument) {
        TResolvedInstr res;
        const int r = lib->ResolveInstrDef(*track.Instrument, res);
        TSoundSelect s;
        // Any other outcome, or a device without the sound, adds no bank or program message; the
        // volume below does not depend on it.
        if ((r == resolve::Instrument || r == resolve::DrumFamily) && device->SoundOf(res.Family, res.Entry, 0, s)) {
            std::array<snr::TChannelMsg, 3> msgs;
            const int n = snr::soundSelectMessages(s, 0, msgs);
            for (int i = 0; i < n; ++i) {
                const snr::TChannelMsg& m = msgs[static_cast<std::size_t>(i)];
                out.push_back({tick, m.Status, m.Data1, m.Data2, -1});
            }
        }
    }
    if (!volume)
        out.push_back({tick, 0xB0, 7, std::uint8_t(ApplyPercentOffset(track.Volume, song.MasterDelta)), -1});
}

void addPartEvents(const TPart& part, snr::TPlayList& list, std::vector<snr::TPlayEvent>& out)
{
    // Event ticks count from the start of their part: tick 240 in a part at 1920 plays at 2160.
    const std::int32_t base = part.StartTick;
    auto addList = [&](const TMidiCounterColl& events) {
        for (const auto& c : events) {
            const std::int32_t tick = zor::checkedAdd(base, c->Tick);
            // Only channel messages, 0x80 to 0xEF, pass. Lower values, such as the 16 that marks a
            // tempo in GlobalCtrls, are no MIDI status bytes and must not reach a port.
            for (const TMidiMsg& m : c->Messages)
                if (m.Status >= 0x80 && m.Status < 0xF0)
                    out.push_back({tick, m.Status, m.Data1, m.Data2, -1});
        }
    };
    addList(part.NoteList);
    addList(part.CtrlList);
    for (const auto& c : part.SysexList) {
        if (!c->Message)
            continue;
        const TSysexMsg& m = *c->Message;
        const std::size_t n = std::min<std::size_t>(m.Length, m.Data.size());
        // The bytes go in before the event so that the pool's size minus one is their index: the
        // third message is found at 2.
        list.Sysex.emplace_back(m.Data.begin(), m.Data.begin() + static_cast<std::ptrdiff_t>(n));
        out.push_back({zor::checkedAdd(base, c->Tick), 0xF0, 0, 0, std::int32_t(list.Sysex.size() - 1)});
    }
}

// Each point keeps the text's position in the collection, not the text, so the index holds only as
// long as the collection's order does.
void addTexts(const TStrCounterColl* texts, std::vector<snr::TTextPoint>& out)
{
    if (!texts)
        return;
    out.reserve(static_cast<std::size_t>(texts->Count()));
    for (int i = 0; i < texts->Count(); ++i)
        out.push_back({(*texts)[i]->Tick, i});
}

void addMetronome(const TPlayParams& p, snr::TMetronomeSound& out)
{
    if (!p.Metronome)
        return;
    const TMetronome& m = *p.Metronome;
    out.Channel = m.Channel & 0x0F;
    out.FirstBeatVelocity = m.FirstBeatVelocity & 0x7F;
    out.NextBeatVelocity = m.NextBeatVelocity & 0x7F;
    out.CountInBars = m.CountInBars;
    // Channel and velocities are already set, so a metronome whose instrument is absent or cannot
    // be resolved keeps them, with Port and Key at their defaults.
    if (!p.Library || !m.Instr)
        return;
    TResolvedInstr res;
    const int r = p.Library->ResolveInstrDef(*m.Instr, res);
    if ((r != resolve::Instrument && r != resolve::DrumFamily) || !res.Device)
        return;
    out.Port = res.Device->DevPort;
    // A drum sound names its key.
    if (res.Entry && res.Entry->EntryKey() >= 0)
        out.Key = static_cast<std::uint8_t>(res.Entry->EntryKey() & 0x7F);
}

} // namespace

std::unique_ptr<snr::TPlayList> BuildPlayList(const TTapeSong& song)
{
    const TPlayParams& p = song.PlayParams;
    auto list = std::make_unique<snr::TPlayList>();
    list->StartTick = p.StartTick;
    list->EndTick = p.EndTick;
    list->LoopStart = p.LoopStart;
    // LoopEnd is the last tick inside the loop, while the list wants the one after it: 7679
    // becomes 7680. With looping off it is copied as it is.
    list->LoopEnd = p.LoopMode != 0 ? zor::checkedAdd(p.LoopEnd, 1) : p.LoopEnd;
    list->LoopMode = p.LoopMode;
    // A loop whose last tick is the song's last one must still jump back
    // rather than end there.
    if (p.LoopMode != 0 && list->LoopEnd > list->LoopStart && list->EndTick != snr::kNoTick)
        list->EndTick = std::max(list->EndTick, list->LoopEnd);
    list->RecordStart = p.RecordStart;
    list->RecordEnd = p.RecordEnd;
    list->Activities = p.Activities;

    const int count = std::min<int>(p.TrackCount, static_cast<int>(song.Tracks.size()));
    const std::int32_t soundTick = std::max(p.StartTick, 0);
    for (int i = 0; i < count; ++i) {
        const TTrackHeader& t = *song.Tracks[static_cast<std::size_t>(i)];
        if (t.IsUnused() || t.Parts.Empty())
            continue;
        snr::TPlayTrack& pt = list->Tracks.emplace_back();
        // Skipped tracks leave no entry, so Number keeps the song's count: if only tracks 1 and 3
        // play, entries 0 and 1 carry 1 and 3.
        pt.Number = i + 1;
        // Its instrument's device, else the library's default one.
        const TOutDevice* device = p.Library ? t.GetOutDevice(*p.Library) : nullptr;
        pt.Port = device ? device->DevPort : 0;
        pt.Channel = t.Channel & 0x0F;
        // A hidden track keeps all its events in the list; only its condition marks it as muted.
        pt.Condition = (t.Condition & (ntc::Hide | ntc::SoloHide)) ? snr::tcMuted : snr::tcPlay;
        std::size_t events = 4;
        for (const auto& part : t.Parts)
            events += static_cast<std::size_t>(part->NoteList.Count() + part->CtrlList.Count());
        pt.Events.reserve(events);
        addStartSounds(song, t, device, soundTick, pt.Events);
        for (const auto& part : t.Parts)
            addPartEvents(*part, *list, pt.Events);
    }

    if (p.GlobalCtrls) {
        // In these messages status 16 marks a tempo and Flags holds the beats per minute; zero is
        // left out.
        for (const auto& c : *p.GlobalCtrls)
            for (const TMidiMsg& m : c->Messages)
                if (m.Status == 16 && m.Flags > 0)
                    list->Tempos.push_back({c->Tick, double(m.Flags)});
        // Before the first tempo event the song's own tempo holds.
        if (list->Tempos.empty() || list->Tempos.front().Tick > 0)
            list->Tempos.insert(list->Tempos.begin(), {0, double(song.GetTempoAt(0))});
    }
    if (p.Meters)
        for (const auto& f : *p.Meters)
            list->Meters.push_back({f->beginC, f->Numerator(), f->Denominator()});
    addTexts(p.Karaoke, list->Texts1);
    addTexts(p.ChordDisplay, list->Texts2);
    addMetronome(p, list->Metronome);

    list->ReportedControllers.fill(false);
    if (song.UpdateVolume)
        list->ReportedControllers[7] = true;
    if (song.UpdateControllers) {
        for (int c : {10, 91, 93})
            list->ReportedControllers[static_cast<std::size_t>(c)] = true;
        // This value becomes an array index, so one outside 0 to 127 adds no further controller.
        if (song.MixerController >= 0 && song.MixerController < 128)
            list->ReportedControllers[static_cast<std::size_t>(song.MixerController)] = true;
    }
    return list;
}
