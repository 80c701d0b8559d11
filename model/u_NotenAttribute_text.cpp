// Tagged text blocks of the attributes (declared in u_NotenAttribute.h). A
// block is ind + " <Attr>", one line per field that is not 0 (ind + " " + key
// with its leading blank + value), ind + " </Attr>".
#include "model/u_NotenAttribute.h"

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"

namespace {

// A zero leaves no line, so reading it back relies on the field being constructed as 0. With ind
// of two blanks, key " PartNr=" and value 3, the line is "   PartNr=3".
void intLine(TTextLines& lines, const std::string& ind, const char* key, std::int32_t v)
{
    if (v != 0)
        lines.push_back(ind + key + std::to_string(v));
}

// Any value other than 0 becomes TRUE, so a byte of 2 is not told apart from 1 in the text.
void flagLine(TTextLines& lines, const std::string& ind, const char* key, std::uint8_t v)
{
    if (v != 0)
        lines.push_back(ind + key + "TRUE");
}

// The state whose text is empty is expressed by the missing line, as 0 is for the integer fields.
void triLine(TTextLines& lines, const std::string& ind, const char* key, std::uint8_t v)
{
    std::string t = TriStateToText(v);
    if (!t.empty())
        lines.push_back(ind + key + t);
}

// Callers must keep max at 255 or below, or the cast to one byte could cut the value. The largest
// limit passed in this file is 23.
std::uint8_t rangeByte(const std::string& line, const char* key, int max)
{
    return static_cast<std::uint8_t>(ReadIntInRangeAfterKey(line, key, 0, max, 0));
}

} // namespace

// ---------------------------------------------------------------- writers

void TMainAttribut::WriteTextLines(TTextLines& lines, const std::string& ind) const
{
    // Type is written even when it is 0, and it comes first: ReadFromText creates the object from
    // this line and drops whatever stands before it.
    lines.push_back(ind + " Type=" + std::to_string(Type));
    intLine(lines, ind, " PartNr=", PartNr);
    intLine(lines, ind, " DeltaX=", DeltaX);
    intLine(lines, ind, " DeltaY=", DeltaY);
}

void TNotenAttribut::WriteTextLines(TTextLines& lines, const std::string& ind) const
{
    // The base call has to stay first so that the Type line leads the block. The same holds for
    // the other overrides below.
    TMainAttribut::WriteTextLines(lines, ind);
    // The one-byte fields widen to a 32-bit integer when passed to intLine, so they come out as
    // digits and not as characters.
    intLine(lines, ind, " Header=", Header);
    intLine(lines, ind, " Sign=", Sign);
    intLine(lines, ind, " ShowSign=", ShowSign);
    intLine(lines, ind, " Vor=", Vor);
    flagLine(lines, ind, " ChgDir=", ChgDir);
    flagLine(lines, ind, " ChgBogen=", ChgBogen);
    flagLine(lines, ind, " ChgPress=", ChgPress);
    flagLine(lines, ind, " ChgTriDir=", ChgTriDir);
    flagLine(lines, ind, " ChgArtDir=", ChgArtDir);
    flagLine(lines, ind, " Single=", Single);
    flagLine(lines, ind, " InClamp=", InClamp);
    intLine(lines, ind, " Tab=", Tab);
    intLine(lines, ind, " xDelta=", xDelta);
    intLine(lines, ind, " Voice=", Voice);
    intLine(lines, ind, " Color=", Color);
    intLine(lines, ind, " HalsLength=", HalsLength);
    intLine(lines, ind, " PosDelta=", PosDelta);
    intLine(lines, ind, " ShowLength=", ShowLength);
}

// This Sign shares its key with the one in TNotenAttribut. They don't collide, because a block is
// read by the one object its Type line chose.
void TNotenArtikulationAttribut::WriteTextLines(TTextLines& lines, const std::string& ind) const
{
    TMainAttribut::WriteTextLines(lines, ind);
    intLine(lines, ind, " Artik=", Artik);
    intLine(lines, ind, " Sign=", Sign);
}

// The lines follow another order than the binary record, with BowTyp next to BowChg. That does no
// harm, since ReadOwnLine finds fields by key and not by position.
void TBogenAttribut::WriteTextLines(TTextLines& lines, const std::string& ind) const
{
    TMainAttribut::WriteTextLines(lines, ind);
    intLine(lines, ind, " BowP1X=", BowP1X);
    intLine(lines, ind, " BowP1Y=", BowP1Y);
    intLine(lines, ind, " BowP2X=", BowP2X);
    intLine(lines, ind, " BowP2Y=", BowP2Y);
    intLine(lines, ind, " AnkerP1X=", AnkerP1X);
    intLine(lines, ind, " AnkerP1Y=", AnkerP1Y);
    intLine(lines, ind, " AnkerP2X=", AnkerP2X);
    intLine(lines, ind, " AnkerP2Y=", AnkerP2Y);
    intLine(lines, ind, " BowChg=", BowChg);
    intLine(lines, ind, " BowTyp=", BowTyp);
    intLine(lines, ind, " TickDelta=", TickDelta);
    intLine(lines, ind, " TickEnd=", TickEnd);
    intLine(lines, ind, " EndRelKey=", EndRelKey);
    intLine(lines, ind, " EndAbsKey=", EndAbsKey);
    intLine(lines, ind, " SplitBowP1X=", SplitBowP1X);
    intLine(lines, ind, " SplitBowP1Y=", SplitBowP1Y);
    intLine(lines, ind, " SplitBowP2X=", SplitBowP2X);
    intLine(lines, ind, " SplitBowP2Y=", SplitBowP2Y);
}

void TChordAttribut::WriteTextLines(TTextLines& lines, const std::string& ind) const
{
    TMainAttribut::WriteTextLines(lines, ind);
    intLine(lines, ind, " Enharm=", Enharm);
    // Quoted on the way out and read with ReadTextAfterKey; an empty text gets no line at all.
    if (!Text.empty())
        lines.push_back(ind + " Text=" + QuoteText(Text));
}

void TTextAttribut::WriteTextLines(TTextLines& lines, const std::string& ind) const
{
    TMainAttribut::WriteTextLines(lines, ind);
    // The font lines must come after the Type line, because ReadFromText takes a font block only
    // once it holds a TTextAttribut.
    WriteFontSettingText(lines, ind, Font);
    if (!Text.empty())
        lines.push_back(ind + " Text=" + QuoteText(Text));
}

void TGraficSymbolAttribut::WriteTextLines(TTextLines& lines, const std::string& ind) const
{
    TMainAttribut::WriteTextLines(lines, ind);
    intLine(lines, ind, " PreSpace=", PreSpace);
    intLine(lines, ind, " PostSpace=", PostSpace);
}

// The values sit in the Info record, not in the attribute itself. Which helper a field uses must
// match the table it is listed in within ReadOwnLine: TakeDeltaToNextBar, for instance, goes out
// as a number and not as a tri-state.
void TBarInfoAttribut::WriteTextLines(TTextLines& lines, const std::string& ind) const
{
    TMainAttribut::WriteTextLines(lines, ind);
    triLine(lines, ind, " KeyChange=", Info.KeyChange);
    triLine(lines, ind, " BarChange=", Info.BarChange);
    triLine(lines, ind, " TuneChange=", Info.TuneChange);
    triLine(lines, ind, " ShowBarNr=", Info.ShowBarNr);
    triLine(lines, ind, " TakeNewStartBarNr=", Info.TakeNewStartBarNr);
    intLine(lines, ind, " NewStartBarNr=", Info.NewStartBarNr);
    intLine(lines, ind, " TakeDeltaToNextBar=", Info.TakeDeltaToNextBar);
    triLine(lines, ind, " BarChangeEnd=", Info.BarChangeEnd);
    triLine(lines, ind, " BarEndOpen=", Info.BarEndOpen);
    intLine(lines, ind, " Taktaufteilung=", Info.Taktaufteilung);
    intLine(lines, ind, " Pausendarstellung=", Info.Pausendarstellung);
}

void TAttributeList::WriteToText(TTextLines& lines, const std::string& ind) const
{
    // Field lines get one blank more than the markers around them.
    const std::string inner = ind + " ";
    for (const auto& a : *this) {
        if (!a)
            continue;
        // Both markers are written even when the types from attr::RuntimeBow up to 12 put nothing
        // between them. Reading such a block back finds no Type line, so it adds no attribute.
        lines.push_back(ind + " <Attr>");
        // Layout bows and beam overrides write an empty block.
        if (a->Type < attr::RuntimeBow || a->Type > 12)
            a->WriteTextLines(lines, inner);
        lines.push_back(ind + " </Attr>");
    }
}

// ---------------------------------------------------------------- readers

bool TMainAttribut::ReadCommonLine(const std::string& line)
{
    // The Type line that created the object doesn't come through here, because ReadFromText moves
    // on right after it. A further Type line in the same block changes the number while the class
    // of the object stays; the present Type is handed over as the fallback value.
    if (ContainsText(line, " Type=")) {
        Type = static_cast<std::uint8_t>(ReadIntInRangeAfterKey(line, " Type=", 0, 14, Type));
        return true;
    }
    if (ContainsText(line, " PartNr=")) {
        PartNr = ReadIntAfterKey(line, " PartNr=");
        return true;
    }
    if (ContainsText(line, " DeltaX=")) {
        DeltaX = ReadIntAfterKey(line, " DeltaX=");
        return true;
    }
    if (ContainsText(line, " DeltaY=")) {
        DeltaY = ReadIntAfterKey(line, " DeltaY=");
        return true;
    }
    // False tells ReadFromText that the line is still free, and it then offers it to ReadOwnLine.
    return false;
}

// Takes one key per line, the first that matches in the chain. The leading blank is part of each
// key and keeps similar names apart: " ShowSign=" does not contain " Sign=". Tab has no range of
// its own but goes through checkedCast, as a plain cast to one byte would turn 300 into 44.
bool TNotenAttribut::ReadOwnLine(const std::string& line)
{
    if (ContainsText(line, " Header="))
        Header = rangeByte(line, " Header=", 14);
    else if (ContainsText(line, " ShowSign="))
        ShowSign = rangeByte(line, " ShowSign=", 1);
    else if (ContainsText(line, " Sign="))
        Sign = rangeByte(line, " Sign=", 1);
    else if (ContainsText(line, " Vor="))
        Vor = rangeByte(line, " Vor=", 23);
    else if (ContainsText(line, " Tab="))
        Tab = zor::checkedCast<std::uint8_t>(ReadIntAfterKey(line, " Tab="));
    else if (ContainsText(line, " xDelta="))
        xDelta = ReadIntAfterKey(line, " xDelta=");
    else if (ContainsText(line, " Voice="))
        Voice = ReadIntAfterKey(line, " Voice=");
    else if (ContainsText(line, " Color="))
        Color = ReadIntAfterKey(line, " Color=");
    else if (ContainsText(line, " HalsLength="))
        HalsLength = ReadIntAfterKey(line, " HalsLength=");
    else if (ContainsText(line, " PosDelta="))
        PosDelta = ReadIntAfterKey(line, " PosDelta=");
    else if (ContainsText(line, " ShowLength="))
        ShowLength = ReadIntAfterKey(line, " ShowLength=");
    else if (ContainsText(line, " ChgDir="))
        ChgDir = ReadBoolAfterKey(line, " ChgDir=");
    else if (ContainsText(line, " ChgBogen="))
        ChgBogen = ReadBoolAfterKey(line, " ChgBogen=");
    else if (ContainsText(line, " ChgPress="))
        ChgPress = ReadBoolAfterKey(line, " ChgPress=");
    else if (ContainsText(line, " ChgTriDir="))
        ChgTriDir = ReadBoolAfterKey(line, " ChgTriDir=");
    else if (ContainsText(line, " ChgArtDir="))
        ChgArtDir = ReadBoolAfterKey(line, " ChgArtDir=");
    else if (ContainsText(line, " Single="))
        Single = ReadBoolAfterKey(line, " Single=");
    else if (ContainsText(line, " InClamp="))
        InClamp = ReadBoolAfterKey(line, " InClamp=");
    else
        return false;
    // Reached after any matching branch; a line without a known key has returned false and changed
    // nothing.
    return true;
}

// Artik is limited to 0 to 22 and Sign to 0 or 1, so both fit their byte.
bool TNotenArtikulationAttribut::ReadOwnLine(const std::string& line)
{
    if (ContainsText(line, " Artik="))
        Artik = rangeByte(line, " Artik=", 22);
    else if (ContainsText(line, " Sign="))
        Sign = rangeByte(line, " Sign=", 1);
    else
        return false;
    return true;
}

// All three are flags, and a key that doesn't occur leaves its flag as constructed.
bool TNotenBalkenAttribut::ReadOwnLine(const std::string& line)
{
    if (ContainsText(line, " Single="))
        Single = ReadBoolAfterKey(line, " Single=");
    else if (ContainsText(line, " End="))
        End = ReadBoolAfterKey(line, " End=");
    else if (ContainsText(line, " ToNext="))
        ToNext = ReadBoolAfterKey(line, " ToNext=");
    else
        return false;
    return true;
}

bool TBogenAttribut::ReadOwnLine(const std::string& line)
{
    // Each row ties a key to a member pointer, so a further 32-bit field needs one row here
    // besides its line in WriteTextLines. The table is static and is built once, not for every
    // line read.
    static const struct {
        const char* key;
        std::int32_t TBogenAttribut::*field;
    } ints[] = {
        {" BowP1X=", &TBogenAttribut::BowP1X},           {" BowP1Y=", &TBogenAttribut::BowP1Y},
        {" BowP2X=", &TBogenAttribut::BowP2X},           {" BowP2Y=", &TBogenAttribut::BowP2Y},
        {" AnkerP1X=", &TBogenAttribut::AnkerP1X},       {" AnkerP1Y=", &TBogenAttribut::AnkerP1Y},
        {" AnkerP2X=", &TBogenAttribut::AnkerP2X},       {" AnkerP2Y=", &TBogenAttribut::AnkerP2Y},
        {" TickDelta=", &TBogenAttribut::TickDelta},     {" TickEnd=", &TBogenAttribut::TickEnd},
        {" EndRelKey=", &TBogenAttribut::EndRelKey},     {" EndAbsKey=", &TBogenAttribut::EndAbsKey},
        {" SplitBowP1X=", &TBogenAttribut::SplitBowP1X}, {" SplitBowP1Y=", &TBogenAttribut::SplitBowP1Y},
        {" SplitBowP2X=", &TBogenAttribut::SplitBowP2X}, {" SplitBowP2Y=", &TBogenAttribut::SplitBowP2Y},
    };
    // BowChg and BowTyp are single bytes with their own limits, 3 and 2. They can't join the
    // table, whose member pointers are for 32-bit integers.
    if (ContainsText(line, " BowChg=")) {
        BowChg = rangeByte(line, " BowChg=", 3);
        return true;
    }
    if (ContainsText(line, " BowTyp=")) {
        BowTyp = rangeByte(line, " BowTyp=", 2);
        return true;
    }
    for (const auto& k : ints)
        if (ContainsText(line, k.key)) {
            // The dot binds tighter than the member-pointer operator, so this reads as
            // this->*(k.field) and needs no parentheses.
            this->*k.field = ReadIntAfterKey(line, k.key);
            return true;
        }
    return false;
}

// Enharm is limited to 0 or 1.
bool TChordAttribut::ReadOwnLine(const std::string& line)
{
    if (ContainsText(line, " Enharm="))
        Enharm = rangeByte(line, " Enharm=", 1);
    else if (ContainsText(line, " Text="))
        Text = ReadTextAfterKey(line, " Text=");
    else
        return false;
    return true;
}

// Only the text is handled here. The font spans several lines, so ReadFromText deals with it
// before a line gets this far.
bool TTextAttribut::ReadOwnLine(const std::string& line)
{
    if (!ContainsText(line, " Text="))
        return false;
    Text = ReadTextAfterKey(line, " Text=");
    return true;
}

// Both spaces are taken as plain integers with no range applied.
bool TGraficSymbolAttribut::ReadOwnLine(const std::string& line)
{
    if (ContainsText(line, " PreSpace="))
        PreSpace = ReadIntAfterKey(line, " PreSpace=");
    else if (ContainsText(line, " PostSpace="))
        PostSpace = ReadIntAfterKey(line, " PostSpace=");
    else
        return false;
    return true;
}

bool TBarInfoAttribut::ReadOwnLine(const std::string& line)
{
    // Two tables are needed because a member pointer is bound to the type of its field: bytes for
    // the tri-states, 32-bit integers for the numbers. The equals sign in the key matters as much
    // as the blank: " BarChange=" is not found in a " BarChangeEnd=" line, so the order of the
    // rows is free.
    static const struct {
        const char* key;
        std::uint8_t RBarInfoRec::*field;
    } tris[] = {
        {" KeyChange=", &RBarInfoRec::KeyChange},       {" BarChange=", &RBarInfoRec::BarChange},
        {" TuneChange=", &RBarInfoRec::TuneChange},     {" ShowBarNr=", &RBarInfoRec::ShowBarNr},
        {" TakeNewStartBarNr=", &RBarInfoRec::TakeNewStartBarNr},
        {" BarChangeEnd=", &RBarInfoRec::BarChangeEnd}, {" BarEndOpen=", &RBarInfoRec::BarEndOpen},
    };
    static const struct {
        const char* key;
        std::int32_t RBarInfoRec::*field;
    } ints[] = {
        {" NewStartBarNr=", &RBarInfoRec::NewStartBarNr},
        {" TakeDeltaToNextBar=", &RBarInfoRec::TakeDeltaToNextBar},
        {" Taktaufteilung=", &RBarInfoRec::Taktaufteilung},
        {" Pausendarstellung=", &RBarInfoRec::Pausendarstellung},
    };
    for (const auto& k : tris)
        if (ContainsText(line, k.key)) {
            // The pointer is applied to Info, since these fields belong to RBarInfoRec.
            Info.*k.field = static_cast<std::uint8_t>(ReadTriStateAfterKey(line, k.key));
            return true;
        }
    for (const auto& k : ints)
        if (ContainsText(line, k.key)) {
            Info.*k.field = ReadIntAfterKey(line, k.key);
            return true;
        }
    return false;
}

namespace {

// The attribute a " Type=" line chooses; nullptr for the unused types.
std::unique_ptr<TMainAttribut> attributeOfType(int type)
{
    switch (type) {
    // Both ends of a bow share one class, so the type is passed on to keep them apart.
    case attr::BowStart: case attr::BowEnd: return std::make_unique<TBogenAttribut>(static_cast<std::uint8_t>(type));
    case attr::Switch: return std::make_unique<TMainAttribut>(attr::Switch, 0, 0, 0);
    case attr::Note: return std::make_unique<TNotenAttribut>();
    case attr::Artikulation: return std::make_unique<TNotenArtikulationAttribut>();
    case attr::Chord: return std::make_unique<TChordAttribut>();
    case attr::Text: return std::make_unique<TTextAttribut>();
    case attr::GraficSymbol: return std::make_unique<TGraficSymbolAttribut>();
    case attr::Balken: return std::make_unique<TNotenBalkenAttribut>();
    case attr::BarInfo: return std::make_unique<TBarInfoAttribut>();
    // A null result makes ReadFromText pass over the block up to its end marker and add nothing.
    case 1: case 11: case 12: return nullptr;
    default: return std::make_unique<TMainAttribut>(); // 0 and 9: a plain position attribute
    }
}

} // namespace

void TAttributeList::ReadFromText(const TTextLines& lines, int& index, const std::string& endMarker)
{
    std::unique_ptr<TMainAttribut> a;
    bool typeSeen = false;
    for (int i = index + 1; i < static_cast<int>(lines.size()); ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        // Tested before anything else, so the marker also ends a block that has no Type line or an
        // unused type. In those two cases there is no object to add.
        if (ContainsText(line, endMarker.c_str())) {
            if (a)
                Add(std::move(a));
            index = i;
            return;
        }
        // No object exists until the Type line, so lines ahead of it have nowhere to go and are
        // dropped.
        if (!typeSeen) {
            if (ContainsText(line, " Type=")) {
                typeSeen = true;
                a = attributeOfType(ReadIntInRangeAfterKey(line, " Type=", 0, 14, 0));
            }
            continue;
        }
        if (!a)
            continue; // an unused type: its lines are passed over
        // The cast gives null for every other class, so a font block is looked for in text
        // attributes alone. This must come before the line readers, which handle single lines.
        if (auto* t = dynamic_cast<TTextAttribut*>(a.get()); t && ContainsText(line, "<Font>")) {
            ReadFontSettingText(lines, i, "</Font>", t->Font);
            continue;
        }
        // Common keys are tried first. The result of ReadOwnLine is not used, so a line with an
        // unknown key is passed over without an error.
        if (!a->ReadCommonLine(line))
            a->ReadOwnLine(line);
    }
    // Reached when the lines run out before the marker; the half-read attribute is freed and index
    // stays unchanged. The message has no blank of its own before the marker, so endMarker has to
    // bring one.
    throw EReadError("Attribute block without" + endMarker);
}
