/*
 * Builds a modal question whose wording depends on the kind of list it is opened for. The
 * constructor picks the texts, places the controls and ties each button to a modal result; no
 * table is touched here, so the caller has to act on mrOk itself.
 */
#include "styles/D_CtabChange.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Zor_Lib/u_global.h"

TCtabChangeDlg::TCtabChangeDlg(QWidget* Owner, std::uint8_t listKind) : plat::Form(Owner)
{
    setObjectName(QStringLiteral("CtabChangeDlg"));
    SetClientSize(360, 180);
    Position = plat::FormPosition::MainFormCenter;
    SetColor(plat::clFormColor);
    SetCaption(GetLangText(11050, "..."));
    const bool toCtab = listKind != 0;
    Group = new QGroupBox(QString::fromStdString(GetLangTextE(toCtab ? 11052 : 11051)), this);
    Group->setGeometry(8, 8, 344, 120);
    Memo = new QLabel(Group);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setWordWrap(true);
    Memo->setText(QString::fromStdString(GetLangTextE(toCtab ? 11055 : 11053) + "\n" +
                                         GetLangTextE(toCtab ? 11056 : 11054)));
    auto* l = new QVBoxLayout(Group);
    l->addWidget(Memo);
    OkBttn = new QPushButton(QString::fromStdString(GetLangText(7100, "OK")), this);
    OkBttn->setObjectName(QStringLiteral("OkBttn"));
    OkBttn->setGeometry(160, 140, 90, 28);
    CancelBttn = new QPushButton(QString::fromStdString(GetLangText(7101, "Cancel")), this);
    CancelBttn->setObjectName(QStringLiteral("CancelBttn"));
    CancelBttn->setGeometry(260, 140, 90, 28);
    QObject::connect(OkBttn, &QPushButton::clicked, this, [this] { SetModalResult(plat::mrOk); });
    QObject::connect(CancelBttn, &QPushButton::clicked, this, [this] { SetModalResult(plat::mrCancel); });
}
