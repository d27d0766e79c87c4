#pragma once
// Package units of an item: its note "箱#1~盒#10~个#12~" lists the units from
// the largest to the base unit, each factor counting its units in one unit of
// the entry before it.
#include <QString>

// The worth in base units of the first unit named at the end of `unit`; 1 when
// the note has no such entry, no complete entry, or the unit is the base one.
float GetUnitFactor(const QString& unit, const QString& packageNote);

// A base quantity as a count per package unit ("2箱10个"); without a note, the
// quantity followed by the note text.
QString ConvertPackageQty(double quantity, const QString& packageNote);
