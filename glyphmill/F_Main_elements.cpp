// The editor's main window: the element list of the working copy, the
// property panel of the selected element, inserting and deleting elements
// and the transformations of the selected elements.
#include "glyphmill/F_Main.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl_2.h"
#include "glyphmill/D_xyStringList.h"
#include "glyphmill/zor_Msg.h"
#include "platform/plat_Desktop.h"

namespace {

constexpr plat::TColor ElementsSelectedColor = 0x768383;

// The points an element's transformations move: text point 0, bow points 0
// and 1 (its angles stay), every other kind points 0 .. PointCount - 1.
int transformedPointCount(const TGraficItem& e)
{
    if (e.Kind == gk::Text)
        return 1;
    if (e.Kind == gk::Bow)
        return 2;
    return std::clamp<int>(e.PointCount, 0, MacroMaxPoints);
}

// A transformation edit's number: digits and a leading "-"; empty reads 0.
std::int32_t cleanedEditNumber(QLineEdit* edit)
{
    std::string digits = macrotext::CleanInteger(edit->text().toStdString());
    std::int32_t v = 0;
    if (digits.empty() || digits == "-" || !macrotext::ReadInt(digits, v)) {
        digits = "0";
        v = 0;
    }
    edit->setText(QString::fromStdString(digits));
    return v;
}

// The rotation edit's angle: the last "," or "." is the decimal separator,
// earlier ones are dropped, as is everything but digits and a leading "-".
double cleanedAngle(const QString& text)
{
    const int sep = std::max(text.lastIndexOf(QLatin1Char(',')), text.lastIndexOf(QLatin1Char('.')));
    std::string s;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.isDigit() && ch.unicode() < 128)
            s += static_cast<char>(ch.unicode());
        else if (ch == QLatin1Char('-') && i == 0)
            s += '-';
        else if (i == sep)
            s += '.';
    }
    if (s.empty() || s == "-" || s == ".")
        return 0.0;
    return std::strtod(s.c_str(), nullptr);
}

std::int32_t roundedPoint(double v) { return zor::checkedRoundInt(v); }

} // namespace

void TMainForm::buildElementPanel(QWidget* panel)
{
    GraficItemBox = new TZorScrollListBox(panel);
    GraficItemBox->setGeometry(4, 4, 260, 220);
    GraficItemBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GraficItemBox->setItemDelegate(new TZorListDrawDelegate(
        GraficItemBox, 20, [this](plat::Canvas& c, const plat::TRect& r, int i, bool s) { DrawElementEntry(c, r, i, s); }));
    InsElementsBttn = new TQx_BitBttn(panel);
    InsElementsBttn->setGeometry(4, 230, 126, 25);
    DelElementBttn = new TQx_BitBttn(panel);
    DelElementBttn->setGeometry(138, 230, 126, 25);
    MiddlePanel = new QWidget(panel);
    MiddlePanel->setGeometry(270, 4, 300, 220);
    ElementRightPanel = new QWidget(panel);
    ElementRightPanel->setGeometry(576, 4, 200, 220);
    const auto edit = [this](int top, const char* text, const char* label) {
        auto* l = new QLabel(QString::fromLatin1(label), ElementRightPanel);
        l->setGeometry(4, top + 2, 80, 17);
        auto* e = new QLineEdit(QString::fromLatin1(text), ElementRightPanel);
        e->setGeometry(90, top, 60, 22);
        e->installEventFilter(this);
        return e;
    };
    ScaleEdit = edit(4, "100", "%:");
    xMoveEdit = edit(30, "0", "x:");
    yMoveEdit = edit(56, "0", "y:");
    rotateEdit = edit(82, "0", "rad:");
    const auto mirror = [this](int left, int top, const char* caption) {
        auto* b = new TQx_BitBttn(ElementRightPanel);
        b->setGeometry(left, top, 40, 25);
        b->SetCaption(caption);
        return b;
    };
    auto* v = new QLabel(QStringLiteral("v mirror:"), ElementRightPanel);
    v->setGeometry(4, 114, 80, 17);
    VertikalBitBttn = mirror(90, 110, "|>");
    VertikalBitBttn1 = mirror(134, 110, "<|");
    auto* h = new QLabel(QStringLiteral("h mirror:"), ElementRightPanel);
    h->setGeometry(4, 144, 80, 17);
    HorizontalBitBttn = mirror(90, 140, "^");
    HorizontalBitBttn1 = mirror(134, 140, "v");
    VertikalBitBttn->OnClick = [this](QObject*) { MirrorSelected(false, true); };
    VertikalBitBttn1->OnClick = [this](QObject*) { MirrorSelected(false, false); };
    HorizontalBitBttn->OnClick = [this](QObject*) { MirrorSelected(true, true); };
    HorizontalBitBttn1->OnClick = [this](QObject*) { MirrorSelected(true, false); };
    InsElementsBttn->OnClick = [this](QObject*) { InsElementsBttnClick(); };
    DelElementBttn->OnClick = [this](QObject*) { DelElementBttnClick(); };
    connect(GraficItemBox, &QListWidget::itemClicked, this, [this] { GraficItemBoxClick(); });
    GraficItemBox->OnItemMoved = [this](QObject*) { GraficItemBoxItemMoved(); };
}

// ---------------------------------------------------------------- list

std::string TMainForm::ElementLine(const TGraficItem& e)
{
    const TMacroPoint& p0 = e.Points[0];
    const TMacroPoint& p1 = e.Points[1];
    std::string s = std::string(GraficKindName(e.Kind)) + ": " + std::to_string(p0.x) + ":" + std::to_string(p0.y) + " ";
    const std::string second = std::to_string(p1.x) + ":" + std::to_string(p1.y);
    switch (e.Kind) {
    case gk::Text: s += "'" + e.Caption + "'"; break;
    case gk::Polyline:
    case gk::Form: s += second + ".."; break;
    case gk::Line:
    case gk::Rect:
    case gk::Circle:
    case gk::Bow: s += second + " "; break;
    default: break;
    }
    return s;
}

void TMainForm::DrawElementEntry(plat::Canvas& c, const plat::TRect& r, int index, bool selected) const
{
    if (!m_copy || index < 0 || index >= m_copy->Count())
        return;
    DrawListEntryFrame(c, r, selected ? ElementsSelectedColor : plat::clWhite);
    DrawListEntryText(c, r, ElementLine(*m_copy->Items(index)), selected ? plat::clWhite : plat::clBlack);
}

void TMainForm::FillElementList()
{
    GraficItemBox->clear();
    if (!m_copy)
        return;
    for (const auto& e : *m_copy)
        GraficItemBox->addItem(QString::fromStdString(ElementLine(*e)));
}

void TMainForm::UpdateElementListLine()
{
    if (!m_copy || !m_element)
        return;
    const int i = m_copy->IndexOf(m_element);
    if (QListWidgetItem* item = GraficItemBox->item(i))
        item->setText(QString::fromStdString(ElementLine(*m_element)));
}

void TMainForm::UpdateElementListTexts()
{
    if (!m_copy)
        return;
    for (int i = 0; i < m_copy->Count() && i < GraficItemBox->count(); ++i)
        GraficItemBox->item(i)->setText(QString::fromStdString(ElementLine(*m_copy->Items(i))));
}

void TMainForm::SelectElement(int index)
{
    if (!m_copy || index < 0 || index >= m_copy->Count())
        return;
    GraficItemBox->clearSelection();
    GraficItemBox->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    GraficItemBoxClick();
}

void TMainForm::RefreshElementList(int index)
{
    FillElementList();
    if (GraficItemBox->count() > 0 && index != -1)
        SelectElement(std::min(index, GraficItemBox->count() - 1));
    RepaintPreview();
}

std::vector<int> TMainForm::selectedElements() const
{
    std::vector<int> rows;
    for (const QListWidgetItem* item : GraficItemBox->selectedItems())
        rows.push_back(GraficItemBox->row(item));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// ---------------------------------------------------------------- property panel

void TMainForm::ClearPropertyPanel()
{
    for (TPropertyRow& r : m_rows) {
        delete r.Label;
        for (QWidget* w : r.Controls)
            delete w;
    }
    m_rows.clear();
}

void TMainForm::addRow(int row, const std::string& label, std::vector<QWidget*> controls)
{
    TPropertyRow r;
    const int top = 8 + 25 * row;
    r.Label = new QLabel(QString::fromStdString(label), MiddlePanel);
    r.Label->setGeometry(10, top + 4, 84, 17);
    r.Label->show();
    int left = 95;
    for (QWidget* w : controls) {
        w->setParent(MiddlePanel);
        w->move(left, top);
        left += w->width();
        w->show();
    }
    r.Controls = std::move(controls);
    m_rows.push_back(std::move(r));
}

void TMainForm::elementChanged(bool updateLine)
{
    RepaintPreview();
    if (updateLine)
        UpdateElementListLine();
    MarkMacroChanged();
}

QLineEdit* TMainForm::coordEdit(int width, std::int32_t value, std::int32_t* target)
{
    auto* e = new QLineEdit(QString::number(value));
    e->resize(width, 22);
    connect(e, &QLineEdit::textChanged, this, [this, e, target](const QString& text) {
        if (!m_ready || !m_element)
            return;
        std::string digits = macrotext::CleanInteger(text.toStdString());
        std::int32_t v = 0;
        if (digits.empty() || digits == "-" || !macrotext::ReadInt(digits, v)) {
            digits = "10";
            v = 10;
        }
        if (QString::fromStdString(digits) != text) {
            const QSignalBlocker block(e);
            e->setText(QString::fromStdString(digits));
        }
        *target = v;
        elementChanged(true);
    });
    return e;
}

QSpinBox* TMainForm::spin(int min, int max, int value, std::int32_t* target)
{
    auto* s = new QSpinBox;
    s->resize(max > 99 ? 50 : 40, 22);
    s->setRange(min, max);
    s->setSingleStep(1);
    s->setValue(value);
    connect(s, &QSpinBox::valueChanged, this, [this, target](int v) {
        if (!m_ready || !m_element)
            return;
        *target = v;
        elementChanged(true);
    });
    return s;
}

TColorBttn* TMainForm::colorButton(TMacroColor color, TMacroColor* target, bool brush)
{
    auto* b = new TColorBttn;
    b->SetColor(color);
    b->OnColorChanged = [this, b, target, brush] {
        if (!m_ready || !m_element)
            return;
        if (!brush || m_element->BrushClear == 0)
            *target = b->Color();
        elementChanged(true);
    };
    return b;
}

QComboBox* TMainForm::brushCombo(TGraficItem& e, TColorBttn* brushButton)
{
    auto* c = new QComboBox;
    c->resize(80, 22);
    c->addItems({QStringLiteral("bsClear"), QStringLiteral("bsSolid")});
    c->setCurrentIndex(e.BrushClear == 1 ? 0 : 1);
    brushButton->setEnabled(e.BrushClear != 1);
    connect(c, &QComboBox::currentIndexChanged, this, [this, brushButton](int i) {
        if (!m_ready || !m_element)
            return;
        brushButton->setEnabled(i == 1);
        if (i == 1) {
            m_element->BrushColor = brushButton->Color();
            m_element->BrushClear = 0;
        } else {
            m_element->BrushClear = 1;
        }
        elementChanged(false);
    });
    return c;
}

void TMainForm::buildRows(TGraficItem& e)
{
    const auto lt = [](int id) { return GetEditorLangText(id, "_") + ":"; };
    TMacroPoint& p0 = e.Points[0];
    TMacroPoint& p1 = e.Points[1];
    switch (e.Kind) {
    case gk::Text: {
        addRow(0, "xPos:", {coordEdit(40, p0.x, &p0.x)});
        addRow(1, "yPos:", {coordEdit(40, p0.y, &p0.y)});
        auto* caption = new QLineEdit(QString::fromStdString(e.Caption));
        caption->resize(160, 22);
        connect(caption, &QLineEdit::textChanged, this, [this](const QString& t) {
            if (!m_ready || !m_element)
                return;
            m_element->Caption = t.toStdString();
            elementChanged(true);
        });
        addRow(2, "Text:", {caption});
        auto* face = new QLineEdit(QString::fromStdString(e.FontName));
        face->resize(160, 22);
        face->setReadOnly(true);
        auto* dots = new QPushButton(QStringLiteral("..."));
        dots->resize(20, 22);
        addRow(3, "Font:", {face, dots});
        auto* bold = new QCheckBox(QStringLiteral("b"));
        bold->resize(23, 22);
        bold->setChecked((e.FontStyle & 1) != 0);
        auto* italic = new QCheckBox(QStringLiteral("i"));
        italic->resize(23, 22);
        italic->setChecked((e.FontStyle & 2) != 0);
        const auto style = [this, bold, italic] {
            if (!m_ready || !m_element)
                return;
            // The other style bits (underline, strike-out) stay.
            m_element->FontStyle = (m_element->FontStyle & ~3) | (bold->isChecked() ? 1 : 0) |
                                   (italic->isChecked() ? 2 : 0);
            elementChanged(false);
        };
        connect(bold, &QCheckBox::toggled, this, style);
        connect(italic, &QCheckBox::toggled, this, style);
        addRow(4, lt(414), {bold});
        addRow(5, lt(415), {italic});
        QSpinBox* size = spin(1, 120, e.FontSize, &e.FontSize);
        addRow(6, lt(416), {size});
        addRow(7, lt(417), {colorButton(e.Color, &e.Color, false)});
        connect(dots, &QPushButton::clicked, this, [this, face, bold, italic, size] {
            if (!m_element)
                return;
            std::string name = m_element->FontName;
            int points = m_element->FontSize;
            auto fs = static_cast<plat::TFontStyles>(m_element->FontStyle & 15);
            if (!plat::ExecFontDialog(this, name, points, fs))
                return;
            m_ready = false;
            m_element->FontName = name;
            m_element->FontSize = points;
            m_element->FontStyle = fs;
            face->setText(QString::fromStdString(name));
            bold->setChecked((fs & 1) != 0);
            italic->setChecked((fs & 2) != 0);
            size->setValue(points);
            m_ready = true;
            elementChanged(false);
        });
        break;
    }
    case gk::Line:
    case gk::Rect:
    case gk::Circle:
    case gk::Bow: {
        const int base = e.Kind == gk::Line || e.Kind == gk::Rect ? 400 : 404;
        addRow(0, lt(base), {coordEdit(40, p0.x, &p0.x)});
        addRow(1, lt(base + 1), {coordEdit(40, p0.y, &p0.y)});
        addRow(2, lt(base + 2), {coordEdit(40, p1.x, &p1.x)});
        addRow(3, lt(base + 3), {coordEdit(40, p1.y, &p1.y)});
        const int minWidth = e.Kind == gk::Line || e.Kind == gk::Bow ? 1 : 0;
        addRow(4, lt(408), {spin(minWidth, 10, e.LineWidth, &e.LineWidth)});
        addRow(5, lt(409), {colorButton(e.Color, &e.Color, false)});
        if (e.Kind == gk::Rect || e.Kind == gk::Circle) {
            TColorBttn* brush = colorButton(e.BrushColor, &e.BrushColor, true);
            addRow(6, lt(412), {brush});
            addRow(7, lt(413), {brushCombo(e, brush)});
        } else if (e.Kind == gk::Bow) {
            TMacroPoint& p2 = e.Points[2];
            addRow(6, lt(410), {spin(0, 360, p2.x, &p2.x)});
            addRow(7, lt(411), {spin(0, 360, p2.y, &p2.y)});
        }
        break;
    }
    case gk::Polyline:
    case gk::Form: {
        auto* points = new QLineEdit(QString::number(p0.x) + "/" + QString::number(p0.y));
        points->resize(100, 22);
        points->setReadOnly(true);
        auto* dots = new QPushButton(QStringLiteral("..."));
        dots->resize(20, 22);
        connect(dots, &QPushButton::clicked, this, [this] {
            if (!m_element)
                return;
            TD_xyStringList& d = *xyStringListDlg;
            d.SetColor(0xD8DEE0);
            d.WarningLabel1->setText(QString::fromStdString(GetEditorLangText(153, "..")));
            d.WarningLabel2->setText(QString::fromStdString(GetEditorLangText(154, "..")));
            d.OKBttn->SetCaption(GetEditorLangText(700, ".."));
            d.AbortBttn->SetCaption(GetEditorLangText(701, ".."));
            d.WarningLabel1->hide();
            d.WarningLabel2->hide();
            QStringList lines;
            for (int i = 0; i < std::clamp<int>(m_element->PointCount, 0, MacroMaxPoints); ++i)
                lines << QString::number(m_element->Points[static_cast<std::size_t>(i)].x) + "," +
                             QString::number(m_element->Points[static_cast<std::size_t>(i)].y);
            d.xyMemoList->setPlainText(lines.join(QLatin1Char('\n')));
            if (d.ShowModal() != 1)
                return;
            TGraficItem* e = m_element;
            e->Points.fill(TMacroPoint{});
            e->PointCount = e->YCount = d.Count;
            for (int i = 0; i < d.Count; ++i)
                e->Points[static_cast<std::size_t>(i)] = d.Points[static_cast<std::size_t>(i)];
            // The rows are rebuilt after the handler that owns this button has returned.
            QMetaObject::invokeMethod(this, [this, e] {
                if (m_element != e)
                    return;
                ClearPropertyPanel();
                m_ready = false;
                buildRows(*e);
                m_ready = true;
                UpdateElementListTexts();
                elementChanged(false);
            }, Qt::QueuedConnection);
        });
        addRow(0, lt(418), {points, dots});
        addRow(1, lt(408), {spin(e.Kind == gk::Form ? 0 : 1, 10, e.LineWidth, &e.LineWidth)});
        addRow(2, lt(409), {colorButton(e.Color, &e.Color, false)});
        if (e.Kind == gk::Form) {
            TColorBttn* brush = colorButton(e.BrushColor, &e.BrushColor, true);
            addRow(3, lt(412), {brush});
            addRow(4, lt(413), {brushCombo(e, brush)});
        }
        break;
    }
    default: break;
    }
}

void TMainForm::GraficItemBoxClick()
{
    if (!m_copy)
        return;
    const std::vector<int> rows = selectedElements();
    ClearPropertyPanel();
    if (rows.size() != 1 || rows.front() >= m_copy->Count()) {
        if (rows.size() != 1)
            m_element = rows.empty() ? nullptr : m_element;
        return;
    }
    m_element = m_copy->Items(rows.front());
    m_ready = false;
    buildRows(*m_element);
    m_ready = true;
}

// ---------------------------------------------------------------- insert, delete, move

void TMainForm::InsElementsBttnClick()
{
    if (!m_copy)
        return;
    InsCopySelectedElement->setEnabled(m_element != nullptr);
    ElementInsMenu->popup(InsElementsBttn->mapToGlobal(QPoint(0, InsElementsBttn->height())));
}

void TMainForm::InsertElement(std::uint8_t kind)
{
    if (!m_copy)
        return;
    auto e = std::make_unique<TGraficItem>();
    e->Kind = kind;
    const auto counts = [&e](int n) { e->PointCount = e->YCount = n; };
    switch (kind) {
    case gk::Text: e->Caption = "Text"; break;
    case gk::Form:
        e->Points[1] = {50, 0};
        e->Points[2] = {25, 50};
        counts(3);
        e->BrushClear = 0;
        break;
    case gk::Bow:
        e->Points[1] = {50, 50};
        e->Points[2] = {0, 45};
        counts(2);
        break;
    default:
        e->Points[1] = {50, 50};
        counts(2);
        if (kind == gk::Rect)
            e->BrushClear = 0;
        break;
    }
    m_copy->Add(std::move(e));
    RefreshElementList(m_copy->Count() - 1);
    MarkMacroChanged();
}

void TMainForm::InsCopySelectedElementClick()
{
    if (!m_copy || !m_element)
        return;
    m_copy->Add(TGraficItem::CreateCopy(*m_element));
    RefreshElementList(m_copy->Count() - 1);
    MarkMacroChanged();
}

void TMainForm::DelElementBttnClick()
{
    if (!m_group || !m_copy || !m_element)
        return;
    if (ShowBtnBottomDlg(this, GetEditorLangText(506, ".."), GetEditorLangText(512, ".."), 2, "",
                         GetEditorLangText(704, ".."), GetEditorLangText(703, "..")) != 1)
        return;
    const int index = GraficItemBox->currentRow();
    if (index < 0 || index >= m_copy->Count()) {
        ShowBtnBottomDlg(this, GetEditorLangText(506, ".."), GetEditorLangText(513, ".."), 0, "", "",
                         GetEditorLangText(700, ".."));
        return;
    }
    ClearPropertyPanel();
    m_element = nullptr;
    const std::vector<int> rows = selectedElements();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it < m_copy->Count())
            m_copy->DeleteAndFree(*it);
    RefreshElementList(index);
    MarkMacroChanged();
}

void TMainForm::GraficItemBoxItemMoved()
{
    if (!m_copy || !m_element || !GraficItemBox->Moved())
        return;
    const int from = GraficItemBox->GetFromItem();
    const int to = GraficItemBox->GetToItem();
    if (from < 0 || to < 0 || from >= m_copy->Count() || to >= m_copy->Count())
        return;
    // The dragged element moves to the drop place, as its entry does.
    m_copy->Move(from, to);
    GraficItemBox->MoveItems();
    RepaintPreview();
    MarkMacroChanged();
}

// ---------------------------------------------------------------- transformations

bool TMainForm::forEachSelectedPoint(const std::function<void(const TMacroPoint&)>& f) const
{
    bool any = false;
    for (int r : selectedElements()) {
        if (r >= m_copy->Count())
            continue;
        const TGraficItem* e = m_copy->Items(r);
        for (int i = 0; i < transformedPointCount(*e); ++i) {
            f(e->Points[static_cast<std::size_t>(i)]);
            any = true;
        }
    }
    return any;
}

void TMainForm::transformSelected(const std::function<TMacroPoint(TMacroPoint)>& f)
{
    const std::vector<int> rows = selectedElements();
    std::vector<std::pair<TGraficItem*, std::array<TMacroPoint, MacroMaxPoints>>> results;
    try {
        for (int r : rows) {
            if (r >= m_copy->Count())
                continue;
            TGraficItem* e = m_copy->Items(r);
            auto pts = e->Points;
            for (int i = 0; i < transformedPointCount(*e); ++i)
                pts[static_cast<std::size_t>(i)] = f(pts[static_cast<std::size_t>(i)]);
            results.emplace_back(e, pts);
        }
    } catch (const zor::ZorError&) {
        // A coordinate would leave the 32-bit range: nothing changes.
        Beep();
        return;
    }
    for (auto& [e, pts] : results)
        e->Points = pts;
    afterTransform();
}

void TMainForm::afterTransform()
{
    RepaintPreview();
    if (selectedElements().size() == 1)
        GraficItemBoxClick();
    UpdateElementListTexts();
    MarkMacroChanged();
}

void TMainForm::ScaleSelected()
{
    const std::int64_t p = cleanedEditNumber(ScaleEdit);
    transformSelected([p](TMacroPoint pt) {
        return TMacroPoint{roundedPoint(static_cast<double>(pt.x) * static_cast<double>(p) / 100.0),
                           roundedPoint(static_cast<double>(pt.y) * static_cast<double>(p) / 100.0)};
    });
}

void TMainForm::MoveSelected(bool vertical)
{
    const std::int32_t d = cleanedEditNumber(vertical ? yMoveEdit : xMoveEdit);
    transformSelected([d, vertical](TMacroPoint pt) {
        if (vertical)
            pt.y = zor::checkedAdd(pt.y, d);
        else
            pt.x = zor::checkedAdd(pt.x, d);
        return pt;
    });
}

void TMainForm::RotateSelected()
{
    const double a = cleanedAngle(rotateEdit->text());
    // The extent of the points, from the first point on.
    bool any = false;
    std::int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    forEachSelectedPoint([&](const TMacroPoint& pt) {
        minX = any ? std::min<std::int64_t>(minX, pt.x) : pt.x;
        maxX = any ? std::max<std::int64_t>(maxX, pt.x) : pt.x;
        minY = any ? std::min<std::int64_t>(minY, pt.y) : pt.y;
        maxY = any ? std::max<std::int64_t>(maxY, pt.y) : pt.y;
        any = true;
    });
    const std::int64_t cx = (minX + maxX) / 2;
    const std::int64_t cy = (minY + maxY) / 2;
    const double c = std::cos(a);
    const double s = std::sin(a);
    transformSelected([cx, cy, c, s](TMacroPoint pt) {
        const double dx = static_cast<double>(pt.x - cx);
        const double dy = static_cast<double>(pt.y - cy);
        const std::int64_t x = cx + zor::checkedRound(dx * c) - zor::checkedRound(dy * s);
        const std::int64_t y = cy + zor::checkedRound(dx * s) + zor::checkedRound(dy * c);
        return TMacroPoint{zor::checkedCast<std::int32_t>(x), zor::checkedCast<std::int32_t>(y)};
    });
}

void TMainForm::MirrorSelected(bool horizontal, bool aboutLargest)
{
    // The mirror line: the largest (or smallest) coordinate of the points,
    // from the first point on.
    bool any = false;
    std::int64_t m = 0;
    forEachSelectedPoint([&](const TMacroPoint& pt) {
        const std::int64_t v = horizontal ? pt.y : pt.x;
        m = !any ? v : (aboutLargest ? std::max(m, v) : std::min(m, v));
        any = true;
    });
    transformSelected([m, horizontal](TMacroPoint pt) {
        if (horizontal)
            pt.y = zor::checkedCast<std::int32_t>(2 * m - pt.y);
        else
            pt.x = zor::checkedCast<std::int32_t>(2 * m - pt.x);
        return pt;
    });
}
