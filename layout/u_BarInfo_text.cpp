// Text points of a lyric or chord line and the room they need: a first text
// wider than the room before its note widens StartRoom, neighbouring texts
// that would touch split the columns under them at their ticks and widen
// them by the missing gap, a last text reaching past the content widens
// EndRoom.

#include "layout/u_BarInfo.h"

#include "layout/layout_math.h"
#include "layout/u_Spacing.h"

using namespace layoutmath;

namespace {

// Text kinds (a character code in ValueCode of a text point).
constexpr std::uint8_t TextCentred = 50, TextFromAnchor = 51, TextHalfRight = 53;

} // namespace

void TBarInfoObject::AddTextColumn(std::int32_t tick, std::int32_t width, std::uint8_t kind)
{
    for (const auto& t : Texts)
        if (t->Tick == tick) {
            if (t->ValueCode == kind) {
                t->Width = std::max(t->Width, width);
                return;
            }
            break;
        }
    Texts.Add(std::make_unique<TSpaceObject>(tick, 0, 0, kind, width, 0, 0, 0, 0));
}

std::int32_t TBarInfoObject::ColumnX(std::int32_t tick) const
{
    std::int32_t x = StartRoom;
    std::int32_t w = 0, t0 = StartTick, n = 0; // the remembered column
    for (const auto& K : Columns) {
        if (K->Tick < tick) {
            x = add(x, K->Width);
        } else if (K->Tick == tick) {
            return x;
        } else if (w > 0 && t0 != K->Tick) {
            const std::int32_t d = sub(tick, t0);
            const std::int32_t g =
                n > 1 ? roundMulDiv(w, d, n) : roundMulDiv(w, d, spacingState().duration(nvc::ThirtySecond));
            return add(sub(x, w), g);
        }
        w = K->Width;
        t0 = K->Tick;
        n = K->Length;
    }
    const std::int32_t barEnd = add(StartTick, BarLength);
    if (t0 == barEnd)
        return x;
    return sub(x, roundMulDiv(sub(barEnd, tick), w, sub(barEnd, t0)));
}

void TBarInfoObject::FitTextColumns()
{
    if (Fold >= 2 || Texts.Empty())
        return;
    const TSpacingState& sp = spacingState();
    const std::int32_t MG = sp.width(spw::TextGap), DW = sp.width(spw::DotWidth);

    TSpaceObject* T1 = Texts.First();
    if (T1->Tick < StartTick) {
        const std::int32_t l64 = sp.duration(nvc::SixtyFourth);
        T1->Tick = mul(roundDiv(T1->Tick, l64), l64);
    }
    T1->X = ColumnX(T1->Tick);
    for (const auto& t : Texts) {
        t->LeadIn = t->AfterMarks = 0;
        if (T1->ValueCode == TextCentred)
            t->LeadIn = t->AfterMarks = t->Width / 2;
        else if (T1->ValueCode == TextFromAnchor)
            t->AfterMarks = t->Width;
        else if (T1->ValueCode == TextHalfRight)
            t->AfterMarks = t->Width / 2;
    }
    if (T1->LeadIn > T1->X) {
        StartRoom = add(StartRoom, add(sub(T1->LeadIn, T1->X), MG));
        T1->X = T1->LeadIn;
    }

    // Cuts the part from tick t on off column A (t after A's tick) into a
    // new text-room column whose width is A's width right of the anchor x.
    auto splitOff = [this](TSpaceObject& A, std::int32_t t, std::int32_t x, std::int32_t length) {
        A.X = ColumnX(A.Tick);
        auto N = std::make_unique<TSpaceObject>(t, 0, sub(length, 1), nvc::TextSplit, 0, 0, 0, 0, 0);
        N->Width = sub(A.Width, sub(x, A.X));
        A.Width = sub(A.Width, N->Width);
        return N;
    };
    auto insertAfter = [this](const TSpaceObject& A, std::unique_ptr<TSpaceObject> N) {
        m_xAscending = false;
        return Columns.Insert(Columns.indexAtOrAfter(A.Tick) + 1, std::move(N));
    };

    for (int i = 1; i < Texts.Count(); ++i) {
        TSpaceObject* P = Texts.Items(i - 1);
        TSpaceObject* T = Texts.Items(i);
        T->X = ColumnX(T->Tick);
        const std::int32_t gap = sub(sub(T->X, T->LeadIn), add(P->X, P->AfterMarks));
        if (gap >= MG)
            continue;
        const std::int32_t need = sub(MG, gap);
        TSpaceObject* A = Columns.FindAtOrBefore(P->Tick);
        TSpaceObject* B = Columns.FindAtOrBefore(T->Tick);
        if (B == A)
            B = nullptr;
        if (!A)
            continue;
        if (!B) {
            // Both texts fall in A's span: cut it at both ticks and widen the
            // piece between them.
            if (P->Tick > A->Tick) {
                const std::int32_t rest = sub(A->Length, sub(P->Tick, A->Tick));
                auto N = splitOff(*A, P->Tick, P->X, rest);
                A->Length = sub(P->Tick, A->Tick);
                N->X = P->X;
                A = insertAfter(*A, std::move(N));
            }
            if (T->Tick > A->Tick) {
                const std::int32_t rest = sub(A->Length, sub(T->Tick, A->Tick));
                auto M = splitOff(*A, T->Tick, T->X, rest);
                A->Length = sub(T->Tick, A->Tick);
                A->Width = add(A->Width, need);
                T->X = add(T->X, need);
                M->X = T->X;
                insertAfter(*A, std::move(M));
            } else {
                // Both texts at one tick: no column can be cut between them.
                A->Width = add(A->Width, need);
                T->X = add(T->X, need);
            }
        } else if (T->Tick > B->Tick && i + 1 < Columns.Count()) {
            auto M = splitOff(*B, T->Tick, T->X, sub(B->Length, sub(T->Tick, B->Tick)));
            if (B->Tick > P->Tick)
                B->Width = add(B->Width, need);
            else
                A->Width = add(A->Width, need);
            T->X = add(T->X, need);
            M->X = T->X;
            insertAfter(*B, std::move(M));
        } else {
            if (P->Tick > A->Tick) {
                auto N = splitOff(*A, P->Tick, P->X, 1);
                N->Width = add(N->Width, need);
                N->X = P->X;
                insertAfter(*A, std::move(N));
            } else {
                A->Width = add(A->Width, need);
            }
            T->X = ColumnX(T->Tick);
        }
    }

    TSpaceObject* L = Texts.Last();
    L->X = ColumnX(L->Tick);
    const std::int32_t E = ContentRight();
    if (E < add(add(L->X, L->AfterMarks), DW))
        EndRoom = add(EndRoom, add(sub(L->AfterMarks, sub(E, L->X)), DW));
}
