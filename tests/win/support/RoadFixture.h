// The fixtures of a whole button press: a learned remote with one button, the burst its button
// sends as stamped line changes, and a configuration that binds a key sequence to the button
// for a window.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/core/ConfigTree.h"
#include "mainwindow/core/NodeText.h"
#include "receiver/core/RemoteData.h"
#include "tests/core/SyntheticRemote.h"

struct TRoadFixture {
    static constexpr const wchar_t* Window = L"Probe Road";
    static constexpr const wchar_t* ButtonName = L"PLAY";
    static constexpr const wchar_t* Keys = L"!{h}ello[Return]";
    // What the probe window logs when Keys are typed into it.
    static constexpr const wchar_t* KeysTrace =
        L"KEYDOWN 16 KEYDOWN 72 CHAR 72 KEYUP 72 KEYUP 16 "
        L"KEYDOWN 69 CHAR 101 KEYUP 69 KEYDOWN 76 CHAR 108 KEYUP 76 KEYDOWN 76 CHAR 108 KEYUP 76 "
        L"KEYDOWN 79 CHAR 111 KEYUP 79 KEYDOWN 13 CHAR 13 KEYUP 13";
    static constexpr int ButtonNumber = 1;

    TSyntheticRemote Remote = TwoLevelRemote();
    std::wstring ButtonCode = L"1011";  // the digits the remote's PLAY button sends

    // The record as the learning side stores it: prefix "0", the decoder's timing, and the
    // button with its five samples.
    std::unique_ptr<TRemoteData> Record() const
    {
        auto data = std::make_unique<TRemoteData>();
        ClearRemoteData(*data);
        data->Version = RemoteDataVersion;
        SetText(data->Producer, L"TEST");
        SetText(data->Model, L"ROAD");
        data->HeaderPulse = Remote.Header;
        data->FrameGap = Remote.Gap;
        data->MaxPulse = Remote.Levels[1];
        SetText(data->CodePrefix, L"0");
        data->PrefixLength = 1;
        const std::wstring sample = DecodedCode();
        data->CodeLength = static_cast<std::int32_t>(sample.size());
        data->ButtonCount = 2;  // the table's entries 0 .. 1: one learned button
        data->LockCount = 1;
        TRemoteButton& button = data->Buttons[ButtonNumber];
        button.Number = ButtonNumber;
        SetText(button.Name, ButtonName);
        for (auto& code : button.Codes) SetText(code, sample);
        data->ReceiverT = 32;
        data->KeyDelay = 1;
        return data;
    }

    // What the decoder makes of a PLAY burst: the prefix and the body digits after the first.
    std::wstring DecodedCode() const { return L"0" + Remote.BodyDigits(ButtonCode).substr(1); }

    // The line changes of one press of PLAY (four frames), as the port's worker stamps them.
    std::vector<std::int64_t> PressStamps() const { return EdgeStamps(Remote.Burst(ButtonCode, 4), 1000); }

    // The configuration: the root targets Window, PLAY types Keys.
    void BuildTree(TConfigTree& tree) const
    {
        tree.Clear();
        const TNodeId root = tree.AddChild(NoNode, RootNodeText(Window, L""));
        const TNodeId play = tree.AddChild(root, ButtonLabel(ButtonNumber, ButtonName));
        tree.AddChild(play, SendKeyNodeText(Keys));
    }
};
