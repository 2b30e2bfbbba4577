// The change checks and combo handlers of the parameter controls.
// (Filled in by the validation work; empty bodies keep the tree building.)
#include "ParamForm.h"

void ParamForm::runChangeCheck(const QString&) {}
void ParamForm::showRangeMessage(const QString&, const QString&) {}
void ParamForm::cbbxPIR_ActiveModeChange() {}
void ParamForm::cbbxPIR_ActiveMode_ReadChange() {}
void ParamForm::cbbxPIR_InactivityTimeUnitsChange() {}
void ParamForm::cbbxPIR_RadioTestIntervalUnitsChange() {}
void ParamForm::cbbxPIR_BatteryCheckIntervalUnitsChange() {}
