/*
 * Reads and writes the rows of cProvince, where provinces and cities share one table and a city
 * points to its province through SuperProvinceID. SaveAreaRecord keeps the check for an existing
 * code, the replacement of the row and the renaming of the cities in one transaction, so they take
 * effect together. Codes are trimmed before they are stored or searched for.
 */
#include "masters/area_records.h"

#include "common/field_value.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/runtime/characters.h"

QString AreaSaveCode(const QString& code, const QString& superCode) {
    const QString c = TrimSpaces(code);
    const QString s = TrimSpaces(superCode);
    if (s.isEmpty()) return c;
    // With the superior 01, the code 05 becomes 0105 and 0105 stays as it is, while 01 becomes
    // 0101, because an area must not take its superior's own code.
    if (!c.startsWith(s) || c == s) return LeftCharacters(s + c, 50);
    return c;
}

QVector<RowsRead> AreaRows(const QString& code) {
    return {{QStringLiteral("select Province,SuperProvinceID,SuperProvinceName,Description,ProvincLevel from cProvince "
                            "where ProvinceID=?"),
             {TrimSpaces(code)}}};
}

AreaSaveResult SaveAreaRecord(Connection& conn, AreaRecord& rec, bool isNew) {
    rec.code = TrimSpaces(rec.code);
    rec.name = TrimSpaces(rec.name);
    Transaction tx(conn);
    Recordset old = conn.OpenRecordset(QStringLiteral("select Province from cProvince where ProvinceID=?"), {rec.code});
    if (isNew && !old.IsEOF()) return AreaSaveResult::CodeExists;
    // The stored name has to be read before the delete removes its row; the comparison further
    // down decides by it whether the cities need the new name.
    const QString oldName = old.IsEOF() ? QString() : TrimSpaces(FieldValue(old.Fields(0)).toString());
    conn.Execute(QStringLiteral("delete from cProvince where ProvinceID=?"), {rec.code});
    conn.Execute(QStringLiteral("Insert Into cProvince(ProvinceID,Province,SuperProvinceID,SuperProvinceName,"
                                "Description,ProvincLevel) Values(?,?,?,?,?,?)"),
                 {rec.code, rec.name, TrimSpaces(rec.superCode), TrimSpaces(rec.superName), TrimSpaces(rec.description),
                  rec.level});
    if (!old.IsEOF() && oldName != rec.name) {
        // The cards' city pickers find a province's cities by its name.
        conn.Execute(QStringLiteral("update cProvince set SuperProvinceName=? where SuperProvinceID=?"),
                     {rec.name, rec.code});
    }
    tx.Commit();
    return AreaSaveResult::Saved;
}

int AreaChildCount(Connection& conn, const QString& code) {
    return conn.Scalar(QStringLiteral("Select count(*) From cProvince Where SuperProvinceID=?"), {TrimSpaces(code)})
        .toInt();
}

void DeleteAreaRecord(Connection& conn, const QString& code) {
    conn.Execute(QStringLiteral("delete from cProvince where ProvinceID=?"), {TrimSpaces(code)});
}
