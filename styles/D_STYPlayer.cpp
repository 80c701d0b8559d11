/*
 * Drives a style player from a window: a song becomes a temporary file, its bytes go into
 * TStyPlayer, and buttons steer the playing. LoadSong has to succeed before Play does anything.
 * Dialog and player share one StyPlayerState, which the dialog reaches through With; values are
 * copied or swapped out there and shown in widgets afterwards. While playing, a window timer
 * refreshes the labels and the jump list, and the player's notes leave through TStyPlayerOutput.
 * The end of a style comes back as a posted message and takes the same path as the Stop button.
 */
#include "styles/D_STYPlayer.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

#include <QLabel>
#include <QListWidget>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_Device.h"
#include "model/u_EngineLink.h"
#include "styles/u_StyEngine.h"

// Sends the routed messages to the output device's port (engine ordinal 20).
class TStyPlayerOutput final : public TStyOutput {
public:
    // Set from the device by PlayBttnClick before the player starts; without a device it keeps its
    // last value, at first 0.
    int Port = 0;
    void Send(std::uint8_t status, std::uint8_t d1, std::uint8_t d2) override
    {
        // With no engine link the message is dropped and the player runs on.
        if (TEngineLink* link = EngineLink())
            link->SendShort(Port, status, d1, d2);
    }
};

namespace {

constexpr int StyDisplayTimerId = 1;
constexpr int StyDisplayTimerMs = 250;
constexpr int StyMsgNotify = 99;
constexpr int TextStyPlayerCaption = 15600, TextStyFileFailed = 15601;
constexpr int StyTextInfoCaption = 12150;

// Colours of the routed channels in channel order ($BBGGRR).
constexpr std::array<std::uint32_t, 16> StyRoutingColours = {
    0x00FFFF, 0x008080, 0xFF0000, 0x008000, 0x00FF00, 0x0000FF, 0x000080, 0xC0C0C0,
    0x808080, 0x800080, 0xFF00FF, 0xFFFF00, 0xC0DCC0, 0xF0CAA6, 0x800000, 0x000000,
};

// The lowest byte is red, the reverse of the usual RRGGBB order: 0xF0CAA6 gives red A6, green CA,
// blue F0. The property keeps the raw number, so the colour can be read back without parsing the
// style sheet.
void styPaintShape(QWidget* w, std::uint32_t bgr)
{
    const QColor c(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    w->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;").arg(c.name()));
    w->setProperty("shapeColour", QVariant::fromValue<uint>(bgr));
}

std::string styTempPath()
{
    // The error_code overload does not throw, so a system without a usable temporary folder falls
    // back to /tmp. The process id in the name keeps two running programs from overwriting each
    // other's file.
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec)
        dir = "/tmp";
    return (dir / ("tessil-style-" + std::to_string(::getpid()) + ".sty")).string();
}

} // namespace

TSTYPlayerDialog::TSTYPlayerDialog(QWidget* Owner, TStyTimer* timer) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("STYPlayerDialog"));
    SetClientSize(760, 520);
    Position = plat::FormPosition::MainFormCenter;
    SetColor(plat::clFormColor);
    SetCaption(GetLangText(TextStyPlayerCaption, "Style Player"));
    // A timer passed in stays the caller's and must outlive the player, which is built on a
    // reference to it. Only the timer made here is kept in m_ownTimer.
    if (!timer) {
        m_ownTimer = std::make_unique<TStyRealTimer>();
        timer = m_ownTimer.get();
    }
    m_output = std::make_unique<TStyPlayerOutput>();
    m_player = std::make_unique<TStyPlayer>(*timer);
    m_tempPath = styTempPath();
    // The state receives a plain pointer, so m_output has to exist for as long as the player does.
    m_player->With([this](StyPlayerState& st) {
        st.Output = m_output.get();
        st.NoNoteYet = true;
    });
    // This runs on the timer's thread, where widgets must not be touched. Posting a message moves
    // the work to windowMessage in the window's own thread.
    m_player->OnEnded = [this] { plat::postMessage(this, StyMsgNotify, 134, 0); };
    // m_device is looked up at each call, so a device set after construction is silenced too;
    // without one nothing is sent.
    m_player->Silence = [this] {
        if (m_device)
            for (int ch = 0; ch < 16; ++ch)
                SilenceDeviceChannel(*m_device, ch);
    };

    StopBttn = speed("StopBttn", "Stop", 8, 8, 60);
    StopBttn->setEnabled(false);
    PlayBttn = speed("PlayBttn", "Play", 72, 8, 60);
    Qx_SpeedBttn1 = speed("Qx_SpeedBttn1", "Close", 136, 8, 60);
    StopBttn->OnClick = [this](QObject*) { StopBttnClick(); };
    PlayBttn->OnClick = [this](QObject*) { PlayBttnClick(); };
    Qx_SpeedBttn1->OnClick = [this](QObject*) { SetModalResult(plat::mrOk); };
    TempoScroll = new TScrollComponent(this);
    TempoScroll->setObjectName(QStringLiteral("TempoScroll"));
    TempoScroll->setGeometry(204, 8, 200, 24);
    TempoScroll->SetMinValue(30);
    TempoScroll->SetMaxValue(240);
    TempoScroll->SetValue(m_tempo);
    // The slider reaches the player only while Run is set. m_tempo is left alone and keeps the
    // tempo of the loaded song.
    TempoScroll->OnMouseMove = [this](QObject*, Qt::KeyboardModifiers, int, int) {
        m_player->With([this](StyPlayerState& st) {
            if (st.Run)
                SetStyPlayerTempo(st, TempoScroll->GetValue());
        });
    };
    buildSectionButtons();
    buildChordButtons();

    RecordBttn = speed("RecordBttn", "Record", 8, 300, 70);
    // A group number of its own together with AllowAllUp makes this a switch that stays down until
    // clicked again; the handler reads the new position with Down(). ShowJumpBttn works the same
    // way in group 92.
    RecordBttn->SetGroupIndex(91);
    RecordBttn->SetAllowAllUp(true);
    RecordBttn->OnClick = [this](QObject*) { RecordBttnClick(); };
    ShowJumpBttn = speed("ShowJumpBttn", "ShowJump", 82, 300, 70);
    ShowJumpBttn->SetGroupIndex(92);
    ShowJumpBttn->SetAllowAllUp(true);
    ShowJumpBttn->OnClick = [this](QObject*) { ShowJumpBttnClick(); };
    CheckTreadBttn = speed("CheckTreadBttn", "CheckTread", 156, 300, 130);
    CheckTreadBttn->OnClick = [this](QObject*) { CheckTreadBttn->SetCaption("CheckTread destroyed"); };
    ShowListBox = new QListWidget(this);
    ShowListBox->setObjectName(QStringLiteral("ShowListBox"));
    ShowListBox->setGeometry(8, 330, 300, 180);

    for (int i = 0; i < 16; ++i) {
        auto* s = new QWidget(this);
        s->setObjectName(QString("Shape%1").arg(i + 1));
        s->setGeometry(320 + i * 20, 330, 16, 16);
        Shapes[static_cast<std::size_t>(i)] = s;
    }
    // Index 0 stands for channel 9, hence the names from 9 up and the offset of 8 columns:
    // OutShape9 sits at x 480, right below Shape9.
    for (int i = 0; i < 8; ++i) {
        auto* s = new QWidget(this);
        s->setObjectName(QString("OutShape%1").arg(i + 9));
        s->setGeometry(320 + (i + 8) * 20, 356, 16, 16);
        OutShapes[static_cast<std::size_t>(i)] = s;
        auto* c = new TQx_CheckBox(this);
        c->setObjectName(QString("Chn%1Check").arg(i + 9));
        c->setGeometry(320 + (i + 8) * 20, 378, 16, 17);
        ChnChecks[static_cast<std::size_t>(i)] = c;
    }
    auto label = [this](const char* name, int y) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(320, y, 430, 18);
        return l;
    };
    AbsTimeLabel = label("AbsTimeLabel", 404);
    BarPosLabel = label("BarPosLabel", 424);
    InfosLabel = label("InfosLabel", 444);
    ChangePosLabel = label("ChangePosLabel", 464);
    BarLengthmsekLabel = label("BarLengthmsekLabel", 484);
    ActPartLabel = label("ActPartLabel", 310);
    ShowChannelRouting();
}

TSTYPlayerDialog::~TSTYPlayerDialog() { shutDown(); }

void TSTYPlayerDialog::shutDown()
{
    killWindowTimer(StyDisplayTimerId);
    // The timer is cancelled and a running callback waited for before the
    // player and its stream go.
    if (m_player)
        m_player->Stop();
    // The player goes before the timer because it refers to it. m_output is freed later still,
    // with the other members.
    m_player.reset();
    m_ownTimer.reset();
    std::error_code ec;
    if (!m_tempPath.empty())
        std::filesystem::remove(m_tempPath, ec);
}

TQx_SpeedBttn* TSTYPlayerDialog::speed(const char* name, const std::string& caption, int x, int y, int w)
{
    auto* b = new TQx_SpeedBttn(this);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(caption);
    b->setGeometry(x, y, w, 24);
    return b;
}

void TSTYPlayerDialog::buildSectionButtons()
{
    static constexpr std::pair<const char*, const char*> names[] = {
        {"MainABttn", "A"},        {"MainBBttn", "B"},       {"MainCBttn", "C"},      {"MainDBttn", "D"},
        {"BreakBttn", "Break"},    {"ShiftBttn", "Shift"},   {"IntroEndBttn", "I/E"}, {"StartBttn", "Start"},
        {"LoadBttn", "Load"},      {"BassOnOffBttn", "Bass"}, {"ChordOnOffBttn", "Chord"}, {"KeyStartBttn", "Key"},
        {"OctBttn", "oct"},        {"TransMinusBttn", "trans-"}, {"TransPlusBttn", "trans+"},
    };
    // The position in the table is the code handed to SelectSection, so reordering the names would
    // change what the buttons do. The first four share a group, in which one is down at a time,
    // starting with A.
    for (int code = 0; code < 15; ++code) {
        TQx_SpeedBttn* b = speed(names[code].first, names[code].second, 8 + code * 50, 40, 46);
        if (code < 4) {
            b->SetGroupIndex(90);
            b->SetDown(code == 0);
        }
        b->OnClick = [this, code](QObject*) { m_player->SelectSection(code); };
    }
}

void TSTYPlayerDialog::buildChordButtons()
{
    static constexpr const char* roots[12] = {"C", "Cis", "D", "Dis", "E", "F", "Fis", "G", "Gis", "A", "Ais", "H"};
    static constexpr const char* suffix[4] = {"_Bttn", "m_Bttn", "7_Bttn", "07_Bttn"};
    for (int r = 0; r < 12; ++r)
        for (int type = 0; type < 4; ++type) {
            const std::string name = std::string(roots[r]) + suffix[type];
            const std::string caption = std::string(roots[r]) + (type == 1 ? "m" : type == 2 ? "7" : type == 3 ? "07" : "");
            TQx_SpeedBttn* b = speed(name.c_str(), caption, 8 + r * 60, 72 + type * 28, 56);
            b->SetGroupIndex(93);
            b->SetAllowAllUp(true);
            // C7 and C07 go straight to the player with false as the last argument and leave
            // ChangePosLabel as it is. The other 46 buttons use the dialog's own SetChord, which
            // updates the label and passes true.
            if (r == 0 && type >= 2)
                b->OnClick = [this, type](QObject*) { m_player->SetChord(0, static_cast<std::uint8_t>(type), false); };
            else
                b->OnClick = [this, r, type](QObject*) { SetChord(r, type); };
        }
    // Section presets: label, the section's start, pending part and variation.
    struct TStyPreset {
        const char* Name;
        const char* Label;
        int Section, Part, Variation;
    };
    // In every row but Break, Section is Variation plus Part: Main B is 4 + 1 = 5. Break starts at
    // section 12 but carries part 1 and variation 0, the same pair as Main A.
    static constexpr TStyPreset presets[] = {
        {"Cm7_Bttn", "Intro A", 0, 0, 0},     {"CisM7_Bttn", "Main A", 1, 1, 0},   {"Dm7_Bttn", "Fill In AA", 2, 2, 0},
        {"DisM7_Bttn", "Ending A", 3, 3, 0},  {"Cplus7_Bttn", "Intro B", 4, 0, 4}, {"CisPlus7_Bttn", "Main B", 5, 1, 4},
        {"Dplus7_Bttn", "Fill In BB", 6, 2, 4}, {"DisPlus7_Bttn", "Ending B", 7, 3, 4}, {"Csus_Bttn", "Intro C", 8, 0, 8},
        {"CisSUS_Bttn", "Main C", 9, 1, 8},   {"Dsus_Bttn", "Fill In CC", 10, 2, 8}, {"DisSUS_Bttn", "Ending C", 11, 3, 8},
        {"Cis9_Bttn", "Main D", 13, 1, 12},   {"D9_Bttn", "Fill In DD", 14, 2, 12}, {"Dis9_Bttn", "Break", 12, 1, 0},
    };
    int i = 0;
    for (const TStyPreset& p : presets) {
        TQx_SpeedBttn* b = speed(p.Name, p.Label, 8 + (i % 8) * 90, 190 + (i / 8) * 28, 86);
        ++i;
        // The preset is captured by value. Position, part and variation are set in one With call
        // before LoadSectionTables works on that state; ShowChannelRouting calls With itself and
        // therefore comes after it.
        b->OnClick = [this, p](QObject*) {
            ActPartLabel->setText(QString::fromLatin1(p.Label));
            m_player->With([&](StyPlayerState& st) {
                st.NextPosition = st.SectionStart[static_cast<std::size_t>(p.Section)];
                st.PendingPart = static_cast<std::uint8_t>(p.Part);
                st.PendingVariation = static_cast<std::uint8_t>(p.Variation);
                LoadSectionTables(st);
            });
            ShowChannelRouting();
        };
    }
}

bool TSTYPlayerDialog::LoadSong(const TStySong& song)
{
    // An empty WriteStyleFile counts as a failed write instead of being called, which would throw.
    bool ok = song.WriteStyleFile && song.WriteStyleFile(m_tempPath);
    std::vector<std::uint8_t> bytes;
    if (ok) {
        std::ifstream in(m_tempPath, std::ios::binary);
        ok = static_cast<bool>(in);
        if (ok)
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ok = ok && !bytes.empty();
    }
    // Dropping the stream also discards a style loaded earlier, so PlayBttnClick finds HasStream
    // false and cannot play the previous song by mistake.
    if (!ok) {
        m_player->With([](StyPlayerState& st) {
            st.HasStream = false;
            st.Bytes.clear();
        });
        ShowMessageDlg(this, GetLangText(StyTextInfoCaption, "Info"),
                       GetLangText(TextStyFileFailed, "The style file could not be written:") + " " + m_tempPath, 0);
        return false;
    }
    m_tempo = static_cast<int>(std::lround(song.Tempo));
    TempoScroll->SetValue(m_tempo);
    m_player->Load(std::move(bytes));
    m_player->SetTempo(m_tempo);
    // Channels outside 8 to 15 have no box and are skipped. Channel 9 sets ChnChecks[1], named
    // Chn10Check. If two tracks share a channel the later one decides, and a channel without a
    // track keeps its old tick.
    for (const TStySong::TTrack& t : song.Tracks)
        if (t.Channel >= 8 && t.Channel <= 15)
            ChnChecks[static_cast<std::size_t>(t.Channel - 8)]->SetChecked(t.Condition == 0);
    m_player->With([this](StyPlayerState& st) {
        InfosLabel->setText(QString("BarLength: %1 TickerRes: %2 Tempo: %3").arg(st.BarLength).arg(st.Resolution).arg(m_tempo));
    });
    return true;
}

void TSTYPlayerDialog::PlayBttnClick()
{
    const bool loaded = m_player->With([](StyPlayerState& st) { return st.HasStream; });
    if (!loaded) {
        m_player->Stop();
        return;
    }
    StopBttn->setEnabled(true);
    PlayBttn->setEnabled(false);
    // 255 serves as "nothing shown yet", so the first display tick sees a difference and fills
    // BarPosLabel.
    m_lastVariation = m_lastState = 255;
    // The port must be in place before Play, or the first notes would go to the previous one.
    if (m_device)
        m_output->Port = m_device->DevPort;
    m_player->Play();
    ShowChannelRouting();
    setWindowTimer(StyDisplayTimerId, StyDisplayTimerMs);
}

// Reached from the button and from windowMessage. The player is stopped before the lists are
// emptied, so lines written up to the end are included. Jump lines also appear during playing, but
// the event log is shown only here.
void TSTYPlayerDialog::StopBttnClick()
{
    killWindowTimer(StyDisplayTimerId);
    m_player->Stop();
    StopBttn->setEnabled(false);
    PlayBttn->setEnabled(true);
    takeJumpLines();
    std::vector<std::string> log;
    // Swapping leaves the player's log empty, so a second Stop does not list the same events
    // again, and the slow list box work happens outside With.
    m_player->With([&](StyPlayerState& st) { log.swap(st.EventLog); });
    for (const std::string& line : log)
        ShowListBox->addItem(QString::fromStdString(line));
}

void TSTYPlayerDialog::RecordBttnClick()
{
    const bool down = RecordBttn->Down();
    // Releasing the button discards the recording, both the shown lines and those still in the
    // player. The list box is shared, so jump lines vanish with it. Pressing it down clears
    // nothing.
    if (!down)
        ShowListBox->clear();
    m_player->With([down](StyPlayerState& st) {
        if (!down)
            st.EventLog.clear();
        st.Logging = down;
    });
}

void TSTYPlayerDialog::ShowJumpBttnClick()
{
    const bool down = ShowJumpBttn->Down();
    if (!down)
        ShowListBox->clear();
    m_player->With([down](StyPlayerState& st) {
        if (!down)
            st.JumpLines.clear();
        st.ShowJump = down;
    });
}

bool TSTYPlayerDialog::RecordDown() const { return RecordBttn->Down(); }

std::vector<std::string> TSTYPlayerDialog::LogLines() const
{
    std::vector<std::string> v;
    for (int i = 0; i < ShowListBox->count(); ++i)
        v.push_back(ShowListBox->item(i)->text().toStdString());
    return v;
}

void TSTYPlayerDialog::SetChord(int root, int type)
{
    std::int64_t sinceSection = 0;
    std::int32_t posInBar = 0;
    // Measured before the chord is handed over, so the label shows where in the bar it was
    // pressed. With NextTick 4000 and BarLength 1920 the position is 160; a bar length of 0 gives
    // 0 instead of a division by zero.
    m_player->With([&](StyPlayerState& st) {
        posInBar = st.BarLength > 0 ? st.NextTick % st.BarLength : 0;
        sinceSection = (st.Timer ? st.Timer->NowMs() : 0) - st.SectionStartTime;
    });
    ChangePosLabel->setText(QString("%1   %2").arg(posInBar).arg(sinceSection));
    m_player->SetChord(static_cast<std::uint8_t>(root), static_cast<std::uint8_t>(type), true);
}

void TSTYPlayerDialog::ShowChannelRouting()
{
    // Everything is painted white first, because the loop below colours only routed channels and
    // would leave old routes visible.
    for (QWidget* s : Shapes)
        styPaintShape(s, 0xFFFFFF);
    for (QWidget* s : OutShapes)
        styPaintShape(s, 0xFFFFFF);
    std::array<std::uint8_t, 16> map{};
    m_player->With([&](StyPlayerState& st) { map = st.ChannelMap; });
    // The colour index advances only for routed channels: if just channels 0 and 3 are routed,
    // they get the first two colours. Source and target share a colour; when two channels lead to
    // one slot, the later one colours the target. OutShapes has eight entries, so StySlotCount
    // must not exceed 8.
    std::size_t colour = 0;
    for (std::size_t c = 0; c < 16; ++c) {
        if (map[c] >= StySlotCount)
            continue;
        const std::uint32_t col = StyRoutingColours[std::min<std::size_t>(colour++, 15)];
        styPaintShape(Shapes[c], col);
        styPaintShape(OutShapes[map[c]], col);
    }
}

void TSTYPlayerDialog::takeJumpLines()
{
    std::vector<std::string> lines;
    m_player->With([&](StyPlayerState& st) { lines.swap(st.JumpLines); });
    for (const std::string& line : lines)
        ShowListBox->addItem(QString::fromStdString(line));
}

void TSTYPlayerDialog::displayTick()
{
    takeJumpLines();
    int variation = 0, state = 0;
    std::int32_t last = 0, next = 0;
    double tempo = 0, msPerTick = 0, ticksPerMs = 0;
    // All values are taken in a single With call so that they belong to the same moment of
    // playing.
    m_player->With([&](StyPlayerState& st) {
        variation = st.PendingVariation;
        state = st.State;
        last = st.LastTick;
        next = st.NextTick;
        tempo = st.Tempo;
        msPerTick = st.MsPerTick;
        ticksPerMs = st.TicksPerMs;
    });
    // Repainting 24 shapes through style sheets is costly, so it happens only when variation or
    // state changes. The tempo in BarPosLabel is refreshed just then too, while the labels below
    // follow each tick.
    if (variation != m_lastVariation || state != m_lastState) {
        BarPosLabel->setText(QString::fromStdString(StyVariationText(static_cast<std::uint8_t>(variation)) +
                                                    StyStateText(static_cast<std::uint8_t>(state)) + " Tempo:" +
                                                    std::to_string(std::lround(tempo))));
        ShowChannelRouting();
        m_lastVariation = variation;
        m_lastState = state;
    }
    AbsTimeLabel->setText(QString("%1 %2").arg(last).arg(next));
    BarLengthmsekLabel->setText(QString("Tempo: %1 MSTicker: %2 TicksMS: %3")
                                    .arg(tempo)
                                    .arg(std::lround(msPerTick))
                                    .arg(std::lround(ticksPerMs)));
}

void TSTYPlayerDialog::onWindowTimer(int id)
{
    if (id == StyDisplayTimerId)
        displayTick();
}

bool TSTYPlayerDialog::windowMessage(plat::Message& m)
{
    if (m.Msg != StyMsgNotify)
        return false;
    // Codes 101, 102 and 134 all stop the playing. Any other code under message 99 is swallowed
    // without effect, since true reports it as handled.
    const int code = static_cast<int>(m.WParam & 0xFFFF);
    if (code == 101 || code == 102 || code == 134)
        StopBttnClick();
    return true;
}
