#pragma once
// A download run against a loopback server on a real X display under a window manager, where a
// test clicks the windows as a user does.
#include "tests/main/download/LoopbackRun.h"
#include "tests/support/WindowManager.h"

#include <QGuiApplication>

class DownloadScreenRunTest : public DownloadLoopbackTest {
protected:
    void SetUp() override
    {
        DownloadLoopbackTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const QString wm = TestX::startWindowManager();
        ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
    }
};
