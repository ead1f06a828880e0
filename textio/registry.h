// Internal to textio: the streams currently open, so that Fail can close them.
#pragma once

// Closes the open input and output (the output's buffer written first),
// ignoring any failure. Streams already closed are left alone.
void CloseOpenStreamsQuietly();
