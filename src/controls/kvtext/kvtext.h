#pragma once
// kvText: a text box with a drawn lookup button at its right.
#include <QWidget>

class kvText : public QWidget {
    Q_OBJECT
public:
    explicit kvText(QWidget* parent = nullptr);
};
