// The question about positive cutting depths: depths are negative below
// the work surface, so a positive one is most likely a missing sign, and
// the user is offered to have the positive ones negated.
#pragma once

#include <array>

namespace settings {

// Asks whether the positive depths among colours 1 to 8 of `depths` (the
// depths of colours 0 to 8) are to be made negative: one colour by its
// number, several as a list. 'Y', or a click on the left part of the
// question, negates them and redraws the frame and the side panel, with
// the entity counter showing the working header's recordCount again.
// Nothing is asked when no depth is above 0.
void AskPositiveDepths(std::array<float, 9>& depths);

}  // namespace settings
