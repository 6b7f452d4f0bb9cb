// The audio commands window: a side window at the right edge of the main window that picks a
// mixer line, shows and sets its volume, balance and mute, and binds the five audio commands
// to the button selected in the configuration tree. The function engine carries out a stored
// audio command through this window's lists and bars, also while it is hidden.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mixer/AudioMixer.h"
#include "ui/ComCtrls.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"

// 1 when the system has at least one mixer.
extern uint8_t MixerPresent;
// The left and right volume last read from or written to the mixer (-1: no volume control).
extern int32_t LeftVolume;
extern int32_t RightVolume;

class TFormAudio : public ui::Form {
public:
    TFormAudio();

    void FormCreate(ui::Object* Sender);
    void FormActivate(ui::Object* Sender);
    void FormClose(ui::Object* Sender, ui::CloseAction& Action);
    // The window's texts in the current language.
    void ApplyLanguage();
    // Stores the two steps under ConfigKey ("VolumeStep", "BalanceStep").
    void SaveSteps();
    void ComboBox3Change(ui::Object* Sender);
    void ComboBox1Change(ui::Object* Sender);
    void ComboBox2Change(ui::Object* Sender);
    void TrackBarChange(ui::Object* Sender);
    void TrackBar1Change(ui::Object* Sender);
    void CheckBoxClick(ui::Object* Sender);
    void MixerControlChange();
    void VolDownClick(ui::Object* Sender);
    void VolUpClick(ui::Object* Sender);
    void MuteClick(ui::Object* Sender);
    void BalLeftClick(ui::Object* Sender);
    void BalRightClick(ui::Object* Sender);
    void Button5Click(ui::Object* Sender);
    void Button1Click(ui::Object* Sender);
    void ButtonHelpClick(ui::Object* Sender);

    // Carries out a stored audio command ("Mixer 0/Master Volume/Master Volume/Volume+") on
    // the line it names; a line that is not there, or a window without a mixer, does nothing.
    void ExecuteAudioCommand(const std::wstring& Parameter);
    // True when the names of the selected line can be stored in a function node and split
    // back; else the user is told why not.
    bool LineNamesStorable();
    // The audio command of the last binding button pressed; empty until one is pressed.
    const std::wstring& Command() const { return command_; }
    // The line a binding button stores: mixer, destination and connection as their boxes show them.
    std::wstring MixerName() const { return ComboBox3.Text(); }
    std::wstring DestinationName() const { return ComboBox1.Text(); }
    std::wstring ConnectionName() const { return ComboBox2.Text(); }

    // Replaces the mixer component and lists its mixers anew, as at creation (tests give a
    // mixer of their own here).
    void UseMixer(std::unique_ptr<TAudioMixer> Mixer);
    TAudioMixer* Mixer() const { return mixer_.get(); }
    // The balance bar's ends as its end labels show them (0 and 0 while the volume is 0).
    int BalanceLeftEnd() const { return leftEnd_; }
    int BalanceRightEnd() const { return rightEnd_; }

    // ---- components ----
    ui::ComboBox ComboBox3{*this, ui::ComboStyle::DropDownList};
    ui::ComboBox ComboBox1{*this, ui::ComboStyle::DropDownList};
    ui::ComboBox ComboBox2{*this, ui::ComboStyle::DropDownList};
    ui::Label Label1{*this, L"Volume:"};
    ui::Label Label6{*this, L"0"};
    ui::TrackBar TrackBar{*this};
    ui::Label Label3{*this, L"0"};
    ui::Label Label4{*this, L"65535"};
    ui::Label Label5{*this, L"     step: "};
    ui::SpinEdit AudioStep{*this};
    ui::Label Label14{*this, L"%"};
    ui::Label Label7{*this, L"Balance:"};
    ui::Label Label8{*this, L"0"};
    ui::TrackBar TrackBar1{*this};
    ui::Label Label10{*this, L"-65535"};
    ui::Label Label9{*this, L"+65535"};
    ui::Label Label11{*this, L"     step: "};
    ui::SpinEdit BalStep{*this};
    ui::Label Label15{*this, L"%"};
    ui::Label Label2{*this, L"Mute:"};
    ui::CheckBox CheckBox{*this, L""};
    ui::Button VolUp{*this, L"<< Vol+"};
    ui::Button VolDown{*this, L"<< Vol-"};
    ui::Button BalLeft{*this, L"<< Left"};
    ui::Button BalRight{*this, L"<< Right"};
    ui::Button Mute{*this, L"<< Mute"};
    ui::Button Button5{*this, L">>"};
    ui::Button ButtonHelp{*this, L"Help"};
    ui::Button Button1{*this, L"Close"};

private:
    void Layout();
    void ReadSteps();
    void AttachHandlers(bool attach);
    // Shows the balance bar for the volume bar's position (UpdateBalanceBar).
    void UpdateBalanceBar();
    void ShowBalanceBar(int Position, int OldMax);
    // Rescales the balance bar, writes the volumes of both bars to the line and reads it back.
    void WriteBars();
    void Bind(const wchar_t* AudioCommand);
    // Selects the line named by a stored command, reading it when it is not the one shown;
    // false when one of the names is not listed.
    bool SelectLine(const std::wstring& MixerName, const std::wstring& Destination, const std::wstring& Connection);
    // A mixer, one of its destinations and a line of it are chosen in the three lists.
    bool LineChosen() const;
    int DestinationIndex() const { return ComboBox1.ItemIndex(); }
    int ConnectionIndex() const { return ComboBox2.ItemIndex() - 1; }

    std::unique_ptr<TAudioMixer> mixer_;
    std::vector<TMixerDestination> destinations_;  // of the open mixer, as listed
    bool noMixerTold_ = false;  // the missing mixer was reported since the window showed
    uint8_t Updating = 0;       // 1 while the window sets its own controls
    std::wstring command_;      // the audio command of the last binding button
    int leftEnd_ = -65535;
    int rightEnd_ = 65535;
};

extern TFormAudio* FormAudio;
