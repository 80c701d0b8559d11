/*
 * Keeps what is needed to take editing steps back: records holding copies of events, parts, tracks
 * or bars, or plain numbers, and a container with one list for undo and one for redo. The Add
 * methods and Create functions only fill a record; applying it to the song is left to the caller.
 * A record enters the container through Push, which also discards everything that could be redone.
 * Undo and Redo move the front record from one list to the other and return a pointer to it, while
 * the container stays the owner. In both lists index 0 is the next record to be taken.
 */
#include "song/u_Undo.h"

#include <algorithm>

#include "Zor_Lib/u_global.h"
#include "model/u_Counter.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_InstrDef.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_Tonart.h"
#include "styles/u_Chorddat.h"

namespace {
// The default serves twice: when the setting has no value, and in the container's constructor when
// the depth passed in is below 1.
constexpr std::int32_t SettingUndoDepth = 1013, DefaultUndoDepth = 9;
}

std::string UndoActionCaption(int textNumber) { return " - " + GetLangText(textNumber, ".E."); }

// Holds both sides of a change: a full copy of one event and, from the other, only the text and
// the code.
TChangedStrCounter::TChangedStrCounter(const TStrCounter& event, const TStrCounter& old)
    : Event(TStrCounter::CreateCopy(event)), OldText(old.Text), OldValue(old.Code)
{
}
TChangedStrCounter::~TChangedStrCounter() = default;

TUndoSysexMsg::TUndoSysexMsg(std::int32_t tick, std::unique_ptr<TSysexCounter> event)
    : Tick(tick), Event(std::move(event))
{
}
TUndoSysexMsg::~TUndoSysexMsg() = default;

// ---------------------------------------------------------------- records

TUndoBasisObject::TUndoBasisObject(int textNumber, std::uint8_t code, std::uint8_t kind)
    : Kind(kind), Code(code), Caption(UndoActionCaption(textNumber))
{
}
TUndoBasisObject::~TUndoBasisObject() = default;

// Turns the saved entries round in place, so that the one added last is met first. A second call
// restores the former order.
void TUndoBasisObject::ReverseSaved() { std::reverse(Saved.Raw().begin(), Saved.Raw().end()); }

void TUndoGlobalObject::AddKeySignature(std::int32_t bar, std::int32_t tick, std::uint8_t keyCode)
{
    Saved.Add(std::make_unique<TUndoCopy<TTonartObj>>(std::make_unique<TTonartObj>(bar, tick, keyCode)));
}

// Stores a copy, so the record does not depend on how long the passed event lives.
void TUndoGlobalObject::AddStrCounter(const TStrCounter& event)
{
    Saved.Add(std::make_unique<TUndoCopy<TStrCounter>>(TStrCounter::CreateCopy(event)));
}

void TUndoGlobalObject::AddChangedText(const TStrCounter& event, const TStrCounter& old)
{
    Saved.Add(std::make_unique<TChangedStrCounter>(event, old));
}

void TUndoGlobalObject::AddMetaText(const TMetaStrCounter& event)
{
    Saved.Add(std::make_unique<TUndoCopy<TMetaStrCounter>>(std::make_unique<TMetaStrCounter>(event)));
}

void TUndoGlobalObject::AddTransposeInfo(std::int32_t first, std::int32_t second, std::int32_t third)
{
    // TGlobalObj takes its third value before its second, so the arguments are crossed on purpose:
    // 1, 2, 3 is passed on as 1, 3, 2.
    Saved.Add(std::make_unique<TGlobalObj>(first, third, second));
}

void TUndoGlobalObject::AddValue(std::int32_t first, std::int32_t third)
{
    Saved.Add(std::make_unique<TGlobalObj>(first, third, 0));
}

void TUndoGlobalObject::AddTimeShift(std::int32_t first, std::int32_t third) { AddValue(first, third); }

// The flag is stored as 1 or 0 in the second value and the byte in the third. The returned pointer
// lets the caller fill in more fields; Saved owns the object, so it must not be deleted and lasts
// only as long as the entry.
TGlobalObj* TUndoGlobalObject::AddScoreOption(std::int32_t value, bool flag, std::uint8_t b)
{
    auto g = std::make_unique<TGlobalObj>(value, b, flag ? 1 : 0);
    g->Fourth = 0;
    g->Fifth = 0;
    // The cast holds because the entry just added is the TGlobalObj created above.
    return static_cast<TGlobalObj*>(Saved.Add(std::move(g)));
}

TGlobalObj* TUndoGlobalObject::AddSongRange(std::int32_t first, std::int32_t second)
{
    auto g = std::make_unique<TGlobalObj>(first, 0, second);
    g->Fourth = 0;
    return static_cast<TGlobalObj*>(Saved.Add(std::move(g)));
}

void TUndoNotenObject::AddStrCounter(const TStrCounter& event)
{
    Saved.Add(std::make_unique<TUndoCopy<TStrCounter>>(TStrCounter::CreateCopy(event)));
}

void TUndoNotenObject::AddChangedStrCounter(const TStrCounter& event, const TStrCounter& old)
{
    Saved.Add(std::make_unique<TChangedStrCounter>(event, old));
}

void TUndoNotenObject::AddGraficCounter(const TGraficCharCounter& event)
{
    Saved.Add(std::make_unique<TUndoCopy<TGraficCharCounter>>(TGraficCharCounter::CreateCopy(event)));
}

// Object is kept as the bare pointer passed in, with no copy of its target, so it may be followed
// only while that object still exists.
TUndoShowHideBarObject::TUndoShowHideBarObject(int textNumber, void* object, std::int32_t v1, std::int32_t v2,
                                               std::uint8_t b, std::uint8_t code, std::uint8_t kind)
    : TUndoBasisObject(textNumber, code, kind), Object(object), Value1(v1), Value2(v2), Byte(b)
{
}

// Taking the array by reference to exactly six values makes the compiler reject any other size,
// which the copy below relies on.
TUndoMarginObject::TUndoMarginObject(int textNumber, std::uint8_t type, const std::int32_t (&values)[6],
                                     std::uint8_t code, std::uint8_t kind)
    : TUndoBasisObject(textNumber, code, kind), Type(type)
{
    std::copy(std::begin(values), std::end(values), Values);
}

TPartInfos::TPartInfos() = default;
TPartInfos::~TPartInfos() = default;

TPartInfos* TUndoPartObject::AddPart(std::int32_t track, std::int32_t second, const std::string& name,
                                     std::unique_ptr<TPart> copy, std::int32_t start, std::int32_t index,
                                     std::int32_t third)
{
    // The name belongs to the whole record, so with several parts the last one added decides it.
    Name = name;
    auto p = std::make_unique<TPartInfos>();
    p->TrackNr = track;
    p->Second = second;
    p->Third = third;
    p->PartIndex = index;
    p->StartTick = start;
    // The distance from second to start, negative when start is smaller: start 1920 and second 960
    // give 960. The subtraction goes through checkedSub because both are 32-bit values whose
    // difference may not fit.
    p->Difference = zor::checkedSub(start, second);
    p->Part = std::move(copy);
    p->Move = false;
    return Parts.Add(std::move(p));
}

// Records a move by its numbers alone. No part copy is stored, PartIndex keeps its initial value
// and the record's name is not touched; Move tells such entries from those of AddPart.
TPartInfos* TUndoPartObject::AddPartMove(std::int32_t track, std::int32_t start, std::int32_t second,
                                         std::int32_t third)
{
    auto p = std::make_unique<TPartInfos>();
    p->TrackNr = track;
    p->StartTick = start;
    p->Second = second;
    p->Third = third;
    p->Difference = zor::checkedSub(start, second);
    p->Move = true;
    return Parts.Add(std::move(p));
}

TTrackInfos* TUndoTrackObject::AddTrack(std::int32_t track, const std::string& name, std::int32_t inMainScore,
                                        const TInstrDef* instrument, std::int32_t channel, std::int32_t volume,
                                        std::uint8_t condition, std::uint8_t keyTyp, std::uint8_t type,
                                        std::int32_t second)
{
    auto t = std::make_unique<TTrackInfos>();
    t->TrackNr = track;
    // This is the number IndexOfTrackNumber searches for, not TrackNr.
    t->Second = second;
    t->Name = name;
    t->Type = type;
    t->KeyTyp = keyTyp;
    t->Condition = condition;
    t->Volume = volume;
    t->Channel = channel;
    // Without an instrument the default definition supplies the names, so the code below needs no
    // null test. Only the three names are kept; the definition itself is freed on return.
    const std::unique_ptr<TInstrDef> def = instrument ? instrument->CreateCopy() : TInstrDef::CreateDefault();
    t->DeviceName = def->DeviceName;
    t->FamilyName = def->FamilyName;
    t->InstrName = def->InstrName;
    t->InMainScore = inMainScore;
    return Tracks.Add(std::move(t));
}

// Compares with Second and returns the position of the first match, or -1 when there is none, so
// the result must be tested before it is used as an index.
int IndexOfTrackNumber(const TZorList<TTrackInfos>& list, std::int32_t number)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list[i]->Second == number)
            return i;
    return -1;
}

TUndoBandObject::TUndoBandObject(int textNumber, std::uint8_t code)
    : TUndoBasisObject(textNumber, code, ukind::Band)
{
}
TUndoBandObject::~TUndoBandObject() = default;

std::unique_ptr<TUndoBandObject> TUndoBandObject::CreateForChord(int textNumber, std::uint8_t code, std::int32_t bar,
                                                                 std::int32_t slot, const std::string& oldText,
                                                                 std::int32_t oldValue)
{
    std::unique_ptr<TUndoBandObject> u(new TUndoBandObject(textNumber, code));
    u->BarNr = bar;
    // For a chord Count carries the slot, while the two functions for a single bar set it to 1.
    u->Count = slot;
    u->Text = oldText;
    u->Value = oldValue;
    return u;
}

std::unique_ptr<TUndoBandObject> TUndoBandObject::CreateForBar(int textNumber, std::uint8_t code, const TBandBar& bar,
                                                               std::int32_t barNumber)
{
    std::unique_ptr<TUndoBandObject> u(new TUndoBandObject(textNumber, code));
    u->BarNr = barNumber;
    u->Count = 1;
    // A copy of the whole bar, so the record does not depend on the bar passed in.
    u->Bar = bar.CreateCopy();
    return u;
}

std::unique_ptr<TUndoBandObject> TUndoBandObject::CreateForBarValue(int textNumber, std::uint8_t code,
                                                                    std::int32_t second, std::int32_t barNumber)
{
    std::unique_ptr<TUndoBandObject> u(new TUndoBandObject(textNumber, code));
    u->BarNr = barNumber;
    u->Count = 1;
    u->Value2 = second;
    return u;
}

// Sets only the bar number; Count and the other fields keep their initial values.
std::unique_ptr<TUndoBandObject> TUndoBandObject::CreateForBarRange(int textNumber, std::uint8_t code,
                                                                    std::int32_t barNumber)
{
    std::unique_ptr<TUndoBandObject> u(new TUndoBandObject(textNumber, code));
    u->BarNr = barNumber;
    return u;
}

// ---------------------------------------------------------------- container

TUndoContainer::TUndoContainer(std::int32_t depth) : m_depth(depth < 1 ? DefaultUndoDepth : depth) {}

// Returns the setting as stored, even if it is below 1; the constructor then replaces it, so 0
// gives a depth of 9.
std::int32_t TUndoContainer::ConfiguredDepth() { return MainSettingInt(SettingUndoDepth, DefaultUndoDepth); }

// Takes ownership of the record. Whatever was undone before is dropped, since those records belong
// to a state that the new edit has left behind.
void TUndoContainer::Push(std::unique_ptr<TUndoBasisObject> record)
{
    m_undo.Insert(0, std::move(record));
    m_redo.ClearAndFree();
    // Removes the oldest records from the end: with a depth of 9 the tenth push makes ten entries
    // and the one at index 9 goes.
    while (m_undo.Count() > m_depth)
        m_undo.DeleteAndFree(m_undo.Count() - 1);
}

// Returns null when there is nothing to undo. Otherwise the record now belongs to the redo list,
// and the pointer is good only until the next Push or Clear frees that list.
TUndoBasisObject* TUndoContainer::Undo()
{
    if (m_undo.Empty())
        return nullptr;
    return m_redo.Insert(0, m_undo.Extract(0));
}

TUndoBasisObject* TUndoContainer::Redo()
{
    if (m_redo.Empty())
        return nullptr;
    // No depth test is needed: Undo and Redo only move records between the lists, so together they
    // never hold more than Push allowed.
    return m_undo.Insert(0, m_redo.Extract(0));
}

// An index out of range is ignored. The redo list is left as it is.
void TUndoContainer::DeleteUndoAt(int index)
{
    if (index >= 0 && index < m_undo.Count())
        m_undo.DeleteAndFree(index);
}

// Frees the records of both lists, so pointers obtained earlier from Undo or Redo must not be used
// afterwards.
void TUndoContainer::Clear()
{
    m_undo.ClearAndFree();
    m_redo.ClearAndFree();
}
