// TTrackHeader: binary record 254 of every track version and the
// "<TrackData>" block.
#include "model/u_TrackHeader.h"

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_StrCounterColl.h"

namespace {

// The stream holds a fixed field of 24 switch characters, of which the first five carry a meaning
// here.
constexpr int SwitchChars = 24;

// The colour of a header stored without one: drum families 15, normal
// families the colour of their index on the device, else colour 0.
std::uint32_t derivedColour(const TTrackHeader& h, const TInstrLib* lib)
{
    // Without a library the instrument name cannot be resolved to a family, so no family colour
    // can be found.
    if (!lib || !h.Instrument)
        return TrackColour(0);
    TResolvedInstr res;
    const int k = lib->ResolveInstrDef(*h.Instrument, res);
    if (k == resolve::DrumFamily)
        return TrackColour(15);
    if (k == resolve::Instrument && res.Device && res.Family)
        return TrackColour(res.Device->KindIndexOfFamily(res.Family));
    return TrackColour(0);
}

} // namespace

// Reads the fields strictly in stream order, with the object version deciding which are present.
// Moving, adding or dropping a read shifts all that follow it. Set withoutTag when the stream
// stands behind the record's tag.
std::unique_ptr<TTrackHeader> TTrackHeader::CreateFromReader(TReader& r, bool withoutTag, const TInstrLib* lib)
{
    const int v = r.LoadedObjectVersions[ovi::TrackHeader];
    // The record holds no track number, so the header starts as number 1.
    auto h = std::make_unique<TTrackHeader>(1);
    if (!withoutTag)
        (void)r.ReadU16();
    h->Name = ReadVersionedFixedString(r, r.LoadedObjectVersions[ovi::StringForm], ShortNameWidth);
    h->Type = r.ReadU8();
    if (v < 4)
        r.Skip(1);
    h->Channel = r.ReadU8();
    h->KeyTyp = v < 2 ? 0 : r.ReadU8();
    // Read as the text form reads them: an unknown staff kind is 0.
    if (h->KeyTyp > MaxStaffKind)
        h->KeyTyp = 0;
    h->Volume = r.ReadU8();
    // The running volume is not stored; it starts from the header value.
    h->CurrentVolume = h->Volume;
    h->VolumeFromHeader = true;
    if (v < 3) {
        const std::uint8_t old = r.ReadU8();
        // Versions below 3 used other condition codes: 1 becomes Hide, 3 becomes None and the rest
        // 0.
        h->Condition = old == 1 ? ntc::Hide : old == 3 ? ntc::None : 0;
    } else {
        h->Condition = r.ReadU8();
    }
    h->Transpose = ReadIntOfSize(r);
    if (v < 4)
        h->Program = r.ReadU8();
    h->Parts = std::move(*TPartList::CreateFromReader(r));
    h->Switches = {1, 1, 0};
    bool textStored = false;
    if (v < 4) {
        // Records below version 4 carry no instrument, so one is made up from the type. Type 1
        // gets the default drums and channel 9, counted from 0, in place of the channel and
        // program just read.
        if (h->Type == 1) {
            h->Instrument = TInstrDef::CreateDefaultDrums();
            h->Channel = 9;
            h->Program = 0;
        } else {
            h->Instrument = TInstrDef::CreateDefault();
        }
        h->SplitKey = 54;
        h->ChordsOn = h->LyricsOn = true;
        h->yFirst = 150;
        h->yNext = 160;
        h->ySec = 170;
        h->yChord = 45;
    } else {
        h->Instrument = TInstrDef::CreateFromReader(r);
        h->SplitKey = r.ReadU8();
        h->ChordsOn = r.ReadU8() != 0;
        h->LyricsOn = r.ReadU8() != 0;
        h->yFirst = ReadIntOfSize(r);
        h->yNext = ReadIntOfSize(r);
        h->ySec = ReadIntOfSize(r);
        // Version 4 stores no chord distance and keeps this 0; from version 5 on it is overwritten
        // below.
        h->yChord = 0;
        if (v > 4) {
            h->yText = ReadIntOfSize(r);
            h->yChord = ReadIntOfSize(r);
            textStored = true;
            std::array<char, SwitchChars> sw{};
            r.Read(sw.data(), sw.size());
            // The first switch is a digit from 0 to 2, and an unknown character counts as 0. The
            // four after it are inverted: '0' means on.
            h->ShowNoteType = sw[0] == '1' ? 1 : sw[0] == '2' ? 2 : 0;
            h->FromLastLine = sw[1] == '0';
            h->ToNextLine = sw[2] == '0';
            h->SmallNoten = sw[3] == '0';
            h->ShowSingleNoten = sw[4] == '0';
            // Just these two versions have a text list at this place. It must be read to bring the
            // stream to the next field, and the parts have to be loaded already because the texts
            // move into them.
            if (v == 6 || v == 7) {
                auto texts = TStrCounterColl::CreateFromReader(r, true);
                h->MoveTextsIntoParts(*texts);
            }
            // A stored chord distance outside 0 to 300 is replaced: 301 becomes 45, 300 stays.
            if (h->yChord < 0 || h->yChord > 300)
                h->yChord = 45;
        }
    }
    // Versions that store no text distance derive it from the next-page
    // distance; a stored one is kept.
    if (!textStored)
        h->yText = zor::checkedSub(h->yNext, 40);
    if (v >= 7) {
        r.Read(h->TabArray.data(), h->TabArray.size());
        // The first element is limited to MaxTabStrings, so a larger number from a file does not
        // get through.
        if (h->TabArray[0] > MaxTabStrings)
            h->TabArray[0] = MaxTabStrings;
        h->Voices = r.ReadU8();
        h->GitiChordsOn = r.ReadU8() != 0;
    } else {
        h->TabArray = DefaultTabArray;
        h->Voices = 0;
        h->GitiChordsOn = false;
    }
    // The binary record has no TabIdx; -1 is set for all versions.
    h->TabIdx = -1;
    if (v >= 8) {
        h->ShowInMainScore = r.ReadU8() != 0;
        h->MapNr = r.ReadI32();
    } else {
        // Older records derive the flag: shown if the track has parts, is not type 1 and has
        // condition 0. Parts, Type and Condition must be read before this.
        h->ShowInMainScore = !h->Parts.Empty() && h->Type != 1 && h->Condition == 0;
    }
    h->ResetNoteStates();
    // Comes last because the derived colour needs the Instrument set above.
    h->FamilyColorNr = v >= 9 ? r.ReadU32() : derivedColour(*h, lib);
    return h;
}

// Writes the newest field layout, in the order in which CreateFromReader consumes it; a change to
// one needs the same change in the other.
void TTrackHeader::WriteToWriter(TWriter& w, bool withoutTag) const
{
    if (!withoutTag)
        w.WriteU16(rtag::TrackHeader);
    WriteVersionedFixedString(w, w.StreamVersion, Name, ShortNameWidth);
    w.WriteU8(Type);
    w.WriteU8(Channel);
    w.WriteU8(KeyTyp);
    w.WriteU8(Volume);
    // The SoloHide bit is removed, so a track hidden by it is not stored as hidden.
    w.WriteU8(static_cast<std::uint8_t>(Condition & ~ntc::SoloHide));
    WriteVersionedInt(w, Transpose);
    // The instrument record after the parts is not optional for the reader, so a track without an
    // instrument writes a default one.
    Parts.WriteToWriter(w);
    (Instrument ? *Instrument : *TInstrDef::CreateDefault()).WriteToWriter(w);
    w.WriteU8(SplitKey);
    w.WriteU8(ChordsOn ? 1 : 0);
    w.WriteU8(LyricsOn ? 1 : 0);
    for (std::int32_t d : {yFirst, yNext, ySec, yText, yChord})
        WriteVersionedInt(w, d);
    std::array<char, SwitchChars> sw;
    // The unused characters are filled with '1', which in the inverted switches stands for off.
    sw.fill('1');
    // Any value other than 0 and 2 is written as '1', so the reader gets a digit it knows.
    sw[0] = ShowNoteType == 0 ? '0' : ShowNoteType == 2 ? '2' : '1';
    sw[1] = FromLastLine ? '0' : '1';
    sw[2] = ToNextLine ? '0' : '1';
    sw[3] = SmallNoten ? '0' : '1';
    sw[4] = ShowSingleNoten ? '0' : '1';
    w.Write(sw.data(), sw.size());
    w.Write(TabArray.data(), TabArray.size());
    w.WriteU8(Voices);
    w.WriteU8(GitiChordsOn ? 1 : 0);
    w.WriteU8(ShowInMainScore ? 1 : 0);
    w.WriteI32(MapNr);
    // Streams up to version 3 end with MapNr; the colour is left out there.
    if (w.StreamVersion > 3)
        w.WriteU32(FamilyColorNr);
}

// ---------------------------------------------------------------- text

void TTrackHeader::WriteToText(TTextLines& lines, const std::string& prefix) const
{
    if (IsUnused() && Parts.Empty())
        return;
    // The blank is needed: the readers search for " TrackName=" and " TrackNr=" with it.
    const std::string p = prefix + " ";
    auto add = [&](const std::string& s) { lines.push_back(p + s); };
    lines.push_back(prefix + "<TrackData>");
    // Has to follow the opening tag directly, because ReadTrackDataBlock looks for the number on
    // the next line alone.
    add("TrackNr=" + std::to_string(Number));
    add("TrackName=" + QuoteText(Name));
    // Values equal to the defaults of ReadFromText are left out: type 2, volume 100, split key 54,
    // GitiChordsOn true. If a default changes in one place, the other must follow, or files lose
    // the value.
    if (Type != 2)
        add("TrackType=" + std::to_string(Type));
    add("MidiChannel=" + std::to_string(Channel));
    if (KeyTyp != 0)
        add("KeyTyp=" + std::to_string(KeyTyp));
    if (Volume != 100)
        add("HdrVolume=" + std::to_string(Volume));
    const std::uint8_t stored = static_cast<std::uint8_t>(Condition & ~ntc::SoloHide);
    if (stored != 0)
        add("Condition=" + TrackConditionName(stored));
    if (Transpose != 0)
        add("Transpose=" + std::to_string(Transpose));
    lines.push_back(prefix + "<InstrDef>");
    (Instrument ? *Instrument : *TInstrDef::CreateDefault()).WriteToText(lines, prefix);
    lines.push_back(prefix + "</InstrDef>");
    if (SplitKey != 54)
        add("SplitKey=" + std::to_string(SplitKey));
    if (ChordsOn)
        add("ChordsOn=TRUE");
    if (LyricsOn)
        add("LyricsOn=TRUE");
    add("yFirst=" + std::to_string(yFirst));
    add("yNext=" + std::to_string(yNext));
    add("ySec=" + std::to_string(ySec));
    add("yText=" + std::to_string(yText));
    add("yChord=" + std::to_string(yChord));
    if (ShowNoteType != 0)
        add("ShowNoteType=" + std::to_string(ShowNoteType));
    if (FromLastLine)
        add("FromLastLine=TRUE");
    if (ToNextLine)
        add("ToNextLine=TRUE");
    if (SmallNoten)
        add("SmallNoten=TRUE");
    if (ShowSingleNoten)
        add("ShowSingleNoten=TRUE");
    if (!SameTabArray(TabArray, DefaultTabArray))
        add("TabArray=" + TabArrayText(TabArray));
    if (IsTabStaffKind(KeyTyp))
        add("TabIdx=" + std::to_string(TabIdx));
    if (Voices != 0)
        add("Voices=" + std::to_string(Voices));
    // The reverse of the other switches: this one is on by default, so FALSE is what has to be
    // written.
    if (!GitiChordsOn)
        add("GitiChordsOn=FALSE");
    if (ShowInMainScore)
        add("ShowInMainScore=TRUE");
    if (MapNr != 0)
        add("MapNr=" + std::to_string(MapNr));
    // Written as a signed number, since the reader parses signed integers and casts back:
    // 0xFFFFFFFF goes out as -1 and returns unchanged.
    add("FamilyColorNr=" + std::to_string(static_cast<std::int32_t>(FamilyColorNr)));
    if (!Parts.Empty()) {
        lines.push_back(prefix + "<PartList>");
        Parts.WriteToText(lines, p);
        lines.push_back(prefix + "</PartList>");
    }
    lines.push_back(prefix + "</TrackData>");
}

namespace {
std::uint8_t byteAfterKey(const std::string& line, const char* key)
{
    const std::int32_t v = ReadIntAfterKey(line, key);
    // A value such as 256 is refused, because the cast would silently turn it into 0.
    if (v < 0 || v > 255)
        throw EConvertError(std::string(key) + " value out of range");
    return static_cast<std::uint8_t>(v);
}
} // namespace

void TTrackHeader::ParseTextLine(const std::string& l)
{
    // Keys are found anywhere in the line, so the order of the tests matters. The name comes
    // first, so a track called "Transpose=5" is still read as a name. GitiChordsOn must stand
    // before ChordsOn, whose key it contains. A line without a known key is ignored.
    auto has = [&](const char* key) { return l.find(key) != std::string::npos; };
    if (has(" TrackName="))
        Name = ReadTextAfterKey(l, " TrackName=");
    else if (has("TrackType="))
        Type = static_cast<std::uint8_t>(ReadIntInRangeAfterKey(l, "TrackType=", 0, 4, 2));
    else if (has("MidiChannel="))
        Channel = byteAfterKey(l, "MidiChannel=");
    else if (has("KeyTyp="))
        KeyTyp = static_cast<std::uint8_t>(ReadIntInRangeAfterKey(l, "KeyTyp=", 0, MaxStaffKind, 0));
    else if (has("HdrVolume=")) {
        Volume = byteAfterKey(l, "HdrVolume=");
        // The running volume has to follow, otherwise it would stay at the default of 100.
        CurrentVolume = Volume;
    } else if (has("Condition="))
        Condition = ParseTrackCondition(l);
    else if (has("Transpose="))
        Transpose = ReadIntAfterKey(l, "Transpose=");
    else if (has("SplitKey="))
        SplitKey = byteAfterKey(l, "SplitKey=");
    else if (has("GitiChordsOn="))
        GitiChordsOn = ReadBoolAfterKey(l, "GitiChordsOn=");
    else if (has("ChordsOn="))
        ChordsOn = ReadBoolAfterKey(l, "ChordsOn=");
    else if (has("LyricsOn="))
        LyricsOn = ReadBoolAfterKey(l, "LyricsOn=");
    else if (has("yFirst="))
        yFirst = ReadIntAfterKey(l, "yFirst=");
    else if (has("yNext="))
        yNext = ReadIntAfterKey(l, "yNext=");
    else if (has("ySec="))
        ySec = ReadIntAfterKey(l, "ySec=");
    else if (has("yText="))
        yText = ReadIntAfterKey(l, "yText=");
    else if (has("yChord="))
        yChord = ReadIntAfterKey(l, "yChord=");
    else if (has("ShowNoteType="))
        ShowNoteType = static_cast<std::uint8_t>(ReadIntInRangeAfterKey(l, "ShowNoteType=", 0, 2, 0));
    else if (has("FromLastLine="))
        FromLastLine = ReadBoolAfterKey(l, "FromLastLine=");
    else if (has("ToNextLine="))
        ToNextLine = ReadBoolAfterKey(l, "ToNextLine=");
    else if (has("SmallNoten="))
        SmallNoten = ReadBoolAfterKey(l, "SmallNoten=");
    else if (has("ShowSingleNoten="))
        ShowSingleNoten = ReadBoolAfterKey(l, "ShowSingleNoten=");
    else if (has("TabArray="))
        ParseTabArray(l, "TabArray=", TabArray);
    else if (has("TabIdx="))
        TabIdx = ReadIntAfterKey(l, "TabIdx=");
    else if (has("Voices="))
        Voices = byteAfterKey(l, "Voices=");
    else if (has("ShowInMainScore="))
        ShowInMainScore = ReadBoolAfterKey(l, "ShowInMainScore=");
    else if (has("MapNr="))
        MapNr = ReadIntAfterKey(l, "MapNr=");
    else if (has("FamilyColorNr="))
        FamilyColorNr = static_cast<std::uint32_t>(ReadIntAfterKey(l, "FamilyColorNr="));
}

void TTrackHeader::ReadFromText(const TTextLines& lines, int& index)
{
    // These defaults stand for lines the writer leaves out. The on/off pair starts as false
    // because just TRUE is written for it.
    Type = 2;
    KeyTyp = 0;
    Condition = 0;
    Volume = CurrentVolume = 100;
    SplitKey = 54;
    MapNr = 0;
    ChordsOn = LyricsOn = false;
    GitiChordsOn = true;
    const int n = static_cast<int>(lines.size());
    // On entry index is at the opening tag, on return at the closing one, so the caller's next
    // increment continues behind the block.
    for (++index; index < n; ++index) {
        const std::string& l = lines[static_cast<std::size_t>(index)];
        if (l.find("</TrackData>") != std::string::npos)
            return;
        // The nested readers move index on themselves, so lines inside parts and instruments are
        // not taken for track fields.
        if (l.find("<PartList>") != std::string::npos)
            Parts.ReadFromText(lines, index, "</PartList>");
        else if (l.find("<InstrDef>") != std::string::npos) {
            Instrument = std::make_unique<TInstrDef>();
            Instrument->ReadFromText(lines, index, "</InstrDef>");
        } else
            ParseTextLine(l);
    }
    throw EReadError("track block without \"</TrackData>\"");
}

void ReadTrackDataBlock(TTrackHeaders& headers, const TTextLines& lines, int& index, const std::string& endTag)
{
    // Every block is read into a new header first; the song's headers are
    // replaced only when all of them have been read, so a damaged block
    // leaves the song as it was.
    std::vector<std::unique_ptr<TTrackHeader>> read(headers.size());
    // Slot i belongs to track i + 1. An empty slot had no block in the text, and its header stays
    // as it is.
    auto commit = [&] {
        for (std::size_t i = 0; i < read.size(); ++i)
            if (read[i])
                headers[i] = std::move(read[i]);
    };
    const int n = static_cast<int>(lines.size());
    for (++index; index < n; ++index) {
        const std::string& l = lines[static_cast<std::size_t>(index)];
        // The headers change here and nowhere else; an exception from a block, or a missing end
        // tag, leaves this function before commit.
        if (l.find(endTag) != std::string::npos) {
            commit();
            return;
        }
        if (l.find("<TrackData>") == std::string::npos)
            continue;
        // A block without a number on its next line counts as track 1. The bound on index + 1
        // covers an opening tag on the last line.
        std::int32_t nr = 1;
        if (index + 1 < n && lines[static_cast<std::size_t>(index + 1)].find(" TrackNr=") != std::string::npos)
            nr = ReadIntAfterKey(lines[static_cast<std::size_t>(index + 1)], " TrackNr=");
        // A block with a number outside 1 to 64, or beyond the headers given, is not read; the
        // loop passes over its lines. If a number occurs twice, the later block replaces the
        // earlier.
        if (nr >= 1 && nr <= 64 && static_cast<std::size_t>(nr) <= headers.size()) {
            auto fresh = std::make_unique<TTrackHeader>(static_cast<std::uint8_t>(nr));
            fresh->ReadFromText(lines, index);
            read[static_cast<std::size_t>(nr - 1)] = std::move(fresh);
        }
    }
    throw EReadError("track list without \"" + endTag + "\"");
}
