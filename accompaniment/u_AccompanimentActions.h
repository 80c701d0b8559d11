#pragma once
// The accompaniment side's installation: the actions behind the song
// window's harmonise, generator, band transposition and band bar commands
// (TAccompanimentActions of editing/u_SongPanes.h), and the applier of band
// undo items (kind 13). InstallAccompaniment is called once at start-up.
//
// Harmonise and Generate save the note and controller lists of the parts
// they change, so their one record gives the song back exactly.

#include <memory>

#include "editing/u_SongPanes.h"

// Captions of the records of the song tools.
inline constexpr int TextHarmonised = 13322, TextPartGenerated = 13321;
// Notices of the generator command.
inline constexpr int TextNoGuitarPattern = 4022, TextNoChordsInRange = 4023;

class TAccompanimentCommands : public TAccompanimentActions {
public:
    [[nodiscard]] std::unique_ptr<TUndoBasisObject> Harmonise(TTapeSong& song,
                                                            const THarmoniseChoice& choice) override;
    [[nodiscard]] std::unique_ptr<TUndoBasisObject> Generate(TTapeSong& song, const TGeneratorChoice& choice,
                                                           int& message) override;
    [[nodiscard]] std::unique_ptr<TUndoBasisObject> TransposeBandChords(TTapeSong& song,
                                                                      std::int32_t semitones) override;
    [[nodiscard]] std::unique_ptr<TUndoBasisObject> InsertDeleteBandBars(TTapeSong& song, int mode,
                                                                       std::int32_t first,
                                                                       std::int32_t count) override;
    [[nodiscard]] std::unique_ptr<TUndoBasisObject> PasteBandBars(TTapeSong& song, std::int32_t first,
                                                                std::int32_t times, const TBandClip& clip) override;
    [[nodiscard]] bool ChordsReadableInRange(const TTapeSong& song, std::int32_t from, std::int32_t to) override;
};

// Registers the band undo applier and installs the actions.
void InstallAccompaniment();
