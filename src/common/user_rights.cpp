/*
 * Loads a user's guserform rows into gRights, from which the two checks then answer without a
 * query. LoadUserRights must therefore run, and gUserGroup be set, before they are asked. A user
 * in neither named group passes every HasFormRight test, yet CanOpenMenu still wants a row for the
 * key.
 */
#include "common/user_rights.h"

#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"

void LoadUserRights(Connection& conn, const QString& userName) {
    if (!conn.IsOpen()) conn.Open();
    // The name is bound, so a name with an apostrophe is looked up like any other.
    Recordset rs =
        conn.OpenRecordset(QStringLiteral(" select MenuKey,IsReadable,IsEditable,IsDeletable,IsAddNew,MenuID,MenuName "
                                          "from guserform where IsReadable<>0 and UserName=?"),
                           {TrimSpaces(userName)});
    // Filled apart from gRights and assigned at the end, so a DbError while reading leaves the
    // earlier rights in place.
    QVector<UserRight> rights;
    rights.reserve(rs.RecordCount());
    for (; !rs.IsEOF(); rs.MoveNext()) {
        UserRight r;
        r.menuKey = FieldValue(rs.Fields(QStringLiteral("MenuKey"))).toString();
        r.editable = FieldValue(rs.Fields(QStringLiteral("IsEditable"))).toBool();
        r.deletable = FieldValue(rs.Fields(QStringLiteral("IsDeletable"))).toBool();
        r.addNew = FieldValue(rs.Fields(QStringLiteral("IsAddNew"))).toBool();
        r.menuId = FieldValue(rs.Fields(QStringLiteral("MenuID"))).toString();
        r.menuName = FieldValue(rs.Fields(QStringLiteral("MenuName"))).toString();
        rights.append(r);
    }
    gRights = rights;
}

void LoadUserRights(const QString& userName) {
    if (!gConn) {
        gRights.clear();
        return;
    }
    LoadUserRights(*gConn, userName);
}

bool HasFormRight(const QString& menuKey, const QString& rightName) {
    if (gUserGroup.trimmed() != kCustomGroup) return true;
    // Module and group rows carry no key: a window opened without a key gets
    // no right from them.
    if (menuKey.trimmed().isEmpty()) return false;
    for (const UserRight& r : gRights) {
        // The first row with the key decides; a later row with the same key is not looked at.
        if (r.menuKey.compare(menuKey, Qt::CaseInsensitive) != 0) continue;
        if (rightName == u"IsEditable") return r.editable;
        if (rightName == u"IsDeletable") return r.deletable;
        if (rightName == u"IsAddNew") return r.addNew;
        // A row with only IsAddNew set gives true here but false for "IsEditable".
        if (rightName == u"IsSave") return r.editable || r.addNew;
        return false;
    }
    return false;
}

bool CanOpenMenu(const QString& menuKey) {
    if (gUserGroup.trimmed() == kAdminGroup) return true;
    if (menuKey.trimmed().isEmpty()) return false;
    // Finding the row is enough, since the query loads only those with IsReadable<>0.
    for (const UserRight& r : gRights)
        if (r.menuKey.toUpper() == menuKey.toUpper()) return true;
    return false;
}
