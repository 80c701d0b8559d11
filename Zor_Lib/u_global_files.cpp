// The recent-file list of u_global ("FileHistory.ini").
#include "Zor_Lib/u_global.h"

#include <ctime>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "Zor_Lib/Zor_FILE.h"

std::unique_ptr<TFileList> FileHistory;

namespace {

// Works in local time. strftime returns 0 when the text does not fit in buf, which gives an empty
// string; the longest pattern used here makes 16 characters.
std::string formatTime(std::time_t t, const char* pattern)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
    return std::string(buf, n);
}

// The file is Windows-1252. A path that Windows-1252 cannot hold is written
// as UTF-8 so it is not lost; reading tells the two apart (AnsiOrUtf8ToUtf8).
std::string lineFromFile(const std::string& raw) { return AnsiOrUtf8ToUtf8(raw); }

std::string lineToFile(const std::string& utf8) { return Utf8ToAnsiOrUtf8(utf8); }

} // namespace

std::string FileDateTimeText(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::string();
    return formatTime(st.st_mtime, "%d.%m.%Y %H:%M");
}

std::string TodayText() { return formatTime(std::time(nullptr), "%d.%m.%Y"); }

// A marker counts anywhere in the line, and the two keys need their leading spaces, as SaveTo
// writes them. The slash keeps "[/Items]" from matching the "[Items]" test.
TFileHistoryLine ParseFileHistoryLine(const std::string& line)
{
    TFileHistoryLine r;
    if (line.find("[Items]") != std::string::npos) {
        r.Kind = 1;
    } else if (line.find("[/Items]") != std::string::npos) {
        r.Kind = 2;
    } else if (line.find("  LastOpenDate=") != std::string::npos) {
        r.Kind = 3;
    } else if (line.find("  FileName=") != std::string::npos) {
        r.Kind = 4;
    }
    // The cut is at the first '=', so "  FileName=/a=b" gives "/a=b" with its second '=' intact.
    if (r.Kind >= 3)
        r.Value = line.substr(line.find('=') + 1);
    return r;
}

std::string TFileList::GetFileName(int index) const
{
    if (index < 0 || index >= Count())
        return std::string();
    return Items(index)->FileName;
}

void TFileList::AddRecent(const std::string& fileName)
{
    // Runs backwards because a deletion shifts the entries behind it; those still to be visited
    // keep their index.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->FileName == fileName)
            DeleteAndFree(i);
    auto item = std::make_unique<TFileItem>();
    item->FileName = fileName;
    item->StateText = FileIsPresent(fileName) ? FileDateTimeText(fileName) : TodayText();
    item->LastOpenDate = TodayText();
    Insert(0, std::move(item));
}

// Checks the entries LoadFrom left at State 3 too, so the cost grows with the whole list.
void TFileList::RefreshStates()
{
    for (const auto& item : *this) {
        if (FileIsPresent(item->FileName)) {
            item->State = 1;
            item->StateText = FileDateTimeText(item->FileName);
        } else {
            item->State = 2;
            item->StateText = RecentFileMissingText;
        }
    }
}

// The first file found wins; the two are not merged. Once Save has written the one in
// UserDataFolder, the one in SettingsFolder is no longer read.
void TFileList::Load()
{
    const std::string inData = UserDataFolder + "FileHistory.ini";
    const std::string inSettings = SettingsFolder + "FileHistory.ini";
    if (FileIsPresent(inData))
        LoadFrom(inData);
    else if (FileIsPresent(inSettings))
        LoadFrom(inSettings);
}

// Collects one block at a time in pending and appends it at the closing line, behind entries
// already in the list. Key lines outside a block are ignored, and a block still open at the end of
// the file is dropped.
void TFileList::LoadFrom(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    std::unique_ptr<TFileItem> pending;
    int completed = 0;
    std::string raw;
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const TFileHistoryLine line = ParseFileHistoryLine(lineFromFile(raw));
        switch (line.Kind) {
        case 1:
            if (!pending)
                pending = std::make_unique<TFileItem>();
            break;
        case 3:
            if (pending)
                pending->LastOpenDate = line.Value;
            break;
        case 4:
            if (pending)
                pending->FileName = line.Value;
            break;
        case 2: {
            if (!pending)
                break;
            // Limits the disk checks, not the list: later blocks are still added, unchecked.
            // Duplicates count as well, so with a limit of 2 the third block goes unchecked even
            // if the second repeated the first.
            if (completed >= FileHistoryLimit) {
                pending->State = 3;
                pending->StateText = RecentFileNotCheckedText;
            } else if (FileIsPresent(pending->FileName)) {
                pending->State = 1;
                pending->StateText = FileDateTimeText(pending->FileName);
            } else {
                pending->State = 2;
                pending->StateText = RecentFileMissingText;
            }
            ++completed;
            // The first occurrence wins, which is the most recent one because AddRecent inserts at
            // the front.
            bool known = false;
            for (const auto& item : *this)
                if (item->FileName == pending->FileName)
                    known = true;
            if (!known)
                Add(std::move(pending));
            pending.reset();
            break;
        }
        default: break;
        }
    }
}

void TFileList::Save() const { SaveTo(UserDataFolder + "FileHistory.ini"); }

// State and StateText are not written, since LoadFrom works them out again. Each line is converted
// by itself, so a path that needs UTF-8 leaves the encoding of the other lines alone.
void TFileList::SaveTo(const std::string& path) const
{
    std::string text;
    for (const auto& item : *this) {
        text += "[Items]\r\n";
        text += lineToFile("  LastOpenDate=" + item->LastOpenDate) + "\r\n";
        text += lineToFile("  FileName=" + item->FileName) + "\r\n";
        text += "[/Items]\r\n";
    }
    TSafeFileWriter file(path);
    file.Stream().WriteAll(text.data(), text.size());
    file.Commit();
}
