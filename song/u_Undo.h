#pragma once
// The undo container of a song (TUndoContainer: undo and redo stacks,
// newest first) and the undo record shapes: TUndoBasisObject with its item
// kind, action code, caption and saved copies, and its subclasses for the
// kinds of change. Which action fills which field, and how a record is
// replayed, belong to the editing code; this unit owns the stacks and
// shapes.
//
// Records hold complete deep copies of the state before a change and find
// song objects again by track number, part index and event index, never by
// a pointer that may dangle. The only pointers a record keeps (the score
// object of a show/hide record, the song) are non-owning.

#include <cstdint>
#include <memory>
#include <string>

#include "Zor_Lib/Zor_tool.h"

class TPart;
class TBandBar;
class TInstrDef;
class TStrCounter;
class TMetaStrCounter;
class TSysexCounter;
class TTonartObj;
class TGraficCharCounter;
class TTapeSong;

// " - " + the language text of the number (".E." when missing).
[[nodiscard]] std::string UndoActionCaption(int textNumber);

// Anything a record's saved list holds.
class TUndoItem {
public:
    virtual ~TUndoItem() = default;
};

// A saved deep copy of one song object.
template <class T>
class TUndoCopy : public TUndoItem {
public:
    explicit TUndoCopy(std::unique_ptr<T> item) : Item(std::move(item)) {}
    std::unique_ptr<T> Item;
};

// A text event copy with the text and line code of the event it replaced.
class TChangedStrCounter : public TUndoItem {
public:
    TChangedStrCounter(const TStrCounter& event, const TStrCounter& old);
    ~TChangedStrCounter() override;
    std::unique_ptr<TStrCounter> Event;
    std::string OldText;
    std::int32_t OldValue = 0;
};

class TGlobalObj : public TUndoItem {
public:
    // The fourth value equals the third, the fifth is 0.
    TGlobalObj(std::int32_t first, std::int32_t third, std::int32_t second)
        : First(first), Second(second), Third(third), Fourth(third)
    {
    }
    std::int32_t First = 0, Second = 0, Third = 0, Fourth = 0, Fifth = 0;
};

class TUndoSysexMsg : public TUndoItem {
public:
    TUndoSysexMsg(std::int32_t tick, std::unique_ptr<TSysexCounter> event);
    ~TUndoSysexMsg() override;
    std::int32_t Tick = 0;
    std::unique_ptr<TSysexCounter> Event;
};

// Item kinds that choose the applier of a record.
namespace ukind {
inline constexpr std::uint8_t Compound = 0, Global = 1, Track = 2, Part = 3, Layout = 11, Band = 13, PrintSection = 14,
                              SequencerNotes = 15, Bars = 16;
}

class TUndoBasisObject : public TUndoItem {
public:
    TUndoBasisObject(int textNumber, std::uint8_t code, std::uint8_t kind);
    ~TUndoBasisObject() override;
    void ReverseSaved();

    std::uint8_t Kind = 0;
    std::uint8_t Code = 0;
    std::string Caption;
    TZorList<TUndoItem> Saved; // copies, or the sub-records of a compound record
    TTapeSong* Song = nullptr;  // not owned
};

class TUndoGlobalObject : public TUndoBasisObject {
public:
    using TUndoBasisObject::TUndoBasisObject;
    void AddKeySignature(std::int32_t bar, std::int32_t tick, std::uint8_t keyCode);
    void AddStrCounter(const TStrCounter& event);
    void AddChangedText(const TStrCounter& event, const TStrCounter& old);
    void AddMetaText(const TMetaStrCounter& event);
    void AddTransposeInfo(std::int32_t first, std::int32_t second, std::int32_t third);
    void AddValue(std::int32_t first, std::int32_t third);
    void AddTimeShift(std::int32_t first, std::int32_t third);
    TGlobalObj* AddScoreOption(std::int32_t value, bool flag, std::uint8_t b);
    TGlobalObj* AddSongRange(std::int32_t first, std::int32_t second);
    std::int32_t Value = 0;
};

class TUndoTaktartObject : public TUndoBasisObject {
public:
    using TUndoBasisObject::TUndoBasisObject;
    std::int32_t Tick = 0;
    std::uint8_t Numerator = 4, Denominator = 4;
    std::int32_t Tick2 = 0;
};

class TUndoTaktObject : public TUndoBasisObject {
public:
    using TUndoBasisObject::TUndoBasisObject;
    // A bar and a count, or a tick and an amount of ticks; a position-marker
    // item (kind 16) keeps the play position it puts back in BarNr.
    std::int32_t BarNr = 0, Bars = 0;
};

class TUndoSequencerNotenObject : public TUndoBasisObject {
public:
    using TUndoBasisObject::TUndoBasisObject;
    std::int32_t Values[3] = {0, 0, 0};
    std::int32_t Slots[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

class TUndoNotenObject : public TUndoBasisObject {
public:
    using TUndoBasisObject::TUndoBasisObject;
    void AddStrCounter(const TStrCounter& event);
    void AddChangedStrCounter(const TStrCounter& event, const TStrCounter& old);
    // A full copy, attributes included.
    void AddGraficCounter(const TGraficCharCounter& event);
    std::int32_t SubKind = 0;
    std::int32_t TrackNr = -1, PartIndex = -1, Third = -1;
    std::int32_t Value1 = 0, Value2 = 0;
};

class TUndoPrintSectionObject : public TUndoBasisObject {
public:
    using TUndoBasisObject::TUndoBasisObject;
    std::int32_t A = -1, B = -1, C = 0, D = 0;
    std::string Text;
};

// A free drawing object of a page, owned by the record when set.
class TUndoPageObject : public TUndoBasisObject {
public:
    using TUndoBasisObject::TUndoBasisObject;
    std::int32_t Page = -1, ObjectIndex = -1, Value1 = -1, Value2 = -1;
    std::unique_ptr<TUndoItem> DrawObject;
    std::int32_t Value3 = 0, Value4 = 0;
};

class TUndoShowHideBarObject : public TUndoBasisObject {
public:
    TUndoShowHideBarObject(int textNumber, void* object, std::int32_t v1, std::int32_t v2, std::uint8_t b,
                           std::uint8_t code, std::uint8_t kind);
    void* Object = nullptr; // the score object concerned; not owned
    std::int32_t Value1 = 0, Value2 = 0;
    std::uint8_t Byte = 0;
};

class TUndoMarginObject : public TUndoBasisObject {
public:
    TUndoMarginObject(int textNumber, std::uint8_t type, const std::int32_t (&values)[6], std::uint8_t code,
                      std::uint8_t kind);
    std::uint8_t Type = 0;
    std::int32_t Values[6] = {};
};

class TPartInfos : public TUndoItem {
public:
    TPartInfos();
    ~TPartInfos() override;
    std::int32_t TrackNr = 0;
    std::int32_t Second = -1;
    std::int32_t Third = -1;
    std::int32_t PartIndex = 0;
    std::int32_t StartTick = 0;
    std::int32_t Difference = 0;
    std::unique_ptr<TPart> Part;
    std::uint8_t Spare = 0;
    bool Move = false;
};

class TUndoPartObject : public TUndoBasisObject {
public:
    using TUndoBasisObject::TUndoBasisObject;
    // The record takes the part copy (a complete CreateCopy of the part).
    TPartInfos* AddPart(std::int32_t track, std::int32_t second, const std::string& name, std::unique_ptr<TPart> copy,
                        std::int32_t start, std::int32_t index, std::int32_t third);
    TPartInfos* AddPartMove(std::int32_t track, std::int32_t start, std::int32_t second, std::int32_t third);
    TZorList<TPartInfos> Parts;
    std::string Name;
    void* Reference = nullptr; // not owned
    std::int32_t Value = 0;
};

class TTrackInfos : public TUndoItem {
public:
    std::int32_t TrackNr = 0;
    std::int32_t Second = -1;
    std::string Name;
    std::uint8_t Type = 0, KeyTyp = 0, Condition = 0;
    std::int32_t Volume = 0, Channel = 0;
    std::string DeviceName, FamilyName, InstrName;
    std::int32_t InMainScore = 0;
};

class TUndoTrackObject : public TUndoBasisObject {
public:
    using TUndoBasisObject::TUndoBasisObject;
    // A missing instrument gives the default device's piano.
    TTrackInfos* AddTrack(std::int32_t track, const std::string& name, std::int32_t inMainScore,
                          const TInstrDef* instrument, std::int32_t channel, std::int32_t volume,
                          std::uint8_t condition, std::uint8_t keyTyp, std::uint8_t type, std::int32_t second);
    TZorList<TTrackInfos> Tracks;
};
// The index of the first entry whose second number equals the number; -1.
[[nodiscard]] int IndexOfTrackNumber(const TZorList<TTrackInfos>& list, std::int32_t number);

class TUndoBandObject : public TUndoBasisObject {
public:
    ~TUndoBandObject() override;
    static std::unique_ptr<TUndoBandObject> CreateForChord(int textNumber, std::uint8_t code, std::int32_t bar,
                                                           std::int32_t slot, const std::string& oldText,
                                                           std::int32_t oldValue);
    static std::unique_ptr<TUndoBandObject> CreateForBar(int textNumber, std::uint8_t code, const TBandBar& bar,
                                                         std::int32_t barNumber);
    static std::unique_ptr<TUndoBandObject> CreateForBarValue(int textNumber, std::uint8_t code, std::int32_t second,
                                                              std::int32_t barNumber);
    static std::unique_ptr<TUndoBandObject> CreateForBarValue2(int textNumber, std::uint8_t code, std::int32_t second,
                                                               std::int32_t barNumber)
    {
        return CreateForBarValue(textNumber, code, second, barNumber);
    }
    static std::unique_ptr<TUndoBandObject> CreateForBarRange(int textNumber, std::uint8_t code,
                                                              std::int32_t barNumber);
    std::int32_t BarNr = 0;
    std::int32_t Count = 0; // count or slot
    std::string Text;
    std::int32_t Value = 31;
    std::int32_t Value2 = 0;
    std::unique_ptr<TBandBar> Bar;

private:
    TUndoBandObject(int textNumber, std::uint8_t code);
};

class TUndoContainer {
public:
    // A depth below 1 takes the default 9, so a pushed record is never freed
    // at once.
    explicit TUndoContainer(std::int32_t depth);
    // The depth of settings item 1013 (default 9).
    [[nodiscard]] static std::int32_t ConfiguredDepth();

    void Push(std::unique_ptr<TUndoBasisObject> record);
    // The record moved onto the other stack; nullptr when empty.
    TUndoBasisObject* Undo();
    TUndoBasisObject* Redo();
    void DeleteUndoAt(int index);
    void Clear();

    [[nodiscard]] int UndoCount() const { return m_undo.Count(); }
    [[nodiscard]] int RedoCount() const { return m_redo.Count(); }
    [[nodiscard]] TUndoBasisObject* UndoAt(int i) const { return m_undo[i]; }
    [[nodiscard]] TUndoBasisObject* RedoAt(int i) const { return m_redo[i]; }
    [[nodiscard]] std::int32_t Depth() const { return m_depth; }

private:
    TZorList<TUndoBasisObject> m_undo; // newest first
    TZorList<TUndoBasisObject> m_redo; // newest first
    std::int32_t m_depth = 9;
};
