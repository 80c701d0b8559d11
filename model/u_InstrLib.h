#pragma once
// The instrument library: the input device and up to 31 output devices the
// user owns. It resolves sound references into device, family and entry,
// answers channel, controller and patch questions and decides which ports
// the engine opens.
//
// Sources: u_InstrLib.cpp (lookups, changes, ports and the engine),
// u_InstrLib_files.cpp (the ".lbr" and ".dev" files in both forms, the
// default and first-start libraries).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/u_Device.h"
#include "model/u_InstrDef.h"

// Names of the default output and input device: "General Midi" and
// "Midi In" at start.
extern std::string DefaultOutDeviceName;
extern std::string DefaultInDeviceName;

// What ResolveInstrDef found.
struct TResolvedInstr {
    TOutDevice* Device = nullptr;
    std::uint32_t Reserved = 0;
    TInstrFamily* Family = nullptr;
    TInstrObj* Entry = nullptr;     // entry of an instrument or drum family
    TInstrObj* WaveEntry = nullptr; // entry of a wave family
};

// Result codes of ResolveInstrDef.
namespace resolve {
inline constexpr int Instrument = 0, DrumFamily = 1, WaveFamily = 2, DeviceMissing = 3, FamilyMissing = 4,
                     InstrumentMissing = 5;
}

struct TInstrPatchInfo {
    std::uint8_t Kind = 0;
    std::uint8_t PatchNr = 0;
    std::uint16_t InstrBank = 0; // BankNr of an instrument family's entry, else 0
    std::uint8_t DrumBank = 0;   // BankNr of a drum family's entry, else 0
    std::uint8_t Vol = 0;
    std::uint8_t Flag = 0;
};

struct TMixerControllers {
    int Volume = 7, Pan = 10, Reverb = 91, Chorus = 93;
};

class TInstrLib {
public:
    inline static constexpr int MaxDevices = 32;

    // Holds one new input device named DefaultInDeviceName.
    TInstrLib(std::string name, std::int32_t dataVersion);

    // Binary library record (after the document header).
    [[nodiscard]] static std::unique_ptr<TInstrLib> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;
    // Tagged text file; raises on a file that cannot be read. The library is
    // named by the path it was read from.
    [[nodiscard]] static std::unique_ptr<TInstrLib> CreateFromTextFile(const std::string& path);
    void SaveToTextFile(const std::string& path);
    [[nodiscard]] TTextLines TextLines() const;

    // Lookups (names exact and case-sensitive).
    struct TOutFound {
        bool Found = false;
        int Index = -1;
        TOutDevice* Device = nullptr;
    };
    struct TInFound {
        bool Found = false;
        int Index = -1;
        TInDevice* Device = nullptr;
    };
    [[nodiscard]] TOutFound FindOutDevice(const std::string& name) const;
    [[nodiscard]] TInFound FindInDevice(const std::string& name) const;
    [[nodiscard]] TOutDevice* FindDeviceByPort(int port) const;
    // An output device of a MIDI port type (below 3) at that index.
    [[nodiscard]] TOutDevice* OutDeviceAt(int index) const;
    [[nodiscard]] TInDevice* InDeviceAt(int index) const;
    [[nodiscard]] TOutDevice* GetDefaultOutDevice() const;
    [[nodiscard]] TInDevice* GetDefaultInDevice() const;
    [[nodiscard]] bool IsDefaultOutDevice(const TOutDevice& device) const;
    [[nodiscard]] TOutDevice* GetSetupStyleDevice() const;
    int ResolveInstrDef(const TInstrDef& def, TResolvedInstr& out) const;
    [[nodiscard]] std::uint16_t GetChannelMask(const TInstrDef& def) const;
    [[nodiscard]] int FirstFreeChannel(const TInstrDef& def, int start) const;
    int GetInstrDefPatch(const TInstrDef& def, TInstrObj*& entry, TInstrPatchInfo& info) const;
    bool GetControllerName(const std::string& deviceName, int ctrlNr, std::string& name) const;
    bool GetControllerRange(const std::string& deviceName, int ctrlNr, int& range) const;
    [[nodiscard]] int CountOutPorts() const;

    // Changes.
    void SetDefaultOutDevice(const TOutDevice* device);
    void SetDefaultInDevice(const TInDevice* device);
    [[nodiscard]] std::string UniqueDeviceName(const std::string& name) const;
    // -1 (the caller keeps the device) for a duplicate output name or a full
    // list; else the index.
    int AddDevice(std::unique_ptr<TDevice>& device);

    // Ports and the engine.
    void GetUsedPorts(TPortSet& portSet, TPortSet& secondSet) const;
    void RefreshPortNames();
    void FindPortsByName();
    // Whether any MIDI output device has a SysEx entry with that flag bit.
    [[nodiscard]] bool HasSysexWithFlag(int bit) const;
    // Sends those entries of every MIDI output device.
    void SendSysexGroup(int bit) const;
    // The input port the engine opens: the default input device's port, -1
    // when the library has none.
    [[nodiscard]] int InputPort() const;

    std::string LibInfo = "Instrument Library";
    std::string LibName;
    bool Modified = false;
    std::uint8_t SecondFlag = 0;
    std::unique_ptr<TDeviceList> Devices;
    std::int32_t DataVersion = 3;
    std::string DataFolder;
};

// Controller numbers of the mixer for a device: 7, 10, 91, 93 unless its
// controller family names them otherwise.
[[nodiscard]] TMixerControllers GetMixerControllerNumbers(const TInstrLib* lib, const std::string& deviceName);

// Hands the library's thru sound to the engine (ordinal 61).
void HandLibraryToEngine(const TInstrLib& lib, const TThruInstr* thru);
// Reopens the ports the library uses (ordinals 2, 1, 61, 62); extraPort -1
// for none.
void ReopenPortsAndThru(const TInstrLib& lib, const TThruInstr* thru, bool closeFirst, int extraPort);
// Hands the default input device's filters to the engine (ordinals 100, 101).
void HandFiltersToEngine(const TInstrLib& lib);

// ---------------------------------------------------------------- files

// The program's data version (entry 10 of the program's object versions).
[[nodiscard]] int ProgramDataVersion();

enum class TLibLoadResult {
    Loaded,   // the file was read
    Missing,  // no file: the default library under the requested path
    TooNew,   // written by a newer program: message 1202, caption 1200
    Unknown,  // neither form
    Damaged,  // the file could not be read whole
};

struct TLibLoad {
    TLibLoadResult Result = TLibLoadResult::Missing;
    // Language text numbers of the message to show, 0 for none.
    int MessageText = 0;
    int CaptionText = 0;
};

// Loads a library file of either form, or builds the default library. A
// file that exists but was not read is never the default library's name:
// the default gets a free name beside it, so a later save cannot overwrite
// the unread file.
TLibLoad LoadInstrLib(const std::string& dataFolder, const std::string& path, std::unique_ptr<TInstrLib>& lib);
// The first-start library: one copy of the General MIDI template per out
// port (at most 32 tried).
void CreateFirstInstrLib(const std::string& dataFolder, const std::string& fileName, std::unique_ptr<TInstrLib>& lib,
                         int portCount);
// A library with the template device only.
void CreateDefaultInstrLib(const std::string& dataFolder, const std::string& fileName,
                           std::unique_ptr<TInstrLib>& lib);
// Code 5: tagged text; 3 and 4: binary with a header of that version.
// Written through a temporary file; raises EWriteError on failure.
void SaveInstrLib(const std::string& path, int versionCode, TInstrLib& lib);

// A device file: text block when present; a missing file gives a new
// device "new"; a block with a malformed number gives nullptr.
[[nodiscard]] std::unique_ptr<TOutDevice> LoadOutDeviceFile(const std::string& path);
// Either form, told apart by the first word (400: binary) or the text tag
// in the first 11 bytes; nullptr when the file is missing, of neither form
// or damaged.
[[nodiscard]] std::unique_ptr<TOutDevice> ReadOutDeviceFile(const std::string& path);
void SaveOutDeviceFile(const std::string& path, int versionCode, const TOutDevice& device);

// The General MIDI device template (a binary device file). The picture
// library supplies it; tests may install another source (an empty result
// stands for a missing resource).
using TTemplateSourceFn = std::function<std::vector<std::uint8_t>()>;
void SetGeneralMidiTemplateSource(TTemplateSourceFn fn);
// The template device read from the source, or nullptr.
[[nodiscard]] std::unique_ptr<TOutDevice> ReadGeneralMidiTemplate();

