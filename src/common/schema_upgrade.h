#pragma once

class Connection;
// Brings a book made from an older template up to date at login: adds the
// columns and posting rules it lacks, each only after a test shows it is
// missing, and fills empty item stock values. One transaction; a failure
// rolls it all back and tells the user, and the login goes on.
void UpgradeBook();
void UpgradeBook(Connection& conn);
