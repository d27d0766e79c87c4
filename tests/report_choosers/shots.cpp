// Pictures of the three report choosers, the purchase chooser with the
// supplier purchase detail open, over a small book (run under xvfb-run with
// the folder to write into).
#include "chooser_driver.h"
#include "common/kit/window_registry.h"
#include "controls/kvtext/kvtext.h"
#include "purchase_reports/purchase_book.h"
#include "reports/choosers/inventory_report_chooser.h"
#include "reports/choosers/purchase_report_chooser.h"
#include "reports/choosers/sales_report_chooser.h"
#include "reports/fixed/fixed_report_windows.h"
#include "reports/purchase/purchase_report_windows.h"
#include "support/test_book.h"

#include <QApplication>
#include <QDir>
#include <QPainter>

// Each chooser is photographed in turn and hidden before the next one opens; the purchase chooser
// stays up, so that it and its report can be joined in one picture.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/work/shots/choosers");
    QDir().mkpath(out);
    TestBook book;
    book.LoginAs();
    pb::Standard(book);
    // Without a registered maker for its window class, a double-clicked report opens nothing.
    RegisterFixedReportWindows();
    RegisterPurchaseReportWindows();
    auto settle = [&] {
        // Handling one event can post others, such as layout and paint requests, hence several
        // rounds.
        for (int i = 0; i < 5; ++i) app.processEvents();
    };
    auto shoot = [&](QWidget* w, const QString& file) {
        w->show();
        w->raise();
        w->activateWindow();
        settle();
        w->grab().save(out + QLatin1Char('/') + file);
    };

    frmSfixreport sales;
    shoot(&sales, QStringLiteral("sales.png"));
    chooser::Click(&sales, QStringLiteral("货品销售汇总表"));
    shoot(&sales, QStringLiteral("sales.png"));
    sales.hide();

    frmIFixreport inventory;
    shoot(&inventory, QStringLiteral("inventory-first.png"));
    // This report brings both the date boxes and the item and warehouse filters into view.
    chooser::Click(&inventory, QStringLiteral("库存明细表"));
    inventory.kvtItem->SetText(QStringLiteral("台灯"));
    shoot(&inventory, QStringLiteral("inventory-filters.png"));
    inventory.hide();

    frmPreport purchase;
    shoot(&purchase, QStringLiteral("purchase.png"));
    // The range is set before the double click, which hands it over to the report. March 2024
    // takes in PO1 of the small book and leaves out February's PO2.
    purchase.kvtStartdate->SetText(QStringLiteral("2024年03月01日"));
    purchase.kvtEnddate->SetText(QStringLiteral("2024年03月31日"));
    chooser::DoubleClick(&purchase, QStringLiteral("供应商采购明细表"));
    settle();
    // The chooser and the report it opened, side by side on one picture.
    QWidget* report =
        WindowRegistry::FindByCaption(QStringLiteral("frmPFixedReport"), QStringLiteral("供应商采购明细表"));
    // The exit code tells of a report that did not open; the earlier pictures are already written.
    if (!report) return 1;
    const QPixmap left = purchase.grab();
    const QPixmap right = report->grab();
    // Widths of 600 and 800 make a picture 1410 wide, as high as the taller window; the grey fills
    // the gap and the space under the shorter one.
    QPixmap both(left.width() + right.width() + 10, std::max(left.height(), right.height()));
    both.fill(Qt::darkGray);
    QPainter p(&both);
    p.drawPixmap(0, 0, left);
    p.drawPixmap(left.width() + 10, 0, right);
    // Painting ends before the pixmap is saved.
    p.end();
    both.save(out + QStringLiteral("/purchase-with-report.png"));
    return 0;
}
