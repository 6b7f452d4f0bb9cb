/*
 * Keeps the state that the receiver code shares and the few functions that change it. Options
 * travel between the registry and ProgramOptions through the OptionFields table, in both
 * directions. The key time has its home in the lock-out of ReceiverLink; SetKeyTime writes there
 * first and passes the resulting value on.
 */
#include "receiver/ProgramState.h"

#include "common/core/ProgramNames.h"
#include "receiver/IR_PIC.h"
#include "receiver/core/RemoteData.h"
#include "ui/Registry.h"

uint8_t CurrentLanguage = 0;
std::wstring RemoteFileName;
uint8_t MultiLevelRemote = 0;
uint8_t LevelCount = 3;
int32_t LengthSpread = 3;
int32_t MinCodeLength = 0;
int32_t MaxCodeLength = 0;
int32_t LastButton = -1;
TOptions ProgramOptions;
std::function<void(uint32_t)> OnKeyTimeChanged;
TAfPortChoice ReceiverPortChoice;
bool CaptureArmed = false;

void LoadProgramOptions()
{
    // Defaults are filled and then assigned whole, so a missing value falls back to its default,
    // not to the previous option.
    TOptions options;
    ui::Registry reg;
    if (reg.OpenKey(ConfigKey, true))
        for (const TOptionField& f : OptionFields())
            if (auto v = reg.ReadInteger(f.Name)) f.Set(options, *v);
    ProgramOptions = options;
}

void SaveProgramOptions()
{
    ui::Registry reg;
    if (!reg.OpenKey(ConfigKey, true)) return;
    // Each value on its own: one that cannot be written leaves the others to be written.
    for (const TOptionField& f : OptionFields()) reg.WriteInteger(f.Name, f.Get(ProgramOptions));
}

uint32_t KeyTime() { return ReceiverLink.Lockout.Interval(); }

void SetKeyTime(int32_t Ms, unsigned Also)
{
    ReceiverLink.Lockout.SetInterval(Ms);
    // Read back instead of using Ms: the lock-out may hold another interval than the one asked
    // for.
    const uint32_t interval = ReceiverLink.Lockout.Interval();
    if (Also & ktOption) ProgramOptions.KeysDelay = static_cast<int32_t>(interval);
    if (Also & ktRecord) RemoteData.KeyDelay = static_cast<int32_t>(interval);
    if (OnKeyTimeChanged) OnKeyTimeChanged(interval);
}

std::set<std::wstring> OldDataQuestionsAsked;

bool OldDataQuestionDue(const std::wstring& RemoteType) { return OldDataQuestionsAsked.insert(RemoteType).second; }
