#pragma once
// The colours of the functional areas. Colours are &HBBGGRR values (low byte
// red). Area keys are compared exactly, case included.
#include <QColor>
#include <QString>
#include <optional>

namespace kvcolor {
constexpr quint32 kLightGrey = 0xF0F0F0; // inactive input boxes, grid cells, text on strong colours
constexpr quint32 kTopBar = 0xC0C0C0;    // the window's top bar
constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kBlack = 0x000000;

// &HBBGGRR (or a system colour with the high bit set) as a QColor, and back.
QColor ToQColor(quint32 ole);
quint32 FromQColor(const QColor& color);
} // namespace kvcolor

// The light back colour of the area; none for a key outside the table
// ("Manager" included). A colour property set from none becomes 0 (black).
std::optional<quint32> GetModuleBackColor(const QString& areaKey);
// The strong colour of headers, selections and tab strips; none outside the table.
std::optional<quint32> GetModuleForeColor(const QString& areaKey);
// The icon resource of every area's windows: "FRM".
QString GetModuleIconKey(const QString& areaKey);

// The colour of the input box that has the focus in a window tagged `tag`:
// the strong colour of the area, the sales colour for "Manager", white for
// "Others" and black (0) for any other tag.
quint32 GetFocusBackColor(const QString& tag);
// Its text colour: black on the white of "Others", light grey on any other.
quint32 GetFocusForeColor(const QString& tag);
