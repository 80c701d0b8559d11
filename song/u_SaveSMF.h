#pragma once
// TSaveSMFObject: writes a song as a Standard MIDI File of format 0 or 1,
// optionally followed by the song's "CASM" chunk (a Yamaha style file).
// Format 1 writes a first track with the song-wide events (lyrics, chords,
// meta events, keys, meters, tempo) and one track per written song track;
// format 0 one track with everything. Every channel event carries its own
// status byte. The song is only read (the tracks' event scans excepted).
//
// The file is written through a temporary file that replaces the old one
// only when every byte was written; a failure leaves the old file as it was
// and is reported.

#include <cstdint>
#include <string>
#include <vector>

class TTapeSong;
class TTrackHeader;
class TInstrLib;

class TSaveSMFObject {
public:
    TSaveSMFObject(TTapeSong& song, const TInstrLib& library);

    // False for a format other than 0 and 1, a failed write, or texts the
    // file cannot keep while ReplaceUnkept is off (Error says why; the old
    // file stays).
    bool SaveToFile(const std::string& fileName, int format, bool withCasm);
    // The lyric and chord texts that would be written that the file's
    // character set cannot hold, each once, in song order. The file's texts
    // are Windows-1252, or UTF-8 for a song read from a file that held them
    // so (which keeps every text).
    [[nodiscard]] std::vector<std::string> TextsNotKept() const;
    // The file's bytes (empty for a format other than 0 and 1).
    [[nodiscard]] std::vector<std::uint8_t> FileBytes(int format, bool withCasm);

    bool SaveNotes = true, SaveLyrics = true, SaveChords = true, SavePrgChange = true, SaveBankSelect = true,
         SavePitchWheel = true, SaveCtrl = true, SaveSysex = true, SaveMetaEvents = true, SaveTrackEvents = true,
         SaveLyricTabs = true, SaveResetAllCtrl = true, SaveHyphenLine = true;
    int ChordOutput = 0;   // 0 text events, 1 XF chord events
    int ChordNotation = 1; // 1: chord texts in German notation
    // Write texts that the file cannot keep with '?' in place of what it
    // cannot hold; off, SaveToFile refuses them.
    bool ReplaceUnkept = false;
    std::string Error;

private:
    // One song-wide stream: the index and tick of its next entry.
    struct TCursor {
        int Index = -1;
        std::int32_t Tick = 0;
    };
    void WriteTrack(int index);
    std::int32_t WriteDueEvents(int index, std::int32_t tick);
    void WriteSongWideAt(std::int32_t tick);
    void WriteTrackEventsAt(TTrackHeader& track, std::int32_t tick);
    void WriteStartEvents(TTrackHeader& track);
    void WriteChannelMessage(std::int32_t tick, std::uint8_t channel, std::uint8_t status, std::uint8_t data1,
                             std::uint8_t data2);
    void WriteTempo(std::int32_t tick, int bpm);
    void NextLyric();
    void NextChord();
    void NextMetaText();
    void NextKey();
    void NextTimeSignature();
    void NextTempo();
    [[nodiscard]] std::int32_t SmallestSongWideTick() const;

    void WriteDelta(std::int32_t tick);
    void WriteVarLen(std::uint32_t value);
    void WriteBytes(std::initializer_list<int> bytes);
    void WriteMeta(std::int32_t tick, std::uint8_t type, const std::string& data);
    [[nodiscard]] std::string FileText(const std::string& text) const;

    TTapeSong& m_song;
    const TInstrLib& m_lib;
    int m_format = 1;
    std::vector<TTrackHeader*> m_tracks;
    std::vector<std::uint8_t> m_chunk; // the current track chunk's events
    std::int32_t m_lastTick = 0;
    int m_lyricChars = 0;
    int m_bankMode = 0;
    TCursor m_lyric, m_chord, m_meta, m_key, m_meter, m_tempo;
    int m_tempoValue = 120;
    bool m_lyricsOn = false, m_chordsOn = false, m_metasOn = false;
};

// The numbers of the song tracks a file holds, in track order: those with a
// part whose condition changes more than how the track plays.
[[nodiscard]] std::vector<int> SMFWrittenTracks(const TTapeSong& song);

// Writes the song as a format-0 file with every event kind (no reset of all
// controllers at the track starts); the style player's temporary file.
bool WriteSongAsSMF(TTapeSong& song, const std::string& fileName, int chordNotation, bool withCasm,
                    const TInstrLib& library, std::string* error = nullptr);
