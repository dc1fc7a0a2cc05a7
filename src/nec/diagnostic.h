#pragma once
// A refusal or a note about one card of a NEC-2 deck.
#include <string>

namespace tarvo::nec {

struct Diagnostic {
  int line = 0;      // 1-based deck line; 0 when it concerns the deck as a whole
  std::string card;  // the card's name ("GW"), or empty
  std::string text;  // what is wrong or what was done, as a sentence without a full stop
};

}  // namespace tarvo::nec
