// What the window's message pump tells the input layer (platform-internal).
#pragma once

// PC scan code of an SDL scancode, 0 when the key has none.
int PcKeyCodeFromScancode(int scancode);

void InputSetPhysicalKey(int keyCode, bool down);
void InputSetFocus(bool focused);
void InputReleaseAllPhysical();

// Game controllers (SDL backend only).
void InputOpenControllers();
void InputControllerAdded(int deviceIndex);
void InputControllerRemoved(int instanceId);
void InputCloseControllers();
