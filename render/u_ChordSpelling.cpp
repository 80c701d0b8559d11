#include "render/u_ChordSpelling.h"

#include "render/u_BarNotes.h"

void FillKeySignatureTable(TStaffStepTable& table, int, bool) { table.fill(0); }

void TChordColumn::Reset()
{
    Count = 0;
    Items.fill(nullptr);
    Keys.fill(255);
    Sides.fill(0);
}

bool TChordColumn::Add(TNoteItem* item)
{
    if (Count >= ChordColumnMax)
        return false;
    Items[static_cast<std::size_t>(Count++)] = item;
    return true;
}

int StaffKeyCode(const TSpellContext&) { return 0; }

void SpellChordColumn(const TSpellContext&, TChordColumn&, TStaffStepTable&, std::vector<TAccordionChoice>*) {}

int GraceNoteKeyOffset(int, int, int, int, int) { return 0; }

TAccordionNote AccordionNote(const THarmonicaLayout*, std::uint8_t key, int, int) { return {key, 0, 0, 0}; }

const THarmonicaLayout* TrackAccordionLayout(const TPrintTrackObject&) { return nullptr; }

void StoreAccordionChoices(TMidiCounterColl&, std::int32_t, const std::vector<TAccordionChoice>&) {}

void StoreAccordionChoice(TMidiMsg&, std::int32_t, std::uint8_t, std::uint8_t) {}
