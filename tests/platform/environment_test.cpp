/*
 * Checks that an environment is a snapshot: a value captured from the process survives a later
 * unsetenv while a fresh capture sees the removal, and a variable set to nothing stays distinct
 * from an absent one.
 */
#include "platform/environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace tarvo::platform {
namespace {

TEST(Environment, CapturesTheProcessEnvironmentOnce) {
  ::setenv("TARVO_ENVIRONMENT_TEST", "a=b c", 1);
  const Environment captured = Environment::fromProcess();
  ::unsetenv("TARVO_ENVIRONMENT_TEST");
  EXPECT_EQ(captured.get("TARVO_ENVIRONMENT_TEST"), "a=b c");  // value after the first "="
  EXPECT_FALSE(Environment::fromProcess().get("TARVO_ENVIRONMENT_TEST"));
}

TEST(Environment, GivenVariables) {
  Environment environment(std::map<std::string, std::string>{{"VDSCR", "9"}});
  EXPECT_EQ(environment.get("VDSCR"), "9");
  EXPECT_FALSE(environment.get("vdscr"));  // names are case-sensitive on Linux
  environment.set("VDSCR", "");
  EXPECT_EQ(environment.get("VDSCR"), "");
}

}  // namespace
}  // namespace tarvo::platform
