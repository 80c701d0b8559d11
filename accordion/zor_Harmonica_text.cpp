// Text forms of the accordion layout and the layout library: the sectioned
// form of "HarmonicaMap.ini" and the tagged form of song text files (and of
// the newer library files). Both readers are lenient: broken lines are read
// as far as they make sense, never refused.
#include "accordion/zor_Harmonica.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "model/u_InstrLib.h"

// Converts accordion layouts to and from two text forms, and reads or writes whole libraries of
// them. Writers append lines to a caller's list; readers take the lines plus an index that they
// move forward, so several layouts can follow one another in one list. Key lines carry no row or
// button number: their order alone places them, so writer and reader must walk rows and buttons
// alike. Both readers finish with the same clamping and derivation step. The library picks the
// form from the first line when loading, but saves the sectioned form.
std::unique_ptr<THarmonicaLibrary> HarmonicaLibrary;

namespace {

const char* const VersionLine = "// Version 2 //";
const char* const BlockTag = "<HarmonicaLayout>";
const char* const BlockEndTag = "</HarmonicaLayout>";

// One number field of a text line: the text up to the next comma (consumed
// with it) or the rest. Only digits count, so signs are lost; a field
// without digits reads 0 and a number past the 32-bit range stops there.
std::int32_t numberField(std::string& rest)
{
    // Cutting shortens the caller's string, so repeated calls on one string walk through its
    // fields from left to right.
    const std::string field = CutToken(rest, ",");
    std::int64_t v = 0;
    // The limit is applied after each digit, not at the end, so the 64-bit value stays small
    // enough for the next multiplication however long the field is. Other characters are skipped
    // rather than ending the number: "1a2" reads 12 and "-5" reads 5.
    for (char c : field)
        if (c >= '0' && c <= '9')
            v = std::min<std::int64_t>(v * 10 + (c - '0'), std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(v);
}

// The signed integer after a key of the tagged form; 0 when it is no
// number or does not fit 32 bits.
std::int32_t taggedInt(const std::string& line, const std::string& key)
{
    try {
        // Unlike numberField this keeps the sign, so a negative number survives the tagged form
        // but not the sectioned one. Catching the conversion error keeps one bad line from ending
        // the read of the whole block.
        return TextToInt(KeepDigitsAndSign(TextAfter(line, key)));
    } catch (const EConvertError&) {
        return 0;
    }
}

// Clamping comes before the narrowing cast, which would otherwise wrap: 300 becomes 255 here, not
// 44, and -3 becomes 0.
std::uint8_t byteValue(std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// Element 0 of the array is unused, so the list starts at key 1. Unused keys are written as 0,
// which keeps each remaining key at its position in the list.
std::string keyList(const std::array<std::int32_t, HarmTrebleKeys + 1>& keys)
{
    std::string s;
    for (int j = 1; j <= HarmTrebleKeys; ++j) {
        if (j > 1)
            s += ',';
        s += std::to_string(keys[j]);
    }
    return s;
}

// Takes its text by value because numberField eats it. A short list is accepted: "60,62" sets keys
// 1 and 2 and leaves 0 in the others, and fields past the table are ignored.
void readKeyList(std::string rest, std::array<std::int32_t, HarmTrebleKeys + 1>& keys)
{
    for (int j = 1; j <= HarmTrebleKeys; ++j)
        keys[j] = numberField(rest);
}

// Push keys 1-4 and pull keys 1-4 of a bass button; the second row keeps
// only three keys in the text forms.
std::string bassKeyList(const THarmonicaLayout& l, int row, int b)
{
    std::string s;
    // Each key brings its own leading comma, so the result can be joined straight to the label.
    // Key 4 of row 2 is written as 0 instead of being left out, because buttonLabelField and
    // readBassKeys count on eight fields in either row.
    for (const THarmBassKeys* t : {&l.BassDruck, &l.BassZug})
        for (int k = 1; k <= HarmBassKeys; ++k)
            s += "," + std::to_string(row == 2 && k == 4 ? 0 : (*t)[row][k][b]);
    return s;
}

// The label of a button line, rest standing after the sign. Labels are
// written as they stand, so a label holding commas spans several fields:
// while more than the eight key fields follow, a field that is not a plain
// number still belongs to the label.
std::string buttonLabelField(std::string& rest)
{
    // end marks the comma that closes the label as known so far. Without any comma the whole rest
    // is the label, and the keys read afterwards come out as 0.
    std::size_t end = rest.find(',');
    if (end == std::string::npos)
        return CutToken(rest, ",");
    // One pass: a damaged line may hold any number of commas.
    auto following = std::count(rest.begin() + static_cast<std::ptrdiff_t>(end) + 1, rest.end(), ',');
    // For "a,b,1,2,3,4,5,6,7,8" the first comma has 8 commas after it, so "b" is tested, is no
    // number and joins the label; 7 commas then remain and the loop stops with "a,b". For
    // "C,1,2,3,4,5,6,7,8,9" the count is also 8, but "1" is a plain number, so the label stays "C"
    // and the surplus 9 is never read.
    while (following >= 2 * HarmBassKeys) {
        // The loop condition guarantees at least eight more commas, so this search finds one. An
        // empty field counts as label text, since two commas in a row can be part of a label.
        const std::size_t next = rest.find(',', end + 1);
        const std::string field = rest.substr(end + 1, next - end - 1);
        if (!field.empty() && KeepDigits(field) == field)
            break;
        end = next;
        --following;
    }
    std::string label = rest.substr(0, end);
    // Removes the label together with its comma, leaving rest at the first key field for
    // readBassKeys.
    rest.erase(0, end + 1);
    return label;
}

// Expects rest to stand at the first push key. Four push keys come before four pull keys, the
// order bassKeyList writes; missing fields become 0.
void readBassKeys(THarmonicaLayout& l, int row, int b, std::string& rest)
{
    for (int k = 1; k <= HarmBassKeys; ++k)
        l.BassDruck[row][k][b] = numberField(rest);
    for (int k = 1; k <= HarmBassKeys; ++k)
        l.BassZug[row][k][b] = numberField(rest);
}

// A header that a reader could take for a section end ("[]" inside the name,
// or a name ending in "[") keeps a blank between the two brackets.
std::string sectionHeader(const std::string& name) { return ReplaceAll("[" + name + "]", "[]", "[ ]"); }

// What both text readers end with: counts and keys within the tables, the
// velocity codes derived from the base, the button counts.
void finishRead(THarmonicaLayout& l)
{
    l.clampToTables();
    // The velocity codes are stored in neither text form. They can be derived only once every line
    // is read, because the base may stand anywhere in the section or block.
    l.UpdateVelocityCodes();
    l.CountButtons();
}

// The number of blanks a line starts with.
std::size_t leadingBlanks(std::string_view line)
{
    // Only blanks count as indent, not tabs. A line indented by a tab therefore gets 0 here and
    // matches no key in either reader.
    std::size_t n = 0;
    while (n < line.size() && line[n] == ' ')
        ++n;
    return n;
}

// The position of an entry is the case number in CreateFromSection, so a new key belongs at the
// end, together with a new case. Entries must be upper case, since they are compared with an
// upper-cased copy of the line, and the closing "=" keeps one key from matching as the beginning
// of another.
const char* const SectionKeys[] = {
    "NDISKANTROW=",      "DRUCK=",          "ZUG=",           "NBASSROW=",     "NBASS1=",
    "NBASS2=",           "BASSDELTA=",      "BASSBTTN1=",     "BASSBTTN2=",    "DISKANTVOLUME=",
    "AKKORDVOLUME=",     "BASSVOLUME=",     "TAKTSTRICHE=",   "PAUSEN=",       "SPEZHEADER=",
    "ALTERNATESCORE=",   "CAPITELLETTERDOWN=", "DISKANTDEVICE=", "DISKANTFAMILY=", "DISKANTINSTR=",
    "CHORDDEVICE=",      "CHORDFAMILY=",    "CHORDINSTR=",    "BASSDEVICE=",   "BASSFAMILY=",
    "BASSINSTR=",        "BASSCHANNEL=",    "CHORDCHANNEL=",  "VELOCITYBASE=", "SUBNAME=",
    "HOLLERAND=",        "SPACEBASSCHORD=", "DRUCKBALKENDELTA=", "BASS1TEXTEXT=", "BASS2TEXTEXT=",
};

} // namespace

// ---------------------------------------------------------------- sectioned form

void THarmonicaLayout::WriteSection(TTextLines& lines) const
{
    auto num = [&](const char* key, std::int32_t v) { lines.push_back(key + std::to_string(v)); };
    auto flag = [&](const char* key, bool v) { lines.push_back(std::string(key) + (v ? "1" : "0")); };
    lines.push_back(sectionHeader(Name));
    num("nDiskantRow=", nDiskantRow);
    num("DiskantVolume=", DiskantVolume);
    num("AkkordVolume=", AkkordVolume);
    num("BassVolume=", BassVolume);
    flag("Taktstriche=", Taktstriche);
    flag("Pausen=", Pausen);
    flag("Hollerand=", Hollerand);
    num("SpaceBassChord=", SpaceBassChord);
    num("DruckbalkenDelta=", DruckBalkenDelta);
    flag("SpezHeader=", ShowSpezHeader);
    flag("AlternateScore=", AlternateScore);
    flag("CapitelLetterDown=", CapitelLetterDown);
    static const char* const parts[3] = {"Diskant", "Chord", "Bass"};
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        lines.push_back(std::string(parts[i]) + "Device=" + DeviceName[k]);
        lines.push_back(std::string(parts[i]) + "Family=" + FamilyName[k]);
        lines.push_back(std::string(parts[i]) + "Instr=" + InstrName[k]);
    }
    // The two channels are written as a pair as soon as one differs from 2 and 1. When the lines
    // are absent the reader keeps what the constructor set, so these numbers and the constructor's
    // must agree. The same holds for the base of 100 below.
    if (Basschannel != 2 || Chordchannel != 1) {
        num("Basschannel=", Basschannel);
        num("Chordchannel=", Chordchannel);
    }
    if (Velocitybase != 100)
        num("Velocitybase=", Velocitybase);
    if (!SubName.empty())
        lines.push_back("SubName=" + SubName);
    // The count is clamped for the loop only, since a value outside the table would index past it.
    // Push and pull lines alternate, but the reader counts them separately and depends only on the
    // order within each kind.
    for (int r = 1; r <= std::clamp(nDiskantRow, 0, HarmTrebleRows); ++r) {
        lines.push_back("Druck=" + keyList(Druck[r]));
        lines.push_back("Zug=" + keyList(Zug[r]));
    }
    num("nBassRow=", nBassRow);
    num("nBass1=", nBass[1]);
    num("nBass2=", nBass[2]);
    // Values other than 0 and 1 are stored as 2. The reader takes 0 to 2 as they are and turns
    // larger numbers into 1.
    num("BassDelta=", BassDelta == 0 || BassDelta == 1 ? BassDelta : 2);
    for (int row = 1; row <= 2; ++row)
        for (int b = 1; b <= std::clamp(nBass[row], 0, HarmBassButtons); ++b) {
            const std::string r = std::to_string(row);
            lines.push_back("BassBttn" + r + "=" + (BassIsChord[row][b] ? "+" : "-") + "," + BassText[row][b] +
                            bassKeyList(*this, row, b));
            // The extra text has to follow its button line directly, because the reader gives it
            // to the last button it has seen in that row.
            if (!BassTextExt[row][b].empty())
                lines.push_back("  Bass" + r + "TextExt=" + BassTextExt[row][b]);
        }
    lines.push_back("[]");
    lines.emplace_back();
}

// Reads from index to the next "[]" or the end of the lines and leaves index behind the last line
// used, so the caller can call again for the next section. read tells whether a header was found;
// without one the returned layout holds nothing from the lines and should be dropped.
std::unique_ptr<THarmonicaLayout> THarmonicaLayout::CreateFromSection(const TTextLines& lines, int& index, bool& read)
{
    auto l = std::make_unique<THarmonicaLayout>("Name");
    // Marks the value as not yet given. numberField drops signs, so no line of this form can
    // produce -1 itself.
    l->DruckBalkenDelta = -1;
    int pushRow = 1, pullRow = 1;
    // The next free button of each bass row. Element 0 is a filler so that rows 1 and 2 index
    // directly.
    std::array<int, 3> nextButton{0, 1, 1};
    read = false;
    const int count = static_cast<int>(lines.size());
    while (index < count) {
        const std::string& line = lines[static_cast<std::size_t>(index++)];
        if (line.empty())
            continue;
        // Upper-casing makes keys independent of case, so "DruckbalkenDelta=" and
        // "DruckBalkenDelta=" both match. ASCII conversion keeps byte positions, which lets
        // offsets found in this copy be used on the original line, where values keep their case.
        const std::string up = AsciiUpperCase(line);
        // The key the line starts with (after its leading blanks) decides: the
        // writer puts keys there, and a name or text that holds a key's word
        // must stay a value. A header line carries none.
        const std::size_t lead = leadingBlanks(line);
        int key = -1;
        if (line[0] != '[')
            for (int k = 0; k < static_cast<int>(std::size(SectionKeys)) && key < 0; ++k)
                if (up.compare(lead, std::char_traits<char>::length(SectionKeys[k]), SectionKeys[k]) == 0)
                    key = k;
        // "[]" ends the section, except inside a value line of the section:
        // labels, the sub name, sound names and extra texts are written as
        // they stand and may hold it.
        if (up.find("[]") != std::string::npos && !(read && key >= 0)) {
            // Older sections may lack the line, so the value follows from Taktstriche: 50 with it,
            // 0 without. This waits until the section ends because Taktstriche can come at any
            // point before.
            if (l->DruckBalkenDelta == -1)
                l->DruckBalkenDelta = l->Taktstriche ? 50 : 0;
            break;
        }
        if (line[0] == '[') {
            // Drops the first and last characters: "[Waltz]" has 7, so 5 are taken from position
            // 1. A further header before "[]" renames the same layout and does not start a new
            // one.
            l->Name = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
            read = true;
            continue;
        }
        // Key lines ahead of the first header are skipped, as are unknown lines such as the
        // "NoMap" placeholder.
        if (!read || key < 0)
            continue;
        const std::size_t valueStart = lead + std::char_traits<char>::length(SectionKeys[key]);
        // The value runs to the end of the line with its blanks and commas. Text cases store it
        // whole, while number cases consume the copy in rest.
        std::string value = line.size() > valueStart ? line.substr(valueStart) : std::string();
        std::string rest = value;
        auto number = [&] { return numberField(rest); };
        switch (key) {
        // A count of 0 or a field without digits becomes 1, and a count above the table becomes
        // the last row.
        case 0: l->nDiskantRow = std::clamp(number(), 1, HarmTrebleRows); break;
        case 1:
            if (pushRow <= HarmTrebleRows)
                readKeyList(value, l->Druck[pushRow++]);
            break;
        case 2:
            if (pullRow <= HarmTrebleRows)
                readKeyList(value, l->Zug[pullRow++]);
            break;
        case 3: l->nBassRow = std::clamp(number(), 1, HarmBassRows); break;
        case 4: l->nBass[1] = std::min(number(), HarmBassButtons); break;
        case 5: l->nBass[2] = std::min(number(), HarmBassButtons); break;
        case 6: {
            const std::int32_t d = number();
            l->BassDelta = d > 2 ? 1 : d;
            break;
        }
        case 7:
        case 8: {
            const int row = key == 7 ? 1 : 2;
            const int b = nextButton[static_cast<std::size_t>(row)];
            // Button lines beyond the table are dropped. The break leaves the switch only, so the
            // section is read on.
            if (b > HarmBassButtons)
                break;
            ++nextButton[static_cast<std::size_t>(row)];
            const std::string sign = CutToken(rest, ",");
            // With a proper sign the label comes next. Otherwise the field just cut is given up,
            // the label becomes "?", the chord flag is left alone and the keys are read from the
            // field right after it.
            if (sign == "+" || sign == "-") {
                l->BassIsChord[row][b] = sign == "+";
                l->BassText[row][b] = buttonLabelField(rest);
            } else {
                l->BassText[row][b] = "?";
            }
            readBassKeys(*l, row, b, rest);
            break;
        }
        case 9: l->DiskantVolume = number(); break;
        case 10: l->AkkordVolume = number(); break;
        case 11: l->BassVolume = number(); break;
        case 12: l->Taktstriche = number() == 1; break;
        case 13: l->Pausen = number() == 1; break;
        case 14: l->ShowSpezHeader = number() == 1; break;
        case 15: l->AlternateScore = number() == 1; break;
        case 16: l->CapitelLetterDown = number() == 1; break;
        case 17: l->DeviceName[0] = value; break;
        case 18: l->FamilyName[0] = value; break;
        case 19: l->InstrName[0] = value; break;
        case 20: l->DeviceName[1] = value; break;
        case 21: l->FamilyName[1] = value; break;
        case 22: l->InstrName[1] = value; break;
        case 23: l->DeviceName[2] = value; break;
        case 24: l->FamilyName[2] = value; break;
        case 25: l->InstrName[2] = value; break;
        case 26: l->Basschannel = byteValue(number()); break;
        case 27: l->Chordchannel = byteValue(number()); break;
        case 28: l->Velocitybase = byteValue(number()); break;
        case 29: l->SubName = value; break;
        case 30: l->Hollerand = number() == 1; break;
        case 31: l->SpaceBassChord = number(); break;
        case 32: l->DruckBalkenDelta = number(); break;
        case 33:
        case 34: {
            const int row = key == 33 ? 1 : 2;
            // The counter already points at the next free button, so one less is the button last
            // read. It gives 0 while the row has no button yet, and the text is then ignored.
            const int b = nextButton[static_cast<std::size_t>(row)] - 1;
            if (b >= 1)
                l->BassTextExt[row][b] = value;
            break;
        }
        default: break;
        }
    }
    finishRead(*l);
    return l;
}

// ---------------------------------------------------------------- tagged form

void THarmonicaLayout::WriteTaggedBlock(TTextLines& lines, const std::string& indent, bool withVersion) const
{
    // ParseTaggedBlock accepts a key only with at least two blanks before it, so these two must
    // stay even when the caller passes no indent.
    const std::string in = indent + "  ";
    auto num = [&](const char* key, std::int32_t v) { lines.push_back(in + key + std::to_string(v)); };
    auto text = [&](const char* key, const std::string& v) { lines.push_back(in + key + QuoteText(v)); };
    if (withVersion)
        lines.emplace_back(VersionLine);
    lines.push_back(indent + BlockTag);
    text("Name=", Name);
    num("nDiskantRow=", nDiskantRow);
    num("DiskantVolume=", DiskantVolume);
    num("AkkordVolume=", AkkordVolume);
    num("BassVolume=", BassVolume);
    // Options are written only when they differ from their defaults.
    if (Taktstriche)
        lines.push_back(in + "Taktstriche=TRUE");
    // Pausen is the one option written when false, since it is on by default. An omitted option is
    // read back as the constructor's value.
    if (!Pausen)
        lines.push_back(in + "Pausen=FALSE");
    if (Hollerand)
        lines.push_back(in + "Hollerand=TRUE");
    if (ShowSpezHeader)
        lines.push_back(in + "ShowSpezHeader=TRUE");
    if (AlternateScore)
        lines.push_back(in + "AlternateScore=TRUE");
    if (CapitelLetterDown)
        lines.push_back(in + "CapitelLetterDown=TRUE");
    num("SpaceBassChord=", SpaceBassChord);
    num("DruckBalkenDelta=", DruckBalkenDelta);
    static const char* const parts[3] = {"Diskant", "Chord", "Bass"};
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        lines.push_back(in + parts[i] + "Device=" + QuoteText(DeviceName[k]));
        lines.push_back(in + parts[i] + "Family=" + QuoteText(FamilyName[k]));
        lines.push_back(in + parts[i] + "Instr=" + QuoteText(InstrName[k]));
    }
    if (Basschannel != 2)
        num("Basschannel=", Basschannel);
    if (Chordchannel != 1)
        num("Chordchannel=", Chordchannel);
    if (Velocitybase != 100)
        num("Velocitybase=", Velocitybase);
    if (!SubName.empty())
        text("SubName=", SubName);
    for (int r = 1; r <= std::clamp(nDiskantRow, 0, HarmTrebleRows); ++r) {
        lines.push_back(in + "Druck=" + keyList(Druck[r]));
        lines.push_back(in + "Zug=" + keyList(Zug[r]));
    }
    num("nBassRow=", nBassRow);
    num("nBass1=", nBass[1]);
    num("nBass2=", nBass[2]);
    num("BassDelta=", BassDelta);
    for (int row = 1; row <= 2; ++row)
        for (int b = 1; b <= std::clamp(nBass[row], 0, HarmBassButtons); ++b) {
            const std::string r = std::to_string(row);
            // The label goes out unquoted, unlike the other texts of this form, so commas in it
            // are sorted out by buttonLabelField on reading.
            lines.push_back(in + "BassBttn" + r + "=" + (BassIsChord[row][b] ? "+," : "-,") + BassText[row][b] +
                            bassKeyList(*this, row, b));
            if (!BassTextExt[row][b].empty())
                lines.push_back(in + "Bass" + r + "TextExt=" + QuoteText(BassTextExt[row][b]));
        }
    lines.push_back(indent + BlockEndTag);
}

// Replaces the whole layout, then reads until a line that starts with endTag after its indent.
// index ends on that line, not behind it, or at the line count when the tag is missing. In that
// case the result is false, but everything read so far is kept and completed.
bool THarmonicaLayout::ParseTaggedBlock(const TTextLines& lines, int& index, const std::string& endTag)
{
    *this = THarmonicaLayout("Name");
    DruckBalkenDelta = -1;
    int pushRow = 1, pullRow = 1;
    std::array<int, 3> nextButton{0, 1, 1};
    bool ended = false;
    const int count = static_cast<int>(lines.size());
    for (; index < count; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        // Tags and keys count where the writer puts them, at the start of the
        // line after its indent (a key is written with two blanks before it);
        // a quoted name or text holding a key's word stays a value.
        const std::size_t lead = leadingBlanks(line);
        if (line.compare(lead, endTag.size(), endTag) == 0) {
            ended = true;
            break;
        }
        // Keys are passed with their two blanks, which set the least indent and are not compared
        // themselves. For "    Name=" lead is 4 and blanks is 2, so "Name=" is compared at
        // position 4; a line starting with "Name=" fails because 0 is less than 2. Unlike the
        // sectioned form, case matters.
        auto has = [&](const char* key) {
            const std::size_t blanks = leadingBlanks(key);
            const std::size_t length = std::char_traits<char>::length(key);
            return lead >= blanks && line.compare(lead, length - blanks, key + blanks) == 0;
        };
        auto text = [&](const char* key, std::string& field) {
            if (has(key))
                field = ReadTextAfterKey(line, key);
        };
        // A line with another key leaves the field as it is, so each line can be offered to all
        // the readers below in turn.
        auto num = [&](const char* key, std::int32_t& field) {
            if (has(key))
                field = taggedInt(line, key);
        };
        auto byte = [&](const char* key, std::uint8_t& field) {
            if (has(key))
                field = byteValue(taggedInt(line, key));
        };
        auto option = [&](const char* key, bool& field) {
            if (has(key))
                field = ReadBoolAfterKey(line, key);
        };
        text("  Name=", Name);
        num("  nDiskantRow=", nDiskantRow);
        num("  DiskantVolume=", DiskantVolume);
        num("  AkkordVolume=", AkkordVolume);
        num("  BassVolume=", BassVolume);
        option("  Taktstriche=", Taktstriche);
        option("  Pausen=", Pausen);
        option("  Hollerand=", Hollerand);
        option("  ShowSpezHeader=", ShowSpezHeader);
        option("  AlternateScore=", AlternateScore);
        option("  CapitelLetterDown=", CapitelLetterDown);
        num("  SpaceBassChord=", SpaceBassChord);
        num("  DruckBalkenDelta=", DruckBalkenDelta);
        text("  DiskantDevice=", DeviceName[0]);
        text("  DiskantFamily=", FamilyName[0]);
        text("  DiskantInstr=", InstrName[0]);
        text("  ChordDevice=", DeviceName[1]);
        text("  ChordFamily=", FamilyName[1]);
        text("  ChordInstr=", InstrName[1]);
        text("  BassDevice=", DeviceName[2]);
        text("  BassFamily=", FamilyName[2]);
        text("  BassInstr=", InstrName[2]);
        byte("  Basschannel=", Basschannel);
        byte("  Chordchannel=", Chordchannel);
        byte("  Velocitybase=", Velocitybase);
        text("  SubName=", SubName);
        // The row limit is tested before the counter is used as an index; surplus rows are dropped
        // without disturbing those already read.
        if (has("  Druck=") && pushRow <= HarmTrebleRows)
            readKeyList(TextAfter(line, "  Druck="), Druck[pushRow++]);
        if (has("  Zug=") && pullRow <= HarmTrebleRows)
            readKeyList(TextAfter(line, "  Zug="), Zug[pullRow++]);
        num("  nBassRow=", nBassRow);
        num("  nBass1=", nBass[1]);
        num("  nBass2=", nBass[2]);
        num("  BassDelta=", BassDelta);
        for (int row = 1; row <= 2; ++row) {
            const std::string r = std::to_string(row);
            // A line can match one of the two signs at most, so one line fills one button. A line
            // with any other sign matches neither and is skipped without using up a button number.
            for (const char* sign : {"+,", "-,"}) {
                const std::string key = "  BassBttn" + r + "=" + sign;
                const int b = nextButton[static_cast<std::size_t>(row)];
                if (!has(key.c_str()) || b > HarmBassButtons)
                    continue;
                ++nextButton[static_cast<std::size_t>(row)];
                std::string rest = TextAfter(line, key);
                BassIsChord[row][b] = sign[0] == '+';
                BassText[row][b] = buttonLabelField(rest);
                readBassKeys(*this, row, b, rest);
            }
            const std::string extKey = "  Bass" + r + "TextExt=";
            const int last = nextButton[static_cast<std::size_t>(row)] - 1;
            if (has(extKey.c_str()) && last >= 1)
                BassTextExt[row][last] = ReadTextAfterKey(line, extKey);
        }
    }
    // Done after the loop, so it also applies to a block without an end tag. Signs survive in this
    // form, so a stored -1 is treated like a missing line.
    if (DruckBalkenDelta == -1)
        DruckBalkenDelta = Taktstriche ? 50 : 0;
    finishRead(*this);
    return ended;
}

void THarmonicaLayout::WriteTagged(TTextLines& lines, const std::string& indent) const
{
    // One more blank than the caller's indent puts the tags one level in and the keys three. No
    // version line is written here.
    WriteTaggedBlock(lines, indent + " ", false);
}

bool THarmonicaLayout::ReadTagged(const TTextLines& lines, int& index, const std::string& endTag)
{
    // index comes in on the line before the block. If the next line carries the version mark,
    // nothing is parsed: the layout keeps its values and index stays on that line.
    ++index;
    if (index < static_cast<int>(lines.size()) &&
        lines[static_cast<std::size_t>(index)].find(VersionLine) != std::string::npos)
        return true;
    return ParseTaggedBlock(lines, index, endTag);
}

// ---------------------------------------------------------------- library

namespace {

// Lines of the file; a file that cannot be read reads as empty.
TTextLines loadLines(const std::string& path)
{
    TTextLines lines;
    try {
        if (!LoadTextLines(path, lines))
            lines.clear();
    } catch (const zor::ZorError&) {
        // Clearing on both kinds of failure makes sure that a partly loaded file is not taken for
        // a complete one.
        lines.clear();
    }
    return lines;
}

// Returns 2 for the tagged form and 1 for the sectioned one. Only the first line is looked at, so
// an empty list counts as sectioned.
int formOfLines(const TTextLines& lines)
{
    return !lines.empty() && lines.front().find(VersionLine) != std::string::npos ? 2 : 1;
}

} // namespace

// Gives back a library with at least one layout, whatever state the file is in. A file that does
// not exist is created first and then read like any other.
std::unique_ptr<THarmonicaLibrary> THarmonicaLibrary::CreateFromFile(const std::string& path)
{
    auto lib = std::make_unique<THarmonicaLibrary>();
    if (!FileIsPresent(path)) {
        try {
            // The placeholder is neither a header nor a key, so reading it yields no layout and
            // the fallback "NewLayout" is added below.
            SaveTextLines(path, {"NoMap"});
        } catch (const zor::ZorError&) {
            // A folder that cannot take the file still gives a library.
        }
    }
    const TTextLines lines = loadLines(path);
    if (formOfLines(lines) == 2) {
        lib->ReadTaggedLines(lines);
    } else {
        int index = 0;
        // Every call consumes at least one line, so the loop ends. The blank line after the last
        // "[]" leads to one more call that finds no header, and its layout is discarded.
        while (index < static_cast<int>(lines.size())) {
            bool read = false;
            auto l = THarmonicaLayout::CreateFromSection(lines, index, read);
            if (read)
                lib->Add(std::move(l));
        }
    }
    if (lib->Empty())
        lib->Add(std::make_unique<THarmonicaLayout>("NewLayout"));
    return lib;
}

// A missing or unreadable file loads as no lines and so reports 1.
int THarmonicaLibrary::ProbeFileForm(const std::string& path) { return formOfLines(loadLines(path)); }

// Appends to the layouts already present. The parser moves i to the end tag and the loop then
// steps past it; without an end tag i reaches the end, and the layout is still added.
void THarmonicaLibrary::ReadTaggedLines(const TTextLines& lines)
{
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<std::size_t>(i)].find(BlockTag) != std::string::npos) {
            auto l = std::make_unique<THarmonicaLayout>("noName");
            (void)l->ParseTaggedBlock(lines, i, BlockEndTag);
            Add(std::move(l));
        }
}

void THarmonicaLibrary::ReadTaggedFile(const std::string& path) { ReadTaggedLines(loadLines(path)); }

// Writes the sectioned form even for a library loaded from the tagged one. A failed save is not
// caught here, so the caller has to handle the error.
void THarmonicaLibrary::SaveToFile(const std::string& path) const
{
    TTextLines lines;
    for (const auto& l : *this)
        l->WriteSection(lines);
    SaveTextLines(path, lines);
}

// An index out of range gives null, which callers must test for. The library keeps ownership of
// the layout returned.
THarmonicaLayout* THarmonicaLibrary::GetLayout(int index) const
{
    return index >= 0 && index < Count() ? Items(index) : nullptr;
}

int THarmonicaLibrary::IndexOfEqual(const THarmonicaLayout& layout) const
{
    if (!HarmonicaLibrary)
        return 0;
    int found = 0;
    for (int i = 0; i < HarmonicaLibrary->Count(); ++i)
        if (HarmonicaLibrary->Items(i)->Equals(layout))
            found = i;
    return found;
}

// Copies each layout in turn, so the new library shares none of them and indexes stay the same.
std::unique_ptr<THarmonicaLibrary> THarmonicaLibrary::CreateCopy() const
{
    auto lib = std::make_unique<THarmonicaLibrary>();
    for (const auto& l : *this)
        lib->Add(l->CreateCopy());
    return lib;
}

// The parts are joined without a separator, so UserDataFolder has to end with one.
std::string HarmonicaMapPath() { return UserDataFolder + "HarmonicaMap.ini"; }
