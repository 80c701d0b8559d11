// The library files (".lbr") and device files (".dev") in both forms, and
// the default and first-start libraries.
#include "model/u_InstrLib.h"

#include <filesystem>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/PICTARN.h"

namespace {

// Reads and writes libraries and single devices as binary documents or tagged text, and builds a
// default library when a file yields none. Loading tries the binary form first, then looks for the
// text tag in the opening bytes. Reading a binary library changes the global default device names,
// so LoadInstrLib puts them back unless a library results. New libraries take their output devices
// from the General MIDI template and still work as objects when it is absent, with just the input
// device.
constexpr std::uint8_t kLibraryKind = 8;

// While no function is installed, the template comes from the picture library.
TTemplateSourceFn g_templateSource;

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A name beside the path that no file carries yet.
std::string freeNameBeside(const std::string& path)
{
    const std::string base = StripExtension(path);
    // A path without an extension gets ".lbr". For "my.lbr" the names tried are "my-default.lbr",
    // "my-default-1.lbr", "my-default-2.lbr" and so on.
    const std::string ext = path.size() > base.size() ? path.substr(base.size()) : std::string(".lbr");
    for (int n = 0;; ++n) {
        std::string c = base;
        c.append("-default");
        if (n > 0)
            c.append("-").append(std::to_string(n));
        c.append(ext);
        if (!FileIsPresent(c))
            return c;
    }
}

bool headContains(const std::vector<std::uint8_t>& b, std::size_t n, const std::string& tag)
{
    // The length is cut to the buffer, as a file may be shorter than the tag. Both callers pass
    // exactly the length of their tag, so it matches only at the very start of the file.
    const std::string head(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(n, b.size())));
    return head.find(tag) != std::string::npos;
}

// Keeps the default device names of a reader that fails half-way.
struct TDefaultNamesGuard {
    // The names are copied when the guard is created, so it must exist before reading starts.
    std::string Out = DefaultOutDeviceName, In = DefaultInDeviceName;
    bool Keep = false;
    ~TDefaultNamesGuard()
    {
        // Runs on each way out of the block, exceptions included, unless Keep was set.
        if (!Keep) {
            DefaultOutDeviceName = Out;
            DefaultInDeviceName = In;
        }
    }
};

} // namespace

int ProgramDataVersion() { return DefaultCurrentObjectVersions()[ovi::InstrLibObjects]; }

// ---------------------------------------------------------------- binary record

std::unique_ptr<TInstrLib> TInstrLib::CreateFromReader(TReader& r)
{
    (void)r.ReadU16();
    auto lib = std::make_unique<TInstrLib>("", ProgramDataVersion());
    // Replaces the list the constructor made, including its input device.
    lib->Devices = TDeviceList::CreateFromReader(r);
    lib->Modified = false;
    lib->LibName.clear();
    // Must mirror WriteToWriter: the output index in versioned form, the input index as 32 bits,
    // then ten reserved bytes.
    const std::int32_t outIndex = ReadVersionedInt(r, r.LoadedHeaderVersion);
    const std::int32_t inIndex = r.ReadI32();
    r.Skip(10);
    // OutDeviceAt refuses an index out of range, an input device and a wave device; the default
    // then falls back to its start name.
    if (const TOutDevice* d = lib->OutDeviceAt(outIndex))
        lib->SetDefaultOutDevice(d);
    else
        DefaultOutDeviceName = "General Midi";
    if (const TInDevice* d = lib->InDeviceAt(inIndex))
        lib->SetDefaultInDevice(d);
    else
        DefaultInDeviceName = "Midi In";
    return lib;
}

void TInstrLib::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::InstrLib);
    Devices->WriteToWriter(w);
    // The defaults are global names but are stored as positions in the mixed list, so the order of
    // devices in the record matters.
    const auto out = FindOutDevice(DefaultOutDeviceName);
    const auto in = FindInDevice(DefaultInDeviceName);
    // A default this library lacks is stored as 0. If an input device stands there, reading back
    // ends in "General Midi".
    WriteVersionedInt(w, out.Found ? out.Index : 0);
    w.WriteI32(in.Found ? in.Index : 0);
    const std::uint8_t reserved[10] = {};
    w.Write(reserved, sizeof reserved);
}

// ---------------------------------------------------------------- text form

std::unique_ptr<TInstrLib> TInstrLib::CreateFromTextFile(const std::string& path)
{
    auto lib = std::make_unique<TInstrLib>(path, 5);
    // Removes the input device made by the constructor, or it would stand beside the one from the
    // file.
    lib->Devices->ClearAndFree();
    TTextLines lines;
    if (!LoadTextLines(path, lines))
        return lib;
    const int n = static_cast<int>(lines.size());
    for (int i = 0; i < n; ++i) {
        const std::string& l = lines[static_cast<std::size_t>(i)];
        if (l.find("DataVersion=") != std::string::npos) {
            lib->DataVersion = ReadIntAfterKey(l, "DataVersion=");
        } else if (l.find("LibInfo=") != std::string::npos) {
            lib->LibInfo = ReadTextAfterKey(l, "LibInfo=");
        } else if (l.find("LibName=") != std::string::npos) {
            // The stored name is where the file once was; saving goes back
            // to the file that was read, so the path stays the name.
        } else if (l.find("<InDevice>") != std::string::npos) {
            lib->Devices->AddInDeviceFromText(lines, i);
        } else if (l.find("<OutDevice>") != std::string::npos) {
            lib->Devices->AddOutDeviceFromText(lines, i);
        }
    }
    return lib;
}

TTextLines TInstrLib::TextLines() const
{
    TTextLines lines;
    lines.push_back("<Zor Library>");
    // This method is const, so it converts 3 to 4 only in the output; SaveToTextFile changes the
    // member as well.
    lines.push_back(" DataVersion=" + std::to_string(DataVersion == 3 ? 4 : DataVersion));
    if (!LibInfo.empty())
        lines.push_back(" LibInfo=" + QuoteText(LibInfo));
    lines.push_back(" LibName=" + QuoteText(LibName));
    Devices->WriteToText(lines, " ");
    lines.push_back("</Zor Library>");
    return lines;
}

void TInstrLib::SaveToTextFile(const std::string& path)
{
    // Version 3 is stored as 4 in the text form; the object then says so too.
    if (DataVersion == 3)
        DataVersion = 4;
    SaveTextLines(path, TextLines());
}

// ---------------------------------------------------------------- the template

void SetGeneralMidiTemplateSource(TTemplateSourceFn fn) { g_templateSource = std::move(fn); }

std::unique_ptr<TOutDevice> ReadGeneralMidiTemplate()
{
    // An installed source replaces the picture library entirely: if it returns nothing, there is
    // no second try.
    const std::vector<std::uint8_t> bytes = g_templateSource ? g_templateSource() : LoadPictarnData("DEV_GENERAL_MIDI");
    if (bytes.empty())
        return nullptr;
    try {
        TMemoryStream ms(bytes);
        // Stays null if the document is not recognised and the callback never runs.
        std::unique_ptr<TOutDevice> device;
        (void)ReadDocument(ms, [&](TReader& r, const TFileHeader&) { device = TOutDevice::CreateFromReader(r, true); });
        return device;
    } catch (const zor::ZorError&) {
        return nullptr;
    }
}

// ---------------------------------------------------------------- loading and building

TLibLoad LoadInstrLib(const std::string& dataFolder, const std::string& path, std::unique_ptr<TInstrLib>& lib)
{
    TLibLoad res;
    std::unique_ptr<TInstrLib> loaded;
    // Remembered because it later decides the name of a default library: the path itself if no
    // file is there, a free name beside it otherwise.
    const bool present = FileIsPresent(path);
    if (present) {
        // Lives only inside this block, so the old names are back before a default library is
        // built.
        TDefaultNamesGuard names;
        try {
            const std::vector<std::uint8_t> head = ReadFileBytes(path, 16);
            const auto readBinary = [&](TReader& r, const TFileHeader& h) {
                const int fileVersion = h.ObjectVersions[ovi::InstrLibObjects];
                // A file of version 6 read by a program at version 5 stops here. Nothing is
                // loaded, but the result and message numbers are set for the caller.
                if (ProgramDataVersion() < fileVersion) {
                    res.Result = TLibLoadResult::TooNew;
                    res.MessageText = 1202;
                    res.CaptionText = 1200;
                    return;
                }
                loaded = TInstrLib::CreateFromReader(r);
                loaded->LibName = path;
                loaded->DataFolder = dataFolder;
                // Must come before FindPortsByName, which searches with the names this call
                // refreshes.
                if (h.ObjectVersions[ovi::Devices] <= 2)
                    loaded->RefreshPortNames();
                loaded->FindPortsByName();
                loaded->DataVersion = fileVersion;
            };
            if (ReadDocumentFile(path, readBinary)) {
                // the binary form, read or refused as too new
            } else if (headContains(head, 13, "<Zor Library>")) {
                loaded = TInstrLib::CreateFromTextFile(path);
                loaded->DataFolder = dataFolder;
            } else {
                res.Result = TLibLoadResult::Unknown;
            }
        } catch (const zor::ZorError&) {
            // An error may come after the library object was created, for example during the port
            // search; a half-prepared library must not be used.
            loaded.reset();
            res.Result = TLibLoadResult::Damaged;
        }
        // Decided after the catch, when it is certain whether a library remains.
        names.Keep = loaded != nullptr;
    }
    if (loaded) {
        // Result starts as Missing, so success has to be set here; the other branch leaves the
        // reason found above.
        res.Result = TLibLoadResult::Loaded;
        lib = std::move(loaded);
    } else {
        // The default library never takes the name of a file it could not
        // read: saving it later must not destroy that file.
        const std::string name = present ? freeNameBeside(path) : path;
        auto def = std::make_unique<TInstrLib>(name, ProgramDataVersion());
        def->DataFolder = dataFolder;
        if (auto t = ReadGeneralMidiTemplate()) {
            // AddDevice takes a reference to a pointer of the base class, so the device has to
            // move into such a variable first.
            std::unique_ptr<TDevice> d = std::move(t);
            def->AddDevice(d);
            def->DataVersion = 5;
        }
        lib = std::move(def);
    }
    // Done for a loaded and a default library alike, so the engine's filters match the library the
    // caller receives.
    HandFiltersToEngine(*lib);
    return res;
}

void CreateFirstInstrLib(const std::string& dataFolder, const std::string& fileName, std::unique_ptr<TInstrLib>& lib,
                         int portCount)
{
    // One more than fits: the input device takes one of the 32 places, so with 32 ports the last
    // copy is refused by AddDevice.
    portCount = std::clamp(portCount, 0, 32);
    auto l = std::make_unique<TInstrLib>(joinPath(dataFolder, fileName), ProgramDataVersion());
    l->DataFolder = dataFolder;
    std::unique_ptr<TOutDevice> templ = ReadGeneralMidiTemplate();
    if (templ) {
        for (int i = 0; i < portCount; ++i) {
            auto copy = templ->CreateCopy();
            // The first copy keeps the template's name and the second gets "2" appended. Equal
            // names would be refused by AddDevice.
            if (i > 0)
                copy->DevName = templ->DevName + std::to_string(i + 1);
            // Set before ReadPortName, so that the name is read for this copy's port and not the
            // template's.
            copy->DevPort = i;
            copy->ReadPortName();
            std::unique_ptr<TDevice> d = std::move(copy);
            l->AddDevice(d); // a copy that does not fit is dropped
        }
        const TMidiPortList ports = EngineLink() ? EngineLink()->Ports() : TMidiPortList{};
        TOutDevice* chosen = nullptr;
        // The first port with Technology 4 that has a device becomes the default; otherwise port 0
        // does. The size test covers a missing link or a port list shorter than portCount.
        for (int i = 0; i < portCount && !chosen; ++i)
            if (static_cast<std::size_t>(i) < ports.Outputs.size() && ports.Outputs[static_cast<std::size_t>(i)].Technology == 4)
                chosen = l->FindDeviceByPort(i);
        if (!chosen && portCount > 0)
            chosen = l->FindDeviceByPort(0);
        if (chosen)
            l->SetDefaultOutDevice(chosen);
        l->DataVersion = 5;
    }
    // Has to precede the move below, which leaves l empty.
    HandFiltersToEngine(*l);
    lib = std::move(l);
}

void CreateDefaultInstrLib(const std::string& dataFolder, const std::string& fileName, std::unique_ptr<TInstrLib>& lib)
{
    // Unlike LoadInstrLib, this sends no filters to the engine and keeps the program's data
    // version.
    auto l = std::make_unique<TInstrLib>(joinPath(dataFolder, fileName), ProgramDataVersion());
    l->DataFolder = dataFolder;
    if (auto t = ReadGeneralMidiTemplate()) {
        std::unique_ptr<TDevice> d = std::move(t);
        l->AddDevice(d);
    }
    lib = std::move(l);
}

void SaveInstrLib(const std::string& path, int versionCode, TInstrLib& lib)
{
    // Set before writing, because the text form stores this member.
    lib.DataVersion = versionCode;
    if (versionCode == 5) {
        lib.SaveToTextFile(path);
    } else {
        WriteDocumentFile(path, kLibraryKind, static_cast<std::uint16_t>(versionCode),
                          [&](TWriter& w) { lib.WriteToWriter(w); });
    }
    // Reached only if writing raised nothing, so a failed save leaves the library marked as
    // modified.
    lib.Modified = false;
}

// ---------------------------------------------------------------- device files

std::unique_ptr<TOutDevice> LoadOutDeviceFile(const std::string& path)
{
    TTextLines lines;
    if (!LoadTextLines(path, lines))
        return std::make_unique<TOutDevice>("new", 0, devtype::Plain, true);
    try {
        // Starts at the second line, past the opening tag.
        int index = 1;
        return TOutDevice::CreateFromText(lines, "</OutDevice>", index);
    } catch (const zor::ZorError&) {
        return nullptr; // a number that is not one
    }
}

std::unique_ptr<TOutDevice> ReadOutDeviceFile(const std::string& path)
{
    if (!FileIsPresent(path))
        return nullptr;
    try {
        std::unique_ptr<TOutDevice> device;
        // A binary document ends the search here even if it is too new; device is then still null
        // and the text form is not tried.
        if (ReadDocumentFile(path, [&](TReader& r, const TFileHeader& h) {
                if (ProgramDataVersion() >= h.ObjectVersions[ovi::InstrLibObjects])
                    device = TOutDevice::CreateFromReader(r, true);
            }))
            return device;
        const std::vector<std::uint8_t> head = ReadFileBytes(path, 16);
        if (headContains(head, 11, "<OutDevice>"))
            return LoadOutDeviceFile(path);
    } catch (const zor::ZorError&) {
    }
    return nullptr;
}

void SaveOutDeviceFile(const std::string& path, int versionCode, const TOutDevice& device)
{
    if (versionCode == 5) {
        TTextLines lines;
        device.WriteToText(lines, "");
        // A device that produces no text leaves an existing file untouched.
        if (!lines.empty())
            SaveTextLines(path, lines);
        return;
    }
    // Any code other than 3 and 5 is written as version 2, so 4 becomes 2 here, whereas
    // SaveInstrLib passes the code on unchanged.
    const std::uint16_t version = versionCode == 3 ? 3 : 2;
    WriteDocumentFile(path, kLibraryKind, version, [&](TWriter& w) { device.WriteToWriter(w); });
}
