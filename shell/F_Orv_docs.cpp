// Documents of the main window by kind: opening, new songs, saving and
// export, the instrument library.
#include "shell/F_Orv.h"

#include "shell/D_SaveSMF.h"

#include <QAction>
#include <QMenu>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_FileDialogs.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "song/u_LayoutTemplate.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrLib.h"
#include "song/u_TapeO.h"
#include "styles/u_Chorddat.h"
#include "shell/D_Laden.h"
#include "shell/D_SMFLoad.h"
#include "shell/D_SongWizzard.h"
#include "song/u_SaveSMF.h"

namespace {

constexpr int SettingOpenFolder = 1057;
constexpr int SettingNewSongFolder = 1068;
constexpr int SettingStartView = 1110;
constexpr int TextLibraryCaption = 1200;
constexpr int TextSongUnreadable = 1201;
constexpr int TextDocReadStopped = 7423;

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr int TextQuestionCaption = 12152;
constexpr int TextUnkeptTexts = 12912;
constexpr int TextOfferBinaryForm = 12913;
constexpr int TextWriteWithReplacements = 12914;
// The most texts one message lists.
constexpr std::size_t ListedUnkeptTexts = 12;

// The message that names the texts a file cannot keep, then the question.
std::string unkeptTextsMessage(const std::vector<std::string>& texts, int question)
{
    std::string message = GetLangTextE(TextUnkeptTexts);
    for (std::size_t i = 0; i < texts.size() && i < ListedUnkeptTexts; ++i)
        message += "\n  " + texts[i];
    if (texts.size() > ListedUnkeptTexts)
        message += "\n  ...";
    return message + "\n\n" + GetLangTextE(question);
}

} // namespace

// ---------------------------------------------------------------- opening

void TOrv::OpenFile(const std::string& name, bool lookOnly, bool restoreName)
{
    const bool songShown = m_songForm != nullptr;
    if (FileIsPresent(name)) {
        const std::string folder = folderOf(name), file = nameOf(name);
        TSmfHeaderInfo info;
        switch (FileKindOfName(name)) {
        case 1: OpenBandSong(file, folder, lookOnly); break;
        case 4:
        case 20: OpenSong(file, folder, lookOnly, restoreName); break;
        case 8: OpenLibrary(file, folder); break;
        case 10:
        case 13: ImportSmf(file, folder); break;
        case 11:
        case 19:
            if (ReadSmfHeader(name, info))
                ImportSmf(file, folder);
            break;
        case 22: OpenMusicXml(file, folder); break;
        default: break; // user styles and every other kind: nothing
        }
    }
    // The empty song of the start window goes when a document is opened; an
    // opening that then failed or was cancelled shows the start window again.
    if (songShown && !m_songForm)
        ShowStartWindow();
    BuildWindowMenu();
}

void TOrv::addToList(std::unique_ptr<TTapeSong> song, bool withBackup, TTapeSong*& added, int& index)
{
    TTapeSongList& songs = Songs();
    added = withBackup ? songs.AddSong(std::move(song)) : songs.Add(std::move(song));
    index = songs.IndexOf(added);
}

void TOrv::OpenSong(const std::string& name, const std::string& folder, bool lookOnly, bool restoreName)
{
    if (!CheckOpenLimit())
        return;
    TTapeSongList& songs = Songs();
    TTapeSong* song = nullptr;
    int index = songs.IndexOfFile(folder + name);
    if (index >= 0) {
        song = songs.Items(index); // open already: shown, not read again
    } else {
        bool extra = false;
        std::string error;
        const int result = songs.OpenSongFile(name, folder, restoreName, extra, song, &error);
        m_lastSongUnreadable = song == nullptr;
        if (!song) {
            // Nothing is added for a file that could not be read, so no save
            // can ever replace it with an empty song.
            Ask(GetLangText(TextLibraryCaption, "Info"),
                error.empty() ? GetLangText(TextSongUnreadable, "Die Datei kann nicht gelesen werden:") + " " +
                                    folder + name
                              : error,
                0);
            (void)result;
            return;
        }
        if (song->FileKind == 5 && song->IsNewerTextVersion())
            Ask("Info", "Datei ist von einer neueren Version.#Möglicherweise gehen Daten verloren!", 0);
        if (restoreName) {
            song->Modified = true; // a recovered backup holds unsaved work
            // Backups are binary; the song keeps the form of its own file, so
            // that Save writes a text song as text again.
            if (FileIsPresent(song->SongName) && ProbeSongFileVersion(song->SongName) == TextSongVersionText)
                song->FileKind = 5;
        }
        index = songs.IndexOf(song);
    }
    if (song && index >= 0) {
        if (lookOnly)
            m_lookOnly.insert(song);
        else
            m_lookOnly.erase(song);
        ShowSong(song, index, false);
    }
}

void TOrv::OpenMusicXml(const std::string& name, const std::string& folder)
{
    TTapeSongList& songs = Songs();
    TTapeSong* song = nullptr;
    int index = songs.IndexOfFile(folder + name);
    if (index >= 0) {
        song = songs.Items(index);
    } else {
        std::string error;
        (void)songs.ImportMusicXml(name, folder, song, &error);
        if (!song) {
            Ask(GetLangText(TextLibraryCaption, "Info"), error, 0);
            return;
        }
        index = songs.IndexOf(song);
    }
    m_lookOnly.erase(song);
    ShowSong(song, index, false);
}

void TOrv::OpenBandSong(const std::string& name, const std::string& folder, bool lookOnly)
{
    TTapeSongList& songs = Songs();
    TTapeSong* target = nullptr;
    if (songs.Count() > 0 && Ask(GetLangTextE(12152), GetLangTextE(12238), 4) == plat::mrOk) {
        const int i = songs.Current < 0 || songs.Current >= songs.Count() ? 0 : songs.Current;
        target = songs.Items(i);
    } else if (!CheckOpenLimit()) {
        return;
    }
    const std::int32_t view = MainSettings ? MainSettings->GetInteger(SettingStartView, 2) : 2;
    if (MainSettings)
        MainSettings->SetInteger(SettingStartView, 2);
    if (!lookOnly)
        AddRecentFile(folder + name);
    int code = 0;
    std::unique_ptr<TTapeSong> created;
    std::string error;
    const bool ok = LoadBandSongIntoSong(folder + name, target, code, target ? nullptr : &created, &error);
    if (ok) {
        TTapeSong* song = target;
        int index = target ? songs.IndexOf(target) : -1;
        if (created) {
            created->SongName = folder + name;
            // Like every song in the list, it gets its backup name.
            addToList(std::move(created), true, song, index);
        }
        if (m_library) {
            song->CheckTrackInstruments(*m_library);
        }
        (void)song->GetLastBar();
        ShowSong(song, index, true);
    } else {
        const int text = code == BandIntoSongMeterMismatch ? 12239
                         : code == BandIntoSongUnknownVersion ? 12220
                         : code == BandIntoSongOtherKind ? 12240
                                                         : TextDocReadStopped;
        Ask(GetLangTextE(12150), error.empty() ? GetLangTextE(text) : error, 0);
    }
    if (MainSettings)
        MainSettings->SetInteger(SettingStartView, view);
}

void TOrv::ImportSmf(const std::string& name, const std::string& folder)
{
    if (!CheckOpenLimit() || name.empty())
        return;
    TTapeSongList& songs = Songs();
    songs.SetCurrent(ShownSong());
    auto song = std::make_unique<TTapeSong>(folder + name);
    TLoadSMFDlg dlg(this);
    dlg.SetLibrary(m_library.get());
    if (AskOpenPartialImport)
        dlg.AskOpenPartial = AskOpenPartialImport;
    dlg.Report = [this](const std::string& caption, const std::string& text) { Ask(caption, text, 0); };
    dlg.Prepare(folder, name, song.get());
    if (OnImportDialog)
        OnImportDialog(dlg);
    const int result = dlg.ShowModal();
    if (result != plat::mrOk || !dlg.Imported())
        return;
    song->CheckOtherProductMarker();
    if (song->IsOtherProduct && MainSettings)
        MainSettings->SetInteger(SettingStartView, 3);
    if (m_library)
        song->CheckTrackInstruments(*m_library);
    (void)song->GetLastBar();
    LoadSongViewSettings(song->ViewSettings);
    // What a damaged file gave is not the file: closing asks before anything
    // could be written over it.
    song->Modified = dlg.PartialImport();
    TTapeSong* added = nullptr;
    int index = -1;
    addToList(std::move(song), true, added, index);
    ShowSong(added, index, false);
    SetTempo(static_cast<int>(added->GetTempoAt(0)), false);
}

void TOrv::OpenLibrary(const std::string& name, const std::string& folder)
{
    // Nothing may keep the old library once it is freed: the song window and
    // the play records of the open songs are told of every change.
    m_library.reset();
    setLibrary(nullptr);
    AddRecentFile(folder + name);
    loadLibrary(folder + name);
    setLibrary(m_library.get());
    if (m_library)
        HandLibraryToEngine(*m_library, nullptr);
    if (m_songForm)
        m_songForm->Control().RefreshTrackList();
    ShowMidiOutDialog();
}

void TOrv::setLibrary(TInstrLib* library)
{
    for (const auto& s : Songs())
        s->PlayParams.Library = library;
    if (m_songForm)
        m_songForm->Control().SetLibrary(library);
}

// ---------------------------------------------------------------- new songs

void TOrv::NewBttnClick()
{
    std::unique_ptr<TLayout> templ;
    bool bandSong = false, templateFile = false;
    std::string templateName;
    {
        TSongWizardDlg dlg(this);
        dlg.SetLibrary(m_library.get());
        dlg.SetLayout(templ, "Noname.lot");
        if (OnNewSongDialog)
            OnNewSongDialog(dlg);
        if (dlg.ShowModal() != plat::mrOk)
            return;
        bandSong = dlg.BandSongChosen();
        templateFile = dlg.TemplateFileChosen();
        templateName = dlg.TemplateFileName();
    }
    if (templateFile) {
        OpenFile(templateName, false, false);
        return;
    }
    if (bandSong && MainSettings)
        MainSettings->SetInteger(SettingStartView, 2);
    NewSong(templ.get(), bandSong);
    BuildWindowMenu();
}

void TOrv::NewSong(const TLayout* templ, bool fromBand)
{
    if (!CheckOpenLimit())
        return;
    TTapeSongList& songs = Songs();
    songs.SetCurrent(ShownSong());
    std::string folder = MainSettings ? MainSettings->GetString(SettingNewSongFolder, UserDataFolder) : UserDataFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    auto song = std::make_unique<TTapeSong>(folder + songs.UniqueNoname());
    song->Folder = folder;
    song->FileKind = 5;
    if (templ && m_library)
        templ->ApplyToSong(*song, *m_library);
    if (m_library)
        song->SendAllInstruments(*m_library);
    LoadSongViewSettings(song->ViewSettings);
    TTapeSong* added = nullptr;
    int index = -1;
    addToList(std::move(song), true, added, index);
    ShowSong(added, index, fromBand);
    added->Modified = true;
    SetTempo(static_cast<int>(added->GetTempoAt(0)), false);
    SetTransportState(1);
}

void TOrv::LadenMenuClick()
{
    TLoadDlg dlg(this);
    dlg.Ask = [this](const std::string& caption, const std::string& text, int kind) { return Ask(caption, text, kind); };
    const std::string last = MainSettingString(SettingOpenFolder, "...");
    dlg.SetStartFolder(last == "..." ? std::string() : last);
    if (OnOpenDialog)
        OnOpenDialog(dlg);
    const int result = dlg.ShowModal();
    dlg.StorePlacement();
    if (result != plat::mrOk)
        return;
    OpenFile(dlg.Folder + dlg.FileName, false, false);
}

// ---------------------------------------------------------------- recent files

void TOrv::AddRecentFile(const std::string& name)
{
    if (!FileHistory)
        FileHistory = std::make_unique<TFileList>();
    FileHistory->AddRecent(name);
    UpdateRecentMenu();
}

void TOrv::UpdateRecentMenu()
{
    const int n = FileHistory ? FileHistory->Count() : 0;
    for (int i = 1; i <= 5; ++i) {
        QAction* a = Action("File" + std::to_string(i));
        if (i <= n) {
            a->setText(QString::fromStdString(FileHistory->GetFileName(i - 1)));
            a->setVisible(true);
        } else {
            a->setVisible(false);
        }
    }
    if (QAction* sep = Action("RecentSeparator"))
        sep->setVisible(n > 0);
}

// ---------------------------------------------------------------- saving

std::string TOrv::saveTarget(TTapeSong& song, int kind)
{
    const int docKind = kind == 3 ? 10 : kind == 9 ? 20 : kind == 8 ? 1 : 4;
    std::string proposed = song.SongName;
    if (kind == 3)
        proposed = StripExtension(proposed) + ".mid";
    else
        proposed = ChangeToKindExtension(StripExtension(proposed), docKind);
    // Save writes the song's own file without asking; a song without one (a
    // new song, an import under its source's name) is asked for a name, so
    // that no other file is replaced unasked.
    const bool needName = (kind != 1 && kind != 2 && kind != 8) || proposed != song.SongName;
    if (!needName)
        return proposed;
    const std::string filter = kind == 3   ? "MID-Song|*.MID"
                               : kind == 9 ? "Orv-Vorlage|*.TSNV"
                               : kind == 8 ? "Band-Song|*.BSN"
                                           : "Orv-Song|*.TSN";
    if (AskSavePath)
        return AskSavePath(GetLangTextE(12901), proposed, filter);
    std::string path = proposed;
    int filterIndex = 1;
    if (!ExecFileDialog(this, GetLangTextE(12901), filter, KindExtension(docKind), folderOf(proposed), path,
                        filterIndex, false, true, true, false))
        return {};
    return path;
}

bool TOrv::SaveSongAs(TTapeSong& song, int kind, const std::string& path)
{
    // The song file stores the song's name: the song takes its new name
    // before it is written, and keeps the old one when writing fails.
    const std::string oldName = song.SongName;
    if (kind == 1 || kind == 2)
        song.SongName = path;
    // A text the file's character set cannot hold is never replaced unasked:
    // a song is offered the binary form, which keeps every character; a
    // template and a MIDI file are written with '?' only on request.
    auto askUnkept = [&](const std::vector<std::string>& texts, int question) {
        return Ask(GetLangTextE(TextQuestionCaption), unkeptTextsMessage(texts, question), 4) == plat::mrOk;
    };
    try {
        switch (kind) {
        case 1: {
            const std::vector<std::string> unkept = SaveSongAsText(path, song, 1);
            if (!unkept.empty()) {
                if (!askUnkept(unkept, TextOfferBinaryForm)) {
                    song.SongName = oldName; // nothing was written
                    return false;
                }
                SaveSongBinary(path, SongBinaryVersion, song);
            }
            break;
        }
        case 2: SaveSongBinary(path, SongBinaryVersion, song); break;
        case 8: {
            if (!song.BandSong)
                return false;
            WriteBandSongFile(path, *song.BandSong);
            break;
        }
        case 9: {
            const std::vector<std::string> unkept = SaveSongAsText(path, song, TemplateSaveKind);
            if (!unkept.empty()) {
                if (!askUnkept(unkept, TextWriteWithReplacements))
                    return false;
                (void)SaveSongAsText(path, song, TemplateSaveKind, true);
            }
            break;
        }
        case 3: {
            if (!m_library)
                return false;
            TSaveSMFObject writer(song, *m_library);
            SaveSMFChoices().ApplyTo(writer);
            const std::vector<std::string> unkept = writer.TextsNotKept();
            if (!unkept.empty()) {
                if (!askUnkept(unkept, TextWriteWithReplacements))
                    return false;
                writer.ReplaceUnkept = true;
            }
            if (!writer.SaveToFile(path, SaveSMFChoices().Format, song.StyleMark)) {
                Ask(GetLangTextE(12150), writer.Error, 0);
                return false;
            }
            return true; // an export leaves the song's name and marks alone
        }
        default: return false;
        }
    } catch (const std::exception& e) {
        song.SongName = oldName;
        Ask(GetLangTextE(12150), e.what(), 0);
        return false;
    }
    if (kind == 1 || kind == 2 || (kind == 8 && HasKindExtension(song.SongName, 1) && path == song.SongName)) {
        if (oldName != path) {
            BuildWindowMenu();
            if (&song == ShownSong())
                setTitle(GetLangText(1000, "Korvane") + " - " + song.SongName);
        }
        song.Untitled = false;
        song.Modified = false;
        song.BackupWritten = false;
    }
    return true;
}

int TOrv::SongSaveKind(const TTapeSong& song)
{
    // A song window opened from a band song file saves that file.
    if (HasKindExtension(song.SongName, 1))
        return 8;
    return song.FileKind == 5 ? 1 : 2;
}

void TOrv::saveShownSong()
{
    TTapeSong* song = ShownSong();
    if (!song)
        return;
    const int kind = SongSaveKind(*song);
    const std::string path = saveTarget(*song, kind);
    if (!path.empty())
        (void)SaveSongAs(*song, kind, path);
}

void TOrv::SaveMenuClick() { saveShownSong(); }

void TOrv::SaveBandSong()
{
    TTapeSong* song = ShownSong();
    if (!song)
        return;
    if (HasKindExtension(song->SongName, 1)) {
        saveShownSong();
        return;
    }
    // Band data read into this song goes back to its file.
    const std::string path = song->BandFileName.empty() ? saveTarget(*song, 8) : song->BandFileName;
    if (!path.empty() && SaveSongAs(*song, 8, path))
        song->Modified = false;
}

void TOrv::SaveAsMenuClick()
{
    TTapeSong* song = ShownSong();
    if (!song)
        return;
    const int kind = song->FileKind == 5 ? 1 : 2;
    const std::string filter = "Orv-Song|*.TSN";
    const std::string proposed = ChangeToKindExtension(StripExtension(song->SongName), 4);
    std::string path;
    if (AskSavePath) {
        path = AskSavePath(GetLangTextE(12901), proposed, filter);
    } else {
        path = proposed;
        int filterIndex = 1;
        if (!ExecFileDialog(this, GetLangTextE(12901), filter, "tsn", folderOf(proposed), path, filterIndex, false,
                            true, true, false))
            return;
    }
    if (!path.empty())
        (void)SaveSongAs(*song, kind, path);
}

void TOrv::SaveAsTemplateMenuClick()
{
    TTapeSong* song = ShownSong();
    if (!song)
        return;
    const std::string path = saveTarget(*song, 9);
    if (!path.empty())
        (void)SaveSongAs(*song, 9, path);
}

void TOrv::ExportMIDIMenuClick()
{
    TTapeSong* song = ShownSong();
    if (!song)
        return;
    // The format and switches first; they hold for the run.
    {
        TSaveSMFDlg d(this);
        d.SetSong(*song, m_library.get());
        if (runDialog(d) != plat::mrOk)
            return;
        SaveSMFChoices() = d.Choices();
    }
    // The export is written beside the song under ".mid"; the song keeps
    // its own name, so the next Save still writes the song file.
    const std::string path = saveTarget(*song, 3);
    if (!path.empty())
        (void)SaveSongAs(*song, 3, path);
}
