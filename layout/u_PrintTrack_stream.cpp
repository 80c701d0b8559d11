// Stored forms of print tracks: the binary record 258, the record of old
// score layouts and the "<PrintTrackObject>" text block.

#include "layout/u_PrintTrack.h"

#include <functional>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"

using zor::checkedSub;

namespace {

// Any value other than 0 counts as set, while writeFlag stores exactly 0 or 1.
bool readFlag(TReader& r) { return r.ReadU8() != 0; }
void writeFlag(TWriter& w, bool b) { w.WriteU8(b ? 1 : 0); }

// A staff kind beyond the known ones reads as 0, as in the text form.
std::uint8_t staffKind(std::int32_t v) { return (v < 0 || v > MaxStaffKind) ? 0 : static_cast<std::uint8_t>(v); }

// Reads the tuning as raw bytes in the fixed size of the array. The first byte is capped at
// MaxTabStrings; the others are taken as they come.
void readTabArray(TReader& r, TTabArray& tab)
{
    r.Read(tab.data(), tab.size());
    if (tab[0] > MaxTabStrings)
        tab[0] = MaxTabStrings;
}

// Items 1 to 10, shared by the current and the old record.
void readHead(TReader& r, TPrintTrackObject& p)
{
    (void)r.ReadU16(); // record tag 258
    // The reads follow the order of WriteToStream item by item. The record has no field names, so
    // one item added, dropped or swapped on one side shifts everything behind it.
    p.TrackNr = r.ReadU8();
    p.SecTrackNr = r.ReadU8();
    // An unknown kind becomes 0 here, before later code chooses heights and maps by it.
    p.KeyType = staffKind(r.ReadU8());
    p.SplitKey = r.ReadU8();
    p.Transpose = ReadIntOfSize(r);
    p.Lyrics = readFlag(r);
    p.GlobSymb = readFlag(r);
    p.Chords = readFlag(r);
    p.Strophen = readFlag(r);
    p.GitCH = readFlag(r);
    p.yFirst = ReadIntOfSize(r);
    p.yNext = ReadIntOfSize(r);
    p.ySec = ReadIntOfSize(r);
    p.yText = ReadIntOfSize(r);
    // The stream holds the chord position as its distance from yFirst: 90 and 79 are stored as 90
    // and 11, and 90 - 11 gives 79 again. yFirst therefore has to be read first.
    p.yChord = checkedSub(p.yFirst, ReadIntOfSize(r));
    p.Voices = r.ReadU8();
    p.AllArr = readFlag(r);
    auto symbols = TGraficCollection::CreateFromReader(r);
    p.TrackGraficList = std::move(*symbols);
    p.FromLast = readFlag(r);
    p.ToNext = readFlag(r);
}

} // namespace

// ---------------------------------------------------------------- binary

void TPrintTrackObject::WriteToStream(TWriter& w) const
{
    // Writes what the page needs and leaves out what can be rebuilt: tuning preset, height, line
    // set and Dist set come back through finishRead, line count and sign flag of a note map from
    // the map itself. Top, ShowTrack and LayoutRef are not stored either.
    w.WriteU16(rtag::PrintTrackObject);
    w.WriteU8(TrackNr);
    w.WriteU8(SecTrackNr);
    w.WriteU8(KeyType);
    // The split key takes one byte, so values from 0 to 255 read back unchanged.
    w.WriteU8(static_cast<std::uint8_t>(SplitKey & 0xFF));
    WriteVersionedInt(w, Transpose);
    // This is the stream's order, not that of the class: GlobSymb stands between Lyrics and
    // Chords.
    for (bool b : {Lyrics, GlobSymb, Chords, Strophen, GitCH})
        writeFlag(w, b);
    for (std::int32_t v : {yFirst, yNext, ySec, yText})
        WriteVersionedInt(w, v);
    WriteVersionedInt(w, checkedSub(yFirst, yChord));
    w.WriteU8(Voices);
    writeFlag(w, AllArr);
    TrackGraficList.WriteToWriter(w);
    writeFlag(w, FromLast);
    writeFlag(w, ToNext);
    w.WriteString(TrackTitle);
    w.WriteString(ShortTitle);
    w.Write(TabArray.data(), TabArray.size());
    w.WriteU8(MapTyp);
    // The map kind alone tells the reader what follows: a note map for 1, 3 and 4, a layout for 2,
    // nothing for other values. A kind without its map is refused, since the reader would
    // otherwise take the next items for the map.
    if ((MapTyp == 1 || MapTyp == 3 || MapTyp == 4) && NoteMap)
        NoteMap->WriteToWriter(w);
    else if (MapTyp == 2 && Layout)
        Layout->WriteToWriter(w);
    else if (MapTyp >= 1 && MapTyp <= 4)
        throw EWriteError("Print track " + std::to_string(TrackNr) + " has map kind " + std::to_string(MapTyp) +
                          " without its map");
    for (bool b : {WithHarmFont, Volten})
        writeFlag(w, b);
    w.WriteU8(ShowNoteSymb);
    for (bool b : {Lindfor, SmallNote, SingleNote, RFromLast, RToNext, Enharm, FromMeta})
        writeFlag(w, b);
    // The flag true must match the one CreateFromReader passes for the same list.
    FreeTrackTextList.WriteToWriter(w, true);
}

std::unique_ptr<TPrintTrackObject> TPrintTrackObject::CreateFromReader(TReader& r)
{
    auto p = std::make_unique<TPrintTrackObject>();
    // The settings give the offsets a starting value because the record has none. finishRead
    // replaces them with 50 and 70 when the layout has its bar lines drawn down.
    p->offsetsFromSettings();
    readHead(r, *p);
    p->TrackTitle = r.ReadString();
    p->ShortTitle = r.ReadString();
    readTabArray(r, p->TabArray);
    p->MapTyp = r.ReadU8();
    if (p->MapTyp == 1 || p->MapTyp == 3 || p->MapTyp == 4) {
        p->NoteMap = TNotenMap::CreateFromReader(r);
        // Line count and sign flag are not separate items of this record, so they are taken from
        // the map.
        p->nMapLine = p->NoteMap->nLines;
        p->NoSign = p->NoteMap->NoSign;
    } else if (p->MapTyp == 2) {
        p->Layout = THarmonicaLayout::CreateFromReader(r);
    }
    p->WithHarmFont = readFlag(r);
    p->Volten = readFlag(r);
    p->ShowNoteSymb = r.ReadU8();
    // Reading through pointers keeps the order in one visible list; it must equal the list in
    // WriteToStream.
    for (bool* b : {&p->Lindfor, &p->SmallNote, &p->SingleNote, &p->RFromLast, &p->RToNext, &p->Enharm, &p->FromMeta})
        *b = readFlag(r);
    auto texts = TStrCounterColl::CreateFromReader(r, true);
    p->FreeTrackTextList = std::move(*texts);
    // Has to come last, as it needs the staff kind, tuning, distances and layout already in place.
    p->finishRead(true);
    return p;
}

// Reads the old record, whose content after the shared head depends on the object version. Version
// 0 has a skipped block, version 1 a title, a tuning and meta texts, and version 2 and later a
// title, a tuning, a short title, a key table and the map and display switches.
std::unique_ptr<TPrintTrackObject> TPrintTrackObject::CreateFromOldReader(TReader& r)
{
    auto p = std::make_unique<TPrintTrackObject>();
    p->offsetsFromSettings();
    const int ov14 = r.LoadedObjectVersions[ovi::PrintTrack];
    const int ov18 = r.LoadedObjectVersions[ovi::StringForm];
    readHead(r, *p);
    p->FromMeta = false;
    if (ov14 > 0) {
        p->TrackTitle = ReadVersionedFixedString(r, ov18, ShortNameWidth);
        readTabArray(r, p->TabArray);
    }
    // Only version 1 stores its texts as meta texts; they become free texts at the same ticks,
    // with the remaining values 0.
    if (ov14 > 0 && ov14 < 2) {
        auto meta = TMetaStrCounterColl::CreateFromReader(r);
        for (const auto& m : *meta)
            p->FreeTrackTextList.Add(std::make_unique<TStrCounter>(m->Tick, m->GetText(), 0, 0, 0));
    }
    if (ov14 == 0) {
        // These bytes stand where later versions have title and tuning. They must be skipped even
        // though they are unused, or the next track would be read from the wrong place.
        r.Skip(48);
        p->TrackTitle = " ";
        p->TabArray = DefaultTabArray;
    }
    TMapKeyTable keys{};
    if (ov14 > 1) {
        p->ShortTitle = r.ReadString();
        // The same block of bytes serves two purposes: for an accordion staff it is a packed
        // layout, for a drum map staff a key table. It has to be read for other kinds too, to keep
        // the position in the stream.
        r.Read(keys.data(), keys.size());
        p->MapIndex = r.ReadI32();
        p->nMapLine = r.ReadI32();
        p->NoSign = readFlag(r);
        p->WithHarmFont = readFlag(r);
        p->Volten = readFlag(r);
        p->ShowNoteSymb = r.ReadU8();
        if (p->KeyType == StaffAccordion) {
            p->Layout = THarmonicaLayout::CreateFromPacked(keys);
            p->MapTyp = 2;
        } else if (p->KeyType == StaffDrumMap && p->MapIndex != -1) {
            p->SetNoteMapFromKeys(keys, p->nMapLine, p->NoSign);
            p->MapTyp = 1;
        }
        // Before version 3 the sign flag counts only for drum map and accordion staffs, so other
        // kinds drop it.
        if (ov14 < 3 && p->KeyType != StaffDrumMap && p->KeyType != StaffAccordion)
            p->NoSign = false;
    }
    // Keeps the text line inside the lower distance: yNext 120 with yText 132 gives yText 80. It
    // runs before finishRead, so DistText and the line set take the corrected value.
    if (p->yNext < p->yText)
        p->yText = checkedSub(p->yNext, 40);
    // The old record has no item for this flag, so it is derived from the name of the map.
    if (p->NoteMap && p->NoteMap->MapName.find("Lindfor") != std::string::npos) {
        p->Lindfor = true;
        p->NoSign = p->NoteMap->NoSign;
    }
    p->finishRead(true);
    return p;
}

// ---------------------------------------------------------------- list binary

std::unique_ptr<TPrintTrackList> TPrintTrackList::CreateFromReader(TReader& r)
{
    auto l = std::make_unique<TPrintTrackList>();
    l->ReadItems(r, 40); // the fixed items of a record in the narrowest width
    return l;
}

std::unique_ptr<TPrintTrackList> TPrintTrackList::CreateFromOldReader(TReader& r)
{
    auto l = std::make_unique<TPrintTrackList>();
    l->ReadHeader(r);
    // Before any track is built, the reader is asked for at least 30 bytes per announced record,
    // so 10 tracks need 300. A damaged count is thus met before the loop starts, and the 64-bit
    // product keeps a large count from overflowing.
    r.Require(30u * static_cast<std::uint64_t>(l->StoredCount));
    for (int i = 0; i < l->StoredCount; ++i)
        l->Add(TPrintTrackObject::CreateFromOldReader(r));
    return l;
}

void TPrintTrackList::WriteToStream(TWriter& w) const
{
    // The header carries the count, and each track then writes its own record tag.
    WriteZorListHeader(w, static_cast<std::size_t>(Count()));
    for (const auto& t : *this)
        t->WriteToStream(w);
}

// ---------------------------------------------------------------- text

namespace {

// One key of the text block: how it is written (nothing when the value is
// the default) and how a line holding it is read.
struct TTrackKey {
    // Holds the leading blank and the equals sign, and both matter for the search. Without the
    // blank, "FromLast=" would also be found in " RFromLast=", and "yFirst=" in " LEyFirst=".
    const char* Key;
    // Fills the string in either case; the result says whether the line is to be written.
    std::function<bool(const TPrintTrackObject&, std::string&)> Write;
    std::function<void(TPrintTrackObject&, const std::string&, const char*)> Read;
};

// Leaves out a value equal to def: yFirst 90 writes nothing, 100 writes " yFirst=100". As a
// missing line leaves the field untouched on reading, def must equal the value SetTextDefaults
// gives the field. Where that cannot hold, always forces the line.
template <class T>
TTrackKey intKey(const char* key, T TPrintTrackObject::*field, std::int64_t def, bool always = false)
{
    return {key,
            [=](const TPrintTrackObject& p, std::string& v) {
                v = std::to_string(p.*field);
                return always || static_cast<std::int64_t>(p.*field) != def;
            },
            [=](TPrintTrackObject& p, const std::string& line, const char* k) {
                p.*field = static_cast<T>(ReadIntAfterKey(line, k));
            }};
}

TTrackKey boolKey(const char* key, bool TPrintTrackObject::*field, bool def)
{
    return {key,
            [=](const TPrintTrackObject& p, std::string& v) {
                v = BoolToText(p.*field);
                return p.*field != def;
            },
            [=](TPrintTrackObject& p, const std::string& line, const char* k) {
                p.*field = ReadBoolAfterKey(line, k);
            }};
}

// An empty text writes no line and reads back as empty, since a fresh track starts with empty
// titles.
TTrackKey textKey(const char* key, std::string TPrintTrackObject::*field)
{
    return {key,
            [=](const TPrintTrackObject& p, std::string& v) {
                v = QuoteText(p.*field);
                return !(p.*field).empty();
            },
            [=](TPrintTrackObject& p, const std::string& line, const char* k) {
                p.*field = ReadTextAfterKey(line, k);
            }};
}

const std::vector<TTrackKey>& trackKeys()
{
    using P = TPrintTrackObject;
    // Built once, on the first call. The order is that of the written lines and also decides which
    // key a read line belongs to. TrackNr is always written because its initial value is 1 rather
    // than 0, and the two accordion offsets because theirs come from the program settings, which
    // may differ where the text is read.
    static const std::vector<TTrackKey> keys = {
        intKey(" TrackNr=", &P::TrackNr, 0, true),
        boolKey(" Lyrics=", &P::Lyrics, false),
        boolKey(" Chords=", &P::Chords, false),
        boolKey(" Lindfor=", &P::Lindfor, false),
        boolKey(" Strophen=", &P::Strophen, false),
        boolKey(" GlobSymb=", &P::GlobSymb, false),
        boolKey(" FromMeta=", &P::FromMeta, false),
        boolKey(" Volten=", &P::Volten, false),
        boolKey(" GitCH=", &P::GitCH, false),
        boolKey(" AllArr=", &P::AllArr, true),
        intKey(" ShowNoteSymb=", &P::ShowNoteSymb, 0),
        {" KeyType=",
         [](const P& p, std::string& v) {
             // This key does not use intKey because reading has to pass through staffKind, which
             // turns unknown kinds into 0.
             v = std::to_string(p.KeyType);
             return p.KeyType != 0;
         },
         [](P& p, const std::string& line, const char* k) { p.KeyType = staffKind(ReadIntAfterKey(line, k)); }},
        intKey(" yDruckBDelta=", &P::yDruckBDelta, 0, true),
        intKey(" HarmChordBassDelta=", &P::HarmChordBassDelta, 0, true),
        intKey(" yFirst=", &P::yFirst, 90),
        intKey(" yNext=", &P::yNext, 140),
        intKey(" ySec=", &P::ySec, 145),
        intKey(" yText=", &P::yText, 132),
        intKey(" yChord=", &P::yChord, 79),
        intKey(" TrackH=", &P::TrackH, 230),
        intKey(" LEyFirst=", &P::LEyFirst, 126),
        intKey(" LEyNext=", &P::LEyNext, 196),
        intKey(" LEySec=", &P::LEySec, 160),
        intKey(" LEyText=", &P::LEyText, 132),
        intKey(" LeyChord=", &P::LeyChord, 79),
        boolKey(" Enharm=", &P::Enharm, false),
        intKey(" SecTrackNr=", &P::SecTrackNr, 0),
        textKey(" TrackTitle=", &P::TrackTitle),
        textKey(" ShortTitle=", &P::ShortTitle),
        {" TabArray=",
         [](const P& p, std::string& v) {
             v = TabArrayText(p.TabArray);
             return !SameTabArray(p.TabArray, DefaultTabArray);
         },
         [](P& p, const std::string& line, const char* k) { ParseTabArray(line, k, p.TabArray); }},
        {" TabIdx=",
         [](const P& p, std::string& v) {
             // Written for tablature kinds only. ReadFromText computes the index again from the
             // tuning at its end, so the tuning decides if the two disagree.
             v = std::to_string(p.TabIdx);
             return IsTablatureKind(p.KeyType);
         },
         [](P& p, const std::string& line, const char* k) { p.TabIdx = ReadIntAfterKey(line, k); }},
        intKey(" Voices=", &P::Voices, 0),
        intKey(" nMapLine=", &P::nMapLine, 5),
        boolKey(" NoSign=", &P::NoSign, false),
        boolKey(" WithHarmFont=", &P::WithHarmFont, false),
        boolKey(" SmallNote=", &P::SmallNote, false),
        boolKey(" SingleNote=", &P::SingleNote, false),
        boolKey(" RFromLast=", &P::RFromLast, false),
        boolKey(" RToNext=", &P::RToNext, false),
        intKey(" SplitKey=", &P::SplitKey, 54),
        intKey(" Transpose=", &P::Transpose, 0),
        intKey(" AbsTrans=", &P::AbsTrans, 0),
        boolKey(" FromLast=", &P::FromLast, false),
        boolKey(" ToNext=", &P::ToNext, false),
        boolKey(" ShowTrack=", &P::ShowTrack, true),
        intKey(" MapTyp=", &P::MapTyp, 0),
    };
    return keys;
}

} // namespace

void TPrintTrackObject::WriteToText(std::vector<std::string>& lines, const std::string& indent) const
{
    lines.push_back(indent + "<PrintTrackObject>");
    std::string v;
    // One string serves all keys, since each Write overwrites it.
    for (const auto& k : trackKeys())
        if (k.Write(*this, v))
            lines.push_back(indent + k.Key + v);
    // Map, layout and lists follow only when present, so a plain staff is just its keys between
    // the two tags.
    if (NoteMap) {
        lines.push_back(indent + "<NoteMap>");
        NoteMap->WriteToText(lines, indent);
        lines.push_back(indent + "</NoteMap>");
    }
    if (Layout)
        Layout->WriteTagged(lines, indent);
    if (!TrackGraficList.Empty()) {
        lines.push_back(indent + "<TrackGraficList>");
        TrackGraficList.WriteToText(lines, indent + " ");
        lines.push_back(indent + "</TrackGraficList>");
    }
    if (!FreeTrackTextList.Empty()) {
        lines.push_back(indent + "<FreeTrackTextList>");
        FreeTrackTextList.WriteToText(lines, indent + " ", false);
        lines.push_back(indent + "</FreeTrackTextList>");
    }
    lines.push_back(indent + "</PrintTrackObject>");
}

void TPrintTrackObject::ReadFromText(const std::vector<std::string>& lines, int& index)
{
    const int n = static_cast<int>(lines.size());
    bool ended = false;
    // The caller leaves index on the opening tag, so reading starts one line further. Nested
    // readers move the same index past their own blocks, and the loop goes on from there.
    for (++index; index < n; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        if (ContainsText(line, "</PrintTrackObject>")) {
            ended = true;
            break;
        }
        if (ContainsText(line, "<NoteMap>")) {
            if (!NoteMap)
                NoteMap = std::make_unique<TNotenMap>();
            NoteMap->ReadFromText(lines, index, "</NoteMap>");
        } else if (ContainsText(line, "<HarmonicaLayout>")) {
            if (!Layout)
                Layout = std::make_unique<THarmonicaLayout>("SongLayout");
            // The message can name the track because its number is the first key of a written
            // block, ahead of any layout.
            if (!Layout->ReadTagged(lines, index, "</HarmonicaLayout>"))
                throw EReadError("Accordion layout of print track " + std::to_string(TrackNr) + " has no end");
        } else if (ContainsText(line, "<TrackGraficList>")) {
            TrackGraficList.ReadFromText(lines, index, 0, "</TrackGraficList>");
        } else if (ContainsText(line, "<FreeTrackTextList>")) {
            FreeTrackTextList.ReadFromText(lines, index, "</FreeTrackTextList>", true);
        } else {
            // The first key of the block's order that the line holds decides.
            for (const auto& k : trackKeys())
                if (ContainsText(line, k.Key)) {
                    // One line sets one field; a line without a known key is passed over.
                    k.Read(*this, line, k.Key);
                    break;
                }
        }
        // A nested block that ran to the end of the text leaves nothing to read, and the missing
        // end tag is then reported below.
        if (index >= n)
            break;
    }
    if (!ended)
        throw EReadError("Print track block has no end");
    // A map kind whose map the block does not hold means no map: the binary
    // record cannot carry the kind without its map.
    if (((MapTyp == 1 || MapTyp == 3 || MapTyp == 4) && !NoteMap) || (MapTyp == 2 && !Layout))
        MapTyp = 0;
    // finishRead is not used for text, because height, line set and offsets are keys of the block
    // and would be overwritten by computed values.
    TabIdx = IsTablatureKind(KeyType) ? FindTabPreset(TabArray) : -1;
}

// ---------------------------------------------------------------- list text

void TPrintTrackList::ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag)
{
    // Tracks are collected in a separate list, so an error thrown by a damaged block leaves the
    // present tracks untouched.
    TPrintTrackList fresh;
    const int n = static_cast<int>(lines.size());
    for (++index; index < n; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        if (ContainsText(line, endTag.c_str()))
            break;
        if (!ContainsText(line, "<PrintTrackObject>"))
            continue;
        // SetTextDefaults resets everything except the five Dist fields. A track read from text
        // therefore starts with 100 in each of them, whatever its y keys say.
        auto t = TPrintTrackObject::Create(100, 100, 100, 100, 100, 0);
        t->SetTextDefaults();
        t->ReadFromText(lines, index);
        fresh.Add(std::move(t));
    }
    // Replaces the former tracks in one step; they are not merged with the new ones.
    Raw() = std::move(fresh.Raw());
}

void TPrintTrackList::WriteToText(std::vector<std::string>& lines, const std::string& indent) const
{
    // Room for the usual number of lines at once: a list of many tracks
    // would otherwise move its lines again and again as the list grows.
    std::size_t expected = lines.size();
    // Two tracks with 10 symbols, 3 texts and no map add 2 * (64 + 50 + 3) = 234 lines to those
    // already there. The figure is only an estimate: if it is too low, the vector grows as usual.
    for (const auto& t : *this)
        expected += 64 + 5 * static_cast<std::size_t>(t->TrackGraficList.Count()) +
                    static_cast<std::size_t>(t->FreeTrackTextList.Count()) +
                    (t->NoteMap ? 5 * static_cast<std::size_t>(t->NoteMap->Maps.Count()) : 0);
    if (expected > lines.capacity())
        lines.reserve(expected);
    for (const auto& t : *this)
        t->WriteToText(lines, indent);
}
