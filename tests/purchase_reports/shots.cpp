// Pictures of the purchase report window on a small book (run under xvfb-run).
#include "platform/grid/flexgrid.h"
#include "purchase_book.h"
#include "reports/purchase/purchase_report.h"
#include "support/test_book.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/work/shots/purchasereports");
    QDir().mkpath(out);
    TestBook book;
    pb::Standard(book);
    // PO3 has a header and a receipt but no order lines. Its total is still owed in full, and 8 of
    // B for 880 gives a unit price of 110.
    pb::Supplier(book, QStringLiteral("S03"), QStringLiteral("南方电器有限公司"));
    pb::Order(book, QStringLiteral("PO3"), QStringLiteral("S03"), QStringLiteral("2024年03月12日"), 880, 880);
    pb::Receipt(book, QStringLiteral("RK3"), QStringLiteral("PO3"), QStringLiteral("2024年03月15日"),
                QStringLiteral("B"), 8, 880);
    auto shoot = [&](QWidget* w, const QString& file) {
        w->show();
        // Several rounds let the layout and paint events that follow show() run before the picture
        // is taken.
        for (int i = 0; i < 5; ++i) app.processEvents();
        w->grab().save(out + QLatin1Char('/') + file);
        w->hide();
    };
    frmPFixedReport w;
    const struct {
        const char* name;
        const char* file;
    } shots[] = {{"供应商采购明细表", "ppp6.png"},
                 {"采购订单执行情况表", "ppp11.png"},
                 {"供应商采购订单明细表", "ppp2.png"}};
    for (const auto& s : shots) {
        // The window takes its report and range from these globals, so they are set before
        // formrefresh. Empty dates leave the range open at both ends.
        gReportName = QString::fromUtf8(s.name);
        gReportDateFrom = QString();
        gReportDateTo = QString();
        w.formrefresh();
        shoot(&w, QString::fromLatin1(s.file));
        // The right-hand columns: amounts, totals, the audit flag.
        w.vsResult->SetLeftCol(qMax(0, w.vsResult->Cols() - 5));
        // The second picture starts at the fifth column from the end: column 7 of 12, or column 0
        // when there are five or fewer.
        shoot(&w, QStringLiteral("right_") + QString::fromLatin1(s.file));
    }
    return 0;
}
