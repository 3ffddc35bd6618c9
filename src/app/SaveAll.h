// "บันทึก ทั้งหมด": the visit's four record pages written as one unit of work. Each dataset's pending row is
// posted when it was filled in (an untouched new row is dropped), then every change log is written in one
// transaction on the main connection: all rows, or none. The community rows are written only while the
// community staff box shows a name, the ICF and functional rows only once their condition or method is chosen.
#pragma once

class Tstart_f;

// True when everything was written, or nothing waited. False when the server refused a row: nothing is
// written, the refused rows are shown through the prompts' error box, and every row stays pending and on
// screen for another try. False as well when a page left out still holds rows that were filled in: they wait
// for a later save (community rows without a staff name say "invalid เจ้าหน้าที่ !", an assessment without its
// condition or method says so), and the rest is written.
// Without a current visit nothing is written. An error while posting (a counter that fails in a BeforePost
// rule) is thrown before anything is written.
[[nodiscard]] bool SaveAll(Tstart_f& main);

// The main window is being closed (its close button or "ปิด [Esc]"). When a record page still holds rows not
// written, the user is asked to save them (save-all and the counselling record), to discard them, or to stay.
// True when the window may close: nothing waited, the user chose to discard, or the save wrote everything.
[[nodiscard]] bool MayCloseMain(Tstart_f& main);
