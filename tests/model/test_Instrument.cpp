// Entries, parameter lists and families in both forms.

#include <gtest/gtest.h>

#include "model/mm_Wave.h"
#include "model/u_InstrDef.h"
#include "model/u_Instrument.h"
#include "tests/model/instr_test_support.h"

namespace {
namespace test_Instrument {

using namespace instrtest;

namespace {

// Writes the object with WriteToWriter and builds a new one from the bytes. The same version goes
// to the writer and the reader, because the record layout depends on it: a version 2 record read
// as version 3 would take the string length for a marker.
template <class T>
std::unique_ptr<T> roundTrip(const T& obj, std::uint16_t version = 3)
{
    Reading rd(written([&](TWriter& w) { obj.WriteToWriter(w); }, version), version);
    return T::CreateFromReader(rd.r);
}

// Collects the text block of an object. WriteToText appends to the list it is given, so a fresh
// one here holds just this block, with the indent in front of its lines.
TTextLines textOf(const auto& obj, const std::string& indent = "")
{
    TTextLines l;
    obj.WriteToText(l, indent);
    return l;
}

} // namespace

// The bank is one number in memory and two bytes in the record: 300 = 2 * 128 + 44, so 2 is stored
// as MSB and 44 as LSB. The two bytes are not neighbours; key, volume and flag lie between them.
// The tag 210 is stored low byte first, as D2 00, and the 6 before the length 7 marks the string
// form.
TEST(Instrument, BankSplitsIntoMsbAndLsb)
{
    TInstrument in("Strings", 48, 0, 300, 90);
    const Bytes b = written([&](TWriter& w) { in.WriteToWriter(w); });
    // tag 210, filer string "Strings", patch, MSB, key, vol, flag, LSB, 3 zero
    const Bytes expect = {0xD2, 0x00, 6, 7, 'S', 't', 'r', 'i', 'n', 'g', 's', 48, 2, 0, 90, 0, 44, 0, 0, 0};
    EXPECT_EQ(b, expect);
    auto back = roundTrip(in);
    EXPECT_EQ(back->BankNr, 300);
    EXPECT_EQ(back->Name, "Strings");
    EXPECT_EQ(back->Vol, 90);
}

// In a version 2 stream the name has a two-byte length and no marker. "Harp" therefore starts with
// 4, 0 where version 3 would hold 6, 4. The size check is an ASSERT so that the indexing after it
// stays inside the buffer.
TEST(Instrument, OldStreamUsesShortStrings)
{
    TInstrument in("Harp", 46, 0, 0, 0);
    const Bytes b = written([&](TWriter& w) { in.WriteToWriter(w); }, 2);
    ASSERT_GE(b.size(), 9u);
    EXPECT_EQ(b[2], 4); // 16-bit length of a short string
    EXPECT_EQ(b[3], 0);
    auto back = roundTrip(in, 2);
    EXPECT_EQ(back->Name, "Harp");
    EXPECT_EQ(back->PatchNr, 46);
}

TEST(Controller, OldRecordsAreCorrected)
{
    struct Case {
        std::uint8_t type, range, nr;
        std::uint16_t rpn;
        std::uint8_t expType;
        std::uint16_t expRpn;
    };
    // The correction happens on the way through the record, not in the constructor. CtrlRPN holds
    // a controller pair as MSB * 256 + LSB: 1831 is 0x0727, which is 7 and 39, and 39 is 7 + 32,
    // the MIDI partner of controller 7. A pair already present is kept, as the fourth row shows,
    // and type 6 passes unchanged.
    const Case cases[] = {
        {0, 4, 64, 0, 1, 0},       // old on/off controller: MSB message
        {0, 2, 1, 0, 2, 0},        // old 14-bit range: MSB and LSB
        {2, 2, 7, 0, 2, 1831},     // 14-bit without its pair: 7 and 39
        {2, 2, 7, 0x0727, 2, 0x0727},
        {6, 0, 121, 0, 6, 0},
    };
    for (const auto& c : cases) {
        TController ctl("C", c.nr);
        ctl.CtrlType = c.type;
        ctl.CtrlRange = c.range;
        ctl.CtrlRPN = c.rpn;
        auto back = roundTrip(ctl);
        // The casts to int matter for the failure message: a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(back->CtrlType, c.expType) << int(c.type) << "/" << int(c.range);
        EXPECT_EQ(back->CtrlRPN, c.expRpn) << int(c.type) << "/" << int(c.range);
    }
}

TEST(Controller, TextBlockWritesOnlyWhatDiffers)
{
    TController c("Volume", 7);
    // Type and range are at their defaults here and get no line. The tags stand at the given
    // indent and the fields one blank deeper.
    EXPECT_EQ(textOf(c, "  "), (TTextLines{"  <Ctrl>", "   Name='Volume'", "   CtrlNr=7", "  </Ctrl>"}));
    c.CtrlType = 2;
    c.CtrlRange = 3;
    c.CtrlRPN = 0x0727;
    c.SetNoGraphEditor(true);
    const TTextLines l = textOf(c);
    // The index is shared with the caller. It starts on the opening tag and is left on the closing
    // tag, not behind it, so a caller that reads several blocks has to step on by itself.
    int i = 0;
    auto back = TController::CreateFromText(l, i, "</Ctrl>");
    EXPECT_EQ(i, static_cast<int>(l.size()) - 1);
    EXPECT_EQ(back->Name, "Volume");
    EXPECT_EQ(back->CtrlRPN, 0x0727);
    EXPECT_EQ(back->CtrlType, 2);
    EXPECT_EQ(back->CtrlRange, 3);
    // The flag was set in its negative form through SetNoGraphEditor and is asked for here in its
    // positive form, so true there means false here.
    EXPECT_FALSE(back->InGraphEditor());
}

// Values outside the limits raise no error in the text form. Type 7 and range 12 are dropped and
// the entry keeps 1 for both; without a Name line it is called "Ctrl".
TEST(Controller, TextRefusesTypesAndRangesOutOfBounds)
{
    const TTextLines l = {"<Ctrl>", " CtrlType=7", " CtrlRange=12", "</Ctrl>"};
    int i = 0;
    auto c = TController::CreateFromText(l, i, "</Ctrl>");
    EXPECT_EQ(c->Name, "Ctrl");
    EXPECT_EQ(c->CtrlType, 1);
    EXPECT_EQ(c->CtrlRange, 1);
}

TEST(Sysex, ParametersFromHexTextAndBack)
{
    // The constructor splits the hex text into one parameter per byte, each named "Info" until it
    // gets a name of its own.
    TSysex s("GM On", "F0 7E 7F 09 01 F7");
    ASSERT_EQ(s.Params->Count(), 6);
    EXPECT_EQ(s.Params->Items(1)->Value, 0x7E);
    EXPECT_EQ(s.Params->Items(1)->Name, "Info");
    EXPECT_EQ(s.Params->HexText(), "F0 7E 7F 09 01 F7");
    EXPECT_EQ(s.ToBytes(), (Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    // ToBytes completes the frame: a missing F0 is put in front and a missing F7 behind, so "43 10
    // 4C" gives five bytes. Reading stops at the first F7, which drops the 00 after it. One byte
    // that is not hex, such as "4G" or the placeholder "xx", makes the whole result empty rather
    // than shorter.
    EXPECT_EQ(TSysex("x", "43 10 4C").ToBytes(), (Bytes{0xF0, 0x43, 0x10, 0x4C, 0xF7}));
    EXPECT_EQ(TSysex("x", "F0 43 F7 00").ToBytes(), (Bytes{0xF0, 0x43, 0xF7}));
    EXPECT_TRUE(TSysex("x", "F0 4G F7").ToBytes().empty());
    EXPECT_TRUE(TSysex("x", "F0 41 xx F7").ToBytes().empty());
}

TEST(Sysex, VariableKind)
{
    struct Case {
        const char* text;
        int kind;
    };
    // The kind depends on the count of lower-case "xx" groups: one gives 7 and two give 8.
    // Upper-case "XX" and a single "x" are not placeholders and give 0, like a message without
    // variables.
    const Case cases[] = {{"F0 41 10 F7", 0}, {"F0 41 xx F7", 7}, {"F0 41 xx xx F7", 8},
                          {"F0 41 XX F7", 0}, {"F0 41 x F7", 0},   {"", 0}};
    for (const auto& c : cases) {
        TSysex s("v", "");
        // The text is assigned after construction from an empty string, so the answer has to come
        // from SysexData and not from the parameter list.
        s.SysexData = c.text;
        EXPECT_EQ(s.VariableKind(), c.kind) << c.text;
    }
}

TEST(Sysex, BinaryKeepsParametersAndRebuildsData)
{
    TSysex s("Reset", "F0 41 10 F7");
    s.SysexFlag = 5;
    s.Params->Items(2)->Name = "Device";
    s.Params->Items(2)->IsHex = false;
    // The text now disagrees with the parameters, which shows which of the two wins when the
    // record is stored and read. Code that edits the parameters can rely on them, not on this
    // string, reaching a version 3 stream.
    s.SysexData = "stale";
    auto back = roundTrip(s);
    EXPECT_EQ(back->SysexName, "Reset");
    EXPECT_EQ(back->SysexFlag, 5);
    ASSERT_EQ(back->Params->Count(), 4);
    EXPECT_EQ(back->Params->Items(2)->Name, "Device");
    EXPECT_FALSE(back->Params->Items(2)->IsHex);
    EXPECT_EQ(back->SysexData, "F0 41 10 F7"); // rebuilt from the parameters
}

// A version 2 record does not carry the parameter list of a sysex entry. Reading builds it again
// from the hex text, so the values survive while a name given to a parameter falls back to "Info".
TEST(Sysex, OldRecordBuildsParametersFromText)
{
    TSysex s("Old", "F0 43 F7");
    s.Params->Items(1)->Name = "lost";
    auto back = roundTrip(s, 2);
    ASSERT_EQ(back->Params->Count(), 3);
    EXPECT_EQ(back->Params->Items(1)->Name, "Info");
    EXPECT_EQ(back->Params->Items(1)->Value, 0x43);
}

TEST(Sysex, ParameterNameIsAFixedFieldInVersion2)
{
    TExtendetInfoList l;
    l.Add(std::make_unique<TExtendetInfo>("Device", 1, true, "10"));
    const Bytes b = written([&](TWriter& w) { l.Write(w); }, 2);
    // The list header takes 6 bytes and the one parameter 36, which makes 42. The name occupies 31
    // of them although "Device" has only six letters, so the size does not depend on the name.
    EXPECT_EQ(b.size(), 6u + 2 + 31 + 3);
    Reading rd(b, 2);
    auto back = TExtendetInfoList::CreateFromReader(rd.r);
    ASSERT_EQ(back->Count(), 1);
    EXPECT_EQ(back->First()->Name, "Device");
    EXPECT_EQ(back->First()->Value, 0x10);
}

TEST(Sysex, TextBlock)
{
    TSysex s("Reset", "F0 41 F7");
    s.SysexFlag = 12;
    s.Params->Items(1)->Name = "Maker";
    s.Params->Items(1)->Range = 5;
    s.Params->Items(1)->IsHex = false;
    const TTextLines l = textOf(s);
    // Parameter values are written in decimal, unlike the hex of SysexData: F0 is 240, 41 is 65
    // and F7 is 247. The first and last parameters keep the name "Info", range 1 and hex display,
    // so only their Value line appears. Each nested block is indented one blank more than the one
    // around it.
    const TTextLines expect = {"<Sysex>",         " SysexName='Reset'", " SysexFlag=12", " SysexData='F0 41 F7'",
                               " <ExtInfoList>",  "  <ExtInfo>",        "   Value=240",  "  </ExtInfo>",
                               "  <ExtInfo>",     "   Name='Maker'",    "   Value=65",   "   Range=5",
                               "   IsHex=FALSE",  "  </ExtInfo>",       "  <ExtInfo>",   "   Value=247",
                               "  </ExtInfo>",    " </ExtInfoList>",    "</Sysex>"};
    EXPECT_EQ(l, expect);
    int i = 0;
    auto back = TSysex::CreateFromText(l, i, "</Sysex>");
    EXPECT_EQ(i, static_cast<int>(l.size()) - 1);
    EXPECT_EQ(back->SysexFlag, 12);
    EXPECT_EQ(back->SysexData, "F0 41 F7");
    ASSERT_EQ(back->Params->Count(), 3);
    EXPECT_EQ(back->Params->Items(1)->Name, "Maker");
    EXPECT_EQ(back->Params->Items(1)->Range, 5);
    EXPECT_FALSE(back->Params->Items(1)->IsHex);
}

// Lines may be missing from a block. The flag is taken without a data line before it, the data
// stays empty and the name falls back to "Sysex".
TEST(Sysex, FlagLineWithoutDataLine)
{
    const TTextLines l = {"<Sysex>", " SysexFlag=5", "</Sysex>"};
    int i = 0;
    auto s = TSysex::CreateFromText(l, i, "</Sysex>");
    EXPECT_EQ(s->SysexFlag, 5);
    EXPECT_EQ(s->SysexData, "");
    EXPECT_EQ(s->SysexName, "Sysex");
}

TEST(Sysex, InsertAndDeleteBytes)
{
    TSysex two("t", "F0 F7");
    // With only two parameters left DeleteByte refuses, answers -1 and changes nothing.
    EXPECT_EQ(two.DeleteByte(0), -1);
    EXPECT_EQ(two.Params->Count(), 2);
    // InsertByte puts the new parameter behind the given index and returns its place, so inserting
    // at 0 gives 1. The list takes over the object through the unique_ptr.
    EXPECT_EQ(two.InsertByte(0, std::make_unique<TExtendetInfo>("Info", 1, true, "41")), 1);
    EXPECT_EQ(two.Params->HexText(), "F0 41 F7");
    EXPECT_EQ(two.InsertByte(1, std::make_unique<TExtendetInfo>("Info", 1, true, "10")), 2);
    EXPECT_EQ(two.Params->HexText(), "F0 41 10 F7");
    // DeleteByte returns the index to go on with. Removing index 3 of four leaves three entries,
    // so the answer is 2, the new last one; removing index 1 leaves another entry at that place
    // and answers 1.
    EXPECT_EQ(two.DeleteByte(3), 2); // the last went
    EXPECT_EQ(two.DeleteByte(1), 1);
    EXPECT_EQ(two.Params->HexText(), "F0 10");
    // GetBytes hands out the parameters as they stand and adds no closing F7, which ToBytes would
    // do.
    EXPECT_EQ(two.GetBytes(), (Bytes{0xF0, 0x10}));
}

TEST(Sysex, ExportLeavesTheEntryAsItWas)
{
    TSysex s("Start", "F0 41 F7");
    s.SysexFlag = 9;
    s.Params->Items(1)->Range = 5;
    TTextLines l;
    s.ExportText(l);
    // The export has its own layout: values in hex, one line for each parameter and an empty line
    // after the closing tag. The range of 5 appears as "+-", where the parameters at the default
    // range show "+".
    EXPECT_EQ(l, (TTextLines{"<Sysex Start>", "Msg=F0 41 F7", "Flags=9", "  F0;1;+;Info;", "  41;1;+-;Info;",
                             "  F7;1;+;Info;", "</Sysex>", ""}));
    EXPECT_EQ(s.SysexFlag, 9);
}

TEST(CombiControl, CopyKeepsAllFourteenBytes)
{
    TCombiControl c("Fine Tune");
    EXPECT_EQ(c.MsgKind, 4);
    EXPECT_EQ(c.DataForm, 1);
    EXPECT_EQ(c.Parts[2], (TCombiPart{2, 0, 1}));
    // The fourteen bytes are MsgKind, DataForm and four parts of three bytes. Both head fields are
    // moved off their defaults 4 and 1, since a copy that left them out would otherwise still
    // compare equal.
    c.MsgKind = 3;
    c.DataForm = 2;
    for (int i = 0; i < 4; ++i)
        c.Parts[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(10 + i), static_cast<std::uint8_t>(i * 3)};
    auto copy = c.CreateCopy();
    EXPECT_EQ(copy->Name, "Fine Tune");
    EXPECT_EQ(copy->MsgKind, 3);
    EXPECT_EQ(copy->DataForm, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(copy->Parts[i], c.Parts[i]);
}

TEST(CombiControl, ReadsItsRecord)
{
    Bytes b = {0x00, 0x00, 6, 3, 'R', 'P', 'N', 3, 2};
    // The numbers 1 to 12 fill the parts one after another, three bytes each, so part 0 is 1, 2, 3
    // and part 3 is 10, 11, 12. A reader that went through the fields column by column would fail
    // here.
    for (int i = 0; i < 12; ++i)
        b.push_back(static_cast<std::uint8_t>(i + 1));
    Reading rd(b);
    auto c = TCombiControl::CreateFromReader(rd.r);
    EXPECT_EQ(c->Name, "RPN");
    EXPECT_EQ(c->MsgKind, 3);
    EXPECT_EQ(c->DataForm, 2);
    EXPECT_EQ(c->Parts[0], (TCombiPart{1, 2, 3}));
    EXPECT_EQ(c->Parts[3], (TCombiPart{10, 11, 12}));
}

TEST(Family, DrumKeysAndLookups)
{
    TInstrFamily f("Kit", famkind::Drums, 1);
    // An empty family starts its keys at 0 and answers 255 for bank and patch, having no entry to
    // take them from.
    EXPECT_EQ(f.NextFreeKey(), 0);
    EXPECT_EQ(f.FirstBank(), 255);
    EXPECT_EQ(f.FirstPatch(), 255);
    auto a = f.AddEntry("Kick");
    ASSERT_TRUE(a.Entry);
    static_cast<TInstrument*>(a.Entry)->KeyNr = 35;
    auto b = f.AddEntry("Triangle");
    static_cast<TInstrument*>(b.Entry)->KeyNr = 81;
    // The next key is the highest used plus one; gaps are not filled. With 35 and 81 taken the
    // answer is 82, although 36 is free.
    EXPECT_EQ(f.NextFreeKey(), 82);
    // A name already in the family is refused with index -1, so names stay distinct when entries
    // come in through AddEntry.
    EXPECT_EQ(f.AddEntry("Kick").Index, -1);
    auto c = f.AddEntry("Top");
    EXPECT_EQ(static_cast<TInstrument*>(c.Entry)->KeyNr, 82);
    static_cast<TInstrument*>(c.Entry)->KeyNr = 127;
    // The result is capped at 127, the highest MIDI key. From there on new entries would share
    // that key.
    EXPECT_EQ(f.NextFreeKey(), 127);
    EXPECT_EQ(f.FindInstrumentByKey(81), b.Entry);
    EXPECT_EQ(f.FindInstrument("Top").Index, 2);
    f.SetFirstPatch(25);
    f.SetFirstBank(130);
    EXPECT_EQ(f.FirstPatch(), 25);
    EXPECT_EQ(f.FirstBank(), 130);
    // DeleteEntry answers the index to select next. The entry at index 2 of three was the last, so
    // 1 is returned; deleting index 0 afterwards leaves another entry at 0.
    EXPECT_EQ(f.DeleteEntry(c.Entry), 1);
    EXPECT_EQ(f.DeleteEntry(a.Entry), 0);
    EXPECT_EQ(f.FamEntries->Count(), 1);
}

TEST(Family, FindInstrDefByPatchComparesBothBankBytes)
{
    TInstrFamily f("Piano", famkind::Instruments, 1);
    f.FamEntries->Add(std::make_unique<TInstrument>("Grand", 0, 0, 0, 0));
    // Both entries have patch 0, so only the bank tells them apart. 5 * 128 + 3 = 643 is found by
    // MSB 5 and LSB 3, while the swapped pair 3 and 5 means bank 389 and finds nothing.
    f.FamEntries->Add(std::make_unique<TInstrument>("Grand 2", 0, 0, 5 * 128 + 3, 0));
    auto def = f.FindInstrDefByPatch(0, 5, 3);
    ASSERT_TRUE(def);
    EXPECT_EQ(*def, TInstrDef("", "Piano", "Grand 2"));
    EXPECT_FALSE(f.FindInstrDefByPatch(0, 3, 5));
    EXPECT_EQ(f.FindInstrDefByPatch(0, 0, 0)->InstrName, "Grand");
}

TEST(Family, SymbolAboveSixteenReadsAsTwelve)
{
    // The limit is applied on reading: 17 becomes 12, while 16 is still accepted and -1 passes
    // through.
    for (auto [stored, expect] : {std::pair{17, 12}, std::pair{16, 16}, std::pair{-1, -1}}) {
        TInstrFamily f("F", famkind::Instruments, stored);
        auto back = roundTrip(f);
        EXPECT_EQ(back->FamSymId, expect) << stored;
    }
}

TEST(Family, CombiAndWaveFamiliesStoreNoEntriesSoTheFileStaysReadable)
{
    TInstrFamilyList list;
    // The list takes ownership and Add hands back a plain pointer, which is used here to fill the
    // family after it has been added.
    auto* combi = list.Add(std::make_unique<TInstrFamily>("Combi", famkind::Combi, -1));
    combi->FamEntries->Add(std::make_unique<TCombiControl>("NRPN"));
    auto* wave = list.Add(std::make_unique<TInstrFamily>("Waves", famkind::Waves, 0));
    wave->FamEntries->Add(std::make_unique<TWave>("Loop", 60));
    auto* piano = list.Add(std::make_unique<TInstrFamily>("Piano", famkind::Instruments, 1));
    piano->AddEntry("Grand");
    Reading rd(written([&](TWriter& w) { list.WriteToWriter(w); }));
    auto back = TInstrFamilyList::CreateFromReader(rd.r);
    // The piano family stands last, so its entry and the end of the stream are reached only if the
    // two families before it stored an entry count of zero along with no entries.
    EXPECT_TRUE(rd.r.AtEnd());
    ASSERT_EQ(back->Count(), 3);
    EXPECT_EQ(back->Items(0)->FamEntries->Count(), 0);
    EXPECT_EQ(back->Items(1)->FamEntries->Count(), 0);
    EXPECT_EQ(back->Items(2)->FamEntries->Items(0)->EntryName(), "Grand");
}

TEST(Family, WaveEntriesAreRead)
{
    // family: tag, name "W", kind 6, symbol, list of one wave (tag, "Loop",
    // file "l.wav", 18-byte format, data size, key, loop start and end, the
    // two values, 4 skipped bytes), flags, reserved
    Bytes b = {0xD5, 0x00, 6, 1, 'W', 6, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0,
               0x00, 0x00, 6, 4, 'L', 'o', 'o', 'p', 6, 5, 'l', '.', 'w', 'a', 'v'};
    // These zeros are the 18-byte format and the 4-byte data size. The key 64 follows, then four
    // 4-byte values with 4 skipped bytes, and last the 8 bytes that close the family.
    b.insert(b.end(), 18 + 4, 0);
    b.push_back(64);
    b.insert(b.end(), 4 * 4 + 4, 0);
    b.insert(b.end(), 8, 0);
    Reading rd(b);
    auto f = TInstrFamily::CreateFromReader(rd.r);
    ASSERT_EQ(f->FamEntries->Count(), 1);
    EXPECT_EQ(f->FamEntries->First()->EntryName(), "Loop");
    EXPECT_EQ(f->FamEntries->First()->EntryKey(), 64);
    EXPECT_TRUE(rd.r.AtEnd());
    // The copy keeps the wave entry, which a copy made by writing and reading the family would
    // lose.
    auto copy = f->CreateCopy();
    EXPECT_EQ(copy->FamEntries->Count(), 1);
}

TEST(Family, OldFamilyListLeavesOutCombiFamilies)
{
    TInstrFamilyList list;
    list.Add(std::make_unique<TInstrFamily>("Combi", famkind::Combi, -1));
    list.Add(std::make_unique<TInstrFamily>("Ctrl", famkind::Controllers, -1));
    const Bytes b = written([&](TWriter& w) { list.WriteToWriter(w); }, 2);
    // The count in the list header must leave out the combi family as well. Had it said 2, the
    // reader would look for a second family behind the last one.
    EXPECT_EQ(b[0], 1);
    Reading rd(b, 2);
    auto back = TInstrFamilyList::CreateFromReader(rd.r);
    ASSERT_EQ(back->Count(), 1);
    EXPECT_EQ(back->First()->FamName, "Ctrl");
}

TEST(Family, TextRoundTripOfAllEntryKinds)
{
    TInstrFamilyList list;
    auto* p = list.Add(std::make_unique<TInstrFamily>("Piano", famkind::Instruments, 1));
    p->FamEntries->Add(std::make_unique<TInstrument>("Grand", 0, 0, 300, 100));
    p->FamFlags = 3;
    auto* d = list.Add(std::make_unique<TInstrFamily>("Kit", famkind::Drums, 1));
    d->FamEntries->Add(std::make_unique<TInstrument>("Snare", 0, 38, 0, 0));
    auto* c = list.Add(std::make_unique<TInstrFamily>("Ctrls", famkind::Controllers, -1));
    c->FamEntries->Add(std::make_unique<TController>("Volume", 7));
    auto* s = list.Add(std::make_unique<TInstrFamily>("Sx", famkind::Sysex, -1));
    s->FamEntries->Add(std::make_unique<TSysex>("Reset", "F0 7E F7"));
    TTextLines l;
    list.WriteToText(l, " ");
    EXPECT_EQ(l.front(), " <FamList>");
    EXPECT_EQ(l[1], "  <Family>");
    EXPECT_EQ(l[2], "   FamName='Piano'");
    int i = 0;
    TInstrFamilyList back;
    back.ReadFromText(l, i, "</FamList>");
    EXPECT_EQ(i, static_cast<int>(l.size()) - 1);
    ASSERT_EQ(back.Count(), 4);
    EXPECT_EQ(back.Items(0)->FamFlags, 3);
    // The casts rely on the kind of each family: instrument and drum families hold TInstrument,
    // the other two TController and TSysex.
    EXPECT_EQ(static_cast<TInstrument*>(back.Items(0)->FamEntries->First())->BankNr, 300);
    EXPECT_EQ(static_cast<TInstrument*>(back.Items(1)->FamEntries->First())->KeyNr, 38);
    EXPECT_EQ(back.Items(1)->FamType, famkind::Drums);
    EXPECT_EQ(static_cast<TController*>(back.Items(2)->FamEntries->First())->CtrlNr, 7);
    EXPECT_EQ(static_cast<TSysex*>(back.Items(3)->FamEntries->First())->Params->Count(), 3);
    // Binary round trip of the same list.
    Reading rd(written([&](TWriter& w) { list.WriteToWriter(w); }));
    auto bin = TInstrFamilyList::CreateFromReader(rd.r);
    TTextLines l2;
    bin->WriteToText(l2, " ");
    // Comparing the text blocks checks each field that has a text form at once, without naming
    // them one by one.
    EXPECT_EQ(l2, l);
}

TEST(Family, TruncatedRecordRaisesReadError)
{
    TInstrFamily f("Piano", famkind::Instruments, 1);
    f.AddEntry("Grand");
    Bytes b = written([&](TWriter& w) { f.WriteToWriter(w); });
    // The record ends with 8 bytes of flags and reserve, so cutting 9 also takes the last byte of
    // the entry before them.
    b.resize(b.size() - 9);
    Reading rd(b);
    EXPECT_THROW((void)TInstrFamily::CreateFromReader(rd.r), EReadError);
}

TEST(Family, PageIndexKinds)
{
    // The pages do not follow the order of the stored kind numbers, so a page index cannot be cast
    // to a kind.
    EXPECT_EQ(FamTypeOfPageIndex(0), 4);
    EXPECT_EQ(FamTypeOfPageIndex(1), 2);
    EXPECT_EQ(FamTypeOfPageIndex(2), 1);
    EXPECT_EQ(FamTypeOfPageIndex(3), 0);
}

// ---------------------------------------------------------------- wave entries

// A wave entry's record as the library files hold it: the 18-byte format in
// streams of the new field widths, 16 skipped bytes in the old ones.
void writeWave(TWriter& w, bool newWidths, const std::string& name, const std::string& file,
               std::uint8_t key, std::int32_t loopStart)
{
    // The wave family above stores zero as the tag of its entry and this record another value;
    // both are expected to read, so the tag does not decide anything.
    w.WriteU16(0x5157);
    WriteVersionedString(w, w.StreamVersion, name);
    WriteVersionedString(w, w.StreamVersion, file);
    // In the new form the bytes count from 1 to 18, so a shifted format shows up at once. The old
    // form is filled with EE, which would be visible in Format if the reader kept bytes it has to
    // skip.
    for (int i = 0; i < (newWidths ? 18 : 16); ++i)
        w.WriteU8(static_cast<std::uint8_t>(newWidths ? i + 1 : 0xEE));
    w.WriteI32(4410);      // data size
    w.WriteU8(key);
    w.WriteI32(loopStart); // loop start
    w.WriteI32(loopStart + 100);
    w.WriteI32(65536);
    w.WriteI32(32768);
    w.WriteI32(-1); // skipped
}

TEST(Wave, ANewEntryHasItsDefaults)
{
    TWave w("Loop", 61);
    // A new entry gets a placeholder file name and no buffer; the key is the only number taken
    // from the constructor.
    EXPECT_EQ(w.FileName, "???.wav");
    EXPECT_EQ(w.EntryKey(), 61);
    EXPECT_EQ(w.PlayValue1, 65536);
    EXPECT_EQ(w.PlayValue2, 65536);
    EXPECT_EQ(w.BlockSize, 2048);
    EXPECT_EQ(w.LoopStart, 0);
    EXPECT_FALSE(w.HasBuffer());
    for (std::uint8_t b : w.Format)
        EXPECT_EQ(b, 0);
}

// Two wave entries of a wave family, then the record that follows the list:
// in the old library form (header version 2, 2-byte integers) and the new
// one, every field lands where it belongs and what follows is read intact.
TEST(Wave, WaveListsReadWholeInBothFieldWidths)
{
    for (const std::uint16_t version : {std::uint16_t(2), std::uint16_t(3)}) {
        const bool newWidths = version != 2;
        Reading rd(written(
                       [&](TWriter& w) {
                           WriteZorListHeader(w, 2);
                           writeWave(w, newWidths, "Kick", "kick.wav", 36, 10);
                           writeWave(w, newWidths, "Snare", "snare.wav", 38, 20);
                           // This marker follows directly on the last entry. If the reader took
                           // one byte too many or too few, another value would come back below.
                           w.WriteU16(0xBEEF);
                       },
                       version),
                   version);
        // The integer width follows from the stream version, 2 bytes for version 2 and 4 after it,
        // and the reader chooses the wave layout for that width.
        ASSERT_EQ(rd.r.IntSize, newWidths ? 4 : 2) << version;
        auto list = TInstrList::CreateFromReader(rd.r, famkind::Waves);
        ASSERT_EQ(list->Count(), 2) << version;
        const auto* snare = dynamic_cast<const TWave*>(list->Items(1));
        ASSERT_NE(snare, nullptr);
        EXPECT_EQ(snare->Name, "Snare");
        EXPECT_EQ(snare->FileName, "snare.wav");
        EXPECT_EQ(snare->KeyNr, 38);
        EXPECT_EQ(snare->DataSize, 4410);
        EXPECT_EQ(snare->LoopStart, 20);
        EXPECT_EQ(snare->LoopEnd, 120);
        EXPECT_EQ(snare->PlayValue1, 65536);
        EXPECT_EQ(snare->PlayValue2, 32768);
        EXPECT_EQ(snare->Format[0], newWidths ? 1 : 0) << version;
        EXPECT_EQ(snare->Format[17], newWidths ? 18 : 0) << version;
        EXPECT_FALSE(snare->HasBuffer());
        EXPECT_EQ(rd.r.ReadU16(), 0xBEEF) << version;
        EXPECT_TRUE(rd.r.AtEnd());
    }
}

// A wave record cut short is a read error, not a read past the end.
TEST(Wave, ACutRecordIsRefused)
{
    Bytes b = written([&](TWriter& w) { writeWave(w, true, "Kick", "kick.wav", 36, 0); });
    // The cut removes the 4 skipped bytes, the second play value and half of the first, so it
    // reaches into fields the reader needs.
    b.resize(b.size() - 10);
    Reading rd(b);
    EXPECT_THROW((void)TWave::CreateFromReader(rd.r), EReadError);
}

} // namespace test_Instrument
} // namespace
