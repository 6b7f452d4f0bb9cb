// The audio-mixer component: the system's sound mixers, one of them open, its destination
// lines and their connections, the volume of a line's two channels, its mute, and a
// notification when a control of the open mixer changes.
//
// Volumes are given from 0 to 65535 whatever the device's own range. A line is named by the
// index of its destination and the index of one of the destination's connections, -1 naming
// the destination itself.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TMixerLine {
    int Left = -1;    // 0..65535; -1 when the line has no volume control
    int Right = -1;
    int Mute = -1;    // 0 or 1; -1 when the line has no mute control
    bool Stereo = false;          // the two channels can be set apart
    bool VolumeDisabled = false;  // the volume control is there but cannot be used now
    bool MuteDisabled = false;
};

struct TMixerDestination {
    std::wstring Name;
    std::vector<std::wstring> Connections;
};

class TAudioMixer {
public:
    virtual ~TAudioMixer() = default;

    virtual int MixerCount() = 0;
    // The open mixer, -1 when none is open.
    virtual int MixerId() const = 0;
    // Opens mixer Id (closing the one before); false when there is no such mixer or it cannot
    // be opened, and then none is open.
    virtual bool SetMixerId(int Id) = 0;
    // The destinations of the open mixer, with the names of their connections.
    virtual std::vector<TMixerDestination> Destinations() = 0;

    // Reads a line; false (Line as without controls) when there is no such line.
    virtual bool ReadLine(int Destination, int Connection, TMixerLine& Line) = 0;
    // Sets the line's volume: both channels of a stereo line, the louder one of a mono line.
    // False when the line or its volume control is missing or the mixer refused.
    virtual bool WriteVolume(int Destination, int Connection, int Left, int Right) = 0;
    // Sets the line's mute control alone.
    virtual bool WriteMute(int Destination, int Connection, bool Mute) = 0;

    // A control of the open mixer changed (by this program or another).
    std::function<void()> OnControlChange;
};

// The mixers of the system, through the Windows mixer interface.
std::unique_ptr<TAudioMixer> CreateSystemMixer();
