// Rendering the action list into the pattern player's buffers (see
// u_PlayThread.h). Interface thread only.
#include "accompaniment/u_PlayThread.h"

#include <cstring>

#include "accompaniment/u_PlayAction.h"
#include "Zor_Lib/zor_checked.h"

namespace {

// Moves whole pending records into the buffer from pos while each leaves
// room for a closing switch record (the end record needs none after it).
// True when the end record went in.
bool drainPlayRecords(TPlayBytes& pending, std::uint8_t* buffer, int& pos)
{
    std::size_t off = 0;
    bool end = false;
    while (off < pending.size() && !end) {
        const std::uint8_t* rec = pending.data() + off;
        const auto len = static_cast<int>(PlayRecordLength(rec));
        end = rec[9] == playrec::End;
        const int room = PlayBufferLimit - (end ? 0 : playrec::HeaderBytes);
        if (len <= 0 || pos + len > room) {
            end = false;
            break;
        }
        std::memcpy(buffer + pos, rec, static_cast<std::size_t>(len));
        pos += len;
        off += static_cast<std::size_t>(len);
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(off));
    return end;
}

void closePlayBuffer(std::uint8_t* buffer, int pos, std::uint32_t time, std::int32_t tick)
{
    TPlayBytes bytes;
    int at = 0;
    WriteSwitchRecord(bytes, at, time, tick);
    std::memcpy(buffer + pos, bytes.data(), bytes.size());
}

} // namespace

bool RenderPlayBuffer(TPatternPlayer& player, int index, std::uint8_t port)
{
    std::uint8_t* buffer = player.Buffer(index);
    TPlayShared& shared = PlayShared();
    TActionList& list = PlayActions().List;
    TPlayBytes& pending = player.Pending();
    TPlayBytes scratch;
    int pos = 0;
    const double start = shared.PlayMs;
    bool end = drainPlayRecords(pending, buffer, pos);
    while (!end && pending.empty() && !shared.EndWritten) {
        TActionObject* head = list.Head();
        int written = 0;
        scratch.clear();
        if (head == nullptr) {
            WriteEndRecord(scratch, written, static_cast<std::uint32_t>(zor::checkedTrunc(shared.PlayMs)),
                           shared.LastTick);
        } else if (head->RenderDue(scratch, written, port)) {
            if (head->NextAfter(shared.LastTick))
                list.Requeue(head);
            else
                list.Retire(head);
        }
        pending.insert(pending.end(), scratch.begin(), scratch.begin() + written);
        end = drainPlayRecords(pending, buffer, pos);
        if (!end && pending.empty() && !shared.EndWritten && shared.PlayMs - start > 600.0) {
            const TActionObject* next = list.Head();
            closePlayBuffer(buffer, pos, static_cast<std::uint32_t>(zor::checkedTrunc(shared.PlayMs)),
                            next ? next->NextTick : shared.LastTick);
            player.MarkFilled(index);
            return false;
        }
    }
    if (!end) {
        // Records that did not fit (a dense stretch) open the next buffer;
        // this one ends early with a switch at the first of them.
        const TPlayRecord first = pending.empty() ? TPlayRecord{} : ReadPlayHeader(pending.data());
        closePlayBuffer(buffer, pos, pending.empty() ? static_cast<std::uint32_t>(zor::checkedTrunc(shared.PlayMs)) : first.Time,
                        pending.empty() ? shared.LastTick : first.Tick);
    } else {
        shared.EndRendered.store(true);
    }
    player.MarkFilled(index);
    return end;
}

void StartPatternPlay(TPatternPlayer& player, std::int32_t startTick, std::uint8_t port, bool withThread)
{
    TPlayShared& shared = PlayShared();
    shared.LastTick = startTick;
    shared.PlayMs = static_cast<double>(player.NowMs() + 50);
    bool ended = RenderPlayBuffer(player, 0, port);
    if (!ended)
        ended = RenderPlayBuffer(player, 1, port);
    if (!ended && PlayStructure().LoopEnd > shared.LastTick)
        RenderPlayBuffer(player, 2, port);
    player.Start(withThread);
}
