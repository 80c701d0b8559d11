// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_TrackHeader.h"

#include "midi_setup/D_Track.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/u_global_gui.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_PrgChgWahl.h"
#include "midi_setup/F_Channel.h"
#include "midi_setup/setup_controls.h"

namespace {

constexpr int TextTrackCaption = 7330, TextNameGroup = 7331, TextTrackName = 7332, TextNumber = 7333, TextInstrGroup = 7334,
              TextChange = 7335, TextVolume = 7336, TextChannel = 7337, TextClef = 7338;
constexpr const char* TrackHelpTopic = "?7.5.2,a7,a7.5";
// The sound choice selects code 8 when a drum family is taken and falls back to code 0 when a
// melodic sound replaces it.
constexpr int DrumStaffCode = 8, DefaultStaffCode = 0;
constexpr std::uint8_t DrumTrackType = 1, MelodicTrackType = 2;

// A name made of blanks only counts as no name.
bool blankName(const std::string& s)
{
    // An empty string passes as well, since all_of is true for an empty range.
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

// The name a track carries until the user names it.
std::string generatedName(int number) { return "Instr " + std::to_string(number); }

} // namespace

// Builds the controls once with fixed positions; values arrive later through LoadFromTrack. The
// pointers are not deleted here, because Qt destroys child widgets with their parent.
TTrackDialog::TTrackDialog(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(404, 330);
    SetColor(plat::clFormColor);
    Position = plat::FormPosition::MainFormCenter;
    KeyPreview = true;
    const std::string caption = GetLangTextE(TextTrackCaption);
    SetCaption(caption);

    SpurGroupBox = setupctl::group(this, 8, 6, 388, 56, GetLangTextE(TextNameGroup));
    setupctl::label(SpurGroupBox, 10, 22, 60, GetLangTextE(TextTrackName) + ":");
    TrackNameEdit = new QLineEdit(SpurGroupBox);
    TrackNameEdit->setGeometry(70, 20, 200, 21);
    // textEdited is sent for the user's typing but not for setText, so a name written by the
    // program leaves m_autoName alone. The first typed change makes the name the user's own, and a
    // later sound choice then keeps it unless it is blank.
    QObject::connect(TrackNameEdit, &QLineEdit::textEdited, this, [this](const QString&) {
        if (!m_loading)
            m_autoName = false;
    });
    setupctl::label(SpurGroupBox, 282, 22, 50, GetLangTextE(TextNumber) + ":");
    TrackNumPanel = setupctl::namePanel(SpurGroupBox, 334, 21, 44);

    InstrGroupBox = setupctl::group(this, 8, 68, 388, 94, GetLangTextE(TextInstrGroup));
    OutDevicePanel = setupctl::namePanel(InstrGroupBox, 10, 20, 260);
    FamilyPanel = setupctl::namePanel(InstrGroupBox, 10, 43, 260);
    InstrumentPanel = setupctl::namePanel(InstrGroupBox, 10, 66, 260);
    BitBtn1 = setupctl::button(InstrGroupBox, 282, 20, 96, GetLangTextE(TextChange) + "...", plat::mrNone);
    BitBtn1->OnClick = [this](QObject*) { BitBtn1Click(); };

    OptionGroupBox = setupctl::group(this, 8, 168, 388, 118, caption);
    setupctl::label(OptionGroupBox, 10, 18, 80, GetLangTextE(TextVolume) + ":");
    VolScroller = new TScrollComponent(OptionGroupBox);
    VolScroller->SetScrollKind(gkVerticalBar);
    VolScroller->setGeometry(14, 36, 40, 76);
    setupctl::label(OptionGroupBox, 80, 18, 120, GetLangTextE(TextChannel) + ":");
    setupctl::label(OptionGroupBox, 80, 62, 120, GetLangTextE(TextClef) + ":");
    KeyToolBttn = new TQx_MultiToolBttn(OptionGroupBox);
    KeyToolBttn->setGeometry(80, 78, 7 * 24, 3 * 24);
    KeyToolBttn->SetToolBttnKind(bkCheckBttn);
    KeyToolBttn->SetAllowAllUp(false);
    // Seven cells a row put the 16 staff kinds in rows of 7, 7 and 2, which is why the control is
    // 7 * 24 wide and 3 * 24 high.
    KeyToolBttn->nColl = 7;
    KeyToolBttn->SetnBttn(16);
    KeyToolBttn->Loaded();
    ChannelPicker = new TMIDIChannel(this);
    ChannelPicker->EmbedIn(OptionGroupBox, 80, 36);
    // This has to follow EmbedIn, which sets its own size of 152 by 44. The height of 42 lasts
    // because EmbedIn clears Fit, and the picker's showEvent then recomputes the width only.
    ChannelPicker->resize(152, 42);
    ChannelPicker->SetFlat(false);

    OKBtn = setupctl::button(this, 88, 296, 96, GetLangTextE(7100), plat::mrOk);
    CancelBtn = setupctl::button(this, 194, 296, 96, GetLangTextE(7101), plat::mrCancel);
    CancelBtn->Cancel = true;
    HelpBtn = setupctl::button(this, 300, 296, 96, GetLangTextE(7106), plat::mrNone);
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(TrackHelpTopic); };
}

TTrackDialog::~TTrackDialog() = default;

// The second modulo brings negative codes into 0..127, where a single % would keep the sign: -120
// becomes 8, and so does 136.
int TTrackDialog::StaffCell(int StaffCode) { return KeyTypeToButton(((StaffCode % 128) + 128) % 128); }

int TTrackDialog::StaffCodeOfCell(int Cell) { return ButtonToKeyType(Cell); }

int TTrackDialog::SelectedStaffCell() const { return KeyToolBttn->GetSelected(); }

void TTrackDialog::showSound()
{
    OutDevicePanel->setText(QString::fromStdString("  " + m_device));
    FamilyPanel->setText(QString::fromStdString("  " + m_family));
    InstrumentPanel->setText(QString::fromStdString("  " + m_instrument));
}

// Takes m_channel as the wish and replaces it with the library's answer, so callers must put the
// current channel there first. Without a library the channel stays and the picker's buttons keep
// their enabled state.
void TTrackDialog::fitChannel()
{
    const TInstrDef sound(m_device, m_family, m_instrument);
    if (m_library) {
        m_channel = m_library->FirstFreeChannel(sound, m_channel);
        ChannelPicker->EnableChannels(m_library->GetChannelMask(sound));
    }
    ChannelPicker->SetChannel(m_channel);
}

// SetLibrary has to come before this call: the sound kind is resolved here, and a library set
// afterwards would leave it at 0 until a new sound is chosen.
void TTrackDialog::LoadFromTrack(const TTrackHeader& Track)
{
    m_loading = true;
    m_trackNumber = Track.Number;
    // The name counts as generated only if it carries this track's own number: on track 3 "Instr
    // 3" is automatic, while "Instr 4" is treated as the user's.
    m_autoName = Track.Name == generatedName(Track.Number);
    TrackNameEdit->setText(QString::fromStdString(m_autoName ? generatedName(Track.Number) : Track.Name));
    TrackNumPanel->setText(QString::number(Track.Number));
    // A header without an instrument gives three empty names, which also clears what an earlier
    // load left behind.
    m_device = Track.Instrument ? Track.Instrument->DeviceName : std::string();
    m_family = Track.Instrument ? Track.Instrument->FamilyName : std::string();
    m_instrument = Track.Instrument ? Track.Instrument->InstrName : std::string();
    m_soundKind = 0;
    if (m_library && Track.Instrument) {
        TResolvedInstr found;
        const int r = m_library->ResolveInstrDef(*Track.Instrument, found);
        // Any other result, like a missing library or instrument, leaves the kind at 0, and
        // StoreToTrack then writes the melodic type.
        m_soundKind = r == resolve::Instrument ? 1 : r == resolve::DrumFamily ? 2 : 0;
    }
    m_channel = Track.Channel;
    showSound();
    // Needs both the three names and m_channel from the lines above. The channel shown can
    // therefore differ from the header's if the library answers with another one.
    fitChannel();
    KeyToolBttn->SetSelected(StaffCell(Track.KeyTyp));
    VolScroller->SetValue(Track.Volume);
    m_loading = false;
}

void TTrackDialog::StoreToTrack(TTrackHeader& Track) const
{
    Track.Name = TrackNameEdit->text().toStdString();
    // A header may come without an instrument; one is created so that the three names have a
    // place, even when they are empty.
    if (!Track.Instrument)
        Track.Instrument = std::make_unique<TInstrDef>();
    Track.Instrument->DeviceName = m_device;
    Track.Instrument->FamilyName = m_family;
    Track.Instrument->InstrName = m_instrument;
    Track.KeyTyp = static_cast<std::uint8_t>(StaffCodeOfCell(SelectedStaffCell()));
    // Clamped before the cast, because narrowing alone would wrap: 300 would be stored as 44 and
    // -1 as 255.
    Track.Volume = static_cast<std::uint8_t>(std::clamp(VolScroller->GetValue(), 0, 127));
    // Read from the picker and not from m_channel: a click on a channel button changes the picker
    // alone, so m_channel may be out of date.
    Track.Channel = static_cast<std::uint8_t>(std::clamp(ChannelPicker->GetChannel(), 0, 15));
    // Only kind 2 makes a drum track; kinds 1 and 0 are both stored as melodic.
    Track.Type = m_soundKind == 2 ? DrumTrackType : MelodicTrackType;
}

// Hands the current name, sound and channel to the choice dialog and, after OK, carries the result
// into the fields, the staff kind, the channel and possibly the name. Any other ending changes
// nothing. The track header itself is written only by StoreToTrack.
void TTrackDialog::BitBtn1Click()
{
    TPrgChgWahlDlg d(this);
    d.SetLibrary(m_library);
    d.SetTrack(TrackNameEdit->text().toStdString(), TInstrDef(m_device, m_family, m_instrument), m_trackNumber,
               ChannelPicker->GetChannel());
    PlaceFormAtCursor(d);
    if (d.ShowModal() != plat::mrOk)
        return;
    const TPrgChgSelection s = d.GetSelection();
    std::string candidate;
    if (s.Device && s.Family) {
        m_device = s.Device->DevName;
        m_family = s.Family->FamName;
        // The family's kind number is taken over unchanged, so it has to agree with the 1 and 2
        // that LoadFromTrack assigns and StoreToTrack tests.
        m_soundKind = s.Family->FamType;
        if (s.Family->FamType == famkind::Drums) {
            // A drum choice is identified by its family alone: the entry name is emptied, the
            // family supplies the track name and the staff switches to drums.
            m_instrument.clear();
            candidate = m_family;
            KeyToolBttn->SetSelected(StaffCell(DrumStaffCode));
        } else {
            if (s.Instrument)
                m_instrument = s.Instrument->EntryName();
            candidate = m_instrument;
            // Only a drum staff is reset for a melodic sound; any other staff kind the user has
            // selected stays.
            if (SelectedStaffCell() == StaffCell(DrumStaffCode))
                KeyToolBttn->SetSelected(StaffCell(DefaultStaffCode));
        }
        // Fetches the user's latest click before fitChannel, which would otherwise start from the
        // channel of the last load or choice.
        m_channel = ChannelPicker->GetChannel();
        fitChannel();
    }
    showSound();
    // m_autoName stays set after the replacement, so until the user types a name, each further
    // choice renames the track again.
    if (blankName(TrackNameEdit->text().toStdString()) || m_autoName) {
        m_loading = true;
        TrackNameEdit->setText(QString::fromStdString(candidate));
        m_loading = false;
    }
}

void TTrackDialog::FormKeyPress(char32_t& ch) { (void)OkOrCloseByKey(*this, ch); }

void TTrackDialog::showEvent(QShowEvent* e)
{
    plat::Form::showEvent(e);
    // With the whole name selected, the first typed character replaces it.
    TrackNameEdit->setFocus();
    TrackNameEdit->selectAll();
}

void TTrackDialog::closeEvent(QCloseEvent* e)
{
    ChannelPicker->close();
    plat::Form::closeEvent(e);
}
