/*
 * Plays a style stream section by section from a one-shot timer. Each firing handles the events
 * that are due, rewinds to the first one that is not, and arms the timer for it. Sections are
 * indexed by PendingPart + PendingVariation, and that index picks both the start position and the
 * channel tables; section ends and user choices move the pair on. The free functions work on
 * StyPlayerState without locking, while TStyPlayer wraps them in one mutex, shared by its callers
 * and the timer callback.
 */
#include "styles/u_StyEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "styles/u_StyRouting.h"

namespace {

// Jumps one callback may make without time passing: a section without any
// tick between its markers would otherwise loop for ever inside one
// callback. Past this the chain waits one bar.
constexpr int StyMaxJumpsPerCallback = 16;

std::int64_t styNow(const StyPlayerState& st) { return st.Timer ? st.Timer->NowMs() : 0; }

// Each arm stores a new token, and StyTimerCallback ignores a firing whose token is not the stored
// one. The delay is kept at 1 ms or more; without a timer nothing happens.
void styArm(StyPlayerState& st, std::int64_t delayMs)
{
    const int d = static_cast<int>(std::clamp<std::int64_t>(delayMs, 1, std::numeric_limits<int>::max() / 2));
    if (st.Timer)
        st.TimerToken = st.Timer->Arm(d);
}

// Reads body byte i of the table chunk whose header lies at pos; 0 outside.
std::uint8_t styTableByte(const StyPlayerState& st, std::int32_t pos, int i)
{
    // The body starts 8 bytes after pos. The sum is taken in 64 bits so that a large pos cannot
    // overflow before the range test.
    const std::int64_t at = std::int64_t(pos) + 8 + i;
    return at >= 0 && at < static_cast<std::int64_t>(st.Bytes.size()) ? st.Bytes[static_cast<std::size_t>(at)] : 0;
}

// The table loaders skip a table that is cut off by the end of the bytes, so its missing fields
// are not read as zeros.
bool styTableWhole(const StyPlayerState& st, std::int32_t pos)
{
    return pos >= 0 && std::int64_t(pos) + StyCtabChunkBytes <= static_cast<std::int64_t>(st.Bytes.size());
}

void styReadRules(const StyPlayerState& st, std::int32_t pos, TStySlot& slot)
{
    slot.NTR = styTableByte(st, pos, 20);
    slot.NTT = styTableByte(st, pos, 21);
    slot.HighestKey = styTableByte(st, pos, 22);
    slot.LowLimit = styTableByte(st, pos, 23);
    slot.HighLimit = styTableByte(st, pos, 24);
    slot.RTR = styTableByte(st, pos, 25);
}

// Parses one event at the stream position after its delta; channel
// messages are not sent. Returns true when a meta event jumped.
bool styParseSilently(StyPlayerState& st, std::uint8_t& running)
{
    const std::uint8_t status = ReadStyByte(st);
    if (status < 0x80) {
        // A byte below 0x80 is already the first data byte of a message under running status, so
        // it is passed along; after a fresh status, -1 says that no data byte has been read. With
        // no running status the byte is dropped.
        if (running)
            PlayStyChannelEvent(st, running, status, false, false);
    } else if (status < 0xF0) {
        running = status;
        PlayStyChannelEvent(st, status, -1, true, false);
    } else if (status == 0xFF) {
        bool jumped = false;
        HandleStyMetaEvent(st, ReadStyByte(st), true, jumped);
        return jumped;
    } else if (status <= 0xF7) {
        SkipStySysEx(st);
    }
    return false;
}

} // namespace

std::string StyVariationText(std::uint8_t variation)
{
    switch (variation) {
    case 0: return "V_A - ";
    case 4: return "V_B - ";
    case 8: return "V_C - ";
    case 12: return "V_D - ";
    default: return "V_not set - ";
    }
}

std::string StyStateText(std::uint8_t state)
{
    switch (state) {
    case 0: return "V_intro";
    case 1: return "V_main";
    case 2: return "V_fill_in";
    case 3: return "V_ending";
    default: return "not set";
    }
}

void LogStySection(StyPlayerState& st)
{
    // StySectionEnd calls this after moving the pending pair on, so the line joins the state now
    // playing with the variation that follows: pending 14 logs "V_D - V_fill_in".
    const std::string line = StyVariationText(st.PendingVariation) + StyStateText(st.State);
    st.EventLog.push_back(line);
    if (st.ShowJump)
        st.JumpLines.push_back(line);
}

void LoadStartTables(StyPlayerState& st)
{
    // Without a start or tables for index 1 the routing stays as it was.
    const auto& positions = st.TablePositions[1];
    if (st.TableStart[1] == 0 || positions.empty())
        return;
    st.ChannelMap.fill(StyUnrouted);
    for (int s = 0; s <= 6; ++s)
        st.Slots[static_cast<std::size_t>(s)].TableChordType = 255;
    for (const std::int32_t pos : positions) {
        if (!styTableWhole(st, pos))
            continue;
        const std::uint8_t src = styTableByte(st, pos, 0) & 0x0F;
        const std::uint8_t dest = styTableByte(st, pos, 9);
        // Destinations 9 to 15 give slots 1 to 7, so 10 becomes slot 2. Destination 8, which
        // LoadSectionTables takes as slot 0, is skipped here. The chord type does not filter
        // tables here either; of two tables for one slot, the later wins.
        if (dest < 9 || dest > 15)
            continue;
        const auto slot = static_cast<std::uint8_t>(dest - 8);
        st.ChannelMap[src] = slot;
        TStySlot& s = st.Slots[slot];
        s.TableChordType = styTableByte(st, pos, 19);
        styReadRules(st, pos, s);
    }
}

void LoadSectionTables(StyPlayerState& st)
{
    // The map is cleared before the index test, so an index above 15 leaves every channel
    // unrouted.
    st.ChannelMap.fill(StyUnrouted);
    const int n = st.PendingPart + st.PendingVariation;
    if (n > 15)
        return;
    for (const std::int32_t pos : st.TablePositions[static_cast<std::size_t>(n)]) {
        if (!styTableWhole(st, pos))
            continue;
        const std::uint8_t src = styTableByte(st, pos, 0) & 0x0F;
        const std::uint8_t dest = styTableByte(st, pos, 9);
        const std::uint8_t type = styTableByte(st, pos, 19);
        // Types 0 and 2 are taken under any chord, other types only when they equal the current
        // chord type. A chord change therefore affects this choice only at the next load.
        if (!(type == 0 || type == 2 || type == st.ChordType) || dest < 8 || dest > 15)
            continue;
        const auto slot = static_cast<std::uint8_t>(dest - 8);
        st.ChannelMap[src] = slot;
        TStySlot& s = st.Slots[slot];
        s.SourceChannel = src;
        s.TableChordType = type;
        styReadRules(st, pos, s);
        s.EmptyNotes();
    }
}

// Chooses what follows a finished section. Before the first note, or after an ending, the position
// goes to the setup section, and an ending also stops the playing. Otherwise the steps table maps
// the pending index to the section to start, its state and the index to hold pending after it.
void StySectionEnd(StyPlayerState& st)
{
    if (st.NoNoteYet || st.State == 3) {
        st.NextPosition = st.SectionStart[StySetupSlot];
        st.NoNoteYet = false;
        if (st.State == 3)
            st.Playing = false;
    } else {
        st.SectionStartTime = styNow(st);
        st.State = 1;
        // What plays now, its state, and the pending section afterwards
        // (-1: unchanged).
        struct TStyStep {
            int Plays, State, After;
        };
        // Row 6 is part 2 of variation 4: section 6 plays as a fill-in, then index 5 is pending,
        // which repeats itself until something else is chosen. The After values, and the rows
        // marked -1, are 1, 5, 9 or 13, so PendingVariation below stays 0, 4, 8 or 12.
        static constexpr TStyStep steps[15] = {
            {0, 0, 1}, {1, 1, -1}, {2, 2, 1}, {3, 3, 1},   {4, 0, 5},    {5, 1, -1},  {6, 2, 5},  {7, 3, 1},
            {8, 0, 9}, {9, 1, -1}, {10, 2, 9}, {11, 3, 1}, {12, 2, 1}, {13, 1, -1}, {14, 2, 13},
        };
        const int pending = st.PendingPart + st.PendingVariation;
        // An index outside the table keeps the old NextPosition and falls back to index 1.
        int after = 1;
        if (pending >= 0 && pending < 15) {
            const TStyStep& s = steps[pending];
            st.NextPosition = st.SectionStart[static_cast<std::size_t>(s.Plays)];
            st.State = static_cast<std::uint8_t>(s.State);
            after = s.After < 0 ? pending : s.After;
        }
        // Main A is part 1 of variation 0, Main B 1 + 4, Main C 1 + 8, Main D 1 + 12.
        st.PendingPart = 1;
        st.PendingVariation = static_cast<std::uint8_t>(after - 1);
        if (st.Logging)
            LogStySection(st);
        // The tables follow the index now pending, not the section being started: when pending 6
        // starts section 6, index 5 is the one compared and loaded.
        if (st.PendingPart + st.PendingVariation != st.LoadedTables) {
            st.LoadedTables = static_cast<std::uint8_t>(st.PendingPart + st.PendingVariation);
            LoadSectionTables(st);
        }
        if (st.NextPosition == 0)
            st.PendingVariation = 0;
    }
    SetStyPosition(st, st.NextPosition);
    // Ticks count from the start of a section, so both restart with it.
    st.NextTick = 0;
    st.LastTick = 0;
}

// Falls back to index 13, which is part 1 of variation 12. The read position moves only while
// DialogPlaying is set; otherwise it stays at the end and the callback loop stops there.
void HandleStyStreamEnd(StyPlayerState& st)
{
    st.PendingPart = 1;
    st.PendingVariation = 12;
    st.LoadedTables = 13;
    LoadSectionTables(st);
    st.NextPosition = st.SectionStart[13];
    if (st.DialogPlaying) {
        SetStyPosition(st, st.NextPosition);
        st.NextTick = 0;
        st.LastTick = 0;
    }
}

// Enters the section at NextPosition partway through, so that the beat goes on. Events up to the
// target tick are parsed without sending channel messages, which still lets meta events act; the
// first event beyond the target arms the timer.
void FastForwardInSection(StyPlayerState& st, std::int32_t tickInBar)
{
    SetStyPosition(st, st.NextPosition);
    // The target is the tick in the bar plus the ticks that have passed since the timer was last
    // armed.
    const std::int64_t target = std::llround(double(styNow(st) - st.ArmTime) * st.TicksPerMs) + tickInBar;
    std::int64_t t = 0;
    std::uint8_t running = 0;
    while (StyRemaining(st) >= 3) {
        const std::size_t before = st.Pos;
        std::uint32_t delta = 0;
        ReadVarLen(st, delta);
        t += delta;
        if (t <= target)
            st.LastTick = static_cast<std::int32_t>(std::min<std::int64_t>(t, std::numeric_limits<std::int32_t>::max()));
        if (styParseSilently(st, running))
            return;
        if (t > target) {
            // The event past the target was parsed only to find its end, so the position returns
            // to its delta for the callback to read again. With target 600, an event at 480 and
            // the next at 720, LastTick is 480 and NextTick 720; the callback adds the delta of
            // 240, reaches 720 and plays it.
            st.Pos = before;
            st.NextTick = static_cast<std::int32_t>(std::min<std::int64_t>(t, std::numeric_limits<std::int32_t>::max()));
            double delay = double(t) * st.MsPerTick - double(target) * st.MsPerTick;
            if (delay <= 0)
                delay = 1;
            st.ArmTime = styNow(st);
            styArm(st, std::llround(delay));
            return;
        }
    }
}

void JumpToSection(StyPlayerState& st)
{
    if (!st.DialogPlaying)
        return;
    st.Pause = true;
    // Whatever the pending part is, the jump goes to the part 2 section of the variation:
    // variation 4 gives index 6, variation 12 gives 14. The pending pair is kept, so the section
    // it names starts when this one ends.
    st.NextPosition = st.SectionStart[static_cast<std::size_t>(std::min(2 + st.PendingVariation, 14))];
    st.State = 2;
    st.LoadedTables = static_cast<std::uint8_t>(st.PendingPart + st.PendingVariation);
    LoadSectionTables(st);
    const std::int32_t bar = std::max(1, st.BarLength);
    // With a bar of 1920 ticks and LastTick 2400 this gives 480. The maximum of 1 above keeps the
    // division off zero.
    const std::int32_t tickInBar = st.LastTick - (st.LastTick / bar) * bar;
    st.JumpOffset = tickInBar;
    SetStyPosition(st, st.NextPosition);
    FastForwardInSection(st, tickInBar);
    if (st.Logging)
        LogStySection(st);
    st.Pause = false;
}

// Codes 0 to 3 pick variations 0, 4, 8 and 12, code 4 picks index 12 and code 6 an ending; other
// codes do nothing. During play the choice goes through JumpToSection, so a fill-in sounds first
// and the chosen section follows at its end.
void SelectStySection(StyPlayerState& st, int code)
{
    if (code >= 0 && code <= 3) {
        const auto variation = static_cast<std::uint8_t>(code * 4);
        if (st.DialogPlaying) {
            st.PendingPart = 1;
            st.PendingVariation = variation;
            JumpToSection(st);
        } else {
            st.PendingPart = 2;
            st.PendingVariation = variation;
        }
    } else if (code == 4) {
        if (st.DialogPlaying) {
            st.PendingPart = 12;
            st.PendingVariation = 0;
            JumpToSection(st);
        }
    } else if (code == 6 && st.DialogPlaying) {
        const int loaded = st.LoadedTables;
        if (loaded == 12 || loaded > 14) {
            JumpToSection(st);
            return;
        }
        // Endings exist in the steps table only at 3, 7 and 11. Loaded index 5 leads to 7, and 13
        // or 14, which have no ending of their own, also go to 7.
        const int variation = loaded <= 3 ? 0 : loaded <= 7 ? 4 : loaded <= 11 ? 8 : 4;
        st.PendingPart = 3;
        st.PendingVariation = static_cast<std::uint8_t>(variation);
        JumpToSection(st);
    }
}

// Returns true once playing has ended; a stale token, a cleared Run or a stream at its end gives
// false.
bool StyTimerCallback(StyPlayerState& st, std::uint64_t token)
{
    if (token != st.TimerToken || StyAtEnd(st) || !st.Run)
        return false;
    if (st.Pause) {
        styArm(st, 4);
        return false;
    }
    std::int64_t t = st.LastTick;
    std::uint8_t running = 0;
    bool armed = false;
    int jumps = 0;
    do {
        const std::size_t before = st.Pos;
        std::uint32_t delta = 0;
        ReadVarLen(st, delta);
        t += delta;
        if (t > st.NextTick) {
            // The first two divisions give milliseconds per tick: at tempo 120 and resolution 480,
            // waiting 480 ticks takes 500 ms.
            const double delay = 60000.0 / st.Tempo / std::max(1, st.Resolution) * double(t - st.NextTick);
            st.ArmTime = styNow(st);
            styArm(st, std::max<std::int64_t>(1, std::llround(delay)));
            st.LastTick = st.NextTick;
            st.NextTick = static_cast<std::int32_t>(std::min<std::int64_t>(t, std::numeric_limits<std::int32_t>::max()));
            // The next firing starts from LastTick and adds the same delta again, so NextTick must
            // be at least that sum or the event would be put off once more. Starting from t 100
            // and NextTick 120, a delta of 50 gives LastTick 120 and NextTick 150; as 170 exceeds
            // 150, NextTick becomes 200 and the event plays.
            if (std::int64_t(st.LastTick) + delta > st.NextTick)
                st.NextTick = static_cast<std::int32_t>(
                    std::min<std::int64_t>(std::int64_t(st.NextTick) + delta, std::numeric_limits<std::int32_t>::max()));
            st.Pos = before;
            armed = true;
            break;
        }
        // Counted only after the waiting branch, so a delta that is read again after a rewind is
        // added once.
        st.TickTotal = static_cast<std::int32_t>(
            std::min<std::int64_t>(std::int64_t(st.TickTotal) + delta, std::numeric_limits<std::int32_t>::max()));
        const std::uint8_t status = ReadStyByte(st);
        if (status < 0x80) {
            if (running)
                PlayStyChannelEvent(st, running, status, false, true);
        } else if (status < 0xF0) {
            running = status;
            PlayStyChannelEvent(st, status, -1, true, true);
        } else if (status == 0xFF) {
            bool jumped = false;
            HandleStyMetaEvent(st, ReadStyByte(st), true, jumped);
            if (jumped) {
                // The jump has set a new position and tick base, so the local time follows it, and
                // a running status from the old section must not carry over.
                t = st.NextTick;
                running = 0;
                // The 17th jump in one callback arms the one-bar wait, unless that jump has ended
                // the playing.
                if (++jumps > StyMaxJumpsPerCallback && st.Playing) {
                    st.ArmTime = styNow(st);
                    styArm(st, std::llround(st.BarLength * 60000.0 / st.Tempo / std::max(1, st.Resolution)));
                    armed = true;
                    break;
                }
            }
        } else if (status <= 0xF7) {
            SkipStySysEx(st);
        }
        // The stream end handler may move the position back into the stream, so the loop condition
        // tests the end again.
        if (!armed && StyAtEnd(st))
            HandleStyStreamEnd(st);
    } while (!armed && !StyAtEnd(st) && st.Playing);
    return !st.Playing;
}

// ---------------------------------------------------------------- player

TStyPlayer::TStyPlayer(TStyTimer& timer) : m_timer(timer)
{
    m_state.Timer = &timer;
    m_timer.SetCallback([this](std::uint64_t token) { fire(token); });
}

TStyPlayer::~TStyPlayer()
{
    {
        std::lock_guard lock(m_mutex);
        m_state.Run = false;
    }
    // Run is cleared first so that a late firing does nothing. The mutex is released before
    // Cancel, letting a callback already waiting in fire take it and finish. The callback holds
    // this, so it is removed before the object goes away.
    m_timer.Cancel();
    m_timer.SetCallback({});
}

void TStyPlayer::fire(std::uint64_t token)
{
    bool ended = false;
    {
        std::lock_guard lock(m_mutex);
        ended = StyTimerCallback(m_state, token) && m_state.Run;
        // Clearing Run makes later firings return early, so one ending calls OnEnded once. The
        // call is made outside the lock, so the handler can use Stop or Play, which take the same
        // mutex.
        if (ended)
            m_state.Run = false;
    }
    if (ended && OnEnded)
        OnEnded();
}

void TStyPlayer::Load(std::vector<std::uint8_t> bytes)
{
    std::lock_guard lock(m_mutex);
    LoadStyleBytes(m_state, std::move(bytes));
}

void TStyPlayer::Play()
{
    std::lock_guard lock(m_mutex);
    StyPlayerState& st = m_state;
    if (!st.HasStream)
        return;
    st.NextPosition = st.SectionStart[1];
    st.PendingPart = 1;
    st.PendingVariation = 0;
    // Index 1 counts as loaded through LoadStartTables, so a section end that stays on index 1
    // does not call LoadSectionTables.
    st.LoadedTables = 1;
    st.State = 0;
    st.ChordRoot = StyNoChord;
    st.ChordType = 0;
    LoadStartTables(st);
    for (int s = 0; s <= 6; ++s)
        st.Slots[static_cast<std::size_t>(s)].EmptyNotes();
    SetStyPosition(st, st.NextPosition);
    st.NextTick = 0;
    st.LastTick = 0;
    st.DialogPlaying = true;
    st.Pause = false;
    st.Playing = true;
    st.TickTotal = 0;
    st.SectionStartTime = m_timer.NowMs();
    st.Run = true;
    st.ArmTime = m_timer.NowMs();
    // Armed last and under the lock: even an immediate firing waits in fire until the token and
    // the whole start state are stored.
    st.TimerToken = m_timer.Arm(1);
}

void TStyPlayer::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_state.Run = false;
        m_state.TimerToken = 0;
    }
    // As in the destructor, Cancel runs with the mutex free. The second lock then takes
    // DialogPlaying before clearing it, so a repeated Stop does not call Silence again.
    m_timer.Cancel();
    bool wasPlaying = false;
    {
        std::lock_guard lock(m_mutex);
        wasPlaying = m_state.DialogPlaying;
        m_state.Playing = false;
        m_state.DialogPlaying = false;
    }
    if (wasPlaying && Silence)
        Silence();
}

void TStyPlayer::SelectSection(int code)
{
    // Held over the whole jump, so the timer callback cannot see a section whose position, tables
    // and ticks are only partly changed.
    std::lock_guard lock(m_mutex);
    if (m_state.HasStream)
        SelectStySection(m_state, code);
}

void TStyPlayer::SetChord(std::uint8_t root, std::uint8_t type, bool revoice)
{
    std::lock_guard lock(m_mutex);
    // Kept because revoicing needs the old chord as well as the new one, which is stored before
    // the call. Without revoice nothing here touches the sounding notes.
    const std::uint8_t oldRoot = m_state.ChordRoot, oldType = m_state.ChordType;
    m_state.ChordRoot = root;
    m_state.ChordType = type;
    if (revoice)
        RevoiceSoundingNotes(m_state, oldRoot, oldType);
}

void TStyPlayer::SetTempo(double bpm)
{
    // The callback computes its delays from the tempo, so the change has to wait until a running
    // callback is done.
    std::lock_guard lock(m_mutex);
    SetStyPlayerTempo(m_state, bpm);
}
