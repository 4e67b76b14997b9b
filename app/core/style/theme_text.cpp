/*
 * Supplies the application's text styles as fonts, one method per style, through a single shared
 * object used from C++ and QML. Each style passes its family, pixel size, weight and letter
 * spacing to make, directly or through another style, so settings common to all of them belong
 * there.
 */
#include "core/style/theme_text.h"

#include "core/nav/qml_singleton.h"

ThemeText &ThemeText::instance()
{
    // Created on first use and not deleted, so it needs no place in the shutdown order.
    static ThemeText *text = new ThemeText; // lives as long as the process
    return *text;
}

// Passes on the object instance() returns instead of making a second one for QML.
ThemeText *ThemeText::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}

QFont ThemeText::make(const QString &family, int pixelSize, int weight, qreal letterSpacing)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    // Spacing is an absolute amount added between letters, not a percentage; with 0 the font keeps
    // its default.
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    // Set explicitly, so a style's own default (the Material buttons write
    // in capitals) never changes the system's texts.
    font.setCapitalization(QFont::MixedCase);
    return font;
}

// The styles the theme sets itself.
QFont ThemeText::displayLarge() { return make(displayFamily(), 64, 900); }
QFont ThemeText::displayMedium() { return make(displayFamily(), 48, 900); }
QFont ThemeText::headlineMedium() { return make(displayFamily(), 30, 800, 0.6); }
QFont ThemeText::titleLarge() { return make(displayFamily(), 24, 800, 0.6); }
QFont ThemeText::bodyMedium() { return make(family(), 15); }
QFont ThemeText::bodySmall() { return make(family(), 13); }
// Small mono text, spread by 2 pixels per letter.
QFont ThemeText::labelSmall() { return make(monoFamily(), 11, QFont::Normal, 2.0); }

// The toolkit's remaining styles, in the body family.
QFont ThemeText::displaySmall() { return make(family(), 36); }
QFont ThemeText::headlineLarge() { return make(family(), 32); }
QFont ThemeText::headlineSmall() { return make(family(), 24); }
QFont ThemeText::titleMedium() { return make(family(), 16, 500, 0.15); }
QFont ThemeText::titleSmall() { return make(family(), 14, 500, 0.1); }
QFont ThemeText::bodyLarge() { return make(family(), 16, QFont::Normal, 0.5); }
QFont ThemeText::labelLarge() { return make(family(), 14, 500, 0.1); }
QFont ThemeText::labelMedium() { return make(family(), 12, 500, 0.5); }

// Controls.
QFont ThemeText::filledButton() { return make(family(), 16, 700); }
// Same size as the filled button but lighter, 600 against 700.
QFont ThemeText::outlinedButton() { return make(family(), 16, 600); }
// Follows labelLarge, so a change there also changes text buttons.
QFont ThemeText::textButton() { return labelLarge(); }
QFont ThemeText::listTitle() { return make(family(), 16, 500); }
// Equal to bodySmall in family and size but built separately, so either can change alone.
QFont ThemeText::listSubtitle() { return make(family(), 13); }
QFont ThemeText::listTrailing() { return make(family(), 15); }
QFont ThemeText::messageBar() { return make(family(), 14); }
QFont ThemeText::field() { return make(family(), 16); }
