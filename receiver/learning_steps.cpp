// Learning a remote in the IR Learn window: the signal-length test, the hold test, the
// training of each button with "Remember" and "Clear button", the Start Learn / Save data
// button and the end of learning when the window closes. The decisions are the portable
// core's (receiver/core/Learning.h); this file applies them to the window.
#include <windows.h>

#include <algorithm>

#include "common/KV_Func.h"
#include "receiver/IR_PIC.h"
#include "receiver/MainWindowLink.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/P10_16.h"
#include "receiver/UnitSave.h"
#include "ui/Application.h"

// Learning runs as a chain of stages that ReceiverMode records and TestRun counts.
// ButtonStartLearnClick starts it through RestartLearning. SignalLengthStep takes five codes for
// the nominal length, HoldTestStep takes ten repeat samples when no TQX/TQY receiver is present,
// and StartTraining opens the training. There TrainButtonStep fills the five sample slots and
// ButtonOkClick moves a finished button into the grids. A second press of the start button saves
// the remote. Some steps wait while messages keep flowing, so they compare LearnGeneration
// afterwards and give up if it has moved.
TRunLengths RunLengths{};
int32_t NominalLength = 0;
// The samples outlive the hold test: ButtonStartLearnClick searches them for the repeat code once
// more when the remote is saved.
THoldRing HoldSamples;
TTrainingState Training;
// Tells RestoreUserKeyTime whether the key time in the options now belongs to a saved remote and
// must stay.
bool RemoteSaved = false;
// Raised by RestartLearning and FormClose. A step that waits copies it first; a different value
// afterwards means its learning is over and it must not touch the stage again.
uint32_t LearnGeneration = 0;

namespace {

std::wstring Lang(const wchar_t* english, const wchar_t* bulgarian) { return InLanguage({english, bulgarian}, CurrentLanguage); }

std::wstring Num(int64_t n) { return std::to_wstring(n); }

int ImpulseDiv() { return ProgramOptions.ImpulseDiv; }

}  // namespace

void TMain::Log(std::initializer_list<std::wstring> Lines)
{
    for (const std::wstring& l : Lines) Memo1.AddLine(l);
}

void TMain::BindLearningEvents()
{
    ButtonStartLearn.OnClick = [this](ui::Object* s) { ButtonStartLearnClick(s); };
    ButtonOk.OnClick = [this](ui::Object* s) { ButtonOkClick(s); };
    Button2.OnClick = [this](ui::Object* s) { Button2Click(s); };
    Edit5.OnChange = [this](ui::Object* s) { Edit5Change(s); };
    ButtonExit.OnClick = [this](ui::Object*) { Close(); };
    ButtonName.OnKeyPress = [this](ui::Object* s, wchar_t& k) { ButtonNameKeyPress(s, k); };
    ButtonName.OnChange = [this](ui::Object* s) { ButtonNameChange(s); };
    ButtonName.OnExit = [this](ui::Object* s) { ButtonNameExit(s); };
    ButtonOptions.OnClick = [this](ui::Object* s) { ButtonOptionsClick(s); };
    COMName.OnExit = [this](ui::Object* s) { COMNameExit(s); };
    // Each tick swaps the colour of Label3 between red and yellow, so a full blink takes one
    // second while the timer is enabled.
    Timer3.SetInterval(500);
    Timer3.SetOnTimer([this](ui::Object* s) { Timer3Timer(s); });
    OnClose = [this](ui::Object* s, ui::CloseAction&) { FormClose(s); };
}

std::wstring ReceiverTOutsideLine(const TReceiverTChoice& Choice)
{
    return Lang(L"The receiver parameter ", L"Параметърът на приемника ") + Num(Choice.Computed) +
           Lang(L" lies outside 32..125: ", L" е извън 32..125: ") + Num(Choice.T) + Lang(L" is used.", L" се използва.");
}

// ---- the user's key time ----

void TMain::BeginLearningKeyTime()
{
    // The user's value is taken once per opening and never stored over: learning only runs the
    // lock-out between two keys at 1 ms, so that every press of a held button comes through.
    if (!SavedKeyTime) SavedKeyTime = ProgramOptions.KeysDelay;
    SetKeyTime(1);
}

// Runs when the window closes and also before the program is halted, because a halted process does
// not pass through FormClose.
void TMain::RestoreUserKeyTime()
{
    // Nothing to give back when no learning started since the window opened.
    if (!SavedKeyTime) return;
    // A saved remote keeps the key time that its hold test measured (the option holds it).
    if (!RemoteSaved && ProgramOptions.KeysDelay != *SavedKeyTime) {
        // The option may hold a time measured for a remote that was not saved. It is stored again
        // only if it differs from the user's value.
        ProgramOptions.KeysDelay = *SavedKeyTime;
        SaveProgramOptions();
    }
    SetKeyTime(ProgramOptions.KeysDelay);
    // With the value gone a second call does nothing, until BeginLearningKeyTime takes a new one.
    SavedKeyTime.reset();
}

// ---- start, restart, stage 1 ----

void TMain::PrepareLearning(ui::Object*)
{
    // Capture stays off while the window is being prepared; ButtonStartLearnClick arms it.
    CaptureArmed = false;
    SavedKeyTime.reset();
    RemoteSaved = false;
    SaveDataPending = false;
    ButtonStartLearn.SetCaption(Lang(L"Start Learn", L"Започни обучението"));
    ButtonStartLearn.SetEnabled(true);
    Capture.SkipNextEdge = false;
    RestartLearning();
    // RestartLearning has just written the first prompt. It is removed here because learning
    // begins with the start button, which writes the prompt again.
    Memo1.Clear();
    Button3.SetEnabled(false);
    const int port = ReceiverPortChoice.SelectedPort();
    // Both port groups must show the same port. The selection is passed on only when they differ
    // and a port is chosen at all.
    if (port > 0 && port != COMName.SelectedPort()) SelectPortInGroups(port);
}

void TMain::RestartLearning()
{
    // Raised before anything is reset, so a step still waiting further up the call stack returns
    // instead of continuing with the new learning's state.
    ++LearnGeneration;
    Memo1.Clear();
    DroppedLinesLogged = false;
    StartSignalLengthTest();
}

// Also called by SignalLengthStep when the five runs do not agree. That path skips the log
// clearing of RestartLearning, so the failure message stays above the new prompt.
void TMain::StartSignalLengthTest()
{
    for (ui::Edit* e : {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5}) e->SetText(L"");
    // Replacing the whole state drops the sample slots and the count of learned buttons together,
    // matching the grids that InitGrids sets up anew.
    Training = TTrainingState{};
    ReceiverMode = rmLengthTest;
    TestRun = 1;
    InitGrids();
    Button2.SetEnabled(false);
    ButtonOk.SetEnabled(false);
    PlaceSampleMarker(1);
    LabelCheck.SetVisible(true);
    ::SetText(RemoteData.CodePrefix, L"");
    RemoteData.PrefixLength = 0;
    RemoteData.RepeatCode.HasRepeatCode = 0;
    // A second learning must not analyse the samples of the first one.
    HoldSamples.Clear();
    HoldSampleIndex = 0;
    if (CurrentLanguage == 0)
        Log({L"*****Begin of test: DETERMINE SIGNAL LENGTH*****", L"", L"Please press the button №1 five(5) times running",
             L""});
    else if (CurrentLanguage == 1)
        Log({L"*****Начало на тест: ИНИЦИАЛИЗАЦИЯ*****", L"", L"Натиснете бутон №1 пет(5) пъти.", L""});
}

void TMain::SignalLengthStep(const std::wstring& Code)
{
    // A rejected code leaves TestRun alone, so the user repeats the same run. The message is shown
    // only when the rejection asks for it.
    const TRejection rejection = IsCodeRejected(Code, 6, L"", FailureCount);
    if (rejection.Rejected) {
        if (rejection.ShowMessage) Log({L"", RejectionMessage(CurrentLanguage), L""});
        return;
    }
    if (TestRun > 5) {
        TestRun = 5;
        return;
    }
    // Together with the check above this keeps the index within 1..5, the entries of RunLengths
    // that the test fills.
    if (TestRun < 1) TestRun = 1;
    RunLengths[TestRun] = static_cast<int32_t>(std::min<size_t>(Code.size(), INT32_MAX));
    Log({L"№" + Num(TestRun) + L" -> " + Code + L" ....Ok"});
    ++TestRun;
    // TestRun was raised after storing: the first code leaves it at 2, the fifth at 6, and only
    // then does the evaluation below run.
    if (TestRun < 6) return;

    NominalLength = MostFrequentLength(RunLengths);
    // Without a TQX/TQY receiver the header and gap come from the pulses of the five runs. A value
    // of -1 means that the runs gave no common value, and the whole test starts again.
    if (!ReceiverPresent) {
        RemoteData.HeaderPulse = AgreedRunValue(SignalRuns.RunHeaders);
        RemoteData.FrameGap = AgreedRunValue(SignalRuns.RunGaps);
        if (RemoteData.HeaderPulse == -1 || RemoteData.FrameGap == -1) {
            TestRun = 1;
            if (CurrentLanguage == 0)
                Log({L"", L"The values cannot be discovered.", L"Try again or leave the program. ", L""});
            else if (CurrentLanguage == 1)
                Log({L"", L"Инициализационните стойности не могат да бъдат установени",
                     L"Възможно е компютъра да е много бавен. Опитайте отново или излезте от програмата. ", L""});
            StartSignalLengthTest();
            return;
        }
    }
    RemoteData.CodeLength = NominalLength;
    TDecodeSettings settings = DecodeSettings();
    settings.LengthSpread = ImpulseDiv();
    // The accepted lengths lie around the nominal one. With a nominal length of 24 and ImpulseDiv
    // at 2, codes of 22 to 26 digits fit.
    settings.MinCodeLength = RemoteData.CodeLength - settings.LengthSpread;
    settings.MaxCodeLength = RemoteData.CodeLength + settings.LengthSpread;
    SetDecodeSettings(settings);
    // An in-between mode: rmHoldTest is set further down, after the receiver is ready and the
    // counters and samples are reset.
    ReceiverMode = rmCorrection;
    Log({L"", Lang(L"*****End of test: Determine signal length*****", L"*****Край на тест: Инициализация*****")});

    if (ReceiverPresent) {
        const uint32_t generation = LearnGeneration;
        Button3.SetEnabled(false);
        Memo1.SetColor(ui::clBtnFace);
        // InitReceiver lets messages through while it waits, so the window is disabled to keep the
        // user from pressing its buttons meanwhile.
        SetEnabled(false);
        Log({L"", Lang(L"Receiver initializing... Please wait...", L"Инициализация на приемника... Моля почакайте...")});
        const TReceiverTChoice choice = ReceiverTFromTopWidth(CodeTopWidth);
        if (choice.Outside) Log({ReceiverTOutsideLine(choice)});
        if (!InitReceiver(choice.T)) {
            // The process ends in this branch without FormClose, so the user's key time has to be
            // given back here.
            RestoreUserKeyTime();
            ShowMessageBox(Handle(), CurrentLanguage,
                           Lang(L"Error in receiver!\r\nRestart Tamrel.",
                                L"Грешка при инициализация на приемника!\r\nСтартирайте Tamrel отново."),
                           mkError, MB_OK);
            ui::Application.Halt(0);
            ExitProcess(0);
        }
        // The window is enabled before the generation check, otherwise an abandoned learning would
        // leave it disabled.
        SetEnabled(true);
        Memo1.SetColor(ui::clWindow);
        Button3.SetEnabled(true);
        // The initialisation waited with messages: the window may have closed or learning restarted.
        if (generation != LearnGeneration || !Visible()) return;
    }

    if (CurrentLanguage == 0)
        Log({L"", L"", L"", L"*****Begin of test: HOLD BUTTON*****", L"", L"Please press and hold down the button №1",
             ReceiverPresent ? L"or press the button №1 five(5) times running."
                             : L"or press the button №1 ten(10) times running.",
             L""});
    else if (CurrentLanguage == 1)
        Log({L"", L"", L"", L"*****Начало на тест: ЗАДЪРЖАН БУТОН*****", L"", L"Натиснете бутон №1 и задръжте.",
             L"Ако не се получават данни, натискайте многократно бутона.", L""});
    // The hold test counts from 1 again and starts with an empty ring, whatever arrived during the
    // receiver's initialisation.
    TestRun = 1;
    HoldSamples.Clear();
    HoldSampleIndex = 0;
    ReceiverMode = rmHoldTest;
    CaptureArmed = false;
    CodeLineState.PulseScale = 1;
    Timer2.SetInterval(500);
    Timer2.SetEnabled(true);
}

// ---- stage 2 ----

void TMain::HoldTestStep(const std::wstring& Code)
{
    // A TQX/TQY receiver does not use this count of ten samples; the rest serves the simple
    // receiver.
    if (ReceiverPresent) return;
    TRepeatCode sample{};
    TakeRepeatSample(sample);
    HoldSamples.Add(sample);
    HoldSampleIndex = HoldSamples.Index;
    Log({L"№" + Num(TestRun) + Lang(L" at 10", L" от 10") + L" -> " + Code + L" ...Ok"});
    ++TestRun;
    // The tenth sample raises TestRun from 10 to 11, which lets the evaluation run.
    if (TestRun < 11) return;
    RemoteData.RepeatCode = FindRepeatCode(HoldSamples.Samples, DecodeOptions().MaxValueError);
    Log({L"", RemoteData.RepeatCode.HasRepeatCode
                  ? Lang(L"This is a remote with special repeat code.", L"Това дистанционно има специален код за повторение.")
                  : Lang(L"This is a remote with no special repeat code.",
                         L"Това дистанционно няма специален код за повторение.")});
    StartTraining();
}

void TMain::StartTraining()
{
    Button2.SetEnabled(true);
    ButtonName.SetEnabled(true);
    TestRun = 1;
    Training.TestRun = 1;
    // The mode stays here through the pause below. rmTraining is set as the very last step, so
    // codes of the button still held down do not arrive in training mode.
    ReceiverMode = rmCorrection;
    CaptureArmed = false;
    if (CurrentLanguage == 0)
        Log({L"", L"", L"*****End test: Hold button*****", L"", L"", L"!!! RELEASE THE BUTTON !!!"});
    else if (CurrentLanguage == 1)
        Log({L"", L"", L"*****Край на тест: Задържан бутон*****", L"", L"", L"!!! ПУСНЕТЕ БУТОНА !!!"});
    const uint32_t generation = LearnGeneration;
    // Button3 restarts learning, so it is disabled while this step waits and enabled again before
    // the check for an ended learning.
    Button3.SetEnabled(false);
    Delay(500);
    Button3.SetEnabled(true);
    // Closing the window or a port change during the pause ends this learning.
    if (generation != LearnGeneration || !Visible()) return;
    if (CurrentLanguage == 0)
        Log({L"", L"", L"***** BEGINNING OF TRAINING*****", L"", L"Please press the button №1 five(5) times running", L""});
    else if (CurrentLanguage == 1)
        Log({L"", L"", L"*****НАЧАЛО НА ОБУЧЕНИЕТО*****", L"", L"Натиснете бутон №1 пет(5) пъти", L""});
    Timer2.SetInterval(1000);
    Timer2.SetEnabled(true);
    ReceiverMode = rmTraining;
}

// ---- stage 3 ----

ui::Edit& TMain::SampleEdit(int Slot)
{
    // Slots count from 1. A slot outside 1..5 is moved to the nearest end, so 0 gives Edit1 and 7
    // gives Edit5.
    ui::Edit* edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5};
    return *edits[std::clamp(Slot, 1, 5) - 1];
}

void TMain::PlaceSampleMarker(int Slot) { LabelCheck.SetTop(SampleEdit(Slot).Top() - 5); }

void TMain::ShowNamePrompt()
{
    Timer3.SetEnabled(true);
    // Typing in the name box moves Label3 to 320, 224; this puts it back to its prompting place.
    Label3.SetBounds(464, 90, Label3.Width(), Label3.Height());
    Label3.SetVisible(true);
    ButtonName.SetFocus();
}

void TMain::TrainButtonStep(const std::wstring& Code, bool IsRepeat)
{
    TTrainContext context;
    context.NominalLength = NominalLength;
    context.LengthSpread = ImpulseDiv();
    context.ReceiverPresent = ReceiverPresent;
    context.Language = CurrentLanguage;
    // The leading :: picks the core function; without it the name would find this method. It
    // changes Training and FailureCount and returns what the window has to show.
    const TTrainStepResult r = ::TrainButtonStep(Training, Code, IsRepeat, context, FailureCount);
    for (const std::wstring& line : r.Log) Memo1.AddLine(line);
    // Only texts that differ are written, which avoids needless change events; Edit5 has a handler
    // that can enable ButtonOk.
    for (int k = 1; k <= 5; ++k)
        if (SampleEdit(k).Text() != Training.Slots[static_cast<size_t>(k)]) SampleEdit(k).SetText(Training.Slots[static_cast<size_t>(k)]);
    if (r.MarkerSlot > 0) PlaceSampleMarker(r.MarkerSlot);
    // Applied after the edits, so that the core's decision overrides whatever Edit5Change did
    // while the texts were written. An empty value leaves both buttons as they are.
    if (r.ButtonsEnabled) {
        ButtonOk.SetEnabled(*r.ButtonsEnabled);
        Button2.SetEnabled(*r.ButtonsEnabled);
    }
    if (r.NamePrompt) ShowNamePrompt();
}

void TMain::Edit5Change(ui::Object*)
{
    if (!Edit5.Text().empty()) ButtonOk.SetEnabled(true);
}

void TMain::ButtonOkClick(ui::Object*)
{
    // Two rows of SGError do not belong to a pair and each pair takes two more: 2 rows mean no
    // pair, 6 rows mean 2. The lower bound covers a smaller grid.
    const int pairs = std::max(0, (SGError.RowCount() - 2) / 2);
    const TRememberResult r = RememberButton(Training, ButtonName.Text(), GridRows(SG), pairs, CurrentLanguage);
    // On an error the grids and sample edits stay as they are, and the user is sent back to the
    // name box to try again.
    if (r.Error != TRememberError::reOk) {
        ShowMessageBox(Handle(), CurrentLanguage, r.Message, mkError, MB_OK);
        ButtonName.SetFocus();
        Label3.SetBounds(464, 90, Label3.Width(), Label3.Height());
        return;
    }
    Timer3.SetEnabled(false);
    Label3.SetVisible(false);
    Button2.SetEnabled(false);
    for (const std::wstring& line : r.Log) Memo1.AddLine(line);
    ButtonOk.SetEnabled(false);

    // The new row takes the grid's empty last row; a new empty row follows.
    const int row = Training.LearnedCount;
    // With LearnedCount at 3 the button goes to row 3 and the grid gets 5 rows, 0 to 4, of which
    // row 4 is blank.
    SG.SetRowCount(row + 2);
    for (int c = 0; c < 7; ++c) {
        SG.SetCell(c, row, r.Row[static_cast<size_t>(c)]);
        SG.SetCell(c, row + 1, L"");
    }
    // The earlier button and the new one are copied as a pair, starting at the blank last row.
    // With 4 rows the pair takes rows 3 and 4, and row 5 becomes the blank one. SG must already
    // hold the new row, as it is read here.
    if (r.PairRow > 0) {
        const int at = SGError.RowCount() - 1;
        SGError.SetRowCount(at + 3);
        for (int c = 0; c < 7; ++c) {
            SGError.SetCell(c, at, SG.Cell(c, r.PairRow));
            SGError.SetCell(c, at + 1, SG.Cell(c, row));
            SGError.SetCell(c, at + 2, L"");
        }
    }
    // Emptying Edit5 does not enable ButtonOk again, because Edit5Change ignores an empty text.
    for (ui::Edit* e : {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5}) e->SetText(L"");
    PlaceSampleMarker(1);
    // During learning this button carries the save caption and was disabled at the start; now
    // there is at least one button to save.
    ButtonStartLearn.SetEnabled(true);
}

// Gives up the samples of the button in training. Rows already placed in the grids are not
// touched.
void TMain::Button2Click(ui::Object*)
{
    Timer3.SetEnabled(false);
    Label3.SetVisible(false);
    ButtonOk.SetEnabled(false);
    Button2.SetEnabled(false);
    for (const std::wstring& line : ClearButtonData(Training, CurrentLanguage)) Memo1.AddLine(line);
    for (ui::Edit* e : {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5}) e->SetText(L"");
}

// A selection that begins at the first character counts as well, since typing would replace it
// from the start. ButtonNameKeyPress uses this to refuse a leading space.
bool TMain::ButtonNameCaretAtStart() const
{
    DWORD start = 0, end = 0;
    SendMessageW(ButtonName.Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start == 0;
}

void TMain::Timer3Timer(ui::Object*)
{
    Label3.SetFontColor(Label3.Font().Color == ui::clRed ? ui::clYellow : ui::clRed);
}

// ---- Start Learn / Save data, closing ----

void TMain::ButtonStartLearnClick(ui::Object*)
{
    // Cleared on every click, so a save that is cancelled or fails lets the user's key time come
    // back on closing.
    RemoteSaved = false;
    Timer3.SetEnabled(false);
    Label3.SetVisible(false);
    TestRun = 1;
    Button3.SetEnabled(true);
    // One button has two roles: while this flag is set a click saves, otherwise it starts a new
    // learning.
    if (SaveDataPending) {
        if (!FormSave) return;
        FormSave->ApplyLanguage(CurrentLanguage);
        // Capture is off while the save dialog is open, so key presses do not reach the training.
        // The earlier state returns whether or not the save succeeds.
        const bool armed = CaptureArmed;
        CaptureArmed = false;
        // The remote is saved only if the dialog returns 1. If either part fails, SaveDataPending
        // stays set and the user can press the button again.
        if (FormSave->ShowModal() == 1 &&
            SaveLearnedRemote(NominalLength, FindRepeatCode(HoldSamples.Samples, DecodeOptions().MaxValueError),
                              ReceiverT)) {
            RemoteSaved = true;
            SaveDataPending = false;
            Log({Lang(L"*****END*****", L"*****КРАЙ НА ОБУЧЕНИЕТО*****")});
            ButtonStartLearn.SetCaption(Lang(L"Start Learn", L"Започни обучението"));
            LabelCheck.SetVisible(false);
            PlaceSampleMarker(1);
        }
        CaptureArmed = armed;
        return;
    }
    BeginLearningKeyTime();
    RestartLearning();
    SaveDataPending = true;
    ButtonStartLearn.SetCaption(Lang(L"Save data", L"Запиши данните"));
    ButtonStartLearn.SetEnabled(false);
    // Pulses collected before the start are dropped before capture is armed, so the first run
    // begins with an empty buffer.
    Capture.PulseCount = 0;
    CaptureArmed = true;
    ButtonName.SetEnabled(true);
}

void TMain::FormClose(ui::Object*)
{
    // Comes first, so that a step waiting in StartTraining or SignalLengthStep sees that its
    // learning has ended.
    ++LearnGeneration;
    RestoreUserKeyTime();
    Timer3.SetEnabled(false);
    Label3.SetVisible(false);
    SaveLearnSettings();
    ReceiverMode = rmNormal;
    COMNameExit(this);
    ShowReceiverState(ReceiverPresent);
    if (MainWindowLink && ReceiverPresent) MainWindowLink->LockPortChoice();
    // A moment for the port and the receiver after the port was stored again; the messages
    // keep flowing meanwhile.
    Delay(150);
}

void TMain::COMNameExit(ui::Object*)
{
    if (!MainWindowLink) return;
    const int port = COMName.SelectedPort();
    // The other port group follows the choice made in this window. The port is stored below even
    // when nothing changed.
    if (port > 0 && ReceiverPortChoice.SelectedPort() != port) SelectPortInGroups(port);
    MainWindowLink->SavePortSetting();
}
