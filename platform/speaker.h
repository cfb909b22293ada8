// The PC speaker and the console bell.
#pragma once

namespace speaker {

// Starts a square-wave tone. The tone generator cannot make frequencies
// below 19 Hz: such a call changes nothing, so a tone already playing goes on.
void sound(int hz);
void noSound();
// The console bell (character 7 written to the text console).
void bell();
int currentTone();  // 0 when silent

void init();

}  // namespace speaker
