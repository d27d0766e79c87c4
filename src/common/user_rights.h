#pragma once
// The rights of the logged-in user (gRights): which windows the user may open
// and whether a window lets the user add, edit, delete or save. Users of
// "管理员组" have every right; users of "自定义组" have the rights of their
// guserform rows. Group texts are compared after trimming.
#include <QString>

class Connection;

// Loads the readable guserform rows of the user (name trimmed) into gRights,
// in the order the query returns them; none leaves gRights empty. A closed
// book connection is opened again; without one gRights is emptied. A
// database failure throws DbError to the caller.
void LoadUserRights(const QString& userName);
void LoadUserRights(Connection& conn, const QString& userName);

// Whether the user may use a right of the window of menuKey: "IsEditable",
// "IsDeletable", "IsAddNew" or "IsSave" (edit or add). Every group but
// "自定义组" has every right; an unknown right name gives false. Menu keys
// are compared without regard to case, as CanOpenMenu does.
bool HasFormRight(const QString& menuKey, const QString& rightName);

// Whether the user may open the window of menuKey: "管理员组" may open every
// window, any other group the keys of its rows (compared without regard to
// case); an empty or blank key matches no row.
bool CanOpenMenu(const QString& menuKey);

// The group texts.
inline const QString kAdminGroup = QStringLiteral("管理员组");
inline const QString kCustomGroup = QStringLiteral("自定义组");
