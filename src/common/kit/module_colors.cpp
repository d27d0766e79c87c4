/*
 * Answers colour questions about an area from one constant table. find returns the row of a key or
 * null, and the two getters give no value both for an unknown key and for a colour the row leaves
 * out. The focus getters settle their special tags first.
 */
#include "common/kit/module_colors.h"

#include "platform/os/ole_color.h"

namespace kvcolor {
QColor ToQColor(quint32 ole) { return kvctl::OleColorToQColor(ole); }
quint32 FromQColor(const QColor& color) { return kvctl::QColorToOleColor(color); }
} // namespace kvcolor

namespace {

struct AreaColors {
    const char16_t* key;
    std::optional<quint32> back;
    std::optional<quint32> strong;
};

// Red is the low byte: "Account" has the back colour 0xB7D3DD, which is red DD, green D3, blue B7.
const AreaColors kAreas[] = {
    {u"Account", 0xB7D3DD, 0x4B8A9E},   {u"Sale", 0xDDC0B7, 0x91614B},        {u"Purchase", 0xB7DDCA, 0x4B9E75},
    {u"Inventory", 0xDDDDB7, 0x9E9E4B}, {u"HR", 0xDDB7D3, 0x9E4B8A},          {u"Fixed", 0xB7C0DD, 0x4B619E},
    {u"Others", 0xC0C0C0, 0x808080},    {u"Manager", std::nullopt, 0x4E4B9E},
};

const AreaColors* find(const QString& key) {
    for (const AreaColors& a : kAreas)
        if (key == QStringView(a.key)) return &a;
    return nullptr;
}

} // namespace

std::optional<quint32> GetModuleBackColor(const QString& areaKey) {
    const AreaColors* a = find(areaKey);
    return a ? a->back : std::nullopt;
}

std::optional<quint32> GetModuleForeColor(const QString& areaKey) {
    const AreaColors* a = find(areaKey);
    return a ? a->strong : std::nullopt;
}

QString GetModuleIconKey(const QString&) { return QStringLiteral("FRM"); }

quint32 GetFocusBackColor(const QString& tag) {
    if (tag == u"Others") return kvcolor::kWhite;
    if (tag == u"Manager") return 0x91614B; // the sales colour, not the strong one
    return GetModuleForeColor(tag).value_or(kvcolor::kBlack);
}

// Tied to GetFocusBackColor: a tag given a light back there needs dark text here.
quint32 GetFocusForeColor(const QString& tag) { return tag == u"Others" ? kvcolor::kBlack : kvcolor::kLightGrey; }
