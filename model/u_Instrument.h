#pragma once
// Families and their entries: what an output device can play, grouped by
// kind. A family's kind selects the class of all its entries:
//   1 instruments (TInstrument), 2 drum sounds (TInstrument, KeyNr = note),
//   3 controllers (TController), 4 SysEx strings (TSysex),
//   6 wave samples (TWave, model/mm_Wave.h), 8 combination controllers (TCombiControl).
//
// Sources: u_Instrument.cpp (entries), u_Instrument_family.cpp (entry list,
// family, family list), u_Instrument_text.cpp (tagged text blocks).
//
// Binary records use the versioned fields of Zor_FILE; the data version is
// entry 10 of the object-version table (the writer's current table when
// writing, the reader's loaded table when reading).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "model/u_ExtInfo.h"

class TReader;
class TWriter;
class TInstrDef;

// Family kinds.
namespace famkind {
inline constexpr std::uint8_t Instruments = 1, Drums = 2, Controllers = 3, Sysex = 4, Waves = 6, Combi = 8;
}

// The common base of the entries of a family.
class TInstrObj {
public:
    virtual ~TInstrObj() = default;
    // The name by which references and lookups find the entry.
    [[nodiscard]] virtual const std::string& EntryName() const = 0;
    virtual void SetEntryName(const std::string& name) = 0;
    // A deep copy; nullptr for classes that are not copied (wave entries).
    [[nodiscard]] virtual std::unique_ptr<TInstrObj> CreateCopyObj() const = 0;
    // Key number for classes that have one (instruments, drums, waves).
    [[nodiscard]] virtual int EntryKey() const { return -1; }
};

class TInstrument : public TInstrObj {
public:
    TInstrument() = default;
    TInstrument(std::string name, std::uint8_t patch, std::uint8_t key, std::uint16_t bank, std::uint8_t volume);
    [[nodiscard]] std::unique_ptr<TInstrument> CreateCopy() const { return std::make_unique<TInstrument>(*this); }
    [[nodiscard]] static std::unique_ptr<TInstrument> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;
    [[nodiscard]] static std::unique_ptr<TInstrument> CreateFromText(const TTextLines& lines, int& index,
                                                                      const std::string& endTag);
    void WriteToText(TTextLines& lines, const std::string& indent) const;

    const std::string& EntryName() const override { return Name; }
    void SetEntryName(const std::string& name) override { Name = name; }
    std::unique_ptr<TInstrObj> CreateCopyObj() const override { return CreateCopy(); }
    int EntryKey() const override { return KeyNr; }

    std::string Name;
    std::uint8_t KeyNr = 0;
    std::uint8_t PatchNr = 0;
    std::uint16_t BankNr = 0; // 14 bits: MSB in bits 7-13, LSB in bits 0-6
    std::uint8_t Vol = 0;
    std::uint8_t Flag = 0;
};

class TController : public TInstrObj {
public:
    TController() = default;
    TController(std::string name, std::uint8_t ctrlNr);
    [[nodiscard]] std::unique_ptr<TController> CreateCopy() const { return std::make_unique<TController>(*this); }
    [[nodiscard]] static std::unique_ptr<TController> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;
    [[nodiscard]] static std::unique_ptr<TController> CreateFromText(const TTextLines& lines, int& index,
                                                                      const std::string& endTag);
    void WriteToText(TTextLines& lines, const std::string& indent) const;

    void SetNoGraphEditor(bool flag);
    [[nodiscard]] bool InGraphEditor() const { return (CtrlFlag & 1) == 0; }
    [[nodiscard]] std::uint8_t GetRange() const { return CtrlRange; }
    void SetRange(std::uint8_t range) { CtrlRange = range; }
    // Name of the range picture: "CtrlSymb" + CtrlRange.
    [[nodiscard]] std::string SymbolBitmapName() const;

    const std::string& EntryName() const override { return Name; }
    void SetEntryName(const std::string& name) override { Name = name; }
    std::unique_ptr<TInstrObj> CreateCopyObj() const override { return CreateCopy(); }

    std::string Name;
    std::string CtrlText; // carried only by the binary record
    std::uint8_t CtrlNr = 0;
    std::uint8_t CtrlFlag = 0;   // bit 0: not in the graphic controller editor
    std::uint16_t CtrlRPN = 0;   // 14-bit controller: MSB number high, LSB number low
    std::uint8_t CtrlType = 1;   // 1 MSB, 2 MSB and LSB, 6 without value
    std::uint8_t CtrlRange = 1;  // 0 none, 1 +128, 2 +16384, 3 MSB/LSB, 4 on/off, 5 +/-64, 6 +/-8192
};

// One of the four messages of a combination controller.
struct TCombiPart {
    std::uint8_t Source = 0; // 0 a constant, 1 and 2 the editor's variable sources
    std::uint8_t Value = 0;
    std::uint8_t Range = 1;  // 1 0-127, 2 0-16383, 5 +/-64, 9 +/-24, 10 0-24
    bool operator==(const TCombiPart&) const = default;
};

class TCombiControl : public TInstrObj {
public:
    TCombiControl() = default;
    explicit TCombiControl(std::string name);
    [[nodiscard]] std::unique_ptr<TCombiControl> CreateCopy() const { return std::make_unique<TCombiControl>(*this); }
    // Tag (not checked), name, then the fourteen bytes.
    [[nodiscard]] static std::unique_ptr<TCombiControl> CreateFromReader(TReader& r);

    const std::string& EntryName() const override { return Name; }
    void SetEntryName(const std::string& name) override { Name = name; }
    std::unique_ptr<TInstrObj> CreateCopyObj() const override { return CreateCopy(); }

    std::string Name;
    std::uint8_t MsgKind = 4;  // 3 RPN, 4 NRPN
    std::uint8_t DataForm = 1; // 0 no data, 1 data MSB, 2 data MSB and LSB
    // Parameter MSB, parameter LSB, data MSB, data LSB.
    TCombiPart Parts[4] = {{0, 0, 1}, {0, 0, 1}, {2, 0, 1}, {2, 0, 1}};
};

class TSysex : public TInstrObj {
public:
    TSysex();
    TSysex(std::string name, const std::string& hexText);
    [[nodiscard]] std::unique_ptr<TSysex> CreateCopy() const;
    [[nodiscard]] static std::unique_ptr<TSysex> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;
    [[nodiscard]] static std::unique_ptr<TSysex> CreateFromText(const TTextLines& lines, int& index,
                                                                 const std::string& endTag);
    void WriteToText(TTextLines& lines, const std::string& indent) const;

    // Rebuilds the parameter list from a hex text: one "Info" parameter per
    // two-digit byte.
    void SplitIntoParams(const std::string& text);
    // Inserts after index, or at position 1 when the list has two
    // parameters or fewer; answers the new index.
    int InsertByte(int index, std::unique_ptr<TExtendetInfo> param);
    // -1 and nothing deleted with fewer than 3 parameters; else the index to
    // select after the deletion.
    int DeleteByte(int index);
    [[nodiscard]] std::vector<std::uint8_t> GetBytes() const;
    // A text with placeholders: the first "x" or "X" is a lower-case "x"
    // starting a run of two (7, one 7-bit value) or four (8, a 14-bit value)
    // placeholder characters, blanks skipped; 0 for anything else.
    [[nodiscard]] int VariableKind() const;
    // The message bytes (F0 in front and F7 behind when missing); empty for
    // a variable text or a text that is not hex bytes.
    [[nodiscard]] std::vector<std::uint8_t> ToBytes() const;
    // The export block of the device list text export. The entry stays as
    // it is.
    void ExportText(TTextLines& lines) const;

    const std::string& EntryName() const override { return SysexName; }
    void SetEntryName(const std::string& name) override { SysexName = name; }
    std::unique_ptr<TInstrObj> CreateCopyObj() const override { return CreateCopy(); }

    std::string SysexName;
    std::uint16_t SysexFlag = 0; // bit 0 program start, 1 program end, 2 before play, 3 after stop
    std::string SysexData;
    std::unique_ptr<TExtendetInfoList> Params;
};

// A wave-sample entry of a family of kind 6. Read from binary data only.
// The entries of one family; owns them.
class TInstrList : public TZorList<TInstrObj> {
public:
    TInstrList() = default;
    [[nodiscard]] static std::unique_ptr<TInstrList> CreateCopy(const TInstrList& list, std::uint8_t kind);
    [[nodiscard]] static std::unique_ptr<TInstrList> CreateFromReader(TReader& r, std::uint8_t kind);
    // Entries of kinds 1 to 4 are written and counted; families of the other
    // kinds store an empty list, so every reader of the format can read the
    // file back.
    void WriteToWriter(TWriter& w, std::uint8_t kind) const;
    void WriteToText(TTextLines& lines, const std::string& indent, std::uint8_t kind) const;
};

class TInstrFamily {
public:
    TInstrFamily(std::string name, std::uint8_t kind, std::int32_t symbol);
    [[nodiscard]] std::unique_ptr<TInstrFamily> CreateCopy() const;
    [[nodiscard]] static std::unique_ptr<TInstrFamily> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;
    [[nodiscard]] static std::unique_ptr<TInstrFamily> CreateFromText(const TTextLines& lines, int& index,
                                                                       const std::string& endTag);
    void WriteToText(TTextLines& lines, const std::string& indent) const;

    // The family picture: "FamSymb" + FamSymId (kind 1), "DrumSymb" (2),
    // "WaveFamSymb" (6); empty for other kinds.
    [[nodiscard]] std::string IconName() const;

    struct TFound {
        TInstrObj* Entry = nullptr;
        int Index = -1;
    };
    [[nodiscard]] TFound FindInstrument(const std::string& name) const;
    [[nodiscard]] TInstrObj* FindInstrumentByKey(int key) const;
    [[nodiscard]] TController* FindControllerByNumber(int ctrlNr) const;
    [[nodiscard]] TInstrObj* GetItem(int index) const;
    [[nodiscard]] int NextFreeKey() const;
    TFound AddEntry(const std::string& name);
    TFound AddEntryCopy(const std::string& name, const TInstrument& source);
    int DeleteEntry(TInstrObj* entry);
    // A reference (empty device) to the first entry with that program and
    // bank; nullptr when there is none.
    [[nodiscard]] std::unique_ptr<TInstrDef> FindInstrDefByPatch(int patch, int bankMsb, int bankLsb) const;

    // The first entry's bank and program (a drum kit's); 255 when empty.
    [[nodiscard]] int FirstBank() const;
    void SetFirstBank(std::uint16_t bank);
    [[nodiscard]] int FirstPatch() const;
    void SetFirstPatch(std::uint8_t patch);

    std::string FamName;
    std::int32_t FamSymId = 0;
    std::unique_ptr<TInstrList> FamEntries;
    std::uint8_t FamType = famkind::Instruments;
    std::uint16_t FamFlags = 0;
};

class TInstrFamilyList : public TZorList<TInstrFamily> {
public:
    TInstrFamilyList() = default;
    [[nodiscard]] static std::unique_ptr<TInstrFamilyList> CreateCopy(const TInstrFamilyList& list);
    [[nodiscard]] static std::unique_ptr<TInstrFamilyList> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;
    // Moves one line on, then reads "<Family>" blocks up to the end tag;
    // every entry ends up in a family of its kind (PlaceEntriesByKind).
    void ReadFromText(const TTextLines& lines, int& index, const std::string& endTag);
    // Moves each instrument, controller and SysEx entry that sits in a
    // family of another kind (a hand-made text may put a controller among
    // the instruments) into the first family of its kind, made when there
    // is none; the binary form stores entries by their family's kind, so
    // only placed entries can be saved.
    void PlaceEntriesByKind();
    void WriteToText(TTextLines& lines, const std::string& indent) const;
};

// The family kinds of the device editor's pages: 4, 2, 1 for 0, 1, 2.
[[nodiscard]] int FamTypeOfPageIndex(int n);
