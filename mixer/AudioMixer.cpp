// The system's mixers through the winmm mixer interface. The open mixer reports its control
// changes to a message-only window of the component.
#include "mixer/AudioMixer.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdint>

#include "ui/Control.h"

namespace {

constexpr const wchar_t* NotifyClassName = L"TamrelMixerNotify";

// Filled by Controls for one line. Volume and Mute hold usable data only while their Has flag is
// true, so check the flag before reading an ID or bounds from them.
struct TLineControls {
    DWORD Channels = 0;  // channels of the line
    bool HasVolume = false;
    MIXERCONTROLW Volume{};
    bool HasMute = false;
    MIXERCONTROLW Mute{};
};

// How many values Details must carry for a control. A uniform control takes one value for the
// whole line, any other one value per channel. The result is at least 1, even for a line reporting
// 0 channels, so values[0] exists in every caller.
DWORD DetailChannels(const MIXERCONTROLW& control, DWORD lineChannels)
{
    if (control.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) return 1;
    return std::max<DWORD>(lineChannels, 1);
}

// Device value <-> 0..65535.
int ToCommon(DWORD value, const MIXERCONTROLW& control)
{
    // The product with 65535 can pass 32 bits, hence int64_t. Adding half the range rounds to the
    // nearest step: with bounds 0..100, 50 gives (3276750 + 50) / 100 = 32768. An empty range
    // returns 0 before the division could be by zero.
    const int64_t lo = control.Bounds.dwMinimum, hi = control.Bounds.dwMaximum;
    if (hi <= lo) return 0;
    const int64_t v = std::clamp<int64_t>(value, lo, hi);
    return static_cast<int>(((v - lo) * 65535 + (hi - lo) / 2) / (hi - lo));
}

// The inverse of ToCommon, also rounded to nearest: 32768 with bounds 0..100 gives (3276800 +
// 32767) / 65535 = 50 again. Values outside 0..65535 are clamped first, so -1 becomes the device's
// minimum.
DWORD ToDevice(int value, const MIXERCONTROLW& control)
{
    const int64_t lo = control.Bounds.dwMinimum, hi = control.Bounds.dwMaximum;
    const int64_t v = std::clamp(value, 0, 65535);
    if (hi <= lo) return static_cast<DWORD>(lo);
    return static_cast<DWORD>(lo + (v * (hi - lo) + 32767) / 65535);
}

// Keeps one window for its whole life and at most one open mixer, both used by the thread that
// constructed it: that thread must dispatch messages for notifications to arrive, and must also
// destroy the object, since DestroyWindow works only there.
class TWinmmMixer final : public TAudioMixer {
public:
    TWinmmMixer()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &NotifyProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = NotifyClassName;
        RegisterClassW(&wc);  // fails harmlessly when a second mixer object registers again
        window_ = CreateWindowExW(0, NotifyClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        // The window finds its object through this pointer. Messages sent during creation come
        // before it is set, which is why NotifyProc tests it for null.
        if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~TWinmmMixer() override
    {
        // The mixer goes first, so that it no longer has a callback window when the window is
        // destroyed.
        Close();
        if (window_) DestroyWindow(window_);
    }

    int MixerCount() override { return static_cast<int>(mixerGetNumDevs()); }
    int MixerId() const override { return id_; }

    bool SetMixerId(int Id) override
    {
        // Closing comes before the range check, so SetMixerId(-1) serves to close the mixer,
        // though it returns false.
        Close();
        if (Id < 0 || Id >= MixerCount()) return false;
        HMIXER mixer = nullptr;
        const DWORD_PTR callback = reinterpret_cast<DWORD_PTR>(window_);
        // Without a window the mixer is still opened and can be read and written, but
        // OnControlChange is then not called.
        MMRESULT r = mixerOpen(&mixer, static_cast<UINT>(Id), callback, 0,
                               MIXER_OBJECTF_MIXER | (window_ ? CALLBACK_WINDOW : 0));
        if (r != MMSYSERR_NOERROR) return false;
        mixer_ = mixer;
        id_ = Id;
        return true;
    }

    std::vector<TMixerDestination> Destinations() override
    {
        std::vector<TMixerDestination> result;
        if (!mixer_) return result;
        MIXERCAPSW caps{};
        // The function accepts the handle of an open mixer in place of a device number.
        if (mixerGetDevCapsW(reinterpret_cast<UINT_PTR>(mixer_), &caps, sizeof caps) != MMSYSERR_NOERROR) return result;
        for (DWORD d = 0; d < caps.cDestinations; ++d) {
            MIXERLINEW line{};
            if (!LineInfo(static_cast<int>(d), -1, line)) continue;
            TMixerDestination dest;
            dest.Name = line.szName;
            for (DWORD c = 0; c < line.cConnections; ++c) {
                MIXERLINEW source{};
                // A connection that cannot be read keeps its place with an empty name, so a
                // position in Connections stays the Connection index that ReadLine and the writers
                // take.
                dest.Connections.push_back(LineInfo(static_cast<int>(d), static_cast<int>(c), source) ? source.szName : L"");
            }
            result.push_back(std::move(dest));
        }
        return result;
    }

    bool ReadLine(int Destination, int Connection, TMixerLine& Line) override
    {
        // Reset first, so a missing line or a failed value read leaves -1 instead of values from
        // an earlier call.
        Line = TMixerLine{};
        TLineControls controls;
        if (!Controls(Destination, Connection, controls)) return false;
        if (controls.HasVolume) {
            const MIXERCONTROLW& c = controls.Volume;
            const DWORD channels = DetailChannels(c, controls.Channels);
            std::vector<MIXERCONTROLDETAILS_UNSIGNED> values(channels);
            if (Details(c.dwControlID, channels, values.data(), sizeof values[0], false)) {
                Line.Left = ToCommon(values[0].dwValue, c);
                // With a single value both sides get the same level.
                Line.Right = ToCommon(values[channels > 1 ? 1 : 0].dwValue, c);
            }
            Line.Stereo = channels >= 2;
            Line.VolumeDisabled = (c.fdwControl & MIXERCONTROL_CONTROLF_DISABLED) != 0;
        }
        if (controls.HasMute) {
            const MIXERCONTROLW& c = controls.Mute;
            const DWORD channels = DetailChannels(c, controls.Channels);
            std::vector<MIXERCONTROLDETAILS_BOOLEAN> values(channels);
            if (Details(c.dwControlID, channels, values.data(), sizeof values[0], false))
                Line.Mute = values[0].fValue ? 1 : 0;
            Line.MuteDisabled = (c.fdwControl & MIXERCONTROL_CONTROLF_DISABLED) != 0;
        }
        // A line with neither control still counts as read.
        return true;
    }

    // Looks the controls up afresh on each call, so no control ID outlives a change of mixer. For
    // a four-channel line, Left 10000 and Right 30000 give 10000, 30000, 30000, 30000; a single
    // value gets 30000.
    bool WriteVolume(int Destination, int Connection, int Left, int Right) override
    {
        TLineControls controls;
        if (!Controls(Destination, Connection, controls) || !controls.HasVolume) return false;
        const MIXERCONTROLW& c = controls.Volume;
        const DWORD channels = DetailChannels(c, controls.Channels);
        std::vector<MIXERCONTROLDETAILS_UNSIGNED> values(channels);
        if (channels == 1) {
            values[0].dwValue = ToDevice(std::max(Left, Right), c);
        } else {
            // channels past the first two follow the louder one
            for (auto& v : values) v.dwValue = ToDevice(std::max(Left, Right), c);
            // These two must follow the loop, which has put the louder level into every channel.
            values[0].dwValue = ToDevice(Left, c);
            values[1].dwValue = ToDevice(Right, c);
        }
        return Details(c.dwControlID, channels, values.data(), sizeof values[0], true);
    }

    bool WriteMute(int Destination, int Connection, bool Mute) override
    {
        TLineControls controls;
        if (!Controls(Destination, Connection, controls) || !controls.HasMute) return false;
        const MIXERCONTROLW& c = controls.Mute;
        const DWORD channels = DetailChannels(c, controls.Channels);
        std::vector<MIXERCONTROLDETAILS_BOOLEAN> values(channels);
        // Every channel gets the same state, while ReadLine reports the first one.
        for (auto& v : values) v.fValue = Mute ? 1 : 0;
        return Details(c.dwControlID, channels, values.data(), sizeof values[0], true);
    }

private:
    // Can be called repeatedly. The handle and the ID are reset together, and a null handle makes
    // LineInfo, and all that builds on it, fail.
    void Close()
    {
        if (mixer_) mixerClose(mixer_);
        mixer_ = nullptr;
        id_ = -1;
    }

    bool LineInfo(int Destination, int Connection, MIXERLINEW& line) const
    {
        // Only -1 stands for the destination itself. Indexes that are too high pass here and are
        // refused by mixerGetLineInfoW.
        if (!mixer_ || Destination < 0 || Connection < -1) return false;
        line = MIXERLINEW{};
        line.cbStruct = sizeof line;
        line.dwDestination = static_cast<DWORD>(Destination);
        DWORD flags = MIXER_GETLINEINFOF_DESTINATION;
        if (Connection >= 0) {
            line.dwSource = static_cast<DWORD>(Connection);
            flags = MIXER_GETLINEINFOF_SOURCE;
        }
        return mixerGetLineInfoW(reinterpret_cast<HMIXEROBJ>(mixer_), &line, MIXER_OBJECTF_HMIXER | flags) ==
               MMSYSERR_NOERROR;
    }

    // Fetches the first control of the given type on a line; false also means that the line has
    // none. The query describes an array of one element, which is the caller's control.
    bool Control(DWORD lineId, DWORD type, MIXERCONTROLW& control) const
    {
        control = MIXERCONTROLW{};
        control.cbStruct = sizeof control;
        MIXERLINECONTROLSW query{};
        query.cbStruct = sizeof query;
        query.dwLineID = lineId;
        query.dwControlType = type;
        query.cControls = 1;
        query.cbmxctrl = sizeof control;
        query.pamxctrl = &control;
        return mixerGetLineControlsW(reinterpret_cast<HMIXEROBJ>(mixer_), &query,
                                     MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) == MMSYSERR_NOERROR;
    }

    // False only when the line cannot be read; a missing control shows in its Has flag alone.
    bool Controls(int Destination, int Connection, TLineControls& controls) const
    {
        MIXERLINEW line{};
        if (!LineInfo(Destination, Connection, line)) return false;
        controls.Channels = line.cChannels;
        controls.HasVolume = Control(line.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, controls.Volume);
        controls.HasMute = Control(line.dwLineID, MIXERCONTROL_CONTROLTYPE_MUTE, controls.Mute);
        return true;
    }

    // Reads into values or writes from it. The buffer must hold channels elements, size is the
    // bytes of one element, and channels must come from DetailChannels.
    bool Details(DWORD controlId, DWORD channels, void* values, DWORD size, bool write) const
    {
        MIXERCONTROLDETAILS details{};
        details.cbStruct = sizeof details;
        details.dwControlID = controlId;
        details.cChannels = channels;
        details.cbDetails = size;
        details.paDetails = values;
        const HMIXEROBJ mixer = reinterpret_cast<HMIXEROBJ>(mixer_);
        const DWORD flags = MIXER_OBJECTF_HMIXER;
        MMRESULT r = write ? mixerSetControlDetails(mixer, &details, flags | MIXER_SETCONTROLDETAILSF_VALUE)
                           : mixerGetControlDetailsW(mixer, &details, flags | MIXER_GETCONTROLDETAILSF_VALUE);
        return r == MMSYSERR_NOERROR;
    }

    static LRESULT CALLBACK NotifyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg == MM_MIXM_CONTROL_CHANGE || msg == MM_MIXM_LINE_CHANGE) {
            // wp carries the handle of the mixer that changed. A message whose handle is not the
            // one open now, such as one queued before a switch, is dropped.
            auto* self = reinterpret_cast<TWinmmMixer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            if (self && self->OnControlChange && reinterpret_cast<HMIXER>(wp) == self->mixer_)
                ui::GuardedCall([self] { self->OnControlChange(); });
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }

    HWND window_ = nullptr;
    HMIXER mixer_ = nullptr;
    // -1 exactly while mixer_ is null.
    int id_ = -1;
};

}  // namespace

std::unique_ptr<TAudioMixer> CreateSystemMixer() { return std::make_unique<TWinmmMixer>(); }
