#pragma once
// StatusBar: the main window's status bar with six panels: two text panels,
// the Caps Lock and Num Lock states, the date and the time. Panels count from 1.
#include <QStatusBar>
#include <vector>

class QLabel;

enum StatusPanelStyle { sbrText = 0, sbrCaps = 1, sbrNum = 2, sbrIns = 3, sbrScrl = 4, sbrTime = 5, sbrDate = 6 };

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
    ~StatusBar() override;

    int PanelCount() const { return int(panels_.size()); }
    int PanelStyle(int panel) const;
    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString& text); // text panels only
    int PanelWidth(int panel) const;                   // twips
    void SetPanelWidth(int panel, int twips);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Panel {
        int style;
        QLabel* label;
    };
    void Tick();
    void ShowLockStates();
    std::vector<Panel> panels_;
    bool capsLock_ = false;
    bool numLock_ = false;
};
