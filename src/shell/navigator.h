#pragma once
// frmMemu: the module navigator, a balloon over the bottom bar that shows one
// module's work as pictures; it closes itself once the pointer has stayed away
// from it for more than a second.
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <array>

class QLabel;
class QTimer;
class IndexTab;
class Elastic;
struct NavigatorPicture;

class frmMemu : public QWidget {
    Q_OBJECT
public:
    // Closes a balloon that is open, then opens one for the module title,
    // anchored at the clicked picture.
    static frmMemu* OpenBalloon(const QString& appMod, QWidget* anchor);
    static frmMemu* Instance();

    frmMemu(const QString& appMod, QWidget* anchor, QWidget* parent);

    QString appMod;
    QPointer<QWidget> myctrl;

    IndexTab* vsIndexTab1 = nullptr;
    std::array<Elastic*, 5> vsElastic{}; // vsElastic1 .. vsElastic5
    std::array<QLabel*, 5> background{}; // Image1 .. Image5
    QTimer* Timer1 = nullptr;
    QString hotImage;

    int MenuSetPlace() const;
    int MenuTailX() const;
    void MenuLoadPictures();
    void MenuSetToolTips();
    QLabel* Picture(const QString& name) const { return pictures_.value(name); }

    // The hover rules: over a picture, and over a panel's background.
    void PictureHover(const QString& name);
    void BackgroundHover(int panel);
    // A click on a picture: rights, window limit, then the window.
    void PictureClick(const QString& name);
    // One tick of the closing rule (run by Timer1 every second).
    void Tick();
    // Whether a screen point is over the balloon (its panels, not the tab strip).
    bool IsInside(const QPoint& globalPos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const NavigatorPicture* Row(const QString& name) const;
    QHash<QString, QLabel*> pictures_;
    qint64 lastInside_ = 0;
};
