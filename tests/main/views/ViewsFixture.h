#pragma once
#include "tests/main/MainFixture.h"

#include "main/about/frmSplash.h"
#include "main/about/frmTip.h"

// The main window loaded and grown in (lists view, found-files pane), with the About box and
// the tips window released after each test.
class ViewsTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        loadAndGrow();
        dialogs.clear();
        launcher.calls.clear();
    }
    void TearDown() override
    {
        frmSplash::release();
        frmTip::release();
        MainTest::TearDown();
    }
    FakeBrowserView* fakeWeb() { return static_cast<FakeBrowserView*>(f().web); }
};
