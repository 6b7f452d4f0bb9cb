#include "receiver/P10_16.h"

#include "common/KV_Func.h"
#include "receiver/ProgramState.h"

TForm3* Form3 = nullptr;

TForm3::TForm3()
{
    SetCaption(L"Change data type");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(402, 173);
    SetPosition(ui::Position::MainFormCenter);
    InstallAdjustMsgBoxHandler(*this, CurrentLanguage);
}
