#pragma once
// Elastic: a panel that holds a page's controls, with its own back colour and
// a click event (a click on the panel itself, not on a control on it).
#include <QColor>
#include <QFrame>

class Elastic : public QFrame {
    Q_OBJECT
public:
    explicit Elastic(QWidget* parent = nullptr);
    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& color);

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor backColor_;
    bool pressed_ = false;
};
