/*
 * Keeps typed settings in a list and moves them to and from a binary file. Load reads a header
 * item, then as many items as it announces, and takes them over only when the whole file was
 * readable; Save refreshes that count and writes the list back in order. Item 0 is therefore the
 * header, and it must be there before settings are added. Getters and setters all go through
 * FindItem and append on a miss, so even reading a setting can change the store. Changes stay in
 * memory until Save.
 */
#include "Zor_Lib/Zor_Config.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <system_error>

#include "Zor_Lib/Zor_FILE.h"

// ---------------------------------------------------------------- items

void TConfigBase::WriteTo(TWriter& w) const
{
    w.WriteU8(Kind);
    w.WriteInteger(Id);
    writeValue(w);
}

std::unique_ptr<TConfigBase> TConfigBase::CreateFromReaderKind(TReader& r, std::uint8_t kind)
{
    std::unique_ptr<TConfigBase> item;
    // The constructor arguments are only fillers; the id and value read below replace them.
    switch (kind) {
    case cfk::Window: item = std::make_unique<TConfigWindow>(0, 0, 0, 0, 0, false); break;
    case cfk::String: item = std::make_unique<TConfigString>(0, std::string()); break;
    case cfk::Integer: item = std::make_unique<TConfigInteger>(0, 0); break;
    case cfk::Boolean: item = std::make_unique<TConfigBoolean>(0, false); break;
    case cfk::Real: item = std::make_unique<TConfigReal>(0, 0.0); break;
    // This constructor and that of TConfigDate are protected and open to TConfigBase as a friend,
    // which std::make_unique is not, hence the plain new.
    case cfk::LastFile: item.reset(new TConfigLastFile()); break;
    case cfk::Date: item.reset(new TConfigDate()); break;
    case cfk::BoolArray: item = std::make_unique<TConfigBoolArray>(0, TConfigFlags{}); break;
    default: return nullptr;
    }
    item->Kind = kind;
    item->Id = r.ReadInteger();
    item->readValue(r);
    return item;
}

TConfigWindow::TConfigWindow(std::int32_t id, std::int32_t left, std::int32_t top, std::int32_t width,
                             std::int32_t height, bool maximised)
    : TConfigBase(cfk::Window, id), Left(left), Top(top), Width(width), Height(height), Maximised(maximised)
{
}

// The order of the fields is the file format. It must match readValue exactly, or existing files
// would be read shifted.
void TConfigWindow::writeValue(TWriter& w) const
{
    w.WriteInteger(Left);
    w.WriteInteger(Top);
    w.WriteInteger(Width);
    w.WriteInteger(Height);
    w.WriteBoolean(Maximised);
}

void TConfigWindow::readValue(TReader& r)
{
    Left = r.ReadInteger();
    Top = r.ReadInteger();
    Width = r.ReadInteger();
    Height = r.ReadInteger();
    Maximised = r.ReadBoolean();
}


void TConfigString::writeValue(TWriter& w) const { w.WriteString(Value); }
void TConfigString::readValue(TReader& r) { Value = r.ReadString(); }

// Unlike CreateFromReaderKind, this consumes the kind byte itself, so it must be called with the
// reader at the very start of the item.
std::unique_ptr<TConfigInteger> TConfigInteger::CreateFromReader(TReader& r)
{
    auto item = std::make_unique<TConfigInteger>(0, 0);
    item->Kind = r.ReadU8();
    item->Id = r.ReadInteger();
    item->Value = r.ReadInteger();
    return item;
}

void TConfigInteger::writeValue(TWriter& w) const { w.WriteInteger(Value); }
void TConfigInteger::readValue(TReader& r) { Value = r.ReadInteger(); }

void TConfigBoolean::writeValue(TWriter& w) const { w.WriteBoolean(Value); }
void TConfigBoolean::readValue(TReader& r) { Value = r.ReadBoolean(); }

void TConfigReal::writeValue(TWriter& w) const { w.WriteFloat(Value); }
void TConfigReal::readValue(TReader& r) { Value = r.ReadFloat(); }

void TConfigLastFile::writeValue(TWriter& w) const { w.WriteString(FileName); }
void TConfigLastFile::readValue(TReader& r) { FileName = r.ReadString(); }

void TConfigDate::writeValue(TWriter& w) const { w.WriteDate(Value); }
void TConfigDate::readValue(TReader& r) { Value = r.ReadDate(); }

void TConfigBoolArray::writeValue(TWriter& w) const
{
    for (int word = 0; word < 8; ++word) {
        // Flag 37, for example, lands in word 1 as bit 5, value 32. Flag 31 of a word sets the
        // sign bit, so such a word is stored as a negative integer.
        std::uint32_t bits = 0;
        for (int i = 0; i < 32; ++i)
            if (Flags[static_cast<std::size_t>(word * 32 + i)])
                bits |= std::uint32_t{1} << i;
        w.WriteInteger(static_cast<std::int32_t>(bits));
    }
}

void TConfigBoolArray::readValue(TReader& r)
{
    for (int word = 0; word < 8; ++word) {
        // Back to unsigned before shifting, so that a negative stored word yields its plain bits.
        auto bits = static_cast<std::uint32_t>(r.ReadInteger());
        for (int i = 0; i < 32; ++i)
            Flags[static_cast<std::size_t>(word * 32 + i)] = ((bits >> i) & 1u) != 0;
    }
}

// ---------------------------------------------------------------- store

TConfigFile::TConfigFile(std::string fileName, std::int32_t fileId, bool readOnly)
    : FileName(std::move(fileName)), FileId(fileId), ReadOnly(readOnly)
{
}

// Copies the items themselves, so changing the copy leaves the source alone. DamagedCopy is not
// carried over, as it describes a load of the source.
std::unique_ptr<TConfigFile> TConfigFile::CreateCopy(const TConfigFile& source)
{
    auto copy = std::make_unique<TConfigFile>(source.FileName, source.FileId, source.ReadOnly);
    copy->Items.Reserve(source.Items.Count());
    for (const auto& item : source.Items)
        if (item->Kind >= cfk::Window && item->Kind <= cfk::BoolArray)
            copy->Items.Add(item->CreateCopy());
    return copy;
}

void TConfigFile::resetToHeader()
{
    Items.ClearAndFree();
    // The count of 0 is provisional; Save sets the real one.
    Items.Add(std::make_unique<TConfigInteger>(FileId, 0));
}

namespace {

// Renames a file to the name unless that name is taken; false when it is
// (or the rename fails otherwise). Never replaces an existing file.
bool renameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two codes mean that the no-replace flag is unsupported. Any other failure returns
    // at once with errno untouched, since keepDamagedAside reads it to tell a taken name from a
    // real error.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: a hard link fails on a
    // taken name just as well.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    // After the link both names refer to the same file, and unlink drops the old one. Its result
    // is ignored because the content is already kept under the new name.
    return true;
}

} // namespace

void TConfigFile::keepDamagedAside()
{
    DamagedCopy.clear();
    if (ReadOnly)
        return;
    // Each damaged file keeps a name of its own: a second damaged file does
    // not overwrite the first one's copy.
    const std::string base = FileName + ".damaged";
    // Tries ".damaged", then ".damaged-1" up to ".damaged-999".
    for (int n = 0; n < 1000; ++n) {
        const std::string name = n == 0 ? base : base + "-" + std::to_string(n);
        if (renameNoReplace(FileName, name)) {
            DamagedCopy = name;
            return;
        }
        // Only a taken name is worth another try; other errors, such as a missing permission, end
        // the search with DamagedCopy empty.
        if (errno != EEXIST)
            return;
    }
    // A file that cannot be moved aside is still not read; the next save
    // replaces it.
}

// Expects an empty store, as OpenConfigFile provides: the Missing and Loaded paths append to Items
// without clearing it.
TConfigLoadResult TConfigFile::Load()
{
    DamagedCopy.clear();
    if (!FileIsPresent(FileName)) {
        Items.Add(std::make_unique<TConfigInteger>(FileId, 0));
        return TConfigLoadResult::Missing;
    }
    // Read into a fresh list, so a damaged file leaves nothing half-read.
    TZorList<TConfigBase> read;
    try {
        TFileStream stream(FileName, TFileStream::Mode::Read);
        TReader reader(stream, 1000);
        auto header = TConfigInteger::CreateFromReader(reader);
        // Checked before the count is used, since in a foreign file that number would mean
        // nothing.
        if (header->Id != FileId) {
            // The stream is still open here. Linux allows renaming an open file, and the stream
            // closes when the block is left.
            keepDamagedAside();
            resetToHeader();
            return TConfigLoadResult::WrongId;
        }
        const std::int32_t count = header->Value;
        if (count < 0)
            throw EReadError("negative item count in " + FileName);
        // The header goes in first, which makes it item 0, where Save looks for it.
        read.Add(std::move(header));
        for (std::int32_t i = 0; i < count; ++i) {
            // Every item takes at least its kind byte; a count beyond what
            // remains is damage, found before any allocation.
            reader.Require(1);
            const std::uint8_t kind = reader.ReadU8();
            if (auto item = TConfigBase::CreateFromReaderKind(reader, kind))
                read.Add(std::move(item));
        }
    } catch (const zor::ZorError&) {
        // The stream and reader are already destroyed when the handler runs, and the partly filled
        // list is simply dropped.
        keepDamagedAside();
        resetToHeader();
        return TConfigLoadResult::Damaged;
    }
    // Reached only after a complete read. The items are moved, so ownership passes to the store
    // and the local list keeps empty pointers.
    for (auto& item : read.Raw())
        Items.Add(std::move(item));
    return TConfigLoadResult::Loaded;
}

void TConfigFile::Save()
{
    // A store that was never loaded has no header. Returning here leaves a file already on disk as
    // it is.
    if (Items.Empty())
        return;
    TSafeFileWriter file(FileName);
    {
        TWriter writer(file.Stream(), 1000);
        auto* header = Items.First();
        // The header does not count itself: four items in the list give a value of 3. Load uses
        // this number as its loop limit, so it must be refreshed before the header is written.
        if (auto* h = dynamic_cast<TConfigInteger*>(header))
            h->Value = Items.Count() - 1;
        header->WriteTo(writer);
        for (int i = 1; i < Items.Count(); ++i) {
            const TConfigBase* item = Items[i];
            if (item->Kind >= cfk::Window && item->Kind <= cfk::BoolArray)
                item->WriteTo(writer);
        }
        // Pushes the buffered bytes into the stream before Commit; anything still in the buffer
        // would be missing from the new file. The inner block also ends the writer while its
        // stream still exists.
        writer.FlushBuffer();
    }
    file.Commit();
}

// With duplicates the first item wins. The same id may be used once for each kind without a clash.
// The header is an integer item under the file id, so an integer setting with that id would read
// or overwrite the item count. The pointer returned still belongs to the store.
TConfigBase* TConfigFile::FindItem(std::int32_t id, std::uint8_t kind) const
{
    for (const auto& item : Items)
        if (item->Kind == kind && item->Id == id)
            return item.get();
    return nullptr;
}

// The default is appended on the first request and saved with the rest. Changing a default in the
// calling code later does not affect a file that already holds the old one.
std::int32_t TConfigFile::GetInteger(std::int32_t id, std::int32_t def)
{
    if (auto* item = FindItem(id, cfk::Integer))
        return static_cast<TConfigInteger*>(item)->Value;
    AddInteger(id, def);
    return def;
}

std::int32_t TConfigFile::GetIntegerInRange(std::int32_t id, std::int32_t def, std::int32_t min, std::int32_t max)
{
    const std::int32_t v = GetInteger(id, def);
    // Both limits are allowed. With range 0 to 4 and default 2, a stored 9 returns 2. The default
    // itself is not checked, so it has to lie within the range.
    return v < min || v > max ? def : v;
}

bool TConfigFile::GetBoolean(std::int32_t id, bool def)
{
    if (auto* item = FindItem(id, cfk::Boolean))
        return static_cast<TConfigBoolean*>(item)->Value;
    AddBoolean(id, def);
    return def;
}

double TConfigFile::GetReal(std::int32_t id, double def)
{
    if (auto* item = FindItem(id, cfk::Real))
        return static_cast<TConfigReal*>(item)->Value;
    AddReal(id, def);
    return def;
}

std::string TConfigFile::GetString(std::int32_t id, const std::string& def)
{
    if (auto* item = FindItem(id, cfk::String))
        return static_cast<TConfigString*>(item)->Value;
    AddString(id, def);
    return def;
}

char32_t TConfigFile::GetChar(std::int32_t id, char32_t def)
{
    // Characters are kept as string items, so GetChar and GetString with the same id share one
    // setting.
    if (auto* item = FindItem(id, cfk::String))
        return FirstCodePoint(static_cast<TConfigString*>(item)->Value, def);
    AddString(id, CodePointToUtf8(def));
    return def;
}

// Returns the stored item itself, not a copy. What the caller writes into it is saved with the
// store, and the pointer must not outlive the item.
TConfigWindow* TConfigFile::GetWindow(std::int32_t id, std::int32_t left, std::int32_t top, std::int32_t width,
                                      std::int32_t height, bool maximised)
{
    if (auto* item = FindItem(id, cfk::Window))
        return static_cast<TConfigWindow*>(item);
    return AddWindow(id, left, top, width, height, maximised);
}

TConfigFlags TConfigFile::GetBoolArray(std::int32_t id, const TConfigFlags& def)
{
    if (auto* item = FindItem(id, cfk::BoolArray))
        return static_cast<TConfigBoolArray*>(item)->Flags;
    AddBoolArray(id, def);
    return def;
}

void TConfigFile::SetInteger(std::int32_t id, std::int32_t v)
{
    if (auto* item = FindItem(id, cfk::Integer))
        static_cast<TConfigInteger*>(item)->Value = v;
    else
        AddInteger(id, v);
}

void TConfigFile::SetBoolean(std::int32_t id, bool v)
{
    if (auto* item = FindItem(id, cfk::Boolean))
        static_cast<TConfigBoolean*>(item)->Value = v;
    else
        AddBoolean(id, v);
}

void TConfigFile::SetReal(std::int32_t id, double v)
{
    if (auto* item = FindItem(id, cfk::Real))
        static_cast<TConfigReal*>(item)->Value = v;
    else
        AddReal(id, v);
}

void TConfigFile::SetString(std::int32_t id, const std::string& v)
{
    if (auto* item = FindItem(id, cfk::String))
        static_cast<TConfigString*>(item)->Value = v;
    else
        AddString(id, v);
}

void TConfigFile::SetChar(std::int32_t id, char32_t v) { SetString(id, CodePointToUtf8(v)); }

void TConfigFile::SetWindow(std::int32_t id, std::int32_t left, std::int32_t top, std::int32_t width,
                            std::int32_t height, bool maximised)
{
    // Casting before the test is fine, because a static_cast of a null pointer stays null.
    if (auto* item = static_cast<TConfigWindow*>(FindItem(id, cfk::Window))) {
        item->Left = left;
        item->Top = top;
        item->Width = width;
        item->Height = height;
        item->Maximised = maximised;
    } else {
        AddWindow(id, left, top, width, height, maximised);
    }
}

void TConfigFile::SetBoolArray(std::int32_t id, const TConfigFlags& flags)
{
    if (auto* item = FindItem(id, cfk::BoolArray))
        static_cast<TConfigBoolArray*>(item)->Flags = flags;
    else
        AddBoolArray(id, flags);
}

// Like the other Add methods, it does not look for an existing item. A second item of the same
// kind and id would be written to the file but not found by FindItem, so use the setters unless
// the id is known to be new.
TConfigWindow* TConfigFile::AddWindow(std::int32_t id, std::int32_t left, std::int32_t top, std::int32_t width,
                                      std::int32_t height, bool maximised)
{
    return static_cast<TConfigWindow*>(
        Items.Add(std::make_unique<TConfigWindow>(id, left, top, width, height, maximised)));
}

TConfigString* TConfigFile::AddString(std::int32_t id, const std::string& v)
{
    return static_cast<TConfigString*>(Items.Add(std::make_unique<TConfigString>(id, v)));
}

TConfigInteger* TConfigFile::AddInteger(std::int32_t id, std::int32_t v)
{
    return static_cast<TConfigInteger*>(Items.Add(std::make_unique<TConfigInteger>(id, v)));
}

TConfigBoolean* TConfigFile::AddBoolean(std::int32_t id, bool v)
{
    return static_cast<TConfigBoolean*>(Items.Add(std::make_unique<TConfigBoolean>(id, v)));
}

TConfigReal* TConfigFile::AddReal(std::int32_t id, double v)
{
    return static_cast<TConfigReal*>(Items.Add(std::make_unique<TConfigReal>(id, v)));
}

TConfigBoolArray* TConfigFile::AddBoolArray(std::int32_t id, const TConfigFlags& flags)
{
    return static_cast<TConfigBoolArray*>(Items.Add(std::make_unique<TConfigBoolArray>(id, flags)));
}

// ---------------------------------------------------------------- opening

TConfigLoadResult OpenConfigFile(std::unique_ptr<TConfigFile>& store, std::int32_t fileId, const std::string& folder,
                                 const std::string& name, const std::string& extension, bool readOnly)
{
    // No separator or dot is inserted: "conf/", "main" and ".cfd" give "conf/main.cfd".
    const std::string path = folder + name + extension;
    // Only the path is compared. A different fileId or readOnly has no effect on a store already
    // open, and Loaded is returned even if its first load found no file.
    if (store && store->FileName == path)
        return TConfigLoadResult::Loaded;
    auto fresh = std::make_unique<TConfigFile>(path, fileId, readOnly);
    const TConfigLoadResult result = fresh->Load();
    // Replaces the old store only after the new one has loaded, so an exception from Load leaves
    // the old one in place. Unsaved changes in the old store are lost here, and item pointers
    // taken from it become invalid; call SaveConfigFile first to keep the changes.
    store = std::move(fresh);
    return result;
}

void SaveConfigFile(const std::unique_ptr<TConfigFile>& store)
{
    // An empty store variable is allowed, so this may be called even if nothing was ever opened.
    if (store)
        store->Save();
}
