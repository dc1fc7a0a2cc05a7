#pragma once
// The antenna view's settings in the hand-over record, so a large-model run does not
// lose them.
//
// Bytes 245-286 (42 bytes) hold the settings; their layout is records/view_settings.h.
// Byte 295 (2): -1 when a full reset of the view is due, else 0.
// Byte 299 (2): -1 when page flipping is on, else 0.
// The colours are not carried: they come from the configuration copy.
#include "plot/antenna_view_state.h"
#include "shell/hand_over_record.h"

namespace tarvo::shell {

void storeViewSettings(const plot::AntennaViewState& state, bool resetPending,
                       HandOverRecord& record);

// Takes the settings back when the record holds them, all finite and in range; otherwise
// a full reset is made due. Returns whether a full reset is due.
bool restoreViewSettings(const HandOverRecord& record, plot::AntennaViewState& state);

}  // namespace tarvo::shell
