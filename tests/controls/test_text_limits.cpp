// A box's length limit counts characters as the user sees them and never
// splits one: the rule itself, then a plain text box, the lookup box and a
// grid's cell editor, with text typed, pasted and set by the program.
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/box_rules.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kSmiley = QString::fromUtf8("😀");                  // a pair of UTF-16 halves
const QString kThumb = QString::fromUtf8("👍🏽");            // an emoji with a skin tone
const QString kFlag = QString::fromUtf8("🇨🇳");                   // two regional letters
const QString kFamily = QString::fromUtf8("👨‍👩‍👧"); // people joined by joiners
const QString kAccented = QStringLiteral("e\u0301\u0302");       // a letter with two marks
const QString kRare = QString::fromUtf8("𠮷");                   // a Chinese character beyond the basic plane

QString X(int n) { return QString(n, u'x'); }

// Every character of the text whole: no half of a pair stands alone.
bool Whole(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (text[i].isSurrogate()) return false;
    }
    return true;
}

// A key that carries one character, as the window system types it.
void TypeKey(QWidget* w, const QString& character) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
    QApplication::sendEvent(w, &release);
}
void TypeText(QWidget* w, const QString& text) {
    for (const char32_t c : text.toUcs4()) TypeKey(w, QString::fromUcs4(&c, 1));
}

void Paste(QLineEdit* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    box->paste();
}

} // namespace

class TestTextLimits : public QObject {
    Q_OBJECT
private slots:
    void charactersAreCountedAsSeen() {
        QCOMPARE(CharacterCount(QString()), 0);
        QCOMPARE(CharacterCount(X(3) + kSmiley), 4);
        for (const QString& one : {kSmiley, kThumb, kFlag, kFamily, kAccented, kRare, QStringLiteral("中")})
            QCOMPARE(CharacterCount(one), 1);
    }

    void aChangeIsCutAtTheLastWholeCharacter_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("cursor");
        QTest::newRow("pair fits") << X(29) << X(29) + kSmiley << X(29) + kSmiley << 31;
        QTest::newRow("pair beyond") << X(30) << X(30) + kSmiley << X(30) << 30;
        QTest::newRow("pasted past the limit") << QString() << X(29) + kSmiley + u'z' << X(29) + kSmiley << 31;
        QTest::newRow("emoji with modifier") << QString() << X(29) + kThumb << X(29) + kThumb << 33;
        QTest::newRow("flag") << QString() << X(29) + kFlag + kFlag << X(29) + kFlag << 33;
        QTest::newRow("joined people") << QString() << X(29) + kFamily << X(29) + kFamily << 37;
        QTest::newRow("letter with marks") << QString() << X(29) + kAccented + u'y' << X(29) + kAccented << 32;
        QTest::newRow("mark on the last letter") << X(29) + u'e' << X(29) + kAccented << X(29) + kAccented << 32;
        QTest::newRow("rare Chinese") << QString() << X(29) + kRare + kRare << X(29) + kRare << 31;
        // Marks piled on one letter without end are no character a box takes.
        QTest::newRow("piled marks") << QString() << X(28) + u'e' + QString(40, QChar(0x301)) + u'y' << X(28) << 28;
        QTest::newRow("into the middle") << X(29) << X(10) + kSmiley + kSmiley + X(19) << X(10) + kSmiley + X(19) << 12;
        QTest::newRow("over a selection") << X(30) << X(29) + kSmiley << X(29) + kSmiley << 31;
        // Text the program set beyond the limit is kept; the user may shorten it.
        QTest::newRow("typed into a long value") << X(40) << X(40) + u'a' << X(40) << 40;
        QTest::newRow("deleted from a long value") << X(40) << X(39) << X(39) << 39;
    }
    void aChangeIsCutAtTheLastWholeCharacter() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        int cursor = -1;
        const QString kept = FitChange(before, after, 30, &cursor);
        QTEST(kept, "kept");
        QTEST(cursor, "cursor");
        QVERIFY(Whole(kept));
    }

    // A plain text box: typed keys and pastes are held to the limit, the
    // program's own text is kept whole, and a refused key changes nothing.
    void plainBox() {
        QLineEdit box;
        SetTextLimit(&box, 30);
        QCOMPARE(TextLimit(&box), 30);
        box.show();
        Paste(&box, X(29) + kSmiley + u'z');
        QCOMPARE(box.text(), X(29) + kSmiley);

        box.clear();
        TypeText(&box, X(29) + kSmiley + kSmiley);
        QCOMPARE(box.text(), X(29) + kSmiley);
        QSignalSpy changes(&box, &QLineEdit::textChanged);
        TypeText(&box, QStringLiteral("a"));
        QCOMPARE(box.text(), X(29) + kSmiley);
        QCOMPARE(changes.count(), 0);

        box.clear();
        TypeText(&box, X(29) + u'e');
        TypeText(&box, QStringLiteral("\u0301")); // the mark joins the letter: still 30 characters
        QCOMPARE(box.text(), X(29) + QStringLiteral("e\u0301"));

        box.setText(X(40) + kSmiley);
        QCOMPARE(box.text(), X(40) + kSmiley);
        box.end(false);
        TypeText(&box, QStringLiteral("a"));
        QCOMPARE(box.text(), X(40) + kSmiley);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), X(40));

        // A box's own validator is asked after the limit.
        QLineEdit digits;
        digits.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), &digits));
        SetTextLimit(&digits, 4);
        Paste(&digits, QStringLiteral("123456"));
        QCOMPARE(digits.text(), QStringLiteral("1234"));
        digits.clear();
        Paste(&digits, QStringLiteral("1a"));
        QCOMPARE(digits.text(), QString());
    }

    void lookupBox() {
        kvText box;
        box.SetText(QString());
        box.SetMaxLength(30);
        QCOMPARE(box.MaxLength(), 30);
        box.show();
        QLineEdit* edit = box.TextBox();
        Paste(edit, X(29) + kSmiley + kSmiley);
        QCOMPARE(box.Text(), X(29) + kSmiley);
        box.SetText(QString());
        TypeText(edit, X(29) + kThumb + u'y');
        QCOMPARE(box.Text(), X(29) + kThumb);
        // The program's text, longer than the limit, whole; so also when the
        // limit is set after it.
        box.SetText(X(35) + kSmiley);
        QCOMPARE(box.Text(), X(35) + kSmiley);
        box.SetMaxLength(10);
        QCOMPARE(box.Text(), X(35) + kSmiley);
        // A key handler's replacement is held to the limit as well.
        box.SetMaxLength(3);
        box.SetText(QStringLiteral("ab"));
        connect(&box, &kvText::KeyPress, &box, [](int& k) {
            if (k == 'q') k = 0x1F600;
        });
        edit->end(false);
        TypeText(edit, QStringLiteral("qq"));
        QCOMPARE(box.Text(), QStringLiteral("ab") + kSmiley);
    }

    // The cell editor: the limit counts characters, a cell's longer text is
    // edited whole, and the window's check undoes a change it refuses.
    void gridEditor() {
        FlexGrid grid;
        grid.SetRows(3);
        grid.SetCols(3);
        grid.SetEditable(flexEDKbdMouse);
        grid.resize(400, 200);
        grid.show();
        grid.SetEditMaxLength(5);
        QCOMPARE(grid.EditMaxLength(), 5);
        grid.Select(1, 1);
        grid.EditCell();
        QVERIFY(grid.IsEditing());
        auto* editor = grid.findChild<QLineEdit*>();
        QVERIFY(editor);
        TypeText(editor, QStringLiteral("abcd") + kSmiley + kSmiley);
        QCOMPARE(grid.EditText(), QStringLiteral("abcd") + kSmiley);
        editor->selectAll();
        Paste(editor, QStringLiteral("12") + kFlag + kAccented + QStringLiteral("34"));
        QCOMPARE(grid.EditText(), QStringLiteral("12") + kFlag + kAccented + u'3');
        QVERIFY(grid.FinishEditing());
        QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("12") + kFlag + kAccented + u'3');

        grid.SetTextMatrix(1, 2, X(8) + kSmiley);
        grid.Select(1, 2);
        grid.EditCell();
        QCOMPARE(grid.EditText(), X(8) + kSmiley);
        QVERIFY(grid.FinishEditing());

        QList<int> checkedCols;
        grid.SetEditCheck([&](int, int col, const QString&, const QString& after) {
            checkedCols << col;
            return !after.contains(u'!');
        });
        grid.SetEditMaxLength(0);
        grid.Select(2, 1);
        grid.EditCell();
        editor->selectAll();
        TypeText(editor, QStringLiteral("ok!"));
        QCOMPARE(grid.EditText(), QStringLiteral("ok"));
        QVERIFY(checkedCols.contains(1));
    }
};

QTEST_MAIN(TestTextLimits)
#include "test_text_limits.moc"
