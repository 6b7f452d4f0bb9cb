// The program's shared state as a fresh start leaves it, for tests that run one case after
// another in one process: every test of a fixture derived from ProgramStateTest starts there,
// and a table of cases calls ResetProgramState between its cases.
#pragma once
#include <gtest/gtest.h>

#include "mainwindow/IRUnit.h"
#include "receiver/IR_PIC.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/ProgramState.h"
#include "receiver/core/RemoteData.h"

inline void ResetProgramState()
{
    CurrentLanguage = 0;
    ProgramOptions = TOptions{};
    CaptureArmed = false;
    ReceiverPresent = false;
    StartupInitDone = false;
    ReceiverMode = rmNormal;
    ClearRemoteData(RemoteData);
    RemoteFileName.clear();
    LastRemoteFile.clear();
    MultiLevelRemote = 0;
    LevelCount = 3;
    LengthSpread = 3;
    MinCodeLength = 0;
    MaxCodeLength = 0;
    LastButton = -1;
    LastCode.clear();
    SetKeyTime(5);
    ReceiverPortChoice.Clear();
    GroupContext = {};
    ApplicationPath.clear();
    SkinsPhase = 0;
    SkinsFirstTitles.clear();
    SkinsSecondTitles.clear();
    SkinsWindow = nullptr;
    HintJustClosed = 0;
    Initializing = 0;
    OldDataQuestionsAsked.clear();
}

class ProgramStateTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
};
