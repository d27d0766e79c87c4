// Pictures of the fixed report windows on a small book (run under xvfb-run).
#include "platform/grid/flexgrid.h"
#include "reports/fixed/inventory_report.h"
#include "reports/fixed/sales_report.h"
#include "report_book.h"
#include "support/test_book.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

// Each picture takes the same steps: the report name goes into gReportName, formrefresh builds the
// report, shoot saves it. The book grows between pictures, so the place of an insert decides which
// reports see it. The event loop is never entered; shoot handles the events itself.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/work/shots/fixedreports");
    QDir().mkpath(out);
    TestBook book;
    rb::SaleAndReturn(book);
    rb::Customer(book, QStringLiteral("C02"), QStringLiteral("西城百货"));
    rb::Order(book, QStringLiteral("SO2"), QStringLiteral("C02"), QStringLiteral("2024年03月03日"), 200);
    rb::Movement(book, QStringLiteral("CK2"), QStringLiteral("出库"), 1, QStringLiteral("W"),
                 QStringLiteral("2024年03月09日"), QStringLiteral("SO2"), QStringLiteral("A"), 4, 120, 200);
    auto shoot = [&](QWidget* w, const QString& file) {
        w->show();
        // Showing a window only queues its layout and paint events. Several passes let events
        // posted while handling earlier ones run before the picture is taken.
        for (int i = 0; i < 5; ++i) app.processEvents();
        // grab renders the widget itself into a pixmap, and the file's extension picks the image
        // format.
        w->grab().save(out + QLatin1Char('/') + file);
    };
    frmSReport s;
    // Taken before the book is extended, so this picture rests on just the two orders and their
    // movements.
    gReportName = QStringLiteral("客户销售明细表");
    s.formrefresh();
    shoot(&s, QStringLiteral("sss2.png"));
    s.hide();

    rb::Item(book, QStringLiteral("B"), QStringLiteral("灯泡"), QStringLiteral("E27"));
    rb::Movement(book, QStringLiteral("RK0"), QStringLiteral("入库"), 1, QStringLiteral("W"),
                 QStringLiteral("2024年02月10日"), QString(), QStringLiteral("A"), 30, 900);
    rb::Movement(book, QStringLiteral("RK2"), QStringLiteral("入库"), 6, QStringLiteral("W"),
                 QStringLiteral("2024年03月06日"), QString(), QStringLiteral("B"), 5, 25);
    // The rest of the sales reports on a book with a salesman, order lines,
    // delivery lines and a finished order (SSS10's check box).
    book.Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName) values('E1','王一')"));
    // 350 is the sale of 500 less the return of 150. SO2 keeps Finished at 0 from Order, which
    // leaves one finished and one open order.
    book.Exec(QStringLiteral("update sOrder set SaleRepID='E1',sumAmount=350,SumPayment=100,Finished=1 where "
                             "SaleOrderID='SO1'"));
    book.Exec(QStringLiteral("update sOrder set SaleRepID='E1',sumAmount=200 where SaleOrderID='SO2'"));
    // SO1 is shipped in full, 10 of 10, and SO2 in part, 4 of 6. The sOrderRun rows below repeat
    // these shipped quantities with the dates of CK1 and CK2.
    book.Exec(QStringLiteral("insert into sOrderDetail(SaleOrderID,RowID,ItemID,Qty,Amount,QtyShiped,sumAmount) "
                             "values('SO1',1,'A',10,500,10,500),('SO2',1,'A',6,200,4,120)"));
    book.Exec(QStringLiteral("insert into sOrderRun(RunID,SaleOrderId,SaleRunRowID,ItemID,shipDate,ShippedQty) "
                             "values('FH1','SO1',1,'A','2024年03月05日',10),('FH2','SO2',1,'A','2024年03月09日',4)"));
    const QStringList sales = {
        QStringLiteral("客户销售汇总表"),     QStringLiteral("货品销售汇总表"),   QStringLiteral("货品销售明细表"),
        QStringLiteral("业务员销售汇总表"),   QStringLiteral("业务员销售明细表"), QStringLiteral("货品销售毛利汇总表"),
        QStringLiteral("货品销售毛利明细表"), QStringLiteral("销售订单毛利表"),   QStringLiteral("销售订单执行情况表"),
        QStringLiteral("月度销售统计表"),     QStringLiteral("客户销售订单欠款表"), QStringLiteral("销售发货明细表"),
        QStringLiteral("客户销售订单汇总表"), QStringLiteral("客户销售订单明细表"), QStringLiteral("货品销售订单汇总表"),
        QStringLiteral("货品销售订单明细表")};
    for (const QString& name : sales) {
        gReportName = name;
        s.formrefresh();
        // The file is named after strReportID, so the name must be read after formrefresh has run
        // for this report.
        shoot(&s, s.strReportID.toLower() + QStringLiteral(".png"));
    }
    s.hide();

    frmIReport inv;
    gReportName = QStringLiteral("库存明细表");
    // The loop at the end sets gReportName alone, so this March range is meant for its reports
    // too.
    gReportDateFrom = QStringLiteral("2024年03月01日");
    gReportDateTo = QStringLiteral("2024年03月31日");
    inv.formrefresh();
    shoot(&inv, QStringLiteral("iii11.png"));

    // The other inventory reports: stock rows, limits, count sheets, categories.
    rb::Warehouse(book, QStringLiteral("W2"), QStringLiteral("东区分仓"));
    rb::Stock(book, QStringLiteral("W"), QStringLiteral("A"), 27, 810);
    rb::Stock(book, QStringLiteral("W"), QStringLiteral("B"), 5, 25);
    rb::Stock(book, QStringLiteral("W2"), QStringLiteral("A"), 3, 90);
    book.Exec(QStringLiteral("insert into iCat(CatCode,CatID,CatName,Level,LastLevel) values('01','01','照明',1,1)"));
    // CurrentQty and costAmount match A's stock rows: 27 + 3 = 30 and 810 + 90 = 900. A is over
    // its upper limit, 30 against 20, and B below is under its lower one, 5 against 10.
    book.Exec(QStringLiteral("update iItem set CatCode='01',CurrentQty=30,costAmount=900,HighestPoint=20,"
                             "LowestPoint=5 where ItemID='A'"));
    book.Exec(QStringLiteral("update iItem set CatCode='01',CurrentQty=5,costAmount=25,HighestPoint=100,"
                             "LowestPoint=10 where ItemID='B'"));
    book.Exec(QStringLiteral("insert into Icheck(StockCheckID,Date,WareHouseId) values('PD1','2024年03月20日','W')"));
    // One line with a surplus, 27 + 2 = 29, and one with a shortage, 5 - 1 = 4, so that both count
    // reports have something to show.
    book.Exec(QStringLiteral("insert into iCheckDetail(StockCheckID,RowID,ItemID,AccountQty,DiffQty,StockQty,PostQty) "
                             "values('PD1',1,'A',27,2,29,2),('PD1',2,'B',5,-1,4,-1)"));
    const QStringList stock = {QStringLiteral("库存数量明细表"), QStringLiteral("货品数量明细表"),
                               QStringLiteral("超额货品报警表"), QStringLiteral("短缺货品报警表"),
                               QStringLiteral("仓库盘盈统计表"), QStringLiteral("仓库盘亏统计表"),
                               QStringLiteral("货品收发汇总表"), QStringLiteral("货品分类库存表"),
                               QStringLiteral("其它出入库明细表"), QStringLiteral("库存汇总表")};
    for (const QString& name : stock) {
        gReportName = name;
        inv.formrefresh();
        shoot(&inv, inv.strReportID + QStringLiteral(".png"));
    }
    return 0;
}
