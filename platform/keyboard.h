// The BIOS keyboard: a buffer of (code, scan) pairs, the status and read
// services, and the keyboard interrupt that a long pass can hook.
#pragma once

#include <cstdint>

#include "platform/key_table.h"

namespace keyboard {

using keys::BiosKey;

// Service 11h: true when a key is waiting; reads nothing. Looks at the
// backend's events first (cheaply: at most every few milliseconds).
bool keyWaiting();
// Service 10h: the next key, sleeping until one arrives.
BiosKey readKey();

// The console reader of the text runtime: a character code, and for an
// extended key 0 first and the scan code at the next call.
uint8_t readConsoleChar();

// The keyboard interrupt: `hook` is called for every byte the keyboard
// controller would deliver (make codes, break codes with bit 7 set, and the
// 0xE0 prefix), as soon as the backend reports the key, before the key
// reaches the buffer. One hook at a time; nullptr removes it.
using ScanHook = void (*)(uint8_t scanByte);
void setScanHook(ScanHook hook);
ScanHook scanHook();

// Fed by the input dispatch (platform/input.cpp).
void keyEvent(const keys::KeyStroke& stroke, bool pressed);
// Puts a key straight into the buffer (16 keys; a full buffer drops it).
void pushKey(BiosKey key);
void clearBuffer();

void init();

}  // namespace keyboard
