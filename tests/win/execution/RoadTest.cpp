// One button press on its road: the stamped line changes of a burst are captured and decoded
// with the learned remote read from its file, the code is one of the button's samples, the
// button's function is resolved in the configuration, and the main window carries it out: the
// key sequence arrives in the probe window.
#include <windows.h>

#include "mainwindow/core/GroupKeys.h"
#include "receiver/core/PulseCapture.h"
#include "tests/win/execution/MainWindowFixture.h"
#include "tests/win/execution/RoadFixture.h"
#include "tests/win/support/Probe.h"

namespace {

using Road = MainWindowTest;

std::vector<std::uint8_t> ReadFileBytes(const std::wstring& path)
{
    std::vector<std::uint8_t> bytes;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return bytes;
    std::uint8_t buf[65536];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof(buf), &got, nullptr) && got > 0) bytes.insert(bytes.end(), buf, buf + got);
    CloseHandle(f);
    return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(f);
    return ok;
}

TEST_F(Road, APressOfTheButtonTypesItsKeysIntoTheWindow)
{
    const TRoadFixture fixture;
    wintest::ProbeWindow probe(TRoadFixture::Window);
    ASSERT_TRUE(probe.Handle());

    // The remote file, as the learning side leaves it and the main window loads it.
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring file = std::wstring(temp) + L"TEST_ROAD-" + std::to_wstring(GetCurrentProcessId()) + L".IRD";
    ASSERT_TRUE(WriteFileBytes(file, RemoteRecordBytes(*fixture.Record())));
    auto data = std::make_unique<TRemoteData>();
    ASSERT_EQ(ReadRemoteRecord(ReadFileBytes(file), *data), TRecordError::reNone);
    DeleteFileW(file.c_str());
    TDecodeSettings settings;
    settings.MultiLevelRemote = CheckRemoteData(*data, settings) ? 1 : 0;

    // The burst: stamped line changes into the capture, decoded at the burst's end.
    TPulseCapture capture;
    FeedEdges(capture, fixture.PressStamps());
    TDecodeOptions options;
    TRunValues runs;
    std::int32_t lastButton = -1;
    TBurstContext context{*data, settings, options, runs, 0, lastButton};
    const TBurstResult burst = DecodeCapturedBurst(rmNormal, capture, context);
    ASSERT_EQ(burst.Step, TBurstStep::bsIRCodeReceived);
    EXPECT_FALSE(burst.IsRepeat);
    ASSERT_EQ(burst.Code, GetText(data->Buttons[TRoadFixture::ButtonNumber].Codes[0]));

    // The button's function in the configuration.
    TConfigTree tree;
    fixture.BuildTree(tree);
    TGroupContext groups;
    std::wstring hint;
    TFunctionRecord func;
    ResolveFunction(tree, groups, TRoadFixture::ButtonNumber, GetText(data->Buttons[TRoadFixture::ButtonNumber].Name),
                    hint, func);
    ASSERT_EQ(func.Kind, fkSendKeys);
    EXPECT_EQ(func.WindowTitle, TRoadFixture::Window);
    EXPECT_EQ(func.Parameter, TRoadFixture::Keys);

    Form1->ExecuteFunction(func);
    probe.WaitQuiet();
    EXPECT_EQ(probe.KeyTrace(),
              L"KEYDOWN 16 KEYDOWN 72 CHAR 72 KEYUP 72 KEYUP 16 "
              L"KEYDOWN 69 CHAR 101 KEYUP 69 KEYDOWN 76 CHAR 108 KEYUP 76 KEYDOWN 76 CHAR 108 KEYUP 76 "
              L"KEYDOWN 79 CHAR 111 KEYUP 79 KEYDOWN 13 CHAR 13 KEYUP 13");
}

}  // namespace
