#pragma once
// A three-row diatonic layout (G, C and F rows) as players use it, and a
// layout with every field away from its default, shared by the accordion
// suites.

#include <memory>

#include "accordion/zor_Harmonica.h"

namespace harmtest {

// Treble push and pull keys of three real rows; row 1 sits on buttons 2-12,
// row 2 on 2-11, row 3 on 3-11.
inline std::unique_ptr<THarmonicaLayout> threeRowLayout()
{
    auto l = std::make_unique<THarmonicaLayout>("G-C-F");
    const int row1Push[] = {50, 55, 59, 62, 67, 71, 74, 79, 83, 86, 91};
    const int row1Pull[] = {54, 57, 60, 64, 66, 69, 72, 76, 78, 81, 84};
    const int row2Push[] = {55, 60, 64, 67, 72, 76, 79, 84, 88, 91};
    const int row2Pull[] = {59, 62, 65, 69, 71, 74, 77, 81, 83, 86};
    const int row3Push[] = {60, 65, 69, 72, 77, 81, 84, 89, 93};
    const int row3Pull[] = {64, 67, 70, 74, 76, 79, 82, 86, 88};
    for (int i = 0; i < 11; ++i) {
        l->Druck[1][i + 2] = row1Push[i];
        l->Zug[1][i + 2] = row1Pull[i];
    }
    for (int i = 0; i < 10; ++i) {
        l->Druck[2][i + 2] = row2Push[i];
        l->Zug[2][i + 2] = row2Pull[i];
    }
    for (int i = 0; i < 9; ++i) {
        l->Druck[3][i + 3] = row3Push[i];
        l->Zug[3][i + 3] = row3Pull[i];
    }
    // Bass row 1: bass buttons; row 2: chord buttons with three keys.
    for (int b = 1; b <= 8; ++b) {
        l->BassIsChord[1][b] = false;
        l->BassDruck[1][1][b] = 40 + b;
        l->BassZug[1][1][b] = 30 + b;
    }
    for (int b = 1; b <= 7; ++b) {
        l->BassIsChord[2][b] = true;
        for (int k = 1; k <= 3; ++k) {
            l->BassDruck[2][k][b] = 52 + b + 3 * k;
            l->BassZug[2][k][b] = 56 + b + 3 * k;
        }
    }
    l->CountButtons();
    return l;
}

// Every field the text forms keep set away from its default.
inline std::unique_ptr<THarmonicaLayout> unusualLayout()
{
    auto l = threeRowLayout();
    l->Name = "Club \xC3\xA4 m\xC3\xBC";
    l->nDiskantRow = 3;
    l->Basschannel = 3;
    l->Chordchannel = 5;
    l->Velocitybase = 90;
    l->UpdateVelocityCodes();
    l->SubName = "Club-System";
    l->Taktstriche = true;
    l->Pausen = false;
    l->Hollerand = true;
    l->ShowSpezHeader = true;
    l->AlternateScore = true;
    l->CapitelLetterDown = true;
    l->SpaceBassChord = 95;
    l->DruckBalkenDelta = 12;
    l->BassDelta = 2;
    l->DiskantVolume = 101;
    l->AkkordVolume = 61;
    l->BassVolume = 71;
    l->DeviceName = {"Port A", "Port B", "Port C"};
    l->FamilyName = {"Organ", "Reed", "Bass"};
    l->InstrName = {"Accordion", "Harmonica", "Tuba"};
    l->BassTextExt[1][2] = "extra";
    l->BassTextExt[2][7] = "7th";
    l->BassDruck[1][4][3] = 99; // the fourth key of a first-row button
    l->BassDruck[2][4][1] = 77; // the fourth key of a second-row button (lost in text forms)
    return l;
}

} // namespace harmtest
