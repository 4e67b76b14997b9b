#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The theme's type styles: fonts of the three families "InterTight",
// "BigShoulders" and "JetBrainsMono" (the bundled fonts resolve them).
// Colours come from the palette in force (`Ov`): every style is drawn in
// Ov.text except bodySmall, labelSmall and listSubtitle, which are
// Ov.subtle.
//
//   Text {
//       font: ThemeText.displayLarge
//       lineHeight: ThemeText.displayLineHeight   // display styles only
//       color: Ov.text
//   }
class ThemeText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
    Q_PROPERTY(QString displayFamily READ displayFamily CONSTANT)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
    Q_PROPERTY(QString iconFamily READ iconFamily CONSTANT)
    // Proportional line height of the display styles.
    Q_PROPERTY(qreal displayLineHeight READ displayLineHeight CONSTANT)
    // The theme's styles.
    Q_PROPERTY(QFont displayLarge READ displayLarge CONSTANT)
    Q_PROPERTY(QFont displayMedium READ displayMedium CONSTANT)
    Q_PROPERTY(QFont displaySmall READ displaySmall CONSTANT)
    Q_PROPERTY(QFont headlineLarge READ headlineLarge CONSTANT)
    Q_PROPERTY(QFont headlineMedium READ headlineMedium CONSTANT)
    Q_PROPERTY(QFont headlineSmall READ headlineSmall CONSTANT)
    Q_PROPERTY(QFont titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(QFont titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(QFont titleSmall READ titleSmall CONSTANT)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(QFont bodySmall READ bodySmall CONSTANT)
    Q_PROPERTY(QFont labelLarge READ labelLarge CONSTANT)
    Q_PROPERTY(QFont labelMedium READ labelMedium CONSTANT)
    Q_PROPERTY(QFont labelSmall READ labelSmall CONSTANT)
    // Controls.
    Q_PROPERTY(QFont filledButton READ filledButton CONSTANT)
    Q_PROPERTY(QFont outlinedButton READ outlinedButton CONSTANT)
    Q_PROPERTY(QFont textButton READ textButton CONSTANT)
    Q_PROPERTY(QFont listTitle READ listTitle CONSTANT)
    Q_PROPERTY(QFont listSubtitle READ listSubtitle CONSTANT)
    Q_PROPERTY(QFont listTrailing READ listTrailing CONSTANT)
    Q_PROPERTY(QFont messageBar READ messageBar CONSTANT)
    Q_PROPERTY(QFont field READ field CONSTANT)

public:
    static ThemeText &instance();
    static ThemeText *create(QQmlEngine *, QJSEngine *);

    static QString family() { return QStringLiteral("InterTight"); }
    static QString displayFamily() { return QStringLiteral("BigShoulders"); }
    static QString monoFamily() { return QStringLiteral("JetBrainsMono"); }
    static QString iconFamily() { return QStringLiteral("Material Icons"); }
    static qreal displayLineHeight() { return 0.9; }

    static QFont displayLarge();
    static QFont displayMedium();
    static QFont displaySmall();
    static QFont headlineLarge();
    static QFont headlineMedium();
    static QFont headlineSmall();
    static QFont titleLarge();
    static QFont titleMedium();
    static QFont titleSmall();
    static QFont bodyLarge();
    static QFont bodyMedium();
    static QFont bodySmall();
    static QFont labelLarge();
    static QFont labelMedium();
    static QFont labelSmall();
    static QFont filledButton();
    static QFont outlinedButton();
    static QFont textButton();
    static QFont listTitle();
    static QFont listSubtitle();
    static QFont listTrailing();
    static QFont messageBar();
    static QFont field();

    // A font of a family at a pixel size, weight and letter spacing.
    static QFont make(const QString &family, int pixelSize, int weight = QFont::Normal,
                      qreal letterSpacing = 0);

private:
    ThemeText() = default;
};
