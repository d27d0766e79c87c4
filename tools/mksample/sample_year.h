#pragma once
// The sample company's year: January to November 2026 traded and closed,
// December traded up to the middle of the month and left open.
#include <QStringList>

class Connection;

struct SampleYearResult {
    int documents = 0;
    int monthsClosed = 0;
    QString summary; // documents saved and skipped, by kind
    // Refusals, unexpected messages and failed checks; empty when the year is sound.
    QStringList problems;
};

// Drives the year on the logged-in sample book (gConn and the login state
// on conn). Database errors go to the caller.
SampleYearResult DriveSampleYear(Connection& conn);
