# The debug information of the test builds (scripts/test, scripts/windows,
# scripts/fuzz): line tables only (-g1), which is all a backtrace or a
# sanitizer's report needs. Full debug information made every compile about
# a fifth slower, and no test build is stepped through in a debugger.
# Passed to cmake as they are; the same in every build, so that builds that
# share a ccache share its objects.
lumivane_test_debug_flags=(
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
  "-DCMAKE_C_FLAGS_DEBUG=-g1"
  "-DCMAKE_CXX_FLAGS_DEBUG=-g1"
)
