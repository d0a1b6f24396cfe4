#pragma once
// A Qt Test main for tests that need the program's application object (exceptions escaping
// event handlers reach its exception event instead of Qt's event loop), with the library's
// visual services installed as the program's start installs them.
//
//   KV_APPLICATION_OBJECT_TEST_MAIN(tst_Something)

#include "AppUtilsVx.h"
#include "SysUtilsVxGui.h"
#include "uDBGridVxBalloon.h"
#include "uExceptionHandlerVx.h"
#include "uProgressBarVx.h"
#include <QTest>

#define KV_APPLICATION_OBJECT_TEST_MAIN(TestObject)                                                          \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        ApplicationObject app(argc, argv);                                                                   \
        app.setApplicationDisplayName(QStringLiteral("KavrelTest"));                                         \
        InstallSysUtilsVxGuiHooks();                                                                         \
        InstallGridBalloonHint();                                                                            \
        InstallTextCutBalloon();                                                                             \
        InstallDumpProgress();                                                                               \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
