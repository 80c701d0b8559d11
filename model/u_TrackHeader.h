#pragma once
// TTrackHeader: one of the song's 64 tracks (name, number, kind, channel,
// volume, instrument reference, condition flags, notation settings and its
// part list), with the tablature tuning of a track (`TabArray`: the string
// count, then one MIDI key per string from the highest string down) and the
// program-wide table of 21 tuning presets that the tuning dialog fills from
// its file.
//
// Sources: u_TrackHeader.cpp (tuning presets, names and colours, the
// header's set-up, copies and part lookups), u_TrackHeader_stream.cpp
// (binary record 254 of every track version and the "<TrackData>" block).
//
// The engine never reads a header in place: the binding builds its own play
// list from the headers, so the field order here does not bind memory.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/u_InstrDef.h"
#include "model/u_PartList.h"

class TReader;
class TWriter;
class TInstrLib;
class TOutDevice;
class TStrCounterColl;

using TTabArray = std::array<std::uint8_t, 9>;

// Six strings, 64, 59, 55, 50, 45, 40 (then 35, 31).
inline constexpr TTabArray DefaultTabArray{6, 64, 59, 55, 50, 45, 40, 35, 31};
inline constexpr int TabPresetCount = 21;
// FindTabPreset's answer when no preset matches.
inline constexpr int NoTabPreset = 99;
// Staff kinds 0 to 15; a stored kind beyond them reads as 0.
inline constexpr std::uint8_t MaxStaffKind = 15;
// More strings than this cannot be stored; a larger count is cut to it.
inline constexpr std::uint8_t MaxTabStrings = 8;

// One preset: a name ("empty" for an unused entry, whose count is 0) and a tuning.
struct RTabArray {
    std::string Name = "empty";
    TTabArray Tab{};
};

// The program's preset table (all entries unused until the tuning file is read).
[[nodiscard]] std::array<RTabArray, TabPresetCount>& TabPresets();

// The index of the first preset whose string count and first count keys
// equal the tuning's; 99 when none does.
[[nodiscard]] int FindTabPreset(const TTabArray& tab);
// Equal counts and all eight keys.
[[nodiscard]] bool SameTabArray(const TTabArray& a, const TTabArray& b);
// Up to nine comma-separated integers after the key (count first); without
// the key the default tuning. Numbers not given keep the default's; a count
// above 8 is cut to 8; a number outside 0-255 or not a number raises
// EConvertError.
void ParseTabArray(std::string_view line, std::string_view key, TTabArray& tab);
// The nine numbers separated by commas.
[[nodiscard]] std::string TabArrayText(const TTabArray& tab);

// ---------------------------------------------------------------- track header

// Condition flags of a track.
namespace ntc {
inline constexpr std::uint8_t None = 1, Hide = 2, SoloHide = 4, BandHide = 8, DeleteTrack = 16, BoostTrack = 32;
}
inline constexpr std::uint32_t NoTrackColour = 0xFFFFFF;

// "NTC_None," ... "NTC_BoostTrack" for the set bits, in bit order.
[[nodiscard]] std::string TrackConditionName(std::uint8_t condition);
// The bit of every name the text contains.
[[nodiscard]] std::uint8_t ParseTrackCondition(const std::string& text);
// Colour value ($00BBGGRR) of the 16 track colours; any other index white.
[[nodiscard]] std::uint32_t TrackColour(int index);
// Staff kind <-> staff-kind tool button.
[[nodiscard]] int KeyTypeToButton(int kind);
[[nodiscard]] int ButtonToKeyType(int button);
// Staff kinds 9, 10, 11 and 15 carry a tuning preset.
[[nodiscard]] bool IsTabStaffKind(int kind);

// The pan, reverb, chorus or chosen controller value found for the mixer.
struct TMixerCtrlState {
    std::uint8_t Value = 255; // 255 = none
    bool ChangesLater = false;
    bool AtStart = false;
    bool None = true;
};

// The 0-based channel that General MIDI keeps for drums (channel 10).
inline constexpr std::uint8_t GmDrumChannel = 9;

class TTrackHeader {
public:
    // Create: the defaults of a new header; staff distances from settings
    // 1630-1634.
    explicit TTrackHeader(std::uint8_t number);
    ~TTrackHeader();
    TTrackHeader(const TTrackHeader&) = delete;
    TTrackHeader& operator=(const TTrackHeader&) = delete;

    [[nodiscard]] static std::unique_ptr<TTrackHeader> CreateCopy(const TTrackHeader& source);
    void ResetNoteStates();
    // A missing instrument gives the default device's piano.
    void Setup(const std::string& name, std::uint8_t type, std::uint8_t channel, std::uint8_t condition,
               std::uint8_t volume, std::uint8_t program, const TInstrDef* instrument, bool showInMainScore);
    // Every setting except the parts.
    void CopySettings(const TTrackHeader& from);

    // Exactly {NTC_None}: a track slot not in use.
    [[nodiscard]] bool IsUnused() const { return Condition == ntc::None; }
    [[nodiscard]] std::int32_t GetTag() const { return Tag; }
    void SetTag(std::int32_t tag) { Tag = tag; }

    // Inserted behind the parts of an equal or smaller start tick.
    int InsertPart(std::unique_ptr<TPart> part);
    TPart* AddPart(const std::string& name, std::int32_t start, std::int32_t end, std::uint8_t beatStyle,
                   std::int32_t bars, std::int32_t startBar, int& index);

    // Part lookups: none on an unused track.
    TPart* FindPartAt(std::int32_t tick, int& index) const;
    [[nodiscard]] TPart* FindPartByBar(std::int32_t bar) const;
    [[nodiscard]] std::int32_t PartStartAtBar(std::int32_t bar) const;
    TPart* FindPartAfter(std::int32_t tick, int& index) const;
    TPart* FindPartBefore(std::int32_t tick, int& index) const;
    [[nodiscard]] bool IsRangeFree(std::int32_t from, std::int32_t to) const;
    [[nodiscard]] bool IsRangeFreeEx(std::int32_t from, std::int32_t to, bool includeSelected) const;
    [[nodiscard]] bool PartFitsAt(const TPart* part, std::int32_t end, std::int32_t delta) const;

    // The track's merged event scan over its parts (absolute ticks).
    bool HasEventsFrom(std::int32_t tick);
    bool NextEventTick();
    [[nodiscard]] std::int32_t ScanTick() const { return ScanState.Current; }
    [[nodiscard]] bool HasEventAt(std::int32_t tick, std::int32_t to) const;

    void SetSplitKey(std::int32_t scorePart, std::uint8_t key, std::uint8_t staffKind);
    TPart* GetOrCreatePartAt(std::int32_t tick, bool& created);
    // Moves every event of a song-wide text list into the lyrics of the part
    // covering its tick (ticks made relative), then empties the list.
    void MoveTextsIntoParts(TStrCounterColl& texts);
    [[nodiscard]] TOutDevice* GetOutDevice(const TInstrLib& lib) const;

    // ---- controller queries and sends (u_TrackHeader_sends.cpp). The
    // device is the one the instrument names in the library; without it the
    // sends send nothing and the queries give the header's own values.
    [[nodiscard]] TOutDevice* FindDevice(const TInstrLib& lib) const;
    // The Volume change in force at the tick (the header volume when none).
    std::uint8_t GetVolumeAt(const TInstrLib& lib, std::int32_t tick);
    // The first Volume change at or after the tick in the covering part and
    // the parts before it.
    [[nodiscard]] std::uint8_t VolumeAt(const TInstrLib& lib, std::int32_t tick) const;
    bool FindControllerBefore(int controller, std::int32_t tick, std::int32_t& foundTick, TMidiMsg*& msg,
                              TPart*& part) const;
    void GetControllerAt(int controller, std::int32_t tick, std::uint8_t& value, bool& atStart, bool& changesLater,
                         bool& none) const;
    void UpdateMixerStates(const TInstrLib& lib, int chosenController, std::int32_t tick);
    [[nodiscard]] std::int32_t PitchBendBeforePart(const TPart* part) const;
    [[nodiscard]] int LastValueBeforePart(const TPart* part, int status) const;
    [[nodiscard]] int ControllerBeforePart(const TPart* part, int controller) const;
    [[nodiscard]] int GetControllerDefault(const TInstrLib& lib, const std::string& name, int fallback) const;
    bool SetVolume(const TInstrLib& lib, std::int32_t tick, bool writeIntoController, std::uint8_t volume);
    bool SendControlChange(const TInstrLib& lib, std::int32_t tick, bool writeIntoController, std::uint8_t value,
                           int controller);
    // Over the first part's entries up to the tick: a program change, a
    // Volume change, a "Reset All Ctrl" (121); name: a meta text of type 3
    // before the tick equal to the track's name.
    void HasSetupEventsBefore(const TInstrLib& lib, std::int32_t tick, bool& reset, bool& name, bool& volume,
                              bool& program) const;
    // A controller message with its old data values (not 255) gives its
    // new values to the stored message (in the part of the index, or the
    // part covering its tick); otherwise the last message of the status at
    // or before the tick exchanges its data with data1 and data2. The
    // message found is sent. False without a device.
    bool SendCtrlMsg(int partIndex, const TInstrLib& lib, const TCtrlMsg* message, std::uint8_t& data2,
                     std::uint8_t& data1, int status, std::int32_t tick);
    // The thru instrument takes the track's channel and sound (the program
    // in force before a tick above 0), then goes to the engine with the
    // library.
    void SetThruInstrument(const TInstrLib& lib, TThruInstr& thru, std::int32_t tick) const;
    void SendEvent(const TInstrLib& lib, int port, std::uint8_t data2, std::uint8_t data1, int status);
    void SendNote(const TInstrLib& lib, int port, std::uint8_t key, std::uint8_t velocity, std::uint8_t extra,
                  std::uint16_t durationMs);
    void PreviewNote(const TInstrLib& lib, std::uint8_t key, std::uint8_t velocity, std::uint16_t durationMs);
    void SendInstrument(const TInstrLib& lib, bool skip) const;
    // The instrument reference from a program number and the bank selects
    // at the start of the first part (bank modes 1 and 2 of the device).
    void SendSetup(const TInstrLib& lib, int program, const TOutDevice& device);
    // Silences the device channel of a track with parts, then the condition
    // becomes exactly {NTC_Hide}.
    void SetHidden(const TInstrLib& lib);

    // Binary record 254 (tag left out inside the song stream). Reading picks
    // the fields by the track version of the stream; the library, when
    // given, chooses the colour of headers stored without one.
    [[nodiscard]] static std::unique_ptr<TTrackHeader> CreateFromReader(TReader& r, bool withoutTag,
                                                                        const TInstrLib* lib = nullptr);
    void WriteToWriter(TWriter& w, bool withoutTag) const;
    // Nothing for an unused track without parts.
    void WriteToText(TTextLines& lines, const std::string& prefix) const;
    // Reads up to "</TrackData>" (index left there).
    void ReadFromText(const TTextLines& lines, int& index);
    void ParseTextLine(const std::string& line);

    std::string Name = " ";
    std::uint8_t Number = 1;
    std::uint8_t Type = 0;
    std::uint8_t Channel = 0; // 0-based; GmDrumChannel is the drum channel of General MIDI
    std::uint8_t CurrentVolume = 0;
    std::uint8_t Volume = 0;
    bool VolumeFromHeader = true;
    std::unique_ptr<TInstrDef> Instrument;
    std::uint8_t Program = 0;
    std::int32_t VolumeChange = 0;
    std::int32_t VolumeChange2 = 0;
    std::uint8_t Condition = ntc::None;
    std::uint8_t KeyTyp = 0;
    std::uint8_t SplitKey = 54;
    std::int32_t Transpose = 0;
    int ScanPart = -1;
    TPartScanState ScanState;
    std::int32_t Reserved1 = -1;
    std::array<std::int32_t, 6> Levels{};
    TPartList Parts;
    bool ChordsOn = true;
    bool LyricsOn = true;
    std::int32_t yFirst = 85, yNext = 140, ySec = 160, yText = 100, yChord = 25;
    TTabArray TabArray = DefaultTabArray;
    std::int32_t TabIdx = -1;
    std::int32_t MapNr = 0;
    std::uint8_t Voices = 0;
    bool GitiChordsOn = false;
    bool ShowInMainScore = false;
    std::uint32_t FamilyColorNr = NoTrackColour;
    std::int32_t Reserved2 = -1;
    bool Mark = false;
    std::int32_t Tag = -1;
    std::array<std::uint8_t, 3> Switches{1, 1, 0};
    std::array<TMixerCtrlState, 4> MixerStates{};
    std::uint8_t ShowNoteType = 0;
    bool FromLastLine = false, ToNextLine = false, SmallNoten = false, ShowSingleNoten = false;
};

using TTrackHeaders = std::vector<std::unique_ptr<TTrackHeader>>;
// Channel-mode names of 120-127 and "Controller" (176); else the device's
// name of the controller, "Ctrl" when it has none.
[[nodiscard]] std::string ControllerName(const TOutDevice* device, int controller);
// Every "<TrackData>" block after index up to the end tag into the header of
// its " TrackNr=" (1-64; other numbers are passed over). A list without its
// end tag raises EReadError and leaves the headers as they were.
void ReadTrackDataBlock(TTrackHeaders& headers, const TTextLines& lines, int& index, const std::string& endTag);
