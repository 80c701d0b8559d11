// Binary records of the attributes (declared in u_NotenAttribute.h). Every
// record: tag (2), Type (1), PartNr (4), DeltaX (4), DeltaY (4), then the
// class's body, raw little-endian.
#include "model/u_NotenAttribute.h"

#include "Zor_Lib/Zor_FILE.h"

// The two-byte tag is not written here: TAttributeList::WriteToWriter puts it out first, then
// calls this and then WriteBody. These 13 bytes are the same for every class, so the order and
// widths must stay in step with ReadCommon.
void TMainAttribut::WriteToWriter(TWriter& w) const
{
    w.WriteU8(Type);
    w.WriteI32(PartNr);
    w.WriteI32(DeltaX);
    w.WriteI32(DeltaY);
}

// Expects the tag to be consumed already, because the list needs it to choose the class before
// this call. ReadBody must follow directly, since the stream then stands on the first body byte.
void TMainAttribut::ReadCommon(TReader& r)
{
    Type = r.ReadU8();
    PartNr = r.ReadI32();
    DeltaX = r.ReadI32();
    DeltaY = r.ReadI32();
}

// The full body is 36 bytes. New fields can't go in front of ChgPress, because the old form is
// defined as the first 16 bytes of this order.
void TNotenAttribut::WriteBody(TWriter& w) const
{
    w.WriteU8(Header);
    w.WriteU8(Sign);
    w.WriteU8(ShowSign);
    w.WriteU8(Vor);
    w.WriteU8(ChgDir);
    w.WriteU8(ChgBogen);
    w.WriteU8(Tab);
    w.WriteI32(xDelta);
    w.WriteI32(Voice);
    w.WriteU8(ChgPress);
    w.WriteU8(ChgTriDir);
    w.WriteU8(ChgArtDir);
    w.WriteU8(Single);
    w.WriteI32(Color);
    w.WriteI32(HalsLength);
    w.WriteI32(PosDelta);
    w.WriteI32(ShowLength);
    w.WriteU8(InClamp);
}

// The old form is 16 bytes: seven single bytes, two 4-byte integers and ChgPress. After that
// return, ChgTriDir and the fields behind it keep the values the constructor gave them.
void TNotenAttribut::ReadBody(TReader& r, bool oldForm)
{
    Header = r.ReadU8();
    Sign = r.ReadU8();
    ShowSign = r.ReadU8();
    Vor = r.ReadU8();
    ChgDir = r.ReadU8();
    ChgBogen = r.ReadU8();
    Tab = r.ReadU8();
    xDelta = r.ReadI32();
    Voice = r.ReadI32();
    ChgPress = r.ReadU8();
    if (oldForm)
        return; // the record of old files ends here
    ChgTriDir = r.ReadU8();
    ChgArtDir = r.ReadU8();
    Single = r.ReadU8();
    Color = r.ReadI32();
    HalsLength = r.ReadI32();
    PosDelta = r.ReadI32();
    ShowLength = r.ReadI32();
    InClamp = r.ReadU8();
}

void TNotenArtikulationAttribut::WriteBody(TWriter& w) const
{
    w.WriteU8(Artik);
    w.WriteU8(Sign);
}

void TNotenArtikulationAttribut::ReadBody(TReader& r, bool)
{
    Artik = r.ReadU8();
    Sign = r.ReadU8();
}

// The order inside the braces is the file format. The parts take 32, 1, 16, 1 and 16 bytes, 66 in
// all.
void TBogenAttribut::WriteBody(TWriter& w) const
{
    for (std::int32_t v : {BowP1X, BowP1Y, BowP2X, BowP2Y, AnkerP1X, AnkerP1Y, AnkerP2X, AnkerP2Y})
        w.WriteI32(v);
    w.WriteU8(BowChg);
    for (std::int32_t v : {TickDelta, TickEnd, EndRelKey, EndAbsKey})
        w.WriteI32(v);
    w.WriteU8(BowTyp);
    for (std::int32_t v : {SplitBowP1X, SplitBowP1Y, SplitBowP2X, SplitBowP2Y})
        w.WriteI32(v);
}

void TBogenAttribut::ReadBody(TReader& r, bool oldForm)
{
    // The list holds pointers, not values, so the loop stores straight into the members. Its order
    // must match the list in WriteBody.
    for (std::int32_t* v : {&BowP1X, &BowP1Y, &BowP2X, &BowP2Y, &AnkerP1X, &AnkerP1Y, &AnkerP2X, &AnkerP2Y})
        *v = r.ReadI32();
    BowChg = r.ReadU8();
    for (std::int32_t* v : {&TickDelta, &TickEnd, &EndRelKey, &EndAbsKey})
        *v = r.ReadI32();
    // An old record stops after 49 bytes, so BowTyp and the four split coordinates stay as
    // constructed.
    if (oldForm)
        return;
    BowTyp = r.ReadU8();
    for (std::int32_t* v : {&SplitBowP1X, &SplitBowP1Y, &SplitBowP2X, &SplitBowP2Y})
        *v = r.ReadI32();
}

void TGraficSymbolAttribut::WriteBody(TWriter& w) const
{
    w.WriteI32(PreSpace);
    w.WriteI32(PostSpace);
}

void TGraficSymbolAttribut::ReadBody(TReader& r, bool)
{
    PreSpace = r.ReadI32();
    PostSpace = r.ReadI32();
}

void TChordAttribut::WriteBody(TWriter& w) const
{
    w.WriteU8(Enharm);
    w.WriteString(Text);
}

void TChordAttribut::ReadBody(TReader& r, bool)
{
    Enharm = r.ReadU8();
    Text = r.ReadString();
}

// The font in its binary form; the text is not stored.
void TTextAttribut::WriteBody(TWriter& w) const { WriteFontSetting(w, Font); }

// Text keeps its constructed value after a binary load.
void TTextAttribut::ReadBody(TReader& r, bool) { ReadFontSetting(r, Font); }

void TAttributeList::WriteToWriter(TWriter& w) const
{
    // The header with the count precedes the records, so the records are counted in a pass of
    // their own. The condition here and the skip in the second loop must agree, or the reader
    // would expect a different number of records than follow.
    std::size_t stored = 0;
    for (const auto& a : *this)
        if (a && a->RecordTag() != 0)
            ++stored;
    WriteZorListHeader(w, stored);
    for (const auto& a : *this) {
        if (!a || a->RecordTag() == 0)
            continue;
        w.WriteU16(a->RecordTag());
        a->WriteToWriter(w);
        a->WriteBody(w);
    }
}

namespace {

// A tag that isn't listed yields the plain base class, so the common fields are still taken from
// the record.
std::unique_ptr<TMainAttribut> attributeOfTag(std::uint16_t tag)
{
    switch (tag) {
    case 425: return std::make_unique<TBogenAttribut>();
    case 421: return std::make_unique<TNotenAttribut>();
    case 424: return std::make_unique<TNotenArtikulationAttribut>();
    case 426: return std::make_unique<TGraficSymbolAttribut>();
    case 427: return std::make_unique<TChordAttribut>();
    case 422: return std::make_unique<TTextAttribut>();
    default: return std::make_unique<TMainAttribut>();
    }
}

} // namespace

std::unique_ptr<TAttributeList> TAttributeList::CreateFromReader(TReader& r)
{
    TZorListHeader h = ReadZorListHeader(r);
    // This test must precede the cast to unsigned, where -1 would turn into a huge number. A count
    // of 10 asks for 150 bytes, and that demand is made before Reserve sizes the list from the
    // count.
    if (h.Count < 0)
        throw EReadError("Negative attribute count");
    // Every record is at least a tag and the 13 common bytes.
    r.Require(static_cast<std::uint64_t>(h.Count) * 15u);
    // The form depends on the version held by the reader, not on a mark in the record, so one
    // decision serves the whole list.
    const bool oldForm = r.LoadedObjectVersions[ovi::NotenAttribut] < 1;
    auto list = std::make_unique<TAttributeList>();
    list->Reserve(h.Count);
    for (int i = 0; i < h.Count; ++i) {
        std::uint16_t tag = r.ReadU16();
        std::unique_ptr<TMainAttribut> a = attributeOfTag(tag);
        a->ReadCommon(r);
        a->ReadBody(r, oldForm);
        list->Add(std::move(a));
    }
    return list;
}
