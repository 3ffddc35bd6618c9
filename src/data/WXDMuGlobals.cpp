/*
 * Holds the program-wide values with their start-up defaults; ResetProgramValues writes those same
 * defaults back, so a second start in one process begins as the first did.
 */
#include "data/WXDMuGlobals.h"

QString CurrentVN;
QString CurrentHN;
QString CurrentAN;
QString CurrentLoginName = QStringLiteral("no_user");
QString CurrentDoctorCode;
QString HospitalCode;
QString HospitalChwPart;
QString HospitalAmpPart;
QString ComputerHostName;
QString ComputerIPAddress;
QString ComputerDepCode;
QString DatabaseKind;
int HNLength = 7;
int DrugAccessLevel = 0;
bool NoNurseEditOtherUserCC = false;
QString OnlineID;

// The defaults here must stay equal to the initializers above ("no_user", 7, 0, false); changing
// only one side makes a reset start differ from a fresh one.
void ResetProgramValues()
{
    CurrentVN.clear();
    CurrentHN.clear();
    CurrentAN.clear();
    CurrentLoginName = QStringLiteral("no_user");
    CurrentDoctorCode.clear();
    HospitalCode.clear();
    HospitalChwPart.clear();
    HospitalAmpPart.clear();
    ComputerHostName.clear();
    ComputerIPAddress.clear();
    ComputerDepCode.clear();
    DatabaseKind.clear();
    HNLength = 7;
    DrugAccessLevel = 0;
    NoNurseEditOtherUserCC = false;
    OnlineID.clear();
}
