#include "accordion/D_NotenMapWahl.h"

#include <QListWidget>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/zor_Harmonica.h"
#include "model/u_NotenMap.h"

namespace {
constexpr int TextMapChoiceCaption = 8148;
} // namespace

TNotenMapWahlDlg::TNotenMapWahlDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(300, 320);
    Position = plat::FormPosition::MainFormCenter;
    SetCaption(GetLangTextE(TextMapChoiceCaption));
    MapList = new QListWidget(this);
    MapList->setGeometry(10, 10, 280, 260);
    OkBtn = new TQx_BitBttn(this);
    OkBtn->setGeometry(90, 282, 95, 27);
    OkBtn->SetCaption(GetLangTextE(7100));
    OkBtn->ModalResult = plat::mrOk;
    CancelBtn = new TQx_BitBttn(this);
    CancelBtn->setGeometry(195, 282, 95, 27);
    CancelBtn->SetCaption(GetLangTextE(7101));
    CancelBtn->ModalResult = plat::mrAbort;
    CancelBtn->Cancel = true;
}

TNotenMapWahlDlg::~TNotenMapWahlDlg() = default;

void TNotenMapWahlDlg::Prepare(int Index, TMapListKind Kind)
{
    m_kind = Kind;
    MapList->clear();
    if (Kind == AccordionLayouts) {
        if (HarmonicaLibrary)
            for (int i = 0; i < HarmonicaLibrary->Count(); ++i)
                MapList->addItem(QString::fromStdString((*HarmonicaLibrary)[i]->Name));
    } else if (const TNotenMapList* maps = ProgramNoteMaps()) {
        for (int i = 0; i < maps->Count(); ++i)
            MapList->addItem(QString::fromStdString((*maps)[i]->MapName));
    }
    if (Index >= 0 && Index < MapList->count())
        MapList->setCurrentRow(Index);
}

int TNotenMapWahlDlg::SelectedIndex() const { return std::max(0, MapList->currentRow()); }

int TNotenMapWahlDlg::SelectedMapType() const
{
    if (m_kind == AccordionLayouts || MapList->currentRow() < 0)
        return 5;
    const TNotenMapList* maps = ProgramNoteMaps();
    return maps ? maps->GetKind(MapList->currentRow()) : 5;
}
