/*
 * Looks up a catalogue row by report name and makes the heading label that the report windows
 * share.
 */
#include "reports/fixed/fixed_report_common.h"

#include "common/kit/control_geometry.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QFont>
#include <QLabel>

QString CatalogueReportID(Connection& conn, const QString& name) {
    Recordset rs =
        conn.OpenRecordset(QStringLiteral("Select ReportID from gReport where ReportName=? and [type]=0"), {name});
    if (rs.IsEOF()) return QString();
    const QString id = rs.Value(0).toString();
    // A row whose ID is Null gives an empty text, so that a null result keeps its one meaning: no
    // row was found.
    return id.isNull() ? QStringLiteral("") : id;
}

QLabel* MakeReportHead(QWidget* window, const QString& name) {
    auto* label = new QLabel(window);
    label->setObjectName(name);
    QFont f = label->font();
    f.setPointSize(14);
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    geom::SetGeometry(label, 100, 700, 8715, 450);
    return label;
}
