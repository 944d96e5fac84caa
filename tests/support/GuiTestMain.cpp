// main() for tests that need the application object: a real TApplication on
// Qt's offscreen platform, then every test.
#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication app(argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}
