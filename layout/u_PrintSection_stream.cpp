// Stored forms of the print section: the binary form inside the layout
// record and the tagged text form.

#include "layout/u_PrintSection.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <tuple>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_NotenAttribute.h"

namespace {

using S = TPrintSectionData;

// The binary and the text readers both pass their reals through here, so NaN and infinities are
// refused in either form.
double checkedReal(double v)
{
    if (!std::isfinite(v))
        throw EReadError("A real value of the print section is not a number");
    return v;
}

// The width follows r.RealSize as writeReal follows w.RealSize. If the two sides disagreed, every
// field after the first real would be read from the wrong position.
double readReal(TReader& r) { return checkedReal(ReadVersionedReal(r, r.RealSize == 6 ? 2 : 3)); }

void writeReal(TWriter& w, double v)
{
    // A Real48 has fewer mantissa bits than a double: 1.5 comes back exactly, a value such as 0.1
    // slightly changed.
    if (w.RealSize == 6) {
        std::uint8_t b[6];
        DoubleToReal48(v, b);
        w.Write(b, 6);
    } else {
        w.WriteFloat(v);
    }
}

// Without a precision argument to_chars gives the shortest digits that read back as the same
// double, with a point whatever the locale: 2.0 becomes "2" and 1.5 becomes "1.5".
std::string realText(double v)
{
    // Fixed notation has no exponent, so very large or very small doubles run to more than 300
    // characters; 400 holds them all.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

// Alla breve in one byte: 8 off, 2 on with kind 1, 1 on with another kind.
std::uint8_t allaBreveByte(const S& s) { return !s.AllaBreve ? 8 : s.AllaBreveKind == 1 ? 2 : 1; }

// Reverses allaBreveByte: 8 is off with kind 0, 1 is on with kind 0, and any other byte is on with
// kind 1. The kind is reduced to 0 or 1 on the way, so a kind of 5 that was on comes back as 0.
void setAllaBreveByte(S& s, std::uint8_t b)
{
    s.AllaBreve = b != 8;
    s.AllaBreveKind = (b == 1 || b == 8) ? 0 : 1;
}

// Name, style, height: readFont must take them in the same order. The height has the stream's
// integer width, the style is one byte.
void writeFont(TWriter& w, const TSectionFont& f)
{
    w.WriteString(f.FontName);
    w.WriteU8(f.Style);
    WriteVersionedInt(w, f.High);
}

TSectionFont readFont(TReader& r)
{
    TSectionFont f;
    f.FontName = r.ReadString();
    f.Style = r.ReadU8();
    f.High = ReadIntOfSize(r);
    return f;
}

// ---------------------------------------------------------------- text keys

// One key of the text form: how it is written (false: the value is the
// default and the line is left out) and how a line holding it is read.
struct TSectionKey {
    // The key includes its "=". It is written in front of the value and searched for anywhere in a
    // line, so a key must not be contained in another key of the same table that stands after it.
    std::string Key;
    // Fills the text in every case; the result alone decides whether the line is written.
    std::function<bool(const S&, std::string&)> Write;
    // Gets the section, the whole line and the key, and picks the value out of the line itself.
    std::function<void(S&, const std::string&, const std::string&)> Read;
};

using TKeys = std::vector<TSectionKey>;

template <class T>
void intKey(TKeys& k, std::string key, T S::*f, std::int64_t def)
{
    // The lambdas outlive this call in a static table, so the member pointer and default are
    // captured by value. The reading lambda takes the key as a parameter, because the outer one
    // has been moved into the entry.
    k.push_back({std::move(key),
                 [=](const S& s, std::string& v) {
                     // An 8-bit member is promoted to int here, so it is written as a number and
                     // not as a character.
                     v = std::to_string(s.*f);
                     return static_cast<std::int64_t>(s.*f) != def;
                 },
                 [=](S& s, const std::string& line, const std::string& key) {
                     s.*f = static_cast<T>(ReadIntAfterKey(line, key));
                 }});
}

// Written only when true. A missing line leaves the member alone, which is why the caller sets the
// defaults before reading.
void boolKey(TKeys& k, std::string key, bool S::*f)
{
    k.push_back({std::move(key),
                 [=](const S& s, std::string& v) {
                     v = BoolToText(s.*f);
                     return s.*f;
                 },
                 [=](S& s, const std::string& line, const std::string& key) { s.*f = ReadBoolAfterKey(line, key); }});
}

// With always set, the line is written even when the text equals def.
void textKey(TKeys& k, std::string key, std::string S::*f, std::string def, bool always = false)
{
    k.push_back({std::move(key),
                 [=](const S& s, std::string& v) {
                     v = QuoteText(s.*f);
                     return always || s.*f != def;
                 },
                 [=](S& s, const std::string& line, const std::string& key) { s.*f = ReadTextAfterKey(line, key); }});
}

// The exact comparison with the default is enough, because realText loses no digits: an unchanged
// default read back still compares equal.
void realKey(TKeys& k, std::string key, double S::*f, double def)
{
    k.push_back({std::move(key),
                 [=](const S& s, std::string& v) {
                     v = realText(s.*f);
                     return s.*f != def;
                 },
                 [=](S& s, const std::string& line, const std::string& key) {
                     s.*f = checkedReal(ReadRealAfterKey(line, key));
                 }});
}

// f returns a reference to the style byte, so one accessor serves both reading and writing, for
// plain members, font members and array elements alike.
void styleKey(TKeys& k, std::string key, std::function<std::uint8_t&(S&)> f)
{
    k.push_back({std::move(key),
                 [=](const S& s, std::string& v) {
                     // The cast only lets the shared accessor accept a const section; the byte is
                     // read, not changed.
                     const std::uint8_t st = f(const_cast<S&>(s));
                     v = FontStyleNames(st);
                     return st != 0;
                 },
                 [=](S& s, const std::string& line, const std::string&) {
                     // ParseFontStyleNames gets the whole line, key included, not just the part
                     // after the key.
                     f(s) = static_cast<std::uint8_t>(ParseFontStyleNames(line));
                 }});
}

// The beam value is stored as a name from BeamStyleName and not as a number, so ParseBeamStyle has
// to know every name that can be written.
void beamKey(TKeys& k, std::string key, std::uint8_t S::*f, std::uint8_t def)
{
    k.push_back({std::move(key),
                 [=](const S& s, std::string& v) {
                     v = BeamStyleName(s.*f);
                     return s.*f != def;
                 },
                 [=](S& s, const std::string& line, const std::string& key) {
                     s.*f = static_cast<std::uint8_t>(ParseBeamStyle(line, key));
                 }});
}

// Name, style and height of a named font; the name line is always written.
void fontKeys(TKeys& k, const std::string& prefix, const std::string& nameKey, TSectionFont S::*f,
              const TSectionFont& def, bool withHigh = true)
{
    k.push_back({nameKey,
                 [=](const S& s, std::string& v) {
                     v = QuoteText((s.*f).FontName);
                     return true;
                 },
                 [=](S& s, const std::string& line, const std::string& key) {
                     (s.*f).FontName = ReadTextAfterKey(line, key);
                 }});
    // Only the member pointer is captured, so the accessor works on whichever section is passed
    // in.
    styleKey(k, prefix + "Style=", [f](S& s) -> std::uint8_t& { return (s.*f).Style; });
    if (!withHigh)
        return;
    // def is captured by copy: the section it comes from in textKeys is gone once the table has
    // been built.
    k.push_back({prefix + "High=",
                 [=](const S& s, std::string& v) {
                     v = std::to_string((s.*f).High);
                     return (s.*f).High != def.High;
                 },
                 [=](S& s, const std::string& line, const std::string& key) {
                     (s.*f).High = ReadIntAfterKey(line, key);
                 }});
}

// Keys of the part before [TextSectionStart]. The table is built once, on first use, and its order
// is both the order of the written lines and the order in which readFirstKey tries the keys.
const TKeys& settingsKeys()
{
    static const TKeys keys = [] {
        TKeys k;
        // As the first entry, Name= wins over any other key of this table that happens to stand
        // inside the quoted name.
        textKey(k, "Name=", &S::Name, "Main");
        intKey(k, "PartNr=", &S::PartNr, 0);
        intKey(k, "FirstHH=", &S::FirstHH, 591);
        intKey(k, "NextHH=", &S::NextHH, 236);
        intKey(k, "FoodHigh=", &S::FoodHigh, 236);
        intKey(k, "SpaceTop=", &S::SpaceTop, 212);
        intKey(k, "SpaceBottom=", &S::SpaceBottom, 188);
        intKey(k, "yToNextSys=", &S::yToNextSys, 100);
        intKey(k, "xFirstS=", &S::xFirstS, 0);
        intKey(k, "xNextPageS=", &S::xNextPageS, 0);
        boolKey(k, "Auft=", &S::Auft);
        intKey(k, "Aufte=", &S::Aufte, 2);
        intKey(k, "Auftn=", &S::Auftn, 0);
        boolKey(k, "Schluss=", &S::Schluss);
        intKey(k, "Schlusse=", &S::Schlusse, 2);
        intKey(k, "Schlussn=", &S::Schlussn, 0);
        boolKey(k, "Schlussl=", &S::Schlussl);
        realKey(k, "NotSize=", &S::NotSize, 2.0);
        intKey(k, "NumTyp=", &S::NumTyp, 1);
        boolKey(k, "NumFrame=", &S::NumFrame);
        intKey(k, "NotSpace=", &S::NotSpace, 1);
        boolKey(k, "SwingOn=", &S::SwingOn);
        intKey(k, "SwingTyp=", &S::SwingTyp, 0);
        beamKey(k, "NoteMin=", &S::NoteMin, 2);
        beamKey(k, "NoteBest=", &S::NoteBest, 1);
        boolKey(k, "FreeLDiv=", &S::FreeLDiv);
        intKey(k, "BarsPLine=", &S::BarsPLine, 4);
        // These flags differ only in key and member; their order here is the order of their lines.
        for (auto [key, f] : std::initializer_list<std::pair<const char*, bool S::*>>{
                 {"TFirstPage=", &S::TFirstPage}, {"TNextPage=", &S::TNextPage}, {"TAllways=", &S::TAllways},
                 {"FirstEmpty=", &S::FirstEmpty}, {"EndRound=", &S::EndRound}, {"EndAllays=", &S::EndAllays},
                 {"StartOpen=", &S::StartOpen}, {"GroupAllways=", &S::GroupAllways}, {"NEasy=", &S::NEasy},
                 {"NEasy_Half=", &S::NEasy_Half}, {"NEasy_P4B=", &S::NEasy_P4B}, {"NEasy_P4O=", &S::NEasy_P4O},
                 {"NEasy_4M=", &S::NEasy_4M}, {"NEasy_8M=", &S::NEasy_8M}, {"NGroup=", &S::NGroup},
                 {"NGroup_2B=", &S::NGroup_2B}, {"NBInBeam=", &S::NBInBeam}, {"NBInMid=", &S::NBInMid},
                 {"NBInStart=", &S::NBInStart}, {"NSplit3=", &S::NSplit3}, {"NDouble=", &S::NDouble}})
            boolKey(k, key, f);
        // One line carries both fields: it is written only while AllaBreve is on, and its value is
        // the kind.
        k.push_back({"AllaBreve=",
                     [](const S& s, std::string& v) {
                         v = std::to_string(s.AllaBreveKind);
                         return s.AllaBreve;
                     },
                     [](S& s, const std::string& line, const std::string& key) {
                         s.AllaBreveKind = static_cast<std::uint8_t>(ReadIntAfterKey(line, key));
                         // Kind 0 or 1 switches alla breve on. A higher number sets the kind but
                         // leaves the flag as it was, so after the defaults it stays off.
                         if (s.AllaBreveKind <= 1)
                             s.AllaBreve = true;
                     }});
        realKey(k, "LineW=", &S::LineW, 1.5);
        realKey(k, "NeckLW=", &S::NeckLW, 2.0);
        realKey(k, "BarLW=", &S::BarLW, 3.0);
        realKey(k, "BeamH=", &S::BeamH, 10.0);
        realKey(k, "PressH=", &S::PressH, 7.0);
        return k;
    }();
    return keys;
}

// Keys of the part after [TextSectionStart]: titles, page texts and fonts. They need a table of
// their own, because the settings key "Name=" is also contained in "MTFontName=" and would catch
// the font lines.
const TKeys& textKeys()
{
    static const TKeys keys = [] {
        TKeys k;
        textKey(k, "Ti1=", &S::Ti1, "");
        textKey(k, "Ti2=", &S::Ti2, "");
        textKey(k, "Ti3=", &S::Ti3, "");
        textKey(k, "TiNext=", &S::TiNext, "");
        boolKey(k, "TeL1ZorF=", &S::TeL1ZorF);
        boolKey(k, "TeL2ZorF=", &S::TeL2ZorF);
        textKey(k, "TeL1=", &S::TeL1, "");
        textKey(k, "TeL2=", &S::TeL2, "Tempo:");
        textKey(k, "TeR1=", &S::TeR1, "Words and Music by");
        textKey(k, "TeR2=", &S::TeR2, "");
        textKey(k, "Fooder=", &S::Fooder, "Printed by Korvane");
        textKey(k, "PageString=", &S::PageString, "Seite");
        boolKey(k, "PageNumOn=", &S::PageNumOn);
        intKey(k, "TitelAllign=", &S::TitelAllign, 1);
        // Written even when it is the default face, like the names of the other fonts.
        textKey(k, "MFonts=", &S::MFonts, "", true);
        styleKey(k, "MFontStyle=", [](S& s) -> std::uint8_t& { return s.MFontStyle; });
        // A fresh section supplies the font defaults, so they are held in SetDefaults alone. The
        // default heights of the lyric lines, in contrast, are repeated below.
        const S def;
        for (auto [prefix, f] : std::initializer_list<std::pair<const char*, TSectionFont S::*>>{
                 {"MT", &S::MT}, {"C", &S::C}, {"L", &S::L}, {"K", &S::K}, {"TNr", &S::TNr}, {"PN", &S::PN},
                 {"TkN", &S::TkN}})
            fontKeys(k, prefix, std::string(prefix) + "FontName=", f, def.*f);
        for (int i = 1; i <= LyricLines; ++i) {
            const std::size_t at = static_cast<std::size_t>(i - 1);
            const std::string n = std::to_string(i);
            k.push_back({"SLFontNameArray" + n + "=",
                         [=](const S& s, std::string& v) {
                             v = QuoteText(s.SLFontNameArray[at]);
                             return true;
                         },
                         [=](S& s, const std::string& line, const std::string& key) {
                             s.SLFontNameArray[at] = ReadTextAfterKey(line, key);
                         }});
            styleKey(k, "SLStyleArray" + n + "=", [at](S& s) -> std::uint8_t& { return s.SLStyleArray[at]; });
            // 30 and 100 must match what SetDefaults fills in, because a line with these values is
            // left out.
            for (auto [name, arr, d] : std::initializer_list<std::tuple<const char*, std::array<std::int32_t, 5> S::*, int>>{
                     {"SLHighArray", &S::SLHighArray, 30}, {"SLFactorArray", &S::SLFactorArray, 100}})
                k.push_back({name + n + "=",
                             [=](const S& s, std::string& v) {
                                 v = std::to_string((s.*arr)[at]);
                                 return (s.*arr)[at] != d;
                             },
                             [=](S& s, const std::string& line, const std::string& key) {
                                 (s.*arr)[at] = ReadIntAfterKey(line, key);
                             }});
            // The flag tells an own font from an inherited one; without it the name and height
            // read for the line are ignored by the font getters.
            k.push_back({"SLIsSetArray" + n + "=",
                         [=](const S& s, std::string& v) {
                             v = BoolToText(s.SLIsSetArray[at]);
                             return s.SLIsSetArray[at];
                         },
                         [=](S& s, const std::string& line, const std::string& key) {
                             s.SLIsSetArray[at] = ReadBoolAfterKey(line, key);
                         }});
        }
        fontKeys(k, "FTkT", "FTkTFontName=", &S::FTkT, def.FTkT);
        fontKeys(k, "FT", "FTFontName=", &S::FT, def.FT);
        fontKeys(k, "FSet", "FSetFont=", &S::FSet, def.FSet);
        fontKeys(k, "Harm", "HarmFontName=", &S::Harm, def.Harm);
        // This distance exists in the text form only; the binary reader sets it to 0.
        intKey(k, "HarmCBDistance=", &S::HarmCBDistance, 0);
        fontKeys(k, "Tvb", "TvbFontName=", &S::Tvb, def.Tvb);
        // The tablature font height has a line of its own, after the style,
        // when it is not 24; readers that do not know it pass it over.
        fontKeys(k, "TAB", "TABFontName=", &S::TAB, def.TAB);
        return k;
    }();
    return keys;
}

// v is shared by all keys, which works because each Write assigns it anew before it is used.
void writeKeys(const S& s, const TKeys& keys, std::vector<std::string>& lines, const std::string& indent)
{
    std::string v;
    for (const auto& k : keys)
        if (k.Write(s, v))
            lines.push_back(indent + k.Key + v);
}

// The first key contained in the line takes it and the rest are not tried. False means that no key
// matched, and the caller decides what to do with the line.
bool readFirstKey(S& s, const TKeys& keys, const std::string& line)
{
    for (const auto& k : keys)
        if (ContainsText(line, k.Key)) {
            k.Read(s, line, k.Key);
            return true;
        }
    return false;
}

} // namespace

// ---------------------------------------------------------------- binary

void TPrintSectionData::WriteToStream(TWriter& w) const
{
    // The order of these writes is the format: CreateFromReader reads the same fields in the same
    // order with nothing to mark them, so a change on one side shifts everything after it on the
    // other. HarmCBDistance is not stored.
    w.WriteString(Name);
    WriteVersionedInt(w, PartNr);
    // Without a track list an empty list header is written, because the reader expects a list at
    // this place in every section.
    if (PrintTracks)
        PrintTracks->WriteToStream(w);
    else
        WriteZorListHeader(w, 0);
    for (const std::string* t : {&Ti1, &TeL1, &TeL2, &TeR1, &TeR2, &Ti2, &Ti3, &TiNext})
        w.WriteString(*t);
    w.WriteU8(TitelAllign);
    for (std::int32_t v : {xFirstS, xNextPageS, FirstHH, NextHH, FoodHigh})
        WriteVersionedInt(w, v);
    w.WriteString(Fooder);
    w.WriteString(PageString);
    WriteVersionedInt(w, SpaceTop);
    WriteVersionedInt(w, SpaceBottom);
    writeReal(w, NotSize);
    w.WriteU8(NotSpace);
    // The base is stored, not yToNextSys itself. NotSize comes before it, since the reader needs
    // that to compute the distance.
    WriteVersionedInt(w, SystemDistanceBase());
    w.WriteBoolean(FreeLDiv);
    WriteVersionedInt(w, BarsPLine);
    w.WriteU8(NumTyp);
    w.WriteBoolean(NumFrame);
    w.WriteString(MFonts);
    w.WriteU8(MFontStyle);
    const TSectionFont lyric1{SLFontNameArray[0], SLStyleArray[0], SLHighArray[0]};
    for (const TSectionFont* f : {&MT, &C, &L, &K, &TNr, &PN, &TkN, &lyric1, &FTkT, &FT, &FSet, &Harm, &Tvb, &TAB})
        writeFont(w, *f);
    for (bool b : {TeL1ZorF, TeL2ZorF, PageNumOn, SwingOn})
        w.WriteBoolean(b);
    w.WriteU8(NoteMin);
    w.WriteU8(NoteBest);
    w.WriteBoolean(Auft);
    WriteVersionedInt(w, Aufte);
    WriteVersionedInt(w, Auftn);
    w.WriteBoolean(Schluss);
    WriteVersionedInt(w, Schlusse);
    WriteVersionedInt(w, Schlussn);
    for (bool b : {Schlussl, TFirstPage, TNextPage, TAllways, FirstEmpty, EndRound, EndAllays, StartOpen, GroupAllways,
                   NEasy, NEasy_Half, NEasy_P4B, NEasy_P4O, NEasy_4M, NEasy_8M, NGroup, NGroup_2B, NBInBeam, NBInMid,
                   NBInStart, NSplit3, NDouble})
        w.WriteBoolean(b);
    // Flag and kind share one byte, packed by allaBreveByte.
    w.WriteU8(allaBreveByte(*this));
    for (double v : {LineW, NeckLW, BarLW, BeamH, PressH})
        writeReal(w, v);
    // A later addition goes at the end under a version test, so streams of version 0 keep their
    // layout. The reader applies the same test.
    if (w.CurrentObjectVersions[ovi::PrintSection] > 0)
        WriteVersionedInt(w, SwingTyp);
}

std::unique_ptr<TPrintSectionData> TPrintSectionData::CreateFromReader(TReader& r)
{
    // The section is built aside and handed over only when every field has been read; an error on
    // the way discards it.
    auto s = std::make_unique<TPrintSectionData>();
    const int version = r.LoadedObjectVersions[ovi::PrintSection];
    s->Name = r.ReadString();
    s->PartNr = ReadIntOfSize(r);
    s->PrintTracks = TPrintTrackList::CreateFromReader(r);
    for (std::string* t : {&s->Ti1, &s->TeL1, &s->TeL2, &s->TeR1, &s->TeR2, &s->Ti2, &s->Ti3, &s->TiNext})
        *t = r.ReadString();
    s->TitelAllign = r.ReadU8();
    for (std::int32_t* v : {&s->xFirstS, &s->xNextPageS, &s->FirstHH, &s->NextHH, &s->FoodHigh})
        *v = ReadIntOfSize(r);
    s->Fooder = r.ReadString();
    s->PageString = r.ReadString();
    s->SpaceTop = ReadIntOfSize(r);
    s->SpaceBottom = ReadIntOfSize(r);
    // Below version 2 the two margins are still read, which keeps the stream in step, but their
    // values are replaced by the defaults.
    if (version < 2) {
        s->SpaceTop = 212;
        s->SpaceBottom = 188;
    }
    s->NotSize = readReal(r);
    s->NotSpace = r.ReadU8();
    // Held in 64 bits, so the sum cannot overflow before checkedCast tests it. Base 33 at NotSize
    // 2.0 gives 33 + 66 = 99.
    const std::int64_t base = ReadIntOfSize(r);
    s->yToNextSys = zor::checkedCast<std::int32_t>(base + zor::checkedRound(static_cast<double>(base) * s->NotSize));
    s->FreeLDiv = r.ReadBoolean();
    s->BarsPLine = ReadIntOfSize(r);
    s->NumTyp = r.ReadU8();
    s->NumFrame = r.ReadBoolean();
    s->MFonts = r.ReadString();
    s->MFontStyle = r.ReadU8();
    // Receives the single lyric font at its place among the others; it is spread over the five
    // lines below.
    TSectionFont lyric1;
    for (TSectionFont* f : {&s->MT, &s->C, &s->L, &s->K, &s->TNr, &s->PN, &s->TkN, &lyric1, &s->FTkT, &s->FT,
                            &s->FSet, &s->Harm, &s->Tvb, &s->TAB})
        *f = readFont(r);
    s->SLFontNameArray.fill(lyric1.FontName);
    s->SLStyleArray.fill(lyric1.Style);
    s->SLHighArray.fill(lyric1.High);
    s->SLFactorArray.fill(100);
    s->SLIsSetArray.fill(false);
    s->SLIsSetArray[0] = true;
    for (bool* b : {&s->TeL1ZorF, &s->TeL2ZorF, &s->PageNumOn, &s->SwingOn})
        *b = r.ReadBoolean();
    s->NoteMin = r.ReadU8();
    s->NoteBest = r.ReadU8();
    s->Auft = r.ReadBoolean();
    s->Aufte = ReadIntOfSize(r);
    s->Auftn = ReadIntOfSize(r);
    s->Schluss = r.ReadBoolean();
    s->Schlusse = ReadIntOfSize(r);
    s->Schlussn = ReadIntOfSize(r);
    for (bool* b : {&s->Schlussl, &s->TFirstPage, &s->TNextPage, &s->TAllways, &s->FirstEmpty, &s->EndRound,
                    &s->EndAllays, &s->StartOpen, &s->GroupAllways, &s->NEasy, &s->NEasy_Half, &s->NEasy_P4B,
                    &s->NEasy_P4O, &s->NEasy_4M, &s->NEasy_8M, &s->NGroup, &s->NGroup_2B, &s->NBInBeam,
                    &s->NBInMid, &s->NBInStart, &s->NSplit3, &s->NDouble})
        *b = r.ReadBoolean();
    // The kind comes back as 0 or 1, and as 0 when alla breve is off.
    setAllaBreveByte(*s, r.ReadU8());
    for (double* v : {&s->LineW, &s->NeckLW, &s->BarLW, &s->BeamH, &s->PressH})
        *v = readReal(r);
    // Version 0 streams end before this field, so reading it there would run into whatever follows
    // the section.
    s->SwingTyp = version > 0 ? ReadIntOfSize(r) : 0;
    s->HarmCBDistance = 0;
    return s;
}

// ---------------------------------------------------------------- text

void TPrintSectionData::WriteToText(std::vector<std::string>& lines, const std::string& indent) const
{
    writeKeys(*this, settingsKeys(), lines, indent);
    // The marker is written even though the parts differ in content, because readText switches
    // from the settings table to the text table at this line and never back.
    lines.push_back(indent + "[TextSectionStart]");
    writeKeys(*this, textKeys(), lines, indent);
    // An absent or empty list writes no block. On reading, a missing block means that the section
    // keeps the tracks it already has.
    if (PrintTracks && !PrintTracks->Empty()) {
        lines.push_back(indent + "<PrintTrackList>");
        PrintTracks->WriteToText(lines, indent + " ");
        lines.push_back(indent + "</PrintTrackList>");
    }
}

void TPrintSectionData::ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag)
{
    // Read into a copy, taken over only when the block reads without error:
    // a damaged block leaves the section, its tracks and the index as they
    // were. The tracks are not copied; a track list block replaces them.
    std::unique_ptr<TPrintTrackList> tracks = std::move(PrintTracks);
    // PrintTracks is empty at this moment, so the copy starts without tracks and the list itself
    // is not duplicated.
    auto fresh = CreateCopy(*this);
    PrintTracks = std::move(tracks);
    // readText advances this local counter; index is changed only after success.
    int at = index;
    fresh->readText(lines, at, endTag);
    // Still null means that the text held no track block, so the old tracks move into the new
    // section before it replaces this one.
    if (!fresh->PrintTracks)
        fresh->PrintTracks = std::move(PrintTracks);
    *this = std::move(*fresh);
    index = at;
}

// Works directly on the section it is called on, and an error can leave that half read;
// ReadFromText therefore calls it on a copy.
void TPrintSectionData::readText(const std::vector<std::string>& lines, int& index, const std::string& endTag)
{
    const int n = static_cast<int>(lines.size());
    bool texts = false;
    // Starts on the line after index. The break leaves index on the end tag; without an end tag
    // the loop runs out with index equal to n, and no error is raised.
    for (++index; index < n; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        if (ContainsText(line, endTag))
            break;
        if (!texts) {
            // Lines with NumDown= or NumY= are passed over without a lookup, and a line with no
            // known key is skipped, as the result of readFirstKey is not used.
            if (ContainsText(line, "[TextSectionStart]"))
                texts = true;
            else if (!ContainsText(line, "NumDown=") && !ContainsText(line, "NumY="))
                readFirstKey(*this, settingsKeys(), line);
            continue;
        }
        if (readFirstKey(*this, textKeys(), line))
            continue;
        if (ContainsText(line, "<PrintTrackList>")) {
            // The copy made by ReadFromText has no list, so the first block creates one.
            if (!PrintTracks)
                PrintTracks = std::make_unique<TPrintTrackList>();
            // The list reader moves index through its own block, so the track lines are not tested
            // against the text keys or the end tag here.
            PrintTracks->ReadFromText(lines, index, "</PrintTrackList>");
            // The list used up all lines. Leaving now keeps index at the end, where the loop would
            // step once more beyond it.
            if (index >= n)
                break;
        }
    }
}
