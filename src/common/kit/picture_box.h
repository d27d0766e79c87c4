#pragma once
// PictureBox: a plain panel that paints its own back colour, used for a
// window's top bar and for the panels the windows draw on. The kit colours
// it with the area's back colour like the other panels of a window.
#include <QFrame>

class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
};
