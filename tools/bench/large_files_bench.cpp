// Large files: a hot-key page of many rows opened in the Keys window, and configurations of many
// nodes loaded into the main window, one flat (as many buttons right under the root as a node may
// hold) and one deep (groups of groups). Each is timed from the call until the window has nothing left to do, while
// another thread asks the window for an answer (WM_NULL) every 20 ms: the longest wait for an
// answer is the longest time the window did not answer.
//
// Under Wine, with the bed up (tools/winebed/bed.sh build/win/winebed/main up):
//   build/win/wine-run build/win/tools/bench/large_files_bench.exe
// LARGE_ROWS and LARGE_NODES change the sizes of the page and of the deep configuration
// (10,000 rows and 100,000 nodes by default).
// Prints the figures; a file that does not open whole fails it.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "common/KV_File.h"
#include "mainwindow/IRKeys.h"
#include "mainwindow/IRNewTabSheet.h"
#include "tests/win/configfiles/ConfigFixture.h"

namespace {

constexpr int kProbeEveryMs = 20;

int FromEnvironment(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(f.QuadPart);
}

// Asks Window for an answer every 20 ms on a thread of its own until it is stopped; the longest
// wait for an answer, in milliseconds.
class Prober {
public:
    explicit Prober(HWND window)
        : thread_([this, window] {
              while (!stop_) {
                  LARGE_INTEGER t0, t1;
                  QueryPerformanceCounter(&t0);
                  DWORD_PTR result = 0;
                  if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result)) ++unanswered_;
                  QueryPerformanceCounter(&t1);
                  longest_ = std::max(longest_.load(), 1000.0 * Seconds(t0, t1));
                  Sleep(kProbeEveryMs);
              }
              ended_ = true;
          })
    {
    }
    // Stops the thread, pumping meanwhile (its last question waits for this thread's answer).
    double Stop()
    {
        stop_ = true;
        testbed::PumpUntil([this] { return ended_.load(); }, 120000);
        thread_.join();
        return longest_;
    }
    int Unanswered() const { return unanswered_; }

private:
    std::atomic<bool> stop_{false}, ended_{false};
    std::atomic<double> longest_{0};
    std::atomic<int> unanswered_{0};
    std::thread thread_;
};

// Runs Work on this thread with the prober asking Window, then pumps until the window is idle;
// prints what it took.
template <class Work>
void Measure(const char* what, int count, const char* unit, HWND window, Work work)
{
    Prober prober(window);
    testbed::PumpFor(100);  // the prober's first answers
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    work();
    ASSERT_TRUE(testbed::WaitUntilIdle());
    QueryPerformanceCounter(&t1);
    const double longest = prober.Stop();
    const double seconds = Seconds(t0, t1);
    std::printf("large files: %s: %d %s in %.3f s (%.0f %s per second); the window did not answer for at most %.0f ms\n",
                what, count, unit, seconds, count / seconds, unit, longest);
    EXPECT_EQ(prober.Unanswered(), 0);
}

class LargeFiles : public ConfigFiles {
public:
    void TearDown() override
    {
        if (FormKeys && FormKeys->Visible()) FormKeys->Close();
        delete FormKeys;
        FormKeys = nullptr;
        delete FormNewTab;
        FormNewTab = nullptr;
        std::filesystem::remove_all(std::filesystem::path(ProgramFolder() + L"Keys"));
        ConfigFiles::TearDown();
    }

    // Loads a configuration of the root and Lines (Nodes nodes in all), timed.
    void LoadTimed(const char* what, const std::wstring& name, int nodes, const std::string& lines)
    {
        Write(Path(name + L".vuz"), "[Notepad][]\r\n" + lines + "<Remoute Control Type> - ACME  RC-5\r\n");
        ASSERT_NO_FATAL_FAILURE(Measure(what, nodes, "nodes", Form1->Handle(), [&] {
            EXPECT_EQ(Form1->LoadConfiguration(Path(name + L".vuz")), TForm1::TConfigLoad::Loaded);
        }));
        EXPECT_EQ(Form1->ConfigurationNodes(), nodes + 1);  // the remote type's line too
    }
};

TEST_F(LargeFiles, APageOfManyRowsOpensInTheKeysWindow)
{
    const int rows = FromEnvironment("LARGE_ROWS", 10000);
    const std::wstring folder = ProgramFolder() + L"Keys";
    std::filesystem::remove_all(std::filesystem::path(folder));
    CreateDirectoryW(folder.c_str(), nullptr);
    std::string bytes;
    for (int i = 1; i <= rows; ++i) bytes += "Command " + std::to_string(i) + ",^{x}\r\n";
    std::ofstream(std::filesystem::path(folder + L"\\Large.kcn"), std::ios::binary) << bytes;
    FormNewTab = new TFormNewTab();
    FormKeys = new TFormKeys();
    ASSERT_NO_FATAL_FAILURE(Measure("a page opened", rows, "rows", Form1->Handle(), [&] {
        Form1->ButtonKeysClick(Form1);
        ASSERT_TRUE(testbed::PumpUntil([] { return FormKeys->Visible() && !FormKeys->CurrentPage().empty(); }, 600000));
    }));
    EXPECT_EQ(FormKeys->Entries().size(), static_cast<std::size_t>(rows) + 1);  // and the empty row
}

// As many buttons right under the root as a configuration may hold there.
TEST_F(LargeFiles, AFlatConfigurationLoads)
{
    const int nodes = static_cast<int>(MaxChildNodes) + 1;
    std::string lines;
    for (int i = 1; i < nodes; ++i) lines += "\t" + std::to_string(i) + ". POWER - [Group Key][Window][]\r\n";
    LoadTimed("a flat configuration loaded", L"Flat", nodes, lines);
}

TEST_F(LargeFiles, ADeepConfigurationLoads)
{
    // groups of ten groups of ten groups of ten buttons under the root, as deep as they come
    const int nodes = FromEnvironment("LARGE_NODES", 100000);
    std::string lines;
    int made = 1;
    std::function<void(int)> group = [&](int level) {
        if (made >= nodes) return;
        lines += std::string(static_cast<std::size_t>(level), '\t') + std::to_string(made++) + ". POWER\r\n";
        for (int k = 0; k < 10 && level < 4; ++k) group(level + 1);
    };
    while (made < nodes) group(1);
    LoadTimed("a deep configuration loaded", L"Deep", nodes, lines);
}

}  // namespace
