#pragma once
// Note attributes: the notation details hung on notes, messages, text events
// and score symbols. Each attribute has a type code (0 to 14) and a score part
// number (the score layout it belongs to; 0 = every layout, the default that
// a layout without its own attribute of that type uses).
//
// Sources:
//   u_NotenAttribute.cpp         classes, lookups, copy-on-write setters
//   u_NotenAttribute_edit.cpp    bows, flag conversion, edit commands, layout bows
//   u_NotenAttribute_stream.cpp  binary records (tags 420-427)
//   u_NotenAttribute_text.cpp    tagged text blocks "<Attr>"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"

class TReader;
class TWriter;
class TNoteMsg;

using TTextLines = std::vector<std::string>;

// Type codes.
namespace attr {
inline constexpr std::uint8_t Position = 0, BowStart = 2, Switch = 3, Note = 4, Artikulation = 5, Chord = 6,
                              Text = 7, GraficSymbol = 8, RuntimeBow = 9, Balken = 10, BowEnd = 13, BarInfo = 14;
}

// ---------------------------------------------------------------- classes

class TMainAttribut {
public:
    TMainAttribut() = default; // CreateEmpty
    TMainAttribut(std::uint8_t type, std::int32_t part, std::int32_t dx, std::int32_t dy);
    // CreateCopy: the common fields of the source, the score part replaced.
    TMainAttribut(std::int32_t part, const TMainAttribut& src);
    virtual ~TMainAttribut() = default;
    TMainAttribut(const TMainAttribut&) = default;
    TMainAttribut& operator=(const TMainAttribut&) = default;

    // Copy keyed to a score part by the class's copy constructor; nullptr for
    // the classes that have none (text, symbol spacing, beam, layout bows).
    [[nodiscard]] virtual std::unique_ptr<TMainAttribut> CopyForPart(std::int32_t part) const;
    // A whole copy for copies of whole lists (undo, clipboard): every stored
    // field, the score part kept. The classes without a part copy give a
    // plain copy; nullptr only for layout bows, which no stored list holds.
    [[nodiscard]] virtual std::unique_ptr<TMainAttribut> clone() const { return CopyForPart(PartNr); }

    // Binary record tag of the class; 0 for classes never stored.
    [[nodiscard]] virtual std::uint16_t RecordTag() const { return 420; }
    void WriteToWriter(TWriter& w) const;         // the four common fields
    void ReadCommon(TReader& r);                  // the four common fields
    virtual void WriteBody(TWriter&) const {}
    // oldForm: the record of a document whose attribute version is 0.
    virtual void ReadBody(TReader&, bool /*oldForm*/) {}

    // Text lines after " Type=" (indent already includes the block's blank).
    virtual void WriteTextLines(TTextLines& lines, const std::string& ind) const;
    // " Type=" (0..14), " PartNr=", " DeltaX=", " DeltaY="; true when the
    // line was one of them.
    bool ReadCommonLine(const std::string& line);
    // The class's own keys; false when the line holds none of them.
    virtual bool ReadOwnLine(const std::string&) { return false; }

    std::uint8_t Type = 0;
    std::int32_t PartNr = 0;
    std::int32_t DeltaX = 0;
    std::int32_t DeltaY = 0;
};

class TNotenAttribut : public TMainAttribut {
public:
    TNotenAttribut() { Type = attr::Note; }
    explicit TNotenAttribut(std::int32_t part) : TMainAttribut(attr::Note, part, 0, 0) {}
    TNotenAttribut(std::int32_t part, const TNotenAttribut& src);
    std::unique_ptr<TMainAttribut> CopyForPart(std::int32_t part) const override;
    std::uint16_t RecordTag() const override { return 421; }
    void WriteBody(TWriter& w) const override;
    void ReadBody(TReader& r, bool oldForm) override;
    void WriteTextLines(TTextLines& lines, const std::string& ind) const override;
    bool ReadOwnLine(const std::string& line) override;

    // Stores the value only when it is at most 32.
    void SetTab(int value);
    // 1 when Tab < n, 2 when Tab < 2n - 1, else 3.
    [[nodiscard]] int TabZone(int n) const;

    std::uint8_t Header = 0, Sign = 0, ShowSign = 0, Vor = 0, ChgDir = 0, ChgBogen = 0, Tab = 0;
    std::int32_t xDelta = 0, Voice = 0;
    std::uint8_t ChgPress = 0, ChgTriDir = 0, ChgArtDir = 0, Single = 0;
    std::int32_t Color = 0, HalsLength = 0, PosDelta = 0, ShowLength = 0;
    std::uint8_t InClamp = 0;
    std::int32_t RunValue = 0; // run-time only, never stored
};

class TNotenArtikulationAttribut : public TMainAttribut {
public:
    TNotenArtikulationAttribut() { Type = attr::Artikulation; }
    TNotenArtikulationAttribut(std::int32_t part, std::uint8_t artik, std::uint8_t sign);
    TNotenArtikulationAttribut(std::int32_t part, const TNotenArtikulationAttribut& src);
    std::unique_ptr<TMainAttribut> CopyForPart(std::int32_t part) const override;
    std::uint16_t RecordTag() const override { return 424; }
    void WriteBody(TWriter& w) const override;
    void ReadBody(TReader& r, bool oldForm) override;
    void WriteTextLines(TTextLines& lines, const std::string& ind) const override;
    bool ReadOwnLine(const std::string& line) override;

    std::uint8_t Artik = 0, Sign = 0;
};

// Beam override; only the text reader makes it, nothing writes it.
class TNotenBalkenAttribut : public TMainAttribut {
public:
    TNotenBalkenAttribut() { Type = attr::Balken; }
    std::unique_ptr<TMainAttribut> CopyForPart(std::int32_t) const override { return nullptr; }
    std::unique_ptr<TMainAttribut> clone() const override { return std::make_unique<TNotenBalkenAttribut>(*this); }
    std::uint16_t RecordTag() const override { return 0; }
    void WriteTextLines(TTextLines&, const std::string&) const override {}
    bool ReadOwnLine(const std::string& line) override;

    std::uint8_t Single = 0, End = 0, ToNext = 0;
};

// Bow start (type 2) or bow end (type 13).
class TBogenAttribut : public TMainAttribut {
public:
    explicit TBogenAttribut(std::uint8_t type = attr::BowStart) { Type = type; }
    TBogenAttribut(std::int32_t part, const TBogenAttribut& src);
    std::unique_ptr<TMainAttribut> CopyForPart(std::int32_t part) const override;
    std::uint16_t RecordTag() const override { return 425; }
    void WriteBody(TWriter& w) const override;
    void ReadBody(TReader& r, bool oldForm) override;
    void WriteTextLines(TTextLines& lines, const std::string& ind) const override;
    bool ReadOwnLine(const std::string& line) override;

    std::int32_t BowP1X = 0, BowP1Y = 0, BowP2X = 0, BowP2Y = 0;
    std::int32_t AnkerP1X = 0, AnkerP1Y = 0, AnkerP2X = 0, AnkerP2Y = 0;
    std::uint8_t BowChg = 0;
    std::int32_t TickDelta = 0, EndRelKey = 0, EndAbsKey = 0, TickEnd = 0;
    std::uint8_t BowTyp = 0;
    std::int32_t SplitBowP1X = 0, SplitBowP1Y = 0, SplitBowP2X = 0, SplitBowP2Y = 0;
    std::int32_t RunValue1 = 0, RunValue2 = 0; // run-time only
};

// A bow being placed by the notation drawing (type 9); never stored.
class TRuntimeBogen : public TBogenAttribut {
public:
    // CreateFrom: from a stored bow, layout state cleared.
    static std::unique_ptr<TRuntimeBogen> CreateFrom(const TBogenAttribut& bow);
    // Create: a copy of another layout bow including its layout state.
    static std::unique_ptr<TRuntimeBogen> Create(const TRuntimeBogen& other);
    std::unique_ptr<TMainAttribut> CopyForPart(std::int32_t) const override { return nullptr; }
    std::uint16_t RecordTag() const override { return 0; }
    void WriteTextLines(TTextLines&, const std::string&) const override {}

    void SetLayout(std::int32_t startX, std::int32_t startY, std::int32_t endTick, const void* owner,
                   std::int32_t startKey, std::uint8_t side);
    // The bow goes on at the start of the next line.
    void ContinueOnNewLine(std::int32_t x);

    std::int32_t StartX = 0, StartY = 0, EndX = 0, EndY = 0;
    std::int32_t StartKey = 0, StartTick = 0, EndTick = 0;
    std::uint8_t Side = 0, ByteFlag = 0;
    const void* Owner = nullptr; // identity of the line item that started it
    std::int32_t Counter = 0;
    std::int32_t StartValue = 0, EndValue = 0;

private:
    TRuntimeBogen() : TBogenAttribut(attr::RuntimeBow) {}
};

using TBindeBogenListe = TZorList<TRuntimeBogen>;

// A saved bow for undo: three editor values and an owned copy of the bow.
class TUndoBogenAttribut {
public:
    TUndoBogenAttribut(std::int32_t notePos, std::int32_t tick, std::int32_t tickDiff, const TBogenAttribut& bow);
    std::int32_t NotePos = 0, Tick = 0, TickDiff = 0;
    std::unique_ptr<TBogenAttribut> Bow;
};

struct RBarInfoRec {
    std::uint8_t KeyChange = 0, BarChange = 0, TuneChange = 0, ShowBarNr = 0, TakeNewStartBarNr = 0;
    std::int32_t NewStartBarNr = 0, TakeDeltaToNextBar = 0;
    std::uint8_t BarChangeEnd = 0, BarEndOpen = 0;
    std::int32_t Taktaufteilung = 0, Pausendarstellung = 0;
};

class TBarInfoAttribut : public TMainAttribut {
public:
    TBarInfoAttribut() { Type = attr::BarInfo; }
    TBarInfoAttribut(std::int32_t part, const TBarInfoAttribut& src);
    static std::unique_ptr<TBarInfoAttribut> CreateFromPacked(std::int32_t part, std::int32_t numbers,
                                                              std::uint32_t setMask, std::uint32_t onMask);
    std::unique_ptr<TMainAttribut> CopyForPart(std::int32_t part) const override;
    void WriteTextLines(TTextLines& lines, const std::string& ind) const override;
    bool ReadOwnLine(const std::string& line) override;

    RBarInfoRec Info;
    // Run-time values of the bar layout, set fresh for every new attribute.
    std::int32_t Run32a[6] = {0, 0, 0, 0, 0, 0};
    std::uint8_t Run8[3] = {12, 12, 0};
    std::int32_t Run32b[6] = {0, 0, 0, 0, 0, 4};
};

// Font and text of a text event (type 7). The binary record keeps the font
// only: the text reads back empty from a binary file.
class TTextAttribut : public TMainAttribut {
public:
    TTextAttribut() { Type = attr::Text; }
    std::unique_ptr<TMainAttribut> CopyForPart(std::int32_t) const override { return nullptr; }
    std::unique_ptr<TMainAttribut> clone() const override { return std::make_unique<TTextAttribut>(*this); }
    std::uint16_t RecordTag() const override { return 422; }
    void WriteBody(TWriter& w) const override;
    void ReadBody(TReader& r, bool oldForm) override;
    void WriteTextLines(TTextLines& lines, const std::string& ind) const override;
    bool ReadOwnLine(const std::string& line) override;

    TFontSetting Font;
    std::string Text;
};

class TGraficSymbolAttribut : public TMainAttribut {
public:
    TGraficSymbolAttribut() { Type = attr::GraficSymbol; }
    std::unique_ptr<TMainAttribut> CopyForPart(std::int32_t) const override { return nullptr; }
    std::unique_ptr<TMainAttribut> clone() const override { return std::make_unique<TGraficSymbolAttribut>(*this); }
    std::uint16_t RecordTag() const override { return 426; }
    void WriteBody(TWriter& w) const override;
    void ReadBody(TReader& r, bool oldForm) override;
    void WriteTextLines(TTextLines& lines, const std::string& ind) const override;
    bool ReadOwnLine(const std::string& line) override;

    std::int32_t PreSpace = 0, PostSpace = 0;
};

class TChordAttribut : public TMainAttribut {
public:
    TChordAttribut() { Type = attr::Chord; }
    TChordAttribut(std::int32_t part, const TChordAttribut& src);
    std::unique_ptr<TMainAttribut> CopyForPart(std::int32_t part) const override;
    std::uint16_t RecordTag() const override { return 427; }
    void WriteBody(TWriter& w) const override;
    void ReadBody(TReader& r, bool oldForm) override;
    void WriteTextLines(TTextLines& lines, const std::string& ind) const override;
    bool ReadOwnLine(const std::string& line) override;

    std::uint8_t Enharm = 0;
    std::string Text;
};

// ---------------------------------------------------------------- list

class TAttributeList : public TZorList<TMainAttribut> {
public:
    TAttributeList() = default;
    // CreateCopy: deep copy of every stored attribute (all but layout bows).
    [[nodiscard]] static std::unique_ptr<TAttributeList> CreateCopy(const TAttributeList* src);

    // Lookups (none changes the list).
    [[nodiscard]] TMainAttribut* FindExactType(std::int32_t part, std::uint8_t type) const;
    [[nodiscard]] TMainAttribut* FindAttribut(std::int32_t part, bool allowDefault, std::uint8_t type) const;
    [[nodiscard]] TMainAttribut* FindTyped(std::int32_t part, std::uint8_t type) const
    {
        return FindExactType(part, type);
    }
    [[nodiscard]] TNotenAttribut* FindNotenAttribut(std::int32_t part) const;
    [[nodiscard]] TNotenArtikulationAttribut* FindArtikulation(std::int32_t part) const;
    [[nodiscard]] TChordAttribut* FindChordAttribut(std::int32_t part) const;
    [[nodiscard]] int GetVoice(std::int32_t part) const;
    [[nodiscard]] TBarInfoAttribut* FindBarInfo() const;
    // The attribute to change for a part; mustCopy true when it is the
    // default, which has to be copied before the change.
    [[nodiscard]] TMainAttribut* FindForChange(std::int32_t part, std::uint8_t type, bool& mustCopy) const;

    // Copy-on-write setters of the note attribute.
    void SetHeader(std::int32_t part, int value);
    void ToggleSign(std::int32_t part);
    void ToggleShowSign(std::int32_t part);
    void ToggleChgDir(std::int32_t part, bool clear);
    void ToggleChgTriDir(std::int32_t part);
    void ToggleChgArtDir(std::int32_t part);
    void SetSingle(std::int32_t part);
    void SetInClamp(std::int32_t part);
    void SetChgPress(std::int32_t part, int value);
    void SetVor(std::int32_t part, int value);
    void SetTab(std::int32_t part, int value, bool absolute);
    void CycleXDelta(std::int32_t part);
    void SetVoice(std::int32_t part, int value, bool keepGroup);
    void ToggleVoiceGroup(std::int32_t part);

    // Other setters.
    void SetArtik(std::int32_t part, int code);
    void ToggleEnharm(std::int32_t part);
    void AddDelta(std::int32_t part, std::int32_t dx, std::int32_t dy);
    void SetBow(std::int32_t part, std::int32_t endTick, std::int32_t tickDelta, std::int32_t endKey, int shape,
                bool isStart, std::uint8_t bowTyp);
    void ToggleBowChg(std::int32_t part, int kind);
    void DeleteBow(std::int32_t part);
    void DeleteBow2(std::int32_t part);
    // Empties the list and adds a bar-info attribute when any value is set.
    void SetBarInfoFromPacked(std::int32_t part, std::int32_t numbers, std::uint32_t setMask, std::uint32_t onMask);

    // The packed note flag word of old songs and its companion word, as
    // attributes for every score layout.
    [[nodiscard]] static std::unique_ptr<TAttributeList> CreateFromFlags(std::uint16_t flags, std::uint16_t extra);

    // Binary form: list header, then one record per stored attribute.
    void WriteToWriter(TWriter& w) const;
    [[nodiscard]] static std::unique_ptr<TAttributeList> CreateFromReader(TReader& r);
    // Tagged text form: one " <Attr>" block per attribute at the indent.
    void WriteToText(TTextLines& lines, const std::string& ind) const;
    // Reads one block from the line after index up to the end marker and
    // appends its attribute; index is left on the end line. A missing end
    // marker raises EReadError and leaves the list unchanged.
    void ReadFromText(const TTextLines& lines, int& index, const std::string& endMarker = " </Attr>");
};

// Appends to the list a copy keyed to toPart of every attribute of fromPart
// of types 2, 3, 4, 5, 6 and 13.
void CopyAttributesToPart(TAttributeList& list, std::int32_t fromPart, std::int32_t toPart);
void TransposeBowKeys(TAttributeList& list, int semitones, bool bowStarts, bool bowEnds);
// Exchanges the stored bar-info values of two attributes.
void SwapBarInfo(TBarInfoAttribut& a, TBarInfoAttribut& b);
// Copies into the target every field that the source sets (a field of 0 is
// not set), leaving the target's other fields as they are.
void MergeBarInfo(TBarInfoAttribut& target, const TBarInfoAttribut& source);

// Beam style names "BS_4tel" ... "BS_None" (index 0 to 12).
[[nodiscard]] int ParseBeamStyle(const std::string& line, const std::string& key);
[[nodiscard]] std::string BeamStyleName(int index);

// Edit commands on a list of resolved notes (each note without a list gets
// an empty one first).
void ApplyNoteAttributeCommand(int command, TZorList<TNoteMsg>& notes, std::int32_t part, int value);
// Edit commands on text and symbol events, given as their list slots.
void ApplyCounterAttributeCommand(int command, const std::vector<std::unique_ptr<TAttributeList>*>& events,
                                  std::int32_t part, std::int32_t dx, std::int32_t dy);

// Layout bows.
void AddRuntimeBogen(TBindeBogenListe& list, std::unique_ptr<TRuntimeBogen> bow);
void AddRuntimeBogenCopies(TBindeBogenListe& target, const TBindeBogenListe& source, std::int32_t x);
// The first layout bow with TickEnd <= tick, another owner and EndRelKey ==
// key; with remove set it is taken out of the list and handed to the caller
// in taken (found still points at it).
bool FindEndingRuntimeBogen(TBindeBogenListe& list, const void* owner, std::int32_t key, bool remove,
                            std::int32_t tick, TRuntimeBogen*& found, std::unique_ptr<TRuntimeBogen>& taken);
