// The screen cursor as one state (busy or normal), the way the program's routines set it: setting the normal
// cursor ends every busy one, however many were set, so the cursor can never stay an hourglass.
#pragma once

void SetScreenCursorBusy();
void SetScreenCursorDefault();

// From now on, a statement of any connection that waits for the server longer than half a second shows the busy
// cursor until its answer is read (or the wait is given up), and one that may run for minutes (a report's) shows
// its wait window from about a second on (StatementWait.h).
void ShowStatementWaits();
