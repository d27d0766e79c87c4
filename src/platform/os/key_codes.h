#pragma once
// Key events at the controls' interfaces carry the desktop's virtual key codes
// (KeyCode), a Shift mask (1 Shift, 2 Ctrl, 4 Alt) and character codes
// (KeyAscii, the character's Unicode value). These map Qt's keys both ways.
#include <QKeyEvent>
#include <Qt>

namespace keys {

inline int ShiftMask(Qt::KeyboardModifiers m) {
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) | ((m & Qt::AltModifier) ? 4 : 0);
}

inline Qt::KeyboardModifiers ModifiersFromShift(int shift) {
    Qt::KeyboardModifiers m;
    if (shift & 1) m |= Qt::ShiftModifier;
    if (shift & 2) m |= Qt::ControlModifier;
    if (shift & 4) m |= Qt::AltModifier;
    return m;
}

// Mouse buttons: 1 left, 2 right, 4 middle.
inline int ButtonMask(Qt::MouseButtons b) {
    return ((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) | ((b & Qt::MiddleButton) ? 4 : 0);
}

namespace detail {
struct KeyPair {
    int qt;
    int vk;
};
// Keys whose codes differ between the two schemes (letters, digits and F-keys
// are handled arithmetically). Shifted symbols map to the key that makes them.
inline constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, 8},     {Qt::Key_Tab, 9},           {Qt::Key_Backtab, 9},       {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},       {Qt::Key_Enter, 13},        {Qt::Key_Shift, 16},        {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},          {Qt::Key_Pause, 19},        {Qt::Key_CapsLock, 20},     {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},        {Qt::Key_PageUp, 33},       {Qt::Key_PageDown, 34},     {Qt::Key_End, 35},
    {Qt::Key_Home, 36},         {Qt::Key_Left, 37},         {Qt::Key_Up, 38},           {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},         {Qt::Key_Print, 44},        {Qt::Key_Insert, 45},       {Qt::Key_Delete, 46},
    {Qt::Key_Help, 47},         {Qt::Key_Meta, 91},         {Qt::Key_Menu, 93},         {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},  {Qt::Key_Semicolon, 0xBA},  {Qt::Key_Colon, 0xBA},      {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},       {Qt::Key_Comma, 0xBC},      {Qt::Key_Less, 0xBC},       {Qt::Key_Minus, 0xBD},
    {Qt::Key_Underscore, 0xBD}, {Qt::Key_Period, 0xBE},     {Qt::Key_Greater, 0xBE},    {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF},   {Qt::Key_QuoteLeft, 0xC0},  {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},  {Qt::Key_Backslash, 0xDC},  {Qt::Key_Bar, 0xDC},        {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_BraceRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE}, {Qt::Key_QuoteDbl, 0xDE},   {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},          {Qt::Key_NumberSign, '3'},  {Qt::Key_Dollar, '4'},      {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'},   {Qt::Key_Asterisk, '8'},    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};
} // namespace detail

// Qt key to virtual key code; 0 for a key without one (input-method keys,
// characters outside the keyboard's own set).
inline int KeyCodeFromQt(int key, Qt::KeyboardModifiers m) {
    if (m & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return 0x60 + (key - Qt::Key_0);
        switch (key) {
            case Qt::Key_Asterisk: return 0x6A;
            case Qt::Key_Plus: return 0x6B;
            case Qt::Key_Minus: return 0x6D;
            case Qt::Key_Period: return 0x6E;
            case Qt::Key_Slash: return 0x6F;
            default: break;
        }
    }
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
    for (const auto& k : detail::kKeys)
        if (k.qt == key) return k.vk;
    return 0;
}

// Virtual key code back to a Qt key (the unshifted key), for a code a handler
// put in place of the pressed one; Qt::Key_unknown when there is none.
inline int QtKeyFromKeyCode(int vk) {
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
    if (vk >= 0x60 && vk <= 0x69) return Qt::Key_0 + (vk - 0x60);
    if (vk >= 0x70 && vk <= 0x87) return Qt::Key_F1 + (vk - 0x70);
    for (const auto& k : detail::kKeys)
        if (k.vk == vk) return k.qt;
    return Qt::Key_unknown;
}

// The character codes that a text box reports as typed: printable characters
// and the control characters Backspace, Enter, Escape and Ctrl+letter.
inline bool IsTypedCharacter(char32_t c) { return c != 0 && c != 9 && c != 127 && !(c >= 0x80 && c < 0xA0); }

// The key code of a key that types a character the keyboard has no key of
// its own for: a character of another script the window system delivers
// (xdotool, a compose sequence) or an input method's text. The desktop
// reports such a key as processed by the input method (VK_PROCESSKEY), so
// the window hears of it as of any key typed.
inline constexpr int kCharacterKey = 229;

// The key code of a key event: its keyboard key's, or kCharacterKey for a
// key without one that types a character.
inline int KeyCodeOf(const QKeyEvent* e) {
    const int code = KeyCodeFromQt(e->key(), e->modifiers());
    if (code != 0) return code;
    const QList<uint> text = e->text().toUcs4();
    return !text.isEmpty() && text.first() >= 32 && IsTypedCharacter(text.first()) ? kCharacterKey : 0;
}

} // namespace keys
