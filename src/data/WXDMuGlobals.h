// The program-wide values: the current visit, the user, the hospital and this computer, and the settings that
// the start-up reads once. Each is set by one step of the start-up (named below) and read everywhere; nothing
// re-reads them while the program runs.
#pragma once

#include <QString>

// The visit the HIS has open (its sys_var "vn_online_for_wxhos"), its patient and its admission; empty when
// there is none. Set when the visit is read at start-up.
extern QString CurrentVN;
extern QString CurrentHN;
extern QString CurrentAN;

// The login picked at start-up ("no_user" when none was picked) and that user's doctor code.
extern QString CurrentLoginName;
extern QString CurrentDoctorCode;

// The hospital (opdconfig.hospitalcode) and its province and district codes (hospcode).
extern QString HospitalCode;
extern QString HospitalChwPart;
extern QString HospitalAmpPart;

// This computer: its host name and first IPv4 address, and its department in comdep ("000" when new).
extern QString ComputerHostName;
extern QString ComputerIPAddress;
extern QString ComputerDepCode;

// Always "MySQL" once the configuration is read.
extern QString DatabaseKind;
// The length of hospital numbers (sys_var "hn_digit", or hn_length of the settings file); 7 when unknown.
extern int HNLength;
// opduser.drug_access_level of the user; 0 when unknown.
extern int DrugAccessLevel;
// sys_var "no_nurse_edit_other_user_cc" is "Y".
extern bool NoNurseEditOtherUserCC;
// Set by no step of the program; stays empty.
extern QString OnlineID;

// Puts every value back to its default (for a second start in the same process, as tests do).
void ResetProgramValues();
