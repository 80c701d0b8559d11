// The open-song list: opening and importing songs, names of new songs,
// backup names, the auto-backup pass and closing songs.
#include "song/u_TapeO.h"

#include <algorithm>
#include <cstdio>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "song/zor_MusicXML.h"

namespace {

constexpr int BackupNames = 100;
constexpr std::int32_t SettingBackupFolder = 1361;

std::string twoDigits(int n)
{
    std::string s = std::to_string(n);
    return n < 10 ? "0" + s : s;
}

} // namespace

TTapeSongList& OpenSongs()
{
    static TTapeSongList list;
    return list;
}

std::string DefaultBackupFolder()
{
    std::string folder = SettingsFolder;
    if (MainSettings)
        folder = MainSettings->GetString(SettingBackupFolder, folder);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool TTapeSongList::nameHeld(const std::string& path) const
{
    for (const auto& s : *this)
        if (s->TempFileName == path)
            return true;
    return FileIsPresent(path);
}

std::string TTapeSongList::NextTempName()
{
    // Two songs sharing a backup file would overwrite each other's copy, and
    // closing one would delete the other's.
    for (int tries = 0; tries < BackupNames; ++tries) {
        const std::string name = BackupFolder + "/Temp" + twoDigits(NextBackupNumber) + ".tsn";
        NextBackupNumber = (NextBackupNumber + 1) % BackupNames;
        if (!nameHeld(name))
            return name;
    }
    return {};
}

TTapeSong* TTapeSongList::AddSong(std::unique_ptr<TTapeSong> song)
{
    TTapeSong* s = Add(std::move(song));
    s->TempFileName = NextTempName();
    return s;
}

int TTapeSongList::IndexOfFile(const std::string& path) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->SongName == path)
            return i;
    return -1;
}

int TTapeSongList::OpenSongFile(const std::string& fileName, const std::string& folder, bool keepStoredName,
                                bool& extraFlag, TTapeSong*& song, std::string* error)
{
    song = nullptr;
    const std::string path = folder + fileName;
    if (IndexOfFile(path) >= 0)
        return 0;
    TSongLoad load;
    load.ExtraFlag = extraFlag;
    std::unique_ptr<TTapeSong> read = LoadSongFile(path, keepStoredName, load);
    extraFlag = load.ExtraFlag;
    if (error)
        *error = load.Error;
    if (!read)
        return load.Result;
    LoadSongViewSettings(read->ViewSettings);
    song = AddSong(std::move(read));
    return load.Result;
}

int TTapeSongList::ImportMusicXml(const std::string& fileName, const std::string& folder, TTapeSong*& song,
                                  std::string* error)
{
    song = nullptr;
    const std::string path = folder + fileName;
    if (IndexOfFile(path) >= 0)
        return 0;
    TMusicXmlResult result;
    std::unique_ptr<TTapeSong> read = ImportMusicXML(path, result);
    if (!read || !result.Complete()) {
        if (error)
            *error = GetLangText(TextFileUnreadable, "Die Datei kann nicht gelesen werden:") + " " + path +
                     (result.Reason.empty() ? std::string() : "\n" + result.Reason);
        return 0;
    }
    // Named after its file like every song read from disk, so that opening
    // the file again finds it among the open songs.
    read->SongName = path;
    LoadSongViewSettings(read->ViewSettings);
    song = AddSong(std::move(read));
    return 1;
}

void TTapeSongList::SetCurrent(const TTapeSong* song) { Current = IndexOf(song); }

std::string TTapeSongList::UniqueNoname() const
{
    std::string name = "Noname";
    // Repeated until no open song has the name: a single pass can return a
    // name that a song passed earlier holds.
    for (bool grown = true; grown;) {
        grown = false;
        for (const auto& s : *this)
            if (NameAfterLastBackslash(s->SongName) == name) {
                name += "1";
                grown = true;
            }
    }
    return name;
}

bool TTapeSongList::AnyModified() const
{
    return std::any_of(begin(), end(), [](const auto& s) { return s->Modified; });
}

void TTapeSongList::AutoSaveAll()
{
    for (const auto& s : *this) {
        if (!s->Modified || s->TempFileName.empty() || !s->BackupDue)
            continue;
        s->BackupDue = false;
        // Every song, text-form songs included, goes to its own backup file
        // in the binary form the recovery reads; the song's own file is
        // never written here, and the form it came from stays its own.
        const std::int32_t kind = s->FileKind;
        try {
            SaveSongBinary(s->TempFileName, SongBinaryVersion, *s);
        } catch (const std::exception& e) {
            s->FileKind = kind;
            s->BackupDue = true;
            const bool told = std::find(m_failedBackups.begin(), m_failedBackups.end(), s.get()) !=
                              m_failedBackups.end();
            if (!told) {
                m_failedBackups.push_back(s.get());
                if (ReportError)
                    ReportError(GetLangText(TextBackupFailed, "Die Sicherungskopie konnte nicht geschrieben werden:") +
                                " " + s->TempFileName + "\n" + e.what());
            }
            continue;
        }
        s->FileKind = kind;
        std::erase(m_failedBackups, s.get());
        if (!s->RecoveredBackup.empty() && s->RecoveredBackup != s->TempFileName) {
            (void)std::remove(s->RecoveredBackup.c_str());
            s->RecoveredBackup.clear();
        }
        s->Modified = false;
        s->BackupWritten = true;
        s->BackupDue = true;
    }
}

void TTapeSongList::DeleteTempFile(const TTapeSong& song)
{
    for (const std::string* name : {&song.TempFileName, &song.RecoveredBackup})
        if (!name->empty() && FileIsPresent(*name))
            (void)std::remove(name->c_str());
}

void TTapeSongList::CloseSong(const TTapeSong* song)
{
    const int i = IndexOf(song);
    if (i < 0)
        return;
    TTapeSong& s = *Items(i);
    if (Count() == 1)
        SaveSongViewSettings(s.ViewSettings);
    DeleteTempFile(s);
    std::erase(m_failedBackups, song);
    DeleteAndFree(i);
}
