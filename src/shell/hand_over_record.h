#pragma once
// The hand-over record, whose layout is the records library's; the names are the
// shell's as well.
#include "records/hand_over_record.h"

namespace tarvo::shell {

using records::decodeHandOver;
using records::encodeHandOver;
using records::HandOverRecord;
using records::handOverUsable;
using records::kHandOverBytes;
using records::kHandOverMark;
using records::resumableCommand;

}  // namespace tarvo::shell
