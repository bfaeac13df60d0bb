#pragma once
// The pad buffers' part of a delivered blank.

namespace psrt::etc {

// A new blank: the next read samples the host controllers again.
void PadsBeginBlank();
// Copies each port's reply into its registered receive buffer.
void PadsFillReceiveBuffers();

}  // namespace psrt::etc
