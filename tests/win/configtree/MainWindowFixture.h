// The main window created on its own in the test process, with a small remote and
// configuration trees written as (level, text) rows in depth-first order.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/IRUnit.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/core/RemoteData.h"
#include "tests/win/support/ProgramStateTest.h"
#include "tests/win/support/WinTest.h"

class MainWindow : public ProgramStateTest {
public:
    void SetUp() override
    {
        ProgramStateTest::SetUp();
        testbed::EnsureApplication();
        CurrentLanguage = 0;
        GroupContext = {};
        ApplicationPath.clear();
        Form1 = new TForm1();
        Form1->FillCommandList();
        Form1->Show();
        ASSERT_TRUE(testbed::WaitUntilSettled(Form1->Handle()));
    }
    void TearDown() override
    {
        delete Form1;
        Form1 = nullptr;
    }

    // RemoteData with these buttons (entries 1, 2, ...) and lock-up pairs (entries 1, 2, ...).
    static void SetRemote(const std::vector<std::wstring>& buttons, const std::vector<std::wstring>& lockButtons)
    {
        ClearRemoteData(RemoteData);
        RemoteData.ButtonCount = static_cast<std::int32_t>(buttons.size()) + 1;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            RemoteData.Buttons[i + 1].Number = static_cast<std::int32_t>(i + 1);
            SetText(RemoteData.Buttons[i + 1].Name, buttons[i]);
        }
        RemoteData.LockCount = static_cast<std::int32_t>(lockButtons.size()) + 1;
        for (std::size_t j = 0; j < lockButtons.size(); ++j) SetText(RemoteData.LockButtons[j + 1].Name, lockButtons[j]);
    }

    static void FillTree(std::initializer_list<std::pair<int, std::wstring>> rows)
    {
        TConfigTree& tree = Form1->ConfigTree;
        tree.Clear();
        std::vector<TNodeId> last;
        for (const auto& [level, text] : rows) {
            last.resize(static_cast<std::size_t>(level) + 1);
            last[static_cast<std::size_t>(level)] = tree.AddChild(level == 0 ? NoNode : last[static_cast<std::size_t>(level) - 1], text);
        }
        RootNode = tree.FirstNode();
        Form1->TreeView.FullExpand();
    }

    // The Occurrence-th node (from 0, depth-first) whose text is Text.
    static TNodeId Node(const std::wstring& text, int occurrence = 0)
    {
        const TConfigTree& tree = Form1->ConfigTree;
        for (int i = 0; i < tree.Count(); ++i)
            if (tree.Text(tree.NodeAt(i)) == text && occurrence-- == 0) return tree.NodeAt(i);
        ADD_FAILURE() << "no node with this text";
        return NoNode;
    }

    // The centre of a node's text on the screen (the node made visible first).
    static POINT NodePoint(TNodeId node)
    {
        HWND view = Form1->TreeView.Handle();
        HTREEITEM item = Form1->ShowNode(node);
        TreeView_EnsureVisible(view, item);
        RECT r{};
        TreeView_GetItemRect(view, item, &r, TRUE);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(view, &p);
        return p;
    }

    static void DoubleClickAt(POINT p)
    {
        testbed::ClickAt(p.x, p.y);
        testbed::ClickAt(p.x, p.y);
    }
};
