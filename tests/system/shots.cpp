// Pictures of the settings windows on a copy of the sample book, for looking
// at them: system-<window>.png in the folder given (default /work/shots).
// Run under xvfb-run.
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/grid/flexgrid.h"
#include "support/test_book.h"
#include "system/frm_m_book_parameter.h"
#include "system/frm_m_log.h"
#include "system/frm_m_my_info.h"
#include "system/frm_m_no_sn_set.h"
#include "system/frm_m_tax1.h"
#include "system/frm_m_user.h"
#include "system/frm_m_user_set.h"
#include "platform/widgets/indextab.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace {
// Works on a window already on screen too, since show() then changes nothing; that lets one window
// be pictured twice in different states.
void Shot(QWidget* w, const QString& folder, const QString& name) {
    w->show();
    // Runs the event loop for 150 ms, so layout, painting and queued work happen before the grab;
    // without it the picture could miss them.
    QTest::qWait(150);
    w->grab().save(folder + QStringLiteral("/system-") + name + QStringLiteral(".png"));
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/work/shots");
    // Makes missing parent folders as well and accepts an existing one; saving a picture creates
    // no folder itself.
    QDir().mkpath(folder);
    TestBook book(TestBook::Sample);
    book.LoginAs();
    LoadCurrentPeriod(book.Conn());
    book.Exec(
        QStringLiteral("insert into gUser (UserName,EmpName,UserGroup,PassWord) values ('bob','张三','自定义组','x')"));
    // Gives bob a copy of each of system's menu rows, with mixed rights: a MenuID starting with B
    // gets IsReadable 0, one starting with A gets IsDeletable 0, others get 1 throughout.
    book.Exec(
        QStringLiteral("insert into guserform (UserName,MenuID,MenuName,MenuKey,MenuIco,IsReadable,IsEditable,"
                       "IsAddNew,IsDeletable) select 'bob',MenuID,MenuName,MenuKey,MenuIco,MenuID not like 'B%',1,1,"
                       "MenuID not like 'A%' from guserform where UserName='system'"));
    {
        // Each block destroys its window before the next is made, while book outlives them all.
        frmMUserSet w;
        QString name = QStringLiteral("bob");
        w.show();
        w.ShowData(name);
        w.vsF1->SetIsCollapsed(2, flexOutlineExpanded);
        Shot(&w, folder, QStringLiteral("users-and-rights"));
    }
    {
        frmMUser w;
        Shot(&w, folder, QStringLiteral("user-list"));
    }
    {
        frmMLog w;
        Shot(&w, folder, QStringLiteral("work-log"));
    }
    {
        frmMNoSnSet w;
        Shot(&w, folder, QStringLiteral("numbering-rules"));
    }
    {
        frmMMyInfo w;
        Shot(&w, folder, QStringLiteral("company-info"));
        // The second picture needs the tab switched first; Shot's wait then lets the new page
        // paint.
        w.vsIT->SetCurrTab(1);
        Shot(&w, folder, QStringLiteral("company-info-taxes"));
    }
    {
        frmMTax1 w;
        Shot(&w, folder, QStringLiteral("tax-items"));
    }
    {
        frmMBookParameter w;
        Shot(&w, folder, QStringLiteral("book-parameters"));
    }
    return 0;
}
