/*
 * Asks for one key on a slider from 0 to 127: SetSplitKey puts in the starting key and GetSplitKey
 * reads the slider. Nothing is stored here, and the slider keeps its position on Cancel too, so
 * the modal result tells whether the key counts.
 */
#include "options/D_SplitKey.h"

#include <algorithm>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "options/u_OptionPageWidgets.h"

TSplitKeyDlg::TSplitKeyDlg(QWidget* Owner) : plat::Form(Owner)
{
    SetClientSize(320, 130);
    Position = plat::FormPosition::MainFormCenter;
    SetColor(plat::clFormColor);
    SplitKeyGroup = optw::Group(this, 8, 8, 304, 70);
    SplitKeyScroller = new TScrollComponent(SplitKeyGroup);
    SplitKeyScroller->setObjectName(QStringLiteral("SplitKeyScroller"));
    SplitKeyScroller->setGeometry(12, 26, 280, 30);
    SplitKeyScroller->SetMinValue(0);
    SplitKeyScroller->SetMaxValue(127);
    OKBtn = CreateDialogButton(this, 8, 92, plat::mrOk, txt::Ok);
    OKBtn->setDefault(true);
    CancelBtn = CreateDialogButton(this, 112, 92, plat::mrCancel, txt::Cancel);
    HelpBtn = CreateDialogButton(this, 216, 92, plat::mrNone, txt::Help);
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };
    // Last, because ApplyTexts writes into the group and the buttons made above.
    ApplyTexts();
}

void TSplitKeyDlg::ApplyTexts()
{
    SetCaption(GetLangTextE(8850));
    optw::Caption(SplitKeyGroup, 8851);
    OKBtn->SetCaption(GetLangTextE(txt::Ok));
    CancelBtn->SetCaption(GetLangTextE(txt::Cancel));
    HelpBtn->SetCaption(GetLangTextE(txt::Help));
}

// A key outside the range lands on the nearest end: 130 shows as 127, -1 as 0.
void TSplitKeyDlg::SetSplitKey(int key) { SplitKeyScroller->SetValue(std::clamp(key, 0, 127)); }

int TSplitKeyDlg::GetSplitKey() const { return SplitKeyScroller->GetValue(); }

void TSplitKeyDlg::HelpBtnClick() { (void)ShowHelpTopic("?3.3.1_0,a3,a3.3"); }
