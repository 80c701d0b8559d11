// The binary band song stream, the band song file reader and writer
// (declared in u_Chorddat.h). The writer writes header version 4 with the
// switches tail (form 1).
//
// Stream: u16 version (ignored), u8 meter kind, list header (bar count,
// capacity, item version), the bars. Bar: u16 version (ignored), i16 number,
// u8 marks, u8 end marks, u8 part letter, four slots. Slot: u8 kind, the
// name (length byte + 20), the root text (length byte + 5), then a tail
// chosen by the band song entry of the object versions:
//   0  three strategy strings (length byte + 20 each); the switches start
//      with every instrument on and the k-th string turns instrument k off
//      unless it reads "[Strategie]";
//   1  the 16-bit switches word and 8 reserved bytes;
//   else no tail, and no instrument plays.
#include "styles/u_Chorddat.h"

#include <exception>

#include "Zor_Lib/Zor_FILE.h"

namespace {

constexpr int StrategyNameMax = 20;
constexpr const char* StrategyKeep = "[Strategie]";

// Bytes of one slot record and of one bar record by the tail form.
std::uint64_t tailBytes(int form)
{
    if (form == 0)
        return 3u * (StrategyNameMax + 1);
    return form == 1 ? 10u : 0u;
}
std::uint64_t slotBytes(int form)
{
    return 1u + (TChordData::NameMax + 1) + (TChordData::RootTextMax + 1) + tailBytes(form);
}
std::uint64_t barBytes(int form) { return 7u + 4u * slotBytes(form); }

int tailForm(const TReader& r) { return r.LoadedObjectVersions[ovi::BandSong]; }

constexpr std::uint8_t BandSongDocumentKind = 1;
constexpr std::uint16_t BandSongHeaderVersion = 4;
constexpr std::uint8_t BandSongTailForm = 1;
constexpr std::uint16_t BandRecordVersion = 1;

} // namespace

std::unique_ptr<TChordData> TChordData::CreateFromReader(TReader& r)
{
    auto c = std::make_unique<TChordData>();
    c->Kind = r.ReadU8();
    c->Name = ReadShortStringField(r, NameMax);
    c->RootText = ReadShortStringField(r, RootTextMax);
    const int form = tailForm(r);
    if (form == 0) {
        c->InstrumentSwitches = AllInstruments;
        for (int k = 0; k < 3; ++k)
            if (ReadShortStringField(r, StrategyNameMax) != StrategyKeep)
                c->InstrumentSwitches &= static_cast<std::uint16_t>(~(1u << k));
    } else if (form == 1) {
        c->InstrumentSwitches = r.ReadU16();
        r.Skip(8);
    } else {
        c->InstrumentSwitches = 0;
    }
    return c;
}

void TChordData::Write(TWriter& w) const
{
    w.WriteU8(Kind);
    WriteShortStringField(w, Name, NameMax);
    WriteShortStringField(w, RootText, RootTextMax);
    w.WriteU16(InstrumentSwitches);
    const std::uint8_t reserved[8] = {};
    w.Write(reserved, sizeof reserved);
}

void TBandBar::Write(TWriter& w) const
{
    w.WriteU16(BandRecordVersion);
    w.WriteI16(BarNumber);
    w.WriteU8(Marks);
    w.WriteU8(EndMarks);
    w.WriteU8(PartLetter);
    for (const auto& slot : Chords)
        slot->Write(w);
}

void TBandSong::Write(TWriter& w) const
{
    w.WriteU16(BandRecordVersion);
    w.WriteU8(MeterKind);
    WriteZorListHeader(w, static_cast<std::size_t>(Bars.Count()));
    for (const auto& bar : Bars)
        bar->Write(w);
}

void WriteBandSongFile(const std::string& path, const TBandSong& band)
{
    try {
        WriteDocumentFile(path, BandSongDocumentKind, BandSongHeaderVersion, [&](TWriter& w) { band.Write(w); },
                          [](TFileHeader& h, TWriter& w) {
                              h.ObjectVersions[ovi::BandSong] = BandSongTailForm;
                              w.CurrentObjectVersions[ovi::BandSong] = BandSongTailForm;
                          });
    } catch (const EWriteError& e) {
        throw EWriteError("Band song file \"" + path + "\" cannot be written: " + e.what());
    }
}

std::unique_ptr<TBandBar> TBandBar::CreateFromReader(TReader& r)
{
    std::unique_ptr<TBandBar> b(new TBandBar());
    (void)r.ReadU16(); // record version
    b->BarNumber = r.ReadI16();
    b->Marks = r.ReadU8();
    b->EndMarks = r.ReadU8();
    b->PartLetter = r.ReadU8();
    for (auto& slot : b->Chords)
        slot = TChordData::CreateFromReader(r);
    return b;
}

std::unique_ptr<TBandSong> TBandSong::readStream(TReader& r)
{
    std::unique_ptr<TBandSong> s(new TBandSong(TEmpty{}));
    (void)r.ReadU16(); // stream version
    s->MeterKind = r.ReadU8();
    const TZorListHeader h = ReadZorListHeader(r);
    // The count decides how many records follow: refuse one the rest of the
    // stream cannot hold before anything is allocated for it.
    r.Require(static_cast<std::uint64_t>(h.Count) * barBytes(tailForm(r)));
    s->Bars.Reserve(h.Count);
    for (int i = 0; i < h.Count; ++i)
        s->Bars.Add(TBandBar::CreateFromReader(r));
    return s;
}

std::unique_ptr<TBandSong> TBandSong::CreateFromReader(TReader& r) { return readStream(r); }

std::unique_ptr<TBandSong> TBandSong::CreateFromReaderV3(TReader& r) { return readStream(r); }

TBandFileResult ReadBandSongFile(const std::string& path, std::unique_ptr<TBandSong>& band, std::string* error)
{
    auto fail = [&](TBandFileResult result, const std::string& why) {
        if (error)
            *error = "Band song file \"" + path + "\": " + why;
        return result;
    };
    if (!HasKindExtension(path, 1))
        return fail(TBandFileResult::WrongKind, "not a band song file");
    try {
        // A version-1 header carries no table: its all-zero table is applied
        // too, so such a file reads the same whatever was read before.
        std::unique_ptr<TBandSong> fresh;
        std::uint16_t version = 0;
        if (!ReadDocumentFile(path, [&](TReader& r, const TFileHeader& h) {
                version = h.Version;
                if (h.Version == 1 || h.Version == 2)
                    fresh = TBandSong::CreateFromReader(r);
                else if (h.Version == 3 || h.Version == 4)
                    fresh = TBandSong::CreateFromReaderV3(r);
            }))
            return fail(TBandFileResult::Damaged, "no file header");
        if (!fresh)
            return fail(TBandFileResult::UnknownVersion, "unknown version " + std::to_string(version));
        band = std::move(fresh);
        if (error)
            error->clear();
        return TBandFileResult::Read;
    } catch (const std::exception& e) {
        return fail(TBandFileResult::Damaged, e.what());
    }
}
