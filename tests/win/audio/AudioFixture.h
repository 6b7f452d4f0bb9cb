// The audio commands window over a mixer of the test's own, which keeps two channels apart,
// records what is written and raises the change notification as the system does for another
// program's change (the Wine mixer has one value for both channels and sends no notification).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/IRAudio.h"
#include "mainwindow/IRUnit.h"
#include "common/core/ProgramNames.h"
#include "receiver/NewRmtCtrl.h"
#include "tests/win/support/WinTest.h"

struct TTestLine {
    std::wstring Name;
    int Left = 40000, Right = 40000;  // -1: no volume control
    int Mute = 0;                     // -1: no mute control
    bool Stereo = true;
    bool VolumeDisabled = false;
    bool MuteDisabled = false;
};

struct TTestDestination {
    TTestLine Line;
    std::vector<TTestLine> Connections;
};

class TTestMixer final : public TAudioMixer {
public:
    struct Write {
        int Mixer, Destination, Connection;
        bool IsMute;
        int Left, Right;  // volume writes
        bool Mute;        // mute writes
    };

    explicit TTestMixer(std::vector<std::vector<TTestDestination>> mixers) : Mixers(std::move(mixers)) {}

    int MixerCount() override { return static_cast<int>(Mixers.size()); }
    int MixerId() const override { return open_; }
    bool SetMixerId(int Id) override
    {
        open_ = Id >= 0 && Id < MixerCount() ? Id : -1;
        return open_ >= 0;
    }
    std::vector<TMixerDestination> Destinations() override
    {
        std::vector<TMixerDestination> result;
        if (open_ < 0) return result;
        for (const TTestDestination& d : Mixers[static_cast<size_t>(open_)]) {
            TMixerDestination dest{d.Line.Name, {}};
            for (const TTestLine& c : d.Connections) dest.Connections.push_back(c.Name);
            result.push_back(dest);
        }
        return result;
    }
    bool ReadLine(int Destination, int Connection, TMixerLine& Line) override
    {
        Line = TMixerLine{};
        const TTestLine* l = Find(open_, Destination, Connection);
        if (!l) return false;
        Line.Left = l->Left;
        Line.Right = l->Right;
        Line.Mute = l->Mute;
        Line.Stereo = l->Stereo;
        Line.VolumeDisabled = l->VolumeDisabled;
        Line.MuteDisabled = l->MuteDisabled;
        return true;
    }
    bool WriteVolume(int Destination, int Connection, int Left, int Right) override
    {
        TTestLine* l = Find(open_, Destination, Connection);
        if (!l || l->Left == -1) return false;
        Writes.push_back({open_, Destination, Connection, false, Left, Right, false});
        if (l->Stereo) {
            l->Left = Taken(Left);
            l->Right = Taken(Right);
        } else {
            l->Left = l->Right = Taken(std::max(Left, Right));
        }
        return true;
    }
    bool WriteMute(int Destination, int Connection, bool Mute) override
    {
        TTestLine* l = Find(open_, Destination, Connection);
        if (!l || l->Mute == -1) return false;
        Writes.push_back({open_, Destination, Connection, true, 0, 0, Mute});
        l->Mute = Mute ? 1 : 0;
        return true;
    }

    // A line of a mixer; Connection -1 is the destination itself.
    TTestLine& Line(int Mixer, int Destination, int Connection) { return *Find(Mixer, Destination, Connection); }
    // Another program changed a line of the open mixer: the system tells the component.
    void ChangeFromOutside(int Destination, int Connection, int Left, int Right)
    {
        TTestLine& l = Line(open_, Destination, Connection);
        l.Left = Left;
        l.Right = Right;
        if (OnControlChange) OnControlChange();
    }

    std::vector<std::vector<TTestDestination>> Mixers;
    std::vector<Write> Writes;
    int Quantum = 1;  // the device keeps volumes in steps of this size

private:
    int Taken(int v) const { return v / Quantum * Quantum; }
    TTestLine* Find(int Mixer, int Destination, int Connection)
    {
        if (Mixer < 0 || Mixer >= MixerCount()) return nullptr;
        auto& dests = Mixers[static_cast<size_t>(Mixer)];
        if (Destination < 0 || Destination >= static_cast<int>(dests.size())) return nullptr;
        TTestDestination& d = dests[static_cast<size_t>(Destination)];
        if (Connection == -1) return &d.Line;
        if (Connection < 0 || Connection >= static_cast<int>(d.Connections.size())) return nullptr;
        return &d.Connections[static_cast<size_t>(Connection)];
    }
    int open_ = -1;
};

// Mixer 0: "Master Volume" (stereo 30000/20000) with "Wave" (stereo) and "CD Audio" (mono), and
// "Recording" with "Microphone" (no volume control) ; mixer 1: "Speakers" with "Line In".
inline std::vector<std::vector<TTestDestination>> StandardMixers()
{
    TTestDestination master{{L"Master Volume", 30000, 20000}, {{L"Wave", 50000, 50000}, {L"CD Audio", 12000, 12000, 0, false}}};
    TTestDestination recording{{L"Recording", 20000, 20000, -1}, {{L"Microphone", -1, -1, 1}}};
    TTestDestination speakers{{L"Speakers", 10000, 10000}, {{L"Line In", 0, 0}}};
    return {{master, recording}, {speakers}};
}

class AudioWindow : public ::testing::Test {
protected:
    // One main window and one audio window serve every test of the process; each test starts
    // from the standard mixer, English, an empty tree and the main window at its width.
    void SetUp() override
    {
        testbed::EnsureApplication();
        CurrentLanguage = 0;
        if (!Form1) {
            Form1 = new TForm1();
            Form1->FillCommandList();
        }
        if (!FormAudio) FormAudio = new TFormAudio();
        Form1->ConfigTree.Clear();
        Form1->RadioGroup1.SetItemIndex(0);
        Form1->ApplyLanguage(0);
        Form1->SetWidth(NormalWidth);
        Form1->Show();
        auto owned = std::make_unique<TTestMixer>(StandardMixers());
        mixer = owned.get();
        FormAudio->UseMixer(std::move(owned));
        FormAudio->ApplyLanguage();
        FormAudio->AudioStep.SetValue(10);
        FormAudio->BalStep.SetValue(10);
        ASSERT_TRUE(testbed::WaitUntilSettled(Form1->Handle()));
    }
    void TearDown() override
    {
        if (FormAudio->Visible()) FormAudio->Close();
    }

    // Shows a line of the open mixer as a choice of the user does.
    static void ChooseLine(int destination, int connectionItem)
    {
        if (FormAudio->ComboBox1.ItemIndex() != destination) {
            FormAudio->ComboBox1.SetItemIndex(destination);
            FormAudio->ComboBox1Change(FormAudio);
        }
        FormAudio->ComboBox2.SetItemIndex(connectionItem);
        FormAudio->ComboBox2Change(FormAudio);
    }

    static void Execute(const std::wstring& command)
    {
        TFunctionRecord f;
        f.Kind = fkAudioCommand;
        f.Parameter = command;
        Form1->ExecuteFunction(f);
    }

    TTestMixer* mixer = nullptr;
};
