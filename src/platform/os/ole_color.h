#pragma once
// Colours at the controls' interfaces are 32-bit values written &HBBGGRR (low
// byte red). With the high bit set the low bits index one of the system colours
// (&H80000008 window text, &H8000000F button face, &H80000005 window). Both
// control libraries and the grid compile this header; it carries no state.
#include <QColor>
#include <QtGlobal>

namespace kvctl {

constexpr quint32 kSystemColorFlag = 0x80000000u;

// The desktop's standard system colours, by index, as plain RGB.
inline QColor SystemColor(int index) {
    static constexpr QRgb kTable[] = {
        0xC8C8C8, // 0  scroll bar
        0x000000, // 1  desktop
        0x99B4D1, // 2  active caption
        0xBFCDDB, // 3  inactive caption
        0xF0F0F0, // 4  menu
        0xFFFFFF, // 5  window background
        0x646464, // 6  window frame
        0x000000, // 7  menu text
        0x000000, // 8  window text
        0x000000, // 9  caption text
        0xB4B4B4, // 10 active border
        0xF4F7FC, // 11 inactive border
        0xABABAB, // 12 application workspace
        0x3399FF, // 13 highlight
        0xFFFFFF, // 14 highlight text
        0xF0F0F0, // 15 button face
        0xA0A0A0, // 16 button shadow
        0x6D6D6D, // 17 grey text
        0x000000, // 18 button text
        0x434E54, // 19 inactive caption text
        0xFFFFFF, // 20 button highlight
        0x696969, // 21 3-D dark shadow
        0xE3E3E3, // 22 3-D light
        0x000000, // 23 tooltip text
        0xFFFFE1, // 24 tooltip background
        0x000000, // 25 (unused)
        0x0066CC, // 26 hot-tracked item
        0xB9D1EA, // 27 active caption gradient
        0xD7E4F2, // 28 inactive caption gradient
        0x3399FF, // 29 menu highlight
        0xF0F0F0, // 30 menu bar
    };
    if (index < 0 || index >= int(sizeof(kTable) / sizeof(kTable[0]))) return QColor(0, 0, 0);
    return QColor::fromRgb(kTable[index]);
}

// System colour indices the controls use by name.
enum SystemColorIndex {
    kColorWindow = 5,
    kColorWindowFrame = 6,
    kColorWindowText = 8,
    kColorButtonFace = 15,
    kColorButtonShadow = 16,
    kColorGrayText = 17,
    kColorButtonHighlight = 20,
    kColorDarkShadow = 21,
    kColorLight = 22
};

inline QColor OleColorToQColor(quint32 ole) {
    if (ole & kSystemColorFlag) return SystemColor(int(ole & 0xFFFFu));
    return QColor(int(ole & 0xFFu), int((ole >> 8) & 0xFFu), int((ole >> 16) & 0xFFu));
}

// Always a plain &HBBGGRR value: a QColor does not remember a system index.
inline quint32 QColorToOleColor(const QColor& c) {
    const QColor rgb = c.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

} // namespace kvctl
