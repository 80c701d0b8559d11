#pragma once
// Styles: the program's own accompaniment recipes (a meter, a tempo and style
// instruments holding one-bar patterns with the rules of where they apply),
// their files (".sty", ".stl"), the row drawing of the instrument lists, and
// the style list of named groups of style files ("Styles.ini").
//
// Sources: u_styles.cpp (patterns, instruments, styles), u_styles_stream.cpp
// (binary forms, LoadStyleFile, SaveStyleFile), u_styles_list.cpp (style
// list, AddUserStyle, SaveStyleDirectory), u_styles_draw.cpp
// (DrawStyleInstrumentRow).
//
// Patterns are written over a C chord at 96 ticks per quarter whatever the
// song's resolution; users scale them. Style files keep the old widths
// (2-byte integers, fixed-width names); readers follow the header's object
// versions, so every older form reads. A damaged style file leaves the style
// in memory as it was, and a failed save the file on disk.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Zor_Lib/Zor_tool.h"
#include "model/u_InstrDef.h"
#include "model/u_MidiCounterColl.h"
#include "platform/plat_Canvas.h"

class TReader;
class TWriter;
class TZor_Canvas;

// ---------------------------------------------------------------- patterns

// The names of the chord-length classes 0 to 4 in melodic pattern names
// (language texts 9880 to 9884); empty until loaded.
extern std::array<std::string, 5> PatternRhythmTexts;
// Fetches the five texts (the style maker does so when it is created).
void LoadPatternRhythmTexts();

// One bar of notes and controllers with the rules of where it applies.
class TPattern {
public:
    static constexpr int NameWidth = 31; // at most 30 characters in files

    // Empty lists, spare byte 0, the name built by SetKind.
    TPattern(std::uint8_t kind, std::uint8_t area, std::uint8_t rhythm, std::uint8_t reserved, std::uint8_t priority);
    [[nodiscard]] std::unique_ptr<TPattern> CreateCopy() const;
    [[nodiscard]] static std::unique_ptr<TPattern> CreateFromReader(TReader& r);
    void Write(TWriter& w) const;
    // Stores the five bytes and rebuilds Name: the area piece, the rhythm
    // piece (drums) or the area, sub-code and rhythm pieces (other kinds),
    // then the priority right-aligned in two characters.
    void SetKind(std::uint8_t kind, std::uint8_t area, std::uint8_t rhythm, std::uint8_t reserved,
                 std::uint8_t priority);

    std::string Name;
    std::uint8_t Kind = 2;     // 1 drum pattern naming, else melodic (2)
    std::uint8_t Area = 0;     // section and bar position
    std::uint8_t Rhythm = 0;   // bar rhythm (drums), chord-length class (others)
    std::uint8_t Reserved = 0; // stored and copied only
    std::uint8_t Priority = 10; // weight in the random choice
    std::uint8_t Spare = 0;
    TNoteCounterColl Notes;       // one bar at 96 ticks per quarter, over C
    TCtrlCounterColl Controllers; // same time base

private:
    TPattern() = default;
};

// ---------------------------------------------------------------- instruments

// Generator kinds of a style instrument.
namespace stylekind {
inline constexpr std::uint8_t Drums = 1, Bass = 2, SingleLine = 3, Chords = 4;
}

class TStyleInstr {
public:
    static constexpr int NameMax = 254; // characters kept in files

    // One default pattern of patternKind (area 0, rhythm 0, priority 10).
    TStyleInstr(std::uint8_t patternKind, const std::string& name, std::uint8_t kind, const std::string& deviceName,
                const std::string& family, const std::string& instrument, bool active, std::int32_t pitchOffset,
                std::uint8_t volume, std::uint8_t channel, std::uint8_t voiceSplit);
    [[nodiscard]] std::unique_ptr<TStyleInstr> CreateCopy() const;
    [[nodiscard]] static std::unique_ptr<TStyleInstr> CreateFromReader(TReader& r);
    void Write(TWriter& w) const;

    std::string Name;
    std::uint8_t Kind = stylekind::Chords;
    TInstrDef Instrument;
    TZorList<TPattern> Patterns;
    bool Active = true;           // inactive: no track, no notes
    std::int32_t PitchOffset = 0; // register shift of the note range
    std::uint8_t Volume = 100;
    std::uint8_t Channel = 0;     // 0-15; 9 is the drum channel
    std::uint8_t VoiceSplit = 0;  // 1: notes below key 54 go to voice 4
    // Added to the velocity of drum pattern notes, per key; not stored.
    std::array<std::int8_t, 128> NoteSettings{};
    std::int32_t Unused = -1;

private:
    TStyleInstr() = default;
};

// ---------------------------------------------------------------- styles

// Beats and beat unit of a meter kind: 2 2/4, 3 3/4, 5 5/4, 21 3/8, 23 5/8,
// 24 6/8, 25 7/8, 27 9/8, anything else 4/4.
void MeterKindToBeats(int meterKind, std::uint8_t& beatsPerBar, std::uint8_t& beatUnit);

class TStyleObject {
public:
    static constexpr int NameWidth = 31; // at most 30 characters in files
    static constexpr int DefaultInstrumentCount = 5;

    // The default instruments, beats from the meter, tempo 120.
    TStyleObject(const std::string& name, std::uint8_t meterKind, std::uint8_t beatStyle);
    // Deep copy; Modified and SaveMode start at 0.
    [[nodiscard]] std::unique_ptr<TStyleObject> CreateCopy() const;
    [[nodiscard]] static std::unique_ptr<TStyleObject> CreateFromReader(TReader& r);
    void Write(TWriter& w) const;

    // Drums, bass, piano and two inactive chord instruments, on the default
    // output device.
    void AddDefaultInstruments();
    // Index of the first active instrument; 0 when none is active.
    [[nodiscard]] int FirstActiveInstrument() const;
    // PitchOffset of the instrument; 0 for an index outside the list.
    [[nodiscard]] std::int32_t InstrumentPitchOffset(int index) const;
    // The instrument's NoteSettings into dest; nothing for an index outside.
    void CopyNoteSettings(int index, std::array<std::int8_t, 128>& dest) const;

    std::string Name;
    std::uint8_t MeterKind = 4;
    std::uint8_t BeatsPerBar = 4; // from MeterKind, never stored
    std::uint8_t BeatUnit = 4;    // from MeterKind, never stored
    std::uint8_t BeatStyle = 1;
    TZorList<TStyleInstr> Instruments;
    std::int32_t Tempo = 120; // beats per minute
    std::string FileName;
    bool Modified = false;
    // 0 made in memory, 1 loaded (saving writes back to FileName), 2 save
    // under the user style folder by its name, 3 ask for a file name.
    std::uint8_t SaveMode = 0;

private:
    TStyleObject() = default;
};

// ---------------------------------------------------------------- files

// Replaces style by the style file at path. A missing file, or a file of
// another kind (not one of ours, such as a Standard MIDI File saved as
// ".sty"), gives a fresh 4/4 style named by the path and false. A style
// file that cannot be read keeps the old style, answers false and, when
// error is given, puts a message with the file's name there (otherwise
// error is emptied). A read style has FileName = path and SaveMode 1.
bool LoadStyleFile(const std::string& path, std::unique_ptr<TStyleObject>& style, std::string* error = nullptr);
// Writes the style file (document kind 2, header version 2) through a
// temporary file and clears Modified. A failed write raises EWriteError with
// the file's name; the old file and Modified stay as they were.
void SaveStyleFile(const std::string& path, TStyleObject& style);

// ---------------------------------------------------------------- drawing

// Paints row index of a style's instrument list into rect: layout 0 (style
// instruments dialog), 1, or 2 (style maker); other values draw as 0.
void DrawStyleInstrumentRow(TZor_Canvas& c, const TStyleObject& style, int layout, const plat::TRect& rect,
                            bool selected, int index);

// ---------------------------------------------------------------- style list

// A named style file.
class TStyleFile {
public:
    TStyleFile(std::string name, std::string path) : Name(std::move(name)), Path(std::move(path)) {}
    [[nodiscard]] std::unique_ptr<TStyleFile> CreateCopy() const { return std::make_unique<TStyleFile>(*this); }

    std::string Name; // display name; may hold "&"
    std::string Path;
};

// A named group of style files (also a favourite folder, or with
// NoFileList a single favourite without a file list).
class TStyleDir {
public:
    TStyleDir(std::string name, bool noFileList, std::string path);
    // Copies the file entries; an absent list stays absent.
    [[nodiscard]] std::unique_ptr<TStyleDir> CreateCopy() const;

    std::string Name;
    std::string Path;
    bool NoFileList = false;
    std::unique_ptr<TZorList<TStyleFile>> Files; // nullptr when NoFileList
};

using TStyleList = TZorList<TStyleDir>;

// A deep copy of a style list, for editing.
class TStyleListCopy : public TStyleList {
public:
    explicit TStyleListCopy(const TStyleList& list);
};

inline constexpr const char* StyleListFileName = "Styles.ini";
inline constexpr const char* UserStyleGroup = "User";

// With a list: appends the style to the first group named exactly "User",
// which is made at the end of the list when there is none.
void AddUserStyle(TStyleList* list, const std::string& name, const std::string& path);
// Rewrites "Styles.ini" of the data folder (UserDataFolder, or the folder
// given) from the list, but only when there is a list and the file exists.
// Windows-1252 text, written through a temporary file: a failed write raises
// EWriteError and keeps the old file.
void SaveStyleDirectory(const TStyleList* list);
void SaveStyleDirectory(const TStyleList* list, const std::string& dataFolder);
// Loads style row of group dir of the list as the style (LoadStyleFile);
// false, style untouched, for an index outside the list.
bool LoadListedStyle(const TStyleList* list, int dir, int row, std::unique_ptr<TStyleObject>& style);
// The user style folder's file of a style name: the name reduced to one
// safe file-name component (path separators, drive colons and control
// characters become "_", leading dots and blanks are dropped, an empty
// result is "Style"), so a name read from a file never writes outside
// the folder.
[[nodiscard]] std::string UserStyleFileComponent(const std::string& name);
[[nodiscard]] std::string UserStylePath(const std::string& userFolder, const std::string& name);
// The name the favourite manager shows for a song path: the file name
// without its extension ("My.Song.mid" shows "My.Song").
[[nodiscard]] std::string FavouriteDisplayName(const std::string& path);
// Reads "Styles.ini" of the data folder: a "[name]" line opens a group (name
// and path the section name), each "display name=path" line adds a style
// (the name ends at the first "="; a relative path, with "\\" or "/",
// lies below the data folder). Null when the file is missing or cannot be
// read.
[[nodiscard]] std::unique_ptr<TStyleList> ReadStyleDirectory(const std::string& dataFolder);
