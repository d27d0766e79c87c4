#pragma once
// The stock a count test starts from: the slip tests' fixture on the posting
// book (today 2024-03-15, two decimals; warehouses 01 主仓库, 02 分仓库, 03
// out of use; employees E01 张三, E02 李四; A001 10 units worth 100.00 and
// B001 3 units worth 10.00, both in 01) and helpers that write count sheets.
#include "inventory/counts/stock_count_records.h"
#include "stock_slips/slip_fixture.h"

// An unprocessed sheet of warehouse 01 dated 2024年03月10日 made by E01, with
// lines "item|book|diff" numbered in order.
inline void AddSheet(TestBook& book, const QString& no, const QStringList& lines, const QString& wh = "01") {
    book.Exec(QStringLiteral("insert into Icheck(StockCheckID,[Date],Register,WareHouseId,Note) "
                             "values(?,'2024年03月10日','E01',?,'')"),
              {no, wh});
    int row = 0;
    for (const QString& l : lines) {
        const QStringList p = l.split(QLatin1Char('|'));
        const double bookQty = p[1].toDouble(), diff = p[2].toDouble();
        book.Exec(QStringLiteral("insert into iCheckDetail(StockCheckID,RowID,ItemID,AccountQty,DiffQty,StockQty,"
                                 "CheckReason) values(?,?,?,?,?,?,'')"),
                  {no, ++row, p[0], bookQty, diff, bookQty + diff});
    }
}

// The post input of a saved sheet as the processing window hands it over,
// with the quantities to process by item ("" leaves the cell blank).
inline PostInput PostOf(TestBook& book, const QString& no, const QHash<QString, QString>& post,
                        const QString& approver = QStringLiteral("E02")) {
    CheckPostSheet s;
    ReadCheckPost(book.Conn(), no, s);
    PostInput in;
    in.number = no;
    in.date = s.date;
    in.warehouseId = s.warehouseId;
    in.approverId = approver;
    in.note = QStringLiteral("处理");
    for (const CheckPostLine& l : s.lines) {
        PostRow r;
        r.itemId = l.itemId;
        r.itemName = l.itemName;
        r.unit = l.unit;
        r.bookQty = l.bookQty;
        r.diffQty = l.diffQty;
        r.postText = post.value(l.itemId);
        r.reason = QStringLiteral("原因") + l.itemId;
        in.rows.append(r);
    }
    in.rows.append(PostRow()); // the blank rows below the lines
    return in;
}
