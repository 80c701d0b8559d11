#pragma once
// Shared set-up of the layout tests: the spacing state and the tick
// resolution at their start-up values (96 ticks per quarter, standard
// preset) before every test, and small bar builders.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Zor_Lib/Zor_Midi.h"
#include "layout/u_BarInfo.h"
#include "layout/u_Spacing.h"
#include "model/u_TaktArt.h"

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TickerRes.SetResolution(96);
        resetSpacingState();
    }
    void TearDown() override
    {
        TickerRes.SetResolution(96);
        resetSpacingState();
    }
};

// A bar of a spaced line: the meter, its start tick, the rooms.
inline std::unique_ptr<TBarInfoObject> spacedBar(int num, int den, std::int32_t startTick = 0,
                                                 std::int32_t startRoom = 40, std::int32_t endRoom = -9,
                                                 std::int32_t grouping = 0)
{
    auto b = std::make_unique<TBarInfoObject>(1, 1);
    b->SetupBar(startRoom, endRoom, 0, grouping, false, false, -1, -1,
                MakeMeterStyle(static_cast<std::uint8_t>(num), static_cast<std::uint8_t>(den)), startTick, false,
                false, false, false);
    return b;
}

// A plain note of a value code at a tick (relative to the bar start).
struct Note {
    std::int32_t tick;
    int code;
    std::int32_t length;
    std::uint8_t acc = 0;
};

inline void addNotes(TBarInfoObject& b, const std::vector<Note>& notes)
{
    for (const Note& n : notes)
        b.AddNoteColumn(b.StartTick + n.tick, n.code, 0, 0, 0, 0, n.acc, n.length - 1);
}


// A 4/4 bar with the notes' columns and their widths.
inline std::unique_ptr<TBarInfoObject> measured(const std::vector<Note>& notes, std::int32_t startRoom = 40,
                                                std::int32_t endRoom = -9, std::int32_t startTick = 0)
{
    auto b = spacedBar(4, 4, startTick, startRoom, endRoom);
    addNotes(*b, notes);
    b->ComputeColumnWidths(0);
    return b;
}

template <class Field>
std::vector<std::int32_t> columnField(const TBarInfoObject& b, Field f)
{
    std::vector<std::int32_t> v;
    for (const auto& c : b.Columns)
        v.push_back(static_cast<std::int32_t>((*c).*f));
    return v;
}

inline std::vector<std::int32_t> columnWidths(const TBarInfoObject& b) { return columnField(b, &TSpaceObject::Width); }
inline std::vector<std::int32_t> columnTicks(const TBarInfoObject& b) { return columnField(b, &TSpaceObject::Tick); }
