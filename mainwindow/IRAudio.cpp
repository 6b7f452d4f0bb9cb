// The audio commands window and the main window's button that shows it beside the main window.
#include "mainwindow/IRAudio.h"

#include <windows.h>

#include <algorithm>

#include "common/KV_Func.h"
#include "common/core/Texts.h"
#include "mainwindow/IRAllWindows.h"
#include "mainwindow/IRKeys.h"
#include "mainwindow/IRUnit.h"
#include "mainwindow/core/AudioCommand.h"
#include "common/core/HelpTopics.h"
#include "common/core/ProgramNames.h"
#include "receiver/NewRmtCtrl.h"
#include "ui/Dpi.h"
#include "ui/Registry.h"

TFormAudio* FormAudio = nullptr;
// Set by ComboBox3Change: 1 when the mixer object reports at least one mixer, otherwise 0.
// LineChosen, MixerControlChange and ExecuteAudioCommand do nothing with a line while it is 0.
uint8_t MixerPresent = 0;
// The channel volumes of the line last read by ComboBox2Change or written by WriteBars; -1 stands
// for a channel without a volume.
int32_t LeftVolume = -1;
int32_t RightVolume = -1;

namespace {

constexpr int AudioClientWidth = 271;
constexpr int AudioClientHeight = 400;
constexpr int DefaultStep = 10;
constexpr int Label9RightEdge = 205;

// Sets a flag for the life of a scope and gives it back its value however the scope ends.
class TFlagScope {
public:
    explicit TFlagScope(uint8_t& flag) : flag_(flag), old_(flag) { flag_ = 1; }
    // Restoring the old value instead of 0 keeps the flag up for an outer scope when scopes are
    // nested.
    ~TFlagScope() { flag_ = old_; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    uint8_t& flag_;
    uint8_t old_;
};

std::wstring NoMixerText()
{
    return InLanguage({L"No mixer present in the system !", L"Няма открит \"AUDIO MIXER\" !"}, CurrentLanguage);
}

}  // namespace

TFormAudio::TFormAudio()
{
    SetCaption(L"Audio commands");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(AudioClientWidth, AudioClientHeight);
    SetPosition(ui::Position::Designed);
    SetHelp(HelpTopicAudio, HelpFileName);
    InstallAdjustMsgBoxHandler(*this, CurrentLanguage);
    Layout();

    TrackBar.SetRange(0, MaxVolume);
    TrackBar.SetFrequency(MaxVolume / 10);
    TrackBar.SetEnabled(false);
    // Only the starting span: ShowBalanceBar later narrows or widens it to suit the volume of the
    // line being shown.
    TrackBar1.SetRange(-MaxVolume, MaxVolume);
    TrackBar1.SetFrequency(MaxVolume / 5);
    TrackBar1.SetEnabled(false);
    for (ui::TrackBar* bar : {&TrackBar, &TrackBar1}) {
        bar->SetLineSize(MaxVolume / 100);
        bar->SetPageSize(MaxVolume / 10);
    }
    for (ui::SpinEdit* step : {&AudioStep, &BalStep}) {
        step->SetMinValue(1);
        step->SetMaxValue(50);
        step->SetValue(DefaultStep);
    }

    OnCreate = [this](ui::Object* s) { FormCreate(s); };
    OnActivate = [this](ui::Object* s) { FormActivate(s); };
    OnClose = [this](ui::Object* s, ui::CloseAction& a) { FormClose(s, a); };
    ComboBox3.OnChange = [this](ui::Object* s) { ComboBox3Change(s); };
    VolDown.OnClick = [this](ui::Object* s) { VolDownClick(s); };
    VolUp.OnClick = [this](ui::Object* s) { VolUpClick(s); };
    Mute.OnClick = [this](ui::Object* s) { MuteClick(s); };
    BalLeft.OnClick = [this](ui::Object* s) { BalLeftClick(s); };
    BalRight.OnClick = [this](ui::Object* s) { BalRightClick(s); };
    Button5.OnClick = [this](ui::Object* s) { Button5Click(s); };
    Button1.OnClick = [this](ui::Object* s) { Button1Click(s); };
    ButtonHelp.OnClick = [this](ui::Object* s) { ButtonHelpClick(s); };
    // These handlers are attached apart from the others because ComboBox3Change takes them off
    // when there is no mixer and puts them back when there is one.
    AttachHandlers(true);
}

void TFormAudio::Layout()
{
    ComboBox3.SetBounds(8, 8, 255, 21);
    ComboBox1.SetBounds(8, 36, 255, 21);
    ComboBox2.SetBounds(8, 64, 255, 21);

    Label1.SetBounds(8, 98, 80, 13);
    Label6.SetBounds(120, 98, 60, 13);
    TrackBar.SetBounds(2, 114, 206, 30);
    Label3.SetBounds(10, 146, 40, 13);
    Label4.SetBounds(165, 146, 40, 13);
    Label5.SetBounds(40, 170, 60, 13);
    AudioStep.SetBounds(104, 166, 48, 21);
    Label14.SetBounds(156, 170, 12, 13);
    VolUp.SetBounds(210, 106, 58, 25);
    VolDown.SetBounds(210, 136, 58, 25);

    Label7.SetBounds(8, 204, 80, 13);
    Label8.SetBounds(120, 204, 60, 13);
    TrackBar1.SetBounds(2, 220, 206, 30);
    Label10.SetBounds(10, 252, 50, 13);
    Label9.SetBounds(160, 252, 45, 13);
    Label11.SetBounds(40, 276, 60, 13);
    BalStep.SetBounds(104, 272, 48, 21);
    Label15.SetBounds(156, 276, 12, 13);
    BalLeft.SetBounds(210, 212, 58, 25);
    BalRight.SetBounds(210, 242, 58, 25);

    Label2.SetBounds(8, 314, 60, 13);
    CheckBox.SetBounds(104, 312, 17, 17);
    Mute.SetBounds(210, 308, 58, 25);

    Button5.SetBounds(8, 362, 40, 28);
    ButtonHelp.SetBounds(78, 362, 90, 28);
    Button1.SetBounds(176, 362, 90, 28);
    // the right ends of the two scales line up
    Label4.SetLeft(Label9RightEdge - Label4.Width());
    Label9.SetLeft(Label9RightEdge - Label9.Width());
}

// ---- creation, activation, closing ----

void TFormAudio::FormCreate(ui::Object*)
{
    // A mixer already handed in through UseMixer is kept; the system's own is created only when
    // there is none.
    if (!mixer_) UseMixer(CreateSystemMixer());
    ReadSteps();
}

void TFormAudio::UseMixer(std::unique_ptr<TAudioMixer> Mixer)
{
    mixer_ = std::move(Mixer);
    mixer_->OnControlChange = [this] { MixerControlChange(); };
    ComboBox3.Clear();
    const int count = mixer_->MixerCount();
    for (int i = 0; i < count; ++i) ComboBox3.AddItem(L"Mixer " + std::to_wstring(i));
    if (count > 0) ComboBox3.SetItemIndex(0);
    // Called directly so that the lists, bars and buttons are brought into line even when there
    // are no mixers and nothing was selected.
    ComboBox3Change(this);
}

void TFormAudio::ReadSteps()
{
    for (auto [name, spin] : {std::pair{L"VolumeStep", &AudioStep}, std::pair{L"BalanceStep", &BalStep}}) {
        ui::Registry reg;
        std::optional<int32_t> value;
        if (reg.OpenKey(ConfigKey, true)) value = reg.ReadInteger(name);
        // Each step falls back on its own: if the key does not open or the value is missing, that
        // spin edit gets 10 and the other one is unaffected.
        spin->SetValue(value.value_or(DefaultStep));
    }
}

void TFormAudio::SaveSteps()
{
    ui::Registry reg;
    if (!reg.OpenKey(ConfigKey, true)) return;
    reg.WriteInteger(L"VolumeStep", AudioStep.CheckValue(AudioStep.Value()));
    reg.WriteInteger(L"BalanceStep", BalStep.CheckValue(BalStep.Value()));
}

void TFormAudio::FormActivate(ui::Object*)
{
    // Said once each time the window shows: the box's own closing activates the window again.
    if (!MixerPresent && !noMixerTold_) {
        noMixerTold_ = true;
        ShowMessageBox(Handle(), CurrentLanguage, NoMixerText(), mkError, MB_OK);
    }
    ApplyLanguage();
}

void TFormAudio::FormClose(ui::Object*, ui::CloseAction&)
{
    // Closing rearms the message, so a missing mixer is reported again at the next showing.
    noMixerTold_ = false;
    if (Form1) Form1->SideWindowClosed();
}

void TFormAudio::Button1Click(ui::Object*) { Close(); }

void TFormAudio::ButtonHelpClick(ui::Object*) { ShowHelp(); }

void TFormAudio::ApplyLanguage()
{
    // English unless the language is Bulgarian.
    const uint8_t lang = CurrentLanguage == 1 ? 1 : 0;
    const std::pair<ui::Control*, TText> texts[] = {
        {this, {L"Audio commands", L"Звук команди"}},
        {&Button1, {L"Close", L"Затвори"}},
        {&Label5, {L"     step: ", L"стъпка: "}},
        {&Label11, {L"     step: ", L"стъпка: "}},
        {&VolDown, {L"<< Vol-", L"<<  Звук-"}},
        {&VolUp, {L"<< Vol+", L"<<  Звук+"}},
        {&BalLeft, {L"<< Left", L"<<  Ляво"}},
        {&BalRight, {L"<< Right", L"<<  Дясно"}},
        {&Label1, {L"Volume:", L"Сила на звука:"}},
        {&Label7, {L"Balance:", L"Баланс:"}},
        {&ButtonHelp, {L"Help", L"Помощ"}},
    };
    for (const auto& [control, text] : texts) control->SetCaption(InLanguage(text, lang));
    // the step captions end at their spin edits
    for (auto [label, spin] : {std::pair{&Label5, &AudioStep}, std::pair{&Label11, &BalStep}})
        label->SetLeft(spin->Left() - 4 - label->Width());
}

// ---- the mixer, its lines and the bars ----

void TFormAudio::AttachHandlers(bool attach)
{
    // WriteBars and CheckBoxClick use mixer_ without testing it, so their handlers must be off
    // while there is no mixer to write to.
    if (!attach) {
        ComboBox1.OnChange = nullptr;
        ComboBox2.OnChange = nullptr;
        TrackBar.OnChange = nullptr;
        TrackBar1.OnChange = nullptr;
        CheckBox.OnClick = nullptr;
        return;
    }
    ComboBox1.OnChange = [this](ui::Object* s) { ComboBox1Change(s); };
    ComboBox2.OnChange = [this](ui::Object* s) { ComboBox2Change(s); };
    TrackBar.OnChange = [this](ui::Object* s) { TrackBarChange(s); };
    TrackBar1.OnChange = [this](ui::Object* s) { TrackBar1Change(s); };
    CheckBox.OnClick = [this](ui::Object* s) { CheckBoxClick(s); };
}

// Top of a cascade: the mixer fills the destinations, ComboBox1Change fills the connections, and
// ComboBox2Change reads the line. Each level calls the next itself, and an empty level still ends
// in ComboBox2Change, which then disables the controls of a line.
void TFormAudio::ComboBox3Change(ui::Object*)
{
    const int count = mixer_ ? mixer_->MixerCount() : 0;
    const int index = ComboBox3.ItemIndex();
    if (index >= 0 && index < count) mixer_->SetMixerId(index);
    ComboBox1.Clear();
    destinations_.clear();
    if (count == 0) {
        MixerPresent = 0;
        AttachHandlers(false);
        ComboBox2.Clear();
        ComboBox2Change(this);  // no line: nothing to show or bind
        Updating = 0;
        return;
    }
    MixerPresent = 1;
    AttachHandlers(true);
    if (mixer_->MixerId() >= 0) destinations_ = mixer_->Destinations();
    // ComboBox1 is filled in the order of destinations_, which lets ComboBox1Change use the
    // selected position as an index into that vector.
    for (const TMixerDestination& d : destinations_) ComboBox1.AddItem(d.Name);
    if (ComboBox1.Count() > 0) {
        ComboBox1.SetItemIndex(0);
        ComboBox1Change(this);
    } else {
        ComboBox2.Clear();
        ComboBox2Change(this);
    }
    Updating = 0;
}

void TFormAudio::ComboBox1Change(ui::Object*)
{
    ComboBox2.Clear();
    const int d = DestinationIndex();
    if (d < 0 || d >= static_cast<int>(destinations_.size())) {
        ComboBox2Change(this);
        return;
    }
    // Entry 0 is the destination itself and its connections follow, so positions here run one
    // ahead of Connections: three connections give entries 0 to 3, and Connections[0] is entry 1.
    ComboBox2.AddItem(destinations_[d].Name);
    for (const std::wstring& c : destinations_[d].Connections) ComboBox2.AddItem(c);
    ComboBox2.SetItemIndex(0);
    ComboBox2Change(this);
}

void TFormAudio::ComboBox2Change(ui::Object*)
{
    // Held for the whole method: the bars and the check box are set below, and without the flag
    // their handlers would write the values just read back to the mixer.
    TFlagScope updating(Updating);
    // Without a chosen line every control of a line stays disabled, the binding buttons too.
    TMixerLine line;
    if (mixer_ && LineChosen()) mixer_->ReadLine(DestinationIndex(), ConnectionIndex(), line);
    LeftVolume = line.Left;
    RightVolume = line.Right;

    // One channel with a volume is enough for the volume controls; the balance controls need a
    // stereo line as well.
    const bool volume = (line.Left != -1 || line.Right != -1) && !line.VolumeDisabled;
    const bool balance = volume && line.Stereo;
    TrackBar.SetEnabled(volume);
    TrackBar1.SetEnabled(balance);
    for (ui::Control* c : std::initializer_list<ui::Control*>{&Label1, &Label6, &Label3, &Label4, &VolDown, &VolUp})
        c->SetEnabled(volume);
    for (ui::Control* c : std::initializer_list<ui::Control*>{&Label7, &Label8, &Label10, &Label9, &BalLeft, &BalRight})
        c->SetEnabled(balance);

    // The volume bar shows the louder channel and the balance bar the difference. Left 20 and
    // Right 50 give a volume of 50 and a difference of 30, on the right side; Left 50 and Right 20
    // give -30.
    const int difference = volume ? RightVolume - LeftVolume : 0;
    TrackBar.SetPosition(std::max(line.Left, line.Right));
    // The caption is taken from the bar, not from the line, so it shows the position the bar
    // actually took, also when the line has no volume and passes -1.
    Label6.SetCaption(std::to_wstring(TrackBar.Position()));
    // The difference of the two channels is the balance on a bar that spans the volume just
    // read; nothing is carried over from the bar's span before.
    ShowBalanceBar(difference, TrackBar.Position());
    Label8.SetCaption(std::to_wstring(TrackBar1.Position()));

    const bool mute = line.Mute != -1 && !line.MuteDisabled;
    CheckBox.SetEnabled(mute);
    Label2.SetEnabled(mute);
    Mute.SetEnabled(mute);
    // A line without a usable mute control leaves the check mark as it was; the box is merely
    // disabled.
    if (mute) CheckBox.SetChecked(line.Mute != 0);
}

bool TFormAudio::LineChosen() const
{
    // Every level needs a selection. SelectLine relies on this: it clears just the level whose
    // name it cannot find, and that alone makes ComboBox2Change treat the line as not chosen.
    return MixerPresent && ComboBox3.ItemIndex() >= 0 && DestinationIndex() >= 0 && ComboBox2.ItemIndex() >= 0;
}

// Refits the balance bar to the present volume, with the bar's current maximum as the span its
// position was measured on.
void TFormAudio::UpdateBalanceBar() { ShowBalanceBar(TrackBar1.Position(), TrackBar1.Max()); }

void TFormAudio::ShowBalanceBar(int Position, int OldMax)
{
    const TBalanceBar bar = RescaleBalance(Position, OldMax, TrackBar.Position());
    // The range is set before the position, because the new position belongs to the new span and
    // may lie outside the old one.
    TrackBar1.SetRange(bar.Min, bar.Max);
    TrackBar1.SetPosition(bar.Position);
    // Kept for ExecuteAudioCommand, which passes both ends to the balance steps.
    leftEnd_ = bar.LeftEnd;
    rightEnd_ = bar.RightEnd;
    Label10.SetCaption(std::to_wstring(bar.LeftEnd));
    Label9.SetCaption(std::to_wstring(bar.RightEnd));
    // The number may have gained or lost digits, so the label is moved to keep its right edge at
    // 205.
    Label9.SetLeft(Label9RightEdge - Label9.Width());
}

void TFormAudio::WriteBars()
{
    {
        // UpdateBalanceBar moves TrackBar1, whose handler would otherwise enter WriteBars again.
        // The flag also makes MixerControlChange ignore a change reported during the write. The
        // scope ends before ComboBox2Change, which raises the flag itself.
        TFlagScope updating(Updating);
        UpdateBalanceBar();
        // Computed after the balance bar was refitted, so both positions refer to the same volume
        // span.
        const TChannelVolumes v = ChannelVolumes(TrackBar.Position(), TrackBar1.Position());
        LeftVolume = v.Left;
        RightVolume = v.Right;
        mixer_->WriteVolume(DestinationIndex(), ConnectionIndex(), v.Left, v.Right);
    }
    // show what the mixer took
    ComboBox2Change(this);
}

void TFormAudio::TrackBarChange(ui::Object*)
{
    // Only a move made while Updating is down, by the user or by an audio command, reaches the
    // mixer; a move made while showing a line just renews the caption.
    if (!Updating) WriteBars();
    Label6.SetCaption(std::to_wstring(TrackBar.Position()));
}

void TFormAudio::TrackBar1Change(ui::Object*)
{
    if (!Updating) WriteBars();
    Label8.SetCaption(std::to_wstring(TrackBar1.Position()));
}

void TFormAudio::CheckBoxClick(ui::Object*)
{
    // ComboBox2Change sets the check box as well; this test keeps that from being written to the
    // mixer as a new mute state.
    if (Updating) return;
    // The mute control alone: the channels keep their volumes, and so the line its balance.
    mixer_->WriteMute(DestinationIndex(), ConnectionIndex(), CheckBox.Checked());
    ComboBox2Change(this);
}

void TFormAudio::MixerControlChange()
{
    // Run when the mixer reports a change, so that one made outside this window shows up here.
    // While the flag is up the report is dropped, since the line is being read at that moment or
    // is read again right after the write.
    if (MixerPresent && !Updating) ComboBox2Change(this);
}

// ---- binding the commands to the configuration ----

void TFormAudio::Bind(const wchar_t* AudioCommand)
{
    // The names are tested before command_ changes, so a refused line leaves the earlier command
    // in place. AddAudioFunction takes no argument, which is why command_ has to be set before the
    // call.
    if (!Form1 || !LineNamesStorable()) return;
    command_ = AudioCommand;
    Form1->AddAudioFunction();
}

void TFormAudio::VolDownClick(ui::Object*) { Bind(AudioVolumeDown.data()); }
void TFormAudio::VolUpClick(ui::Object*) { Bind(AudioVolumeUp.data()); }
void TFormAudio::MuteClick(ui::Object*) { Bind(AudioMute.data()); }
void TFormAudio::BalLeftClick(ui::Object*) { Bind(AudioBalanceLeft.data()); }
void TFormAudio::BalRightClick(ui::Object*) { Bind(AudioBalanceRight.data()); }

void TFormAudio::Button5Click(ui::Object*)
{
    if (Form1) Form1->RemoveSelectedFunction();
}

bool TFormAudio::LineNamesStorable()
{
    // All three names become parts of one command text that SplitAudioCommand must take apart
    // again, so a single unsuitable name is enough to refuse the binding.
    if (AudioNameStorable(ComboBox3.Text()) && AudioNameStorable(ComboBox1.Text()) &&
        AudioNameStorable(ComboBox2.Text()))
        return true;
    ShowMessageBox(Handle(), CurrentLanguage,
                   InLanguage({L"The name of this mixer line holds \"/\", \"[\" or \"]\":\r\n"
                               L"a function for it could not be read back, so none is added.",
                               L"Името на тази линия на миксера съдържа \"/\", \"[\" или \"]\":\r\n"
                               L"функция за нея не би могла да бъде прочетена, затова не е добавена."},
                              CurrentLanguage),
                   mkWarning, MB_OK);
    return false;
}

// ---- the engine's audio commands ----

bool TFormAudio::SelectLine(const std::wstring& MixerName, const std::wstring& Destination,
                            const std::wstring& Connection)
{
    // A name that is not listed leaves no line chosen.
    const int m = ComboBox3.IndexOf(MixerName);
    // With the selection cleared, ComboBox2Change finds no chosen line and disables its controls,
    // so the window does not go on showing a line that was not asked for.
    if (m < 0) {
        ComboBox3.SetItemIndex(-1);
        ComboBox2Change(this);
        return false;
    }
    // The mixer is reloaded only when needed, as ComboBox3Change refills both lists and goes back
    // to their first entries. The second test covers a list that already shows the right entry
    // while the mixer object stands on another.
    if (m != ComboBox3.ItemIndex() || mixer_->MixerId() != m) {
        ComboBox3.SetItemIndex(m);
        ComboBox3Change(this);
    }
    // Looked up only now, because ComboBox3Change may just have refilled this list for another
    // mixer.
    const int d = ComboBox1.IndexOf(Destination);
    if (d < 0) {
        ComboBox1.SetItemIndex(-1);
        ComboBox2Change(this);
        return false;
    }
    // After an earlier failed search the selection is -1, which differs from any found index, so
    // the connections are loaded again.
    if (d != ComboBox1.ItemIndex()) {
        ComboBox1.SetItemIndex(d);
        ComboBox1Change(this);
    }
    const int c = ComboBox2.IndexOf(Connection);
    if (c < 0) {
        ComboBox2.SetItemIndex(-1);
        ComboBox2Change(this);
        return false;
    }
    // The line as the mixer has it now: another program may have changed it meanwhile.
    ComboBox2.SetItemIndex(c);
    ComboBox2Change(this);
    return true;
}

void TFormAudio::ExecuteAudioCommand(const std::wstring& Parameter)
{
    try {
        if (!MixerPresent || !mixer_) return;
        std::wstring mixer, destination, connection, command;
        SplitAudioCommand(Parameter, mixer, destination, connection, command);
        // A line that is not found ends the command here, before any bar or the mute box is moved.
        if (!SelectLine(mixer, destination, connection)) return;
        const int volumeStep = AudioStep.CheckValue(AudioStep.Value());
        const int balanceStep = BalStep.CheckValue(BalStep.Value());
        // Moving a bar runs its change handler, which writes to the mixer.
        if (command == AudioVolumeUp) {
            TrackBar.SetPosition(VolumeUp(TrackBar.Position(), volumeStep));
        } else if (command == AudioVolumeDown) {
            TrackBar.SetPosition(VolumeDown(TrackBar.Position(), volumeStep));
        } else if (command == AudioMute) {
            // Toggles the state that SelectLine has just read from the mixer; the change goes out
            // through CheckBoxClick, which writes the mute control alone.
            CheckBox.SetChecked(!CheckBox.Checked());
        } else if (command == AudioBalanceLeft) {
            // Both ends are current: SelectLine finished with ComboBox2Change, which refitted the
            // balance bar to the volume of this very line.
            TrackBar1.SetPosition(BalanceToLeft(TrackBar1.Position(), leftEnd_, rightEnd_, balanceStep));
        } else if (command == AudioBalanceRight) {
            TrackBar1.SetPosition(BalanceToRight(TrackBar1.Position(), leftEnd_, rightEnd_, balanceStep));
        }
    } catch (...) {
        // an audio command that fails changes nothing more
    }
}

// ---- the main window's audio button and its audio commands ----

void TForm1::ExecuteAudioCommand(const std::wstring& Parameter)
{
    // Visibility is not tested: the command works through the audio window's lists, bars and steps
    // even while that window is hidden.
    if (FormAudio) FormAudio->ExecuteAudioCommand(Parameter);
}

void TForm1::ButtonAudioClick(ui::Object*)
{
    if (!FormAudio) return;
    // The button works as a toggle: a second press closes the window and leaves the command, the
    // operation and CaptureArmed to whatever the closing does with them.
    if (FormAudio->Visible()) {
        FormAudio->Close();
        return;
    }
    CommandName.SetItemIndex(0);
    // Kept off while the side windows are exchanged and the operation is set, and turned on again
    // once the audio window is docked.
    CaptureArmed = false;
    // The other side window closes first: its closing activates the main window, whose tree
    // click would choose the operation anew.
    CloseOtherSideWindows(*FormAudio);
    RadioGroup1.SetItemIndex(1);
    DockSideWindow(*FormAudio);
    CaptureArmed = true;
    // Comes last so that the buttons are judged by the operation and window state set above.
    UpdateAddRemoveButtons(this);
}
