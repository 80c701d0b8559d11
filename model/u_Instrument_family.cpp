// Entry list, family and family list: binary forms and lookups.
#include "model/u_Instrument.h"

#include <algorithm>

#include "Zor_Lib/PICTARN.h"
#include "Zor_Lib/Zor_FILE.h"
#include "model/mm_Wave.h"
#include "model/u_InstrDef.h"

namespace {

// Relies on the kinds 1 to 4 being consecutive numbers; a new kind that should be stored needs
// this test and the class checks in TInstrList::WriteToWriter extended.
bool writesEntries(std::uint8_t kind) { return kind >= famkind::Instruments && kind <= famkind::Sysex; }

} // namespace

// ---------------------------------------------------------------- TInstrList

std::unique_ptr<TInstrList> TInstrList::CreateCopy(const TInstrList& list, std::uint8_t kind)
{
    auto p = std::make_unique<TInstrList>();
    // Wave entries are copied along with the others, so a copied device
    // keeps its wave families whole.
    (void)kind;
    // An entry whose class answers nullptr is left out, so the copy can be shorter than its source
    // and indexes need not match.
    for (const auto& e : list)
        if (auto c = e->CreateCopyObj())
            p->Add(std::move(c));
    return p;
}

std::unique_ptr<TInstrList> TInstrList::CreateFromReader(TReader& r, std::uint8_t kind)
{
    auto p = std::make_unique<TInstrList>();
    p->ReadHeader(r);
    // The records are read back to back, and their class follows from the family's kind alone. A
    // wrong kind would therefore misread this record and everything after it.
    for (int i = 0; i < p->StoredCount; ++i) {
        switch (kind) {
        case famkind::Instruments:
        case famkind::Drums:
            p->Add(TInstrument::CreateFromReader(r));
            break;
        case famkind::Controllers:
            p->Add(TController::CreateFromReader(r));
            break;
        case famkind::Sysex:
            p->Add(TSysex::CreateFromReader(r));
            break;
        case famkind::Waves:
            p->Add(TWave::CreateFromReader(r));
            break;
        case famkind::Combi:
            p->Add(TCombiControl::CreateFromReader(r));
            break;
        default:
            return p; // records of unknown kinds are not read
        }
    }
    return p;
}

void TInstrList::WriteToWriter(TWriter& w, std::uint8_t kind) const
{
    // A count of 0 is written instead of the real one, since a reader would expect as many records
    // as the header announces.
    if (!writesEntries(kind)) {
        WriteZorListHeader(w, 0);
        return;
    }
    WriteZorListHeader(w, static_cast<std::size_t>(Count()));
    for (const auto& e : *this) {
        // Class and kind must both fit, because the reader picks the class by kind. The test for
        // kinds up to Drums is enough here, as kind 0 was turned away above. A misfit throws after
        // the header and any earlier entries have already been written.
        if (auto* in = dynamic_cast<const TInstrument*>(e.get()); in && kind <= famkind::Drums)
            in->WriteToWriter(w);
        else if (auto* c = dynamic_cast<const TController*>(e.get()); c && kind == famkind::Controllers)
            c->WriteToWriter(w);
        else if (auto* s = dynamic_cast<const TSysex*>(e.get()); s && kind == famkind::Sysex)
            s->WriteToWriter(w);
        else
            throw EWriteError("Entry \"" + e->EntryName() + "\" does not belong to a family of kind " +
                              std::to_string(kind));
    }
}

// ---------------------------------------------------------------- TInstrFamilyList

namespace {

// The family kind an entry must sit in, and whether a family of that kind
// holds it; 0 for entries the text form does not carry.
std::uint8_t homeKind(const TInstrObj& e)
{
    // Drum sounds are the same class as instruments, so both answer Instruments; the holds
    // function then accepts a drum family as well.
    if (dynamic_cast<const TInstrument*>(&e))
        return famkind::Instruments;
    if (dynamic_cast<const TController*>(&e))
        return famkind::Controllers;
    if (dynamic_cast<const TSysex*>(&e))
        return famkind::Sysex;
    return 0;
}

bool holds(std::uint8_t familyKind, std::uint8_t home)
{
    // Home 0 means the entry stays wherever it is. An instrument in a drum family also stays,
    // since its class cannot tell which of the two kinds was meant.
    return home == 0 || familyKind == home || (home == famkind::Instruments && familyKind == famkind::Drums);
}

} // namespace

void TInstrFamilyList::PlaceEntriesByKind()
{
    // The count is taken before the loop because families may be added during it. Those stand at
    // the end and hold only entries already placed, so they need no visit.
    const int families = Count();
    for (int f = 0; f < families; ++f) {
        TInstrList& entries = *Items(f)->FamEntries;
        // The index advances only past entries that stay. Extracting one moves its successor to
        // the same index, and a step forward would skip it.
        for (int i = 0; i < entries.Count();) {
            const std::uint8_t home = homeKind(*entries.Items(i));
            if (holds(Items(f)->FamType, home)) {
                ++i;
                continue;
            }
            TInstrFamily* target = nullptr;
            // The first family of the right kind wins. It cannot be the family being scanned,
            // whose kind has just been found not to hold the entry.
            for (const auto& g : *this)
                if (g->FamType == home) {
                    target = g.get();
                    break;
                }
            if (!target) {
                // A new controller or SysEx family gets a fixed name, while stray instruments keep
                // the name of the family they were found in.
                const std::string name = home == famkind::Controllers ? "FamName_Controllers"
                                         : home == famkind::Sysex     ? "FamName_Sysex"
                                                                      : Items(f)->FamName;
                target = Add(std::make_unique<TInstrFamily>(name, home, home == famkind::Instruments ? 0 : -1));
            }
            // Ownership passes straight from one list to the other, so pointers to the entry stay
            // valid. Entries are appended, which keeps their order among themselves.
            target->FamEntries->Add(entries.Extract(i));
        }
    }
}

// ---------------------------------------------------------------- TInstrFamily

TInstrFamily::TInstrFamily(std::string name, std::uint8_t kind, std::int32_t symbol)
    : FamName(std::move(name)), FamSymId(symbol), FamEntries(std::make_unique<TInstrList>()), FamType(kind)
{
}

std::unique_ptr<TInstrFamily> TInstrFamily::CreateCopy() const
{
    auto p = std::make_unique<TInstrFamily>(FamName, FamType, FamSymId);
    p->FamFlags = FamFlags;
    // Replaces the empty list made by the constructor with copies of the entries, so the two
    // families share none.
    p->FamEntries = TInstrList::CreateCopy(*FamEntries, FamType);
    return p;
}

std::unique_ptr<TInstrFamily> TInstrFamily::CreateFromReader(TReader& r)
{
    (void)r.ReadU16();
    std::string name = ReadVersionedString(r, LoadedStringForm(r));
    const std::uint8_t kind = r.ReadU8();
    std::int32_t sym = ReadVersionedInt(r, r.LoadedHeaderVersion);
    // Symbol numbers above 16 are replaced by 12. 16 itself is kept, and so are negative values
    // such as the -1 used for families without a picture.
    if (sym > 16)
        sym = 12;
    auto p = std::make_unique<TInstrFamily>(std::move(name), kind, sym);
    // The kind read above decides how the entries are decoded, so it has to come before them in
    // the record.
    p->FamEntries = TInstrList::CreateFromReader(r, kind);
    p->FamFlags = r.ReadU16();
    r.Skip(6);
    return p;
}

void TInstrFamily::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::InstrFamily);
    WriteVersionedString(w, w.StreamVersion, FamName);
    w.WriteU8(FamType);
    WriteVersionedInt(w, FamSymId);
    FamEntries->WriteToWriter(w, FamType);
    w.WriteU16(FamFlags);
    // Six filler bytes that CreateFromReader skips; both sides must keep the same number.
    const std::uint8_t reserved[6] = {};
    w.Write(reserved, 6);
}

std::string TInstrFamily::IconName() const
{
    switch (FamType) {
    case famkind::Instruments:
        return FamilySymbolName(FamSymId);
    case famkind::Drums:
        return DrumSymbolName(FamSymId);
    case famkind::Waves:
        return WaveFamilySymbolName(FamSymId);
    default:
        return {};
    }
}

TInstrFamily::TFound TInstrFamily::FindInstrument(const std::string& name) const
{
    // The comparison is exact, including upper and lower case, and the first of several equal
    // names is found. A miss gives a null entry with index -1.
    for (int i = 0; i < FamEntries->Count(); ++i)
        if (FamEntries->Items(i)->EntryName() == name)
            return {FamEntries->Items(i), i};
    return {};
}

// Meant for keys from 0 up: classes without a key answer -1, so searching for -1 would find the
// first of those.
TInstrObj* TInstrFamily::FindInstrumentByKey(int key) const
{
    for (const auto& e : *FamEntries)
        if (e->EntryKey() == key)
            return e.get();
    return nullptr;
}

TController* TInstrFamily::FindControllerByNumber(int ctrlNr) const
{
    if (FamType != famkind::Controllers)
        return nullptr;
    for (const auto& e : *FamEntries)
        if (auto* c = dynamic_cast<TController*>(e.get()); c && c->CtrlNr == ctrlNr)
            return c;
    return nullptr;
}

TInstrObj* TInstrFamily::GetItem(int index) const
{
    return index >= 0 && index < FamEntries->Count() ? FamEntries->Items(index) : nullptr;
}

// Counts on from the highest key and does not fill gaps: keys 36 and 40 give 41. A list without
// keys starts at 0, and once 127 is in use the answer stays 127, the last MIDI note.
int TInstrFamily::NextFreeKey() const
{
    int highest = -1;
    for (const auto& e : *FamEntries)
        highest = std::max(highest, e->EntryKey());
    if (highest < 0)
        return 0;
    return highest >= 127 ? highest : highest + 1;
}

TInstrFamily::TFound TInstrFamily::AddEntry(const std::string& name)
{
    // Names must be unique within the family when adding, because lookups go by name and would
    // only reach the first.
    if (FindInstrument(name).Entry)
        return {};
    std::unique_ptr<TInstrObj> e;
    switch (FamType) {
    case famkind::Instruments:
        e = std::make_unique<TInstrument>(name, 0, 0, 0, 0);
        break;
    case famkind::Drums:
        e = std::make_unique<TInstrument>(name, 0, static_cast<std::uint8_t>(NextFreeKey()), 0, 0);
        break;
    case famkind::Waves:
        e = std::make_unique<TWave>(name, static_cast<std::uint8_t>(NextFreeKey()));
        break;
    // Controllers, SysEx strings and combination controllers are not made here; the caller gets a
    // null entry and the list is unchanged.
    default:
        return {};
    }
    // The list now owns the entry, and the result carries a plain pointer that is valid as long as
    // the list keeps it.
    TInstrObj* p = FamEntries->Add(std::move(e));
    return {p, FamEntries->Count() - 1};
}

TInstrFamily::TFound TInstrFamily::AddEntryCopy(const std::string& name, const TInstrument& source)
{
    // Only the two kinds that hold instruments accept a copy, and a name already present is
    // refused. In a drum family the copy keeps the source's key rather than taking the next free
    // one.
    if ((FamType != famkind::Instruments && FamType != famkind::Drums) || FindInstrument(name).Entry)
        return {};
    TInstrObj* p =
        FamEntries->Add(std::make_unique<TInstrument>(name, source.PatchNr, source.KeyNr, source.BankNr, source.Vol));
    return {p, FamEntries->Count() - 1};
}

int TInstrFamily::DeleteEntry(TInstrObj* entry)
{
    const int i = FamEntries->IndexOf(entry);
    if (i < 0)
        return -1;
    FamEntries->DeleteAndFree(i);
    // Answers the index to select next: deleting the last of three gives 1. Deleting the only
    // entry gives -1, the same as an entry that was not found.
    return i < FamEntries->Count() ? i : i - 1;
}

std::unique_ptr<TInstrDef> TInstrFamily::FindInstrDefByPatch(int patch, int bankMsb, int bankLsb) const
{
    for (const auto& e : *FamEntries) {
        auto* in = dynamic_cast<const TInstrument*>(e.get());
        // The stored 14-bit bank is split to compare its halves: bank 133 matches MSB 1 and LSB 5.
        // Arguments outside 0 to 127 match nothing.
        if (in && in->PatchNr == patch && ((in->BankNr >> 7) & 0x7F) == bankMsb && (in->BankNr & 0x7F) == bankLsb)
            return std::make_unique<TInstrDef>("", FamName, in->Name);
    }
    return nullptr;
}

int TInstrFamily::FirstBank() const
{
    // First is asked for only when the list has an entry, and the cast yields null if that entry
    // is no instrument; both cases answer 255.
    auto* in = FamEntries->Empty() ? nullptr : dynamic_cast<const TInstrument*>(FamEntries->First());
    return in ? in->BankNr : 255;
}

void TInstrFamily::SetFirstBank(std::uint16_t bank)
{
    if (auto* in = FamEntries->Empty() ? nullptr : dynamic_cast<TInstrument*>(FamEntries->First()))
        in->BankNr = bank;
}

int TInstrFamily::FirstPatch() const
{
    auto* in = FamEntries->Empty() ? nullptr : dynamic_cast<const TInstrument*>(FamEntries->First());
    return in ? in->PatchNr : 255;
}

void TInstrFamily::SetFirstPatch(std::uint8_t patch)
{
    // Does nothing when the list is empty or its first entry is not an instrument. Only the first
    // entry changes, the one FirstPatch reads.
    if (auto* in = FamEntries->Empty() ? nullptr : dynamic_cast<TInstrument*>(FamEntries->First()))
        in->PatchNr = patch;
}

int FamTypeOfPageIndex(int n)
{
    switch (n) {
    case 0:
        return famkind::Sysex;
    case 1:
        return famkind::Drums;
    case 2:
        return famkind::Instruments;
    default:
        // 0 is no family kind, so an unknown page matches none of the kinds in famkind.
        return 0;
    }
}

// ---------------------------------------------------------------- TInstrFamilyList

std::unique_ptr<TInstrFamilyList> TInstrFamilyList::CreateCopy(const TInstrFamilyList& list)
{
    auto p = std::make_unique<TInstrFamilyList>();
    for (const auto& f : list)
        p->Add(f->CreateCopy());
    return p;
}

std::unique_ptr<TInstrFamilyList> TInstrFamilyList::CreateFromReader(TReader& r)
{
    auto p = std::make_unique<TInstrFamilyList>();
    p->ReadHeader(r);
    for (int i = 0; i < p->StoredCount; ++i)
        p->Add(TInstrFamily::CreateFromReader(r));
    return p;
}

void TInstrFamilyList::WriteToWriter(TWriter& w) const
{
    // Up to data version 2, families of combination controllers are left out altogether; in later
    // versions they are written, with an empty entry list.
    const bool old = CurrentInstrLibVersion(w) <= 2;
    std::size_t n = 0;
    // The header with the count precedes the records, so the families are counted first. Both
    // loops must use the same condition: three families, one of them skipped, must give a count of
    // 2 and two records.
    for (const auto& f : *this)
        if (!(old && f->FamType == famkind::Combi))
            ++n;
    WriteZorListHeader(w, n);
    for (const auto& f : *this)
        if (!(old && f->FamType == famkind::Combi))
            f->WriteToWriter(w);
}
