#pragma once

#include <QFont>
#include <QString>

#include <optional>
#include <vector>

// Which installed face the window prints in. A press prints bold 14-point text that must fit in
// the client area as the window opens, and a face that is merely installed may be too wide for
// that, or lack the Cyrillic letters of the labels: fontconfig would then draw in another face
// or in boxes, and the window would degrade without a word. So each candidate face is loaded as
// it will print, and its own metrics decide; the first that fits is taken.
//
// It does not scale or condense a face, and it never looks past its candidates but to the face
// fontconfig gives for sans-serif.
namespace window {

struct FaceCheck {
    enum class Verdict {
        Fits,
        NotInstalled,
        ResolvedToAnother, // asked for, but fontconfig gave another face
        MissingLetters,    // some of the program's text has no glyph in it
        TooWide,
    };

    QString family;
    Verdict verdict = Verdict::NotInstalled;
    qreal widestLine = 0; // measured for Fits and TooWide
};

struct FaceChoice {
    std::optional<QString> family;  // the face to print in, if one fits
    std::vector<FaceCheck> checked; // in the order tried, ending with the one taken
};

// shownText: the window's own text (caption, button captions) whose letters the face must have,
// besides the exercise's labels and numbers. clientWidth in the window's pixels.
[[nodiscard]] FaceChoice chooseFace(qreal clientWidth, const QString& shownText);

// The width of the widest line a press can ever print, in `printFont` (bold, 14 points).
[[nodiscard]] qreal widestLineWidth(const QFont& printFont);

// The font a press prints in when the window's face is `family`.
[[nodiscard]] QFont printFontOf(const QString& family);

// Said on standard error when the face taken is not the program's own; empty when it is.
[[nodiscard]] QString faceWarning(const FaceChoice& choice, qreal clientWidth);

// Said when no face fits, with what each installed candidate lacked.
[[nodiscard]] QString noFaceMessage(const FaceChoice& choice, qreal clientWidth);

} // namespace window
