#pragma once
// The settings store: typed items keyed by an integer id, kept in a ".cfd"
// file. There is no schema: the code that reads a setting names its id and its
// default where it needs it, and a getter adds the item with that default the
// first time the id is asked for, so the file ends up holding every setting
// the program ever asked for. Language tables are stores of string items
// keyed by text number.
//
// File form (filer encodings of Zor_FILE):
//   header item: kind byte 3, id = file id, value = N (items that follow)
//   N items:     kind byte (raw), id (filer integer), value by kind
// No signature, no filer header, no end marker.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Zor_Lib/Zor_tool.h"

class TReader;
class TWriter;

// Item kinds as stored in the kind byte.
namespace cfk {
inline constexpr std::uint8_t Window = 1, String = 2, Integer = 3, Boolean = 4, Real = 5, LastFile = 6,
                              Date = 7, BoolArray = 8;
}

using TConfigFlags = std::array<bool, 256>;

class TConfigBase {
public:
    virtual ~TConfigBase() = default;
    // The copy constructor of the item's class (kind, id and value).
    [[nodiscard]] virtual std::unique_ptr<TConfigBase> CreateCopy() const = 0;
    // Kind byte (raw), id (filer integer), then the value.
    void WriteTo(TWriter& w) const;

    std::uint8_t Kind = 0;
    std::int32_t Id = 0;

    // Builds the item of a kind (1 to 8) from a reader whose kind byte has
    // already been consumed: reads the id, then the value. nullptr for any
    // other kind (nothing is read then).
    [[nodiscard]] static std::unique_ptr<TConfigBase> CreateFromReaderKind(TReader& r, std::uint8_t kind);

protected:
    TConfigBase(std::uint8_t kind, std::int32_t id) : Kind(kind), Id(id) {}
    TConfigBase(const TConfigBase&) = default;
    virtual void writeValue(TWriter& w) const = 0;
    virtual void readValue(TReader& r) = 0;
};

class TConfigWindow : public TConfigBase {
public:
    TConfigWindow(std::int32_t id, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                  bool maximised);
    std::unique_ptr<TConfigBase> CreateCopy() const override { return std::make_unique<TConfigWindow>(*this); }
    std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    bool Maximised = false;

protected:
    void writeValue(TWriter& w) const override;
    void readValue(TReader& r) override;
};

class TConfigString : public TConfigBase {
public:
    TConfigString(std::int32_t id, std::string value) : TConfigBase(cfk::String, id), Value(std::move(value)) {}
    std::unique_ptr<TConfigBase> CreateCopy() const override { return std::make_unique<TConfigString>(*this); }
    std::string Value; // UTF-8

protected:
    void writeValue(TWriter& w) const override;
    void readValue(TReader& r) override;
};

class TConfigInteger : public TConfigBase {
public:
    TConfigInteger(std::int32_t id, std::int32_t value) : TConfigBase(cfk::Integer, id), Value(value) {}
    std::unique_ptr<TConfigBase> CreateCopy() const override { return std::make_unique<TConfigInteger>(*this); }
    // Reads kind byte (kept as read), id and value: the header item.
    [[nodiscard]] static std::unique_ptr<TConfigInteger> CreateFromReader(TReader& r);
    std::int32_t Value = 0;

protected:
    void writeValue(TWriter& w) const override;
    void readValue(TReader& r) override;
};

class TConfigBoolean : public TConfigBase {
public:
    TConfigBoolean(std::int32_t id, bool value) : TConfigBase(cfk::Boolean, id), Value(value) {}
    std::unique_ptr<TConfigBase> CreateCopy() const override { return std::make_unique<TConfigBoolean>(*this); }
    bool Value = false;

protected:
    void writeValue(TWriter& w) const override;
    void readValue(TReader& r) override;
};

class TConfigReal : public TConfigBase {
public:
    TConfigReal(std::int32_t id, double value) : TConfigBase(cfk::Real, id), Value(value) {}
    std::unique_ptr<TConfigBase> CreateCopy() const override { return std::make_unique<TConfigReal>(*this); }
    double Value = 0.0; // written as an extended float

protected:
    void writeValue(TWriter& w) const override;
    void readValue(TReader& r) override;
};

// Exists only when read from a file; kept and written back unchanged.
class TConfigLastFile : public TConfigBase {
public:
    std::unique_ptr<TConfigBase> CreateCopy() const override { return std::make_unique<TConfigLastFile>(*this); }
    std::string FileName;

protected:
    friend class TConfigBase;
    TConfigLastFile() : TConfigBase(cfk::LastFile, 0) {}
    void writeValue(TWriter& w) const override;
    void readValue(TReader& r) override;
};

// Exists only when read from a file; kept and written back unchanged.
class TConfigDate : public TConfigBase {
public:
    std::unique_ptr<TConfigBase> CreateCopy() const override { return std::make_unique<TConfigDate>(*this); }
    double Value = 0.0; // days since 30 December 1899

protected:
    friend class TConfigBase;
    TConfigDate() : TConfigBase(cfk::Date, 0) {}
    void writeValue(TWriter& w) const override;
    void readValue(TReader& r) override;
};

// 256 flags stored as eight filer integers: word w holds flags 32w..32w+31,
// flag 32w+i in bit i.
class TConfigBoolArray : public TConfigBase {
public:
    TConfigBoolArray(std::int32_t id, const TConfigFlags& flags) : TConfigBase(cfk::BoolArray, id), Flags(flags) {}
    std::unique_ptr<TConfigBase> CreateCopy() const override { return std::make_unique<TConfigBoolArray>(*this); }
    TConfigFlags Flags{};

protected:
    void writeValue(TWriter& w) const override;
    void readValue(TReader& r) override;
};

// What Load found.
enum class TConfigLoadResult {
    Missing,  // no file: header only
    Loaded,   // read completely
    WrongId,  // header id not the file id: ignored, header only
    Damaged,  // truncated or malformed: ignored, header only
};

class TConfigFile {
public:
    // An empty store (no items). A read-only store (language tables) never
    // moves a damaged file aside.
    TConfigFile(std::string fileName, std::int32_t fileId, bool readOnly = false);
    // Deep copy: same file name and id, a copy of every item in order.
    [[nodiscard]] static std::unique_ptr<TConfigFile> CreateCopy(const TConfigFile& source);

    // Reads the file. A missing file gives the header item only. A file that
    // cannot be read completely, or whose header carries another id, is
    // treated like a missing one: the store holds the header only, so every
    // setting takes its default; a writable store moves the file aside to
    // FileName + ".damaged" first (".damaged-1", ".damaged-2" ... when that
    // name is taken), so neither the next save nor a later damaged file can
    // destroy it; DamagedCopy names where it went.
    TConfigLoadResult Load();
    // Writes every item through a temporary file renamed over the target, so
    // an interrupted save loses nothing. Raises EWriteError on failure.
    void Save();

    // Linear search from item 0 (the header included); kind and id together
    // are the key.
    [[nodiscard]] TConfigBase* FindItem(std::int32_t id, std::uint8_t kind) const;

    // Getters: the stored value, or the default, which is then appended.
    std::int32_t GetInteger(std::int32_t id, std::int32_t def);
    bool GetBoolean(std::int32_t id, bool def);
    double GetReal(std::int32_t id, double def);
    std::string GetString(std::int32_t id, const std::string& def);
    // First character of the stored text (a Unicode code point); the default
    // when the stored text is empty.
    char32_t GetChar(std::int32_t id, char32_t def);
    TConfigWindow* GetWindow(std::int32_t id, std::int32_t left, std::int32_t top, std::int32_t width,
                             std::int32_t height, bool maximised);
    TConfigFlags GetBoolArray(std::int32_t id, const TConfigFlags& def);

    // Getters of an integer that the caller indexes with: a stored value
    // outside min..max gives the default (the stored item stays as it is).
    std::int32_t GetIntegerInRange(std::int32_t id, std::int32_t def, std::int32_t min, std::int32_t max);

    // Setters: replace the value of an existing item or append one.
    void SetInteger(std::int32_t id, std::int32_t v);
    void SetBoolean(std::int32_t id, bool v);
    void SetReal(std::int32_t id, double v);
    void SetString(std::int32_t id, const std::string& v);
    void SetChar(std::int32_t id, char32_t v);
    void SetWindow(std::int32_t id, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                   bool maximised);
    void SetBoolArray(std::int32_t id, const TConfigFlags& flags);

    // Appenders: add without searching.
    TConfigWindow* AddWindow(std::int32_t id, std::int32_t left, std::int32_t top, std::int32_t width,
                             std::int32_t height, bool maximised);
    TConfigString* AddString(std::int32_t id, const std::string& v);
    TConfigInteger* AddInteger(std::int32_t id, std::int32_t v);
    TConfigBoolean* AddBoolean(std::int32_t id, bool v);
    TConfigReal* AddReal(std::int32_t id, double v);
    TConfigBoolArray* AddBoolArray(std::int32_t id, const TConfigFlags& flags);

    TZorList<TConfigBase> Items;
    std::string FileName;
    std::int32_t FileId = 0;
    bool ReadOnly = false;
    // Where the last Load set a damaged or foreign file aside; empty when it
    // set nothing aside.
    std::string DamagedCopy;

private:
    void resetToHeader();
    void keepDamagedAside();
};

// Opens the store for folder + name + extension (joined as they are). An
// empty store variable gets a new loaded store; a store open on another path
// is dropped without saving and replaced; the same path keeps the open store
// untouched. Returns what loading found (Loaded when nothing was loaded).
TConfigLoadResult OpenConfigFile(std::unique_ptr<TConfigFile>& store, std::int32_t fileId, const std::string& folder,
                                 const std::string& name, const std::string& extension, bool readOnly = false);
// Saves the store when there is one.
void SaveConfigFile(const std::unique_ptr<TConfigFile>& store);

