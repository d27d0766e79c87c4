// Every date box of every window the menus open reads a date typed in each
// form a person types one (eight digits, 2026-12-5, 2026/12/05,
// 2026年12月5日) and shows it in the window's form, the same for all four;
// and a text that reads as no date is said once, naming it, the box showing
// the date it held again with its text selected and the keyboard in it.
#include "common/kit/form_controls.h"
#include "controls/kvtext/kvtext.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "program/menu_windows.h"
#include "shell/program_windows/program_windows.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <functional>

namespace {

// The boxes of the window a person can type into, in their order.
QList<kvText*> TypingBoxes(QWidget* window) {
    QList<kvText*> out;
    for (QWidget* w : FormControls(window))
        if (auto* box = qobject_cast<kvText*>(w);
            box && box->isVisible() && box->isEnabled() && !box->Locked() && !box->TextBox()->isReadOnly())
            out << box;
    return out;
}

// Each page of the window's page controls shown in turn (the first as the
// window shows it), and act run on what is shown then.
void OnEveryPage(QWidget* window, const std::function<void()>& act) {
    act();
    for (IndexTab* tabs : window->findChildren<IndexTab*>())
        for (int t = 0; t < tabs->NumTabs(); ++t) {
            tabs->SetCurrTab(t);
            drive::Settle();
            act();
        }
}

// The page the box lies on shown.
void ShowPageOf(QWidget* window, QWidget* box) {
    for (IndexTab* tabs : window->findChildren<IndexTab*>())
        for (int t = 0; t < tabs->NumTabs(); ++t)
            if (QWidget* page = tabs->Page(t); page && page->isAncestorOf(box) && tabs->CurrTab() != t) {
                tabs->SetCurrTab(t);
                drive::Settle();
            }
}

// Whether the box is a date box: its button drops the date picker down.
bool OpensDatePicker(UiScript& ui, kvText* box) {
    const qsizetype before = ui.Unexpected().size();
    box->TextBox()->setFocus(Qt::OtherFocusReason);
    drive::Settle();
    emit box->BtnClick();
    drive::Settle();
    for (const QString& said : ui.Unexpected().mid(before))
        if (said.contains(QStringLiteral("frmDate"))) return true;
    return false;
}

// The window as its menu item opens it, made ready for a date to be typed:
// a new entry begun (新增) where the window has one, a date range chosen
// where it offers one.
QWidget* OpenForDates(const QString& menuKey, const QString& className) {
    QWidget* w = OpenMenuWindow(menuKey, className);
    if (!w) return nullptr;
    const QPointer<QWidget> kept(w);
    if (drive::ToolbarWords(w).contains(QStringLiteral("新增"))) {
        drive::Press(w, QStringLiteral("新增"));
        drive::Settle();
    }
    // A list whose 新增 opens the card in its place.
    if (!kept) {
        w = OpenMenuWindow(menuKey, className);
        if (!w) return nullptr;
    }
    // The option that shows the dates: a list's range, 操作日志's filter.
    for (QRadioButton* range : w->findChildren<QRadioButton*>())
        if ((range->text() == QStringLiteral("时间范围") || range->text() == QStringLiteral("分类显示")) &&
            range->isVisible()) {
            QTest::mouseClick(range, Qt::LeftButton);
            drive::Settle();
        }
    return w;
}

} // namespace

class TestDateBoxes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }
    void cleanup() { rt::SetToday(QDateTime()); }

    void everyDateBoxReadsTheSameForms_data() {
        TestBook book(TestBook::Sample);
        // Windows the main menu opens without a menu key of their own.
        AddMenuWindowRows({{QString(), QStringLiteral("frmreportCenter")}, {QString(), QStringLiteral("frmMLog")}});
    }

    void everyDateBoxReadsTheSameForms() {
        QFETCH(QString, menuKey);
        QFETCH(QString, className);
        SampleBook book;
        // The sample book's open period is December 2026.
        rt::SetToday(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        UiScript ui;
        // What a window says as it opens and begins an entry is its own business here.
        ui.SetFailOnUnexpected(false);
        ui.SetModalsTakeKeyboard(true);
        QWidget* w = OpenForDates(menuKey, className);
        QVERIFY2(w, qPrintable(className));
        // The date boxes, found by their buttons on every page, in a window
        // of their own.
        QStringList dated;
        QList<kvText*> tried;
        OnEveryPage(w, [&] {
            for (kvText* box : TypingBoxes(w)) {
                if (tried.contains(box)) continue;
                tried << box;
                if (OpensDatePicker(ui, box)) dated << box->objectName();
            }
        });
        CloseMenuWindow(w);
        if (dated.isEmpty()) QSKIP("no date box to type into");
        w = OpenForDates(menuKey, className);
        QVERIFY2(w, qPrintable(className));
        const QString dec5 = QStringLiteral("2026年12月05日");
        const QString forms[] = {QStringLiteral("20261205"), QStringLiteral("2026-12-5"), QStringLiteral("2026/12/05"),
                                 QStringLiteral("2026年12月5日")};
        const QString noDate = QStringLiteral("19991345");
        const QString said = QStringLiteral("“19991345”不是有效的日期！");
        QStringList faults;
        for (const QString& name : dated) {
            auto* box = w->findChild<kvText*>(name);
            QVERIFY2(box, qPrintable(name));
            ShowPageOf(w, box);
            QStringList wrong;
            for (const QString& form : forms) {
                const qsizetype before = ui.Unexpected().size();
                drive::Type(box, form);
                drive::Hit(w, Qt::Key_Tab);
                drive::Settle();
                if (box->Text() != dec5) wrong << QStringLiteral("%1 shows \"%2\"").arg(form, box->Text());
                if (QApplication::focusWidget() == box->TextBox()) wrong << form + QStringLiteral(" kept the keyboard");
                if (const QStringList saidThen = ui.Unexpected().mid(before); !saidThen.isEmpty())
                    wrong << form + QStringLiteral(" said ") + saidThen.join(u'|');
            }
            const qsizetype before = ui.Unexpected().size();
            drive::Type(box, noDate);
            drive::Hit(w, Qt::Key_Tab);
            drive::Settle();
            const QStringList saidThen = ui.Unexpected().mid(before);
            if (saidThen.size() != 1 || !saidThen.first().contains(said))
                wrong << noDate + QStringLiteral(" said ") + saidThen.join(u'|');
            if (box->Text() != dec5) wrong << QStringLiteral("%1 shows \"%2\"").arg(noDate, box->Text());
            if (QApplication::focusWidget() != box->TextBox())
                wrong << noDate + QStringLiteral(" left the keyboard in ") + drive::FocusName(w);
            else if (box->TextBox()->selectedText() != box->Text())
                wrong << noDate + QStringLiteral(" left the date unselected");
            if (!wrong.isEmpty()) faults << name + QStringLiteral(": ") + wrong.join(QStringLiteral("; "));
        }
        CloseMenuWindow(w);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n") + faults.join(u'\n')));
    }
};

QTEST_MAIN(TestDateBoxes)
#include "test_date_boxes.moc"
