#pragma once
// kvButton: a flat push button with pictures.
#include <QWidget>

class kvButton : public QWidget {
    Q_OBJECT
public:
    explicit kvButton(QWidget* parent = nullptr);
};
