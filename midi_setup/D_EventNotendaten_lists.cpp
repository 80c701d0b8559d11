// The event dialog's pages whose lists come from the instrument library or
// the meta templates: SysEx, meta event, program change and controller.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "model/u_Counter.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_MetaLib.h"
#include "model/u_MidiMsg.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

#include "midi_setup/D_EventNotendaten.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_Device_Wahl.h"
#include "midi_setup/D_PrgChgWahl.h"
#include "midi_setup/F_HexUnit.h"

namespace {

// Fills the SysEx, meta, program and controller pages of the event dialog and reads the edited
// event back from them. An Edit operation stores song and track first, because the device lookup
// behind the SysEx, program and controller lists depends on both. List clicks and the choice
// dialogs then change the widgets and the remembered definition, and the Get operations build the
// result from these. The SysEx and meta pages share one hex editor, with data too long for it held
// beside it and returned unchanged.
constexpr int EventListsCaptionSysex = 7966, EventListsCaptionProgram = 7968, EventListsCaptionMeta = 7970,
              EventListsCaptionController = 7971;
// Data longer than the hex editor holds; a SysEx name the device has.
constexpr int TextEventDataTooLong = 15201, TextEventSysexNameTaken = 15202;

} // namespace

// ---------------------------------------------------------------- library and device

const TInstrLib* TEventDlg::library() const
{
    // A library set by the caller wins over the song's play library. The result is null when there
    // is neither, so callers test it.
    if (Library)
        return Library;
    return m_song ? m_song->PlayParams.Library : nullptr;
}

// Finds the device whose families feed the lists. It needs a song even when Library is set, and
// gives null when library, song or track is missing, which callers treat as an empty list or
// nothing to do.
TOutDevice* TEventDlg::trackDevice() const
{
    const TInstrLib* lib = library();
    if (!lib || !m_song)
        return nullptr;
    if (m_track == -1)
        return lib->GetDefaultOutDevice();
    // Any number other than -1 must name a real song track before it is used to index the song.
    if (!IsSongTrack(m_track))
        return nullptr;
    return m_song->Track(m_track).FindDevice(*lib);
}

// ---------------------------------------------------------------- the hex editor

THexForm& TEventDlg::hexForm()
{
    // Made on first use only, so pages that never call this leave HexForm null; code that uses the
    // pointer directly must have called hexForm() before.
    if (!HexForm) {
        HexForm = new THexForm(this);
        HexForm->setObjectName("HexForm");
        HexForm->move(12, 74);
        HexForm->show();
    }
    return *HexForm;
}

void TEventDlg::warnTooLong() { ShowMessageDlgById(this, 12150, TextEventDataTooLong, 0); }

// Returns true when the editor took the bytes. A caller opening an event passes hold, so that its
// data survives; a caller offering a template or list entry does not, so that a refusal leaves the
// current edit alone.
bool TEventDlg::loadHexBytes(const std::vector<std::uint8_t>& bytes, bool hold)
{
    THexForm& h = hexForm();
    if (h.SetBytes(bytes)) {
        // Bytes that fit replace held data too: loading a short list entry over an overlong event
        // ends the holding and makes the editor usable again.
        m_heldData.reset();
        h.setEnabled(true);
        return true;
    }
    if (hold) {
        // The event keeps its data; the editor stays empty and disabled.
        m_heldData = bytes;
        h.Clear();
        h.setEnabled(false);
        // Only noted here, since the dialog is not shown yet while an Edit operation runs;
        // showEvent gives the warning.
        m_warnTooLong = true;
    } else
        warnTooLong();
    return false;
}

std::vector<std::uint8_t> TEventDlg::editedBytes() const
{
    // Held data comes first because the editor is empty while it exists; reading the editor then
    // would lose the event's content.
    if (m_heldData)
        return *m_heldData;
    return HexForm ? HexForm->Bytes() : std::vector<std::uint8_t>();
}

// ---------------------------------------------------------------- SysEx

void TEventDlg::EditSysex(const TTaktArtListe& Meter, std::int32_t RangeStart, const TSysexMsg* Message,
                          std::int32_t Tick, int Track, TTapeSong* Song, std::int32_t RangeEnd)
{
    // Makes the editor up front, as the branch for an absent or empty message uses HexForm without
    // a check.
    hexForm();
    begin(TEventPage::Sysex, EventListsCaptionSysex, Meter, RangeStart, RangeEnd);
    m_song = Song;
    m_track = Track;
    if (Message && !Message->Data.empty()) {
        // The calculated length may be shorter or longer than the stored data; the smaller one
        // keeps the copy inside the vector. With 8 bytes stored and a calculated length of 10, 8
        // are loaded.
        const std::size_t n = std::min<std::size_t>(Message->CalcLength(), Message->Data.size());
        (void)loadHexBytes({Message->Data.begin(), Message->Data.begin() + static_cast<std::ptrdiff_t>(n)}, true);
    } else
        HexForm->NewSysex();
    // Needs m_song and m_track from above, since the list is that of the track's device.
    fillSysexList();
    SaveSysexBtn->setEnabled(Song != nullptr);
    setPosition(Tick);
}

// Adds one row for each TSysex entry, family by family, skipping entries of other types.
// SysexListDoubleClick counts in the same order to get from a row back to its entry, so both loops
// must change together.
void TEventDlg::fillSysexList()
{
    SysexListBox->clear();
    const TOutDevice* device = trackDevice();
    if (!device)
        return;
    for (int n = 0; n < device->CountFamiliesOfKind(famkind::Sysex); ++n) {
        const TInstrFamily* f = device->GetNthFamilyOfKind(n, famkind::Sysex);
        for (const auto& e : *f->FamEntries)
            if (const auto* x = dynamic_cast<const TSysex*>(e.get()))
                SysexListBox->addItem(QString::fromStdString(x->SysexName + "\"" + x->SysexData + "\""));
    }
}

void TEventDlg::SysexListDoubleClick(int Row)
{
    const TOutDevice* device = trackDevice();
    if (!device || Row < 0)
        return;
    // Counts TSysex entries across all SysEx families. With families of 2 and 3 entries, row 3 is
    // the second entry of the second family.
    int index = 0;
    for (int n = 0; n < device->CountFamiliesOfKind(famkind::Sysex); ++n)
        for (const auto& e : *device->GetNthFamilyOfKind(n, famkind::Sysex)->FamEntries)
            if (const auto* x = dynamic_cast<const TSysex*>(e.get()); x && index++ == Row) {
                // Too long for the editor: refused, the editor keeps its bytes.
                (void)loadHexBytes(x->GetBytes(), false);
                return;
            }
}

void TEventDlg::SaveSysexClick()
{
    // Requires Library itself, not the song's play library that library() falls back to, because
    // the chosen device is changed here.
    TOutDevice* own = trackDevice();
    if (!m_song || !own || !Library)
        return;
    TDeviceWahl choice(this, *Library);
    choice.Device = own;
    if (choice.ShowModal() != plat::mrOk || !choice.Device)
        return;
    // Ends the message in the editor before its bytes are read. Held data is saved as it is.
    if (!m_heldData)
        HexForm->CloseSysex();
    std::string hex = BytesToHexText(editedBytes());
    while (!hex.empty() && hex.back() == ' ')
        hex.pop_back();
    // No entry comes back when the device already has the name; the user is told and the list
    // stays as it was.
    if (!choice.Device->AddSysex(choice.SysexName(), hex).Entry) {
        ShowMessageDlgById(this, 12150, TextEventSysexNameTaken, 0);
        return;
    }
    // The list shows the track's own device, so a message saved into another device gets no row.
    if (choice.Device == own)
        SysexListBox->addItem(QString::fromStdString(choice.SysexName() + "\"" + hex + "\""));
}

std::unique_ptr<TSysexCounter> TEventDlg::GetSysexEvent()
{
    // The editor's message is closed before its bytes are taken; held data goes into the new event
    // unaltered.
    if (!m_heldData)
        hexForm().CloseSysex();
    const std::vector<std::uint8_t> bytes = editedBytes();
    auto message = std::make_unique<TSysexMsg>(bytes.data(), static_cast<std::uint16_t>(bytes.size()));
    return std::make_unique<TSysexCounter>(GetTick(), std::move(message));
}

// ---------------------------------------------------------------- meta events

void TEventDlg::EditMetaEvent(const TTaktArtListe& Meter, std::int32_t RangeStart, const TMetaStrCounter& Meta,
                              TTapeSong* Song, std::int32_t RangeEnd)
{
    hexForm();
    begin(TEventPage::Meta, EventListsCaptionMeta, Meter, RangeStart, RangeEnd);
    m_song = Song;
    // Two types are kept: m_metaType stays that of the edited event and goes into GetMetaEvent,
    // while m_templateType follows the template list.
    m_metaType = Meta.Type;
    m_templateType = Meta.Type;
    if (Meta.Data.empty())
        HexForm->Clear();
    else
        (void)loadHexBytes(Meta.Data, true);
    MetaListBox->clear();
    if (MetaLibrary)
        for (int i = 0; i < MetaLibrary->Count(); ++i) {
            const TMetaEvent& t = *(*MetaLibrary)[i];
            MetaListBox->addItem(QString::fromStdString(t.Name + " (" + t.HexText + ")"));
        }
    if (MetaListBox->count() > 0) {
        // The remembered row may come from a longer list, so one outside the present list falls
        // back to the first template.
        int chosen = MainSettingInt(eventdlgsetting::MetaTemplate, 0);
        if (chosen < 0 || chosen >= MetaListBox->count())
            chosen = 0;
        MetaListBox->setCurrentRow(chosen);
        m_templateType = (*MetaLibrary)[chosen]->MetaType;
    }
    // The tick of a meta event counts from the range start: start 1920 and tick 480 give position
    // 2400.
    setPosition(zor::checkedAdd(RangeStart, Meta.Tick));
}

void TEventDlg::SelectMetaType(const TMetaStrCounter& Meta)
{
    if (!MetaLibrary)
        return;
    // Selects the first template of the event's type. Without a match, the selection and
    // m_templateType stay as they are. Both counts bound the loop, so the row exists in library
    // and list alike.
    for (int i = 0; i < MetaLibrary->Count() && i < MetaListBox->count(); ++i)
        if ((*MetaLibrary)[i]->MetaType == Meta.Type) {
            MetaListBox->setCurrentRow(i);
            m_templateType = Meta.Type;
            return;
        }
}

void TEventDlg::MetaTemplateClick(int Row, bool Double)
{
    if (!MetaLibrary || Row < 0 || Row >= MetaLibrary->Count())
        return;
    // Even a single click is remembered, and this row is preselected the next time a meta event is
    // edited.
    SetMainSettingInt(eventdlgsetting::MetaTemplate, Row);
    const TMetaEvent& t = *(*MetaLibrary)[Row];
    m_templateType = t.MetaType;
    if (Double) {
        std::vector<std::uint8_t> bytes = t.Bytes();
        // Drops the template's first three bytes and loads only what follows them: 6 bytes leave
        // the last 3. The minimum keeps the erase in range for a template shorter than that, which
        // leaves nothing.
        bytes.erase(bytes.begin(), bytes.begin() + std::min<std::ptrdiff_t>(3, static_cast<std::ptrdiff_t>(bytes.size())));
        (void)loadHexBytes(bytes, false);
    }
}

std::unique_ptr<TMetaStrCounter> TEventDlg::GetMetaEvent()
{
    const std::vector<std::uint8_t> bytes = editedBytes();
    return std::make_unique<TMetaStrCounter>(GetTick(), static_cast<std::int32_t>(bytes.size()), bytes.data(),
                                             m_metaType);
}

// ---------------------------------------------------------------- program change

void TEventDlg::EditProgramChange(const TTaktArtListe& Meter, std::int32_t RangeStart, const TMidiMsg* BankMsb,
                                  const TMidiMsg* BankLsb, int Program, const std::string& DeviceName, int Track,
                                  TTapeSong* Song, std::int32_t Tick, std::int32_t RangeEnd)
{
    begin(TEventPage::Program, EventListsCaptionProgram, Meter, RangeStart, RangeEnd);
    m_song = Song;
    m_track = Track;
    m_program = Program;
    const int msb = BankMsb ? BankMsb->Data2 : 0, lsb = BankLsb ? BankLsb->Data2 : 0;
    // Joins two 7-bit halves into one bank number: 1 and 5 give 1 * 128 + 5 = 133.
    m_bank = (msb << 7) | lsb;
    m_bankMode = 3;
    m_programFound = 0;
    DeviceEdit->setText(QString::fromStdString(DeviceName));
    InstrumentLabel->clear();
    // Must run before the widgets are filled, as a resolved instrument replaces m_program, m_bank
    // and m_bankMode with its own values.
    resolveProgram(msb, lsb);
    ProgramScroller->SetValue(m_program);
    BankEdit->setText(QString::number(m_bank));
    // The same conditions ChangeProgramClick checks, so the button is only enabled when it can
    // open the choice.
    ProgramChangeBtn->setEnabled(Song && IsSongTrack(Track) && library());
    setPosition(Tick);
}

// Looks the program and bank up in the families of the track's device, then lets the library
// resolve the definition found. Only an instrument or drum family result changes program, bank and
// bank mode; otherwise the values from the event stay and m_programFound remains 0.
void TEventDlg::resolveProgram(int bankMsb, int bankLsb)
{
    const TInstrLib* lib = library();
    const TOutDevice* device = trackDevice();
    if (!lib || !device || !IsSongTrack(m_track))
        return;
    // A track of type 1 is looked up among the drum families, any other among the instruments.
    const std::uint8_t kind = m_song->Track(m_track).Type == 1 ? famkind::Drums : famkind::Instruments;
    std::unique_ptr<TInstrDef> def;
    // The first family that knows the patch ends the search.
    for (int n = 0; !def && n < device->CountFamiliesOfKind(kind); ++n)
        def = device->GetNthFamilyOfKind(n, kind)->FindInstrDefByPatch(m_program, bankMsb, bankLsb);
    if (!def)
        return; // not in the device: the name stays empty
    // The definition is given the device's name before the library resolves it.
    def->DeviceName = device->DevName;
    TResolvedInstr found;
    const int result = lib->ResolveInstrDef(*def, found);
    const auto* entry = dynamic_cast<const TInstrument*>(found.Entry);
    if ((result == resolve::Instrument || result == resolve::DrumFamily) && entry) {
        m_programFound = result == resolve::Instrument ? 1 : 2;
        InstrumentLabel->setText(QString::fromStdString(result == resolve::Instrument ? entry->Name
                                                                                       : found.Family->FamName));
        m_program = entry->PatchNr;
        m_bank = entry->BankNr;
        m_bankMode = static_cast<std::uint8_t>(device->GetBankSelectRange());
    } else
        InstrumentLabel->setText(result == resolve::WaveFamily ? "Waveset" : "not found");
}

void TEventDlg::ChangeProgramClick()
{
    const TInstrLib* lib = library();
    if (!lib || !m_song || !IsSongTrack(m_track))
        return;
    TPrgChgWahlDlg choice(this);
    choice.SetLibrary(lib);
    const int program = std::clamp(ProgramScroller->GetValue(), 0, 127);
    // 16383 is the largest 14-bit bank, 127 * 128 + 127; the field itself can yield up to 65535.
    const int bank = std::min(fieldNumber(*BankEdit), 16383);
    choice.SetFromProgram(m_song, m_track, program, bank, InstrumentLabel->text().toStdString());
    if (choice.ShowModal() != plat::mrOk)
        return;
    const TPrgChgSelection chosen = choice.GetSelection();
    const auto* entry = dynamic_cast<const TInstrument*>(chosen.Instrument);
    // An incomplete selection leaves the page unchanged, so the fields below are always set
    // together.
    if (!chosen.Device || !chosen.Family || !entry)
        return;
    DeviceEdit->setText(QString::fromStdString(chosen.Device->DevName));
    m_program = entry->PatchNr;
    m_bank = entry->BankNr;
    m_bankMode = static_cast<std::uint8_t>(chosen.Device->GetBankSelectRange());
    m_programFound = chosen.Family->FamType == famkind::Drums ? 2 : 1;
    // For drums the family's name is shown, as in resolveProgram, not that of the single entry.
    InstrumentLabel->setText(
        QString::fromStdString(chosen.Family->FamType == famkind::Drums ? chosen.Family->FamName : entry->Name));
    ProgramScroller->SetValue(m_program);
    BankEdit->setText(QString::number(m_bank));
}

void TEventDlg::GetProgramChange(std::int32_t& Tick, int& Program, int& Bank, int& BankMode)
{
    Tick = GetTick();
    // Read from the widgets and not from m_program and m_bank, so that values the user moved or
    // typed count. The bank mode has no widget and comes from the last resolved or chosen sound.
    Program = std::clamp(ProgramScroller->GetValue(), 0, 127);
    Bank = std::min(fieldNumber(*BankEdit), 16383);
    BankMode = m_bankMode;
}

// ---------------------------------------------------------------- controllers

void TEventDlg::EditController(const TTaktArtListe& Meter, std::int32_t RangeStart, int Value, int Controller,
                               bool Fixed, int Track, TTapeSong* Song, std::int32_t Tick, std::int32_t RangeEnd)
{
    begin(TEventPage::Controller, EventListsCaptionController, Meter, RangeStart, RangeEnd);
    m_song = Song;
    m_track = Track;
    m_controller = std::clamp(Controller, 0, 127);
    // Sets m_ctrlDef, which setControllerKind reads to lay out the sliders, so it has to come
    // first.
    fillControllerList(m_controller);
    CtrlListBox->setEnabled(!Fixed);
    setControllerKind(Value);
    setPosition(Tick);
}

void TEventDlg::fillControllerList(int controller)
{
    CtrlListBox->clear();
    // The old definition is dropped first; without a device or a match the page works with the
    // bare controller number.
    m_ctrlDef = nullptr;
    const TOutDevice* device = trackDevice();
    const TInstrFamily* f = device ? device->GetNthFamilyOfKind(0, famkind::Controllers) : nullptr;
    if (f)
        for (int i = 0; i < f->FamEntries->Count(); ++i) {
            const auto* c = dynamic_cast<const TController*>((*f->FamEntries)[i]);
            // An entry that is no controller still gets a row, an empty one, so that row numbers
            // equal entry indexes; ControllerListClick relies on this.
            CtrlListBox->addItem(QString::fromStdString(c ? c->Name : std::string()));
            // When several entries have the same number, the first becomes the definition and the
            // selected row.
            if (c && !m_ctrlDef && c->CtrlNr == controller) {
                m_ctrlDef = c;
                CtrlListBox->setCurrentRow(i);
            }
        }
    CtrlNameLabel->setText(m_ctrlDef ? QString::fromStdString(m_ctrlDef->Name + " Nr:" + std::to_string(controller))
                                     : QString("Controller Nr:%1").arg(controller));
}

void TEventDlg::ControllerListClick(int Row)
{
    const TOutDevice* device = trackDevice();
    const TInstrFamily* f = device ? device->GetNthFamilyOfKind(0, famkind::Controllers) : nullptr;
    if (!f || Row < 0 || Row >= f->FamEntries->Count())
        return;
    const auto* c = dynamic_cast<const TController*>((*f->FamEntries)[Row]);
    if (!c)
        return;
    m_ctrlDef = c;
    // Kept in step with the definition, although GetController prefers the definition's number.
    m_controller = c->CtrlNr;
    CtrlNameLabel->setText(QString::fromStdString(c->Name + " Nr:" + std::to_string(c->CtrlNr)));
    setControllerKind(0);
}

void TEventDlg::setControllerKind(int value)
{
    // Both ranges go back to 127 first, because a 14-bit controller shown before may have left the
    // first slider at 16383.
    CtrlScroller1->SetMaxValue(127);
    CtrlScroller2->SetMaxValue(127);
    bool first = true, second = false;
    const int type = m_ctrlDef ? m_ctrlDef->CtrlType : -1;
    const auto label = [](QLabel* l, const char* text) { l->setText(text); };
    switch (type) {
    case -1: break; // the label as it stands
    case 1: label(CtrlLabel1, "MSB:"); break;
    case 2:
        // Range 3 shows the two halves on separate sliders; any other range puts the whole 14-bit
        // value on the first slider alone.
        if (m_ctrlDef->CtrlRange == 3) {
            label(CtrlLabel1, "MSB:");
            label(CtrlLabel2, "LSB:");
            second = true;
        } else {
            label(CtrlLabel1, "MSB/LSB:");
            CtrlScroller1->SetMaxValue(16383);
        }
        break;
    case 3:
        label(CtrlLabel1, "RPN MSB:");
        label(CtrlLabel2, "RPN LSB:");
        second = true;
        break;
    case 4:
        label(CtrlLabel1, "NRPN MSB:");
        label(CtrlLabel2, "NRPN LSB:");
        second = true;
        break;
    // This type takes no value, so both sliders are hidden.
    case 6: first = false; break;
    default: break;
    }
    CtrlLabel1->setVisible(first);
    CtrlScroller1->setVisible(first);
    CtrlLabel2->setVisible(second);
    CtrlScroller2->setVisible(second);
    // Set last, after the ranges for this controller are in place.
    CtrlScroller1->SetValue(value);
    CtrlScroller2->SetValue(value);
}

void TEventDlg::ResetControllerLsb()
{
    // Concerns the types that can show a second slider or a 14-bit range. Afterwards GetController
    // neither splits the value nor reads a second one, so Value2 is 0.
    if (m_ctrlDef && m_ctrlDef->CtrlType >= 2 && m_ctrlDef->CtrlType <= 4) {
        CtrlLabel2->hide();
        CtrlScroller2->hide();
        CtrlScroller1->SetMaxValue(127);
    }
}

void TEventDlg::GetController(std::int32_t& Tick, int& Controller, int& Value, int& Value2, int& Controller2)
{
    Tick = GetTick();
    // The limit is the slider's current maximum, 127 or 16383, which setControllerKind or
    // ResetControllerLsb has set.
    Value = std::clamp(CtrlScroller1->GetValue(), 0, CtrlScroller1->MaxValue);
    Value2 = 0;
    // -1 means that there is no second controller; only types 2 to 4 replace it.
    Controller2 = -1;
    // Without a definition the number shown stays.
    Controller = m_controller;
    if (m_ctrlDef) {
        Controller = m_ctrlDef->CtrlNr;
        const int type = m_ctrlDef->CtrlType;
        if (type >= 2 && type <= 4) {
            // CtrlRPN packs two controller numbers, the first in the high byte: 0x0626 gives 6 and
            // 38.
            Controller = (m_ctrlDef->CtrlRPN >> 8) & 0xFF;
            Controller2 = m_ctrlDef->CtrlRPN & 0xFF;
        }
        // A maximum above 127 marks the single 14-bit slider. The remainder must be taken before
        // Value is divided: 1000 gives Value2 104 and Value 7, as 7 * 128 + 104 = 1000.
        if (type == 2 && CtrlScroller1->MaxValue > 127) {
            Value2 = Value % 128;
            Value /= 128;
        }
    }
    // isVisibleTo asks whether the slider was hidden relative to the dialog, so it still answers
    // rightly after the dialog has closed, when isVisible would be false.
    if (CtrlScroller2->isVisibleTo(this))
        Value2 = std::clamp(CtrlScroller2->GetValue(), 0, 127);
}
