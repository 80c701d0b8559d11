#pragma once
// TEventDlg: the modal dialog that edits or makes one event of a part or of
// the song: a note, a chord or text, a SysEx message, a pitch bend, a
// program change, a tempo, a meta event, a controller, a key or channel
// pressure, a key signature. A caller creates it, fills it by one Edit
// operation (which shows only that kind's page), shows it modally and, on
// OK (result 1), reads the result by the matching Get operation. The dialog
// changes nothing itself: the caller builds the edit and its undo record.
//
// Every page shows the event's position as bar, beat and tick, kept within
// the range the caller gives (the part for a part's event, the song for a
// song's event). Leaving a position field normalises it: the beat is held
// to the bar's meter and the tick to the range; a field takes five digits.
//
// The lists of the SysEx, program and controller pages come from the output
// device of the track's sound (the default output device without a track)
// in the instrument library: Library when the caller set it, else the
// song's play library (then nothing can be saved into it). The SysEx and
// meta pages edit their bytes in the hex editor (THexForm); data longer
// than it holds is kept as it was and the editor stays disabled, with a
// warning when the dialog shows.
//
// Sources: D_EventNotendaten.cpp (creation, position, notes, texts,
// pressure, tempo, key, closing), D_EventNotendaten_lists.cpp (SysEx, meta,
// program and controller pages).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class TController;
class THexForm;
class TInstrLib;
class TOutDevice;
class TQx_BitBttn;
class TTuneGroup;
namespace plat {
class CustomControl;
}
class TScrollComponent;
class TTaktArtListe;
class TTapeSong;
class TMidiMsg;
class TSysexMsg;
class TSysexCounter;
class TMetaStrCounter;

// The pages, in the order of the page control.
enum class TEventPage { Note, TextChord, Sysex, PitchBend, Program, Tempo, Meta, Controller, Pressure, Key };

class TEventDlg : public plat::Form {
public:
    explicit TEventDlg(QWidget* Owner = nullptr);
    ~TEventDlg() override;

    // ---- Edit operations: meter map, range start, the event's values, its
    // absolute tick, range end.
    void EditNote(const TTaktArtListe& Meter, std::int32_t RangeStart, int VelocityOff, int Velocity, int Key,
                  std::int32_t Length, std::int32_t Tick, std::int32_t RangeEnd);
    // The text before "@" in the edit, the text after it as the grip name.
    void EditChord(const TTaktArtListe& Meter, std::int32_t RangeStart, const std::string& Text, std::int32_t Tick,
                   std::int32_t RangeEnd);
    void EditText(const TTaktArtListe& Meter, std::int32_t RangeStart, const std::string& Text, std::int32_t Tick,
                  std::int32_t RangeEnd);
    // A marker's text: the text page without hex memo.
    void EditMarker(const TTaktArtListe& Meter, std::int32_t RangeStart, const std::string& Text, std::int32_t Tick,
                    std::int32_t RangeEnd);
    // The message's bytes, or "F0 F7" without one.
    void EditSysex(const TTaktArtListe& Meter, std::int32_t RangeStart, const TSysexMsg* Message, std::int32_t Tick,
                   int Track, TTapeSong* Song, std::int32_t RangeEnd);
    void EditPitchBend(const TTaktArtListe& Meter, std::int32_t RangeStart, int Value, std::int32_t Tick,
                       std::int32_t RangeEnd);
    // The bank from the second data bytes of the bank-select messages (0
    // when absent); bank mode 3.
    void EditProgramChange(const TTaktArtListe& Meter, std::int32_t RangeStart, const TMidiMsg* BankMsb,
                           const TMidiMsg* BankLsb, int Program, const std::string& DeviceName, int Track,
                           TTapeSong* Song, std::int32_t Tick, std::int32_t RangeEnd);
    void EditTempo(const TTaktArtListe& Meter, std::int32_t RangeStart, int Tempo, std::int32_t Tick,
                   std::int32_t RangeEnd);
    // The position is the range start plus the event's tick.
    void EditMetaEvent(const TTaktArtListe& Meter, std::int32_t RangeStart, const TMetaStrCounter& Meta,
                       TTapeSong* Song, std::int32_t RangeEnd);
    // Fixed: the controller list cannot be changed.
    void EditController(const TTaktArtListe& Meter, std::int32_t RangeStart, int Value, int Controller, bool Fixed,
                        int Track, TTapeSong* Song, std::int32_t Tick, std::int32_t RangeEnd);
    // Status 160 key pressure (key and pressure), else channel pressure.
    void EditPressure(const TTaktArtListe& Meter, std::int32_t RangeStart, int Data2, int Data1, int Status,
                      std::int32_t Tick, std::int32_t RangeEnd);
    // Only the bar can be typed (tick -1 means 0).
    void EditKeySignature(const TTaktArtListe& Meter, std::int32_t RangeStart, int Key, std::int32_t Tick,
                          std::int32_t RangeEnd);

    // ---- Get operations
    [[nodiscard]] std::int32_t GetTick();
    void GetNoteData(std::int32_t& Tick, std::int32_t& Length, int& VelocityOff, int& Velocity, int& Key);
    void GetChordText(std::string& Text, std::int32_t& Tick);
    void GetChordWithGrip(std::string& Text, std::int32_t& Tick);
    // A new meta event of type 6 at the tick holding the text.
    [[nodiscard]] std::unique_ptr<TMetaStrCounter> GetMarkerEvent();
    // A new SysEx event at the tick, its bytes ending with F7.
    [[nodiscard]] std::unique_ptr<TSysexCounter> GetSysexEvent();
    void GetPitchBend(std::int32_t& Tick, int& Value);
    void GetProgramChange(std::int32_t& Tick, int& Program, int& Bank, int& BankMode);
    void GetTempo(std::int32_t& Tick, int& Tempo);
    void SelectMetaType(const TMetaStrCounter& Meta);
    [[nodiscard]] std::uint8_t GetMetaType() const { return m_templateType; }
    // A new meta event at the tick with the hex editor's bytes and the
    // edited event's type.
    [[nodiscard]] std::unique_ptr<TMetaStrCounter> GetMetaEvent();
    void GetController(std::int32_t& Tick, int& Controller, int& Value, int& Value2, int& Controller2);
    // Hides the second slider and limits the first to 127.
    void ResetControllerLsb();
    void GetPressure(std::int32_t& Tick, int& Data1, int& Data2);
    [[nodiscard]] int GetKeySignature() const;

    [[nodiscard]] TEventPage Page() const { return m_page; }
    [[nodiscard]] const std::string& GripName() const { return m_grip; }
    // The grip's change button: the grip choice (ChooseGrip) for the chord;
    // on OK its grip replaces the shown one.
    void ChangeGripClick();
    // The grip's delete button.
    void DeleteGripClick();
    // A click (Double: a double click) in the meta template list.
    void MetaTemplateClick(int Row, bool Double);
    // A double click in the SysEx list.
    void SysexListDoubleClick(int Row);
    // The save button of the SysEx page: the device choice, then the
    // message goes into the chosen device's SysEx entries.
    void SaveSysexClick();
    // A click in the controller list: its definition, laid out with value 0.
    void ControllerListClick(int Row);
    // The program page's change button: the sound choice for the track.
    void ChangeProgramClick();
    // The position fields normalised as when one loses the focus.
    void NormalisePosition();
    // The text page's hex memo checked: a blank appended when missing, then
    // every group two hex digits and a blank; the first bad group is
    // selected, warned about and false returned. When it is good and was
    // edited, its bytes replace the text.
    [[nodiscard]] bool CheckHexMemo();
    // The controller shown (none without a definition of the device).
    [[nodiscard]] const TController* ControllerDefinition() const { return m_ctrlDef; }
    // 0 not resolved, 1 an instrument, 2 a drum set.
    [[nodiscard]] int ProgramFound() const { return m_programFound; }
    // Whether data too long for the hex editor is kept unchanged.
    [[nodiscard]] bool HoldsLongData() const { return m_heldData.has_value(); }

    // The library the lists come from and SysEx messages are saved into.
    TInstrLib* Library = nullptr;
    // The chord grip choice: the chord text (without grip) in; on OK true
    // and the chosen grip ("" none). The program installs it; without it
    // the change button is disabled.
    inline static std::function<bool(QWidget* Owner, const std::string& Chord, std::string& Grip)> ChooseGrip;

    QLabel* BarLabel;
    QLabel* TickLabel;
    QLineEdit* BarEdit;
    QLineEdit* BeatEdit;
    QLineEdit* TickEdit;
    QStackedWidget* PageControl;
    // Note page.
    TScrollComponent* ScrollComponent1;
    TScrollComponent* ScrollComponent2;
    TScrollComponent* ScrollComponent3;
    QLineEdit* EditNotenLength;
    // Text and chord page.
    QLineEdit* TextEdit;
    QLineEdit* HexMemo;
    TQx_BitBttn* HexInsertBtn;
    plat::CustomControl* GripPicture;
    TQx_BitBttn* GripChangeBtn;
    TQx_BitBttn* GripDeleteBtn;
    // SysEx and meta pages share the hex editor, made on the first of them.
    THexForm* HexForm = nullptr;
    QListWidget* SysexListBox;
    TQx_BitBttn* SaveSysexBtn;
    QListWidget* MetaListBox;
    // Pitch bend, tempo, program, controller, pressure and key pages.
    TScrollComponent* PitchScroller;
    TScrollComponent* TempoScroller;
    TScrollComponent* ProgramScroller;
    QLineEdit* BankEdit;
    QLineEdit* DeviceEdit;
    QLabel* InstrumentLabel;
    TQx_BitBttn* ProgramChangeBtn;
    QLabel* CtrlNameLabel;
    QListWidget* CtrlListBox;
    QLabel* CtrlLabel1;
    QLabel* CtrlLabel2;
    TScrollComponent* CtrlScroller1;
    TScrollComponent* CtrlScroller2;
    QLabel* PressTypeLabel;
    QLabel* PressLabel1;
    QLabel* PressLabel2;
    TScrollComponent* PressScroller1;
    TScrollComponent* PressScroller2;
    TScrollComponent* KeyScroller;
    TTuneGroup* KeyTuneGroup;
    TQx_BitBttn* OkBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

protected:
    // Enter ends with OK, Escape with 3.
    void FormKeyPress(char32_t& ch) override;
    // A hex memo that is no list of bytes keeps the dialog open.
    [[nodiscard]] bool FormCloseQuery() override;
    // Warns once of data too long for the hex editor.
    void showEvent(QShowEvent* e) override;

private:
    // The digits of a field (others dropped), at most 65535.
    [[nodiscard]] static std::int32_t fieldNumber(const QLineEdit& Edit);
    void begin(TEventPage page, int caption, const TTaktArtListe& meter, std::int32_t rangeStart,
               std::int32_t rangeEnd);
    void setPosition(std::int32_t tick);
    void helpClick() const;
    void setTextPage(const std::string& text, bool grip, bool memo);
    void showHexMemo();
    // The hex editor of the SysEx and meta pages, made on first use.
    THexForm& hexForm();
    // Loads bytes into the hex editor; too many are kept aside (held) when
    // hold is set, else refused with a warning and the editor unchanged.
    bool loadHexBytes(const std::vector<std::uint8_t>& bytes, bool hold);
    // The bytes of the SysEx or meta page: the held ones, else the editor's.
    [[nodiscard]] std::vector<std::uint8_t> editedBytes() const;
    [[nodiscard]] const TInstrLib* library() const;
    // The output device of the track's sound, else (no track) the default
    // output device; none when it cannot be resolved.
    [[nodiscard]] TOutDevice* trackDevice() const;
    void fillSysexList();
    void fillControllerList(int controller);
    void setControllerKind(int value);
    void resolveProgram(int bankMsb, int bankLsb);
    void warnTooLong();

    const TTaktArtListe* m_meter = nullptr;
    std::int32_t m_rangeStart = 0, m_rangeEnd = 0, m_position = 0;
    TTapeSong* m_song = nullptr;
    int m_track = -1;
    std::string m_grip;
    int m_program = 0, m_bank = 0;
    std::uint8_t m_bankMode = 3;
    int m_programFound = 0;
    std::uint8_t m_templateType = 0;
    std::uint8_t m_metaType = 0;
    int m_pressStatus = 0;
    int m_controller = 0;
    const TController* m_ctrlDef = nullptr;
    std::optional<std::vector<std::uint8_t>> m_heldData;
    bool m_warnTooLong = false;
    TEventPage m_page = TEventPage::Note;
};

namespace eventdlgsetting {
// The meta template chosen last.
inline constexpr int MetaTemplate = 1890;
}
