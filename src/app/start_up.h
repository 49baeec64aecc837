#pragma once

namespace quarn {

// The process set-up main does around creating the application object, kept here so that
// tests run the same steps.

// Before the application object: every log line from here on, Qt's own included, goes
// through the secret masking, and the heap keeps few arenas.
void prepareProcess();

// Right after the application object: names and version, the tray keeping the process alive
// without windows, the control style and the window title.
void configureApplication();

// After the window set-up: the device facts and the temporary folder.
void readDeviceFacts();

}  // namespace quarn
