#pragma once
// The program's pictures: the toolbar pictures "t-<name>0" (normal face) and
// "t-<name>1" (face under the mouse pointer) for every name of
// ToolbarPictureNames(), and the window icon "FRM". They are drawn once on
// first use and kept. Names are matched without regard to case.
#include <QIcon>
#include <QPixmap>
#include <QString>

// The picture, or a null pixmap for a name the program does not have.
QPixmap LoadResPicture(const QString& name);
QIcon LoadResIcon(const QString& name);
bool HasResPicture(const QString& name);
