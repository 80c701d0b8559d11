// Song files: the binary song stream and its writer, the dispatch that opens
// a song file by its kind and first word, the binary readers by header
// version, track files, band songs read into a song, the version probes and
// the recovery list of backup files.
#include "song/u_TapeO.h"

#include <algorithm>
#include <filesystem>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/u_Spacing.h"
#include "model/u_NotationTables.h"
#include "styles/u_Chorddat.h"

namespace {

// The width is part of the stream layout: the song readers, WriteToWriter and SongFileInfoList
// must use the same one, or the fields behind the name are read from the wrong place.
constexpr int SongNameWidth = 31;
constexpr int BinaryFileKind = 2, V3FileKind = 3, TextFileKind = 5;
// Register types only the file holds: the old tape register and the copy of
// register 0's name.
constexpr std::uint8_t TapeRegister = 0, NameRegister = 7;
// A file of fewer bytes holds no song header.
constexpr std::int64_t MinSongFileBytes = 101;
// The fewest bytes a track record without its tag can take.
constexpr std::uint64_t MinTrackBytes = 8;
constexpr int DiscardedTrackType = 4;

// Removes the registers WriteToWriter inserted for the file, also when
// writing fails.
class TFileRegisters {
public:
    // A list [A, B] becomes [A, Tape, name of A, B]; readV4 looks for the name register at index 2
    // and so depends on this order. An empty list takes both from index 0 on. The pointers kept
    // here serve to find the two again for removal, wherever they stand by then.
    explicit TFileRegisters(TRegisterCollection& list) : m_list(list)
    {
        const std::string name = m_list.Empty() ? std::string() : m_list[0]->Name;
        const int at = std::min(1, m_list.Count());
        m_list.Insert(at, std::make_unique<TRegisterObject>("Tape", TapeRegister, nullptr));
        m_tape = m_list[at];
        m_list.Insert(at + 1, std::make_unique<TRegisterObject>(name, NameRegister, nullptr));
        m_name = m_list[at + 1];
    }
    ~TFileRegisters()
    {
        (void)m_list.Remove(m_name);
        (void)m_list.Remove(m_tape);
    }
    TFileRegisters(const TFileRegisters&) = delete;
    TFileRegisters& operator=(const TFileRegisters&) = delete;

private:
    TRegisterCollection& m_list;
    const TRegisterObject* m_tape = nullptr;
    const TRegisterObject* m_name = nullptr;
};

// Removes the settings texts of the meta list, also when writing fails.
class TFileMetaTexts {
public:
    explicit TFileMetaTexts(TMetaStrCounterColl& meta) : m_meta(meta) {}
    ~TFileMetaTexts() { m_meta.DeleteLayoutMarkers(); }
    TFileMetaTexts(const TFileMetaTexts&) = delete;
    TFileMetaTexts& operator=(const TFileMetaTexts&) = delete;

private:
    TMetaStrCounterColl& m_meta;
};

// The number of tracks a stream announces, checked against what remains.
std::int32_t readTrackCount(TReader& r)
{
    const std::int32_t n = ReadIntOfSize(r);
    if (n < 0)
        throw EReadError("Negative track count " + std::to_string(n));
    // Checked before the first track is read: a count of 1000 needs at least 8000 bytes to be
    // left. The product is taken in 64 bits so that a large count cannot wrap.
    r.Require(MinTrackBytes * static_cast<std::uint64_t>(n));
    return n;
}

// N tracks in order into the slots from firstSlot on; tracks beyond slot
// 64 are read and dropped, a track of type 4 gives its slot a new track.
void readTracks(TTapeSong& s, TReader& r, std::int32_t n, int firstSlot)
{
    for (std::int32_t i = 0; i < n; ++i) {
        auto h = TTrackHeader::CreateFromReader(r, true);
        const std::int64_t slot = static_cast<std::int64_t>(firstSlot) + i;
        // The track has been read by now, so dropping it keeps the stream in step for what
        // follows.
        if (slot > SongTrackCount)
            continue;
        if (h->Type == DiscardedTrackType)
            h = std::make_unique<TTrackHeader>(static_cast<std::uint8_t>(slot));
        // The slot decides the number, not the one stored in the file.
        h->Number = static_cast<std::uint8_t>(slot);
        s.Tracks[static_cast<std::size_t>(slot - 1)] = std::move(h);
    }
}

void readTextLists(TTapeSong& s, TReader& r)
{
    s.KaraokeList = std::move(*TStrCounterColl::CreateFromReader(r, true));
    s.ChordList = std::move(*TStrCounterColl::CreateFromReader(r, true, false));
}

void readSettingsBytes(TTapeSong& s, TReader& r)
{
    // These are the bytes WriteToWriter puts out, in the same order. NotenMin has to be in place
    // before takeFileResolution, which chooses the shortest note value by it.
    s.SwingOne = r.ReadU8() != 0;
    s.NotenMin = r.ReadU8();
    s.NotenIdeal = r.ReadU8();
}

// What every binary reader does at its end.
void finishBinaryRead(TTapeSong& s, int fileKind)
{
    s.BarCount = 820;
    s.BarCount = s.GetLastBar();
    s.Modified = false;
    s.BackupDue = true;
    s.WrittenFlag = false;
    // Records the reader used: SongFileKind after version 4, 3 after version 3, 2 after versions 1
    // and 2. WriteToWriter sets it to SongFileKind.
    s.FileKind = fileKind;
    s.MixerController = 255;
    s.IsOtherProduct = false;
}

// The tag, name, tempo, meter map and registers of versions 3 and 4.
void readSongHead(TTapeSong& s, TReader& r)
{
    (void)r.ReadU16();
    s.SongName = ReadVersionedFixedString(r, LoadedStringForm(r), SongNameWidth);
    s.MasterTempo = ReadIntOfSize(r);
    s.TaktArtList = TTaktArtListe::CreateFromReader(r);
    s.BeatStyle = 2;
    s.ArrangeList = std::move(*TRegisterCollection::CreateFromReader(r));
}

void readV4(TTapeSong& s, TReader& r)
{
    const int l2 = r.LoadedObjectVersions[ovi::TapeSong];
    readSongHead(s, r);
    std::string kept;
    // Runs downwards so that a deletion leaves the indices still to come alone, and so that the
    // name is known before register 0 is reached. For [A, Tape, Name, B]: B stays, the name
    // register at 2 gives up its name and goes, the tape register at 1 goes, and A takes the name.
    for (int i = s.ArrangeList.Count() - 1; i >= 0; --i) {
        const TRegisterObject* reg = s.ArrangeList[i];
        if (reg->RegTyp == TapeRegister) {
            s.ArrangeList.DeleteAndFree(i);
        } else if (reg->RegTyp == NameRegister && !reg->ScoreData && i == 2) {
            kept = reg->Name;
            s.ArrangeList.DeleteAndFree(i);
        } else if (reg->RegTyp == ScoreRegister && i == 0) {
            s.ArrangeList[0]->Name = kept;
        }
    }

    readTracks(s, r, readTrackCount(r), 1);
    readTextLists(s, r);
    s.MetaEvents = std::move(*TMetaStrCounterColl::CreateFromReader(r));
    s.SysExColl = std::move(*TSysexCounterColl::CreateFromReader(r));
    readSettingsBytes(s, r);
    s.TuneList = std::move(*TTonartListe::CreateFromReader(r));
    s.GlobalCtrlColl.ReadFromReader(r);
    s.GlobalCtrlColl.DefaultValue = s.MasterTempo;
    // The tail depends on the song's object version: below 8 there is none, 8 has a swing byte and
    // 24 bytes that are passed over, later ones have the swing byte and MasterDelta as
    // WriteToWriter writes them.
    if (l2 == 8) {
        s.SwingType = r.ReadU8();
        r.Skip(24);
    } else if (l2 > 8) {
        s.SwingType = r.ReadU8();
        s.MasterDelta = r.ReadI32();
    }
    s.BuildScoreLayout(true);
    // The resolution is stored as a marker in the meta list, so it must be taken before the next
    // line removes the markers.
    s.takeFileResolution(s.MetaEvents.GetResolution());
    s.MetaEvents.DeleteLayoutMarkers();
    finishBinaryRead(s, SongFileKind);
}

void readV3(TTapeSong& s, TReader& r)
{
    readSongHead(s, r);
    std::string kept = "Main";
    if (s.ArrangeList.Count() > 2) {
        if (s.ArrangeList[1]->RegTyp == TapeRegister)
            s.ArrangeList.DeleteAndFree(1);
        // Deleting the tape register moved the name register from 2 to 1, hence the same index
        // again and a new look at the count.
        if (s.ArrangeList.Count() > 1 && s.ArrangeList[1]->RegTyp == NameRegister) {
            kept = s.ArrangeList[1]->Name;
            s.ArrangeList.DeleteAndFree(1);
        }
    }
    if (!s.ArrangeList.Empty())
        s.ArrangeList[0]->Name = kept;

    readTracks(s, r, readTrackCount(r), 1);
    readTextLists(s, r);
    s.MetaEvents = std::move(*TMetaStrCounterColl::CreateFromReader(r));
    readSettingsBytes(s, r);
    s.TuneList = std::move(*TTonartListe::CreateFromReader(r));
    s.GlobalCtrlColl.ReadFromReader(r);
    s.GlobalCtrlColl.DefaultValue = s.MasterTempo;
    s.SwingType = 0;
    s.takeFileResolution(96);
    finishBinaryRead(s, V3FileKind);
    s.BuildScoreLayout(true);
}

// Serves header versions 1 and 2; the song's object version l2 decides which fields exist. Up to 2
// there are 18 tracks, 3 has 64, from 4 on registers and a track count are stored, and from 5 on
// the settings bytes, keys and global controllers too. Text lists are absent in 1 alone.
void readV1(TTapeSong& s, TReader& r)
{
    const int l2 = r.LoadedObjectVersions[ovi::TapeSong];
    (void)r.ReadU16();
    s.SongName = ReadVersionedFixedString(r, LoadedStringForm(r), SongNameWidth);
    // The key stands early in the stream but belongs in TuneList, which is replaced further down,
    // so it is held back until SetFirstKey.
    const std::uint8_t key = UpgradeKeyCode(r.ReadU8());
    if (l2 < 3)
        r.Skip(1);
    s.MasterTempo = l2 <= 4 ? r.ReadU8() : ReadIntOfSize(r);
    r.Skip(2);
    s.BeatStyle = r.ReadU8();
    if (s.BeatStyle > 12)
        s.BeatStyle = 2;
    s.TaktArtList = TTaktArtListe::CreateFromReader(r);

    std::int32_t n = 18;
    bool registers = false;
    if (l2 <= 3) {
        n = l2 == 3 ? 64 : 18;
    } else {
        registers = true;
        s.ArrangeList = std::move(*TRegisterCollection::CreateFromReader(r));
        // Index 0 twice, because deleting the first moves the second down; a file with one of them
        // or neither loses no other register.
        for (int k = 0; k < 2; ++k)
            if (!s.ArrangeList.Empty() &&
                (s.ArrangeList[0]->RegTyp == TapeRegister || s.ArrangeList[0]->RegTyp == NameRegister))
                s.ArrangeList.DeleteAndFree(0);
        n = readTrackCount(r);
    }
    // Up to object version 2 the 18 tracks land in slots 2 to 19, and slot 1 gets a new track of
    // its own.
    readTracks(s, r, n, l2 <= 2 ? 2 : 1);
    if (l2 <= 2)
        s.Tracks[0] = std::make_unique<TTrackHeader>(1);

    if (l2 != 1)
        readTextLists(s, r);
    if (l2 <= 4) {
        s.SwingOne = false;
        s.NotenMin = 2;
        s.NotenIdeal = 1;
        s.TuneList = TTonartListe();
    } else {
        readSettingsBytes(s, r);
        s.TuneList = std::move(*TTonartListe::CreateFromReader(r));
        s.GlobalCtrlColl.ReadFromReader(r);
    }
    s.TuneList.SetFirstKey(key);
    s.GlobalCtrlColl.DefaultValue = s.MasterTempo;

    if (!registers || s.ArrangeList.Empty())
        s.BuildScoreLayout(false);
    else
        s.ArrangeList[0]->Name = "Arrange";
    s.takeFileResolution(96);
    finishBinaryRead(s, BinaryFileKind);
    s.SwingType = 0;
    s.BuildScoreLayout(true);
}

std::string folderOf(const std::string& path)
{
    // SplitFolderAndName changes its argument in place. An unchanged string means that the path
    // had no folder, and the result is empty; otherwise a slash is added, so that a file name can
    // be appended directly.
    std::string folder = path;
    (void)SplitFolderAndName(folder);
    return folder == path ? std::string() : folder + "/";
}

bool containsSongTag(const std::vector<std::uint8_t>& head)
{
    // The tag is 10 characters long and the callers read 10 bytes, so it can match only at the
    // very start of the file.
    return std::string(head.begin(), head.end()).find("<Zor Song>") != std::string::npos;
}

// Tries the binary form first and the text form second. Result becomes 1 when a song was read and
// 0 for an unknown header version, which gives an empty song and not an error. Other file kinds,
// and files in neither form, end as an empty song named NoName with Result as it came in. Damage
// leaves as an exception, which LoadSongFile turns into a message.
std::unique_ptr<TTapeSong> loadSongFile(const std::string& path, bool keepStoredName, TSongLoad& load)
{
    const int kind = FileKindOfName(path);
    std::unique_ptr<TTapeSong> song;
    std::string fixedName;
    bool named = false;
    if (kind == SongFileKind || kind == TemplateFileKind) {
        const std::vector<std::uint8_t> head = ReadFileBytes(path, 10);
        if (head.size() < 2)
            throw EReadError("The file is too short to be a song");
        bool oldParts = false;
        const bool binary = ReadDocumentFile(path, [&](TReader& r, const TFileHeader& header) {
            song = std::make_unique<TTapeSong>("");
            load.Result = 1;
            switch (header.Version) {
            case 1:
            case 2: readV1(*song, r); break;
            case 3: readV3(*song, r); break;
            case 4: readV4(*song, r); break;
            default:
                song = std::make_unique<TTapeSong>("Noname");
                load.Result = 0;
                break;
            }
            oldParts = r.LoadedObjectVersions[ovi::Part] < 5;
        });
        if (binary) {
            song->UpdateBow2Ends();
            if (load.Result == 1) {
                // The name is the stored one or the path, held apart so that the end of the
                // function can put it back if a later step changes it.
                fixedName = keepStoredName ? song->SongName : path;
                named = true;
                song->SongName = fixedName;
                song->Folder = folderOf(path);
                song->Untitled = false;
                load.ExtraFlag = false;
                // The conversions walk the print tracks of the registers, so they must wait until
                // the reader has filled ArrangeList.
                if (oldParts) {
                    song->ConvertOldSymbols();
                    song->ConvertOldVoices();
                }
            }
        } else if (head.size() >= 10 && containsSongTag(head)) {
            song = std::make_unique<TTapeSong>(path);
            if (!song->LoadFromTextFile())
                throw EReadError("The file has gone");
            song->Untitled = false;
            song->Folder = folderOf(path);
            fixedName = path;
            named = true;
            load.Result = 1;
        }
    }
    if (song && kind == TemplateFileKind)
        song->Untitled = true;
    if (!song)
        song = std::make_unique<TTapeSong>("NoName");
    if (named && song->SongName != fixedName)
        song->SongName = fixedName;
    song->Track(1).Setup("RECORD", 2, 1, 0, 100, 0, nullptr, false);
    return song;
}

std::string unreadableText(const std::string& path, const std::string& why)
{
    return GetLangText(TextFileUnreadable, "Die Datei kann nicht gelesen werden:") + " " + path + "\n" + why;
}

// Keeps the program's resolution of the song shown while a file is read:
// a new song sets it, and a read that fails must leave it as it was.
class TResolutionKeeper {
public:
    TResolutionKeeper() : m_saved(TickerRes) {}
    // An explicit call and not a destructor, because a read that succeeds must keep the new
    // resolution. The note durations follow TickerRes and are set up again with it.
    void Restore()
    {
        TickerRes = m_saved;
        InitNoteDurations();
    }

private:
    TTickerResolution m_saved;
};

} // namespace

// ---------------------------------------------------------------- writing

void TTapeSong::takeFileResolution(std::int32_t ppq)
{
    // The check stands first, so that a refused value changes nothing.
    if (ppq < 1 || ppq > TTickerResolution::MaxPpq)
        throw EReadError("Ticks per quarter " + std::to_string(ppq) + " cannot be used");
    // The song, its meter map, the program's resolution and the note durations have to agree, so
    // they change together. The shortest note comes last because it copies a value that depends on
    // the new resolution: at 96 ticks per quarter a sixteenth is 24 ticks and an eighth triplet
    // 32.
    ppQTickerRes = ppq;
    TaktArtList->ApplyResolution(ppq);
    TickerRes.SetResolution(static_cast<std::uint16_t>(ppq));
    InitNoteDurations();
    // The shortest note value follows NotenMin (1 eighth, 2 sixteenth, 3
    // thirty-second, 7 eighth triplet, 8 sixteenth triplet); other values
    // leave it.
    switch (NotenMin) {
    case 1: TickerRes.SixteenthCopy = TickerRes.Eighth; break;
    case 2: TickerRes.SixteenthCopy = TickerRes.Sixteenth; break;
    case 3: TickerRes.SixteenthCopy = TickerRes.ThirtySecond; break;
    case 7: TickerRes.SixteenthCopy = TickerRes.EighthTriplet; break;
    case 8: TickerRes.SixteenthCopy = TickerRes.Triplet16th; break;
    default: break;
    }
}

// readV4 reads this back field by field, so the order and widths must change in both together. The
// song is altered on the way: an empty register list gets a layout, and registers and texts are
// inserted for the file and removed again as their blocks end.
void TTapeSong::WriteToWriter(TWriter& w)
{
    w.WriteU16(rtag::TapeSong);
    WriteVersionedFixedString(w, w.StreamVersion, SongName, SongNameWidth);
    WriteVersionedInt(w, MasterTempo);
    TaktArtList->WriteToWriter(w);
    if (ArrangeList.Empty())
        BuildScoreLayout(false);
    ApplyTrackViewSettings(false);
    {
        // Older program versions expect them; the readers remove them.
        TFileRegisters fileRegisters(ArrangeList);
        ArrangeList.WriteToWriter(w);
    }
    WriteVersionedInt(w, SongTrackCount);
    for (const auto& t : Tracks)
        t->WriteToWriter(w, true);
    KaraokeList.WriteToWriter(w, true);
    ChordList.WriteToWriter(w, true);
    {
        TFileMetaTexts fileTexts(MetaEvents);
        if (SequencerLayout)
            SequencerLayout->WriteTrackViewMeta(MetaEvents);
        // readV4 takes the song's ticks per quarter from this marker.
        MetaEvents.SetResolutionMarker(ppQTickerRes);
        MetaEvents.WriteToWriter(w);
    }
    SysExColl.WriteToWriter(w);
    w.WriteU8(SwingOne ? 1 : 0);
    w.WriteU8(NotenMin);
    w.WriteU8(NotenIdeal);
    TuneList.WriteToWriter(w);
    GlobalCtrlColl.WriteToWriter(w);
    w.WriteU8(SwingType);
    w.WriteI32(MasterDelta);
    // Set before the file is known to be complete; SaveSongBinary puts the old values back if
    // writing fails.
    FileKind = SongFileKind;
    Modified = false;
    WrittenFlag = false;
}

void SaveSongBinary(const std::string& path, int version, TTapeSong& song)
{
    // Version 3 would write a header without a song and version 5 a file
    // that opens empty: both lose the song.
    if (version != SongBinaryVersion)
        throw zor::ZorError("Songs are written in binary version " + std::to_string(SongBinaryVersion) + ", not " +
                            std::to_string(version));
    // WriteToWriter clears the flags while the file is still being written, so without these
    // copies a failed save would leave the song looking saved.
    const std::int32_t kind = song.FileKind;
    const bool modified = song.Modified, written = song.WrittenFlag;
    try {
        WriteDocumentFile(path, SongFileKind, static_cast<std::uint16_t>(version),
                          [&](TWriter& w) { song.WriteToWriter(w); });
    } catch (...) {
        song.FileKind = kind;
        song.Modified = modified;
        song.WrittenFlag = written;
        throw;
    }
}

// ---------------------------------------------------------------- reading

std::unique_ptr<TTapeSong> LoadSongFile(const std::string& path, bool keepStoredName, TSongLoad& load)
{
    // ExtraFlag is input as well as output, so it outlives the reset; the other fields start
    // afresh.
    const bool extra = load.ExtraFlag;
    load = TSongLoad{};
    load.ExtraFlag = extra;
    TResolutionKeeper resolution;
    try {
        return loadSongFile(path, keepStoredName, load);
    } catch (const std::exception& e) {
        resolution.Restore();
        load.Result = SongFileDamaged;
        load.Error = unreadableText(path, e.what());
        return nullptr;
    }
}

// ---------------------------------------------------------------- track files

void SaveTrackFile(const std::string& path, const TTapeSong& song, int track)
{
    // The false passed to the track's writer must match the one LoadTrackFile passes to its
    // reader; tracks inside songs use true on both sides.
    const TTrackHeader& t = song.Track(track);
    // The track file carries the program's current stream version.
    WriteDocumentFile(path, TrackFileKind, CurrentStreamVersion,
                      [&](TWriter& w) { t.WriteToWriter(w, false); });
}

bool LoadTrackFile(const std::string& path, TTapeSong& song, int track, std::string* error)
{
    if (track < 1 || track > SongTrackCount) {
        if (error)
            *error = unreadableText(path, "no track " + std::to_string(track));
        return false;
    }
    // The track is built apart from the song, which therefore stays as it was when reading fails.
    std::unique_ptr<TTrackHeader> fresh;
    try {
        const std::vector<std::uint8_t> head = ReadFileBytes(path, 2);
        if (head.size() < 2)
            throw EReadError("the file is too short to hold a track");
        if (!ReadDocumentFile(path, [&](TReader& r, const TFileHeader& header) {
                // A file of another kind leaves fresh null, and the call returns false without an
                // error text.
                if (header.Kind == TrackFileKind)
                    fresh = TTrackHeader::CreateFromReader(r, false);
            }) ||
            !fresh)
            return false;
    } catch (const std::exception& e) {
        if (error)
            *error = unreadableText(path, e.what());
        return false;
    }
    // The number in the file gives way to the chosen slot. The assignment below destroys the track
    // that was there, so no pointer to it may be kept.
    fresh->Number = static_cast<std::uint8_t>(track);
    fresh->Mark = true;
    song.Tracks[static_cast<std::size_t>(track - 1)] = std::move(fresh);
    song.Modified = true;
    return true;
}

// ---------------------------------------------------------------- band songs

bool LoadBandSongIntoSong(const std::string& path, TTapeSong* song, int& code, std::unique_ptr<TTapeSong>* created,
                          std::string* error)
{
    // With a song given, the band song is attached to it; with null a new song is made and handed
    // over through created.
    std::unique_ptr<TBandSong> band;
    switch (ReadBandSongFile(path, band, error)) {
    case TBandFileResult::Read: code = BandIntoSongRead; break;
    case TBandFileResult::UnknownVersion: code = BandIntoSongUnknownVersion; return false;
    case TBandFileResult::WrongKind: code = BandIntoSongOtherKind; return false;
    default: code = BandIntoSongDamaged; return false;
    }
    if (song) {
        std::uint16_t style = 0;
        std::int32_t tick = 0;
        // Meter kind 1 asks for 3/4, the others for 4/4. Bar 1 of the given song must have that
        // meter, or the song stays untouched and the call fails.
        const std::uint16_t wanted = band->MeterKind == 1 ? MakeMeterStyle(3, 4) : MakeMeterStyle(4, 4);
        if (!song->TaktArtList->GetBarStart(1, style, tick) || style != wanted) {
            code = BandIntoSongMeterMismatch;
            return false;
        }
        song->BandSong = std::move(band);
    } else {
        auto fresh = std::make_unique<TTapeSong>(path);
        if (band->MeterKind == 1)
            fresh->TaktArtList = std::make_unique<TTaktArtListe>(MakeMeterStyle(3, 4), fresh->ppQTickerRes);
        fresh->BandSong = std::move(band);
        fresh->Track(1).Setup("RECORD", 2, 1, 0, 100, 0, nullptr, false);
        // The raw pointer stays valid after the move, which passes on ownership and leaves the
        // object in place. Without created the new song is dropped and the call fails.
        song = fresh.get();
        if (created)
            *created = std::move(fresh);
        else
            return false;
    }
    song->IsBandSong = true;
    song->BandFileName = path;
    return true;
}

// ---------------------------------------------------------------- version texts

std::string FileHeaderVersionText(const TFileHeader& header)
{
    // The number shown is not the header's: header 3 gives Version 5 and header 4 gives Version 6.
    // Header 2 is split by the song's object version, and 5 needs a second look: with entry 1 at 2
    // it is Version 3, otherwise 2.5.
    switch (header.Version) {
    case 1: return "Version 1";
    case 2:
        switch (header.ObjectVersions[ovi::TapeSong]) {
        case 5: return header.ObjectVersions[1] == 2 ? "Version 3" : "Version 2.5";
        case 6: return "Version 4";
        default: return "Version 2";
        }
    case 3: return "Version 5";
    case 4: return "Version 6";
    default: return "Version ???";
    }
}

namespace {

std::int64_t fileSize(const std::string& path)
{
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    // An error gives -1, which lies below MinSongFileBytes, so a missing file is passed over like
    // one that is too short.
    return ec ? -1 : static_cast<std::int64_t>(n);
}

std::string headerVersionTextOf(const std::string& path)
{
    // Stays empty when no binary header is read, which ProbeSongFileVersion takes as the cue to
    // look for the text tag.
    std::string text;
    (void)ReadDocumentFile(path, [&](TReader&, const TFileHeader& header) { text = FileHeaderVersionText(header); });
    return text;
}

} // namespace

std::string ProbeSongFileVersion(const std::string& path)
{
    if (!HasKindExtension(path, SongFileKind) || fileSize(path) < MinSongFileBytes)
        return {};
    try {
        const std::string binary = headerVersionTextOf(path);
        if (!binary.empty())
            return binary;
        return containsSongTag(ReadFileBytes(path, 10)) ? TextSongVersionText : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

std::string ProbeFileVersion(const std::string& path)
{
    if (!HasKindExtension(path, 1))
        return {};
    try {
        return headerVersionTextOf(path);
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<std::string> SongFileInfoList(const std::vector<std::string>& files)
{
    std::vector<std::string> lines;
    for (const std::string& file : files) {
        if (!FileIsPresent(file) || fileSize(file) < MinSongFileBytes)
            continue;
        std::string name;
        try {
            // Takes the tag and the name, the first two fields of a binary song, and leaves the
            // rest unread.
            if (!ReadDocumentFile(file, [&](TReader& r, const TFileHeader&) {
                    (void)r.ReadU16();
                    name = ReadVersionedFixedString(r, LoadedStringForm(r), SongNameWidth);
                }))
                continue;
        } catch (const std::exception&) {
            // One unreadable backup must not cost the others their place in the list.
            continue;
        }
        // A song that was never saved has no file: its backup is offered
        // with the backup's own date.
        const std::string dated = FileIsPresent(name) ? name : file;
        // A line is the date, a percent sign and the stored name. Skipped files leave no line, so
        // a position in the result need not match the one in files.
        lines.push_back(FileDateTimeText(dated) + "%" + name);
    }
    return lines;
}
