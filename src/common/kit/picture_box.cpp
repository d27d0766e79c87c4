/*
 * A borderless, self-filled panel that Tab and mouse clicks pass over.
 */
#include "common/kit/picture_box.h"

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
    setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
}
