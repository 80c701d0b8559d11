// Export and import of the device editor's lists as text files: the
// instruments of the current family, the sounds of the current drum set,
// the controllers, the SysEx messages. A file is read whole before anything
// changes: a bad line is reported with the file and its number and the
// family stays as it was.
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"

#include "midi_setup/D_MidiOut.h"

#include <QTabWidget>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "midi_setup/u_DevTextList.h"

namespace {

constexpr int TextListSettingFolder = 1069;

std::string textListFilter() { return "TXT-" + GetLangTextE(8602) + " (*.txt)|*.TXT"; }

// The text list file to save or open, from the folder used last.
bool chooseTextList(const decltype(T_MIDIOutDlg::ChooseFile)& choose, const std::string& caption, bool open,
                    std::string& path)
{
    int filter = 1;
    return choose(caption, textListFilter(), "txt", MainSettingString(TextListSettingFolder, UserDataFolder), path,
                      filter, open);
}

} // namespace

TInstrFamily* T_MIDIOutDlg::textListFamily() const
{
    switch (OutPages->currentIndex()) {
    case PageInstruments: return m_family;
    case PageDrums: return m_drumSet;
    case PageControllers: return m_ctrlFam;
    case PageSysex: return m_sysexFam;
    default: return nullptr;
    }
}

void T_MIDIOutDlg::SaveToTxtBttnClick()
{
    const int page = OutPages->currentIndex();
    TInstrFamily* family = textListFamily();
    std::string path;
    if (!family || !chooseTextList(ChooseFile, GetLangTextE(12901) + " - *.TXT", false, path))
        return;
    const TTextLines lines = page == PageSysex ? SysexListLines(*family) : DevListLines(*family);
    try {
        SaveTextLines(path, lines);
    } catch (const std::exception& e) {
        Ask(12150, path + "\n" + e.what(), 0);
        return;
    }
    rememberFolder(path);
}

void T_MIDIOutDlg::LoadFromTxtBttnClick()
{
    const int page = OutPages->currentIndex();
    TInstrFamily* family = textListFamily();
    std::string path;
    if (!family || !chooseTextList(ChooseFile, GetLangTextE(12900) + " - TXT", true, path))
        return;
    TTextLines lines;
    try {
        if (!LoadTextLines(path, lines, TLineCoding::Ansi)) {
            Ask(12150, path, 0);
            return;
        }
    } catch (const std::exception& e) {
        Ask(12150, path + "\n" + e.what(), 0);
        return;
    }
    TDevListRead read = page == PageSysex ? ReadSysexList(lines)
                                          : ReadDevList(lines, page == PageInstruments ? devtext::Instruments
                                                               : page == PageDrums     ? devtext::Drums
                                                                                       : devtext::Controllers);
    if (!read.Ok()) {
        Ask(12150, path + " (" + std::to_string(read.ErrorLine) + "): " + read.Error, 0);
        return;
    }
    modified();
    if (page != PageSysex)
        family->FamEntries->ClearAndFree();
    for (auto& e : read.Entries)
        family->FamEntries->Add(std::move(e));
    switch (page) {
    case PageInstruments: FillInstrumentList(); break;
    case PageDrums: FillDrumSoundList(); break;
    case PageControllers:
        FillControllerList();
        ShowController(0);
        break;
    default:
        fillRows(SysexListBox, family->FamEntries->Count());
        SelectSysexAt(0);
        break;
    }
    rememberFolder(path);
}
