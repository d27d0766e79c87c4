#include "controls/kvtext/kvtext.h"

kvText::kvText(QWidget* parent) : QWidget(parent) {}
