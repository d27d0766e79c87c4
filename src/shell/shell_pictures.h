#pragma once
// The shell's pictures, drawn by the program in one style (a rounded tile in
// the module's colour with a white sign): the navigation pictures of the
// list bar (imlSSMenu), the module pictures of the bottom bar and of the
// tree, the module navigator's pictures with their hover faces and its five
// backgrounds, the start page buttons, the splash picture and the logo.
// Drawn once on first use and kept.
#include <QPixmap>
#include <QString>
#include <QStringList>

// The 61 keys of the navigation picture list, in their order.
const QStringList& MenuPictureKeys();
// The navigation picture of a key (32 x 32), or a null pixmap for an unknown key.
QPixmap MenuPicture(const QString& key);

// The module pictures: index 1 to 8 (sales, accounting, purchasing,
// inventory, HR, fixed assets, manager, others), 32 x 32.
QPixmap ModuleTreePicture(int index);
// The five bottom-bar pictures (Image0 to Image4), 122 x 44.
QPixmap ModuleBarPicture(int module);

// A picture of the module navigator by its name (32 x 32), its hover face
// when hot; null for an unknown name.
QPixmap NavigatorFace(const QString& name, bool hot);
// The background of panel 1 to 5 (700 x 450), with its title, rules and arrows.
QPixmap NavigatorBackground(int panel);

// The start page buttons: 0 open, 1 new, 2 features, 3 sample, 4 exit.
QPixmap WelcomePicture(int button, bool hot);
QPixmap SplashPicture(); // 500 x 334
QPixmap LogoPicture();   // 64 x 64
