#pragma once
#include <QString>

class Connection;

// Brings a book made from an older template up to date at login: adds the
// columns and posting rules it lacks, each only after a test shows it is
// missing, and fills empty item stock values. One transaction; a failure
// rolls it all back and tells the user, and the login goes on.
void UpgradeBook();
void UpgradeBook(Connection& conn);
// True when the upgrade adds this column to a book that lacks it (names in
// any letter case): such a book is brought up to date, not refused.
bool UpgradeAddsColumn(const QString& table, const QString& column);
