#pragma once
// The reference to a sound by three names (output device, family, entry),
// as tracks, part clips, the metronome and MIDI thru hold it. The library
// turns it into objects when needed (TInstrLib::ResolveInstrDef).
//
// Binary form (no record tag): the three names as fixed 31-byte fields in
// version-2 streams, filer strings otherwise. Text form: three key lines
// " DeviceName=", " FamilyName=", " InstrName=" with quoted values.

#include <cstdint>
#include <memory>
#include <string>

#include "model/u_ExtInfo.h"

class TReader;
class TWriter;

class TInstrDef {
public:
    TInstrDef() = default;
    TInstrDef(std::string device, std::string family, std::string instrument)
        : DeviceName(std::move(device)), FamilyName(std::move(family)), InstrName(std::move(instrument))
    {
    }
    // (DefaultOutDeviceName, "Piano", "acoustic Grand Piano").
    [[nodiscard]] static std::unique_ptr<TInstrDef> CreateDefault();
    // (DefaultOutDeviceName, "GM Drumset", "acoustic Grand Piano").
    [[nodiscard]] static std::unique_ptr<TInstrDef> CreateDefaultDrums();
    [[nodiscard]] std::unique_ptr<TInstrDef> CreateCopy() const { return std::make_unique<TInstrDef>(*this); }
    [[nodiscard]] static std::unique_ptr<TInstrDef> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;
    void WriteToText(TTextLines& lines, const std::string& indent) const;
    // Moves one line on, then reads key lines until a line holds the end tag
    // (the index stays there) or the last line is passed. Names absent from
    // the block keep their values.
    void ReadFromText(const TTextLines& lines, int& index, const std::string& endTag);

    bool operator==(const TInstrDef&) const = default;

    std::string DeviceName;
    std::string FamilyName;
    std::string InstrName; // may be empty for a drum kit
};

class TConfigFile;
class TInstrLib;

// The metronome sound and beat velocities; read in place by the engine from
// the play parameters.
class TMetronome {
public:
    TMetronome();
    // Settings 7030-7036; a sound that does not resolve to an entry of a drum
    // family becomes the default click.
    [[nodiscard]] static std::unique_ptr<TMetronome> CreateFromConfig(TConfigFile& config, const TInstrLib* lib);
    [[nodiscard]] static std::unique_ptr<TMetronome> CreateDefault();
    void SaveToConfig(TConfigFile& config) const;

    std::unique_ptr<TInstrDef> Instr;
    std::uint8_t Channel = 9;
    std::uint8_t FirstBeatVelocity = 127;
    std::uint8_t NextBeatVelocity = 64;
    std::uint8_t CountInBars = 2;
};

// The sound that MIDI thru plays incoming notes with.
class TThruInstr {
public:
    // Copies the reference; Active false.
    TThruInstr(const TInstrDef& def, std::uint8_t volume, std::uint8_t channel);
    // Settings 7040-7045; a sound that resolves neither to an instrument nor
    // to a drum entry becomes the default piano.
    [[nodiscard]] static std::unique_ptr<TThruInstr> CreateFromConfig(TConfigFile& config, const TInstrLib* lib);
    void SaveToConfig(TConfigFile& config) const;

    std::unique_ptr<TInstrDef> Instr;
    std::uint8_t Channel = 0;
    std::uint8_t Volume = 0;
    bool Active = true;
};

// The MIDI time code ports and frame format (handed to the engine only as
// values, ordinal 69).
class TMIDISync {
public:
    TMIDISync() = default;
    [[nodiscard]] static std::unique_ptr<TMIDISync> CreateFromConfig(TConfigFile& config);
    // Finds the stored port names among the system's ports; an empty name
    // takes the first port and its name; an unknown name keeps the number.
    void FindPorts();
    // Reads the settings with the default device names, finds the ports and
    // hands the values to the engine.
    void Apply(TConfigFile& config);

    std::string OutPortName;
    std::uint16_t OutPort = 0;
    std::string InPortName;
    std::uint16_t InPort = 0;
    std::uint8_t FrameFormat = 3; // 0 24, 1 25, 2 30 non-drop, 3 30 drop frames
    std::uint32_t Reserved = 0;
};

// The program's thru instrument (owned by the main window), or nullptr.
extern TThruInstr* ThruInstrument;
