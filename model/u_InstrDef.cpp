#include "model/u_InstrDef.h"

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_Strings.h"
#include "model/u_InstrLib.h"

namespace {
constexpr int kNameWidth = 31;
}

std::unique_ptr<TInstrDef> TInstrDef::CreateDefault()
{
    return std::make_unique<TInstrDef>(DefaultOutDeviceName, "Piano", "acoustic Grand Piano");
}

std::unique_ptr<TInstrDef> TInstrDef::CreateDefaultDrums()
{
    return std::make_unique<TInstrDef>(DefaultOutDeviceName, "GM Drumset", "acoustic Grand Piano");
}

std::unique_ptr<TInstrDef> TInstrDef::CreateFromReader(TReader& r)
{
    auto p = std::make_unique<TInstrDef>();
    const int form = r.LoadedObjectVersions[ovi::StringForm];
    p->DeviceName = ReadVersionedFixedString(r, form, kNameWidth);
    p->FamilyName = ReadVersionedFixedString(r, form, kNameWidth);
    p->InstrName = ReadVersionedFixedString(r, form, kNameWidth);
    return p;
}

void TInstrDef::WriteToWriter(TWriter& w) const
{
    WriteVersionedFixedString(w, w.StreamVersion, DeviceName, kNameWidth);
    WriteVersionedFixedString(w, w.StreamVersion, FamilyName, kNameWidth);
    WriteVersionedFixedString(w, w.StreamVersion, InstrName, kNameWidth);
}

void TInstrDef::WriteToText(TTextLines& lines, const std::string& indent) const
{
    lines.push_back(indent + " DeviceName=" + QuoteText(DeviceName));
    lines.push_back(indent + " FamilyName=" + QuoteText(FamilyName));
    lines.push_back(indent + " InstrName=" + QuoteText(InstrName));
}

void TInstrDef::ReadFromText(const TTextLines& lines, int& index, const std::string& endTag)
{
    const int n = static_cast<int>(lines.size());
    for (++index; index < n; ++index) {
        const std::string& l = lines[static_cast<std::size_t>(index)];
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

TMetronome::TMetronome() : Instr(std::make_unique<TInstrDef>(DefaultOutDeviceName, "GM Drumset", "Side Stick")) {}

std::unique_ptr<TMetronome> TMetronome::CreateDefault() { return std::make_unique<TMetronome>(); }

TThruInstr::TThruInstr(const TInstrDef& def, std::uint8_t volume, std::uint8_t channel)
    : Instr(def.CreateCopy()), Channel(channel), Volume(volume), Active(false)
{
}
