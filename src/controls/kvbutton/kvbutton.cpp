#include "controls/kvbutton/kvbutton.h"

kvButton::kvButton(QWidget* parent) : QWidget(parent) {}
