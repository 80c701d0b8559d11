/*
 * Offers a list of either note maps or accordion layouts and previews the current row. Prepare
 * must run first: it sets the mode and kind, fills the list and selects a row. From then on each
 * row change runs showPreview, which sets the staff preview for a note map or copies the layout
 * that the picture's paint handler draws. The query methods work from the current row, the mode
 * and the global lists, and nearly all of them pass the row through validSelection before using
 * it.
 */
#include "accordion/D_NotenMapWahl.h"

#include <QListWidget>
#include <QStyledItemDelegate>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Guit.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/D_HarmonikaMapLayout.h"
#include "accordion/zor_Harmonica.h"
#include "model/u_NotenMap.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_PainterCanvas.h"

namespace {
constexpr int MapChoiceNoteMapsCaption = 8131;
constexpr int MapChoiceLayoutsCaption = 8132;
constexpr plat::TColor MapChoiceFormColor = 14212832; // $D8DEE0
constexpr const char* MapChoiceHelpTopic = "?3.5.6,a3,a3.5";
constexpr int SettingMirrorPictures = 1940;
constexpr plat::TColor MapChoiceSelectedItem = 0xC3CCD0; // $C3CCD0

// The list's rows: the name 10 pixels from the left, the selected row on
// the dialog's own selection colour.
class MapChoiceItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        plat::PainterCanvas c(p, 96, false);
        c.Brush.Color = plat::clWhite;
        c.Brush.Style = plat::TBrushStyle::bsSolid;
        c.Font.Color = plat::clBlack;
        c.SetBkMode(plat::TRANSPARENT);
        const QRect r = o.rect;
        // QRect::right() and bottom() name the last pixel inside, while the canvas rectangle ends
        // one beyond it: a row 280 wide starting at 0 has right() 279 and is passed as 280.
        DrawListItemText(c, (o.state & QStyle::State_Selected) != 0 ? odSelected : 0,
                         {r.left(), r.top(), r.right() + 1, r.bottom() + 1}, MapChoiceSelectedItem,
                         i.data().toString().toStdString());
    }
};
} // namespace

// After a failed load the global pointer is still null, so callers must test it, and the next call
// tries the file again.
void EnsureHarmonicaLibrary()
{
    if (HarmonicaLibrary)
        return;
    try {
        HarmonicaLibrary = THarmonicaLibrary::CreateFromFile(HarmonicaMapPath());
    } catch (const zor::ZorError&) {
        // An unreadable file leaves the library absent; the list stays empty.
    }
}

TNotenMapWahlDlg::TNotenMapWahlDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(520, 320);
    Position = plat::FormPosition::MainFormCenter;
    SetColor(MapChoiceFormColor);
    SetCaption(GetLangTextE(MapChoiceNoteMapsCaption));
    ListBox = new QListWidget(this);
    ListBox->setGeometry(10, 10, 280, 260);
    ListBox->setItemDelegate(new MapChoiceItemDelegate(ListBox));
    TuneGroup = new TTuneGroup(this);
    TuneGroup->setGeometry(300, 10, 200, 120);
    PaintBox = new THarmonicaPicture(this);
    PaintBox->setGeometry(300, 10, 100, 260);
    PaintBox->setVisible(false);
    // The background is filled even without a preview, which wipes the picture of a layout chosen
    // before.
    PaintBox->OnPaint = [this](plat::Canvas& c) {
        c.Brush.Color = MapChoiceFormColor;
        c.FillRect({0, 0, PaintBox->width(), PaintBox->height()});
        if (m_preview)
            m_preview->Draw(c, 2, MainSettingBool(SettingMirrorPictures, true));
    };
    auto button = [this](int left, int result, int text) { return CreateDialogButton(this, left, 282, result, text); };
    OkBtn = button(200, plat::mrOk, 7100);
    CancelBtn = button(302, plat::mrCancel, 7101);
    CancelBtn->Cancel = true;
    HelpBtn = button(404, plat::mrNone, 7106);
    HelpBtn->OnClick = [](QObject*) { (void)ShowHelpTopic(MapChoiceHelpTopic); };
    QObject::connect(ListBox, &QListWidget::currentRowChanged, this, [this](int) { showPreview(); });
}

TNotenMapWahlDlg::~TNotenMapWahlDlg() = default;

// Chooses the mode that selectedMap, showPreview and SelectedIndex later go by, so it comes before
// any of them is relied on.
void TNotenMapWahlDlg::Prepare(int Index, bool NoteMaps, bool Pitched)
{
    m_noteMaps = NoteMaps;
    m_pitched = Pitched;
    // Blocks currentRowChanged while the list is cleared and filled, so no preview is made from a
    // half-built list; the explicit showPreview at the end makes up for the blocked signal.
    const QSignalBlocker quiet(ListBox);
    ListBox->clear();
    if (NoteMaps) {
        SetCaption(GetLangTextE(MapChoiceNoteMapsCaption));
        // Only maps of the wanted kind are listed, so a row is not an index into the whole list.
        // With the kinds pitched, drum, pitched, a pitched choice lists maps 0 and 2, and row 1
        // stands for map 2.
        if (const TNotenMapList* maps = ProgramNoteMaps())
            for (int i = 0; i < maps->Count(); ++i)
                if ((*maps)[i]->DrumSound != Pitched)
                    ListBox->addItem(QString::fromStdString((*maps)[i]->MapName));
    } else {
        SetCaption(GetLangTextE(MapChoiceLayoutsCaption));
        // The staff preview and the picture both start at x = 300; moving the former to 400 clears
        // the 100 pixels the picture needs.
        TuneGroup->move(400, TuneGroup->y());
        PaintBox->setVisible(true);
        EnsureHarmonicaLibrary();
        if (HarmonicaLibrary)
            for (int i = 0; i < HarmonicaLibrary->Count(); ++i)
                ListBox->addItem(QString::fromStdString((*HarmonicaLibrary)[i]->Name));
    }
    if (ListBox->count() > 0)
        ListBox->setCurrentRow(Index >= 0 && Index < ListBox->count() ? Index : 0);
    showPreview();
}

// Returns the current row if it lies within 0 to count - 1, otherwise -1, which covers an empty
// list and a missing selection.
int TNotenMapWahlDlg::validSelection(int count) const
{
    const int row = ListBox->currentRow();
    return row >= 0 && row < count ? row : -1;
}

// Null in layout mode too, so callers need not check the mode first.
const TNotenMap* TNotenMapWahlDlg::selectedMap() const
{
    const TNotenMapList* maps = ProgramNoteMaps();
    if (!m_noteMaps || !maps)
        return nullptr;
    const int row = validSelection(maps->Count());
    // Looks the row up among maps of the listed kind, the counterpart of the filter in Prepare;
    // both must use the same drum switch.
    return row < 0 ? nullptr : maps->GetNthOfKind(row, !m_pitched);
}

void TNotenMapWahlDlg::showPreview()
{
    if (m_noteMaps) {
        const TNotenMap* map = selectedMap();
        // Without a map the preview gets 0 lines and the non-drum value.
        const bool drumKind = map && (map->Type == 1 || map->Type == 4);
        TuneGroup->SetAllValues(0, false, drumKind ? 8 : 0, map ? map->nLines : 0, 0, true, true);
        return;
    }
    // Dropped before the lookup, so with no valid row the repaint below shows an empty background
    // instead of the previous layout.
    m_preview.reset();
    const int row = HarmonicaLibrary ? validSelection(HarmonicaLibrary->Count()) : -1;
    if (row >= 0) {
        m_preview = HarmonicaLibrary->Items(row)->CreateCopy();
        m_preview->CountButtons();
    }
    PaintBox->Invalidate();
}

int TNotenMapWahlDlg::SelectedIndex() const
{
    int count = 0;
    if (m_noteMaps) {
        if (const TNotenMapList* maps = ProgramNoteMaps())
            count = maps->Count();
    } else if (HarmonicaLibrary) {
        count = HarmonicaLibrary->Count();
    }
    // Bounded by both the source list and the visible one, since in note map mode the source also
    // counts the maps that were filtered out. The -1 for no selection becomes 0, so 0 alone does
    // not prove that something was chosen.
    return std::max(0, validSelection(std::min(count, ListBox->count())));
}

// Does not look at the mode: the row is a layout index only after Prepare was called with NoteMaps
// false.
std::unique_ptr<THarmonicaLayout> TNotenMapWahlDlg::CreateSelectedLayout() const
{
    if (!HarmonicaLibrary)
        return nullptr;
    const int row = validSelection(HarmonicaLibrary->Count());
    return row < 0 ? nullptr : HarmonicaLibrary->Items(row)->CreateCopy();
}

int TNotenMapWahlDlg::SelectedMapLines() const
{
    const TNotenMap* map = selectedMap();
    return map ? map->nLines : 5;
}
