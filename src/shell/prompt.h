#pragma once
// frmPrompt: the please-wait box. A small borderless box above every window,
// with a turning line beside its text; it closes on its own timer or at its
// caller's closing call, and can be dragged with the mouse.
#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

class frmPrompt : public QWidget {
    Q_OBJECT
public:
    // Both flags false: close the box. blnAutoShow: show it and close it 350
    // ms later. blnShow: show it and close it after lngInterval ms (at most
    // 65535, written back), or keep it up when lngInterval is 0 or less
    // (written back as 0). A box already up keeps its first text.
    static void pubShowMe(const QString& strCaption, bool blnAutoShow, bool blnShow, int& lngInterval);
    static void pubShowMe(const QString& strCaption, bool blnAutoShow, bool blnShow, int&& lngInterval) {
        int interval = lngInterval;
        pubShowMe(strCaption, blnAutoShow, blnShow, interval);
    }
    static frmPrompt* Instance(); // the loaded box, or nullptr
    static bool IsLoaded() { return Instance() != nullptr; }

    QLabel* lblPrompt = nullptr;
    QLabel* LblLine = nullptr;
    QTimer* TimLine = nullptr;
    QTimer* TimStopwatch = nullptr;
    bool Shown() const { return shown_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    frmPrompt();
    void TurnLine();
    void Unload();
    bool shown_ = false;
    QPoint dragOffset_;
    QPointer<QWidget> working_; // the window active as the box showed
};
