/*
 * Shows a list of glyphs, one drawn row for each entry of Glyphs, and returns the chosen one as a
 * character. Rows are added in the order of Glyphs, and both Setup and GetChoice rely on row
 * number and array index being the same. Call Setup before showing the dialog and GetChoice after
 * it was confirmed.
 */
#include "options/D_GriffschriftKopf.h"

#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_PainterCanvas.h"

namespace {

// "= c : code" at 20 pixels and the glyph itself in the music font at 2.
class KopfListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const plat::TColor back = selected ? plat::clToolBand : plat::clWhite;
        const plat::TColor fore = selected ? plat::clWhite : plat::clBlack;
        p->fillRect(r, plat::toQColor(back));
        p->setPen(Qt::black);
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        // The character code comes from the item's user data, which the constructor sets; the row
        // for 'O' reads "= O : 79".
        const char c = static_cast<char>(index.data(Qt::UserRole).toInt());
        p->setPen(plat::toQColor(fore));
        p->drawText(r.left() + 20, r.bottom() - 4,
                    QString::fromStdString(std::string("= ") + c + " : " + std::to_string(static_cast<int>(c))));
        // The glyph is drawn into a bitmap 18 pixels wide and placed at 2, so it ends exactly
        // where the text begins at 20.
        plat::Bitmap glyph(18, r.height());
        plat::Canvas& g = glyph.GetCanvas();
        g.Brush.Color = back;
        g.FillRect({0, 0, glyph.Width(), glyph.Height()});
        // The background must be filled before this, as a clear brush paints nothing; it keeps the
        // text output from laying its own box over the row colour.
        g.Brush.Style = plat::TBrushStyle::bsClear;
        g.Font.Name = "Orv6";
        g.Font.SetSize(14);
        g.Font.Color = fore;
        g.TextOut(0, r.height() - 8 - 36, std::string(1, c));
        p->drawImage(r.left() + 2, r.top(), glyph.Image());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The fixed height of 26 gives every row the same room for the glyph; paint takes the
        // bitmap's height from it.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 26};
    }
};

} // namespace

TGriffschriftKopfDlg::TGriffschriftKopfDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(180, 300);
    KeyPreview = true;
    SetColor(plat::clFormColor);
    HeaderList = new QListWidget(this);
    HeaderList->setGeometry(8, 8, 164, 250);
    HeaderList->setItemDelegate(new KopfListDelegate(HeaderList));
    for (char c : Glyphs) {
        auto* item = new QListWidgetItem(QString(QChar::fromLatin1(c)), HeaderList);
        item->setData(Qt::UserRole, static_cast<int>(c));
    }
    OkBtn = CreateDialogButton(this, 8, 266, plat::mrOk, txt::Ok);
    CancelBtn = CreateDialogButton(this, 94, 266, plat::mrCancel, txt::Cancel);
    OkBtn->resize(78, OkBtn->height());
    CancelBtn->resize(78, CancelBtn->height());
    OkBtn->SetCaption(GetLangTextE(txt::Ok));
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
}

void TGriffschriftKopfDlg::Setup(char32_t glyph)
{
    for (std::size_t i = 0; i < Glyphs.size(); ++i)
        if (static_cast<char32_t>(Glyphs[i]) == glyph) {
            HeaderList->setCurrentRow(static_cast<int>(i));
            return;
        }
}

// A current row need not be selected, since Qt tracks the two separately, so both are checked
// before the row is used as an index.
char32_t TGriffschriftKopfDlg::GetChoice() const
{
    const int row = HeaderList->currentRow();
    return row >= 0 && row < static_cast<int>(Glyphs.size()) && HeaderList->item(row)->isSelected()
               ? static_cast<char32_t>(Glyphs[static_cast<std::size_t>(row)])
               : U'n';
}

void TGriffschriftKopfDlg::FormKeyPress(char32_t& ch)
{
    // Enter does not confirm here: it moves the focus on, or back with Shift, and is cleared so
    // that nothing else handles it.
    if (ch == 13) {
        ch = 0;
        const bool back = (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
        focusNextPrevChild(!back);
    } else if (ch == 27) {
        ch = 0;
        SetModalResult(plat::mrCancel);
    }
}
