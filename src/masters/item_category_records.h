#pragma once
// The item categories of a book (iCat): coded by levels after the book's
// rule "ItemCategoryRule", each level adding the number of characters its
// digit in the rule gives. Saving and deleting keep the parents' LastLevel
// flags in the same transaction as the row itself.
#include "common/loaded_rows.h"

#include <QString>

class Connection;

// The characters a child of a category at `level` adds: the digit at
// position level + 1 of the rule; 0 past the end or for a character that is
// no digit. Level 0 (no parent) gives the first level's count.
short GetRuleDigit(const QString& rule, short level);

// The rule as the window shows it: per level that many "*" and one space
// ("223" gives "** ** *** ").
QString CategoryRulePattern(const QString& rule);

// The rule text of the book; ok is false when the book has no rule row.
QString ReadItemCategoryRule(Connection& conn, bool* ok);

// One category as the window hands it to the save. code is the full code
// (the parent's code followed by the category's own characters).
struct ItemCategoryEntry {
    QString code;
    QString parentCode; // empty for a top category
    short parentLevel = 0;
    QString name; // stored trimmed
    QString note; // stored as typed
};

// The stored row of a category that the window loads and saves back.
QVector<RowsRead> ItemCategoryRows(const QString& code);

// Adds the category, marking its parent as no longer last-level, or, for a
// code that exists, changes only its name and note. One transaction; throws
// DbError after rolling back. Empty when saved; else the refusal, nothing
// written: a new category's parent that is no longer on file
// ("数据已被其他用户删除！") or that an item now names
// ("数据已被其他用户修改，请重新打开后再修改！").
QString SaveItemCategory(Connection& conn, const ItemCategoryEntry& entry);

enum class CategoryDeleteCheck { Deletable, NotFound, HasChildren, HasItems };

// Whether the category may be deleted: it must exist, have no child
// category (LastLevel) and be named by no item.
CategoryDeleteCheck CheckItemCategoryDelete(Connection& conn, const QString& code);

// Deletes the category and, when it was its parent's last child, marks the
// parent last-level again, in one transaction that checks again first.
// Returns the check; only Deletable deleted anything. Throws DbError after
// rolling back.
CategoryDeleteCheck DeleteItemCategory(Connection& conn, const QString& code);

// "类别代码中 1级类共 3种 2级类共 5种": one part per level group, numbered by
// position; empty when the book has no category.
QString CategoryCountLine(Connection& conn);
