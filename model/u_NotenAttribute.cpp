/*
 * Copies, finds and changes the attributes attached to a message, separately for each score part.
 * A record of part 0 is the default for parts without one of their own, and FindExactType applies
 * that rule for the typed lookups. The setters reach their record through forChange, which first
 * gives the part its own copy of a default, so an edit for one part doesn't show in the others.
 * Bar information stands apart: FindBarInfo looks for it by class and ignores the part.
 */
#include "model/u_NotenAttribute.h"

#include <algorithm>

#include "Zor_Lib/zor_checked.h"

// ---------------------------------------------------------------- constructors

TMainAttribut::TMainAttribut(std::uint8_t type, std::int32_t part, std::int32_t dx, std::int32_t dy)
    : Type(type), PartNr(part), DeltaX(dx), DeltaY(dy)
{
}

// Takes over just these four fields. A derived source loses its own fields here, so derived
// classes must carry theirs themselves.
TMainAttribut::TMainAttribut(std::int32_t part, const TMainAttribut& src)
    : Type(src.Type), PartNr(part), DeltaX(src.DeltaX), DeltaY(src.DeltaY)
{
}

// Each class with more fields needs its own version of this: forChange casts the copy back to the
// class it asked for, and a plain record would not be one.
std::unique_ptr<TMainAttribut> TMainAttribut::CopyForPart(std::int32_t part) const
{
    return std::make_unique<TMainAttribut>(part, *this);
}

// Copies everything through the copy constructor and then replaces the part, so a field added to
// the class comes along by itself.
TNotenAttribut::TNotenAttribut(std::int32_t part, const TNotenAttribut& src) : TNotenAttribut(src)
{
    PartNr = part;
}

std::unique_ptr<TMainAttribut> TNotenAttribut::CopyForPart(std::int32_t part) const
{
    return std::make_unique<TNotenAttribut>(part, *this);
}

void TNotenAttribut::SetTab(int value)
{
    // A value outside 0 to 32 is ignored and the old one stays, unlike TAttributeList::SetTab,
    // which clamps.
    if (value >= 0 && value <= 32)
        Tab = static_cast<std::uint8_t>(value);
}

int TNotenAttribut::TabZone(int n) const
{
    // With n = 6, Tab 0 to 5 is zone 1, 6 to 10 is zone 2, and 11 or more is zone 3.
    if (Tab < n)
        return 1;
    if (Tab < 2 * n - 1)
        return 2;
    return 3;
}

TNotenArtikulationAttribut::TNotenArtikulationAttribut(std::int32_t part, std::uint8_t artik, std::uint8_t sign)
    : TMainAttribut(attr::Artikulation, part, 0, 0), Artik(artik), Sign(sign)
{
}

TNotenArtikulationAttribut::TNotenArtikulationAttribut(std::int32_t part, const TNotenArtikulationAttribut& src)
    : TNotenArtikulationAttribut(src)
{
    PartNr = part;
}

std::unique_ptr<TMainAttribut> TNotenArtikulationAttribut::CopyForPart(std::int32_t part) const
{
    return std::make_unique<TNotenArtikulationAttribut>(part, *this);
}

TBogenAttribut::TBogenAttribut(std::int32_t part, const TBogenAttribut& src) : TBogenAttribut(src)
{
    PartNr = part;
}

std::unique_ptr<TMainAttribut> TBogenAttribut::CopyForPart(std::int32_t part) const
{
    return std::make_unique<TBogenAttribut>(part, *this);
}

// Names its field explicitly instead of using the copy constructor, so a field added to the class
// must be added here as well.
TBarInfoAttribut::TBarInfoAttribut(std::int32_t part, const TBarInfoAttribut& src)
    : TMainAttribut(part, src), Info(src.Info)
{
}

std::unique_ptr<TMainAttribut> TBarInfoAttribut::CopyForPart(std::int32_t part) const
{
    return std::make_unique<TBarInfoAttribut>(part, *this);
}

std::unique_ptr<TBarInfoAttribut> TBarInfoAttribut::CreateFromPacked(std::int32_t part, std::int32_t numbers,
                                                                     std::uint32_t setMask, std::uint32_t onMask)
{
    // Bits 0 to 3 of the masks drive the four three-state fields, in the order of tri. Bits 4 to 7
    // are read from onMask alone, and a clear one leaves its field at the default.
    auto a = std::make_unique<TBarInfoAttribut>();
    a->PartNr = part;
    std::uint8_t* tri[4] = {&a->Info.KeyChange, &a->Info.BarChange, &a->Info.TuneChange, &a->Info.ShowBarNr};
    // 0 is not set, 1 is set to off, 2 is set to on. With setMask 5 and onMask 1, KeyChange
    // becomes 2, TuneChange 1 and the other two 0; an on bit without its set bit has no effect.
    for (int k = 0; k < 4; ++k)
        *tri[k] = (setMask & (1u << k)) == 0 ? 0 : ((onMask & (1u << k)) != 0 ? 2 : 1);
    if (onMask & 0x10u) {
        a->Info.TakeNewStartBarNr = 2;
        // The low half of numbers holds the bar number plus 10000, the high half the delta: 206613
        // is 3 * 65536 + 10005, so bar number 5 and delta 3.
        a->Info.NewStartBarNr = static_cast<std::int16_t>(static_cast<std::uint32_t>(numbers) & 0xFFFFu) - 10000;
    }
    if (onMask & 0x20u)
        a->Info.TakeDeltaToNextBar = numbers >> 16;
    if (onMask & 0x40u)
        a->Info.BarChangeEnd = 2;
    if (onMask & 0x80u)
        a->Info.BarEndOpen = 2;
    return a;
}

TChordAttribut::TChordAttribut(std::int32_t part, const TChordAttribut& src) : TChordAttribut(src)
{
    PartNr = part;
}

std::unique_ptr<TMainAttribut> TChordAttribut::CopyForPart(std::int32_t part) const
{
    return std::make_unique<TChordAttribut>(part, *this);
}

// ---------------------------------------------------------------- lookups

std::unique_ptr<TAttributeList> TAttributeList::CreateCopy(const TAttributeList* src)
{
    // A null source gives an empty list, not a null pointer.
    auto list = std::make_unique<TAttributeList>();
    if (!src)
        return list;
    for (const auto& a : *src) {
        // Empty entries are left out, so the copy can be shorter than the source and indexes need
        // not match.
        if (!a)
            continue;
        if (auto c = a->clone())
            list->Add(std::move(c));
    }
    return list;
}

TMainAttribut* TAttributeList::FindExactType(std::int32_t part, std::uint8_t type) const
{
    TMainAttribut* own = nullptr;
    TMainAttribut* def = nullptr;
    // Runs to the end instead of stopping at a hit, so of several records for the same part the
    // last one counts. With records for parts 0 and 2, part 2 gets its own and part 3 gets the
    // default. The list keeps ownership of the result.
    for (const auto& a : *this) {
        if (!a || a->Type != type)
            continue;
        if (a->PartNr == part)
            own = a.get();
        else if (a->PartNr == 0)
            def = a.get();
    }
    return own ? own : def;
}

TMainAttribut* TAttributeList::FindAttribut(std::int32_t part, bool allowDefault, std::uint8_t type) const
{
    TMainAttribut* a = FindExactType(part, type);
    if (a && !allowDefault && a->PartNr != part)
        return nullptr;
    return a;
}

TNotenAttribut* TAttributeList::FindNotenAttribut(std::int32_t part) const
{
    // The cast gives null when a record carries the note code but is of another class; callers
    // then treat the attribute as absent.
    return dynamic_cast<TNotenAttribut*>(FindExactType(part, attr::Note));
}

TNotenArtikulationAttribut* TAttributeList::FindArtikulation(std::int32_t part) const
{
    return dynamic_cast<TNotenArtikulationAttribut*>(FindExactType(part, attr::Artikulation));
}

TChordAttribut* TAttributeList::FindChordAttribut(std::int32_t part) const
{
    return dynamic_cast<TChordAttribut*>(FindExactType(part, attr::Chord));
}

int TAttributeList::GetVoice(std::int32_t part) const
{
    const TNotenAttribut* n = FindNotenAttribut(part);
    if (!n)
        return 0;
    // SetVoice sets no upper limit, so the range is enforced here, on reading.
    if (n->Voice < 0 || n->Voice > 255)
        throw zor::ZorError("Voice out of range: " + std::to_string(n->Voice));
    return n->Voice;
}

TBarInfoAttribut* TAttributeList::FindBarInfo() const
{
    // The first record of the class wins, whatever its type code or part.
    for (const auto& a : *this)
        if (auto* b = dynamic_cast<TBarInfoAttribut*>(a.get()))
            return b;
    return nullptr;
}

TMainAttribut* TAttributeList::FindForChange(std::int32_t part, std::uint8_t type, bool& mustCopy) const
{
    TMainAttribut* a = FindExactType(part, type);
    // True means the record found is the shared default: writing to it directly would change every
    // part that relies on it.
    mustCopy = a && a->PartNr != part;
    return a;
}

// ---------------------------------------------------------------- copy-on-write

namespace {

// Tells the setters where their record came from, as some treat a new or copied one differently
// from the part's own.
enum class Found { Own, Copy, New };

// The attribute of the class to change for the part: the part's own, a copy
// of the default appended for the part, or a new one appended (all zero).
// A default of another class than T (a plain record read with the type's
// code) is treated as absent.
template <class T>
T* forChange(TAttributeList& list, std::int32_t part, std::uint8_t type, Found& how)
{
    bool mustCopy = false;
    TMainAttribut* a = list.FindForChange(part, type, mustCopy);
    T* typed = dynamic_cast<T*>(a);
    // An own record of another class fails this test too. The new record is then appended behind
    // it and is found from then on, because FindExactType keeps the last match.
    if (typed && !mustCopy) {
        how = Found::Own;
        return typed;
    }
    if (typed) {
        how = Found::Copy;
        auto c = typed->CopyForPart(part);
        return static_cast<T*>(list.Add(std::move(c)));
    }
    how = Found::New;
    auto n = std::make_unique<T>();
    // Type and part are what FindExactType compares; without them the next edit would miss this
    // record and append another.
    n->Type = type;
    n->PartNr = part;
    return static_cast<T*>(list.Add(std::move(n)));
}

std::uint8_t toggled(std::uint8_t v) { return v != 0 ? 0 : 1; }

// Turns one switch of the part's note attribute over (0 <-> 1).
void toggleNoteSwitch(TAttributeList& list, std::int32_t part, std::uint8_t TNotenAttribut::*field)
{
    // A new record starts at 0 and so becomes 1. A copied default turns over the inherited value:
    // default 1 gives the part 0, and the default stays 1.
    Found how;
    auto* n = forChange<TNotenAttribut>(list, part, attr::Note, how);
    n->*field = toggled(n->*field);
}

} // namespace

void TAttributeList::SetHeader(std::int32_t part, int value)
{
    Found how;
    forChange<TNotenAttribut>(*this, part, attr::Note, how)->Header = static_cast<std::uint8_t>(value);
}

void TAttributeList::ToggleSign(std::int32_t part)
{
    toggleNoteSwitch(*this, part, &TNotenAttribut::Sign);
}

void TAttributeList::ToggleShowSign(std::int32_t part)
{
    toggleNoteSwitch(*this, part, &TNotenAttribut::ShowSign);
}

void TAttributeList::ToggleChgDir(std::int32_t part, bool clear)
{
    Found how;
    auto* n = forChange<TNotenAttribut>(*this, part, attr::Note, how);
    // clear works only on a record that was already there, own or default; a new one gets 1 either
    // way.
    if (how == Found::New)
        n->ChgDir = 1;
    else
        n->ChgDir = clear ? 0 : toggled(n->ChgDir);
}

void TAttributeList::ToggleChgTriDir(std::int32_t part)
{
    toggleNoteSwitch(*this, part, &TNotenAttribut::ChgTriDir);
}

void TAttributeList::ToggleChgArtDir(std::int32_t part)
{
    toggleNoteSwitch(*this, part, &TNotenAttribut::ChgArtDir);
}

// Despite its name this turns the switch over, so a second call undoes the first. SetInClamp does
// the same.
void TAttributeList::SetSingle(std::int32_t part)
{
    toggleNoteSwitch(*this, part, &TNotenAttribut::Single);
}

void TAttributeList::SetInClamp(std::int32_t part)
{
    toggleNoteSwitch(*this, part, &TNotenAttribut::InClamp);
}

void TAttributeList::SetChgPress(std::int32_t part, int value)
{
    bool mustCopy = false;
    // A default counts as present here, so value 0 still gives the part its own copy with 0, which
    // overrides the default's value.
    if (value == 0 && !dynamic_cast<TNotenAttribut*>(FindForChange(part, attr::Note, mustCopy)))
        return; // created only for a value other than 0
    Found how;
    forChange<TNotenAttribut>(*this, part, attr::Note, how)->ChgPress = static_cast<std::uint8_t>(value);
}

void TAttributeList::SetVor(std::int32_t part, int value)
{
    // Tested before forChange, so a rejected value doesn't leave a new record behind.
    if (value < 0 || value > 23)
        return;
    Found how;
    forChange<TNotenAttribut>(*this, part, attr::Note, how)->Vor = static_cast<std::uint8_t>(value);
}

void TAttributeList::SetTab(std::int32_t part, int value, bool absolute)
{
    Found how;
    auto* n = forChange<TNotenAttribut>(*this, part, attr::Note, how);
    // Without absolute the value is added to the present one, then limited: Tab 30 plus 5 gives
    // 32, Tab 2 minus 5 gives 0.
    int v = absolute ? value : zor::checkedAdd(value, static_cast<int>(n->Tab));
    n->Tab = static_cast<std::uint8_t>(std::clamp(v, 0, 32));
}

void TAttributeList::CycleXDelta(std::int32_t part)
{
    Found how;
    auto* n = forChange<TNotenAttribut>(*this, part, attr::Note, how);
    // Runs through -3 to 3. From 0 the calls give 1, 2, 3, -3, -2, -1 and 0 again.
    n->xDelta = n->xDelta >= 3 ? -3 : n->xDelta + 1;
}

void TAttributeList::SetVoice(std::int32_t part, int value, bool keepGroup)
{
    if (value < 0)
        return;
    Found how;
    auto* n = forChange<TNotenAttribut>(*this, part, attr::Note, how);
    if (how == Found::Own) {
        int v = n->Voice;
        // Only the part's own record is tested for the upper group. With voice 5 there, value 2 is
        // stored as 6, or as 2 when keepGroup is set; copied and new records take the value as
        // given.
        bool upperGroup = (v >= 4 && v <= 8) || v == 12 || v >= 16;
        n->Voice = (upperGroup && !keepGroup) ? zor::checkedAdd(value, 4) : value;
    } else
        n->Voice = value;
}

void TAttributeList::ToggleVoiceGroup(std::int32_t part)
{
    Found how;
    auto* n = forChange<TNotenAttribut>(*this, part, attr::Note, how);
    int v = n->Voice;
    if (how == Found::New)
        n->Voice = 4;
    else if ((v >= 0 && v <= 3) || (v >= 9 && v <= 11))
        n->Voice = v + 4;
    else
        n->Voice = zor::checkedSub(v, 4);
}

void TAttributeList::SetArtik(std::int32_t part, int code)
{
    Found how;
    // Only Artik changes; Sign stays as it was or as copied from the default. The code is cut to
    // its low eight bits.
    forChange<TNotenArtikulationAttribut>(*this, part, attr::Artikulation, how)->Artik =
        static_cast<std::uint8_t>(code);
}

void TAttributeList::ToggleEnharm(std::int32_t part)
{
    Found how;
    auto* c = forChange<TChordAttribut>(*this, part, attr::Chord, how);
    c->Enharm = toggled(c->Enharm);
}

void TAttributeList::AddDelta(std::int32_t part, std::int32_t dx, std::int32_t dy)
{
    Found how;
    auto* a = forChange<TMainAttribut>(*this, part, attr::Position, how);
    // The offsets add up over calls and start from the default: with a default DeltaX of 10, dx 5
    // gives the part 15 and leaves the default at 10.
    a->DeltaX = zor::checkedAdd(a->DeltaX, dx);
    a->DeltaY = zor::checkedAdd(a->DeltaY, dy);
}
