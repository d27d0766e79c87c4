#include "common/work_log.h"

#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

QString WorkOpText(int opCode) {
    static const char* const texts[] = {"登录系统", "退出系统", "新增数据", "修改数据", "浏览数据",
                                        "删除数据", "清空数据", "导出数据", "导入数据", "备份数据",
                                        "还原数据", "审核数据", "查找数据", "打印数据", "查看",
                                        "撤消操作", "其它操作", "打开窗体", "关闭窗体"};
    if (opCode < 0 || opCode > 18) return QStringLiteral("其它操作");
    return QString::fromUtf8(texts[opCode]);
}

void WriteWorkLog(Connection& conn, const QString& objectText, int opCode, QString& resultText) {
    if (IsBlank(resultText)) resultText = QStringLiteral("操作成功");
    if (!conn.IsOpen()) return;
    // A log row of its own: a failed log write never undoes the caller's work.
    // The row records what a user did also when his write was refused for
    // not being on file any more, so it is not put to that check.
    try {
        Transaction tx(conn, Transaction::Unchecked);
        const QDateTime now = rt::Now();
        // Values are bound, so names and captions with apostrophes are logged too.
        conn.Execute(QStringLiteral("insert into cWorkingLog(workdate,worktime,username,worksort,workstate,workerr) "
                                    "values(?,?,?,?,?,?)"),
                     {now.date().toString(QStringLiteral("yyyy年MM月dd日")),
                      now.time().toString(QStringLiteral("HH:mm:ss")), gUserName,
                      objectText.isEmpty() ? QStringLiteral("其它操作") : objectText, WorkOpText(opCode), resultText});
        if (conn.Scalar(QStringLiteral("select count(*) from cWorkingLog")).toLongLong() > 1000) {
            const QVariant oldest = conn.Scalar(
                QStringLiteral("select workdate from cWorkingLog group by workdate order by workdate limit 1"));
            conn.Execute(QStringLiteral("delete from cWorkingLog where workdate<=?"), {oldest});
        }
        tx.Commit();
    } catch (const DbError&) {}
}

void WriteWorkLog(const QString& objectText, int opCode, QString& resultText) {
    if (IsBlank(resultText)) resultText = QStringLiteral("操作成功");
    if (!gConn) return;
    WriteWorkLog(*gConn, objectText, opCode, resultText);
}

void WriteWorkLog(Connection& conn, const QString& objectText, int opCode, const DbError& error) {
    QString result = error.LogText();
    WriteWorkLog(conn, objectText, opCode, result);
}

void WriteWorkLog(const QString& objectText, int opCode) {
    QString result;
    WriteWorkLog(objectText, opCode, result);
}
