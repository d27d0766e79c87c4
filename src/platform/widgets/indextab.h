#pragma once
// IndexTab: tab pages with a strip of tabs drawn in the window's area colours.
// The captions are one text with "|" between them; pages count from 0. Each
// tab has a page widget (an empty panel until the window gives it one) on
// which the window places the page's controls.
#include <QColor>
#include <QStringList>
#include <QWidget>
#include <vector>

class QStackedWidget;

class IndexTab : public QWidget {
    Q_OBJECT
public:
    explicit IndexTab(QWidget* parent = nullptr);

    QString Caption() const { return captions_.join(QLatin1Char('|')); }
    void SetCaption(const QString& captions); // one tab per caption
    int NumTabs() const { return int(captions_.size()); }
    QString TabCaption(int tab) const;
    void SetTabCaption(int tab, const QString& caption);
    QWidget* Page(int tab) const;
    // Gives tab its page widget (the tab control takes it over; the former page is deleted).
    void SetPage(int tab, QWidget* page);
    // Appends a tab with its page; returns its number.
    int AddPage(QWidget* page, const QString& caption);

    int CurrTab() const { return current_; }
    void SetCurrTab(int tab); // Switch may refuse it

    QColor FrontTabColor() const { return frontTabColor_; }
    void SetFrontTabColor(const QColor& c);
    QColor FrontTabForeColor() const { return frontTabForeColor_; }
    void SetFrontTabForeColor(const QColor& c);
    QColor BackTabColor() const { return backTabColor_; }
    void SetBackTabColor(const QColor& c);
    QColor BackColor() const { return backColor_; } // the strip behind the tabs
    void SetBackColor(const QColor& c);
    QColor ForeColor() const { return foreColor_; } // captions of the back tabs
    void SetForeColor(const QColor& c);
    QColor TabOutlineColor() const { return tabOutlineColor_; }
    void SetTabOutlineColor(const QColor& c);
    int TabHeight() const { return tabHeight_; } // twips
    void SetTabHeight(int twips);
    int Style() const { return style_; }
    void SetStyle(int style) {
        style_ = style;
        update();
    }
    int Appearance() const { return appearance_; }
    void SetAppearance(int appearance) {
        appearance_ = appearance;
        update();
    }

    QRect TabRect(int tab) const; // pixels, widget coordinates

signals:
    // Before another page comes to the front (by the user or by the program).
    void Switch(int oldTab, int newTab, bool& cancel);
    void Click(); // the user clicked a tab
    void KeyDown(int& keyCode, int shift);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int StripHeight() const;
    void EnsurePages();
    void FocusPage(QWidget* page);
    void Relayout();
    void ApplyPagePalette();

    QStringList captions_;
    QStackedWidget* stack_;
    int current_ = 0;
    QColor frontTabColor_ = QColor(0xF0, 0xF0, 0xF0);
    QColor frontTabForeColor_ = Qt::black;
    QColor backTabColor_ = QColor(0xF0, 0xF0, 0xF0);
    QColor backColor_ = QColor(0xC0, 0xC0, 0xC0);
    QColor foreColor_ = Qt::black;
    QColor tabOutlineColor_ = Qt::black;
    int tabHeight_ = 300;
    int style_ = 0;
    int appearance_ = 0;
};
