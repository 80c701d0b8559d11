#pragma once
// TSMFLoader: reads one Standard MIDI File (format 0 or 1, also inside a
// RIFF "RMID" file, with the "CASM" chunk of Yamaha style files) into the
// tracks, parts and song-wide lists of a new song. It holds the whole
// reading state and the filters of the import dialog, which owns one loader
// per file; progress lines and the gauge go out through TSmfProgress.
//
// Sources: u_SMFLoad.cpp (bytes, chunks, events), u_SMFLoad_song.cpp (where
// events go in the song, closing a track chunk, the "CASM" chunk and the
// steps after the last chunk).
//
// Bad input never crashes and never hangs: every read stops at the end of
// the file, ticks are checked, and ImportFile answers how the reading ended
// (with the byte offset) and what it skipped or changed on the way. What was
// read before a stop stays in the song.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TTapeSong;
class TPart;
class TInstrLib;

// "CASM" 1, "CSEG" 2, "Sdec" 3, "Ctab" 4, "Ctb2" 5, "Cntt" 6, "OTSc" 7,
// "MDBc" 8, "MTrk" 9, any other id 0.
[[nodiscard]] int SmfChunkKind(const char* id);

// Where the reader reports its progress (the dialog's list and gauge).
class TSmfProgress {
public:
    virtual ~TSmfProgress() = default;
    virtual void AddLine(const std::string& line) = 0;
    virtual void ReplaceLastLine(const std::string& line) = 0;
    virtual void SetGauge(int percent) = 0;
};

// The import filters (the dialog's check boxes).
struct TSmfFilters {
    bool LoadNotes = true, LoadLyrics = true, LoadChords = true, LoadPrgChange = true, LoadPitchWheel = true,
         LoadCtrl = true, LoadSysex = true, LyricTabs = true, DeleteInfoLyrics = true, LoadMetaEvents = true;
};

// How an import ended.
enum class TSmfEnd {
    Complete,     // every chunk read
    NoFile,       // the file is missing or cannot be opened; nothing read
    NotSmf,       // the first chunk is not "MThd"; nothing read
    Truncated,    // the file ends inside a chunk or an event
    BadVarLen,    // a variable-length number of more than 4 bytes
    BadData,      // a value out of range (a tick beyond 32 bits, ...)
};

struct TSmfResult {
    TSmfEnd End = TSmfEnd::Complete;
    std::int64_t Offset = 0;         // the byte offset where the reading stopped
    std::string Reason;              // a readable reason for a stop
    std::vector<std::string> Notes;  // what was skipped or changed on the way
    [[nodiscard]] bool Complete() const { return End == TSmfEnd::Complete; }
};

class TSMFLoader {
public:
    TSMFLoader();
    ~TSMFLoader();
    TSMFLoader(const TSMFLoader&) = delete;
    TSMFLoader& operator=(const TSMFLoader&) = delete;

    // Binds the file and the song (the caller's); sets the karaoke flag for a
    // ".kar" file and reads the header's values. False when the file does
    // not open as a Standard MIDI File (the values then stay 0).
    bool Prepare(const std::string& folder, const std::string& fileName, TTapeSong* song);
    // Runs the import once; the song is filled in place.
    TSmfResult ImportFile();

    // The header values Prepare found and the progress unit.
    int Format = 0;
    int TrackCount = 0;
    int Division = 0;
    std::int64_t FileSize = 0;
    std::int64_t ProgressUnit = 1;
    bool Karaoke = false;

    TSmfFilters Filters;
    TSmfProgress* Progress = nullptr; // not owned; may be null
    const TInstrLib* Library = nullptr; // not owned; without one, no sounds are assigned

    // The chunk id "MThd", "MTrk", "CASM" or another read last.
    [[nodiscard]] std::string LastChunkId() const { return std::string(m_chunkId, 4); }

private:
    // Ends the reading from deep inside an event; caught by ImportFile.
    struct TStop {
        TSmfEnd End;
        std::string Reason;
    };
    struct TSlot {
        std::uint8_t Channel = 255, Program = 255, Volume = 255, Bank0 = 255, Bank32 = 255;
        bool ResetSeen = false;
        std::int32_t BankTick = -1, LastNoteTick = -1, LastCtrlTick = -1;
        // Per key: the tick of the note-on that sounds, -1 while silent.
        std::array<std::int32_t, 128> SoundingSince;
        TSlot() { SoundingSince.fill(-1); }
    };
    static constexpr int FirstSlot = 2, LastSlot = 46;

    // ---- bytes (u_SMFLoad.cpp)
    bool ReadByte(std::uint8_t& b);
    std::uint8_t NeedByte();                  // stops the import at the end of the file
    std::uint32_t ReadVarLen(int& bytes);     // stops at the end of the file or after 4 bytes
    void ReadData(std::uint32_t n);           // into the data block; stops at the end of the file
    int ReadChunkHeader();                    // bytes of the 8 read
    void SkipBytes(std::int64_t n);
    [[nodiscard]] std::int32_t SongTick() const;

    // ---- chunks and events (u_SMFLoad.cpp)
    std::int64_t ReadTracks(bool& more);
    void ReadHeaderChunk(std::uint32_t length);
    void ReadTrackChunk(std::uint32_t length);
    std::uint32_t ReadChannelEvent(std::uint8_t status, std::uint8_t first, bool running);
    std::uint32_t ReadMetaEvent();
    std::uint32_t ReadSysex();
    void HandleMeta(std::uint8_t type);
    // A lyric, chord or instrument text of the file in UTF-8: one that is
    // valid UTF-8 with a multi-byte character is taken as such (and the
    // song marked), anything else as Windows-1252.
    [[nodiscard]] std::string FileText(const std::string& raw);
    void TimeSignature(std::uint8_t nn, std::uint8_t dd);
    void KeySignature(std::int8_t sf);

    // ---- the song (u_SMFLoad_song.cpp)
    void PrepareSong();
    void SelectTrackForChannel(std::uint8_t channel);
    TPart* MakeSlotPart(int slot);
    void AddNoteEvent(std::int32_t tick, std::uint8_t status, std::uint8_t key, std::uint8_t velocity);
    void StoreNoteEvent(std::int32_t tick, std::uint8_t status, std::uint8_t key, std::uint8_t velocity);
    void AddControllerEvent(std::int32_t tick, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void AddMetaEntry(std::int32_t tick, std::uint8_t type);
    void CloseTrackChunk();
    void CloseFormat0Slots();
    void SetPartRange(TPart& part);
    void ReadCasmChunk(std::uint32_t length);
    void GiveSectionNames(const std::string& names, int firstTable);
    void FinishImport();
    void NameTrackFromInstrument(int number);
    [[nodiscard]] bool Format1() const { return Format != 0; }
    void Note(const std::string& text);
    // A number right-aligned in a width, as the progress lines show it.
    [[nodiscard]] static std::string RightAligned(std::int64_t v, std::size_t width);

    std::string m_path;
    TTapeSong* m_song = nullptr;
    std::vector<std::uint8_t> m_file;
    std::size_t m_pos = 0;
    std::vector<std::uint8_t> m_data;
    char m_chunkId[4]{' ', ' ', ' ', ' '};
    std::uint32_t m_chunkLength = 0;
    double m_factor = 1.0;
    std::int64_t m_fileTick = 0;
    int m_slot = 1;
    int m_nextFree = FirstSlot;
    int m_highestSlot = 1;
    std::array<TSlot, LastSlot + 1> m_slots{};
    TPart* m_part = nullptr;
    bool m_partMade = false;
    bool m_firstMeterPending = true;
    bool m_daviv = false;
    bool m_trackOpen = false;
    bool m_headerSeen = false;
    bool m_ran = false;
    int m_trackChunks = 0; // the track chunks read (a foreign chunk counts as one)
    std::string m_instrumentName;
    std::uint8_t m_running = 0;
    std::int64_t m_chunkConsumed = 0;
    std::int64_t m_processed = 0;
    std::int64_t m_lastStep = 0;
    TSmfResult m_result;
};
