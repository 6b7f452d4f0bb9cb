// "New" beside the remote types: the IR Learn window is shown for a new remote, and the main
// window is set up again afterwards so that a remote just saved is offered as a type.
#include <algorithm>

#include "mainwindow/IRAllWindows.h"
#include "mainwindow/IRAudio.h"
#include "mainwindow/IRKeys.h"
#include "mainwindow/IROptions.h"
#include "mainwindow/IRUnit.h"
#include "receiver/IR_PIC.h"
#include "receiver/NewRmtCtrl.h"

void TForm1::NewRmtCtrlClick(ui::Object*)
{
    if (!Main) return;
    TrayIcon1.SetActive(false);
    for (ui::Form* side : {static_cast<ui::Form*>(FormKeys), static_cast<ui::Form*>(FormAllWindows),
                           static_cast<ui::Form*>(FormAudio)})
        if (side && side->Visible()) side->Close();
    SetEnabled(false);
    // However learning ends, errors included: the window, the tray icon and remote input come back.
    struct Restore {
        TForm1& form;
        ~Restore()
        {
            form.SetEnabled(true);
            form.TrayIcon1.SetActive(true);
            CaptureArmed = true;
        }
    } restore{*this};

    LastRemoteFile.clear();
    const std::wstring keptFile = RemoteFileName;
    const int32_t keptKeyDelay = std::clamp(RemoteData.KeyDelay, 1, 300);
    // Only a record of the current format holds a key time of its own.
    const bool keptOwnKeyTime = RemoteData.Version == RemoteDataVersion;
    const uint8_t keptT = RemoteData.ReceiverT;
    if (ReceiverPresent) Main->InitReceiver(32);

    CaptureArmed = false;
    ApplyLearnWindowLanguage(CurrentLanguage);
    SaveSettings();
    Main->InitGrids();
    Main->DisableButtonEntry();
    Training = TTrainingState{};
    ::SetText(RemoteData.CodePrefix, L"");
    RemoteData.PrefixLength = 0;
    MultiLevelRemote = 0;
    LevelCount = 3;

    Main->PrepareLearning(this);
    Main->ShowModal();

    InitConfiguration();
    if (!LastRemoteFile.empty() && LastRemoteFile != keptFile) {
        if (ReceiverPresent) Main->InitReceiver(ValidReceiverT(keptT));
        SetKeyTime(keptKeyDelay);
    }
    if (FormOptions && keptOwnKeyTime) ProgramOptions.KeysDelay = keptKeyDelay;
}
