#pragma once
// Devices of the instrument library: an output device stands for what is
// connected to one MIDI out port (its families of instruments, drums,
// controllers and SysEx strings), the input device for the in port with its
// record and thru filters. TDeviceList holds a library's devices, the input
// device first.
//
// Sources: u_Device.cpp (creation, lookups, families, channels, ports,
// sending, General MIDI content), u_Device_stream.cpp (binary records and
// text blocks).
//
// Device types: 0 plain MIDI port, 1 General MIDI device, 2 GS device,
// 3 wave device (no MIDI port), 8 input device.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Zor_Lib/Zor_tool.h"
#include "model/u_EngineLink.h"
#include "model/u_Instrument.h"

class TReader;
class TWriter;
class TInstrDef;

namespace devtype {
inline constexpr std::uint8_t Plain = 0, GeneralMidi = 1, GS = 2, Wave = 3, Input = 8;
}

// OutDev_Flag bits.
namespace devflag {
inline constexpr std::uint16_t SendProgram = 1, SendBank = 2, Mute = 4, LoadPatch = 8, OldGeneralMidi = 16;
}

class TDevice {
public:
    virtual ~TDevice() = default;
    // The class decides, not DevType: a text block may give an output device
    // any type number.
    [[nodiscard]] virtual bool IsInput() const { return false; }

    std::string DevName;
    std::int32_t DevPort = 0;
    std::uint8_t DevType = 0;
    std::string DevSzPName; // product name of the port, up to 32 characters

protected:
    TDevice() = default;
    TDevice(const TDevice&) = default;
};

class TOutDevice : public TDevice {
public:
    // Unless the type is 3 or noDefaults is set, the device gets the
    // controller, SysEx and combination-controller families and the five
    // standard controllers.
    TOutDevice(std::string name, std::int32_t symbolId, std::uint8_t type, bool noDefaults);
    [[nodiscard]] std::unique_ptr<TOutDevice> CreateCopy() const;
    // readTag: the record tag is read first (device files, the template);
    // the device list reads it itself.
    [[nodiscard]] static std::unique_ptr<TOutDevice> CreateFromReader(TReader& r, bool readTag);
    void WriteToWriter(TWriter& w) const;
    [[nodiscard]] static std::unique_ptr<TOutDevice> CreateFromText(const TTextLines& lines, const std::string& endTag,
                                                                    int& index);
    void WriteToText(TTextLines& lines, const std::string& indent) const;

    // Families (names compared exactly).
    struct TFamilyAt {
        TInstrFamily* Family = nullptr;
        int Index = -1; // position among the families of its kind
    };
    TFamilyAt AddFamily(const std::string& name, std::int32_t symbol, std::uint8_t kind);
    [[nodiscard]] int CountFamiliesOfKind(std::uint8_t kind) const;
    [[nodiscard]] TInstrFamily* GetNthFamilyOfKind(int n, std::uint8_t kind) const;
    [[nodiscard]] TFamilyAt FindFamily(const std::string& name, std::uint8_t kind) const;
    [[nodiscard]] int KindIndexOfFamily(const TInstrFamily* family) const;
    [[nodiscard]] int FamilyIndexOfKind(const TInstrFamily* family) const;
    [[nodiscard]] std::string UniqueFamilyName(const std::string& name) const;
    void MakeFamilyNameUnique(TInstrFamily& family) const;
    void MakeEntryNamesUnique(TInstrFamily& family) const;
    [[nodiscard]] bool HasGMSounds() const;

    // Controllers and SysEx entries (first family of kind 3 or 4).
    struct TEntryAt {
        TInstrObj* Entry = nullptr;
        int Index = -1;
    };
    [[nodiscard]] TEntryAt FindController(std::uint8_t kind, const std::string& name) const;
    TEntryAt AddController(const std::string& name);
    TEntryAt AddSysex(const std::string& name, const std::string& hexText);
    [[nodiscard]] TController* FindControllerByNumber(int ctrlNr) const;
    [[nodiscard]] int GetBankSelectRange() const;

    // Channels.
    [[nodiscard]] int FirstInstrumentChannel() const;
    [[nodiscard]] int FirstDrumChannel() const;
    [[nodiscard]] bool IsDrumChannel(int channel) const;

    // References from MIDI data.
    // A new reference naming this device, family and entry; nullptr when
    // nothing fits (the search is repeated with bank 0).
    [[nodiscard]] std::unique_ptr<TInstrDef> FindInstrDefByPatch(std::uint8_t kind, int patch, int bankMsb,
                                                                 int bankLsb) const;
    bool InstrDefOfPatch(int patch, TInstrDef& def) const;
    bool InstrDefOfBankPatch(int patch, int bankMsb, int bankLsb, TInstrDef& def) const;
    bool DrumDefOfPatch(int patch, TInstrDef& def) const;

    // Ports.
    void ReadPortName();
    void FindPortByName();

    // Sending through the engine.
    void SendInstrument(const TInstrFamily* family, const TInstrObj* entry, int channel) const;
    // The entry's bytes go out whole, however long; nothing goes out for a
    // variable text or one that is not hex bytes. Answers whether it sent.
    bool SendSysex(const TSysex& sysex) const;
    void SendSysexWithFlag(int bit) const;
    void SendController(int channel, const TController& ctrl, int value) const;
    // Channel volume (engine ordinal 122).
    void SendVolume(int channel, int volume) const;
    // What the device sends when a channel is silenced: flag bits 5-6.
    [[nodiscard]] std::uint8_t StopAction() const { return static_cast<std::uint8_t>((OutDev_Flag >> 5) & 3); }
    // The bank select and program change of an entry as the flags ask; a
    // drum family without an entry selects the kit by its first entry.
    // False when there is nothing to select.
    bool SoundOf(const TInstrFamily* family, const TInstrObj* entry, int channel, TSoundSelect& sound) const;

    // Default content.
    void AddGMInstrumentFamilies();
    void AddGMDrumFamily();
    void AddSysexFamily();
    void AddControllerFamily();
    void AddStandardControllers();
    void AddNumberedFamily(int n);
    void AddNumberedDrumFamily(int n);
    // The device picture's resource name.
    [[nodiscard]] std::string SymbolBitmapName() const;

    std::int32_t OutDev_SyId = 0;
    std::uint16_t OutDev_Flag = 0;
    std::uint16_t OutDev_InstrChn = 0xFDFF;
    std::uint16_t OutDev_DrumCh = 0x0200;
    std::unique_ptr<TInstrFamilyList> Families;

private:
    TOutDevice(const TOutDevice& other);
};

class TInDevice : public TDevice {
public:
    explicit TInDevice(std::string name);
    bool IsInput() const override { return true; }
    [[nodiscard]] std::unique_ptr<TInDevice> CreateCopy() const { return std::unique_ptr<TInDevice>(new TInDevice(*this)); }
    // The record after its tag.
    [[nodiscard]] static std::unique_ptr<TInDevice> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;
    [[nodiscard]] static std::unique_ptr<TInDevice> CreateFromText(const TTextLines& lines, const std::string& endTag,
                                                                   int& index);
    void WriteToText(TTextLines& lines, const std::string& indent) const;
    void ReadPortName();
    void FindPortByName();

    TStatusSet InSet;   // record filter
    TStatusSet ThruSet; // thru filter
    std::uint16_t InDevCh = 0;

private:
    TInDevice(const TInDevice&) = default;
};

class TDeviceList : public TZorList<TDevice> {
public:
    TDeviceList() = default;
    [[nodiscard]] static std::unique_ptr<TDeviceList> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;
    void WriteToText(TTextLines& lines, const std::string& indent) const;
    void AddInDeviceFromText(const TTextLines& lines, int& index);
    void AddOutDeviceFromText(const TTextLines& lines, int& index);
};

// Silences one channel of an output device (engine ordinal 123).
void SilenceDeviceChannel(const TOutDevice& device, int channel);

// The numbered texts of the picture library (General MIDI families 10500..,
// instruments 10001.., drums 10201-10248, SysEx 10400): the picture
// library's texts unless another source is installed (tests).
using TResourceTextFn = std::function<std::string(int id)>;
void SetResourceTextSource(TResourceTextFn fn);
[[nodiscard]] std::string LoadResourceText(int id);
