// Pictures of the fixed report windows on a small book (run under xvfb-run).
#include "platform/grid/flexgrid.h"
#include "reports/fixed/inventory_report.h"
#include "reports/fixed/sales_report.h"
#include "report_book.h"
#include "support/test_book.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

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
        for (int i = 0; i < 5; ++i) app.processEvents();
        w->grab().save(out + QLatin1Char('/') + file);
    };
    frmSReport s;
    gReportName = QStringLiteral("客户销售明细表");
    s.formrefresh();
    shoot(&s, QStringLiteral("sss2.png"));
    s.hide();

    rb::Item(book, QStringLiteral("B"), QStringLiteral("灯泡"), QStringLiteral("E27"));
    rb::Movement(book, QStringLiteral("RK0"), QStringLiteral("入库"), 1, QStringLiteral("W"),
                 QStringLiteral("2024年02月10日"), QString(), QStringLiteral("A"), 30, 900);
    rb::Movement(book, QStringLiteral("RK2"), QStringLiteral("入库"), 6, QStringLiteral("W"),
                 QStringLiteral("2024年03月06日"), QString(), QStringLiteral("B"), 5, 25);
    frmIReport inv;
    gReportName = QStringLiteral("库存明细表");
    gReportDateFrom = QStringLiteral("2024年03月01日");
    gReportDateTo = QStringLiteral("2024年03月31日");
    inv.formrefresh();
    shoot(&inv, QStringLiteral("iii11.png"));
    return 0;
}
