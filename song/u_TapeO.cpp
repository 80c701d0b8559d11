/*
 * Holds the core of TTapeSong: creating a song, looking up tracks and parts, measuring its length,
 * and changing resolution, solo state, volumes and instruments across all 64 tracks. Nearly
 * everything goes through Track(), which takes numbers from 1 and raises an error for others, or
 * walks Tracks directly. The length methods build on GetLastPartEnd, whose LastSongTick result
 * stands for a song without parts. SetResolution first measures the greatest stored tick and only
 * then rescales the lists one after another. The mixer methods keep the song's offset in
 * MasterDelta and the resulting volume in each used track.
 */
#include "song/u_TapeO.h"

#include <algorithm>
#include <cmath>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/u_Spacing.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "styles/u_CASM.h"
#include "styles/u_Chorddat.h"

using zor::checkedAdd;

namespace {
// GetLastBar's ceiling; a greater BarCount is cut to it as well.
constexpr int MaxLastBar = 9999;

// The colour of a family index (0 to 15; larger indexes give 15).
std::uint32_t familyColour(int index) { return TrackColour(std::clamp(index, 0, 15)); }

// The tick of the last item of a tick-ordered list; 0 when empty.
template <class L>
std::int64_t lastTick(const L& list)
{
    return list.Empty() ? 0 : list.Last()->Tick;
}

// The greatest tick the song's lists and parts hold (a part's end counted
// as end + 1, as its scaling takes it).
std::int64_t greatestTick(const TTapeSong& s)
{
    // The song-wide lists hold song ticks and can be compared directly. Events inside a part count
    // from the part's start, so StartTick is added to them below. The sums are 64-bit, so they
    // cannot wrap before SetResolution has checked them.
    std::int64_t g = std::max({lastTick(s.BandStructure), lastTick(s.TuneList), lastTick(s.GlobalCtrlColl),
                               lastTick(s.KaraokeList), lastTick(s.ChordList), lastTick(s.ScoreChordList),
                               lastTick(s.MetaEvents), lastTick(s.SysExColl)});
    for (const auto& t : s.Tracks)
        for (const auto& p : t->Parts) {
            const std::int64_t events =
                std::max({lastTick(p->NoteList), lastTick(p->CtrlList), lastTick(p->GraficList),
                          lastTick(p->SysexList), lastTick(p->MetaList), lastTick(p->LyricsList)});
            g = std::max({g, static_cast<std::int64_t>(p->EndTick) + 1, static_cast<std::int64_t>(p->LoopEnd),
                          p->StartTick + events});
        }
    return g;
}
} // namespace

// The offset is rounded as a magnitude and then added or subtracted, so +p and -p move the value
// by the same amount before the limits apply. Value 100 with percent -25 gives 2500 / 100 = 25 and
// returns 75; with percent 30 it reaches 130 and is held at 127.
int ApplyPercentOffset(int value, int percent)
{
    const std::int64_t num = static_cast<std::int64_t>(value) * std::abs(percent);
    const std::int64_t delta = zor::checkedMulDivRound(num, 1, 100);
    const std::int64_t r = percent < 0 ? value - delta : value + delta;
    return static_cast<int>(std::clamp<std::int64_t>(r, 0, 127));
}

// ---------------------------------------------------------------- creation

TTapeSong::TTapeSong(const std::string& name)
    : SongName(name), TaktArtList(std::make_unique<TTaktArtListe>(MakeMeterStyle(4, 4), 96)), BandFileName(name),
      Undo(std::make_unique<TUndoContainer>(TUndoContainer::ConfiguredDepth()))
{
    TickerRes.SetResolution(96);
    InitNoteDurations();
    GlobalCtrlColl.DefaultValue = MasterTempo;
    Tracks.reserve(SongTrackCount);
    // Track n must sit at index n - 1, since Track() finds it by position alone.
    for (int n = 1; n <= SongTrackCount; ++n)
        Tracks.push_back(std::make_unique<TTrackHeader>(static_cast<std::uint8_t>(n)));
    TuneList.ClearAndFree();
    Tracks[0]->Setup("RECORD", 2, 1, 0, 100, 0, nullptr, false);
}

// The marks are taken off in the body, while every member still exists; the tracks and layouts are
// destroyed only after it.
TTapeSong::~TTapeSong() { MarkedList.UnmarkAll(); }

// ---------------------------------------------------------------- tracks

TTrackHeader& TTapeSong::Track(int number) const
{
    // Widened before the subtraction, so number 0 becomes -1 and even the smallest int cannot
    // overflow on its way to the check.
    zor::checkIndex(static_cast<std::int64_t>(number) - 1, Tracks.size());
    return *Tracks[static_cast<std::size_t>(number - 1)];
}

// Unlike Track(), gives nullptr for a bad track number or index. The part still belongs to its
// track.
TPart* TTapeSong::GetPart(int track, int index) const
{
    if (track < 1 || track > SongTrackCount)
        return nullptr;
    const TPartList& parts = Track(track).Parts;
    return index >= 0 && index < parts.Count() ? parts[index] : nullptr;
}

TPart* TTapeSong::FindPartAtTick(int track, std::int32_t tick) const
{
    if (track < 1 || track > SongTrackCount)
        return nullptr;
    TPart* p = nullptr;
    // The leading :: picks the free function; without it the name would mean this method. p counts
    // only when that function reports a hit.
    return ::FindPartAtTick(Track(track).Parts, tick, p) ? p : nullptr;
}

// The search includes from itself, so a walk goes on with the last hit + 1. The "none" result -1
// passed back in stays -1, while 0 starts at track 1.
int TTapeSong::NextSelectedTrack(int from) const
{
    if (from == -1)
        return -1;
    for (int n = std::max(from, 1); n <= SongTrackCount; ++n)
        if (Track(n).Mark)
            return n;
    return -1;
}

// Looks for tracks that IsUnused reports, starting at from itself. Here -1 starts at track 1,
// unlike in NextSelectedTrack.
int TTapeSong::NextMutedTrack(int from) const
{
    for (int n = std::max(from, 1); n <= SongTrackCount; ++n)
        if (Track(n).IsUnused())
            return n;
    return -1;
}

// A track on the channel counts only when it holds parts; FindTrackByChannel also accepts an empty
// one.
int TTapeSong::FirstTrackOnChannel(int channel) const
{
    for (int n = 1; n <= SongTrackCount; ++n)
        if (Track(n).Channel == channel && !Track(n).Parts.Empty())
            return n;
    return -1;
}

TTrackHeader* TTapeSong::FindTrackByChannel(int from, int channel, int& number) const
{
    for (int n = std::max(from, 1); n <= SongTrackCount; ++n)
        if (Track(n).Channel == channel) {
            number = n;
            return &Track(n);
        }
    // One past the last track, so a walk that goes on from number + 1 finds nothing more and ends.
    number = 65;
    return nullptr;
}

// Only tracks from 2 on whose Condition is exactly 0 occupy a channel; any condition bit leaves
// the track's channel free to be given out. The drum channel is never offered. Result 0 can mean
// that channel 0 is free or that no channel was.
int TTapeSong::FindFreeChannel() const
{
    std::array<bool, 16> used{};
    for (int n = 2; n <= SongTrackCount; ++n)
        if (Track(n).Condition == 0 && Track(n).Channel < 16)
            used[Track(n).Channel] = true;
    for (int c = 0; c < 16; ++c)
        if (c != GmDrumChannel && !used[static_cast<std::size_t>(c)])
            return c;
    return 0;
}

int TTapeSong::FindTrackForRange(int from, std::int32_t startTick, std::int32_t endTick) const
{
    // An unused track is taken whatever parts it holds; IsRangeFree is asked only for used ones.
    for (int n = std::max(from, 1); n <= SongTrackCount; ++n)
        if (Track(n).IsUnused() || Track(n).IsRangeFree(startTick, endTick))
            return n;
    return -1;
}

TTapeSong::TSelectedInfo TTapeSong::SelectedTracksInfo() const
{
    TSelectedInfo info;
    for (int n = 1; n <= SongTrackCount; ++n) {
        const TTrackHeader& t = Track(n);
        if (!t.Mark)
            continue;
        ++info.Count;
        if (t.IsUnused())
            info.Muted = true;
        if (info.First == -1) {
            info.First = n;
            if (ArrangeList.UsesTrack(n)) {
                info.LayoutFlag = 0;
                // Ends the whole walk, so Count stays 1 and Muted describes this track alone, even
                // when later tracks are selected too.
                break;
            }
        }
    }
    return info;
}

// Also true for a song without any part; a single part must not start after tick 0.
bool TTapeSong::IsSinglePartSong() const
{
    for (const auto& t : Tracks) {
        if (t->Parts.Count() > 1)
            return false;
        if (t->Parts.Count() == 1 && t->Parts[0]->StartTick > 0)
            return false;
    }
    return true;
}

// Writes lower and upper only when a limit applies, so the caller must set both beforehand, and
// may change the track's KeyTyp and SplitKey. Pitches 48 to 72 take the first branch: 72 < 84 sets
// lower to 80, while 48 is not above 56 and upper keeps its value. False, with nothing changed,
// when the part gives no pitch range.
bool TTapeSong::StaffPitchRange(int track, const TPart& part, std::int32_t& lower, std::int32_t& upper)
{
    int L = 0, H = 0;
    if (!part.PitchRange(L, H))
        return false;
    TTrackHeader& t = Track(track);
    if (L >= 45) {
        if (H < 84)
            lower = 80;
        if (L > 56)
            upper = 120;
    } else if (H <= 65) {
        t.KeyTyp = 2;
        if (H < 62)
            lower = 80;
        if (L > 38)
            upper = 120;
    } else if (t.KeyTyp == 1) {
        if (H < 84)
            lower = 80;
        if (L > 56)
            upper = 120;
    } else {
        // Reached when the part goes below 45 and above 65 and the track is not of KeyTyp 1.
        // Pitches 40 to 70 end here and set both limits: 70 < 84 and 40 > 38.
        t.KeyTyp = 0;
        t.SplitKey = 54;
        if (H < 84)
            lower = 80;
        if (L > 38)
            upper = 120;
    }
    return true;
}

// ---------------------------------------------------------------- length and time

std::int32_t TTapeSong::GetLastPartEnd() const
{
    // Tells "no part at all" from a real end, so the first part's end is taken as it is and not
    // compared with the starting 0. GetLastBar and GetEditEnd test for the LastSongTick returned
    // without parts.
    bool any = false;
    std::int32_t end = 0;
    for (const auto& t : Tracks)
        for (const auto& p : t->Parts) {
            end = any ? std::max(end, p->EndTick) : p->EndTick;
            any = true;
        }
    return any ? end : LastSongTick;
}

std::int32_t TTapeSong::GetLastBar() const
{
    std::int32_t bar = BarCount;
    const std::int32_t end = GetLastPartEnd();
    if (end != LastSongTick) {
        std::int32_t snapped = 0;
        TaktArtList->SnapTick(end, false, bar, snapped);
    }
    // BarCount is the lower limit: with 820 bars, music ending in bar 12 gives 820 and music
    // ending in bar 900 gives 900. The inner min keeps the lower limit from passing the upper one,
    // which std::clamp requires.
    return std::clamp(bar, std::min(BarCount, MaxLastBar), MaxLastBar);
}

// The bar where the music ends, without GetLastBar's BarCount minimum; 100 when the song has no
// parts.
std::int32_t TTapeSong::GetEditEnd() const
{
    const std::int32_t end = GetLastPartEnd();
    if (end == LastSongTick)
        return 100;
    std::int32_t bar = 0, snapped = 0;
    TaktArtList->SnapTick(end, false, bar, snapped);
    return bar;
}

std::int32_t TTapeSong::GetTempoAt(std::int32_t tick) const
{
    const int t = GlobalCtrlColl.GetTempoAt(tick);
    // Zero or less from the tempo list falls back to the master tempo.
    return t > 0 ? t : MasterTempo;
}

// Does nothing while EditTempo is off. When the tempo list does not take the value, it becomes the
// master tempo.
void TTapeSong::SetTempoAt(std::int32_t tick, std::int32_t tempo)
{
    if (!EditTempo)
        return;
    if (!GlobalCtrlColl.SetTempoAt(tick, tempo))
        MasterTempo = tempo;
}

void TTapeSong::SetResolution(std::int32_t ticksPerQuarter, const std::function<void(int)>& progress)
{
    // The song's own resolution is checked as well, because it is the divisor of the factor below.
    if (ticksPerQuarter <= 0 || ticksPerQuarter > TTickerResolution::MaxPpq || ppQTickerRes <= 0)
        throw zor::ZorError("ticks per quarter out of range: " + std::to_string(ticksPerQuarter));
    // Going from 96 to 480 gives 5.0, so tick 384 moves to 1920. A stored tick of 500,000,000
    // would become 2,500,000,000, beyond 32 bits, and the check below refuses the change.
    const double f = static_cast<double>(ticksPerQuarter) / ppQTickerRes;
    // Refused before anything changes when some stored tick would not fit:
    // an error half-way would leave the song half rescaled.
    (void)zor::checkedCast<std::int32_t>(zor::checkedRound(static_cast<double>(greatestTick(*this)) * f));
    TickerRes.SetResolution(static_cast<std::uint16_t>(ticksPerQuarter));
    ppQTickerRes = ticksPerQuarter;
    InitNoteDurations();
    BandStructure.ScaleTicks(f);
    TaktArtList->ApplyResolution(ticksPerQuarter);
    TuneList.ScaleTicks(f);
    GlobalCtrlColl.ScaleTicks(f);
    KaraokeList.ScaleTicks(f);
    ChordList.ScaleTicks(f);
    ScoreChordList.ScaleTicks(f);
    MetaEvents.ScaleTicks(f);
    SysExColl.ScaleTicks(f);
    for (const auto& t : Tracks) {
        t->Parts.ScaleTicks(f);
        if (progress)
            progress(t->Number);
    }
    ArrangeList.ScaleTicks(f);
    // The song's own layouts hold ticks too; left unscaled they would point
    // at other music.
    if (SequencerLayout)
        SequencerLayout->ScaleTicks(f);
    if (BandLayout)
        BandLayout->ScaleTicks(f);
}

// ---------------------------------------------------------------- solo and mute

void TTapeSong::SetSoloTrack(int track)
{
    (void)Track(track);
    // Reached only when Track() has accepted the number, so a bad one leaves the solo state as it
    // was.
    SoloTrack = track;
    for (const auto& t : Tracks) {
        t->Condition = static_cast<std::uint8_t>(t->Condition & ~ntc::BoostTrack);
        if (t->Number == track) {
            t->Condition = static_cast<std::uint8_t>(t->Condition & ~ntc::SoloHide);
        } else {
            // Only the solo bit is set; the other condition bits stay, so ClearSolo can lift the
            // solo without losing them. BoostTrack is the exception, cleared above on every track.
            t->Condition = static_cast<std::uint8_t>(t->Condition | ntc::SoloHide);
            t->ResetNoteStates();
            t->Levels = {};
        }
    }
}

bool TTapeSong::ClearSolo(bool alsoGroupMutes)
{
    SoloTrack = -1;
    int cleared = 0;
    for (const auto& t : Tracks) {
        std::uint8_t mask = ntc::SoloHide;
        if (alsoGroupMutes)
            mask = static_cast<std::uint8_t>(mask | ntc::BoostTrack);
        // Counts bits, not tracks: one track that loses both bits counts two, and the method then
        // returns true. A single cleared bit returns false.
        for (std::uint8_t bit : {ntc::SoloHide, ntc::BoostTrack})
            if ((mask & bit) && (t->Condition & bit))
                ++cleared;
        t->Condition = static_cast<std::uint8_t>(t->Condition & ~mask);
        t->Levels = {};
    }
    return cleared > 1;
}

// ---------------------------------------------------------------- instruments and mixer

void TTapeSong::SendAllInstruments(const TInstrLib& lib) const
{
    for (const auto& t : Tracks)
        if (!t->IsUnused())
            t->SendInstrument(lib, false);
}

void TTapeSong::SetVolumeOffset(const TInstrLib& lib, int percent)
{
    MasterDelta = percent;
    for (const auto& t : Tracks) {
        if (t->IsUnused())
            continue;
        t->VolumeChange2 = percent;
        // Worked out from the volume at tick 0, not from the previous CurrentVolume. The result
        // lies in 0..127, so the narrowing cast loses nothing.
        t->CurrentVolume = static_cast<std::uint8_t>(ApplyPercentOffset(t->GetVolumeAt(lib, 0), percent));
    }
}

void TTapeSong::SendVolumesWithOffset(const TInstrLib* lib, int percent)
{
    if (!lib) {
        MasterDelta = percent;
        return;
    }
    // Stored as SetVolumeOffset stores it, so later volume sends carry it.
    SetVolumeOffset(*lib, percent);
    for (const auto& t : Tracks) {
        if (t->IsUnused())
            continue;
        if (const TOutDevice* dev = t->FindDevice(*lib))
            dev->SendVolume(t->Channel, t->CurrentVolume);
    }
}

void TTapeSong::UpdateMixerValues(const TInstrLib& lib, std::int32_t tick)
{
    for (const auto& t : Tracks)
        t->UpdateMixerStates(lib, MixerController, tick);
}

void TTapeSong::CheckTrackInstruments(const TInstrLib& lib)
{
    for (const auto& t : Tracks) {
        if (!t->Instrument)
            t->Instrument = TInstrDef::CreateDefault();
        const std::string& dev = t->Instrument->DeviceName;
        // For these two device names channel values 8 and 9 both count as drums; for other devices
        // only GmDrumChannel does. dev refers into the current Instrument, so it must not be used
        // once the instrument is replaced below.
        const bool styleDevice = dev == "Setup-Daviv-Style" || dev == "Setup-Yamaha-Style";
        const bool drums = styleDevice ? (t->Channel == 8 || t->Channel == 9) : t->Channel == GmDrumChannel;
        TResolvedInstr res;
        const int r = lib.ResolveInstrDef(*t->Instrument, res);
        if (drums) {
            if (r != resolve::Instrument && r != resolve::DrumFamily)
                t->Instrument = TInstrDef::CreateDefaultDrums();
            // Drum tracks get colour 15 whether or not their instrument resolved.
            t->FamilyColorNr = TrackColour(15);
        } else if (r != resolve::Instrument && r != resolve::DrumFamily) {
            t->Instrument = TInstrDef::CreateDefault();
            t->FamilyColorNr = TrackColour(0);
        } else {
            // Without a resolved device or family the index is 0; familyColour turns indexes above
            // 15 into 15.
            t->FamilyColorNr = familyColour(res.Device && res.Family ? res.Device->KindIndexOfFamily(res.Family) : 0);
        }
    }
}

void SetTrackInstrumentFromPatch(const TInstrLib& lib, TTapeSong& song, int track)
{
    TTrackHeader& t = song.Track(track);
    if (!t.Instrument)
        t.Instrument = TInstrDef::CreateDefault();
    TResolvedInstr res;
    const int r = lib.ResolveInstrDef(*t.Instrument, res);
    // An instrument that resolves is left alone, its colour included; only the others are rebuilt
    // from the track's Program.
    if (r == resolve::Instrument || r == resolve::DrumFamily)
        return;
    const TOutDevice* dev = lib.GetDefaultOutDevice();
    t.Instrument->DeviceName = dev ? dev->DevName : DefaultOutDeviceName;
    t.FamilyColorNr = TrackColour(0);
    if (t.Channel == GmDrumChannel) {
        TInstrDef def;
        // The drum names come from the default device's entry for Program. Without a device or an
        // entry, the fixed family name is set and the instrument name is left empty.
        if (dev && dev->DrumDefOfPatch(t.Program, def)) {
            t.Instrument->FamilyName = def.FamilyName;
            t.Instrument->InstrName = def.InstrName;
        } else {
            t.Instrument->FamilyName = "GM Drumset";
            t.Instrument->InstrName.clear();
        }
        t.FamilyColorNr = TrackColour(15);
        return;
    }
    TInstrDef def;
    if (dev && dev->InstrDefOfPatch(t.Program, def)) {
        t.Instrument->FamilyName = def.FamilyName;
        t.Instrument->InstrName = def.InstrName;
        const auto fam = dev->FindFamily(def.FamilyName, famkind::Instruments);
        const int index = fam.Family ? dev->KindIndexOfFamily(fam.Family) : 0;
        // An index above 15 gives colour 0 here, whereas CheckTrackInstruments gives it colour 15.
        t.FamilyColorNr = TrackColour(index > 15 ? 0 : index);
    } else {
        t.Instrument->FamilyName = "Piano";
        t.Instrument->InstrName = "acoustic Grand Piano";
    }
}

void TTapeSong::UpdateInstrumentNames(const TInstrLib& lib, int track)
{
    // Only -1 means all tracks; any other number outside 1 to 64 raises Track()'s error.
    if (track != -1) {
        SetTrackInstrumentFromPatch(lib, *this, track);
        return;
    }
    for (int n = 1; n <= SongTrackCount; ++n)
        SetTrackInstrumentFromPatch(lib, *this, n);
}

// ---------------------------------------------------------------- score parts

void TTapeSong::DeleteScorePartAttributes(std::int32_t n)
{
    // Score part numbers are kept in the tracks' parts and in the lyric and chord lists. This
    // method and the two after it treat all three alike, so the numbers keep matching.
    for (const auto& t : Tracks)
        t->Parts.DeletePartAttributes(n);
    KaraokeList.DeletePartAttributes(n);
    ChordList.DeletePartAttributes(n);
}

void TTapeSong::RenumberScorePartAttributes(std::int32_t from, std::int32_t to)
{
    for (const auto& t : Tracks)
        t->Parts.RenumberPartAttributes(from, to);
    KaraokeList.RenumberPartAttributes(from, to);
    ChordList.RenumberPartAttributes(from, to);
}

void TTapeSong::ShiftScorePartNumbers(std::int32_t n)
{
    for (const auto& t : Tracks)
        t->Parts.ShiftPartNumbers(n);
    KaraokeList.ShiftPartNumbers(n);
    ChordList.ShiftPartNumbers(n);
}

void TTapeSong::UpdateBow2Ends()
{
    for (const auto& t : Tracks)
        t->Parts.UpdateBow2Ends();
}

void TTapeSong::CreateSysexPart()
{
    // Walks from track 64 down and returns after the first track with parts, so the last filled
    // track receives the messages. A song without parts stays unchanged.
    for (int n = SongTrackCount; n >= 1; --n) {
        TTrackHeader& t = Track(n);
        if (t.Parts.Empty())
            continue;
        TPart* first = t.Parts[0];
        if (first->StartTick > 0) {
            // Fills the gap before the first part: when that starts at tick 384, the new part
            // covers 0 to 383. Inserting it at index 0 keeps the parts in time order.
            auto p = std::make_unique<TPart>("SysexMSG", 0, first->StartTick - 1, ptype::Normal, BeatStyle,
                                             first->StartTaktNr, 0);
            t.Parts.Insert(0, std::move(p));
            first = t.Parts[0];
        }
        // The messages' song ticks serve unchanged as part ticks because this part starts at tick
        // 0. Each message is copied, so SysExColl keeps its own.
        for (const auto& e : SysExColl)
            first->SysexList.AddSysex(e->Tick, std::make_unique<TSysexMsg>(*e->Message), false);
        return;
    }
}
