/*
 * Pairs the named press-any-key variants with the words that pressAnyKeyText returns for them, so
 * a renumbered name or a reordered text is noticed.
 */
#include "ui/key_prompts.h"

#include <gtest/gtest.h>

#include "ui/messages.h"

namespace tarvo::ui {
namespace {

// Each named variant gives the text of its own number on the press-any-key line.
TEST(KeyPrompts, EachNameGivesItsText) {
  struct Case {
    int variant;
    const char* text;
  };
  const Case cases[] = {
      {key_prompt::kContinue, "continue"},
      {key_prompt::kEndProgram, "end program"},
      {key_prompt::kReturnToMainMenu, "return to the main menu"},
      {key_prompt::kReturnToWiresMenu, "return to the wires menu"},
      {key_prompt::kGoToSourcesMenu, "go to the sources menu"},
      {key_prompt::kGoToLoadsMenu, "go to the loads menu"},
      {key_prompt::kGoToMediaMenu, "go to the media menu"},
      {key_prompt::kGoToMainMenu, "go to the main menu"},
      {key_prompt::kReturnToOptionsMenu, "return to the options menu"},
      {key_prompt::kReturnToPlotScreen, "return to the plot screen"},
      {key_prompt::kGoToWiresMenu, "go to the wires menu"},
      {key_prompt::kReturnToAntennaView, "return to Antenna View"},
  };
  // Variants are plain integers, and nothing in their type ties a name to its wording. A shifted
  // number would still compile and send the user a wrong hint, for example "go to" in place of
  // "return to" the wires menu.
  for (const Case& c : cases) EXPECT_EQ(pressAnyKeyText(c.variant), c.text) << c.variant;
}

}  // namespace
}  // namespace tarvo::ui
