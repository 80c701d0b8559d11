// TQx_BttnComponent and TQx_BitmapBttn.
#include "Zor_Lib/zor_scl_2.h"

#include "Zor_Lib/Zor_tool.h"

namespace {

// The cell of a BitName picture for a look.
int namedCell(TBitBtnKind k)
{
    // The two picture sources order their looks differently: a press is cell 3 here but cell 2 in
    // stripCell, so the two tables cannot be merged.
    switch (k) {
    case bkUpBtn: return 0;
    case bkDesabledBtn: return 1;
    case bkDownBtn:
    case bkCheckedBtn: return 2;
    case bkFlatBtn: return 5;
    case bkOverBtn:
    case bkPressedBtn: return 3;
    default: return 0;
    }
}

// The cell of the Bitmap strip for a look.
int stripCell(TBitBtnKind k)
{
    switch (k) {
    case bkUpBtn: return 0;
    case bkDesabledBtn: return 1;
    case bkDownBtn:
    case bkPressedBtn: return 2;
    case bkCheckedBtn:
    case bkOverBtn: return 3;
    case bkFlatBtn: return 5;
    default: return 0;
    }
}

} // namespace

// --- TQx_BttnComponent ------------------------------------------------------------

TQx_BttnComponent::TQx_BttnComponent(QWidget* Owner) : plat::CustomControl(Owner)
{
    SetColor(clBtnFace);
    setGeometry(0, 0, 20, 22);
}

void TQx_BttnComponent::SetBitBtnKind(TBitBtnKind Kind)
{
    if (Kind == BitBtnKind)
        return;
    // BitBtnKind keeps the kind that was assigned, while State is the resting look that the mouse
    // handlers return to and that a click may change.
    BitBtnKind = Kind;
    State = Kind;
    Invalidate();
}

void TQx_BttnComponent::SetCheckedKind(bool Value)
{
    if (Value == CheckedKind)
        return;
    CheckedKind = Value;
    Invalidate();
}

void TQx_BttnComponent::SetColorLeave(plat::TColor Value)
{
    ColorLeave = Value;
    Font.Color = Value;
}

void TQx_BttnComponent::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers, int, int)
{
    if (b == Qt::LeftButton || b == Qt::RightButton) {
        // Capture keeps the moves and the release coming to this control once the pointer has left
        // it; the bounds tests in MouseMove and MouseUp depend on that.
        SetCapture();
        DrawState(bkDownBtn);
    }
    Tracking = true;
}

void TQx_BttnComponent::MouseMove(Qt::KeyboardModifiers, int x, int y)
{
    // The down look shows only while the pointer is inside. Outside, the resting look previews
    // that a release there changes nothing.
    if (Tracking)
        DrawState(PointInRect({0, 0, width(), height()}, x, y) ? bkDownBtn : State);
}

void TQx_BttnComponent::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y)
{
    if (b == Qt::LeftButton || b == Qt::RightButton) {
        ReleaseCapture();
        if (PointInRect({0, 0, width(), height()}, x, y)) {
            // Only the up and checked looks swap. Any other State, such as the disabled one,
            // passes through a click unchanged.
            if (State == bkUpBtn)
                State = bkCheckedBtn;
            else if (State == bkCheckedBtn)
                State = bkUpBtn;
        }
        DrawState(State);
    }
    Tracking = false;
}

// --- TQx_BitmapBttn -------------------------------------------------------------------

TQx_BitmapBttn::TQx_BitmapBttn(QWidget* Owner) : TQx_BttnComponent(Owner)
{
    setGeometry(0, 0, 21, 22);
}

// Runs from SetBitmap before the control is resized, so an OnChange handler sees the new picture
// together with the old size.
void TQx_BitmapBttn::pictureChanged()
{
    TransparentColor = Bitmap.TransparentColor();
    Invalidate();
    if (OnChange)
        OnChange(this);
}

void TQx_BitmapBttn::SetBitmap(const plat::Bitmap& Picture)
{
    Bitmap = Picture;
    pictureChanged();
    // The strip holds four looks side by side and the control takes the size of one: a picture of
    // 84 by 22 gives 21 by 22. An empty picture leaves the size alone.
    if (!Bitmap.Empty())
        resize(Bitmap.Width() / 4, Bitmap.Height());
    Invalidate();
}

void TQx_BitmapBttn::SetCheckedKind(bool Value)
{
    if (Value == CheckedKind)
        return;
    CheckedKind = Value;
    Invalidate();
}

void TQx_BitmapBttn::SetBitName(const std::string& Name)
{
    if (Name == BitName)
        return;
    BitName = Name;
    Invalidate();
}

void TQx_BitmapBttn::DrawState(TBitBtnKind Kind)
{
    plat::Canvas& c = GetCanvas();
    const int W = width(), H = height();
    const plat::TRect dest{0, 0, W, H};
    // A named picture takes precedence over Bitmap. Its cells are taken to be as wide and high as
    // the control, so they are copied without scaling.
    if (!BitName.empty()) {
        plat::Bitmap pic = LoadResourcePicture(BitName);
        const int cell = namedCell(Kind);
        c.CopyRect(dest, pic.GetCanvas(), {cell * W, 0, cell * W + W, H});
        return;
    }
    if (Bitmap.Empty())
        return;
    // For the strip, a disabled control shows the disabled cell whatever look the caller asked
    // for.
    if (!isEnabled())
        Kind = bkDesabledBtn;
    // Here the cell width comes from the picture, so the copy stretches when the control has
    // another size. With a width of 84, cw is 21, and bkPressedBtn (cell 2) copies columns 42 to
    // 63.
    const int cw = Bitmap.Width() / 4;
    const int cell = stripCell(Kind);
    c.CopyRect(dest, Bitmap.GetCanvas(), {cell * cw, 0, cell * cw + cw, Bitmap.Height()});
}

void TQx_BitmapBttn::MouseEnter()
{
    TQx_BttnComponent::MouseEnter();
    // The hover look is drawn without being stored in State, so MouseLeave can still go back to
    // the resting look.
    if (State != bkDesabledBtn)
        DrawState(bkOverBtn);
}

void TQx_BitmapBttn::MouseLeave()
{
    TQx_BttnComponent::MouseLeave();
    // While a button is held the pressed look stays, even with the pointer outside; MouseUp then
    // draws the final one.
    if (!Tracking && State != bkDesabledBtn)
        DrawState(State);
}

void TQx_BitmapBttn::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers, int, int)
{
    if (b == Qt::LeftButton || b == Qt::RightButton) {
        SetCapture();
        DrawState(bkPressedBtn);
    }
    Tracking = true;
}

void TQx_BitmapBttn::MouseMove(Qt::KeyboardModifiers, int, int)
{
    if (Tracking)
        DrawState(bkPressedBtn);
}

void TQx_BitmapBttn::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y)
{
    if (b == Qt::LeftButton || b == Qt::RightButton) {
        ReleaseCapture();
        if (PointInRect({0, 0, width(), height()}, x, y)) {
            // With CheckedKind a click swaps up and checked; without it the button springs back to
            // up.
            if (CheckedKind)
                State = State == bkUpBtn ? bkCheckedBtn : State == bkCheckedBtn ? bkUpBtn : State;
            else
                State = bkUpBtn;
            // The pointer is still over the button after a release inside, so the hover look is
            // drawn and the new State appears on MouseLeave.
            DrawState(bkOverBtn);
        } else
            DrawState(State);
        // Sent for a left or right release, inside or outside, after State has been settled.
        SendToParent(ZM_BITMAPBUTTON_RELEASED, 0, 0);
    }
    Tracking = false;
}
