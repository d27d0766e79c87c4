// Pictures of the sales statistics query (both modes) and of the receivables
// list (both views) over the sample book, for looking at them: run under
// xvfb-run with the folder to write into (sales_queries_shots /work/shots/salesqueries);
// writes salesqueries-<window>.png.
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "reports/queries/receivables_window.h"
#include "reports/queries/sales_query_window.h"
#include "support/shots.h"

#include <QApplication>
#include <QRadioButton>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ShotBook shots(argc, argv, QStringLiteral("salesqueries"));

    // A few orders and their movements on the sample's customers and items.
    Connection& c = *gConn;
    c.Execute(QStringLiteral(
        "insert into sOrder(SaleOrderID,CustID,OrderDate,OrderType,Runed,TotalAmount,SumPayment,SumReturn,\"Check\","
        "finished,SaleRepID) values"
        "('XS20240301001','C001','2024年03月01日','订单',1,35600,10000,0,0,0,'001'),"
        "('XS20240305002','C002','2024年03月05日','订单',1,12800,12800,0,0,1,'002'),"
        "('XS20240309003','C003','2024年03月09日','订单',1,8650.5,2000,650.5,0,0,'001'),"
        "('XS20240312004','C001','2024年03月12日','订单',0,4200,0,0,0,0,'003')"));
    c.Execute(
        QStringLiteral("insert into sOrderDetail(SaleOrderID,RowID,ItemID,Qty,Price,QtyShiped,Amount) values"
                       "('XS20240301001',1,'0101001',8,3200,5,25600),('XS20240301001',2,'0102001',4,2500,4,10000),"
                       "('XS20240309003',1,'0101002',2,4325.25,1,8650.5),('XS20240312004',1,'0102001',2,2100,0,4200)"));
    c.Execute(QStringLiteral(
        "insert into iActivities(ActivityID,WareHouseID,Date,ActivityType,TypeID,SourceID,Execute) values"
        "('CK001','01','2024年03月02日','出库',1,'XS20240301001',1),('CK002','01','2024年03月06日','出库',1,"
        "'XS20240305002',1),('RK001','01','2024年03月10日','入库',4,'XS20240301001',1)"));
    c.Execute(QStringLiteral(
        "insert into iActivitiesDetail(ActivityID,RowID,ItemID,ItemQuantities,CheckQuantities,ItemPrice,"
        "ItemTotalMoney,SourcePrice,SourceAmount,ItemUnit) values"
        "('CK001',1,'0101001',0,5,2600,13000,3200,16000,'台'),('CK001',2,'0102001',0,4,1900,7600,2500,10000,'台'),"
        "('CK002',1,'0101002',0,3,3500,10500,4266.67,12800,'台'),('RK001',1,'0101001',1,0,2600,2600,3200,3200,'台')"));

    gMenuKey = QStringLiteral("sReportEasy");
    auto* query = new frmSReportFixed;
    // No start date: every audited order of the sample up to today.
    query->vsDefineFind->SetTextMatrix(1, 3, QString());
    query->kvbGroup_Click(2);
    query->vsDefineFind->Select(6, 2);
    shots.Shoot(query, QStringLiteral("query-customer"));
    query->optItem->click();
    query->vsDefineFind->SetTextMatrix(1, 3, QString());
    query->kvbGroup_Click(2);
    shots.Shoot(query, QStringLiteral("query-item"));
    query->close();

    gMenuKey = QStringLiteral("sReceivable");
    auto* rec = new frmSReceiveable;
    shots.Shoot(rec, QStringLiteral("receivables-order"));
    rec->OptRun->click();
    rec->kvbGroup_Click(2);
    shots.Shoot(rec, QStringLiteral("receivables-shipment"));
    rec->close();
    return 0;
}
