#pragma once
// What the layout window tests share: a small list printed through PrintGrid,
// the preview's "页面" or "字体" pressed, the layout window driven.
#include "common/kit/toolbar_host.h"
#include "platform/grid/flexgrid.h"
#include "printing/print_entry.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>

namespace setuptest {

inline void FillGrid(FlexGrid& grid, const QStringList& heads, const QVector<QStringList>& rows) {
    grid.SetCols(int(heads.size()));
    grid.SetRows(int(rows.size()) + 1);
    for (int c = 0; c < heads.size(); ++c) {
        grid.SetTextMatrix(0, c, heads[c]);
        grid.SetColWidth(c, 1500);
    }
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) grid.SetTextMatrix(r + 1, c, rows[r][c]);
}

// A customer list of n rows and three columns.
inline void CustomerList(FlexGrid& grid, int n = 4) {
    QVector<QStringList> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(i),
                     QStringLiteral("地址%1").arg(i)});
    FillGrid(grid, {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("地址")}, rows);
}

// Presses the toolbar word of a window made with the kit.
inline void Press(QWidget* w, const QString& word) {
    ToolbarHost* host = AsToolbarHost(w);
    for (int i = 0; host && i < host->kvbGroup.size(); ++i)
        if (host->ButtonCaption(i) == word) {
            host->kvbGroup_Click(i);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no toolbar word ") + word));
}

// Prints the list under printKey, presses word ("页面" or "字体") in the
// preview and runs act on the layout window (className) when it shows.
inline void OpenFromPreview(UiScript& script, const QString& printKey, int mode, FlexGrid& grid, const QString& word,
                            const QString& className, const std::function<void(QWidget*)>& act, int textCount = 0,
                            const QString& texts = QString(), const std::function<void(QWidget*)>& beforeWord = {}) {
    script.ExpectModal(QStringLiteral("frmGPreview"), [=](QWidget* preview) {
        if (beforeWord) beforeWord(preview);
        Press(preview, word);
        return 0;
    });
    script.ExpectModal(className, [=](QWidget* w) {
        act(w);
        return 0;
    });
    PrintGrid(printKey, QStringLiteral("Sale"), mode, &grid, 0, textCount, texts);
}

// A layout window walked by keys alone: 修改 by Ctrl+M, then at each stop
// the keyboard must be in the named control; what the box holds is selected,
// the text typed over it and Enter pressed. What the typing brings up (a
// font button's dialog, pressed by Space) is expected first.
struct KeyStop {
    QString at;
    QString typed;
    std::function<void(UiScript&)> expect = {};
};

inline void EditByEnter(UiScript& script, QWidget* w, const QVector<KeyStop>& stops) {
    drive::Show(w);
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Hit(w, Qt::Key_M, Qt::ControlModifier);
    for (const KeyStop& stop : stops) {
        QCOMPARE(drive::FocusName(w), stop.at);
        if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget())) box->selectAll();
        if (stop.expect) stop.expect(script);
        drive::TypeKeys(stop.typed);
        drive::Hit(w, Qt::Key_Return);
    }
}

} // namespace setuptest
