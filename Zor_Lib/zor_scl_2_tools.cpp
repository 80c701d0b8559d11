// The tool button strips TQx_SingleToolBttn and TQx_MultiToolBttn.
#include "Zor_Lib/zor_scl_2.h"

#include <QCursor>
#include <QToolTip>

// --- Shared part ------------------------------------------------------------

TQx_ToolStripBase::TQx_ToolStripBase(QWidget* Owner) : plat::CustomControl(Owner)
{
    BttnBitmap.SetSize(24, 72);
    resize(24, 24);
}

// The button face sets the cell size, not the glyph bitmap: a cell is the face's full width and a
// third of its height, so a 30 by 84 face gives cells of 30 by 28.
void TQx_ToolStripBase::UpdateMetrics()
{
    if (BttnBitmap.Empty()) {
        CellWidth = 24;
        CellHeight = 24;
        return;
    }
    CellWidth = BttnBitmap.Width();
    CellHeight = BttnBitmap.Height() / 3;
    BttnBitmap.Transparent = true;
    BttnBitmap.TransparentColorSet = true;
    BttnBitmap.TransparentColorValue = TransparentColor;
}

void TQx_ToolStripBase::Loaded()
{
    UpdateMetrics();
    if (!Bitmap.Empty()) {
        Bitmap.Transparent = true;
        Bitmap.TransparentColorSet = true;
        Bitmap.TransparentColorValue = TransparentColor;
    }
    BttnBitmap = LoadResourcePicture("REDBTTN");
    FaceFromResource = true;
    // A check strip that may not have all cells up needs one pressed from the start.
    if (ToolBttnKind == bkCheckBttn && !AllowAllUp)
        Selected = 1;
    Invalidate();
}

void TQx_ToolStripBase::SetnBttn(int Value)
{
    nBttn = Value < 1 ? 1 : Value;
    // Rounds up, so that a partly filled last row counts: 7 buttons in 3 columns give 2 + 1 = 3
    // rows. The division relies on nColl being at least 1, which SetnColl sees to.
    Rows = nBttn / nColl + (nBttn % nColl != 0 ? 1 : 0);
    if (!Bitmap.Empty())
        UpdateMetrics();
    Invalidate();
}

void TQx_ToolStripBase::SetnColl(int Value)
{
    nColl = Value < 1 ? 1 : (Value > nBttn ? nBttn : Value);
    SetnBttn(nBttn);
}

void TQx_ToolStripBase::SetBitmap(const plat::Bitmap& Value)
{
    Bitmap = Value;
    if (!Bitmap.Empty())
        UpdateMetrics();
    Invalidate();
}

void TQx_ToolStripBase::SetBttnBitmap(const plat::Bitmap& Value)
{
    BttnBitmap = Value;
    FaceFromResource = false;
    if (!BttnBitmap.Empty())
        UpdateMetrics();
    Invalidate();
}

void TQx_ToolStripBase::SetToolBttnKind(TToolBttnKind Value)
{
    ToolBttnKind = Value;
    if (Value == bkPushBttn)
        AllowAllUp = true;
}

void TQx_ToolStripBase::SetAllowAllUp(bool Value) { AllowAllUp = ToolBttnKind == bkCheckBttn ? Value : true; }

void TQx_ToolStripBase::SetTransparentColor(plat::TColor Value)
{
    TransparentColor = Value;
    Invalidate();
}

// The number is a face's place in BttnBitmap from the top: 0 is up, 1 hot, 2 pressed.
int TQx_ToolStripBase::restingFace(int Cell) const
{
    return (ToolBttnKind == bkCheckBttn && Cell == Selected) ? 2 : 0;
}

// Draws at once instead of waiting for a repaint. With -1 a check strip merely raises the old
// cell, as DrawCell ignores that number.
void TQx_ToolStripBase::SetSelected(int Cell)
{
    const bool origin = dynamic_cast<TQx_SingleToolBttn*>(this) != nullptr;
    if (ToolBttnKind == bkCheckBttn && Selected != -1)
        DrawCell(Selected, 0, origin);
    Selected = Cell;
    DrawCell(Cell, 2, origin);
}

// Cells count from 1, row by row. Points outside are pulled to the nearest edge cell, as can
// happen with a captured mouse; -1 stands for a gap in the last row. With 24 by 24 cells, 3
// columns and 7 buttons, (30, 50) is column 1, row 2, cell 8, hence -1, while (10, 50) gives cell
// 7.
int TQx_ToolStripBase::CellAt(int X, int Y) const
{
    if (X < 0)
        X = 0;
    if (Y < 0)
        Y = 0;
    const int col = std::min(X / std::max(1, CellWidth), nColl - 1);
    const int row = std::min(Y / std::max(1, CellHeight), Rows - 1);
    const int cell = col + nColl * row + 1;
    return cell > nBttn ? -1 : cell;
}

// Composes the cell in a bitmap of its own and copies it over in one go, so the steps in between
// do not show. AtOrigin puts the cell at the top left whatever its number, as the folded strip
// needs.
void TQx_ToolStripBase::DrawCell(int Cell, int Face, bool AtOrigin)
{
    if (Bitmap.Empty() || Cell == -1 || CellWidth < 6 || CellHeight < 6)
        return;
    plat::Bitmap pic(CellWidth, CellHeight);
    plat::Canvas& pc = pic.GetCanvas();
    pc.Brush.Style = plat::TBrushStyle::bsSolid;
    pc.Brush.Color = Color();
    pc.FillRect({0, 0, CellWidth, CellHeight});
    plat::Bitmap face = BttnBitmap;
    face.Transparent = true;
    face.TransparentColorSet = true;
    face.TransparentColorValue = TransparentColor;
    // Negative offsets slide the wanted part into the small bitmap, whose edges cut off the rest:
    // with 24 pixel cells, face 2 moves the strip up by 48, and cell 3 moves the glyphs left by
    // 48.
    pc.Draw(0, -Face * CellHeight, face);
    pc.Draw(-(Cell - 1) * CellWidth, -glyphRowY(), Bitmap);
    plat::Canvas& c = GetCanvas();
    if (AtOrigin) {
        c.CopyRect({0, 0, CellWidth, CellHeight}, pic.GetCanvas(), {0, 0, CellWidth, CellHeight});
        return;
    }
    // Undoes the numbering of CellAt: cell 5 in 3 columns gives 7 / 3 - 1 = row 1, then 5 - 3 - 1
    // = column 1.
    const int r = (Cell + nColl - 1) / nColl - 1;
    const int col = Cell - r * nColl - 1;
    c.CopyRect({col * CellWidth, r * CellHeight, (col + 1) * CellWidth, (r + 1) * CellHeight}, pic.GetCanvas(),
               {0, 0, CellWidth, CellHeight});
}

// While tracking() holds, the pressed face follows the pointer without a report; a release fixes
// the selection and reports it; otherwise the cell just turns hot. Tracking is tested first and
// wins over Release.
void TQx_ToolStripBase::HotTrack(int X, int Y, bool Release)
{
    const int f = CellAt(X, Y);
    if (f != HotCell) {
        if (HotCell != -1)
            DrawCell(HotCell, restingFace(HotCell), false);
        if (ShowHint && f != -1) {
            QToolTip::hideText();
            // Cells count from 1, hints from 0. A cell past the end of HintList gets an empty tip,
            // so its neighbour's text does not linger.
            const std::size_t line = static_cast<std::size_t>(f - 1);
            setToolTip(line < HintList.size() ? QString::fromStdString(HintList[line]) : QString());
        }
    }
    if (f == -1)
        return;
    if (tracking()) {
        if (Selected != -1 && Selected != f)
            DrawCell(Selected, 0, false);
        Selected = f;
        DrawCell(f, 2, false);
    } else if (Release) {
        if (Selected != -1 && Selected != f)
            DrawCell(Selected, 0, false);
        Selected = f;
        DrawCell(f, pushFaceOnRelease() ? 0 : 2, false);
        // Selected is already up to date when the handler runs. Releasing on the cell that was
        // selected before reports again.
        if (OnBttnChecked)
            OnBttnChecked(this, Selected);
    } else {
        const bool origin = dynamic_cast<TQx_SingleToolBttn*>(this) != nullptr;
        DrawCell(f, 1, origin);
        HotCell = f;
    }
}

// --- TQx_SingleToolBttn -----------------------------------------------------

TQx_SingleToolBttn::TQx_SingleToolBttn(QWidget* Owner) : TQx_ToolStripBase(Owner) {}

void TQx_SingleToolBttn::UpdateMetrics()
{
    TQx_ToolStripBase::UpdateMetrics();
    ExpandedWidth = CellWidth * nColl;
    ExpandedHeight = CellHeight * Rows;
    // Just the folded size is applied here; MouseDown opens the strip to the stored grid size.
    resize(CellWidth, CellHeight);
}

void TQx_SingleToolBttn::drawFolded(int hotFace)
{
    if (Selected == -1)
        Selected = 1;
    DrawCell(Selected, hotFace, true);
}

void TQx_SingleToolBttn::drawExpanded()
{
    const int sel = Selected == -1 ? 1 : Selected;
    for (int i = 1; i <= nBttn; ++i)
        DrawCell(i, (ToolBttnKind == bkCheckBttn && i == sel) ? 2 : 0, false);
}

void TQx_SingleToolBttn::Paint()
{
    if (Bitmap.Empty() || CellWidth < 6 || CellHeight < 6)
        return;
    if (Expanded)
        drawExpanded();
    else if (ToolBttnKind == bkCheckBttn)
        DrawCell(Selected, 2, true);
    else if (Selected == -1)
        DrawCell(1, 0, true);
    else
        DrawCell(Selected, 2, true);
}

void TQx_SingleToolBttn::MouseEnter()
{
    if (Expanded) {
        const QPoint p = mapFromGlobal(QCursor::pos());
        HotTrack(p.x(), p.y(), false);
    } else {
        drawFolded(1);
    }
}

void TQx_SingleToolBttn::MouseMove(Qt::KeyboardModifiers, int x, int y)
{
    if (Expanded)
        HotTrack(x, y, false);
    else
        drawFolded(1);
}

void TQx_SingleToolBttn::MouseLeave()
{
    if (Expanded) {
        if (HotCell != -1)
            DrawCell(HotCell, restingFace(HotCell), false);
    } else {
        drawFolded(ToolBttnKind == bkCheckBttn ? 1 : 0);
    }
    HotCell = -1;
}

void TQx_SingleToolBttn::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers, int, int)
{
    if (b != Qt::LeftButton && b != Qt::RightButton)
        return;
    SetCapture();
    Expanded = true;
    resize(ExpandedWidth, ExpandedHeight);
    raise();
    drawExpanded();
    // Moves the cursor by the distance from cell 1 to the selected cell, so that releasing without
    // a move keeps the selection. For cell 5 in 3 columns of 24 pixel cells that is 24 right and
    // 24 down.
    if (Selected != 1 && Selected != -1) {
        const int r = (Selected + nColl - 1) / nColl - 1;
        const int c = Selected - r * nColl - 1;
        QCursor::setPos(QCursor::pos() + QPoint(c * CellWidth, r * CellHeight));
    }
}

void TQx_SingleToolBttn::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y)
{
    if (!Expanded)
        return;
    if (b == Qt::LeftButton || b == Qt::RightButton) {
        // The choice is made while the grid is still open, because x and y refer to it and
        // HotTrack draws into it. OnBttnChecked therefore runs before the strip folds.
        HotTrack(x, y, true);
        resize(CellWidth, CellHeight);
        ReleaseCapture();
    }
    Expanded = false;
    Invalidate();
}

// --- TQx_MultiToolBttn ------------------------------------------------------

TQx_MultiToolBttn::TQx_MultiToolBttn(QWidget* Owner) : TQx_ToolStripBase(Owner) {}

void TQx_MultiToolBttn::UpdateMetrics()
{
    TQx_ToolStripBase::UpdateMetrics();
    resize(CellWidth * nColl, CellHeight * Rows);
}

// The cell height must be known before the tool rows of the glyph bitmap can be counted: 96 pixels
// with cells of 24 give 4, the highest number SetActualToolNr then accepts.
void TQx_MultiToolBttn::Loaded()
{
    UpdateMetrics();
    if (!Bitmap.Empty())
        ToolCount = std::max(1, Bitmap.Height() / std::max(1, CellHeight));
    TQx_ToolStripBase::Loaded();
}

void TQx_MultiToolBttn::Setup(int ToolNr, int Count, int Cell)
{
    SetActualToolNr(ToolNr);
    SetnBttn(Count);
    // Comes last because it draws at once, with the tool number and the grid already set.
    SetSelected(Cell);
}

void TQx_MultiToolBttn::SetActualToolNr(int Value)
{
    if (Value >= 1 && Value <= ToolCount)
        ActualToolNr = Value;
    Invalidate();
}

void TQx_MultiToolBttn::Paint()
{
    if (Bitmap.Empty() || CellWidth < 6 || CellHeight < 6)
        return;
    for (int i = 1; i <= nBttn; ++i)
        DrawCell(i, 0, false);
    if (ToolBttnKind == bkCheckBttn)
        DrawCell(Selected, 2, false);
}

void TQx_MultiToolBttn::MouseEnter()
{
    const QPoint p = mapFromGlobal(QCursor::pos());
    HotTrack(p.x(), p.y(), false);
}

void TQx_MultiToolBttn::MouseLeave()
{
    if (HotCell != -1)
        DrawCell(HotCell, restingFace(HotCell), false);
    HotCell = -1;
}

void TQx_MultiToolBttn::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y)
{
    if (b != Qt::LeftButton && b != Qt::RightButton)
        return;
    SetCapture();
    // From here until MouseUp, HotTrack moves the pressed cell along with the pointer; the call
    // below already presses the one under it.
    Tracking = true;
    HotTrack(x, y, false);
}

void TQx_MultiToolBttn::MouseMove(Qt::KeyboardModifiers, int x, int y) { HotTrack(x, y, false); }

void TQx_MultiToolBttn::MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y)
{
    if (!Tracking)
        return;
    // Cleared before HotTrack, which tests tracking() ahead of Release and would otherwise take
    // this for another drag step and report nothing.
    Tracking = false;
    if (b == Qt::LeftButton || b == Qt::RightButton) {
        HotTrack(x, y, true);
        ReleaseCapture();
    }
}
