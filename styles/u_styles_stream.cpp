// Binary forms of patterns, style instruments and styles, and the style
// files (declared in u_styles.h).
//
// Style file: a document header (kind 2, version 2), then the style.
//   Style       u16 250, name (31-byte field), u8 meter kind, u8 beat style,
//               instrument list, i32 tempo
//   Instrument  u16 256, pattern list, name (u16 length n, n + 1 bytes),
//               u8 kind, instrument definition, u8 active, pitch offset
//               (integer width), u8 volume, u8 voice split, u8 channel
//   Pattern     u16 252, note list, controller list, name (31-byte field),
//               u8 kind, area, rhythm, reserved, priority, spare
// Readers follow the loaded object versions: entry 0 the style data
// version, entry 1 the pattern data version, entry 18 the string form
// (0 fixed fields and length-prefixed strings, else filer strings); the
// integer width follows the header version. Record ids are not checked:
// old files are not consistent about them.
#include "styles/u_styles.h"

#include <exception>

#include "Zor_Lib/Zor_FILE.h"

namespace {

int styleVersion(const TReader& r) { return r.LoadedObjectVersions[ovi::StyleObject]; }
int patternVersion(const TReader& r) { return r.LoadedObjectVersions[ovi::Pattern]; }

// The least bytes a stored pattern and instrument take (tag and list
// headers), to refuse a count the stream cannot hold before allocating.
constexpr std::uint64_t MinPatternBytes = 2 + 6;
constexpr std::uint64_t MinInstrumentBytes = 2 + 6;

void readPatterns(TReader& r, TZorList<TPattern>& patterns)
{
    TZorList<TPattern> fresh;
    fresh.ReadItems(r, MinPatternBytes);
    std::swap(patterns.Raw(), fresh.Raw());
}

// Pattern messages are stored without notation attributes: the message form
// of style files has none, and its readers skip the attribute word only. A
// list whose messages carry attributes (notes edited in a part) is written
// from a copy without them, so the file reads back.
void writeEvents(TWriter& w, const TMidiCounterColl& events)
{
    bool attributes = false;
    for (const auto& e : events)
        for (const TMidiMsg& m : e->Messages)
            attributes = attributes || m.Attributes != nullptr;
    if (!attributes) {
        events.WriteToWriter(w);
        return;
    }
    TMidiCounterColl bare(events);
    for (const auto& e : bare)
        for (TMidiMsg& m : e->Messages)
            m.Attributes.reset();
    bare.WriteToWriter(w);
}

void writePatterns(TWriter& w, const TZorList<TPattern>& patterns)
{
    WriteZorListHeader(w, static_cast<std::size_t>(patterns.Count()));
    for (const auto& p : patterns)
        p->Write(w);
}

} // namespace

// ---------------------------------------------------------------- TPattern

std::unique_ptr<TPattern> TPattern::CreateFromReader(TReader& r)
{
    std::unique_ptr<TPattern> p(new TPattern());
    (void)r.ReadU16(); // record id
    p->Notes.ReadFromReader(r);
    // Pattern data version 1 stored no controllers.
    if (patternVersion(r) > 1)
        p->Controllers.ReadFromReader(r);
    p->Name = ReadVersionedFixedString(r, LoadedStringForm(r), NameWidth);
    p->Kind = r.ReadU8();
    if (p->Kind > 2)
        p->Kind = 2;
    p->Area = r.ReadU8();
    p->Rhythm = r.ReadU8();
    p->Reserved = r.ReadU8();
    p->Priority = r.ReadU8();
    p->Spare = r.ReadU8();
    return p;
}

void TPattern::Write(TWriter& w) const
{
    w.WriteU16(rtag::Pattern);
    writeEvents(w, Notes);
    writeEvents(w, Controllers);
    WriteVersionedFixedString(w, w.StreamVersion, Name, NameWidth);
    w.WriteU8(Kind);
    w.WriteU8(Area);
    w.WriteU8(Rhythm);
    w.WriteU8(Reserved);
    w.WriteU8(Priority);
    w.WriteU8(Spare);
}

// ---------------------------------------------------------------- TStyleInstr

std::unique_ptr<TStyleInstr> TStyleInstr::CreateFromReader(TReader& r)
{
    std::unique_ptr<TStyleInstr> s(new TStyleInstr());
    (void)r.ReadU16(); // record id
    readPatterns(r, s->Patterns);
    s->Name = ReadVersionedString(r, LoadedStringForm(r));
    s->Kind = r.ReadU8();
    s->Instrument = *TInstrDef::CreateFromReader(r);
    s->Active = r.ReadU8() != 0;
    s->PitchOffset = ReadIntOfSize(r);
    s->Volume = r.ReadU8();
    s->VoiceSplit = r.ReadU8();
    s->Channel = r.ReadU8();
    return s;
}

void TStyleInstr::Write(TWriter& w) const
{
    w.WriteU16(rtag::StyleInstr);
    writePatterns(w, Patterns);
    WriteVersionedString(w, w.StreamVersion, Name);
    w.WriteU8(Kind);
    Instrument.WriteToWriter(w);
    w.WriteU8(Active ? 1 : 0);
    WriteVersionedInt(w, PitchOffset);
    w.WriteU8(Volume);
    w.WriteU8(VoiceSplit);
    w.WriteU8(Channel);
}

// ---------------------------------------------------------------- TStyleObject

std::unique_ptr<TStyleObject> TStyleObject::CreateFromReader(TReader& r)
{
    std::unique_ptr<TStyleObject> s(new TStyleObject());
    (void)r.ReadU16(); // record id
    s->Name = ReadVersionedFixedString(r, LoadedStringForm(r), NameWidth);
    s->MeterKind = r.ReadU8();
    s->BeatStyle = r.ReadU8();
    if (styleVersion(r) >= 2) {
        s->Instruments.ReadItems(r, MinInstrumentBytes);
    } else {
        // Style data version 1 stored the patterns of the first three
        // default instruments only.
        s->AddDefaultInstruments();
        for (int i = 0; i < 3; ++i)
            readPatterns(r, s->Instruments[i]->Patterns);
    }
    s->Tempo = 120;
    // Written as 4 bytes; a file with 2-byte integers gives their low half.
    if (styleVersion(r) >= 3)
        s->Tempo = ReadIntOfSize(r);
    MeterKindToBeats(s->MeterKind, s->BeatsPerBar, s->BeatUnit);
    s->Modified = false;
    s->SaveMode = 1;
    return s;
}

void TStyleObject::Write(TWriter& w) const
{
    w.WriteU16(rtag::StyleObject);
    WriteVersionedFixedString(w, w.StreamVersion, Name, NameWidth);
    w.WriteU8(MeterKind);
    w.WriteU8(BeatStyle);
    WriteZorListHeader(w, static_cast<std::size_t>(Instruments.Count()));
    for (const auto& i : Instruments)
        i->Write(w);
    w.WriteI32(Tempo);
}

// ---------------------------------------------------------------- files

namespace {

constexpr std::uint8_t StyleDocumentKind = 2;
constexpr std::uint16_t StyleHeaderVersion = 2;

bool isStyleKind(int kind) { return kind == 2 || kind == 3 || kind == 11; }

// Whether the file begins with the document header's tag, that is, is one
// of this program's binary documents.

} // namespace

bool LoadStyleFile(const std::string& path, std::unique_ptr<TStyleObject>& style, std::string* error)
{
    if (error)
        error->clear();
    auto freshStyle = [&] {
        style = std::make_unique<TStyleObject>(path, 4, 1);
        return false;
    };
    if (!FileIsPresent(path))
        return freshStyle();
    try {
        // Users keep style files of other programs (Standard MIDI Files with
        // style sections) under the same extension: those are files of
        // another kind, not damaged ones.
        std::unique_ptr<TStyleObject> read;
        const bool ours = ReadDocumentFile(path, [&](TReader& r, const TFileHeader& h) {
            if (isStyleKind(h.Kind))
                read = TStyleObject::CreateFromReader(r);
        });
        if (!ours || !read)
            return freshStyle();
        read->FileName = path;
        style = std::move(read);
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = "Style file \"" + path + "\" cannot be read: " + e.what();
        return false;
    }
}

void SaveStyleFile(const std::string& path, TStyleObject& style)
{
    try {
        WriteDocumentFile(
            path, StyleDocumentKind, StyleHeaderVersion, [&](TWriter& w) { style.Write(w); },
            [](TFileHeader& h, TWriter& w) {
                // Messages are written with their attribute word, which
                // readers skip for pattern data version 3 and above.
                h.ObjectVersions[ovi::Pattern] = 3;
                w.CurrentObjectVersions[ovi::Pattern] = 3;
            });
    } catch (const EWriteError& e) {
        throw EWriteError("Style file \"" + path + "\" cannot be written: " + e.what());
    }
    style.Modified = false;
}
