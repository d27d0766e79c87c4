#pragma once
// The criteria of Recordset::Find and Recordset::SetFilter: comparisons of a
// column with a literal ("代码 = '01'", "[EmpTypeID]=3", "PostID like '3*'",
// "IsAutoPost=true", "d >= #2005-3-1#", "x = Null"), joined by AND and OR,
// with brackets. Column names match without regard to letter case; text
// compares without regard to letter case.
#include "platform/db/recordset.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace kvdb {

class RecordsetData;

// The index of a column by name, exact spelling first, then any letter case;
// -1 when no column has the name.
int FindColumn(const QVector<ColumnInfo>& columns, QStringView name);

class Criteria {
public:
    // Throws DbError (kFail) when the text does not parse or names an unknown column.
    Criteria(const QString& text, const QVector<ColumnInfo>& columns);
    // Whether a row of the data meets the criteria.
    bool Matches(const RecordsetData& data, int row) const;

private:
    enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like, And, Or };
    struct Node {
        Op op = Op::Eq;
        int left = -1, right = -1; // operands of And/Or
        int column = -1;
        QVariant literal; // invalid for Null
        QString pattern;  // case-folded LIKE pattern
    };
    bool eval(int node, const RecordsetData& data, int row) const;
    std::vector<Node> nodes_;
    int root_ = -1;
    friend class CriteriaParser;
};

// Case-blind match of text against a pattern in which * and % stand for any
// run of characters.
bool LikeMatch(QStringView text, QStringView pattern);

} // namespace kvdb
