/*
 * Lays out text boxes, paragraphs and tables on pages measured in twips (1/1440 inch) and paints
 * those pages on the screen, into a PDF file or on a printer. Between StartDoc and EndDoc each
 * drawing call appends items with final positions to a page, and RenderPage replays them through
 * whatever painter it is given. A table is filled in table_, moved to laying_ when it ends, placed
 * row group by row group by LayoutTableRows and then kept in lastTable_ for reading. Calls such as
 * Paragraph, NewPage and SetHeader first finish a table still being placed, so the content keeps
 * its order.
 */
#include "printing/page_canvas.h"

#include "platform/os/ui.h"

#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFontDatabase>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextOption>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace {

constexpr double kCellPadX = 60; // twips inside a cell's left and right border
// Twips above and below the text. CellTextHeight adds both, so the cell of an empty text is one
// line plus 60 twips high.
constexpr double kCellPadY = 30;
// One flag for the whole program: each canvas sees it through PrinterNames.
bool gPdfHidden = false;
// A device name of the canvas itself. PrinterNames lists it after the system's printers, and
// PrintDoc writes a file when it is chosen.
const QString kPdf = QStringLiteral("PDF");

// The papers a PDF file offers, in the order of the book template's list.
const QVector<CanvasPaper>& PdfPapers() {
    static const QVector<CanvasPaper> papers = {{1, QStringLiteral("Letter")},    {8, QStringLiteral("A3")},
                                                {9, QStringLiteral("A4")},        {11, QStringLiteral("A5")},
                                                {13, QStringLiteral("B5 (JIS)")}, {256, QStringLiteral("自定义")}};
    return papers;
}

// A title as a file name: the characters no file name may hold become "_",
// and line breaks and surrounding blanks go.
QString PdfFileName(const QString& title) {
    // simplified() also turns inner line breaks and tabs into single blanks, so the title "A/B:
    // 2", line break, "3" ends as "A_B_ 2 3".
    QString name = title.simplified();
    for (QChar& ch : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(ch) || ch.unicode() < 0x20) ch = u'_';
    return name;
}

// Metrics at one fixed resolution: fonts are sized in pixels of one twip, so
// every device measures the same.
const QImage& MeasureDevice() {
    static QImage img(1, 1, QImage::Format_ARGB32);
    return img;
}

// What the canvas measures in one font, made once: its metrics, and the
// widths and wrapped heights of the texts measured in it so far. A long list
// repeats its names, dates and states every few rows, so most cells are
// measured by a look-up. The font is the one QtFont() gives: name, size in
// whole twips, bold, italic.
struct FontKey {
    QString name;
    // Rounded exactly as QtFont rounds its pixel size, so two sizes that share a key also share a
    // font.
    long size;
    bool bold;
    bool italic;
    bool operator==(const FontKey& o) const {
        return size == o.size && bold == o.bold && italic == o.italic && name == o.name;
    }
};
// Mixes the same four fields operator== compares; equal keys must hash alike or the cache would
// miss them.
size_t qHash(const FontKey& k, size_t seed = 0) { return qHashMulti(seed, k.name, k.size, k.bold, k.italic); }

struct WrapKey {
    QString text;
    double width;
    // The width is compared exactly. That still finds repeats, because the cells of one column
    // pass the same double.
    bool operator==(const WrapKey& o) const { return width == o.width && text == o.text; }
};
size_t qHash(const WrapKey& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.width); }

struct FontMeasures {
    // fm is declared before height and so is built first; height reads it here.
    explicit FontMeasures(const QFont& font) : fm(font, &MeasureDevice()), height(fm.height()) {}
    QFontMetricsF fm;
    double height;
    QHash<QString, double> widths;
    QHash<WrapKey, double> wrapped;
    // The texts kept are forgotten past this many, so printing list after
    // list does not grow the program without end.
    static constexpr qsizetype kKept = 200000;
};

// Gives the one set of measures kept for a font. The cache holds pointers, so a returned reference
// stays valid when the hash grows, and the entries live as long as the program. The statics have
// no lock: measuring belongs to one thread.
FontMeasures& Measures(const CanvasFont& f) {
    static QHash<FontKey, FontMeasures*> cache;
    static FontKey lastKey;
    static FontMeasures* last = nullptr;
    // The key repeats the defaults of QtFont: an empty name means 宋体 and the size becomes whole
    // twips, at least 1. A size of 10.5 points gives 210. If one of the two functions changes, the
    // other must follow, or texts would be measured in a font they are not drawn in.
    const FontKey key{f.name.isEmpty() ? QStringLiteral("宋体") : f.name, std::max(1L, std::lround(f.size * 20)),
                      f.bold, f.italic};
    // Cells of one table are measured in one or two fonts one after another.
    if (last && lastKey == key) return *last;
    // For a new font operator[] adds a null pointer, which the next line fills through this
    // reference. Nothing in between may insert into the cache, since that could move the slot.
    FontMeasures*& found = cache[key];
    if (!found) found = new FontMeasures(PageCanvas::QtFont(f));
    lastKey = key;
    last = found;
    return *last;
}

const QFontMetricsF& Metrics(const CanvasFont& f) { return Measures(f).fm; }

// The width of a text's longest line.
double NaturalWidth(const CanvasFont& f, const QString& text) {
    if (text.isEmpty()) return 0;
    FontMeasures& m = Measures(f);
    auto known = m.widths.constFind(text);
    if (known != m.widths.constEnd()) return known.value();
    double w = 0;
    // horizontalAdvance takes a string as a single line, so a text with line breaks is measured
    // line by line and its widest line counts.
    if (!text.contains(QLatin1Char('\n'))) {
        w = m.fm.horizontalAdvance(text);
    } else {
        for (const QString& line : text.split(QLatin1Char('\n'))) w = std::max(w, m.fm.horizontalAdvance(line));
    }
    // At the limit the whole table is emptied rather than single entries; the iterator from the
    // look-up above is not used after this point.
    if (m.widths.size() >= FontMeasures::kKept) m.widths.clear();
    m.widths.insert(text, w);
    return w;
}

// Turns an alignment code into Qt's flags. Codes 0 to 2 are top, 3 to 5 bottom and 6 to 8 middle,
// each time in the order left, centre, right. Code 11 depends on the text, and an unknown code
// falls back to top left.
Qt::Alignment QtAlign(int code, const QString& text) {
    switch (code) {
        case 0: return Qt::AlignLeft | Qt::AlignTop;
        case 1: return Qt::AlignHCenter | Qt::AlignTop;
        case 2: return Qt::AlignRight | Qt::AlignTop;
        case 3: return Qt::AlignLeft | Qt::AlignBottom;
        case 4: return Qt::AlignHCenter | Qt::AlignBottom;
        case 5: return Qt::AlignRight | Qt::AlignBottom;
        case 6: return Qt::AlignLeft | Qt::AlignVCenter;
        case 7: return Qt::AlignHCenter | Qt::AlignVCenter;
        case 8: return Qt::AlignRight | Qt::AlignVCenter;
        // Numbers go right and other texts left. "￥1,234.50" is read as 1234.50 and goes right; a
        // name, or an empty text, does not convert and goes left.
        case 11: {
            bool ok = false;
            QString t = text.trimmed();
            t.remove(QLatin1Char(',')).remove(QStringLiteral("￥"));
            t.toDouble(&ok);
            return (ok ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        }
        default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

// A cell that holds one number: an amount, a quantity, a price ("1,234.50",
// "-￥12.00", "3", "17%"). Such a text must never wrap.
bool IsNumberText(const QString& text) {
    // Thousands groups must be complete: "1,234" matches and "12,34" does not. The sign may stand
    // before or after the currency sign. A date such as "2024-01-05" passes the quick checks of
    // its first and last character below and is turned down only here. The pattern is compiled
    // once.
    static const QRegularExpression number(QStringLiteral("^[-+]?[￥¥]?[-+]?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d*)?%?$"));
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    // Most cells of a list are names and dates: the first and the last
    // character tell them apart without the pattern.
    const char16_t first = t.front().unicode(), last = t.back().unicode();
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    if (!digit(first) && first != u'-' && first != u'+' && first != u'￥' && first != u'¥') return false;
    if (!digit(last) && last != u'.' && last != u'%') return false;
    return number.match(t).hasMatch();
}

// Height of a text wrapped into width (twips); natural: its width when known.
double WrappedHeight(const CanvasFont& f, const QString& text, double width, double natural = -1) {
    FontMeasures& m = Measures(f);
    if (text.isEmpty()) return m.height;
    if (natural < 0) natural = NaturalWidth(f, text);
    // A text that fits takes one line height per line of its own, without asking Qt to wrap it.
    // The 0.01 twip of slack keeps a text exactly as wide as its cell on one line despite rounding
    // in the sums. With no width at all there is nothing to wrap into, so the text's own line
    // breaks decide there too.
    if (width <= 0 || natural <= width + 0.01) {
        int lines = int(text.count(QLatin1Char('\n'))) + 1;
        return m.height * lines;
    }
    const WrapKey key{text, width};
    auto known = m.wrapped.constFind(key);
    if (known != m.wrapped.constEnd()) return known.value();
    // The huge height leaves the wrapping unlimited downwards. TextWrapAnywhere breaks a word
    // longer than the line, as RenderPage does when it draws; the two have to agree or the drawn
    // text would not fit the measured height.
    QRectF r = m.fm.boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap | Qt::TextWrapAnywhere, text);
    const double h = std::max(r.height(), m.height);
    if (m.wrapped.size() >= FontMeasures::kKept) m.wrapped.clear();
    m.wrapped.insert(key, h);
    return h;
}

// The unified ideograph a radical character stands for. A CJK font draws
// "一" and the Kangxi radical "⼀" with one glyph, and the PDF writer maps the
// glyph back to the lower code point, the radical: text copied or searched in
// the PDF then misses the word. The ideograph is the one the print fonts draw
// with the radical's glyph, else the radical's decomposition.
char16_t IdeographOfRadical(char16_t u) {
    // Built once, at the first call, by comparing glyph numbers. The serif font comes first and
    // its matches win, because a radical already in the map is not replaced.
    static const QHash<char16_t, char16_t> map = [] {
        QHash<char16_t, char16_t> m;
        for (const char* family : {"Noto Serif CJK SC", "Noto Sans CJK SC"}) {
            QFont font(QString::fromLatin1(family));
            font.setPixelSize(100);
            QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
            if (!raw.isValid()) continue;
            QString ideographs;
            // One UTF-16 unit per ideograph, so position i in the glyph list belongs to code
            // 0x4E00 + i. The loop further down relies on that.
            for (char16_t c = 0x4E00; c <= 0x9FFF; ++c) ideographs += QChar(c);
            const QList<quint32> glyphs = raw.glyphIndexesForString(ideographs);
            QHash<quint32, char16_t> byGlyph;
            for (int i = 0; i < glyphs.size(); ++i)
                if (glyphs[i] && !byGlyph.contains(glyphs[i])) byGlyph.insert(glyphs[i], char16_t(0x4E00 + i));
            // Covers the CJK Radicals Supplement and the Kangxi Radicals. Glyph 0 is a font's sign
            // for a missing character; without the test for it, characters the font lacks would
            // all seem to share one glyph.
            for (char16_t r = 0x2E80; r <= 0x2FDF; ++r) {
                const QList<quint32> g = raw.glyphIndexesForString(QString(QChar(r)));
                if (!m.contains(r) && !g.isEmpty() && g[0] && byGlyph.contains(g[0])) m.insert(r, byGlyph.value(g[0]));
            }
        }
        return m;
    }();
    auto it = map.constFind(u);
    if (it != map.constEnd()) return it.value();
    // Reached when neither font gave a match, for instance because they are not installed. Kangxi
    // radicals have a one-character decomposition, U+2F00 to U+4E00 for example; anything else is
    // returned unchanged.
    if (u >= 0x2F00 && u <= 0x2FD5) {
        const QString d = QChar(u).decomposition();
        return d.size() == 1 ? d[0].unicode() : u;
    }
    return u;
}

// Rewrites the radicals of the PDF's text maps (ToUnicode CMaps, written as
// plain text) to their ideographs in place: every code keeps its four hex
// digits, so no offset of the file moves.
void FixPdfTextMaps(QByteArray& data) {
    // Replaces four hex digits by four others, "<2F00>" by "<4E00>" for example. The length must
    // not change: the positions already worked out by the loops below, and the offsets stored in
    // the PDF, stay right only because of that. A token that is not hexadecimal is left as it is.
    auto patch = [&](qsizetype at) { // at: position of a "<hhhh>" token
        bool ok = false;
        const char16_t u = char16_t(data.mid(at + 1, 4).toUInt(&ok, 16));
        if (!ok) return;
        const char16_t to = IdeographOfRadical(u);
        if (to == u) return;
        const QByteArray hex = QByteArray::number(uint(to), 16).toUpper().rightJustified(4, '0');
        data.replace(at + 1, 4, hex);
    };
    for (const char* kind : {"bfrange", "bfchar"}) {
        const QByteArray begin = QByteArray("begin") + kind, end = QByteArray("end") + kind;
        qsizetype from = 0;
        while ((from = data.indexOf(begin, from)) >= 0) {
            const qsizetype stop = data.indexOf(end, from);
            if (stop < 0) break;
            const QList<QByteArray> lines = data.mid(from, stop - from).split('\n');
            qsizetype lineAt = from;
            for (const QByteArray& line : lines) {
                QList<qsizetype> tokens;
                // Only tokens of exactly four digits are taken, those with ">" five characters
                // after "<". Shorter and longer strings are passed over.
                for (qsizetype i = line.indexOf('<'); i >= 0; i = line.indexOf('<', i + 1))
                    if (i + 5 < line.size() && line[i + 5] == '>') tokens.append(i);
                const bool array = line.contains('[');
                // A bfchar line is "<code> <text>", so only the second token is text. The first is
                // the code used in the page content and must stay.
                if (qstrcmp(kind, "bfchar") == 0 && tokens.size() == 2) {
                    patch(lineAt + tokens[1]);
                } else if (array) {
                    // In the array form of a range the first two tokens are its first and last
                    // code, and the texts of the single codes follow from the third on.
                    for (int t = 2; t < tokens.size(); ++t) patch(lineAt + tokens[t]);
                } else if (tokens.size() == 3 && line.mid(tokens[0], 6) == line.mid(tokens[1], 6)) {
                    // Without an array, the third token is the text of the first code and the
                    // following codes count up from it. It is changed only where first and last
                    // code are equal; in a longer range the new start would shift the text of each
                    // code after it.
                    patch(lineAt + tokens[2]);
                }
                lineAt += line.size() + 1;
            }
            from = stop;
        }
    }
}

} // namespace

// ---- the page view ---------------------------------------------------------

class CanvasPageView : public QWidget {
public:
    // Made without a parent: PageCanvas passes the view to the scroll area, which then owns it.
    // The filled grey background is what shows around the page.
    explicit CanvasPageView(PageCanvas* canvas) : QWidget(nullptr), canvas_(canvas) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        setPalette(pal);
    }
    double Scale() const { return scale_; }
    // What the view would show now, and what it was laid out for last: the
    // state of the drawn pages and the page.
    std::pair<int, int> Showing() const { return {canvas_->generation_, canvas_->ShownPage()}; }
    // Written by Relayout and compared by RefreshDisplay, which lays the view out again only when
    // this differs from Showing().
    std::pair<int, int> shown{-1, -1};
    // Works out the pixels per twip for the zoom mode and sizes the widget for the page plus a
    // gap. An existing page is measured by its own size, which may differ from the paper set now;
    // without a page the present paper settings are used.
    void Relayout(const QSize& viewport) {
        double w = 11906, h = 16838;
        shown = Showing();
        if (canvas_->ShownPage() >= 0) {
            const CanvasPage& pg = canvas_->ShownPageAt(canvas_->ShownPage());
            w = pg.width;
            h = pg.height;
        } else {
            w = canvas_->PageWidth();
            h = canvas_->PageHeight();
        }
        const double gap = 20;
        switch (canvas_->ZoomMode()) {
            // 100 percent means 96 pixels to the inch, that is 15 twips to a pixel. A page 11906
            // twips wide is then about 793 pixels wide, and the widget 833 with its two gaps.
            case 0: scale_ = canvas_->Zoom() / 100.0 / 15.0; break;
            // The lower limit keeps the scale above zero when the viewport is narrower than the
            // two gaps.
            case 1: scale_ = std::max(0.001, (viewport.width() - 2 * gap) / w); break;
            default:
                scale_ = std::max(0.001, std::min((viewport.width() - 2 * gap) / w, (viewport.height() - 2 * gap) / h));
                break;
        }
        QSize want(int(w * scale_ + 2 * gap), int(h * scale_ + 2 * gap));
        // The view is at least as large as the viewport, so paintEvent has the room to centre a
        // small page.
        want = want.expandedTo(viewport);
        resize(want);
        // resize() to the size the widget already has triggers no repaint, yet the page's content
        // may have changed.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int index = canvas_->ShownPage();
        if (index < 0) return;
        const CanvasPage& pg = canvas_->ShownPageAt(index);
        double pw = pg.width * scale_, ph = pg.height * scale_;
        // Centres the page; 20 is the gap Relayout reserved.
        double x0 = std::max(20.0, (width() - pw) / 2), y0 = std::max(20.0, (height() - ph) / 2);
        p.fillRect(QRectF(x0 + 4, y0 + 4, pw, ph), QColor(0x40, 0x40, 0x40));
        p.fillRect(QRectF(x0, y0, pw, ph), Qt::white);
        // Moved first and scaled second, so the offset counts in pixels and what RenderPage draws
        // counts in twips.
        p.translate(x0, y0);
        p.scale(scale_, scale_);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        canvas_->RenderPage(p, index);
    }

private:
    PageCanvas* canvas_;
    double scale_ = 0.05;
};

// ---- the canvas ---------------------------------------------------------------

void PageCanvas::SetClickFocusOnly() {
    // Click focus takes a widget out of the Tab order. The scroll area has a focus policy of its
    // own, so both are set.
    setFocusPolicy(Qt::ClickFocus);
    scroll_->setFocusPolicy(Qt::ClickFocus);
}

PageCanvas::PageCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("VSP1"));
    scroll_ = new QScrollArea(this);
    // The view sets its own size in Relayout; a resizable widget would be stretched by the scroll
    // area instead.
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignCenter);
    view_ = new CanvasPageView(this);
    scroll_->setWidget(view_);
    // The viewport also changes size without the canvas doing so, for instance when a scroll bar
    // appears; eventFilter then fits the page again.
    scroll_->viewport()->installEventFilter(this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(scroll_);
    QStringList names = PrinterNames();
    QString def = QPrinterInfo::defaultPrinterName();
    // Without a usable default printer the first name is taken. If the list is empty, device_
    // stays empty, and PrintDoc then writes a file.
    device_ = names.contains(def) ? def : names.value(0);
}

PageCanvas::~PageCanvas() = default;

// Makes the font for measuring as well as for drawing, at one pixel per twip: 10.5 points are 210
// pixels, and the painter's scale brings them to the device. Hinting and kerning are off, so that
// widths grow evenly with the scale and lines break on each device where they were measured to
// break.
QFont PageCanvas::QtFont(const CanvasFont& f) {
    QFont font(f.name.isEmpty() ? QStringLiteral("宋体") : f.name);
    font.setPixelSize(std::max(1, int(std::lround(f.size * 20))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

// The printer paper codes the layouts store, as page sizes; 256 is a size of
// the layout's own. Codes outside the table go by the system's numbering.
QPageSize::PageSizeId PageCanvas::PaperSizeId(int code) {
    static const QHash<int, QPageSize::PageSizeId> table = {
        {1, QPageSize::Letter},      {3, QPageSize::Tabloid},     {5, QPageSize::Legal},
        {7, QPageSize::Executive},   {8, QPageSize::A3},          {9, QPageSize::A4},
        {11, QPageSize::A5},         {12, QPageSize::JisB4},      {13, QPageSize::JisB5},
        {20, QPageSize::Envelope10}, {27, QPageSize::EnvelopeDL}, {28, QPageSize::EnvelopeC5},
        {34, QPageSize::EnvelopeB5}, {66, QPageSize::A2},         {70, QPageSize::A6}};
    // Custom stands for no fixed size; PaperSizeTwips answers it with an invalid size, which
    // callers test for.
    if (code == 256 || code <= 0) return QPageSize::Custom;
    return table.value(code, QPageSize::id(code));
}

QSizeF PageCanvas::PaperSizeTwips(int code) {
    const QPageSize::PageSizeId id = PaperSizeId(code);
    if (id == QPageSize::Custom) return QSizeF();
    // Qt rounds to whole points here: A4 is 595 by 842 points and so 11900 by 16840 twips.
    const QSizeF points = QPageSize(id).size(QPageSize::Point);
    return QSizeF(points.width() * 20, points.height() * 20);
}

void PageCanvas::SetPaperSize(int code) {
    // A code without a known size is ignored and the paper set before stays. Pages already made
    // keep their size, since MakePage copied it.
    if (code != 256 && !PaperSizeTwips(code).isValid()) return;
    paperSize_ = code;
    UpdateView();
}

double PageCanvas::PaperWidth() const {
    if (paperSize_ == 256) return paperWidth_;
    return PaperSizeTwips(paperSize_).width();
}
double PageCanvas::PaperHeight() const {
    if (paperSize_ == 256) return paperHeight_;
    return PaperSizeTwips(paperSize_).height();
}
// The own size counts only while the paper code is 256. Zero and negative values are ignored, so
// it stays usable.
void PageCanvas::SetPaperWidth(double tw) {
    if (tw > 0) paperWidth_ = tw;
}
void PageCanvas::SetPaperHeight(double tw) {
    if (tw > 0) paperHeight_ = tw;
}
void PageCanvas::SetOrientation(int o) { orientation_ = o == 1 ? 1 : 0; }
// Landscape swaps the sides of the page instead of turning the drawing. Layout, preview and
// printing therefore need no case for it, and PageLayoutOf can pass Portrait at all times.
double PageCanvas::PageWidth() const { return orientation_ == 1 ? PaperHeight() : PaperWidth(); }
double PageCanvas::PageHeight() const { return orientation_ == 1 ? PaperWidth() : PaperHeight(); }

// ---- printers

QStringList PageCanvas::PrinterNames() {
    QStringList names = QPrinterInfo::availablePrinterNames();
    if (!PdfPrinterHidden()) names.append(kPdf);
    return names;
}

void PageCanvas::SetPdfPrinterHidden(bool hidden) { gPdfHidden = hidden; }
// The environment variable has to hold a number other than 0; unset, or set to a word, it counts
// as 0 and hides nothing.
bool PageCanvas::PdfPrinterHidden() { return gPdfHidden || qEnvironmentVariableIntValue("KV_HIDE_PDF_PRINTER") != 0; }

// The list is read from the system at each call, so an index is good only as long as the printers
// stay the same. An index out of range gives an empty name.
QString PageCanvas::Devices(int index) const { return PrinterNames().value(index); }

void PageCanvas::SetDevice(const QString& name) {
    if (PrinterNames().contains(name)) device_ = name;
}

QString PageCanvas::Port() const { return device_ == kPdf ? QStringLiteral("FILE:") : device_; }

QVector<CanvasPaper> PageCanvas::Papers() const {
    if (device_ == kPdf) return PdfPapers();
    QVector<CanvasPaper> out;
    QPrinterInfo info = QPrinterInfo::printerInfo(device_);
    if (info.isNull()) return out;
    for (const QPageSize& ps : info.supportedPageSizes()) {
        int code = ps.windowsId();
        // Sizes without a paper code cannot be stored in a layout and are left out. Code 256 is
        // added once at the end, and only if the printer takes custom sizes.
        if (code <= 0 || code == 256) continue;
        bool dup = false;
        // Several sizes of a printer can share one code; the first one is listed.
        for (const CanvasPaper& p : out) dup = dup || p.code == code;
        if (!dup) out.append({code, ps.name()});
    }
    if (info.supportsCustomPageSizes()) out.append({256, QStringLiteral("自定义")});
    return out;
}

bool PageCanvas::PaperSupported(int code) const {
    for (const CanvasPaper& p : Papers())
        if (p.code == code) return true;
    return false;
}

// ---- document

CanvasPage PageCanvas::MakePage() const {
    CanvasPage pg;
    pg.width = PageWidth();
    pg.height = PageHeight();
    pg.marginLeft = MarginLeft;
    pg.marginRight = MarginRight;
    pg.marginTop = MarginTop;
    pg.marginBottom = MarginBottom;
    pg.marginHeader = MarginHeader;
    pg.marginFooter = MarginFooter;
    pg.header = header_;
    pg.footer = footer_;
    pg.rules = rules_;
    pg.hfFont = HdrFont;
    return pg;
}

// Drops a table still being filled or placed instead of finishing it; its rows belong to the
// document being given up.
void PageCanvas::StartDoc() {
    table_ = PendingTable();
    laying_ = PendingTable();
    layingOut_ = false;
    OpenDocument();
}

// Starts the pages but leaves the table state alone. DrawPage may call it while a table is being
// placed, and clearing laying_ at that moment would take away the rows in use.
void PageCanvas::OpenDocument() {
    ++generation_;
    // A document drawn again over an ended one leaves the ended one's pages
    // on show until it reaches them.
    if (docOpen_)
        previous_.clear();
    else
        previous_ = pages_;
    pages_.clear();
    pages_.append(MakePage());
    current_ = 0;
    overlay_ = -1;
    docOpen_ = true;
    CurrentX = MarginLeft;
    CurrentY = MarginTop;
}

void PageCanvas::EndDoc() {
    if (!docOpen_) return;
    // The table being placed comes before the one still open, so both go first and in that order.
    // They must also go before docOpen_ is cleared, because AddPage adds nothing once the document
    // is closed.
    FinishTableLayout();
    if (table_.open) EndTable();
    docOpen_ = false;
    // No page is current after the end; the next item drawn outside an overlay opens a new
    // document.
    current_ = -1;
    previous_.clear();
    if (previewPage_ > PageCount()) previewPage_ = std::max(1, PageCount());
    UpdateView();
    emit EndDocEvent();
}

// Forgets the pages, the kept old pages and the tables, and returns the preview to page 1. Nothing
// is finished first, and EndDocEvent is not sent.
void PageCanvas::KillDoc() {
    ++generation_;
    pages_.clear();
    previous_.clear();
    lastTable_ = PendingTable();
    laying_ = PendingTable();
    layingOut_ = false;
    docOpen_ = false;
    current_ = -1;
    overlay_ = -1;
    table_ = PendingTable();
    previewPage_ = 1;
    UpdateView();
}

void PageCanvas::NewPage() {
    FinishTableLayout();
    AddPage();
}

// The page break used while a table is being placed. NewPage would not do there: it finishes the
// table first and would call the row layout from within itself.
void PageCanvas::AddPage() {
    if (!docOpen_) return;
    // A page of a list holds about as many items as the one before it.
    const qsizetype before = pages_.isEmpty() ? 0 : pages_.last().items.size();
    pages_.append(MakePage());
    pages_.last().items.reserve(before);
    current_ = int(pages_.size()) - 1;
    CurrentX = MarginLeft;
    CurrentY = MarginTop;
}

void PageCanvas::StartOverlay(int page, bool on) {
    // Must come before overlay_ is set, or the remaining rows of the table would land on the
    // overlaid page.
    FinishTableLayout();
    if (!on || page < 1 || page > PageCount()) return;
    // Pages count from 1 for the caller and from 0 here. Until EndOverlay, drawing as well as
    // header, footer and rule changes go to this page.
    overlay_ = page - 1;
}

void PageCanvas::EndOverlay() {
    // The page changed although its number did not; the new generation lets RefreshDisplay notice
    // it.
    if (overlay_ >= 0) ++generation_;
    overlay_ = -1;
}

void PageCanvas::SetPreviewPage(int page) {
    if (PageCount() == 0) return;
    // While a document is drawn again, the old one's pages may still be chosen: with 2 new pages
    // and 5 old ones, page 4 is accepted.
    previewPage_ = std::clamp(page, 1, std::max(PageCount(), int(previous_.size())));
    UpdateView();
}

void PageCanvas::SetHeader(const QString& text) {
    // Pages the table has yet to add must take the old text, so it is finished before the change.
    // The page already open keeps the old header as well, since it copied it when it was made; an
    // overlaid page is changed directly.
    FinishTableLayout();
    header_ = text;
    if (overlay_ >= 0) pages_[overlay_].header = text;
}

void PageCanvas::SetFooter(const QString& text) {
    FinishTableLayout();
    footer_ = text;
    if (overlay_ >= 0) pages_[overlay_].footer = text;
}

void PageCanvas::SetHdrFtrRules(int rules) {
    FinishTableLayout();
    rules_ = rules;
    if (overlay_ >= 0) pages_[overlay_].rules = rules;
}

CanvasPage& PageCanvas::DrawPage() {
    if (overlay_ >= 0) return pages_[overlay_];
    if (current_ < 0) {
        // Drawing outside a document starts one, as the old control did.
        OpenDocument();
    }
    return pages_[current_];
}

void PageCanvas::AddItem(const CanvasItem& item) { DrawPage().items.append(item); }

// ---- text

void PageCanvas::Paragraph(const QString& text) {
    // Writes from CurrentX to the right margin and moves the cursor down to the left margin of the
    // next line. An empty text adds no item but still takes one line. Nothing here compares
    // CurrentY with the bottom margin, so page breaks are up to the caller.
    if (!docOpen_) return;
    FinishTableLayout();
    double w = PageWidth() - MarginRight - CurrentX;
    double h = WrappedHeight(Font, text, w);
    if (!text.isEmpty()) {
        CanvasItem it;
        it.kind = CanvasItem::Text;
        it.rect = QRectF(CurrentX, CurrentY, w, h);
        it.text = text;
        it.font = Font;
        it.align = TextAlign;
        AddItem(it);
    }
    CurrentY += h;
    CurrentX = MarginLeft;
}

double PageCanvas::TextWidth(const QString& text) const { return NaturalWidth(Font, text); }

double PageCanvas::TextHeight(const QString& text) const {
    // Counts the text's own line breaks only; wrapping is not considered.
    return Metrics(Font).height() * (int(text.count(QLatin1Char('\n'))) + 1);
}

double PageCanvas::LineHeight() const { return LineHeight(Font); }

double PageCanvas::LineHeight(const CanvasFont& font) { return Metrics(font).height(); }

// The height of a table cell holding one line, for callers that reckon a table's height in
// advance.
double PageCanvas::LineCellHeight(const CanvasFont& font) { return LineHeight(font) + 2 * kCellPadY; }

void PageCanvas::TextBox(const QString& text, double x, double y, double width, double height) {
    FinishTableLayout();
    CanvasItem it;
    it.kind = CanvasItem::Text;
    it.text = text;
    it.font = Font;
    it.align = 0;
    // A height of 0 or less means as high as the wrapped text. The cursor stays where it is.
    if (height <= 0) height = WrappedHeight(Font, text, width);
    it.rect = QRectF(x, y, width, height);
    it.fill = FillColor;
    AddItem(it);
}

// ---- tables

void PageCanvas::StartTable() {
    FinishTableLayout();
    // A table still open is ended and placed, not thrown away.
    if (table_.open) EndTable();
    table_ = PendingTable();
    table_.open = true;
}

// Fills table_ with texts and column formats; nothing is measured or drawn yet. Row 0 is the
// header row and exists even without a header, so body row r of the source is row r + 1 here.
// There are as many columns as the longer of format and header has.
void PageCanvas::AddPending(const QString& format, const QStringList& header, int rows,
                            const std::function<QString(int, int)>& cell) {
    PendingTable& t = table_;
    // StartTable assigns to table_ itself, the object t refers to, so t stays valid.
    if (!t.open) StartTable();
    QStringList fmt = format.isEmpty() ? QStringList() : format.split(QLatin1Char('|'));
    int cols = int(std::max(fmt.size(), header.size()));
    if (format.isEmpty() && header.isEmpty()) cols = 0;
    t.cols = cols;
    // Splitting an empty header text gives a list of one empty string; that counts as no header
    // row.
    t.hasHeader = !(header.size() == 1 && header[0].isEmpty()) && !header.isEmpty();
    t.bodyRows = rows;
    t.border = TableBorder;
    t.widths.fill(-1, cols);
    t.colAlign.fill(6, cols);
    // An entry is any number of format signs followed by a width in twips. "^+1200|<" gives a
    // centred column of 1200 and a left-aligned one without a width, whose -1 lets MeasureWidths
    // decide. The signs "+", "=" and "~" are dropped without effect.
    for (int c = 0; c < fmt.size() && c < cols; ++c) {
        QString e = fmt[c];
        int align = 6;
        while (!e.isEmpty() && QStringLiteral("<>^+=~").contains(e[0])) {
            if (e[0] == QLatin1Char('<')) align = 6;
            if (e[0] == QLatin1Char('>')) align = 8;
            if (e[0] == QLatin1Char('^')) align = 7;
            e.remove(0, 1);
        }
        bool ok = false;
        double w = e.trimmed().toDouble(&ok);
        t.widths[c] = ok && w >= 0 ? w : -1;
        t.colAlign[c] = align;
    }
    t.cells.resize((rows + 1) * cols);
    // The cells copy the font now; setting Font later does not change them, only SetTableCell
    // does.
    for (TableCellData& d : t.cells) d.font = Font;
    for (int c = 0; c < cols; ++c) t.at(0, c).text = header.value(c);
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < cols; ++c) t.at(r, c).text = cell(r - 1, c);
    t.leastHeight.fill(0, rows + 1);
    t.measured = false;
}

void PageCanvas::AddTable(const QString& format, const QString& header, const QString& body) {
    QStringList rows = body.split(QLatin1Char(';'));
    // A closing ";" ends the last row and starts no new one: "a|b;c|d;" has two rows. A wholly
    // empty body still makes one empty row.
    if (rows.size() > 1 && rows.last().isEmpty()) rows.removeLast();
    QVector<QStringList> split;
    for (const QString& r : rows) split.append(r.split(QLatin1Char('|')));
    AddPending(format, header.split(QLatin1Char('|')), int(split.size()),
               [&](int r, int c) { return split[r].value(c); });
}

// The array is indexed by column first and row second, and its first column gives the row count.
// Shorter columns yield empty cells.
void PageCanvas::AddTableArray(const QString& format, const QString& header, const QVector<QVector<QVariant>>& cells) {
    int rows = cells.isEmpty() ? 0 : int(cells[0].size());
    QStringList head = header.split(QLatin1Char('|'));
    QString fmt = format;
    // Without a format and a header the array gives the columns.
    if (fmt.isEmpty() && header.isEmpty() && !cells.isEmpty()) fmt = QString(int(cells.size()) - 1, QLatin1Char('|'));
    // Adds empty format entries when the array has more columns than format and header. With 5
    // columns and the format "<|>", 3 bars are added and "<|>|||" splits into 5 entries. An empty
    // format already splits into one entry, hence the max with 1.
    int fmtCols = fmt.isEmpty() ? 0 : int(fmt.count(QLatin1Char('|'))) + 1;
    if (int(cells.size()) > fmtCols && int(cells.size()) > head.size())
        fmt += QString(int(cells.size()) - std::max(fmtCols, 1), QLatin1Char('|'));
    AddPending(fmt, head, rows, [&](int r, int c) {
        if (c >= cells.size() || r >= cells[c].size()) return QString();
        return cells[c][r].toString();
    });
}

void PageCanvas::MeasureWidths(PendingTable& t) const {
    if (t.measured) return;
    // Runs once per table, whether a width is read or the layout begins, whichever comes first.
    t.measured = true;
    for (int c = 0; c < t.cols; ++c) {
        if (t.widths[c] >= 0) continue;
        double w = 0;
        for (int r = t.hasHeader ? 0 : 1; r <= t.bodyRows; ++r) {
            const TableCellData& d = t.at(r, c);
            // A text spanning columns has the room of all of them and must not widen its first
            // column alone.
            if (d.colSpan > 1 || d.text.isEmpty()) continue;
            w = std::max(w, CellNatural(d));
        }
        // Both paddings are added and the sum rounded up: a text 500.3 wide makes a column of 621.
        // A column without any text is 120 wide.
        t.widths[c] = std::ceil(w + 2 * kCellPadX);
    }
}

void PageCanvas::KeepNumbersWhole(PendingTable& t) const {
    // Stored widths come from the window's grid and its screen font, or from
    // the user; an amount wrapped over two lines ("856,420." over "00") reads
    // as two numbers. So a column is at least as wide as the widest number
    // among its cells in the fonts they print in.
    QVector<double> need(t.cols, 0);
    for (int r = t.hasHeader ? 0 : 1; r <= t.bodyRows; ++r) {
        for (int c = 0; c < t.cols; ++c) {
            const TableCellData& d = t.at(r, c);
            if (d.colSpan > 1 || !IsNumberText(d.text)) continue;
            // The extra twip keeps rounding from wrapping the widest number after all: a number
            // 500.3 wide needs 622. An entry left at 0 marks a column without numbers, which the
            // passes below rely on.
            need[c] = std::max(need[c], std::ceil(CellNatural(d) + 2 * kCellPadX) + 1);
        }
    }
    double total = 0;
    for (int c = 0; c < t.cols; ++c) {
        t.widths[c] = std::max(t.widths[c], need[c]);
        total += t.widths[c];
    }
    // Where the table runs past the right margin, the columns give back room
    // they do not need: first what number columns hold beyond their widest
    // number (a screen's money column is wide enough for any amount), then
    // the columns of text, whose text wraps; each keeps two characters.
    double over = total - (PageWidth() - MarginRight - CurrentX);
    // Pass 0 takes from the number columns and pass 1, only if that was not enough, from the text
    // columns. For 300 twips too many and spare room of 400 and 200, the share is 0.5 and the
    // columns give 200 and 100. If both passes are not enough, the table stays wider than the
    // margins.
    for (int pass = 0; pass < 2 && over > 0; ++pass) {
        QVector<double> spare(t.cols, 0);
        double spareSum = 0;
        for (int c = 0; c < t.cols; ++c) {
            const bool numbers = need[c] > 0;
            if (numbers != (pass == 0)) continue;
            // The line height stands for the width of one character, which suits square Chinese
            // characters. The font is that of the column's last row.
            const double least = numbers ? need[c] : 2 * Metrics(t.at(t.bodyRows, c).font).height() + 2 * kCellPadX;
            spare[c] = std::max(0.0, t.widths[c] - least);
            spareSum += spare[c];
        }
        if (spareSum <= 0) continue;
        const double share = std::min(1.0, over / spareSum);
        for (int c = 0; c < t.cols; ++c) {
            // Rounded down, so no column falls below its least width.
            const double give = std::floor(spare[c] * share);
            t.widths[c] -= give;
            over -= give;
        }
    }
}

double PageCanvas::CellNatural(const TableCellData& cell) const {
    // Each cell is measured once; a change of its font forgets the width.
    if (cell.natural < 0 || !(cell.measuredFont == cell.font)) {
        cell.natural = NaturalWidth(cell.font, cell.text);
        cell.measuredFont = cell.font;
    }
    return cell.natural;
}

double PageCanvas::CellTextHeight(const TableCellData& cell, double width) const {
    // The text wraps inside the padding: in a cell of 1200 it has 1080. RenderPage shrinks the
    // cell by the same amounts.
    return WrappedHeight(cell.font, cell.text, width - 2 * kCellPadX, CellNatural(cell)) + 2 * kCellPadY;
}

// The table to read is the one being filled, else the one being placed, else the last finished
// one. So row counts and heights can still be asked for after EndTable.
PageCanvas::PendingTable& PageCanvas::ReadTable() {
    if (table_.open) return table_;
    return layingOut_ ? laying_ : lastTable_;
}

QVariant PageCanvas::TableCell(int setting, int row1, int col1, int row2, int col2) {
    PendingTable& t = ReadTable();
    (void)row2;
    (void)col2;
    switch (setting) {
        case tcRows: return t.bodyRows;
        case tcCols: return t.cols;
        default: break;
    }
    // Row 0 is the header row, while columns count from 1. Outside the table the answer is an
    // invalid QVariant; row and column counts are answered above and need no cell.
    if (row1 < 0 || row1 > t.bodyRows || col1 < 1 || col1 > t.cols) return QVariant();
    const TableCellData& d = t.at(row1, col1 - 1);
    switch (setting) {
        case tcColWidth: MeasureWidths(t); return t.widths[col1 - 1];
        // For a table still being filled this is provisional: the layout may yet change widths in
        // KeepNumbersWhole, and cells that span rows or columns are not counted here.
        case tcRowHeight: {
            MeasureWidths(t);
            double h = t.leastHeight[row1];
            for (int c = 0; c < t.cols; ++c) {
                const TableCellData& x = t.at(row1, c);
                if (x.colSpan > 1 || x.rowSpan > 1) continue;
                h = std::max(h, CellTextHeight(x, t.widths[c]));
            }
            return h;
        }
        case tcColSpan: return d.colSpan;
        case tcRowSpan: return d.rowSpan;
        // A negative alignment means the cell has none of its own and follows its column.
        case tcAlign: return d.align < 0 ? t.colAlign[col1 - 1] : d.align;
        case tcFontName: return d.font.name;
        case tcFontSize: return d.font.size;
        case tcFontBold: return d.font.bold;
        case tcFontItalic: return d.font.italic;
        default: return QVariant();
    }
}

void PageCanvas::SetTableCell(int setting, int row1, int col1, int row2, int col2, const QVariant& value) {
    // Writes only to the table being filled; once a table has been ended, its cells are no longer
    // reached from here. A negative row2 or col2 means just the one row or column.
    PendingTable& t = table_;
    if (row2 < 0) row2 = row1;
    if (col2 < 0) col2 = col1;
    if (row1 < 0 || col1 < 1 || row1 > t.bodyRows || col1 > t.cols) return;
    row2 = std::min(row2, t.bodyRows);
    col2 = std::min(col2, t.cols);
    for (int r = row1; r <= row2; ++r) {
        // The height belongs to the row, so the columns are skipped. It is a least height: taller
        // text still makes the row higher.
        if (setting == tcRowHeight) {
            t.leastHeight[r] = std::max(0.0, value.toDouble());
            continue;
        }
        for (int c = col1; c <= col2; ++c) {
            TableCellData& d = t.at(r, c - 1);
            switch (setting) {
                case tcColWidth: t.widths[c - 1] = value.toDouble(); break;
                case tcColSpan: d.colSpan = value.toInt(); break;
                case tcRowSpan: d.rowSpan = value.toInt(); break;
                case tcAlign: d.align = value.toInt(); break;
                case tcFontName: d.font.name = value.toString(); break;
                case tcFontSize: d.font.size = std::max(1.0, value.toDouble()); break;
                case tcFontBold: d.font.bold = value.toBool(); break;
                case tcFontItalic: d.font.italic = value.toBool(); break;
                default: break;
            }
        }
    }
}

void PageCanvas::EndTable() {
    if (!table_.open) return;
    EndTableInSteps();
    // The largest int serves as "all rows", so the table is fully placed on return.
    LayoutTableRows(std::numeric_limits<int>::max());
}

// Places only the header row, if there is one. The caller then calls LayoutTableRows with a number
// of rows until it returns true; another drawing call such as Paragraph in between places the rest
// at once.
void PageCanvas::EndTableInSteps() {
    if (!table_.open) return;
    // laying_ is overwritten next, so a table still waiting there has to be placed first.
    FinishTableLayout();
    laying_ = std::move(table_);
    laying_.open = false;
    table_ = PendingTable();
    layingOut_ = true;
    BeginTableLayout();
}

void PageCanvas::FinishTableLayout() {
    if (layingOut_) LayoutTableRows(std::numeric_limits<int>::max());
}

// The table's columns are settled over all its rows before any row is
// placed: the widths measured, numbers kept whole, the spans known. Then the
// header row goes where the table starts (on a new page when it does not fit).
void PageCanvas::BeginTableLayout() {
    PendingTable& t = laying_;
    if (t.cols == 0) return;
    // The measuring comes first: KeepNumbersWhole adds up the widths and must not meet a -1.
    MeasureWidths(t);
    KeepNumbersWhole(t);
    const int rows = t.bodyRows + 1;
    // Cells covered by a span of another cell, and the last row each row's
    // spans reach.
    t.covered.fill(0, rows * t.cols);
    t.spanEnd.resize(rows);
    for (int r = 0; r < rows; ++r) {
        t.spanEnd[r] = r;
        if (r == 0 && !t.hasHeader) continue;
        for (int c = 0; c < t.cols; ++c) {
            // Rows and columns are walked from the top left, so the first cell claims its area and
            // the spans of cells under it are ignored.
            if (t.covered[r * t.cols + c]) continue;
            const TableCellData& d = t.at(r, c);
            // Spans are cut to the table and are at least 1: a span of 5 in the third of 4 columns
            // covers 2, and 0 counts as 1.
            int cs = std::max(1, std::min(d.colSpan, t.cols - c));
            int rs = std::max(1, std::min(d.rowSpan, rows - r));
            for (int rr = r; rr < r + rs; ++rr)
                for (int cc = c; cc < c + cs; ++cc)
                    if (rr != r || cc != c) t.covered[rr * t.cols + cc] = 1;
            t.spanEnd[r] = std::max(t.spanEnd[r], r + rs - 1);
        }
    }
    t.height.fill(-1, rows);
    // Kept in the table because AddPage sets CurrentX back to the margin, while the rows on later
    // pages must start at the same left edge.
    t.x0 = CurrentX;
    t.y = CurrentY;
    t.nextRow = 1;
    t.rowsOnPage = false;
    if (t.hasHeader) {
        // A cell of the header row spanning rows makes the last of them taller.
        RowHeights(t, 0, 0);
        SpanHeights(t, 0);
        // At the top of a page the header row stays even if it is too high, as a new page would
        // offer no more room.
        if (t.y + t.height[0] > PageHeight() - MarginBottom && t.y > MarginTop) {
            AddPage();
            t.y = MarginTop;
        }
        DrawTableRow(t, 0, t.y, 0);
        t.y += t.height[0];
    }
}

double PageCanvas::SpanWidth(const PendingTable& t, int c, int cs) const {
    double w = 0;
    for (int k = c; k < c + cs && k < t.cols; ++k) w += t.widths[k];
    return w;
}

// The heights of rows first..last not yet known: the least height, raised by
// wrapped text; a cell spanning rows is left to SpanHeights.
void PageCanvas::RowHeights(PendingTable& t, int first, int last) const {
    for (int r = first; r <= last; ++r) {
        // A known height is kept. SpanHeights may already have raised the row, and working it out
        // afresh would lose that.
        if (t.height[r] >= 0) continue;
        if (r == 0 && !t.hasHeader) {
            t.height[r] = 0;
            continue;
        }
        double h = t.leastHeight[r];
        for (int c = 0; c < t.cols; ++c) {
            if (t.covered[r * t.cols + c]) continue;
            const TableCellData& d = t.at(r, c);
            if (d.rowSpan > 1) continue;
            int cs = std::max(1, std::min(d.colSpan, t.cols - c));
            h = std::max(h, CellTextHeight(d, SpanWidth(t, c, cs)));
        }
        t.height[r] = h;
    }
}

// A cell of row r spanning rows makes its last row taller when the rows it
// spans are too low for its text.
void PageCanvas::SpanHeights(PendingTable& t, int r) const {
    const int rows = t.bodyRows + 1;
    for (int c = 0; c < t.cols; ++c) {
        const TableCellData& d = t.at(r, c);
        if (t.covered[r * t.cols + c] || d.rowSpan <= 1) continue;
        int rs = std::max(1, std::min(d.rowSpan, rows - r));
        int cs = std::max(1, std::min(d.colSpan, t.cols - c));
        // The rows below may not have heights yet, and the sum that follows needs them.
        RowHeights(t, r, r + rs - 1);
        double need = CellTextHeight(d, SpanWidth(t, c, cs)), have = 0;
        for (int k = r; k < r + rs; ++k) have += t.height[k];
        // Only the last spanned row grows: for a text of 800 over two rows of 300, the second
        // becomes 500.
        if (need > have) t.height[r + rs - 1] += need - have;
    }
}

// Draws the cells of one row at the given top. A cell spanning rows is drawn once, from its first
// row, with the heights of its rows up to lastRow; the header row passes 0 and so stays one row
// high when repeated. Covered cells draw nothing but still move x on.
void PageCanvas::DrawTableRow(const PendingTable& t, int r, double top, int lastRow) {
    const int rows = t.bodyRows + 1;
    double x = t.x0;
    for (int c = 0; c < t.cols; ++c) {
        double w = t.widths[c];
        if (!t.covered[r * t.cols + c]) {
            const TableCellData& d = t.at(r, c);
            int cs = std::max(1, std::min(d.colSpan, t.cols - c));
            int rs = std::max(1, std::min(d.rowSpan, rows - r));
            double h = 0;
            for (int k = r; k < r + rs && k <= lastRow; ++k) h += t.height[k];
            CanvasItem it;
            it.kind = CanvasItem::Cell;
            it.rect = QRectF(x, top, SpanWidth(t, c, cs), h);
            it.text = d.text;
            it.font = d.font;
            it.align = d.align < 0 ? t.colAlign[c] : d.align;
            // 15 is 1 + 2 + 4 + 8, the left, top, right and bottom lines as RenderPage reads them.
            it.borders = t.border != 0 ? 15 : 0;
            it.heading = r == 0;
            AddItem(it);
        }
        x += w;
    }
}

// Places row groups until about rowCount rows are done and returns true once the table is complete
// or none is waiting. A group is not divided, so the count can be passed: with 10 allowed and a
// group of 3 starting at the tenth row, 12 are placed.
bool PageCanvas::LayoutTableRows(int rowCount) {
    if (!layingOut_) return true;
    PendingTable& t = laying_;
    const int rows = t.cols == 0 ? 0 : t.bodyRows + 1;
    const double bottom = PageHeight() - MarginBottom;
    // Rows that span rows stay together: a group is a row and the rows its
    // spans (and theirs) reach.
    while (t.nextRow < rows && rowCount > 0) {
        const int r = t.nextRow;
        int last = std::max(r, t.spanEnd[r]);
        // last may grow while the loop runs, which also takes in spans of spanned rows: if row 2
        // reaches row 4 and row 4 reaches row 6, the group is rows 2 to 6.
        for (int k = r; k <= last; ++k) last = std::max(last, t.spanEnd[k]);
        RowHeights(t, r, last);
        // Spans can raise rows, so they are settled before the group's height is added up. Going
        // from top to bottom, a later span counts what an earlier one added.
        for (int k = r; k <= last; ++k) SpanHeights(t, k);
        double groupH = 0;
        for (int k = r; k <= last; ++k) groupH += t.height[k];
        // A group already at the top of the page is not moved, since that would leave an empty
        // page behind; the 1 absorbs rounding.
        if (t.y + groupH > bottom && (t.rowsOnPage || !t.hasHeader) && t.y > MarginTop + 1) {
            // The table continues on the next page under its header row.
            AddPage();
            t.y = MarginTop;
            if (t.hasHeader) {
                DrawTableRow(t, 0, t.y, 0);
                t.y += t.height[0];
            }
            t.rowsOnPage = false;
        }
        for (int k = r; k <= last; ++k) {
            DrawTableRow(t, k, t.y, last);
            t.y += t.height[k];
        }
        t.rowsOnPage = true;
        t.nextRow = last + 1;
        rowCount -= last - r + 1;
    }
    if (t.nextRow < rows) return false;
    // The cursor moves below the table only when its last row is placed; a table without columns
    // leaves it alone.
    if (t.cols > 0) CurrentY = t.y;
    // The ended table stays readable (row count, widths, heights) until the next one.
    layingOut_ = false;
    lastTable_ = std::move(laying_);
    laying_ = PendingTable();
    return true;
}

// ---- painting

void PageCanvas::RenderPage(QPainter& p, int index) const {
    if (index < 0 || index >= PageCount()) return;
    const CanvasPage& pg = pages_[index];
    QPen thin(Qt::black);
    thin.setWidthF(10);
    p.setPen(thin);
    // The items of a page come in runs of one font.
    const CanvasFont* font = nullptr;
    for (const CanvasItem& it : pg.items) {
        if (it.kind == CanvasItem::Rule) {
            p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            continue;
        }
        // The fill comes before text and borders, which it would otherwise cover.
        if (it.fill.isValid() && it.kind == CanvasItem::Cell) p.fillRect(it.rect, it.fill);
        if (!font || !(*font == it.font)) {
            p.setFont(QtFont(it.font));
            font = &it.font;
        }
        QRectF inner = it.rect;
        if (it.kind == CanvasItem::Cell) inner.adjust(kCellPadX, kCellPadY, -kCellPadX, -kCellPadY);
        // The wrap mode has to match the flags in WrappedHeight, which reserved the height for
        // these lines.
        QTextOption opt(QtAlign(it.align, it.text));
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        p.drawText(inner, it.text, opt);
        if (it.borders) {
            if (it.borders & 1) p.drawLine(it.rect.topLeft(), it.rect.bottomLeft());
            if (it.borders & 2) p.drawLine(it.rect.topLeft(), it.rect.topRight());
            if (it.borders & 4) p.drawLine(it.rect.topRight(), it.rect.bottomRight());
            if (it.borders & 8) p.drawLine(it.rect.bottomLeft(), it.rect.bottomRight());
        }
    }
    // Header and footer: three parts split at "|", "%d" the page number.
    auto band = [&](const QString& text, double top, bool footer) {
        if (text.isEmpty()) return;
        QStringList parts = text.split(QLatin1Char('|'));
        p.setFont(QtFont(pg.hfFont));
        double h = Metrics(pg.hfFont).height();
        // The given position is the upper edge of a header but the lower edge of a footer.
        double y = footer ? top - h : top;
        QRectF r(pg.marginLeft, y, pg.width - pg.marginLeft - pg.marginRight, h);
        const Qt::Alignment al[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        for (int i = 0; i < 3 && i < parts.size(); ++i) {
            QString s = parts[i];
            // The number is the page's place in the document, so printing pages 3 to 5 alone still
            // shows 3 to 5.
            s.replace(QStringLiteral("%d"), QString::number(index + 1));
            p.drawText(r, int(al[i] | Qt::AlignVCenter), s);
        }
    };
    // Without a header margin of its own the band starts halfway down the top margin, at 720 for a
    // margin of 1440. The footer is handled likewise from below.
    double hTop = pg.marginHeader > 0 ? pg.marginHeader : pg.marginTop / 2;
    double fBottom = pg.height - (pg.marginFooter > 0 ? pg.marginFooter : pg.marginBottom / 2);
    band(pg.header, hTop, false);
    band(pg.footer, fBottom, true);
    double hh = Metrics(pg.hfFont).height();
    // 2 is the line under the header, 1 the line above the footer and 3 both. They lie 20 twips
    // from the text and are drawn even when the text is empty.
    if (pg.rules == 2 || pg.rules == 3)
        p.drawLine(QPointF(pg.marginLeft, hTop + hh + 20), QPointF(pg.width - pg.marginRight, hTop + hh + 20));
    if (pg.rules == 1 || pg.rules == 3)
        p.drawLine(QPointF(pg.marginLeft, fBottom - hh - 20), QPointF(pg.width - pg.marginRight, fBottom - hh - 20));
}

QStringList PageCanvas::PageTexts(int index) const {
    QStringList out;
    if (index < 0 || index >= PageCount()) return out;
    // The texts come in the order they were drawn; header and footer are not items and are not
    // included.
    for (const CanvasItem& it : pages_[index].items)
        if (it.kind != CanvasItem::Rule) out.append(it.text);
    return out;
}

// ---- preview and printing

void PageCanvas::SetZoomMode(int mode) {
    zoomMode_ = mode;
    UpdateView();
}

void PageCanvas::SetZoom(int percent) {
    // The percentage takes effect only in zoom mode 0; the other modes follow the viewport.
    if (percent < 5) percent = 5;
    zoom_ = percent;
    UpdateView();
}

void PageCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateView();
}

bool PageCanvas::eventFilter(QObject* watched, QEvent* event) {
    if (scroll_ && watched == scroll_->viewport() && event->type() == QEvent::Resize) UpdateView();
    return QWidget::eventFilter(watched, event);
}

int PageCanvas::ShownPage() const {
    const int pages = ShownPages();
    // previewPage_ counts from 1 and the result from 0, with -1 for no page. Clamping here keeps
    // the index valid while a new document has fewer pages than the old one.
    return pages == 0 ? -1 : std::clamp(previewPage_, 1, pages) - 1;
}

void PageCanvas::RefreshDisplay() {
    if (view_ && view_->shown != view_->Showing()) UpdateView();
}

void PageCanvas::UpdateView() {
    if (view_ && scroll_) view_->Relayout(scroll_->viewport()->size());
}

namespace {

// A page printed as its own size, whatever the paper in the printer says.
QPageLayout PageLayoutOf(const CanvasPage& pg, bool exact) {
    const QSizeF points(pg.width / 20.0, pg.height / 20.0);
    // An exact match keeps Qt from replacing the size by a standard paper close to it. The
    // division by 20 turns twips into points.
    return QPageLayout(exact ? QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch)
                             : QPageSize(points, QPageSize::Point),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

} // namespace

bool PageCanvas::PaintPages(QPagedPaintDevice& device, double resolution, bool exactSizes, int first, int last,
                            const CanvasProgress& progress, bool* cancelled) const {
    QPainter p;
    if (!p.begin(&device)) return false;
    // Device dots per twip: 1 at 1440 dots per inch, about 0.42 at 600.
    const double s = resolution / 1440.0;
    for (int i = first; i <= last; ++i) {
        // Asked before each page with the number of pages done and the total. cancelled is set
        // only here, which lets callers tell a stop by the user from a failing device.
        if (progress && !progress(i - first, last - first + 1)) {
            if (cancelled) *cancelled = true;
            p.end();
            return false;
        }
        if (i > first) {
            // The size must be set before newPage(), which applies it to the page it begins. The
            // first page's size is set by the caller before painting starts.
            device.setPageLayout(PageLayoutOf(pages_[i - 1], exactSizes));
            device.newPage();
        }
        // The painter keeps its state across pages; without save and restore the scale would
        // multiply from page to page.
        p.save();
        p.scale(s, s);
        RenderPage(p, i - 1);
        p.restore();
    }
    return p.end();
}

bool PageCanvas::ExportPdf(const QString& path, int first, int last, const CanvasProgress& progress, bool* cancelled) {
    if (cancelled) *cancelled = false;
    if (PageCount() == 0) return false;
    // A last page before the first one asks for the whole document.
    if (last < first) {
        first = 1;
        last = PageCount();
    }
    first = std::max(1, first);
    last = std::min(last, PageCount());
    // The file appears only whole: written beside its name and put in place
    // once every page is in it. A failure or a cancel leaves what was there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray data;
    data.reserve(qsizetype(last - first + 1) * 4096);
    {
        // The block ends the writer and the buffer before data is changed and saved, so nothing
        // writes into it any more.
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // With 1440 dots per inch one dot is one twip, and PaintPages scales by 1.
        writer.setResolution(1440);
        writer.setCreator(QStringLiteral("Korvana"));
        writer.setTitle(FileTitle);
        writer.setPageLayout(PageLayoutOf(pages_[first - 1], true));
        if (!PaintPages(writer, writer.resolution(), true, first, last, progress, cancelled)) {
            file.cancelWriting();
            return false;
        }
    }
    FixPdfTextMaps(data);
    if (data.isEmpty() || file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Returns a message for the user on failure and an empty text otherwise. A cancelled print and an
// empty document also return an empty text, so the caller has to look at cancelled as well.
QString PageCanvas::PrintDoc(bool all, int first, int last, bool* cancelled, const CanvasProgress& progress) {
    if (cancelled) *cancelled = false;
    if (PageCount() == 0) return QString();
    if (all) {
        first = 1;
        last = PageCount();
    }
    if (device_ == kPdf || device_.isEmpty()) {
        const QString proposed = PdfFileName(FileTitle);
        QString path =
            ui::GetSaveFileName(this, QStringLiteral("打印到PDF文件"), QStringLiteral("PDF文件(*.pdf)|*.pdf"),
                                QString(), proposed.isEmpty() ? QString() : proposed + QStringLiteral(".pdf"));
        if (path.isEmpty()) {
            if (cancelled) *cancelled = true;
            return QString();
        }
        if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
        bool stopped = false;
        if (!ExportPdf(path, first, last, progress, &stopped)) {
            if (stopped) {
                if (cancelled) *cancelled = true;
                return QString();
            }
            return QStringLiteral("无法写入文件") + path + QStringLiteral("，打印没有完成！");
        }
        return QString();
    }
    QPrinterInfo info = QPrinterInfo::printerInfo(device_);
    if (info.isNull()) return QStringLiteral("打印机") + device_ + QStringLiteral("不可用，打印没有完成！");
    QPrinter printer(info, QPrinter::HighResolution);
    // The origin is the corner of the paper and not of the printable area, because the items'
    // positions already include the margins.
    printer.setFullPage(true);
    printer.setDocName(FileTitle);
    first = std::max(1, first);
    last = std::min(last, PageCount());
    // Set before the painter begins, as the first page takes its size from here.
    printer.setPageLayout(PageLayoutOf(pages_[first - 1], false));
    bool stopped = false;
    if (!PaintPages(printer, printer.resolution(), false, first, last, progress, &stopped)) {
        if (stopped) {
            // What the printer has not begun to print is taken back.
            printer.abort();
            if (cancelled) *cancelled = true;
            return QString();
        }
        return QStringLiteral("打印机") + device_ + QStringLiteral("拒绝了打印，打印没有完成！");
    }
    return QString();
}
