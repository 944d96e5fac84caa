// main() for tests that need the application object: a real TApplication on
// Qt's offscreen platform, then every test. The tests see the emulated
// interface unless they choose other interfaces themselves, whatever the
// shell that started them has set.
#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LUMIVANE_DEVICES", "virtual", 1);
    TApplication app(argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}
