// The window kit's rules that need no window: toolbar words and placement,
// area colours, rights, Ctrl keys, grid column widths and the pictures.
#include "common/login_state.h"
#include "common/kit/module_colors.h"
#include "common/kit/res_pictures.h"
#include "common/kit/toolbar_words.h"
#include "common/kit/grid_format.h"
#include "common/user_rights.h"
#include "support/test_book.h"

#include <QImage>
#include <QTest>

// Feeds fixed tables of input and expected result to the kit's free functions, and drives one
// small stateful object, ToolbarPlacement, which carries a toolbar's running position from button
// to button. Splitting, look-up and placement are checked apart and also chained, as a toolbar's
// text passes through them. Most checks keep no state. The rights checks work through the globals
// gRights and gUserGroup, filled once from database rows and once by hand, so each of them sets up
// what it reads before it asks.
class KitRules : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in the order declared. A slot whose name ends in _data is no
    // test of its own: it fills the table for the slot of the same name, which then runs once for
    // each row.
    void placementOfAToolbar_data();
    void placementOfAToolbar();
    void placementOfUnknownCaptions();
    void wordTable_data();
    void wordTable();
    void splitWords_data();
    void splitWords();
    void ctrlKeyWords();
    void areaColours_data();
    void areaColours();
    void focusColours_data();
    void focusColours();
    void columnWidths_data();
    void columnWidths();
    void everyPictureIsDrawn();
    void loadRightsOfANameWithApostrophe();
    void rightsQuestions_data();
    void rightsQuestions();
};

// Buttons placed one after another as FillToolbar does: "退出" first with
// the empty design tag, then each word with the group of its word.
static QList<int> lefts(const QString& text) {
    // One object serves the whole toolbar, because Place works from where the previous button
    // ended and which group it had. The exit button is placed while the list is built, so the
    // result holds one entry more than the text has words.
    ToolbarPlacement place;
    QList<int> out{place.Place(QStringLiteral("退出"), QString())};
    // A word outside the table comes back with an empty group, and that empty group is what gets
    // passed on as its tag.
    for (const QString& w : SplitToolbarWords(text)) out << place.Place(w, LookUpToolbarWord(w).group);
    return out;
}

// The expected positions follow from three numbers: the first button stands at 30, the next free
// place lies 400 further on, and the gap is 30 within a group or 200 where the group changes.
// After "退出" the free place is 430, so "新增" of group 1 goes to 630. "保存" follows at 630 + 400 + 30
// = 1060, and "修改" of group 2 at 1920 + 400 + 200 = 2520.
void KitRules::placementOfAToolbar_data() {
    QTest::addColumn<QString>("words");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("one group then group changes")
        << QStringLiteral("新增保存删除打印修改帮助") << QList<int>{30, 630, 1060, 1490, 1920, 2520, 3120};
    // Empty text splits into no words, which leaves the exit button that lefts places by itself.
    QTest::newRow("exit alone") << QString() << QList<int>{30};
    // Back to an earlier group is a change too: 200 twips.
    QTest::newRow("group 4 then 2 then 4") << QStringLiteral("首张审核末张") << QList<int>{30, 630, 1230, 1830};
    QTest::newRow("navigation group") << QStringLiteral("首张上张下张末张") << QList<int>{30, 630, 1060, 1490, 1920};
}

void KitRules::placementOfAToolbar() {
    QFETCH(QString, words);
    QFETCH(QList<int>, expected);
    QCOMPARE(lefts(words), expected);
}

// Place is called directly here, so the tags are given by hand and not looked up, and the calls
// build on one another: their order matters.
void KitRules::placementOfUnknownCaptions() {
    ToolbarPlacement place;
    QCOMPARE(place.Place(QStringLiteral("退出"), QString()), 30);
    // A caption outside the table keeps its tag: the empty tag equals the
    // stored group of "退出", so the gap is 30.
    QCOMPARE(place.Place(QStringLiteral("导出"), QString()), 460);
    // The tag goes from empty to "1", so the wide gap applies: 460 + 400 + 200 = 1060. The next
    // caption shares the tag "1" and follows at 1060 + 400 + 30 = 1490, though the table does not
    // know it.
    QCOMPARE(place.Place(QStringLiteral("保存"), QStringLiteral("1")), 1060);
    QCOMPARE(place.Place(QStringLiteral("导入"), QStringLiteral("1")), 1490);
    // "退出" starts afresh wherever the previous toolbar ended.
    QCOMPARE(place.Place(QStringLiteral("退出"), QStringLiteral("1")), 30);
    // The free place was reset together with the position, to 30 + 400. A button placed next
    // starts from there and not from the end of the earlier row.
    QCOMPARE(place.nextLeft, 430);
}

// An unknown word is expected to give known = false and four empty strings. Known words always
// have a group and the two faces, while the disabled picture may be empty.
void KitRules::wordTable_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("hot");
    QTest::addColumn<QString>("disabled");
    // Qt Test turns a plain string literal into a QString, reading it as UTF-8, so these rows fit
    // the QString columns without a wrapper.
    QTest::newRow("新增") << "新增" << true << "1"
                          << "t-new0"
                          << "t-new1"
                          << "";
    // Several words share one pair of pictures, so a picture name does not lead back to its word.
    QTest::newRow("删列") << "删列" << true << "1"
                          << "t-del0"
                          << "t-del1"
                          << "";
    QTest::newRow("过滤") << "过滤" << true << "1"
                          << "t-find0"
                          << "t-find1"
                          << "";
    QTest::newRow("连打") << "连打" << true << "1"
                          << "t-print0"
                          << "t-print1"
                          << "";
    QTest::newRow("重算") << "重算" << true << "2"
                          << "t-clear0"
                          << "t-clear1"
                          << "";
    QTest::newRow("审核") << "审核" << true << "2"
                          << "t-check0"
                          << "t-check1"
                          << "t-check1";
    QTest::newRow("检验") << "检验" << true << "2"
                          << "t-check0"
                          << "t-check1"
                          << "t-check1";
    // This word has the same two faces as "审核" but no disabled picture. The disabled picture
    // therefore belongs to the word and cannot be worked out from the normal one.
    QTest::newRow("对账") << "对账" << true << "3"
                          << "t-check0"
                          << "t-check1"
                          << "";
    QTest::newRow("登账") << "登账" << true << "3"
                          << "t-check0"
                          << "t-check1"
                          << "t-check1";
    QTest::newRow("转账") << "转账" << true << "3"
                          << "t-check0"
                          << "t-check1"
                          << "t-check1";
    QTest::newRow("核销") << "核销" << true << "3"
                          << "t-new0"
                          << "t-new1"
                          << "";
    QTest::newRow("日记") << "日记" << true << "3"
                          << "t-jour0"
                          << "t-jour1"
                          << "";
    QTest::newRow("摘要") << "摘要" << true << "3"
                          << "t-abs0"
                          << "t-abs1"
                          << "";
    QTest::newRow("查询") << "查询" << true << "4"
                          << "t-find0"
                          << "t-find1"
                          << "";
    QTest::newRow("居左") << "居左" << true << "4"
                          << "t-last0"
                          << "t-last1"
                          << "";
    QTest::newRow("居中") << "居中" << true << "4"
                          << "t-new0"
                          << "t-new1"
                          << "";
    QTest::newRow("居右") << "居右" << true << "4"
                          << "t-end0"
                          << "t-end1"
                          << "";
    QTest::newRow("明细") << "明细" << true << "5"
                          << "t-new0"
                          << "t-new1"
                          << "";
    QTest::newRow("帮助") << "帮助" << true << "5"
                          << "t-help0"
                          << "t-help1"
                          << "";
    // The exit caption is not in the table, though a toolbar begins with it. Its group reads
    // empty, the same as the tag lefts gives it.
    QTest::newRow("退出") << "退出" << false << ""
                          << ""
                          << ""
                          << "";
    // Words are compared exactly.
    QTest::newRow("trailing blank") << "保存 " << false << ""
                                    << ""
                                    << ""
                                    << "";
    QTest::newRow("one character") << "保" << false << ""
                                   << ""
                                   << ""
                                   << "";
}

void KitRules::wordTable() {
    QFETCH(QString, word);
    const ToolbarWordLook look = LookUpToolbarWord(word);
    // QTEST compares with the named column of the current row, so only the input has to be fetched
    // beforehand.
    QTEST(look.known, "known");
    QTEST(look.group, "group");
    QTEST(look.picture, "picture");
    QTEST(look.hotPicture, "hot");
    QTEST(look.disablePicture, "disabled");
}

// The text is cut into pairs of characters from the left, with no separator and no look-up.
// "新增保存删" gives two words, and the fifth character, having no partner, is dropped.
void KitRules::splitWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("odd character ignored")
        << QStringLiteral("新增保存删") << QStringList{QStringLiteral("新增"), QStringLiteral("保存")};
    QTest::newRow("one character") << QStringLiteral("新") << QStringList();
    // Repeats are kept, so a text may put two buttons with the same caption on one toolbar.
    QTest::newRow("repeated word") << QStringLiteral("打印打印")
                                   << QStringList{QStringLiteral("打印"), QStringLiteral("打印")};
}

void KitRules::splitWords() {
    QFETCH(QString, text);
    QTEST(SplitToolbarWords(text), "words");
}

// The key is a code that must match exactly: 'N' gives a word, while 'n', 0 and 13 give an empty
// one. A null and an empty QString compare equal, so the check does not tell which of them comes
// back.
void KitRules::ctrlKeyWords() {
    const struct {
        int key;
        const char* word;
    } table[] = {
        {'N', "新增"}, {'S', "保存"}, {'Q', "退出"}, {'M', "修改"}, {'D', "删除"}, {'P', "打印"},
        {'A', ""},     {'X', ""},     {'n', ""},     {0, ""},       {13, ""},
    };
    for (const auto& row : table) QCOMPARE(ShortcutWord(row.key), QString::fromUtf8(row.word));
}

// Both functions return an optional, and -1 stands for "no value" in the table. The columns are
// qint64, so every value needs the cast: Qt Test insists that a row's value has exactly its
// column's type.
void KitRules::areaColours_data() {
    QTest::addColumn<QString>("area");
    QTest::addColumn<qint64>("back"); // -1: none
    QTest::addColumn<qint64>("strong");
    QTest::newRow("Account") << "Account" << qint64(0xB7D3DD) << qint64(0x4B8A9E);
    QTest::newRow("Sale") << "Sale" << qint64(0xDDC0B7) << qint64(0x91614B);
    QTest::newRow("Purchase") << "Purchase" << qint64(0xB7DDCA) << qint64(0x4B9E75);
    QTest::newRow("Inventory") << "Inventory" << qint64(0xDDDDB7) << qint64(0x9E9E4B);
    QTest::newRow("HR") << "HR" << qint64(0xDDB7D3) << qint64(0x9E4B8A);
    QTest::newRow("Fixed") << "Fixed" << qint64(0xB7C0DD) << qint64(0x4B619E);
    QTest::newRow("Others") << "Others" << qint64(0xC0C0C0) << qint64(0x808080);
    // The two colours are independent: this area has a strong colour but no back colour, so a
    // caller must test each optional by itself.
    QTest::newRow("Manager") << "Manager" << qint64(-1) << qint64(0x4E4B9E);
    QTest::newRow("case counts") << "sale" << qint64(-1) << qint64(-1);
    QTest::newRow("empty") << "" << qint64(-1) << qint64(-1);
}

void KitRules::areaColours() {
    QFETCH(QString, area);
    QFETCH(qint64, back);
    QFETCH(qint64, strong);
    const auto b = GetModuleBackColor(area);
    const auto s = GetModuleForeColor(area);
    // The cast widens the colour so that -1 stays apart from every colour in the table and both
    // sides of QCOMPARE have the same type.
    QCOMPARE(b.has_value() ? qint64(*b) : -1, back);
    QCOMPARE(s.has_value() ? qint64(*s) : -1, strong);
    // The icon key is the same in every row, for unknown and empty areas too.
    QCOMPARE(GetModuleIconKey(area), QStringLiteral("FRM"));
}

// These functions return a plain colour even for an unknown tag, unlike the optionals of the area
// colours. For "Sale" and "HR" the back colour equals the area's strong colour. "Others" and
// "Manager" depart from theirs: "Manager" has 0x4E4B9E as its strong colour but 0x91614B here.
void KitRules::focusColours_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<uint>("back");
    QTest::addColumn<uint>("fore");
    QTest::newRow("Sale") << "Sale" << 0x91614Bu << 0xF0F0F0u;
    QTest::newRow("HR") << "HR" << 0x9E4B8Au << 0xF0F0F0u;
    QTest::newRow("Others: white with black text") << "Others" << 0xFFFFFFu << 0u;
    QTest::newRow("Manager: the sales colour") << "Manager" << 0x91614Bu << 0xF0F0F0u;
    QTest::newRow("unknown: black") << "Nowhere" << 0u << 0xF0F0F0u;
    QTest::newRow("empty: black") << "" << 0u << 0xF0F0F0u;
}

void KitRules::focusColours() {
    QFETCH(QString, tag);
    QTEST(uint(GetFocusBackColor(tag)), "back");
    QTEST(uint(GetFocusForeColor(tag)), "fore");
}

// Each visible column gets its part of the visible sum in whole percent, cut down, times the room,
// and the last column gets half of its result. Four columns in 6000 leave a room of 5982. Of the
// sum 8000, 1000 is 12.5 %, cut to 12 %, so 5982 * 0.12 gives 717. 2000 is 25 % and gives 1495.
// The last, 4000, is 50 % and would give 2991, halved to 1495.
void KitRules::columnWidths_data() {
    QTest::addColumn<QVector<int>>("widths");
    QTest::addColumn<QVector<bool>>("hidden");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QVector<int>>("expected");
    // An empty hidden list means that no column is hidden.
    QTest::newRow("filled grid of 6000") << QVector<int>{1000, 1000, 2000, 4000} << QVector<bool>{} << true
                                         << QVector<int>{717, 717, 1495, 1495};
    // Two hidden columns take no share and keep their widths, but count in the
    // line allowance: the room is 6000 - 24.
    QTest::newRow("two hidden columns") << QVector<int>{1000, 500, 1000, 2000, 700, 4000}
                                        << QVector<bool>{false, true, false, false, true, false} << true
                                        << QVector<int>{717, 500, 717, 1494, 700, 1494};
    // Rows that do not fill the grid leave 270 twips for the scroll bar: room 5712.
    QTest::newRow("not filled") << QVector<int>{1000, 1000, 2000, 4000} << QVector<bool>{} << false
                                << QVector<int>{685, 685, 1428, 1428};
    // A column of width 0 stays out of sight; a sliver of a column keeps 1 %.
    QTest::newRow("zero and tiny columns")
        << QVector<int>{0, 10, 1990, 2000} << QVector<bool>{} << true << QVector<int>{0, 59, 2931, 1495};
    // With a sum of 0 there is nothing to take a part of, so each of the four gets 25 %, or 1495.
    // The last is halved after that: 1495.5 / 2 gives 747. A width of 0 keeps a column out of
    // sight only while another column has a width.
    QTest::newRow("all widths zero share equally")
        << QVector<int>{0, 0, 0, 0} << QVector<bool>{} << true << QVector<int>{1495, 1495, 1495, 747};
    // With no visible column there is nothing to share, and the widths come back as they were
    // given.
    QTest::newRow("every column hidden") << QVector<int>{800, 900} << QVector<bool>{true, true} << true
                                         << QVector<int>{800, 900};
}

void KitRules::columnWidths() {
    QFETCH(QVector<int>, widths);
    QFETCH(QVector<bool>, hidden);
    QFETCH(bool, filled);
    QTEST(SpreadColumnWidths(widths, hidden, 6000, filled, 1), "expected");
}

// The fixed list is checked one way only, so further pictures may be added, and the loop below
// then covers them too. Since "save" is in that list, its faces are known to exist before the
// comparison by case further down, where two missing pictures would otherwise count as equal.
void KitRules::everyPictureIsDrawn() {
    const QStringList names = ToolbarPictureNames();
    for (const char* name : {"new",  "save", "del", "open",  "find", "print", "clear", "revise", "check", "first",
                             "last", "next", "end", "event", "jour", "help",  "exit",  "acc",    "mod",   "abs"})
        QVERIFY2(names.contains(QString::fromLatin1(name)), name);
    for (const QString& name : names) {
        // A toolbar picture is named "t-", the base name and a digit: 0 for the normal face, 1 for
        // the hot one.
        const QImage normal = LoadResPicture(QStringLiteral("t-") + name + u'0').toImage();
        const QImage hot = LoadResPicture(QStringLiteral("t-") + name + u'1').toImage();
        QVERIFY2(!normal.isNull() && !hot.isNull(), qPrintable(name));
        QVERIFY2(normal != hot, qPrintable(name + QStringLiteral(": the two faces are the same")));
        // Something is drawn: not every pixel is transparent.
        bool inked = false;
        // Both loops stop at the first pixel that is not fully transparent.
        for (int y = 0; y < normal.height() && !inked; ++y)
            for (int x = 0; x < normal.width() && !inked; ++x) inked = qAlpha(normal.pixel(x, y)) > 0;
        QVERIFY2(inked, qPrintable(name));
    }
    QVERIFY(!LoadResPicture(QStringLiteral("FRM")).isNull());
    QVERIFY(!LoadResIcon(QStringLiteral("frm")).isNull());
    // Names match without regard to case.
    QCOMPARE(LoadResPicture(QStringLiteral("T-Save1")).toImage(), LoadResPicture(QStringLiteral("t-save1")).toImage());
    // The digit is part of the name: there is no face 2, an unknown base name gives a null
    // picture, and the bare prefix names nothing.
    QVERIFY(LoadResPicture(QStringLiteral("t-save2")).isNull());
    QVERIFY(LoadResPicture(QStringLiteral("t-nothing0")).isNull());
    QVERIFY(!HasResPicture(QStringLiteral("t-")));
}

// guserform rows: user, key, readable, editable, deletable, add.
static void addRight(TestBook& book, const QString& user, const QString& key, bool read, bool edit, bool del,
                     bool add) {
    // The values are bound to the placeholders, so a name such as O'Brien needs no doubled
    // apostrophe. The menu's ID and name are the same in every row; only the key tells the rows of
    // one user apart.
    book.Exec(QStringLiteral("INSERT INTO guserform (UserName, MenuID, MenuName, MenuKey, IsReadable, "
                             "IsEditable, IsDeletable, IsAddNew) VALUES (?,?,?,?,?,?,?,?)"),
              {user, QStringLiteral("ABA"), QStringLiteral("销售订单"), key, int(read), int(edit), int(del), int(add)});
}

// Four rows go in and two must come out: "pOrder" falls away because it is not readable, whatever
// its other flags, and "aVoucher" because it belongs to another user.
void KitRules::loadRightsOfANameWithApostrophe() {
    TestBook book;
    addRight(book, QStringLiteral("O'Brien"), QStringLiteral("sOrder"), true, false, true, true);
    addRight(book, QStringLiteral("O'Brien"), QStringLiteral("pOrder"), false, true, true, true);
    addRight(book, QStringLiteral("O'Brien"), QStringLiteral("iIn"), true, true, false, false);
    addRight(book, QStringLiteral("张三"), QStringLiteral("aVoucher"), true, true, true, true);
    book.LoginAs(QStringLiteral("O'Brien"), QStringLiteral("自定义组"));

    // The name is trimmed; unreadable rows are left out; other users' rows too.
    LoadUserRights(QStringLiteral(" O'Brien "));
    // The count comes first because a failed QCOMPARE leaves the function, so the indexes below
    // are not reached with too few rows. The rows are expected in the order they were inserted.
    QCOMPARE(gRights.size(), 2);
    QCOMPARE(gRights[0].menuKey, QStringLiteral("sOrder"));
    QCOMPARE(gRights[0].editable, false);
    QCOMPARE(gRights[0].deletable, true);
    QCOMPARE(gRights[0].addNew, true);
    QCOMPARE(gRights[0].menuId, QStringLiteral("ABA"));
    QCOMPARE(gRights[1].menuKey, QStringLiteral("iIn"));
    QCOMPARE(gRights[1].editable, true);

    // A user without readable rows empties the table.
    LoadUserRights(QStringLiteral("无人"));
    QVERIFY(gRights.isEmpty());
}

// "has" is the answer about one right of a form, "opens" whether the menu may be opened at all.
// For the limited group, opening needs only a row for the key, since loading has already left out
// the unreadable ones. "IsSave" is no stored flag: it holds when either adding or editing is
// allowed.
void KitRules::rightsQuestions_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("has");
    QTest::addColumn<bool>("opens");
    const QString custom = QStringLiteral("自定义组");
    // Rights held: sOrder edit no, delete yes, add yes; iIn edit only.
    QTest::newRow("add allowed") << custom << "sOrder"
                                 << "IsAddNew" << true << true;
    QTest::newRow("edit refused") << custom << "sOrder"
                                  << "IsEditable" << false << true;
    QTest::newRow("save by add") << custom << "sOrder"
                                 << "IsSave" << true << true;
    QTest::newRow("save by edit") << custom << "iIn"
                                  << "IsSave" << true << true;
    QTest::newRow("delete refused") << custom << "iIn"
                                    << "IsDeletable" << false << true;
    // The table guserform has a column of this name, but it is not a right that can be asked for:
    // the answer is no although the row is there and the menu opens.
    QTest::newRow("unknown right") << custom << "sOrder"
                                   << "IsReadable" << false << true;
    // The navigator passes "SOrder": both questions find the row "sOrder".
    QTest::newRow("key in other case") << custom << "SOrder"
                                       << "IsAddNew" << true << true;
    QTest::newRow("key in capitals") << custom << "SORDER"
                                     << "IsDeletable" << true << true;
    QTest::newRow("no row") << custom << "pOrder"
                            << "IsAddNew" << false << false;
    // The group name has to be trimmed before it is compared. Untrimmed it would count as some
    // other group, and "has" would be true, as in the last row.
    QTest::newRow("group with blanks") << QStringLiteral(" 自定义组 ") << "pOrder"
                                       << "IsAddNew" << false << false;
    QTest::newRow("administrator") << QStringLiteral("管理员组") << "pOrder"
                                   << "IsEditable" << true << true;
    // Only "自定义组" is limited by rows, only "管理员组" opens everything.
    QTest::newRow("other group") << QStringLiteral("来宾组") << "pOrder"
                                 << "IsEditable" << true << false;
}

void KitRules::rightsQuestions() {
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QString, right);
    // The globals are set directly, so no database is needed, and every row starts from its own
    // state even if a failed comparison ended the row before it early.
    gUserGroup = group;
    gRights.clear();
    UserRight order;
    // Only the key and the granted flags are filled in. The flags left alone must read false:
    // "edit refused" rests on that for sOrder, "delete refused" for iIn.
    order.menuKey = QStringLiteral("sOrder");
    order.deletable = true;
    order.addNew = true;
    UserRight stockIn;
    stockIn.menuKey = QStringLiteral("iIn");
    stockIn.editable = true;
    gRights = {order, stockIn};
    QTEST(HasFormRight(key, right), "has");
    QTEST(CanOpenMenu(key), "opens");
    // Emptied again so that no rights or group remain for whatever runs next in the same program.
    gRights.clear();
    gUserGroup.clear();
}

// The macro supplies main with an application object, which Qt needs before it can make pixmaps.
// The .moc file is included at the end because the Q_OBJECT class is declared in this source file
// and not in a header.
QTEST_MAIN(KitRules)
#include "test_kit_rules.moc"
