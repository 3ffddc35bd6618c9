// The screen cursor as one state (busy or normal), the way the program's routines set it: setting the normal
// cursor ends every busy one, however many were set, so the cursor can never stay an hourglass.
#pragma once

void SetScreenCursorBusy();
void SetScreenCursorDefault();
