// Free drawing objects of score pages: add, delete, move, copy, replace,
// resize and drawing order, with their undo items.
#include <cmath>

#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_Page.h"
#include "layout/u_ScoreData.h"
#include "song/u_TapeO.h"

namespace {

using TSavedPageObject = TUndoCopy<TFreeDrawMainObject>;

// Finds the live object list of a page, or null when the layout or the page does not exist. The
// functions below check this result before touching the list, and the pointer refers to the page
// itself, so edits through it take effect at once.
TFreeDrawList* pageObjects(TTapeSong& song, int layoutIndex, int page)
{
    TScoreData* layout = ScoreAction_Layout(song, layoutIndex);
    TPageObject* p = layout ? layout->GetPage(page) : nullptr;
    return p ? &p->FreeDraws : nullptr;
}

// Builds the item for one object. Value3 carries the layout index; together with Page and
// ObjectIndex it is what the replay uses to find the object again, so the index must be the one
// valid at this step of the action.
std::unique_ptr<TUndoPageObject> newPageItem(int textNumber, std::uint8_t subKind, int layoutIndex, int page,
                                             int index)
{
    auto item = std::make_unique<TUndoPageObject>(textNumber, subKind, ukind::Layout);
    item->Value3 = layoutIndex;
    item->Page = page;
    item->ObjectIndex = index;
    return item;
}

// The outer record of an action; the work to replay lies in the items that the caller adds to
// Saved.
std::unique_ptr<TUndoBasisObject> pageRecord(int textNumber)
{
    return std::make_unique<TUndoBasisObject>(textNumber, 0, ukind::Compound);
}

// Turns a record without items into null, so the caller can tell that the action changed nothing.
// The record itself must not be null.
std::unique_ptr<TUndoBasisObject> nonEmpty(std::unique_ptr<TUndoBasisObject> r)
{
    return r->Saved.Empty() ? nullptr : std::move(r);
}

// Takes the object at the index out of the page into the item.
void takeIntoItem(TTapeSong& song, TUndoPageObject& item)
{
    TFreeDrawList* list = pageObjects(song, item.Value3, item.Page);
    if (!list || item.ObjectIndex < 0 || item.ObjectIndex >= list->Count())
        return;
    // Ownership passes from the page to the item, so the object survives while it is off the page.
    // ObjectIndex stays as it is, because putFromItem needs it to restore the place in the drawing
    // order.
    item.DrawObject = std::make_unique<TSavedPageObject>(list->Extract(item.ObjectIndex));
    song.Modified = true;
}

// Puts the item's object back at the index it held (the end when the list
// is shorter now).
void putFromItem(TTapeSong& song, TUndoPageObject& item)
{
    TFreeDrawList* list = pageObjects(song, item.Value3, item.Page);
    auto* saved = dynamic_cast<TSavedPageObject*>(item.DrawObject.get());
    if (!list || !saved || !saved->Item)
        return;
    // An index equal to Count() is valid here and means appending. With 3 objects on the page,
    // index 3 is kept, while 5 or -1 becomes 3.
    const int at = item.ObjectIndex >= 0 && item.ObjectIndex <= list->Count() ? item.ObjectIndex : list->Count();
    list->Insert(at, std::move(saved->Item));
    // Stores the place really used, so that a later takeIntoItem removes this same object even
    // when the index had to be adjusted.
    item.ObjectIndex = at;
    item.DrawObject.reset();
    song.Modified = true;
}

// Looks the object up by its pointer and gives -1 for null. The actions call it afresh for every
// object, since earlier steps of the same action may have shifted the indices.
int indexOnPage(const TFreeDrawList& list, const TFreeDrawMainObject* object)
{
    return object ? list.IndexOf(object) : -1;
}

} // namespace

// ---------------------------------------------------------------- primitives

int ScoreAction_AddPageObjectAt(TTapeSong& song, int layoutIndex, int page,
                                std::unique_ptr<TFreeDrawMainObject> object)
{
    // On failure the result is -1 and the object passed in is destroyed with the parameter, as
    // ownership has already been handed over.
    TFreeDrawList* list = pageObjects(song, layoutIndex, page);
    if (!list || !object)
        return -1;
    song.Modified = true;
    return list->AddObject(std::move(object));
}

int ScoreAction_DeletePageObjectAt(TTapeSong& song, int layoutIndex, int page, int index)
{
    TFreeDrawList* list = pageObjects(song, layoutIndex, page);
    if (!list || index < 0 || index >= list->Count())
        return -1;
    // The object is gone for good here and no undo item is made; ScoreAction_DeletePageObjects
    // goes through takeIntoItem instead, which keeps it.
    list->DeleteAndFree(index);
    song.Modified = true;
    return index;
}

// Shifts an object and, if the target page differs, hands it over to that page. Note that dy comes
// before dx. The result is the object's index on the target page, or -1 when a page or the index
// is invalid, in which case nothing has changed.
int ScoreAction_MovePageObjectTo(TTapeSong& song, int layoutIndex, int page, std::int32_t dy, std::int32_t dx,
                                 int index, int targetPage)
{
    TFreeDrawList* list = pageObjects(song, layoutIndex, page);
    TFreeDrawList* target = pageObjects(song, layoutIndex, targetPage);
    if (!list || !target || index < 0 || index >= list->Count())
        return -1;
    TFreeDrawMainObject* o = (*list)[index];
    o->X = zor::checkedAdd(o->X, dx);
    o->Y = zor::checkedAdd(o->Y, dy);
    song.Modified = true;
    // On the same page the object stays in its slot, so a plain shift does not alter the drawing
    // order.
    if (target == list)
        return index;
    return target->AddObject(list->Extract(index));
}

// Puts the object into the slot and returns the one that was there. When the slot is invalid, the
// caller gets its own object back, so the saved state in an undo item is not lost.
std::unique_ptr<TFreeDrawMainObject> ScoreAction_SwapPageObject(TTapeSong& song, int layoutIndex, int page,
                                                                std::unique_ptr<TFreeDrawMainObject> object,
                                                                int index)
{
    TFreeDrawList* list = pageObjects(song, layoutIndex, page);
    if (!list || !object || index < 0 || index >= list->Count())
        return object;
    song.Modified = true;
    return list->PutItem(index, std::move(object));
}

// Swaps the objects at index and index + step. Returns false without a change when either place is
// outside the list or step is 0, for instance when the last object should go one further.
bool ScoreAction_ExchangePageObjects(TTapeSong& song, int layoutIndex, int page, int step, int index)
{
    TFreeDrawList* list = pageObjects(song, layoutIndex, page);
    const int other = zor::checkedAdd(index, step);
    if (!list || index < 0 || index >= list->Count() || other < 0 || other >= list->Count() || step == 0)
        return false;
    // The higher index goes out first, so the lower one stays valid. With A, B, C, index 0 and
    // step 2: C is taken out, put in slot 0 in exchange for A, and A is inserted at 2, giving C,
    // B, A.
    std::unique_ptr<TFreeDrawMainObject> a = list->Extract(std::max(index, other));
    std::unique_ptr<TFreeDrawMainObject> b = list->PutItem(std::min(index, other), std::move(a));
    list->Insert(std::max(index, other), std::move(b));
    song.Modified = true;
    return true;
}

TFreeDrawMainObject* ScoreAction_GetPageObject(TTapeSong& song, int layoutIndex, int page, int index)
{
    TFreeDrawList* list = pageObjects(song, layoutIndex, page);
    return list && index >= 0 && index < list->Count() ? (*list)[index] : nullptr;
}

std::unique_ptr<TFreeDrawMainObject> ScoreAction_CopyPageObject(const TFreeDrawMainObject* object)
{
    return object ? object->CreateCopy() : nullptr;
}

// Returns the shift that brings value + delta to the nearest multiple of grid, not the new
// position. Value 13, delta 4 and grid 10 give 17 / 10 = 1.7, rounded to 2, so 20 - 13 = 7. In the
// default rounding mode a tie goes to the even multiple: 25 / 10 becomes 2.
std::int32_t ScoreAction_GridDelta(std::int32_t value, std::int32_t delta, std::int32_t grid)
{
    // Without a grid the shift passes unchanged; this also keeps the division below away from
    // zero.
    if (grid == 0)
        return delta;
    const double steps = std::nearbyint(static_cast<double>(zor::checkedAdd(value, delta)) / grid);
    return zor::checkedSub(zor::checkedMul(zor::checkedCast<std::int32_t>(zor::checkedTrunc(steps)), grid), value);
}

// Uses the step itself as the grid, so objects land on multiples of the step. Position 13 with
// delta 5 goes to 20, a shift of 7; with delta -5, 8 / -5 rounds to -2, which gives 10 and a shift
// of -3.
std::int32_t ScoreAction_SnapDelta(std::int32_t position, std::int32_t delta)
{
    return delta == 0 ? 0 : ScoreAction_GridDelta(position, delta, delta);
}

// ---------------------------------------------------------------- actions

std::unique_ptr<TUndoBasisObject> ScoreAction_AddPageObject(TTapeSong& song, int layoutIndex, int page,
                                                            std::unique_ptr<TFreeDrawMainObject> object)
{
    const int index = ScoreAction_AddPageObjectAt(song, layoutIndex, page, std::move(object));
    auto r = pageRecord(13250);
    r->Saved.Add(newPageItem(13250, scoresub::PageFirst, layoutIndex, page, index));
    return r;
}

std::unique_ptr<TUndoBasisObject> ScoreAction_DeletePageObjects(TTapeSong& song, int layoutIndex, int page,
                                                                const std::vector<TFreeDrawMainObject*>& objects)
{
    TFreeDrawList* list = pageObjects(song, layoutIndex, page);
    if (!list)
        return nullptr;
    auto r = pageRecord(13251);
    for (TFreeDrawMainObject* o : objects) {
        const int i = indexOnPage(*list, o);
        if (i < 0)
            continue;
        // The index is the one after the earlier removals, so the items fit together only when
        // undone last to first. Deleting A and B from A, B, C records 0 twice; putting back B and
        // then A at 0 restores the order.
        auto item = newPageItem(13251, 7, layoutIndex, page, i);
        takeIntoItem(song, *item);
        r->Saved.Add(std::move(item));
    }
    return nonEmpty(std::move(r));
}

// Moves each object by pageDelta pages and by dx and dy. Objects that are not on their stated
// page, or whose target is outside 0 to lastPage or does not exist, are skipped and stay where
// they are.
std::unique_ptr<TUndoBasisObject> ScoreAction_MovePageObjects(TTapeSong& song, int layoutIndex, int pageDelta,
                                                              std::int32_t dy, std::int32_t dx, bool snap,
                                                              std::vector<TPageObjectRef>& objects, int lastPage)
{
    auto r = pageRecord(13252);
    for (TPageObjectRef& ref : objects) {
        TFreeDrawList* list = pageObjects(song, layoutIndex, ref.Page);
        const int i = list ? indexOnPage(*list, ref.Object) : -1;
        const int target = zor::checkedAdd(ref.Page, pageDelta);
        if (i < 0 || target < 0 || target > lastPage || !pageObjects(song, layoutIndex, target))
            continue;
        // Snapping is worked out per object from its old position, so objects of one selection can
        // shift by different amounts. The item keeps the resulting shift, not the requested dx and
        // dy, so that undo returns to the exact old position.
        const std::int32_t mx = snap ? ScoreAction_SnapDelta(ref.Object->X, dx) : dx;
        const std::int32_t my = snap ? ScoreAction_SnapDelta(ref.Object->Y, dy) : dy;
        auto item = std::make_unique<TUndoPageMoveItem>(13252, 9, ukind::Layout);
        item->Value3 = layoutIndex;
        item->DeltaX = mx;
        item->DeltaY = my;
        // Value1 and Value2 hold the page and index the object came from, Page and ObjectIndex the
        // place where it is now. The replay relies on this split.
        item->Value1 = ref.Page;
        item->Value2 = i;
        item->Page = target;
        item->ObjectIndex = ScoreAction_MovePageObjectTo(song, layoutIndex, ref.Page, my, mx, i, target);
        // Keeps the caller's reference usable: the next move looks for the object on its new page.
        ref.Page = target;
        r->Saved.Add(std::move(item));
    }
    return nonEmpty(std::move(r));
}

std::unique_ptr<TUndoBasisObject> ScoreAction_InsertPageObjectCopies(TTapeSong& song, int layoutIndex,
                                                                     int pageDelta, std::int32_t dy,
                                                                     std::int32_t dx,
                                                                     const std::vector<TPageObjectRef>& objects)
{
    auto r = pageRecord(13250);
    for (const TPageObjectRef& ref : objects) {
        TFreeDrawList* list = pageObjects(song, layoutIndex, ref.Page);
        const int target = zor::checkedAdd(ref.Page, pageDelta);
        // The target page is checked before copying, so the add below does not fail for want of a
        // page and each item gets a real index.
        if (!list || indexOnPage(*list, ref.Object) < 0 || !pageObjects(song, layoutIndex, target))
            continue;
        auto copy = ScoreAction_CopyPageObject(ref.Object);
        copy->X = zor::checkedAdd(copy->X, dx);
        copy->Y = zor::checkedAdd(copy->Y, dy);
        const int index = ScoreAction_AddPageObjectAt(song, layoutIndex, target, std::move(copy));
        r->Saved.Add(newPageItem(13250, scoresub::PageFirst, layoutIndex, target, index));
    }
    return nonEmpty(std::move(r));
}

// Records a change that has already been made: object is on the page in its new state and before
// is its earlier state. The page is not altered here; the item takes over before and swaps it in
// on undo. Null is returned when the object is not on the page or there is no earlier state.
std::unique_ptr<TUndoBasisObject> ScoreAction_ReplacePageObject(TTapeSong& song, int layoutIndex, int page,
                                                                const TFreeDrawMainObject* object,
                                                                std::unique_ptr<TFreeDrawMainObject> before)
{
    TFreeDrawList* list = pageObjects(song, layoutIndex, page);
    const int i = list ? indexOnPage(*list, object) : -1;
    if (i < 0 || !before)
        return nullptr;
    auto r = pageRecord(13253);
    auto item = newPageItem(13253, 8, layoutIndex, page, i);
    item->DrawObject = std::make_unique<TSavedPageObject>(std::move(before));
    r->Saved.Add(std::move(item));
    song.Modified = true;
    return r;
}

std::unique_ptr<TUndoBasisObject> ScoreAction_ResizePageObjects(TTapeSong& song, TZor_Canvas& canvas,
                                                                int layoutIndex, double factorX, double factorY,
                                                                int originX, int originY,
                                                                const std::vector<TFreeDrawMainObject*>& objects,
                                                                int page)
{
    TFreeDrawList* list = pageObjects(song, layoutIndex, page);
    if (!list)
        return nullptr;
    auto r = pageRecord(13253);
    for (TFreeDrawMainObject* o : objects) {
        const int i = indexOnPage(*list, o);
        if (i < 0)
            continue;
        auto item = newPageItem(13253, 8, layoutIndex, page, i);
        // The copy must be taken before the rectangle changes, as it is the state that undo brings
        // back. The object itself stays in its slot, so the caller's pointers remain valid.
        item->DrawObject = std::make_unique<TSavedPageObject>(o->CreateCopy());
        const TScaledRect s = o->ScaleRect(factorX, factorY, originX, originY);
        o->X = s.Left;
        o->Y = s.Top;
        o->Width = zor::checkedSub<std::int32_t>(s.Right, s.Left);
        o->Height = zor::checkedSub<std::int32_t>(s.Bottom, s.Top);
        // Must follow the assignment of all four values, since Width and Height are plain
        // differences of the scaled edges.
        o->NormalizeRect();
        // Text is wrapped again once the final rectangle is known, because the old line breaks
        // belong to the old size.
        if (auto* text = dynamic_cast<TFreeDrawTextObject*>(o))
            text->WrapText(canvas, false, 1.0);
        song.Modified = true;
        r->Saved.Add(std::move(item));
    }
    return nonEmpty(std::move(r));
}

// Moves each object one place in the drawing order; only the sign of step counts, and values of 0
// or less move down. The sequence of objects matters: in A, B, C, moving up B and then A gives C,
// A, B, while A and then B ends at A, B, C again.
std::unique_ptr<TUndoBasisObject> ScoreAction_ChangePageObjects(TTapeSong& song, int layoutIndex, int page,
                                                                int step,
                                                                const std::vector<TFreeDrawMainObject*>& objects)
{
    TFreeDrawList* list = pageObjects(song, layoutIndex, page);
    if (!list)
        return nullptr;
    const int by = step > 0 ? 1 : -1;
    auto r = pageRecord(13253);
    for (TFreeDrawMainObject* o : objects) {
        const int c = indexOnPage(*list, o);
        if (c < 0 || !ScoreAction_ExchangePageObjects(song, layoutIndex, page, by, c))
            continue;
        // The index after the exchange is stored, so the replay starts from where the object now
        // is.
        r->Saved.Add(newPageItem(13253, by > 0 ? 10 : 11, layoutIndex, page, c + by));
    }
    return nonEmpty(std::move(r));
}

// ---------------------------------------------------------------- replay

std::uint32_t ScoreAction_ApplyPageItem(TTapeSong& song, TUndoPageObject& item, bool undo)
{
    switch (item.Code) {
    case 6:
    // Adding and deleting mirror each other: undoing code 6 and redoing code 7 take the object off
    // the page, the two other cases put it back.
    case 7:
        if ((item.Code == 6) == undo)
            takeIntoItem(song, item);
        else
            putFromItem(song, item);
        break;
    case 8:
        // Page object and saved object change places, so the item then holds the state needed for
        // the next replay. The pointer on the page changes with it.
        if (auto* saved = dynamic_cast<TSavedPageObject*>(item.DrawObject.get()); saved && saved->Item)
            saved->Item = ScoreAction_SwapPageObject(song, item.Value3, item.Page, std::move(saved->Item),
                                                     item.ObjectIndex);
        break;
    case 9:
        if (auto* move = dynamic_cast<TUndoPageMoveItem*>(&item)) {
            // Back (or forward again) to the page and index on the other
            // side: the object takes the index it held there.
            TFreeDrawList* from = pageObjects(song, move->Value3, move->Page);
            TFreeDrawList* to = pageObjects(song, move->Value3, move->Value1);
            if (!from || !to || move->ObjectIndex < 0 || move->ObjectIndex >= from->Count())
                break;
            std::unique_ptr<TFreeDrawMainObject> o = from->Extract(move->ObjectIndex);
            o->X = zor::checkedSub(o->X, move->DeltaX);
            o->Y = zor::checkedSub(o->Y, move->DeltaY);
            // Count() is read after the extraction, which matters when both pages are the same:
            // the object itself is no longer counted, and its old last place is then the end of
            // the list.
            const int at = move->Value2 >= 0 && move->Value2 <= to->Count() ? move->Value2 : to->Count();
            to->Insert(at, std::move(o));
            // Turns the item round so that the same code also serves redo. With a shift of 40,
            // undo takes X from 140 to 100 and stores -40; the next replay subtracts -40 and
            // arrives at 140 again. The pages and indices are exchanged for the same reason.
            move->DeltaX = zor::checkedSub(0, move->DeltaX);
            move->DeltaY = zor::checkedSub(0, move->DeltaY);
            move->Value2 = move->ObjectIndex;
            move->ObjectIndex = at;
            std::swap(move->Page, move->Value1);
            song.Modified = true;
        }
        break;
    case 10:
        (void)ScoreAction_ExchangePageObjects(song, item.Value3, item.Page, -1, item.ObjectIndex);
        break;
    case 11:
        (void)ScoreAction_ExchangePageObjects(song, item.Value3, item.Page, 1, item.ObjectIndex);
        break;
    default:
        break;
    }
    return redraw::ScoreChanged;
}
