/*
 * Paints the shell's pictures with QPainter instead of loading image files. Tile makes a
 * transparent pixmap and DrawTile paints the rounded square with its sign; the public functions
 * choose colour and sign and, for the larger pictures, add text or lines. Tile colours come from
 * kModuleColors, reached by an index from 0 or by the first letter of a navigation key.
 * MenuPicture and NavigatorFace keep their results in static tables without a lock, while the
 * other pictures are painted again at each call. The drawing functions need the application object
 * to exist and belong on the GUI thread, as QPixmap does.
 */
#include "shell/shell_pictures.h"

#include "common/kit/module_colors.h"
#include "shell/navigator_table.h"

#include <QFont>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Both pointers lead to string literals, so an entry owns nothing.
struct KeyGlyph {
    const char* key;
    const char16_t* glyph;
};

// The order here is the order MenuPictureKeys returns. Keys are matched with case, and the first
// letter also picks the tile's colour: "hezi06" gets the HR colour through its h.
const KeyGlyph kMenuPictures[] = {
    {"p_sublist", u"采"}, {"s_sublist", u"销"},   {"a_sublist", u"财"},   {"h_sublist", u"人"},
    {"f_sublist", u"固"}, {"m_sublist", u"经"},   {"s_custorder", u"订"}, {"I_sublist", u"库"},
    {"s_order", u"订"},   {"s_exec", u"发"},      {"s_cust", u"客"},      {"s_receivable", u"收"},
    {"s_price", u"价"},   {"s_terms", u"款"},     {"s_stat", u"表"},      {"s_return", u"退"},
    {"s_tools", u"设"},   {"a_voucher", u"凭"},   {"a_gl", u"账"},        {"a_cash", u"现"},
    {"a_expense", u"费"}, {"a_recpay", u"核"},    {"a_invoice", u"报"},   {"a_salary", u"薪"},
    {"a_month", u"结"},   {"a_tools", u"设"},     {"a_tax", u"税"},       {"p_plan", u"计"},
    {"p_order", u"订"},   {"p_exec", u"收"},      {"p_supplier", u"供"},  {"p_pay", u"付"},
    {"p_return", u"退"},  {"p_stat", u"表"},      {"p_tools", u"设"},     {"I_items", u"货"},
    {"I_out", u"出"},     {"I_in", u"入"},        {"I_itemgroup", u"类"}, {"I_check", u"盘"},
    {"I_stat", u"表"},    {"I_tools", u"设"},     {"h_emp", u"员"},       {"h_dep", u"部"},
    {"h_salary", u"薪"},  {"h_tools", u"设"},     {"h_timer", u"勤"},     {"f_list", u"固"},
    {"f_add", u"增"},     {"f_chg", u"变"},       {"f_cal", u"折"},       {"f_stat", u"表"},
    {"f_tools", u"设"},   {"m_cash", u"现"},      {"m_Oper", u"营"},      {"m_outreport", u"报"},
    {"m_expense", u"费"}, {"m_historyOP", u"史"}, {"m_tools", u"设"},     {"hezi06", u"盒"},
    {"s_cust10", u"客"},
};

// The strong area colours: sales, accounting, purchasing, inventory, HR, fixed, manager, others.
const quint32 kModuleColors[] = {0x91614B, 0x4B8A9E, 0x4B9E75, 0x9E9E4B, 0x9E4B8A, 0x4B619E, 0x4E4B9E, 0x808080};

// The index counts from 0 and is clamped, so -1 gives the first colour and 12 the last.
QColor ModuleColor(int index0) { return kvcolor::ToQColor(kModuleColors[qBound(0, index0, 7)]); }

// An empty key yields a null character, matches no letter and gets the last colour. The inventory
// letter is a capital I; a small i falls through to the last colour too.
QColor ColorOfPrefix(const QString& key) {
    const QChar c = key.isEmpty() ? QChar() : key.at(0);
    if (c == QLatin1Char('s')) return ModuleColor(0);
    if (c == QLatin1Char('a')) return ModuleColor(1);
    if (c == QLatin1Char('p')) return ModuleColor(2);
    if (c == QLatin1Char('I')) return ModuleColor(3);
    if (c == QLatin1Char('h')) return ModuleColor(4);
    if (c == QLatin1Char('f')) return ModuleColor(5);
    if (c == QLatin1Char('m')) return ModuleColor(6);
    return ModuleColor(7);
}

// The size is in pixels, not points, so a sign keeps its proportion to the tile at any screen
// resolution. Where the family is not installed, Qt substitutes another.
QFont GlyphFont(int pixelSize, bool bold = true) {
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// The one style of the shell's pictures: a rounded tile, lighter at the top,
// with a white sign; the hover face is brighter and ringed in gold.
void DrawTile(QPainter& p, const QRectF& r, const QColor& base, const QString& glyph, bool hot) {
    p.setRenderHint(QPainter::Antialiasing);
    const QColor top = hot ? base.lighter(160) : base.lighter(130);
    const QColor bottom = hot ? base.lighter(110) : base.darker(115);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    const qreal radius = r.width() / 5.0;
    p.setPen(QPen(hot ? QColor(0xFF, 0xC8, 0x3C) : base.darker(150), hot ? 2.0 : 1.0));
    p.setBrush(g);
    // The pen is centred on the outline, so the inset of 1 keeps even the 2-pixel hover ring
    // inside the tile's rectangle.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
    p.setPen(QColor(255, 255, 255, 70));
    p.setBrush(Qt::NoBrush);
    // A faint line around the upper half gives the shine: on a 32-pixel tile it spans 3 to 16 from
    // the top.
    p.drawRoundedRect(r.adjusted(3, 3, -3, -r.height() / 2), radius / 2, radius / 2);
    p.setPen(Qt::white);
    // The sign takes a little over half the height: a 32-pixel tile gives int(17.6), a 17-pixel
    // font.
    p.setFont(GlyphFont(int(r.height() * 0.55)));
    p.drawText(r, Qt::AlignCenter, glyph);
}

QPixmap Tile(int w, int h, const QColor& base, const QString& glyph, bool hot) {
    QPixmap pm(w, h);
    // A new pixmap has undefined contents, so without this the corners outside the rounded tile
    // would show whatever was in memory.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    DrawTile(p, QRectF(0, 0, w, h), base, glyph, hot);
    return pm;
}

// The order of the tests matters, as the 常规 start wins over the 表 ending. A caption that ends in 表
// needs more than three characters to get that sign: 科目余额表 gives 表, while 日报表 gives its first
// character 日.
QString NavigatorGlyph(const NavigatorPicture& n) {
    const QString caption = QString::fromUtf16(n.caption);
    if (caption.startsWith(QStringLiteral("常规"))) return QStringLiteral("报");
    if (caption.endsWith(QStringLiteral("表")) && caption.size() > 3) return QStringLiteral("表");
    return caption.left(1);
}

// The pointer leads into the table that NavigatorPictures hands out and is good as long as that
// table lives. The match is exact, and an unknown name gives null.
const NavigatorPicture* FindNavigator(const QString& name) {
    for (const NavigatorPicture& n : NavigatorPictures())
        if (QString::fromUtf16(n.name) == name) return &n;
    return nullptr;
}

// Light grounds of the panels: sales blue-grey, accounting beige, purchasing
// light green, inventory light teal, HR lavender.
const QColor kPanelGround[] = {QColor(0xDD, 0xE3, 0xEC), QColor(0xF2, 0xEA, 0xD8), QColor(0xDF, 0xF0, 0xDD),
                               QColor(0xD8, 0xEE, 0xEC), QColor(0xE8, 0xE0, 0xF2)};

void DrawArrow(QPainter& p, QPointF from, QPointF to, const QColor& c) {
    p.setPen(QPen(c, 2.0));
    p.drawLine(from, to);
    const QLineF line(to, from);
    // The line is taken from the tip backwards, and dy is negated because y grows downwards on
    // screen. The two back corners lie 8 pixels from the tip, 30 degrees to either side of the
    // line: for an arrow pointing right they are about 6.9 pixels left of the tip and 4 above and
    // below it.
    const double angle = std::atan2(-line.dy(), line.dx());
    const QPointF a = to + QPointF(std::sin(angle + M_PI / 3) * 8, std::cos(angle + M_PI / 3) * 8);
    const QPointF b = to + QPointF(std::sin(angle + M_PI - M_PI / 3) * 8, std::cos(angle + M_PI - M_PI / 3) * 8);
    p.setBrush(c);
    p.drawPolygon(QPolygonF{to, a, b});
}

} // namespace

const QStringList& MenuPictureKeys() {
    // Built at the first call; later callers share the same list by reference.
    static const QStringList keys = [] {
        QStringList k;
        for (const KeyGlyph& e : kMenuPictures) k << QString::fromLatin1(e.key);
        return k;
    }();
    return keys;
}

QPixmap MenuPicture(const QString& key) {
    static QHash<QString, QPixmap> cache;
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    for (const KeyGlyph& e : kMenuPictures) {
        if (QString::fromLatin1(e.key) == key) {
            QPixmap pm = Tile(32, 32, ColorOfPrefix(key), QString::fromUtf16(e.glyph), false);
            cache.insert(key, pm);
            return pm;
        }
    }
    // An unknown key is not stored, so asking for it again walks the table again.
    return QPixmap();
}

QPixmap ModuleTreePicture(int index) {
    static const char16_t* glyphs[] = {u"销", u"财", u"采", u"库", u"人", u"固", u"经", u"其"};
    // The index counts from 1 and is clamped: 0 gives the first picture and 9 the eighth. One i
    // serves both the signs and the colours, so the two lists must keep the same order.
    const int i = qBound(1, index, 8) - 1;
    return Tile(32, 32, ModuleColor(i), QString::fromUtf16(glyphs[i]), false);
}

QPixmap ModuleBarPicture(int module) {
    // Counts from 0, unlike ModuleTreePicture. The tile fills x 0 to 36 and the title has x 40 to
    // 122.
    const int m = qBound(0, module, 4);
    const QString title = NavigatorTitle(m);
    QPixmap pm(122, 44);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    DrawTile(p, QRectF(0, 4, 36, 36), ModuleColor(m), title.left(1), false);
    p.setPen(ModuleColor(m).darker(140));
    p.setFont(GlyphFont(16));
    p.drawText(QRectF(40, 0, 82, 44), Qt::AlignVCenter | Qt::AlignLeft, title);
    return pm;
}

QPixmap NavigatorFace(const QString& name, bool hot) {
    static QHash<QString, QPixmap> cache;
    const QString cacheKey = name + (hot ? QStringLiteral("1") : QString());
    if (auto it = cache.constFind(cacheKey); it != cache.constEnd()) return *it;
    const NavigatorPicture* n = FindNavigator(name);
    if (!n) return QPixmap();
    // The navigator table counts panels from 1 and the colours count from 0.
    QPixmap pm = Tile(32, 32, ModuleColor(n->panel - 1), NavigatorGlyph(*n), hot);
    cache.insert(cacheKey, pm);
    return pm;
}

QPixmap NavigatorBackground(int panel) {
    const int pi = qBound(1, panel, 5);
    QPixmap pm(700, 450);
    pm.fill(kPanelGround[pi - 1]);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor strong = ModuleColor(pi - 1);
    p.setPen(strong.darker(120));
    p.setFont(GlyphFont(20));
    // Panel 1 has a title of its own here; the others take NavigatorTitle, which counts from 0.
    const QString title = pi == 1 ? QStringLiteral("销售处理") : NavigatorTitle(pi - 1);
    p.drawText(QRectF(0, 6, 700, 34), Qt::AlignCenter, title);
    p.setPen(QPen(strong, 1.5, Qt::DashLine));
    p.drawLine(QPointF(110, 40), QPointF(110, 430));
    p.drawLine(QPointF(600, 40), QPointF(600, 430));
    // Collects the centres of the panel's flow pictures in table order, so reordering the table
    // redirects the arrows. Left and top are twips at 15 to the pixel, and 16 is half a 32-pixel
    // picture: a left of 3000 gives 216.
    std::vector<QPointF> flow;
    for (const NavigatorPicture& n : NavigatorPictures())
        if (n.panel == pi && n.flow) flow.emplace_back(n.left / 15.0 + 16, n.top / 15.0 + 16);
    // The inventory panel gets a ring in place of the chain of arrows.
    if (pi == 4) {
        p.setPen(QPen(strong, 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(395, 195), 125, 100);
    } else {
        for (size_t i = 1; i < flow.size(); ++i) {
            QLineF l(flow[i - 1], flow[i]);
            const double len = l.length();
            // Pairs closer than 50 pixels get no arrow, which also keeps a length of 0 out of the
            // division. The others start and end 26 pixels from the centres, clear of the
            // pictures: centres 120 apart leave an arrow of 68.
            if (len < 50) continue;
            const QPointF unit = (flow[i] - flow[i - 1]) / len;
            DrawArrow(p, flow[i - 1] + unit * 26, flow[i] - unit * 26, strong);
        }
    }
    return pm;
}

QPixmap WelcomePicture(int button, bool hot) {
    static const char16_t* glyphs[] = {u"开", u"新", u"特", u"样", u"退"};
    static const char16_t* words[] = {u"打开账套", u"新建账套", u"新版特点", u"样本账套", u"退出"};
    const int b = qBound(0, button, 4);
    QPixmap pm(150, 120);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The buttons do not follow the colour order: 0 to 4 take colours 1, 2, 6, 0 and 7.
    const QColor base = b == 4 ? ModuleColor(7) : ModuleColor(b == 0 ? 1 : b == 1 ? 2 : b == 2 ? 6 : 0);
    // A 64-pixel tile in the 150-pixel width leaves 43 on either side.
    DrawTile(p, QRectF(43, 4, 64, 64), base, QString::fromUtf16(glyphs[b]), hot);
    p.setPen(hot ? base.darker(160) : QColor(0x30, 0x30, 0x30));
    p.setFont(GlyphFont(16));
    p.drawText(QRectF(0, 74, 150, 40), Qt::AlignCenter, QString::fromUtf16(words[b]));
    return pm;
}

// The start page cuts its banner from rows 25 to 150 of this picture, so moving the name or the
// version line changes that banner too. The gradient covers the whole pixmap, so no transparent
// fill is needed.
QPixmap SplashPicture() {
    QPixmap pm(500, 334);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 500, 334);
    g.setColorAt(0, kvcolor::ToQColor(0x91614B).lighter(150));
    g.setColorAt(1, kvcolor::ToQColor(0x91614B).darker(130));
    p.fillRect(pm.rect(), g);
    // Tiles of 64 pixels start 88 apart from x 40, so the last one ends at 456 of 500.
    for (int i = 0; i < 5; ++i)
        DrawTile(p, QRectF(40 + i * 88, 190, 64, 64), ModuleColor(i), NavigatorTitle(i).left(1), false);
    p.setPen(Qt::white);
    QFont big = GlyphFont(54);
    p.setFont(big);
    p.drawText(QRectF(0, 30, 500, 80), Qt::AlignCenter, QStringLiteral("Lumera"));
    p.setFont(GlyphFont(20, false));
    p.drawText(QRectF(0, 110, 500, 40), Qt::AlignCenter, QStringLiteral("Lumera管理软件  版本 1.5"));
    return pm;
}

// The colour is written out here and in SplashPicture; a change to the first entry of
// kModuleColors does not reach either.
QPixmap LogoPicture() { return Tile(64, 64, kvcolor::ToQColor(0x91614B), QStringLiteral("L"), false); }
