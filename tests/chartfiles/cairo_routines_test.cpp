// Every cairo routine the chart files are drawn with is found when cairo is loaded.
#include "chartfiles/cairo_routines.h"

#include <gtest/gtest.h>

namespace tarvo::chartfiles {
namespace {

TEST(CairoRoutines, EveryRoutineIsFound) {
  const CairoRoutines& routines = cairoRoutines();
  ASSERT_TRUE(routines.loaded()) << routines.error;
  int found = 0;
#define TARVO_CAIRO_COUNT(name)               \
  EXPECT_NE(routines.name, nullptr) << #name; \
  found += routines.name != nullptr ? 1 : 0;
  TARVO_CAIRO_ROUTINES(TARVO_CAIRO_COUNT)
#undef TARVO_CAIRO_COUNT
  EXPECT_EQ(found, 29);
  // The same routines on every call.
  EXPECT_EQ(&cairoRoutines(), &routines);
  EXPECT_STREQ(routines.cairo_status_to_string(CAIRO_STATUS_NO_MEMORY), "out of memory");
}

}  // namespace
}  // namespace tarvo::chartfiles
