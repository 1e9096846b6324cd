// The worker pool and the plug-in's lifetime: a run without the dialog on a
// document large enough for row bands starts the workers, and the module's
// unload ends them, so none runs the module's code once it is gone.
#include "PluginSession.h"
#include "ScopedThreadCount.h"
#include "WorkerPool.h"

#include <gtest/gtest.h>

TEST_F(PluginSession, TheWorkersOfARunEndWithTheUnload)
{
    testsupport::CScopedThreadCount threads(4);
    ShutdownWorkerPool();
    HostDocument doc({HOST_MODE_RGB, 3}, 640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            for (int p = 0; p < 3; ++p)
                doc.SetIn(x, y, p, unsigned((x * 7 + y * 3 + p * 50) % 256));
    Script(doc, {DescInteger(kKeyRadius, 2)});
    ASSERT_EQ(RunFilter(doc), noErr);
    EXPECT_EQ(RunningWorkerCount(), 4);
    PluginModuleUnload();
    EXPECT_EQ(RunningWorkerCount(), 0);
    // The fixture unloads again at its end, which is harmless.
}
