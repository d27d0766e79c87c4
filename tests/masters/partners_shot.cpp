// Screenshots of the customer card, the supplier card (every page), the
// customer list, the area window and the region window on the sample book, run by hand under Xvfb:
//   xvfb-run -a -s "-screen 0 1400x1000x24" build/tests/partners_shot <folder>
// It saves partners-*.png in the folder.
#include "masters/master_windows.h"
#include "common/book_settings.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "masters/area_window.h"
#include "masters/customer_list.h"
#include "masters/customer_card.h"
#include "masters/region_window.h"
#include "masters/supplier_card.h"
#include "platform/widgets/indextab.h"
#include "support/test_book.h"

#include <QApplication>
#include <QThread>

namespace {

void Settle() {
    for (int i = 0; i < 15; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

// The folder must already exist, as saving a pixmap does not create it.
void Shot(QWidget* w, const QString& folder, const QString& name) {
    Settle();
    w->grab().save(folder + QStringLiteral("/partners-") + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    RegisterMasterWindows();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    TestBook book(TestBook::Sample);
    book.LoginAs();
    // Settings and period are read before the first window is fetched, so every window starts from
    // the sample book's values.
    LoadBookSettings(book.Conn());
    LoadCurrentPeriod(book.Conn());

    gMenuKey = QStringLiteral("sCustomer");
    auto* card = WindowRegistry::Get<frmSCustomer>();
    card->show();
    card->DataRead(QStringLiteral("C001"));
    // The names are in tab order, since the page number picks both the tab and the file name.
    const char* customerPages[] = {"customer-basic", "customer-related", "customer-history"};
    for (int page = 0; page < 3; ++page) {
        card->vsTab->SetCurrTab(page);
        Shot(card, folder, QString::fromLatin1(customerPages[page]));
    }
    delete card;

    gMenuKey = QStringLiteral("pSupplier");
    auto* supplier = WindowRegistry::Get<frmPSupplier>();
    supplier->show();
    supplier->DataRead(QStringLiteral("S001"));
    const char* supplierPages[] = {"supplier-basic", "supplier-other", "supplier-history"};
    for (int page = 0; page < 3; ++page) {
        supplier->vsTab->SetCurrTab(page);
        // The history page also gets the Click signal that a user's click on the tab would send;
        // the other pages are only selected.
        if (page == 2) emit supplier->vsTab->Click();
        Shot(supplier, folder, QString::fromLatin1(supplierPages[page]));
    }
    delete supplier;

    auto* area = WindowRegistry::Get<frmMArea>();
    area->show();
    Shot(area, folder, QStringLiteral("area"));
    delete area;

    auto* region = WindowRegistry::Get<frmSRegion>();
    region->show();
    Shot(region, folder, QStringLiteral("region"));
    delete region;

    gMenuKey = QStringLiteral("sCustomerList");
    auto* list = WindowRegistry::Get<frmSCustomerList>();
    list->show();
    Shot(list, folder, QStringLiteral("customer-list"));
    delete list;
    return 0;
}
