#pragma once
// What the bar commands of TSongControl share between their sources: the
// language texts of their records and messages, the play position the bars
// dialog starts from, and the message box of a refusal.

#include <cstdint>
#include <memory>

#include "Zor_Lib/u_global.h"
#include "editing/u_SongPanes.h"
#include "model/u_EngineLink.h"
#include "song/u_Undo.h"

namespace barsupport {

// Captions of the refusals.
inline constexpr int CaptionPart = 12166, CaptionScore = 12169, CaptionMeter = 12152;
// Refusals: clipboard of another resolution, a paste into a part that added
// nothing, a score paste whose track count differs or that would not end on
// a bar line, score bars inserted nothing, a part that could not grow, some
// parts that could not grow, a new time signature that would cut a part.
inline constexpr int TextOtherResolution = 12247, TextPasteAddedNothing = 12190, TextTrackCountDiffers = 12196,
                     TextNotOnBarLine = 12197, TextScoreInsertNothing = 12195, TextNotExtended = 12189,
                     TextSomeNotExtended = 12219, TextMeterCutsPart = 12172;
// Records: delete from a part or from tracks, time range inserted into
// tracks, score bars cut or deleted, score bars inserted.
inline constexpr int TextPartRangeDeleted = 13294, TextRangeIntoTracks = 13265, TextScoreBarsCut = 13300,
                     TextScoreBarsInserted = 13301;

// The play position the bars dialog starts from (the engine's position).
inline std::int32_t barsPlayPosition()
{
    const TEngineLink* link = EngineLink();
    return link ? link->Position() : 0;
}

inline std::unique_ptr<TUndoBasisObject> newBarRecord(int text)
{
    return std::make_unique<TUndoBasisObject>(text, 0, ukind::Compound);
}

inline void showBarMessage(TSongHost& host, int caption, int text)
{
    host.ShowInformation(GetLangTextE(caption), GetLangTextE(text));
}

} // namespace barsupport
