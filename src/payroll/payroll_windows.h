#pragma once
// Registers the makers of the employee and payroll set-up windows with the
// window registry; the program calls it once at start-up.
void RegisterPayrollWindows();
