#include "receiver/P10_16.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "common/KV_Func.h"
#include "common/core/ProgramNames.h"
#include "common/core/HelpTopics.h"
#include "receiver/IR_PIC.h"
#include "receiver/MainWindowLink.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/ProgramState.h"
#include "receiver/RemoteFiles.h"
#include "receiver/core/Learning.h"

TForm3* Form3 = nullptr;

namespace {

std::wstring Lang(const wchar_t* english, const wchar_t* bulgarian) { return InLanguage({english, bulgarian}, CurrentLanguage); }

}  // namespace

TForm3::TForm3()
{
    SetCaption(L"Change data type");
    SetHelp(HelpTopicCorrection, HelpFileName);
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(402, 173);
    SetPosition(ui::Position::MainFormCenter);
    InstallAdjustMsgBoxHandler(*this, CurrentLanguage);
    Memo1.SetBounds(8, 16, 385, 89);
    Memo1.SetReadOnly(true);
    Memo1.SetKeptLength(LearningLogLength);
    Bevel1.SetBounds(8, 120, 385, 2);
    Button1.SetBounds(160, 136, 75, 25);
    Button1.ModalResult = 2;
    CancelButton = &Button1;
    OnShow = [this](ui::Object* s) { FormShow(s); };
    OnClose = [this](ui::Object* s, ui::CloseAction&) { FormClose(s); };
}

void TForm3::FormShow(ui::Object*)
{
    // Every correction starts afresh, with the dialog usable whatever the last one left.
    CorrectionSampleCount = 0;
    Stage = TStage::Sampling;
    SetEnabled(true);
    OldRecord = std::make_unique<TRemoteData>();
    std::memcpy(OldRecord.get(), &RemoteData, sizeof RemoteData);
    OldT = ReceiverT;
    OldKeyTime = ProgramOptions.KeysDelay;
    ApplyLanguage();
    Memo1.Clear();
    DroppedLinesLogged = false;
    Memo1.AddLine(Lang(L"Please press the button №1 five(5) times running", L"Натиснете бутон №1 пет(5) пъти"));
}

void TForm3::NoteDroppedLines()
{
    if (DroppedLinesLogged) return;
    DroppedLinesLogged = true;
    Memo1.AddLine(DroppedLinesText(CurrentLanguage));
}

void TForm3::ApplyLanguage()
{
    if (CurrentLanguage > 1) return;
    SetCaption(Lang(L"Change data type", L"Промяна на данните за ДУ"));
    Button1.SetCaption(Lang(L"Cancel", L"Откажи"));
}

void TForm3::Button1Click(ui::Object*) { SetModalResult(2); }

void TForm3::FormClose(ui::Object*)
{
    if (Stage == TStage::Hold) UndoHoldStage();
    Stage = TStage::Over;
}

void TForm3::UndoHoldStage()
{
    // Out of the hold stage before anything waits for the receiver: a verdict that arrives
    // while the receiver gets its old parameter back must find no hold test to finish (it
    // would store its key time and write the file the user has just declined).
    Stage = TStage::Over;
    if (ReceiverMode == rmCorrectionHold) ReceiverMode = rmCorrection;
    // The record stays of the older format: its parameter, pattern and key time as they were.
    if (OldRecord) std::memcpy(&RemoteData, OldRecord.get(), sizeof RemoteData);
    if (OldKeyTime && ProgramOptions.KeysDelay != *OldKeyTime) {
        ProgramOptions.KeysDelay = *OldKeyTime;
        SaveProgramOptions();
    }
    if (Main) {
        SetKeyTime(OldKeyTime.value_or(1));
        if (ReceiverPresent && ReceiverT != OldT) Main->InitReceiver(OldT);
    }
}

void TForm3::CorrectionStep(TCodeLineInfo Info)
{
    if (Stage != TStage::Sampling) return;
    const std::wstring code(Info.Code.begin(), Info.Code.end());
    if (IsCodeRejected(code, 6, L"", FailureCount).Rejected) return;
    ++CorrectionSampleCount;
    if (ReceiverMode == rmCorrection) Memo1.AddLine(L"№" + std::to_wstring(CorrectionSampleCount) + L" от 5 ->" + code);
    if (CorrectionSampleCount < 5) return;

    SetEnabled(false);
    Memo1.AddLine(L"");
    Memo1.AddLine(Lang(L"Receiver initializing... Please wait...", L"Инициализация на приемника... Моля почакайте!"));
    CorrectionSampleCount = 0;
    ReceiverMode = rmCorrectionHold;
    Stage = TStage::Hold;
    const TReceiverTChoice choice = ReceiverTFromTopWidth(CodeTopWidth);
    if (choice.Outside) Memo1.AddLine(ReceiverTOutsideLine(choice));
    if (!Main || !Main->InitReceiver(choice.T)) {
        SetEnabled(true);
        ShowMessageBox(Handle(), CurrentLanguage,
                       Lang(L"Error in receiver!\r\nRestart Tamrel.",
                            L"Грешка при инициализация на приемника!\r\nСтартирайте Tamrel отново."),
                       mkError, MB_OK);
        SetModalResult(2);
        return;
    }
    if (CurrentLanguage == 0) {
        for (const wchar_t* l : {L"Receiver...Ok", L"", L"", L"Please press and hold down the button №1",
                                 ReceiverPresent ? L"or press the button №1 five(5) times running."
                                                 : L"or press the button №1 ten(10) times running.",
                                 L""})
            Memo1.AddLine(l);
    } else if (CurrentLanguage == 1) {
        for (const wchar_t* l : {L"Приемника е инициализиран", L"", L"", L"Натиснете бутон №1 и задръжте.",
                                 L"Ако не се получават данни, натискайте многократно бутона.", L""})
            Memo1.AddLine(l);
    }
    // The hold test sees every frame: the lock-out runs at 1 ms (the option is not stored over).
    SetKeyTime(1);
    CaptureArmed = false;
    CodeLineState.PulseScale = 1;
    Main->RearmCaptureAfter(500);
    SetEnabled(true);
}

void TForm3::UpdateCorrectedRecord()
{
    if (Stage != TStage::Hold) return;
    Stage = TStage::Over;
    const int keyTime = ProgramOptions.KeysDelay;
    RemoteData.Version = RemoteDataVersion;
    RemoteData.ReceiverT = ReceiverT;
    SetKeyTime(keyTime, ktRecord);
    RemoteData.UsesReceiver = 1;
    // Only the file that still holds the record the correction started from takes the corrected
    // one: a file that is gone or now holds other data, or a write that failed (reported by the
    // writer), stores nothing.
    const bool written = OldRecord && FileHoldsRecord(RemoteFileName, *OldRecord) &&
                         TMain::WriteRemoteFile(RemoteFileName, RemoteData);
    Memo1.AddLine(L"");
    if (written)
        Memo1.AddLine(Lang(L"New data sending...Ok", L"Данните са променени!"));
    else
        Memo1.AddLine(Lang(L"The remote file could not be written: nothing was stored.",
                           L"Файлът на дистанционното не може да бъде записан: нищо не е запазено."));
    // The log stays readable for two seconds; remote input is off meanwhile.
    CaptureArmed = false;
    Delay(2000);
    ReceiverMode = rmNormal;
    SetModalResult(1);
}
