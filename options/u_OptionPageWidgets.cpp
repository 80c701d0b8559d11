/*
 * Builds the plain controls of the option pages, fixing the height for each kind so that a page
 * passes only place and width (a group box takes its height too). Each control is created under
 * the given parent, which deletes it by Qt's rules, so callers use the returned pointers but do
 * not free them. Captions are read from the language table by number, while FaceLabel keeps its
 * own text and paints it itself.
 */
#include "options/u_OptionPageWidgets.h"

#include <utility>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_Form.h"

namespace optw {

FaceLabel::FaceLabel(QWidget* parent, std::string face, int size)
    : plat::CustomControl(parent), m_face(std::move(face)), m_size(size)
{
}

void FaceLabel::SetText(const std::string& text)
{
    // An unchanged text returns before Invalidate, so setting it again on a refresh causes no
    // repaint.
    if (text == m_text)
        return;
    m_text = text;
    Invalidate();
}

void FaceLabel::Paint()
{
    plat::Canvas& c = GetCanvas();
    c.Brush.Color = ParentBrushColor();
    c.FillRect({0, 0, width(), height()});
    // Cleared only after the background has been filled, so the text is drawn over that fill
    // without a box of its own.
    c.Brush.Style = plat::TBrushStyle::bsClear;
    c.Font.Name = m_face;
    c.Font.SetSize(m_size);
    c.Font.Color = plat::clBlack;
    c.TextOut(2, 0, m_text);
}

TQx_ZorGroupBox* Group(QWidget* parent, int l, int t, int w, int h)
{
    auto* g = new TQx_ZorGroupBox(parent);
    g->setGeometry(l, t, w, h);
    g->BorderColor = plat::clGroupBorder;
    return g;
}

TQx_CheckBox* Check(QWidget* parent, int l, int t, int w)
{
    auto* c = new TQx_CheckBox(parent);
    c->setGeometry(l, t, w, 17);
    return c;
}

TQx_RadioBttn* Radio(QWidget* parent, int l, int t, int w, int group)
{
    auto* r = new TQx_RadioBttn(parent);
    r->setGeometry(l, t, w, 17);
    r->SetGroupIndex(group);
    return r;
}

QLabel* Label(QWidget* parent, int l, int t, int w)
{
    auto* label = new QLabel(parent);
    label->setGeometry(l, t, w, 17);
    return label;
}

QLineEdit* Edit(QWidget* parent, int l, int t, int w)
{
    auto* e = new QLineEdit(parent);
    e->setGeometry(l, t, w, 21);
    return e;
}

QPushButton* Button(QWidget* parent, int l, int t, int w, const std::string& caption)
{
    auto* b = new QPushButton(QString::fromStdString(caption), parent);
    b->setGeometry(l, t, w, 23);
    return b;
}

std::string Text(int number, const char* suffix) { return GetLangTextE(number) + suffix; }

void Caption(TQx_ZorGroupBox* box, int number, const char* suffix)
{
    box->BorderColor = plat::clGroupBorder;
    box->SetCaption(Text(number, suffix));
}

} // namespace optw
