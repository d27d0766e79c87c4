#pragma once
// The payroll windows make their controls with the window kit's form parts.
#include "common/kit/form_parts.h"

using PayrollFormParts = FormParts;
