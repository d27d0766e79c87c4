#pragma once
// Spinner: the up/down control beside a measure box of the layout windows.
// Its position means nothing by itself: the upper arrow lowers it by one,
// the lower arrow raises it, within Min and Max, and every move emits Change.
// The handler tells the arrows apart by comparing the new position with the
// one it remembered in Tag. A click that comes while a Change is handled, or
// while the spinner is disabled, is dropped.
#include <QString>
#include <QWidget>

class QToolButton;

class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);

    int Value() const { return value_; }
    void SetValue(int value); // clamped; emits no Change
    int Min = -2000;
    int Max = 32767;
    QString Tag; // the position after the last step, as text

    // A click on an arrow, as the user makes it.
    void ClickUp();
    void ClickDown();
    bool Busy() const { return busy_; }

signals:
    void Change();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Step(int delta);
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    int value_ = 0;
    bool busy_ = false;
};
