/*
 * Stores and restores sound references by name, and builds the metronome, MIDI thru and time code
 * settings on top of them. Settings are read from numbered configuration entries, and where a
 * library is given, a sound that does not resolve suitably is replaced by a default before use.
 * Port names are turned into port numbers through the engine link, which must happen before the
 * time code values are handed to the engine. Without a link, names and numbers stay as they were.
 */
#include "model/u_InstrDef.h"

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_Strings.h"
#include "model/u_InstrLib.h"

namespace {
}

std::unique_ptr<TInstrDef> TInstrDef::CreateDefault()
{
    return std::make_unique<TInstrDef>(DefaultOutDeviceName, "Piano", "acoustic Grand Piano");
}

std::unique_ptr<TInstrDef> TInstrDef::CreateDefaultDrums()
{
    return std::make_unique<TInstrDef>(DefaultOutDeviceName, "GM Drumset", "acoustic Grand Piano");
}

// The string form is determined once from the stream and applies to all three names, which are
// read in the order WriteToWriter puts them out.
std::unique_ptr<TInstrDef> TInstrDef::CreateFromReader(TReader& r)
{
    auto p = std::make_unique<TInstrDef>();
    const int form = LoadedStringForm(r);
    p->DeviceName = ReadVersionedFixedString(r, form, ShortNameWidth);
    p->FamilyName = ReadVersionedFixedString(r, form, ShortNameWidth);
    p->InstrName = ReadVersionedFixedString(r, form, ShortNameWidth);
    return p;
}

void TInstrDef::WriteToWriter(TWriter& w) const
{
    WriteVersionedFixedString(w, w.StreamVersion, DeviceName, ShortNameWidth);
    WriteVersionedFixedString(w, w.StreamVersion, FamilyName, ShortNameWidth);
    WriteVersionedFixedString(w, w.StreamVersion, InstrName, ShortNameWidth);
}

void TInstrDef::WriteToText(TTextLines& lines, const std::string& indent) const
{
    // The blank before each key belongs to the key text that ReadFromText searches for.
    lines.push_back(indent + " DeviceName=" + QuoteText(DeviceName));
    lines.push_back(indent + " FamilyName=" + QuoteText(FamilyName));
    lines.push_back(indent + " InstrName=" + QuoteText(InstrName));
}

void TInstrDef::ReadFromText(const TTextLines& lines, int& index, const std::string& endTag)
{
    const int n = static_cast<int>(lines.size());
    for (++index; index < n; ++index) {
        const std::string& l = lines[static_cast<std::size_t>(index)];
        // The end tag is tested before the keys, so a name on the same line as the tag is not
        // read.
        if (l.find(endTag) != std::string::npos)
            return;
        if (l.find(" DeviceName=") != std::string::npos)
            DeviceName = ReadTextAfterKey(l, " DeviceName=");
        else if (l.find(" FamilyName=") != std::string::npos)
            FamilyName = ReadTextAfterKey(l, " FamilyName=");
        else if (l.find(" InstrName=") != std::string::npos)
            InstrName = ReadTextAfterKey(l, " InstrName=");
    }
    // Past the last line: the index rests on it.
    index = n > 0 ? n - 1 : 0;
}

// ---------------------------------------------------------------- MIDI globals

TThruInstr* ThruInstrument = nullptr;

// The sound reference is created here, so CreateFromConfig and SaveToConfig can use Instr without
// a null test.
TMetronome::TMetronome() : Instr(std::make_unique<TInstrDef>(DefaultOutDeviceName, "GM Drumset", "Side Stick")) {}

std::unique_ptr<TMetronome> TMetronome::CreateDefault() { return std::make_unique<TMetronome>(); }

// The parameters give volume before channel, both of the same type, so swapped arguments would
// compile unnoticed.
TThruInstr::TThruInstr(const TInstrDef& def, std::uint8_t volume, std::uint8_t channel)
    : Instr(def.CreateCopy()), Channel(channel), Volume(volume), Active(false)
{
}

// ---------------------------------------------------------------- settings

namespace {

// Keeps the low eight bits of the setting: 300 becomes 44 and -1 becomes 255.
std::uint8_t byteSetting(TConfigFile& c, int id, int def)
{
    return static_cast<std::uint8_t>(c.GetInteger(id, def) & 0xFF);
}

// An instrument as three settings from the first number on: device, family, instrument.
void saveInstrSetting(TConfigFile& c, int firstId, const TInstrDef& instr)
{
    c.SetString(firstId, instr.DeviceName);
    c.SetString(firstId + 1, instr.FamilyName);
    c.SetString(firstId + 2, instr.InstrName);
}

} // namespace

// Without a library the stored names are taken over unchecked.
std::unique_ptr<TMetronome> TMetronome::CreateFromConfig(TConfigFile& config, const TInstrLib* lib)
{
    auto m = std::make_unique<TMetronome>();
    m->Instr->DeviceName = config.GetString(7030, DefaultOutDeviceName);
    m->Instr->FamilyName = config.GetString(7031, "GM Drumset");
    m->Instr->InstrName = config.GetString(7032, "Side Stick");
    if (lib) {
        // The click is always a drum sound.
        TResolvedInstr r;
        // Both tests are needed: the family must be a drum family and an entry must have been
        // found in it. Otherwise all three names are replaced together, so no mix of stored and
        // default names remains.
        if (lib->ResolveInstrDef(*m->Instr, r) != resolve::DrumFamily || !r.Entry)
            *m->Instr = TInstrDef(DefaultOutDeviceName, "GM Drumset", "Side Stick");
    }
    m->Channel = byteSetting(config, 7033, 9);
    m->FirstBeatVelocity = byteSetting(config, 7034, 127);
    m->NextBeatVelocity = byteSetting(config, 7035, 64);
    m->CountInBars = byteSetting(config, 7036, 2);
    return m;
}

void TMetronome::SaveToConfig(TConfigFile& config) const
{
    // Takes up entries 7030 to 7032, so the numbers below continue at 7033; they must match those
    // in CreateFromConfig.
    saveInstrSetting(config, 7030, *Instr);
    config.SetInteger(7033, Channel);
    config.SetInteger(7034, FirstBeatVelocity);
    config.SetInteger(7035, NextBeatVelocity);
    config.SetInteger(7036, CountInBars);
}

std::unique_ptr<TThruInstr> TThruInstr::CreateFromConfig(TConfigFile& config, const TInstrLib* lib)
{
    TInstrDef def(config.GetString(7040, DefaultOutDeviceName), config.GetString(7041, "Piano"),
                  config.GetString(7042, "acoustic Grand Piano"));
    if (lib) {
        TResolvedInstr r;
        // Unlike the metronome, thru accepts results up to and including DrumFamily, so this test
        // depends on the order of the resolve values.
        if (lib->ResolveInstrDef(def, r) > resolve::DrumFamily || !r.Entry)
            def = TInstrDef(DefaultOutDeviceName, "Piano", "acoustic Grand Piano");
    }
    // The zeros are placeholders until the settings are read below. Active must be set as well,
    // because the constructor leaves it false while a missing setting means true.
    auto t = std::make_unique<TThruInstr>(def, 0, 0);
    t->Channel = byteSetting(config, 7043, 0);
    t->Volume = byteSetting(config, 7044, 0);
    t->Active = config.GetBoolean(7045, true);
    return t;
}

void TThruInstr::SaveToConfig(TConfigFile& config) const
{
    saveInstrSetting(config, 7040, *Instr);
    config.SetInteger(7043, Channel);
    config.SetInteger(7044, Volume);
    config.SetBoolean(7045, Active);
}

// The names default to empty, which lets FindPorts choose the first port and fill in its name;
// Apply falls back to the default device names instead.
std::unique_ptr<TMIDISync> TMIDISync::CreateFromConfig(TConfigFile& config)
{
    auto s = std::make_unique<TMIDISync>();
    s->OutPortName = config.GetString(7018, "");
    s->InPortName = config.GetString(7019, "");
    s->FrameFormat = byteSetting(config, 7017, 3);
    s->FindPorts();
    return s;
}

namespace {

// Port names are compared by their first 32 bytes, and that shortened form is also what an empty
// name receives. A name that is not found, or an empty port list, leaves both name and port
// untouched.
void findPort(const std::vector<TMidiPortInfo>& ports, int count, std::string& name, std::uint16_t& port)
{
    for (int i = 0; i < count; ++i) {
        const std::string product = ports[static_cast<std::size_t>(i)].Name.substr(0, 32);
        if (product == name) {
            port = static_cast<std::uint16_t>(i);
            return;
        }
        if (name.empty()) {
            // An empty name selects the first port.
            port = static_cast<std::uint16_t>(i);
            name = product;
            return;
        }
    }
}

} // namespace

void TMIDISync::FindPorts()
{
    TEngineLink* link = EngineLink();
    if (!link)
        return;
    // One port list serves both searches, so outputs and inputs come from the same query.
    const TMidiPortList ports = link->Ports();
    findPort(ports.Outputs, static_cast<int>(ports.Outputs.size()), OutPortName, OutPort);
    findPort(ports.Inputs, static_cast<int>(ports.Inputs.size()), InPortName, InPort);
}

// FindPorts has to run before SetTimeCode, which receives the port numbers it determines. Without
// an engine link the settings are still read, but nothing is handed on.
void TMIDISync::Apply(TConfigFile& config)
{
    OutPortName = config.GetString(7018, DefaultOutDeviceName);
    InPortName = config.GetString(7019, DefaultInDeviceName);
    FindPorts();
    FrameFormat = byteSetting(config, 7017, 3);
    if (TEngineLink* link = EngineLink())
        link->SetTimeCode(FrameFormat, InPort, OutPort, 0);
}
