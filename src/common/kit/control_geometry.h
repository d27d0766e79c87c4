#pragma once
// Positions and sizes of controls in twips. A widget lives in whole pixels;
// the twips value set here is remembered beside it, so reading back gives the
// value that was set (a toolbar button placed at 1060 reads 1060, not the
// 1065 of its pixel) for as long as the widget keeps that pixel position or
// size. A widget placed in pixels reads as pixels times 15.
class QWidget;

namespace geom {

int Left(const QWidget* w);
int Top(const QWidget* w);
int Width(const QWidget* w);
int Height(const QWidget* w);

void SetLeft(QWidget* w, int twips);
void SetTop(QWidget* w, int twips);
void SetWidth(QWidget* w, int twips);
void SetHeight(QWidget* w, int twips);
void Move(QWidget* w, int left, int top);
void Resize(QWidget* w, int width, int height);
void SetGeometry(QWidget* w, int left, int top, int width, int height);

} // namespace geom
