#pragma once
// TTapeSong: one open song. 64 tracks with their parts and events, the
// song-wide maps and lists, the registers (view tabs, each with its score
// layout), the band song, the selection, the undo container and the play
// record. Beside it the song's holders: the registers (TRegisterObject,
// TRegisterCollection), the per-song view settings, the range clipboards
// (TTapeClip, TInPartClip) and the band structure list.
//
// Sources:
//   u_TapeO.cpp            the song: creation, length and time, tracks,
//                          solo and mute, instruments and mixer, resolution
//   u_TapeO_clips.cpp      range clipboards and the band structure list
//   u_TapeO_registers.cpp  registers, swing names and view settings
//   u_TapeO_layouts.cpp    the score layouts the song builds from its tracks
//   u_TapeO_copy.cpp       range copies into the range clipboards
//   u_TapeO_chords.cpp     chord tools: grips added to chords, chord
//                          transposition, the text memo
//   u_TapeO_parts.cpp      part placement and selection: selection walks,
//                          room and fit of moved, copied, grown and shrunk
//                          parts, splitting and joining parts
//   u_TapeO_files.cpp      song files: the binary writer, the dispatch that
//                          opens a song file, the binary readers by header
//                          version, track files, band songs read into a
//                          song, version probes and the recovery list
//   u_TapeO_text.cpp       the tagged text form of a song
//   u_TapeO_convert.cpp    the conversions of old songs (symbols, voices)
//   u_TapeO_list.cpp       the open-song list with its auto-backups
//
// Reading a song file never touches an open song: every reader parses into
// a fresh song and hands it over only when the whole file was read. Song,
// track and backup files are written through a temporary file that replaces
// the target only when everything was written.
//
// Layout code takes the song as const; only edit actions change it, each
// with its undo record. The engine never reads the song in place: the
// binding builds its own play list, and PlayParams is a plain record for
// the song window.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "layout/u_MarkedList.h"
#include "layout/u_ScoreData.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "model/u_TrackHeader.h"
#include "song/u_Undo.h"
#include "sonarch/u_ActivityList.h"

class TReader;
class TWriter;
class TInstrLib;
class TBandSong;
class TFileHeader;
class TCASM_CtabList;
class TLyricsMemo;
class TMetronome;

inline constexpr int SongTrackCount = 64;
// Whether a track number names one of the song's tracks (1 to 64).
[[nodiscard]] inline constexpr bool IsSongTrack(int track) { return track >= 1 && track <= SongTrackCount; }
inline constexpr std::int32_t LastSongTick = 1658879999;

// ---------------------------------------------------------------- band structure

class TBandStructItem {
public:
    TBandStructItem(std::int32_t tick, std::int32_t value) : Tick(tick), Value(value) {}
    std::int32_t Tick = 0;
    std::int32_t Value = 0;
};

class TBandStructCollection : public TZorList<TBandStructItem> {
public:
    // Behind the items of an equal or smaller tick; the cursor goes to 0.
    void InsertValueAt(std::int32_t tick, std::int32_t value);
    // Copies the items first..last (taken before any is inserted) to tick
    // + (their tick - the tick of item first). False for an empty or
    // missing range.
    bool SetRange(int first, int lastPlusOne, std::int32_t tick);
    // The value of the last item at or before the tick; 1 when none.
    [[nodiscard]] std::int32_t ValueAt(std::int32_t tick) const;
    void ScaleTicks(double factor);
    [[nodiscard]] int Cursor() const { return m_cursor; }

private:
    mutable int m_cursor = 0; // a search aid only
};

// ---------------------------------------------------------------- clipboards

// One part with the settings of its track, moved to tick 0.
class TInPartClip {
public:
    TInPartClip(const TTrackHeader& track, const TPart& part);
    ~TInPartClip();
    std::string TrackName;
    std::uint8_t Type = 0, KeyTyp = 0, Condition = 0;
    std::unique_ptr<TInstrDef> Instrument;
    std::uint8_t Volume = 0, Channel = 0;
    std::unique_ptr<TPart> Part;
    std::int32_t TicksPerQuarter = 96;
};

// The range clipboard: a stretch of time across all tracks with the
// song-wide lists of that stretch.
class TTapeClip {
public:
    explicit TTapeClip(int trackCount);
    ~TTapeClip();
    void Clear();
    [[nodiscard]] bool HasContent() const;
    [[nodiscard]] int CountFilledTracks() const;
    TPartClip* FirstFilledTrack(int& index) const;
    [[nodiscard]] int CountTextCodes() const;

    std::int32_t Length = 0;
    int TrackCount = 0;
    std::unique_ptr<TTaktArtListe> Meter;
    TZorList<TPartClip> PartClips;
    TZorList<TPrintTrackClip> PrintTrackClips;
    TGlobalCtrlColl GlobalCtrls;
    TGraficCollection GlobalGrafics;
    TStrCounterColl Texts1, Texts2;
    TMetaStrCounterColl MetaTexts;
    TTonartListe Keys;
    TSysexCounterColl Sysex;
    std::int32_t TicksPerQuarter = 96;
};

// ---------------------------------------------------------------- registers

// The register type of a score register, the one kind that owns a layout.
inline constexpr std::uint8_t ScoreRegister = 5;

class TRegisterObject {
public:
    TRegisterObject(std::string name, std::uint8_t type, std::unique_ptr<TScoreData> layout);
    ~TRegisterObject();
    [[nodiscard]] static std::unique_ptr<TRegisterObject> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;
    // From the "<ScoreData>" line up to "</ScoreData>" (index left there).
    [[nodiscard]] static std::unique_ptr<TRegisterObject> CreateFromText(const TTextLines& lines, int& index,
                                                                         const std::string& endTag);
    void WriteToText(TTextLines& lines, const std::string& indent) const;

    std::string Name;
    std::uint8_t RegTyp = ScoreRegister;
    std::unique_ptr<TScoreData> ScoreData;
};

class TRegisterCollection : public TZorList<TRegisterObject> {
public:
    [[nodiscard]] static std::unique_ptr<TRegisterCollection> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;
    void ReadFromText(const TTextLines& lines, int& index, const std::string& endTag);
    void WriteToText(TTextLines& lines, const std::string& indent) const;
    void ScaleTicks(double factor);
    // False (nothing deleted) for an index out of the list or a register
    // that is not a score register; else whether it had a layout.
    bool DeleteRegister(int index);
    [[nodiscard]] bool UsesTrack(std::int32_t track) const;
    void NoOp() {}
};

[[nodiscard]] std::string SwingTypeName(int code);
[[nodiscard]] int ParseSwingType(const std::string& line, const std::string& separator);

struct TSongViewSettings {
    std::uint8_t F1 = 3;
    bool F2 = true, F3 = true;
    std::uint8_t F4 = 1;
    std::int32_t F5 = 0;
    bool F6 = false;
    std::int32_t F7 = 0, F8 = 1, F9 = 1;
    bool F10 = false;
    std::array<std::int32_t, 2> F11{};
    bool F12 = false;
    std::array<std::int32_t, 2> F13{};
    bool F14 = true;
    std::int32_t F15 = -1, F16 = -1;
    void* F17 = nullptr;
    double F18 = 3.0;
    bool F19 = false;
    std::uint8_t F20 = 144;
    bool F21 = false;
    std::uint8_t F22 = 3;
    bool F23 = true, F24 = false, F25 = false;
    std::int32_t F26 = 1, F27 = 0, F28 = 8, F29 = 1, F30 = 1, F31 = 1;
    std::array<std::int32_t, 9> F32{1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::int32_t F33 = 1, F34 = 1;
    std::array<std::int32_t, 2> F35{}, F36{};
    bool F37 = false;
    std::array<std::int32_t, 2> F38{};
};
// Every field to its start value, the settings-backed ones from the store.
// A stored value that a byte field cannot hold takes the field's default.
void LoadSongViewSettings(TSongViewSettings& v);
// Fields 1-4, 20, 23 and 24 into the store; fields 37 and 38 reset.
void SaveSongViewSettings(TSongViewSettings& v);

// ---------------------------------------------------------------- range copies

// The kind value of score copies: they follow the score set of the copy
// settings (7140-7146) instead of the ordinary one (7100-7106).
inline constexpr int ScoreCopyKind = 18;

// The copy settings of a kind.
struct TCopySettings {
    bool Events = true;   // notes, controllers, SysEx of the tracks
    bool Symbols = true;  // score symbols
    bool Chords = true;   // chord symbols
    bool Lyrics = true;
    // Lyric kinds: 0 all, 2-7 only kind 0-5, 1 or above 7 none.
    std::int32_t LyricFilter = 0;
    bool Texts = true;    // print-track texts
    [[nodiscard]] static TCopySettings ForKind(int kind);
};

// Fills the memo with the texts of a list and stores in each entry (Pos) the
// character offset of its text in the memo (a line break counts two).
// Chords: each text before "@" and a blank, on one line. Lyrics: one line,
// a new one at each text beginning with a carriage return; syllables as
// LyricSyllableText gives them. The caret goes to the start.
void FillTextMemo(TStrCounterColl& texts, TLyricsMemo& memo, bool chords);

// ---------------------------------------------------------------- song

// value + round(value x percent / 100), ties to even, kept in 0..127.
[[nodiscard]] int ApplyPercentOffset(int value, int percent);
// The text up to the next comma as an integer (the text loses it and the
// comma); -1 when the text is empty.
[[nodiscard]] std::int32_t CutIntToken(std::string& text);
// The values songs of the other program use.
void ApplyOtherProductLayout(TScoreData& layout);

// The play parameters the song window fills before playback and recording,
// in the order of the play record. The binding turns them and the 64 track
// headers into the engine's own play list; the engine keeps none of these
// pointers.
struct TPlayParams {
    const TInstrLib* Library = nullptr;
    std::int32_t StartTick = 0, EndTick = 0;
    std::int32_t LoopStart = 0, LoopEnd = 0; // the loop end is the loop's last tick
    std::int32_t LoopMode = 0;               // 0 none; 99: the bars selected in the score
    const TStrCounterColl* Karaoke = nullptr;
    const TStrCounterColl* ChordDisplay = nullptr;
    const TGlobalCtrlColl* GlobalCtrls = nullptr;
    const TTaktArtListe* Meters = nullptr;
    std::uint16_t TrackCount = 0;
    TActivityList* Activities = nullptr;
    std::int32_t RecordStart = TickSentinel, RecordEnd = TickSentinel; // TickSentinel: no recording
    const TMetronome* Metronome = nullptr;
};

class TTapeSong {
public:
    // A new song: 64 tracks (track 1 "RECORD"), 96 ticks per quarter (the
    // program's resolution and note durations follow), tempo 120, 4/4.
    explicit TTapeSong(const std::string& name);
    ~TTapeSong();
    TTapeSong(const TTapeSong&) = delete;
    TTapeSong& operator=(const TTapeSong&) = delete;

    // ---- tracks (numbers 1 to 64; others raise the project error)
    [[nodiscard]] TTrackHeader& Track(int number) const;
    [[nodiscard]] TPart* GetPart(int track, int index) const;
    [[nodiscard]] TPart* FindPartAtTick(int track, std::int32_t tick) const;
    [[nodiscard]] int NextSelectedTrack(int from) const;
    [[nodiscard]] int NextMutedTrack(int from) const;
    [[nodiscard]] int FirstTrackOnChannel(int channel) const;
    TTrackHeader* FindTrackByChannel(int from, int channel, int& number) const;
    [[nodiscard]] int FindFreeChannel() const;
    [[nodiscard]] int FindTrackForRange(int from, std::int32_t startTick, std::int32_t endTick) const;
    [[nodiscard]] bool IsSinglePartSong() const;
    bool StaffPitchRange(int track, const TPart& part, std::int32_t& lower, std::int32_t& upper);
    struct TSelectedInfo {
        int Count = 0;
        int First = -1;
        bool Muted = false;
        int LayoutFlag = 1; // 0 when the first selected track is shown by a register's layout
    };
    [[nodiscard]] TSelectedInfo SelectedTracksInfo() const;

    // ---- length and time
    [[nodiscard]] std::int32_t GetLastPartEnd() const;
    [[nodiscard]] std::int32_t GetLastBar() const;
    [[nodiscard]] std::int32_t GetEditEnd() const;
    [[nodiscard]] std::int32_t GetTempoAt(std::int32_t tick) const;
    void SetTempoAt(std::int32_t tick, std::int32_t tempo);
    // Rescales every stored time by new / old; the program's resolution and
    // note durations follow. The progress callback gets each track number.
    void SetResolution(std::int32_t ticksPerQuarter, const std::function<void(int)>& progress = {});

    // ---- solo, mute, mixer
    void SetSoloTrack(int track);
    bool ClearSolo(bool alsoGroupMutes);
    void SendAllInstruments(const TInstrLib& lib) const;
    void SetVolumeOffset(const TInstrLib& lib, int percent);
    // Stores the master volume offset (SetVolumeOffset: every used track's
    // second volume change and current volume) and sends every used track's
    // current volume. Without a library only the offset is stored; nothing
    // is sent for a track whose device the library lacks.
    void SendVolumesWithOffset(const TInstrLib* lib, int percent);
    void UpdateMixerValues(const TInstrLib& lib, std::int32_t tick);
    void CheckTrackInstruments(const TInstrLib& lib);
    void UpdateInstrumentNames(const TInstrLib& lib, int track);

    // ---- score parts
    void DeleteScorePartAttributes(std::int32_t n);
    void RenumberScorePartAttributes(std::int32_t from, std::int32_t to);
    void ShiftScorePartNumbers(std::int32_t n);
    void UpdateBow2Ends();
    void CreateSysexPart();

    // ---- registers and layouts
    // Builds register 0 first when the song has none. -1: the sequencer
    // layout; another index out of the list or a register without layout:
    // nullptr.
    TScoreData* GetScoreData(int index);
    // The same layouts as the song holds them: builds nothing.
    [[nodiscard]] TScoreData* FindScoreData(int index) const;
    // leaveTracks: a song without a track to show keeps its tracks and its
    // master tempo as they are (a view that only shows the song); the
    // layout then has no staff.
    TScoreData* BuildScoreLayout(bool forSequencer, bool leaveTracks = false);
    void ApplyTrackViewSettings(bool secondSet);
    void UpdateLayoutFlags();
    [[nodiscard]] bool AnyTrackOutsideLayout();
    void BuildBandLayout();
    void ApplyBandStructure();
    void CheckOtherProductMarker();
    // ---- range copies (u_TapeO_copy.cpp). Ticks in the clips are relative
    // to the range's start; the song is left as it is; a clip's length is
    // the range's when it holds anything afterwards, else 0.
    // Copies the stretch of every part of the track overlapping [from, to)
    // into the part clip (which is not emptied first).
    void CopyTrackRangeToClip(int track, std::int32_t from, std::int32_t to, TPartClip& clip, bool partial,
                              int kind) const;
    // Print-track clips of every print track of the layout and the layout's
    // global symbols, for the bars given.
    void CopyScoreRangeToClip(std::int32_t firstBar, std::int32_t barCount, TTapeClip& clip,
                              const TScoreData& layout, int kind) const;
    // One track (partial copy, marked filled), the print track's clip, and
    // with a layout the song's lyrics and chords and the layout's symbols.
    void CopyLayoutRangeToClip(const TScoreData* layout, int track, std::int32_t from, std::int32_t to,
                               TTapeClip& clip, const TPrintTrackObject* printTrack, int kind) const;
    // Empties the clip, then copies the bars' meter, song-wide lists and
    // tracks by the switches 7110-7116.
    void CopyToTapeClip(std::int32_t firstBar, std::int32_t barCount, TTapeClip& clip, bool partial, int kind) const;

    // ---- chord tools (u_TapeO_chords.cpp)
    // Adds the grip of the grip library file (settings 1443, 1447, 1451) to
    // every chord that parses; without a readable file nothing changes and
    // the song stays unmodified. False then.
    bool AddGripsToChords(bool german);
    // Transposes the chords of [from, to) of the chord list (or, with the
    // flag clear, of the score chord list) in the key of their bar; a grip
    // after "@" is dropped, a text that does not parse keeps its part
    // before "@".
    void TransposeChords(std::int32_t semitones, std::int32_t from, std::int32_t to, bool chordList, bool german);

    // ---- part placement and selection (u_TapeO_parts.cpp). Tracks whose
    // condition is exactly NTC_None are left out of every selection walk.
    // A part's bars: start bar S (0 for bar 1) and bar count N; BarTick(k)
    // is the start of bar k, so the part's range ends at BarTick(S+N+1) - 1.
    // The number of selected parts, and the last one found (nullptr: none).
    int CountSelectedParts(TPart*& last) const;
    // Refills SelectedParts with every selected part (track, part) in track
    // and list order. A part given that is among them keeps its place and
    // its track is returned; otherwise part becomes the first selected one
    // and its track is returned (nullptr and -1 when nothing is selected).
    int CollectSelectedParts(TPart*& part, int& track);
    // The n-th entry (1-based) of SelectedParts; nullptr beyond the list.
    TPart* GetSelectedPart(int n, int& track) const;
    // Steps to the next selected part: a track below 1 starts at track 1,
    // within a track the index advances, the next track starts at index -1.
    // False with part nullptr at the end.
    bool NextSelectedPart(int& track, int& index, TPart*& part) const;
    // Whether no part of the track (1 to 64) overlaps from..to (false for
    // another track number). The Ex form counts the track's selected parts
    // only with includeSelected (a move takes them away, a copy does not).
    [[nodiscard]] bool IsTrackRangeFree(std::int32_t from, std::int32_t to, int track) const;
    [[nodiscard]] bool IsTrackRangeFreeEx(std::int32_t from, std::int32_t to, int track, bool includeSelected) const;
    [[nodiscard]] bool TrackHoldsPart(int track, const TPart* part) const;
    // Shrinking (amount negative): the amount, or the amount that keeps the
    // bar of the part's last event as its last bar; never so much that the
    // part would have no bar left.
    [[nodiscard]] std::int32_t SnapPartEnd(const TPart& part, std::int32_t amount) const;
    // Growing: the amount when the part is its track's last or the next
    // part starts at or after the grown end; else the free bars up to the
    // next part (0 for a part that is not on the track).
    [[nodiscard]] std::int32_t GetRoomAfterPart(int track, const TPart& part, std::int32_t amount) const;
    // True when some selected part has less room than the amount.
    bool GrowSelectionBlocked(std::int32_t amount, int& count) const;
    // True when some selected part has N <= amount or an event at or after
    // BarTick(S + N + amount + 1).
    bool ShrinkSelectionBlocked(std::int32_t amount, int& count) const;
    // Whether the part's bars moved by barOffset are free on the track.
    [[nodiscard]] bool PartFitsOnTrack(const TPart& part, int track, std::int32_t barOffset,
                                       bool includeSelected) const;
    // True when some selected part would not fit on its track + trackOffset.
    bool CopySelectionBlocked(std::int32_t barOffset, int trackOffset, bool includeSelected, int& count) const;
    // The part of the track that covers the whole range of the part moved
    // by barOffset; nullptr when none (or for a track outside 1 to 64).
    [[nodiscard]] TPart* PartAtTarget(const TPart& part, int track, std::int32_t barOffset) const;
    // True when every selected part (at least one) lands on a covering part
    // of its track + trackOffset.
    bool CanMoveSelection(std::int32_t barOffset, int trackOffset, int& count) const;
    // Whether every part boundary inside from..from + length lies on the bar
    // grid of the meter style (numerator low byte, denominator high byte),
    // counted from from. Tracks with several parts are checked always, a
    // track with one part unless the range is the whole song (length
    // TickSentinel); the first refusal ends the walk.
    [[nodiscard]] bool SnapPartRanges(std::int32_t from, std::int32_t length, std::uint16_t meterStyle) const;
    // Cuts the part at the bar start tick (strictly inside the part): the
    // new part (returned, not yet in any track) runs from the tick to the
    // old end and receives every event at or after the tick. A tick that is
    // not a bar start inside the part raises the project error, part
    // unchanged.
    [[nodiscard]] std::unique_ptr<TPart> SplitPart(TPart& part, std::int32_t tick, const std::string& name);
    // Joins the side part's events back into the part (their ticks moved
    // by side start - part start, each list kept in tick order); the part
    // takes the side's end and adds its bar count; the side part is left
    // empty; the part's notes are repaired over its range (unless repair is
    // off: an undo that joins what a split cut apart puts the notes back as
    // they were).
    void ClipPartEvents(TPart& part, TPart& side, bool repair = true);

    // For songs of the other program: its drum map into the print track of
    // the track in register 0, and the drum names of the notes of the first
    // track on channel 1 as lyrics of that track.
    void ApplyDrumMapToTrack(int track);

    // ---- stored forms (u_TapeO_files.cpp, u_TapeO_text.cpp,
    // u_TapeO_convert.cpp)
    // The song stream after the document header. Builds register 0 when the
    // song has none and copies the sequencer layout's view settings into the
    // track headers; the registers and meta texts that only the file holds
    // are removed again, also when writing fails. Sets FileKind 4 and clears
    // Modified and WrittenFlag.
    void WriteToWriter(TWriter& w);
    // The lines of the tagged text form ("<Zor Song>" ... "</Zor Song>").
    void WriteToText(TTextLines& lines);
    // Reads the text file named by SongName into this song. False, song
    // unchanged, when there is no such file; a damaged block raises the
    // reader's error.
    bool LoadFromTextFile();
    // One line of the " <Data>" block: the first key the line holds wins.
    void ParseSongDataLine(const std::string& line);
    // The text was written by a newer program (above 7.0.0).
    [[nodiscard]] bool IsNewerTextVersion() const;
    // Old symbols of parts and print tracks into texts and print-track
    // symbols, then every part's symbol and old text lists emptied.
    void ConvertOldSymbols();
    // Voices of old piano staffs moved to the second staff's voices.
    void ConvertOldVoices();
    // What a read file sets: ppQTickerRes, the meter map's and the
    // program's resolution, and the program's shortest note value from
    // NotenMin. A resolution the program cannot use raises EReadError.
    void takeFileResolution(std::int32_t ppq);

    std::string SongName;
    std::uint8_t BeatStyle = 2;
    TPlayParams PlayParams;
    TActivityList Activities; // redraw notices of the tape pane
    std::int32_t BarCount = 820;
    TBandStructCollection BandStructure;
    std::unique_ptr<TTaktArtListe> TaktArtList;
    TGlobalCtrlColl GlobalCtrlColl;
    TRegisterCollection ArrangeList;
    TStrCounterColl KaraokeList, ChordList, ScoreChordList;
    bool SwingOne = false;
    std::uint8_t SwingType = 0;
    std::uint8_t NotenMin = 2, NotenIdeal = 1;
    TTonartListe TuneList;
    TTrackHeaders Tracks;
    std::uint8_t SpareByte = 127;
    std::int32_t MasterTempo = 120;
    std::unique_ptr<TScoreData> BandLayout;
    TMetaStrCounterColl MetaEvents;
    TSysexCounterColl SysExColl;
    std::int32_t MasterDelta = 0;
    std::int32_t ppQTickerRes = 96;
    bool Modified = false, BackupWritten = false, BackupDue = true, WrittenFlag = false, Untitled = true;
    bool EditTempo = false;
    TSelectedPartList SelectedParts;
    std::int32_t SoloTrack = -1;
    // The on-screen keyboard was open when the score view was left, so the
    // score opens it again (not stored).
    bool KeyboardShown = false;
    std::int32_t FileKind = 4;
    std::unique_ptr<TBandSong> BandSong;
    std::string BandFileName;
    bool IsBandSong = false, IsOtherProduct = false;
    // The style mark: the song came from a Yamaha style file; its channel
    // tables (absent when none).
    bool StyleMark = false;
    // The MIDI file the song came from held its texts in UTF-8; the MIDI
    // export writes them so again (else in Windows-1252).
    bool MidiTextsUtf8 = false;
    std::unique_ptr<TCASM_CtabList> CtabList;
    std::string Folder; // with a trailing "/", empty until the song has a file
    std::int32_t MixerController = 255; // also the controller whose reports playback follows
    // What playback follows into the mixer: volume, tempo and controller
    // changes (the song window sets them from the settings).
    bool UpdateVolume = true, UpdateTempo = true, UpdateControllers = true;
    std::array<std::uint8_t, 3> ViewState{};
    std::string TempFileName;
    // The backup of an earlier run this song was recovered from: kept until
    // the song's own backup is written, so that a second crash before then
    // loses nothing; deleted with the song's backup.
    std::string RecoveredBackup;
    std::unique_ptr<TUndoContainer> Undo;
    TSongViewSettings ViewSettings;
    std::unique_ptr<TScoreData> SequencerLayout;
    TMarkedList MarkedList;
    std::int32_t DataVersion = 0, SubVersion = 0, DecVersion = 0;

private:
    void fillPrintTrackClip(const TPrintTrackObject& printTrack, std::int32_t from, std::int32_t to,
                            TTapeClip& clip, const TCopySettings& set) const;
    void addPrintTrack(TScoreData& layout, TTrackHeader& track, std::uint8_t staffKind, std::int32_t lower,
                       std::int32_t upper, bool first);
    [[nodiscard]] TPrintInfos defaultPrintInfos() const;
};

// A track whose instrument does not resolve takes the device's sound of
// its program.
void SetTrackInstrumentFromPatch(const TInstrLib& lib, TTapeSong& song, int track);

// ---------------------------------------------------------------- song and track files

// Document kinds of the song files.
inline constexpr int SongFileKind = 4;      // ".tsn", binary header kind
inline constexpr int TrackFileKind = 5;     // ".trk"
inline constexpr int TemplateFileKind = 20; // ".tsnv"
// SaveSongAsText's kind that writes a template.
inline constexpr int TemplateSaveKind = 9;
// The one binary song version this program writes.
inline constexpr int SongBinaryVersion = 4;
// The loader's result for a file that could not be read (a damaged or cut
// file, or one that cannot be opened); 1 read, 0 an unknown version.
inline constexpr int SongFileDamaged = -1;
// Language texts of the file messages.
inline constexpr int TextBackupFailed = 12906; // a backup copy could not be written
inline constexpr int TextFileUnreadable = 12907; // a file could not be read

// Writes the song in the binary form of the version. Only version 4 is
// written; any other raises the project error before the file is touched.
// Failures raise EWriteError with the old file left as it was and the
// song's marks unchanged.
void SaveSongBinary(const std::string& path, int version, TTapeSong& song);
// The tagged text form, to the path with the extension ".tsnv" for kind 9
// (template) and ".tsn" otherwise. The file is Windows-1252: the result
// names the texts that hold characters it cannot keep, each once; when there
// are any, nothing is written unless replaceUnkept asks to write them with
// '?' in their place. Failures raise EWriteError.
std::vector<std::string> SaveSongAsText(const std::string& path, TTapeSong& song, int kind,
                                        bool replaceUnkept = false);
// The texts of lines of a text file that Windows-1252 cannot keep, each
// once, in their order: a quoted value alone, else the line without its
// indent.
[[nodiscard]] std::vector<std::string> TextsNotKeptInAnsi(const std::vector<std::string>& lines);

struct TSongLoad {
    int Result = 0;          // 1 read, 0 an unknown version or kind, SongFileDamaged
    bool ExtraFlag = false;  // the caller's extra flag, cleared by a binary song read
    std::string Error;       // with SongFileDamaged: the message naming the file
};
// Opens a song file (".tsn" binary or text, ".tsnv"). Every file gives a
// song except one that could not be read: nullptr, SongFileDamaged and a
// message naming the file. keepStoredName names the song by the name the
// file holds instead of the path.
[[nodiscard]] std::unique_ptr<TTapeSong> LoadSongFile(const std::string& path, bool keepStoredName, TSongLoad& load);

// The track (1-64) with its parts in a track file. Failures raise
// EWriteError.
void SaveTrackFile(const std::string& path, const TTapeSong& song, int track);
// Reads a track file into the track's slot: read into a new header first,
// swapped in, selected and the song marked modified only when the whole
// file was read. False, song unchanged, for a file of another kind or one
// that cannot be read, an empty or short one among them (error, when given,
// names the file).
bool LoadTrackFile(const std::string& path, TTapeSong& song, int track, std::string* error = nullptr);

// Codes of LoadBandSongIntoSong.
inline constexpr int BandIntoSongRead = 0, BandIntoSongMeterMismatch = 1, BandIntoSongUnknownVersion = 2,
                     BandIntoSongOtherKind = 3, BandIntoSongDamaged = 4;
// Reads a band song file (".bsn") into the song, or, without a song, into
// a new one (handed out in created). True only when the band song was taken
// over; otherwise the song keeps its band song and nothing is created.
bool LoadBandSongIntoSong(const std::string& path, TTapeSong* song, int& code,
                          std::unique_ptr<TTapeSong>* created = nullptr, std::string* error = nullptr);

// Version texts of the open dialog and the recovery list.
[[nodiscard]] std::string FileHeaderVersionText(const TFileHeader& header);
// What ProbeSongFileVersion gives for a song in the tagged text form.
inline constexpr const char* TextSongVersionText = "Version 7";
[[nodiscard]] std::string ProbeSongFileVersion(const std::string& path);
[[nodiscard]] std::string ProbeFileVersion(const std::string& path);
// For each readable backup file: date + "%" + the stored song path. The
// date is the song file's modification time when that file exists, else
// the backup's own. Empty when no line was added.
[[nodiscard]] std::vector<std::string> SongFileInfoList(const std::vector<std::string>& files);

// ---------------------------------------------------------------- open songs

// The songs open in the program (u_TapeO_list.cpp).
class TTapeSongList : public TZorList<TTapeSong> {
public:
    TTapeSongList() = default;

    // BackupFolder + "/Temp" + two digits + ".tsn"; names that an open song
    // holds or that exist on the disk are passed over. Empty when all 100
    // names are taken.
    [[nodiscard]] std::string NextTempName();
    TTapeSong* AddSong(std::unique_ptr<TTapeSong> song);
    [[nodiscard]] int IndexOfFile(const std::string& path) const;
    // 0 and no song when the file is open already; else the loader's result
    // (a song only when one was read, added with its view settings and
    // backup name).
    int OpenSongFile(const std::string& fileName, const std::string& folder, bool keepStoredName, bool& extraFlag,
                     TTapeSong*& song, std::string* error = nullptr);
    // The same with the MusicXML import: 1 with the song when the file was
    // read to its end, else 0 and no song.
    int ImportMusicXml(const std::string& fileName, const std::string& folder, TTapeSong*& song,
                       std::string* error = nullptr);
    void SetCurrent(const TTapeSong* song);
    // "Noname" with as many "1" appended as it takes to differ from the
    // file part of every open song's name.
    [[nodiscard]] std::string UniqueNoname() const;
    [[nodiscard]] bool AnyModified() const;
    // The backup pass: every modified song with a backup name that is due
    // goes to its backup file in the binary form; its FileKind and its own
    // file stay as they are. A write that fails is reported once (through
    // ReportError) and the song stays due and modified.
    void AutoSaveAll();
    // Deletes the song's backup and the one it was recovered from.
    void DeleteTempFile(const TTapeSong& song);
    void CloseSong(const TTapeSong* song);

    std::int32_t Current = -1;
    std::int32_t BackupInterval = 2;
    std::string BackupFolder;          // without a trailing "/"
    std::int32_t NextBackupNumber = 0; // 0 to 99
    // Shows a message to the user; the main window installs it.
    std::function<void(const std::string&)> ReportError;

private:
    [[nodiscard]] bool nameHeld(const std::string& path) const;
    std::vector<const TTapeSong*> m_failedBackups; // told about, not yet written
};

// The program's open songs, created at start. The program frees the songs
// at shut-down (ClearAndFree) while the other globals still exist; backup
// files of songs still open then stay for the recovery.
[[nodiscard]] TTapeSongList& OpenSongs();
// The default backup folder: the settings folder (settings id 1361 may name
// another).
[[nodiscard]] std::string DefaultBackupFolder();
