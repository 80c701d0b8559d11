#pragma once
// T_MIDIOutDlg: the output device editor. It edits one output device (the
// caller's working copy, changed in place and never freed) on five pages:
// settings (name, port, symbol, options, channels), instrument families
// and instruments, drum sets and sounds, controllers, SysEx messages; the
// sixth page (combination controllers) is never shown and its families go
// back unchanged. The lists of the pages are exported to and imported from
// text files; the settings page saves the device as a ".dev" file.
//
// Sources: D_MidiOut.cpp (frame, settings page, shared list operations),
// D_MidiOut_instruments.cpp, D_MidiOut_drums.cpp, D_MidiOut_controllers.cpp,
// D_MidiOut_sysex.cpp, D_MidiOut_textlists.cpp.
//
// The family order is written back to the device on OK only; every other
// change goes into the device at once. Every edit marks the library
// modified.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/plat_Canvas.h"
#include "platform/plat_Form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QWidget;
class TController;
class TInsNameDlg;
class TInstrFamily;
class TInstrLib;
class TInstrObj;
class TInstrument;
class TOutDevice;
class TQx_BitBttn;
class TQx_CheckBox;
class TQx_RadioBttn;
class TQx_SpeedBttn;
class TScrollComponent;
class TSysex;
class TTestPiano;
class TZorScrollListBox;

class T_MIDIOutDlg : public plat::Form {
public:
    static constexpr int PageSettings = 0, PageInstruments = 1, PageDrums = 2, PageControllers = 3, PageSysex = 4,
                         PageCombi = 5, PageCount = 6;
    // Kinds of the shared list operations.
    static constexpr int KindFamily = 1, KindDrumSet = 2, KindController = 3, KindSysex = 4;

    explicit T_MIDIOutDlg(QWidget* Owner, TInstrLib* Library);
    ~T_MIDIOutDlg() override;

    // The working copy; the editor neither copies nor frees it.
    void SetDevice(TOutDevice* Device) { m_device = Device; }
    [[nodiscard]] TOutDevice* Device() const { return m_device; }
    // Whether the user typed in the name field.
    [[nodiscard]] bool NameChanged() const { return m_nameChanged; }

    // Messages (caption text number, text, kind of TZorMessageDlg); the
    // answer. Tests replace it.
    std::function<int(int caption, const std::string& text, int kind)> Ask;
    // The name dialog, prepared, run modally; tests replace it.
    std::function<int(TInsNameDlg&)> RunNameDialog;
    // The file dialogs: title, filter, default extension, start folder, the
    // path (in and out), the filter index (out), open or save. False when
    // cancelled.
    std::function<bool(const std::string& title, const std::string& filter, const std::string& ext,
                       const std::string& folder, std::string& path, int& filterIndex, bool open)>
        ChooseFile;

    QTabWidget* OutPages;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    // Settings page.
    QLineEdit* MidiOutName;
    QComboBox* MidiOutPortCombo;
    QListWidget* ImageListBox;
    TQx_CheckBox* PrgChgCheck;
    TQx_CheckBox* BankSelectCheck;
    TQx_CheckBox* LoadPatchCheck;
    TQx_CheckBox* StopInstrCheck;
    std::array<TQx_RadioBttn*, 4> StopRadios{};    // all notes off, notes off, system reset, init sound card
    std::array<TQx_RadioBttn*, 3> PrgBaseRadios{}; // from 0, from 1, hexadecimal
    std::array<TQx_RadioBttn*, 3> BankBaseRadios{};
    std::array<QLabel*, 16> InstChannel{};
    std::array<QLabel*, 16> DChannel{};
    TQx_BitBttn* SaveDevice;

    // Instrument page.
    TZorScrollListBox* FamilyListBox;
    QLineEdit* FamilyNameEdit;
    TQx_BitBttn* InsFamilyBttn;
    TQx_BitBttn* ChangeFamilyBttn;
    TQx_BitBttn* DelFamilyBttn;
    TZorScrollListBox* InstrumentListBox;
    QLineEdit* InstrNameEdit;
    TQx_BitBttn* InsInstrBttn;
    TQx_BitBttn* DelInstrBttn;
    TScrollComponent* PrgChgScroller;
    TScrollComponent* BankMSBScroller;
    TScrollComponent* BankLSBScroller;
    TScrollComponent* BankLongScroller;
    QLabel* BankMSBLabel = nullptr;
    QLabel* BankLSBLabel = nullptr;
    TTestPiano* TestPiano1;
    TQx_BitBttn* LoadFromTxtBttn;
    TQx_BitBttn* SaveToTxtBttn;

    // Drum page.
    TZorScrollListBox* DrumListBox;
    QLineEdit* DrumNameEdit;
    TQx_BitBttn* InsDrumFamilyBttn;
    TQx_BitBttn* ChangeDrumFamilyBttn;
    TQx_BitBttn* DelDrumFamilyBttn;
    TZorScrollListBox* DrumInstrumentListBox;
    QLineEdit* DrumInstrNameEdit;
    TQx_BitBttn* InsDrumInstrBttn;
    TQx_BitBttn* DelDrumInstrBttn;
    TScrollComponent* KeyNrScroller;
    TScrollComponent* DrumPrgNrScroller;
    TScrollComponent* BankMSBDrumScroller;
    TScrollComponent* BankLSBDrumScroller;
    QLabel* BankMSBDrumLabel = nullptr;
    QLabel* BankLSBDrumLabel = nullptr;
    TScrollComponent* DrumLongScroller;
    TScrollComponent* DrumStyleVolScroller;
    std::array<TQx_SpeedBttn*, 4> ColorBttns{}; // std, mid1, mid2, dark
    TQx_BitBttn* DrumLoadSpeed;
    TQx_BitBttn* DrumSaveSpeed;

    // Controller page.
    TZorScrollListBox* ControllerListBox;
    QLineEdit* CtrlNameEdit;
    TQx_BitBttn* InsCtrlBttn;
    TQx_BitBttn* DelCtrlBttn;
    TQx_RadioBttn* MSBRadio;
    TQx_RadioBttn* MSBLSBRadio;
    TQx_RadioBttn* OhneWerteRadio;
    std::array<TQx_RadioBttn*, 6> RangeRadios{}; // +128, +16384, MSB/LSB, on/off, +/-64, +/-8192
    TScrollComponent* OneCtrlScroller;
    TScrollComponent* CtrlNrMSB;
    TScrollComponent* CtrlNrLSB;
    QLabel* ControllerMSBText;
    QLabel* ControllerLSBText;
    TQx_CheckBox* GraphEditor;
    TQx_BitBttn* CtrlLoadButton;
    TQx_BitBttn* CtrlSaveButton;

    // SysEx page.
    TZorScrollListBox* SysexListBox;
    QLineEdit* SysexEdit;
    TQx_BitBttn* InsSysexBttn;
    TQx_BitBttn* ChangeSysexBttn;
    TQx_BitBttn* DelSysexBttn;
    TQx_BitBttn* DeleteAllSysexBttn;
    std::array<TQx_CheckBox*, 4> SendChecks{}; // program start, program end, before play, after stop
    TQx_BitBttn* SendSysexBtn;
    TZorScrollListBox* SysexInfoBox;
    TQx_BitBttn* InsHexMdg;
    TQx_BitBttn* DelHexMdg;
    QLineEdit* SysexNameEdit;
    TQx_RadioBttn* SysexKonstant;
    TQx_RadioBttn* SysexVariabel;
    TScrollComponent* SysexScroller;
    TQx_RadioBttn* cr127;
    TQx_RadioBttn* Plusminus64;
    TQx_BitBttn* SysexLoadButton;
    TQx_BitBttn* SysexSaveButton;

    // ---- frame and settings page
    void FormShow();
    void FormClose();
    void OutPagesChange();
    void OKBtnClick();
    void SaveDeviceClick();
    void MidiOutNameChange();
    void MidiOutPortComboChange();
    void ImageListBoxClick(int Row);
    void ChannelPanelClick(bool Drum, int Channel);
    void ShowDeviceOptions();
    // The device's family list in the order of the editor's lists: the
    // instrument families, drum sets, controller families, combination
    // families and SysEx families, then families of other kinds.
    void RebuildFamilyList();
    [[nodiscard]] int SymbolCount() const;
    // The editor's list of a kind (1, 2, 3, 4, 8).
    [[nodiscard]] const std::vector<TInstrFamily*>& FamiliesOf(int Kind) const;

    // ---- shared list operations
    [[nodiscard]] bool IsGMFamilyName(const std::string& Name, int Kind) const;
    [[nodiscard]] bool IsGMEntryName(const std::string& Name, int Kind) const;
    void RenameItem(int Kind);
    void DeleteItem(int Kind);
    [[nodiscard]] std::string UniqueInstrumentName(const std::string& Name, bool Renaming) const;
    [[nodiscard]] std::string UniqueDrumName(const std::string& Name, bool Renaming) const;
    [[nodiscard]] std::string UniqueControllerName(const std::string& Name, bool Renaming) const;
    [[nodiscard]] std::string UniqueSysexName(const std::string& Name) const;
    void LayoutBankFields();
    void SelectFirstItems();

    // ---- instrument page
    void FamilyListBoxClick();
    void SelectInstrumentFamily();
    void FillInstrumentList();
    void ShowInstrument(int Index);
    void FamilyNameEditExit();
    void InstrNameEditExit();
    void InsFamilyBttnClick();
    void ChangeFamilyBttnClick();
    void DelFamilyBttnClick();
    void InsInstrBttnClick();
    void DelInstrBttnClick();
    void PrgChgScrollerMouseUp();
    void StoreBankMSBLSB();
    void StoreBankLong();
    void FamilyListBoxItemMoved();
    void InstrumentListBoxItemMoved();
    void TestPianoDown(int X);
    void TestPianoMove(int X);
    void TestPianoUp();
    [[nodiscard]] TInstrFamily* CurrentFamily() const { return m_family; }
    [[nodiscard]] TInstrument* CurrentInstrument() const { return m_instrument; }

    // ---- drum page
    void FillPlaceholderKeys(TInstrFamily& DrumSet) const;
    [[nodiscard]] int FirstNamedDrumIndex(const TInstrFamily& DrumSet) const;
    void DrumListBoxClick();
    void SelectDrumSet();
    void FillDrumSoundList();
    void ShowDrumSound(int Index);
    void DrumNameEditExit();
    void DrumInstrNameEditExit();
    void InsDrumFamilyBttnClick();
    void ChangeDrumFamilyBttnClick();
    void DelDrumFamilyBttnClick();
    void InsDrumInstrBttnClick();
    void DelDrumInstrBttnClick();
    void KeyNrScrollerMouseUp();
    void DrumPrgNrScrollerMouseUp();
    void StoreDrumBankMSBLSB();
    void StoreDrumBankLong();
    void DrumStyleVolScrollerMouseUp();
    void ColorBttnClick(int Colour);
    void DrumListBoxItemMoved();
    void DrumInstrumentListBoxItemMoved();
    [[nodiscard]] TInstrFamily* CurrentDrumSet() const { return m_drumSet; }
    [[nodiscard]] TInstrument* CurrentDrumSound() const { return m_drumSound; }

    // ---- controller page
    void FillControllerList();
    void ShowController(int Index);
    void EnableRangeChoices(const TController& Ctrl);
    void TypeRadioClick(int Type);
    void RangeRadioClick(int Range);
    void OneCtrlScrollerMouseUp();
    void StoreControllerNumber();
    void GraphEditorChange();
    void CtrlNameEditExit();
    void InsCtrlBttnClick();
    void DelCtrlBttnClick();
    void ControllerListBoxItemMoved();
    [[nodiscard]] TController* CurrentController() const { return m_controller; }

    // ---- SysEx page
    void SelectSysexAt(int Line);
    void ShowSysex(int Index);
    void ShowSysexBytes(int Line);
    void ShowSysexByte(int Line);
    void StoreSysexByte(int Line);
    void SetSysexByteKind(int Code);
    void ShowSysexFlags();
    void SysexInfoBoxClick(int Line);
    void SysexInfoBoxItemMoved();
    void SysexInfoBoxMouseUp();
    void SysexEditExit();
    void SysexNameEditChange();
    void SysexScrollerMouseUp();
    void SendFlagClick(int Bit);
    void SendSysexBtnClick();
    void InsSysexBttnClick();
    void ChangeSysexBttnClick();
    void DelSysexBttnClick();
    void DeleteAllSysexBttnClick();
    void InsHexMdgClick();
    void DelHexMdgClick();
    void SysexListBoxItemMoved();
    [[nodiscard]] TSysex* CurrentSysex() const { return m_sysex; }

    // ---- text lists
    void SaveToTxtBttnClick();
    void LoadFromTxtBttnClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void FormKeyPress(char32_t& ch) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildSettingsPage(QWidget* page);
    void buildInstrumentPage(QWidget* page);
    void buildDrumPage(QWidget* page);
    void buildControllerPage(QWidget* page);
    void buildSysexPage(QWidget* page);
    void splitFamilies();
    void fillLists();
    void showChannels();
    void setChannelPanel(QLabel* panel, bool down);
    void modified();
    int askMessage(int text, int kind);
    [[nodiscard]] bool gmDevice() const;
    [[nodiscard]] std::vector<TInstrFamily*>& listOf(int kind);
    [[nodiscard]] TZorScrollListBox* listBoxOf(int kind) const;
    void fillRows(QListWidget* list, int count);
    void selectRow(QListWidget* list, int row);
    void prepareNameDialog(TInsNameDlg& d, int mode, const std::string& name, bool besideSounds);
    [[nodiscard]] TInstrFamily* firstFamily(int kind) const;
    void appendFamily(std::unique_ptr<TInstrFamily> family, int kind, TInstrFamily* after);
    void sendAndPreview(const TInstrFamily* family, const TInstrObj* entry, int channel, int key, int ms);
    void drawFamilyRow(plat::Canvas& c, const plat::TRect& r, int row, bool sel, int kind) const;
    // A drag passing a row: the list moves its line; the start is kept.
    void dragPassed(TZorScrollListBox* list);
    // The mouse-up that ends a drag: the start and drop rows, false when the
    // drag moved nothing.
    bool dragDropped(TZorScrollListBox* list, int& from, int& to);
    // The two entries (families) at the start and the drop exchange places.
    void exchangeEntries(TInstrFamily* family, TZorScrollListBox* list);
    void exchangeFamilies(int kind, TZorScrollListBox* list);
    void writeDevice(const std::string& path, int code);
    // The family whose list the active page exports and imports.
    [[nodiscard]] TInstrFamily* textListFamily() const;
    // Settings id 1069: the folder of the file with a trailing delimiter.
    static void rememberFolder(const std::string& path);
    void rebuildOrder(TOutDevice& target, const TOutDevice& source) const;
    // The message's hex text from its bytes, after every byte edit.
    void syncSysexData();
    void drawSysexByte(plat::Canvas& c, const plat::TRect& r, int row, bool sel) const;

    TInstrLib* m_library;
    TOutDevice* m_device = nullptr;
    std::vector<TInstrFamily*> m_instrFams, m_drumSets, m_ctrlFams, m_sysexFams, m_combiFams;
    TInstrFamily* m_family = nullptr;
    TInstrument* m_instrument = nullptr;
    TInstrFamily* m_drumSet = nullptr;
    TInstrument* m_drumSound = nullptr;
    TInstrFamily* m_ctrlFam = nullptr;
    TController* m_controller = nullptr;
    TInstrFamily* m_sysexFam = nullptr;
    TSysex* m_sysex = nullptr;
    int m_lastKey = 60;
    bool m_previewGuard = false;
    bool m_moveWarningArmed = true;
    bool m_nameChanged = false;
    int m_quiet = 0;
    TZorScrollListBox* m_dragList = nullptr;
    int m_dragFrom = -1;
    bool m_byteListPressed = false; // the mouse is down on the byte list
};
