// A window made with the kit, driven as a user would: its toolbar by the
// user's rights, the Ctrl keys, the focus colours, the work log entry, the
// look after the set-up, locking and the grid set-up.
#include "common/kit/ask_again.h"
#include "common/kit/control_dates.h"
#include "common/kit/edit_state.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/kit/module_colors.h"
#include "common/kit/res_pictures.h"
#include "common/kit/picture_box.h"
#include "common/user_rights.h"
#include "common/kit/window_registry.h"
#include "common/kit/work_area.h"
#include "common/kit/work_window.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/rich_text_box.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <functional>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>
#include <QTest>

namespace {

// A document window as the later windows are made: its own controls, the
// kit's set-up in its load step and a handler that acts on the toolbar word.
class KitWindow : public WorkWindow {
public:
    KitWindow() {
        kvtCustID = new kvText(this);
        kvtCustID->setObjectName(QStringLiteral("kvtCustID"));
        geom::SetGeometry(kvtCustID, 1000, 800, 1800, 300);
        txtMemo = new QLineEdit(this);
        txtMemo->setObjectName(QStringLiteral("txtMemo"));
        geom::SetGeometry(txtMemo, 1000, 1200, 1800, 300);
        kvtItem = new kvText(this);
        kvtItem->setObjectName(QStringLiteral("kvtItem"));
        geom::SetGeometry(kvtItem, 1000, 1600, 1800, 300);
        lblCust = new QLabel(QStringLiteral("客户"), this);
        lblCust->setObjectName(QStringLiteral("lblCust"));
        geom::SetGeometry(lblCust, 300, 830, 600, 270);
        chkStop = new QCheckBox(QStringLiteral("停用"), this);
        chkStop->setObjectName(QStringLiteral("chkStop"));
        geom::SetGeometry(chkStop, 3200, 800, 900, 300);
        rtbNote = new RichTextBox(this);
        rtbNote->setObjectName(QStringLiteral("rtbNote"));
        geom::SetGeometry(rtbNote, 3200, 1200, 3000, 700);
        txtRemark = new QTextEdit(this); // a plain multi-line text box
        txtRemark->setObjectName(QStringLiteral("txtRemark"));
        geom::SetGeometry(txtRemark, 3200, 2000, 3000, 100);
        txtRemark->setPlainText(QStringLiteral("left from design"));
        rtbNote->setPlainText(QStringLiteral("kept"));
        vsF1 = new FlexGrid(this);
        vsF1->setObjectName(QStringLiteral("vsF1"));
        vsF1->SetCols(4);
        vsF1->SetRows(3);
        geom::SetGeometry(vsF1, 100, 2100, 7200, 3000);
        kvtCustID->SetText(QStringLiteral("left from design"));
        txtMemo->setText(QStringLiteral("left from design"));
    }

    void Load(const QString& area, const QString& words, const QString& caption = QStringLiteral("销售订单")) {
        InitForm(area, QStringLiteral("sOrder"), words, this, caption);
    }

    // Most data windows refuse the apostrophe and the semicolon at window
    // level; this one also types codes in capitals.
    void Form_KeyPress(int& keyAscii) override {
        if (keyAscii == '\'' || keyAscii == ';')
            keyAscii = 0;
        else if (upperCase && keyAscii >= 'a' && keyAscii <= 'z')
            keyAscii -= 32;
    }
    void Form_KeyDown(int& keyCode, int& shift) override {
        if (keyCode == 13) ++enterSeen;
        WorkWindow::Form_KeyDown(keyCode, shift);
    }

    void kvbGroup_Click(int index) override {
        pressed << kvbGroup[index]->Caption();
        pressedIndex << index;
        if (onSave && kvbGroup[index]->Caption() == QStringLiteral("保存")) onSave();
        WorkWindow::kvbGroup_Click(index);
    }

    kvText* kvtCustID;
    QLineEdit* txtMemo;
    kvText* kvtItem;
    QLabel* lblCust;
    QCheckBox* chkStop;
    RichTextBox* rtbNote;
    QTextEdit* txtRemark;
    FlexGrid* vsF1;
    QStringList pressed;
    QList<int> pressedIndex;
    std::function<void()> onSave; // the window's 保存
    bool upperCase = false;
    int enterSeen = 0;
};

// Counts the F1 presses that reach a widget.
class HelpKeyCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) ++count;
        return false;
    }
};

// The captions of kvbGroup by index; missing elements read "".
QStringList captionsByIndex(const KitWindow& w) {
    QStringList out;
    for (kvButton* b : w.kvbGroup) out << (b ? b->Caption() : QString());
    return out;
}

void addRight(TestBook& book, const QString& user, const QString& key, bool edit, bool del, bool add) {
    book.Exec(QStringLiteral("INSERT INTO guserform (UserName, MenuID, MenuName, MenuKey, IsReadable, "
                             "IsEditable, IsDeletable, IsAddNew) VALUES (?,'ABA','销售订单',?,1,?,?,?)"),
              {user, key, int(edit), int(del), int(add)});
}

} // namespace

class KitWindowTest : public QObject {
    Q_OBJECT
private slots:
    void toolbarByRights_data();
    void toolbarByRights();
    void toolbarLook();
    void ctrlKeysPressToolbarWords();
    void ctrlKeysWithoutTheButton();
    void ctrlQClosesTheWindow();
    void windowSeesKeysFirst();
    void helpWordSendsF1();
    void dialogWithToolbar();
    void focusColours_data();
    void focusColours();
    void lockedBoxKeepsNeutral();
    void setUpLooksAndLogs();
    void apostrophesInUserAndCaption();
    void lockAndUnlock();
    void gridSetUp();
    void gridFitsItsContainer();
    void aRefusedDateIsAskedAgainInItsOwnWindowOnly_data();
    void aRefusedDateIsAskedAgainInItsOwnWindowOnly();
    void aRefusedCodeIsAskedAgainKeepingTheStoredOne_data();
    void aRefusedCodeIsAskedAgainKeepingTheStoredOne();
    void aValueChangesOnlyByWhatWasTypedAndTaken_data();
    void aValueChangesOnlyByWhatWasTypedAndTaken();
    void aValueTypedBeforeAMessageIsStillChecked_data();
    void aValueTypedBeforeAMessageIsStillChecked();
    void aDateBoxReadsEveryTypedForm_data();
    void aDateBoxReadsEveryTypedForm();
    void aCellChangesOnlyByWhatWasTypedAndTaken_data();
    void aCellChangesOnlyByWhatWasTypedAndTaken();
    void aWindowActivatedAgainGivesTheKeyboardBack_data();
    void aWindowActivatedAgainGivesTheKeyboardBack();
    void ctrlTabGoesAlongTheWorkWindows();
    void aSwitchRunsNoCheck_data();
    void aSwitchRunsNoCheck();
    void aWindowReenteredElsewhereLeavesTheControlFirst();
    void aCheckNeverRunsInsideItsOwnMessage();
    void aSaveChecksTheBoxStillAsked_data();
    void aSaveChecksTheBoxStillAsked();
    void aSaveChecksTheCellStillAsked_data();
    void aSaveChecksTheCellStillAsked();
    void altWithALetterTypesNothing_data();
    void altWithALetterTypesNothing();
    void altLettersStillReachMenusAndButtons();
    void screenshot();
};

void KitWindowTest::toolbarByRights_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("rightsKey"); // empty: no row
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("del");
    QTest::addColumn<bool>("add");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QStringList>("expected"); // captions by index
    const QString admin = QStringLiteral("管理员组");
    const QString custom = QStringLiteral("自定义组");
    const QString text = QStringLiteral("新增保存删除打印修改帮助");
    QTest::newRow("administrator gets every word")
        << admin << "" << false << false << false << text
        << QStringList{"退出", "新增", "保存", "删除", "打印", "修改", "帮助"};
    QTest::newRow("custom: add but not edit")
        << custom << "sOrder" << false << false << true << text << QStringList{"退出", "新增", "保存", "打印", "帮助"};
    QTest::newRow("custom: edit and delete, no add") << custom << "sOrder" << true << true << false << text
                                                     << QStringList{"退出", "保存", "删除", "打印", "修改", "帮助"};
    QTest::newRow("custom: neither edit nor add")
        << custom << "sOrder" << false << false << false << text << QStringList{"退出", "打印", "帮助"};
    // The navigator's "SOrder" in the rights row finds the window's "sOrder".
    QTest::newRow("custom: row keyed in other case") << custom << "SOrder" << false << true << true << text
                                                     << QStringList{"退出", "新增", "保存", "删除", "打印", "帮助"};
    QTest::newRow("custom: no row at all") << custom << "" << false << false << false << QStringLiteral("新增设置打印")
                                           << QStringList{"退出", "设置", "打印"};
    QTest::newRow("empty text") << admin << "" << false << false << false << "" << QStringList{"退出"};
    QTest::newRow("odd character ignored") << admin << "" << false << false << false << QStringLiteral("新增保存删")
                                           << QStringList{"退出", "新增", "保存"};
    QTest::newRow("word without picture")
        << admin << "" << false << false << false << QStringLiteral("导出打印") << QStringList{"退出", "导出", "打印"};
}

void KitWindowTest::toolbarByRights() {
    QFETCH(QString, group);
    QFETCH(QString, rightsKey);
    QFETCH(bool, edit);
    QFETCH(bool, del);
    QFETCH(bool, add);
    QFETCH(QString, words);
    QFETCH(QStringList, expected);

    TestBook book;
    if (!rightsKey.isEmpty()) addRight(book, QStringLiteral("李四"), rightsKey, edit, del, add);
    book.LoginAs(QStringLiteral("李四"), group);
    if (group.trimmed() != kAdminGroup) LoadUserRights(gUserName);

    KitWindow w;
    w.Load(QStringLiteral("Sale"), words);
    drive::Show(&w);
    QCOMPARE(captionsByIndex(w), expected);
    QCOMPARE(drive::ToolbarWords(&w), expected);
    for (int i = 0; i < w.kvbGroup.size(); ++i)
        QCOMPARE(w.kvbGroup[i]->objectName(), QStringLiteral("kvbGroup_%1").arg(i));
}

void KitWindowTest::toolbarLook() {
    TestBook book;
    book.LoginAs();
    KitWindow w;
    w.Load(QStringLiteral("Purchase"), QStringLiteral("新增保存删除打印修改帮助审核"));
    const QList<int> lefts{30, 630, 1060, 1490, 1920, 2520, 3120, 3720};
    for (int i = 0; i < w.kvbGroup.size(); ++i) {
        kvButton* b = w.kvbGroup[i];
        QCOMPARE(geom::Left(b), lefts[i]);
        QCOMPARE(geom::Top(b), 30);
        QCOMPARE(geom::Width(b), 400);
        QCOMPARE(geom::Height(b), 500);
        QCOMPARE(b->BackColor(), 0xB7DDCAu);
        QCOMPARE(b->HotColor(), 0xF0F0F0u);
        QCOMPARE(b->BorderStyle(), 1);
        QVERIFY(!b->Picture().isNull());
        QVERIFY(!b->HotPicture().isNull());
    }
    QCOMPARE(ControlTag(w.kvbGroup[1]), QStringLiteral("1"));
    QCOMPARE(ControlTag(w.kvbGroup[5]), QStringLiteral("2"));
    // Only the audit words have a disabled picture.
    QVERIFY(w.kvbGroup[1]->DisablePicture().isNull());
    QVERIFY(!w.kvbGroup[7]->DisablePicture().isNull());
    QCOMPARE(w.kvbGroup[0]->Picture().toImage(), LoadResPicture(QStringLiteral("t-exit0")).toImage());
    QCOMPARE(w.kvbGroup[2]->HotPicture().toImage(), LoadResPicture(QStringLiteral("t-save1")).toImage());
    QCOMPARE(w.kvbGroup[0]->focusPolicy(), Qt::NoFocus);
}

void KitWindowTest::ctrlKeysPressToolbarWords() {
    TestBook book;
    book.LoginAs();
    KitWindow w;
    w.Load(QStringLiteral("Sale"), QStringLiteral("打印新增保存删除打印修改"));
    drive::Show(&w);
    drive::Type(&w, QStringLiteral("kvtCustID"), QStringLiteral("C001"));

    drive::Key(&w, Qt::Key_N, Qt::ControlModifier);
    drive::Key(&w, Qt::Key_M, Qt::ControlModifier);
    drive::Key(&w, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(w.pressed, (QStringList{"新增", "修改", "删除"}));
    QVERIFY(!gSaveByKey);
    drive::Key(&w, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w.pressed.last(), QStringLiteral("保存"));
    QVERIFY(gSaveByKey);
    // Any later key resets the flag.
    drive::Key(&w, Qt::Key_Right);
    QVERIFY(!gSaveByKey);

    // Two "打印" buttons: the lower index is pressed.
    w.pressed.clear();
    w.pressedIndex.clear();
    drive::Key(&w, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(w.pressed, QStringList{"打印"});
    QCOMPARE(w.pressedIndex, QList<int>{1});

    // A text box keeps its own editing keys (cut, paste) and presses
    // nothing; Ctrl with any other key is swallowed: the box never sees it.
    w.kvtCustID->SetSelStart(0);
    w.kvtCustID->SetSelLength(4);
    drive::Key(&w, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(w.kvtCustID->Text(), QString());
    drive::Key(&w, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.kvtCustID->Text(), QStringLiteral("C001"));
    drive::Key(&w, Qt::Key_B, Qt::ControlModifier);
    drive::Key(&w, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(w.kvtCustID->Text(), QStringLiteral("C001"));
    QCOMPARE(w.pressed, QStringList{"打印"});

    // Ctrl+Shift+S passes on and presses nothing; plain keys type as usual.
    drive::Key(&w, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.pressed, QStringList{"打印"});
    drive::Type(&w, QStringLiteral("txtMemo"), QStringLiteral("急件 N S"));
    QCOMPARE(w.txtMemo->text(), QStringLiteral("急件 N S"));
    QCOMPARE(w.pressed, QStringList{"打印"});

    // A toolbar word pressed with the mouse goes to the same handler.
    drive::Press(&w, QStringLiteral("删除"));
    QCOMPARE(w.pressed.last(), QStringLiteral("删除"));
}

void KitWindowTest::ctrlKeysWithoutTheButton() {
    TestBook book;
    addRight(book, QStringLiteral("李四"), QStringLiteral("sOrder"), false, false, false);
    book.LoginAs(QStringLiteral("李四"), QStringLiteral("自定义组"));
    LoadUserRights(gUserName);
    KitWindow w;
    w.Load(QStringLiteral("Sale"), QStringLiteral("新增保存删除打印"));
    drive::Show(&w);
    drive::Type(&w, QStringLiteral("txtMemo"), QStringLiteral("abc"));
    drive::Key(&w, Qt::Key_S, Qt::ControlModifier);
    drive::Key(&w, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(w.pressed.isEmpty());
    QVERIFY(!gSaveByKey);
    QCOMPARE(w.txtMemo->text(), QStringLiteral("abc"));
}

void KitWindowTest::ctrlQClosesTheWindow() {
    TestBook book;
    book.LoginAs();
    auto* w = new KitWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<KitWindow> alive(w);
    w->Load(QStringLiteral("Sale"), QStringLiteral("保存"));
    drive::Show(w);
    drive::Focus(w->txtMemo);
    drive::Key(w, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!w->isVisible());
    QTRY_VERIFY(!alive);
}

void KitWindowTest::windowSeesKeysFirst() {
    TestBook book;
    book.LoginAs();
    KitWindow w;
    w.Load(QStringLiteral("Sale"), QStringLiteral("保存"));
    drive::Show(&w);
    drive::Type(&w, QStringLiteral("txtMemo"), QStringLiteral("O'Neil; 3"));
    QCOMPARE(w.txtMemo->text(), QStringLiteral("ONeil 3"));
    w.upperCase = true;
    drive::Type(&w, QStringLiteral("kvtCustID"), QStringLiteral("c0a1'客户"));
    QCOMPARE(w.kvtCustID->Text(), QStringLiteral("C0A1客户"));
    // A key the box leaves alone travels up to its parents; the window sees it once.
    drive::Key(&w, Qt::Key_Return);
    drive::Focus(w.txtMemo);
    drive::Key(&w, Qt::Key_Return);
    QCOMPARE(w.enterSeen, 2);
}

void KitWindowTest::helpWordSendsF1() {
    TestBook book;
    book.LoginAs();
    KitWindow w;
    w.Load(QStringLiteral("Sale"), QStringLiteral("保存帮助"));
    drive::Show(&w);
    drive::Focus(w.txtMemo);
    HelpKeyCounter counter;
    w.txtMemo->installEventFilter(&counter);
    drive::Press(&w, QStringLiteral("帮助"));
    QCOMPARE(w.pressed, QStringList{"帮助"});
    QCOMPARE(counter.count, 1);
}

void KitWindowTest::dialogWithToolbar() {
    TestBook book;
    book.LoginAs();
    WorkDialog d;
    InitForm(QStringLiteral("Others"), QStringLiteral("gWorkLog"), QStringLiteral("清除打印"), &d,
             QStringLiteral("上机日志"));
    QCOMPARE(drive::ToolbarWords(&d), (QStringList{"退出", "清除", "打印"}));
    QCOMPARE(d.kvbGroup[1]->BackColor(), 0xC0C0C0u);
    drive::Show(&d);
    drive::Key(&d, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!d.isVisible());
}

void KitWindowTest::focusColours_data() {
    QTest::addColumn<QString>("area");
    QTest::addColumn<uint>("back");
    QTest::addColumn<uint>("fore");
    QTest::newRow("Sale") << "Sale" << 0x91614Bu << 0xF0F0F0u;
    QTest::newRow("Account") << "Account" << 0x4B8A9Eu << 0xF0F0F0u;
    QTest::newRow("Others") << "Others" << 0xFFFFFFu << 0u;
    QTest::newRow("Manager") << "Manager" << 0x91614Bu << 0xF0F0F0u;
    QTest::newRow("outside the table") << "Elsewhere" << 0u << 0xF0F0F0u;
}

void KitWindowTest::focusColours() {
    QFETCH(QString, area);
    QFETCH(uint, back);
    QFETCH(uint, fore);
    TestBook book;
    book.LoginAs();
    KitWindow w;
    w.Load(area, QStringLiteral("保存"));
    drive::Show(&w);
    drive::Type(&w, QStringLiteral("kvtCustID"), QStringLiteral("C001"));
    drive::Type(&w, QStringLiteral("txtMemo"), QStringLiteral("memo"));
    drive::Type(&w, QStringLiteral("kvtItem"), QStringLiteral("I01"));

    // The focus moves to the second box: it takes the colour, its text is selected.
    drive::Focus(w.txtMemo);
    QCOMPARE(ControlBackColor(w.txtMemo), back);
    QCOMPARE(ControlForeColor(w.txtMemo), fore);
    QCOMPARE(w.txtMemo->selectedText(), QStringLiteral("memo"));
    for (QWidget* other : {static_cast<QWidget*>(w.kvtCustID), static_cast<QWidget*>(w.kvtItem)}) {
        QCOMPARE(ControlBackColor(other), 0xF0F0F0u);
        QCOMPARE(ControlForeColor(other), 0u);
    }
    // On to a kvText box, whose text is selected too.
    drive::Focus(w.kvtItem);
    QCOMPARE(w.kvtItem->BackColor(), back);
    QCOMPARE(w.kvtItem->ForeColor(), fore);
    QCOMPARE(w.kvtItem->SelText(), QStringLiteral("I01"));
    QCOMPARE(ControlBackColor(w.txtMemo), 0xF0F0F0u);
    // A multi-line box is highlighted like the others.
    w.txtRemark->setPlainText(QStringLiteral("备注"));
    drive::Focus(w.txtRemark);
    QCOMPARE(ControlBackColor(w.txtRemark), back);
    QCOMPARE(SelectedText(w.txtRemark), QStringLiteral("备注"));
    QCOMPARE(w.kvtItem->BackColor(), 0xF0F0F0u);
    // To the grid: every box neutral.
    drive::Focus(w.vsF1);
    QCOMPARE(w.kvtItem->BackColor(), 0xF0F0F0u);
    QCOMPARE(ControlBackColor(w.txtMemo), 0xF0F0F0u);
}

void KitWindowTest::lockedBoxKeepsNeutral() {
    TestBook book;
    book.LoginAs();
    KitWindow w;
    w.Load(QStringLiteral("Sale"), QStringLiteral("保存"));
    drive::Show(&w);
    drive::Type(&w, QStringLiteral("kvtCustID"), QStringLiteral("C001"));
    w.kvtItem->SetText(QStringLiteral("I01"));
    w.kvtItem->SetLocked(true);
    drive::Focus(w.kvtItem);
    QCOMPARE(w.kvtItem->BackColor(), 0xF0F0F0u);
    QCOMPARE(w.kvtItem->ForeColor(), 0u);
    QCOMPARE(w.kvtItem->SelText(), QString());
    QCOMPARE(w.kvtCustID->BackColor(), 0xF0F0F0u);
}

void KitWindowTest::setUpLooksAndLogs() {
    TestBook book;
    book.LoginAs(QStringLiteral("System"));
    KitWindow w;
    w.vsF1->SetRowHeight(-1, 400);
    w.Load(QStringLiteral("Inventory"), QStringLiteral("新增保存"), QStringLiteral("入库单"));
    const QString opened = QStringLiteral("worksort='入库单' AND workstate='打开窗体' AND workerr='操作成功' "
                                          "AND username='System'");
    // The log row waits until the window is on screen (below).
    QCOMPARE(book.Count(QStringLiteral("cWorkingLog"), opened), 0);
    QCOMPARE(w.windowTitle(), QStringLiteral("入库单"));
    QVERIFY(!w.windowIcon().isNull());
    QCOMPARE(geom::Width(&w), 7545);
    QCOMPARE(geom::Height(&w), 6045);
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(ControlTag(&w), QStringLiteral("Inventory"));
    const int help = gSysConn->Scalar(QStringLiteral("SELECT HelpContextID FROM Menu WHERE MenuKey='sOrder'")).toInt();
    QVERIFY(help > 0);
    QCOMPARE(FormHelpContextID(&w), help);

    // The top bar, its separator and the window's back colour.
    QCOMPARE(geom::Top(w.PicTop), 0);
    QCOMPARE(geom::Height(w.PicTop), 580);
    QCOMPARE(w.PicTop->width(), w.width());
    QCOMPARE(ControlBackColor(w.PicTop), 0xC0C0C0u);
    QCOMPARE(w.PicTop->focusPolicy(), Qt::NoFocus);
    QCOMPARE(geom::Top(w.Line1), 590);
    QCOMPARE(kvcolor::FromQColor(w.palette().color(QPalette::Window)), 0xDDDDB7u);

    // Controls: boxes emptied and light grey, labels and check boxes in the
    // back colour, grid rows 270 high in the area's colours.
    QCOMPARE(w.kvtCustID->Text(), QString());
    QCOMPARE(w.txtMemo->text(), QString());
    QCOMPARE(w.kvtCustID->BackColor(), 0xF0F0F0u);
    QCOMPARE(w.kvtCustID->ForeColor(), 0u);
    QCOMPARE(geom::Height(w.kvtCustID), 270);
    QCOMPARE(ControlBackColor(w.txtMemo), 0xF0F0F0u);
    // A multi-line text box is a text box; a rich text box keeps its text.
    QCOMPARE(w.txtRemark->toPlainText(), QString());
    QCOMPARE(ControlBackColor(w.txtRemark), 0xF0F0F0u);
    QCOMPARE(w.rtbNote->toPlainText(), QStringLiteral("kept"));
    QCOMPARE(ControlBackColor(w.lblCust), 0xDDDDB7u);
    QCOMPARE(ControlForeColor(w.lblCust), 0u);
    QCOMPARE(ControlBackColor(w.chkStop), 0xDDDDB7u);
    for (int r = 0; r < w.vsF1->Rows(); ++r) QCOMPARE(w.vsF1->RowHeight(r), 270);
    QCOMPARE(kvcolor::FromQColor(w.vsF1->BackColorFixed()), 0x9E9E4Bu);
    QCOMPARE(kvcolor::FromQColor(w.vsF1->BackColorSel()), 0x9E9E4Bu);
    QCOMPARE(kvcolor::FromQColor(w.vsF1->BackColorAlternate()), 0xDDDDB7u);
    QCOMPARE(kvcolor::FromQColor(w.vsF1->BackColor()), 0xF0F0F0u);
    QCOMPARE(kvcolor::FromQColor(w.vsF1->ForeColorFixed()), 0xF0F0F0u);
    QCOMPARE(w.vsF1->FixedCols(), 0);

    // Shown, the window writes its row, committed on its own.
    drive::Show(&w);
    QCOMPARE(gConn->TransDepth(), 0);
    QCOMPARE(book.Count(QStringLiteral("cWorkingLog"), opened), 1);
    {
        // A window that goes away without being shown writes its row as it goes.
        KitWindow unseen;
        unseen.Load(QStringLiteral("Inventory"), QString(), QStringLiteral("未显示"));
    }
    QCOMPARE(book.Count(QStringLiteral("cWorkingLog"), QStringLiteral("worksort='未显示'")), 1);
}

void KitWindowTest::apostrophesInUserAndCaption() {
    TestBook book;
    addRight(book, QStringLiteral("O'Neil"), QStringLiteral("sOrder"), true, false, false);
    book.LoginAs(QStringLiteral("O'Neil"), QStringLiteral("自定义组"));
    LoadUserRights(gUserName);
    KitWindow w;
    w.Load(QStringLiteral("Sale"), QStringLiteral("新增保存修改"), QStringLiteral("客户'资料"));
    QCOMPARE(captionsByIndex(w), (QStringList{"退出", "保存", "修改"}));
    drive::Show(&w);
    QCOMPARE(book.Count(QStringLiteral("cWorkingLog"),
                        QStringLiteral("worksort='客户''资料' AND username='O''Neil' AND workstate='打开窗体'")),
             1);
}

void KitWindowTest::lockAndUnlock() {
    TestBook book;
    book.LoginAs();
    KitWindow w;
    w.Load(QStringLiteral("Sale"), QStringLiteral("修改"));
    LockControls(&w, true);
    QVERIFY(w.kvtCustID->Locked());
    QVERIFY(w.kvtItem->Locked());
    QVERIFY(w.txtMemo->isReadOnly());
    QVERIFY(w.rtbNote->isReadOnly());
    QVERIFY(w.txtRemark->isReadOnly());
    QCOMPARE(w.vsF1->Editable(), 0);
    QVERIFY(w.chkStop->isEnabled());
    QVERIFY(w.kvbGroup[1]->Enable());
    // The inner edit of a kvText is the kvText's part, not a box of its own.
    QVERIFY(w.kvtCustID->TextBox()->isReadOnly());

    LockControls(&w, false);
    QVERIFY(!w.kvtCustID->Locked());
    QVERIFY(!w.txtMemo->isReadOnly());
    QVERIFY(!w.rtbNote->isReadOnly());
    QVERIFY(w.vsF1->Editable() != 0);
    // Unlocked boxes take typing again.
    drive::Show(&w);
    drive::Type(&w, QStringLiteral("kvtCustID"), QStringLiteral("C9"));
    QCOMPARE(w.kvtCustID->Text(), QStringLiteral("C9"));
}

void KitWindowTest::gridSetUp() {
    QWidget small; // 4000 twips wide: the grid is neither moved nor widened
    geom::Resize(&small, 4000, 3000);
    FlexGrid g(&small);
    geom::SetGeometry(&g, 300, 0, 3500, 2000);
    g.SetCols(5);
    g.SetRows(3);
    QString marks = QStringLiteral("  <>^ ");
    SetGridFormat(&g, marks, false);
    QCOMPARE(marks, QStringLiteral("<>^"));
    QCOMPARE(geom::Left(&g), 300);
    QCOMPARE(geom::Width(&g), 3500);
    QCOMPARE(g.ColAlignment(0), int(flexAlignLeftCenter));
    QCOMPARE(g.ColAlignment(1), int(flexAlignRightCenter));
    for (int c = 2; c < 5; ++c) {
        QCOMPARE(g.ColAlignment(c), int(flexAlignCenterCenter));
        QCOMPARE(g.FixedAlignment(c), int(flexAlignCenterCenter));
    }
    QCOMPARE(g.ScrollBars(), int(flexScrollBarBoth));
    QVERIFY(g.ExtendLastCol());
    // Empty rows fill the visible height: 2000 / 270.
    QCOMPARE(g.Rows(), 7);

    // In a large container the grid moves to 100 and takes its width less
    // 260; four columns 1000:1000:2000:4000 share the 6000 twips.
    QWidget large;
    geom::Resize(&large, 6260, 4000);
    FlexGrid h(&large);
    geom::SetGeometry(&h, 700, 200, 3000, 3000);
    h.SetCols(4);
    h.SetRows(2);
    h.SetColWidth(0, 1000);
    h.SetColWidth(1, 1000);
    h.SetColWidth(2, 2000);
    h.SetColWidth(3, 4000);
    SetGridFormat(&h, QString(), false);
    QCOMPARE(geom::Left(&h), 100);
    QCOMPARE(geom::Width(&h), 6000);
    QCOMPARE(h.ColWidth(0), 717);
    QCOMPARE(h.ColWidth(1), 717);
    QCOMPARE(h.ColWidth(2), 1495);
    QCOMPARE(h.ColWidth(3), 1495);

    // keepPlace leaves the grid where it stands.
    FlexGrid k(&large);
    geom::SetGeometry(&k, 700, 200, 3000, 3000);
    SetGridFormat(&k, QString(), true);
    QCOMPARE(geom::Left(&k), 700);
    QCOMPARE(geom::Width(&k), 3000);

    // Rows that already fill the grid stay as many; the room leaves 270 for the scroll bar.
    FlexGrid full(&small);
    geom::SetGeometry(&full, 0, 0, 3000, 1000);
    full.SetCols(2);
    full.SetRows(20);
    full.SetColWidth(0, 1000);
    full.SetColWidth(1, 1000);
    SetGridFormat(&full, QString(), false);
    QCOMPARE(full.Rows(), 20);
    QCOMPARE(full.ColWidth(0), int(0.5 * (3000 - 270 - 12)));
}

void KitWindowTest::gridFitsItsContainer() {
    QWidget pane;
    geom::Resize(&pane, 6000, 4000);
    FlexGrid g(&pane);
    g.SetCols(3);
    g.SetRows(5);
    for (int c = 0; c < 3; ++c) g.SetColWidth(c, 1000);
    g.SetColHidden(2, true);                // hidden columns count in the sum
    geom::SetGeometry(&g, 0, 0, 100, 1000); // shorter than 5 rows of 270
    FitGridToParent(&g, true);
    QCOMPARE(geom::Left(&g), 1500);
    QCOMPARE(geom::Width(&g), 3180);
    QCOMPARE(g.ScrollBars(), int(flexScrollBarVertical));

    geom::SetGeometry(&g, 0, 0, 100, 3000); // taller than its rows: no scroll bar
    FitGridToParent(&g, false, &pane);
    QCOMPARE(geom::Width(&g), 3000);
    QCOMPARE(g.ScrollBars(), int(flexScrollBarNone));

    for (int c = 0; c < 3; ++c) g.SetColWidth(c, 2500); // wider than the pane
    FitGridToParent(&g, true);
    QCOMPARE(geom::Left(&g), 10);
    QCOMPARE(geom::Width(&g), 5980);
    QCOMPARE(g.ScrollBars(), int(flexScrollBarBoth));
}

// Two work windows in the main window's work area, a date box of the first
// left holding no date: the keys typed and pasted next land where the person
// went. Within its own window the date box takes them (said, and asked
// again); in the other window, the box clicked into keeps them, and the date
// box, left for another window, runs no check: it keeps what was typed, to be
// checked as the keyboard moves on inside its own window.
void KitWindowTest::aRefusedDateIsAskedAgainInItsOwnWindowOnly_data() {
    QTest::addColumn<bool>("otherWindow");
    QTest::newRow("a box of the same window") << false;
    QTest::newRow("a box of another window") << true;
}

void KitWindowTest::aRefusedDateIsAskedAgainInItsOwnWindowOnly() {
    QFETCH(bool, otherWindow);
    TestBook book;
    book.LoginAs();
    QMdiArea area;
    area.resize(1200, 800);
    SetWorkArea(&area);
    area.show();
    QApplication::setActiveWindow(&area);
    QVERIFY(QTest::qWaitForWindowActive(&area));
    KitWindow* windows[2];
    for (KitWindow*& w : windows) {
        w = new KitWindow;
        w->Load(QStringLiteral("Sale"), QStringLiteral("保存"));
        w->txtMemo->clear();
        PlaceInWorkArea(w);
        w->show();
    }
    KitWindow* dated = windows[0];
    QObject::connect(dated->kvtItem, &kvText::LostFocus, dated, [dated] {
        PutDateText(dated->kvtItem,
                    [](const QString& t) { return rt::ToDate(t).isValid() ? t : QStringLiteral("2026-12-01"); });
    });
    UiScript ui;
    if (!otherWindow) ui.ExpectMessage(QStringLiteral("“2026-13-45”不是有效的日期！"));
    drive::Type(dated->kvtItem, QStringLiteral("2026-13-45"));
    QLineEdit* clicked = windows[otherWindow ? 1 : 0]->txtMemo;
    QTest::mouseClick(clicked, Qt::LeftButton);
    QCoreApplication::processEvents();
    QGuiApplication::clipboard()->setText(QStringLiteral("34"));
    drive::TypeKeys(QStringLiteral("12"));
    drive::Hit(clicked->window(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(clicked->text(), otherWindow ? QStringLiteral("1234") : QString());
    QCOMPARE(dated->kvtItem->Text(), otherWindow ? QStringLiteral("2026-13-45") : QStringLiteral("1234"));
    QVERIFY(ui.Verify());
    for (KitWindow* w : windows) w->close();
    SetWorkArea(nullptr);
}

// A box's code refused as the keyboard leaves it, or as 保存 is pressed in
// it, is asked again in the box, which shows the code it held with that
// text selected: the code typed next replaces it, and a save from there
// stops, the stored code kept.
void KitWindowTest::aRefusedCodeIsAskedAgainKeepingTheStoredOne_data() {
    QTest::addColumn<bool>("bySave");
    QTest::newRow("left by Tab") << false;
    QTest::newRow("保存 pressed in it") << true;
}

void KitWindowTest::aRefusedCodeIsAskedAgainKeepingTheStoredOne() {
    QFETCH(bool, bySave);
    TestBook book;
    book.LoginAs();
    KitWindow w;
    w.Load(QStringLiteral("Sale"), QStringLiteral("保存"));
    kvText* box = w.kvtCustID;
    box->SetText(QStringLiteral("C001"));
    SetControlTag(box, QStringLiteral("C001"));
    const auto check = [box] {
        const QString code = box->Text().trimmed();
        if (code == ControlTag(box)) return true;
        if (!code.startsWith(u'C')) return RefuseKeepingCode(box, ControlTag(box));
        SetControlTag(box, code);
        return true;
    };
    CheckOnLeaving(&w, box, check);
    int saves = 0;
    w.onSave = [&] {
        RefusalWatch watch;
        if (ActiveControl(&w) == box && !check()) AskAgain(box);
        if (!watch.Refused()) ++saves;
    };
    drive::Show(&w);
    UiScript ui;
    ui.ExpectMessage(QStringLiteral("“99”不存在！"));
    drive::Type(box, QStringLiteral("99"));
    if (bySave)
        drive::Hit(&w, Qt::Key_S, Qt::ControlModifier);
    else
        drive::Hit(&w, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box->TextBox());
    QCOMPARE(box->Text(), QStringLiteral("C001"));
    QCOMPARE(box->TextBox()->selectedText(), QStringLiteral("C001"));
    QCOMPARE(saves, 0);
    drive::TypeKeys(QStringLiteral("C002"));
    drive::Hit(&w, Qt::Key_Tab);
    QCOMPARE(ControlTag(box), QStringLiteral("C002"));
    QCOMPARE(QApplication::focusWidget(), w.txtMemo);
    QVERIFY(ui.Verify());
}

// What a box holds changes only by what the person typed and the box took:
// a date box left with a text that is no date shows again what it held
// before it was typed (the stored date, or empty, also after the window
// emptied it under the keyboard), and is asked again, the text said not to
// be a date; a code of nothing is said and the stored code kept.
// A date box left blank takes the window's day.
void KitWindowTest::aValueChangesOnlyByWhatWasTypedAndTaken_data() {
    QTest::addColumn<bool>("date");
    QTest::addColumn<QString>("held"); // what the program put in the box
    QTest::addColumn<bool>("emptied"); // the window empties it once the keyboard is there
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // what the refusal says; empty: nothing
    QTest::addColumn<QString>("shown");   // the box after the refusal
    QTest::addColumn<QString>("taken");   // the box once left again untouched
    const QString stored = QStringLiteral("1972年03月15日");
    QTest::newRow("a stored date, a typo") << true << stored << false << "19991345"
                                           << "“19991345”不是有效的日期！" << stored << stored;
    QTest::newRow("an empty date box, a typo") << true << "" << false << "2026-13-45"
                                               << "“2026-13-45”不是有效的日期！"
                                               << ""
                                               << "2026-12-16";
    QTest::newRow("a date emptied under the keyboard, a typo") << true << stored << true << "1999x"
                                                               << "“1999x”不是有效的日期！"
                                                               << ""
                                                               << "2026-12-16";
    QTest::newRow("a stored date, a date") << true << stored << false << "2001-2-3"
                                           << ""
                                           << "2001-2-3"
                                           << "2001-2-3";
    QTest::newRow("a stored code, a code of nothing") << false << "C001" << false << "99"
                                                      << "“99”不存在！"
                                                      << "C001"
                                                      << "C001";
}

void KitWindowTest::aValueChangesOnlyByWhatWasTypedAndTaken() {
    QFETCH(bool, date);
    QFETCH(QString, held);
    QFETCH(bool, emptied);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QFETCH(QString, taken);
    TestBook book;
    book.LoginAs();
    KitWindow w;
    w.Load(QStringLiteral("Sale"), QStringLiteral("保存"));
    kvText* box = date ? w.kvtItem : w.kvtCustID;
    box->SetText(held);
    SetControlTag(box, held);
    if (date)
        CheckOnLeaving(&w, box, [box] {
            return PutDateText(box, [](const QString& t) {
                return TrimSpaces(t).isEmpty() ? QStringLiteral("2026-12-16") : TrimSpaces(t);
            });
        });
    else
        CheckOnLeaving(&w, box, [box] {
            if (box->Text().trimmed() == ControlTag(box)) return true;
            return RefuseKeepingCode(box, ControlTag(box));
        });
    drive::Show(&w);
    UiScript ui;
    if (!message.isEmpty()) ui.ExpectMessage(message);
    box->TextBox()->setFocus();
    QCoreApplication::processEvents();
    box->TextBox()->selectAll();
    if (emptied) box->SetText(QString());
    drive::TypeKeys(typed);
    drive::Hit(&w, Qt::Key_Tab);
    QCOMPARE(box->Text(), shown);
    const bool refused = shown != typed;
    QCOMPARE(QApplication::focusWidget() == box->TextBox(), refused);
    if (refused) {
        QCOMPARE(box->TextBox()->selectedText(), shown);
        drive::Hit(&w, Qt::Key_Tab);
        QCOMPARE(box->Text(), taken);
        QVERIFY(QApplication::focusWidget() != box->TextBox());
    }
    QVERIFY(ui.Verify());
}

// What a box held is what it had before the person typed, also after a
// message answered while the keyboard was in it (保存 refused for another
// box): the keyboard given back to the box is no arrival. So a check that
// leaves a box unchecked while it holds what it held still checks the code
// typed before the message, and a date typed wrong goes back to the stored
// one, never to the text typed.
void KitWindowTest::aValueTypedBeforeAMessageIsStillChecked_data() {
    QTest::addColumn<bool>("date");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // what leaving the box says; empty: nothing
    QTest::addColumn<QString>("shown");   // the box asked again
    QTest::newRow("a code of nothing") << false << "99"
                                       << "“99”不存在！"
                                       << "C001";
    QTest::newRow("a text that is no date") << true << "1999x"
                                            << "“1999x”不是有效的日期！"
                                            << "1972年03月15日";
}

void KitWindowTest::aValueTypedBeforeAMessageIsStillChecked() {
    QFETCH(bool, date);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    TestBook book;
    book.LoginAs();
    KitWindow w;
    w.Load(QStringLiteral("Sale"), QStringLiteral("保存"));
    kvText* box = date ? w.kvtItem : w.kvtCustID;
    const QString stored = date ? QStringLiteral("1972年03月15日") : QStringLiteral("C001");
    box->SetText(stored);
    SetControlTag(box, stored);
    if (date)
        CheckOnLeaving(&w, box, [box] { return PutDateText(box, [](const QString& t) { return TrimSpaces(t); }); });
    else
        CheckOnLeaving(&w, box, [box] {
            // Not looked up again while it holds what it held.
            if (box->Text() == HeldText(box)) return true;
            if (box->Text().startsWith(u'C')) return true;
            return RefuseKeepingCode(box, ControlTag(box));
        });
    w.onSave = [] { ui::MsgBox(QStringLiteral("必需的资料填写不全")); };
    drive::Show(&w);
    UiScript ui;
    ui.SetModalsTakeKeyboard(true);
    drive::Focus(box->TextBox());
    QCoreApplication::processEvents();
    box->TextBox()->selectAll();
    drive::TypeKeys(typed);
    ui.ExpectMessage(QStringLiteral("必需的资料填写不全"));
    drive::Press(&w, QStringLiteral("保存"));
    QCoreApplication::processEvents();
    QVERIFY(ui.Verify());
    QCOMPARE(QApplication::focusWidget(), box->TextBox());
    QCOMPARE(box->Text(), typed);
    if (!message.isEmpty()) ui.ExpectMessage(message);
    drive::Hit(&w, Qt::Key_Tab);
    QVERIFY(ui.Verify());
    QCOMPARE(box->Text(), shown);
    QCOMPARE(QApplication::focusWidget(), box->TextBox());
    QCOMPARE(box->TextBox()->selectedText(), shown);
}

// A date box reads every form a date is typed in, through the date boxes'
// key filter, and shows it in the window's form; a text that reads as no
// date is said once, naming it (a long one by its beginning), and the box
// shows the date it held again, selected, so that the date typed next
// replaces it.
void KitWindowTest::aDateBoxReadsEveryTypedForm_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said"); // empty: taken, said nothing
    QTest::addColumn<QString>("shown");
    const QString dec5 = QStringLiteral("2026年12月05日");
    const QString stored = QStringLiteral("1972年03月15日");
    QTest::newRow("eight digits") << "20261205"
                                  << "" << dec5;
    QTest::newRow("dashes") << "2026-12-5"
                            << "" << dec5;
    QTest::newRow("dashes padded") << "2026-12-05"
                                   << "" << dec5;
    QTest::newRow("slashes") << "2026/12/5"
                             << "" << dec5;
    QTest::newRow("chinese") << "2026年12月5日"
                             << "" << dec5;
    QTest::newRow("chinese padded") << "2026年12月05日"
                                    << "" << dec5;
    QTest::newRow("points are not typed") << "2026.12.05"
                                          << "" << dec5;
    QTest::newRow("letters are not typed") << "abc"
                                           << "" << stored;
    QTest::newRow("month 13") << "19991345"
                              << "“19991345”不是有效的日期！" << stored;
    QTest::newRow("february 30") << "2026-02-30"
                                 << "“2026-02-30”不是有效的日期！" << stored;
    QTest::newRow("seven digits") << "2026125"
                                  << "“2026125”不是有效的日期！" << stored;
    QTest::newRow("letters among digits") << "2026x12"
                                          << "“202612”不是有效的日期！" << stored;
    QTest::newRow("a long text") << QString(40, u'1') << "“111111111111111111111111111111…”不是有效的日期！" << stored;
}

void KitWindowTest::aDateBoxReadsEveryTypedForm() {
    QFETCH(QString, typed);
    QFETCH(QString, said);
    QFETCH(QString, shown);
    TestBook book;
    book.LoginAs();
    rt::SetToday(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    KitWindow w;
    w.Load(QStringLiteral("Sale"), QStringLiteral("保存"));
    kvText* box = w.kvtItem;
    box->SetText(QStringLiteral("1972年03月15日"));
    QObject::connect(box, &kvText::KeyPress, &w, [](int& k) { k = FilterDateKey(k); });
    CheckOnLeaving(&w, box, [box] { return PutDateText(box, DateTextOrToday); });
    drive::Show(&w);
    UiScript ui;
    if (!said.isEmpty()) ui.ExpectMessage(said);
    drive::Type(box, typed);
    drive::Hit(&w, Qt::Key_Tab);
    QVERIFY(ui.Verify());
    QCOMPARE(box->Text(), shown);
    if (said.isEmpty()) {
        QVERIFY(QApplication::focusWidget() != box->TextBox());
    } else {
        QCOMPARE(QApplication::focusWidget(), box->TextBox());
        QCOMPARE(box->TextBox()->selectedText(), shown);
        drive::TypeKeys(QStringLiteral("20261205"));
        drive::Hit(&w, Qt::Key_Tab);
        QCOMPARE(box->Text(), QStringLiteral("2026年12月05日"));
        QVERIFY(QApplication::focusWidget() != box->TextBox());
    }
    rt::SetToday(QDateTime());
}

namespace {

// Work windows in a work area of their own, the first active.
struct WorkDesk {
    explicit WorkDesk(int count) {
        book.LoginAs();
        area.resize(1400, 900);
        SetWorkArea(&area);
        area.show();
        QApplication::setActiveWindow(&area);
        for (int i = 0; i < count; ++i) {
            auto* w = new KitWindow;
            w->Load(QStringLiteral("Sale"), QStringLiteral("保存"), QStringLiteral("窗口%1").arg(i + 1));
            w->txtMemo->clear();
            w->kvtCustID->SetText(QStringLiteral("C%1").arg(i + 1));
            WindowRegistry::BringForward(w);
            windows << w;
        }
        WindowRegistry::BringForward(windows.first());
        Settle();
    }
    ~WorkDesk() {
        for (KitWindow* w : windows)
            if (w) w->close();
        SetWorkArea(nullptr);
    }
    // The work the last key or move left for later done.
    static void Settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // A key where the keyboard is, as the person presses it.
    static void Press(int key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        Settle();
    }
    KitWindow* Front() const {
        QMdiSubWindow* frame = area.activeSubWindow();
        return frame ? static_cast<KitWindow*>(frame->widget()) : nullptr;
    }
    TestBook book;
    QMdiArea area;
    QList<QPointer<KitWindow>> windows;
};

} // namespace

// What a grid cell holds changes the same way. Its check refuses what was
// typed: a code of nothing is said and the cell keeps the code it held
// (RefuseCellCode), or the window keeps the text typed in the editor (its
// check cancels the edit and says why), or empties the cell as its rule
// says; the cell is asked again with that text selected, never showing or
// holding anything else, also after a switch to another work window by
// Ctrl+Tab and back. The good code typed then replaces it and is taken.
void KitWindowTest::aCellChangesOnlyByWhatWasTypedAndTaken_data() {
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown"); // in the editor asking again
    QTest::addColumn<QString>("held");  // the cell's own text meanwhile
    QTest::newRow("a code of nothing, the held code kept") << "kept"
                                                           << "“99”不存在！"
                                                           << "C001"
                                                           << "C001";
    QTest::newRow("refused as the edit is checked, the typed text kept") << "typed"
                                                                         << "代码须以C开头！"
                                                                         << "99"
                                                                         << "C001";
    QTest::newRow("refused once taken, the cell emptied") << "emptied"
                                                          << "代码须以C开头！"
                                                          << ""
                                                          << "";
}

void KitWindowTest::aCellChangesOnlyByWhatWasTypedAndTaken() {
    QFETCH(QString, rule);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QFETCH(QString, held);
    WorkDesk desk(2);
    UiScript ui;
    KitWindow* w = desk.windows[0];
    FlexGrid* g = w->vsF1;
    g->SetEditable(true);
    g->SetTextMatrix(1, 1, QStringLiteral("C001"));
    const auto good = [g] { return g->EditText().startsWith(u'C'); };
    if (rule == u"kept")
        QObject::connect(g, &FlexGrid::ValidateEdit, w, [g, good](int row, int col, bool& cancel) {
            if (!good()) RefuseCellCode(g, row, col, cancel);
        });
    else if (rule == u"typed")
        QObject::connect(g, &FlexGrid::ValidateEdit, w, [g, good, message](int, int, bool& cancel) {
            if (good()) return;
            ui::MsgBox(message);
            cancel = true;
            g->RefuseEdit();
        });
    else
        QObject::connect(g, &FlexGrid::AfterEdit, w, [g, message](int row, int col) {
            if (g->TextMatrix(row, col).startsWith(u'C')) return;
            ui::MsgBox(message);
            g->SetTextMatrix(row, col, QString());
            g->RefuseEdit();
        });
    drive::Focus(g);
    g->Select(1, 1);
    g->EditCell();
    WorkDesk::Settle();
    ui.ExpectMessage(message);
    drive::TypeKeys(QStringLiteral("99"));
    WorkDesk::Press(Qt::Key_Tab, Qt::NoModifier);
    QVERIFY(ui.Verify());
    const auto asking = [&](const char* when) {
        const QString where = QString::fromLatin1(when);
        QVERIFY2(g->IsEditing(), qPrintable(where));
        QCOMPARE(QString::number(g->Row()) + u',' + QString::number(g->Col()), QStringLiteral("1,1"));
        QCOMPARE(g->EditText(), shown);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY2(editor && g->isAncestorOf(editor), qPrintable(where));
        QCOMPARE(editor->selectedText(), shown);
        QCOMPARE(g->TextMatrix(1, 1), held);
    };
    asking("refused");
    WorkDesk::Press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(desk.Front(), desk.windows[1].data());
    WorkDesk::Press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(desk.Front(), w);
    asking("back from another window");
    drive::TypeKeys(QStringLiteral("C002"));
    WorkDesk::Press(Qt::Key_Tab, Qt::NoModifier);
    QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("C002"));
    QVERIFY(!g->RefusalPending());
    QVERIFY(ui.Verify());
}

// A work window left for another and brought to the front again gives the
// keyboard back to the control that had it, as it showed it: a cell asked
// again still asking (the grid on it, its editor open), a box asked again
// with its text selected. Whether by the keys, the Window menu or the work area's own activation
// (a click on the frame), the "5" typed next goes there, never into the
// first box of the window (the document's number).
void KitWindowTest::aWindowActivatedAgainGivesTheKeyboardBack_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("switching");
    for (const char* place : {"a refused cell", "a box asked again"})
        for (const char* switching : {"Ctrl+Shift+Tab, Ctrl+Tab", "the Window menu", "the frame clicked"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(place), QLatin1String(switching))))
                << QString::fromLatin1(place) << QString::fromLatin1(switching);
}

void KitWindowTest::aWindowActivatedAgainGivesTheKeyboardBack() {
    QFETCH(QString, place);
    QFETCH(QString, switching);
    WorkDesk desk(2);
    KitWindow* slip = desk.windows[0];
    KitWindow* other = desk.windows[1];
    FlexGrid* grid = slip->vsF1;
    grid->SetEditable(true);
    grid->SetTextMatrix(1, 1, QStringLiteral("2"));
    // At most 3 in stock: more is refused, the cell emptied and asked again.
    QObject::connect(grid, &FlexGrid::AfterEdit, slip, [grid](int row, int col) {
        if (grid->TextMatrix(row, col).toDouble() <= 3) return;
        grid->SetTextMatrix(row, col, QString());
        grid->RefuseEdit();
    });
    if (place == u"a refused cell") {
        drive::TypeCell(grid, 1, 1, QStringLiteral("9"));
        WorkDesk::Settle();
        QVERIFY(grid->IsEditing());
    } else {
        drive::Type(slip->kvtItem, QStringLiteral("X9"));
        AskAgain(slip->kvtItem);
        WorkDesk::Settle();
    }
    QWidget* had = QApplication::focusWidget();
    QVERIFY(had && slip->isAncestorOf(had));

    if (switching == u"Ctrl+Shift+Tab, Ctrl+Tab") {
        WorkDesk::Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    } else if (switching == u"the Window menu") {
        WindowRegistry::BringForward(other);
    } else {
        desk.area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(other->parentWidget()));
        WorkDesk::Settle();
    }
    QCOMPARE(desk.Front(), other);
    QVERIFY(other->isAncestorOf(QApplication::focusWidget()));
    drive::TypeKeys(QStringLiteral("7"));

    if (switching == u"Ctrl+Shift+Tab, Ctrl+Tab") {
        WorkDesk::Press(Qt::Key_Tab, Qt::ControlModifier);
    } else if (switching == u"the Window menu") {
        WindowRegistry::BringForward(slip);
    } else {
        desk.area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(slip->parentWidget()));
        WorkDesk::Settle();
    }
    QCOMPARE(desk.Front(), slip);
    drive::TypeKeys(QStringLiteral("5"));
    QCOMPARE(slip->kvtCustID->Text(), QStringLiteral("C1"));
    if (place == u"a refused cell") {
        QVERIFY(grid->IsEditing());
        QCOMPARE(grid->EditText(), QStringLiteral("5"));
        QCOMPARE(grid->Row(), 1);
        QCOMPARE(grid->Col(), 1);
    } else {
        QCOMPARE(slip->kvtItem->Text(), QStringLiteral("5"));
    }
}

// Ctrl+Tab and Ctrl+F6 go to the next work window in the order the Window
// menu lists them (as they were opened), Ctrl+Shift+Tab to the one before,
// round at the ends; the keys typed after each land in the window gone to,
// where its keyboard was. With one work window the keys do nothing.
void KitWindowTest::ctrlTabGoesAlongTheWorkWindows() {
    WorkDesk desk(3);
    for (KitWindow* w : desk.windows) {
        WindowRegistry::BringForward(w);
        drive::Focus(w->txtMemo);
    }
    WindowRegistry::BringForward(desk.windows[0]);
    WorkDesk::Settle();
    QCOMPARE(desk.area.subWindowList().size(), qsizetype(3));
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int to;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_F6, Qt::ControlModifier, 2},
        {Qt::Key_Tab, Qt::ControlModifier, 0},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {Qt::Key_F6, Qt::ControlModifier, 2},
    };
    QString typed[3];
    char next = 'a';
    for (const auto& step : steps) {
        WorkDesk::Press(step.key, step.modifiers);
        QVERIFY2(desk.Front() == desk.windows[step.to].data(), qPrintable(QStringLiteral("step %1").arg(next - 'a')));
        drive::TypeKeys(QString(QLatin1Char(next)));
        // A box the keyboard comes back to has its caret where it was left:
        // the key goes on after what was typed there.
        typed[step.to] += QLatin1Char(next++);
    }
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(desk.windows[i]->txtMemo->text(), typed[i]);
        QCOMPARE(desk.windows[i]->kvtCustID->Text(), QStringLiteral("C%1").arg(i + 1));
    }

    // One work window: nothing moves, and the key types nothing.
    desk.windows[1]->parentWidget()->close();
    desk.windows[2]->parentWidget()->close();
    WorkDesk::Settle();
    WindowRegistry::BringForward(desk.windows[0]);
    drive::Focus(desk.windows[0]->txtMemo);
    WorkDesk::Press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(desk.Front(), desk.windows[0].data());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(desk.windows[0]->txtMemo));
    QCOMPARE(desk.windows[0]->txtMemo->text(), typed[0]);
}

namespace {

// A click on the title bar of a work window's frame, as a person's pointer
// gives it.
void ClickTitle(QWidget* window) {
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    QVERIFY(frame);
    const QPoint title(frame->width() / 2, window->mapTo(frame, QPoint(0, 0)).y() / 2);
    QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, title);
    WorkDesk::Settle();
    QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, title);
    WorkDesk::Settle();
}

} // namespace

// A box or cell half typed (its caret inside the text, part of it selected)
// and left for another work window (where a message may come and go or which
// closes), a menu over the window or a message, or its window's title or a
// label of it clicked: its check on leaving does not run, and coming back the
// keyboard is in it with its text, caret and selection as they were, so the
// keys typed next go on where they would have. Its check runs once the
// keyboard moves on inside its own window.
void KitWindowTest::aSwitchRunsNoCheck_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("way");
    for (const char* kind : {"lookup box", "box checked on its leaving", "box checked as its edit ends", "grid cell"})
        for (const char* way : {"Ctrl+Tab", "Ctrl+Tab and a message there", "Ctrl+Tab and that window closed",
                                "a click in another window", "a click on its own title", "a click on a label of it",
                                "a click on another window's title", "a menu", "a message"})
            QTest::addRow("%s, %s", kind, way) << QString::fromLatin1(kind) << QString::fromLatin1(way);
}

void KitWindowTest::aSwitchRunsNoCheck() {
    QFETCH(QString, kind);
    QFETCH(QString, way);
    WorkDesk desk(2);
    UiScript ui;
    ui.SetModalsTakeKeyboard(true);
    KitWindow* w = desk.windows[0];
    KitWindow* other = desk.windows[1];
    int checks = 0;
    QWidget* box = nullptr;
    QObject* watcher = nullptr;
    if (kind == u"lookup box") {
        box = w->kvtItem->TextBox();
        QObject::connect(w->kvtItem, &kvText::LostFocus, w, [&checks] { ++checks; });
    } else if (kind == u"box checked as its edit ends") {
        box = w->txtMemo;
        QObject::connect(w->txtMemo, &QLineEdit::editingFinished, w, [&checks] { ++checks; });
    } else if (kind == u"box checked on its leaving") {
        box = w->txtMemo;
        struct Leaving : QObject {
            int* count;
            explicit Leaving(int* c) : count(c) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::FocusOut) ++*count;
                return false;
            }
        };
        watcher = new Leaving(&checks);
        w->txtMemo->installEventFilter(watcher);
    } else {
        w->vsF1->SetEditable(true);
        QObject::connect(w->vsF1, &FlexGrid::ValidateEdit, w, [&checks](int, int, bool&) { ++checks; });
    }
    if (box) {
        drive::Focus(box);
        QTest::keyClicks(box, QStringLiteral("12"));
    } else {
        drive::Focus(w->vsF1);
        w->vsF1->Select(1, 1);
        w->vsF1->EditCell();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        box = QApplication::focusWidget();
        // Given back as it was left, the grid is not even told it has the
        // keyboard again; a message over its own window alone tells it.
        if (way != u"a message") QObject::connect(w->vsF1, &FlexGrid::GotFocus, w, [&checks] { ++checks; });
    }
    QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
    WorkDesk::Settle();
    auto* line = qobject_cast<QLineEdit*>(box);
    QVERIFY(line);
    QCOMPARE(line->cursorPosition(), 1);
    QCOMPARE(line->selectedText(), QStringLiteral("2"));

    QMenu menu;
    if (way.startsWith(u"Ctrl+Tab")) {
        WorkDesk::Press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(desk.Front(), other);
        if (way == u"Ctrl+Tab and that window closed") {
            WorkDesk::Press(Qt::Key_Q, Qt::ControlModifier);
        } else if (way != u"Ctrl+Tab") {
            // The other window says something, the keyboard going to the
            // message and back to its own box.
            drive::Focus(other->txtMemo);
            ui.ExpectMessage(QStringLiteral("本月没有工资数据，不需保存!"));
            ui::MsgBox(QStringLiteral("本月没有工资数据，不需保存!"));
            WorkDesk::Settle();
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(other->txtMemo));
        }
    } else if (way == u"a click in another window") {
        QTest::mouseClick(other->txtMemo, Qt::LeftButton);
        WorkDesk::Settle();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(other->txtMemo));
    } else if (way == u"a click on its own title") {
        ClickTitle(w);
    } else if (way == u"a click on a label of it") {
        QTest::mouseClick(w->lblCust, Qt::LeftButton);
        WorkDesk::Settle();
    } else if (way == u"a click on another window's title") {
        ClickTitle(other);
        QCOMPARE(desk.Front(), other);
    } else if (way == u"a menu") {
        menu.addAction(QStringLiteral("层叠"));
        menu.popup(w->mapToGlobal(QPoint(10, 10)));
        WorkDesk::Settle();
        QVERIFY(menu.isVisible());
    } else {
        ui.ExpectMessage(QStringLiteral("另一个窗口的消息"));
        ui::MsgBox(QStringLiteral("另一个窗口的消息"));
        WorkDesk::Settle();
    }
    QCOMPARE(checks, 0);
    if ((way.startsWith(u"Ctrl+Tab") && !way.endsWith(u"closed")) || way == u"a click in another window")
        WorkDesk::Press(Qt::Key_Tab, Qt::ControlModifier);
    else if (way == u"a click on another window's title")
        ClickTitle(w);
    else if (way == u"a menu")
        menu.hide();
    WorkDesk::Settle();
    QCOMPARE(desk.Front(), w);
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(checks, 0);
    QCOMPARE(line->text(), QStringLiteral("12"));
    QCOMPARE(line->cursorPosition(), 1);
    QCOMPARE(line->selectedText(), QStringLiteral("2"));
    // The keys typed next replace what was selected.
    QTest::keyClicks(box, QStringLiteral("9"));
    QCOMPARE(line->text(), QStringLiteral("19"));
    // Moving on inside the window runs the check, once.
    WorkDesk::Press(Qt::Key_Tab, Qt::NoModifier);
    QCOMPARE(checks, 1);
    QVERIFY(ui.Verify());
    delete watcher;
}

// A box left for another work window, then its window given the keyboard
// back by a click on another of its boxes: the box left is told first and
// its check runs, as for a move inside the window; one asking again keeps
// the keyboard.
void KitWindowTest::aWindowReenteredElsewhereLeavesTheControlFirst() {
    WorkDesk desk(2);
    KitWindow* w = desk.windows[0];
    QStringList seen;
    QObject::connect(w->kvtItem, &kvText::LostFocus, w, [&seen, w] {
        seen << QApplication::focusWidget()->objectName();
        if (w->kvtItem->Text() == u"bad") AskAgain(w->kvtItem);
    });
    drive::Focus(w->kvtItem->TextBox());
    QTest::keyClicks(w->kvtItem->TextBox(), QStringLiteral("bad"));
    WorkDesk::Press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(seen, QStringList());
    QTest::mouseClick(w->txtMemo, Qt::LeftButton);
    WorkDesk::Settle();
    QCOMPARE(seen, QStringList{QStringLiteral("txtMemo")});
    QCOMPARE(desk.Front(), w);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->kvtItem->TextBox()));
    QCOMPARE(w->kvtItem->TextBox()->selectedText(), QStringLiteral("bad"));
}

// A box whose check asks on leaving, its message up: the keyboard going
// to the message, to a menu or to another window meanwhile runs the check
// no second time (the same message twice, and an answer into a window that
// was gone, once ended the program).
void KitWindowTest::aCheckNeverRunsInsideItsOwnMessage() {
    WorkDesk desk(2);
    UiScript ui;
    ui.SetModalsTakeKeyboard(true);
    KitWindow* w = desk.windows[0];
    int asked = 0;
    struct Check : QObject {
        std::function<void()> run;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::FocusOut) run();
            return false;
        }
    } check;
    check.run = [&] {
        ++asked;
        ui::MsgBox(QStringLiteral("请确认金额是否正确!"));
        AskAgain(w->txtMemo);
    };
    w->txtMemo->installEventFilter(&check);
    drive::Focus(w->txtMemo);
    QTest::keyClicks(w->txtMemo, QStringLiteral("99999"));
    ui.ExpectMessage(QStringLiteral("请确认金额是否正确!"));
    WorkDesk::Press(Qt::Key_Tab, Qt::NoModifier);
    QCOMPARE(asked, 1);
    // Asked again: a menu, another window and back run nothing.
    QMenu menu;
    menu.addAction(QStringLiteral("窗口"));
    menu.popup(w->mapToGlobal(QPoint(10, 10)));
    WorkDesk::Settle();
    menu.hide();
    WorkDesk::Press(Qt::Key_Tab, Qt::ControlModifier);
    WorkDesk::Press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtMemo));
    QCOMPARE(w->txtMemo->text(), QStringLiteral("99999"));
    QVERIFY(ui.Verify());
    w->txtMemo->removeEventFilter(&check);
}

// A box refused and asked again, then a save by Ctrl+S or by the Yes of the
// question before 新增: the window's save checks the box the keyboard is in
// as it now stands. What the refusal left there (put back, a good value) is
// taken and saved; a value still refused says its refusal again, once, and
// the save stops with the keyboard in the box, its text selected.
void KitWindowTest::aSaveChecksTheBoxStillAsked_data() {
    QTest::addColumn<QString>("left"); // what the refusal left in the box
    QTest::addColumn<bool>("byYes");
    for (const bool byYes : {false, true}) {
        const char* how = byYes ? "是 before 新增" : "Ctrl+S";
        QTest::newRow(qPrintable(QStringLiteral("put back, %1").arg(QString::fromUtf8(how)))) << "12" << byYes;
        QTest::newRow(qPrintable(QStringLiteral("still refused, %1").arg(QString::fromUtf8(how)))) << "x9" << byYes;
    }
}

void KitWindowTest::aSaveChecksTheBoxStillAsked() {
    QFETCH(QString, left);
    QFETCH(bool, byYes);
    WorkDesk desk(1);
    UiScript ui;
    KitWindow* w = desk.windows[0];
    QLineEdit* box = w->txtMemo;
    // The box's check, run as it is left and by the save pressed in it.
    const auto check = [box] {
        if (!box->text().startsWith(u'x')) return true;
        ui::MsgBox(QStringLiteral("备注不能以x开头！"));
        return false;
    };
    int saves = 0;
    const auto save = [&] {
        if (!SaveMayGoOn([&] {
                if (ActiveControl(w) == box && !check()) AskAgain(box);
            }))
            return false;
        ++saves;
        return true;
    };
    w->onSave = save;
    drive::Focus(box);
    QTest::keyClicks(box, left);
    AskAgain(box);
    WorkDesk::Settle();
    const bool refused = left.startsWith(u'x');
    if (byYes) ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存?"), ui::vbYes);
    if (refused) ui.ExpectMessage(QStringLiteral("备注不能以x开头！"));
    if (byYes)
        QCOMPARE(KeepsEntry(AskSaveEntry(w, QStringLiteral("新增"), ui::vbYesNo), save), refused);
    else
        WorkDesk::Press(Qt::Key_S, Qt::ControlModifier);
    WorkDesk::Settle();
    QVERIFY(ui.Verify());
    QCOMPARE(saves, refused ? 0 : 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
    QCOMPARE(box->text(), left);
    if (refused) QCOMPARE(box->selectedText(), left);
}

// A grid cell refused and asked again (more than 3 is refused, the cell set
// to what the rule leaves), then a save: the cell's own check runs on what it
// holds now, whether its editor is still open or was left by Escape and the
// keyboard went on to a box. A value the check takes (0) is saved, and the
// keyboard stays where it was; one still refused (nothing) says its refusal
// again, once, and the save stops with the keyboard in the cell, its editor
// open. A cell whose whole line the refusal emptied stops nothing.
void KitWindowTest::aSaveChecksTheCellStillAsked_data() {
    QTest::addColumn<QString>("left"); // what the refusal leaves in the cell
    QTest::addColumn<QString>("then"); // where the person went after the refusal
    QTest::addColumn<bool>("byYes");
    for (const bool byYes : {false, true}) {
        const QString how = byYes ? QStringLiteral(", 是 before 新增") : QString();
        for (const char* left : {"0", ""})
            for (const char* then : {"the editor", "Escape", "Escape and a box"})
                QTest::newRow(
                    qPrintable(QStringLiteral("left \"%1\", %2%3").arg(QLatin1String(left), QLatin1String(then), how)))
                    << QString::fromLatin1(left) << QString::fromLatin1(then) << byYes;
    }
    QTest::newRow("its line emptied") << QStringLiteral("blank line") << QStringLiteral("Escape") << false;
}

void KitWindowTest::aSaveChecksTheCellStillAsked() {
    QFETCH(QString, left);
    QFETCH(QString, then);
    QFETCH(bool, byYes);
    WorkDesk desk(1);
    UiScript ui;
    KitWindow* w = desk.windows[0];
    FlexGrid* g = w->vsF1;
    g->SetEditable(true);
    g->SetTextMatrix(1, 0, QStringLiteral("A001"));
    const bool blankLine = left == u"blank line";
    // The window's check of a quantity: between 1 and 3, or 0 for none.
    int checks = 0;
    QObject::connect(g, &FlexGrid::AfterEdit, w, [&, g](int row, int col) {
        if (col != 2) return;
        ++checks;
        const QString text = g->TextMatrix(row, col);
        if (!text.isEmpty() && text.toDouble() <= 3) return;
        ui::MsgBox(QStringLiteral("数量须在0到3之间，请重新输入！"));
        if (blankLine) g->SetTextMatrix(row, 0, QString());
        g->SetTextMatrix(row, col, blankLine ? QString() : left);
        g->RefuseEdit();
    });
    // The window closes with nothing left to check, whatever the test found.
    const auto unhooked = qScopeGuard([g, w] { g->disconnect(w); });
    int saves = 0;
    const auto save = [&saves] {
        ++saves;
        return true;
    };
    w->onSave = save;
    drive::Focus(g);
    g->Select(1, 2);
    g->EditCell();
    ui.ExpectMessage(QStringLiteral("数量须在0到3之间"));
    drive::TypeKeys(QStringLiteral("9"));
    WorkDesk::Press(Qt::Key_Return, Qt::NoModifier);
    QVERIFY(ui.Verify());
    QVERIFY(g->IsEditing());
    if (then != u"the editor") WorkDesk::Press(Qt::Key_Escape, Qt::NoModifier);
    if (then == u"Escape and a box") {
        drive::Focus(w->txtMemo);
        WorkDesk::Settle();
    }
    const int checked = checks;
    const bool refused = left.isEmpty();
    if (byYes) ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存?"), ui::vbYes);
    if (refused) ui.ExpectMessage(QStringLiteral("数量须在0到3之间"));
    if (byYes) {
        QCOMPARE(KeepsEntry(AskSaveEntry(w, QStringLiteral("新增"), ui::vbYesNo), save), refused);
    } else {
        WorkDesk::Press(Qt::Key_S, Qt::ControlModifier);
    }
    WorkDesk::Settle();
    QVERIFY(ui.Verify());
    QCOMPARE(saves, refused ? 0 : 1);
    QCOMPARE(checks, checked + (blankLine ? 0 : 1));
    QCOMPARE(g->TextMatrix(1, 2), blankLine ? QString() : left);
    if (refused && !blankLine) {
        QVERIFY(g->IsEditing());
        QCOMPARE(QString::number(g->Row()) + u',' + QString::number(g->Col()), QStringLiteral("1,2"));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor && g->isAncestorOf(editor));
        QVERIFY(g->RefusalPending());
    } else {
        QVERIFY(!g->IsEditing());
        // The keyboard stays where the person was: in the box, or in the grid.
        if (then == u"Escape and a box")
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtMemo));
        else
            QVERIFY(g->IsActiveControl());
        if (!blankLine) QVERIFY(!g->RefusalPending());
    }
}

// Alt with a letter that no menu, button or shortcut takes types nothing,
// whatever kind of box has the keyboard: its text and selection stay, a
// grid opens no editor, and the key typed next lands as it would have. Ctrl
// with Alt is AltGr on some desktops, and types its character.
void KitWindowTest::altWithALetterTypesNothing_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("capitals"); // the window types its letters in capitals
    QTest::newRow("one-line box") << "txtMemo" << false;
    QTest::newRow("one-line box of a window typing capitals") << "txtMemo" << true;
    QTest::newRow("lookup box") << "kvtCustID" << false;
    QTest::newRow("box of several lines") << "rtbNote" << false;
    QTest::newRow("plain box of several lines") << "txtRemark" << false;
    QTest::newRow("combo box") << "cboKind" << false;
    QTest::newRow("grid cell") << "vsF1" << false;
    QTest::newRow("grid cell's editor") << "vsF1 editor" << false;
}

void KitWindowTest::altWithALetterTypesNothing() {
    QFETCH(QString, box);
    QFETCH(bool, capitals);
    TestBook book;
    book.LoginAs();
    UiScript ui;
    KitWindow w;
    w.Load(QStringLiteral("Sale"), QStringLiteral("保存"));
    w.upperCase = capitals;
    auto* combo = new QComboBox(&w);
    combo->setObjectName(QStringLiteral("cboKind"));
    combo->setEditable(true);
    combo->addItem(QStringLiteral("held"));
    geom::SetGeometry(combo, 4500, 800, 1800, 300);
    w.vsF1->SetEditable(true);
    w.vsF1->SetTextMatrix(1, 1, QStringLiteral("held"));
    w.kvtCustID->SetText(QStringLiteral("held"));
    w.txtMemo->setText(QStringLiteral("held"));
    w.rtbNote->setPlainText(QStringLiteral("held"));
    w.txtRemark->setPlainText(QStringLiteral("held"));
    drive::Show(&w);

    const bool grid = box.startsWith(u"vsF1");
    // The line the keys edit, where the keyboard is in a box of one line.
    const auto lineOf = [](QWidget* f) -> QLineEdit* {
        if (auto* c = qobject_cast<QComboBox*>(f)) return c->lineEdit();
        return qobject_cast<QLineEdit*>(f);
    };
    const auto textOf = [&]() -> QString {
        if (grid) return w.vsF1->IsEditing() ? w.vsF1->EditText() : w.vsF1->TextMatrix(1, 1);
        QWidget* f = QApplication::focusWidget();
        if (QLineEdit* line = lineOf(f)) return line->text();
        if (auto* text = qobject_cast<QTextEdit*>(f)) return text->toPlainText();
        return QStringLiteral("(the keyboard left the box)");
    };
    const auto selected = [&]() -> QString {
        QWidget* f = QApplication::focusWidget();
        if (QLineEdit* line = lineOf(f)) return line->selectedText();
        if (auto* text = qobject_cast<QTextEdit*>(f)) return text->textCursor().selectedText();
        return QString();
    };
    if (grid) {
        drive::Focus(w.vsF1);
        w.vsF1->Select(1, 1);
        if (box.endsWith(u"editor")) {
            w.vsF1->EditCell();
            QVERIFY(w.vsF1->IsEditing());
        }
    } else {
        QWidget* control = w.findChild<QWidget*>(box);
        QVERIFY(control);
        drive::Focus(control);
    }
    QWidget* had = QApplication::focusWidget();
    QVERIFY(had);
    // The box's text selected, as the keyboard reaching it by Tab leaves it:
    // a letter typed would replace it.
    if (QLineEdit* line = lineOf(had)) line->selectAll();
    if (auto* text = qobject_cast<QTextEdit*>(had)) text->selectAll();
    const QString selectedBefore = selected();

    for (const int key : {Qt::Key_X, Qt::Key_N, Qt::Key_K}) {
        drive::KeyFromDesk(key, Qt::AltModifier);
        drive::KeyFromDesk(key, Qt::AltModifier | Qt::ShiftModifier);
    }
    QCOMPARE(QApplication::focusWidget(), had);
    QCOMPARE(textOf(), QStringLiteral("held"));
    QCOMPARE(selected(), selectedBefore);
    if (grid) QCOMPARE(w.vsF1->IsEditing(), box.endsWith(u"editor"));

    // Ctrl with Alt (AltGr) types its character in a box (a grid cell starts
    // its editor only on a character typed without either), and a letter
    // typed after lands where the keyboard is.
    QString typed = capitals ? QStringLiteral("A") : QStringLiteral("a");
    if (box != u"vsF1") {
        drive::KeyFromDesk(Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("@"));
        typed.prepend(u'@');
    }
    drive::KeyFromDesk(Qt::Key_A);
    QCOMPARE(textOf(), typed);
    QVERIFY(ui.Verify());
}

// Alt with a letter a button or a menu names still does what it names: the
// button's letter presses it, and an open menu picks its item by the letter,
// Alt still held; the box with the keyboard keeps its text.
void KitWindowTest::altLettersStillReachMenusAndButtons() {
    TestBook book;
    book.LoginAs();
    UiScript ui;
    KitWindow w;
    w.Load(QStringLiteral("Sale"), QStringLiteral("保存"));
    int pressed = 0;
    auto* keep = new QPushButton(QStringLiteral("保留(&K)"), &w);
    keep->setFocusPolicy(Qt::NoFocus);
    geom::SetGeometry(keep, 4500, 800, 1200, 360);
    QObject::connect(keep, &QPushButton::clicked, &w, [&pressed] { ++pressed; });
    w.txtMemo->setText(QStringLiteral("held"));
    drive::Show(&w);
    drive::Focus(w.txtMemo);
    drive::KeyFromDesk(Qt::Key_K, Qt::AltModifier);
    // A button shows itself pressed a moment before it acts.
    QTRY_COMPARE(pressed, 1);
    QCOMPARE(w.txtMemo->text(), QStringLiteral("held"));

    QMenu menu(&w);
    int picked = 0;
    menu.addAction(QStringLiteral("保存(&S)"));
    QObject::connect(menu.addAction(QStringLiteral("新建(&N)")), &QAction::triggered, &w, [&picked] { ++picked; });
    menu.popup(w.mapToGlobal(QPoint(40, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    drive::KeyFromDesk(Qt::Key_N, Qt::AltModifier);
    QCOMPARE(picked, 1);
    QVERIFY(!menu.isVisible());
    QCOMPARE(w.txtMemo->text(), QStringLiteral("held"));
    QVERIFY(ui.Verify());
}

void KitWindowTest::screenshot() {
    TestBook book;
    book.LoginAs();
    KitWindow w;
    w.Load(QStringLiteral("Sale"), QStringLiteral("新增保存删除打印修改清除审核首张上张下张末张帮助"));
    w.lblCust->setText(QStringLiteral("客户"));
    w.vsF1->SetFormatString(QStringLiteral("<编号|<名称|>数量|>金额"));
    SetGridFormat(w.vsF1, QStringLiteral("<<>>"), false);
    drive::Show(&w);
    drive::Type(&w, QStringLiteral("kvtCustID"), QStringLiteral("C001"));
    drive::Type(&w, QStringLiteral("txtMemo"), QStringLiteral("急件"));
    const QImage shot = w.grab().toImage();
    // The toolbar shows its pictures: the exit button's face is not one flat colour.
    const QRect exitRect = w.kvbGroup[0]->geometry().translated(w.PicTop->pos());
    QSet<QRgb> colours;
    for (int y = exitRect.top(); y <= exitRect.bottom(); ++y)
        for (int x = exitRect.left(); x <= exitRect.right(); ++x) colours.insert(shot.pixel(x, y));
    QVERIFY(colours.size() > 10);
    const QByteArray dir = qgetenv("KV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/kit.png"));
}

QTEST_MAIN(KitWindowTest)
#include "test_kit_window.moc"
