// The style list: groups of named style files and "Styles.ini" (declared in
// u_styles.h).
#include "styles/u_styles.h"

#include <algorithm>
#include <filesystem>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "model/u_InstrLib.h"

// Keeps groups of named style files in memory and carries them to and from a text file with
// bracketed headings. ReadStyleDirectory builds the groups, AddUserStyle adds to one of them in
// memory, and a separate SaveStyleDirectory call puts the change on disk. LoadListedStyle hands
// the path of a chosen row to LoadStyleFile. Each group owns its entries through a pointer that
// may be null, so code given a group from outside tests Files before using it.
TStyleDir::TStyleDir(std::string name, bool noFileList, std::string path)
    : Name(std::move(name)), Path(std::move(path)), NoFileList(noFileList)
{
    if (!noFileList)
        Files = std::make_unique<TZorList<TStyleFile>>();
}

std::unique_ptr<TStyleDir> TStyleDir::CreateCopy() const
{
    // Passing true keeps the constructor from making a file list; the real flag is set next, and a
    // list is made just when the source has one.
    auto d = std::make_unique<TStyleDir>(Name, true, Path);
    d->NoFileList = NoFileList;
    if (Files) {
        d->Files = std::make_unique<TZorList<TStyleFile>>();
        for (const auto& f : *Files)
            d->Files->Add(f->CreateCopy());
    }
    return d;
}

TStyleListCopy::TStyleListCopy(const TStyleList& list)
{
    for (const auto& d : list)
        Add(d->CreateCopy());
}

void AddUserStyle(TStyleList* list, const std::string& name, const std::string& path)
{
    if (!list)
        return;
    TStyleDir* user = nullptr;
    for (const auto& d : *list)
        if (d->Name == UserStyleGroup) {
            user = d.get();
            break;
        }
    if (!user)
        user = list->Add(std::make_unique<TStyleDir>(UserStyleGroup, false, UserStyleGroup));
    // A group read without a file list (a favourite) gets one.
    if (!user->Files) {
        user->Files = std::make_unique<TZorList<TStyleFile>>();
        user->NoFileList = false;
    }
    // Entries are not compared, so adding the same style twice gives two rows.
    user->Files->Add(std::make_unique<TStyleFile>(name, path));
}

void SaveStyleDirectory(const TStyleList* list) { SaveStyleDirectory(list, UserDataFolder); }

void SaveStyleDirectory(const TStyleList* list, const std::string& dataFolder)
{
    const std::string path = (std::filesystem::path(dataFolder) / StyleListFileName).string();
    // The main window creates the file with the built-in list; a file the
    // user deleted is not brought back here.
    if (!list || !FileIsPresent(path))
        return;
    TTextLines lines;
    for (const auto& d : *list) {
        lines.push_back("[" + d->Name + "]");
        // A group without a file list writes its heading alone, and reading that back gives a
        // group with an empty list. Paths are written as held, so one that was relative when read
        // goes out with the data folder in front.
        if (d->Files)
            for (const auto& f : *d->Files)
                lines.push_back(f->Name + "=" + f->Path);
        lines.push_back("");
    }
    try {
        SaveTextLines(path, lines);
    } catch (const EWriteError& e) {
        // Rethrown as the same type, so callers that catch EWriteError still do, now with the path
        // in the message.
        throw EWriteError("Style list \"" + path + "\" cannot be written: " + e.what());
    }
}

std::unique_ptr<TStyleList> ReadStyleDirectory(const std::string& dataFolder)
{
    const std::string path = (std::filesystem::path(dataFolder) / StyleListFileName).string();
    std::vector<std::string> lines;
    try {
        if (!LoadTextLines(path, lines))
            return nullptr;
    } catch (const EReadError&) {
        return nullptr;
    }
    auto list = std::make_unique<TStyleList>();
    TStyleDir* group = nullptr;
    for (const std::string& line : lines) {
        // The size test comes first because front and back must not be called on an empty line.
        // "[]" passes and opens a group with an empty name.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string name = line.substr(1, line.size() - 2);
            group = list->Add(std::make_unique<TStyleDir>(name, false, name));
            continue;
        }
        const std::size_t eq = line.find('=');
        // Skips blank lines, lines without "=", entries with no name, and anything before the
        // first heading, where there is no group to add to.
        if (!group || eq == std::string::npos || eq == 0)
            continue;
        std::string file = line.substr(eq + 1);
        // Forward slashes are separators on Windows and elsewhere, so the path splits the same way
        // on each.
        std::replace(file.begin(), file.end(), '\\', '/');
        // An empty path stays empty; joining it would turn it into the data folder itself.
        if (!file.empty() && !std::filesystem::path(file).is_absolute())
            file = (std::filesystem::path(dataFolder) / file).string();
        group->Files->Add(std::make_unique<TStyleFile>(line.substr(0, eq), file));
    }
    return list;
}

std::string UserStyleFileComponent(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (const char ch : name) {
        // A plain char may be signed. Without the cast, bytes above 127 would be negative, count
        // as below 32 and turn into "_".
        const auto u = static_cast<unsigned char>(ch);
        out += (ch == '/' || ch == '\\' || ch == ':' || u < 32 || u == 127) ? '_' : ch;
    }
    // Separators are already replaced, so "../x" has become ".._x" and is cut to "_x". A name of
    // dots and blanks alone ends up empty and takes the fallback.
    const std::size_t start = out.find_first_not_of(". ");
    out = start == std::string::npos ? std::string() : out.substr(start);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out.empty() ? std::string("Style") : out;
}

std::string UserStylePath(const std::string& userFolder, const std::string& name)
{
    // No extension is added; the file name is just the cleaned component.
    return (std::filesystem::path(userFolder) / UserStyleFileComponent(name)).string();
}

std::string FavouriteDisplayName(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

bool LoadListedStyle(const TStyleList* list, int dir, int row, std::unique_ptr<TStyleObject>& style)
{
    // The upper bound of row has to wait until the group is known and its file list is found to
    // exist.
    if (!list || dir < 0 || dir >= list->Count() || row < 0)
        return false;
    const TStyleDir& d = *(*list)[dir];
    if (!d.Files || row >= d.Files->Count())
        return false;
    // A style that cannot be found or read leaves what the loader made.
    (void)LoadStyleFile((*d.Files)[row]->Path, style);
    // True means the row exists, not that its file was loaded.
    return true;
}
