#pragma once
// The channel split of a recorded take and its reading as a MIDI button
// accordion: the treble on channel 0, the chord and bass buttons on the
// layout's channels, the bellows direction and row in the note-on velocity
// and the button number in the note-off velocity. Qt-free.
//
// Every change of the song is recorded in the undo record the caller
// passes; the caller pushes it. The accordion operations act only while the
// global layout library is loaded and return without effect otherwise.
// Button label texts always end in one blank.

#include <cstdint>
#include <memory>

class TTapeSong;
class TMidiCounterColl;
class TUndoBasisObject;
class THarmonicaLayout;
class TPart;

// The lowest MIDI channel (0-15) used by a channel message of the list; -1
// when there is none.
[[nodiscard]] int FirstUsedChannel(const TMidiCounterColl& coll);
// Moves every message of the channel out of coll into a new list, rewritten
// to channel 0 (within a tick from the last message to the first); nullptr,
// nothing created, when the channel has none. Ticks that lose all their
// messages stay in coll as empty entries.
[[nodiscard]] std::unique_ptr<TMidiCounterColl> ExtractChannel(TMidiCounterColl& coll, int channel);

// Nothing without controllers. Otherwise the track's header is recorded,
// the first control change of the device's "Volume" controller (7 when the
// device names none) gives the track its volume, and the track's setup is
// sent to its device.
void ApplyRecordedVolume(TTapeSong& song, int track, const TMidiCounterColl* ctrls, TUndoBasisObject& undo);
// With a loaded library, a layout and a slot 0 (treble), 1 (chord) or 2
// (bass): the track takes the slot's volume, channel and, when the
// instrument library resolves it, the slot's sound. Otherwise
// ApplyRecordedVolume.
void AssignMapInstrument(TTapeSong& song, const THarmonicaLayout* layout, int slot, TUndoBasisObject& undo,
                         const TMidiCounterColl* ctrls, int track);

// Push flags (ChgPress) and treble rows (Tab) of the note-ons from their
// velocity codes.
void FlagTreblePushNotes(TMidiCounterColl& notes, std::int32_t scorePart, const THarmonicaLayout& layout);
void FlagBassPushNotes(TMidiCounterColl& notes, std::int32_t scorePart, const THarmonicaLayout& layout);

// One button label text event per tick of the notes in [first, last] (the
// list's ticks; written at tickOffset + tick into the song's text list),
// recorded in one lyric insert item appended to undo when it holds any.
void AddChordButtonTexts(TUndoBasisObject& undo, TTapeSong& song, std::int32_t tickOffset, TMidiCounterColl& notes,
                         std::int32_t first, std::int32_t last, std::int32_t scorePart,
                         const THarmonicaLayout* layout, bool useCodes);
void AddBassButtonTexts(TUndoBasisObject& undo, TTapeSong& song, std::int32_t tickOffset, TMidiCounterColl& notes,
                        std::int32_t first, std::int32_t last, std::int32_t scorePart, const THarmonicaLayout* layout,
                        bool useCodes);

// Button label texts of the chord (bass) buttons for every bar of
// [firstTick, lastTick], from the part holding the bar on the first track
// from track 2 on whose channel is the layout's chord (bass) channel.
void AddChordTextsByBar(TUndoBasisObject& undo, TTapeSong& song, std::int32_t scorePart, std::int32_t firstTick,
                        std::int32_t lastTick, int layoutIndex);
void AddBassTextsByBar(TUndoBasisObject& undo, TTapeSong& song, std::int32_t scorePart, std::int32_t firstTick,
                       std::int32_t lastTick, int layoutIndex);
// Rest marks (": " per free quarter, ". " per free eighth in other meters)
// where neither the chord part nor the bass part sounds and the text list is
// empty, bar by bar over [firstTick, lastTick], on the first tracks from
// track 2 on whose channels are the layout's chord and bass channels.
void AddAccordionTextsByBar(TUndoBasisObject& undo, TTapeSong& song, std::int32_t scorePart, std::int32_t firstTick,
                            std::int32_t lastTick, int layoutIndex);
void AddRestMarksInBar(TUndoBasisObject& undo, TTapeSong& song, const TPart* chordPart, const TPart* bassPart,
                       std::int32_t bar, std::int32_t barStart, std::int32_t barEnd, std::int32_t scorePart);

// The accompaniment generator: chord and bass notes from the button label
// texts of the section [firstTick, lastTick] (bars firstBar to endBar - 1 of
// the meter map, from 1) into the layout's chord and bass tracks, searched
// from the treble track on (unused tracks set up when there are none); the
// section is cleared out of their parts first. The treble track's push
// flags choose push or pull keys.
void GenerateChordBass(TUndoBasisObject& undo, TTapeSong& song, std::int32_t scorePart, std::int32_t firstTick,
                       std::int32_t lastTick, std::int32_t firstBar, std::int32_t endBar, int layoutIndex, int track);
// One bar of it: three or four notes per chord button label, one per bass
// button label, a sixteenth-note triplet less a 128th long, velocity 100.
void GenerateChordBassInBar(TTapeSong& song, int track, TPart* chordPart, TPart* bassPart, std::int32_t bar,
                            std::int32_t lastTick, std::int32_t scorePart, const THarmonicaLayout& layout);
