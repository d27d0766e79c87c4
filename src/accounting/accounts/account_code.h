#pragma once
// The account code structure: one digit per level, each the number of
// characters that level adds to a code ("43222": 4, 7, 9, 11, 13).
#include <QString>
#include <QVector>

// The characters each level adds, in level order (non-digits count 0).
QVector<int> AccStructWidths(const QString& accStruct);
// The length of a code of the given level (1-based); the sum of the first
// `level` widths, all of them when level is larger than the structure.
int AccCodeLength(const QString& accStruct, int level);
// The codes of the ancestors of a code by the structure, nearest first: each
// a leading part of the code as long as a shallower level.
QStringList AccAncestorCodes(const QString& accStruct, const QString& accID);

// True exactly when the code fits under the parent by length: an empty parent
// and a code of the first level's length, or a parent of level i (not the
// deepest) and a code of level i + 1. A parent at the deepest level, or any
// other pair of lengths, gives false. Only lengths are compared.
bool CheckSubject(const QString& strSubject, const QString& strSuperSub, const QString& strsub);
