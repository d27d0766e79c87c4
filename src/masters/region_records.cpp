/*
 * Keeps single rows of cRegion: it forms region codes, supplies the query a caller reads a stored
 * region with, and writes or removes a row. SaveRegionRecord does its duplicate check and all its
 * writes between opening the transaction and the one commit at its end. Codes are trimmed before
 * they reach a statement, so spaces around a typed code make no difference.
 */
#include "masters/region_records.h"

#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

QString RegionCode(const QString& code, const QString& superCode) {
    const QString c = TrimSpaces(code);
    const QString s = TrimSpaces(superCode);
    if (s.isEmpty()) return c;
    // With superior "02", "01" becomes "0201" and "0201" stays. "02" itself becomes "0202", so a
    // region does not end up with its superior's own code.
    if (!c.startsWith(s) || c.size() == s.size()) return s + c;
    return c;
}

QVector<RowsRead> RegionRows(const QString& code) {
    return {{QStringLiteral("select RegionName,SuperRegionID,SuperRegionName,LowestRegion,Description,RegionLevel "
                            "from cRegion where regionid=?"),
             {TrimSpaces(code)}}};
}

RegionSaveResult SaveRegionRecord(Connection& conn, RegionRecord& rec, int baseLevel, bool isNew,
                                  const QString& oldName) {
    rec.code = TrimSpaces(rec.code);
    rec.name = TrimSpaces(rec.name);
    const QString superCode = TrimSpaces(rec.superCode);
    // The level is worked out here and never written back to the window, so a
    // refused or failed save leaves the form as it was for the retry.
    const int level = isNew ? baseLevel + 1 : baseLevel;
    Transaction tx(conn);
    if (isNew) {
        // Nothing has been written yet at this point, so a refused code leaves the table as it
        // was.
        if (conn.Exists(QStringLiteral("select 1 from cRegion where RegionID=? LIMIT 1"), {rec.code}))
            return RegionSaveResult::CodeExists;
    } else {
        // The insert below writes the whole row for new and changed regions alike, so the stored
        // row has to go first.
        conn.Execute(QStringLiteral("delete from cregion where regionid=?"), {rec.code});
        if (rec.name != TrimSpaces(oldName))
            conn.Execute(QStringLiteral("update cregion set SuperRegionName=? where SuperRegionID=?"),
                         {rec.name, rec.code});
    }
    if (!superCode.isEmpty())
        conn.Execute(QStringLiteral("update cregion set LowestRegion=0 where regionid=?"), {superCode});
    conn.Execute(QStringLiteral("Insert Into cRegion(RegionID,RegionName,SuperRegionID,SuperRegionName,Description,"
                                "RegionLevel,LowestRegion) Values(?,?,?,?,?,?,?)"),
                 {rec.code, rec.name, superCode, TrimSpaces(rec.superName), TrimSpaces(rec.description), level,
                  rec.lowest ? 1 : 0});
    tx.Commit();
    return RegionSaveResult::Saved;
}

int RegionChildCount(Connection& conn, const QString& code) {
    return conn.Scalar(QStringLiteral("Select count(*) From cRegion Where SuperRegionID=?"), {TrimSpaces(code)})
        .toInt();
}

void DeleteRegionRecord(Connection& conn, const QString& code) {
    conn.Execute(QStringLiteral("delete from cregion where regionid=?"), {TrimSpaces(code)});
}
