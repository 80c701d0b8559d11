// TTrackHeader: the controller values in force at a tick and the sends of a
// track to its output device.
#include "model/u_TrackHeader.h"

#include <algorithm>
#include <cmath>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_Device.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace {

// Channel messages carry the kind in the high four bits of the status and the channel in the low
// four, so these constants are compared after masking with 0xF0: status 179 is control change on
// channel 3, since 179 & 0xF0 is 176.
constexpr int ControlChange = 176, ProgramChange = 192, PitchBend = 224;

// The channel bits are masked off, so a stored message matches whatever channel it was recorded
// on; the senders below put the track's own channel in.
bool isCtrl(const TMidiMsg& m, int controller) { return (m.Status & 0xF0) == ControlChange && m.Data1 == controller; }

// The last message at or before the relative tick that matches, searching
// backwards; its entry tick in tick.
template <class Match>
TMidiMsg* lastBefore(const TMidiCounterColl& list, std::int32_t rel, std::int32_t& tick, Match match)
{
    const auto& v = list.Raw();
    // Entries later than rel are skipped, not taken as an end, and the first hit from the back
    // wins. That hit is the latest one as long as the list is kept in tick order.
    for (int i = list.Count() - 1; i >= 0; --i) {
        TMidiCounter& e = *v[static_cast<std::size_t>(i)];
        if (e.Tick > rel)
            continue;
        // Several messages can share a tick. Going backwards here too makes the last of them win,
        // which is the one in force after that tick has played.
        for (int k = e.Messages.Count() - 1; k >= 0; --k)
            if (match(*e.Messages[k])) {
                // Written on a hit alone; a caller's tick keeps its old value when nullptr is
                // returned.
                tick = e.Tick;
                // This points at the stored message itself although the list is const.
                // FindControllerBefore and SendCtrlMsg pass it on so that the song data can be
                // changed in place.
                return e.Messages[k];
            }
    }
    return nullptr;
}

// The forward counterpart of lastBefore: the first match at or after rel, in stored order.
template <class Match>
TMidiMsg* firstFrom(const TMidiCounterColl& list, std::int32_t rel, Match match)
{
    for (const auto& e : list) {
        if (e->Tick < rel)
            continue;
        for (TMidiMsg& m : e->Messages)
            if (match(m))
                return &m;
    }
    return nullptr;
}

int controllerNumber(const TOutDevice& device, const std::string& name, int fallback)
{
    // The cast gives nullptr both when the device has no such entry and when the entry is not a
    // TController, so both cases end in the fallback.
    auto* c = dynamic_cast<const TController*>(device.FindController(famkind::Controllers, name).Entry);
    return c ? c->CtrlNr : fallback;
}

const TController* namedController(const TOutDevice& device, const std::string& name)
{
    return dynamic_cast<const TController*>(device.FindController(famkind::Controllers, name).Entry);
}

// The value comes in as 64 bits and is limited before it is narrowed. Narrowing 300 first would
// give 44 instead of the upper limit of 127.
std::uint8_t clampByte(std::int64_t v, int lo, int hi) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, lo, hi)); }

// The part covering the tick, else the last part.
int coveringOrLastPart(const TPartList& parts, std::int32_t tick)
{
    // This is -1 for an empty list, so callers test Parts.Empty() or let their loop end at once.
    // Both part borders count as covered and a later hit replaces an earlier one: with parts 0 to
    // 1920 and 1920 to 3840, tick 1920 gives index 1. A tick in a gap or before the first part
    // gives the last part as well.
    int start = parts.Count() - 1;
    for (int i = 0; i < parts.Count(); ++i)
        if (parts[i]->StartTick <= tick && tick <= parts[i]->EndTick)
            start = i;
    return start;
}

// The Volume controller of the device of a track whose volume follows its
// controllers (types 1 and 2); nullptr otherwise.
const TController* volumeLookup(const TTrackHeader& t, const TInstrLib& lib)
{
    const TOutDevice* dev = (t.Type == 1 || t.Type == 2) ? t.FindDevice(lib) : nullptr;
    return dev ? namedController(*dev, "Volume") : nullptr;
}

} // namespace

// The device is looked up by name on each call and not cached, so a changed Instrument or library
// takes effect at once. The result is nullptr without an instrument or when the library lacks the
// device; callers here then send nothing or use fallback numbers.
TOutDevice* TTrackHeader::FindDevice(const TInstrLib& lib) const
{
    if (!Instrument)
        return nullptr;
    auto f = lib.FindOutDevice(Instrument->DeviceName);
    return f.Found ? f.Device : nullptr;
}

// ---------------------------------------------------------------- queries

std::uint8_t TTrackHeader::GetVolumeAt(const TInstrLib& lib, std::int32_t tick)
{
    const TController* vol = volumeLookup(*this, lib);
    if (vol && !Parts.Empty()) {
        // If the covering part holds no Volume message, the value still in force comes from an
        // earlier part, so the search goes on towards index 0.
        for (int i = coveringOrLastPart(Parts, tick); i >= 0; --i) {
            const TPart& p = *Parts[i];
            std::int32_t at = 0;
            // The limit is relative to the part being searched. For tick 2000 it is 80 in a part
            // starting at 1920 and 2000 in a part starting at 0, so an earlier part is searched up
            // to the same song position.
            const TMidiMsg* m = lastBefore(p.CtrlList, checkedSub(tick, p.StartTick), at,
                                           [&](const TMidiMsg& x) { return isCtrl(x, vol->CtrlNr); });
            if (m) {
                // Besides the result, the method records whether it came from a message or from
                // the header. This side effect is why it is not const, unlike VolumeAt.
                VolumeFromHeader = false;
                return m->Data2;
            }
        }
    }
    // Reached for other track types, a device without a Volume controller, no parts, or no
    // matching message.
    VolumeFromHeader = true;
    return Volume;
}

// Walks the parts as GetVolumeAt does, but within a part takes the first Volume message at or
// after the tick, and leaves VolumeFromHeader alone.
std::uint8_t TTrackHeader::VolumeAt(const TInstrLib& lib, std::int32_t tick) const
{
    const TController* vol = volumeLookup(*this, lib);
    if (vol && !Parts.Empty()) {
        for (int i = coveringOrLastPart(Parts, tick); i >= 0; --i) {
            const TPart& p = *Parts[i];
            const TMidiMsg* m = firstFrom(p.CtrlList, checkedSub(tick, p.StartTick),
                                          [&](const TMidiMsg& x) { return isCtrl(x, vol->CtrlNr); });
            if (m)
                return m->Data2;
        }
    }
    return Volume;
}

// On success msg and part point into the song and foundTick is absolute. On failure msg and part
// are nullptr and foundTick is unchanged, so test the result before using it.
bool TTrackHeader::FindControllerBefore(int controller, std::int32_t tick, std::int32_t& foundTick, TMidiMsg*& msg,
                                        TPart*& part) const
{
    msg = nullptr;
    part = nullptr;
    for (const auto& p : Parts) {
        // Stopping here relies on the parts being ordered by StartTick. Among the parts that
        // remain, a later hit overwrites an earlier one, so the last part holding the controller
        // decides.
        if (p->StartTick > tick)
            break;
        std::int32_t at = 0;
        // The limit reaches one tick past the asked one: at tick 1920 in a part starting at 1920
        // it is 1, so a message at relative tick 1 is still found and foundTick becomes 1921.
        TMidiMsg* m = lastBefore(p->CtrlList, checkedAdd(checkedSub(tick, p->StartTick), 1), at,
                                 [&](const TMidiMsg& x) { return isCtrl(x, controller); });
        if (m) {
            msg = m;
            part = p.get();
            foundTick = checkedAdd(p->StartTick, at);
        }
    }
    return msg != nullptr;
}

void TTrackHeader::GetControllerAt(int controller, std::int32_t tick, std::uint8_t& value, bool& atStart,
                                   bool& changesLater, bool& none) const
{
    // 255 marks "no value found"; it cannot be mistaken for a real one because MIDI data bytes end
    // at 127.
    value = 255;
    changesLater = false;
    atStart = true;
    none = true;
    bool firstSeen = false;
    for (const auto& p : Parts) {
        // Here the end tick is excluded, so on the border of two adjoining parts the later one
        // supplies the value.
        if (p->StartTick <= tick && tick < p->EndTick) {
            std::int32_t at = 0;
            const TMidiMsg* m = lastBefore(p->CtrlList, checkedAdd(checkedSub(tick, p->StartTick), 1), at,
                                           [&](const TMidiMsg& x) { return isCtrl(x, controller); });
            if (m)
                value = m->Data2;
        }
        // The flags are settled by the first part holding the controller; later parts are visited
        // just for the value at the tick.
        if (firstSeen)
            continue;
        // The first part that holds the controller at all.
        std::int32_t firstTick = -1;
        const TMidiMsg* first = nullptr;
        int count = 0;
        for (const auto& e : p->CtrlList) {
            for (const TMidiMsg& m : e->Messages)
                if (isCtrl(m, controller)) {
                    if (!first) {
                        first = &m;
                        firstTick = e->Tick;
                    }
                    ++count;
                }
            // More than one message is all that changesLater needs to know, so counting can stop
            // early.
            if (count > 1)
                break;
        }
        if (!first)
            continue;
        firstSeen = true;
        none = false;
        // Without a message in force, the first one found stands in if its part begins before the
        // tick, or if tick is -1. A tick in a gap after a part holding the single value 64
        // therefore gives 64.
        if (value == 255 && (p->StartTick < tick || tick == -1))
            value = first->Data2;
        // A first message within the first TickerRes.Whole ticks of the song still counts as
        // standing at the start; the sum turns its relative tick into a song tick.
        if (checkedAdd(p->StartTick, firstTick) > TickerRes.Whole)
            atStart = false;
        if (count > 1) {
            changesLater = true;
            break;
        }
    }
}

void TTrackHeader::UpdateMixerStates(const TInstrLib& lib, int chosenController, std::int32_t tick)
{
    // This call also refreshes VolumeFromHeader.
    CurrentVolume = GetVolumeAt(lib, tick);
    const TOutDevice* dev = FindDevice(lib);
    // The device may number these controllers in its own way; 10, 91 and 93 are the usual MIDI
    // numbers for pan, reverb and chorus and serve when it defines none.
    const int numbers[3] = {dev ? controllerNumber(*dev, "PanPot", 10) : 10,
                            dev ? controllerNumber(*dev, "Reverb Depth", 91) : 91,
                            dev ? controllerNumber(*dev, "Chorus Depth", 93) : 93};
    for (int k = 0; k < 4; ++k) {
        TMixerCtrlState& s = MixerStates[static_cast<std::size_t>(k)];
        const int nr = k < 3 ? numbers[k] : chosenController;
        // 255 means that no controller is assigned to the slot. It is reset as a whole, otherwise
        // the state of a controller chosen earlier would stay visible.
        if (nr == 255) {
            s = TMixerCtrlState{};
            continue;
        }
        GetControllerAt(nr, tick, s.Value, s.AtStart, s.ChangesLater, s.None);
    }
}

namespace {
// The last matching message in the parts before the given one.
template <class Match>
const TMidiMsg* lastInPartsBefore(const TPartList& parts, const TPart* part, Match match)
{
    const int index = parts.IndexOf(part);
    // The given part itself is left out, and for the first part the loop does not run. A part
    // without a match hands the search on to the one before it.
    for (int i = index - 1; i >= 0; --i) {
        std::int32_t at = 0;
        if (const TMidiMsg* m = lastBefore(parts[i]->CtrlList, TickSentinel, at, match))
            return m;
    }
    return nullptr;
}
} // namespace

std::int32_t TTrackHeader::PitchBendBeforePart(const TPart* part) const
{
    const TMidiMsg* m = lastInPartsBefore(Parts, part, [](const TMidiMsg& x) { return (x.Status & 0xF0) == PitchBend; });
    // The bend is a 14-bit number with Data2 as its upper seven bits, centred on 8192: 64 and 0
    // give 0, 0 and 0 give -8192, 127 and 127 give 8191. Without a message the result is 0, the
    // centre position.
    return m ? m->Data2 * 128 + m->Data1 - 8192 : 0;
}

// The whole status is compared, channel included, unlike the neighbouring lookups. The result 0
// can mean either a stored 0 or no message.
int TTrackHeader::LastValueBeforePart(const TPart* part, int status) const
{
    const TMidiMsg* m = lastInPartsBefore(Parts, part, [status](const TMidiMsg& x) { return x.Status == status; });
    return m ? m->Data1 : 0;
}

int TTrackHeader::ControllerBeforePart(const TPart* part, int controller) const
{
    const TMidiMsg* m = lastInPartsBefore(Parts, part, [controller](const TMidiMsg& x) { return isCtrl(x, controller); });
    // -1 stands for "none", since 0 is a valid controller value.
    return m ? m->Data2 : -1;
}

int TTrackHeader::GetControllerDefault(const TInstrLib& lib, const std::string& name, int fallback) const
{
    const TOutDevice* dev = FindDevice(lib);
    return dev ? controllerNumber(*dev, name, fallback) : fallback;
}

std::string ControllerName(const TOutDevice* device, int controller)
{
    static const char* const modes[8] = {"All Sound Off", "Reset All Ctrl", "Local Control", "All Notes Off",
                                         "Omni Mode Off", "Omni Mode On",   "Mono Mode On",  "Poly Mode On"};
    // 120 to 127 are the channel mode messages, which have fixed names on any device: 123 gives
    // modes[3], "All Notes Off".
    if (controller >= 120 && controller <= 127)
        return modes[controller - 120];
    // 176 is the control change status, beyond the range of controller numbers, and so gets the
    // general name.
    if (controller == 176)
        return "Controller";
    const TController* c = device ? device->FindControllerByNumber(controller) : nullptr;
    return c ? c->Name : "Ctrl";
}

// ---------------------------------------------------------------- sends

bool TTrackHeader::SetVolume(const TInstrLib& lib, std::int32_t tick, bool writeIntoController, std::uint8_t volume)
{
    // Set before the device is looked up, so the mixer value follows even when nothing can be
    // sent.
    CurrentVolume = volume;
    bool taken = false;
    const TOutDevice* dev = FindDevice(lib);
    const TController* vol = dev ? namedController(*dev, "Volume") : nullptr;
    if (vol) {
        if (writeIntoController) {
            std::int32_t at = 0;
            TMidiMsg* m = nullptr;
            TPart* p = nullptr;
            // The message in force at the tick is changed in place. taken then keeps the header
            // volume as it is, and tells the caller that the part data was changed.
            if (FindControllerBefore(vol->CtrlNr, tick, at, m, p)) {
                m->Data2 = volume;
                taken = true;
            }
        }
        std::int64_t sent = volume;
        // VolumeChange and VolumeChange2 are added to a percentage, and the sign of VolumeChange
        // alone decides the direction. Volume 80 with 20 and 5 gives a delta of 20 and sends 100;
        // with -20 and 0 the delta is 16 and 64 is sent.
        if (VolumeChange != 0) {
            const std::int64_t delta =
                zor::checkedMulDivRound(volume, std::abs(static_cast<std::int64_t>(VolumeChange) + VolumeChange2), 100);
            sent = VolumeChange > 0 ? sent + delta : sent - delta;
        }
        // The lower limit is 1, so volume 0 goes out as 1. The scaled value is for the device
        // alone; what gets stored is the plain volume.
        dev->SendController(Channel, *vol, clampByte(sent, 1, 127));
    }
    if (!taken)
        Volume = volume;
    return taken;
}

bool TTrackHeader::SendControlChange(const TInstrLib& lib, std::int32_t tick, bool writeIntoController,
                                     std::uint8_t value, int controller)
{
    const TOutDevice* dev = FindDevice(lib);
    // Leaves before the song is touched: without a device no stored message is changed either.
    if (!dev)
        return false;
    bool taken = false;
    if (writeIntoController) {
        std::int32_t at = 0;
        TMidiMsg* m = nullptr;
        TPart* p = nullptr;
        if (FindControllerBefore(controller, tick, at, m, p)) {
            m->Data2 = value;
            taken = true;
        }
    }
    // Without an engine link the change in the song stands and nothing is sent. Masking the
    // channel keeps it from spilling into the message kind: 176 plus channel 9 is 185.
    if (TEngineLink* link = EngineLink())
        link->SendShort(dev->DevPort, static_cast<std::uint8_t>(ControlChange + (Channel & 15)),
                        static_cast<std::uint8_t>(controller), value);
    return taken;
}

// Mind the parameter order: data2 comes before data1, while SendShort takes data1 first.
void TTrackHeader::SendEvent(const TInstrLib& lib, int port, std::uint8_t data2, std::uint8_t data1, int status)
{
    // status is expected without a channel: 144 on channel 9 becomes 153. A sum that does not fit
    // a byte is refused, as narrowing it would yield a different message.
    const int full = status + Channel;
    if (full > 255 || full < 0)
        throw zor::ZorError("status out of range: " + std::to_string(full));
    const TOutDevice* dev = FindDevice(lib);
    // 144 is note on. With the track volume at 0 the note would not be heard, so the channel is
    // raised to 100 first; CurrentVolume keeps its 0.
    if (status == 144 && CurrentVolume == 0 && dev)
        if (const TController* vol = namedController(*dev, "Volume"))
            dev->SendController(Channel, *vol, 100);
    if (TEngineLink* link = EngineLink())
        link->SendShort(port, static_cast<std::uint8_t>(full), data1, data2);
}

void TTrackHeader::SendNote(const TInstrLib& lib, int port, std::uint8_t key, std::uint8_t velocity,
                            std::uint8_t extra, std::uint16_t durationMs)
{
    // Unlike SendEvent this raises the channel to 100 whatever CurrentVolume is, and does so
    // before the note starts.
    if (const TOutDevice* dev = FindDevice(lib))
        if (const TController* vol = namedController(*dev, "Volume"))
            dev->SendController(Channel, *vol, 100);
    if (TEngineLink* link = EngineLink())
        link->PlayNote(port, Channel, key, velocity, extra, durationMs);
}

void TTrackHeader::PreviewNote(const TInstrLib& lib, std::uint8_t key, std::uint8_t velocity,
                               std::uint16_t durationMs)
{
    // The note goes to the port of the track's own device; without a device nothing is played.
    if (const TOutDevice* dev = FindDevice(lib))
        SendNote(lib, dev->DevPort, key, velocity, 0, durationMs);
}

void TTrackHeader::SendInstrument(const TInstrLib& lib, bool skip) const
{
    if (skip || !Instrument)
        return;
    TResolvedInstr res;
    const int r = lib.ResolveInstrDef(*Instrument, res);
    // Family and Entry are used just for these two outcomes; with another result the channel keeps
    // its present sound.
    if ((r == resolve::Instrument || r == resolve::DrumFamily) && res.Device)
        res.Device->SendInstrument(res.Family, res.Entry, Channel);
}

// Chooses the track's Instrument from a program number in two steps: first by program alone, then,
// if the first part carries bank messages, by program and bank.
void TTrackHeader::SendSetup(const TInstrLib& lib, int program, const TOutDevice& device)
{
    TInstrDef def;
    bool found = false;
    if (device.IsDrumChannel(Channel))
        found = device.DrumDefOfPatch(program, def);
    else
        found = device.InstrDefOfPatch(program, def);
    // Instrument is not null from here on. The returns below keep this first choice.
    Instrument = found ? std::make_unique<TInstrDef>(def) : TInstrDef::CreateDefault();
    if (Parts.Empty())
        return;
    TResolvedInstr res;
    const int r = lib.ResolveInstrDef(*Instrument, res);
    if (r != resolve::Instrument && r != resolve::DrumFamily)
        return;
    const TPatchMsgs patch = FindPatchMsgsBefore(Parts[0]->CtrlList, TickerRes.Whole);
    if (!patch.Program)
        return;
    // The bank messages must fit the device's way of selecting banks: mode 1 takes Bank0 without
    // Bank32, mode 2 needs both. Other combinations leave the first choice in place.
    const int mode = device.GetBankSelectRange();
    const std::uint8_t kind = device.IsDrumChannel(Channel) ? famkind::Drums : famkind::Instruments;
    // The entry of the program and bank MSB, and of the LSB when lsb >= 0.
    auto banked = [&](int msb, int lsb) -> std::unique_ptr<TInstrDef> {
        for (const auto& f : *device.Families) {
            if (f->FamType != kind)
                continue;
            for (const auto& e : *f->FamEntries) {
                auto* in = dynamic_cast<const TInstrument*>(e.get());
                // BankNr packs both halves as MSB * 128 + LSB, so 1027 is MSB 8 and LSB 3. A
                // negative lsb drops the LSB from the comparison.
                if (in && in->PatchNr == program && ((in->BankNr >> 7) & 0x7F) == msb &&
                    (lsb < 0 || (in->BankNr & 0x7F) == lsb))
                    return std::make_unique<TInstrDef>(device.DevName, f->FamName, in->Name);
            }
        }
        return nullptr;
    };
    std::unique_ptr<TInstrDef> found2;
    if (mode == 1 && patch.Bank0 && !patch.Bank32)
        found2 = banked(patch.Bank0.Msg->Data2, -1);
    else if (mode == 2 && patch.Bank0 && patch.Bank32)
        found2 = banked(patch.Bank0.Msg->Data2, patch.Bank32.Msg->Data2);
    if (found2)
        Instrument = std::move(found2);
}

void TTrackHeader::SetHidden(const TInstrLib& lib)
{
    if (!Parts.Empty() && Instrument) {
        TResolvedInstr res;
        const int r = lib.ResolveInstrDef(*Instrument, res);
        // The channel is silenced on the device before the track is marked hidden. If the
        // instrument does not resolve, this step is left out and the track is hidden all the same.
        if ((r == resolve::Instrument || r == resolve::DrumFamily) && res.Device)
            SilenceDeviceChannel(*res.Device, Channel);
    }
    Condition = ntc::Hide;
}

void TTrackHeader::HasSetupEventsBefore(const TInstrLib& lib, std::int32_t tick, bool& reset, bool& name,
                                        bool& volume, bool& program) const
{
    reset = name = volume = program = false;
    if (Parts.Empty())
        return;
    const TPart& p = *Parts[0];
    // Just the first part is examined, so the tick is made relative to its start.
    const std::int32_t rel = checkedSub(tick, p.StartTick);
    const int volNr = GetControllerDefault(lib, "Volume", 7);
    for (const auto& e : p.CtrlList) {
        // Ending the loop here needs CtrlList in tick order. Entries exactly at the tick still
        // count, while the name search below takes strictly earlier ones.
        if (e->Tick > rel)
            break;
        for (const TMidiMsg& m : e->Messages) {
            if ((m.Status & 0xF0) == ProgramChange)
                program = true;
            if (isCtrl(m, volNr))
                volume = true;
            // Controller 121 is "Reset All Controllers".
            if (isCtrl(m, 121))
                reset = true;
        }
    }
    // Meta type 3 is the track name. It counts if its text equals the present Name, so a name
    // event left from before a renaming is not taken for it.
    for (const auto& e : p.MetaList)
        if (e->Tick < rel && e->Type == 3 && e->GetText() == Name)
            name = true;
}

// Works in two ways. With a message holding its old data bytes, that stored message is found and
// overwritten, and the result is false. Otherwise the last message of the status up to the tick is
// exchanged with data1 and data2, and the result is true.
bool TTrackHeader::SendCtrlMsg(int partIndex, const TInstrLib& lib, const TCtrlMsg* message, std::uint8_t& data2,
                               std::uint8_t& data1, int status, std::int32_t tick)
{
    const TOutDevice* dev = FindDevice(lib);
    if (!dev)
        return false;
    TMidiMsg* found = nullptr;
    bool result = false;
    // Spare1 and Spare2 hold the data bytes from before the change; 255 in either means there are
    // none.
    if (message && message->Spare1 != 255 && message->Spare2 != 255) {
        // An index outside the list is accepted; the part is then looked up by the message's tick.
        TPart* p = partIndex >= 0 && partIndex < Parts.Count() ? Parts[partIndex] : nullptr;
        if (!p)
            ::FindPartAtTick(Parts, message->Tick, p);
        if (p) {
            // The stored message still has its old bytes, so the search needs them; the new ones
            // would not match.
            const TMidiMsg old(message->Status, message->Spare1, message->Spare2);
            TMsgFind f = p->CtrlList.FindMsgPosition(checkedSub(message->Tick, p->StartTick), old);
            if (f) {
                f.Msg->Data1 = message->Data1;
                f.Msg->Data2 = message->Data2;
                found = f.Msg;
            }
        }
    } else {
        for (int i = Parts.Count() - 1; i >= 0 && !found; --i) {
            TPart& p = *Parts[i];
            if (p.StartTick > tick)
                continue;
            std::int32_t at = 0;
            found = lastBefore(p.CtrlList, checkedSub(tick, p.StartTick), at,
                               [status](const TMidiMsg& x) { return x.Status == status; });
        }
        if (found) {
            // Swapping hands the replaced bytes back to the caller. If 7 and 100 are stored and 7
            // and 80 passed in, the song then holds 80 and the caller 100, and a second call with
            // the same variables puts 100 back.
            std::swap(found->Data1, data1);
            std::swap(found->Data2, data2);
            result = true;
        }
    }
    // Runs after the change, so the device receives the new values, on the track's channel rather
    // than the one stored in the message.
    if (found)
        if (TEngineLink* link = EngineLink())
            link->SendShort(dev->DevPort, static_cast<std::uint8_t>((found->Status & 0xF0) + (Channel & 15)),
                            found->Data1, found->Data2);
    return result;
}

void TTrackHeader::SetThruInstrument(const TInstrLib& lib, TThruInstr& thru, std::int32_t tick) const
{
    thru.Channel = Channel;
    // thru gets a copy of its own, so replacing its instrument below leaves the track's untouched.
    thru.Instr = Instrument ? Instrument->CreateCopy() : TInstrDef::CreateDefault();
    if (tick > 0) {
        const TOutDevice* dev = FindDevice(lib);
        TPatchMsgs patch;
        std::int32_t limit = tick;
        // A program change before the tick overrides the header's instrument. Program.Msg is read
        // below on the strength of the result 1.
        if (dev && Parts.FindPatchBefore(tick, patch, limit) == 1) {
            const std::uint8_t kind = Type == 1 ? famkind::Drums : famkind::Instruments;
            // A missing bank message counts as bank 0.
            auto def = dev->FindInstrDefByPatch(kind, patch.Program.Msg->Data1,
                                                patch.Bank0 ? patch.Bank0.Msg->Data2 : 0,
                                                patch.Bank32 ? patch.Bank32.Msg->Data2 : 0);
            if (def)
                thru.Instr = std::move(def);
        }
    }
    // Handed over last, when channel and instrument are both settled.
    HandLibraryToEngine(lib, &thru);
}
