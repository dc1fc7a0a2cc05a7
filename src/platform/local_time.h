#pragma once
// The machine's local time in the forms the program's clock gives.
#include <string>

namespace tarvo::platform {

// Seconds since local midnight, with the fraction.
double localSecondsSinceMidnight();
// Today's date as "MM-DD-YYYY" and the time as "HH:MM:SS".
std::string localDateText();
std::string localTimeText();

}  // namespace tarvo::platform
