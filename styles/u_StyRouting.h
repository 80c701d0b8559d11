#pragma once
// Style channel routing and chord transposition: every channel message of the
// style track passes here while the style player plays. A message is routed
// from its source channel to the slot its channel table names (slot s sends
// on channel s + 8), notes are transposed from the pattern's C major to the
// chosen chord by the slot's NTR, NTT and RTR rules, each transposed note is
// kept until its note-off so that the same pitch is released, and the
// sounding notes are re-voiced when the chord changes.
//
// Output notes are folded into 0-127 by octaves before they are sent and
// kept, so a note-off always releases the note that went out. Nothing here
// locks: the caller holds the player's lock (TStyPlayer).

#include <cstdint>

#include "styles/u_StyReader.h"

// Reads the rest of a channel message (status, and its first data byte
// when the status came from running status: firstData >= 0) and, with send
// on, routes it. Returns the bytes the message takes in the stream. With
// send off nothing is sent and no slot changes, but a note-on clears the
// no-note-yet mark.
std::int64_t PlayStyChannelEvent(StyPlayerState& st, std::uint8_t status, int firstData, bool statusRead, bool send);

void PlayStyTransposedNote(StyPlayerState& st, int slot, std::uint8_t status, std::uint8_t note, bool adapt,
                           std::uint8_t velocity);
void PlayStyChordNote(StyPlayerState& st, int slot, std::uint8_t status, std::uint8_t note, std::uint8_t velocity);
void ReleaseStyNote(StyPlayerState& st, int slot, std::uint8_t status, std::uint8_t note, std::uint8_t velocity);
// note + root, an octave down when the slot's highest key is below the root,
// then into the slot's note limits.
[[nodiscard]] int TransposeToRoot(const StyPlayerState& st, int slot, int note);
// The note moved onto the current chord type.
[[nodiscard]] int FitNoteToChord(const StyPlayerState& st, int note, int root);
// After the current chord was set: re-voices the sounding notes of slots 0-6.
void RevoiceSoundingNotes(StyPlayerState& st, std::uint8_t oldRoot, std::uint8_t oldType);
[[nodiscard]] std::uint8_t ScaleStyVolume(int value);
// Any note number folded into 0-127 by whole octaves.
[[nodiscard]] std::uint8_t FoldStyNote(int note);
void LogStyEvent(StyPlayerState& st, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
