#pragma once
// The set-up every book must have, whoever made it (the shipped sample or
// the new-book wizard): one administrator of "管理员组"; an industry and a
// taxpayer kind the catalogue knows; twelve calendar periods, one current;
// first-level accounts and aAccList equal to the industry's catalogue chart;
// the rights rows equal to the usable menu nodes; the code rules in gSystem;
// posting rules that are on, and settlement methods, on words and last-level
// accounts the book has.
#include <QStringList>

class Connection;

// Every rule the book breaks, one line each; empty when it holds them all.
QStringList BookSetupProblems(Connection& book, Connection& sys);
