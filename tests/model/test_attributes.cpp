/*
 * Exercises the editing side of attribute lists: lookup by part, the setters, copying, and the
 * conversion from packed words. An attribute of part 0 serves as the default for parts without
 * their own, and a setter for another part copies it before changing it. Further tests cover the
 * numbered commands that apply those setters to notes or counter events, and the layout bows that
 * pass between a list and a caller. Many tests hold a raw pointer into the list and watch it
 * change, which works only because edits happen in place.
 */
#include <memory>

#include <gtest/gtest.h>

#include "model/u_MidiMsg.h"
#include "model/u_NotenAttribute.h"

namespace {
namespace test_attributes {

namespace {

// The list takes ownership, so the returned pointer is good only as long as the attribute stays in
// the list. The cast is valid because Add hands back the object just passed in.
TNotenAttribut* addNote(TAttributeList& l, int part, int voice = 0)
{
    auto n = std::make_unique<TNotenAttribut>(part);
    n->Voice = voice;
    return static_cast<TNotenAttribut*>(l.Add(std::move(n)));
}

} // namespace

TEST(Attributes, DefaultIsCopiedOnWriteForAPart)
{
    TAttributeList l;
    TNotenAttribut* def = addNote(l, 0);
    def->Header = 2;
    // Part 3 has no note attribute yet, so the default is copied, the copy gets PartNr 3 and
    // Header 7, and the default keeps Header 2. Writing to the default directly would change the
    // header for part 5 as well.
    l.SetHeader(3, 7);
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(def->Header, 2);
    EXPECT_EQ(l.FindNotenAttribut(3)->Header, 7);
    EXPECT_EQ(l.FindNotenAttribut(3)->PartNr, 3);
    EXPECT_EQ(l.FindNotenAttribut(5), def); // other parts still see the default
    // With false as the second argument the search does not fall back to the default, unlike
    // FindNotenAttribut above.
    EXPECT_EQ(l.FindAttribut(5, false, attr::Note), nullptr);
    bool mustCopy = false;
    // FindForChange copies nothing itself. It returns the default and sets mustCopy to tell the
    // caller that a change needs a copy first; for part 3, which has its own entry, the flag is
    // reset to false.
    EXPECT_EQ(l.FindForChange(5, attr::Note, mustCopy), def);
    EXPECT_TRUE(mustCopy);
    EXPECT_EQ(l.FindForChange(3, attr::Note, mustCopy)->PartNr, 3);
    EXPECT_FALSE(mustCopy);
}

TEST(Attributes, LaterOfTwoDefaultsWins)
{
    TAttributeList l;
    addNote(l, 0, 1);
    TNotenAttribut* later = addNote(l, 0, 2);
    EXPECT_EQ(l.FindExactType(4, attr::Note), later);
    EXPECT_EQ(l.GetVoice(4), 2);
    EXPECT_EQ(l.FindExactType(4, attr::Artikulation), nullptr);
}

TEST(Attributes, NoteSettersOnEmptyList)
{
    // Each case starts from an empty list, and its check must cope with null because some setters
    // create nothing. Creation is not uniform: ToggleChgDir makes an attribute with ChgDir 1 even
    // when asked to clear, while SetChgPress with 0 makes none. Vor 24 and voice -1 are ignored,
    // but Tab 40 is clamped to 32.
    struct Case {
        const char* what;
        void (*apply)(TAttributeList&);
        bool (*check)(const TNotenAttribut*);
    } cases[] = {
        {"sign", [](TAttributeList& l) { l.ToggleSign(1); }, [](const TNotenAttribut* n) { return n && n->Sign == 1; }},
        {"chgdir clear creates set", [](TAttributeList& l) { l.ToggleChgDir(1, true); },
         [](const TNotenAttribut* n) { return n && n->ChgDir == 1; }},
        {"chgpress 0 creates none", [](TAttributeList& l) { l.SetChgPress(1, 0); },
         [](const TNotenAttribut* n) { return n == nullptr; }},
        {"vor above 23 ignored", [](TAttributeList& l) { l.SetVor(1, 24); },
         [](const TNotenAttribut* n) { return n == nullptr; }},
        {"voice below 0 ignored", [](TAttributeList& l) { l.SetVoice(1, -1, false); },
         [](const TNotenAttribut* n) { return n == nullptr; }},
        {"voice group new", [](TAttributeList& l) { l.ToggleVoiceGroup(1); },
         [](const TNotenAttribut* n) { return n && n->Voice == 4; }},
        {"xdelta new", [](TAttributeList& l) { l.CycleXDelta(1); },
         [](const TNotenAttribut* n) { return n && n->xDelta == 1; }},
        {"tab absolute clamps", [](TAttributeList& l) { l.SetTab(1, 40, true); },
         [](const TNotenAttribut* n) { return n && n->Tab == 32; }},
    };
    for (const Case& c : cases) {
        TAttributeList l;
        c.apply(l);
        EXPECT_TRUE(c.check(l.FindNotenAttribut(1))) << c.what;
    }
}

TEST(Attributes, NoteSetterEdgeValues)
{
    TAttributeList l;
    TNotenAttribut* n = addNote(l, 1);
    n->xDelta = 3;
    // The cycle runs from -3 to 3 and wraps at the top, so 3 goes to -3 and then on to -2.
    l.CycleXDelta(1);
    EXPECT_EQ(n->xDelta, -3);
    l.CycleXDelta(1);
    EXPECT_EQ(n->xDelta, -2);

    n->Tab = 2;
    // False makes the value relative: 2 - 5 = -3, which is clamped to 0.
    l.SetTab(1, -5, false);
    EXPECT_EQ(n->Tab, 0);

    // Toggling moves a voice up or down by 4, as in 9 to 13 and back. Voice 8 is the exception:
    // like 0 it goes to 4, not to 12.
    struct VoiceCase {
        int before, after;
    } groups[] = {{9, 13}, {13, 9}, {8, 4}, {0, 4}, {11, 15}, {4, 0}};
    for (auto g : groups) {
        n->Voice = g.before;
        l.ToggleVoiceGroup(1);
        EXPECT_EQ(n->Voice, g.after) << g.before;
    }

    // Without the last argument set, SetVoice leaves a voice of the upper group alone, so 5 stays
    // while 2 becomes 1. With it set, 5 becomes 1 too.
    n->Voice = 5;
    l.SetVoice(1, 1, false);
    EXPECT_EQ(n->Voice, 5); // the upper group stays
    n->Voice = 2;
    l.SetVoice(1, 1, false);
    EXPECT_EQ(n->Voice, 1);
    n->Voice = 5;
    l.SetVoice(1, 1, true);
    EXPECT_EQ(n->Voice, 1);

    // GetVoice throws for 256 instead of wrapping it to 0.
    n->Voice = 256;
    EXPECT_THROW((void)l.GetVoice(1), zor::ZorError);
}

TEST(Attributes, BowShapesAndToggles)
{
    TAttributeList l;
    l.SetBow(0, 500, 96, 64, 2, true, 1);
    auto* b = dynamic_cast<TBogenAttribut*>(l.FindExactType(0, attr::BowStart));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->TickEnd, 500);
    EXPECT_EQ(b->TickDelta, 96);
    EXPECT_EQ(b->EndRelKey, 64);
    EXPECT_EQ(b->EndAbsKey, 64);
    EXPECT_EQ(b->AnkerP1Y, -20);
    EXPECT_EQ(b->AnkerP2Y, -20);
    EXPECT_EQ(b->BowTyp, 1);
    // The existing bow is edited in place, which is why b stays valid. Shape 7 sets AnkerP1Y to 0
    // but leaves AnkerP2Y at the -20 that shape 2 gave it.
    l.SetBow(0, 0, 0, 0, 7, true, 0);
    EXPECT_EQ(b->AnkerP1Y, 0);
    EXPECT_EQ(b->AnkerP2Y, -20);

    l.ToggleBowChg(0, 2);
    EXPECT_EQ(b->BowChg, 2);
    // A different value replaces the old one, and repeating the current value resets it to 0.
    // Value 1 is handled apart, through the switch attribute below.
    l.ToggleBowChg(0, 3);
    EXPECT_EQ(b->BowChg, 3);
    l.ToggleBowChg(0, 3);
    EXPECT_EQ(b->BowChg, 0);

    // Switch attribute: new, then a copy for part 2 switched off, toggled,
    // and the default deleted for part 0.
    l.ToggleBowChg(0, 1);
    ASSERT_NE(l.FindExactType(0, attr::Switch), nullptr);
    EXPECT_EQ(l.FindExactType(0, attr::Switch)->DeltaX, 0);
    // In a switch attribute DeltaX 0 means on and 1 means off. Part 2 therefore needs a copy of
    // its own to be off while the default is on.
    l.ToggleBowChg(2, 1);
    EXPECT_EQ(l.FindAttribut(2, false, attr::Switch)->DeltaX, 1);
    l.ToggleBowChg(2, 1);
    EXPECT_EQ(l.FindAttribut(2, false, attr::Switch)->DeltaX, 0);
    l.ToggleBowChg(0, 1);
    EXPECT_EQ(l.FindAttribut(0, false, attr::Switch), nullptr);

    l.DeleteBow(0);
    EXPECT_EQ(l.FindExactType(0, attr::BowStart), nullptr);
}

TEST(Attributes, TransposeBowKeysKeepsOutOfRange)
{
    TAttributeList l;
    l.SetBow(0, -1, 10, 120, 0, true, 0);
    l.SetBow(0, -1, 10, 60, 0, false, 0);
    // For the start bow 120 + 12 = 132 is above the highest MIDI key, 127, so the key is kept, not
    // clamped. The end bow moves from 60 to 72 in both keys.
    TransposeBowKeys(l, 12, true, true);
    auto* start = dynamic_cast<TBogenAttribut*>(l.FindExactType(0, attr::BowStart));
    auto* end = dynamic_cast<TBogenAttribut*>(l.FindExactType(0, attr::BowEnd));
    EXPECT_EQ(start->EndAbsKey, 120);
    EXPECT_EQ(end->EndAbsKey, 72);
    EXPECT_EQ(end->EndRelKey, 72);
    TransposeBowKeys(l, 1, false, true);
    EXPECT_EQ(start->EndAbsKey, 120);
    EXPECT_EQ(end->EndAbsKey, 73);
}

// Undo records and the clipboard copy whole lists: a text event keeps its
// font, a symbol its spacing, every other attribute its fields.
TEST(Attributes, CopyKeepsEveryAttribute)
{
    TAttributeList l;
    auto text = std::make_unique<TTextAttribut>();
    text->PartNr = 3;
    text->Font.Name = "Times New Roman";
    text->Font.Size = 14;
    text->Font.Style = 2;
    text->Text = "dolce";
    l.Add(std::move(text));
    auto spacing = std::make_unique<TGraficSymbolAttribut>();
    spacing->PreSpace = 7;
    spacing->PostSpace = -4;
    l.Add(std::move(spacing));
    auto beam = std::make_unique<TNotenBalkenAttribut>();
    beam->Single = 1;
    beam->ToNext = 2;
    l.Add(std::move(beam));
    addNote(l, 2, 3);
    l.SetArtik(0, 4);
    // The copy must keep order and dynamic class, since the checks below fetch items by index and
    // cast them to their own class.
    auto c = TAttributeList::CreateCopy(&l);
    ASSERT_EQ(c->Count(), 5);
    auto* t = dynamic_cast<TTextAttribut*>(c->Items(0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->PartNr, 3);
    EXPECT_EQ(t->Font, static_cast<TTextAttribut*>(l.Items(0))->Font);
    EXPECT_EQ(t->Text, "dolce");
    auto* g = dynamic_cast<TGraficSymbolAttribut*>(c->Items(1));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->PreSpace, 7);
    EXPECT_EQ(g->PostSpace, -4);
    auto* b = dynamic_cast<TNotenBalkenAttribut*>(c->Items(2));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Single, 1);
    EXPECT_EQ(b->ToNext, 2);
    EXPECT_EQ(c->FindNotenAttribut(2)->Voice, 3);
    EXPECT_NE(c->FindNotenAttribut(2), l.FindNotenAttribut(2));
    EXPECT_EQ(c->FindArtikulation(0)->Artik, 4);
    // Sharing an attribute between the two lists would let an edit in one change the other.
    for (int i = 0; i < c->Count(); ++i)
        EXPECT_NE(c->Items(i), l.Items(i)) << i;
    // A null source gives an empty list, not a null pointer.
    EXPECT_EQ(TAttributeList::CreateCopy(nullptr)->Count(), 0);
}

TEST(Attributes, CopyToPartSkipsPositionAndBarInfo)
{
    TAttributeList l;
    l.AddDelta(1, 5, 6);
    addNote(l, 1, 2);
    l.SetBow(1, -1, 1, 1, 0, true, 0);
    l.Add(TBarInfoAttribut::CreateFromPacked(1, 0, 1, 1));
    // Of the four attributes of part 1 only the note and the bow are copied, so the count is 4 + 2
    // = 6.
    CopyAttributesToPart(l, 1, 4);
    EXPECT_EQ(l.Count(), 6);
    EXPECT_EQ(l.FindAttribut(4, false, attr::Note)->PartNr, 4);
    EXPECT_NE(l.FindAttribut(4, false, attr::BowStart), nullptr);
    EXPECT_EQ(l.FindAttribut(4, false, attr::Position), nullptr);
}

TEST(Attributes, LegacyFlagWords)
{
    // Header 5, sign, voice code 2 (voice 9), articulation 3, ChgDir;
    // extra: Vor 7, Tab 2, xDelta 1.
    std::uint16_t flags = 5 | (1 << 4) | (2 << 6) | (3 << 8) | (1 << 13);
    std::uint16_t extra = 7 | (2 << 5) | (1 << 8);
    auto l = TAttributeList::CreateFromFlags(flags, extra);
    ASSERT_EQ(l->Count(), 2);
    TNotenAttribut* n = l->FindNotenAttribut(0);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Header, 5);
    EXPECT_EQ(n->Sign, 1);
    EXPECT_EQ(n->ShowSign, 0);
    EXPECT_EQ(n->Voice, 9);
    EXPECT_EQ(n->ChgDir, 1);
    EXPECT_EQ(n->Vor, 7);
    EXPECT_EQ(n->Tab, 2);
    EXPECT_EQ(n->xDelta, 1);
    EXPECT_EQ(l->FindArtikulation(0)->Artik, 3);
    EXPECT_EQ(TAttributeList::CreateFromFlags(0, 0)->Count(), 0);
    // Only the articulation bits are set, so no note attribute is made alongside it.
    EXPECT_EQ(TAttributeList::CreateFromFlags(3 << 8, 0)->Count(), 1);
}

TEST(Attributes, BarInfoFromPacked)
{
    // The low 16 bits of the second argument hold the bar number plus 10000, so 10005 gives 5, and
    // the bits above give the step 3. For KeyChange and BarChange the third argument says that the
    // field is set and the fourth picks the value: bit 0 is in both, giving 2, and bit 1 only in
    // the third, giving 1.
    auto a = TBarInfoAttribut::CreateFromPacked(0, 10005 | (3 << 16), 0b0011, 0b1111'0001);
    EXPECT_EQ(a->Info.KeyChange, 2);
    EXPECT_EQ(a->Info.BarChange, 1);
    EXPECT_EQ(a->Info.TuneChange, 0);
    EXPECT_EQ(a->Info.TakeNewStartBarNr, 2);
    EXPECT_EQ(a->Info.NewStartBarNr, 5);
    EXPECT_EQ(a->Info.TakeDeltaToNextBar, 3);
    EXPECT_EQ(a->Info.BarChangeEnd, 2);
    EXPECT_EQ(a->Info.BarEndOpen, 2);
    // The offset leaves room for negative numbers: 9999 - 10000 = -1.
    EXPECT_EQ(TBarInfoAttribut::CreateFromPacked(0, 9999, 0, 0x10)->Info.NewStartBarNr, -1);

    TAttributeList l;
    l.SetBarInfoFromPacked(0, 0, 1, 1);
    ASSERT_NE(l.FindBarInfo(), nullptr);
    // With nothing set the bar info is removed, not kept as an empty entry.
    l.SetBarInfoFromPacked(0, 0, 0, 0);
    EXPECT_EQ(l.Count(), 0);
    // A plain attribute carrying type 14 is no bar info.
    l.Add(std::make_unique<TMainAttribut>(attr::BarInfo, 0, 0, 0));
    EXPECT_EQ(l.FindBarInfo(), nullptr);

    auto b = TBarInfoAttribut::CreateFromPacked(0, 0, 1, 0);
    SwapBarInfo(*a, *b);
    EXPECT_EQ(a->Info.KeyChange, 1);
    EXPECT_EQ(b->Info.NewStartBarNr, 5);
}

TEST(Attributes, BeamStyles)
{
    EXPECT_EQ(ParseBeamStyle(" Beam=BS_8tel3S", " Beam="), 11);
    EXPECT_EQ(ParseBeamStyle(" Beam=BS_16tel", " Beam="), 2);
    // BS_4tel, code 0, is also the beginning of BS_4tel3S, so the parser must not settle for the
    // shorter name. A missing key or an unknown name gives 1.
    EXPECT_EQ(ParseBeamStyle(" Beam=BS_4tel3S", " Beam="), 10);
    EXPECT_EQ(ParseBeamStyle(" Other=BS_64tel", " Beam="), 1);
    EXPECT_EQ(ParseBeamStyle(" Beam=nothing", " Beam="), 1);
    EXPECT_EQ(BeamStyleName(0), "BS_4tel");
    EXPECT_EQ(BeamStyleName(13), "BS_None");
}

TEST(Attributes, NoteCommands)
{
    TNoteMsgList notes;
    notes.Add(std::make_unique<TNoteMsg>(60, 100, 0, 0, 96, 0, nullptr));
    notes.Add(std::make_unique<TNoteMsg>(64, 100, 0, 0, 96, 0, nullptr));
    ApplyNoteAttributeCommand(1, notes, 0, 0);
    EXPECT_EQ(notes[0]->Attributes->FindNotenAttribut(0)->ChgDir, 1);
    EXPECT_EQ(notes[1]->Attributes->FindNotenAttribut(0)->ChgDir, 1); // created by the clearing call
    // Both notes now have ChgDir 1, so the same command clears them together.
    ApplyNoteAttributeCommand(1, notes, 0, 0);
    EXPECT_EQ(notes[0]->Attributes->FindNotenAttribut(0)->ChgDir, 0);
    EXPECT_EQ(notes[1]->Attributes->FindNotenAttribut(0)->ChgDir, 0);
    ApplyNoteAttributeCommand(8, notes, 0, 3);
    ApplyNoteAttributeCommand(9, notes, 0, 2);
    // Command 9 is relative: 3 + 2 = 5. As an absolute value it would leave 2.
    EXPECT_EQ(notes[0]->Attributes->FindNotenAttribut(0)->Tab, 5);
    ApplyNoteAttributeCommand(7, notes, 2, 9);
    EXPECT_EQ(notes[1]->Attributes->FindArtikulation(2)->Artik, 9);

    TNoteMsgList bare;
    bare.Add(std::make_unique<TNoteMsg>());
    ApplyNoteAttributeCommand(12, bare, 0, 0);
    ASSERT_NE(bare[0]->Attributes, nullptr);
    EXPECT_EQ(bare[0]->Attributes->Count(), 0);

    // The events are passed as pointers to their owning pointers, so the command can create the
    // list where there is none yet. Command 21 adds up: 4 + 1 = 5 and -2 + 1 = -1.
    std::unique_ptr<TAttributeList> ev;
    ApplyCounterAttributeCommand(21, {&ev}, 0, 4, -2);
    ApplyCounterAttributeCommand(21, {&ev}, 0, 1, 1);
    EXPECT_EQ(ev->FindExactType(0, attr::Position)->DeltaX, 5);
    EXPECT_EQ(ev->FindExactType(0, attr::Position)->DeltaY, -1);
    ApplyCounterAttributeCommand(3, {&ev}, 0, 0, 0);
    EXPECT_EQ(ev->FindChordAttribut(0)->Enharm, 1);
}

TEST(Attributes, LayoutBows)
{
    TBogenAttribut bow;
    bow.TickEnd = 192;
    bow.EndRelKey = 62;
    bow.BowTyp = 2;
    TBindeBogenListe list;
    // Owners are compared only by address, so two local variables are enough to tell them apart.
    int ownerA = 0, ownerB = 0;
    auto r = TRuntimeBogen::CreateFrom(bow);
    EXPECT_EQ(r->Type, attr::RuntimeBow);
    EXPECT_EQ(r->BowTyp, 2);
    r->SetLayout(10, 20, 192, &ownerA, 60, 1);
    AddRuntimeBogen(list, std::move(r));

    TRuntimeBogen* found = nullptr;
    std::unique_ptr<TRuntimeBogen> taken;
    // Tick 500 lies behind the bow's end at 192, so here only the owner can be the reason for the
    // refusal.
    EXPECT_FALSE(FindEndingRuntimeBogen(list, &ownerA, 62, true, 500, found, taken)); // same owner
    EXPECT_FALSE(FindEndingRuntimeBogen(list, &ownerB, 62, true, 100, found, taken)); // ends later
    // The end tick itself counts as reached. On success the bow leaves the list and taken becomes
    // its owner, while found merely points to the same object.
    EXPECT_TRUE(FindEndingRuntimeBogen(list, &ownerB, 62, true, 192, found, taken));
    EXPECT_EQ(taken.get(), found);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(taken->StartX, 10);

    TBindeBogenListe copies;
    AddRuntimeBogen(list, std::move(taken));
    // The copies start at the new x position 33 but keep their owner.
    AddRuntimeBogenCopies(copies, list, 33);
    ASSERT_EQ(copies.Count(), 1);
    EXPECT_EQ(copies[0]->StartX, 33);
    EXPECT_EQ(copies[0]->Owner, &ownerA);
}

// Merging bar information takes every field the source sets and leaves the
// target's others.
TEST(BarInfoMerge, TakesOnlyTheFieldsTheSourceSets)
{
    TBarInfoAttribut target, source;
    target.Info.KeyChange = 2;
    target.Info.ShowBarNr = 1;
    target.Info.NewStartBarNr = 7;
    source.Info.ShowBarNr = 2;
    source.Info.Taktaufteilung = 3;
    source.Info.BarEndOpen = 2;
    // A 0 in the source means that the field is not set, so KeyChange stays 2, while ShowBarNr
    // goes from 1 to 2.
    MergeBarInfo(target, source);
    EXPECT_EQ(target.Info.KeyChange, 2);
    EXPECT_EQ(target.Info.ShowBarNr, 2);
    EXPECT_EQ(target.Info.NewStartBarNr, 7);
    EXPECT_EQ(target.Info.Taktaufteilung, 3);
    EXPECT_EQ(target.Info.BarEndOpen, 2);
    EXPECT_EQ(target.Info.Pausendarstellung, 0);
    EXPECT_EQ(source.Info.KeyChange, 0); // the source stays as it was
}

} // namespace test_attributes
} // namespace
