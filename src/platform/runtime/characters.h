#pragma once
// Characters as the user sees them: a grapheme cluster (a letter with its
// combining marks, an emoji with its modifiers and joiners, a flag) is one,
// so the pair of UTF-16 halves of a character outside the basic plane is one
// and is never split. A cluster longer than kLongestCharacter UTF-16 units
// (marks piled on one letter without end) is no character the program takes:
// a limit in characters is then a limit on what is stored too. Text cut to a
// length is cut only between characters.
//
// Header only, Qt Core alone: the lookup box library uses it as the rest of
// the program does.
#include <QList>
#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

inline constexpr int kLongestCharacter = 16;

// The positions where the characters of text begin, and its end: 0 and
// text.size() are always among them.
inline QList<qsizetype> CharacterBounds(const QString& text) {
    QList<qsizetype> bounds{0};
    if (text.isEmpty()) return bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) bounds.push_back(at);
    if (bounds.back() != text.size()) bounds.push_back(text.size());
    return bounds;
}

// The number of characters of text as the user sees them.
inline int CharacterCount(const QString& text) { return int(CharacterBounds(text).size()) - 1; }

// What a box limited to maxChars characters keeps of the user's change from
// before to after: the characters the change brought in, up to the last whole
// one that fits, and everything around them. *cursor receives the position
// after what was kept of the new characters. Text already beyond the limit
// (set by the program) is kept; only what the change adds is cut.
inline QString FitChange(const QString& before, const QString& after, int maxChars, int* cursor = nullptr) {
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    if (prefix + suffix == after.size()) { // nothing came in: a deletion is always kept
        if (cursor) *cursor = int(prefix);
        return after;
    }
    // The new characters, widened to whole characters of the new text.
    const QList<qsizetype> bounds = CharacterBounds(after);
    qsizetype first = 0;
    while (first + 1 < bounds.size() && bounds[first + 1] <= prefix) ++first;
    qsizetype last = first;
    while (bounds[last] < after.size() - suffix) ++last;
    const qsizetype kept = first + (bounds.size() - 1 - last); // characters around the new ones
    qsizetype room = maxChars - kept;
    qsizetype end = first;
    while (end < last && room > 0 && bounds[end + 1] - bounds[end] <= kLongestCharacter) {
        ++end;
        --room;
    }
    if (cursor) *cursor = int(bounds[end]);
    if (end == last) return after;
    return after.left(bounds[end]) + after.mid(bounds[last]);
}

// The first chars characters of text, never half of one (nor a character
// longer than kLongestCharacter, nor anything after one).
inline QString LeftCharacters(const QString& text, int chars) { return FitChange(QString(), text, chars); }
