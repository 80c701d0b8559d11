// Registers (the song's view tabs with their score layouts), swing names and
// the per-song view settings.
#include "song/u_TapeO.h"

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"

namespace {
// The binary reader and writer both pass this width, so a change alters how stored names are read
// as well as how new ones are written.
constexpr int RegisterNameWidth = 51;
} // namespace

TRegisterObject::TRegisterObject(std::string name, std::uint8_t type, std::unique_ptr<TScoreData> layout)
    : Name(std::move(name)), RegTyp(type), ScoreData(std::move(layout))
{
}

TRegisterObject::~TRegisterObject() = default;

// Consumes the fields in the order WriteToWriter puts them: a 16-bit tag, the name, the type byte,
// then the layout or a 32-bit filler. The tag is skipped without a check, so the reader must
// already stand at the start of a register.
std::unique_ptr<TRegisterObject> TRegisterObject::CreateFromReader(TReader& r)
{
    (void)r.ReadU16();
    std::string name = ReadVersionedFixedString(r, r.LoadedObjectVersions[ovi::StringForm], RegisterNameWidth);
    const std::uint8_t type = r.ReadU8();
    std::unique_ptr<TScoreData> layout;
    // Header versions 4 and 5 hold the current layout form, any other number the old one. A
    // register of another type has four bytes in the layout's place, which must be consumed or the
    // next register would start in the wrong spot.
    if (type == ScoreRegister)
        layout = r.LoadedHeaderVersion == 4 || r.LoadedHeaderVersion == 5 ? TScoreData::CreateFromStream(r)
                                                                           : TScoreData::CreateFromOldStream(r);
    else
        (void)r.ReadU32();
    return std::make_unique<TRegisterObject>(std::move(name), type, std::move(layout));
}

void TRegisterObject::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::RegisterObject);
    WriteVersionedFixedString(w, w.StreamVersion, Name, RegisterNameWidth);
    w.WriteU8(RegTyp);
    // Without a layout a 32-bit zero takes its place, which is what CreateFromReader skips for
    // types other than ScoreRegister.
    if (RegTyp == ScoreRegister && ScoreData)
        ScoreData->WriteToStream(w);
    else
        w.WriteU32(0);
}

std::unique_ptr<TRegisterObject> TRegisterObject::CreateFromText(const TTextLines& lines, int& index,
                                                                 const std::string& endTag)
{
    // These defaults stand when the block has no Name or RegTyp line.
    auto reg = std::make_unique<TRegisterObject>("Arrange", ScoreRegister, nullptr);
    const int n = static_cast<int>(lines.size());
    for (; index < n; ++index) {
        const std::string& l = lines[static_cast<std::size_t>(index)];
        if (l.find(endTag) != std::string::npos)
            return reg;
        // The collection calls with index still on the opening tag, so this branch normally runs
        // first and gives the later lines a layout to go to.
        if (l.find("<ScoreData>") != std::string::npos) {
            reg->ScoreData = std::make_unique<TScoreData>(ScoreRegister, TPrintInfos());
            reg->ScoreData->SetDefaultPage();
        } else if (l.find(" Name=") != std::string::npos) {
            reg->Name = ReadTextAfterKey(l, " Name=");
        } else if (l.find(" RegTyp=") != std::string::npos) {
            reg->RegTyp = zor::checkedCast<std::uint8_t>(ReadIntAfterKey(l, " RegTyp="));
        } else if (!l.empty() && reg->ScoreData) {
            // The first non-empty line that is neither a tag nor one of the two keys counts as
            // layout, and the layout's reader takes over from there. Name and RegTyp are therefore
            // seen only when they stand before it.
            reg->ScoreData->ReadFromText(lines, index, endTag);
            return reg;
        }
    }
    // Reached when the lines run out before an end tag or any layout line was found.
    throw EReadError("register block without \"" + endTag + "\"");
}

void TRegisterObject::WriteToText(TTextLines& lines, const std::string& indent) const
{
    // Other register types leave no lines in the text form, so a song reloaded from text comes
    // back without them.
    if (RegTyp != ScoreRegister)
        return;
    lines.push_back(indent + "<ScoreData>");
    // Both keys must precede the layout lines, because CreateFromText stops looking for keys at
    // the first layout line.
    lines.push_back(indent + " Name=" + QuoteText(Name));
    lines.push_back(indent + " RegTyp=" + std::to_string(RegTyp));
    if (ScoreData)
        ScoreData->WriteToText(lines, indent + " ");
    lines.push_back(indent + "</ScoreData>");
}

std::unique_ptr<TRegisterCollection> TRegisterCollection::CreateFromReader(TReader& r)
{
    auto list = std::make_unique<TRegisterCollection>();
    // A register holds at least its tag, a name and its type.
    list->ReadItems(r, 4);
    return list;
}

void TRegisterCollection::WriteToWriter(TWriter& w) const { WriteItems(w); }

// Expects index on the list's opening tag and leaves it on the end tag, so the caller's own loop
// steps past it. If a block throws, the list stays as it was.
void TRegisterCollection::ReadFromText(const TTextLines& lines, int& index, const std::string& endTag)
{
    // The registers join the list only when every block has been read.
    std::vector<std::unique_ptr<TRegisterObject>> read;
    auto commit = [&] {
        for (auto& reg : read)
            Add(std::move(reg));
    };
    const int n = static_cast<int>(lines.size());
    for (++index; index < n; ++index) {
        const std::string& l = lines[static_cast<std::size_t>(index)];
        if (l.find(endTag) != std::string::npos) {
            commit();
            return;
        }
        if (l.find("<ScoreData>") != std::string::npos)
            read.push_back(TRegisterObject::CreateFromText(lines, index, "</ScoreData>"));
    }
    // The lines ran out without the end tag. The registers read so far are still added; the song
    // reader then finds no closing song tag and throws.
    commit();
}

void TRegisterCollection::WriteToText(TTextLines& lines, const std::string& indent) const
{
    bool first = true;
    for (const auto& reg : *this) {
        // The separator is a single blank, not an empty line. ReadFromText passes over it because
        // it holds no tag.
        if (!first)
            lines.push_back(" ");
        reg->WriteToText(lines, indent);
        first = false;
    }
}

void TRegisterCollection::ScaleTicks(double factor)
{
    for (const auto& reg : *this)
        if (reg->RegTyp == ScoreRegister && reg->ScoreData)
            reg->ScoreData->ScaleTicks(factor);
}

// The result says whether the deleted register had a layout, not whether a deletion took place:
// false also comes back for an index out of range, for another register type and for a score
// register without a layout.
bool TRegisterCollection::DeleteRegister(int index)
{
    if (index < 0 || index >= Count() || Items(index)->RegTyp != ScoreRegister)
        return false;
    // Must be read before DeleteAndFree, which destroys the register.
    const bool hadLayout = Items(index)->ScoreData != nullptr;
    DeleteAndFree(index);
    return hadLayout;
}

bool TRegisterCollection::UsesTrack(std::int32_t track) const
{
    for (const auto& reg : *this)
        if (reg->RegTyp == ScoreRegister && reg->ScoreData && reg->ScoreData->PrintTracks().HasTrack(track))
            return true;
    return false;
}

// ---------------------------------------------------------------- swing names

std::string SwingTypeName(int code)
{
    // Any code but 0 and 1 becomes "st_none", which ParseSwingType turns into 2, so a code of 5
    // returns from a text file as 2.
    switch (code) {
    case 0: return "st_8tel";
    case 1: return "st_16tel";
    default: return "st_none";
    }
}

int ParseSwingType(const std::string& line, const std::string& separator)
{
    const std::size_t p = line.find(separator);
    // An empty separator is found at position 0 in any line, so it needs its own test.
    if (separator.empty() || p == std::string::npos)
        return 0;
    // Only the part behind the separator is searched. For "  SwingType=st_16tel" the separator
    // starts at 2 and is 10 long, which leaves "st_16tel" and gives 1. An unknown name gives 0,
    // the same as "st_8tel".
    const std::string rest = line.substr(p + separator.size());
    if (rest.find("st_none") != std::string::npos)
        return 2;
    if (rest.find("st_16tel") != std::string::npos)
        return 1;
    if (rest.find("st_8tel") != std::string::npos)
        return 0;
    return 0;
}

// ---------------------------------------------------------------- view settings

namespace {
// A byte field of the settings: a stored value it cannot hold takes the
// default instead of failing every song that opens.
std::uint8_t settingByte(std::int32_t id, std::int32_t def)
{
    // The range 0 to 255 makes the narrowing cast lossless; without a settings object the default
    // is used.
    return static_cast<std::uint8_t>(MainSettings ? MainSettings->GetIntegerInRange(id, def, 0, 255) : def);
}
} // namespace

void LoadSongViewSettings(TSongViewSettings& v)
{
    // Resetting first gives the fields not read below their initial values instead of those of an
    // earlier song.
    v = TSongViewSettings{};
    v.F1 = settingByte(1110, 3);
    v.F2 = MainSettingBool(1203, true);
    v.F3 = MainSettingBool(1212, true);
    v.F4 = settingByte(1213, 1);
    v.F20 = settingByte(1236, 144);
    v.F23 = MainSettingBool(1241, true);
    v.F24 = MainSettingBool(1242, false);
    // F31, F33 and F34 are only read here; SaveSongViewSettings does not store them.
    v.F31 = MainSettingInt(1341, 1);
    v.F33 = MainSettingInt(1339, 1);
    v.F34 = MainSettingInt(1340, 1);
}

void SaveSongViewSettings(TSongViewSettings& v)
{
    // The ids must match those in LoadSongViewSettings, or a value would come back in another
    // field.
    if (MainSettings) {
        MainSettings->SetInteger(1110, v.F1);
        MainSettings->SetBoolean(1203, v.F2);
        MainSettings->SetBoolean(1212, v.F3);
        MainSettings->SetInteger(1213, v.F4);
        MainSettings->SetInteger(1236, v.F20);
        MainSettings->SetBoolean(1241, v.F23);
        MainSettings->SetBoolean(1242, v.F24);
    }
    // Reset even when there is no settings object, which is why the parameter is not const.
    v.F37 = false;
    v.F38 = {};
}
