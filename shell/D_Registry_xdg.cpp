// The file associations of the desktop (freedesktop.org shared MIME info,
// desktop entries and "mimeapps.list"), read and written for the current
// user.
#include "shell/D_Registry.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include <QProcess>
#include <QStandardPaths>

#include "Zor_Lib/Zor_FILE.h"

namespace {

namespace fs = std::filesystem;

// Shared by the writer and the lookup: RegisterFileType saves the desktop entry under this id and
// puts the same id into "mimeapps.list", so both must keep the same spelling.
constexpr const char* RegistryDesktopId = "korvane.desktop";
constexpr const char* RegistryPackagePrefix = "korvane-";
constexpr const char* RegistryDefaultsSection = "[Default Applications]";
// The MIDI type is the desktop's own; the other four are the program's.
constexpr const char* RegistryMidiType = "audio/midi";

// A variable that is set but empty counts as unset, as the XDG base directory rules ask. With HOME
// missing too, the result is the bare fallback, for example "/.config" at the root.
std::string registryEnvFolder(const char* name, const char* fallbackUnderHome)
{
    if (const char* v = std::getenv(name); v && *v)
        return v;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + fallbackUnderHome;
}

std::string registryDataHome() { return registryEnvFolder("XDG_DATA_HOME", "/.local/share"); }
std::string registryConfigHome() { return registryEnvFolder("XDG_CONFIG_HOME", "/.config"); }

// The data folders searched after the user's own.
std::vector<std::string> registryDataFolders()
{
    // The user's own folder goes first, so a search that stops at its first hit prefers the user's
    // entry to a system-wide one of the same name.
    std::vector<std::string> folders{registryDataHome()};
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // The two system folders are the standard's default for an unset or empty list. Empty parts,
    // as in "/a::/b", are dropped, since they would otherwise turn into paths at the root.
    std::stringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
    for (std::string d; std::getline(list, d, ':');)
        if (!d.empty())
            folders.push_back(d);
    return folders;
}

// Gives the lines of a text file, or an empty list when reading throws, so callers treat an
// unreadable file like an empty one.
std::vector<std::string> registryLines(const std::string& path)
{
    std::vector<std::string> lines;
    try {
        (void)LoadTextLines(path, lines);
    } catch (const std::exception&) {
        // Lines gathered before the exception are dropped, so a caller gets no half-read file.
        lines.clear();
    }
    return lines;
}

// The value of key in the section of an ini-style file; empty when absent.
std::string registryIniValue(const std::vector<std::string>& lines, const std::string& section, const std::string& key)
{
    bool inSection = false;
    for (const std::string& l : lines) {
        if (!l.empty() && l.front() == '[') {
            // The header has to equal the section name to the last character. Another header ends
            // the section, and a later repeat of the same header opens it again.
            inSection = l == section;
            continue;
        }
        // The key must start the line and be followed directly by "=", so a search for "Name"
        // passes over "Name[de]=..." and finds "Name=...". The first match wins.
        if (inSection && l.starts_with(key + "="))
            return l.substr(key.size() + 1);
    }
    return {};
}

// The default application's desktop id of a type (the first of the list).
std::string registryDefaultApp(const std::string& mimeType)
{
    // The file in the config folder is asked before the one in the data folder; the order decides
    // which default counts when both name one.
    for (const std::string& file :
         {registryConfigHome() + "/mimeapps.list", registryDataHome() + "/applications/mimeapps.list"}) {
        std::string ids = registryIniValue(registryLines(file), RegistryDefaultsSection, mimeType);
        // Cuts the list at its first semicolon: "a.desktop;b.desktop;" becomes "a.desktop". A
        // value that is empty or starts with a semicolon ends up empty, and the search goes on to
        // the next file.
        if (const std::size_t semi = ids.find(';'); semi != std::string::npos)
            ids.resize(semi);
        if (!ids.empty())
            return ids;
    }
    return {};
}

// Whether any data folder knows the type: the program's package or the
// type's entry made by the MIME database update.
bool registryTypeKnown(const TFileKind& kind)
{
    if (std::string(kind.MimeType) == RegistryMidiType)
        return true;
    // The package name is built as in RegisterFileType: the class key "Orv-TapeSong" becomes
    // "korvane-orv-tapesong.xml". Both places must change together, or a registered type is no
    // longer found by its package. The cast to unsigned char is needed because std::tolower is
    // undefined for negative values.
    std::string package = kind.ClassKey;
    for (char& c : package)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // With an error code, fs::exists does not throw on a folder that cannot be read; such a folder
    // counts as not having the type.
    std::error_code ec;
    for (const std::string& d : registryDataFolders())
        if (fs::exists(d + "/mime/packages/" + RegistryPackagePrefix + package + ".xml", ec) ||
            fs::exists(d + "/mime/" + kind.MimeType + ".xml", ec))
            return true;
    return false;
}

// Replaces the characters that would end or open markup. It works byte by byte, which leaves UTF-8
// text whole, because the bytes of a multi-byte character never equal these ASCII signs.
std::string registryXmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Quoted for the Exec key of a desktop entry: inside double quotes, '"',
// '`', '$' and '\' take a backslash; '%' is doubled.
std::string registryExecQuoted(const std::string& path)
{
    // The path /opt/a b/$x becomes "/opt/a b/\$x" with its quotes, and 50% becomes 50%%, because a
    // single percent sign would start a field code.
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    return out + "\"";
}

void registryWrite(const std::string& path, const std::vector<std::string>& lines)
{
    try {
        std::error_code ec;
        // The error code keeps a failure from throwing here, so the save is still tried.
        fs::create_directories(fs::path(path).parent_path(), ec);
        SaveTextLines(path, lines);
    } catch (const std::exception&) {
        // Skipped: the refreshed rows show what is registered.
    }
}

// Runs a desktop update tool with its arguments, when it is installed.
void registryRunTool(const char* tool, const QStringList& args)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (program.isEmpty())
        return;
    QProcess p;
    p.start(program, args);
    // Blocks the caller for up to ten seconds. A tool that is still running then is killed and
    // given half a second to end, because destroying a QProcess whose program still runs is to be
    // avoided.
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(500);
    }
}

} // namespace

const std::array<TFileKind, 5>& FileKinds()
{
    // Built once and kept for the whole run, so references to the table and its entries stay
    // valid. RegisterFileType lists all these types in the desktop entry, so a new kind added here
    // is offered there as well.
    static const std::array<TFileKind, 5> kinds{{
        {".tsn", "application/x-korvane-tapesong", "Orv-TapeSong", "Orv-TapeSong"},
        {".mid", RegistryMidiType, "Orv-MIDISong", "Orv-MIDISong"},
        {".bsn", "application/x-korvane-bandsong", "Orv-BandSong", "Orv-BandSong"},
        {".ust", "application/x-korvane-userstyle", "Orv-Style", "Orv-UserStyle"},
        {".lbr", "application/x-korvane-library", "Orv-Libary", "Orv-Library"},
    }};
    return kinds;
}

TAssociation ReadAssociation(const TFileKind& kind)
{
    TAssociation a;
    if (!registryTypeKnown(kind))
        return a;
    // Registered means that the type is known, not that a program opens it: without a default
    // application the name and command stay as they were made.
    a.Registered = true;
    const std::string id = registryDefaultApp(kind.MimeType);
    if (id.empty())
        return a;
    // Takes the first folder with a non-empty entry for the id, the user's folder before the
    // system's, and reads name and command from that one file.
    for (const std::string& d : registryDataFolders()) {
        const std::vector<std::string> entry = registryLines(d + "/applications/" + id);
        if (entry.empty())
            continue;
        a.Name = registryIniValue(entry, "[Desktop Entry]", "Name");
        a.Command = registryIniValue(entry, "[Desktop Entry]", "Exec");
        return a;
    }
    // A default whose entry is missing is shown by its id.
    a.Name = id;
    return a;
}

// Writes the type's package (for the program's own types), the desktop entry and the default
// application, in that order, and then runs the update tools. The tools come last because they
// build their databases from the files written before.
void RegisterFileType(const TFileKind& kind, const std::string& programPath)
{
    const std::string data = registryDataHome();
    const bool ownType = std::string(kind.MimeType) != RegistryMidiType;
    if (ownType) {
        std::string package = kind.ClassKey;
        for (char& c : package)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        registryWrite(data + "/mime/packages/" + RegistryPackagePrefix + package + ".xml",
                      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">",
                       "  <mime-type type=\"" + std::string(kind.MimeType) + "\">",
                       "    <comment>" + registryXmlEscaped(kind.Description) + "</comment>",
                       "    <glob pattern=\"*" + std::string(kind.Extension) + "\" case-sensitive=\"false\"/>",
                       "  </mime-type>", "</mime-info>"});
    }
    // The desktop entry opens every kind the program knows.
    std::string types;
    // Joins the types with a semicolon after each, the last one included, as desktop entry lists
    // are written. Registering one kind thus yields the same entry as registering another.
    for (const TFileKind& k : FileKinds())
        types += std::string(k.MimeType) + ";";
    // The entry is written anew as a whole, so edits made to it by hand are lost. "%f" stands
    // outside the quoted path because it is a field code, which the desktop replaces with the file
    // to open.
    registryWrite(data + "/applications/" + RegistryDesktopId,
                  {"[Desktop Entry]", "Type=Application", "Name=Korvane",
                   "Exec=" + registryExecQuoted(programPath) + " %f", "MimeType=" + types, "Terminal=false",
                   "NoDisplay=false"});
    // The kind's default application, other defaults kept.
    const std::string listPath = registryConfigHome() + "/mimeapps.list";
    std::vector<std::string> lines = registryLines(listPath);
    const std::string entry = std::string(kind.MimeType) + "=" + RegistryDesktopId + ";";
    bool inSection = false, placed = false, hasSection = false;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        // A new header while the defaults section is open and has no line for the type yet marks
        // the section's end, so the entry goes in just before it. The insertion may move the
        // list's storage, so the loop goes on with the returned iterator, and the step after it
        // leads back to the header.
        if (!it->empty() && it->front() == '[') {
            if (inSection && !placed) {
                it = lines.insert(it, entry);
                placed = true;
                ++it;
            }
            inSection = *it == RegistryDefaultsSection;
            hasSection = hasSection || inSection;
            continue;
        }
        // An existing line of the type is replaced where it stands, so all the applications it
        // listed give way to this one id.
        if (inSection && it->starts_with(std::string(kind.MimeType) + "=")) {
            *it = entry;
            placed = true;
        }
    }
    // Nothing is placed when the section is missing or runs to the end of the file. In both cases
    // appending is right: the header is added first if needed, and the entry then falls into the
    // last section.
    if (!placed) {
        if (!hasSection)
            lines.emplace_back(RegistryDefaultsSection);
        lines.push_back(entry);
    }
    registryWrite(listPath, lines);
    // The MIDI type got no package, so the MIME database needs no update for it. For the other
    // types the tool makes the "mime/<type>.xml" file that registryTypeKnown also accepts.
    if (ownType)
        registryRunTool("update-mime-database", {QString::fromStdString(data + "/mime")});
    registryRunTool("update-desktop-database", {QString::fromStdString(data + "/applications")});
}
