/*
 * Writes a song as a Standard MIDI File of format 0 or 1, building all bytes in memory before a
 * file is opened. FileBytes picks the tracks, puts a cursor on the song-wide lists and has
 * WriteTrack fill m_chunk once per chunk. WriteTrack goes from tick to tick: WriteDueEvents writes
 * what is due and answers the next tick at which something waits, until TickSentinel. The
 * song-wide cursors and the scan state in the tracks are used up on the way, so the chunks must be
 * written in order, beginning with 0. Delta times are counted from m_lastTick, which the events of
 * a chunk share.
 */
#include "song/u_SaveSMF.h"

#include <algorithm>
#include <cmath>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_ChordSymbol.h"
#include "model/u_Device.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"
#include "styles/u_CASM.h"

namespace {

// Lyric characters after which a line break is written.
constexpr int LyricLineLength = 35;

// The power of two of a meter's denominator (the largest not above it).
std::uint8_t denominatorPower(std::uint8_t den)
{
    // 4 gives 2, since 2 and 4 fit but 8 does not; 6 gives 2 as well, 8 gives 3, and 0 or 1 gives
    // 0.
    std::uint8_t p = 0;
    while (p < 7 && (2 << p) <= den)
        ++p;
    return p;
}

bool writtenCondition(std::uint8_t condition)
{
    // Solo-hiding, band-hiding and boosting only change how a track plays.
    return (condition & ~(ntc::SoloHide | ntc::BandHide | ntc::BoostTrack)) == 0;
}

} // namespace

// The numbers rise, and FileBytes uses the same list: in format 1 the first number here is the
// chunk right after the song-wide one.
std::vector<int> SMFWrittenTracks(const TTapeSong& song)
{
    std::vector<int> numbers;
    for (int n = 1; n <= SongTrackCount; ++n) {
        const TTrackHeader& t = song.Track(n);
        if (writtenCondition(t.Condition) && !t.Parts.Empty())
            numbers.push_back(n);
    }
    return numbers;
}

TSaveSMFObject::TSaveSMFObject(TTapeSong& song, const TInstrLib& library) : m_song(song), m_lib(library) {}

// Answers false with the reason in Error; a std::exception thrown while building or writing ends
// up there too. The checks come before the file is touched.
bool TSaveSMFObject::SaveToFile(const std::string& fileName, int format, bool withCasm)
{
    Error.clear();
    if (format != 0 && format != 1) {
        Error = "format " + std::to_string(format) + " cannot be written";
        return false;
    }
    if (!ReplaceUnkept) {
        const std::vector<std::string> unkept = TextsNotKept();
        if (!unkept.empty()) {
            Error = "Windows-1252 cannot hold these texts:";
            for (const std::string& t : unkept)
                Error += "\n" + t;
            return false;
        }
    }
    try {
        // Built before the writer exists, so an error in the song's data comes up before any file
        // is opened.
        const std::vector<std::uint8_t> bytes = FileBytes(format, withCasm);
        TSafeFileWriter out(fileName);
        out.Stream().WriteAll(bytes.data(), bytes.size());
        out.Commit();
        return true;
    } catch (const std::exception& e) {
        Error = e.what();
        return false;
    }
}

// Lyrics and chord texts pass through here; the bytes of meta events go out as they are stored.
std::string TSaveSMFObject::FileText(const std::string& text) const
{
    return m_song.MidiTextsUtf8 ? text : Utf8ToAnsi(text);
}

// Lists each text that Windows-1252 cannot hold, once. The texts are prepared as in
// WriteSongWideAt, so a change to what is written there has to be made here too. A UTF-8 song has
// nothing to lose and gives an empty list.
std::vector<std::string> TSaveSMFObject::TextsNotKept() const
{
    std::vector<std::string> texts;
    if (m_song.MidiTextsUtf8)
        return texts;
    auto check = [&](const std::string& text) {
        if (!FitsAnsi(text) && std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(text);
    };
    if (SaveLyrics)
        for (const auto& l : m_song.KaraokeList)
            check(LyricSyllableText(l->Text, SaveHyphenLine));
    if (SaveChords)
        for (const auto& c : m_song.ChordList)
            check(ChordOutput == 1 ? c->Text : TextBeforeAt(c->Text));
    return texts;
}

std::vector<std::uint8_t> TSaveSMFObject::FileBytes(int format, bool withCasm)
{
    if (format != 0 && format != 1)
        return {};
    m_format = format;
    m_tracks.clear();
    for (const int n : SMFWrittenTracks(m_song))
        m_tracks.push_back(&m_song.Track(n));
    // The answer is not used: the call sets the track's scan to tick 0, which WriteDueEvents then
    // moves on.
    for (TTrackHeader* t : m_tracks)
        t->HasEventsFrom(0);
    m_lyricsOn = SaveLyrics && !m_song.KaraokeList.Empty();
    m_chordsOn = SaveChords && !m_song.ChordList.Empty();
    m_metasOn = SaveMetaEvents && !m_song.MetaEvents.Empty();
    // A fresh cursor stands before its list, and the Next calls move it to the first entry. They
    // read the three switches above, which must be set by then. The tempo cursor is set up in
    // WriteTrack.
    m_lyric = m_chord = m_meta = m_key = m_meter = TCursor{};
    NextLyric();
    NextChord();
    NextMetaText();
    NextKey();
    NextTimeSignature();

    TMemoryStream out;
    std::uint8_t b[4];
    // Format 1 has one chunk more than tracks, the first one, for the song-wide events.
    const int chunks = format == 1 ? static_cast<int>(m_tracks.size()) + 1 : 1;
    out.WriteAll("MThd", 4);
    WriteBigEndian32(6, b);
    out.WriteAll(b, 4);
    // Format, chunk count and ticks per quarter note take two bytes each, high byte first: 480
    // ticks become 1 and 224.
    const std::uint8_t header[6] = {0,
                                    static_cast<std::uint8_t>(format),
                                    static_cast<std::uint8_t>(chunks >> 8),
                                    static_cast<std::uint8_t>(chunks),
                                    static_cast<std::uint8_t>(m_song.ppQTickerRes >> 8),
                                    static_cast<std::uint8_t>(m_song.ppQTickerRes)};
    out.WriteAll(header, 6);
    for (int i = 0; i < chunks; ++i) {
        // Fills m_chunk before the chunk header is written, because the header needs the finished
        // length.
        WriteTrack(i);
        out.WriteAll("MTrk", 4);
        WriteBigEndian32(static_cast<std::uint32_t>(m_chunk.size()), b);
        out.WriteAll(b, 4);
        out.WriteAll(m_chunk.data(), m_chunk.size());
    }
    if (withCasm && m_song.StyleMark && m_song.CtabList)
        WriteCasmChunk(*m_song.CtabList, out);
    return out.TakeBytes();
}

// ---------------------------------------------------------------- tracks

void TSaveSMFObject::WriteTrack(int index)
{
    // Delta times start anew in each chunk, and so does the count of lyric characters on a line.
    m_chunk.clear();
    m_lastTick = 0;
    m_lyricChars = 0;
    const TOutDevice* device = m_lib.GetDefaultOutDevice();
    m_bankMode = device ? device->GetBankSelectRange() : 0;
    if (index == 0) {
        m_tempo = TCursor{};
        NextTempo();
        // A stored tempo at tick 0 comes out in the loop below. Without one a player would start
        // at the standard's 120 beats a minute, so one is written here.
        if (m_tempo.Tick != 0) {
            // The tempo playing now stands at the start.
            const TEngineLink* link = EngineLink();
            WriteTempo(0, static_cast<int>(std::lround(link ? link->Tempo() : m_song.MasterTempo)));
        }
        if (m_format == 0)
            for (TTrackHeader* t : m_tracks)
                WriteStartEvents(*t);
    } else {
        WriteStartEvents(*m_tracks[static_cast<std::size_t>(index - 1)]);
    }
    std::int32_t tick = 0;
    // The same tick can come back when a list has a second entry there. After the first round the
    // tick is one at which something waits, and that is used up, so the loop ends.
    while (tick < TickSentinel)
        tick = WriteDueEvents(index, tick);
    // The end mark gets a delta of 0, right behind the last event.
    WriteDelta(m_lastTick);
    WriteBytes({0xFF, 0x2F, 0x00});
}

// Song-wide events go before those of the tracks, so that a new tempo or meter stands before the
// notes of its tick.
std::int32_t TSaveSMFObject::WriteDueEvents(int index, std::int32_t tick)
{
    if (index == 0 || m_format == 0)
        WriteSongWideAt(tick);
    // In a format 1 file, chunk 0 has run these cursors to TickSentinel, so for the later chunks
    // just the track's own events count.
    std::int32_t next = SmallestSongWideTick();
    if (index == 0 && m_format == 1)
        return next;
    // A ScanPart below 0 means that the track has no more events.
    auto one = [&](TTrackHeader& t) {
        if (t.ScanPart >= 0 && t.ScanTick() == tick)
            WriteTrackEventsAt(t, tick);
        if (t.ScanPart >= 0)
            next = std::min(next, t.ScanTick());
    };
    if (m_format == 0) {
        for (TTrackHeader* t : m_tracks)
            one(*t);
    } else {
        one(*m_tracks[static_cast<std::size_t>(index - 1)]);
    }
    return next;
}

// Writes a track's events of one tick: controllers first, so that a note starts with the settings
// made on its tick, then notes, SysEx and meta events. In the scan state, index 0 stands for
// notes, 1 for controllers, 2 for SysEx and 3 for meta events.
void TSaveSMFObject::WriteTrackEventsAt(TTrackHeader& track, std::int32_t tick)
{
    const TPart& part = *track.Parts[track.ScanPart];
    const TPartScanState& st = track.ScanState;
    // The scan gives song ticks, while the entries of a part count from its start.
    const std::int32_t rel = zor::checkedSub(tick, part.StartTick);
    const std::uint8_t ch = track.Channel & 0x0F;
    if (st.Next[1] == tick)
        for (const TMidiMsg& m : part.CtrlList[st.Index[1]]->Messages)
            WriteChannelMessage(tick, ch, m.Status, m.Data1, m.Data2);
    if (st.Next[0] == tick && SaveNotes) {
        // Note-offs first: a key struck again where its last note ends must
        // end that note before it sounds anew, whatever order the entry keeps.
        const auto& notes = part.NoteList[st.Index[0]]->Messages;
        for (const bool offs : {true, false})
            for (const TMidiMsg& m : notes)
                if ((GetMsgKind(m) == 128) == offs)
                    WriteChannelMessage(tick, ch, m.Status, m.Data1, m.Data2);
    }
    // A SysEx entry holds a single message, so several entries can share a tick; the loop takes
    // them in list order.
    if (st.Next[2] == tick && SaveSysex)
        for (int i = st.Index[2]; i < part.SysexList.Count() && part.SysexList[i]->Tick == rel; ++i) {
            const TSysexMsg& m = *part.SysexList[i]->Message;
            const std::size_t n = std::min<std::size_t>(m.Length, m.Data.size());
            WriteDelta(tick);
            m_chunk.push_back(0xF0);
            // The first stored byte is left out, because the 0xF0 above takes its place, and the
            // length counts the rest: 6 stored bytes give 5. With one byte or none the length is
            // 0.
            WriteVarLen(static_cast<std::uint32_t>(n > 0 ? n - 1 : 0));
            if (n > 1)
                m_chunk.insert(m_chunk.end(), m.Data.begin() + 1, m.Data.begin() + static_cast<std::ptrdiff_t>(n));
        }
    if (st.Next[3] == tick && SaveMetaEvents)
        for (int i = st.Index[3]; i < part.MetaList.Count() && part.MetaList[i]->Tick == rel; ++i) {
            const TMetaStrCounter& m = *part.MetaList[i];
            WriteMeta(tick, m.Type, std::string(m.Data.begin(), m.Data.end()));
        }
    // Also passes events that a filter held back; otherwise the scan would stay at this tick and
    // the loop in WriteTrack would not end.
    while (track.ScanPart >= 0 && track.ScanTick() == tick)
        track.NextEventTick();
}

// Writes at tick 0 the reset, sound and volume that the track's own events do not bring by the end
// of a first bar's length.
void TSaveSMFObject::WriteStartEvents(TTrackHeader& track)
{
    if (track.Parts.Empty())
        return;
    const std::uint8_t ch = track.Channel & 0x0F;
    std::uint16_t style = 0;
    std::int32_t barTick = 0;
    m_song.TaktArtList->GetBarStart(1, style, barTick);
    // At 480 ticks a quarter, 4/4 gives 4 * 480 / 4 * 4 = 1920 and 6/8 gives 4 * 480 / 8 * 6 =
    // 1440. A denominator of 0 gives 0 instead of a division by it.
    const std::int32_t length =
        MeterDenominator(style) == 0
            ? 0
            : static_cast<std::int32_t>(std::lround(4.0 * m_song.ppQTickerRes / MeterDenominator(style) *
                                                    MeterNumerator(style)));
    bool reset = false, name = false, volume = false, program = false;
    track.HasSetupEventsBefore(m_lib, zor::checkedAdd(track.Parts[0]->StartTick, length), reset, name, volume,
                               program);
    // Controller 121 resets the controllers, so it has to stand before the settings that follow.
    if (SaveResetAllCtrl && !reset) {
        WriteDelta(0);
        WriteBytes({0xB0 | ch, 121, 0});
    }
    if (!program) {
        int bank = 0, patch = 0;
        TResolvedInstr res;
        // A track without an instrument is handled like one whose device is missing: bank and
        // patch stay 0.
        const int r = track.Instrument ? m_lib.ResolveInstrDef(*track.Instrument, res) : resolve::DeviceMissing;
        if (r == resolve::Instrument && res.Entry) {
            if (const auto* in = dynamic_cast<const TInstrument*>(res.Entry)) {
                bank = in->BankNr;
                patch = in->PatchNr;
            }
        } else if (r == resolve::DrumFamily && res.Family) {
            bank = res.Family->FirstBank();
            // A drum kit's program is its first entry's patch number.
            if (res.Family->FamEntries && !res.Family->FamEntries->Empty())
                if (const auto* in = dynamic_cast<const TInstrument*>(res.Family->FamEntries->First()))
                    patch = in->PatchNr;
        }
        // A bank select takes effect with the next program change, so it must come first.
        // Controller 32 with the low seven bits is added just for a bank mode of 2.
        if (SaveBankSelect) {
            WriteDelta(0);
            WriteBytes({0xB0 | ch, 0, High7Of14(bank)});
            if (m_bankMode == 2) {
                WriteDelta(0);
                WriteBytes({0xB0 | ch, 32, Low7Bits(bank)});
            }
        }
        // Written even with SavePrgChange off, since that filter is for stored program changes.
        WriteDelta(0);
        WriteBytes({0xC0 | ch, patch & 0x7F});
    }
    // The master offset is applied here as it is to a stored controller 7 in WriteChannelMessage,
    // so both follow the same scale.
    if (!volume) {
        WriteDelta(0);
        WriteBytes({0xB0 | ch, 7, ApplyPercentOffset(track.Volume, m_song.MasterDelta)});
    }
}

// Writes one stored message unless a filter holds it back. The channel is the track's, whatever
// the low bits of the status say, and the data bytes are cut to 7 bits, as a set high bit would
// read as a status byte.
void TSaveSMFObject::WriteChannelMessage(std::int32_t tick, std::uint8_t ch, std::uint8_t status,
                                         std::uint8_t data1, std::uint8_t data2)
{
    const int d1 = data1 & 0x7F;
    const int d2 = data2 & 0x7F;
    // The delta is written together with the message, so a message that is filtered out leaves no
    // stray delta and its time passes to the next one.
    auto put = [&](std::initializer_list<int> bytes) {
        WriteDelta(tick);
        WriteBytes(bytes);
    };
    switch (status & 0xF0) {
    case 0x80:
        put({0x80 | ch, d1, d2});
        return;
    case 0x90:
        // A note-on of velocity 0 means a note-off in MIDI and is written as one.
        if (d2 == 0)
            put({0x80 | ch, d1, 0});
        else
            put({0x90 | ch, d1, d2});
        return;
    case 0xA0:
        put({0xA0 | ch, d1, d2});
        return;
    case 0xC0:
        if (SavePrgChange)
            put({0xC0 | ch, d1});
        return;
    case 0xD0:
        put({0xD0 | ch, d1});
        return;
    case 0xE0:
        if (SavePitchWheel)
            put({0xE0 | ch, d1, d2});
        return;
    case 0xB0:
        // Bank select, controllers 0 and 32, needs both switches on.
        if (!SaveCtrl || ((d1 == 0 || d1 == 32) && !SaveBankSelect))
            return;
        put({0xB0 | ch, d1, d1 == 7 ? ApplyPercentOffset(d2, m_song.MasterDelta) : d2});
        return;
    default:
        return; // no channel message
    }
}

// ---------------------------------------------------------------- song-wide events

void TSaveSMFObject::NextLyric()
{
    // A list that is switched off or at its end puts its cursor at TickSentinel, where it is no
    // longer due. The other Next methods work the same way.
    ++m_lyric.Index;
    m_lyric.Tick = m_lyricsOn && m_lyric.Index < m_song.KaraokeList.Count()
                       ? m_song.KaraokeList[m_lyric.Index]->Tick
                       : TickSentinel;
}

void TSaveSMFObject::NextChord()
{
    ++m_chord.Index;
    m_chord.Tick = m_chordsOn && m_chord.Index < m_song.ChordList.Count() ? m_song.ChordList[m_chord.Index]->Tick
                                                                         : TickSentinel;
}

void TSaveSMFObject::NextMetaText()
{
    ++m_meta.Index;
    m_meta.Tick = m_metasOn && m_meta.Index < m_song.MetaEvents.Count() ? m_song.MetaEvents[m_meta.Index]->Tick
                                                                       : TickSentinel;
}

void TSaveSMFObject::NextKey()
{
    // Keys and meters have no switch and go into every file.
    ++m_key.Index;
    m_key.Tick = m_key.Index < m_song.TuneList.Count() ? m_song.TuneList[m_key.Index]->Tick : TickSentinel;
}

void TSaveSMFObject::NextTimeSignature()
{
    ++m_meter.Index;
    const TTaktArtListe& map = *m_song.TaktArtList;
    m_meter.Tick = m_meter.Index < map.Count() ? static_cast<std::int32_t>(map[m_meter.Index]->beginC) : TickSentinel;
}

void TSaveSMFObject::NextTempo()
{
    // The search goes on one tick behind the last tempo: after one at 960 it starts at 961. An
    // Index below 0 marks the first call, which starts at 0.
    const std::int32_t from = m_tempo.Index < 0 ? 0 : zor::checkedAdd(m_tempo.Tick, 1);
    m_tempo.Index = 0;
    std::int32_t tick = TickSentinel;
    int tempo = 120;
    if (m_song.GlobalCtrlColl.NextTempo(from, tick, tempo) != 1)
        tick = TickSentinel;
    m_tempo.Tick = tick;
    m_tempoValue = tick == TickSentinel ? 120 : tempo;
}

std::int32_t TSaveSMFObject::SmallestSongWideTick() const
{
    return std::min({m_lyric.Tick, m_chord.Tick, m_meta.Tick, m_key.Tick, m_meter.Tick, m_tempo.Tick});
}

// Writes at most one entry of each list. A second one at the same tick keeps its cursor there, so
// WriteDueEvents answers that tick again.
void TSaveSMFObject::WriteSongWideAt(std::int32_t tick)
{
    if (m_lyric.Tick == tick) {
        const std::string text = FileText(LyricSyllableText(m_song.KaraokeList[m_lyric.Index]->Text, SaveHyphenLine));
        // A stored line break counts like a written one, so that a file
        // exported and read back comes out the same when exported again.
        const std::size_t lastBreak = text.find_last_of("\r\n");
        const bool startsLine = !text.empty() && (text[0] == '\r' || text[0] == '\n');
        // With 36 or more characters on the line, a break goes before this syllable, unless it
        // begins with one itself.
        if (SaveLyricTabs && m_lyricChars > LyricLineLength && !startsLine) {
            WriteMeta(tick, 0x05, "\r");
            m_lyricChars = 0;
        }
        WriteMeta(tick, 0x05, text);
        // Without a break the syllable adds to the line; otherwise what follows its last break
        // counts: "\rHello" sets the count to 5.
        if (lastBreak == std::string::npos)
            m_lyricChars += static_cast<int>(text.size());
        else
            m_lyricChars = static_cast<int>(text.size() - lastBreak - 1);
        NextLyric();
        const bool endsLine = lastBreak != std::string::npos && lastBreak + 1 == text.size();
        // NextLyric has moved on already, so TickSentinel means that this was the last lyric. The
        // line is then closed, unless the text ends in a break.
        if (m_lyric.Tick == TickSentinel && SaveLyricTabs && !endsLine)
            WriteMeta(tick, 0x05, "\r");
    }
    if (m_chord.Tick == tick) {
        std::string text = m_song.ChordList[m_chord.Index]->Text;
        if (text.empty())
            text = " ";
        std::string xf;
        if (ChordOutput == 1)
            xf = ChordToXFEvent(text, ChordNotation == 1);
        // When no XF event could be made of the chord, it goes out as plain text. A text that is
        // empty after the cut or begins with a dot is not written.
        if (!xf.empty())
            WriteMeta(tick, 0x7F, xf);
        else {
            if (ChordOutput != 1)
                text = TextBeforeAt(text);
            if (!text.empty() && text[0] != '.')
                WriteMeta(tick, 0x01, FileText(text));
        }
        NextChord();
    }
    if (m_meta.Tick == tick) {
        const TMetaStrCounter& m = *m_song.MetaEvents[m_meta.Index];
        WriteMeta(tick, m.Type, std::string(m.Data.begin(), m.Data.end()));
        NextMetaText();
    }
    if (m_key.Tick == tick) {
        const std::int8_t sf = KeySignatureAccidentals(m_song.TuneList[m_key.Index]->Tonart);
        // The second byte 0 stands for major. The braces build the string from single bytes, so
        // the zero counts as data and not as the end of a text.
        WriteMeta(tick, 0x59, std::string{static_cast<char>(sf), 0});
        NextKey();
    }
    if (m_meter.Tick == tick) {
        const std::uint16_t style = m_song.TaktArtList->Items(m_meter.Index)->FieldStyle;
        // The standard wants the denominator as a power of two: 6/8 is written as 6, 3, 24, 8,
        // with 24 clocks to a metronome click and 8 thirty-second notes to a quarter.
        WriteMeta(tick, 0x58,
                  std::string{static_cast<char>(MeterNumerator(style)),
                              static_cast<char>(denominatorPower(MeterDenominator(style))), 24, 8});
        NextTimeSignature();
    }
    if (m_tempo.Tick == tick) {
        // m_tempoValue belongs to the current cursor and is overwritten by NextTempo, so it is
        // written first.
        WriteTempo(tick, m_tempoValue);
        NextTempo();
    }
}

void TSaveSMFObject::WriteTempo(std::int32_t tick, int bpm)
{
    // Keeps a tempo of 0 out of the division below. 120 gives 500,000 microseconds, the bytes 07
    // A1 20; a tempo of 3 or less meets the upper limit.
    if (bpm <= 0)
        return;
    // Three bytes hold at most 16,777,215 microseconds a quarter.
    const auto us = static_cast<std::uint32_t>(std::min<long>(std::lround(60000000.0 / bpm), 0xFFFFFF));
    WriteMeta(tick, 0x51,
              std::string{static_cast<char>(us >> 16), static_cast<char>((us >> 8) & 0xFF), static_cast<char>(us & 0xFF)});
}

// ---------------------------------------------------------------- bytes

void TSaveSMFObject::WriteDelta(std::int32_t tick)
{
    const std::int32_t delta = tick - m_lastTick;
    // An event that lies before the last one written goes out right behind it. With m_lastTick at
    // 480, a tick of 240 gets delta 0 and m_lastTick stays at 480, so the events after it keep
    // their time.
    if (delta < 0) {
        WriteVarLen(0);
        return;
    }
    m_lastTick = tick;
    WriteVarLen(static_cast<std::uint32_t>(delta));
}

void TSaveSMFObject::WriteVarLen(std::uint32_t value) { AppendVarLen(m_chunk, value); }

void TSaveSMFObject::WriteBytes(std::initializer_list<int> bytes)
{
    // The list holds int because terms such as 0xB0 | ch are int; the low 8 bits of each are
    // stored.
    for (int b : bytes)
        m_chunk.push_back(static_cast<std::uint8_t>(b));
}

// Data may contain zero bytes, as its length is taken from the string's size.
void TSaveSMFObject::WriteMeta(std::int32_t tick, std::uint8_t type, const std::string& data)
{
    WriteDelta(tick);
    m_chunk.push_back(0xFF);
    m_chunk.push_back(type);
    WriteVarLen(static_cast<std::uint32_t>(data.size()));
    m_chunk.insert(m_chunk.end(), data.begin(), data.end());
}

// Writes the song for playing, in format 0 and without the resets at the start. If error is given,
// it is set in any case and is empty after a success.
bool WriteSongAsSMF(TTapeSong& song, const std::string& fileName, int chordNotation, bool withCasm,
                    const TInstrLib& library, std::string* error)
{
    TSaveSMFObject w(song, library);
    w.SaveResetAllCtrl = false;
    // The player's file is never shown: its texts need not survive.
    w.ReplaceUnkept = true;
    w.ChordNotation = chordNotation;
    const bool ok = w.SaveToFile(fileName, 0, withCasm);
    if (error)
        *error = w.Error;
    return ok;
}
