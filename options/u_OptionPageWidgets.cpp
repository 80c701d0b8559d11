#include "options/u_OptionPageWidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Form.h"

namespace optw {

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
