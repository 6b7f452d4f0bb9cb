// Audio commands: the stored text "<mixer>/<destination>/<connection>/<command>" and the
// arithmetic of the audio window's volume and balance bars that the commands move.
//
// Volumes run from 0 to MaxVolume. The balance is signed: negative towards the left channel,
// positive towards the right; its bar spans minus to plus the volume, so that the quieter
// channel never goes below 0.
#pragma once
#include <string>
#include <string_view>

inline constexpr int MaxVolume = 65535;

// The five audio commands.
inline constexpr std::wstring_view AudioVolumeUp = L"Volume+";
inline constexpr std::wstring_view AudioVolumeDown = L"Volume-";
inline constexpr std::wstring_view AudioMute = L"Mute";
inline constexpr std::wstring_view AudioBalanceLeft = L"BalanceLeft";
inline constexpr std::wstring_view AudioBalanceRight = L"BalanceRight";

// Splits a stored audio command at its last three "/": Command after the last, Connection
// before it, Destination before that and Mixer before the third. A part whose "/" is missing
// is empty; without any "/" the whole text is the command.
void SplitAudioCommand(const std::wstring& Text, std::wstring& Mixer, std::wstring& Destination,
                       std::wstring& Connection, std::wstring& Command);

// True when a mixer or line name can be stored in a function node and split back: it holds
// no "/" and no square bracket.
bool AudioNameStorable(std::wstring_view Name);

// The balance bar: its range, the thumb's position and the two end values that the window
// shows beside it (0 and 0 while the volume is 0, when the bar keeps its widest range).
struct TBalanceBar {
    int Min = -MaxVolume;
    int Max = MaxVolume;
    int Position = 0;
    int LeftEnd = -MaxVolume;
    int RightEnd = MaxVolume;
    bool operator==(const TBalanceBar&) const = default;
};

// The balance bar once the volume is Volume: a Position on a bar whose maximum was OldMax is
// carried over in proportion, and a result within 1 % of the new range snaps to the centre.
// An OldMax of 0 carries nothing over.
TBalanceBar RescaleBalance(int Position, int OldMax, int Volume);

struct TChannelVolumes {
    int Left = 0;
    int Right = 0;
    bool operator==(const TChannelVolumes&) const = default;
};
// The two channels of a volume and a balance: the balance lowers the other channel.
TChannelVolumes ChannelVolumes(int Volume, int Balance);

// The engine's steps. StepPercent is the step in percent of the whole volume range, or of
// the balance bar's end (LeftEnd is negative or 0, RightEnd positive or 0); results stay on
// the bar and a balance step that passes the centre stops there.
int VolumeUp(int Position, int StepPercent);
int VolumeDown(int Position, int StepPercent);
int BalanceToLeft(int Position, int LeftEnd, int RightEnd, int StepPercent);
int BalanceToRight(int Position, int LeftEnd, int RightEnd, int StepPercent);
